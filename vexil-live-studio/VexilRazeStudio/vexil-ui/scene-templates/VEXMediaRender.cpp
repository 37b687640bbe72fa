/*
 * Paints the latest video frame, or a still picture while there is none. A player writes into the
 * widget's sink, whose signal stores the frame and schedules a repaint; paintEvent() then converts
 * and places it. The border label is a child widget, so it is drawn after, and above, the picture.
 */
#include "VEXMediaRender.h"

#include "VEXSceneTemplateBorderLabel.h"
#include "video-frame-image.h"

#include <vex-ui-pixmap.h>

#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QVideoSink>

VEXMediaRender::VEXMediaRender(QWidget *parent) : QWidget(parent)
{
    sink = new QVideoSink(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label = new VEXSceneTemplateBorderLabel(this);
    label->setObjectName(QStringLiteral("imageLabel"));
    layout->addWidget(label);
    connect(sink, &QVideoSink::videoFrameChanged, this, &VEXMediaRender::onVideoFrame);
    // update() merges requests, so several frames arriving before a paint cost one paint, which
    // shows the last one stored.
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
    // The old player is detached and stopped but not deleted; the destructor deletes just the one
    // held at the end. Dropping the stored frame brings the background back at the next paint.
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

QRect VEXMediaRender::pictureRect(const QSize &picture, const QSize &area, bool fill)
{
    // Whole pixels as the size scaling gives them, centred; negative where a filled picture overflows.
    const QSize shown = picture.scaled(area, fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // A 400x300 picture in a 160x90 area is fitted as 120x90 at (20, 0), and filled as 160x120 at
    // (0, -15).
    return {(area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2, shown.width(), shown.height()};
}

QPixmap VEXMediaRender::background()
{
    if (!defaultBgPixmap.isNull())
        return defaultBgPixmap;
    if (!defaultBgPath.isEmpty()) {
        // Read again at each paint without a frame; a file that does not load falls through to the
        // built-in picture.
        QPixmap fromFile(defaultBgPath);
        if (!fromFile.isNull())
            return fromFile;
    }
    // Loaded once, at the widget's size at that moment; after a resize the cached pixmap is scaled
    // while painting.
    if (fallbackBg.isNull())
        fallbackBg = vex_load_pixmap(QStringLiteral(":resource/images/scene-template/BG.png"), size());
    return fallbackBg;
}

void VEXMediaRender::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QColor(0x00, 0x00, 0x00));
    // An unset property reads as false, so fitting is the default.
    const bool fill = property("keepAspectRatioByExpanding").toBool();
    // Converted on the CPU: the graphics path of Qt's conversion costs more than the small previews.
    const QImage image = vex_video_frame_image(frame);
    if (!image.isNull()) {
        painter.drawImage(pictureRect(image.size(), size(), fill), image);
        return;
    }
    const QPixmap still = background();
    if (!still.isNull())
        painter.drawPixmap(pictureRect(still.size(), size(), fill), still);
}
