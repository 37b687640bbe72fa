#pragma once
// Describes a mixer strip's volume slider to assistive tools: a slider whose
// value reads as the fader's level in dB.
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class VolumeSlider;

class VolumeAccessibleInterface : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit VolumeAccessibleInterface(QWidget *slider);

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

protected:
    VolumeSlider *slider() const;
};
