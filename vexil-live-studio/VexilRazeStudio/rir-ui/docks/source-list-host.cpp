/*
 * Links the source list to the main window and the twin map, and turns scene states into undo
 * entries. BackupScene serialises a scene into a snapshot, CreateSceneUndoRedoAction hands the
 * texts of two such snapshots to the undo stack, and RestoreScene rebuilds the scene from
 * whichever text the stack passes back. The twin functions share one installed map pointer and
 * treat a missing map as having no twins. Calls to the main window go through the scene dock's
 * helpers, either directly or queued.
 */
#include "source-list-host.h"

#include "SourceTree.h"
#include "scene-dock-main.h"
#include "source-list-twin-undo.h"

#include <RIRMainWindow.h>
#include <undo_stack.h>
#include <vex-async.h>

#include <rir/rir-data.h>
#include <rir/rir-vertical.h>

#include <QMetaObject>
#include <QPointer>

namespace vex::sourcelist {
namespace {

// Borrowed from whoever called SetTwinMap and not deleted here. It is read without a lock, so it
// has to stay on the main thread, and each use needs a null check first.
ISceneItemTwinMap *g_twins = nullptr;

// Enumeration callback that appends the item's source to the array in param. It returns true on
// every path, because a skipped item must not end the walk over the remaining ones.
bool SaveUndoSourceEnum(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *array = static_cast<rir_data_array_t *>(param);
    rir_source_t *source = rir_sceneitem_get_source(item);
    if (!source)
        return true;
    // A private source is left out while it is alive, but one already marked as removed is still
    // recorded.
    if (rir_obj_is_private(source) && !rir_source_removed(source))
        return true;
    const char *name = rir_source_get_name(source);
    const size_t count = rir_data_array_count(array);
    // A source shown by several items is recorded once, matched by name, since RestoreScene also
    // finds sources by name. A source without a name matches nothing and is appended.
    for (size_t i = 0; i < count; ++i) {
        RIRDataAutoRelease record(rir_data_array_item(array, i));
        const char *recorded = rir_data_get_string(record.Get(), "name");
        if (name && recorded && strcmp(name, recorded) == 0)
            return true;
    }
    // The children go into the array before their group. RestoreScene works from front to back, so
    // they exist by the time the group's settings refer to them.
    if (rir_source_is_group(source))
        vex_scene_enum_items_all(rir_group_from_source(source), SaveUndoSourceEnum, array);
    RIRDataAutoRelease saved(vex_save_source_smart(source, false));
    rir_data_array_push_back(array, saved.Get());
    return true;
}

// Collects a counted reference to each item's source, which keeps it alive after the item itself
// is gone.
bool AddSourceEnum(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    static_cast<std::vector<RIRSource> *>(param)->emplace_back(rir_sceneitem_get_source(item));
    return true;
}

// The undo data's group keys name a group the change created. While dual output is on, the
// group's reference scene and pairs go whichever way the entry runs, and so does the pair of
// the group's own item when the restored scene no longer holds it.
struct CreatedGroup
{
    std::string name;
    std::string reference;
    RIRScene scene;
    // Stays 0 when the current scene holds no item of the group, as on a redo that is about to
    // bring the group back. DropCreatedGroupTwins then leaves the item's own pair alone.
    int64_t id = 0;
    std::string uuid;
};

// Has to run before the restore, while the group's item can still be found by name to learn its id
// and uuid. An empty name in the result means there is nothing to drop.
CreatedGroup FindCreatedGroup(rir_data_t *undoData)
{
    CreatedGroup group;
    if (!g_twins || !undoData || !vex_is_dual_output_on())
        return group;
    const char *name = rir_data_get_string(undoData, "Undo.GroupItems");
    const char *reference = rir_data_get_string(undoData, "referenceSceneName");
    if (!name || !*name || !reference || !*reference)
        return group;
    group.name = name;
    group.reference = reference;
    group.scene = CurrentScene();
    if (rir_sceneitem_t *item = group.scene ? rir_scene_find_source(group.scene, name) : nullptr) {
        group.id = rir_sceneitem_get_id(item);
        RIRDataAutoRelease settings(rir_sceneitem_get_private_settings(item));
        const char *uuid = settings.Get() ? rir_data_get_string(settings.Get(), "uuid") : nullptr;
        group.uuid = uuid ? uuid : "";
    }
    return group;
}

void DropCreatedGroupTwins(const CreatedGroup &group)
{
    // The empty name also covers a missing twin map, so g_twins can be used below without another
    // check.
    if (group.name.empty())
        return;
    g_twins->removeReferenceSceneSource(group.reference.c_str());
    g_twins->removeConfig(group.name.c_str());
    // An undo that removed the group makes this lookup fail and its pair goes; if the item is
    // still in the scene, the pair stays.
    if (group.id != 0 && !vex_scene_find_sceneitem_by_id_uuid(group.scene, group.id, group.uuid.c_str()))
        g_twins->removeConfig(rir_source_get_name(rir_scene_get_source(group.scene)), group.id, group.uuid.c_str());
}

// Serves both undo and redo: json holds the state to reach, while undoData is the same object in
// both directions and is read here just for its group keys.
void RestoreScene(const std::string &json, rir_data_t *undoData)
{
    const CreatedGroup createdGroup = FindCreatedGroup(undoData);
    RIRDataAutoRelease data(rir_data_create_from_json(json.c_str()));
    RIRDataArrayAutoRelease array(data.Get() ? rir_data_get_array(data.Get(), "array") : nullptr);
    std::vector<RIRSource> restored;
    // Updating a scene replaces its items, and an item may hold the last reference to its source.
    // These references keep such sources alive until the function ends, so that later records can
    // still find them by name.
    std::vector<RIRSource> oldItemSources;
    const size_t count = array.Get() ? rir_data_array_count(array.Get()) : 0;
    restored.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        RIRDataAutoRelease record(rir_data_array_item(array.Get(), i));
        const char *name = rir_data_get_string(record.Get(), "name");
        // A source that still exists is reused as it is, and a missing one is loaded from its
        // record. Scenes and groups alone get their recorded settings applied, which rebuilds
        // their items.
        RIRSource source = RIRSourceAutoRelease(rir_get_source_by_name(name));
        if (!source)
            source = RIRSourceAutoRelease(rir_load_source(record.Get()));
        if (!source)
            continue;
        restored.push_back(source);
        rir_scene_t *scene = rir_scene_from_source(source);
        if (!scene)
            scene = rir_group_from_source(source);
        if (scene) {
            vex_scene_enum_items_all(scene, AddSourceEnum, &oldItemSources);
            RIRDataAutoRelease settings(rir_data_get_obj(record.Get(), "settings"));
            rir_source_update(source, settings.Get());
        }
    }
    // The second loading step waits until all records have been handled, so that sources referring
    // to one another are already there.
    for (const RIRSource &source : restored)
        rir_source_load2(source);
    // Both twin steps look items up in the restored scene and therefore have to follow the updates
    // above.
    DropCreatedGroupTwins(createdGroup);
    if (g_twins)
        RestoreVerticalTwins(data.Get(), *g_twins);
    // The list follows once the restore has let go of its references.
    if (RIRMainWindow *main = vex::scenedock::MainWindow())
        vex_async_call(main, [main] {
            if (auto *tree = main->findChild<SourceTree *>())
                tree->RefreshItems();
        });
}

} // namespace

void SetTwinMap(ISceneItemTwinMap *map)
{
    g_twins = map;
}

ISceneItemTwinMap *TwinMap()
{
    return g_twins;
}

RIRSceneItem VerticalTwin(rir_sceneitem_t *item)
{
    return g_twins && item ? g_twins->getVerticalSceneitem(item) : RIRSceneItem();
}

RIRSceneItem HorizontalTwin(rir_sceneitem_t *item)
{
    return g_twins && item ? g_twins->getHorizontalSceneitem(item) : RIRSceneItem();
}

RIRSceneItem VerticalSelectedTwin(rir_sceneitem_t *item)
{
    RIRSceneItem twin = VerticalTwin(item);
    return twin && rir_sceneitem_selected(twin) ? twin : RIRSceneItem();
}

bool IsReferenceSceneItem(rir_sceneitem_t *item)
{
    if (!g_twins || !item || !vex_is_dual_output_on())
        return false;
    const char *name = g_twins->getMappedVerticalSceneName(RIRSceneItem(item));
    return name && *name;
}

rir_scene_t *ReferenceSceneOf(rir_sceneitem_t *item)
{
    return IsReferenceSceneItem(item) ? rir_scene_from_source(rir_sceneitem_get_source(item)) : nullptr;
}

// Errs towards locked: without a map, an item or a mapped name the answer is true. Unlike
// IsReferenceSceneItem, it does not ask whether dual output is on.
bool ReferenceSceneLocked(rir_sceneitem_t *item)
{
    if (!g_twins || !item)
        return true;
    const char *name = g_twins->getMappedVerticalSceneName(RIRSceneItem(item));
    return !name || !*name || g_twins->getMappedVerticalSceneItemLocked(name);
}

RIRScene CurrentScene()
{
    RIRMainWindow *main = vex::scenedock::MainWindow();
    if (!main)
        return {};
    // The local reference is released on return, after the result has taken its own.
    RIRSourceAutoRelease source(main->GetCurrentScene());
    return RIRScene(rir_scene_from_source(source.Get()));
}

RIRSource CurrentSceneSource()
{
    RIRScene scene = CurrentScene();
    return scene ? RIRSource(rir_scene_get_source(scene)) : RIRSource();
}

void SetCurrentScene(rir_source_t *scene)
{
    if (scene)
        vex::scenedock::WithHost([scene](ISceneDockHost &main) { main.SetCurrentScene(RIRSource(scene), true); });
}

void UpdateContextBarDeferred()
{
    vex::scenedock::QueueToHost([](ISceneDockHost &main) { main.UpdateContextBar(false); });
}

void UpdateEditMenu()
{
    vex::scenedock::WithHost([](ISceneDockHost &main) { main.UpdateEditMenu(); });
}

void GroupChildrenAdded(const QStringList &childTypeIds)
{
    // The list is captured by reference, so this relies on the call being made before the function
    // returns; a queued call would need a copy.
    vex::scenedock::WithHost([&childTypeIds](ISceneDockHost &main) { main.GroupChildrenAdded(childTypeIds); });
}

void SaveProject()
{
    vex::scenedock::WithHost([](ISceneDockHost &main) { main.SaveProject(); });
}

bool SavingDisabled()
{
    RIRMainWindow *main = vex::scenedock::MainWindow();
    // A missing property converts to 0 and counts as saving allowed, as does a missing main
    // window. A count of 2 means saving is blocked until both holds are gone.
    return main && main->property("saveBlockCount").toLongLong() > 0;
}

undo_stack *UndoStack()
{
    return vex::scenedock::UndoStack();
}

RIRData BackupScene(rir_scene_t *scene, const std::vector<rir_source_t *> *sources)
{
    RIRDataArrayAutoRelease array(rir_data_array_create());
    if (sources) {
        for (rir_source_t *source : *sources) {
            RIRDataAutoRelease saved(vex_save_source_smart(source, false));
            rir_data_array_push_back(array.Get(), saved.Get());
        }
    } else {
        vex_scene_enum_items_all(scene, SaveUndoSourceEnum, array.Get());
    }
    // The scene's own source goes last, so that a restore has the sources of its items ready
    // before it rebuilds the scene. An empty list of sources, unlike a null one, gives a snapshot
    // of this record alone.
    RIRDataAutoRelease own(vex_save_source_smart(rir_scene_get_source(scene), false));
    rir_data_array_push_back(array.Get(), own.Get());
    RIRData data = RIRDataAutoRelease(rir_data_create());
    rir_data_set_array(data, "array", array.Get());
    if (g_twins && vex_is_dual_output_on())
        SaveVerticalTwins(scene, data, *g_twins);
    // Called for its side effect: it stores the text that rir_data_get_last_json returns later.
    // The twins must be in the data before this point, while keys added afterwards live in the
    // object and not in the text.
    rir_data_get_json(data);
    return data;
}

void CreateSceneUndoRedoAction(const QString &name, RIRData undoData, RIRData redoData)
{
    undo_stack *stack = UndoStack();
    if (!stack || !undoData || !redoData)
        return;
    const char *undoText = rir_data_get_last_json(undoData);
    const char *redoText = rir_data_get_last_json(redoData);
    // One function does both directions, as the stack passes in the text that belongs to each. The
    // captured undoData keeps the group keys available for as long as the entry exists.
    auto restore = [held = undoData](const std::string &json) { RestoreScene(json, held); };
    stack->add_action(name, restore, restore, undoText ? undoText : "", redoText ? redoText : "", false);
}

} // namespace vex::sourcelist
