#pragma once

// Percent escaping (OPercentEscapedStringFromString).

#include <QString>

// Keeps ASCII letters, digits, '-', '.', '_' and '~'; every other character
// becomes the percent-encoding of its UTF-8 bytes with upper-case hex digits
// ("+" -> "%2B", "/" -> "%2F", "=" -> "%3D"). Null text gives null.
QString OPercentEscapedStringFromString(const QString &text);
