#pragma once
// The scrolling body of the scene dock (main thread). VEXScrollAreaContent lays the current
// collection's scene views out in the registry's order, as tiles or rows, takes the drags
// the views start and moves the dropped scene in the registry. VEXFloatScrollBarScrollArea
// hides its own vertical scroll bar behind one that floats over the content's right edge.
#include "VEXSceneDisplay.h"

#include <QLine>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

class QMimeData;
class QScrollBar;

// A "sceneItem" drag of this program: the dragged view's size and the press point.
struct VEXSceneDragPayload
{
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    VEXSceneDisplay::DisplayMethod method = VEXSceneDisplay::ThumbnailView;
};

class VEXScrollAreaContent : public QWidget
{
    Q_OBJECT
public:
    explicit VEXScrollAreaContent(QWidget *parent = nullptr);
    ~VEXScrollAreaContent() override;

    int Refresh(VEXSceneDisplay::DisplayMethod method, bool scrollBarVisible);
    void GetRowColByPos(bool grid, int x, int y, int w, int h, int &row, int &column, bool drop, int sourceRow) const;

    // Reads a drag's payload; false (nothing to do) for drags that did not start in a scene
    // view of this program or whose sizes are unusable.
    static bool ReadPayload(const QMimeData *mime, VEXSceneDragPayload &payload);

    QLine DropLine() const { return dropLine; }
    bool IsDragging() const { return dragging; }
    int ScrollStep() const { return step; }
    bool ScrollTimerActive() const { return timer.isActive(); }

signals:
    void DragFinished();
    void DragMoving(int xPos, int yPos);
    void resizeEventChanged(bool);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool FromThisProgram(const QDropEvent *event) const;
    void UpdateDropLine(bool grid, int row, int column, int w, int h, int y);

    QLine dropLine;
    bool dragging = false;
    QTimer timer;
    int step = 0;
};

class VEXFloatScrollBarScrollArea : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(int topMargin READ topMargin WRITE setTopMargin)
    Q_PROPERTY(int bottomMargin READ bottomMargin WRITE setBottomMargin)
public:
    explicit VEXFloatScrollBarScrollArea(QWidget *parent = nullptr);

    void SetScrollBarRightMargin(int margin) { rightMargin = margin; }
    int topMargin() const { return m_topMargin; }
    int bottomMargin() const { return m_bottomMargin; }
    void setTopMargin(int margin);
    void setBottomMargin(int margin);
    QScrollBar *FloatScrollBar() const { return floatBar; }

    void UpdateSlider();
    void UpdateSliderGeometry();

signals:
    void ScrollBarRangChanged();
    void ScrolledToEnd();
    void ScrolledToTop();
    void ScrollBarVisibleChanged(bool visible);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void OnVerticalScrollBarValueChanged(int value);
    void OnRangeChanged(int minimum, int maximum);

private:
    QScrollBar *floatBar = nullptr;
    int rightMargin = 0;
    int m_topMargin = 1;
    int m_bottomMargin = 1;
};
