/*
 * Turns mouse positions into slider values and keeps the wheel from changing a slider without
 * focus. A press sets mousePressed, moves then follow the pointer through SetSliderValue, and a
 * release ends the drag and emits mouseReleaseSignal. SliderIgnoreClick puts its handlePressed
 * flag in front of this, so that only a drag begun on the handle counts.
 */
#include "SliderIgnoreScroll.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

SliderIgnoreScroll::SliderIgnoreScroll(QWidget *parent) : QSlider(parent)
{
    // StrongFocus takes focus by Tab or click but not by wheel, so scrolling over the slider
    // cannot focus it.
    setFocusPolicy(Qt::StrongFocus);
    setProperty("enter", false);
}

SliderIgnoreScroll::SliderIgnoreScroll(Qt::Orientation orientation, QWidget *parent) : QSlider(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setProperty("enter", false);
    setOrientation(orientation);
}

// With a range of 0 to 100 on a 200 pixel extent, x = 50 gives 25, while y = 50 gives 75 because
// the top of a vertical slider is its maximum. A drag can leave the widget, so the result is
// clamped to the range.
void SliderIgnoreScroll::SetSliderValue(const QPoint &point)
{
    const double span = double(maximum() - minimum());
    double value;
    if (orientation() == Qt::Horizontal) {
        const double ratio = std::max(0.0, double(point.x()) / double(width()));
        value = std::round(minimum() + ratio * span);
    } else {
        const double ratio = std::max(0.0, double(point.y()) / double(height()));
        value = std::trunc(minimum() + (1.0 - ratio) * span);
    }
    setValue(int(std::clamp(value, double(minimum()), double(maximum()))));
}

void SliderIgnoreScroll::wheelEvent(QWheelEvent *event)
{
    // An ignored event goes on to the parent, so a surrounding scroll area can still scroll.
    if (!hasFocus())
        event->ignore();
    else
        QSlider::wheelEvent(event);
}

void SliderIgnoreScroll::mousePressEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        mousePressed = true;
    SetSliderValue(event->position().toPoint());
    QSlider::mousePressEvent(event);
}

void SliderIgnoreScroll::mouseMoveEvent(QMouseEvent *event)
{
    if (!mousePressed)
        return;
    SetSliderValue(event->position().toPoint());
    QSlider::mouseMoveEvent(event);
}

void SliderIgnoreScroll::mouseReleaseEvent(QMouseEvent *event)
{
    mousePressed = false;
    emit mouseReleaseSignal();
    QSlider::mouseReleaseEvent(event);
}

void SliderIgnoreScroll::enterEvent(QEnterEvent *event)
{
    QSlider::enterEvent(event);
    if (isEnabled()) {
        setProperty("enter", true);
        // A style sheet rule that selects on the "enter" property is evaluated again only when the
        // widget is polished anew.
        style()->unpolish(this);
        style()->polish(this);
    }
}

void SliderIgnoreScroll::leaveEvent(QEvent *event)
{
    QSlider::leaveEvent(event);
    if (isEnabled()) {
        setProperty("enter", false);
        style()->unpolish(this);
        style()->polish(this);
    }
}

void SliderIgnoreClick::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // A press beside the handle is accepted but sets neither flag, so the value stays and the
    // moves that follow are swallowed too.
    if (!handle.contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    if (event->buttons() & Qt::LeftButton)
        mousePressed = true;
    SetSliderValue(event->position().toPoint());
    QSlider::mousePressEvent(event);
    handlePressed = true;
}

void SliderIgnoreClick::mouseMoveEvent(QMouseEvent *event)
{
    if (!handlePressed) {
        event->accept();
        return;
    }
    SliderIgnoreScroll::mouseMoveEvent(event);
}

void SliderIgnoreClick::mouseReleaseEvent(QMouseEvent *event)
{
    handlePressed = false;
    // Runs for a press beside the handle as well, so mouseReleaseSignal is emitted without a drag.
    SliderIgnoreScroll::mouseReleaseEvent(event);
}
