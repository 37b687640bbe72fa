#include "VEXMediaRender.h"

#include "VEXSceneTemplateBorderLabel.h"
#include "video-frame-image.h"

#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QVideoSink>

namespace {

// The source rectangle (fill: cropped to the target's aspect) and the target
// rectangle (fit: centred inside) for a picture of size 'picture' in 'area'.
std::pair<QRectF, QRectF> placement(const QSizeF &picture, const QRectF &area, bool fill)
{
    if (picture.isEmpty() || area.isEmpty())
        return {QRectF(), QRectF()};
    if (fill) {
        const QSizeF shown = area.size().scaled(picture, Qt::KeepAspectRatio);
        const QPointF origin((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2);
        return {QRectF(origin, shown), area};
    }
    const QSizeF shown = picture.scaled(area.size(), Qt::KeepAspectRatio);
    const QPointF origin(area.x() + (area.width() - shown.width()) / 2,
                         area.y() + (area.height() - shown.height()) / 2);
    return {QRectF(QPointF(0, 0), picture), QRectF(origin, shown)};
}

} // namespace

VEXMediaRender::VEXMediaRender(QWidget *parent) : QWidget(parent)
{
    sink = new QVideoSink(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label = new VEXSceneTemplateBorderLabel(this);
    label->setObjectName(QStringLiteral("imageLabel"));
    layout->addWidget(label);
    connect(sink, &QVideoSink::videoFrameChanged, this, &VEXMediaRender::onVideoFrame);
    connect(sink, &QVideoSink::videoFrameChanged, this, qOverload<>(&QWidget::update));
}

VEXMediaRender::~VEXMediaRender()
{
    if (player) {
        // Detached but not stopped: a stop's seek can crash the GStreamer back end's decoder (see
        // the manager's stopPlayVideo). Nobody else holds it: the manager hands each player to one render.
        player->setVideoOutput(nullptr);
        player->deleteLater();
    }
}

void VEXMediaRender::setMediaPlayer(QMediaPlayer *next)
{
    if (player) {
        player->setVideoOutput(nullptr);
        player->stop();
    }
    frame = QVideoFrame();
    player = next;
    if (player)
        player->setVideoOutput(sink);
}

void VEXMediaRender::onVideoFrame(const QVideoFrame &videoFrame)
{
    frame = videoFrame;
}

void VEXMediaRender::setDefaultBgImagePath(const QString &path)
{
    defaultBgPath = path;
    repaint();
}

void VEXMediaRender::setDefaultBgImagePixmap(const QPixmap &pixmap)
{
    defaultBgPixmap = pixmap;
    repaint();
}

void VEXMediaRender::setHasBorder(bool border)
{
    label->setHasBorder(border);
}

void VEXMediaRender::setSceneName(const QString &name)
{
    label->setSceneNameLabel(name);
}

void VEXMediaRender::showAIBadge(const QPixmap &badge, bool longBadge)
{
    label->showAIBadge(badge, longBadge);
}

void VEXMediaRender::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

QPixmap VEXMediaRender::background()
{
    if (!defaultBgPixmap.isNull())
        return defaultBgPixmap;
    if (!defaultBgPath.isEmpty()) {
        QPixmap fromFile(defaultBgPath);
        if (!fromFile.isNull())
            return fromFile;
    }
    if (fallbackBg.isNull())
        fallbackBg.load(QStringLiteral(":resource/images/scene-template/BG.png"));
    return fallbackBg;
}

void VEXMediaRender::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool fill = property("keepAspectRatioByExpanding").toBool();
    if (!fill)
        painter.fillRect(rect(), Qt::black);
    // Converted on the CPU: the graphics path of Qt's conversion costs more than the small previews.
    const QImage image = vex_video_frame_image(frame);
    if (!image.isNull()) {
        const auto [source, target] = placement(image.size(), rect(), fill);
        painter.drawImage(target, image, source);
        return;
    }
    const QPixmap still = background();
    if (still.isNull())
        return;
    const auto [source, target] = placement(still.size(), rect(), fill);
    painter.drawPixmap(target, still, source);
}
