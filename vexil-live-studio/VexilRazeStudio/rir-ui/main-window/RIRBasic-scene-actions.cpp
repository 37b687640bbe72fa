// Scene actions of the main window: adding an empty scene, copying the current
// scene, deleting a scene with everything only it held and moving scenes in the
// dock, each with its undo entry; and the scene backups other actions record.
#include "RIRBasic.h"
#include <VEXDrawPenMgr.h>
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <SourceTree.h>
#include <VEXMessageBox.h>
#include <VEXNameDialog.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneListView.h>
#include <qt-wrappers.h>
#include <source-list-host.h>

#include <liblog.h>

#include <rir/rir-scene.h>
#include <rir/rir-vertical.h>

#include <QMessageBox>

#include <string>

namespace {

// Carries out the scene commands and makes each change reversible. Undo and redo steps hold names
// or JSON text instead of scene pointers, because an undone scene is destroyed and a redone one is
// a new object found again by name. Removal goes through the same three stages in both places that
// do it: drop the scene's twins, mark the source removed, then clear its uses in other scenes.
// Scene names share one namespace with all named sources, so names are checked against sources in
// general.
bool nameTaken(const std::string &name)
{
    RIRSourceAutoRelease existing(rir_get_source_by_name(name.c_str()));
    return existing.Get() != nullptr;
}

// The first free name of pattern (its %1 a number from 2 upwards).
QString freeName(QString pattern)
{
    // Without a place for the number each round would try the same name, and a taken one would
    // never be left.
    if (!pattern.contains(QStringLiteral("%1")))
        pattern += QStringLiteral(" %1");
    // With "Scene 2" and "Scene 3" taken, the pattern "Scene %1" gives "Scene 4".
    for (int i = 2;; ++i) {
        const QString name = pattern.arg(i);
        if (!nameTaken(name.toStdString()))
            return name;
    }
}

// An item whose source was removed loses its twin; a group's items are looked at in turn.
bool releaseRemovedItem(rir_scene_t *, rir_sceneitem_t *item, void *)
{
    // Returning true keeps the enumeration going, here and below; vertical items are only passed
    // over.
    if (vex_is_vertical_sceneitem(item))
        return true;
    if (rir_source_removed(rir_sceneitem_get_source(item))) {
        if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap())
            map->removeItem(RIRSceneItem(item), false);
    } else if (rir_sceneitem_is_group(item)) {
        vex_sceneitem_group_enum_items_all(item, releaseRemovedItem, nullptr);
    }
    return true;
}

// Items of every scene whose sources were removed lose their twins; then the
// scenes drop them.
void releaseNestedUses()
{
    rir_enum_scenes(
        [](void *, rir_source_t *source) {
            const char *id = rir_source_get_id(source);
            rir_scene_t *scene = rir_scene_from_source(source);
            // Only plain scenes are walked here; the items of groups are reached through the scene
            // that holds the group.
            if (!scene || !id || strcmp(id, "scene") != 0)
                return true;
            // The twins go first: pruning takes the removed items out of the scene, and the
            // callback could no longer find them.
            vex_scene_enum_items_all(scene, releaseRemovedItem, nullptr);
            rir_scene_prune_sources(scene);
            return true;
        },
        nullptr);
}

// The reference scenes a scene's vertical items show, and its pairs, go with the scene.
void dropSceneTwins(rir_scene_t *scene)
{
    ISceneItemTwinMap *map = vex::sourcelist::TwinMap();
    if (!map || !scene)
        return;
    map->deleteSelectedScene(RIRScene(scene));
    map->removeConfig(rir_source_get_name(rir_scene_get_source(scene)));
    // A group lies in one scene only and goes with it.
    rir_scene_enum_items(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            // Groups have an entry of their own in the map, kept under the group source's name.
            if (rir_sceneitem_is_group(item))
                static_cast<ISceneItemTwinMap *>(param)->removeConfig(
                    rir_source_get_name(rir_sceneitem_get_source(item)));
            return true;
        },
        map);
}

// A copy's items show the scenes of the original; their reference scenes stay the original's.
// The copy's groups are new groups under the originals' names: each takes a free name of its
// own, since sources, the collection file and the twin map tell groups apart by name.
void releaseCopiedTwins(rir_scene_t *copy)
{
    if (!copy)
        return;
    // The groups are collected first and renamed after the enumeration, so no name changes while
    // the scene is being walked. The references keep them alive in between.
    std::vector<RIRSource> groups;
    rir_scene_enum_items(
        copy,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            if (rir_sceneitem_is_group(item))
                static_cast<std::vector<RIRSource> *>(param)->emplace_back(rir_sceneitem_get_source(item));
            return true;
        },
        &groups);
    // A group "Cams" becomes "Cams 2", or "Cams 3" if that is taken. Each rename takes effect
    // before the next search, so two groups cannot be given the same name.
    for (const RIRSource &group : groups)
        rir_source_set_name(
            group,
            freeName(QString::fromUtf8(rir_source_get_name(group)) + QStringLiteral(" %1")).toUtf8().constData());
    if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap())
        map->clearSceneitemReferenceSceneName(RIRScene(copy));
}

// Serves as the undo of adding and duplicating and as the redo of deleting. The twins are dropped
// while the scene still has its items, and releaseNestedUses comes last because it looks for
// sources already marked as removed. A name that is not found changes nothing.
void removeSceneByName(const std::string &name)
{
    RIRSourceAutoRelease source(rir_get_source_by_name(name.c_str()));
    if (!source.Get())
        return;
    dropSceneTwins(rir_scene_from_source(source.Get()));
    rir_source_remove(source.Get());
    releaseNestedUses();
}

} // namespace

RIRData RIRBasic::BackupScene(rir_scene_t *scene, const std::vector<rir_source_t *> *sources)
{
    return vex::sourcelist::BackupScene(scene, sources);
}

void RIRBasic::CreateSceneUndoRedoAction(const QString &name, RIRData undoData, RIRData redoData)
{
    vex::sourcelist::CreateSceneUndoRedoAction(name, undoData, redoData);
}

// Returns true only when the caller is to remove the source itself. For the last scene it does the
// work here and returns false, so DeleteSelectedScene stops without touching the scene.
bool RIRBasic::QueryRemoveSource(rir_source_t *source, QWidget *parent)
{
    if (!source)
        return false;
    rir_scene_t *scene = rir_scene_from_source(source);
    if (scene && SceneDock() && VEXSceneDataMgr::Instance()->GetDisplayVector().size() <= 1) {
        // The list is taken once, before anything is removed; it drives the loop below and still
        // gives the count and the name for the undo entry afterwards.
        const QList<RIRSceneItem> items = ui->sources->GetItems();
        if (items.isEmpty()) {
            RIRMessageBox::information(this, QTStr("FinalScene.Title"), QTStr("FinalScene.Text"));
            return false;
        }
        // The last scene stays: its items go instead, in one undo step.
        RIRData undoData = BackupScene(scene);
        ISceneItemTwinMap *map = vex::sourcelist::TwinMap();
        for (const RIRSceneItem &item : items) {
            // The pair is dissolved while the item is still part of the scene.
            if (map)
                map->removeItem(item, false);
            rir_sceneitem_remove(item);
        }
        if (map)
            map->removeConfig(rir_source_get_name(source));
        // Taken after the removal, so the two backups hold the states before and after the step.
        RIRData redoData = BackupScene(scene);
        // One item is named in the undo text; three items give the plural text with the number 3.
        const QString undoName =
            items.size() < 2
                ? QTStr("Undo.Delete").arg(QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(items[0]))))
                : QTStr("Undo.Sources.Multi").arg(QString::number(items.size()));
        CreateSceneUndoRedoAction(undoName, undoData, redoData);
        return false;
    }
    // The name stands first in Korean.
    const QString message = QTStr("ConfirmRemove.Text.title");
    const QString name = QString::fromUtf8(rir_source_get_name(source));
    const bool korean = App() && QString::fromUtf8(App()->GetLocale()) == QStringLiteral("ko-KR");
    // Any answer other than Ok, including closing the box, counts as a refusal.
    return VEXMessageBox::question(parent, QTStr("Confirm"), korean ? name : message, korean ? message : name,
                                   QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                   QDialogButtonBox::NoButton) == QDialogButtonBox::Ok;
}

void RIRBasic::on_actionAddScene_triggered()
{
    for (;;) {
        // Worked out anew on each round, so the suggestion is free at the moment the dialog opens.
        const QString defaultName = freeName(QTStr("Basic.Main.DefaultSceneName.Text"));
        std::string typed;
        if (!VEXNameDialog::AskForName(this, QTStr("Basic.Main.AddSceneDlg.Title"),
                                       QTStr("Basic.Main.AddSceneDlg.Text"), typed, defaultName, 100))
            return;
        // Outer blanks go and inner runs shrink to one, so "  My   Scene " becomes "My Scene". The
        // checks below thus see the final name, and an entry of blanks alone counts as empty.
        const std::string name = QString::fromStdString(typed).simplified().toStdString();
        if (name.empty()) {
            RIRMessageBox::warning(this, QTStr("Alert.Title"), QTStr("NoNameEntered.Text"));
            continue;
        }
        // The lookup is by source name, so a name held by a source that is not a scene is refused
        // too.
        if (nameTaken(name)) {
            RIRMessageBox::warning(this, QTStr("Alert.Title"), QTStr("NameExists.Text"));
            continue;
        }

        auto undo = [](const std::string &data) { removeSceneByName(data); };
        auto redo = [this](const std::string &data) {
            RIRSceneAutoRelease scene(rir_scene_create(data.c_str()));
            SetCurrentScene(RIRSource(rir_scene_get_source(scene.Get())), true);
        };
        // The name is the data of both steps: undo removes the scene of that name and redo creates
        // an empty one under it.
        undo_s.add_action(QTStr("Undo.Add").arg(QString::fromStdString(name)), undo, redo, name, name, false);

        RIRSceneAutoRelease scene(rir_scene_create(name.c_str()));
        SetCurrentScene(RIRSource(rir_scene_get_source(scene.Get())), false);
        return;
    }
}

void RIRBasic::DuplicateSelectedScene()
{
    RIRSourceAutoRelease current(GetCurrentScene());
    rir_scene_t *scene = current.Get() ? rir_scene_from_source(current.Get()) : nullptr;
    if (!scene)
        return;
    const QString sourceName = QString::fromUtf8(rir_source_get_name(current.Get()));
    // A copy of "Intro" is suggested as "Intro 2", or "Intro 3" when that exists.
    const QString defaultName = freeName(sourceName + QStringLiteral(" %1"));

    std::string name;
    for (;;) {
        if (!VEXNameDialog::AskForName(this, QTStr("Basic.Main.AddSceneDlg.Title"),
                                       QTStr("Basic.Main.AddSceneDlg.Text"), name, defaultName, 100))
            return;
        if (name.empty()) {
            RIRMessageBox::warning(this, QTStr("Alert.Title"), QTStr("NoNameEntered.Text"));
            continue;
        }
        if (nameTaken(name)) {
            RIRMessageBox::warning(this, QTStr("Alert.Title"), QTStr("NameExists.Text"));
            continue;
        }
        break;
    }

    // The copy's items refer to the original's sources instead of duplicating them, so a change to
    // such a source shows in both scenes.
    RIRSceneAutoRelease copy(rir_scene_duplicate(scene, name.c_str(), RIR_SCENE_DUP_REFS));
    if (!copy.Get())
        return;
    // Must precede the switch to the copy, so that the scene already has its own group names and
    // no references to the original's when it is shown.
    releaseCopiedTwins(copy.Get());
    SetCurrentScene(RIRSource(rir_scene_get_source(copy.Get())), true);
    VEXDrawPenMgr::Instance()->CopySceneEvent();

    auto undo = [](const std::string &data) { removeSceneByName(data); };
    // Undo receives the copy's name as its data, redo the original's; the copy's name is captured.
    // If the original is gone or is no scene, redo does nothing.
    auto redo = [this, name](const std::string &data) {
        RIRSourceAutoRelease original(rir_get_source_by_name(data.c_str()));
        rir_scene_t *from = original.Get() ? rir_scene_from_source(original.Get()) : nullptr;
        if (!from)
            return;
        RIRSceneAutoRelease again(rir_scene_duplicate(from, name.c_str(), RIR_SCENE_DUP_REFS));
        releaseCopiedTwins(again.Get());
        if (again.Get())
            SetCurrentScene(RIRSource(rir_scene_get_source(again.Get())), true);
    };
    undo_s.add_action(QTStr("Undo.Scene.Duplicate").arg(QString::fromStdString(name)), undo, redo, name,
                      sourceName.toStdString(), false);
}

// Records all that is needed to bring the scene back, registers the undo entry and only then
// removes the scene. The record has three parts: the saved sources, the full state of every scene
// or group that used this one, and the position in the dock.
void RIRBasic::DeleteSelectedScene(RIRScene scene)
{
    rir_source_t *source = scene ? rir_scene_get_source(scene) : nullptr;
    if (!source || !QueryRemoveSource(source, this))
        return;
    const std::string name = rir_source_get_name(source) ? rir_source_get_name(source) : "";

    // Must be taken before any removal, while the scene still has all its items.
    RIRData backup = BackupScene(scene);
    RIRDataArrayAutoRelease sources(rir_data_get_array(backup, "array"));
    RIRDataArrayAutoRelease users(rir_data_array_create());
    // The enumeration takes a plain function, which cannot capture, so the name and the target
    // array travel through this struct.
    struct Users
    {
        const std::string *name;
        rir_data_array_t *array;
    } search{&name, users.Get()};
    vex_enum_all_scenes(
        [](void *param, rir_source_t *other) {
            auto *s = static_cast<Users *>(param);
            const char *otherName = rir_source_get_name(other);
            // Nameless sources, the deleted scene itself and sources already removed are not
            // recorded as users.
            if (!otherName || *s->name == otherName || rir_source_removed(other))
                return true;
            rir_scene_t *holder = rir_scene_from_source(other);
            // A group is not a scene to the first call, so a source that fails there is tried as a
            // group.
            if (!holder)
                holder = rir_group_from_source(other);
            if (holder && rir_scene_find_source(holder, s->name->c_str())) {
                RIRDataAutoRelease saved(vex_save_source_smart(other, false));
                rir_data_array_push_back(s->array, saved.Get());
            }
            return true;
        },
        &search);

    RIRDataAutoRelease undoData(rir_data_create());
    rir_data_set_array(undoData.Get(), "sources_in_deleted_scene", sources.Get());
    rir_data_set_array(undoData.Get(), "scene_used_in_other_scenes", users.Get());
    VEXSceneListView *dock = SceneDock();
    // A missing dock or a negative order counts as position 0.
    const int index = dock ? std::max(dock->GetSceneOrder(name.c_str()), 0) : 0;
    rir_data_set_int(undoData.Get(), "index", index);
    // The text belongs to undoData, which has to stay alive until add_action has been given it.
    const char *json = rir_data_get_json(undoData.Get());

    // Runs in fixed stages: check every record, create the missing sources, load their contents,
    // restore the scenes that used the deleted one, then select and place the scene.
    auto undo = [this](const std::string &data) {
        RIRDataAutoRelease parsed(rir_data_create_from_json(data.c_str()));
        if (!parsed.Get())
            return;
        RIRDataArrayAutoRelease records(rir_data_get_array(parsed.Get(), "sources_in_deleted_scene"));
        RIRDataArrayAutoRelease others(rir_data_get_array(parsed.Get(), "scene_used_in_other_scenes"));
        const int at = int(rir_data_get_int(parsed.Get(), "index"));
        const size_t count = rir_data_array_count(records.Get());
        // All records are checked before the first is created, so an undo that comes too early is
        // left out as a whole instead of restoring half a scene.
        for (size_t i = 0; i < count; ++i) {
            RIRDataAutoRelease record(rir_data_array_item(records.Get(), i));
            RIRSourceAutoRelease existing(rir_get_source_by_name(rir_data_get_string(record.Get(), "name")));
            if (existing.Get() && rir_source_removed(existing.Get())) {
                undo_s.setIgnoreOneTime(true);
                VEX_LOG_WARN(MAIN_FRAME_MODULE,
                             "The destroy of this source : %p has not been completed yet, ignore this undo",
                             static_cast<void *>(existing.Get()));
                return;
            }
        }
        std::vector<RIRSource> restored;
        for (size_t i = 0; i < count; ++i) {
            RIRDataAutoRelease record(rir_data_array_item(records.Get(), i));
            RIRSourceAutoRelease existing(rir_get_source_by_name(rir_data_get_string(record.Get(), "name")));
            // Sources that other scenes kept alive are left as they are; only the missing ones are
            // created.
            if (existing.Get())
                continue;
            RIRSourceAutoRelease created(rir_load_source(record.Get()));
            if (created.Get())
                restored.emplace_back(created.Get());
        }
        // A second pass, because a scene's items refer to other sources: all of them must exist
        // before any is asked to load its contents.
        for (const RIRSource &source : restored)
            rir_source_load2(source);

        const size_t users = rir_data_array_count(others.Get());
        for (size_t i = 0; i < users; ++i) {
            RIRDataAutoRelease record(rir_data_array_item(others.Get(), i));
            RIRSourceAutoRelease holder(rir_get_source_by_name(rir_data_get_string(record.Get(), "name")));
            rir_scene_t *scene = holder.Get() ? rir_scene_from_source(holder.Get()) : nullptr;
            if (!scene && holder.Get())
                scene = rir_group_from_source(holder.Get());
            // A user that has since been deleted or renamed is skipped.
            if (!scene)
                continue;
            RIRDataAutoRelease settings(rir_data_get_obj(record.Get(), "settings"));
            if (!settings.Get())
                continue;
            // The current items' sources stay alive while the saved items replace them.
            std::vector<RIRSource> held;
            rir_scene_enum_items(
                scene,
                [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
                    static_cast<std::vector<RIRSource> *>(param)->emplace_back(rir_sceneitem_get_source(item));
                    return true;
                },
                &held);
            // The update puts the saved settings in place and the load then rebuilds the items
            // from them, including the item that showed the deleted scene.
            rir_source_update(holder.Get(), settings.Get());
            rir_source_load2(holder.Get());
        }

        // The last record created becomes the current scene, so the order of the records in the
        // backup matters.
        if (!restored.empty())
            SetCurrentScene(restored.back(), true);
        // Comes after the scene exists again; the dock is then redrawn in the corrected order.
        VEXSceneDataMgr::Instance()->SwapBackToIndex(at);
        if (VEXSceneListView *list = SceneDock())
            list->RefreshScene(true);
    };
    auto redo = [](const std::string &data) { removeSceneByName(data); };
    undo_s.add_action(QTStr("Undo.Delete").arg(QString::fromStdString(name)), undo, redo, json ? json : "", name,
                      false);

    // The same order as in removeSceneByName, for the same reasons.
    dropSceneTwins(scene);
    rir_source_remove(source);
    releaseNestedUses();
    OnEvent(RIR_FRONTEND_EVENT_SCENE_LIST_CHANGED);
}

void RIRBasic::RemoveSelectedScene()
{
    RIRSourceAutoRelease current(GetCurrentScene());
    rir_scene_t *scene = current.Get() ? rir_scene_from_source(current.Get()) : nullptr;
    // The confirmation and the last-scene case are left to QueryRemoveSource, which
    // DeleteSelectedScene calls first.
    if (scene)
        DeleteSelectedScene(RIRScene(scene));
}

void RIRBasic::on_actionRemoveScene_triggered()
{
    RemoveSelectedScene();
}

void RIRBasic::on_actionSceneUp_triggered()
{
    if (VEXSceneListView *dock = SceneDock())
        dock->MoveSceneToUp();
    // Called after the move, so the multiview projectors are updated with the new order in place;
    // the other three moves do the same.
    UpdateMultiviewProjectors();
}

void RIRBasic::on_actionSceneDown_triggered()
{
    if (VEXSceneListView *dock = SceneDock())
        dock->MoveSceneToDown();
    UpdateMultiviewProjectors();
}

void RIRBasic::MoveSceneToTop()
{
    if (VEXSceneListView *dock = SceneDock())
        dock->MoveSceneToTop();
    UpdateMultiviewProjectors();
}

void RIRBasic::MoveSceneToBottom()
{
    if (VEXSceneListView *dock = SceneDock())
        dock->MoveSceneToBottom();
    UpdateMultiviewProjectors();
}
