/*
 * Keeps the collection records in a model and shows each one through a row widget placed on its
 * index. The model changes its records first and then has the view build or refresh the widgets,
 * because a model reset discards the old ones. Row signals are passed to the collections registry,
 * which does the work. Reordering is handled here: press and move start a drag carrying the row
 * number, drag moves paint a line on the row below the cursor, and the drop turns the position
 * into a final index. Two tile buttons for creating, importing and choosing a template follow at
 * the end.
 */
#include "VEXSceneCollectionListView.h"

#include "VEXSceneCollectionItem.h"
#include "VEXSceneCollections.h"
#include "scene-collection-util.h"

#include <VEXCopyLabel.h>

#include <vex-async.h>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace LocalGlobal {
// The row that last got a drop line, shared by all lists, so that at most one line is tracked at a
// time. The guarded pointer turns null when a rebuild deletes that row.
QPointer<VEXSceneCollectionItem> dropLineItem;
}

namespace {
// A record is identified by name and path together; its flags play no part. Equal names with
// different paths are different records.
bool sameRecord(const VEXSceneCollectionData &a, const QString &name, const QString &path)
{
    return a.name == name && a.path == path;
}

// The registry of the main window; none without it.
VEXSceneCollections *registry()
{
    return VEXSceneCollections::Instance();
}

// Rows are as high as their row widgets.
class RowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The 40 has to match the fixed height set in the row widget, since the view places each
    // widget in the rectangle worked out from this hint. The 20 in the drag code is half of it.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), 40);
    }
};

// Returns the DropLine values as numbers: 0 none, 1 top, 2 bottom. The row's middle is mapped to
// the viewport because the point is given in viewport coordinates. For a row covering 80 to 119
// the middle is 100, so 119 gives 2 and 80 gives 1.
int getDropLineType(const QPoint &point, QWidget *widget, QWidget *viewport)
{
    if (!widget)
        return 0;
    const int middle = widget->mapTo(viewport, QPoint(0, widget->height() / 2)).y();
    return point.y() > middle ? 2 : 1;
}
} // namespace

VEXSceneCollectionModel::VEXSceneCollectionModel(VEXSceneCollectionListView *view_)
    : QAbstractListModel(view_), view(view_)
{
}

// The widgets are built after endResetModel, as the reset discards the old ones and makes earlier
// indexes invalid.
void VEXSceneCollectionModel::InitDatas(const QList<VEXSceneCollectionData> &list)
{
    beginResetModel();
    records = list;
    endResetModel();
    view->ResetWidgets();
}

// New records go to the top. The widget is set only after endInsertRows, when index 0 means the
// new row; the other widgets move down with their indexes.
void VEXSceneCollectionModel::Add(const VEXSceneCollectionData &record)
{
    beginInsertRows(QModelIndex(), 0, 0);
    records.prepend(record);
    endInsertRows();
    view->setIndexWidget(index(0), view->CreateItem(record));
}

// Removes the first match and stops, so the loop never continues over a shortened list. The view
// drops the row's widget on the removal notice. An unknown record changes nothing.
void VEXSceneCollectionModel::Remove(const VEXSceneCollectionData &record)
{
    for (int row = 0; row < records.size(); ++row) {
        if (sameRecord(records[row], record.name, record.path)) {
            beginRemoveRows(QModelIndex(), row, row);
            records.removeAt(row);
            endRemoveRows();
            return;
        }
    }
}

// Only name and path are taken over; the current mark and the other flags stay. The record has to
// change before UpdateWidget, which with refresh set reads the model and not its argument.
void VEXSceneCollectionModel::Rename(const VEXSceneCollectionData &oldRecord, const VEXSceneCollectionData &newRecord)
{
    for (int row = 0; row < records.size(); ++row) {
        if (sameRecord(records[row], oldRecord.name, oldRecord.path)) {
            records[row].name = newRecord.name;
            records[row].path = newRecord.path;
            view->UpdateWidget(row, newRecord, true);
            return;
        }
    }
}

void VEXSceneCollectionModel::Clear()
{
    beginResetModel();
    records.clear();
    endResetModel();
}

// Every record is visited, so the former current one loses its mark in the same pass. If nothing
// matches, no row is current and GetCurrentRow gives -1.
void VEXSceneCollectionModel::SetCurrentData(const QString &name, const QString &path)
{
    for (VEXSceneCollectionData &record : records)
        record.current = sameRecord(record, name, path);
    view->UpdateWidgets();
}

// A row out of range yields a default record in place of an error.
VEXSceneCollectionData VEXSceneCollectionModel::GetData(int row) const
{
    return row >= 0 && row < records.size() ? records[row] : VEXSceneCollectionData{};
}

int VEXSceneCollectionModel::GetCurrentRow() const
{
    for (int row = 0; row < records.size(); ++row)
        if (records[row].current)
            return row;
    return -1;
}

// destIndex is the final position, counted after the record has been taken out. Moving row 0 to 2
// in A, B, C, D gives B, C, A, D. Equal or out of range indexes leave everything as it is; a real
// move rebuilds all row widgets.
void VEXSceneCollectionModel::RowChanged(int srcIndex, int destIndex)
{
    const int n = int(records.size());
    if (srcIndex == destIndex || srcIndex < 0 || destIndex < 0 || srcIndex >= n || destIndex >= n)
        return;
    beginResetModel();
    const VEXSceneCollectionData record = records.takeAt(srcIndex);
    records.insert(destIndex, record);
    endResetModel();
    view->ResetWidgets();
}

// A flat list has to report no children for a valid parent.
int VEXSceneCollectionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(records.size());
}

// Display and other standard roles return an empty value, so the delegate has no text to paint
// beneath the row widget.
QVariant VEXSceneCollectionModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= records.size())
        return {};
    const VEXSceneCollectionData &record = records[row];
    switch (role) {
    case DataRole:
        return QVariant::fromValue(record);
    case CurrentRole:
        return record.current;
    case DeleteButtonDisabledRole:
        return record.delButtonDisable;
    case UserLocalPathRole:
        return record.userLocalPath;
    case EnteredRole:
        return record.enter;
    default:
        return {};
    }
}

// Writes the record without emitting dataChanged, so a row widget shows the change only after
// UpdateWidget or UpdateWidgets. An unknown role is ignored but still returns true; only a bad row
// returns false.
bool VEXSceneCollectionModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= records.size())
        return false;
    VEXSceneCollectionData &record = records[row];
    switch (role) {
    case DataRole:
        record = value.value<VEXSceneCollectionData>();
        break;
    case CurrentRole:
        record.current = value.toBool();
        break;
    case DeleteButtonDisabledRole:
        record.delButtonDisable = value.toBool();
        break;
    case UserLocalPathRole:
        record.userLocalPath = value.toString();
        break;
    case EnteredRole:
        record.enter = value.toBool();
        break;
    default:
        break;
    }
    return true;
}

// The drag handlers of the view set MoveAction, which the base model does not offer by itself.
Qt::DropActions VEXSceneCollectionModel::supportedDropActions() const
{
    return QAbstractListModel::supportedDropActions() | Qt::MoveAction;
}

// With no flags the view neither selects nor drags items itself. Clicks belong to the row widgets
// and dragging to the mouse handlers below; indexAt still finds the rows.
Qt::ItemFlags VEXSceneCollectionModel::flags(const QModelIndex &) const
{
    return Qt::NoItemFlags;
}

// The model is a child of the view and is deleted with it, as setModel takes no ownership.
VEXSceneCollectionListView::VEXSceneCollectionListView(QWidget *parent) : QListView(parent)
{
    model = new VEXSceneCollectionModel(this);
    setModel(model);
    setItemDelegate(new RowDelegate(this));
    auto *bar = new VEXCommonScrollBar(this);
    setVerticalScrollBar(bar);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Rows are as wide as the list; a vertical scroll bar never makes them scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // While the application exits the signal is held back, so receivers are not called during
    // teardown.
    connect(bar, &VEXCommonScrollBar::isShowScrollBar, this, [this](bool visible) {
        if (!vex_get_app_exiting())
            emit ScrollBarShow(visible);
    });
    setAcceptDrops(true);
    // Turns off the built-in drag, because mouseMoveEvent starts its own with the row number as
    // data.
    setDragEnabled(false);
}

// The flag does more than setAcceptDrops: mouseMoveEvent also reads it, so turning it off stops
// drags from starting.
void VEXSceneCollectionListView::SetEnableDrops(bool enable)
{
    enableDrops = enable;
    setAcceptDrops(enable);
}

void VEXSceneCollectionListView::InitWidgets(const QList<VEXSceneCollectionData> &records)
{
    model->InitDatas(records);
}

QList<VEXSceneCollectionData> VEXSceneCollectionListView::GetDatas() const
{
    return model->GetDatas();
}

void VEXSceneCollectionListView::SetData(int row, const QVariant &value, int role)
{
    model->setData(model->index(row), value, role);
}

void VEXSceneCollectionListView::SetDatas(const QVariant &value, int role)
{
    for (int row = 0; row < model->rowCount(); ++row)
        SetData(row, value, role);
}

// Builds a row and wires its signals, but does not place it. The caller hands it to
// setIndexWidget, which gives ownership to the view and replaces the widget that was there.
VEXSceneCollectionItem *VEXSceneCollectionListView::CreateItem(const VEXSceneCollectionData &record)
{
    auto *item = new VEXSceneCollectionItem(record.name, record.path, record.current, record.popupStyle, this);
    connect(item, &VEXSceneCollectionItem::applyClicked, this, &VEXSceneCollectionListView::OnApplyBtnClicked);
    connect(item, &VEXSceneCollectionItem::exportClicked, this, &VEXSceneCollectionListView::OnExportBtnClicked);
    connect(item, &VEXSceneCollectionItem::renameClicked, this, &VEXSceneCollectionListView::OnRenameBtnClicked);
    // Queued because the duplicate action fires from the row's menu while its handler is still
    // running. The list then acts from the event loop and not inside the row's signal call.
    connect(item, &VEXSceneCollectionItem::duplicateClicked, this, &VEXSceneCollectionListView::OnDuplicateBtnClicked,
            Qt::QueuedConnection);
    connect(item, &VEXSceneCollectionItem::deleteClicked, this, &VEXSceneCollectionListView::OnDeleteBtnClicked);
    connect(item, &VEXSceneCollectionItem::triggerEnterEvent, this, &VEXSceneCollectionListView::OnEnverEvent);
    return item;
}

// Gives every row a fresh widget and sets the delete-disabled flag of each record by the count:
// true when it is the only one, false for two or more.
void VEXSceneCollectionListView::ResetWidgets()
{
    const bool single = model->rowCount() == 1;
    for (int row = 0; row < model->rowCount(); ++row) {
        const VEXSceneCollectionData record = model->GetData(row);
        SetData(row, single, DeleteButtonDisabledRole);
        setIndexWidget(model->index(row), CreateItem(record));
    }
}

// With refresh the existing widget is kept and fed from the model, and the passed record is not
// used. Without it a new widget is built from the passed record and replaces the old one.
void VEXSceneCollectionListView::UpdateWidget(int row, const VEXSceneCollectionData &record, bool refresh)
{
    if (row < 0 || row >= model->rowCount())
        return;
    if (!refresh) {
        setIndexWidget(model->index(row), CreateItem(record));
        return;
    }
    if (VEXSceneCollectionItem *item = GetItemWidget(row))
        item->Update(model->GetData(row));
}

void VEXSceneCollectionListView::UpdateWidgets()
{
    for (int row = 0; row < model->rowCount(); ++row)
        UpdateWidget(row, model->GetData(row), true);
}

// repaint draws at once, while update would wait for the next paint event.
void VEXSceneCollectionListView::RepaintWidgets()
{
    for (int row = 0; row < model->rowCount(); ++row)
        if (VEXSceneCollectionItem *item = GetItemWidget(row))
            item->repaint();
}

void VEXSceneCollectionListView::UpdateCurrentTimeStampLabel()
{
    for (int row = 0; row < model->rowCount(); ++row)
        if (VEXSceneCollectionItem *item = GetItemWidget(row))
            item->UpdateModifiedTimeStamp();
}

// Gives null for a row that has no widget or does not exist, which is why callers test the result.
VEXSceneCollectionItem *VEXSceneCollectionListView::GetItemWidget(int row) const
{
    return qobject_cast<VEXSceneCollectionItem *>(indexWidget(model->index(row)));
}

void VEXSceneCollectionListView::Rename(const VEXSceneCollectionData &oldRecord,
                                        const VEXSceneCollectionData &newRecord)
{
    model->Rename(oldRecord, newRecord);
}

// The repaint is handed to vex_async_invoke and may run after the list is gone, so it checks a
// guarded pointer first.
void VEXSceneCollectionListView::OnApplyBtnClicked(const QString &name, const QString &path, bool textMode)
{
    VEXSceneCollections *collections = registry();
    if (!collections)
        return;
    collections->on_actionChangeSceneCollection_triggered(name, path, textMode);
    const QPointer<VEXSceneCollectionListView> self(this);
    vex_async_invoke(this, [self] {
        if (self)
            self->RepaintWidgets();
    });
}

// Like the rename, duplicate and delete handlers, this does nothing when there is no registry.
void VEXSceneCollectionListView::OnExportBtnClicked(const QString &name, const QString &path)
{
    if (VEXSceneCollections *collections = registry())
        collections->ExportSceneCollection(name, vex_collection_base_name(path), parentWidget(), true, {});
}

void VEXSceneCollectionListView::OnRenameBtnClicked(const QString &name, const QString &path)
{
    if (VEXSceneCollections *collections = registry())
        collections->on_actionRenameSceneCollection_triggered(name, path);
}

void VEXSceneCollectionListView::OnDuplicateBtnClicked(const QString &name, const QString &path)
{
    if (VEXSceneCollections *collections = registry())
        collections->DuplicateSceneCollection(name, path);
}

void VEXSceneCollectionListView::OnDeleteBtnClicked(const QString &name, const QString &path)
{
    if (VEXSceneCollections *collections = registry())
        collections->on_actionRemoveSceneCollection_triggered(name, path);
}

void VEXSceneCollectionListView::OnEnverEvent(const QString &name, const QString &path)
{
    emit TriggerEventEvent(name, path);
}

// Presses arrive here because the row widgets pass them on. The start point and the pressed row
// are kept for mouseMoveEvent, which measures the distance from that point.
void VEXSceneCollectionListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        startPos = event->position().toPoint();
        pressedIndex = indexAt(startPos);
    }
    QListView::mousePressEvent(event);
}

// A drag starts only once the cursor has moved farther than the system's drag distance with the
// left button held, so a slightly shaky click stays a click.
void VEXSceneCollectionListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) && (pos - startPos).manhattanLength() > QApplication::startDragDistance() &&
        enableDrops) {
        // Set before exec, which blocks until the drag ends, because dropEvent compares the number
        // in the drag data with it. A press on empty space gives -1, which dropEvent turns down.
        dragRow = pressedIndex.row();
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral(SCENE_COLLECTION_DRAG_MIME_TYPE), QByteArray::number(dragRow));
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        const QPixmap pixmap = viewport()->grab(visualRect(indexAt(pos)));
        drag->setPixmap(pixmap);
        drag->setHotSpot(QPoint(startPos.x(), pixmap.height() / 2));
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    }
    QListView::mouseMoveEvent(event);
}

// Only drags with this list's own data format are accepted; files or text dragged over the list
// are ignored.
void VEXSceneCollectionListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (enableDrops && event->mimeData()->hasFormat(QStringLiteral(SCENE_COLLECTION_DRAG_MIME_TYPE))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        dragging = true;
        return;
    }
    event->ignore();
}

// Finds the row at a height and its rectangle. Below the last row indexAt gives -1 and the last
// row is used: with three unscrolled rows, a y of 130 yields row 2 and the rectangle from 80 to
// 119. An empty list yields -1.
int VEXSceneCollectionListView::targetRow(int y, QRect &rect) const
{
    const int n = model->rowCount();
    const int r = indexAt(QPoint(1, y)).row();
    const int target = (r == -1 || r > n) ? n - 1 : r;
    rect = visualRect(model->index(target));
    return target;
}

// The cursor height is snapped to an edge of the row, and that edge selects the line. In a row
// from 80 to 119, a y of 105 takes 119 and draws the bottom line, while 95 takes 80 and draws the
// top one.
void VEXSceneCollectionListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!enableDrops || !event->mimeData()->hasFormat(QStringLiteral(SCENE_COLLECTION_DRAG_MIME_TYPE))) {
        QListView::dragMoveEvent(event);
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    QRect rect;
    targetRow(pos.y(), rect);
    const int reference = pos.y() - rect.top() > 20 ? rect.bottom() : rect.top();
    SetPaintLinePos(rect.left(), reference);
    viewport()->update();
    event->setDropAction(Qt::MoveAction);
    QListView::dragMoveEvent(event);
    // Has to follow the base handler, which judges by the item flags and can ignore the event, as
    // the model's flags permit no drop.
    event->accept();
}

// The old line is cleared before the new one is drawn, so moving from row to row leaves no line
// behind. Where there is no row widget, only the clearing takes place.
void VEXSceneCollectionListView::SetPaintLinePos(int x, int y)
{
    const QModelIndex index = indexAt(QPoint(x, y));
    auto *widget = qobject_cast<VEXSceneCollectionItem *>(indexWidget(index));
    if (LocalGlobal::dropLineItem)
        LocalGlobal::dropLineItem->ClearDropLine();
    if (!widget)
        return;
    widget->DrawDropLine(VEXSceneCollectionItem::DropLine(getDropLineType(QPoint(x, y), widget, viewport())));
    LocalGlobal::dropLineItem = widget;
}

// Turns the cursor height into the index the row will have after it was taken out. With four rows
// and source 0, a y of 90 is the upper half of row 2 and gives 1, just before that row; a y of 110
// gives 2, just after it. Source 3 dropped at 30, the lower half of row 0, gives 1.
int VEXSceneCollectionListView::DropDestination(int srcIndex, int y) const
{
    const int n = model->rowCount();
    QRect rect;
    const int target = targetRow(y, rect);
    const int dy = y - rect.top();
    if (dy >= 20)
        return (srcIndex > target && target < n - 1) ? target + 1 : target;
    return (target > 0 && srcIndex < target) ? target - 1 : target;
}

void VEXSceneCollectionListView::dropEvent(QDropEvent *event)
{
    if (!enableDrops || !event->mimeData()->hasFormat(QStringLiteral(SCENE_COLLECTION_DRAG_MIME_TYPE))) {
        QListView::dropEvent(event);
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    dragging = false;
    // The dragged row travels in the drag's own data; a drag from this view
    // alone is accepted and its row must be one of ours.
    bool ok = false;
    const int srcIndex = event->mimeData()->data(QStringLiteral(SCENE_COLLECTION_DRAG_MIME_TYPE)).toInt(&ok);
    const bool ours =
        ok && event->source() == this && srcIndex == dragRow && srcIndex >= 0 && srcIndex < model->rowCount();
    // The standard handling ends the drag state; it moves no row, as the drop is
    // accepted already and the model takes no drop data of its own. The row
    // moves once, below.
    QListView::dropEvent(event);
    // A drag from another list, or with a row number that does not fit, ends here without moving a
    // row.
    if (!ours)
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    DropRow(srcIndex, event->position().toPoint().y());
}

// The destination is worked out before the model changes, while the row rectangles still fit the
// cursor position. If the row lands where it was, the widgets survive, so the line has to be
// cleared explicitly. The signal is sent in that case too, with equal indexes.
void VEXSceneCollectionListView::DropRow(int srcIndex, int y)
{
    const int destIndex = DropDestination(srcIndex, y);
    model->RowChanged(srcIndex, destIndex);
    if (LocalGlobal::dropLineItem)
        LocalGlobal::dropLineItem->ClearDropLine();
    emit RowChanged(srcIndex, destIndex);
}

// The drag can leave without a drop, so the line has to be removed here as well.
void VEXSceneCollectionListView::dragLeaveEvent(QDragLeaveEvent *event)
{
    dragging = false;
    if (LocalGlobal::dropLineItem)
        LocalGlobal::dropLineItem->ClearDropLine();
    QListView::dragLeaveEvent(event);
}

// Scrolls to the current collection each time the list is shown; without a current row the
// position stays.
void VEXSceneCollectionListView::showEvent(QShowEvent *event)
{
    const int row = model->GetCurrentRow();
    if (row >= 0)
        scrollTo(model->index(row));
    QListView::showEvent(event);
}

// Holds two faces in one row, the plain tile and an overlay with two import buttons. Their
// visibility is swapped so that one at a time fills the tile.
VEXClickButton::VEXClickButton(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    baseContent = new QPushButton(this);
    baseContent->setObjectName(QStringLiteral("baseContent"));
    baseContent->setFocusPolicy(Qt::NoFocus);
    // The face and the overlay fill the whole tile.
    baseContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *face = new QVBoxLayout(baseContent);
    face->setContentsMargins(0, 0, 0, 0);
    face->setSpacing(0);
    face->addSpacing(26);
    iconButton = new QPushButton(baseContent);
    iconButton->setObjectName(QStringLiteral("iconButton"));
    // The icon is itself a button and would swallow the click; transparent to the mouse, it lets
    // baseContent receive it.
    iconButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *iconRow = new QHBoxLayout;
    iconRow->addWidget(iconButton, 0, Qt::AlignCenter);
    face->addLayout(iconRow);
    face->addSpacing(6);
    textLabel = new QLabel(baseContent);
    textLabel->setObjectName(QStringLiteral("textLabel"));
    textLabel->setAlignment(Qt::AlignCenter);
    face->addWidget(textLabel);
    face->addStretch();
    overlay = new QPushButton(this);
    overlay->setObjectName(QStringLiteral("overlay"));
    overlay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    overlay->hide();
    auto *column = new QVBoxLayout(overlay);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    importFromLocalBtn = new QPushButton(vex_collection_text("Scene.Collection.Import.From.Local.Win"), overlay);
    importFromLocalBtn->setObjectName(QStringLiteral("importFromLocalBtn"));
    QString other = vex_collection_text("Scene.Collection.Import.From.Other.Win");
    // The word is replaced in the translated text before the button is made; a translation that
    // lacks it stays unchanged.
    other.replace(QStringLiteral("VEXIL"), QStringLiteral("RIR"));
    importFromOtherBtn = new QPushButton(other, overlay);
    importFromOtherBtn->setObjectName(QStringLiteral("importFromOtherBtn"));
    column->addWidget(importFromLocalBtn);
    column->addWidget(importFromOtherBtn);
    row->addWidget(baseContent);
    row->addWidget(overlay);
    connect(baseContent, &QPushButton::clicked, this, &VEXClickButton::newBtnClicked);
    connect(importFromLocalBtn, &QPushButton::clicked, this, &VEXClickButton::importFromLocalBtnClicked);
    connect(importFromOtherBtn, &QPushButton::clicked, this, &VEXClickButton::importFromOtherBtnClicked);
}

void VEXClickButton::setDisplayText(const QString &text)
{
    textLabel->setText(text);
}

// The overlay replaces the tile only if showOverlay is set; otherwise the plain face stays and can
// be clicked.
void VEXClickButton::enterEvent(QEnterEvent *event)
{
    baseContent->setVisible(!showOverlay);
    overlay->setVisible(showOverlay);
    QWidget::enterEvent(event);
}

// Restores the plain face whatever showOverlay says. Moving onto a button inside the tile sends no
// leave event to the tile, so the overlay stays while it is in use.
void VEXClickButton::leaveEvent(QEvent *event)
{
    baseContent->show();
    overlay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    overlay->hide();
    QWidget::leaveEvent(event);
}

// Lays its labels out on top of the push button; they do not handle mouse presses, so a click on
// them still reaches the button. The stretches on both sides centre the image label, which gets an
// object name here but no picture.
VEXSceneTemplateButton::VEXSceneTemplateButton(QWidget *parent) : QPushButton(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 28, 10, 0);
    column->setSpacing(10);
    auto *imageRow = new QHBoxLayout;
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("imageLabel"));
    imageRow->addStretch();
    imageRow->addWidget(image);
    imageRow->addStretch();
    column->addLayout(imageRow);
    column->addSpacing(1);
    auto *text = new QLabel(vex_collection_text("Scene.Collection.Select.Template"), this);
    text->setObjectName(QStringLiteral("textLabel"));
    text->setAlignment(Qt::AlignCenter);
    auto *desc = new QLabel(vex_collection_text("Scene.Collection.Select.Guide"), this);
    desc->setObjectName(QStringLiteral("descLabel"));
    desc->setWordWrap(true);
    desc->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addWidget(desc);
    column->addStretch();
}
