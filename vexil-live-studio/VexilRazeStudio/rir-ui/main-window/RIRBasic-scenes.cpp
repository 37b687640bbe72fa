// The scene dock of the main window and the scene switch through the program's
// transition: the dock is filled from the loaded collection in its saved order, a
// click on a tile switches scenes through the transition the transitions view set.
#include "RIRBasic.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <RIRBasicFilters.h>
#include <SourceTree.h>
#include <VEXAudioControl.h>

#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <VEXSceneListView.h>
#include <preview-state.h>
#include <rir-metatypes.h>
#include <scene-dock-main.h>
#include <source-list-host.h>

#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>
#include <rir/rir-transition.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-vertical.h>
#include <rir/calldata.h>
#include <rir/signal.h>

#include <QHash>
#include <QItemSelectionModel>
#include <QSet>
#include <QTimer>
#include <algorithm>

#include <liblog.h>
#include <vex-async.h>

namespace {

constexpr int kVirtualCamSceneOutput = 1;
constexpr int kVirtualCamSourceOutput = 2;

// The item signals of a scene, connected while the dock keeps its entry.
SignalContainer<RIRScene> sceneSignals(RIRBasic *window, rir_scene_t *scene)
{
    SignalContainer<RIRScene> container;
    container.ref = RIRScene(scene);
    signal_handler_t *handler = rir_source_get_signal_handler(rir_scene_get_source(scene));
    container.handlers.push_back(std::make_shared<RIRSignal>(handler, "item_add", RIRBasic::SceneItemAdded, window));
    container.handlers.push_back(
        std::make_shared<RIRSignal>(handler, "item_select", RIRBasic::SceneItemSelected, window));
    container.handlers.push_back(
        std::make_shared<RIRSignal>(handler, "item_deselect", RIRBasic::SceneItemDeselected, window));
    container.handlers.push_back(std::make_shared<RIRSignal>(handler, "reorder", RIRBasic::SceneReordered, window));
    container.handlers.push_back(std::make_shared<RIRSignal>(handler, "refresh", RIRBasic::SceneRefreshed, window));
    container.handlers.push_back(
        std::make_shared<RIRSignal>(handler, "item_remove", RIRBasic::SceneItemRemoved, window));
    return container;
}

} // namespace

VEXSceneListView *RIRBasic::SceneDock() const
{
    return findChild<VEXSceneListView *>(QStringLiteral("scenesFrame"));
}

RIRSource RIRBasic::GetProgramSource()
{
    // The studio mode's program scene, null when it is gone.
    return ProgramSceneSource();
}

void RIRBasic::SetScene(RIRScene scene)
{
    rir_source_t *source = scene ? rir_scene_get_source(scene) : nullptr;
    if (!source)
        return;
    if (source != currentScene) {
        ReplaceCurrentScene(rir_source_get_ref(source));
        VEX_LOG_INFO(MAIN_SCENE_MODULE, "Current scene is changed : '%s' [%p]", rir_source_get_name(source),
                     static_cast<void *>(source));
    }
    vex::preview::SetCurrentSceneSource(source);
    ui->sources->Reset(rir_scene_from_source(source));
    SortVolumeControls();
}

void RIRBasic::UpdateSceneSelection(RIRSource source)
{
    rir_scene_t *scene = source ? rir_scene_from_source(source) : nullptr;
    VEXSceneListView *dock = SceneDock();
    if (!scene || !dock)
        return;
    const QList<VEXSceneItemView *> views = dock->FindItems(QString::fromUtf8(rir_source_get_name(source)));
    if (views.isEmpty())
        return;
    VEXSceneItemView *view = views.front();
    // An entry already marked is left alone: marking it again would rebuild the source list.
    if (!view->GetCurrentFlag())
        dock->SetCurrentItem(view);
    if (view->GetData() != scene)
        OnEvent(RIR_FRONTEND_EVENT_PREVIEW_SCENE_CHANGED);
}

void RIRBasic::OnScenesCurrentItemChanged()
{
    OnEvent(RIR_FRONTEND_EVENT_PREVIEW_SCENE_CHANGED);
    OnEvent(RIR_FRONTEND_EVENT_SCENE_LIST_CHANGED);
    UpdateContextBarDeferred(false);
}

std::vector<std::string> RIRBasic::SceneDockOrder() const
{
    std::vector<std::string> order;
    for (const QString &name : VEXSceneDataMgr::Instance()->GetAllSceneName())
        order.push_back(name.toStdString());
    return order;
}

void RIRBasic::FillSceneDock()
{
    VEXSceneListView *dock = SceneDock();
    if (!dock)
        return;
    // The entries that AddScene made while the collection loaded keep their views, and with them
    // the scenes' signal connections: a second connection of a scene is the same one, and the
    // first view's deletion would end it.
    VEXSceneDataMgr *scenes = VEXSceneDataMgr::Instance();
    QHash<rir_scene_t *, VEXSceneItemView *> made;
    QSet<VEXSceneItemView *> views;
    const QMap<QString, VEXSceneVector> all = scenes->GetAllData();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        for (const VEXSceneEntry &entry : it.value())
            if (entry.second) {
                views.insert(entry.second);
                if (!made.contains(entry.second->GetData().Get()) ||
                    it.key() == scenes->GetCurrentSceneCollectionName())
                    made.insert(entry.second->GetData().Get(), entry.second);
            }
        scenes->SetDisplayVector(VEXSceneVector(), it.key());
    }
    scenes->DeleteAllData();
    const VEXSceneDisplay::DisplayMethod method = VEXSceneDisplay::ReadConfiguredMethod();
    dock->SetSceneDisplayMethod(method);
    for (const std::string &name : collection.sceneOrder) {
        RIRSourceAutoRelease source(rir_get_source_by_name(name.c_str()));
        rir_scene_t *scene = source.Get() ? rir_scene_from_source(source.Get()) : nullptr;
        if (!scene)
            continue;
        const QString shown = QString::fromStdString(name);
        VEXSceneItemView *view = made.value(scene);
        if (view) {
            made.remove(scene);
            views.remove(view);
            if (view->GetName() != shown)
                view->SetName(shown);
            view->SetSceneDisplayMethod(method);
            scenes->AddSceneData(shown, view);
        } else {
            dock->AddScene(shown, scene, sceneSignals(this, scene), true);
        }
    }
    for (VEXSceneItemView *view : std::as_const(views)) {
        view->SetRenderFlag(false);
        view->deleteLater();
    }

    // The transitions without settings, then the collection's configured ones;
    // the dock's combo keeps them.
    dock->ClearTransition();
    InitDefaultTransitions();
    const RIRSource first = dock->GetTransitionComboItem(0);
    rir_data_array_t *saved = collection.kept ? rir_data_get_array(collection.kept.get(), "transitions") : nullptr;
    dock->SetLoadTransitionsData(saved, cutTransition ? cutTransition : first.Get(), collection.transitionDuration,
                                 collection.currentTransition.c_str(), nullptr, nullptr);
    rir_data_array_release(saved);
    RIRSourceAutoRelease output(rir_get_output_source(0));
    if (output.Get() && rir_source_get_type(output.Get()) == RIR_SOURCE_TYPE_TRANSITION && currentScene)
        rir_transition_set(output.Get(), currentScene);

    dock->RefreshScene(true);
    if (currentScene)
        dock->SetCurrentItem(QString::fromUtf8(rir_source_get_name(currentScene)));
    ui->sources->Reset(currentScene ? rir_scene_from_source(currentScene) : nullptr);
    dock->SetRenderCallback();
}

void RIRBasic::InitSceneDock()
{
    vex::scenedock::SetUndoStackProvider([this] { return &undo_s; });
    // A paste in a filters window is one entry of this window's history.
    RIRBasicFilters::SetPasteRecorder([self = QPointer<RIRBasic>(this)](const QString &name, rir_source_t *source,
                                                                        rir_data_array_t *before,
                                                                        rir_data_array_t *after) {
        if (self)
            self->CreateFilterPasteUndoRedoAction(name, source, before, after);
    });
}

void RIRBasic::ClearSceneDock()
{
    VEXSceneDataMgr::Instance()->DeleteAllData();
    if (VEXSceneListView *dock = SceneDock())
        dock->ClearTransition();
    vex::preview::SetCurrentSceneSource(nullptr);
}

// ---- Scenes and items that the core creates, removes and renames.

namespace {

struct ItemSearch
{
    rir_source_t *source = nullptr;
    bool found = false;
    bool selected = false;
};

// An item of the source ends the walk it stands in: that of its group, or that of its scene. The
// scene's walk goes on after a group, so a later item of the source in the same scene decides.
bool findSourceItem(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *search = static_cast<ItemSearch *>(param);
    if (rir_sceneitem_is_group(item)) {
        rir_sceneitem_group_enum_items(item, findSourceItem, param);
        return true;
    }
    if (rir_sceneitem_get_source(item) == search->source) {
        search->found = true;
        search->selected = rir_sceneitem_selected(item);
        return false;
    }
    return true;
}

// Selects the added item alone: every other item, groups and their children included, is deselected.
bool select_one(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *added = static_cast<rir_sceneitem_t *>(param);
    if (rir_sceneitem_is_group(item))
        rir_sceneitem_group_enum_items(item, select_one, param);
    rir_sceneitem_select(item, item == added);
    return true;
}

} // namespace

void RIRBasic::AddScene(RIRSource source)
{
    rir_source_t *sceneSource = source.Get();
    rir_scene_t *scene = sceneSource ? rir_scene_from_source(sceneSource) : nullptr;
    if (!scene)
        return;
    const QString name = QString::fromUtf8(rir_source_get_name(sceneSource));

    const std::string description = QTStr("Basic.Hotkeys.SelectScene").toStdString();
    rir_hotkey_register_source(
        sceneSource, "RIRBasic.SelectScene", description.c_str(),
        [](void *data, rir_hotkey_id, rir_hotkey_t *, bool pressed) {
            if (!pressed)
                return;
            RIRBasic *window = RIRBasic::Get();
            if (!window)
                window = RIRBasic::HotkeyWindow();
            RIRSourceAutoRelease held(rir_source_get_ref(static_cast<rir_source_t *>(data)));
            if (window && held.Get())
                window->SetCurrentScene(RIRSource(held.Get()), false);
        },
        sceneSource);

    SignalContainer<RIRScene> container = sceneSignals(this, scene);

    const bool vertical = vex_is_vertical_scene(scene);
    if (vertical) {
        // A vertical scene joins the twin map, not the dock; its items' hotkeys are bound once it stands.
        if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap())
            map->addReferenceScene(name.toUtf8().constData(), RIRScene(scene));
        const RIRWeakSource weak = RIRGetWeakRef(sceneSource);
        vex_async_call(this, [weak] {
            RIRSource held = RIRGetStrongRef(weak);
            rir_scene_t *vertical = held ? rir_scene_from_source(held) : nullptr;
            if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap(); map && vertical)
                map->bindMappedVerticalItemHotkeys(RIRScene(vertical));
        });
    } else {
        // A scene made outside a load becomes the current one; during a load the dock takes the
        // entry without refreshing, and the load puts the entries in their saved order.
        VEXSceneListView *dock = SceneDock();
        if (dock && dock->FindItems(name).isEmpty()) {
            dock->AddScene(name, scene, container, loadingCollection);
            dock->RefreshScene(!loadingCollection);
        }
        if (!loadingCollection) {
            if (std::find(collection.sceneOrder.begin(), collection.sceneOrder.end(), name.toStdString()) ==
                collection.sceneOrder.end())
                collection.sceneOrder.push_back(name.toStdString());
            if (std::find(collectionSources.begin(), collectionSources.end(), sceneSource) == collectionSources.end())
                collectionSources.push_back(rir_source_get_ref(sceneSource));
        }
    }

    struct Items
    {
        RIRBasic *window;
    } items{this};
    rir_scene_enum_items(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            static_cast<Items *>(param)->window->AddSceneItem(RIRSceneItem(item));
            return true;
        },
        &items);

    SaveProject();
    if (saveBlockCount.load() == 0) {
        blog(LOG_INFO, "User added scene '%s'", qUtf8Printable(name));
        UpdateMultiviewProjectors();
    }
    // Here and not only from the list event, which the product drops while a collection loads.
    checkSceneDisplayMethod();
    OnEvent(RIR_FRONTEND_EVENT_SCENE_LIST_CHANGED);
    OnEvent(RIR_FRONTEND_EVENT_PREVIEW_SCENE_CHANGED);
}

void RIRBasic::RemoveScene(RIRSource source)
{
    rir_source_t *sceneSource = source.Get();
    rir_scene_t *scene = sceneSource ? rir_scene_from_source(sceneSource) : nullptr;
    if (!scene || vex_is_vertical_scene(scene))
        return;
    const QString name = QString::fromUtf8(rir_source_get_name(sceneSource));
    // The entry is found by its scene: its name may already be another's (a rename under way).
    VEXSceneListView *dock = SceneDock();
    for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector(QString())) {
        VEXSceneItemView *view = entry.second;
        if (!dock || !view || view->GetData() != scene)
            continue;
        // The source list showed the scene that goes.
        if (view == dock->GetCurrentItem())
            ui->sources->Reset(nullptr);
        DeletePropertiesWindowInScene(source);
        DeleteFiltersWindowInScene(source);
        dock->DeleteScene(entry.first);
        if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap())
            map->removeConfig(name.toUtf8().constData());
        if (VEXAudioControl::Exists())
            VEXAudioControl::instance()->OnSceneRemoved(source);
        break;
    }
    collection.sceneOrder.erase(
        std::remove(collection.sceneOrder.begin(), collection.sceneOrder.end(), name.toStdString()),
        collection.sceneOrder.end());
    auto held = std::find(collectionSources.begin(), collectionSources.end(), sceneSource);
    if (held != collectionSources.end()) {
        collectionSources.erase(held);
        rir_source_release(sceneSource);
    }
    SaveProject();
    if (saveBlockCount.load() == 0) {
        VEX_LOG_INFO(MAIN_SCENE_MODULE, "User Removed scene '%s'", qUtf8Printable(name));
        UpdateMultiviewProjectors();
    }
    checkSceneDisplayMethod();
    OnEvent(RIR_FRONTEND_EVENT_SCENE_LIST_CHANGED);
}

void RIRBasic::RenameSources(RIRSource source, QString newName, QString prevName)
{
    if (VEXSceneListView *dock = SceneDock())
        for (VEXSceneItemView *view : dock->FindItems(prevName))
            view->SetName(newName);
    VEXSceneDataMgr::Instance()->RenameSceneData(prevName, newName);
    for (std::string &name : collection.sceneOrder)
        if (name == prevName.toStdString())
            name = newName.toStdString();
    if (collection.currentScene == prevName.toStdString())
        collection.currentScene = newName.toStdString();
    // Pairs kept under the old name stay with another source that still carries it.
    RIRSourceAutoRelease holder(rir_get_source_by_name(prevName.toUtf8().constData()));
    ISceneItemTwinMap *map = vex::sourcelist::TwinMap();
    if (map && (!holder.Get() || holder.Get() == source.Get() || rir_source_removed(holder.Get())))
        map->renameConfig(source, prevName.toUtf8().constData(), newName.toUtf8().constData());
    // The virtual camera keeps showing the renamed source or scene.
    const std::string previous = prevName.toStdString();
    if (vcamConfig.type == kVirtualCamSourceOutput && vcamConfig.source == previous)
        vcamConfig.source = newName.toStdString();
    if (vcamConfig.type == kVirtualCamSceneOutput && vcamConfig.scene == previous)
        vcamConfig.scene = newName.toStdString();
    SaveProject();
    const char *id = source ? rir_source_get_id(source) : nullptr;
    emit sourceRenmame(qint64(reinterpret_cast<intptr_t>(source.Get())), QString::fromUtf8(id ? id : ""), newName,
                       prevName);
    if (source && rir_scene_from_source(source))
        UpdateMultiviewProjectors();
    vex_async_call(this, [this] { UpdateContextBar(false); });
    ResetUI();
}

void RIRBasic::SceneItemAdded(void *data, calldata_t *params)
{
    auto *item = static_cast<rir_sceneitem_t *>(calldata_ptr(params, "item"));
    if (!item || !vex_is_alive(item))
        return;
    auto *main = static_cast<RIRBasic *>(data);
    vex_async_call(main, [main, value = RIRSceneItem(item)] { main->AddSceneItem(value); });
}

namespace {

// The list follows a selection made elsewhere (the preview, a plug-in), on the main thread.
void queueItemSelection(void *data, calldata_t *params, bool select)
{
    auto *scene = static_cast<rir_scene_t *>(calldata_ptr(params, "scene"));
    auto *item = static_cast<rir_sceneitem_t *>(calldata_ptr(params, "item"));
    if (!scene || !item || !vex_is_alive(item))
        return;
    auto *main = static_cast<RIRBasic *>(data);
    vex_async_call(main, [main, sceneRef = RIRScene(scene), itemRef = RIRSceneItem(item), select] {
        main->SelectSceneItem(sceneRef, itemRef, select);
    });
}

} // namespace

void RIRBasic::SceneItemSelected(void *data, calldata_t *params)
{
    queueItemSelection(data, params, true);
}

void RIRBasic::SceneItemDeselected(void *data, calldata_t *params)
{
    queueItemSelection(data, params, false);
}

void RIRBasic::SceneReordered(void *data, calldata_t *params)
{
    auto *scene = static_cast<rir_scene_t *>(calldata_ptr(params, "scene"));
    auto *main = static_cast<RIRBasic *>(data);
    vex_async_call(main, [main, value = RIRScene(scene)] { main->ReorderSources(value); });
}

void RIRBasic::SceneRefreshed(void *data, calldata_t *params)
{
    auto *scene = static_cast<rir_scene_t *>(calldata_ptr(params, "scene"));
    auto *main = static_cast<RIRBasic *>(data);
    vex_async_call(main, [main, value = RIRScene(scene)] { main->RefreshSources(value); });
}

void RIRBasic::SceneItemRemoved(void *data, calldata_t *params)
{
    auto *item = static_cast<rir_sceneitem_t *>(calldata_ptr(params, "item"));
    if (!item || !vex_is_alive(item))
        return;
    auto *main = static_cast<RIRBasic *>(data);
    vex_async_call(main, [main, value = RIRSceneItem(item)] { main->RemoveSceneItem(value); });
}

void RIRBasic::RemoveSceneItem(RIRSceneItem item)
{
    if (item)
        OnRemoveSceneItem(item.Get());
}

namespace {

// The sources the scene's items show; a group's members stand for the group.
std::vector<RIRSource> sourcesShownBy(rir_scene_t *scene)
{
    std::vector<RIRSource> sources;
    auto collect = [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
        auto *found = static_cast<std::vector<RIRSource> *>(param);
        if (rir_sceneitem_is_group(item))
            vex_sceneitem_group_enum_items_all(
                item,
                [](rir_scene_t *, rir_sceneitem_t *member, void *inner) {
                    if (!rir_sceneitem_is_group(member))
                        static_cast<std::vector<RIRSource> *>(inner)->emplace_back(rir_sceneitem_get_source(member));
                    return true;
                },
                found);
        else
            found->emplace_back(rir_sceneitem_get_source(item));
        return true;
    };
    if (scene)
        rir_scene_enum_items(scene, collect, &sources);
    return sources;
}

} // namespace

void RIRBasic::DeletePropertiesWindowInScene(RIRSource scene)
{
    for (const RIRSource &source : sourcesShownBy(scene ? rir_scene_from_source(scene) : nullptr))
        DeletePropertiesWindow(source);
}

void RIRBasic::DeleteFiltersWindowInScene(RIRSource scene)
{
    for (const RIRSource &source : sourcesShownBy(scene ? rir_scene_from_source(scene) : nullptr))
        DeleteFiltersWindow(source);
}

void RIRBasic::AddSceneItem(RIRSceneItem item)
{
    rir_sceneitem_t *added = item.Get();
    if (!added)
        return;
    rir_scene_t *scene = rir_sceneitem_get_scene(added);
    if (scene && currentScene && rir_scene_get_source(scene) == currentScene && !vex_is_vertical_sceneitem(added)) {
        // A press on the list before the addition does not carry over to the selection below.
        ui->sources->resetMousePressed();
        // Only the new row (a group rebuilds the list): the other rows keep their widgets.
        ui->sources->GetStm()->Add(added);
        productSceneItemAdded(added);
        // The still thumbnails take the new item once it has drawn.
        QTimer::singleShot(200, this, [this] {
            if (vex_get_app_exiting())
                return;
            if (VEXSceneListView *dock = SceneDock())
                dock->RefreshSceneThumbnail();
        });
    }
    if (saveBlockCount.load() != 0)
        return;
    SaveProject();
    rir_source_t *source = rir_sceneitem_get_source(added);
    blog(LOG_INFO, "User added source '%s' (%s) to scene '%s'", rir_source_get_name(source), rir_source_get_id(source),
         scene ? rir_source_get_name(rir_scene_get_source(scene)) : "");

    // The new item takes over the selection of the same source in the last other scene showing it.
    struct Walk
    {
        rir_scene_t *own;
        ItemSearch search;
    } walk{scene, {source}};
    rir_enum_scenes(
        [](void *param, rir_source_t *other) {
            auto *w = static_cast<Walk *>(param);
            rir_scene_t *otherScene = rir_scene_from_source(other);
            if (otherScene && otherScene != w->own) {
                ItemSearch local{w->search.source};
                rir_scene_enum_items(otherScene, findSourceItem, &local);
                if (local.found)
                    w->search = local;
            }
            return true;
        },
        &walk);
    if (walk.search.found)
        ui->sources->SelectItem(added, walk.search.selected, true);
    else if (vex_is_dual_output_on())
        vex_scene_enum_items_all(scene, select_one, added);
    else
        rir_scene_enum_items(scene, select_one, added);
}

void RIRBasic::SelectSceneItem(RIRScene scene, RIRSceneItem item, bool select)
{
    if (!scene || !currentScene || rir_scene_get_source(scene) != currentScene || selectionUpdatesIgnored)
        return;
    if (item && vex_is_vertical_sceneitem(item) && !vex_is_dual_output_on())
        return;
    const QSignalBlocker block(ui->sources);
    ui->sources->SelectItem(item, select, false);
    vex_async_call(this, [this] { UpdateContextBar(false); });
    UpdateEditMenu();
}

namespace {

// The source list follows the current scene, except for the reorders it makes itself (a drop of its rows).
bool listFollows(rir_scene_t *scene, rir_source_t *current, const SourceTree *list)
{
    return scene && current && rir_scene_get_source(scene) == current && !list->dropReorderActive;
}

} // namespace

void RIRBasic::ReorderSources(RIRScene scene)
{
    if (!listFollows(scene, currentScene, ui->sources))
        return;
    // Rows move with their widgets and selection; items the list lacks rebuild it.
    ui->sources->ReorderItems();
    if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap())
        map->switchToDualOutputMode();
    SaveProject();
}

void RIRBasic::RefreshSources(RIRScene scene)
{
    if (!listFollows(scene, currentScene, ui->sources))
        return;
    ui->sources->RefreshItems();
    SaveProject();
}

void RIRBasic::AddUndoAction(const QString &name, const RIRUndoFunction &undo, const RIRUndoFunction &redo,
                             const std::string &undoData, const std::string &redoData, bool repeatable)
{
    undo_s.add_action(name, undo, redo, undoData, redoData, repeatable);
}

int RIRBasic::GetTopSelectedSourceItem()
{
    QModelIndexList selected =
        ui->sources->selectionModel() ? ui->sources->selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty())
        return -1;
    std::sort(selected.begin(), selected.end());
    return selected.front().row();
}

RIRSceneItem RIRBasic::GetSceneItem(QListWidgetItem *item)
{
    return item ? item->data(Qt::UserRole).value<RIRSceneItem>() : RIRSceneItem();
}

rir_sceneitem_t *RIRBasic::GetCurrentSceneItem()
{
    auto *model = qobject_cast<SourceTreeModel *>(ui->sources->model());
    const int row = GetTopSelectedSourceItem();
    return model && row >= 0 && row < model->rowCount() ? model->Get(row) : nullptr;
}
