/*
 * Declares the shared picture helpers: loading and SVG painting into a pixmap of a given size,
 * in-place masking and cropping, overlays and colour packing.
 */
#pragma once

// Pictures and colours shared by the widgets.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class QSvgRenderer;

// Colour as 0xAABBGGRR in the low 32 bits.
qint64 vex_qcolor_to_qint64(const QColor &color);
// Opaque red is 0xFF0000FF, or 4278190335: red is the lowest byte, unlike in QRgb, where blue is.
QColor vex_qint64_to_qcolor(qint64 value);

QPixmap vex_load_pixmap(const QString &path, const QSize &size);
QPixmap vex_shared_paint_svg(QSvgRenderer &renderer, const QSize &size);
QPixmap vex_shared_paint_svg(const QString &path, const QSize &size);
void vex_shared_get_cube_pix(QPixmap &pixmap);
void vex_shared_circle_mask_image(QPixmap &pixmap);
QPixmap vex_load_thumbnail(const QString &path);
QImage vex_make_overlay(const QRect &rect, int xRadius, int yRadius, const QColor &color);

VEX_WIDGETS_END_EXPORTS
