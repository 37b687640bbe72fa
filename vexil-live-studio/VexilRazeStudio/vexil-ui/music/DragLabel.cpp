/*
 * Filters its own events: a left press stores the start point, moves while pressed emit the
 * distance from it, and a release ends the drag.
 */
#include "DragLabel.h"

#include <QMouseEvent>

DragLabel::DragLabel(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::ArrowCursor);
    installEventFilter(this);
}

bool DragLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            m_pressPoint = mouse->position().toPoint();
            m_pressed = true;
            return true;
        }
        case QEvent::MouseMove:
            if (!m_pressed)
                break;
            // The offset counts from the press, not from the previous move: pressed at (10, 10), a
            // move to (15, 12) emits (5, 2).
            emit CoverPressed(static_cast<QMouseEvent *>(event)->position().toPoint() - m_pressPoint);
            return true;
        case QEvent::MouseButtonRelease:
            m_pressed = false;
            return true;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}
