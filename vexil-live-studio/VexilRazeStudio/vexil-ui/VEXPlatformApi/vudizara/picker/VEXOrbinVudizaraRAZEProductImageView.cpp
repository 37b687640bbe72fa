#include "VEXOrbinVudizaraRAZEProductImageView.h"

#include "picker-constants.h"
#include "picker-log.h"

#include <vex-async.h>
#include <vex-ui-css.h>
#include <vex-ui-pixmap.h>

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QThread>
#include <QUrl>

#include <cmath>

using namespace vudizara_picker;

VEXOrbinVudizaraRAZEProductImageView::VEXOrbinVudizaraRAZEProductImageView(QWidget *parent)
    : QLabel(parent), m_borderLabel(new QLabel(this))
{
    m_borderLabel->setObjectName(QStringLiteral("borderLabel"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_borderLabel);
    m_badgePicture = vex_shared_paint_svg(kBadgeSvg, kBadgeRenderSize);
    setMouseTracking(true);
}

void VEXOrbinVudizaraRAZEProductImageView::setImage(const QString &url, const QString &imageUrl,
                                                    const QString &imagePath, bool badge, bool inRazeInfo,
                                                    double opacity)
{
    m_url = url;
    m_imageUrl = imageUrl;
    m_imagePath = imagePath;
    m_badge = badge;
    m_inRazeInfo = inRazeInfo;
    m_opacity = opacity;
    requestThumbnail(size());
    update();
}

void VEXOrbinVudizaraRAZEProductImageView::setImage(const QString &url, const QPixmap &normal,
                                                    const QPixmap &normalHover, bool badge, bool inRazeInfo,
                                                    double opacity)
{
    m_url = url;
    m_badge = badge;
    m_inRazeInfo = inRazeInfo;
    m_opacity = opacity;
    m_imageUrl.clear();
    m_imagePath.clear();
    m_normal = normal;
    m_normalHover = normalHover;
    update();
}

void VEXOrbinVudizaraRAZEProductImageView::requestThumbnail(const QSize &size)
{
    // Pooled views wait at 1 by 1; only a view given its real size asks.
    if (minimumWidth() < 2 || minimumHeight() < 2)
        return;
    VEXOrbinVudizaraRAZEDataManager::instance()->getThumbnailPixmapAsync(this, m_imageUrl, m_imagePath, size);
}

void VEXOrbinVudizaraRAZEProductImageView::mouseEnter()
{
    m_hovered = true;
    setCursor(Qt::PointingHandCursor);
    update();
    vex_flush_style(m_borderLabel, "enter", m_badge);
}

void VEXOrbinVudizaraRAZEProductImageView::mouseLeave()
{
    m_hovered = false;
    setCursor(Qt::ArrowCursor);
    update();
    vex_flush_style(m_borderLabel, "enter", false);
}

void VEXOrbinVudizaraRAZEProductImageView::processFinished(bool, QThread *thread, const QString &url,
                                                           const QPixmap &normal, const QPixmap &normalHover,
                                                           const QPixmap &, const QPixmap &)
{
    if (thread != this->thread()) {
        vex_async_call(this, [this, url, normal, normalHover] {
            processFinished(true, this->thread(), url, normal, normalHover, {}, {});
        });
        return;
    }
    if (url != m_imageUrl)
        return;
    m_normal = normal;
    m_normalHover = normalHover;
    update();
}

bool VEXOrbinVudizaraRAZEProductImageView::isOpenableUrl(const QString &url)
{
    const QUrl address(url, QUrl::TolerantMode);
    return address.isValid() && !address.host().isEmpty() &&
           (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"));
}

bool VEXOrbinVudizaraRAZEProductImageView::event(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        vex_ui_step(false, m_inRazeInfo ? PICKER_RAZE_INFO_MODULE : PICKER_MODULE, "Product Thumbnail", "Click",
                    __FILE__, __LINE__);
        // The address comes from the service: only web pages are handed to the desktop.
        if (isOpenableUrl(m_url))
            QDesktopServices::openUrl(QUrl(m_url, QUrl::TolerantMode));
        else
            PICKER_WARN("product page not opened: not an http or https address");
    }
    return QLabel::event(event);
}

void VEXOrbinVudizaraRAZEProductImageView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    requestThumbnail(event->size());
}

void VEXOrbinVudizaraRAZEProductImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::transparent);
    painter.setOpacity(m_opacity);
    if (m_badge && !m_normal.isNull()) {
        painter.drawPixmap(rect(), m_normal);
        const qreal dpr = devicePixelRatioF();
        QPixmap badge =
            m_badgePicture.scaled(int(std::round(kBadgeSize.width() * dpr)), int(std::round(kBadgeSize.height() * dpr)),
                                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        badge.setDevicePixelRatio(dpr);
        painter.drawPixmap(QRect(QPoint(0, 0), kBadgeSize), badge);
        return;
    }
    if (!m_badge && !m_normal.isNull() && !m_normalHover.isNull()) {
        painter.drawPixmap(rect(), m_hovered ? m_normalHover : m_normal);
        return;
    }
    if (m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(Qt::yellow));
        painter.drawRoundedRect(rect(), kImageRadius, kImageRadius);
        painter.setBrush(QColor(30, 30, 30));
        painter.drawRoundedRect(rect().adjusted(2, 2, -2, -2), kImageRadius, kImageRadius);
    }
    if (QSvgRenderer *image = VEXOrbinVudizaraRAZEDataManager::instance()->getDefaultImage()) {
        const QPoint centre(rect().width() / 2, rect().height() / 2);
        image->render(&painter, QRectF(centre.x() - 11, centre.y() - 11, 24, 24));
    }
}
