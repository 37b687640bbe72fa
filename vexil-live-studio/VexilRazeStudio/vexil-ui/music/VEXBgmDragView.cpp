/*
 * Shows the play list through a model and a delegate, and turns mouse and drag events into
 * signals. A press on a row's handle arms a drag, a long enough move starts it with the row
 * number, the moves over the list mark the target row, and the drop works out the destination and
 * announces it with RowChanged. Files dropped from outside take another path and leave as a list
 * of paths. A row is identified by its URL together with its duration type, and changes to a row
 * are made on a copy that is written back to the model.
 */
#include "VEXBgmDragView.h"
#include "VEXBgmDataViewManager.h"
#include "VEXBgmItemDelegate.h"
#include "music-constants.h"

#include <vex-async.h>
#include <vex-frontend-paths.h>

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>

namespace cfg = vex::config::music;

QList<QString> vex_bgm_dropped_audio_files(const QList<QUrl> &urls)
{
    QList<QString> paths;
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        // A URL that is not a local file gives an empty path. The file check also drops folders,
        // even one named "a.mp3".
        if (!path.isEmpty() && QFileInfo(path).isFile() && VEXBgmDataViewManager::IsSupportFormat(path))
            paths.append(path);
    }
    return paths;
}

QString VEXBgmDragView::coverFolder()
{
    return vex_get_user_path(QString::fromLatin1(cfg::kCoverFolder));
}

VEXBgmDragView::VEXBgmDragView(QWidget *parent) : QListView(parent)
{
    vex_bgm_register_meta_types();
    m_model = new VEXBgmItemViewModel(this);
    setModel(m_model);
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    setAcceptDrops(true);
    setProperty("showHandCursor", true);
    CreateItemDelegate();
}

void VEXBgmDragView::CreateItemDelegate()
{
    auto *delegate = new VEXBgmItemDelegate(this, font(), this);
    connect(delegate, &VEXBgmItemDelegate::delBtnClicked, this,
            [this](const QModelIndex &index) { emit DelButtonClickedSignal(m_model->Get(index), false); });
    connect(delegate, &VEXBgmItemDelegate::mouseClicked, this,
            [this](const QModelIndex &index) { emit MousePressedSignal(index); });
    // The view does not own its delegate, so the old one must be fetched before it is replaced. It
    // is deleted only if this view is its parent, and later rather than at once, because the call
    // may come from one of its own signals.
    QAbstractItemDelegate *old = itemDelegate();
    setItemDelegate(delegate);
    if (old && old->parent() == this)
        old->deleteLater();
}

void VEXBgmDragView::UpdateWidget()
{
    CreateItemDelegate();
    // The rows are laid out for the new list.
    m_model->SetData(m_model->GetData());
    reset();
    for (int row = 0; row < m_model->Count(); ++row)
        m_model->setData(m_model->index(row, 0), QVariant::fromValue(m_model->Get(row)), BgmDataRole);
}

void VEXBgmDragView::UpdateWidget(const QList<VEXBgmItemData> &list)
{
    // The rows must be in the model first, because the overload without arguments rebuilds from
    // what the model holds.
    m_model->SetData(list);
    UpdateWidget();
}

void VEXBgmDragView::UpdateWidget(const QModelIndex &index, const VEXBgmItemData &entry)
{
    m_model->setData(index, QVariant::fromValue(entry), BgmDataRole);
}

void VEXBgmDragView::InsertWidget(const QList<VEXBgmItemData> &list)
{
    m_model->InsertData(list);
}

void VEXBgmDragView::SetCurrentRow(const VEXBgmItemData &entry)
{
    for (int row = 0; row < m_model->Count(); ++row) {
        // The value is a copy, so the mark takes effect only through the setData call at the end
        // of the loop. The loop visits the other rows too, which clears the mark of the former
        // current row.
        VEXBgmItemData value = m_model->Get(row);
        const QModelIndex index = m_model->index(row, 0);
        if (value.durationType == entry.durationType &&
            value.GetUrl(value.durationType) == entry.GetUrl(entry.durationType)) {
            // The given entry replaces the stored one whole, so its other fields reach the row as
            // well.
            value = entry;
            value.isCurrent = true;
            if (isVisible())
                scrollTo(index, QAbstractItemView::EnsureVisible);
        } else {
            value.isCurrent = false;
        }
        m_model->setData(index, QVariant::fromValue(value), BgmDataRole);
    }
    viewport()->update();
}

int VEXBgmDragView::GetCurrentRow() const
{
    // The first marked row wins; -1 means that no row is current.
    for (int row = 0; row < m_model->Count(); ++row)
        if (m_model->Get(row).isCurrent)
            return row;
    return -1;
}

VEXBgmItemData VEXBgmDragView::GetCurrent() const
{
    const int row = GetCurrentRow();
    return row < 0 ? VEXBgmItemData() : m_model->Get(row);
}

int VEXBgmDragView::GetRow(const VEXBgmItemData &entry) const
{
    for (int row = 0; row < m_model->Count(); ++row) {
        const VEXBgmItemData value = m_model->Get(row);
        if (value.durationType == entry.durationType &&
            value.GetUrl(value.durationType) == entry.GetUrl(entry.durationType))
            return row;
    }
    return -1;
}

VEXBgmItemData VEXBgmDragView::Get(const QString &url, int durationType) const
{
    for (const VEXBgmItemData &value : m_model->GetData())
        if (value.durationType == durationType && value.GetUrl(durationType) == url)
            return value;
    return {};
}

void VEXBgmDragView::UpdataData(int row, const VEXBgmItemData &entry)
{
    m_model->setData(m_model->index(row, 0), QVariant::fromValue(entry), BgmDataRole);
}

void VEXBgmDragView::UpdataData(int row, const QVariant &value, CustomDataRole role)
{
    m_model->setData(m_model->index(row, 0), value, role);
}

void VEXBgmDragView::SetMediaStatus(int row, MediaStatus status)
{
    const QModelIndex index = m_model->index(row, 0);
    // Only the status role is written; the caller need not supply the rest of the entry.
    m_model->setData(index, QVariant::fromValue(status), MediaStatusRole);
    update(index);
}

bool VEXBgmDragView::Existed(const QString &url) const
{
    for (const VEXBgmItemData &value : m_model->GetData())
        if (value.GetUrl(value.durationType) == url)
            return true;
    return false;
}

bool VEXBgmDragView::ExistedId(const QString &url, int id) const
{
    for (const VEXBgmItemData &value : m_model->GetData())
        if (value.GetUrl(value.durationType) == url && value.durationType == id)
            return true;
    return false;
}

int VEXBgmDragView::GetId(const QString &url) const
{
    // Finds the lowest duration type the URL does not use yet: with 0 and 1 taken the result is 2,
    // with 0 and 2 taken it is 1, and for a new URL it is 0.
    int id = 0;
    while (ExistedId(url, id))
        ++id;
    return id;
}

void VEXBgmDragView::Remove(const VEXBgmItemData &entry)
{
    m_model->Remove(entry.GetUrl(entry.durationType), entry.durationType);
    RemoveFile(entry);
}

void VEXBgmDragView::RemoveFile(const VEXBgmItemData &entry)
{
    if (!entry.isLocalFile || entry.coverPath.isEmpty())
        return;
    // A cover path comes from the collection, which may be shared or imported:
    // only a cover this program extracted into its own folder is deleted.
    const QString folder = QFileInfo(coverFolder()).canonicalFilePath();
    const QFileInfo cover(entry.coverPath);
    // A missing cover folder has an empty canonical path and nothing is deleted. A symbolic link
    // is refused, since its target may lie elsewhere.
    if (folder.isEmpty() || !cover.isFile() || cover.isSymLink())
        return;
    // Both sides are canonical, so ".." and linked folders are resolved before they are compared.
    // The parent must be the cover folder itself; a file in a subfolder stays.
    if (QFileInfo(cover.canonicalPath()).canonicalFilePath() == folder)
        QFile::remove(cover.canonicalFilePath());
}

void VEXBgmDragView::Clear()
{
    // The cover paths are read from the rows, so the files must go before the model is emptied.
    for (int row = 0; row < m_model->Count(); ++row)
        RemoveFile(m_model->Get(row));
    m_model->Clear();
}

void VEXBgmDragView::SetDpi(double dpi)
{
    VEXBgmItemDelegate::setDpi(float(dpi));
}

int VEXBgmDragView::rowAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    // A position on no row counts as the last row, so a drop below the list goes to its end. An
    // empty list gives -1.
    return index.isValid() ? index.row() : m_model->Count() - 1;
}

void VEXBgmDragView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->pos());
        const QRect rect = visualRect(index);
        // The handle is a square of 19 pixels, 64 pixels in from the right edge and centred in
        // height. A row at 0,0 of 300 by 72 pixels has it at x 236 to 254 and y 26 to 44.
        const QRect handle(rect.left() + rect.width() - 64, rect.top() + (rect.height() - 19) / 2, 19, 19);
        if (index.isValid() && handle.contains(event->pos())) {
            m_dragStartPos = event->pos();
            // The index is persistent, so it follows the row if the model inserts or removes rows
            // before the drag starts.
            m_pressedIndex = index;
        } else {
            // A null start position disarms the drag: mouseMoveEvent starts none without it.
            m_dragStartPos = QPoint();
        }
    }
    QListView::mousePressEvent(event);
}

void VEXBgmDragView::mouseMoveEvent(QMouseEvent *event)
{
    // The pointer must travel farther than the system's drag distance, so a slightly shaky click
    // on the handle is no drag.
    if ((event->buttons() & Qt::LeftButton) && !m_dragStartPos.isNull() && m_pressedIndex.isValid() &&
        (event->pos() - m_dragStartPos).manhattanLength() > QApplication::startDragDistance()) {
        // Kept for dropEvent, which takes the source row from this member and not from the MIME
        // data.
        m_dragSourceRow = m_pressedIndex.row();
        auto *mime = new QMimeData;
        mime->setData(QString::fromLatin1(BGM_DRAG_MIME_TYPE), QByteArray::number(m_dragSourceRow));
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        const QRect rect = visualRect(indexAt(event->pos()));
        const QPixmap picture = viewport()->grab(rect);
        drag->setPixmap(picture);
        drag->setHotSpot(QPoint(m_dragStartPos.x(), picture.height() / 2));
        // This call returns when the drag has ended; the drag and drop events of this view are
        // handled meanwhile.
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    }
    QListView::mouseMoveEvent(event);
}

void VEXBgmDragView::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime->hasUrls()) {
        // One supported file is enough to accept the drag; the unsupported ones are sorted out at
        // the drop.
        if (VEXBgmDataViewManager::IsSupportFormat(mime->urls()))
            event->acceptProposedAction();
        else
            event->ignore();
    } else if (mime->hasFormat(QString::fromLatin1(BGM_DRAG_MIME_TYPE))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        m_isDragging = true;
    } else {
        event->ignore();
    }
}

void VEXBgmDragView::clearDropIndicator()
{
    // The persistent index turns invalid when its row is removed, so no mark is written to a row
    // that is gone.
    if (m_dropTargetIndex.isValid()) {
        m_model->setData(m_dropTargetIndex, QVariant::fromValue(DropNone), DropIndicatorRole);
        update(m_dropTargetIndex);
    }
}

void VEXBgmDragView::dragMoveEvent(QDragMoveEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime->hasUrls()) {
        QListView::dragMoveEvent(event);
        // Set after the base class has run, because its own handling may have ignored the event.
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    if (!mime->hasFormat(QString::fromLatin1(BGM_DRAG_MIME_TYPE))) {
        QListView::dragMoveEvent(event);
        event->ignore();
        return;
    }
    m_isDragging = true;
    // The old mark goes before a new target is chosen, so that two rows are not marked at once.
    clearDropIndicator();
    const QPoint pos = event->position().toPoint();
    const int target = rowAt(pos);
    if (target >= 0) {
        m_dropTargetIndex = m_model->index(target, 0);
        // The distance from the row's top picks the side: 10 pixels down marks the row above, 50
        // pixels down marks it below.
        const int offset = pos.y() - visualRect(m_dropTargetIndex).top();
        m_model->setData(m_dropTargetIndex, QVariant::fromValue(offset < 36 ? DropAbove : DropBelow),
                         DropIndicatorRole);
        update(m_dropTargetIndex);
    }
    viewport()->update();
    QListView::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void VEXBgmDragView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_isDragging = false;
    m_dragStartPos = QPoint();
    viewport()->update();
    clearDropIndicator();
    QListView::dragLeaveEvent(event);
}

void VEXBgmDragView::dropEvent(QDropEvent *event)
{
    // The list's own drop handling (auto scroll and drag state) ends every drop first.
    QListView::dropEvent(event);
    const QMimeData *mime = event->mimeData();
    if (mime->hasUrls()) {
        event->acceptProposedAction();
        emit AudioFileDraggedIn(vex_bgm_dropped_audio_files(mime->urls()));
        return;
    }
    if (!mime->hasFormat(QString::fromLatin1(BGM_DRAG_MIME_TYPE))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    m_isDragging = false;
    m_dragStartPos = QPoint();
    const QPoint pos = event->position().toPoint();
    int dest = rowAt(pos);
    const int offset = pos.y() - visualRect(m_model->index(dest, 0)).top();
    // The destination is the row's index after the move, when its old place has closed up. Row 5
    // dropped low on row 2 goes to 3, and dropped high on it to 2. Row 1 dropped high on row 4
    // goes to 3, and dropped low on it to 4.
    if (offset > 34) {
        if (m_dragSourceRow > dest && dest < m_model->Count() - 1)
            ++dest;
    } else if (m_dragSourceRow < dest && dest >= 1) {
        --dest;
    }
    QListView::dropEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The receiver gets both indexes even when they are equal, as after a drop on the dragged row
    // itself.
    emit RowChanged(m_dragSourceRow, dest);
    clearDropIndicator();
}

void VEXBgmDragView::paintEvent(QPaintEvent *event)
{
    {
        // The block ends this painter before the base class opens its own on the viewport, since a
        // widget takes one active painter at a time. The rows are then painted over the line.
        QPainter painter(viewport());
        painter.setPen(QPen(QColor(m_isDragging ? "#effc35" : "#1e1e1f"), 1));
        painter.drawLine(m_paintLine);
    }
    QListView::paintEvent(event);
}

void VEXBgmDragView::showEvent(QShowEvent *event)
{
    vex_async_call(this, [this] {
        // Makes up for the scrolling that SetCurrentRow leaves out while the list is hidden.
        const int row = GetCurrentRow();
        if (row >= 0)
            scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
    });
    QListView::showEvent(event);
}
