#pragma once
// A spin box that turns with the wheel only while it has focus.
#include <QSpinBox>

class SpinBoxIgnoreScroll : public QSpinBox
{
    Q_OBJECT
public:
    explicit SpinBoxIgnoreScroll(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
