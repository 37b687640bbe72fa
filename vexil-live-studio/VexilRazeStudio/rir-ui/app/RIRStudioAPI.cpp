#include "RIRStudioAPI.h"
#include "app-constants.h"

#include "RIRApp.h"
#include "app-log.h"

#include <rir/bmem.h>
#include <rir/platform.h>
#include <rir/config-file.h>
#include <rir/calldata.h>
#include <rir/proc.h>
#include <rir/rir-output.h>

#include <vex-async.h>

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMetaObject>
#include <QSpinBox>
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

char *copyText(const char *text)
{
    return text && *text ? bstrdup(text) : nullptr;
}

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Blocking from another thread, in place on the main thread.
Qt::ConnectionType waitConnection()
{
    return onMainThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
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

config_t *globalConfig()
{
    return App() ? App()->GlobalConfig() : nullptr;
}

bool appExiting()
{
    return vex_get_app_exiting();
}
} // namespace

// The main window's invokable operations a call reaches; a missing one is logged
// and the call answers its neutral value.
#define RIR_INVOKE(window, name, connection, ...)                                                                      \
    ([&]() {                                                                                                           \
        const bool invoked = (window) && QMetaObject::invokeMethod((window), name, connection, ##__VA_ARGS__);         \
        if (!invoked)                                                                                                  \
            VEX_LOG_WARN(kModule, "main window has no operation %s", name);                                            \
        return invoked;                                                                                                \
    }())

#define RIR_STUDIO_DEFINE_PRODUCT(kind, result, name, forwarder, parameters, arguments)                                \
    result RIRStudioProductSlots::name parameters                                                                      \
    {                                                                                                                  \
        VEX_LOG_DEBUG(kModule, "%s: not available yet", #name);                                                        \
        return neutral<result>();                                                                                      \
    }
VEX_FRONTEND_CALLBACK_LIST(RIR_STUDIO_DEFINE_PRODUCT)
#undef RIR_STUDIO_DEFINE_PRODUCT

RIRStudioAPI::RIRStudioAPI(QMainWindow *main) : mainWindow(main)
{
    static const bool registered = [] {
        qRegisterMetaType<RIRSource>("RIRSource");
        qRegisterMetaType<RIRSceneItem>("RIRSceneItem");
        qRegisterMetaType<RIROutput>("RIROutput");
        qRegisterMetaType<RIRService>("RIRService");
        return true;
    }();
    (void)registered;
}

RIRStudioAPI::~RIRStudioAPI() = default;

RIRStudioAPI *InitializeAPIInterface(QMainWindow *main)
{
    auto *api = new RIRStudioAPI(main);
    vex_frontend_set_callbacks_internal(api);
    return api;
}

// ---- the main window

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
    QObject *tray = nullptr;
    if (mainWindow)
        QMetaObject::invokeMethod(mainWindow, "GetSystemTray", Qt::DirectConnection, Q_RETURN_ARG(QObject *, tray));
    return tray;
}

// ---- scenes and transitions

void RIRStudioAPI::rir_frontend_get_scenes(rir_frontend_source_list *sources)
{
    QList<RIRSource> scenes;
    RIR_INVOKE(mainWindow, "GetDisplayedScenes", Qt::DirectConnection, Q_RETURN_ARG(QList<RIRSource>, scenes));
    for (const RIRSource &scene : scenes) {
        rir_source_t *ref = rir_source_get_ref(scene);
        if (ref)
            rir_frontend_source_list_push(sources, ref);
    }
}

rir_source_t *RIRStudioAPI::rir_frontend_get_current_scene()
{
    if (appExiting())
        return nullptr;
    RIRSource scene;
    if (rir_frontend_preview_program_mode_active())
        RIR_INVOKE(mainWindow, "GetProgramScene", Qt::DirectConnection, Q_RETURN_ARG(RIRSource, scene));
    if (!scene)
        RIR_INVOKE(mainWindow, "GetCurrentSceneSource", Qt::DirectConnection, Q_RETURN_ARG(RIRSource, scene));
    return rir_source_get_ref(scene);
}

void RIRStudioAPI::rir_frontend_set_current_scene(rir_source_t *scene)
{
    if (rir_frontend_preview_program_mode_active())
        RIR_INVOKE(mainWindow, "TransitionToScene", waitConnection(), Q_ARG(RIRSource, RIRSource(scene)));
    else
        RIR_INVOKE(mainWindow, "SetCurrentScene", waitConnection(), Q_ARG(RIRSource, RIRSource(scene)),
                   Q_ARG(bool, false));
}

void RIRStudioAPI::rir_frontend_get_transitions(rir_frontend_source_list *sources)
{
    if (appExiting())
        return;
    QList<RIRSource> transitions;
    RIR_INVOKE(mainWindow, "GetTransitions", Qt::DirectConnection, Q_RETURN_ARG(QList<RIRSource>, transitions));
    for (const RIRSource &transition : transitions) {
        rir_source_t *ref = rir_source_get_ref(transition);
        if (ref)
            rir_frontend_source_list_push(sources, ref);
    }
}

rir_source_t *RIRStudioAPI::rir_frontend_get_current_transition()
{
    RIRSource transition;
    RIR_INVOKE(mainWindow, "GetCurrentTransition", Qt::DirectConnection, Q_RETURN_ARG(RIRSource, transition));
    return rir_source_get_ref(transition);
}

void RIRStudioAPI::rir_frontend_set_current_transition(rir_source_t *transition)
{
    RIR_INVOKE(mainWindow, "SetTransition", Qt::AutoConnection, Q_ARG(RIRSource, RIRSource(transition)));
}

int RIRStudioAPI::rir_frontend_get_transition_duration()
{
    int duration = 0;
    RIR_INVOKE(mainWindow, "GetTransitionDuration", Qt::DirectConnection, Q_RETURN_ARG(int, duration));
    return duration;
}

void RIRStudioAPI::rir_frontend_set_transition_duration(int duration)
{
    QSpinBox *spin = nullptr;
    RIR_INVOKE(mainWindow, "GetTransitionDurationSpinBox", Qt::DirectConnection, Q_RETURN_ARG(QSpinBox *, spin));
    if (spin)
        QMetaObject::invokeMethod(spin, "setValue", Qt::AutoConnection, Q_ARG(int, duration));
}

void RIRStudioAPI::rir_frontend_release_tbar()
{
    RIR_INVOKE(mainWindow, "TBarReleased", Qt::AutoConnection);
}

int RIRStudioAPI::rir_frontend_get_tbar_position()
{
    return 0;
}

void RIRStudioAPI::rir_frontend_set_tbar_position(int position)
{
    RIR_INVOKE(mainWindow, "TBarChanged", Qt::AutoConnection, Q_ARG(int, position));
}

// ---- scene collections and profiles

void RIRStudioAPI::rir_frontend_get_scene_collections(std::vector<std::string> &strings)
{
    QStringList names;
    RIR_INVOKE(mainWindow, "EnumSceneCollections", Qt::DirectConnection, Q_RETURN_ARG(QStringList, names));
    for (const QString &name : names)
        strings.push_back(name.toStdString());
}

char *RIRStudioAPI::rir_frontend_get_current_scene_collection()
{
    config_t *config = globalConfig();
    return config ? copyText(config_get_string(config, config::kSectionBasic, config::kSceneCollection)) : nullptr;
}

void RIRStudioAPI::rir_frontend_set_current_scene_collection(const char *collection)
{
    RIR_INVOKE(mainWindow, "SetCurrentSceneCollection", Qt::DirectConnection,
               Q_ARG(QString, QString::fromUtf8(collection)));
}

bool RIRStudioAPI::rir_frontend_add_scene_collection(const char *name)
{
    bool added = false;
    RIR_INVOKE(mainWindow, "AddSceneCollection", waitConnection(), Q_RETURN_ARG(bool, added), Q_ARG(bool, true),
               Q_ARG(QWidget *, mainWindow.data()), Q_ARG(QString, QString::fromUtf8(name)), Q_ARG(QString, QString()),
               Q_ARG(QString, QString()));
    return added;
}

void RIRStudioAPI::rir_frontend_get_profiles(std::vector<std::string> &strings)
{
    QStringList names;
    RIR_INVOKE(mainWindow, "EnumProfiles", Qt::DirectConnection, Q_RETURN_ARG(QStringList, names));
    for (const QString &name : names)
        strings.push_back(name.toStdString());
}

char *RIRStudioAPI::rir_frontend_get_current_profile()
{
    config_t *config = globalConfig();
    return config ? copyText(config_get_string(config, config::kSectionBasic, config::kProfile)) : nullptr;
}

char *RIRStudioAPI::rir_frontend_get_current_profile_path()
{
    QString path;
    RIR_INVOKE(mainWindow, "GetProfilePath", Qt::DirectConnection, Q_RETURN_ARG(QString, path),
               Q_ARG(QString, QString()));
    return copyText(path);
}

void RIRStudioAPI::rir_frontend_set_current_profile(const char *profile)
{
    QMenu *menu = nullptr;
    RIR_INVOKE(mainWindow, "GetProfileMenu", Qt::DirectConnection, Q_RETURN_ARG(QMenu *, menu));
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
    RIR_INVOKE(mainWindow, "NewProfile", Qt::AutoConnection, Q_ARG(QString, QString::fromUtf8(name)));
}

void RIRStudioAPI::rir_frontend_duplicate_profile(const char *name)
{
    RIR_INVOKE(mainWindow, "DuplicateProfile", Qt::AutoConnection, Q_ARG(QString, QString::fromUtf8(name)));
}

void RIRStudioAPI::rir_frontend_delete_profile(const char *profile)
{
    RIR_INVOKE(mainWindow, "DeleteProfile", Qt::AutoConnection, Q_ARG(QString, QString::fromUtf8(profile)));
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

namespace {
bool windowFlag(QObject *window, const char *name)
{
    bool value = false;
    if (window)
        QMetaObject::invokeMethod(window, name, Qt::DirectConnection, Q_RETURN_ARG(bool, value));
    return value;
}
} // namespace

bool RIRStudioAPI::rir_frontend_streaming_active()
{
    return windowFlag(mainWindow, "IsStreamingActive") || windowFlag(mainWindow, "IsVerticalStreamingActive");
}

void RIRStudioAPI::rir_frontend_recording_start()
{
    RIR_INVOKE(mainWindow, "StartRecording", Qt::AutoConnection);
}

void RIRStudioAPI::rir_frontend_recording_stop()
{
    RIR_INVOKE(mainWindow, "StopRecording", Qt::AutoConnection);
}

bool RIRStudioAPI::rir_frontend_recording_active()
{
    return windowFlag(mainWindow, "IsRecordingActive");
}

void RIRStudioAPI::rir_frontend_recording_pause(bool pause)
{
    RIR_INVOKE(mainWindow, pause ? "PauseRecording" : "UnpauseRecording", Qt::AutoConnection);
}

bool RIRStudioAPI::rir_frontend_recording_paused()
{
    return windowFlag(mainWindow, "IsRecordingPaused");
}

namespace {
rir_output_t *windowOutput(QObject *window, const char *name)
{
    RIROutput output;
    if (window)
        QMetaObject::invokeMethod(window, name, Qt::DirectConnection, Q_RETURN_ARG(RIROutput, output));
    return rir_output_get_ref(output);
}
} // namespace

bool RIRStudioAPI::rir_frontend_recording_split_file()
{
    if (!rir_frontend_recording_active() || rir_frontend_recording_paused())
        return false;
    RIROutputAutoRelease output = windowOutput(mainWindow, "GetRecordingOutput");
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
    RIROutputAutoRelease output = windowOutput(mainWindow, "GetRecordingOutput");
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
    RIR_INVOKE(mainWindow, "StartReplayBuffer", Qt::AutoConnection);
}

void RIRStudioAPI::rir_frontend_replay_buffer_save()
{
    RIR_INVOKE(mainWindow, "ReplayBufferSave", Qt::AutoConnection);
}

void RIRStudioAPI::rir_frontend_replay_buffer_stop()
{
    RIR_INVOKE(mainWindow, "StopReplayBuffer", Qt::AutoConnection);
}

bool RIRStudioAPI::rir_frontend_replay_buffer_active()
{
    return windowFlag(mainWindow, "IsReplayBufferActive");
}

// ---- menus and docks

void *RIRStudioAPI::rir_frontend_add_tools_menu_qaction(const char *name)
{
    QMenu *tools = nullptr;
    RIR_INVOKE(mainWindow, "GetToolsMenu", Qt::DirectConnection, Q_RETURN_ARG(QMenu *, tools));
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

namespace {
bool dockNameUsed(QObject *window, const QString &name)
{
    bool used = false;
    RIR_INVOKE(window, "IsDockObjectNameUsed", Qt::DirectConnection, Q_RETURN_ARG(bool, used), Q_ARG(QString, name));
    return used;
}
} // namespace

void *RIRStudioAPI::rir_frontend_add_dock(void *dockPointer)
{
    auto *dock = static_cast<QDockWidget *>(dockPointer);
    if (!dock)
        return nullptr;
    if (dock->objectName().isEmpty() || dockNameUsed(mainWindow, dock->objectName())) {
        VEX_LOG_WARN(kModule, "The object name of the added dock is empty or already used, a temporary one will be "
                              "set to avoid conflicts");
        char *uuid = os_generate_uuid();
        dock->setObjectName(QString::fromUtf8(uuid) + "_oldExtraDock");
        bfree(uuid);
    }
    QAction *toggle = nullptr;
    RIR_INVOKE(mainWindow, "AddDockWidget", Qt::DirectConnection, Q_RETURN_ARG(QAction *, toggle),
               Q_ARG(QDockWidget *, dock));
    return toggle;
}

bool RIRStudioAPI::rir_frontend_add_dock_by_id(const char *id, const char *title, void *widget)
{
    const QString name = QString::fromUtf8(id);
    if (dockNameUsed(mainWindow, name)) {
        VEX_LOG_WARN(kModule, "Dock id '%s' already used!  Duplicate library?", id);
        return false;
    }
    auto *dock = new QDockWidget(mainWindow);
    dock->setWidget(static_cast<QWidget *>(widget));
    dock->setWindowTitle(QString::fromUtf8(title));
    dock->setObjectName(name);
    QAction *toggle = nullptr;
    RIR_INVOKE(mainWindow, "AddDockWidget", Qt::DirectConnection, Q_RETURN_ARG(QAction *, toggle),
               Q_ARG(QDockWidget *, dock));
    dock->hide();
    dock->setFloating(true);
    return true;
}

void RIRStudioAPI::rir_frontend_remove_dock(const char *id)
{
    RIR_INVOKE(mainWindow, "RemoveDockWidget", Qt::DirectConnection, Q_ARG(QString, QString::fromUtf8(id)));
}

bool RIRStudioAPI::rir_frontend_add_custom_qdock(const char *id, void *dockPointer)
{
    const QString name = QString::fromUtf8(id);
    if (dockNameUsed(mainWindow, name)) {
        VEX_LOG_WARN(kModule, "Dock id '%s' already used!  Duplicate library?", id);
        return false;
    }
    auto *dock = static_cast<QDockWidget *>(dockPointer);
    if (!dock) {
        VEX_LOG_WARN(kModule, "Dock id '%s' comes without a dock", id);
        return false;
    }
    dock->setObjectName(name);
    RIR_INVOKE(mainWindow, "AddCustomDockWidget", Qt::DirectConnection, Q_ARG(QDockWidget *, dock));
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
    return windowOutput(mainWindow, "GetStreamingOutput");
}

rir_output_t *RIRStudioAPI::rir_frontend_get_recording_output()
{
    return windowOutput(mainWindow, "GetRecordingOutput");
}

rir_output_t *RIRStudioAPI::rir_frontend_get_replay_buffer_output()
{
    return windowOutput(mainWindow, "GetReplayBufferOutput");
}

config_t *RIRStudioAPI::rir_frontend_get_profile_config()
{
    config_t *config = nullptr;
    if (mainWindow)
        QMetaObject::invokeMethod(mainWindow, "ProfileConfig", Qt::DirectConnection, Q_RETURN_ARG(config_t *, config));
    return config;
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
    RIR_INVOKE(mainWindow, "OpenSavedProjector", waitConnection(), Q_ARG(int, projector), Q_ARG(int, monitor),
               Q_ARG(QString, QString::fromUtf8(geometry ? geometry : "")),
               Q_ARG(QString, QString::fromUtf8(name ? name : "")));
}

void RIRStudioAPI::rir_frontend_save()
{
    RIR_INVOKE(mainWindow, "SaveProject", Qt::DirectConnection);
}

void RIRStudioAPI::rir_frontend_defer_save_begin()
{
    RIR_INVOKE(mainWindow, "DeferSaveBegin", Qt::AutoConnection);
}

void RIRStudioAPI::rir_frontend_defer_save_end()
{
    RIR_INVOKE(mainWindow, "DeferSaveEnd", Qt::AutoConnection);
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
    rir_service_t *service = nullptr;
    RIR_INVOKE(mainWindow, "GetService", Qt::DirectConnection, Q_RETURN_ARG(rir_service_t *, service));
    return service;
}

void RIRStudioAPI::rir_frontend_set_streaming_service(rir_service_t *service)
{
    RIR_INVOKE(mainWindow, "SetService", Qt::DirectConnection, Q_ARG(rir_service_t *, service));
}

void RIRStudioAPI::rir_frontend_save_streaming_service()
{
    RIR_INVOKE(mainWindow, "SaveService", Qt::DirectConnection);
}

bool RIRStudioAPI::rir_frontend_preview_program_mode_active()
{
    return windowFlag(mainWindow, "IsPreviewProgramMode");
}

void RIRStudioAPI::rir_frontend_set_preview_program_mode(bool enable)
{
    RIR_INVOKE(mainWindow, "SetPreviewProgramMode", Qt::DirectConnection, Q_ARG(bool, enable));
}

void RIRStudioAPI::rir_frontend_preview_program_trigger_transition()
{
    RIR_INVOKE(mainWindow, "TransitionClicked", Qt::AutoConnection);
}

bool RIRStudioAPI::rir_frontend_preview_enabled()
{
    return windowFlag(mainWindow, "IsPreviewEnabled");
}

void RIRStudioAPI::rir_frontend_set_preview_enabled(bool enable)
{
    if (enable != rir_frontend_preview_enabled())
        RIR_INVOKE(mainWindow, "EnablePreviewDisplay", Qt::DirectConnection, Q_ARG(bool, enable));
}

rir_source_t *RIRStudioAPI::rir_frontend_get_current_preview_scene()
{
    if (!rir_frontend_preview_program_mode_active())
        return nullptr;
    RIRSource scene;
    RIR_INVOKE(mainWindow, "GetCurrentSceneSource", Qt::DirectConnection, Q_RETURN_ARG(RIRSource, scene));
    return rir_source_get_ref(scene);
}

void RIRStudioAPI::rir_frontend_set_current_preview_scene(rir_source_t *scene)
{
    if (rir_frontend_preview_program_mode_active())
        RIR_INVOKE(mainWindow, "SetCurrentScene", Qt::AutoConnection, Q_ARG(RIRSource, RIRSource(scene)),
                   Q_ARG(bool, false));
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
    const qint64 saveBlock = mainWindow ? mainWindow->property("saveBlockCount").toLongLong() : 0;
    if (saveBlock != 0 && event != RIR_FRONTEND_EVENT_EXIT && event != RIR_FRONTEND_EVENT_SCENE_COLLECTION_CLEANUP)
        return;
    for (auto it = eventCallbacks.rbegin(); it != eventCallbacks.rend(); ++it)
        it->callback(event, it->privateData);
}

void RIRStudioAPI::rir_frontend_take_screenshot()
{
    if (!appExiting())
        RIR_INVOKE(mainWindow, "Screenshot", Qt::AutoConnection, Q_ARG(RIRSource, RIRSource()));
}

void RIRStudioAPI::rir_frontend_take_source_screenshot(rir_source_t *source)
{
    if (!appExiting())
        RIR_INVOKE(mainWindow, "Screenshot", Qt::AutoConnection, Q_ARG(RIRSource, RIRSource(source)));
}

rir_output_t *RIRStudioAPI::rir_frontend_get_virtualcam_output()
{
    return windowOutput(mainWindow, "GetVirtualCamOutput");
}

void RIRStudioAPI::rir_frontend_start_virtualcam()
{
    RIR_INVOKE(mainWindow, "StartVirtualCam", Qt::AutoConnection);
}

void RIRStudioAPI::rir_frontend_stop_virtualcam()
{
    RIR_INVOKE(mainWindow, "StopVirtualCam", Qt::AutoConnection);
}

bool RIRStudioAPI::rir_frontend_virtualcam_active()
{
    return windowFlag(mainWindow, "IsVirtualCamActive");
}

void RIRStudioAPI::rir_frontend_reset_video()
{
    RIR_INVOKE(mainWindow, "ResetVideo", Qt::DirectConnection);
}

void RIRStudioAPI::rir_frontend_open_source_properties(rir_source_t *source)
{
    RIR_INVOKE(mainWindow, "OpenProperties", Qt::AutoConnection, Q_ARG(RIRSource, RIRSource(source)));
}

void RIRStudioAPI::rir_frontend_open_source_filters(rir_source_t *source)
{
    RIR_INVOKE(mainWindow, "OpenFilters", Qt::AutoConnection, Q_ARG(RIRSource, RIRSource(source)));
}

void RIRStudioAPI::rir_frontend_open_source_interaction(rir_source_t *source)
{
    RIR_INVOKE(mainWindow, "OpenInteraction", Qt::AutoConnection, Q_ARG(RIRSource, RIRSource(source)));
}

void RIRStudioAPI::rir_frontend_open_sceneitem_edit_transform(rir_sceneitem_t *item)
{
    RIR_INVOKE(mainWindow, "OpenEditTransform", Qt::AutoConnection, Q_ARG(RIRSceneItem, RIRSceneItem(item)));
}

namespace {
char *windowText(QObject *window, const char *name)
{
    QString text;
    if (window)
        QMetaObject::invokeMethod(window, name, Qt::DirectConnection, Q_RETURN_ARG(QString, text));
    return copyText(text);
}
} // namespace

char *RIRStudioAPI::rir_frontend_get_current_record_output_path()
{
    return windowText(mainWindow, "GetCurrentOutputPath");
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
    return windowText(mainWindow, "GetLastRecording");
}

char *RIRStudioAPI::rir_frontend_get_last_screenshot()
{
    return windowText(mainWindow, "GetLastScreenshot");
}

char *RIRStudioAPI::rir_frontend_get_last_replay()
{
    return windowText(mainWindow, "GetLastReplay");
}

void RIRStudioAPI::rir_frontend_add_undo_redo_action(const char *name, const undo_redo_cb undo, const undo_redo_cb redo,
                                                     const char *undo_data, const char *redo_data, bool repeatable)
{
    const RIRUndoFunction undoFunction = [undo](const std::string &data) { undo(data.c_str()); };
    const RIRUndoFunction redoFunction = [redo](const std::string &data) { redo(data.c_str()); };
    RIR_INVOKE(mainWindow, "AddUndoAction", Qt::DirectConnection, Q_ARG(QString, QString::fromUtf8(name)),
               Q_ARG(RIRUndoFunction, undoFunction), Q_ARG(RIRUndoFunction, redoFunction),
               Q_ARG(std::string, std::string(undo_data ? undo_data : "")),
               Q_ARG(std::string, std::string(redo_data ? redo_data : "")), Q_ARG(bool, repeatable));
}

// ---- product slots carried out here

const char *RIRStudioAPI::vex_basic_config_get_string(const char *section, const char *name, const char *def)
{
    config_t *config = rir_frontend_get_profile_config();
    return config && config_has_user_value(config, section, name) ? config_get_string(config, section, name) : def;
}

int64_t RIRStudioAPI::vex_basic_config_get_int(const char *section, const char *name, int64_t def)
{
    config_t *config = rir_frontend_get_profile_config();
    return config && config_has_user_value(config, section, name) ? config_get_int(config, section, name) : def;
}

uint64_t RIRStudioAPI::vex_basic_config_get_uint(const char *section, const char *name, uint64_t def)
{
    config_t *config = rir_frontend_get_profile_config();
    return config && config_has_user_value(config, section, name) ? config_get_uint(config, section, name) : def;
}

bool RIRStudioAPI::vex_basic_config_get_bool(const char *section, const char *name, bool def)
{
    config_t *config = rir_frontend_get_profile_config();
    return config && config_has_user_value(config, section, name) ? config_get_bool(config, section, name) : def;
}

double RIRStudioAPI::vex_basic_config_get_double(const char *section, const char *name, double def)
{
    config_t *config = rir_frontend_get_profile_config();
    return config && config_has_user_value(config, section, name) ? config_get_double(config, section, name) : def;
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
    return windowOutput(mainWindow, "GetVerticalStreamingOutput");
}
