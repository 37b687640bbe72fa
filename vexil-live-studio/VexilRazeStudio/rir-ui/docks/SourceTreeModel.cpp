/*
 * Keeps the flat, top-first list of scene items behind the source tree and reports its changes to
 * Qt through the begin/end calls. enumItem fills the list from a scene. Scene switches rebuild it
 * whole, while adding, removing, reordering, expanding and collapsing try to touch only the
 * affected rows. A group's visible children sit directly below its row, and Remove and
 * CollapseGroup depend on that. After a change the model asks the tree to refresh its row widgets,
 * with groupsPresent recording whether the list holds a group at all.
 */
#include "SourceTree.h"

#include "scene-dock-main.h"
#include "source-list-host.h"

#include <liblog.h>
#include <undo_stack.h>

#include <rir/rir-data.h>
#include <rir/rir-vertical.h>

#include <QMetaObject>
#include <QTimer>
#include <vex-async.h>

#include <algorithm>

using vex::scenedock::Text;
namespace host = vex::sourcelist;

namespace {

// Returning true keeps the enumeration going, so a skipped item never ends it. Sources that are
// missing or already marked removed get no row.
bool enumItem(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *list = static_cast<QList<RIRSceneItem> *>(param);
    rir_source_t *source = rir_sceneitem_get_source(item);
    if (!source || rir_source_removed(source))
        return true;
    if (rir_sceneitem_is_group(item)) {
        // Children are put in before their group, and each insert goes to the front, so the group
        // ends up above them. A scene enumerated as A, G with x and y, B gives B, G, y, x, A. A
        // collapsed group contributes only its own row.
        RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(item));
        if (!rir_data_get_bool(priv.Get(), "collapsed"))
            vex_sceneitem_group_enum_items_all(item, enumItem, list);
    } else if (vex_is_vertical_sceneitem(item)) {
        return true;
    }
    list->insert(0, RIRSceneItem(item));
    return true;
}

bool enumBgmItem(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    rir_source_t *source = rir_sceneitem_get_source(item);
    const char *id = source ? rir_source_get_id(source) : nullptr;
    if (id && strcmp(id, "vexil_bgm_source") == 0)
        static_cast<QList<RIRSceneItem> *>(param)->append(RIRSceneItem(item));
    return true;
}

} // namespace

// enumItem is local to this file; this member gives callers elsewhere the same filter and order.
bool SourceTreeModel::EnumItem(rir_scene_t *scene, rir_sceneitem_t *item, void *param)
{
    return enumItem(scene, item, param);
}

SourceTreeModel::SourceTreeModel(SourceTree *tree_) : QAbstractListModel(tree_), tree(tree_)
{
    rir_frontend_add_event_callback(&SourceTreeModel::RIRFrontendEvent, this);
}

// The callback holds a raw pointer to the model, so it must be unregistered before the model is
// gone.
SourceTreeModel::~SourceTreeModel()
{
    rir_frontend_remove_event_callback(&SourceTreeModel::RIRFrontendEvent, this);
}

void SourceTreeModel::RIRFrontendEvent(enum rir_frontend_event event, void *data)
{
    auto *model = static_cast<SourceTreeModel *>(data);
    switch (event) {
    case RIR_FRONTEND_EVENT_PREVIEW_SCENE_CHANGED:
        model->CurrentSceneChanged();
        break;
    case RIR_FRONTEND_EVENT_SCENE_COLLECTION_CLEANUP:
        model->Clear();
        break;
    case RIR_FRONTEND_EVENT_EXIT:
        model->Clear();
        rir_frontend_remove_event_callback(&SourceTreeModel::RIRFrontendEvent, model);
        break;
    default:
        break;
    }
}

int SourceTreeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(items.size());
}

QVariant SourceTreeModel::data(const QModelIndex &index, int role) const
{
    // The accessible name is the only data served here. Other roles get an empty variant, because
    // the rows are shown by widgets.
    if (role == Qt::AccessibleTextRole && index.isValid() && index.row() < items.size()) {
        const char *name = rir_source_get_name(rir_sceneitem_get_source(items[index.row()]));
        return QString::fromUtf8(name ? name : "");
    }
    return {};
}

Qt::DropActions SourceTreeModel::supportedDropActions() const
{
    return QAbstractListModel::supportedDropActions() | Qt::MoveAction;
}

Qt::ItemFlags SourceTreeModel::flags(const QModelIndex &index) const
{
    // Qt asks for the flags of the invalid index when a drop falls between rows or on empty space,
    // so drops must be enabled there. Of the rows themselves, only groups accept a drop onto them.
    if (!index.isValid() || items.isEmpty())
        return QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    if (index.row() >= items.size())
        return Qt::NoItemFlags;
    rir_sceneitem_t *item = items[index.row()];
    if (!vex_is_alive(item)) {
        VEX_LOG_WARN("main/source", "There was invalid sceneitem existed.");
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = QAbstractListModel::flags(index) | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    if (rir_sceneitem_is_group(item))
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

RIRSceneItem SourceTreeModel::Get(int row) const
{
    if (row < 0 || row >= items.size())
        return {};
    return items[row];
}

// Compares pointers, so a vertical twin does not match the row of its counterpart. Returns -1 when
// the item has no row, as for a child of a collapsed group.
int SourceTreeModel::RowOf(rir_sceneitem_t *item) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i].Get() == item)
            return i;
    return -1;
}

void SourceTreeModel::Clear()
{
    beginResetModel();
    items.clear();
    endResetModel();
    groupsPresent = false;
}

void SourceTreeModel::SceneChanged()
{
    SceneChanged(host::CurrentScene());
}

void SourceTreeModel::SceneChanged(rir_scene_t *scene)
{
    beginResetModel();
    items.clear();
    if (scene)
        vex_scene_enum_items_all(scene, enumItem, &items);
    endResetModel();
    // Passing false only records the group state; ResetWidgets on the next line renews the widgets
    // anyway.
    UpdateGroupState(false);
    tree->ResetWidgets();
    tree->UpdateGroupSelected();
    // Marks this scene as built until control returns to the event loop, where the zero timer
    // clears the mark. While a mark is set, further rebuilds start no second timer.
    if (scene && !builtThisPass)
        QTimer::singleShot(0, this, [this] { builtThisPass = nullptr; });
    builtThisPass = scene;
}

void SourceTreeModel::CurrentSceneChanged()
{
    RIRScene scene = host::CurrentScene();
    if (scene && scene.Get() == builtThisPass) {
        // A switch sets the scene and then tells of it: the rows just built stay.
        QList<RIRSceneItem> now;
        // The scene may have gained, lost or moved items since the rows were built, so the same
        // pointer is not enough: the rows stay only if a fresh enumeration matches in length and
        // order.
        vex_scene_enum_items_all(scene, enumItem, &now);
        const bool same = std::equal(now.begin(), now.end(), items.begin(), items.end(),
                                     [](const RIRSceneItem &a, const RIRSceneItem &b) { return a.Get() == b.Get(); });
        if (same)
            return;
    }
    SceneChanged(scene);
}

// The target row counts after the removal. Callers must wrap this in beginMoveRows and
// endMoveRows.
void SourceTreeModel::MoveItem(int from, int to)
{
    RIRSceneItem item = items[from];
    items.removeAt(from);
    items.insert(to, item);
}

// Turns the old order into the new one by moving blocks, so that untouched rows keep their
// widgets. A different item count, or an item the scene no longer lists, leads to a full rebuild
// instead.
void SourceTreeModel::ReorderItems()
{
    RIRScene scene = host::CurrentScene();
    QList<RIRSceneItem> newItems;
    if (scene)
        vex_scene_enum_items_all(scene, enumItem, &newItems);
    if (newItems.size() != items.size()) {
        SceneChanged();
        return;
    }
    for (;;) {
        int i = 0;
        while (i < items.size() && items[i].Get() == newItems[i].Get())
            ++i;
        if (i == items.size())
            return;
        // Everything before i already matches, so the new place of items[i] can only be further
        // down.
        int j = i + 1;
        while (j < newItems.size() && newItems[j].Get() != items[i].Get())
            ++j;
        if (j == newItems.size()) {
            SceneChanged();
            return;
        }
        // Neighbours that stay together move as one block. From A B C D to C D A B, i is 0, j is 2
        // and count becomes 2.
        int count = 1;
        while (j + count < newItems.size() && i + count < items.size() &&
               items[i + count].Get() == newItems[j + count].Get())
            ++count;
        // Qt wants the destination in row numbers from before the move, hence j + count, 4 in the
        // example. As j is greater than i, it always lies beyond the block, as Qt requires.
        beginMoveRows(QModelIndex(), i, i + count - 1, QModelIndex(), j + count);
        int to = j + count;
        if (to > i)
            --to;
        // Each removal at i brings the next row of the block up to i, so both arguments stay
        // fixed. With to at 3, A B C D becomes B C D A, then C D A B.
        for (int n = 0; n < count; ++n)
            MoveItem(i, to);
        endMoveRows();
        emit itemReorder();
    }
}

void SourceTreeModel::Add(rir_sceneitem_t *item)
{
    if (!item)
        return;
    // A group can bring child rows with it, so the list is rebuilt rather than given a single row.
    if (rir_sceneitem_is_group(item)) {
        SceneChanged();
        if (vex_is_dual_output_on()) {
            rir_sceneitem_select(item, false);
            vex::scenedock::WithHost([item](ISceneDockHost &main) { main.ResetGroupTransforms(RIRSceneItem(item)); });
        }
        return;
    }
    // An item that already has a row is left alone, which makes repeated calls harmless.
    if (RowOf(item) >= 0)
        return;
    beginInsertRows(QModelIndex(), 0, 0);
    items.insert(0, RIRSceneItem(item));
    endInsertRows();
    tree->UpdateWidget(index(0, 0), item);
}

void SourceTreeModel::Remove(void *ptr)
{
    auto *item = static_cast<rir_sceneitem_t *>(ptr);
    const int i = RowOf(item);
    if (i < 0)
        return;
    int last = i;
    const bool group = rir_sceneitem_is_group(item);
    if (group) {
        // Child rows belong to the group's inner scene and follow it directly. A group at row 2
        // with three visible children gives the range 2 to 5; a collapsed one gives just row 2.
        rir_scene_t *inner = rir_sceneitem_group_get_scene(item);
        while (last + 1 < items.size() && rir_sceneitem_get_scene(items[last + 1]) == inner)
            ++last;
    }
    QList<RIRSceneItem> removed;
    for (int r = i; r <= last; ++r)
        removed.append(items[r]);
    // Sent while the rows still exist, so listeners see the list before it shrinks.
    emit itemRemoves(removed);
    beginRemoveRows(QModelIndex(), i, last);
    // Going from the bottom up keeps the remaining row numbers valid.
    for (int r = last; r >= i; --r)
        items.removeAt(r);
    endRemoveRows();
    if (group)
        UpdateGroupState(true);
    host::UpdateContextBarDeferred();
}

QString SourceTreeModel::GetNewGroupName()
{
    QString name = Text("Group");
    // Tries the plain name first, then numbers from 2 upwards until no source has the name. The
    // lookup's reference is released on each turn.
    for (int n = 2;; ++n) {
        RIRSourceAutoRelease existing(rir_get_source_by_name(name.toUtf8().constData()));
        if (!existing.Get())
            return name;
        name = Text("Basic.Main.Group").arg(QString::number(n));
    }
}

void SourceTreeModel::AddGroup()
{
    const QString name = GetNewGroupName();
    RIRScene scene = host::CurrentScene();
    rir_sceneitem_t *group = scene ? rir_scene_add_group(scene, name.toUtf8().constData()) : nullptr;
    if (!group)
        return;
    // Creating the group may already have led to a row through Add; this check prevents a second
    // one.
    if (RowOf(group) < 0) {
        beginInsertRows(QModelIndex(), 0, 0);
        items.insert(0, RIRSceneItem(group));
        endInsertRows();
    }
    tree->UpdateWidget(index(0, 0), group);
    UpdateGroupState(true);
    vex_async_call(tree, [target = tree] { target->Edit(0); });
}

void SourceTreeModel::GroupSelectedItems(QModelIndexList &indices)
{
    if (indices.isEmpty())
        return;
    RIRScene scene = host::CurrentScene();
    if (!scene)
        return;
    const QString name = GetNewGroupName();
    std::vector<rir_sceneitem_t *> order;
    QList<rir_sceneitem_t *> mapped;
    // Walking the indices backwards turns the list's top-first order into the scene's bottom-first
    // order. Rows 1 and 3 give item 3, its twin, item 1, its twin, so each twin stays next to its
    // item.
    for (int k = int(indices.size()) - 1; k >= 0; --k) {
        rir_sceneitem_t *item = items[indices[k].row()];
        order.push_back(item);
        mapped.append(item);
        if (RIRSceneItem twin = host::VerticalTwin(item)) {
            order.push_back(twin);
            mapped.append(twin);
        }
    }
    // The backup must be taken before the group is inserted, or undo would have no ungrouped state
    // to return to. On success it stays in groupUndoData after this method returns, and the undo
    // stack, if there is one, stays disabled.
    tree->groupUndoData = host::BackupScene(scene);
    const QByteArray groupName = name.toUtf8();
    rir_sceneitem_t *group = rir_scene_insert_group(scene, groupName.constData(), order.data(), order.size());
    if (!group) {
        tree->groupUndoData = nullptr;
        return;
    }
    rir_scene_t *inner = rir_group_from_source(rir_sceneitem_get_source(group));
    for (rir_sceneitem_t *item : order)
        vex_rir_sceneitem_move_hotkeys(inner, item);
    if (undo_stack *stack = host::UndoStack())
        stack->push_disabled();

    if (vex_is_dual_output_on()) {
        RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(group));
        rir_data_set_bool(priv.Get(), "groupSelectedWithDualOutput", true);
        if (ISceneItemTwinMap *map = host::TwinMap())
            map->groupItems(rir_source_get_name(rir_scene_get_source(scene)), groupName.constData(), mapped);
        for (rir_sceneitem_t *item : order)
            rir_sceneitem_select(item, true);
        // Set by hand before the refresh, so a later UpdateGroupState sees no change and does not
        // repeat it.
        groupsPresent = true;
        tree->UpdateWidgets(true);
        rir_sceneitem_select(group, false);
        if (ISceneItemTwinMap *map = host::TwinMap())
            map->switchToDualOutputMode();
    } else {
        for (rir_sceneitem_t *item : order)
            rir_sceneitem_select(item, false);
        groupsPresent = true;
        tree->UpdateWidgets(true);
        rir_sceneitem_select(group, true);
    }
    vex_async_call(tree, [target = tree, row = indices[0].row()] { target->NewGroupEdit(row); });
}

void SourceTreeModel::UngroupSelectedGroups(QModelIndexList &indices)
{
    if (indices.isEmpty())
        return;
    RIRScene scene = host::CurrentScene();
    if (!scene)
        return;
    RIRData before = host::BackupScene(scene);
    for (int k = int(indices.size()) - 1; k >= 0; --k) {
        RIRSceneItem item = Get(indices[k].row());
        if (!item)
            continue;
        if (rir_sceneitem_is_group(item)) {
            // Music sources inside the group are announced through itemRemoves before the group is
            // dissolved, while they can still be enumerated from it.
            QList<RIRSceneItem> music;
            vex_sceneitem_group_enum_items_all(item, enumBgmItem, &music);
            if (!music.isEmpty())
                emit itemRemoves(music);
        }
        if (ISceneItemTwinMap *map = host::TwinMap())
            map->removeItem(item, true);
        vex_sceneitem_group_ungroup(item);
    }
    // One rebuild after the loop covers all the ungrouped items, and the second backup then pairs
    // with the first as a single undo step.
    SceneChanged();
    RIRData after = host::BackupScene(scene);
    host::CreateSceneUndoRedoAction(Text("Basic.Main.Ungroup"), before, after);
}

void SourceTreeModel::ExpandGroup(rir_sceneitem_t *item)
{
    const int i = RowOf(item);
    if (i < 0)
        return;
    QList<RIRSceneItem> children;
    // Reads the direct children whatever the group's own collapsed flag says, already top-first.
    // Three children of a group at row 2 take rows 3 to 5. They must not have rows yet, as
    // duplicates are not checked for.
    vex_sceneitem_group_enum_items_all(item, enumItem, &children);
    if (children.isEmpty())
        return;
    beginInsertRows(QModelIndex(), i + 1, i + int(children.size()));
    for (int n = 0; n < children.size(); ++n)
        items.insert(i + 1 + n, children[n]);
    endInsertRows();
    tree->UpdateWidgets(false);
    tree->UpdateGroupSelected();
}

// Removes the span from the first to the last row of the inner scene. Unlike Remove it sends no
// itemRemoves, since the items still exist and are only hidden from the list.
void SourceTreeModel::CollapseGroup(rir_sceneitem_t *item)
{
    rir_scene_t *inner = rir_sceneitem_group_get_scene(item);
    int first = -1;
    int last = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (rir_sceneitem_get_scene(items[i]) == inner) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return;
    beginRemoveRows(QModelIndex(), first, last);
    for (int r = last; r >= first; --r)
        items.removeAt(r);
    endRemoveRows();
}

// Widgets are refreshed only when the answer changes, that is when the first group appears or the
// last one goes. Callers that renew the widgets themselves pass false.
void SourceTreeModel::UpdateGroupState(bool update)
{
    bool present = false;
    for (const RIRSceneItem &item : items)
        if (rir_sceneitem_is_group(item)) {
            present = true;
            break;
        }
    if (present != groupsPresent) {
        groupsPresent = present;
        if (update)
            tree->UpdateWidgets(true);
    }
}
