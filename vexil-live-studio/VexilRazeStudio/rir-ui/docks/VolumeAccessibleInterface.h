#pragma once
// Accessibility of the mixer's volume slider. Not built yet: it reports the
// widget as a slider without a value.
#include <QAccessibleWidget>

class VolumeAccessibleInterface : public QAccessibleWidget
{
public:
    explicit VolumeAccessibleInterface(QWidget *slider);
};
