// The data manager's picture side: cached downloads and the thumbnail worker.
#include "VEXOrbinVudizaraRAZEDataManager.h"

#include <vex-async.h>

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {

// Readable once the manager's constructor has registered the resource file; the badge is skipped
// when the picture cannot be loaded.
const QString kBadgeSvg = QStringLiteral(":resource/images/orbinshopping/badge_oshoppinglive.svg");

// The job's geometry is usable for building.
bool usableGeometry(const VEXOrbinVudizaraRAZEThumbnailJob &job)
{
    // A job may come from updateThumbnailPixmap, which takes whatever geometry is stored, so the
    // values are checked here before any painting.
    return job.size.width() >= 2 && job.size.height() >= 2 && job.radius >= 1;
}

QImage transparentCanvas(const QSize &size)
{
    // A new QImage holds uninitialised pixels. Without the fill, the corners outside the rounded
    // shape would show random colours.
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

} // namespace

// --- downloads

void VEXOrbinVudizaraRAZEDataManager::downloadImage(const VEXPlatformOrbinVudizaraRAZE *platform, const QString &url,
                                                    const VEXOrbinVudizaraLIVEAPI::DownloadCallback &callback,
                                                    const QObject *receiver,
                                                    const VEXOrbinVudizaraLIVEAPI::ReceiverCheck &check, int timeoutMs)
{
    // The empty function stands for "nothing to run before the download"; the longer overload
    // tests for it.
    downloadImage(platform, url, {}, callback, receiver, check, timeoutMs);
}

void VEXOrbinVudizaraRAZEDataManager::downloadImage(const VEXPlatformOrbinVudizaraRAZE *platform, const QString &url,
                                                    const std::function<void()> &beforeDownload,
                                                    const VEXOrbinVudizaraLIVEAPI::DownloadCallback &callback,
                                                    const QObject *receiver,
                                                    const VEXOrbinVudizaraLIVEAPI::ReceiverCheck &check, int timeoutMs)
{
    // A valid cached file answers at once: the callback runs before this method returns, and
    // beforeDownload is not called. A caller can therefore use beforeDownload to show a loading
    // state that appears just for real downloads.
    QString cached;
    if (findValidDownloadImagePath(cached, url)) {
        if (callback)
            callback(true, cached);
        return;
    }
    if (beforeDownload)
        beforeDownload();
    // The lambda uses this when the reply arrives. The shared manager is held by a static pointer
    // for the life of the process, so it outlasts the request.
    VEXOrbinVudizaraLIVEAPI::downloadImage(
        platform, url,
        [this, url, callback](bool ok, const QString &path) {
            // A failed download leaves the map as it was, so the next request for the same address
            // tries again.
            if (ok)
                addDownloadImagePath(path, url);
            if (callback)
                callback(ok, path);
        },
        receiver, check, timeoutMs);
}

void VEXOrbinVudizaraRAZEDataManager::downloadImages(
    const VEXPlatformOrbinVudizaraRAZE *platform, const QStringList &urls,
    const std::function<void(const QMap<QString, QString> &)> &callback, const QObject *receiver,
    const VEXOrbinVudizaraLIVEAPI::ReceiverCheck &check, int timeoutMs)
{
    // Splits the addresses into those with a usable cached file and those to fetch, and reports
    // both in one map from address to path. An address whose download fails is simply absent from
    // that map, so callers must look it up rather than expect an entry.
    QMap<QString, QString> found;
    QStringList missing;
    for (const QString &url : urls) {
        QString cached;
        if (findValidDownloadImagePath(cached, url))
            found.insert(url, cached);
        else
            missing.append(url);
    }
    // Also the route for an empty list: the callback then gets an empty map, before this method
    // returns.
    if (missing.isEmpty()) {
        if (callback)
            callback(found);
        return;
    }
    VEXOrbinVudizaraLIVEAPI::downloadImages(
        platform, missing,
        [this, found, missing, callback](const QList<std::pair<bool, QString>> &results) mutable {
            // Results carry no address and are matched to missing by position. The double bound
            // keeps the index inside both lists if their lengths differ.
            for (qsizetype i = 0; i < results.size() && i < missing.size(); ++i) {
                if (!results.at(i).first)
                    continue;
                addDownloadImagePath(results.at(i).second, missing.at(i));
                found.insert(missing.at(i), results.at(i).second);
            }
            // Reached after partial or complete failure too, with at least the cached pictures in
            // the map.
            if (callback)
                callback(found);
        },
        receiver, check, timeoutMs);
}

// --- thumbnails

void VEXOrbinVudizaraRAZEDataManager::getThumbnailPixmapAsync(VEXOrbinVudizaraRAZEImageProcessFinished *receiver,
                                                              const QString &url, const QString &imagePath,
                                                              const QSize &size)
{
    // Answers in one of two ways: at once on the calling thread, for bad input, cached variants or
    // no worker, or later through the worker. Receivers must cope with processFinished running
    // before this call returns.
    if (!receiver)
        return;
    if (url.isEmpty() || imagePath.isEmpty() || size.width() < 1 || size.height() < 1) {
        receiver->processFinished(false, thread(), url, {}, {}, {}, {});
        return;
    }
    VEXOrbinVudizaraRAZEThumbnailJob job;
    job.receiver = receiver;
    // The receiver interface is not itself used as a QObject, so a cross-cast finds the object
    // behind it and gives null if there is none. The id is taken now, while the receiver is known
    // to exist, for the worker to compare later.
    job.receiverObject = dynamic_cast<QObject *>(receiver);
    job.receiverId = vex_get_qobject_id(job.receiverObject);
    job.url = url;
    job.imagePath = imagePath;
    job.size = size;
    job.badgeSize = QSize(27, 17);
    job.margins = QMargins(2, 2, 2, 2);
    job.radius = 3;
    {
        // Publishes the geometry of the latest request, which updateThumbnailPixmap later uses to
        // rebuild variants without being told a size. The four values change under one lock, so a
        // reader cannot get a mixture of two requests.
        QWriteLocker locker(&m_geometryLock);
        m_thumbnailSize = job.size;
        m_badgeSize = job.badgeSize;
        m_margins = job.margins;
        m_radius = job.radius;
    }
    QPixmap normal, normalHover, live, razeHover;
    if (getThumbnailPixmap(normal, normalHover, live, razeHover, url, size)) {
        receiver->processFinished(true, thread(), url, normal, normalHover, live, razeHover);
        return;
    }
    // After stopWorker there is no worker, and an id of 0 gives the worker nothing to match, so
    // the request fails now instead of waiting for an answer that would not come.
    if (!m_worker || job.receiverId == 0) {
        receiver->processFinished(false, thread(), url, {}, {}, {}, {});
        return;
    }
    // The job is queued before the release, so it is already there when the worker is let through.
    m_worker->pushData(job);
    m_worker->release();
}

bool VEXOrbinVudizaraRAZEDataManager::getThumbnailPixmap(QPixmap &normal, QPixmap &normalHover, QPixmap &live,
                                                         QPixmap &razeHover, const QString &url,
                                                         const QSize &size) const
{
    QReadLocker locker(&m_thumbnailLock);
    const auto it = m_thumbnails.constFind(url);
    // A hit needs the requested size and the four variants. An address without a recorded size
    // yields an invalid QSize, which matches no real request, so a bare source from
    // insertThumbnailPixmap counts as a miss. The output arguments are left untouched on a miss.
    if (it == m_thumbnails.cend() || m_thumbnailSizes.value(url) != size || it->normal.isNull() ||
        it->normalHover.isNull() || it->live.isNull() || it->razeHover.isNull())
        return false;
    normal = it->normal;
    normalHover = it->normalHover;
    live = it->live;
    razeHover = it->razeHover;
    return true;
}

bool VEXOrbinVudizaraRAZEDataManager::getThumbnailPixmap(QPixmap &source, QPixmap &normal, QPixmap &normalHover,
                                                         QPixmap &live, QPixmap &razeHover, const QString &url,
                                                         const QSize &size) const
{
    QReadLocker locker(&m_thumbnailLock);
    const auto it = m_thumbnails.constFind(url);
    if (it == m_thumbnails.cend())
        return false;
    // Set before the variants are looked up, so source may be filled even when the method returns
    // false because the variants are missing or have another size.
    source = QPixmap::fromImage(it->source);
    return getThumbnailPixmap(normal, normalHover, live, razeHover, url, size);
}

void VEXOrbinVudizaraRAZEDataManager::insertThumbnailPixmap(const QString &url, const QPixmap &picture)
{
    QWriteLocker locker(&m_thumbnailLock);
    // Replaces the whole entry: variants made from the previous picture are dropped together with
    // their size, and the next sized request builds new ones from this source.
    m_thumbnails.insert(url, Thumbnail{picture.toImage(), {}, {}, {}, {}});
    m_thumbnailSizes.remove(url);
}

void VEXOrbinVudizaraRAZEDataManager::updateThumbnailPixmap(const QString &url, const QPixmap &picture)
{
    // Stored first, so the new picture replaces the old one even if no variants can be built
    // below.
    insertThumbnailPixmap(url, picture);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return;
    // Builds on the calling thread, without the worker. The job has no imagePath because the
    // picture itself is passed as the cached source.
    VEXOrbinVudizaraRAZEThumbnailJob job;
    job.url = url;
    getThumbnailPixmapSize(job.size, job.margins, job.radius, job.badgeSize);
    QImage source, normal, normalHover, live, razeHover;
    if (!buildThumbnailImages(job, picture.toImage(), source, normal, normalHover, live, razeHover))
        return;
    QPixmap outputs[4];
    storeThumbnail(url, job.size, source, normal, normalHover, live, razeHover, outputs);
}

bool VEXOrbinVudizaraRAZEDataManager::hasThumbnailPixmap(const QString &url) const
{
    QReadLocker locker(&m_thumbnailLock);
    const auto it = m_thumbnails.constFind(url);
    // True for a bare source as well, so it does not promise that getThumbnailPixmap will succeed.
    return it != m_thumbnails.cend() && !it->source.isNull();
}

void VEXOrbinVudizaraRAZEDataManager::removeThumbnailPixmap(const QString &url)
{
    // Both maps are changed under the same lock; a size left behind would describe variants that
    // are gone.
    QWriteLocker locker(&m_thumbnailLock);
    m_thumbnails.remove(url);
    m_thumbnailSizes.remove(url);
}

void VEXOrbinVudizaraRAZEDataManager::clearThumbnailPixmaps()
{
    QWriteLocker locker(&m_thumbnailLock);
    m_thumbnails.clear();
    m_thumbnailSizes.clear();
}

void VEXOrbinVudizaraRAZEDataManager::getThumbnailPixmapSize(QSize &size, QMargins &margins, int &radius,
                                                             QSize &badgeSize) const
{
    QReadLocker locker(&m_geometryLock);
    size = m_thumbnailSize;
    margins = m_margins;
    radius = m_radius;
    badgeSize = m_badgeSize;
}

void VEXOrbinVudizaraRAZEDataManager::updateThumbnailPixmapSize(const QSize &size, const QMargins &margins, int radius,
                                                                const QSize &badgeSize)
{
    QWriteLocker locker(&m_geometryLock);
    m_thumbnailSize = size;
    m_margins = margins;
    m_radius = radius;
    m_badgeSize = badgeSize;
}

QImage VEXOrbinVudizaraRAZEDataManager::cachedSource(const QString &url) const
{
    QReadLocker locker(&m_thumbnailLock);
    // For an unknown address value() gives a default entry with a null source, which makes
    // buildThumbnailImages read the file instead.
    return m_thumbnails.value(url).source;
}

void VEXOrbinVudizaraRAZEDataManager::storeThumbnail(const QString &url, const QSize &size, const QImage &source,
                                                     const QImage &normal, const QImage &normalHover,
                                                     const QImage &live, const QImage &razeHover, QPixmap outputs[4])
{
    // The conversions are done before the lock is taken, so readers wait just for the assignments.
    outputs[0] = QPixmap::fromImage(normal);
    outputs[1] = QPixmap::fromImage(normalHover);
    outputs[2] = QPixmap::fromImage(live);
    outputs[3] = QPixmap::fromImage(razeHover);
    QWriteLocker locker(&m_thumbnailLock);
    Thumbnail &entry = m_thumbnails[url];
    // A source that is already stored stays, so a picture inserted while the worker was building
    // is not replaced by the one the worker loaded.
    if (entry.source.isNull())
        entry.source = source;
    entry.normal = outputs[0];
    entry.normalHover = outputs[1];
    entry.live = outputs[2];
    entry.razeHover = outputs[3];
    m_thumbnailSizes.insert(url, size);
}

bool VEXOrbinVudizaraRAZEDataManager::buildThumbnailImages(const VEXOrbinVudizaraRAZEThumbnailJob &job,
                                                           const QImage &cached, QImage &source, QImage &normal,
                                                           QImage &normalHover, QImage &live, QImage &razeHover)
{
    if (!usableGeometry(job))
        return false;
    // The cached picture saves a disk read; the file is opened only when there is none. Callers
    // get the picture used back through source and can store it.
    source = cached;
    if (source.isNull()) {
        source = QImage(job.imagePath);
        if (source.isNull() || source.width() <= 0 || source.height() <= 0)
            return false;
    }
    const QImage crop = scaledCrop(source, job.size);
    normal = roundedPixmap(crop, job.radius);
    live = roundedRazePixmap(crop, job.badgeSize, job.radius);
    // With a 160x90 job and margins of 2, inner starts at (2, 2) and measures 156x86.
    const QRect inner = QRect(QPoint(0, 0), job.size) - job.margins;
    // The hover variants are cut from the finished ones and drawn back at the same offset, so the
    // content does not shift when the pointer enters; its outer edge gives way to the coloured
    // border. The cut piece is rounded again because its corners lie inside the old rounding.
    normalHover =
        hoveredRoundedPixmap(job.size, roundedPixmap(normal.copy(inner), job.radius), job.margins, job.radius);
    razeHover = hoveredRoundedPixmap(job.size, roundedPixmap(live.copy(inner), job.radius), job.margins, job.radius);
    return true;
}

QImage VEXOrbinVudizaraRAZEDataManager::scaledCrop(const QImage &picture, const QSize &target)
{
    const int w = picture.width();
    const int h = picture.height();
    const int tw = target.width();
    const int th = target.height();
    if (w <= 0 || h <= 0 || tw <= 0 || th <= 0)
        return {};
    QImage scaled;
    QRect crop;
    // Scales so that the picture covers the target, then cuts the excess equally from both sides.
    // A 400x200 picture for 100x100 has ratio 2 against 1, becomes 200x100 and is cut from x = 50.
    // A 400x300 picture for 160x90 takes the other branch, becomes 160x120 and is cut from y = 15.
    if (double(w) / double(h) >= double(tw) / double(th)) {
        scaled = picture.scaledToHeight(th, Qt::FastTransformation);
        const int sw = int(double(w) * th / h);
        crop = QRect((sw - tw) / 2, 0, tw, th);
    } else {
        scaled = picture.scaledToWidth(tw, Qt::FastTransformation);
        const int sh = int(double(h) * tw / w);
        crop = QRect(0, (sh - th) / 2, tw, th);
    }
    return scaled.copy(crop);
}

namespace {

// The picture inside a rounded clip over its ground; the badge, when given, in the top-left corner.
QImage roundedWithBadge(const QImage &picture, int radius, const QSize &badgeSize)
{
    QImage canvas = transparentCanvas(picture.size());
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(canvas.rect()), radius, radius);
    // The clip is set before anything is painted, so ground, picture and badge all lose their
    // corners. The ground shows through where the picture is transparent.
    painter.setClipPath(clip);
    painter.fillPath(clip, QColor(30, 30, 31));
    painter.drawImage(canvas.rect(), picture);
    // A default QSize is -1 by -1 and so invalid, which is how roundedPixmap asks for no badge.
    if (badgeSize.isValid()) {
        QSvgRenderer badge(kBadgeSvg);
        if (badge.isValid())
            badge.render(&painter, QRectF(QPointF(0, 0), QSizeF(badgeSize)));
    }
    return canvas;
}

} // namespace

QImage VEXOrbinVudizaraRAZEDataManager::roundedPixmap(const QImage &picture, int radius)
{
    return roundedWithBadge(picture, radius, QSize());
}

QImage VEXOrbinVudizaraRAZEDataManager::roundedRazePixmap(const QImage &picture, const QSize &badgeSize, int radius)
{
    return roundedWithBadge(picture, radius, badgeSize);
}

QImage VEXOrbinVudizaraRAZEDataManager::hoveredRoundedPixmap(const QSize &size, const QImage &picture,
                                                             const QMargins &margins, int radius)
{
    QImage canvas = transparentCanvas(size);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::yellow));
    // The plate fills the whole canvas and the picture covers all but the margins, so what remains
    // visible is a yellow frame. Margins of 2 on a 160x90 canvas leave a 156x86 picture with a 2
    // pixel frame.
    painter.drawRoundedRect(QRectF(canvas.rect()), radius, radius);
    painter.drawImage(canvas.rect() - margins, picture);
    return canvas;
}

// --- worker

void VEXVEXOrbinVudizaraRAZEImageLoadThread::process()
{
    // A pop without a job just leads back to the loop test, so a stop is noticed while the queue
    // is empty. The second test drops a job that was popped after the stop began.
    while (isRunningLoop()) {
        VEXOrbinVudizaraRAZEThumbnailJob job;
        if (pop(job, 1000) && isRunningLoop())
            processor()->process(job);
    }
}

void VEXVEXOrbinVudizaraRAZEImageLoadProcessor::process(const VEXOrbinVudizaraRAZEThumbnailJob &job) const
{
    VEXOrbinVudizaraRAZEDataManager *manager = VEXOrbinVudizaraRAZEDataManager::instance();
    // Variants already built at this size (by a request queued before this one) are taken as they are;
    // otherwise they are built and stored, whether or not the receiver still waits for them.
    QPixmap outputs[4];
    bool ok = manager->getThumbnailPixmap(outputs[0], outputs[1], outputs[2], outputs[3], job.url, job.size);
    if (!ok) {
        QImage source, normal, normalHover, live, razeHover;
        ok = VEXOrbinVudizaraRAZEDataManager::buildThumbnailImages(job, manager->cachedSource(job.url), source, normal,
                                                                   normalHover, live, razeHover);
        if (ok)
            manager->storeThumbnail(job.url, job.size, source, normal, normalHover, live, razeHover, outputs);
    }
    // The result reaches the receiver on the main thread, and only while it lives: the receiver is a
    // widget that may be deleted while this thread works.
    const vex::QObjectPtr<QObject> receiver = [&job] {
        // The pointer in the job may be stale by now. Comparing ids keeps the result from a
        // different object that has come to live at the same address.
        vex::QObjectPtr<QObject> named(job.receiverObject);
        return named.id() == job.receiverId ? named : vex::QObjectPtr<QObject>();
    }();
    // The work is not lost when the receiver is gone: the variants are already stored and serve
    // the next request for this address and size.
    if (!receiver.isValid())
        return;
    // Copied by value into the call, because outputs ends with this function while the call may
    // run later.
    const QPixmap normal = outputs[0], normalHover = outputs[1], live = outputs[2], razeHover = outputs[3];
    vex_async_call(receiver, [job, ok, normal, normalHover, live, razeHover] {
        // The thread argument is the thread that makes the call.
        QThread *caller = QThread::currentThread();
        if (!ok) {
            job.receiver->processFinished(false, caller, job.url, {}, {}, {}, {});
            return;
        }
        job.receiver->processFinished(true, caller, job.url, normal, normalHover, live, razeHover);
    });
}
