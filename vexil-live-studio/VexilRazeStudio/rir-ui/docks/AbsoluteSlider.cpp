/*
 * Turns pointer positions into slider values and moves the slider itself instead of leaving that
 * to QSlider's press handling. A press marks the slider as down, sets the value and emits
 * sliderMoved; moves repeat this while a left or middle drag lasts, and a release ends it. The
 * object also filters its own events to drop some keys and the wheel before the handlers see them.
 */
#include "AbsoluteSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>

AbsoluteSlider::AbsoluteSlider(QWidget *parent) : SliderIgnoreScroll(parent)
{
    installEventFilter(this);
    // Tracking delivers moves with no button held, which absoluteSliderHovered depends on.
    setMouseTracking(true);
}

AbsoluteSlider::AbsoluteSlider(Qt::Orientation orientation, QWidget *parent) : SliderIgnoreScroll(orientation, parent)
{
    installEventFilter(this);
    setMouseTracking(true);
}

// The handle's centre can only travel between half a handle from each groove end, so the position
// is measured on that shorter track. With a groove from 0 to 99, a handle 10 wide and a range of 0
// to 1024, x = 50 is 45 of 90 steps and gives 512. Positions beyond either end give the minimum or
// maximum.
int AbsoluteSlider::posToRangeValue(QMouseEvent *event)
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);

    int position, start, end;
    if (orientation() == Qt::Horizontal) {
        position = int(std::round(event->position().x()));
        const int half = handle.width() / 2;
        start = groove.left() + half;
        end = groove.right() - half;
    } else {
        position = int(std::round(event->position().y()));
        const int half = handle.height() / 2;
        start = groove.top() + half;
        end = groove.bottom() - half;
    }
    return QStyle::sliderValueFromPosition(minimum(), maximum(), position - start, end - start + 1, opt.upsideDown);
}

void AbsoluteSlider::mousePressEvent(QMouseEvent *event)
{
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::LeftButton) {
        dragging = true;
    } else {
        dragging = (buttons & Qt::MiddleButton) != 0;
        if (!dragging) {
            event->accept();
            return;
        }
    }
    // sliderPressed must go out before the first sliderMoved: MediaControls starts its seek timer
    // on the press and ignores seek positions while that timer is off.
    setSliderDown(true);
    const int value = posToRangeValue(event);
    setValue(value);
    emit sliderMoved(value);
    event->accept();
}

void AbsoluteSlider::mouseMoveEvent(QMouseEvent *event)
{
    const int value = posToRangeValue(event);
    emit absoluteSliderHovered(std::clamp(value, minimum(), maximum()));
    if (dragging) {
        setValue(value);
        emit sliderMoved(value);
    }
    // QSlider ignores a move whose press it did not handle itself, so accept() has to come after
    // this call.
    QSlider::mouseMoveEvent(event);
    event->accept();
}

void AbsoluteSlider::mouseReleaseEvent(QMouseEvent *event)
{
    dragging = false;
    setSliderDown(false);
    event->accept();
}

void AbsoluteSlider::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    event->accept();
}

bool AbsoluteSlider::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            return true;
    }
    if (event->type() == QEvent::Wheel && !wheelEventsEnabled)
        return true;
    return SliderIgnoreScroll::eventFilter(obj, event);
}
