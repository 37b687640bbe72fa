#pragma once
// A slider whose handle jumps to the clicked point and can be dragged from
// there; it reports the value under the pointer, reports double clicks,
// ignores the up and down keys and takes the wheel only when allowed.
#include <SliderIgnoreScroll.h>

class AbsoluteSlider : public SliderIgnoreScroll
{
    Q_OBJECT
public:
    explicit AbsoluteSlider(QWidget *parent = nullptr);
    AbsoluteSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setWheelEventEnabled(bool enabled) { wheelEventsEnabled = enabled; }
    bool wheelEventEnabled() const { return wheelEventsEnabled; }
    // The slider value at the event's position.
    int posToRangeValue(QMouseEvent *event);

signals:
    void absoluteSliderHovered(int value);
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    bool dragging = false;
    bool wheelEventsEnabled = false;
};
