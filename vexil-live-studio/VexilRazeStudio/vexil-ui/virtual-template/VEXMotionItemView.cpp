/*
 * Draws one thumbnail tile and recycles tiles through a shared pool. alloc() takes a tile from the
 * pool or creates one, and dealloc() strips it of its parent and connections and puts it back. A
 * tile asks the file manager for its thumbnail once it has a real size, and the images come back
 * through processThumbnailFinished(), possibly from another thread. Because a tile may have been
 * reused by then, a result is accepted only if it matches the resource the tile now shows.
 */
#include "VEXMotionItemView.h"

#include <vex-async.h>

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QThread>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {
namespace LocalGlobalVars {
// Tiles free for reuse; those handed out by alloc() are not in this list.
QList<VEXMotionItemView *> motionItemViewCache;
// First and one-past-last tile of each array made by addBatchCache().
QList<std::pair<VEXMotionItemView *, VEXMotionItemView *>> motionItemViewBatchs;
} // namespace LocalGlobalVars

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A tile inside an array cannot be deleted alone; it goes with its whole array.
bool inBatch(VEXMotionItemView *view)
{
    for (const auto &batch : LocalGlobalVars::motionItemViewBatchs)
        if (view >= batch.first && view < batch.second)
            return true;
    return false;
}

// Singly created tiles go first, while the batch list is still there for inBatch() to consult, and
// then the arrays. Each list is emptied before its tiles are deleted, so a second call finds
// nothing left to free.
void releaseCache()
{
    for (VEXMotionItemView *view : std::exchange(LocalGlobalVars::motionItemViewCache, {}))
        if (!inBatch(view))
            delete view;
    for (const auto &batch : std::exchange(LocalGlobalVars::motionItemViewBatchs, {}))
        delete[] batch.first;
}

// The views are widgets: they go while the application object still stands, with or without
// the program's own teardown.
void releaseWithTheApplication()
{
    static bool registered = false;
    if (std::exchange(registered, true))
        return;
    qAddPostRoutine(&releaseCache);
}

} // namespace

VEXMotionItemView::VEXMotionItemView(QWidget *parent) : QLabel(parent)
{
    setWindowTitle(tr("ToolBox"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName("verticalLayout");
    column->setSpacing(0);
    column->setContentsMargins(0, 4, 4, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName("horizontalLayout_2");
    row->setSpacing(0);
    close = new QPushButton(this);
    close->setObjectName("closeButton");
    row->addWidget(close, 0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(row);
    column->addStretch(1);
    hide();
    installEventFilter(this);
    close->hide();
    setProperty("showHandCursor", true);
    // Sends the data held at the time of the click, so one connection stays right through every
    // reuse of the tile.
    connect(close, &QPushButton::clicked, this, [this] { emit deleteFileButtonClicked(data); });
}

VEXMotionItemView::~VEXMotionItemView() = default;

void VEXMotionItemView::setMotionData(const MotionData &motion, bool properties)
{
    data = motion;
    forProperties = properties;
    // A size of 1 by 1 is the placeholder set by alloc(), for which no thumbnail is worth loading;
    // the request then waits for setImageSize() or a resize.
    if (minimumWidth() >= 2 && minimumHeight() >= 2)
        requestThumbnail(size());
}

void VEXMotionItemView::setImageSize(const QSize &next)
{
    if (next == givenSize)
        return;
    givenSize = next;
    setFixedSize(next);
    if (next.width() > 1 && next.height() > 1)
        requestThumbnail(next);
}

void VEXMotionItemView::setSelected(bool on)
{
    if (isSelected == on)
        return;
    isSelected = on;
    update();
}

void VEXMotionItemView::setIconHidden(bool hidden)
{
    iconVisible = !hidden;
    update();
}

void VEXMotionItemView::setCloseButtonHidden(bool hidden)
{
    close->setHidden(hidden);
}

void VEXMotionItemView::setCloseButtonHiddenByCursorPosition(const QPoint &globalPos)
{
    close->setVisible(rect().contains(mapFromGlobal(globalPos)));
}

void VEXMotionItemView::requestThumbnail(const QSize &forSize)
{
    VEXMotionFileManager::instance()->getThumbnailPixmapAsync(this, data, forSize, getDpi(), forProperties);
}

// May be called from a worker thread. The queued call holds its own copies of the id and images,
// and Qt drops it if the tile is destroyed first.
void VEXMotionItemView::processThumbnailFinished(QThread *thread, const QString &itemId, const QImage &normal,
                                                 const QImage &selected)
{
    if (thread == this->thread()) {
        takeResult(itemId, normal, selected);
        return;
    }
    // Pixmaps are made on the tile's own thread.
    QMetaObject::invokeMethod(
        this, [this, itemId, normal, selected] { takeResult(itemId, normal, selected); }, Qt::QueuedConnection);
}

void VEXMotionItemView::takeResult(const QString &itemId, const QImage &normal, const QImage &selected)
{
    // Both tests are needed. dealloc() leaves data in place, so the id of a tile in the pool can
    // still match; and a tile reused for B must ignore a late picture of A.
    if (!inUse || itemId != data.itemId)
        return;
    normalPixmap = QPixmap::fromImage(normal);
    selectedPixmap = QPixmap::fromImage(selected);
    update();
}

bool VEXMotionItemView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        if (event->type() == QEvent::Enter)
            close->setVisible(data.canDelete);
        else if (event->type() == QEvent::Leave)
            close->hide();
    }
    return QLabel::eventFilter(watched, event);
}

void VEXMotionItemView::mousePressEvent(QMouseEvent *event)
{
    emit clicked(this);
    QLabel::mousePressEvent(event);
}

void VEXMotionItemView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::transparent);
    const QPixmap &picture = isSelected ? selectedPixmap : normalPixmap;
    // Until the thumbnail arrives there is no picture, and only the icon may be drawn.
    if (!picture.isNull())
        painter.drawPixmap(rect(), picture);
    if (iconVisible)
        VEXMotionFileManager::instance()->getMotionFlagSvg()->render(&painter, QRectF(5, height() - 28, 23, 23));
}

void VEXMotionItemView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (minimumWidth() >= 2 && minimumHeight() >= 2)
        requestThumbnail(event->size());
}

VEXMotionItemView *VEXMotionItemView::alloc(const MotionData &data, bool forProperties)
{
    VEXMotionItemView *view = LocalGlobalVars::motionItemViewCache.isEmpty()
                                  ? new VEXMotionItemView
                                  : LocalGlobalVars::motionItemViewCache.takeFirst();
    view->inUse = true;
    // Done before setMotionData(), so that call sees the placeholder size and does not request a
    // thumbnail yet.
    view->setFixedSize(1, 1);
    // Without this reset, a tile last used at 160 by 90 would take the same size as unchanged in
    // setImageSize() and return before asking for its new picture.
    view->givenSize = QSize(1, 1);
    // A recycled tile would show the picture and frame of its earlier resource until its own arrive.
    view->normalPixmap = view->selectedPixmap = QPixmap();
    view->isSelected = false;
    view->setMotionData(data, forProperties);
    view->setCloseButtonHidden(true);
    return view;
}

void VEXMotionItemView::dealloc(VEXMotionItemView *view)
{
    if (!view)
        return;
    view->inUse = false;
    view->hide();
    // Detached so that the old parent does not delete the pooled tile along with its other
    // children.
    view->setParent(nullptr);
    view->setFixedSize(1, 1);
    LocalGlobalVars::motionItemViewCache.append(view);
    releaseWithTheApplication();
    // The last user's slots must not fire for whoever gets the tile next.
    disconnect(view->clickedConnection);
    disconnect(view->deleteConnection);
}

// Creates tiles ahead of need, on the main thread only, since they are widgets. With onlyShortfall
// the count is a target: asking for 30 with 12 free creates 18.
void VEXMotionItemView::addBatchCache(int count, bool onlyShortfall)
{
    if (count < 1 || !onMainThread())
        return;
    if (onlyShortfall) {
        count -= int(LocalGlobalVars::motionItemViewCache.size());
        if (count < 1)
            return;
    }
    auto *batch = new VEXMotionItemView[size_t(count)];
    LocalGlobalVars::motionItemViewBatchs.append(std::make_pair(batch, batch + count));
    releaseWithTheApplication();
    for (int i = 0; i < count; ++i)
        LocalGlobalVars::motionItemViewCache.append(batch + i);
}

int VEXMotionItemView::freeCount()
{
    return int(LocalGlobalVars::motionItemViewCache.size());
}

// Frees nothing now; it registers the release to run when the application is torn down.
void VEXMotionItemView::cleaupCache()
{
    vex_qapp_deconstruct_add_cb([] { releaseCache(); });
}
