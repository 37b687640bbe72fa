#include "VEXComplexHeaderIcon.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap loadScaled(const QString &path, const QSize &size)
{
    if (path.contains(QLatin1String(".svg")))
        return QIcon(path).pixmap(size);
    QPixmap pixmap(path);
    return pixmap.isNull() ? pixmap : pixmap.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

} // namespace

VEXComplexHeaderIcon::VEXComplexHeaderIcon(QWidget *parent) : QLabel(parent)
{
    m_platform = new QLabel(this);
    m_platform->setObjectName(QStringLiteral("platformLabel"));
    m_platform->hide();
}

void VEXComplexHeaderIcon::setPixmap(const QString &path, const QSize &size)
{
    m_avatarPath = path;
    QPixmap round(size);
    round.fill(Qt::transparent);
    const QPixmap image = loadScaled(path, size);
    QPainter painter(&round);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, size.width(), size.height()));
    painter.setClipPath(circle);
    if (!image.isNull())
        painter.drawPixmap(0, 0, image);
    painter.end();
    setFixedSize(size);
    QLabel::setPixmap(round);
    placeBadge();
}

void VEXComplexHeaderIcon::setPlatformPixmap(const QPixmap &pixmap)
{
    m_platform->setPixmap(pixmap);
    m_platform->setScaledContents(true);
    m_platform->show();
    placeBadge();
}

void VEXComplexHeaderIcon::setPlatformPixmap(const QString &path, const QSize &size)
{
    setPlatformPixmap(QIcon(path).pixmap(size));
}

void VEXComplexHeaderIcon::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    placeBadge();
}

void VEXComplexHeaderIcon::placeBadge()
{
    // The badge covers a third of the avatar at its lower right.
    const int side = qMax(1, width() / 3);
    m_platform->setFixedSize(side, side);
    m_platform->move(width() - side, height() - side);
    m_platform->raise();
}
