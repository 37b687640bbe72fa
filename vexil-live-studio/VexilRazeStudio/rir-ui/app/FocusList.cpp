#include "FocusList.h"

#include <QDragMoveEvent>
#include <QPainter>

void FocusList::SetPaintLinePos(int ax1, int ay1, int ax2, int ay2)
{
    x1 = ax1, y1 = ay1, x2 = ax2, y2 = ay2;
}

void FocusList::focusInEvent(QFocusEvent *event)
{
    QListWidget::focusInEvent(event);
    emit GotFocus();
}

void FocusList::dragEnterEvent(QDragEnterEvent *event)
{
    isDragging = true;
    QListWidget::dragEnterEvent(event);
}

void FocusList::dragLeaveEvent(QDragLeaveEvent *event)
{
    isDragging = false;
    QListWidget::dragLeaveEvent(event);
}

void FocusList::dropEvent(QDropEvent *event)
{
    isDragging = false;
    QListWidget::dropEvent(event);
}

void FocusList::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint pos = event->position().toPoint();
    int row = indexAt(pos).row();
    if (row < 0 || row >= count())
        row = count() - 1;
    const QRect rect = visualRect(model()->index(row, 0));
    const int y = pos.y() - rect.top() <= 20 ? rect.top() : rect.bottom();
    SetPaintLinePos(rect.left(), y, rect.right(), y);
    viewport()->update();
    event->setDropAction(Qt::MoveAction);
    QListWidget::dragMoveEvent(event);
    event->accept();
}

void FocusList::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        QPen pen(QColor(isDragging ? "#effc35" : "#272727"), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);
        painter.drawLine(x1, y1, x2, y2);
    }
    QListWidget::paintEvent(event);
}

void FocusList::mousePressEvent(QMouseEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier &&
        (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton)) {
        QListWidgetItem *hit = itemAt(event->position().toPoint());
        if (hit && hit->isSelected())
            return;
    }
    QListWidget::mousePressEvent(event);
}
