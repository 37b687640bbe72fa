/*
 * Draws thumbnail pictures in steps that can be chained: cover and crop to a size, round the
 * corners over a backing colour, then frame the result as selected. Each function returns a new
 * image and leaves its input untouched.
 */
#include "motion-thumbnail-looks.h"

#include <QPainter>
#include <QPainterPath>

QImage scaledCrop(const QImage &picture, const QSize &size)
{
    // Also keeps the divisions below from meeting a zero height or width.
    if (picture.isNull() || size.isEmpty() || picture.height() == 0 || picture.width() == 0)
        return {};
    const double ratio = double(picture.width()) / picture.height();
    const double target = double(size.width()) / size.height();
    if (ratio >= target) {
        // The product is formed in 64 bits so that large pictures do not overflow. A 400x200
        // picture for 100x100 becomes 200x100, and the crop starts at x = (200 - 100) / 2 = 50.
        const int scaledWidth = int(qint64(picture.width()) * size.height() / picture.height());
        const QImage scaled = picture.scaledToHeight(size.height(), Qt::FastTransformation);
        return scaled.copy((scaledWidth - size.width()) / 2, 0, size.width(), size.height());
    }
    const int scaledHeight = int(qint64(picture.height()) * size.width() / picture.width());
    const QImage scaled = picture.scaledToWidth(size.width(), Qt::FastTransformation);
    return scaled.copy(0, (scaledHeight - size.height()) / 2, size.width(), size.height());
}

QImage roundedPixmap(const QImage &picture, int radius, bool forProperties)
{
    QImage rounded(picture.size(), QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rounded.rect()), radius, radius, Qt::AbsoluteSize);
    painter.setClipPath(clip, Qt::ReplaceClip);
    // Painted before the picture so that transparent parts show this colour; the clip leaves the
    // corners transparent.
    painter.fillRect(rounded.rect(), QColor(forProperties ? "#272727" : "#1E1E1F"));
    painter.drawImage(QRect(rounded.rect()), picture);
    return rounded;
}

QImage selectedRoundedPixmap(const QSize &size, const QImage &picture, const QMargins &margins, int radius)
{
    QImage selected(size, QImage::Format_ARGB32_Premultiplied);
    selected.fill(Qt::transparent);
    QPainter painter(&selected);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::yellow);
    painter.drawRoundedRect(QRectF(selected.rect()), radius, radius);
    // Drawn over the yellow shape, so the margins are what remains visible as the frame. The
    // picture is scaled to fit: size 100x60 with margins of 2 leaves 96x56.
    painter.drawImage(selected.rect().marginsRemoved(margins), picture);
    return selected;
}
