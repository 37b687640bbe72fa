#include "RIRApp.h"
#include "app-constants.h"
#include "device-facts.h"

#include "app-log.h"
#include "global-vars.h"
#include "object-thread-call.h"
#include "qt-message-hook.h"
#include "qt-wrappers.h"
#include "VEXGeneralFrontendAPI.h"
#include "RIRStudioAPI.h"

#include "multitrack-hosts.h"
#include "platform.h"

#include <platform-signals.h>

#include <vex-http-client.h>
#include <vex-daemon-key.h>
#include <vex-exit-codes.h>
#include <vex-frontend-api.h>
#include <vex-path.h>
#include <vex-performance.h>
#include <vex-process.h>
#include <vex-shm.h>
#include <vex-app-info.h>
#include <vex-ui-modal.h>

#include <rir/profiler.h>
#include <rir/rir-core.h>
#include <rir/rir-data.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-interaction.h>
#include <rir/signal.h>

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <clocale>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int interruptSockets[2] = {-1, -1};

struct ScopeProfile
{
    explicit ScopeProfile(const char *name) : name(name) { profile_start(name); }
    ~ScopeProfile() { profile_end(name); }
    const char *name;
};

#define APP_STATS(name)                                                                                                \
    vex::performance::VEXFunctionStats stats_##__LINE__(vex::performance::VEXStats::top(), name, __FILE__, __LINE__, "")

bool makeConfigDir(const char *name)
{
    char path[512];
    if (os_get_config_path(path, sizeof(path), name) <= 0)
        return false;
    // A file in the folder's place counts as a failure, not as "exists".
    if (os_mkdirs(path) == MKDIR_ERROR || !QFileInfo(QString::fromUtf8(path)).isDir()) {
        VEX_LOG_ERROR("main/filters", "failed to create directory.");
        VEX_LOG_KR_ERROR("main/filters", "failed to create directory %s", path);
        return false;
    }
    return true;
}

void writeEmptyLogIfNone(const char *name)
{
    char path[512];
    if (os_get_config_path(path, sizeof(path), name) <= 0)
        return;
    const QDir logs(QString::fromUtf8(path));
    if (!logs.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        return;
    const QString file =
        logs.filePath(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".txt"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.close();
}

void keepBoxesOnTop(QWidget *shown)
{
    // A box waiting for its answer (the go-live alert, a notice at start) stays over a window shown
    // after it, the launch wizard and the main frame among them: the later window covered it and
    // the program seemed to hang. On X a raise takes effect with the activation, and it comes once
    // the other window is on screen. A window the box opened itself (its child) stays over it.
    QWidget *box = QApplication::activeModalWidget();
    if (!box || box == shown || !box->isVisible() || box->isAncestorOf(shown))
        return;
    QTimer::singleShot(0, qApp, [box = QPointer<QWidget>(box)] {
        if (!box || !box->isVisible() || box != QApplication::activeModalWidget())
            return;
        box->raise();
        box->activateWindow();
    });
}

} // namespace

namespace {
lookup_t *g_textsWithoutApp = nullptr;
} // namespace

void SetTextsWithoutApp(lookup_t *lookup)
{
    g_textsWithoutApp = lookup;
}

const char *Str(const char *key)
{
    if (RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        return app->GetString(key);
    const char *out = nullptr;
    if (key && g_textsWithoutApp && text_lookup_getstr(g_textsWithoutApp, key, &out) && out)
        return out;
    return key;
}

RIRApp::RIRApp(int &argc, char **argv, profiler_name_store_t *store) : VEXUiApp(argc, argv), profilerNames(store)
{
    vex_set_translate_cb(Str);
    InitializeGeneralAPIInterface();
    if (!std::setlocale(LC_NUMERIC, "C"))
        APP_LOG_WARN("Failed to set LC_NUMERIC to C locale");

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, interruptSockets) == 0) {
        interruptNotifier = new QSocketNotifier(interruptSockets[1], QSocketNotifier::Read, this);
        connect(interruptNotifier, &QSocketNotifier::activated, this, &RIRApp::ProcessSigInt);
    } else {
        APP_LOG_WARN("interrupt socket pair not created");
    }
    sleepBlocker = os_inhibit_sleep_create("RIR Video/audio");
}

RIRApp::~RIRApp()
{
    // The hotkey watch reads this object's members and calls into librir: it ends here, not with
    // the base classes, whose destructors still run an event loop (the network client's clean-up).
    disconnect(this, &QGuiApplication::applicationStateChanged, this, nullptr);
    delete interruptNotifier;
    interruptNotifier = nullptr;
    for (int &socket : interruptSockets) {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
    }
    if (globalConfigFile && config_get_bool(globalConfigFile, config::kSectionVideo, config::kDisableOSXVSync) &&
        config_get_bool(globalConfigFile, config::kSectionVideo, config::kResetOSXVSyncOnExit))
        EnableOSXVSync(true);

    if (sleepBlocker) {
        os_inhibit_sleep_set_active(sleepBlocker, false);
        os_inhibit_sleep_destroy(sleepBlocker);
        sleepBlocker = nullptr;
    }

    if (rirStarted) {
        APP_LOG_INFO("Start invoking rir_shutdown");
        // A quit from outside the main window (the desktop's own quit) still
        // shuts librir down: ending the process here would lose what it writes.
        if (!vex_is_main_window_closing())
            APP_LOG_INFO("Closing VEXIL from outside the main window, shutting down normally");
        delete mainWindowRef.data();
        delete mainViewRef.data();
        // The main window's shut-down has released it already; a run whose shut-down did not get that far
        // has it released here, after the browser widgets of its windows.
        if (browserRelease)
            browserRelease();
        rir_shutdown();
        ReleaseAPIInterfaces();
        APP_LOG_INFO("End invoking rir_shutdown");
    }

    if (translations)
        text_lookup_destroy(translations);
    translations = nullptr;
    config_close(globalConfigFile);
    globalConfigFile = nullptr;
}

const char *RIRApp::GetString(const char *key) const
{
    const char *out = nullptr;
    if (key && translations && text_lookup_getstr(translations, key, &out) && out)
        return out;
    if (key && translations)
        vex_report_missing_text(QString::fromUtf8(key));
    return key;
}

bool RIRApp::TranslateString(const char *key, const char **out) const
{
    for (const TranslateHook &hook : translateHooks) {
        if (hook && hook(key, out))
            return true;
    }
    return translations && text_lookup_getstr(translations, key, out);
}

void RIRApp::MakeUserDirs()
{
    APP_STATS("MakeUserDirs");
    static const char *const folders[] = {
        "VexilRazeStudio/profiler_data", "VexilRazeStudio/user",       "VexilRazeStudio/updates",
        "VexilRazeStudio/plugin_config", "VexilRazeStudio/Cache",      "VexilRazeStudio/orbin_vudizara",
        "VexilRazeStudio/crashDump",     "VexilRazeStudio/laboratory",
    };
    if (!makeConfigDir("VexilRazeStudio/basic") || !makeConfigDir("VexilRazeStudio/logs"))
        throw VEXCode::failed_create_required_user_directory;
    writeEmptyLogIfNone("VexilRazeStudio/logs");
    for (const char *folder : folders) {
        if (!makeConfigDir(folder))
            throw VEXCode::failed_create_required_user_directory;
    }
}

void RIRApp::MoveBasicToProfiles()
{
    APP_STATS("move_basic_to_profiles");
    char path[512];
    if (os_get_config_path(path, sizeof(path), "VexilRazeStudio/basic") <= 0)
        return;
    const std::filesystem::path basic = std::filesystem::u8path(path);
    const std::filesystem::path profiles = profilesLocation / "VexilRazeStudio/basic/profiles";
    std::error_code error;
    if (!std::filesystem::is_directory(basic, error) || std::filesystem::exists(profiles, error))
        return;
    if (!std::filesystem::create_directories(profiles, error) && error) {
        blog(LOG_ERROR, "Failed to create profiles directory for migration from basic profile\n%s",
             error.message().c_str());
        return;
    }
    const std::filesystem::path untitled = profiles / std::filesystem::u8path(Str("Untitled"));
    for (const auto &entry : std::filesystem::directory_iterator(basic, error)) {
        if (entry.is_directory() || entry.path().filename() == "scenes.json")
            continue;
        if (!std::filesystem::exists(untitled, error) && !std::filesystem::create_directories(untitled, error) &&
            error) {
            blog(LOG_ERROR, "Failed to create profile directory for 'Untitled'\n%s", error.message().c_str());
            return;
        }
        std::filesystem::copy_file(entry.path(), untitled / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            blog(LOG_ERROR, "Failed to copy basic profile file '%s' to new profile 'Untitled'\n%s",
                 entry.path().filename().string().c_str(), error.message().c_str());
            return;
        }
    }
}

void RIRApp::MoveBasicToSceneCollections()
{
    APP_STATS("move_basic_to_scene_collections");
    char path[512];
    if (os_get_config_path(path, sizeof(path), "VexilRazeStudio/basic") <= 0)
        return;
    const std::filesystem::path basic = std::filesystem::u8path(path);
    const std::filesystem::path scenes = scenesLocation / "VexilRazeStudio/basic/scenes";
    std::error_code error;
    if (!std::filesystem::is_directory(basic, error) || std::filesystem::exists(scenes, error))
        return;
    if (!std::filesystem::create_directories(scenes, error) && error) {
        blog(LOG_ERROR, "Failed to create scene collection directory for migration from basic scene collection\n%s",
             error.message().c_str());
        return;
    }
    std::filesystem::rename(basic / "scenes.json",
                            scenes / std::filesystem::u8path(std::string(Str("Untitled")) + ".json"), error);
    if (error)
        blog(LOG_ERROR, "Failed to rename basic scene collection file:\n%s", error.message().c_str());
}

void RIRApp::MakeUserProfileDirs()
{
    APP_STATS("MakeUserProfileDirs");
    const std::filesystem::path profiles = profilesLocation / "VexilRazeStudio/basic/profiles";
    const std::filesystem::path scenes = scenesLocation / "VexilRazeStudio/basic/scenes";
    std::error_code error;
    if (!std::filesystem::exists(profiles, error) && !std::filesystem::create_directories(profiles, error) && error) {
        blog(LOG_ERROR, "Failed to create user profile directory '%s'\n%s", profiles.string().c_str(),
             error.message().c_str());
        throw VEXCode::failed_create_profile_directory;
    }
    if (!std::filesystem::exists(scenes, error) && !std::filesystem::create_directories(scenes, error) && error) {
        blog(LOG_ERROR, "Failed to create user scene collection directory '%s'\n%s", scenes.string().c_str(),
             error.message().c_str());
        throw VEXCode::failed_create_profile_directory;
    }
}

void RIRApp::AppInit()
{
    ScopeProfile profile("RIRApp::AppInit");
    APP_STATS("AppInit");

    MakeUserDirs();
    if (!InitGlobalConfig())
        throw VEXCode::failed_init_global_config;
    if (!InitLocale())
        throw VEXCode::failed_load_locale;

    const char *untitled = Str("Untitled");
    config_set_default_string(globalConfigFile, config::kSectionBasic, config::kProfile, untitled);
    config_set_default_string(globalConfigFile, config::kSectionBasic, config::kProfileDir, untitled);
    config_set_default_string(globalConfigFile, config::kSectionBasic, config::kSceneCollection, untitled);
    config_set_default_string(globalConfigFile, config::kSectionBasic, config::kSceneCollectionFile, untitled);
    config_set_default_bool(globalConfigFile, config::kSectionBasic, config::kConfigOnNewProfile, true);
    if (!config_has_user_value(globalConfigFile, config::kSectionBasic, config::kProfile)) {
        config_set_string(globalConfigFile, config::kSectionBasic, config::kProfile, untitled);
        config_set_string(globalConfigFile, config::kSectionBasic, config::kProfileDir, untitled);
    }
    if (!config_has_user_value(globalConfigFile, config::kSectionBasic, config::kSceneCollection)) {
        config_set_string(globalConfigFile, config::kSectionBasic, config::kSceneCollection, untitled);
        config_set_string(globalConfigFile, config::kSectionBasic, config::kSceneCollectionFile, untitled);
    }

    if (config_get_bool(globalConfigFile, config::kSectionVideo, config::kDisableOSXVSync))
        EnableOSXVSync(false);
    UpdateHotkeyFocusSetting(false);

    MoveBasicToProfiles();
    MoveBasicToSceneCollections();
    MakeUserProfileDirs();
}

bool RIRApp::CreateMainWindows(QWidget *&, RIRMainWindow *&)
{
    return false;
}

void RIRApp::ReportRIRStartFailure(const char *) {}

void RIRApp::ApplyDisplayAffinity(QWindow *) {}

bool RIRApp::RIRInit()
{
    APP_STATS("RIRInit");
    ProfileScope("RIRApp::RIRInit");
    qRegisterMetaType<VoidFunc>("VoidFunc");
    // Scenes and sources travel inside a QVariant, through a QDataStream, by their uuid.
    RegisterStreamOperators();
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);

    char moduleConfig[512];
    if (os_get_config_path(moduleConfig, sizeof(moduleConfig), "VexilRazeStudio/plugin_config") <= 0 ||
        !rir_startup(uiLocale.c_str(), moduleConfig, profilerNames)) {
        APP_LOG_ERROR("start rir config failed");
        ReportRIRStartFailure("start rir config failed");
        throw VEXCode::failed_startup_rir;
    }

    vex_set_dev_mode(vex_vexil_is_dev());
    vex_set_local_log(vex_vexil_save_local_log());
    rirStarted = true;
    rir_set_ui_task_handler(ui_task_handler);
    vex_apply_multitrack_configuration_hosts();

    signal_handler_t *handler = rir_get_signal_handler();
    signal_handler_add(handler, "void source_create_finished(int source_address)");
    signal_handler_add(handler, "void source_notify(ptr source, int message, int sub_code)");
    signal_handler_add(handler, "void source_message(ptr source, int event_type, ptr msg_data)");
    signal_handler_add(handler, "void source_got_first_video_frame(ptr source)");

    const bool browserHWAccel = config_get_bool(globalConfigFile, config::kSectionGeneral, config::kBrowserHWAccel);
    rir_data_t *privateData = rir_data_create();
    rir_data_set_bool(privateData, "BrowserHWAccel", browserHWAccel);
    rir_apply_private_data(privateData);
    rir_data_release(privateData);

    blog(LOG_INFO, "Current Date/Time: %s", CurrentDateTimeString().c_str());
    blog(LOG_INFO, "Browser Hardware Acceleration: %s", browserHWAccel ? "true" : "false");
    blog(LOG_INFO, "Qt Version: %s (runtime), %s (compiled)", qVersion(), QT_VERSION_STR);
    blog(LOG_INFO, "Portable mode: %s", "false");
    LogDeviceFacts();
    if (GlobalVars::safe_mode)
        blog(LOG_WARNING, "Safe Mode enabled.");
    else if (GlobalVars::disable_3p_plugins)
        blog(LOG_WARNING, "Third-party plugins disabled.");

    setQuitOnLastWindowClosed(false);

    QWidget *mainView = nullptr;
    RIRMainWindow *mainWindow = nullptr;
    {
        APP_STATS("newMainView");
        if (!CreateMainWindows(mainView, mainWindow) || !mainView || !mainWindow) {
            APP_LOG_ERROR("main window not created");
            return false;
        }
        mainViewRef = mainView;
        mainWindowRef = mainWindow;
        APP_FLOW_INFO("main window create success.");
    }
    mainView->setAttribute(Qt::WA_DeleteOnClose, true);
    // Queued: the quit comes after the frame's own deletion has finished.
    connect(mainView, &QObject::destroyed, this, &QCoreApplication::quit, Qt::QueuedConnection);

    const bool result = mainWindow->RIRInit();
    if (result) {
        connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            rir_hotkey_enable_background_press(state == Qt::ApplicationActive ? hotkeysInFocusEnabled
                                                                              : hotkeysOutOfFocusEnabled);
        });
        ApplyHotkeyState();
    }
    return result;
}

void RIRApp::ApplyHotkeyState()
{
    rir_hotkey_enable_background_press(applicationState() == Qt::ApplicationActive ? hotkeysInFocusEnabled
                                                                                   : hotkeysOutOfFocusEnabled);
}

void RIRApp::UpdateHotkeyFocusSetting(bool resetState)
{
    if (!globalConfigFile)
        return;
    APP_STATS("UpdateHotkeyFocusSetting");
    hotkeysEnabledFlag = true;
    hotkeysInFocusEnabled = true;
    hotkeysOutOfFocusEnabled = true;
    emit HotKeyEnabled(true);
    const QString type =
        QString::fromUtf8(config_get_string(globalConfigFile, config::kSectionGeneral, config::kHotkeyFocusType));
    if (type.compare(QLatin1String("DisableHotkeysInFocus"), Qt::CaseInsensitive) == 0)
        hotkeysInFocusEnabled = false;
    else if (type.compare(QLatin1String("DisableHotkeysOutOfFocus"), Qt::CaseInsensitive) == 0)
        hotkeysOutOfFocusEnabled = false;
    if (resetState)
        ApplyHotkeyState();
}

void RIRApp::DisableHotkeys()
{
    hotkeysEnabledFlag = false;
    hotkeysInFocusEnabled = false;
    hotkeysOutOfFocusEnabled = false;
    emit HotKeyEnabled(false);
    rir_hotkey_enable_background_press(false);
}

QObject *RIRApp::CreateShortcutFilter(QObject *parent)
{
    return new RIREventFilter(parent, [this](QObject *receiver, QEvent *event) {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(event);
            const int code = key->key();
            const bool confirmKey = code == Qt::Key_Escape || code == Qt::Key_Return || code == Qt::Key_Enter;
            if (!hotkeysInFocusEnabled && !confirmKey)
                return true;
            bool pressed = type == QEvent::KeyPress;
            rir_key_combination_t combination{TranslateQtKeyboardEventModifiers(key->modifiers()), RIR_KEY_NONE};
            switch (code) {
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Meta:
            case Qt::Key_Alt:
                break;
            case Qt::Key_CapsLock:
                combination.key = rir_key_from_virtual_key(int(key->nativeVirtualKey()));
                pressed = true;
                break;
            case Qt::Key_Escape:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (qobject_cast<QDialog *>(receiver) && type == QEvent::KeyPress)
                    return false;
                if (!hotkeysInFocusEnabled)
                    return true;
                combination.key = rir_key_from_virtual_key(int(key->nativeVirtualKey()));
                break;
            default:
                combination.key = rir_key_from_virtual_key(int(key->nativeVirtualKey()));
                break;
            }
            if (key->isAutoRepeat())
                return true;
            rir_hotkey_inject_event(combination, pressed);
            return true;
        }
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const Qt::MouseButton button = mouse->button();
            if (!hotkeysInFocusEnabled && button != Qt::LeftButton)
                return true;
            if (button == Qt::NoButton || button == Qt::LeftButton || button == Qt::RightButton ||
                button == Qt::AllButtons)
                return false;
            rir_key_combination_t combination{TranslateQtKeyboardEventModifiers(mouse->modifiers()), RIR_KEY_NONE};
            const unsigned bits = unsigned(button);
            if (bits && (bits & (bits - 1)) == 0) {
                const int k = __builtin_ctz(bits);
                // Bit 2 (middle) is mouse key 3; extra button N is mouse key N + 3.
                if (k >= 2 && k <= 26)
                    combination.key = rir_key_t(int(RIR_KEY_MOUSE1) + k);
            }
            rir_hotkey_inject_event(combination, type == QEvent::MouseButtonPress);
            return true;
        }
        return false;
    });
}

void RIRApp::IncrementSleepInhibition()
{
    if (!sleepBlocker)
        return;
    if (sleepBlockCount++ == 0)
        os_inhibit_sleep_set_active(sleepBlocker, true);
}

void RIRApp::DecrementSleepInhibition()
{
    if (!sleepBlocker || sleepBlockCount == 0)
        return;
    if (--sleepBlockCount == 0)
        os_inhibit_sleep_set_active(sleepBlocker, false);
}

const char *RIRApp::GetRenderModule() const
{
    const char *renderer =
        globalConfigFile ? config_get_string(globalConfigFile, config::kSectionVideo, config::kRenderer) : nullptr;
    return renderer && QString::fromUtf8(renderer).compare(QLatin1String("Direct3D 11"), Qt::CaseInsensitive) == 0
               ? "librir-d3d11.dll"
               : "librir-opengl.dylib";
}

std::string RIRApp::GetVersionString(bool platform)
{
    std::string version = rir_get_version_string();
    if (platform)
        version += " (mac)";
    return version;
}

bool RIRApp::IsMissingFilesCheckDisabled()
{
    return GlobalVars::opt_disable_missing_files_check;
}

// No component names a current or a previous log (the logging library's line hook is
// left at its default), so both names are empty.
const char *RIRApp::GetCurrentLog()
{
    return "";
}

const char *RIRApp::GetLastLog()
{
    return "";
}

const char *RIRApp::GetLastCrashLog()
{
    return "";
}

void RIRApp::SigIntSignalHandler(int number)
{
    const char value = char(number);
    // Before the application object exists (or after it went) nothing is there to save.
    if (interruptSockets[0] < 0 || ::write(interruptSockets[0], &value, 1) != 1)
        vex_end_by_signal_default(number);
}

void RIRApp::ProcessSigInt()
{
    char value = 0;
    const ssize_t got = ::read(interruptSockets[1], &value, 1);
    APP_LOG_INFO("quit asked by %s", vex_signal_name(got == 1 ? int(value) : 0));
    // A start still on its way takes it at its next step.
    vex_note_quit_signal(got == 1 ? int(value) : 0);
    // Asked for, whatever comes of it: not an end the exit-watch daemon restarts.
    vex_set_temp_sharememory(vex_daemon_exit_key(vex_current_process_id()), QStringLiteral("over"));
    if (RIRMainWindow *window = mainWindowRef.data()) {
        window->CloseForSignal();
    } else {
        // No window yet: the start's requests end now instead of waiting out their time-outs.
        vex::http::abortAll(true);
        QCoreApplication::quit();
    }
}

void RIRApp::Exec(VoidFunc function)
{
    if (function)
        function();
}

void RIRApp::ui_task_handler(void (*task)(void *), void *param, bool wait)
{
    RIRApp *app = App();
    const VoidFunc function = [task, param] { task(param); };
    // Waited for: in place on the main thread, else blocking there.
    if (wait)
        vex_sync_call(app, [app, function] { app->Exec(function); });
    else
        RunOnObjectThread(app, [app, function] { app->Exec(function); });
}

// Every object's events pass here, the browser engine's too, whose classes carry no type
// information: the sanitizers' type check would take each of them for a broken object.
__attribute__((no_sanitize("vptr"))) bool RIRApp::notify(QObject *receiver, QEvent *event)
{
    // Only the main thread's deliveries show that its loop turns.
    if (mainThreadDeliveryHook && QThread::currentThread() == thread())
        mainThreadDeliveryHook();
    if (receiver && receiver->isWidgetType()) {
        if (event->type() == QEvent::MouseButtonPress && mousePressHook)
            mousePressHook(receiver, event);
        if (event->type() == QEvent::Show) {
            auto *widget = static_cast<QWidget *>(receiver);
            const Qt::WindowType kind = widget->windowType();
            const bool window = widget->isWindow() && (kind == Qt::Window || kind == Qt::Dialog || kind == Qt::Tool);
            if (window && mainWindowRef && widget->windowHandle())
                ApplyDisplayAffinity(widget->windowHandle());
            if (window && !widget->isModal())
                keepBoxesOnTop(widget);
        }
    } else if (receiver && receiver->isWindowType() && event->type() == QEvent::Expose &&
               QApplication::activeModalWidget()) {
        // A window's first activation comes once it is on screen: the box goes back on top after it.
        auto *window = static_cast<QWindow *>(receiver);
        if (window->isExposed() && window->isTopLevel())
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->windowHandle() == window && !top->isModal()) {
                    const Qt::WindowType kind = top->windowType();
                    if (kind == Qt::Window || kind == Qt::Dialog || kind == Qt::Tool)
                        keepBoxesOnTop(top);
                    break;
                }
    }
    return VEXUiApp::notify(receiver, event);
}
