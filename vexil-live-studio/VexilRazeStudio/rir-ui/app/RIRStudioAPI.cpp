#include "RIRStudioAPI.h"
#include "app-constants.h"

#include "RIRApp.h"
#include "RIRDockOri.h"
#include "app-log.h"

#include <utility>
#include <vector>
#include <rir/bmem.h>
#include <rir/platform.h>
#include <rir/config-file.h>
#include <rir/calldata.h>
#include <rir/proc.h>
#include <rir/rir-output.h>

#include <vex-async.h>

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QThread>

#include <algorithm>
#include <type_traits>

namespace {
constexpr const char *kModule = "main/frontend-api";

template <typename R> R neutral()
{
    if constexpr (!std::is_void_v<R>)
        return R{};
}

char *copyText(const QString &text)
{
    if (text.isEmpty())
        return nullptr;
    const QByteArray utf8 = text.toUtf8();
    return static_cast<char *>(bmemdup(utf8.constData(), size_t(utf8.size()) + 1));
}

// A stored value as it is, an empty one included; null only when it is unset.
char *copyValue(const char *value)
{
    return value ? bstrdup(value) : nullptr;
}

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

template <typename List, typename Entry> void addOnce(List &list, const Entry &entry)
{
    if (std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(entry);
}

template <typename List, typename Entry> void removeFirst(List &list, const Entry &entry)
{
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end())
        list.erase(it);
}

// The application's, or the one set for a process without the application object.
config_t *globalConfig()
{
    return GetGlobalConfig();
}

bool appExiting()
{
    return vex_get_app_exiting();
}
} // namespace

#define RIR_STUDIO_DEFINE_PRODUCT(kind, result, name, forwarder, parameters, arguments)                                \
    result RIRStudioProductSlots::name parameters                                                                      \
    {                                                                                                                  \
        VEX_LOG_DEBUG(kModule, "%s: not available yet", #name);                                                        \
        return neutral<result>();                                                                                      \
    }
VEX_FRONTEND_CALLBACK_LIST(RIR_STUDIO_DEFINE_PRODUCT)
#undef RIR_STUDIO_DEFINE_PRODUCT

namespace {
// The newest table; its host is the current main window's.
RIRStudioAPI *g_newestTable = nullptr;
// Every table made: modules may call the frontend until librir has shut down, so the tables
// outlive their windows and go only then.
std::vector<RIRStudioAPI *> g_tables;
// The table the frontend API calls now (the last one installed).
RIRStudioAPI *g_installedTable = nullptr;
} // namespace

RIRStudioAPI::RIRStudioAPI(QMainWindow *main, IFrontendHost *host) : mainWindow(main), host(host)
{
    static const bool registered = [] {
        qRegisterMetaType<RIRSource>("RIRSource");
        qRegisterMetaType<RIRSceneItem>("RIRSceneItem");
        qRegisterMetaType<RIROutput>("RIROutput");
        qRegisterMetaType<RIRService>("RIRService");
        return true;
    }();
    (void)registered;
    g_newestTable = this;
}

RIRStudioAPI::~RIRStudioAPI()
{
    if (g_newestTable == this)
        g_newestTable = nullptr;
    g_tables.erase(std::remove(g_tables.begin(), g_tables.end(), this), g_tables.end());
    // The frontend API never keeps calling a table that is gone.
    if (g_installedTable == this) {
        g_installedTable = nullptr;
        vex_frontend_set_callbacks_internal(nullptr);
    }
}

IFrontendHost *CurrentFrontendHost()
{
    return g_newestTable ? g_newestTable->LiveHost() : nullptr;
}

IFrontendHost *RIRStudioAPI::LiveHost() const
{
    return mainWindow ? host : nullptr;
}

RIRStudioAPI *InitializeAPIInterface(QMainWindow *main, IFrontendHost *host)
{
    auto *api = new RIRStudioAPI(main, host);
    g_tables.push_back(api);
    vex_frontend_set_callbacks_internal(api);
    g_installedTable = api;
    return api;
}

void ReleaseAPIInterface(RIRStudioAPI *table)
{
    const auto found = std::find(g_tables.begin(), g_tables.end(), table);
    if (found == g_tables.end())
        return;
    g_tables.erase(found);
    if (g_installedTable == table) {
        g_installedTable = g_tables.empty() ? nullptr : g_tables.back();
        vex_frontend_set_callbacks_internal(g_installedTable);
    }
    if (g_newestTable == table)
        g_newestTable = g_installedTable;
    // The window's children (deleted by its base classes, after the window's own destructor)
    // still call the table they were given; it goes once the window is gone, or with the
    // application.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        auto *keeper = new QObject(app);
        QObject::connect(keeper, &QObject::destroyed, [table] { delete table; });
        keeper->deleteLater();
    } else {
        delete table;
    }
}

void ReleaseAPIInterfaces()
{
    vex_frontend_set_callbacks_internal(nullptr);
    g_installedTable = nullptr;
    for (RIRStudioAPI *table : std::exchange(g_tables, {}))
        delete table;
}

// ---- the main window

bool RIRStudioAPI::hostReady() const
{
    if (host && mainWindow)
        return true;
    VEX_LOG_WARN(kModule, "frontend call without a main window");
    return false;
}

void RIRStudioAPI::post(const std::function<void(IFrontendHost &)> &work)
{
    if (!hostReady())
        return;
    if (onMainThread()) {
        work(*host);
        return;
    }
    IFrontendHost *target = host;
    vex_async_call(mainWindow.data(), [target, work] { work(*target); });
}

void RIRStudioAPI::wait(const std::function<void(IFrontendHost &)> &work)
{
    if (!hostReady())
        return;
    IFrontendHost *target = host;
    vex_sync_call(mainWindow.data(), [target, work] { work(*target); });
}

void RIRStudioAPI::postProduct(const std::function<void(IFrontendProductHost &)> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (onMainThread() || !app)
        work(*FrontendProductHost());
    else
        vex_async_call(app, [work] { work(*FrontendProductHost()); });
}

void RIRStudioAPI::waitProduct(const std::function<void(IFrontendProductHost &)> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (onMainThread() || !app)
        work(*FrontendProductHost());
    else
        vex_sync_call(app, [work] { work(*FrontendProductHost()); });
}

void *RIRStudioAPI::rir_frontend_get_main_window()
{
    return mainWindow.data();
}

void *RIRStudioAPI::rir_frontend_get_main_window_handle()
{
    return mainWindow ? reinterpret_cast<void *>(mainWindow->winId()) : nullptr;
}

void *RIRStudioAPI::rir_frontend_get_system_tray()
{
    VEX_LOG_INFO("main/main-menu", "rir frontend get system tray method have been called");
    return hostReady() ? host->SystemTray() : nullptr;
}

// ---- scenes and transitions

namespace {
void pushRefs(rir_frontend_source_list *sources, const QList<RIRSource> &list)
{
    for (const RIRSource &source : list) {
        rir_source_t *ref = rir_source_get_ref(source);
        if (ref)
            rir_frontend_source_list_push(sources, ref);
    }
}
} // namespace

void RIRStudioAPI::rir_frontend_get_scenes(rir_frontend_source_list *sources)
{
    if (hostReady())
        pushRefs(sources, host->DisplayedScenes());
}

rir_source_t *RIRStudioAPI::rir_frontend_get_current_scene()
{
    if (appExiting() || !hostReady())
        return nullptr;
    RIRSource scene;
    if (host->IsPreviewProgramMode())
        scene = host->ProgramScene();
    if (!scene)
        scene = host->CurrentSceneSource();
    return rir_source_get_ref(scene);
}

void RIRStudioAPI::rir_frontend_set_current_scene(rir_source_t *scene)
{
    const RIRSource target(scene);
    wait([target](IFrontendHost &main) {
        if (main.IsPreviewProgramMode())
            main.TransitionToScene(target);
        else
            main.SetCurrentScene(target, false);
    });
}

void RIRStudioAPI::rir_frontend_get_transitions(rir_frontend_source_list *sources)
{
    if (!appExiting() && hostReady())
        pushRefs(sources, host->Transitions());
}

rir_source_t *RIRStudioAPI::rir_frontend_get_current_transition()
{
    return hostReady() ? rir_source_get_ref(host->CurrentTransition()) : nullptr;
}

void RIRStudioAPI::rir_frontend_set_current_transition(rir_source_t *transition)
{
    const RIRSource target(transition);
    post([target](IFrontendHost &main) { main.SetTransition(target); });
}

int RIRStudioAPI::rir_frontend_get_transition_duration()
{
    return hostReady() ? host->TransitionDuration() : 0;
}

void RIRStudioAPI::rir_frontend_set_transition_duration(int duration)
{
    post([duration](IFrontendHost &main) { main.SetTransitionDuration(duration); });
}

void RIRStudioAPI::rir_frontend_release_tbar()
{
    post([](IFrontendHost &main) { main.TBarReleased(); });
}

int RIRStudioAPI::rir_frontend_get_tbar_position()
{
    return 0;
}

void RIRStudioAPI::rir_frontend_set_tbar_position(int position)
{
    post([position](IFrontendHost &main) { main.TBarChanged(position); });
}

// ---- scene collections and profiles

namespace {
void pushNames(std::vector<std::string> &strings, const QStringList &names)
{
    for (const QString &name : names)
        strings.push_back(name.toStdString());
}
} // namespace

void RIRStudioAPI::rir_frontend_get_scene_collections(std::vector<std::string> &strings)
{
    if (hostReady())
        pushNames(strings, host->SceneCollectionNames());
}

char *RIRStudioAPI::rir_frontend_get_current_scene_collection()
{
    config_t *config = globalConfig();
    return config ? copyValue(config_get_string(config, config::kSectionBasic, config::kSceneCollection)) : nullptr;
}

void RIRStudioAPI::rir_frontend_set_current_scene_collection(const char *collection)
{
    if (hostReady())
        host->SetCurrentSceneCollection(QString::fromUtf8(collection));
}

bool RIRStudioAPI::rir_frontend_add_scene_collection(const char *name)
{
    bool added = false;
    const QString wanted = QString::fromUtf8(name);
    wait([&added, wanted](IFrontendHost &main) { added = main.AddSceneCollection(wanted); });
    return added;
}

void RIRStudioAPI::rir_frontend_get_profiles(std::vector<std::string> &strings)
{
    if (hostReady())
        pushNames(strings, host->ProfileNames());
}

char *RIRStudioAPI::rir_frontend_get_current_profile()
{
    config_t *config = globalConfig();
    return config ? copyValue(config_get_string(config, config::kSectionBasic, config::kProfile)) : nullptr;
}

char *RIRStudioAPI::rir_frontend_get_current_profile_path()
{
    return hostReady() ? copyText(host->ProfilePath(QString())) : nullptr;
}

void RIRStudioAPI::rir_frontend_set_current_profile(const char *profile)
{
    QMenu *menu = hostReady() ? host->ProfileMenu() : nullptr;
    if (!menu || !profile)
        return;
    const QString wanted = QString::fromUtf8(profile);
    for (QAction *action : menu->actions()) {
        if (!action->property("file_name").isValid() || action->text() != wanted)
            continue;
        QMenu *sub = action->menu();
        if (sub && !sub->actions().isEmpty() && sub->actions().first()) {
            emit sub->actions().first()->triggered(false);
            return;
        }
    }
}

void RIRStudioAPI::rir_frontend_create_profile(const char *name)
{
    const QString wanted = QString::fromUtf8(name);
    post([wanted](IFrontendHost &main) { main.NewProfile(wanted); });
}

void RIRStudioAPI::rir_frontend_duplicate_profile(const char *name)
{
    const QString wanted = QString::fromUtf8(name);
    post([wanted](IFrontendHost &main) { main.DuplicateProfile(wanted); });
}

void RIRStudioAPI::rir_frontend_delete_profile(const char *profile)
{
    const QString wanted = QString::fromUtf8(profile);
    post([wanted](IFrontendHost &main) { main.DeleteProfile(wanted); });
}

// ---- outputs

void RIRStudioAPI::rir_frontend_streaming_start()
{
    if (App() && App()->HotkeyEnable())
        vex_start_broadcast(true);
}

void RIRStudioAPI::rir_frontend_streaming_stop()
{
    if (App() && App()->HotkeyEnable())
        vex_start_broadcast(false);
}

bool RIRStudioAPI::rir_frontend_streaming_active()
{
    return hostReady() && (host->IsStreamingActive() || host->IsVerticalStreamingActive());
}

void RIRStudioAPI::rir_frontend_recording_start()
{
    post([](IFrontendHost &main) { main.StartRecording(); });
}

void RIRStudioAPI::rir_frontend_recording_stop()
{
    post([](IFrontendHost &main) { main.StopRecording(); });
}

bool RIRStudioAPI::rir_frontend_recording_active()
{
    return hostReady() && host->IsRecordingActive();
}

void RIRStudioAPI::rir_frontend_recording_pause(bool pause)
{
    post([pause](IFrontendHost &main) { main.PauseRecording(pause); });
}

bool RIRStudioAPI::rir_frontend_recording_paused()
{
    return hostReady() && host->IsRecordingPaused();
}

rir_output_t *RIRStudioAPI::hostOutput(RIROutput (IFrontendHost::*output)())
{
    return hostReady() ? rir_output_get_ref((host->*output)()) : nullptr;
}

bool RIRStudioAPI::rir_frontend_recording_split_file()
{
    if (!rir_frontend_recording_active() || rir_frontend_recording_paused())
        return false;
    RIROutputAutoRelease output = hostOutput(&IFrontendHost::RecordingOutput);
    if (!output)
        return false;
    uint8_t stack[128];
    calldata_t data;
    calldata_init_fixed(&data, stack, sizeof(stack));
    proc_handler_call(rir_output_get_proc_handler(output), "split_file", &data);
    return calldata_bool(&data, "split_file_enabled");
}

bool RIRStudioAPI::rir_frontend_recording_add_chapter(const char *name)
{
    if (!rir_frontend_recording_active() || rir_frontend_recording_paused())
        return false;
    RIROutputAutoRelease output = hostOutput(&IFrontendHost::RecordingOutput);
    if (!output)
        return false;
    calldata_t data;
    calldata_init(&data);
    calldata_set_string(&data, "chapter_name", name);
    const bool called = proc_handler_call(rir_output_get_proc_handler(output), "add_chapter", &data);
    calldata_free(&data);
    return called;
}

void RIRStudioAPI::rir_frontend_replay_buffer_start()
{
    post([](IFrontendHost &main) { main.StartReplayBuffer(); });
}

void RIRStudioAPI::rir_frontend_replay_buffer_save()
{
    post([](IFrontendHost &main) { main.ReplayBufferSave(); });
}

void RIRStudioAPI::rir_frontend_replay_buffer_stop()
{
    post([](IFrontendHost &main) { main.StopReplayBuffer(); });
}

bool RIRStudioAPI::rir_frontend_replay_buffer_active()
{
    return hostReady() && host->IsReplayBufferActive();
}

// ---- menus and docks

void *RIRStudioAPI::rir_frontend_add_tools_menu_qaction(const char *name)
{
    QMenu *tools = hostReady() ? host->ToolsMenu() : nullptr;
    if (!tools)
        return nullptr;
    tools->setEnabled(true);
    return tools->addAction(QString::fromUtf8(name));
}

void RIRStudioAPI::rir_frontend_add_tools_menu_item(const char *name, rir_frontend_cb callback, void *private_data)
{
    auto *action = static_cast<QAction *>(rir_frontend_add_tools_menu_qaction(name));
    if (action && callback)
        QObject::connect(
            action, &QAction::triggered, action, [callback, private_data] { callback(private_data); },
            Qt::DirectConnection);
}

bool RIRStudioAPI::dockNameUsed(const QString &name)
{
    return hostReady() && host->IsDockObjectNameUsed(name);
}

void *RIRStudioAPI::rir_frontend_add_dock(void *dockPointer)
{
    auto *dock = static_cast<QDockWidget *>(dockPointer);
    if (!dock || !hostReady())
        return nullptr;
    if (dock->objectName().isEmpty() || dockNameUsed(dock->objectName())) {
        VEX_LOG_WARN(kModule, "The object name of the added dock is empty or already used, a temporary one will be "
                              "set to avoid conflicts");
        char *uuid = os_generate_uuid();
        dock->setObjectName(QString::fromUtf8(uuid) + "_oldExtraDock");
        bfree(uuid);
    }
    return host->AddDockWidget(dock);
}

bool RIRStudioAPI::rir_frontend_add_dock_by_id(const char *id, const char *title, void *widget)
{
    const QString name = QString::fromUtf8(id);
    if (!hostReady())
        return false;
    if (dockNameUsed(name)) {
        VEX_LOG_WARN(kModule, "Dock id '%s' already used!  Duplicate library?", id);
        return false;
    }
    auto *dock = new RIRDockOri(mainWindow);
    dock->setWidget(static_cast<QWidget *>(widget));
    dock->setWindowTitle(QString::fromUtf8(title));
    dock->setObjectName(name);
    host->AddDockWidget(dock, Qt::RightDockWidgetArea, false, false);
    dock->hide();
    dock->setFloating(true);
    return true;
}

void RIRStudioAPI::rir_frontend_remove_dock(const char *id)
{
    if (hostReady())
        host->RemoveDockWidget(QString::fromUtf8(id));
}

bool RIRStudioAPI::rir_frontend_add_custom_qdock(const char *id, void *dockPointer)
{
    const QString name = QString::fromUtf8(id);
    if (!hostReady())
        return false;
    if (dockNameUsed(name)) {
        VEX_LOG_WARN(kModule, "Dock id '%s' already used!  Duplicate library?", id);
        return false;
    }
    auto *dock = static_cast<QDockWidget *>(dockPointer);
    if (!dock) {
        VEX_LOG_WARN(kModule, "Dock id '%s' comes without a dock", id);
        return false;
    }
    dock->setObjectName(name);
    host->AddCustomDockWidget(dock);
    return true;
}

// ---- listeners

void RIRStudioAPI::rir_frontend_add_event_callback(rir_frontend_event_cb callback, void *private_data)
{
    addOnce(eventCallbacks, RIRStudioCallback<rir_frontend_event_cb>{callback, private_data});
}

void RIRStudioAPI::rir_frontend_remove_event_callback(rir_frontend_event_cb callback, void *private_data)
{
    removeFirst(eventCallbacks, RIRStudioCallback<rir_frontend_event_cb>{callback, private_data});
}

rir_output_t *RIRStudioAPI::rir_frontend_get_streaming_output()
{
    return hostOutput(&IFrontendHost::StreamingOutput);
}

rir_output_t *RIRStudioAPI::rir_frontend_get_recording_output()
{
    return hostOutput(&IFrontendHost::RecordingOutput);
}

rir_output_t *RIRStudioAPI::rir_frontend_get_replay_buffer_output()
{
    return hostOutput(&IFrontendHost::ReplayBufferOutput);
}

config_t *RIRStudioAPI::rir_frontend_get_profile_config()
{
    return host && mainWindow ? host->ProfileConfig() : nullptr;
}

config_t *RIRStudioAPI::rir_frontend_get_global_config()
{
    return globalConfig();
}

config_t *RIRStudioAPI::rir_frontend_get_app_config()
{
    return globalConfig();
}

config_t *RIRStudioAPI::rir_frontend_get_user_config()
{
    return globalConfig();
}

void RIRStudioAPI::rir_frontend_open_projector(const char *type, int monitor, const char *geometry, const char *name)
{
    // 0 source, 1 scene, 2 preview, 3 studio program, 4 multiview.
    const QString kind = QString::fromUtf8(type ? type : "");
    int projector = 2;
    if (kind.compare("Source", Qt::CaseInsensitive) == 0)
        projector = 0;
    else if (kind.compare("Scene", Qt::CaseInsensitive) == 0)
        projector = 1;
    else if (kind.compare("StudioProgram", Qt::CaseInsensitive) == 0)
        projector = 3;
    else if (kind.compare("Multiview", Qt::CaseInsensitive) == 0)
        projector = 4;
    const QString shape = QString::fromUtf8(geometry ? geometry : "");
    const QString title = QString::fromUtf8(name ? name : "");
    wait([projector, monitor, shape, title](IFrontendHost &main) {
        main.OpenSavedProjector(projector, monitor, shape, title);
    });
}

void RIRStudioAPI::rir_frontend_save()
{
    if (hostReady())
        host->SaveProject();
}

void RIRStudioAPI::rir_frontend_defer_save_begin()
{
    post([](IFrontendHost &main) { main.DeferSaveBegin(); });
}

void RIRStudioAPI::rir_frontend_defer_save_end()
{
    post([](IFrontendHost &main) { main.DeferSaveEnd(); });
}

void RIRStudioAPI::rir_frontend_add_save_callback(rir_frontend_save_cb callback, void *private_data)
{
    addOnce(saveCallbacks, RIRStudioCallback<rir_frontend_save_cb>{callback, private_data});
}

void RIRStudioAPI::rir_frontend_remove_save_callback(rir_frontend_save_cb callback, void *private_data)
{
    removeFirst(saveCallbacks, RIRStudioCallback<rir_frontend_save_cb>{callback, private_data});
}

void RIRStudioAPI::rir_frontend_add_preload_callback(rir_frontend_save_cb callback, void *private_data)
{
    addOnce(preloadCallbacks, RIRStudioCallback<rir_frontend_save_cb>{callback, private_data});
}

void RIRStudioAPI::rir_frontend_remove_preload_callback(rir_frontend_save_cb callback, void *private_data)
{
    removeFirst(preloadCallbacks, RIRStudioCallback<rir_frontend_save_cb>{callback, private_data});
}

void RIRStudioAPI::rir_frontend_push_ui_translation(rir_frontend_translate_ui_cb translate)
{
    if (App() && translate)
        App()->GetTranslatorHooks().push_front(translate);
}

void RIRStudioAPI::rir_frontend_pop_ui_translation()
{
    if (App() && !App()->GetTranslatorHooks().empty())
        App()->GetTranslatorHooks().pop_front();
}

rir_service_t *RIRStudioAPI::rir_frontend_get_streaming_service()
{
    // The window keeps its own reference; the caller gets the pointer only.
    return hostReady() ? host->Service() : nullptr;
}

void RIRStudioAPI::rir_frontend_set_streaming_service(rir_service_t *service)
{
    if (hostReady())
        host->SetService(service);
}

void RIRStudioAPI::rir_frontend_save_streaming_service()
{
    if (hostReady())
        host->SaveService();
}

bool RIRStudioAPI::rir_frontend_preview_program_mode_active()
{
    return hostReady() && host->IsPreviewProgramMode();
}

void RIRStudioAPI::rir_frontend_set_preview_program_mode(bool enable)
{
    if (hostReady())
        host->SetPreviewProgramMode(enable);
}

void RIRStudioAPI::rir_frontend_preview_program_trigger_transition()
{
    post([](IFrontendHost &main) { main.TransitionClicked(); });
}

bool RIRStudioAPI::rir_frontend_preview_enabled()
{
    return hostReady() && host->IsPreviewEnabled();
}

void RIRStudioAPI::rir_frontend_set_preview_enabled(bool enable)
{
    if (enable != rir_frontend_preview_enabled() && hostReady())
        host->EnablePreviewDisplay(enable);
}

rir_source_t *RIRStudioAPI::rir_frontend_get_current_preview_scene()
{
    if (!rir_frontend_preview_program_mode_active())
        return nullptr;
    return rir_source_get_ref(host->CurrentSceneSource());
}

void RIRStudioAPI::rir_frontend_set_current_preview_scene(rir_source_t *scene)
{
    if (!rir_frontend_preview_program_mode_active())
        return;
    const RIRSource target(scene);
    post([target](IFrontendHost &main) { main.SetCurrentScene(target, false); });
}

// ---- collection hooks and events: newest listener first

void RIRStudioAPI::on_load(rir_data_t *settings)
{
    for (auto it = saveCallbacks.rbegin(); it != saveCallbacks.rend(); ++it)
        it->callback(settings, false, it->privateData);
}

void RIRStudioAPI::on_preload(rir_data_t *settings)
{
    for (auto it = preloadCallbacks.rbegin(); it != preloadCallbacks.rend(); ++it)
        it->callback(settings, false, it->privateData);
}

void RIRStudioAPI::on_save(rir_data_t *settings)
{
    for (auto it = saveCallbacks.rbegin(); it != saveCallbacks.rend(); ++it)
        it->callback(settings, true, it->privateData);
}

void RIRStudioAPI::on_event(rir_frontend_event event)
{
    const qint64 saveBlock = host && mainWindow ? host->SaveBlockCount() : 0;
    if (saveBlock != 0 && event != RIR_FRONTEND_EVENT_EXIT && event != RIR_FRONTEND_EVENT_SCENE_COLLECTION_CLEANUP)
        return;
    // Listeners may add or remove listeners, themselves included, while they are called: each
    // listener of the moment is called once, unless an earlier one removed it.
    const std::vector<RIRStudioCallback<rir_frontend_event_cb>> listeners = eventCallbacks;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        if (std::find(eventCallbacks.begin(), eventCallbacks.end(), *it) != eventCallbacks.end())
            it->callback(event, it->privateData);
    }
}

void RIRStudioAPI::rir_frontend_take_screenshot()
{
    if (!appExiting())
        post([](IFrontendHost &main) { main.Screenshot(RIRSource()); });
}

void RIRStudioAPI::rir_frontend_take_source_screenshot(rir_source_t *source)
{
    const RIRSource target(source);
    if (!appExiting())
        post([target](IFrontendHost &main) { main.Screenshot(target); });
}

rir_output_t *RIRStudioAPI::rir_frontend_get_virtualcam_output()
{
    return hostOutput(&IFrontendHost::VirtualCamOutput);
}

void RIRStudioAPI::rir_frontend_start_virtualcam()
{
    post([](IFrontendHost &main) { main.StartVirtualCam(); });
}

void RIRStudioAPI::rir_frontend_stop_virtualcam()
{
    post([](IFrontendHost &main) { main.StopVirtualCam(); });
}

bool RIRStudioAPI::rir_frontend_virtualcam_active()
{
    return hostReady() && host->IsVirtualCamActive();
}

void RIRStudioAPI::rir_frontend_reset_video()
{
    if (hostReady())
        host->ResetVideo();
}

void RIRStudioAPI::rir_frontend_open_source_properties(rir_source_t *source)
{
    const RIRSource target(source);
    post([target](IFrontendHost &main) { main.OpenProperties(target); });
}

void RIRStudioAPI::rir_frontend_open_source_filters(rir_source_t *source)
{
    const RIRSource target(source);
    post([target](IFrontendHost &main) { main.OpenFilters(target); });
}

void RIRStudioAPI::rir_frontend_open_source_interaction(rir_source_t *source)
{
    const RIRSource target(source);
    post([target](IFrontendHost &main) { main.OpenInteraction(target); });
}

void RIRStudioAPI::rir_frontend_open_sceneitem_edit_transform(rir_sceneitem_t *item)
{
    const RIRSceneItem target(item);
    post([target](IFrontendHost &main) { main.OpenEditTransform(target); });
}

char *RIRStudioAPI::rir_frontend_get_current_record_output_path()
{
    return hostReady() ? copyText(host->CurrentOutputPath()) : nullptr;
}

const char *RIRStudioAPI::rir_frontend_get_locale_string(const char *string)
{
    return App() ? App()->GetString(string) : string;
}

bool RIRStudioAPI::rir_frontend_is_theme_dark()
{
    return false;
}

char *RIRStudioAPI::rir_frontend_get_last_recording()
{
    return hostReady() ? copyText(host->LastRecording()) : nullptr;
}

char *RIRStudioAPI::rir_frontend_get_last_screenshot()
{
    return hostReady() ? copyText(host->LastScreenshot()) : nullptr;
}

char *RIRStudioAPI::rir_frontend_get_last_replay()
{
    return hostReady() ? copyText(host->LastReplay()) : nullptr;
}

void RIRStudioAPI::rir_frontend_add_undo_redo_action(const char *name, const undo_redo_cb undo, const undo_redo_cb redo,
                                                     const char *undo_data, const char *redo_data, bool repeatable)
{
    if (!hostReady())
        return;
    const RIRUndoFunction undoFunction = [undo](const std::string &data) { undo(data.c_str()); };
    const RIRUndoFunction redoFunction = [redo](const std::string &data) { redo(data.c_str()); };
    host->AddUndoAction(QString::fromUtf8(name), undoFunction, redoFunction, std::string(undo_data ? undo_data : ""),
                        std::string(redo_data ? redo_data : ""), repeatable);
}

// ---- product slots carried out here

namespace {
// A value set in the profile or a default registered for it: librir answers both.
bool hasValue(config_t *config, const char *section, const char *name)
{
    return config && (config_has_user_value(config, section, name) || config_has_default_value(config, section, name));
}
} // namespace

const char *RIRStudioAPI::vex_basic_config_get_string(const char *section, const char *name, const char *def)
{
    config_t *config = rir_frontend_get_profile_config();
    return hasValue(config, section, name) ? config_get_string(config, section, name) : def;
}

int64_t RIRStudioAPI::vex_basic_config_get_int(const char *section, const char *name, int64_t def)
{
    config_t *config = rir_frontend_get_profile_config();
    return hasValue(config, section, name) ? config_get_int(config, section, name) : def;
}

uint64_t RIRStudioAPI::vex_basic_config_get_uint(const char *section, const char *name, uint64_t def)
{
    config_t *config = rir_frontend_get_profile_config();
    return hasValue(config, section, name) ? config_get_uint(config, section, name) : def;
}

bool RIRStudioAPI::vex_basic_config_get_bool(const char *section, const char *name, bool def)
{
    config_t *config = rir_frontend_get_profile_config();
    return hasValue(config, section, name) ? config_get_bool(config, section, name) : def;
}

double RIRStudioAPI::vex_basic_config_get_double(const char *section, const char *name, double def)
{
    config_t *config = rir_frontend_get_profile_config();
    return hasValue(config, section, name) ? config_get_double(config, section, name) : def;
}

bool RIRStudioAPI::vex_frontend_set_preview_program_mode(bool on)
{
    rir_frontend_set_preview_program_mode(on);
    return rir_frontend_preview_program_mode_active() == on;
}

bool RIRStudioAPI::vex_get_hotkey_enable()
{
    return App() && App()->HotkeyEnable();
}

rir_output_t *RIRStudioAPI::vex_frontend_get_streaming_output_v()
{
    return hostOutput(&IFrontendHost::VerticalStreamingOutput);
}
