// Reordering the source list by dragging rows: drop targets, refused drags, the rows' drop
// indicators and the drop, which reorders the scene in one update with one undo entry.
#include "SourceTree.h"

#include "scene-dock-main.h"
#include "source-list-host.h"

#include <liblog.h>

#include <rir/rir-data.h>
#include <rir/rir-vertical.h>

#include <vex-qobject-id.h>

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMap>
#include <QMimeData>
#include <QPersistentModelIndex>

#include <algorithm>

using vex::scenedock::Text;
namespace host = vex::sourcelist;

namespace {

// Where an item sits: the group that holds it, or null at the top level. The flag is the
// visibility of that group, not of the item itself, and is true at the top level.
struct ParentInfo
{
    rir_sceneitem_t *parent = nullptr;
    bool visible = true;
};
using ParentMap = QMap<rir_sceneitem_t *, ParentInfo>;

// What one level of the walk hands to its items. Each group entered gets a new one that shares the
// map and names the group as parent.
struct ParentWalk
{
    ParentMap *map;
    rir_sceneitem_t *parent;
    bool visible;
};

bool enumItemForParent(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *walk = static_cast<ParentWalk *>(param);
    walk->map->insert(item, ParentInfo{walk->parent, walk->visible});
    if (rir_sceneitem_is_group(item)) {
        ParentWalk inner{walk->map, item, rir_sceneitem_visible(item)};
        vex_sceneitem_group_enum_items_all(item, enumItemForParent, &inner);
    }
    return true;
}

struct IncludeSearch
{
    rir_source_t *target;
    bool found = false;
};

// Searches depth first for a source, going into groups and into nested scenes. Returning false
// ends an enumeration.
bool enumChildInclude(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *search = static_cast<IncludeSearch *>(param);
    rir_source_t *source = rir_sceneitem_get_source(item);
    if (source == search->target) {
        search->found = true;
        return false;
    }
    if (rir_sceneitem_is_group(item)) {
        vex_sceneitem_group_enum_items_all(item, enumChildInclude, search);
    } else if (source) {
        const char *id = rir_source_get_id(source);
        if (id && strcmp(id, "scene") == 0)
            vex_scene_enum_items_all(rir_scene_from_source(source), enumChildInclude, search);
    }
    // A match deeper down only stops the inner enumeration; the shared flag carries it outwards so
    // that the outer ones stop as well.
    return !search->found;
}

// Collects the type ids of the items, not their names, so two sources of one type give the same id
// twice.
bool TravelGroupChilds(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    rir_source_t *source = rir_sceneitem_get_source(item);
    const char *id = source ? rir_source_get_id(source) : nullptr;
    if (id && *id)
        static_cast<QStringList *>(param)->append(QString::fromUtf8(id));
    return true;
}

QStringList GroupChildIds(rir_sceneitem_t *group)
{
    QStringList ids;
    if (group)
        vex_sceneitem_group_enum_items_all(group, TravelGroupChilds, &ids);
    return ids;
}

bool IsCollapsed(rir_sceneitem_t *group)
{
    if (!group)
        return false;
    RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(group));
    return rir_data_get_bool(priv.Get(), "collapsed");
}

} // namespace

namespace {

const QString kDragMark = QStringLiteral("application/x-vex-source-rows");

// The process id tells programs apart and the object id tells the lists within one program apart,
// giving a mark such as "4711:12".
QByteArray DragMark(const SourceTree *tree)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(qulonglong(vex_get_qobject_id(tree)));
}

} // namespace

QMimeData *SourceTree::CreateDragData() const
{
    QMimeData *data = model()->mimeData(selectedIndexes());
    if (data)
        data->setData(kDragMark, DragMark(this));
    return data;
}

// Starts the drag here so that the data carries this list's mark. The result of exec is left
// unused: no rows are removed after a move, because dropEvent has already put them in their new
// place.
void SourceTree::startDrag(Qt::DropActions supportedActions)
{
    QMimeData *data = CreateDragData();
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(supportedActions, Qt::MoveAction);
}

bool SourceTree::FromThisList(const QDropEvent *event) const
{
    // Only rows dragged inside this list: a drag from another list, window or program never
    // reorders the scene.
    const QMimeData *data = event->mimeData();
    return data && data->data(kDragMark) == DragMark(this);
}

// The view's indicator position still stems from the previous move event, as dragMoveEvent reads
// it before calling the base class. It may therefore contradict the pointer: for a row from y 40
// with height 30 the middle is 55, and "below" at y 50 is out of date. True tells the caller to
// leave the row indicators alone for this event.
bool SourceTree::checkDragBreak(QDragMoveEvent *event, int row, DropIndicatorPosition indicator) const
{
    SourceTreeItem *widget = GetItemWidget(row);
    if (!widget)
        return false;
    const int middle = widget->mapTo(this, QPoint(0, 0)).y() + widget->height() / 2;
    const int y = qRound(event->position().y());
    return (indicator == BelowItem && y < middle) || (indicator == AboveItem && y > middle);
}

// Finds the group a drop at this point would go into. A true result with a null group means the
// top level; false means there is no place to drop. dropEvent works out its target by the same
// rules, so a change here belongs there too.
bool SourceTree::GetDestGroupItem(const QPoint &pos, RIRSceneItem &group) const
{
    DropIndicatorPosition indicator = dropIndicatorPosition();
    int row = indexAt(pos).row();
    const bool hit = row >= 0;
    if (!hit) {
        if (stm->Count() == 0)
            return false;
        indicator = BelowItem;
        row = stm->Count() - 1;
    }
    rir_sceneitem_t *item = stm->Get(row);
    RIRScene scene = host::CurrentScene();
    rir_sceneitem_t *dest = rir_sceneitem_is_group(item) ? item : rir_sceneitem_get_group(scene, item);
    // Free space under the last row and the place above a group's header both lie outside the
    // group. A drop on or below the header goes into it.
    if (!hit || (rir_sceneitem_is_group(item) && indicator == AboveItem))
        dest = nullptr;
    const int insertRow = indicator == AboveItem ? row : row + 1;
    if (insertRow < 0 || insertRow > stm->Count())
        return false;
    bool hasGroups = false;
    for (const QModelIndex &index : selectedIndexes())
        hasGroups = hasGroups || rir_sceneitem_is_group(stm->Get(index.row()));
    // With a group among the dragged rows, the target group is kept only if the row after the
    // insertion point belongs to it. Below the last child the drop thus lands behind the whole
    // group, at the top level.
    if (hasGroups) {
        if (insertRow == stm->Count()) {
            dest = nullptr;
        } else {
            rir_sceneitem_t *next = stm->Get(insertRow);
            if (!next || rir_sceneitem_get_group(scene, next) != dest)
                dest = nullptr;
        }
    }
    group = dest;
    return true;
}

// True means the move is allowed. Only scenes need the search: a scene that already contains the
// target group, directly or through other scenes, would end up containing itself.
bool SourceTree::CheckDragSceneToGroup(rir_sceneitem_t *dragged, rir_sceneitem_t *group)
{
    rir_source_t *groupSource = group ? rir_sceneitem_get_source(group) : nullptr;
    if (!groupSource)
        return true;
    rir_source_t *source = dragged ? rir_sceneitem_get_source(dragged) : nullptr;
    const char *id = source ? rir_source_get_id(source) : nullptr;
    if (!id)
        return false;
    if (strcmp(id, "scene") != 0)
        return true;
    IncludeSearch search{groupSource};
    vex_scene_enum_items_all(rir_scene_from_source(source), enumChildInclude, &search);
    return !search.found;
}

bool SourceTree::IsValidDrag(rir_sceneitem_t *destGroup, const QList<RIRSceneItem> &items) const
{
    (void)items;
    ParentMap parents;
    RIRScene scene = host::CurrentScene();
    ParentWalk walk{&parents, nullptr, true};
    if (scene)
        vex_scene_enum_items_all(scene, enumItemForParent, &walk);
    if (!destGroup)
        return true;
    for (const QModelIndex &index : selectedIndexes()) {
        rir_sceneitem_t *item = stm->Get(index.row());
        const ParentInfo info = parents.value(item);
        // An item already in the target group is merely reordered there, so the nesting check
        // applies only to items that come from elsewhere.
        if (info.parent != destGroup && !CheckDragSceneToGroup(item, destGroup))
            return false;
    }
    return true;
}

void SourceTree::dragEnterEvent(QDragEnterEvent *event)
{
    if (FromThisList(event) && dragOverRow) {
        dragOverRow->UpdateIndicator(SourceTreeItem::None);
        dragOverRow = nullptr;
    }
    if (!FromThisList(event)) {
        event->ignore();
        return;
    }
    QListView::dragEnterEvent(event);
}

void SourceTree::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (dragOverRow) {
        dragOverRow->UpdateIndicator(SourceTreeItem::None);
        dragOverRow = nullptr;
    }
    QListView::dragLeaveEvent(event);
}

void SourceTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (!FromThisList(event)) {
        event->ignore();
        return;
    }
    if (stm->Count() == 0) {
        QListView::dragMoveEvent(event);
        return;
    }
    RIRSceneItem dest;
    if (!GetDestGroupItem(event->position().toPoint(), dest)) {
        QListView::dragMoveEvent(event);
        return;
    }
    if (!IsValidDrag(dest, stm->GetItems())) {
        if (dragOverRow)
            dragOverRow->UpdateIndicator(SourceTreeItem::None);
        dragOverRow = nullptr;
        QListView::dragMoveEvent(event);
        // This has to follow the base call, which may accept the event; the last word decides
        // whether the drop is offered.
        event->ignore();
        return;
    }
    DropIndicatorPosition indicator = dropIndicatorPosition();
    int row = indexAt(event->position().toPoint()).row();
    if (row < 0) {
        indicator = BelowItem;
        row = stm->Count() - 1;
    } else if (checkDragBreak(event, row, indicator)) {
        QListView::dragMoveEvent(event);
        return;
    }
    SourceTreeItem *widget = GetItemWidget(row);
    if (widget != dragOverRow) {
        if (dragOverRow)
            dragOverRow->UpdateIndicator(SourceTreeItem::None);
        dragOverRow = widget;
    }
    if (widget) {
        // On a row counts as below it, matching the insertion row, which is row + 1 for both.
        if (indicator == OnItem || indicator == BelowItem)
            widget->UpdateIndicator(SourceTreeItem::Below);
        else if (indicator == AboveItem)
            widget->UpdateIndicator(SourceTreeItem::Above);
    }
    // Also refreshes the view's drop indicator position, which the next move event reads.
    QListView::dragMoveEvent(event);
}

// Makes the selection fit for moving whole groups: selected rows inside groups are dropped, then
// every selected group is followed by all of its child rows. With group G in row 0, its children
// in rows 1 and 2 and a plain item in row 3, selecting 0, 2 and 3 becomes 0, 3 and then 0, 1, 2,
// 3.
void SourceTree::dropEventHasGroups(QModelIndexList &indices)
{
    RIRScene scene = host::CurrentScene();
    indices.erase(std::remove_if(indices.begin(), indices.end(),
                                 [&](const QModelIndex &index) {
                                     return rir_sceneitem_get_scene(stm->Get(index.row())) != scene.Get();
                                 }),
                  indices.end());
    // Running backwards keeps the positions still to be visited unchanged, since insertions happen
    // behind the current one.
    for (int k = int(indices.size()) - 1; k >= 0; --k) {
        rir_sceneitem_t *item = stm->Get(indices[k].row());
        if (!rir_sceneitem_is_group(item))
            continue;
        rir_scene_t *inner = rir_sceneitem_group_get_scene(item);
        int at = k + 1;
        for (int row = 0; row < stm->Count(); ++row)
            if (rir_sceneitem_get_scene(stm->Get(row)) == inner)
                indices.insert(at++, stm->index(row));
    }
}

namespace {

// Carries the drop into the scene update. The first and last index bound the moved rows, which lie
// next to each other once dropEvent has moved them.
struct DropOrder
{
    SourceTreeModel *model;
    rir_scene_t *scene;
    rir_sceneitem_t *dropGroup;
    bool hasGroups;
    int firstIdx;
    int lastIdx;
};

// Turns the model's rows, listed from the top, into the scene's order, which starts at the bottom;
// hence the insertions at the front. A group's own entry is added once its children are done and
// so stands before them: rows G, a, b, x, with a and b in G, give x, G, b, a.
void ApplyDropOrder(void *data, rir_scene_t *scene)
{
    auto *drop = static_cast<DropOrder *>(data);
    QList<rir_sceneitem_order_info> order;
    rir_sceneitem_t *lastGroup = nullptr;
    auto closeGroup = [&](rir_sceneitem_t *group) {
        // A collapsed group's children have no rows, so they are fetched from the scene or they
        // would be missing from the order. They go before rows just dropped on the group: children
        // c0 and c1 and a dropped m give G, c0, c1, m, which puts m on top within the group.
        if (IsCollapsed(group)) {
            QList<rir_sceneitem_t *> children;
            rir_sceneitem_group_enum_items(
                group,
                [](rir_scene_t *, rir_sceneitem_t *child, void *param) {
                    static_cast<QList<rir_sceneitem_t *> *>(param)->append(child);
                    return true;
                },
                &children);
            for (int n = 0; n < children.size(); ++n)
                order.insert(n, rir_sceneitem_order_info{group, children[n]});
        }
        order.insert(0, rir_sceneitem_order_info{nullptr, group});
    };
    for (int row = 0; row < drop->model->Count(); ++row) {
        rir_sceneitem_t *item = drop->model->Get(row);
        if (rir_sceneitem_is_group(item)) {
            if (lastGroup)
                closeGroup(lastGroup);
            lastGroup = item;
            continue;
        }
        // Moved rows take the drop's target group, as the scene still reports their old one at
        // this point. The other rows, and all rows when groups are dragged, keep the group they
        // have.
        rir_sceneitem_t *group = (!drop->hasGroups && row >= drop->firstIdx && row <= drop->lastIdx)
                                     ? drop->dropGroup
                                     : rir_sceneitem_get_group(scene, item);
        if (lastGroup && lastGroup != group)
            closeGroup(lastGroup);
        lastGroup = group;
        order.insert(0, rir_sceneitem_order_info{group, item});
    }
    // A group at the end of the list has no following row that would close it.
    if (lastGroup)
        closeGroup(lastGroup);
    if (ISceneItemTwinMap *map = host::TwinMap())
        order = map->reorderItems(RIRScene(scene), order);
    rir_scene_reorder_items2(scene, order.data(), size_t(order.size()));
}

} // namespace

void SourceTree::dropEvent(QDropEvent *event)
{
    if (!FromThisList(event)) {
        event->ignore();
        return;
    }
    if (dragOverRow)
        dragOverRow->UpdateIndicator(SourceTreeItem::None);
    dragOverRow = nullptr;

    RIRScene scene = host::CurrentScene();
    QModelIndexList indices = selectedIndexes();
    DropIndicatorPosition indicator = dropIndicatorPosition();
    int row = indexAt(event->position().toPoint()).row();
    const bool hit = row >= 0;
    // A drop without selected rows goes on to the check of what it moved, which says so.
    if (!scene || (!hit && stm->Count() == 0)) {
        event->ignore();
        return;
    }
    if (!hit) {
        indicator = BelowItem;
        row = stm->Count() - 1;
    }
    rir_sceneitem_t *target = stm->Get(row);
    rir_sceneitem_t *dropGroup = rir_sceneitem_is_group(target) ? target : rir_sceneitem_get_group(scene, target);
    // Taken before anything moves, for the comparison at the end that tells whether the group
    // gained children.
    const QStringList before = GroupChildIds(dropGroup);
    if (!hit || (rir_sceneitem_is_group(target) && indicator == AboveItem))
        dropGroup = nullptr;
    bool dropOnCollapsed = IsCollapsed(dropGroup);
    const int insertRow = indicator == AboveItem ? row : row + 1;
    if (insertRow < 0 || insertRow > stm->Count()) {
        event->ignore();
        return;
    }
    bool hasGroups = false;
    for (const QModelIndex &index : indices)
        hasGroups = hasGroups || rir_sceneitem_is_group(stm->Get(index.row()));
    if (hasGroups) {
        rir_sceneitem_t *next = insertRow < stm->Count() ? stm->Get(insertRow).Get() : nullptr;
        // Dragging a group over rows G, a, b, x: below a the next row is b, inside G, so G stays
        // the target and the drop is refused further down; below b the next row is x, so the drop
        // goes to the top level behind G.
        if (insertRow == stm->Count() || !next || rir_sceneitem_get_group(scene, next) != dropGroup) {
            dropGroup = nullptr;
            dropOnCollapsed = false;
        }
    }
    if (!IsValidDrag(dropGroup, stm->GetItems())) {
        VEX_LOG_INFO("main/source", "There is an invalid drag in dropEvent");
        event->ignore();
        return;
    }
    if (dropGroup && hasGroups) {
        event->ignore();
        return;
    }

    // A move in or out of a group changes that group's contents as well as the scene's, so the
    // backup has to cover the groups the rows leave and the one they enter.
    std::vector<rir_source_t *> undoSources;
    for (const QModelIndex &index : indices) {
        rir_sceneitem_t *item = stm->Get(index.row());
        rir_scene_t *itemScene = rir_sceneitem_get_scene(item);
        if (itemScene != scene.Get())
            undoSources.push_back(rir_scene_get_source(itemScene));
    }
    if (dropGroup)
        undoSources.push_back(rir_sceneitem_get_source(dropGroup));
    RIRData undoData = host::BackupScene(scene, &undoSources);

    if (hasGroups)
        dropEventHasGroups(indices);
    // Persistent indexes follow their rows through each announced move, so row() stays right while
    // the loop shifts other rows.
    QList<QPersistentModelIndex> persistent;
    for (const QModelIndex &index : indices)
        persistent.append(QPersistentModelIndex(index));
    auto byRow = [](const QPersistentModelIndex &a, const QPersistentModelIndex &b) { return a.row() < b.row(); };
    std::sort(persistent.begin(), persistent.end(), byRow);
    int r = insertRow;
    // Places the rows one after another from the insertion row, keeping their relative order. With
    // A, B, C, D, E, rows 0 and 3 selected and insertion at 2, A goes to 1 and D to 2, giving B,
    // A, D, C, E.
    for (const QPersistentModelIndex &index : persistent) {
        const int from = index.row();
        // Taking out a row above the target shifts the target up by one. MoveItem gets the place
        // after removal, while beginMoveRows expects the one before it. Equal places are skipped,
        // since Qt refuses a move of a row onto itself.
        const int to = r > from ? r - 1 : r;
        if (to != from) {
            stm->beginMoveRows(QModelIndex(), from, from, QModelIndex(), r);
            stm->MoveItem(from, to);
            stm->endMoveRows();
        }
        r = index.row() + 1;
    }
    std::sort(persistent.begin(), persistent.end(), byRow);
    if (persistent.isEmpty()) {
        VEX_LOG_WARN("main/source", "No persistent indices in dropEvent, ignore this drag.");
        event->ignore();
        return;
    }
    const int firstIdx = persistent.first().row();
    const int lastIdx = persistent.last().row();

    DropOrder drop{stm, scene, dropGroup, hasGroups, firstIdx, lastIdx};
    dropReorderActive = true;
    rir_scene_atomic_update(scene, ApplyDropOrder, &drop);
    dropReorderActive = false;

    // Uses the same list of sources as the undo data, so both states cover the same groups, and
    // must follow the update to hold the new order.
    RIRData redoData = host::BackupScene(scene, &undoSources);
    const char *sceneName = rir_source_get_name(rir_scene_get_source(scene));
    host::CreateSceneUndoRedoAction(Text("Undo.ReorderSources").arg(QString::fromUtf8(sceneName ? sceneName : "")),
                                    undoData, redoData);
    // Children of a collapsed group have no rows, so the dropped ones are taken out of the model
    // again. This can only happen after the scene update, which reads them from the model;
    // removing from the back keeps the lower indexes valid.
    if (dropOnCollapsed) {
        stm->beginRemoveRows(QModelIndex(), firstIdx, lastIdx);
        for (int k = lastIdx; k >= firstIdx; --k)
            stm->items.removeAt(k);
        stm->endRemoveRows();
    }
    UpdateWidgets(true);
    // The rows are already in place. Under a move action the base class called below could move
    // them a second time.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (dropGroup) {
        const QStringList after = GroupChildIds(dropGroup);
        // Reordering within the group leaves the number of children unchanged, so only a drop from
        // outside is reported.
        if (after.size() != before.size()) {
            VEX_LOG_INFO("main/source", "User action: group children added (%s)",
                         after.join(QLatin1Char(',')).toUtf8().constData());
            host::GroupChildrenAdded(after);
        }
    }
    emit itemsReorder();
    QListView::dropEvent(event);
}
