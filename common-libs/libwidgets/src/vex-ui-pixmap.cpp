/*
 * Converts colours to and from packed integers and loads or reshapes pictures: SVG files, ordinary
 * images, Base64 thumbnails, square crops, round masks and corner overlays. Loaders report failure
 * by returning a null pixmap.
 */
#include "vex-ui-pixmap.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

qint64 vex_qcolor_to_qint64(const QColor &color)
{
    // Red takes the lowest byte and alpha the highest: opaque red gives 0xFF0000FF, or 4278190335.
    // Going through quint32 keeps the result from turning negative.
    const quint32 value =
        quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16 | quint32(color.alpha()) << 24;
    return qint64(value);
}

QColor vex_qint64_to_qcolor(qint64 value)
{
    // Only the low 32 bits count, so a value that was sign-extended from 32 bits still gives the
    // right colour.
    const quint32 v = quint32(value & 0xFFFFFFFF);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int((v >> 24) & 0xFF));
}

QPixmap vex_load_pixmap(const QString &path, const QSize &size)
{
    if (path.isEmpty())
        return {};
    // The size applies to SVG files only; other pictures keep their own dimensions.
    if (path.toLower().endsWith(QLatin1String(".svg")))
        return vex_shared_paint_svg(path, size);
    QPixmap pixmap;
    // The second try names the PNG format outright instead of leaving Qt to detect it.
    if (!pixmap.load(path))
        pixmap.load(path, "PNG");
    return pixmap;
}

QPixmap vex_shared_paint_svg(QSvgRenderer &renderer, const QSize &size)
{
    if (size.isEmpty())
        return {};
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QPixmap vex_shared_paint_svg(const QString &path, const QSize &size)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    // The drawing is stretched to fill the size exactly, even if its proportions differ.
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    return vex_shared_paint_svg(renderer, size);
}

void vex_shared_get_cube_pix(QPixmap &pixmap)
{
    const int side = std::min(pixmap.width(), pixmap.height());
    // Cuts the largest centred square: 300x200 gives side 200 taken from x 50, y 0.
    pixmap = pixmap.copy((pixmap.width() - side) / 2, (pixmap.height() - side) / 2, side, side);
}

void vex_shared_circle_mask_image(QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    QPixmap result(pixmap.size());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    const QRectF area(QPointF(0, 0), QSizeF(pixmap.size()));
    // Radii of half the width and height give an ellipse, which is a circle only for a square
    // pixmap.
    clip.addRoundedRect(area, area.width() / 2, area.height() / 2);
    painter.setClipPath(clip);
    painter.drawPixmap(0, 0, pixmap);
    painter.end();
    pixmap = result;
}

QPixmap vex_load_thumbnail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto decoded =
        QByteArray::fromBase64Encoding(file.readAll().trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // The file holds Base64 text. Trimming removes a trailing newline, which the strict decoding
    // would otherwise reject; on a decoding error the pixmap stays null.
    QPixmap pixmap;
    if (decoded)
        pixmap.loadFromData(*decoded);
    return pixmap;
}

QImage vex_make_overlay(const QRect &rect, int xRadius, int yRadius, const QColor &color)
{
    QImage image(rect.size(), QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // With the odd-even rule the area inside both shapes counts as outside, so only the corners
    // between the rectangle and its rounded version are painted.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(rect);
    path.addRoundedRect(rect, xRadius, yRadius);
    painter.fillPath(path, QBrush(color, Qt::SolidPattern));
    return image;
}
