#pragma once

// Measuring and eliding texts for a width.

#include <QFont>
#include <QSize>
#include <QString>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class QLabel;

QString vex_get_orignal_text(const QString &text);
QSize vex_calculate_size_for_width(const QString &text, const QFont &font, int width);
QString vex_get_elided_text(const QString &text, const QFont &font, const QSize &size, bool singleLine);
// Shows text elided in label and keeps it elided while the label is resized.
void vex_elided_text(QLabel *label, const QString &text, bool showTooltip);
void vex_elided_text(QLabel *label, bool showTooltip);

VEX_WIDGETS_END_EXPORTS
