/*
 * Draws a round avatar in the label itself and a platform badge in a child label laid over its
 * lower right corner. The two setPixmap overloads both record the path, but only the one with a
 * size goes through roundAvatar, which enlarges the picture, lets circleCut trim it and scales it
 * back down. The badge stays hidden until setPlatformPixmap supplies a picture; its SVG overload
 * renders a pixmap and passes it to the other.
 */
#include "VEXComplexHeaderIcon.h"

#include <vex-frontend-api.h>
#include <vex-ui-pixmap.h>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// An avatar of 100 x 100 is cut at 400 x 400, so 16 pixels blend into each final one along the
// edge.
constexpr double kSupersampling = 4.0;

// The picture clipped to the ellipse that fills it, on a transparent background.
QImage circleCut(const QImage &picture)
{
    // The format needs an alpha channel, or the corners outside the ellipse could not be
    // transparent.
    QImage round(picture.size(), QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    // Corner radii of half the width and half the height turn the rectangle into an ellipse: 400 x
    // 200 gets radii 200 and 100.
    circle.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(picture.size())), picture.width() / 2.0, picture.height() / 2.0);
    painter.setClipPath(circle);
    painter.drawImage(0, 0, picture);
    painter.end();
    return round;
}

} // namespace

VEXComplexHeaderIcon::VEXComplexHeaderIcon(QWidget *parent) : QLabel(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VEXComplexHeaderIcon"));
    resize(345, 163);
    setScaledContents(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 13, 0);
    m_platform = new QLabel(this);
    m_platform->setObjectName(QStringLiteral("PlatformLabel"));
    m_platform->setAcceptDrops(true);
    m_platform->setScaledContents(true);
    m_platform->setAlignment(Qt::AlignCenter);
    m_platform->setWordWrap(true);
    m_layout->addWidget(m_platform, 0, Qt::AlignRight | Qt::AlignBottom);
    // Hidden until there is a badge, so the placeholder text set by retranslateUi does not show.
    m_platform->hide();
    retranslateUi();
}

void VEXComplexHeaderIcon::retranslateUi()
{
    setWindowTitle(tr("Frame"));
    m_platform->setText(tr("Platform"));
}

void VEXComplexHeaderIcon::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

QPixmap VEXComplexHeaderIcon::roundAvatar(const QImage &picture, const QSize &size)
{
    const QSize large(int(std::lround(size.width() * kSupersampling)),
                      int(std::lround(size.height() * kSupersampling)));
    // A null picture is replaced by a transparent one, so the result still has the requested size.
    QImage working = picture.isNull() ? QImage(large, QImage::Format_ARGB32_Premultiplied) : picture;
    if (picture.isNull())
        working.fill(Qt::transparent);
    working = working.scaled(large, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The cut must come before the reduction, because it is the scaling down that smooths the
    // edge. The aspect ratio is ignored in both steps, so a picture of other proportions is
    // stretched.
    return QPixmap::fromImage(circleCut(working).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void VEXComplexHeaderIcon::setPixmap(const QString &path)
{
    m_avatarPath = path;
    QPixmap picture(path);
    // An unreadable file gives a null pixmap: masking is skipped, and the label loses its former
    // picture.
    if (!picture.isNull())
        vex_shared_circle_mask_image(picture);
    // The class's own overloads hide the base method, so it has to be named in full.
    QLabel::setPixmap(picture);
}

void VEXComplexHeaderIcon::setPixmap(const QString &path, const QSize &size)
{
    m_avatarPath = path;
    const QSize large(int(std::lround(size.width() * kSupersampling)),
                      int(std::lround(size.height() * kSupersampling)));
    QImage picture;
    if (path.contains(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        // The SVG is rendered straight at the enlarged size, which spares it a blurring
        // enlargement. The fill matters because a new image has undefined content. Painter and
        // renderer end with this block, before the picture is read.
        picture = QImage(large, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QSvgRenderer renderer(path);
        QPainter painter(&picture);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(large)));
    } else {
        // The stored thumbnail of the account, whatever file the path names.
        QPixmap stored;
        if (vex_get_vexil_user_thumbnail(stored))
            picture = stored.toImage();
    }
    // Without a stored thumbnail the picture is still null here, and the avatar becomes
    // transparent.
    QLabel::setPixmap(roundAvatar(picture, size));
}

void VEXComplexHeaderIcon::setPlatformPixmap(const QPixmap &pixmap)
{
    // The fixed size below is in device-independent pixels: a 64 x 64 pixmap with ratio 2 gives a
    // 32 x 32 badge. A null pixmap leaves the size alone, but the label is shown all the same.
    m_platform->setPixmap(pixmap);
    // The badge shows its picture at the picture's own size; a word-wrapped label that shows a
    // picture has no height of its own in a layout.
    if (!pixmap.isNull())
        m_platform->setFixedSize(pixmap.deviceIndependentSize().toSize());
    m_platform->show();
}

void VEXComplexHeaderIcon::setPlatformPixmap(const QString &path, const QSize &size)
{
    QPixmap badge(size);
    // A new pixmap has undefined content, which would show through wherever the SVG paints
    // nothing.
    badge.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&badge);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // Painting has to be finished before the pixmap is handed on.
    painter.end();
    setPlatformPixmap(badge);
}
