#pragma once

// Percent escaping (OPercentEscapedStringFromString).

#include <QString>

#include "vex-hmacsigner-export.h"

VEX_HMACSIGNER_BEGIN_EXPORTS

// Keeps ASCII letters, digits, '-', '.', '_' and '~'; every other character
// becomes the percent-encoding of its UTF-8 bytes with upper-case hex digits
// ("+" -> "%2B", "/" -> "%2F", "=" -> "%3D"). Null text gives null.
QString OPercentEscapedStringFromString(const QString &text);

VEX_HMACSIGNER_END_EXPORTS
