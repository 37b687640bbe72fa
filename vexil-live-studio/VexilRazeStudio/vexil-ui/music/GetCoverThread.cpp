#include "GetCoverThread.h"
#include "VEXBgmDragView.h"
#include "music-constants.h"
#include "music-log.h"

#include <rir/rir-media-info.h>
#include <vex-async.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace cfg = vex::config::music;

QImage GetCoverThread::CaptureImage(unsigned width, unsigned height, const char *pixels, int size, const int &)
{
    if (!pixels || size <= 0 || width == 0 || height == 0)
        return {};
    const qint64 expected = qint64(width) * qint64(height) * 4;
    if (size != expected)
        BGM_LOG_WARN("cover image size was not correct, width=[%d], height=[%d], size=[%d].", int(width), int(height),
                     size);
    // Fewer bytes than the picture needs would be read past their end.
    if (size < expected)
        return {};
    const QByteArray copy(pixels, size);
    return QImage(reinterpret_cast<const uchar *>(copy.constData()), int(width), int(height), int(width) * 4,
                  QImage::Format_RGBA8888)
        .copy();
}

QString GetCoverThread::GetTempImageFilePath(const QString &suffix, const int &)
{
    // The program's own folder, not a fixed name in the shared temporary folder, where another
    // user could plant it; removals of covers are limited to this folder too.
    const QString folder = VEXBgmDragView::coverFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    // A unique name: two covers saved in the same millisecond never share a file.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("musicImages-XXXXXX") + suffix));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return QFileInfo(file.fileName()).absoluteFilePath();
}

QImage GetCoverThread::boundCover(const QImage &image)
{
    if (image.width() <= cfg::kMaxCoverSide && image.height() <= cfg::kMaxCoverSide)
        return image;
    return image.width() > image.height() ? image.scaledToWidth(cfg::kMaxCoverSide, Qt::SmoothTransformation)
                                          : image.scaledToHeight(cfg::kMaxCoverSide, Qt::SmoothTransformation);
}

void GetCoverThread::GetCoverImage(const VEXBgmItemData &data)
{
    if (m_tasks.isEmpty())
        vex_async_call(this, [this] { NextTask(); });
    m_tasks.append(data);
}

void GetCoverThread::SaveCoverToLocalPath(const VEXBgmItemData &data, const QImage &image)
{
    VEXBgmItemData copy = data;
    copy.coverPath = GetTempImageFilePath(QStringLiteral(".png"), 0);
    // The path's file is made when the name is taken; a picture that could not be saved (none, or a
    // failed write) would leave it empty, and an empty file shows as a blank cover. Without the file
    // the dock falls back to its default cover.
    if (!copy.coverPath.isEmpty() && !image.save(copy.coverPath))
        QFile::remove(copy.coverPath);
    emit Finished(copy);
}

void GetCoverThread::NextTask()
{
    while (!m_tasks.isEmpty()) {
        const VEXBgmItemData entry = m_tasks.takeFirst();
        const QString url = entry.GetUrl(entry.durationType);
        media_info_t info{};
        if (url.isEmpty() || !mi_open(&info, url.toUtf8().constData(), MI_OPEN_TAGS_AND_PICTURES)) {
            emit GetPreviewImage(QImage(), entry);
            continue;
        }
        const long long w = mi_get_int(&info, "width"), h = mi_get_int(&info, "height");
        if (w > 0 && h > 0)
            BGM_LOG_INFO("bgm thumbnail info. %lldx%lld, vformat:%lld, file:'%s'", w, h,
                         static_cast<long long>(mi_get_int(&info, "video_format")),
                         QFileInfo(url).fileName().toUtf8().constData());
        QImage image;
        if (mi_obj *cover = mi_get_obj(&info, "cover_obj"))
            image = CaptureImage(unsigned(cover->width), unsigned(cover->height),
                                 reinterpret_cast<const char *>(cover->data), int(cover->size));
        mi_free(&info);
        image = boundCover(image);
        emit GetPreviewImage(image, entry);
        // Also a file without a picture is reported; its path then names no file.
        SaveCoverToLocalPath(entry, image);
    }
}
