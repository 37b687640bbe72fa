/*
 * Makes and caches the thumbnail looks of each background: a normal and a selected image, once for
 * the properties view and once for the other views. A request first stores the geometry of its
 * view kind, then is answered from the cache or queued for the thumbnail thread. The cache keeps
 * the source picture beside the looks, so a new size needs no new read from disk. Cache and
 * geometry have a lock each; no function here holds both, and pictures are loaded and scaled with
 * neither held, so readers do not wait for that work.
 */
#include "VEXMotionFileManager.h"

#include "VEXMotionFileThreads.h"
#include "motion-thumbnail-looks.h"

#include <QFile>
#include <QThread>

#include <cmath>

namespace {

int slotOf(bool forProperties)
{
    return forProperties ? 0 : 1;
}

} // namespace

// Answers a usable request at once if the cache has the pair, and otherwise queues it. A size
// below 1 or a scale that leaves no corner radius is answered at once with null images, so the
// receiver is not left waiting for it.
void VEXMotionFileManager::getThumbnailPixmapAsync(VEXResourcesThumbnailProcessFinished *receiver,
                                                   const MotionData &data, const QSize &size, double scale,
                                                   bool forProperties)
{
    if (!receiver)
        return;
    if (size.width() >= 1 && size.height() >= 1 && int(3 * scale) > 0) {
        // Logical sizes become pixels here. At scale 1.5, 157x88 gives 236x132, the margin 2
        // becomes 3, and the radius 3 is cut from 4.5 to 4.
        const QSize pixels(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
        const int margin = int(std::lround(2 * scale));
        // Must come before the task is pushed, because the task carries no size of its own.
        updateThumbnailPixmapSize(pixels, QMargins(margin, margin, margin, margin), int(3 * scale), forProperties);
        QImage source;
        QImage normal;
        QImage selected;
        if (getThumbnailPixmap(source, normal, selected, data.itemId, size, forProperties)) {
            receiver->processThumbnailFinished(thread(), data.itemId, normal, selected);
            return;
        }
        if (thumbnailThread)
            thumbnailThread->pushTask(ThumbnailTask{receiver, data, forProperties});
        return;
    }
    receiver->processThumbnailFinished(thread(), data.itemId, QImage(), QImage());
}

bool VEXMotionFileManager::getThumbnailPixmap(QImage &source, QImage &normal, QImage &selected, const QString &itemId,
                                              const QSize &size, bool forProperties) const
{
    QReadLocker locker(&cacheLock);
    const auto it = cache.constFind(itemId);
    if (it == cache.cend())
        return false;
    // Handed out before the size check: on a miss because of the size, the caller still gets the
    // picture and can scale it again without the file.
    source = std::get<0>(*it);
    const QImage n = forProperties ? std::get<1>(*it) : std::get<3>(*it);
    const QImage s = forProperties ? std::get<2>(*it) : std::get<4>(*it);
    // A look that was not made yet, or was made at another size, counts as a miss; both must fit,
    // since they are used as a pair.
    if (n.isNull() || s.isNull() || n.size() != size || s.size() != size)
        return false;
    normal = n;
    selected = s;
    return true;
}

bool VEXMotionFileManager::getThumbnailPixmap(QImage &normal, QImage &selected, const QString &itemId,
                                              const QSize &size, bool forProperties) const
{
    QImage source;
    return getThumbnailPixmap(source, normal, selected, itemId, size, forProperties);
}

void VEXMotionFileManager::deriveLooks(const QImage &picture, const QSize &size, const QMargins &margins, int radius,
                                       bool forProperties, QImage &normal, QImage &selected)
{
    const QImage scaled = scaledCrop(picture, size);
    normal = roundedPixmap(scaled, radius, forProperties);
    // The selected look has the same outer size, with the picture cut back to leave room for its
    // frame: 236x132 with margins of 3 leaves 230x126. It is cut from the scaled picture, so the
    // image does not shift between the two looks.
    const QImage inner = scaled.copy(scaled.rect().marginsRemoved(margins));
    selected = selectedRoundedPixmap(size, roundedPixmap(inner, radius, forProperties), margins, radius);
}

bool VEXMotionFileManager::getThumbnailPixmap(QImage &normal, QImage &selected, const MotionData &data,
                                              bool forProperties)
{
    QSize size;
    QMargins margins;
    int radius = 0;
    getThumbnailPixmapSize(size, margins, radius, forProperties);
    normal = selected = QImage();
    // The geometry is not usable until a request has set it, so an earlier call ends here with
    // null images.
    if (size.width() <= 1 || size.height() <= 1 || radius <= 0)
        return false;
    QImage source;
    if (getThumbnailPixmap(source, normal, selected, data.itemId, size, forProperties))
        return true;
    bool loaded = false;
    // The disk is read only when the cache has no picture for the item.
    if (source.isNull() && !data.thumbnailPath.isEmpty() && QFile::exists(data.thumbnailPath)) {
        source = QImage(data.thumbnailPath);
        loaded = true;
    }
    if (source.isNull() || source.width() == 0 || source.height() == 0)
        return false;
    // The pair is made at the geometry checked above, even when a request changes it meanwhile.
    deriveLooks(source, size, margins, radius, forProperties, normal, selected);
    QWriteLocker locker(&cacheLock);
    Entry &entry = cache[data.itemId];
    // Only a picture read from disk just now is stored; one that came from the cache must not be
    // written back over a newer one.
    if (loaded)
        std::get<0>(entry) = source;
    if (forProperties) {
        std::get<1>(entry) = normal;
        std::get<2>(entry) = selected;
    } else {
        std::get<3>(entry) = normal;
        std::get<4>(entry) = selected;
    }
    return true;
}

void VEXMotionFileManager::updateThumbnailPixmap(const QString &itemId, const QImage &picture)
{
    // Replaces the whole entry first, so looks of the old picture cannot be served while the new
    // ones are made. With a null picture it ends there, and the looks stay empty.
    setThumbnailPixmap(itemId, picture);
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0)
        return;
    for (bool forProperties : {true, false}) {
        QSize size;
        QMargins margins;
        int radius = 0;
        getThumbnailPixmapSize(size, margins, radius, forProperties);
        // A view kind whose geometry was never set is skipped; its looks can be made from the
        // cached picture at a later request.
        if (size.width() <= 1 || size.height() <= 1 || radius <= 0)
            continue;
        QImage normal;
        QImage selected;
        deriveLooks(picture, size, margins, radius, forProperties, normal, selected);
        QWriteLocker locker(&cacheLock);
        Entry &entry = cache[itemId];
        if (forProperties) {
            std::get<1>(entry) = normal;
            std::get<2>(entry) = selected;
        } else {
            std::get<3>(entry) = normal;
            std::get<4>(entry) = selected;
        }
    }
}

void VEXMotionFileManager::setThumbnailPixmap(const QString &itemId, const QImage &picture)
{
    QWriteLocker locker(&cacheLock);
    // The entry holds the picture, then normal and selected for the properties view, then the same
    // two for the other views. Inserting it whole discards all looks made before.
    cache.insert(itemId, Entry{picture, {}, {}, {}, {}});
}

void VEXMotionFileManager::removeThumbnailPixmap(const QString &itemId)
{
    QWriteLocker locker(&cacheLock);
    cache.remove(itemId);
}

bool VEXMotionFileManager::hasThumbnailPixmap(const QString &itemId) const
{
    QReadLocker locker(&cacheLock);
    const auto it = cache.constFind(itemId);
    // Tells whether the source picture is there; the looks may still be missing.
    return it != cache.cend() && !std::get<0>(*it).isNull();
}

void VEXMotionFileManager::getThumbnailPixmapSize(QSize &size, QMargins &margins, int &radius, bool forProperties) const
{
    // All three values are copied under one lock, so a size cannot be combined with the margins or
    // radius of another request.
    QReadLocker locker(&geometryLock);
    const Geometry &g = geometry[slotOf(forProperties)];
    size = g.size;
    margins = g.margins;
    radius = g.radius;
}

void VEXMotionFileManager::updateThumbnailPixmapSize(const QSize &size, const QMargins &margins, int radius,
                                                     bool forProperties)
{
    QWriteLocker locker(&geometryLock);
    // One geometry serves all items of a view kind, so the latest request decides for them; looks
    // made at the former size then count as misses.
    geometry[slotOf(forProperties)] = Geometry{size, margins, radius};
}

void VEXMotionFileManager::loadMotionFlagSvg()
{
    motionBadge.load(QStringLiteral(":/resource/images/virtual/img-vbg-motion.svg"));
}
