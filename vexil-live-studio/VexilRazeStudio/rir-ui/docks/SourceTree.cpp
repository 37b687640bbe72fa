/*
 * Shows the scene's items as a list whose rows are full widgets, and keeps the view's selection,
 * the row widgets and the selected state on the scene items in step. ResetWidgets builds the rows
 * in view at once; the rest come in short timed passes, unless GetItemWidget needs one sooner.
 * Rows the view drops come back through the delegate to RetireRow, which pools them for
 * UpdateWidget or queues them for deletion in the same passes. Selection flows both ways:
 * selectionChanged writes view changes to the scene items, and SelectItem brings scene changes
 * back to the rows and the view. With dual output on, one row stands for a horizontal item and its
 * vertical twin, and the one-shot flag skipSelectionSync together with the press and key flags
 * decides how far a change spreads.
 */
#include "SourceTree.h"

#include "scene-dock-main.h"
#include "source-list-host.h"

#include <liblog.h>
#include <preview-hover.h>
#include <undo_stack.h>
#include <vex-async.h>
#include <vex-ui-css.h>

#include <rir/base.h>
#include <rir/rir-data.h>
#include <rir/rir-vertical.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTextOption>
#include <QTimer>

#include <algorithm>

using vex::scenedock::Text;
namespace host = vex::sourcelist;

namespace {

// Has to agree with the literal 40 used for the geometry in UpdateWidget: ResetWidgets divides
// pixel offsets by this value to find the rows in view, and sizeHint uses it for rows still
// without a widget.
constexpr int kRowHeight = 40;
// Rows built in one later pass of the event loop: stops after this long.
constexpr qint64 kPendingPassMs = 4;
// Rows let go of and deleted per later pass.
constexpr int kRetiredPerPass = 8;
// Rows let go of that are kept, hidden, for the next rows to build (a scene switch).
constexpr int kPooledRows = 64;

} // namespace

// The row height follows the widget's own height once there is one, so a widget that resizes
// itself also changes the space the view gives it.
QSize SourceTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast also yields null when the option carries no widget, so that case ends in the zero
    // size too.
    auto *tree = qobject_cast<const SourceTree *>(option.widget);
    if (!tree)
        return QSize(0, 0);
    // A row whose widget comes on a later pass keeps its place meanwhile.
    QWidget *widget = tree->indexWidget(index);
    return QSize(option.widget->minimumWidth(), widget ? widget->height() : kRowHeight);
}

// The view gives up its index widgets through this call. Rows of the tree are diverted to
// RetireRow rather than deleted on the spot; other editors keep the default handling. This depends
// on the delegate having the tree as its parent.
void SourceTreeDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    auto *tree = qobject_cast<SourceTree *>(parent());
    auto *row = qobject_cast<SourceTreeItem *>(editor);
    if (tree && row)
        tree->RetireRow(row);
    else
        QStyledItemDelegate::destroyEditor(editor, index);
}

// The drop indicator still goes through the base style, but with a transparent pen, so lines drawn
// with that pen do not show while the view's drop handling stays enabled.
void SourceTreeProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                         const QWidget *widget) const
{
    if (element == QStyle::PE_IndicatorItemViewItemDrop) {
        QPen pen(painter->pen());
        pen.setColor(Qt::transparent);
        painter->setPen(pen);
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void QSourceScrollBar::showEvent(QShowEvent *event)
{
    QScrollBar::showEvent(event);
    emit SourceScrollShow(true);
}

void QSourceScrollBar::hideEvent(QHideEvent *event)
{
    QScrollBar::hideEvent(event);
    emit SourceScrollShow(false);
}

SourceTree::SourceTree(QWidget *parent) : QListView(parent)
{
    stm = new SourceTreeModel(this);
    connect(stm, &SourceTreeModel::itemRemoves, this, [this](QList<RIRSceneItem> items) { emit itemsRemove(items); });
    connect(stm, &SourceTreeModel::itemReorder, this, [this] { emit itemsReorder(); });
    setModel(stm);
    // The sheet and the row icons it names live in the module's resources.
    VEXInitSceneDockResources();
    vex_add_css(this, {QStringLiteral("VEXSource")});
    scrollBar = new QSourceScrollBar(this);
    setVerticalScrollBar(scrollBar);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Makes the scroll bar's value an offset in pixels. ResetWidgets relies on that when it
    // divides the value by the row height; scrolling per item would make it a row number instead.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, move events arrive only while a button is held, and mouseMoveEvent could
    // not report the hovered row.
    setMouseTracking(true);
    // Stays hidden: paintEvent borrows its font for the text of an empty list, and the object name
    // lets a style sheet choose that font.
    noSourceTipsLabel = new QLabel(this);
    noSourceTipsLabel->setObjectName(QStringLiteral("noSourceTipsLabel"));
    noSourceTipsLabel->hide();
    setItemDelegate(new SourceTreeDelegate(this));
    // A widget does not own its style: the tree's child goes with it.
    auto *proxyStyle = new SourceTreeProxyStyle();
    proxyStyle->setParent(this);
    setStyle(proxyStyle);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
}

// Const, yet it may build the row: while a build is pending, a missing widget is made on the spot.
// A loop over all rows through this method therefore builds everything still outstanding. It
// returns null for a row out of range, or for a row without a widget when nothing is pending.
SourceTreeItem *SourceTree::GetItemWidget(int row) const
{
    if (row < 0 || row >= stm->Count())
        return nullptr;
    const QModelIndex index = stm->index(row);
    auto *widget = qobject_cast<SourceTreeItem *>(indexWidget(index));
    if (!widget && widgetsPending) {
        // Asked for before its pass came: built now.
        const_cast<SourceTree *>(this)->UpdateWidget(index, stm->Get(row));
        widget = qobject_cast<SourceTreeItem *>(indexWidget(index));
    }
    return widget;
}

void SourceTree::ResetWidgets()
{
    stm->UpdateGroupState(false);
    const int count = stm->Count();
    // Example with 20 rows, a scroll offset of 100 and a viewport 200 high: first is 100 / 40 = 2
    // and last is 2 + 200 / 40 + 2 = 9, so rows 2 to 8 are built now. The extra 2 covers rows cut
    // off at the top and bottom edges. The clamp keeps a stale offset from pointing past the end
    // of a shorter list.
    const int first = std::clamp(verticalScrollBar()->value() / kRowHeight, 0, count);
    const int last = std::min(count, first + viewport()->height() / kRowHeight + 2);
    for (int row = first; row < last; ++row)
        UpdateWidget(stm->index(row), stm->Get(row));
    // Fewer rows built than the list holds means some remain above or below the view; the timed
    // passes pick those up.
    if (last - first < count) {
        widgetsPending = true;
        SchedulePendingPass();
    }
}

void SourceTree::SchedulePendingPass()
{
    // Row building and row disposal share one timer. Requests made while it is running are covered
    // by the pass to come.
    if (passScheduled)
        return;
    passScheduled = true;
    // A timer, not a posted call: the passes go to separate turns of the event loop, with the
    // paints and input between them.
    QTimer::singleShot(1, Qt::PreciseTimer, this, &SourceTree::BuildPendingWidgets);
}

void SourceTree::RetireRow(SourceTreeItem *row)
{
    // Hidden by the list already. A row kept for reuse hears and holds its old item no more; one to
    // delete hears its old scene no more (a rename in progress still ends on its item).
    if (dragOverRow == row)
        dragOverRow = nullptr;
    // The pool is bounded: with 64 rows in it, the next row goes to the deletion queue even if it
    // could be reused.
    if (row->Reusable() && pooledRows.size() < kPooledRows) {
        row->Release();
        pooledRows.append(row);
        return;
    }
    row->DisconnectSignals();
    retiredRows.append(row);
    SchedulePendingPass();
}

// Hands out a pooled row that fits the present icon setting, or null when the caller has to make a
// new one. Null entries are dropped on the way.
SourceTreeItem *SourceTree::TakePooledRow()
{
    while (!pooledRows.isEmpty()) {
        SourceTreeItem *row = pooledRows.takeLast();
        if (!row)
            continue;
        // A row has its icon label or lacks it from the time it was built, so one pooled under the
        // other setting is no use. Such rows are weeded out here as they come up, not when the
        // setting changes.
        if ((row->IconLabel() != nullptr) == showTypeIcons)
            return row;
        retiredRows.append(row);
        SchedulePendingPass();
    }
    return nullptr;
}

void SourceTree::BuildPendingWidgets()
{
    // Cleared before any work, because UpdateWidget can reach SchedulePendingPass through
    // TakePooledRow, and that request must be able to start a new timer.
    passScheduled = false;
    // Deletion is spread out as well: 20 queued rows go in three passes of 8, 8 and 4.
    for (int n = 0; n < kRetiredPerPass && !retiredRows.isEmpty(); ++n)
        if (SourceTreeItem *row = retiredRows.takeFirst())
            row->deleteLater();
    QElapsedTimer pass;
    pass.start();
    bool more = !retiredRows.isEmpty();
    if (widgetsPending) {
        // Assumed finished until the time limit says otherwise. Since rows are scanned from the
        // top and those with a widget are skipped, a later pass needs no record of where the last
        // one stopped.
        widgetsPending = false;
        for (int row = 0; row < stm->Count(); ++row) {
            if (indexWidget(stm->index(row)))
                continue;
            // Checked before a row is built, so a pass can overrun the limit by the time of one
            // row, not more. The clock starts after the deletions and does not count them.
            if (pass.elapsed() >= kPendingPassMs) {
                widgetsPending = more = true;
                break;
            }
            UpdateWidget(stm->index(row), stm->Get(row));
        }
    }
    if (more)
        SchedulePendingPass();
}

// Gives the index a row widget bound to the item. Groups get a new widget each time; other items
// take one from the pool first.
void SourceTree::UpdateWidget(const QModelIndex &index, rir_sceneitem_t *item)
{
    // A row let go of is bound to the item when there is one: no widgets made nor styled.
    SourceTreeItem *widget = rir_sceneitem_is_group(item) ? nullptr : TakePooledRow();
    if (widget) {
        widget->Bind(item);
    } else {
        widget = new SourceTreeItem(this, item);
        // Queued, so the tree's slots run after the row has returned from the code that emitted
        // the signal. Connections are made here for new widgets only, not when a pooled one is
        // bound.
        connect(widget, &SourceTreeItem::SelectItemChanged, this, &SourceTree::OnSelectItemChanged,
                Qt::QueuedConnection);
        connect(widget, &SourceTreeItem::VisibleItemChanged, this, &SourceTree::OnVisibleItemChanged,
                Qt::QueuedConnection);
    }
    widget->setGeometry(0, index.row() * 40, width(), 40);
    setIndexWidget(index, widget);
}

// Refreshes the rows that have a widget and builds those that have none, whether or not a pass is
// pending.
void SourceTree::UpdateWidgets(bool force)
{
    for (int row = 0; row < stm->Count(); ++row) {
        if (SourceTreeItem *widget = GetItemWidget(row))
            widget->Update(force);
        else
            UpdateWidget(stm->index(row), stm->Get(row));
    }
}

void SourceTree::OnSelectItemChanged(RIRSceneItem item, bool selected)
{
    emit SelectItemChanged(item, selected);
}

void SourceTree::OnVisibleItemChanged(RIRSceneItem item, bool visible)
{
    emit VisibleItemChanged(item, visible);
}

void SourceTree::ReorderItems()
{
    stm->ReorderItems();
}

void SourceTree::RefreshItems()
{
    stm->SceneChanged();
}

void SourceTree::UpdateIcons()
{
    stm->SceneChanged();
}

void SourceTree::Reset(rir_scene_t *scene)
{
    if (scene)
        stm->SceneChanged(scene);
    else
        stm->Clear();
}

void SourceTree::SetIconsVisible(bool visible)
{
    // Set before the model is refreshed: TakePooledRow compares pooled rows with this flag, so
    // rows built during the refresh must already see the new value.
    showTypeIcons = visible;
    stm->SceneChanged();
}

// Changes the view's selection later rather than within the caller, which may itself be running
// inside a selection change.
void SourceTree::QueueViewSelection(int row, bool select)
{
    // Found by its item when it runs: by then the rows may be another scene's.
    const RIRSceneItem item = stm->Get(row);
    if (!item)
        return;
    vex_async_call(this, [this, item, select] {
        // The row is looked up again because it may have moved: an item queued at row 3 is found
        // at row 4 if another was inserted above it. An item no longer listed gives a negative row
        // and the request lapses.
        const int now = stm->RowOf(item);
        if (now < 0)
            return;
        selectionModel()->select(stm->index(now), select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    });
}

// Updates the look of the item's row and leaves the view's selection model alone; callers handle
// that part. The row may show a state other than the one passed in, since checkItemSelected has
// the last word.
void SourceTree::NotifyItemSelect(rir_sceneitem_t *item, bool select)
{
    for (int row = 0; row < stm->Count(); ++row) {
        SourceTreeItem *widget = GetItemWidget(row);
        if (widget && widget->SceneItem().Get() == item) {
            widget->OnSelectChanged(widget->checkItemSelected(select), item, true);
            return;
        }
    }
}

void SourceTree::NotifyVerticalItemSelect(int row, rir_sceneitem_t *item, bool select)
{
    SourceTreeItem *widget = GetItemWidget(row);
    if (!widget)
        return;
    // The row stays marked while either half is selected: deselecting the vertical item leaves it
    // marked if the horizontal one is still selected.
    const bool state = select || rir_sceneitem_selected(widget->SceneItem());
    widget->OnSelectChanged(state, item, true);
}

void SourceTree::SelectItem(rir_sceneitem_t *item, bool select, bool)
{
    if (vex_is_dual_output_on()) {
        SelectItemWithDualOutput(item, select);
        return;
    }
    const int row = stm->RowOf(item);
    if (row < 0)
        return;
    NotifyItemSelect(item, select);
    // Ends the round trip. A selection that began in the view comes back here with the view
    // already in that state, so nothing more is queued.
    if (selectionModel()->isSelected(stm->index(row)) == select)
        return;
    QueueViewSelection(row, select);
}

// Finds the row for either half of a pair, passes the change to the other half when it comes from
// a gesture in the list, then brings the view in line with the pair's combined state.
void SourceTree::SelectItemWithDualOutput(rir_sceneitem_t *item, bool select)
{
    lastSelectWasVertical = vex_is_vertical_sceneitem(item);
    int row = -1;
    bool twinRow = false;
    for (int r = 0; r < stm->Count(); ++r) {
        if (stm->Get(r).Get() == item) {
            row = r;
            break;
        }
        // The row holds one item of the pair, so a vertical item that is not listed itself is
        // found by asking each row for its twin.
        RIRSceneItem twin = host::VerticalTwin(stm->Get(r));
        if (twin && twin.Get() == item) {
            row = r;
            twinRow = true;
            lastSelectWasVertical = true;
            break;
        }
    }
    SourceTreeItem *widget = row >= 0 ? GetItemWidget(row) : nullptr;
    if (!widget)
        return;
    const bool pressed = widget->getMousePressed();
    RIRSceneItem horizontal = stm->Get(row);
    if (twinRow) {
        NotifyVerticalItemSelect(row, item, select);
        if (pressed)
            rir_sceneitem_select(horizontal, select);
    } else {
        NotifyItemSelect(item, select);
        // The twin follows only during a range key, a press on the row, a held left button, or a
        // deselection after a press in the list. A change from elsewhere leaves the twin's own
        // selection as it was.
        if (rangeSelectKeyDown || pressed || leftButtonDown || (listPressed && !select))
            if (RIRSceneItem twin = host::VerticalTwin(item))
                rir_sceneitem_select(twin, select);
    }
    const bool state = widget->checkItemSelected(rir_sceneitem_selected(horizontal));
    if (!rir_sceneitem_selected(item))
        CheckGroupItemUnselectStatus(item);
    const QModelIndex index = stm->index(row);
    if (state != selectionModel()->isSelected(index)) {
        // Stops selectionChanged from writing the row's state back to the items. If only the
        // vertical item is selected, the row becomes selected in the view; without the flag, that
        // would select the horizontal item too. It is set only when the state differs, so a change
        // follows to use it up.
        skipSelectionSync = true;
        selectionModel()->select(index, state ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
        NotifyItemSelect(horizontal, state);
    }
}

// A group does not stay selected once one of its children is deselected. In a group of three,
// deselecting one clears the group's row, while the other two keep their state because the
// unforced call suppresses the write to the children.
void SourceTree::CheckGroupItemUnselectStatus(rir_sceneitem_t *item)
{
    if (!item || rir_sceneitem_selected(item))
        return;
    RIRScene scene = host::CurrentScene();
    rir_sceneitem_t *group = scene ? rir_sceneitem_get_group(scene, item) : nullptr;
    if (!group)
        return;
    QList<RIRSceneItem> children;
    rir_sceneitem_group_enum_items(group, SourceTreeModel::EnumItem, &children);
    if (!children.isEmpty())
        SelectGroupItem(group, false, false);
}

// Records a group's selection under dual output in the group item's private settings, where
// CheckGroupItemSelected reads it, and updates its row and the view.
void SourceTree::SelectGroupItem(rir_sceneitem_t *group, bool select, bool force)
{
    for (int row = 0; row < stm->Count(); ++row) {
        SourceTreeItem *widget = GetItemWidget(row);
        if (!widget || widget->SceneItem().Get() != group)
            continue;
        RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(group));
        rir_data_set_bool(priv.Get(), "groupSelectedWithDualOutput", select);
        widget->OnSelectChanged(select, group, true);
        const QModelIndex index = stm->index(row);
        if (selectionModel()->isSelected(index) != select || force) {
            // An unforced change is for the view alone, so the next selectionChanged is skipped. A
            // forced one lets selectionChanged run, which may pass the change on to the children.
            skipSelectionSync = !force;
            selectionModel()->select(index, select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
        }
    }
    host::UpdateContextBarDeferred();
    vex_async_call(this, [] { host::UpdateEditMenu(); });
}

bool SourceTree::CheckGroupItemSelected(rir_sceneitem_t *item)
{
    if (!item || !rir_sceneitem_is_group(item))
        return false;
    RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(item));
    return rir_data_get_bool(priv.Get(), "groupSelectedWithDualOutput");
}

// True only if the group is flagged as selected and has at least one child, with all of them
// selected. An empty group gives false.
bool SourceTree::AllChildrenSelected(rir_sceneitem_t *group) const
{
    if (!CheckGroupItemSelected(group))
        return false;
    struct Count
    {
        int children = 0;
        bool all = true;
    } count;
    vex_sceneitem_group_enum_items_all(
        group,
        [](rir_scene_t *, rir_sceneitem_t *child, void *param) {
            auto *c = static_cast<Count *>(param);
            ++c->children;
            if (!rir_sceneitem_selected(child)) {
                c->all = false;
                // One unselected child settles the answer, so the count need not be complete; the
                // result only asks whether it is above zero.
                return false;
            }
            return true;
        },
        &count);
    return count.children > 0 && count.all;
}

// Tells whether the item sits in a group whose row is the one being pressed; the group's selected
// state is not consulted. The group's row is recognised by its source, which is the source of the
// inner scene that holds the children.
bool SourceTree::CheckItemInSelectedGroup(rir_sceneitem_t *item) const
{
    rir_scene_t *scene = rir_sceneitem_get_scene(item);
    if (!rir_scene_is_group(scene))
        return false;
    rir_source_t *groupSource = rir_scene_get_source(scene);
    for (int row = 0; row < stm->Count(); ++row) {
        if (rir_sceneitem_get_source(stm->Get(row)) != groupSource)
            continue;
        SourceTreeItem *widget = GetItemWidget(row);
        return widget && widget->getMousePressed();
    }
    return false;
}

// Pushes the selection held by the scene items into the view. With dual output on, a group's state
// is worked out afresh from its flag and children, overriding what its row widget reports.
void SourceTree::UpdateGroupSelected()
{
    const QList<RIRSceneItem> items = stm->GetItems();
    for (int row = 0; row < items.size(); ++row) {
        rir_sceneitem_t *item = items[row];
        bool state = rir_sceneitem_selected(item);
        if (vex_is_dual_output_on()) {
            if (SourceTreeItem *widget = GetItemWidget(row))
                state = widget->checkItemSelected(state);
            if (rir_sceneitem_is_group(item)) {
                state = AllChildrenSelected(item);
                NotifyVerticalItemSelect(row, item, state);
            }
        }
        QueueViewSelection(row, state);
    }
}

void SourceTree::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    const bool dual = vex_is_dual_output_on();
    // One-shot: the caller that changed the view has already dealt with the items, so this call
    // only uses up the flag.
    if (dual && skipSelectionSync) {
        skipSelectionSync = false;
        return;
    }
    {
        const QSignalBlocker blocker(this);
        // Remembers children selected through their group in this same change. Clicking group G
        // while its child A is selected reports G as selected and A as deselected; the set lets
        // the second loop keep A selected.
        QSet<rir_sceneitem_t *> childrenSelected;
        for (const QModelIndex &index : selected.indexes()) {
            if (index.row() >= stm->Count())
                return;
            rir_sceneitem_t *item = stm->Get(index.row());
            if (dual && rir_sceneitem_is_group(item)) {
                // The group and its children already hold this state, so there is nothing to
                // write.
                if (CheckGroupItemSelected(item) && AllChildrenSelected(item))
                    continue;
                vex_sceneitem_group_enum_items_all(
                    item,
                    [](rir_scene_t *, rir_sceneitem_t *child, void *param) {
                        rir_sceneitem_select(child, true);
                        static_cast<QSet<rir_sceneitem_t *> *>(param)->insert(child);
                        return true;
                    },
                    &childrenSelected);
                if (SourceTreeItem *widget = GetItemWidget(index.row()))
                    widget->SelectGroupItem(true);
            } else {
                rir_sceneitem_select(item, true);
            }
        }
        for (const QModelIndex &index : deselected.indexes()) {
            if (index.row() >= stm->Count())
                return;
            rir_sceneitem_t *item = stm->Get(index.row());
            if (dual && rir_sceneitem_is_group(item)) {
                SourceTreeItem *widget = GetItemWidget(index.row());
                if (widget) {
                    widget->SelectGroupItem(false);
                    RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(item));
                    // Children are released with the group when it is collapsed, when its row was
                    // pressed, or when the press hit empty space. An expanded group deselected in
                    // another way leaves them to their own rows.
                    if (rir_data_get_bool(priv.Get(), "collapsed") || widget->getMousePressed() || pressedOnEmpty)
                        vex_sceneitem_group_enum_items_all(
                            item,
                            [](rir_scene_t *, rir_sceneitem_t *child, void *) {
                                rir_sceneitem_select(child, false);
                                return true;
                            },
                            nullptr);
                }
            } else if (dual && (childrenSelected.contains(item) || CheckItemInSelectedGroup(item))) {
                if (!selectionModel()->isSelected(index)) {
                    // This select calls selectionChanged again from inside itself; the flag makes
                    // that inner call return at once instead of writing to the items.
                    skipSelectionSync = true;
                    selectionModel()->select(index, QItemSelectionModel::Select);
                }
            } else {
                // Deselecting reaches both halves of the pair, because a twin left selected could
                // keep the row marked. Selecting above writes to the listed item alone; the twin
                // is handled in the press and SelectItem paths.
                rir_sceneitem_select(item, false);
                if (RIRSceneItem twin = host::VerticalTwin(item))
                    rir_sceneitem_select(twin, false);
            }
        }
    }
    QListView::selectionChanged(selected, deselected);
}

// True if the selection is not empty and holds nothing but ungrouped, non-group items of the
// current scene. A single item is enough.
bool SourceTree::MultipleBaseSelected() const
{
    const QModelIndexList selected = selectedIndexes();
    if (selected.isEmpty())
        return false;
    RIRScene scene = host::CurrentScene();
    for (const QModelIndex &index : selected) {
        rir_sceneitem_t *item = stm->Get(index.row());
        if (!item || rir_sceneitem_is_group(item) || rir_sceneitem_get_scene(item) != scene.Get())
            return false;
    }
    return true;
}

bool SourceTree::GroupsSelected() const
{
    const QModelIndexList selected = selectedIndexes();
    if (selected.isEmpty())
        return false;
    if (vex_is_dual_output_on())
        return GroupsSelectedWithDualOutput(selected);
    for (const QModelIndex &index : selected) {
        rir_sceneitem_t *item = stm->Get(index.row());
        if (!item || !rir_sceneitem_is_group(item))
            return false;
    }
    return true;
}

// A group counts as its inner scene, so it matches its own children. Group G with its child A
// gives one common scene and a group among them: true. A alone is false, and G with a second group
// H is false because their inner scenes differ.
bool SourceTree::GroupsSelectedWithDualOutput(const QModelIndexList &indices) const
{
    rir_scene_t *common = nullptr;
    bool groupAmong = false;
    for (const QModelIndex &index : indices) {
        rir_sceneitem_t *item = stm->Get(index.row());
        if (!item)
            return false;
        const bool group = rir_sceneitem_is_group(item);
        rir_scene_t *scene = group ? rir_sceneitem_group_get_scene(item) : rir_sceneitem_get_scene(item);
        if (common && scene != common)
            return false;
        common = scene;
        groupAmong = groupAmong || group;
    }
    return groupAmong || indices.size() > 1;
}

void SourceTree::resetMousePressed()
{
    for (int row = 0; row < stm->Count(); ++row)
        if (SourceTreeItem *widget = GetItemWidget(row))
            widget->resetMousePressed(false);
    leftButtonDown = false;
    listPressed = false;
}

// Returns true only when editing has just begun. A row already in edit mode is taken out of it and
// false is returned, so false does not have to mean that the row was missing.
bool SourceTree::Edit(int row)
{
    if (row < 0 || row >= stm->Count())
        return false;
    SourceTreeItem *widget = GetItemWidget(row);
    if (!widget)
        return false;
    if (widget->IsEditing()) {
        widget->ExitEditMode(true);
        return false;
    }
    widget->EnterEditMode();
    edit(stm->index(row));
    return true;
}

void SourceTree::NewGroupEdit(int row)
{
    if (Edit(row))
        return;
    // Takes back one level of undo suspension before the action below is added.
    if (undo_stack *stack = host::UndoStack())
        stack->pop_disabled();
    blog(LOG_WARNING, "Uh, somehow the edit didn't process, this code should never be reached.\n"
                      "The group was created but its name could not be edited;\n"
                      "the undo/redo action of the grouping is still recorded.");
    RIRScene scene = host::CurrentScene();
    // The state from before the grouping must be at hand for an undo step; without it nothing is
    // recorded. The redo state is taken now, with the group in place, and the placeholder name
    // stands in for the one the user could not enter.
    if (scene && groupUndoData) {
        RIRData redo = host::BackupScene(scene);
        host::CreateSceneUndoRedoAction(Text("Undo.GroupItems").arg(QStringLiteral("Unknown")), groupUndoData, redo);
    }
    // Dropped so that a later grouping cannot pair its redo state with this old one.
    groupUndoData = nullptr;
}

void SourceTree::GroupSelectedItems()
{
    vex_ui_step(false, "main/source", "Group Selected Items", "Click", __FILE__, __LINE__);
    QModelIndexList indices = selectedIndexes();
    // The view returns selected indexes in no particular order, so they are put in list order
    // before grouping.
    std::sort(indices.begin(), indices.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    stm->GroupSelectedItems(indices);
}

void SourceTree::UngroupSelectedGroups()
{
    QModelIndexList indices = selectedIndexes();
    stm->UngroupSelectedGroups(indices);
}

void SourceTree::AddGroup()
{
    stm->AddGroup();
}

void SourceTree::Remove(RIRSceneItem item, RIRScene scene)
{
    rir_source_t *source = rir_sceneitem_get_source(item);
    stm->Remove(item);
    host::SaveProject();
    // While saving is disabled the item is still removed, but the source's windows, the context
    // bar and the log are left alone.
    if (host::SavingDisabled())
        return;
    if (source) {
        vex::scenedock::WithHost([source](ISceneDockHost &main) {
            main.DeletePropertiesWindow(RIRSource(source));
            main.DeleteFiltersWindow(RIRSource(source));
        });
    }
    host::UpdateContextBarDeferred();
    const char *name = source ? rir_source_get_name(source) : nullptr;
    const char *id = source ? rir_source_get_id(source) : nullptr;
    const char *sceneName = scene ? rir_source_get_name(rir_scene_get_source(scene)) : nullptr;
    blog(LOG_INFO, "User Removed source '%s' (%s) from scene '%s'", name ? name : "", id ? id : "",
         sceneName ? sceneName : "");
}

void SourceTree::OnSourceItemRemove(qulonglong sceneItemPtr)
{
    stm->Remove(reinterpret_cast<void *>(uintptr_t(sceneItemPtr)));
}

// Brings a row's three check boxes, icon and name colour in line with the visibility of both
// items. Without a vertical item, the vertical side counts as hidden.
void SourceTree::updateVisibleIcon(int row, RIRSceneItem horItem, RIRSceneItem verItem)
{
    SourceTreeItem *widget = GetItemWidget(row);
    if (!widget)
        return;
    widget->HearTwin(verItem);
    const bool horVisible = rir_sceneitem_visible(horItem);
    const bool verVisible = verItem && rir_sceneitem_visible(verItem);
    // The tooltip names what a click would do, so a checked box gets the hide text.
    auto set = [](QCheckBox *box, bool checked, const char *on, const char *off) {
        box->setChecked(checked);
        box->setToolTip(Text(checked ? on : off));
    };
    set(widget->HorizontalBox(), horVisible, "main.sources.tree.hor.hide", "main.sources.tree.hor.show");
    set(widget->VerticalBox(), verVisible, "main.sources.tree.ver.hide", "main.sources.tree.ver.show");
    bool shown;
    if (vex_is_dual_output_on()) {
        // Example with the horizontal item hidden and the vertical one visible: with dual output
        // on, the shared box is checked; with it off, the shared box is unchecked and the branch
        // below hides the vertical item as well.
        shown = horVisible || verVisible;
        set(widget->VisibilityBox(), shown, "main.sources.tree.hide", "main.sources.tree.show");
    } else {
        shown = horVisible;
        if (horVisible) {
            set(widget->VisibilityBox(), true, "main.sources.tree.hide", "main.sources.tree.show");
        } else {
            // This changes the vertical scene item itself, not just its box: without dual output
            // it may not stay visible behind a hidden horizontal one.
            if (verItem)
                rir_sceneitem_set_visible(verItem, false);
            set(widget->VerticalBox(), false, "main.sources.tree.ver.hide", "main.sources.tree.ver.show");
            set(widget->VisibilityBox(), false, "main.sources.tree.hide", "main.sources.tree.show");
        }
    }
    widget->UpdateIcon(shown);
    widget->UpdateNameColor(widget->Selected(), shown);
}

void SourceTree::updateVerItemIconVisible(RIRSceneItem horItem, RIRSceneItem verItem)
{
    const int row = stm->RowOf(horItem);
    if (row >= 0)
        updateVisibleIcon(row, horItem, verItem);
}

void SourceTree::updateVisIconVisibleWhenDualoutput()
{
    for (int row = 0; row < stm->Count(); ++row) {
        RIRSceneItem item = stm->Get(row);
        if (RIRSceneItem twin = host::VerticalTwin(item))
            updateVisibleIcon(row, item, twin);
    }
}

void SourceTree::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        leftButtonDown = true;
    // A press on empty space gives an invalid index whose row is -1, so no row matches below and
    // all rows lose their pressed mark.
    const QModelIndex hit = indexAt(event->position().toPoint());
    const bool dual = vex_is_dual_output_on();
    for (int row = 0; row < stm->Count(); ++row) {
        SourceTreeItem *widget = GetItemWidget(row);
        if (row == hit.row()) {
            listPressed = true;
            if (widget)
                widget->resetMousePressed(true);
            continue;
        }
        if (widget)
            widget->resetMousePressed(false);
        rir_sceneitem_t *item = stm->Get(row);
        // Groups other than the pressed one are deselected up front under dual output. The call is
        // forced so that selectionChanged sees it and can release the children.
        if (dual && rir_sceneitem_is_group(item)) {
            rir_sceneitem_select(item, false);
            SelectGroupItem(item, false, true);
        }
    }
    if (!hit.isValid())
        listPressed = true;
    // Set ahead of the base class call at the end, since selectionChanged runs during that call
    // and reads it.
    pressedOnEmpty = !hit.isValid();
    if (dual && hit.isValid()) {
        const int row = hit.row();
        // Put off until the base class has settled the selection, so that a Ctrl-click which
        // deselects the row changes nothing here. The row count is checked again because the list
        // may have shrunk by then.
        vex_async_call(this, [this, row] {
            if (row >= stm->Count() || !selectionModel()->isSelected(stm->index(row)))
                return;
            rir_sceneitem_t *item = stm->Get(row);
            if (rir_sceneitem_is_group(item)) {
                SelectGroupItem(item, true, true);
                vex_sceneitem_group_enum_items_all(
                    item,
                    [](rir_scene_t *, rir_sceneitem_t *child, void *) {
                        rir_sceneitem_select(child, true);
                        return true;
                    },
                    nullptr);
            } else {
                rir_sceneitem_select(item, true);
                if (RIRSceneItem twin = host::VerticalTwin(item))
                    rir_sceneitem_select(twin, true);
            }
        });
    }
    QListView::mousePressEvent(event);
}

void SourceTree::mouseReleaseEvent(QMouseEvent *event)
{
    // Ends only the held-button state. listPressed and the rows' pressed marks last until
    // resetMousePressed or the next press.
    leftButtonDown = false;
    QListView::mouseReleaseEvent(event);
}

// Double clicks of other buttons stop here and do not reach the view's default handling.
void SourceTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        QListView::mouseDoubleClickEvent(event);
}

void SourceTree::mouseMoveEvent(QMouseEvent *event)
{
    // The row widget itself under the pointer: a control inside a row does not count.
    auto *row = qobject_cast<SourceTreeItem *>(viewport()->childAt(event->position().toPoint()));
    QListView::mouseMoveEvent(event);
    // The previews draw that row's item as hovered; with dual output on a group row changes nothing.
    if (row && !(vex_is_dual_output_on() && rir_sceneitem_is_group(row->sceneitem)))
        vex::preview::ListRowHovered(row->sceneitem);
}

void SourceTree::keyPressEvent(QKeyEvent *event)
{
    // Set before the base class acts on the key: the selection changes it triggers pass through
    // SelectItemWithDualOutput, which then carries them to the twins.
    if ((event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) || event->key() == Qt::Key_Shift)
        rangeSelectKeyDown = true;
    QListView::keyPressEvent(event);
}

void SourceTree::keyReleaseEvent(QKeyEvent *event)
{
    rangeSelectKeyDown = false;
    QWidget::keyReleaseEvent(event);
}

void SourceTree::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    // Leaving the list withdraws the hover reported by mouseMoveEvent, so the previews do not go
    // on marking the last row's item.
    vex::preview::ListRowHovered(nullptr);
}

void SourceTree::paintEvent(QPaintEvent *event)
{
    if (!model() || stm->Count() > 0) {
        QListView::paintEvent(event);
        return;
    }
    // A scroll area's contents are painted on its viewport, so the painter is opened there and not
    // on the list itself.
    QPainter painter(viewport());
    painter.setPen(QColor(0x66, 0x66, 0x66, 0xff));
    const QFont font = noSourceTipsLabel->font();
    painter.setFont(font);
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WordWrap);
    // Leaves 20 pixels at each side, and less room at the bottom when the list is low: a height of
    // 90 gives 70, a height of 200 gives 150.
    const QRect rect(20, 0, width() - 40, height() < 100 ? height() - 20 : height() - 50);
    const QFontMetrics metrics(font);
    // Estimates how many lines fit, to turn the rectangle into one long line for eliding. With a
    // font height of 16, a rectangle 260 wide and 150 high takes 150 / 20 = 7 lines, so the text
    // is cut at 1820 pixels and then wrapped.
    const int lines = rect.height() / (metrics.height() + 4);
    const QString text = metrics.elidedText(Text("Vexil.NoSources.Label"), Qt::ElideRight, rect.width() * lines);
    painter.drawText(rect, text, option);
}
