/*
 * Maps a range of doubles onto whole slider positions: with minimum 0.5 and step 0.25, setting 1.3
 * gives 3.2, which rounds to position 3 and reads back as 1.25.
 */
#include "double-slider.hpp"

#include <cmath>

DoubleSlider::DoubleSlider(QWidget *parent) : SliderIgnoreScroll(parent)
{
    connect(
        this, &QSlider::valueChanged, this, [this](int p) { emit doubleValChanged(minStep * (minVal / minStep + p)); },
        Qt::DirectConnection);
}

void DoubleSlider::setDoubleConstraints(double newMin, double newMax, double newStep, double val)
{
    minVal = newMin;
    maxVal = newMax;
    minStep = newStep;
    setMinimum(0);
    setMaximum(int((maxVal - minVal) / minStep));
    setSingleStep(1);
    setDoubleVal(val);
}

void DoubleSlider::setDoubleVal(double val)
{
    setValue(int(std::lround((val - minVal) / minStep)));
}
