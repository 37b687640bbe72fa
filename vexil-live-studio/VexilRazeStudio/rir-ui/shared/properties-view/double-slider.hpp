#pragma once
// A slider over a range of doubles: position p stands for min + p * step.
#include "SliderIgnoreScroll.h"

class DoubleSlider : public SliderIgnoreScroll
{
    Q_OBJECT

public:
    explicit DoubleSlider(QWidget *parent = nullptr);
    void setDoubleConstraints(double newMin, double newMax, double newStep, double val);

signals:
    void doubleValChanged(double val);

public slots:
    void setDoubleVal(double val);

private:
    double minVal = 0.0;
    double maxVal = 0.0;
    double minStep = 1.0;
};
