#pragma once
// A list that reports focus and draws its own drop-position line.
#include <QListWidget>

class FocusList : public QListWidget
{
    Q_OBJECT
public:
    explicit FocusList(QWidget *parent = nullptr) : QListWidget(parent) {}
    void SetPaintLinePos(int x1, int y1, int x2, int y2);
    QLine PaintLine() const { return QLine(x1, y1, x2, y2); }
    bool Dragging() const { return isDragging; }

signals:
    void GotFocus();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool isDragging = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
