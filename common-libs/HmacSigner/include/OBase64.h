#pragma once

// Base64 text (OBase64).

#include <QByteArray>
#include <QString>

#include "vex-hmacsigner-export.h"

VEX_HMACSIGNER_BEGIN_EXPORTS

class OBase64
{
public:
    OBase64() = delete;

    // encode: standard Base64 (RFC 4648, standard alphabet, "=" padding, no line
    // breaks). No bytes give an empty, non-null text; a null QByteArray gives null.
    static QString encode(const QByteArray &data);
};

VEX_HMACSIGNER_END_EXPORTS
