#pragma once

// QR images of JSON data with a logo in the centre.

#include <QImage>
#include <QJsonObject>
#include <QPixmap>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

// size x size pixels, ARGB32 premultiplied; null when the data cannot be encoded.
QImage vex_generate_qr_image(const QJsonObject &data, int size, int margin, const QPixmap &logo);
// The plain code on white, without the logo; null when the data cannot be encoded.
QImage _generate_qr_image(const QJsonObject &data, int size, int margin);

VEX_WIDGETS_END_EXPORTS
