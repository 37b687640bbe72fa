/*
 * Shared helper of the gallery: it hands out cached views by path, moves the gallery window
 * between its pages, starts and stops videos on a render, and supplies first frames of videos. A
 * first frame is looked for in memory, then in a PNG beside the video, and is otherwise taken from
 * the video and saved there. The file work runs on the thread pool under a per-path claim, and the
 * result goes back through vex_async_call, where it is cached and given to the callback.
 */
#include "VEXSceneTemplateMediaManage.h"

#include "VEXMediaRender.h"
#include "VEXSceneTemplateContainer.h"
#include "VEXSceneTemplateImageView.h"
#include "VEXSceneTemplateMainSceneInstallView.h"
#include "SceneTemplateResource.h"
#include "scene-templates-log.h"
#include "scene-templates-resources.h"

#include <vex-qobject-id.h>
#include <vex-async.h>

#include <rir/rir-media-info.h>

#include <QFileInfo>
#include <QMutexLocker>
#include <QImage>
#include <QMediaPlayer>
#include <QThreadPool>
#include <QUrl>

namespace {

// Compares the part after the last dot in lower case, so "clip.MP4" matches "mp4"; the wanted
// suffixes must therefore be given in lower case. A path ending in a slash has no file name and
// never matches.
bool hasSuffix(const QString &path, std::initializer_list<const char *> suffixes)
{
    const QFileInfo info(path);
    if (info.fileName().isEmpty())
        return false;
    const QString suffix = info.suffix().toLower();
    for (const char *wanted : suffixes)
        if (suffix == QLatin1String(wanted))
            return true;
    return false;
}

// The first frame as the frame object describes itself: its own size, and
// refused when its buffer is smaller than that size needs.
QImage firstFrameOf(const QString &path)
{
    media_info_t info{};
    if (!mi_open(&info, path.toUtf8().constData(), MI_OPEN_TAGS_AND_PICTURES))
        return {};
    QImage image;
    const mi_obj *frame = mi_get_obj(&info, "first_frame_obj");
    // Four bytes per pixel: a 1920 x 1080 frame needs at least 8294400. The factors are widened to
    // size_t first, so the product is not computed in int.
    if (frame && frame->data && frame->width > 0 && frame->height > 0 &&
        frame->size >= size_t(frame->width) * size_t(frame->height) * 4) {
        // Copied before the record is freed.
        image = QImage(frame->data, frame->width, frame->height, frame->width * 4, QImage::Format_RGBX8888).copy();
    }
    mi_free(&info);
    return image;
}

} // namespace

VEXSceneTemplateMediaManage *VEXSceneTemplateMediaManage::instance()
{
    static VEXSceneTemplateMediaManage manager;
    vex_scene_templates_init_resources();
    return &manager;
}

VEXMediaRender *VEXSceneTemplateMediaManage::getVideoViewByPath(const QString &path)
{
    // A reference into the map, so the assignment below stores the new view. The QPointer turns
    // null when the widget is deleted elsewhere, and the next request for that path makes a fresh
    // one; until then callers with the same path share one widget.
    QPointer<VEXMediaRender> &view = videoViews[path];
    if (!view)
        view = new VEXMediaRender;
    return view;
}

VEXSceneTemplateImageView *VEXSceneTemplateMediaManage::getImageViewByPath(const QString &path)
{
    QPointer<VEXSceneTemplateImageView> &view = imageViews[path];
    if (!view) {
        // The picture path is set once, at creation; later requests return the view as it is.
        view = new VEXSceneTemplateImageView;
        view->updateImagePath(path);
    }
    return view;
}

void VEXSceneTemplateMediaManage::setSceneTemplateContainer(VEXSceneTemplateContainer *next)
{
    dialog = next;
}

VEXSceneTemplateContainer *VEXSceneTemplateMediaManage::getSceneTemplateContainer() const
{
    return dialog && vex_object_is_valid(dialog.data()) ? dialog.data() : nullptr;
}

void VEXSceneTemplateMediaManage::closeSceneTemplateContainer()
{
    if (VEXSceneTemplateContainer *gallery = getSceneTemplateContainer())
        gallery->close();
}

void VEXSceneTemplateMediaManage::enterDetailScenePage(const vex::scenetemplate::SceneTemplateItem &item)
{
    VEXSceneTemplateContainer *gallery = getSceneTemplateContainer();
    // Callers may pass any item: without a gallery, with an empty handle or in a state other than
    // Ok, the call does nothing. The tiles' click handlers rely on this and make no check of their
    // own.
    const vex::rsm::Item handle = item.item();
    if (!gallery || !handle || handle.state() != vex::rsm::State::Ok)
        return;
    gallery->showDetailSceneTemplatePage(item);
}

void VEXSceneTemplateMediaManage::enterMainScenePage()
{
    if (VEXSceneTemplateContainer *gallery = getSceneTemplateContainer())
        gallery->showMainSceneTemplatePage();
}

void VEXSceneTemplateMediaManage::startPlayVideo(const QString &path, VEXMediaRender *render)
{
    if (!render)
        return;
    // Created without a parent and handed to the render; stopPlayVideo fetches it from there and
    // deletes it.
    auto *player = new QMediaPlayer;
    render->setMediaPlayer(player);
    player->setSource(QUrl::fromLocalFile(path));
    player->setLoops(QMediaPlayer::Infinite);
    player->play();
}

void VEXSceneTemplateMediaManage::stopPlayVideo(VEXMediaRender *render)
{
    if (!render)
        return;
    if (QMediaPlayer *player = render->mediaPlayer()) {
        // Deleted as it plays, without a stop first: a stop seeks back to the start, and on the
        // GStreamer back end that seek's flush can meet the decoder still draining the end of a
        // short video, which crashes in its libav decoder.
        player->setVideoOutput(nullptr);
        delete player;
    }
}

bool VEXSceneTemplateMediaManage::isVideoType(const QString &path) const
{
    return hasSuffix(path, {"mp4", "webm"});
}

bool VEXSceneTemplateMediaManage::isImageType(const QString &path) const
{
    return hasSuffix(path, {"bmp", "jpg", "png"});
}

QString VEXSceneTemplateMediaManage::videoThumbnailPath(const QString &videoPath)
{
    const QFileInfo video(videoPath);
    // The name is cut at its first dot, so /a/intro.v2.mp4 gives /a/VideoThumbnail_intro.png.
    return video.absolutePath() + QStringLiteral("/VideoThumbnail_") +
           video.fileName().section(QLatin1Char('.'), 0, 0) + QStringLiteral(".png");
}

void VEXSceneTemplateMediaManage::cacheFirstFrame(const QString &path, const QPixmap &frame)
{
    QWriteLocker locker(&firstFrameLock);
    firstFrames.insert(path, frame);
}

void VEXSceneTemplateMediaManage::getVideoFirstFrame(const QString &path, const FirstFrameCallback &callback)
{
    {
        // The lock covers just the lookup and is released before any pool work starts. The pixmap
        // is copied out while it is held, since the iterator may not outlive it.
        QReadLocker locker(&firstFrameLock);
        const auto found = firstFrames.constFind(path);
        if (found != firstFrames.cend()) {
            const QPixmap frame = *found;
            vex_async_call(this, [callback, frame] {
                if (callback)
                    callback(true, frame);
            });
            return;
        }
    }
    // Pixels are read and written as QImage on the pool; the pixmap is made
    // on the main thread.
    QThreadPool::globalInstance()->start([this, path, callback] {
        const QString thumbnail = videoThumbnailPath(path);
        QImage image;
        bool ok = false;
        {
            // One task per path at a time: a second one finds the first's file.
            QMutexLocker guard(&extractingLock);
            // Finishing any path wakes all waiters, so each one checks again whether its own path
            // is still claimed.
            while (extracting.contains(path))
                extractingDone.wait(&extractingLock);
            extracting.insert(path);
        }
        // A thumbnail left by an earlier task or session is loaded, and the video is not opened.
        if (QFileInfo::exists(thumbnail)) {
            ok = image.load(thumbnail, "PNG");
        } else {
            image = firstFrameOf(path);
            // A frame that cannot be saved counts as a failure: the callback gets false and
            // nothing is cached.
            ok = !image.isNull() && image.save(thumbnail);
            if (!ok)
                VEX_LOG_WARN(SCENE_TEMPLATE_MODULE, "no first frame for a template video");
        }
        {
            QMutexLocker guard(&extractingLock);
            // Released after the save, so a waiting task for the same path finds the finished
            // file. It is released after a failure too, and the waiter then makes its own attempt.
            extracting.remove(path);
            extractingDone.wakeAll();
        }
        // On failure the callback receives a null pixmap and the cache stays untouched, so a later
        // request tries again.
        vex_async_call(this, [this, path, callback, image, ok] {
            QPixmap frame;
            if (ok) {
                frame = QPixmap::fromImage(image);
                cacheFirstFrame(path, frame);
            }
            if (callback)
                callback(ok, frame);
        });
    });
}
