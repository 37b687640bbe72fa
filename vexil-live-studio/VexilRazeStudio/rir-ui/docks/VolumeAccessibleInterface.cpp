#include "VolumeAccessibleInterface.h"

VolumeAccessibleInterface::VolumeAccessibleInterface(QWidget *slider) : QAccessibleWidget(slider, QAccessible::Slider)
{
}
