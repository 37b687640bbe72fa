/*
 * Keeps a pixmap apart from QLabel's own and paints it over the label's normal drawing, stretched
 * to the widget's size whatever its proportions. A null pixmap leaves the plain label.
 */
#include "VEXBgmItemCoverImage.h"

#include <QPainter>
#include <QPainterPath>

void VEXBgmItemCoverImage::SetPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

void VEXBgmItemCoverImage::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (m_roundedRect) {
        // The clip cuts the corners, so the picture itself stays rectangular.
        QPainterPath clip;
        clip.addRoundedRect(rect(), 3, 3);
        painter.setClipPath(clip);
        painter.setPen(Qt::NoPen);
        painter.drawPixmap(clip.boundingRect().toRect(),
                           m_pixmap.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
        painter.drawPixmap(rect(), m_pixmap);
    }
}
