/*
 * Hands wheel events to QSpinBox only with focus; others are ignored, so a parent can scroll.
 */
#include "SpinBoxIgnoreScroll.h"

#include <QWheelEvent>

SpinBoxIgnoreScroll::SpinBoxIgnoreScroll(QWidget *parent) : QSpinBox(parent)
{
    // Leaves out focus by wheel, which would defeat the check in wheelEvent.
    setFocusPolicy(Qt::StrongFocus);
}

void SpinBoxIgnoreScroll::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus())
        event->ignore();
    else
        QSpinBox::wheelEvent(event);
}
