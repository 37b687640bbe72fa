/*
 * Runs the loops of the three workers and the work done on each task. An added file is checked,
 * opened for its media data, given a thumbnail from its first frame, put into the manager's cache
 * and then reported; its error bits are collected per requester until the queue falls quiet. The
 * delete and thumbnail workers handle one task at a time and also go through the manager's
 * instance. The loops check the running flag between waits, so a stop takes effect after the task
 * in hand.
 */
#include "VEXMotionFileThreads.h"

#include "virtual-template-log.h"

#include <rir/rir-media-info.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUuid>

namespace {

constexpr const char *kModule = "MotionFileManager";
// Longest wait for one task. It also sets how soon an idle loop sees a stop, and how long the add
// queue must stay empty before a batch counts as finished.
constexpr int kWaitMs = 1000;
constexpr qint64 kPixelLimit = 3840LL * 2160LL;

// Frees the media data on every way out of addFile, but only if opening succeeded. The first frame
// belongs to it, so it has to outlive any image built on that frame.
struct MediaInfo
{
    media_info_t info{};
    bool open = false;
    ~MediaInfo()
    {
        if (open)
            mi_free(&info);
    }
};

} // namespace

// Stops at the first failed check and returns that one bit. The thumbnail is written only after
// all checks on the file have passed, so a refused file leaves nothing behind.
int VEXAddMyResourcesProcessor::addFile(QObject *requester, const QString &path,
                                        const std::function<bool(QObject *)> &moreQueued)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return MotionAddNotAFile;
    const QString suffix = file.suffix().toLower();
    bool isGif = false;
    const bool still = VEXMotionFileManager::isStaticImageTypeFile(suffix);
    if (!still && !VEXMotionFileManager::isVideoTypeFile(suffix, isGif))
        return MotionAddWrongType;
    MediaInfo media;
    media.open = mi_open(&media.info, path.toUtf8().constData(), MI_OPEN_TAGS_AND_PICTURES);
    if (!media.open)
        return MotionAddNoMediaInfo;
    // Gifs and still types share one limit: 3 frames give Static, 4 give Motion. Other video types
    // are Motion whatever their frame count.
    const int64_t frames = mi_get_int(&media.info, "frame_count");
    MotionType type = MotionType::Motion;
    if (isGif)
        type = frames < 4 ? MotionType::Static : MotionType::Motion;
    else if (still)
        type = frames <= 3 ? MotionType::Static : MotionType::Motion;
    const qint64 width = mi_get_int(&media.info, "width");
    const qint64 height = mi_get_int(&media.info, "height");
    // The product is taken in 64 bits and the limit itself is refused: 3840 x 2160 gives 8,294,400
    // and fails, 3840 x 2159 passes.
    if (width * height >= kPixelLimit)
        return MotionAddTooLarge;
    // A 1920 x 1080 frame needs at least 1920 * 1080 * 4 = 8,294,400 bytes. The sides are tested
    // for being positive before they are cast to size_t.
    const mi_obj *frame = mi_get_obj(&media.info, "first_frame_obj");
    // The frame's own size counts, not the file's: a buffer shorter than its rows is refused.
    if (!frame || !frame->data || frame->width < 1 || frame->height < 1 ||
        frame->size < size_t(frame->width) * size_t(frame->height) * 4)
        return MotionAddNoFirstFrame;
    // This form has 32 hex digits without braces or dashes, so it can serve directly as part of
    // the file name.
    const QString itemId = QUuid::createUuid().toString(QUuid::Id128);
    // Wraps the frame's buffer without copying it, so it is valid only while media lives.
    const QImage pixels(frame->data, frame->width, frame->height, frame->width * 4, QImage::Format_RGBX8888);
    QString thumbnail;
    const bool saved =
        VEXMotionFileManager::saveImages(thumbnail, pixels, QSize(int(width), int(height)), itemId, path);
    if (!saved)
        return MotionAddSaveFailed;
    MotionData d;
    d.type = type;
    d.itemId = itemId;
    d.title = file.fileName();
    d.groupId = QStringLiteral("MY");
    d.canDelete = true;
    d.resourcePath = path;
    d.staticImgPath = thumbnail;
    d.thumbnailPath = thumbnail;
    d.resourceState = MotionFileFound;
    d.staticImgState = MotionFileFound;
    d.foregroundState = MotionFileMissing;
    d.foregroundStaticImgState = MotionFileMissing;
    d.thumbnailState = MotionFileFound;
    // The picture goes to the cache before the signal, so a view reacting to the signal can find
    // it there. It is read from the saved file and is therefore the scaled one.
    VEXMotionFileManager::instance()->updateThumbnailPixmap(itemId, QImage(thumbnail));
    // The current task has already left the queue, so only waiting files of the same requester
    // count. A failed file sends no such signal, so the end of a batch is told by
    // addResourcesFinished.
    emit addResourceFinished(requester, d, !moreQueued(requester));
    return 0;
}

bool VEXMotionFileManager::saveImages(QString &thumbnailPath, const QImage &image, const QSize &size,
                                      const QString &itemId, const QString &sourcePath)
{
    // The ratio comes from the media size, not from the image. 1920 x 1080 gives 1.778, just under
    // 600 / 337 = 1.780, so the width is 600; a zero height gives ratio 0 and also 600.
    const double ratio = size.height() > 0 ? double(size.width()) / size.height() : 0;
    const int width = ratio < 600.0 / 337.0 ? 600 : 337;
    const QImage scaled = image.scaledToWidth(width, Qt::FastTransformation);
    const QString folder = thumbnailFolder();
    // Lies directly in the thumbnail folder, as isFileInDir demands before a later deletion. The
    // path is set even when saving fails, so the caller must check the result.
    thumbnailPath = getUserPath(QLatin1String(kThumbnailFolder) + itemId + QStringLiteral("_thunmb.png"));
    // Made when missing: nothing else makes it, and on a fresh user folder every first own file
    // failed to save its thumbnail (0x20), so no own file could ever be added.
    const bool saved = QDir().mkpath(folder) && scaled.save(thumbnailPath);
    if (!saved) {
        VEX_LOG_INFO(kModule, "image isNull : %d, width = %d, height = %d", int(image.isNull()), size.width(),
                     size.height());
        VEX_LOG_ERROR(kModule, "save thumbnail image failed. src = %s, dst = %s", sourcePath.toUtf8().constData(),
                      thumbnailPath.toUtf8().constData());
    }
    return saved;
}

// Takes the queue's mutex because other threads push while this one looks.
bool VEXAddMyResourcesThread::queuedFor(QObject *requester)
{
    QMutexLocker locker(&mutex);
    return std::any_of(queue.begin(), queue.end(),
                       [requester](const std::pair<QObject *, QString> &t) { return t.first == requester; });
}

void VEXAddMyResourcesThread::process()
{
    const auto more = [this](QObject *requester) { return queuedFor(requester); };
    while (running) {
        QMap<QObject *, int> errors;
        std::pair<QObject *, QString> task;
        if (!pop(task, kWaitMs))
            continue;
        // Keeps going until a whole wait passes without a task. A new key starts at 0, so a file
        // too large (0x01) and one of a wrong type (0x08) give 0x09, and a requester whose files
        // all succeeded is still told 0.
        do {
            errors[task.first] |= processor->addFile(task.first, task.second, more);
        } while (running && pop(task, kWaitMs));
        // When stopped in the middle of a batch, no summary is sent.
        if (!running)
            break;
        for (auto it = errors.cbegin(); it != errors.cend(); ++it)
            emit processor->addResourcesFinished(it.key(), it.value());
    }
}

// Works on the task's own copy of the record, so it does not matter that the category may have
// dropped the item by then.
void VEXDeleteMyResourcesProcessor::process(QObject *, const MotionData &data)
{
    if (isFileInDir(QDir(VEXMotionFileManager::thumbnailFolder()), data.thumbnailPath)) {
        VEX_LOG_DEBUG(kModule, "remove thumbnail file: %s", data.thumbnailPath.toUtf8().constData());
        QFile::remove(data.thumbnailPath);
    }
    VEXMotionFileManager::instance()->removeThumbnailPixmap(data.itemId);
}

void VEXDeleteResourcesThread::process()
{
    std::pair<QObject *, MotionData> task;
    while (running) {
        // The flag is read again after the wait, so a task taken once the stop has begun is
        // dropped.
        while (pop(task, kWaitMs) && running)
            processor->process(task.first, task.second);
    }
}

// The receiver is called directly on the worker and not through a signal, so it must stay alive
// until its request is done. The result of the lookup is not passed on, so it should be ready for
// null images.
void VEXResourcesThumbnailProcessor::process(VEXResourcesThumbnailProcessFinished *receiver, const MotionData &data,
                                             bool forProperties)
{
    QImage normal;
    QImage selected;
    VEXMotionFileManager::instance()->getThumbnailPixmap(normal, selected, data, forProperties);
    receiver->processThumbnailFinished(thread(), data.itemId, normal, selected);
}

void VEXResourcesThumbnailThread::process()
{
    ThumbnailTask task;
    while (running) {
        if (pop(task, kWaitMs) && running)
            processor->process(std::get<0>(task), std::get<1>(task), std::get<2>(task));
    }
}
