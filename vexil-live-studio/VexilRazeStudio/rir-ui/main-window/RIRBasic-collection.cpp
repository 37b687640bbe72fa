// The main window's scene collection: save scheduling, the save, loading
// with the backup and the fall-back to an empty collection, clearing.
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "RIRBasicProjectors.h"
#include "main-window-log.h"
#include "ISceneCollections.h"
#include "RIRBasicPreview.h"
#include "RIRBasicStudioMode.h"
#include "collection-load.h"
#include "recording-tools.h"
#include "ui_RIRBasic.h"

#include <RIRBasicFilters.h>
#include <SourceTree.h>
#include <VEXAudioControl.h>
#include <VEXDrawPenMgr.h>
#include <VEXSceneDataMgr.h>
#include <IMixerOrder.h>
#include <VEXSceneListView.h>

#include <RIRApp.h>
#include <global-vars.h>
#include <qt-wrappers.h>

#include <liblog.h>
#include <vex-performance.h>

#include <rir/bmem.h>
#include <rir/rir-display.h>
#include <rir/platform.h>
#include <rir/rir-scene.h>
#include <rir/rir-transition.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>
#include <RIRStudioAPI.h>

#include <QApplication>
#include <QScrollBar>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>
#include <QMessageBox>
#include <QMetaObject>
#include <vex-async.h>

namespace {

std::vector<std::string> librir_scene_names()
{
    std::vector<std::string> names;
    rir_enum_scenes(
        [](void *param, rir_source_t *source) {
            if (const char *name = rir_source_get_name(source))
                static_cast<std::vector<std::string> *>(param)->emplace_back(name);
            return true;
        },
        &names);
    return names;
}

// The saved order first, then any scene it does not name.
std::vector<std::string> ordered_scenes(const std::vector<std::string> &saved)
{
    const std::vector<std::string> existing = librir_scene_names();
    std::vector<std::string> order;
    for (const std::string &name : saved)
        if (std::find(existing.begin(), existing.end(), name) != existing.end())
            order.push_back(name);
    for (const std::string &name : existing)
        if (std::find(order.begin(), order.end(), name) == order.end())
            order.push_back(name);
    return order;
}

// The saved order when it names every scene of the collection; otherwise the
// order the scenes were loaded in, as it is.
std::vector<std::string> loaded_scene_order(const std::vector<std::string> &saved)
{
    const std::vector<std::string> existing = librir_scene_names();
    std::vector<std::string> order;
    for (const std::string &name : saved)
        if (std::find(existing.begin(), existing.end(), name) != existing.end() &&
            std::find(order.begin(), order.end(), name) == order.end())
            order.push_back(name);
    if (order.empty() || order.size() != existing.size())
        return existing;
    return order;
}

VEXPreviewLayout layoutOf(const RIRBasicPreview *preview)
{
    VEXPreviewLayout layout;
    layout.locked = preview->UserLocked();
    layout.scalingEnabled = preview->IsFixedScaling();
    layout.scalingLevel = preview->GetScalingLevel();
    layout.scrollX = preview->GetScrollX();
    layout.scrollY = preview->GetScrollY();
    return layout;
}

// The saved zoom and offsets of a fixed-scaled preview; the preview is told
// when its fixed scaling changes, and a shown one that it was resized (one
// not shown yet lays itself out when it shows: told before, the window sized
// its context bar for no width and left the source actions disabled).
void applyScaling(RIRBasicPreview *preview, const VEXPreviewLayout &layout)
{
    if (layout.scalingEnabled) {
        preview->SetScalingLevel(layout.scalingLevel);
        preview->SetScrollingOffset(layout.scrollX, layout.scrollY);
    }
    if (preview->IsFixedScaling() != layout.scalingEnabled) {
        preview->SetFixedScaling(layout.scalingEnabled);
        emit preview->fixedScalingChanged(layout.scalingEnabled);
    }
    if (preview->isVisible())
        emit preview->DisplayResized();
}

// The preview draws the main window's scene once (again): clearing the scene data took it away.
void attach_preview_draw(RIRBasic *window, rir_display_t *display)
{
    if (!display)
        return;
    rir_display_remove_draw_callback(display, RIRBasic::RenderMain, window);
    rir_display_add_draw_callback(display, RIRBasic::RenderMain, window);
}

void tell_user(QWidget *parent, const QString &text)
{
    auto *box =
        new QMessageBox(QMessageBox::Warning, QTStr("Scene.Collection.Message.Title"), text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("collectionLoadMessage"));
    box->setProperty("vexStartupMessage", true); // the launch wizard waits for it
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// A collection loaded from its backup: the damaged file is kept aside and the backup's text takes
// its place, so that the next save does not rotate the damaged file over the good backup.
void keep_damaged_collection_aside(QWidget *parent, const char *file)
{
    const std::filesystem::path path(file);
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return; // only missing: the next save writes it
    const std::filesystem::path aside = path.string() + ".damaged";
    std::filesystem::rename(path, aside, error);
    if (error) {
        blog(LOG_ERROR, "Could not keep the damaged collection '%s' aside: %s", file, error.message().c_str());
        return;
    }
    const std::string backup = path.string() + ".bak";
    if (char *text = os_quick_read_utf8_file(backup.c_str())) {
        if (!os_quick_write_utf8_file_safe(file, text, 0, false, "tmp", nullptr))
            blog(LOG_ERROR, "Could not restore '%s' from its backup", file);
        bfree(text);
    }
    tell_user(
        parent,
        QTStr("Scene.Collection.BackupLoaded").arg(QString::fromUtf8(file), QString::fromStdString(aside.string())));
}

} // namespace

std::string RIRBasic::CurrentCollectionPath() const
{
    config_t *global = GetGlobalConfig();
    // An absent name gives no path; an empty one still formats (only a failed format or resolve fails).
    const char *file =
        global ? config_get_string(global, config::kSectionBasic, config::kSceneCollectionFile) : nullptr;
    if (!file)
        return {};
    char relative[1024];
    char path[1024];
    if (snprintf(relative, sizeof(relative), "VexilRazeStudio/basic/scenes/%s.json", file) < 1)
        return {};
    if (GetAppConfigPath(path, sizeof(path), relative) < 1)
        return {};
    return path;
}

void RIRBasic::SaveProject()
{
    if (saveBlockCount.load() != 0)
        return;
    projectDirty = true;
    vex_async_call(this, [this] { SaveProjectDeferred(); });
}

void RIRBasic::SaveProjectNow()
{
    if (saveBlockCount.load() != 0)
        return;
    projectDirty = true;
    SaveProjectDeferred();
}

void RIRBasic::SaveProjectDeferred()
{
    if (saveBlockCount.load() != 0 || !projectDirty)
        return;
    projectDirty = false;
    const std::string path = CurrentCollectionPath();
    if (path.empty())
        return;
    Save(path.c_str());
}

void RIRBasic::DeferSaveBegin()
{
    ++saveBlockCount;
}

void RIRBasic::DeferSaveEnd()
{
    const int64_t before = saveBlockCount.fetch_sub(1);
    if (before == 1 && saveBlockCount.load() == 0) {
        projectDirty = true;
        vex_async_call(this, [this] { SaveProjectDeferred(); });
    }
}

rir_source_t *RIRBasic::GetCurrentScene()
{
    std::lock_guard<std::mutex> lock(currentSceneLock);
    return currentScene ? rir_source_get_ref(currentScene) : nullptr;
}

void RIRBasic::ReplaceCurrentScene(rir_source_t *reference)
{
    rir_source_t *previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(currentSceneLock);
        previous = std::exchange(currentScene, reference);
    }
    // Released outside the lock: the last release destroys the scene, which may signal.
    rir_source_release(previous);
}

// The dock's configured transitions and duration are what the collection
// saves; a saved transition whose type is not available here is written back
// as it was read rather than lost.
void RIRBasic::KeepDockTransitions()
{
    VEXSceneListView *dock = SceneDock();
    if (!dock || dock->GetTransitionComboBoxCount() == 0)
        return;
    rir_data_array_t *configured = dock->SaveTransitions();
    if (!configured)
        return;
    if (!collection.kept)
        collection.kept = vex_data_ref(rir_data_create());
    rir_data_array_t *read = rir_data_get_array(collection.kept.get(), "transitions");
    for (size_t i = 0; i < rir_data_array_count(read); ++i) {
        rir_data_t *entry = rir_data_array_item(read, i);
        const char *id = rir_data_get_string(entry, "id");
        if (!rir_source_get_display_name(id))
            rir_data_array_push_back(configured, entry);
        rir_data_release(entry);
    }
    rir_data_array_release(read);
    rir_data_set_array(collection.kept.get(), "transitions", configured);
    rir_data_array_release(configured);
    collection.transitionDuration = dock->GetTransitionDurationValue();
}

void RIRBasic::Save(const char *file)
{
    if (collectionSaveRefused && refusedCollectionPath == file) {
        VEX_LOG_WARN(MAIN_FRAME_MODULE, "collection not saved: its file and backup are kept for recovery");
        return;
    }
    blog(LOG_INFO, "----------- prepare save sources");
    const uint64_t start = os_gettime_ns();

    config_t *global = GetGlobalConfig();
    const char *name = global ? config_get_string(global, config::kSectionBasic, config::kSceneCollection) : nullptr;
    collection.name = name ? name : "";
    // The dock holds the order the user gave the scenes.
    if (const std::vector<std::string> docked = SceneDockOrder(); !docked.empty())
        collection.sceneOrder = docked;
    collection.sceneOrder = ordered_scenes(collection.sceneOrder);
    if (currentScene && rir_source_get_name(currentScene))
        collection.currentScene = rir_source_get_name(currentScene);
    // The scene on the program now; the current scene when none is held.
    if (const RIRSource program = GetProgramScene(); program && rir_source_get_name(program))
        collection.programScene = rir_source_get_name(program);
    else
        collection.programScene = collection.currentScene;
    if (!moduleSaveData)
        moduleSaveData = rir_data_create();
    KeepDockTransitions();
    if (!collection.kept)
        collection.kept = vex_data_ref(rir_data_create());
    productCollectionKeptSaving(collection.kept.get());

    collection.savedProjectors = OpenProjectorRecords();
    if (api)
        api->on_save(moduleSaveData);
    // The vertical layout stays in the file once dual output was on in this run (or the file
    // had it), also while dual output is off.
    const bool withVertical = vex_is_dual_output_on() || collection.loadedDualOutput ||
                              (sceneCollections && sceneCollections->DualOutputOpened());
    rir_data_t *data = vex_collection_build(collection, moduleSaveData, recentColorConfig);
    // The previews' lock and scaling and the virtual camera as they are now,
    // in the collection and its dual-output copy.
    const auto setLive = [this](rir_data_t *target) {
        vex_collection_set_preview_layout(target, layoutOf(ui->preview), false);
        if (verticalDisplay)
            vex_collection_set_preview_layout(target, layoutOf(verticalDisplay), true);
        if (vcamEnabled)
            vex_collection_set_vcam_config(target, vcamConfig);
    };
    setLive(data);
    if (IMixerOrder *order = MixerOrder())
        order->Save(data);
    if (sceneCollections)
        sceneCollections->CollectionSaving(data);
    // Built from the finished object, so that it carries every key written above.
    if (withVertical)
        vex_collection_add_dual_output(data);
    if (!vex_collection_write(data, file)) {
        blog(LOG_ERROR, "Could not save scene data to %s", file);
        // Told once until a save works again; each later change tries again.
        if (!collectionSaveFailureTold)
            tell_user(this, QTStr("Scene.Collection.SaveFailed").arg(QString::fromUtf8(file)));
        collectionSaveFailureTold = true;
    } else {
        collectionSaveFailureTold = false;
    }
    rir_data_release(data);
    blog(LOG_INFO, "----------- finish save sources");
    const uint64_t elapsed = os_gettime_ns() - start;
    if (elapsed >= 501000000ULL) {
        const unsigned long long ms = elapsed / 1000000ULL;
        const std::string text = std::to_string(ms);
        const vex_log_fields_t fields{{"SaveCollectionDuration", text.c_str()}};
        vex_logex(false, VEX_LOG_LEVEL_INFO, MAIN_FRAME_MODULE, __FILE__, __LINE__, fields, 1,
                  "RIRBasic::Save take %llu ms", ms);
    }
}

void RIRBasic::ClearSceneData()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "ClearSceneData", __FILE__, __LINE__,
                                              "");
    ++saveBlockCount;
    setCursor(Qt::WaitCursor);
    CloseDialogs();
    // Nothing draws the sources while they go; the next load draws again.
    if (rir_display_t *display = ui->preview->GetDisplayHandle())
        rir_display_remove_draw_callback(display, RIRBasic::RenderMain, this);
    // The item map lets go of the twins first, then the scene views go, then the product
    // lets go of its music, then the mixer is cleared.
    if (sceneCollections)
        sceneCollections->CollectionClearing();
    VEXSceneDataMgr::Instance()->DeleteAllData();
    productSceneDataClearing();
    ClearProjectors();
    vex::performance::VEXRangeStats volumeControls(vex::performance::VEXStats::top(), "ClearVolumeControls",
                                                   "ClearSceneData", __FILE__, __LINE__, "");
    ClearVolumeControls();
    // The virtual camera shows the program view while no collection stands.
    if (vcamEnabled) {
        vcamConfig.type = 3;
        if (outputHandler.operator->())
            outputHandler->UpdateVirtualCamOutputSource();
    }
    ui->sources->Reset(nullptr);
    ClearSceneDock();
    volumeControls.complete();
    vex::performance::VEXRangeStats moduleData(vex::performance::VEXStats::top(), "collectionModuleData",
                                               "ClearSceneData", __FILE__, __LINE__, "");
    ReplaceCurrentScene(nullptr);
    if (moduleSaveData) {
        rir_data_release(moduleSaveData);
        moduleSaveData = nullptr;
    }
    // Copied sources and filters belong to the collection that goes.
    clipboard.clear();
    copyFiltersSource = RIRWeakSource();
    RIRBasicFilters::ClearCopiedFilter();
    for (rir_source_t *source : collectionSources)
        rir_source_release(source);
    collectionSources.clear();
    // The watermark keeps its channel while it exists.
    vex_collection_clear_sources(WatermarkChannel());
    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CLEANUP);
    // Nothing the undo history holds belongs to the next collection.
    undo_s.clear();
    moduleData.complete();
    vex::performance::VEXRangeStats posted(vex::performance::VEXStats::top(), "sendPostedEvents", "ClearSceneData",
                                           __FILE__, __LINE__, "");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    while (rir_wait_for_destroy_queue())
        QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    posted.complete();
    unsetCursor();
    collection = VEXCollectionState{};
    vex::performance::VEXRangeStats accumulate(vex::performance::VEXStats::top(), "accumulate", "ClearSceneData",
                                               __FILE__, __LINE__, "");
    const std::vector<std::string> remaining = vex_collection_remaining_sources();
    accumulate.complete();
    if (!remaining.empty()) {
        // Saving stays blocked: the next load refuses to mix collections.
        if (!sceneClearFailed) {
            std::string names;
            for (const std::string &name : remaining)
                names += "\n- " + name;
            blog(LOG_ERROR, "Not all sources were cleared when clearing scene data:\n%s\n", names.c_str());
        }
        sceneClearFailed = true;
        return;
    }
    --saveBlockCount;
    blog(LOG_INFO, "All scene data cleared");
    blog(LOG_INFO, "------------------------------------------------");
}

void RIRBasic::CreateDefaultScene(bool firstStart)
{
    ++saveBlockCount;
    // The translation, or the key itself when the locale has none.
    const QByteArray name = QTStr("Basic.Scene.first").toUtf8();
    const char *sceneName = name.constData();
    rir_scene_t *scene = rir_scene_create(sceneName);
    if (firstStart)
        CreateFirstRunSources();
    ReplaceCurrentScene(rir_source_get_ref(rir_scene_get_source(scene)));
    collectionSources.push_back(rir_source_get_ref(currentScene));
    collection.currentScene = sceneName;
    collection.programScene = sceneName;
    collection.sceneOrder = {sceneName};
    collection.transitionDuration = 300;
    DisableRelativeCoordinates(true);
    // A new collection starts on the cut transition, without recent colours.
    if (const char *cut = rir_source_get_display_name("cut_transition"))
        collection.currentTransition = cut;
    if (recentColorConfig)
        rir_data_release(recentColorConfig);
    recentColorConfig = rir_data_create();
    // Switched to as a load switches: the log's "Switched to scene" line, the selection and the
    // views follow the new scene, and the drawing pen starts on it with its tools reset.
    const bool wasLoading = std::exchange(loadingCollection, true);
    SetCurrentScene(RIRSource(rir_scene_get_source(scene)), true);
    loadingCollection = wasLoading;
    rir_scene_release(scene);
    --saveBlockCount;
    attach_preview_draw(this, ui->preview->GetDisplayHandle());
}

void RIRBasic::pauseStatistics(bool pause)
{
    vex_enable_render_drop(!pause);
}

void RIRBasic::Load(const char *file)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "Load", __FILE__, __LINE__, "");
    vex::performance::VEXFunctionStats loadData(vex::performance::VEXStats::top(), "LoadData", __FILE__, __LINE__, "");
    // Loading stalls the render loop: its lag and dropped frames are not counted meanwhile.
    pauseStatistics(true);
    const std::unique_ptr<RIRBasic, void (*)(RIRBasic *)> resume(
        this, [](RIRBasic *window) { window->pauseStatistics(false); });
    ++saveBlockCount;
    // The callers cleared the scene data; the context bar showed one of its sources. Its toolbar
    // goes, and so do its name and buttons: after a template's install the bar still named the
    // old collection's source and its Filters button opened nothing. A selection in the loaded
    // collection fills the bar again.
    ClearContextBar();
    ui->contextSourceIcon->hide();
    ui->contextSourceIconSpacer->show();
    ui->contextSourceLabel->SetText(QTStr("ContextBar.NoSelectedSource"));
    ui->sourceFiltersButton->setEnabled(false);
    ui->sourcePropertiesButton->setEnabled(false);
    ui->sourceInteractButton->hide();
    if (sceneClearFailed) {
        // The last clearing left sources behind: saving stays blocked and the program ends.
        RIRMessageBox::critical(this, QTStr("SourceLeak.Title"), QTStr("SourceLeak.Text"));
        window()->close();
        return;
    }
    loadingCollection = true;
    collectionSaveRefused = false;
    refusedCollectionPath.clear();

    VEXCollectionRead read = vex_collection_read(file);
    // A file with a "dualOutput" object loads that object: it holds the collection with both canvases' sources.
    rir_data_t *dual = read.data ? rir_data_get_obj(read.data, "dualOutput") : nullptr;
    rir_data_t *data = dual ? dual : read.data;
    // Coordinates of version 1: the sources load on the canvas they were made for, and the
    // file is kept once as it was (".v1") before it is saved in the current form.
    const std::optional<std::pair<uint32_t, uint32_t>> v1Resolution = vex_collection_v1_resolution(read.data);
    bool resetVideoAfterLoad = false;
    if (v1Resolution) {
        rir_video_info video = {};
        bool resetFailed = !rir_get_video_info(&video);
        if (!resetFailed && (v1Resolution->first != video.base_width || v1Resolution->second != video.base_height)) {
            video.base_width = v1Resolution->first;
            video.base_height = v1Resolution->second;
            resetFailed = rir_reset_video(&video) != RIR_VIDEO_SUCCESS;
            resetVideoAfterLoad = !resetFailed;
        }
        const std::string backup = std::string(file) + ".v1";
        if (!resetFailed && !loadRemigrating && !std::filesystem::exists(backup) &&
            !rir_data_save_json_safe(read.data, backup.c_str(), "tmp", nullptr))
            blog(LOG_WARNING, "Failed to create a backup of existing scene collection data!");
    }
    bool loaded = false;
    bool masterMuteSaved = false;
    if (read.data) {
        if (read.result == VEXCollectionReadResult::LoadedBackup) {
            blog(LOG_WARNING, "Scene collection '%s' could not be read, loaded its backup", file);
            keep_damaged_collection_aside(this, file);
        }
        // After the start, the events posted while the old collection was cleared are delivered
        // before the new one's data is read, so that none of them acts on the new collection.
        if (collectionLoaded) {
            vex::performance::VEXRangeStats posted(vex::performance::VEXStats::top(), "sendPostedEvents", "LoadData",
                                                   __FILE__, __LINE__, "");
            QCoreApplication::sendPostedEvents();
        }
        // The modules see their data before any source exists.
        rir_data_t *modules = rir_data_get_obj(data, "modules");
        if (moduleSaveData)
            rir_data_release(moduleSaveData);
        moduleSaveData = modules;
        if (api && moduleSaveData)
            api->on_preload(moduleSaveData);
        // The saved mixer order is read before the scenes exist, so their
        // creation keeps it; the global devices join it as each is loaded.
        IMixerOrder *order = MixerOrder();
        if (order)
            order->Load(data);
        if (VEXAudioControl::Exists())
            masterMuteSaved = VEXAudioControl::instance()->CheckMasterAudioStatus(data);
        blog(LOG_INFO, "----------- prepare load sources");
        const uint64_t start = os_gettime_ns();
        VEXCollectionLoadOptions options;
        options.remigrate = loadRemigrating;
        options.keepSponsor = [this](rir_source_t *source) { return productKeepsSponsorSource(source); };
        // Each global audio device enters the mixer order before the scenes are created, so that a
        // scene without a stored order starts with the devices.
        options.globalDeviceLoaded = [order](rir_source_t *device) {
            const char *uuid = rir_source_get_uuid(device);
            const char *name = rir_source_get_name(device);
            if (order && uuid && *uuid)
                order->Insert(std::string(), uuid, name ? name : "");
        };
        // A long load keeps the window painted: pending events, without user input, after each source.
        options.sourceLoaded = [](rir_source_t *) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 100);
        };
        // The file itself: the reader picks its "dualOutput" object and notes that the file had one.
        loaded = vex_collection_apply(read.data, collection, collectionSources, options);
        if (v1Resolution)
            collection.migrationBaseSize = v1Resolution;
        // The core keeps absolute coordinates: every loaded collection is saved so.
        DisableRelativeCoordinates(true);
        productCollectionKeptLoaded(collection.kept.get());
        if (loaded) {
            blog(LOG_INFO, "------------- finish load sources");
            const unsigned seconds = unsigned((os_gettime_ns() - start) / 1000000000ULL);
            const QByteArray name = QByteArray::fromStdString(ExtractFileName(file));
            const QList<QPair<QByteArray, QByteArray>> fields = {
                {"loadSceneDuration", QStringLiteral("%1 seconds").arg(seconds).toUtf8()}, {"collection_name", name}};
            VEX_LOGEX(VEX_LOG_LEVEL_INFO, MAIN_SCENE_MODULE, vex_to_fields(fields),
                      "rir_load_sources take %u seconds for %s", seconds, name.constData());
        }
    }
    if (resetVideoAfterLoad)
        ResetVideo();

    if (read.result == VEXCollectionReadResult::Unreadable) {
        // Neither the file nor its backup parses: keep both as they are.
        collectionSaveRefused = true;
        refusedCollectionPath = file;
        blog(LOG_ERROR, "Scene collection '%s' and its backup could not be read; both are kept", file);
        tell_user(this, QTStr("Scene.Collection.Unreadable").arg(QString::fromUtf8(file)));
    }

    if (!loaded) {
        if (dual)
            rir_data_release(dual);
        if (read.data)
            rir_data_release(read.data);
        blog(LOG_INFO, "No scene file found, creating default scene");
        CreateDefaultScene(true);
        --saveBlockCount;
        loadingCollection = false;
        FillSceneDock();
        InitSceneCollections();
        previewScrollBarsShown = false;
        ui->previewXScrollBar->hide();
        ui->previewYScrollBar->hide();
        if (!collectionSaveRefused)
            SaveProjectNow();
        return;
    }

    // The collection's name and its file's base name are the configured ones: saves go to
    // that name in the collections folder, wherever the loaded file lay.
    if (config_t *global = GetGlobalConfig()) {
        if (!collection.name.empty())
            config_set_string(global, config::kSectionBasic, config::kSceneCollection, collection.name.c_str());
        config_set_string(global, config::kSectionBasic, config::kSceneCollectionFile, ExtractFileName(file).c_str());
    }

    // The command line's starting scene is taken once, by the first load: the program shows it,
    // and so does the preview unless studio mode is on. A name that is not a scene here falls
    // back to the file's current and program scenes.
    if (std::string starting = std::exchange(GlobalVars::opt_starting_scene, std::string()); !starting.empty()) {
        const auto isScene = [](const std::string &name) {
            RIRSourceAutoRelease found(name.empty() ? nullptr : rir_get_source_by_name(name.c_str()));
            return found.Get() && rir_scene_from_source(found.Get());
        };
        const bool studioOn = IsPreviewProgramMode();
        if (isScene(starting) && (!studioOn || isScene(collection.currentScene))) {
            collection.programScene = starting;
            if (!studioOn)
                collection.currentScene = starting;
        } else {
            blog(LOG_WARNING, "Starting scene '%s' not found, loading the collection's current scene",
                 starting.c_str());
        }
    }
    rir_source_t *scene =
        collection.currentScene.empty() ? nullptr : rir_get_source_by_name(collection.currentScene.c_str());
    if (scene && !rir_scene_from_source(scene)) {
        rir_source_release(scene);
        scene = nullptr;
    }
    // No current scene named: the first scene of the dock's order.
    if (!scene && collection.currentScene.empty()) {
        for (const std::string &name : loaded_scene_order(collection.sceneOrder)) {
            RIRSourceAutoRelease found(rir_get_source_by_name(name.c_str()));
            if (found.Get() && rir_scene_from_source(found.Get())) {
                scene = rir_source_get_ref(found.Get());
                break;
            }
        }
    }
    if (!scene) {
        const std::vector<std::string> names = librir_scene_names();
        if (!names.empty())
            scene = rir_get_source_by_name(names.front().c_str());
    }
    ReplaceCurrentScene(scene);
    // In studio mode the program gets the saved program scene (or the current one) below.
    const bool studio = IsPreviewProgramMode();
    if (scene) {
        collection.currentScene = rir_source_get_name(scene);
        if (!studio)
            rir_set_output_source(0, scene);
    }
    collection.sceneOrder = loaded_scene_order(collection.sceneOrder);

    FillSceneDock();
    // The switch of a user's click, forced: the scene dock's selection, the context bar, the edit
    // menu and the log's "Switched to scene" line follow the loaded scene (the preview in studio mode).
    if (scene)
        SetCurrentScene(RIRSource(scene), true);
    if (studio && scene) {
        RIRSourceAutoRelease program(
            collection.programScene.empty() ? nullptr : rir_get_source_by_name(collection.programScene.c_str()));
        TransitionToScene(
            program.Get() && rir_scene_from_source(program.Get()) ? RIRSource(program.Get()) : RIRSource(scene), true);
    }
    if (VEXAudioControl::Exists())
        VEXAudioControl::instance()->InitControlStatus(data, masterMuteSaved);
    if (sceneCollections)
        sceneCollections->CollectionLoaded(data);
    rir_data_t *colors = rir_data_get_obj(data, "source_recent_color_config");
    if (!colors)
        colors = rir_data_create();
    if (recentColorConfig)
        rir_data_release(recentColorConfig);
    recentColorConfig = colors;
    SortVolumeControls();

    config_t *global = GetGlobalConfig();
    if (global && config_get_bool(global, config::kSectionBasicWindow, config::kSaveProjectors) &&
        rir_data_has_user_value(data, "saved_projectors")) {
        projectors->SetSaved(collection.savedProjectors);
        OpenSavedProjectors();
        activateWindow();
    }

    // The previews' lock and scaling; the drawing pen keeps the horizontal one locked.
    const VEXPreviewLayout horizontal = vex_collection_preview_layout(data, false);
    ui->preview->SetUserLocked(horizontal.locked);
    const bool locked = horizontal.locked || VEXDrawPenMgr::Instance()->IsDrawPenMode();
    ui->preview->SetLocked(locked);
    ui->actionLockPreview->setChecked(locked);
    const VEXPreviewLayout vertical = vex_collection_preview_layout(data, true);
    if (vertical.locked) {
        RIRBasicPreview *display = CreateVerticalDisplay();
        display->SetUserLocked(true);
        display->SetLocked(true);
    }
    if (!horizontal.scalingEnabled) {
        previewScrollBarsShown = false;
        ui->previewXScrollBar->hide();
        ui->previewYScrollBar->hide();
    }
    applyScaling(ui->preview, horizontal);
    // The vertical preview takes its scaling even before dual output shows it.
    if (!verticalDisplay)
        CreateVerticalDisplay()->hide();
    applyScaling(verticalDisplay, vertical);

    if (vcamEnabled)
        vcamConfig = vex_collection_vcam_config(data);

    // The modules get their data back once the collection stands.
    if (api && moduleSaveData)
        api->on_load(moduleSaveData);
    if (dual)
        rir_data_release(dual);
    rir_data_release(read.data);

    vex_collection_log_scenes(collection.sceneOrder);
    // Still blocked from saving: a collection without missing files opens no notice.
    vex_check_missing_files_after_load(this);
    attach_preview_draw(this, ui->preview->GetDisplayHandle());

    --saveBlockCount;
    if (vcamEnabled && outputHandler.operator->())
        outputHandler->UpdateVirtualCamOutputSource();
    // The drawing pen takes the loaded scene with its tools reset.
    if (currentScene)
        UpdateDrawPenView(RIRSource(currentScene), true);
    OnEvent(RIR_FRONTEND_EVENT_SCENE_CHANGED);
    OnEvent(RIR_FRONTEND_EVENT_PREVIEW_SCENE_CHANGED);
    loadingCollection = false;
    if (VEXSceneListView *dock = SceneDock())
        dock->RefreshScene(true);
}
