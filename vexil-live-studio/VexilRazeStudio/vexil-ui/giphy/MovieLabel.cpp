/*
 * Shows one sticker as an animated tile and fetches its full-size file when clicked. SetData()
 * asks the shared downloader for the preview; downloadCallback() receives the results of all
 * tiles, keeps its own and loads the frames, which a timer then steps through and paintEvent()
 * draws. Decoded frames are held only while the tile can be seen: hiding or scrolling it out of
 * view releases them, and they are read again from the saved file. A file-wide pointer remembers
 * the last clicked tile, so only one carries the clicked style at a time.
 */
#include "MovieLabel.h"

#include "GiphyDownloader.h"
#include "giphy-log.h"

#include <VEXLoadingEvent.h>
#include <vex-ui-css.h>

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

namespace {
// Pixels; in the fixed 78 px tile a side of this length leaves a margin of 11 px at both ends.
constexpr int kLongestSide = 56;
// A threshold, not a cap: above it LoadFrames() drops the odd-numbered frames. 6 frames are all
// kept, 7 leave 4 and 20 leave 10.
constexpr int kMostFramesKept = 6;
// A QPointer, so it turns null by itself when the clicked tile is destroyed.
QPointer<MovieLabel> g_prevClickedItem;
// The tiles' lines carry the sticker view's source file.
constexpr char kViewFile[] = "vexil-ui/giphy/VEXGiphyStickerView";
} // namespace

// A macro rather than a function, so that __LINE__ is the line of the call; __VA_OPT__ adds the
// comma only when arguments follow the format.
#define VIEW_LOG_ERROR(fmt, ...)                                                                                       \
    vex_error(false, MAIN_GIPHY_STICKER_MODULE, kViewFile, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__),                   \
              fmt __VA_OPT__(, ) __VA_ARGS__)

MovieLabel::MovieLabel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("MovieLabel"));
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(78, 78);
    vex_flush_style(this, "useDefaultIcon", true);
    m_loadingIcon = new QLabel(this);
    m_loadingIcon->setObjectName(QStringLiteral("labelIconLoading"));
    m_loadingIcon->setFixedSize(24, 24);
    m_loadingIcon->hide();
    GiphyDownloader *downloader = GiphyDownloader::instance();
    // Queued, so results are handled on the tile's own thread even though they are emitted on
    // another.
    connect(downloader, &GiphyDownloader::downloadResult, this, &MovieLabel::downloadCallback, Qt::QueuedConnection);
    // An automatic connection: once the downloader lives on its own thread, emitting only queues
    // the task there and does not block the view.
    connect(this, &MovieLabel::excuteTask, downloader, &GiphyDownloader::excuteTask);
}

MovieLabel::~MovieLabel()
{
    // Created without a parent, so it is not deleted along with the tile's children.
    if (m_loading)
        m_loading->deleteLater();
    m_timer.stop();
    releaseFrames();
}

MovieLabel *MovieLabel::lastClicked()
{
    return g_prevClickedItem.data();
}

void MovieLabel::SetData(const GiphyData &data)
{
    m_data = data;
    DownloadPreview();
}

void MovieLabel::DownloadPreview()
{
    DownloadTaskData task;
    task.itemId = m_data.id;
    task.url = m_data.previewUrl;
    task.fileType = Thumbnail;
    task.size = m_data.previewSize;
    // The tile's address marks the result as its own preview; downloadCallback() compares against
    // it.
    task.requester = quint64(quintptr(this));
    task.needRetry = true;
    emit excuteTask(task);
}

void MovieLabel::DownloadOriginal()
{
    // This child object gives requests for the original a key other than the tile's address, so
    // the two kinds of result can be told apart. It has to exist before originalKey() is used
    // below.
    if (!m_originalMarker)
        m_originalMarker = new QObject(this);
    SetShowLoad(true);
    DownloadTaskData task;
    task.itemId = m_data.id;
    task.url = m_data.originalUrl;
    task.fileType = Original;
    task.size = m_data.originalSize;
    task.requester = originalKey();
    // A click is not repeated when the network returns; the user has to click again.
    task.needRetry = false;
    emit excuteTask(task);
}

void MovieLabel::SetShowLoad(bool show)
{
    if (show) {
        if (!m_loading)
            m_loading = new VEXLoadingEvent;
        m_loading->startLoadingTimer(m_loadingIcon, 100);
    } else if (m_loading) {
        m_loading->stopLoadingTimer();
        m_loading->deleteLater();
    }
    centreLoadingIcon();
    m_loadingIcon->setVisible(show);
    m_loadingIcon->raise();
}

bool MovieLabel::loadShown() const
{
    // Asks isHidden() and not isVisible(), so the answer stays true while the icon is switched on
    // inside a tile that is itself hidden.
    return !m_loadingIcon->isHidden();
}

void MovieLabel::SetClicked(bool clicked)
{
    m_clicked = clicked;
    vex_flush_style(this, "clicked", clicked);
}

void MovieLabel::downloadCallback(const TaskResponData &responData)
{
    const quint64 requester = responData.taskData.requester;
    // Zero is the default of a task with no requester, so it belongs to no tile.
    if (requester == 0)
        return;
    if (requester == quint64(quintptr(this))) {
        // Previews ask for a retry, so a later result under the same key can still replace the
        // default icon.
        if (responData.resultCode != 0) {
            VIEW_LOG_ERROR("sticker download error,use default icon");
            emit DownLoadError();
            vex_flush_style(this, "useDefaultIcon", true);
            return;
        }
        if (responData.filePath.isEmpty() || !QFileInfo::exists(responData.filePath)) {
            VIEW_LOG_ERROR("sticker file name is not exsit,use default icon");
            vex_flush_style(this, "useDefaultIcon", true);
            return;
        }
        // Stored first, because ResizeScale() and LoadFrames() read the size and the path from it.
        m_preview = responData;
        vex_flush_style(this, "useDefaultIcon", false);
        ResizeScale();
        LoadFrames();
        // LoadFrames() has just set the delay; a still picture has none and needs no timer.
        if (m_delay > 0 && !m_timer.isActive())
            m_timer.start(m_delay, this);
        update();
        return;
    }
    if (m_originalMarker && requester == originalKey()) {
        // The loading icon and the clicked style are cleared before the outcome is looked at, so a
        // failure does not leave them on.
        SetShowLoad(false);
        SetClicked(false);
        if (responData.resultCode != 0) {
            VIEW_LOG_ERROR("original sticker download error");
            const vex_log_fields_t fields = {{"PTSLogType", "event"}};
            const QByteArray id = responData.taskData.itemId.toUtf8();
            vex_logex(false, VEX_LOG_LEVEL_ERROR, MAIN_GIPHY_STICKER_MODULE, kViewFile, __LINE__, fields, 1,
                      "Download Giphy ItemId('%s') failed", id.constData());
            emit DownLoadError();
            return;
        }
        if (responData.filePath.isEmpty()) {
            VIEW_LOG_ERROR("original sticker file name is empty");
            return;
        }
        emit OriginalDownloaded(m_data, responData.filePath, responData.taskData.extraData);
    }
}

void MovieLabel::ResizeScale()
{
    int w = m_preview.taskData.size.width();
    int h = m_preview.taskData.size.height();
    // Only shrinks, keeping the proportions: 200 x 100 is scaled by 56 / 200 = 0.28 to 56 x 28,
    // while 40 x 30 stays as it is. When both sides are equal the height is used, with the same
    // result.
    if (w > kLongestSide || h > kLongestSide) {
        float factor = 1.0f;
        if (h < w)
            factor = w <= 0 ? 1.0f : float(kLongestSide) / float(w);
        else
            factor = h <= 0 ? 1.0f : float(kLongestSide) / float(h);
        w = int(float(w) * factor);
        h = int(float(h) * factor);
    }
    m_scaled = QSize(w, h);
    UpdateRect();
}

void MovieLabel::UpdateRect()
{
    const int w = m_scaled.width();
    const int h = m_scaled.height();
    // Centres the picture: 56 x 28 in a 78 x 78 tile is drawn at (11, 25).
    m_drawRect = QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void MovieLabel::releaseFrames()
{
    m_frames.clear();
    // -1 goes with an empty list and tells paintEvent() that there is nothing to draw.
    m_frameIndex = -1;
}

void MovieLabel::LoadFrames()
{
    releaseFrames();
    const QString file = m_preview.filePath;
    // The saved file can disappear from the cache while the tile lives. The preview is then
    // requested again, and its result leads back here through downloadCallback().
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        vex_flush_style(this, "useDefaultIcon", true);
        DownloadPreview();
        return;
    }
    QImageReader reader(file);
    reader.setQuality(30);
    const int count = reader.imageCount();
    const QSize size = m_preview.taskData.size;
    QImage buffer;
    // Without a usable size the image stays null and the reader allocates it on the first read.
    if (size.isValid() && !size.isEmpty())
        buffer = QImage(size, QImage::Format_ARGB32);
    for (int i = 0; i < count; ++i) {
        // The read comes before the test for dropped frames, because reading is what moves the
        // reader on to the next frame.
        if (!reader.read(&buffer))
            continue;
        if (count > kMostFramesKept && i % 2 == 1)
            continue;
        m_frames.append(QPixmap::fromImage(buffer));
    }
    // One delay, in milliseconds, serves for the whole animation; it is kept when frames are
    // released, so showEvent() can restart the timer.
    m_delay = reader.nextImageDelay();
    if (!m_frames.isEmpty())
        m_frameIndex = 0;
}

void MovieLabel::timerEvent(QTimerEvent *event)
{
    // A tile scrolled out of view gets no hide event, so this is checked on each tick. The timer
    // goes on, and the first tick after the tile is back in view loads the frames again.
    if (visibleRegion().isEmpty()) {
        releaseFrames();
        return;
    }
    if (m_frames.isEmpty() && !m_preview.filePath.isEmpty())
        LoadFrames();
    if (event->timerId() == m_timer.timerId() && !m_frames.isEmpty()) {
        // Wraps around: with 4 frames, index 3 is followed by 0.
        m_frameIndex = (m_frameIndex + 1) % int(m_frames.size());
        update();
    }
}

void MovieLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    vex_ui_step(false, MAIN_GIPHY_STICKER_MODULE, "Sticker movie label", "Click", kViewFile, __LINE__);
    // The mark is taken off the previous tile before this one gets it; a second click on the same
    // tile skips this step.
    if (g_prevClickedItem && g_prevClickedItem != this)
        g_prevClickedItem->SetClicked(false);
    SetClicked(true);
    g_prevClickedItem = this;
    QLabel::mousePressEvent(event);
    DownloadOriginal();
}

void MovieLabel::paintEvent(QPaintEvent *event)
{
    // The frame is painted first, so whatever QLabel draws comes on top of it; without frames only
    // the label's own painting remains.
    if (m_frameIndex >= 0 && m_frameIndex < m_frames.size()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(m_drawRect, m_frames.at(m_frameIndex));
    }
    QLabel::paintEvent(event);
}

void MovieLabel::centreLoadingIcon()
{
    m_loadingIcon->move(width() / 2 - m_loadingIcon->width() / 2, height() / 2 - m_loadingIcon->height() / 2);
}

void MovieLabel::resizeEvent(QResizeEvent *event)
{
    centreLoadingIcon();
    // The drawing position depends on the tile's size, so it is computed again here from the
    // scaled size already known.
    UpdateRect();
    QLabel::resizeEvent(event);
}

void MovieLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    // Frames were let go while hidden; a still picture has no timer to bring them back.
    if (m_frames.isEmpty() && !m_preview.filePath.isEmpty())
        LoadFrames();
    // Comes after the loading above, which may have changed the delay.
    if (m_delay > 0 && !m_timer.isActive())
        m_timer.start(m_delay, this);
}

void MovieLabel::hideEvent(QHideEvent *event)
{
    // The path and size of the preview are kept, which is all showEvent() needs to bring the
    // picture back.
    m_timer.stop();
    releaseFrames();
    QLabel::hideEvent(event);
}
