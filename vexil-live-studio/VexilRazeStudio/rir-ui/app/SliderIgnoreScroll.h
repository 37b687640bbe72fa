#pragma once
// Sliders that turn with the wheel only while focused and jump to the
// pressed point; SliderIgnoreClick moves only when its handle is pressed.
#include <QSlider>

class SliderIgnoreScroll : public QSlider
{
    Q_OBJECT
public:
    explicit SliderIgnoreScroll(QWidget *parent = nullptr);
    SliderIgnoreScroll(Qt::Orientation orientation, QWidget *parent = nullptr);
    // The value of a point over the whole widget's extent.
    void SetSliderValue(const QPoint &point);

signals:
    void mouseReleaseSignal();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

    bool mousePressed = false;
};

class SliderIgnoreClick : public SliderIgnoreScroll
{
    Q_OBJECT
public:
    using SliderIgnoreScroll::SliderIgnoreScroll;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool handlePressed = false;
};
