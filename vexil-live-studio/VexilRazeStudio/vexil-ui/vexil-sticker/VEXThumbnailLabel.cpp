/*
 * Shows a sticker picture scaled and centred on a button, taking it from a local file or from a
 * cache file that is refreshed through the downloader. SetUrl leads to SetFileName, which either
 * loads the picture at once or sends a download. The answer comes back through RefreshDownload,
 * which stores the bytes with their stamp and calls SetUrl again, so that a downloaded picture
 * normally takes the same path as a cached one. UpdateRect then computes where paintEvent draws
 * it. The cache folder has to be set before SetUrl, because the cache path is built from it.
 */
#include "VEXThumbnailLabel.h"

#include "VEXFileDownloader.h"

#include <vex-async.h>
#include <vex-ui-css.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

namespace {

// opened and read are kept apart because the stream can fail after a successful open, for instance
// on a cut file.
struct CacheContent
{
    bool opened = false;
    bool read = false;
    qint64 stamp = 0;
    QByteArray bytes;
};

// The fields are read in the order SaveCache writes them, stamp first and then the bytes; a change
// on one side has to be made on the other.
CacheContent readCache(const QString &path)
{
    CacheContent content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    content.opened = true;
    QDataStream stream(&file);
    stream >> content.stamp >> content.bytes;
    content.read = stream.status() == QDataStream::Ok;
    return content;
}

// The URL's suffix is tried as the format first. When that fails, the bytes are loaded without a
// format, so a wrong or missing suffix does not lose the picture. The image is null when both
// attempts fail.
QImage decode(const QByteArray &bytes, const QUrl &url)
{
    QImage image;
    const QByteArray format = QFileInfo(url.path()).suffix().toUtf8();
    if (!image.loadFromData(bytes, format.isEmpty() ? nullptr : format.constData()))
        image.loadFromData(bytes);
    return image;
}

} // namespace

VEXThumbnailLabel::VEXThumbnailLabel(QWidget *parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    border = new QLabel(this);
    border->setObjectName(QStringLiteral("thunbnailLabelBorder"));
    border->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(border);
    connect(&VEXFileDownloader::instance(), &VEXFileDownloader::downloadResult, this,
            &VEXThumbnailLabel::RefreshDownload, Qt::QueuedConnection);
}

VEXThumbnailLabel::~VEXThumbnailLabel() = default;

// Starts a stopped timer, so the first tile sets the shared timer going. Call it once per timer: a
// second call would connect step again and advance two frames per tick.
void VEXThumbnailLabel::SetTimer(QTimer *timer)
{
    if (!timer)
        return;
    if (!timer->isActive())
        timer->start();
    connect(timer, &QTimer::timeout, this, &VEXThumbnailLabel::step);
}

void VEXThumbnailLabel::SetUrl(const QUrl &newUrl, qint64 stamp)
{
    // Both members are set before SetFileName, which reads them for the cache name and the
    // download task.
    url = newUrl;
    timeStamp = stamp;
    if (url.isLocalFile())
        SetFileName(url.toLocalFile(), false, 0);
    else
        SetFileName(cacheDir + url.fileName(QUrl::FullyDecoded), true, stamp);
}

// A remote picture is looked up by the member url, not by path. When a download is needed the
// function returns early with useDefault on, and RefreshDownload finishes the job.
void VEXThumbnailLabel::SetFileName(const QString &path, bool remote, qint64 stamp)
{
    if (remote) {
        if (CheckNeedRedownload(url, stamp)) {
            DownloadTaskData task;
            task.url = url.toString();
            task.saveDir = cacheDir;
            task.timeStamp = timeStamp;
            // The address serves as a nonzero number; RefreshDownload drops results whose
            // requester is 0.
            task.requester = quint64(quintptr(this));
            task.needRetry = true;
            // The bytes come back in the result; the downloader writes no file of its own.
            task.dataCallback = [](const QByteArray &, const TaskResponData &) {};
            VEXFileDownloader::instance().Get(task, true);
            vex_flush_style(this, "useDefault", true);
            return;
        }
        GetImageFromCache();
    } else {
        pixmap = QPixmap(path);
    }
    vex_flush_style(this, "useDefault", false);
    UpdateRect();
    update();
}

// Hashing the whole URL keeps two pictures apart that share a file name but differ in folder or
// query, and yields a name without path characters.
QString VEXThumbnailLabel::GetUniqueFileName(const QUrl &forUrl) const
{
    return QString::fromLatin1(QCryptographicHash::hash(forUrl.toString().toUtf8(), QCryptographicHash::Md5).toHex());
}

QString VEXThumbnailLabel::GetCacheFileName(const QUrl &forUrl) const
{
    return cacheDir + GetUniqueFileName(forUrl) + QStringLiteral(".cache");
}

// With a cached stamp of 3, asking for 4 downloads again, while asking for 3 or 2 keeps the file.
// A file that exists but cannot be opened is fetched again just for a stamp above 0.
bool VEXThumbnailLabel::CheckNeedRedownload(const QUrl &forUrl, qint64 stamp) const
{
    const QString path = GetCacheFileName(forUrl);
    if (!QFileInfo::exists(path))
        return true;
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return stamp > 0;
    probe.close();
    const CacheContent content = readCache(path);
    // A cut or unreadable cache file is fetched again, whatever its stamp; bytes that
    // do not decode are not, while their stamp is current.
    if (!content.read)
        return true;
    return content.stamp < stamp;
}

void VEXThumbnailLabel::GetImageFromCache()
{
    const CacheContent content = readCache(GetCacheFileName(url));
    if (!content.opened)
        return;
    // Null when the bytes do not decode: an older picture must not stay on the tile.
    pixmap = QPixmap::fromImage(decode(content.bytes, url));
}

// QSaveFile puts the file in place on commit. After a stream error commit is not reached, so no
// partly written cache appears under the final name.
bool VEXThumbnailLabel::SaveCache(const QByteArray &bytes, qint64 stamp)
{
    const QString path = GetCacheFileName(url);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&file);
    stream << stamp << bytes;
    return stream.status() == QDataStream::Ok && file.commit();
}

void VEXThumbnailLabel::DeleteCache()
{
    QFile::remove(GetCacheFileName(url));
}

// The downloader's signal reaches every connected tile, so the URL decides whose result it is.
// Tiles showing the same URL all accept it, whichever of them asked.
void VEXThumbnailLabel::RefreshDownload(const TaskResponData &responData)
{
    if (responData.taskData.requester == 0 || responData.data.isEmpty() || responData.resultCode != 0)
        return;
    if (responData.taskData.url != url.toString())
        return;
    DeleteCache();
    if (SaveCache(responData.data, timeStamp)) {
        // The file now carries timeStamp, so CheckNeedRedownload finds it current and this call
        // loads the picture instead of downloading again.
        SetUrl(url, timeStamp);
        return;
    }
    // Without a cache file the downloaded bytes are shown as they are.
    const QImage image = decode(responData.data, url);
    if (!image.isNull())
        pixmap = QPixmap::fromImage(image);
    vex_flush_style(this, "useDefault", false);
    UpdateRect();
    update();
}

// The longer side is scaled to m_radio times the tile's width. A 160 by 120 picture on an 80 by 80
// tile with 0.75 gets scale 0.375, so it becomes 60 by 45 at (10, 17).
void VEXThumbnailLabel::UpdateRect()
{
    if (pixmap.isNull())
        return;
    const float side = float(qMax(pixmap.width(), pixmap.height()));
    if (side <= 0)
        return;
    const float scale = float(m_radio) * float(width()) / side;
    const int w = int(scale * float(pixmap.width()));
    const int h = int(scale * float(pixmap.height()));
    imageRect = QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void VEXThumbnailLabel::setLoadingIconSize(const QSize &size)
{
    m_loadingIconSize = size;
    loadingRect = QRect((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    update(loadingRect);
}

void VEXThumbnailLabel::setRadio(double value)
{
    m_radio = value;
    UpdateRect();
}

void VEXThumbnailLabel::setLoading(bool on)
{
    // The frame restarts at 1, and the whole tile is repainted so that the icon also disappears
    // when loading ends.
    loading = on;
    frame = 1;
    update();
}

void VEXThumbnailLabel::step()
{
    if (!loading)
        return;
    // Frames run from 1 to 8: 7 becomes 8, and 8 goes back to 1.
    frame = frame > 7 ? 1 : frame + 1;
    update(loadingRect);
}

// The inner block ends the painter before the base class paints the same widget, since two
// painters must not be active on one device. The button's own drawing therefore lands on top of
// the picture.
void VEXThumbnailLabel::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!pixmap.isNull())
            painter.drawPixmap(imageRect, pixmap);
        if (loading) {
            svgRenderer.load(QStringLiteral(":/resource/images/loading/loading-%1.svg").arg(frame));
            svgRenderer.render(&painter, loadingRect);
        }
    }
    QPushButton::paintEvent(event);
}

// The rectangle is computed in a later call, from the size the tile has by then.
void VEXThumbnailLabel::queueUpdateRect()
{
    vex_async_call(this, [this] { UpdateRect(); });
}

void VEXThumbnailLabel::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // The size starts as (-1, -1), which is invalid, so the loading rectangle stays empty until an
    // icon size is set.
    if (m_loadingIconSize.isValid())
        loadingRect = QRect((width() - m_loadingIconSize.width()) / 2, (height() - m_loadingIconSize.height()) / 2,
                            m_loadingIconSize.width(), m_loadingIconSize.height());
    if (!pixmap.isNull())
        queueUpdateRect();
}

void VEXThumbnailLabel::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    queueUpdateRect();
}
