#pragma once
// A list of scenes shown as a simple list or as a grid of equal cells filling the width,
// reordered by dragging inside the list (main thread). Grid cells move aside while dragging.
#include <QListWidget>

class SceneTree : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(int gridItemWidth READ GetGridItemWidth WRITE SetGridItemWidth)
    Q_PROPERTY(int gridItemHeight READ GetGridItemHeight WRITE SetGridItemHeight)

public:
    explicit SceneTree(QWidget *parent = nullptr);

    void SetGridMode(bool grid);
    bool GetGridMode() const { return gridMode; }
    void SetGridItemWidth(int width) { maxWidth = width; }
    void SetGridItemHeight(int height) { itemHeight = height; }
    int GetGridItemWidth() const { return maxWidth; }
    int GetGridItemHeight() const { return itemHeight; }
    // Available width and column count of the grid as the layout computes them now.
    int AvailableWidth() const;
    int Columns() const;

signals:
    void scenesReordered();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void startDrag(Qt::DropActions supported) override;
    void dropEvent(QDropEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    void ResizeToSelf();
    int TargetIndex(QPointF pos) const;
    void PlaceCells(QDragMoveEvent *event);

    bool gridMode = false;
    int maxWidth = 150;
    int itemHeight = 24;
};
