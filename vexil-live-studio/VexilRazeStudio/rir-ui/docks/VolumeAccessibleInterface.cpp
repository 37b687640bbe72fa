/*
 * Presents the fader behind a mixer slider to accessibility clients. Reading the current value
 * gives the fader's level as dB text, while writing it and asking for its limits or step work in
 * slider positions. Every query goes through slider(), which yields null if the wrapped object is
 * not a VolumeSlider, so each caller has a fallback.
 */
#include "VolumeAccessibleInterface.h"

#include "VolControl.h"

VolumeAccessibleInterface::VolumeAccessibleInterface(QWidget *w) : QAccessibleWidget(w, QAccessible::Client, QString())
{
}

VolumeSlider *VolumeAccessibleInterface::slider() const
{
    return qobject_cast<VolumeSlider *>(object());
}

QVariant VolumeAccessibleInterface::currentValue() const
{
    VolumeSlider *s = slider();
    if (!s || !s->fad)
        return QString();
    const float db = rir_fader_get_db(s->fad);
    // Levels under -96 dB read as minus infinity; -12.34 gives "-12.3 dB".
    return db < -96.0f ? QStringLiteral("-inf dB") : QString::number(db, 'f', 1) + QStringLiteral(" dB");
}

void VolumeAccessibleInterface::setCurrentValue(const QVariant &value)
{
    if (VolumeSlider *s = slider())
        s->setValue(value.toInt());
}

QVariant VolumeAccessibleInterface::maximumValue() const
{
    return slider() ? slider()->maximum() : 0;
}

QVariant VolumeAccessibleInterface::minimumValue() const
{
    return slider() ? slider()->minimum() : 0;
}

QVariant VolumeAccessibleInterface::minimumStepSize() const
{
    return slider() ? slider()->singleStep() : 0;
}

QAccessible::Role VolumeAccessibleInterface::role() const
{
    return QAccessible::Slider;
}

QString VolumeAccessibleInterface::text(QAccessible::Text t) const
{
    VolumeSlider *s = slider();
    if (t == QAccessible::Value && s && s->isVisible())
        return QString::number(s->value());
    return QAccessibleWidget::text(t);
}

void *VolumeAccessibleInterface::interface_cast(QAccessible::InterfaceType t)
{
    // The cast selects the value-interface base, whose address can differ from that of this
    // object.
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}
