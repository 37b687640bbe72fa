// Channel pictures kept in memory by file path at every size asked for. A
// downloaded picture file is deleted once it is read, and only when it lies
// inside the channel picture download folder.
#include "VEXChannelDataAPI.h"

#include <vex_channel_const.h>

#include <liblog.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

using namespace channel_data;

namespace {
using PixmapCache = QHash<QSize, QPixmap>;

QPixmap scaled(const QPixmap &source, const QSize &size)
{
    return source.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString imageKey(const QString &path)
{
    // The whole path: two pictures with one file name in different folders
    // are two pictures.
    return QFileInfo(path).absoluteFilePath();
}

bool liesInside(const QString &path, const QString &dir)
{
    const QString folder = QFileInfo(dir).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !folder.isEmpty() && !file.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}
} // namespace

Q_DECLARE_METATYPE(PixmapCache)

// Only files of the store's own download folder are deleted: a record naming any other
// file (a picture of the user's own, the policy library's) must not lose it. The platform
// picture folder is left alone too: its files are the platform code's cache, which names
// them in the records, reuses them by name and checks that they exist when it rebuilds a
// record, so deleting them once read left channels without their picture; a removed
// channel's picture goes from either folder.
bool VEXChannelDataAPI::isDownloadedPicture(const QString &path) const
{
    return liesInside(path, getChannelImageDownloadDir());
}

QPixmap VEXChannelDataAPI::addImage(const QString &path, const QPixmap &pixmap, const QSize &size)
{
    PixmapCache cache;
    QPixmap result = pixmap;
    if (pixmap.size() != size) {
        result = scaled(pixmap, size);
        cache.insert(size, result);
    }
    cache.insert(pixmap.size(), pixmap);
    const QVariantMap entry{{g_imageSize, pixmap.size()}, {g_imageCache, QVariant::fromValue(cache)}};
    QMutexLocker locker(&imageLock);
    images.insert(imageKey(path), entry);
    return result;
}

QPixmap VEXChannelDataAPI::getImage(const QString &path, const QSize &size)
{
    const QString key = imageKey(path);
    QPixmap source;
    {
        QMutexLocker locker(&imageLock);
        const auto it = images.constFind(key);
        if (it == images.constEnd())
            return {};
        const PixmapCache cache = it->value(g_imageCache).value<PixmapCache>();
        if (cache.contains(size))
            return cache.value(size);
        source = cache.value(it->value(g_imageSize).toSize());
    }
    if (source.isNull())
        return {};
    const QPixmap copy = scaled(source, size);
    QMutexLocker locker(&imageLock);
    auto it = images.find(key);
    if (it != images.end()) {
        PixmapCache cache = it->value(g_imageCache).value<PixmapCache>();
        cache.insert(size, copy);
        it->insert(g_imageCache, QVariant::fromValue(cache));
    }
    return copy;
}

QPixmap VEXChannelDataAPI::updateImage(const QString &path, const QSize &size)
{
    auto dropDownloaded = [this, &path] {
        if (isDownloadedPicture(path) && QFileInfo(path).isWritable())
            QFile::remove(path);
    };
    if (isImageExists(path)) {
        dropDownloaded();
        return getImage(path, size);
    }
    QPixmap loaded;
    loadPixmap(loaded, path, size);
    dropDownloaded();
    if (loaded.isNull())
        return {};
    return addImage(path, loaded, size);
}

QPixmap VEXChannelDataAPI::updateImage(const QString &, const QString &path, const QSize &size)
{
    if (path.isEmpty())
        return {};
    return updateImage(path, size);
}

bool VEXChannelDataAPI::isImageExists(const QString &path) const
{
    QMutexLocker locker(&imageLock);
    return images.contains(imageKey(path));
}

void VEXChannelDataAPI::removeImage(const QString &path)
{
    if (path.isEmpty())
        return;
    {
        QMutexLocker locker(&imageLock);
        images.remove(imageKey(path));
    }
    if (isDownloadedPicture(path) || liesInside(path, getPlatformPictureDir()))
        QFile::remove(path);
}
