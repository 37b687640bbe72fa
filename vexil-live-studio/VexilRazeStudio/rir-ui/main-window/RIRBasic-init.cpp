// The main window's initialisation sequence: profile, audio and video, the
// module folders and the module load, the browser module, the login gate,
// services and outputs, the first collection, docks, menus and the
// first-load event, in that order.
#include "RIRBasic.h"
#include "RIRBasicStudioMode.h"
#include "RIRBasicTray.h"
#include "browser-panel.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <RIRBasicStats.h>
#include <RIRBasicStatusBar.h>
#include <SourceTree.h>
#include <VEXChannelDataAPI.h>
#include <VEXInfoCollector.h>
#include <VEXAlertView.h>
#include <VEXToplevelView.h>
#include <YouTubeAppDock.h>
#include <frontend-host.h>
#include <global-vars.h>
#include <log-bridge.h>
#include <platform.h>
#include <process-start.h>
#include <qt-wrappers.h>
#include <VEXMessageBox.h>

#include <liblog.h>
#include <vex-browser-main.h>
#include <vex-crashscan.h>
#include <vex-frontend-paths.h>
#include <vex-performance.h>

#include <rir-browser-qcef.h>
#include <rir-frontend-api.h>

#include <rir/platform.h>
#include <rir/profiler.h>
#include <rir/rir-audio.h>
#include <rir/rir-encoder.h>
#include <rir/rir-graphics-lock.h>
#include <rir/rir-module.h>
#include <rir/rir-output.h>
#include <rir/rir-vertical.h>

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vex-async.h>

using namespace GlobalVars;

// These three are reset and filled together by InitBrowserModule, so they hold null, null and
// false until the modules have been loaded. vexCef is the same object as cef seen through a cast,
// and it can stay null while cef is set.
QCef *cef = nullptr;
VEXQCef *vexCef = nullptr;
bool cef_js_avail = false;

namespace {

// Names that AddModuleFolders leaves out of the allow list when safe mode is on by itself; with
// disable_3p_plugins also set, this list is not consulted.
const std::set<std::string> unsafe_modules = {"frontend-tools", "rir-websocket"};
// The built-in list of modules safe mode allows ("|"-separated); empty.
const char *const safeModules = "";

// Compares names and nothing else, so two records with one name are duplicates to the set: the
// first one inserted stays, with its confirmed flag, and a later one is dropped.
struct PluginByName
{
    bool operator()(const vex::ThirdPartyPlugin &a, const vex::ThirdPartyPlugin &b) const { return a.name < b.name; }
};
// Written by moduleFilter while the modules load and read by OnFirstLoad, which tells the user
// what was held back.
std::set<vex::ThirdPartyPlugin, PluginByName> disabledPlugins;

config_t *globalConfig()
{
    return GetGlobalConfig();
}

// A missing global configuration reads as false, so the callers below can ask for a setting
// without a null check of their own.
bool globalBool(const char *section, const char *name)
{
    config_t *global = globalConfig();
    return global && config_get_bool(global, section, name);
}

// Reads the saved setting. RIRInit asks it twice: before the video reset, and when deciding
// whether studio mode may be restored.
bool dualOutputShowMode()
{
    config_t *global = globalConfig();
    return global && vex_config_get_bool(global, WindowConfigEnum::DualOutputConfig, "showMode");
}

void flowLog(const char *text)
{
    // The text goes in as an argument to "%s", not as the format itself, so a percent sign in it
    // is printed as it stands.
    vex_flow_log(false, VEX_LOG_LEVEL_INFO, MAIN_FRAME_MODULE, "AppInit", __FILE__, __LINE__, 1, "%s", text);
}

// Called by the module load with each candidate's path. No crash record gives true and the module
// goes on to load; a record gives false, after the plug-in has been noted for the alert shown at
// the end of the start.
bool moduleFilter(const char *binPath)
{
    // A std::string must not be built from a null pointer, so a missing path is looked up as an
    // empty one.
    std::string path = binPath ? binPath : "";
    std::optional<vex::ThirdPartyPlugin> crashed = vex::check_third_party_crash(path);
    if (!crashed)
        return true;
    disabledPlugins.insert(*crashed);
    return false;
}

// Wraps the real loader so that each module gets its own timing entry, labelled with its binary
// path. The timing object has to live until the loader returns, because its lifetime is what is
// measured.
void loadModule(vex_module_loader_t loader, void *context, const rir_module_info2 *info)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "loadModule", __FILE__, __LINE__,
                                              info && info->bin_path ? info->bin_path : "");
    loader(context, info);
}

// Callback for vex_log_loaded_modules. Built-in modules are passed over, so the action log names
// only the added ones.
void logThirdPartyModule(const char *name, bool builtin)
{
    if (builtin || !name)
        return;
    vex_logex(false, VEX_LOG_LEVEL_INFO, "action-log", __FILE__, __LINE__, {{"third-plugins", name}}, 1,
              "third_plugins : %s", name);
}

// A plug-in folder under the user configuration folder; empty when its path cannot be built.
std::string pluginFolder(const char *relative)
{
    char folder[512];
    if (GetAppConfigPath(folder, sizeof(folder), relative) <= 0)
        return {};
    return folder;
}

// "<folder>/Contents/MacOS" and "<folder>/Contents/Resources" of a plug-in folder.
void addPluginFolder(const std::string &folder)
{
    const std::string bin = folder + "/Contents/MacOS";
    const std::string data = folder + "/Contents/Resources";
    rir_add_module_path(bin.c_str(), data.c_str());
}

// Lists the registered encoders of one type. The enumeration yields every type mixed together, so
// RIRInit calls this once for video and once for audio, and each pass filters out the other kind.
void logEncoders(enum rir_encoder_type type)
{
    const char *id = nullptr;
    for (size_t i = 0; rir_enum_encoder_types(i, &id); ++i) {
        const uint32_t caps = rir_get_encoder_caps(id);
        // Either flag is enough to hide an encoder: one marked internal but not deprecated is
        // still skipped.
        if (caps & (RIR_ENCODER_CAP_DEPRECATED | RIR_ENCODER_CAP_INTERNAL))
            continue;
        if (rir_get_encoder_type(id) != type)
            continue;
        blog(LOG_INFO, "\t- %s (%s)", rir_encoder_get_display_name(id), id);
    }
}

// Ties the profiler entry to RIRInit's scope. The destructor closes it at the early return, at the
// normal return and while a caught throw unwinds, so no exit path needs its own call. Both calls
// must use the same name to pair up.
struct InitProfile
{
    InitProfile() { profile_start("RIRBasic::RIRInit"); }
    ~InitProfile() { profile_end("RIRBasic::RIRInit"); }
};

} // namespace

// RIRInit calls this without looking at safe mode, so this folder is registered even when
// AddModuleFolders adds none. The %module% part is a placeholder for the module's name and must
// reach rir_add_module_path unreplaced.
void RIRBasic::addVexilPlugins()
{
    const std::string folder = pluginFolder("VexilRazeStudio/plugins/%module%.plugin");
    if (!folder.empty())
        addPluginFolder(folder);
}

// Works in one of two ways. In safe mode or with third-party plug-ins disabled it only registers
// allowed names and returns; otherwise it adds search folders, first those from the environment
// and then those of an installed RIR Studio. It must run before the modules are loaded, since the
// load searches what has been registered by then.
void RIRBasic::AddModuleFolders()
{
    if (safe_mode || disable_3p_plugins) {
        const QStringList names = QString::fromUtf8(safeModules).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (const QString &name : names) {
            const std::string module = name.toStdString();
            // Example: "frontend-tools" in the list is skipped when only safe_mode is set, but is
            // registered when disable_3p_plugins is set, with or without safe_mode.
            if (safe_mode && !disable_3p_plugins && unsafe_modules.count(module))
                continue;
            rir_add_safe_module(module.c_str());
        }
        return;
    }
    const char *pluginsPath = getenv("RIR_PLUGINS_PATH");
    const char *pluginsDataPath = getenv("RIR_PLUGINS_DATA_PATH");
    // The two variables count only as a pair, both set and not empty; one alone is ignored. With a
    // plug-ins path of /tmp/p, the binary search path becomes
    // /tmp/p/%module%.plugin/Contents/MacOS.
    if (pluginsPath && *pluginsPath && pluginsDataPath && *pluginsDataPath) {
        const std::string bin = std::string(pluginsPath) + "/%module%.plugin/Contents/MacOS";
        const std::string data = std::string(pluginsDataPath) + "/%module%.plugin/Contents/Resources";
        rir_add_module_path(bin.c_str(), data.c_str());
    }
    // The installed RIR Studio's plug-ins: its folder first, then the version check (which logs
    // what it found), neither in portable mode.
    if (RIRApp::IsPortableMode())
        return;
    const std::string rirFolder = pluginFolder("rir-studio/plugins/%module%.plugin");
    if (!rirFolder.empty() && IsRIRPluginVersionSupported())
        addPluginFolder(rirFolder);
}

// Finds the loaded browser module and asks it for its QCef object by symbol name, so the program
// starts without the module too and simply leaves the globals cleared. It has to follow the module
// load, or rir_get_module would have nothing to find.
void RIRBasic::InitBrowserModule()
{
    vex_start_web_view_library();
    cef = nullptr;
    vexCef = nullptr;
    cef_js_avail = false;
    rir_module_t *module = rir_get_module("rir-browser");
    void *lib = module ? rir_get_module_lib(module) : nullptr;
    // The cast fixes the signature by hand: the export must take no arguments and return a QCef
    // pointer, as the compiler cannot check it.
    auto create = lib ? reinterpret_cast<QCef *(*)()>(os_dlsym(lib, "rir_browser_create_qcef")) : nullptr;
    if (!create)
        return;
    cef = create();
    if (!cef)
        return;
    auto version = reinterpret_cast<int (*)()>(os_dlsym(lib, "rir_browser_qcef_version_export"));
    // The version export is optional. If it is absent the flag is false, a version of 2 also gives
    // false, and 3 or more gives true.
    cef_js_avail = version && version() >= 3;
    // Yields null when the module's object is not a VEXQCef, so code that uses vexCef needs its
    // own null check even where cef is set.
    vexCef = dynamic_cast<VEXQCef *>(cef);
    cef->init_browser();
}

// Has three outcomes: true when the window is ready, false when willshow() declines, and a thrown
// string literal when a basic part cannot be set up, so the caller has to catch const char *. Most
// steps lean on earlier ones: audio and video come before the modules, the modules before the
// service and outputs, and those before the scene collection.
bool RIRBasic::RIRInit()
{
    InitProfile profile;
    // Covers the whole method, and serves as the parent of the range timings around the module
    // steps below.
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "RIRInit", __FILE__, __LINE__, "");

    // Config is read by the very next step and by many later ones, so nothing may move ahead of
    // this.
    if (!InitBasicConfig())
        throw "Failed to load basic.ini";
    MigrateStoredCtrlHotkeys(Config);
    if (!ResetAudio())
        throw "Failed to initialize audio";
    // Switched on ahead of ResetVideo, so the video setup already runs with the dual output state
    // the user saved.
    if (dualOutputShowMode())
        vex_set_dual_output_on(true);
    switch (ResetVideo()) {
    case RIR_VIDEO_SUCCESS:
        break;
    case RIR_VIDEO_MODULE_NOT_FOUND:
        throw "Failed to initialize video:  Graphics module not found";
    case RIR_VIDEO_INVALID_PARAM:
        throw "Failed to initialize video:  Invalid parameters";
    case RIR_VIDEO_NOT_SUPPORTED:
        throw "Failed to initialize video:\n\nRequired graphics API functionality not found.  Your GPU may not be "
              "supported.";
    default:
        throw "Failed to initialize video.  Your GPU may not be supported, or your graphics drivers may need to be "
              "updated.";
    }

    if (rir_audio_monitoring_available()) {
        const char *name = config_get_string(Config, config::kSectionAudio, config::kMonitoringDeviceName);
        const char *id = config_get_string(Config, config::kSectionAudio, config::kMonitoringDeviceId);
        rir_set_audio_monitoring_device(name, id);
        // The empty-string fallbacks are needed here because passing null for %s is undefined
        // behaviour.
        blog(LOG_INFO, "Audio monitoring device:\n\tname: %s\n\tid: %s", name ? name : "", id ? id : "");
    }

    InitRIRCallbacks();
    InitHotkeys();
    createPreviewMaskWidget();
    ui->preview->Init();

    // The top-level window need not be a VEXToplevelWidget; when the cast gives null, resize
    // tracking is left out and the start goes on.
    if (auto *top = dynamic_cast<VEXToplevelWidget *>(window())) {
        VEXResizeTracker *tracker = top->resizeTracker();
        tracker->addWidget(ui->centralwidget);
        connect(tracker, &VEXResizeTracker::beginResize, this, &RIRBasic::handleResizeTrackerBeginEvent);
        connect(tracker, &VEXResizeTracker::endResize, this, &RIRBasic::handleResizeTrackerEndEvent);
    }

    CreateMasterAudioControl();
    // Both folder steps must stay above the load, which only looks in places registered before it
    // begins.
    addVexilPlugins();
    AddModuleFolders();

    blog(LOG_INFO, "---------------------------------");
    flowLog("---------------------------------");
    flowLog("start load app plugins");
    // Filled by the module load and kept until the end of the method, where the failed names are
    // shown to the user. Both return paths free it, and a new early return would have to do the
    // same.
    rir_module_failure_info failures{};
    {
        // The inner braces end each range timing right after its own call; without them, one
        // step's time would run on into the next.
        vex::performance::VEXRangeStats range(&timing, "vex_load_all_modules2", "RIRInit", __FILE__, __LINE__, "");
        vex_load_all_modules2(&failures, moduleFilter, loadModule);
    }
    flowLog("All plugins for the app have been loaded");
    blog(LOG_INFO, "--------------------------------- finish load app plugins");
    {
        vex::performance::VEXRangeStats range(&timing, "rir_log_loaded_modules", "RIRInit", __FILE__, __LINE__, "");
        rir_log_loaded_modules();
    }
    blog(LOG_INFO, "---------------------------------");
    {
        vex::performance::VEXRangeStats range(&timing, "rir_post_load_modules", "RIRInit", __FILE__, __LINE__, "");
        // Comes after the whole load, so a module's post-load step can count on the other modules
        // being present.
        rir_post_load_modules();
    }
    {
        vex::performance::VEXRangeStats range(&timing, "vex_log_loaded_modules", "RIRInit", __FILE__, __LINE__, "");
        vex_log_loaded_modules(logThirdPartyModule);
    }

    // Sits between the load, which it depends on, and willshow(), so the browser globals are
    // already settled when that check runs.
    InitBrowserModule();

    // Leaves before the tray, service, outputs and collection exist, so the caller that gets false
    // must not treat the window as initialised.
    if (!willshow()) {
        rir_module_failure_info_free(&failures);
        return false;
    }

    SystemTray(true);

    InitVirtualCamAvailability();

    InitBasicConfigDefaults2();
    CheckForSimpleModeX264Fallback();

    blog(LOG_INFO, "---------------------------------");
    blog(LOG_INFO, "Available Encoders:");
    blog(LOG_INFO, "  Video Encoders:");
    // Modules register their encoder types while loading, so the list is complete only from this
    // point on.
    logEncoders(RIR_ENCODER_VIDEO);
    blog(LOG_INFO, "  Audio Encoders:");
    logEncoders(RIR_ENCODER_AUDIO);
    blog(LOG_INFO, "==== Startup complete ===============================================");

    if (!InitService())
        throw "Failed to initialize service";

    // The flag is up only during this one ResetOutputs call and must be lowered right after it, so
    // that later resets are not treated as part of the start.
    outputsFailEndStart = true;
    ResetOutputs();
    outputsFailEndStart = false;
    CreateHotkeys();
    InitPrimitives();

    config_t *global = globalConfig();
    studioMode->SetSceneDuplication(
        global && config_get_bool(global, config::kSectionBasicWindow, config::kSceneDuplicationMode));
    studioMode->SetEditProperties(global &&
                                  config_get_bool(global, config::kSectionBasicWindow, config::kEditPropertiesMode));

    // Dual output and studio mode are not restored together: if both are saved as on, the saved
    // studio mode is turned off here. It has to happen before the same setting is read back just
    // below.
    if (global && config_get_bool(global, config::kSectionBasicWindow, config::kPreviewProgramMode) &&
        dualOutputShowMode())
        config_set_bool(global, config::kSectionBasicWindow, config::kPreviewProgramMode, false);

    // The command line option wins over the saved setting and is cleared once used, so it takes
    // effect a single time.
    if (opt_studio_mode) {
        SetPreviewProgramMode(true);
        opt_studio_mode = false;
    } else {
        SetPreviewProgramMode(globalBool("BasicWindow", "PreviewProgramMode"));
    }

    // Without a value stored by the user, the check box keeps the state it has from the form.
    if (global && config_has_user_value(global, config::kSectionBasicWindow, config::kShowStatusBar))
        ui->toggleStatusBar->setChecked(config_get_bool(global, config::kSectionBasicWindow, config::kShowStatusBar));
    ui->toggleSourceIcons->setChecked(globalBool("BasicWindow", "ShowSourceIcons"));
    const bool contextBar = globalBool("BasicWindow", "ShowContextToolbars");
    ui->toggleContextBar->setChecked(contextBar);
    ui->contextContainer->setVisible(contextBar);
    if (contextBar)
        vex_async_call(this, [this] { UpdateContextBar(true); });

    UpdateEditMenu();
    InitSceneCollections();

    const std::string collectionPath = CurrentCollectionPath();
    if (collectionPath.empty())
        throw "Failed to get scene collection json file path";
    // The result can still be null when the configuration has no such value, hence the second
    // fallback at the call below.
    const char *collectionFile =
        global ? config_get_string(global, config::kSectionBasic, config::kSceneCollectionFile) : "";
    flowLog("Start to loadProfile");
    loadProfile(collectionPath.c_str(), collectionFile ? collectionFile : "", LaunchFileHeld() ? 1 : 0);

    // Both flags change only once loadProfile has returned, so anything that runs inside it still
    // sees the start as in progress.
    collectionLoaded = true;
    startupLoading = false;
    TellDamagedSettings();

    previewEnabled = globalBool("BasicWindow", "PreviewEnabled");
    // Overwritten only by a value the user stored; otherwise the member keeps its initial value.
    if (global && config_has_user_value(global, config::kSectionBasicWindow, config::kVerticalPreviewEnabled))
        verticalPreviewEnabled = config_get_bool(global, config::kSectionBasicWindow, config::kVerticalPreviewEnabled);
    // The studio mode state is captured now, not when the call runs. With the preview saved as
    // off, the display is therefore enabled if studio mode was on at this point and disabled if it
    // was not.
    if (!previewEnabled)
        vex_async_call(this, [this, enable = PreviewProgramMode()] { EnablePreviewDisplay(enable); });

    RefreshProfiles();
    // Gives back one level of the save block. It stands after the collection load and the profile
    // refresh, so both run with that level still held.
    --saveBlockCount;

    ConnectPreviewDisplay();

    // Worked out once and used twice, for showing the window and for activating it at the end.
    // Without a system tray it is false whatever the settings say, so the window cannot be left
    // hidden with no icon to bring it back.
    const bool stayHidden = QSystemTrayIcon::isSystemTrayAvailable() && globalBool("BasicWindow", "SysTrayEnabled") &&
                            (globalBool("BasicWindow", "SysTrayWhenStarted") || opt_minimize_tray);

    VEXInit();
    startLensIfNeed();

    if (globalBool("BasicWindow", "AlwaysOnTop") || opt_always_on_top) {
        SetAlwaysOnTop(window(), true);
        ui->actionAlwaysOnTop->setChecked(true);
    }

    if (!stayHidden) {
        window()->show();
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "main window shown");
    }
    // What the start freed goes back once the first frames and the docks have settled.
    constexpr int kGiveBackStartMemoryMs = 3000;
    // Three seconds after this point. With the window as the timer's context object, the call is
    // dropped if the window is destroyed earlier.
    QTimer::singleShot(kGiveBackStartMemoryMs, this, [] { vex_give_back_start_memory(); });

    // The label depends on isVisible(), so this must come after the window has been shown or left
    // hidden.
    tray->SetText(RIRBasicTray::ShowHide, QTStr(isVisible() ? "Basic.SystemTray.Hide" : "Basic.SystemTray.Show"));
    tray->SetEnabled(RIRBasicTray::VirtualCam, vcamEnabled);

    if (statsDock) {
        auto *stats = new RIRBasicStats(statsDock, false);
        statsDock->setWidget(stats);
    }
    YouTubeAppDock::CleanupYouTubeUrls();

    // Docks have to exist before restoreState below, because Qt matches saved positions to
    // existing docks by object name. The same goes for the YouTube dock.
    InitBrowserDocks();

    QString youTubeText;
    if (youTubeChannelAtStart(youTubeText)) {
        youTubeAtStart = youTubeText;
        NewYouTubeAppDock();
    }
    FollowYouTubeChannels();

    const char *dockState =
        global ? config_get_string(global, config::kSectionBasicWindow, config::kDockState) : nullptr;
    // No saved state, an empty one and one that Qt rejects all end in the same place, the default
    // layout from the reset.
    if (dockState && *dockState && restoreState(QByteArray::fromBase64(QByteArray(dockState))))
        setDocksVisibleProperty();
    else
        on_resetDocks_triggered(true);

    // A one-time step for settings that carry the pre-23 mark: the stored dock lock is removed so
    // that the read below gets the default. The ResetDockLock23 mark keeps a lock the user sets
    // later from being removed at the next start.
    if (global && config_get_bool(global, config::kSectionGeneral, config::kPre23Defaults) &&
        !config_get_bool(global, config::kSectionGeneral, config::kResetDockLock23)) {
        config_set_bool(global, config::kSectionGeneral, config::kResetDockLock23, true);
        config_remove_value(global, config::kSectionBasicWindow, config::kDocksLocked);
        config_save_safe(global, "tmp", nullptr);
    }

    const bool docksLocked = globalBool("BasicWindow", "DocksLocked");
    // The slot is called directly because setChecked emits nothing when the state does not change.
    // The blocker below then keeps the check box from running the slot a second time when it does
    // change.
    on_lockDocks_toggled(docksLocked);
    {
        const QSignalBlocker block(ui->lockDocks);
        ui->lockDocks->setChecked(docksLocked);
    }

    const bool sideDocks = globalBool("BasicWindow", "SideDocks");
    // Same pattern as the lock: apply the setting by hand, then match the check box with its
    // signals blocked.
    on_sideDocks_toggled(sideDocks);
    {
        const QSignalBlocker block(ui->sideDocks);
        ui->sideDocks->setChecked(sideDocks);
    }

    TaskbarOverlayInit();
    disableColorSpaceConversion(this);
    if (global && !config_get_bool(global, config::kSectionGeneral, config::kFirstRun)) {
        config_set_bool(global, config::kSectionGeneral, config::kFirstRun, true);
        config_save_safe(global, "tmp", nullptr);
    }

    const bool verticalVolume = globalBool("BasicWindow", "VerticalVolControl");
    // Vertical volume controls use page 1 with a minimum width of 180, horizontal ones page 0 with
    // 220; the two lines have to agree.
    ui->stackedMixerArea->setMinimumSize(verticalVolume ? 180 : 220, 0);
    ui->stackedMixerArea->setCurrentIndex(verticalVolume ? 1 : 0);

    toggleStatusPanel(config_get_bool(Config, config::kSectionGeneral, config::kOpenStatsOnStartup));
    initializeStatusPanelValues();

    ui->viewMenu->addSeparator();
    QAction *windowed = ui->menuMultiview->addAction(QTStr("Windowed"));
    windowed->setObjectName(QStringLiteral("multiviewWindowed"));
    connect(windowed, &QAction::triggered, this, &RIRBasic::OpenMultiviewWindow);
    multiviewProjectorMenu = new QMenu(QTStr("Fullscreen"), this);
    multiviewProjectorMenu->setObjectName(QStringLiteral("multiviewFullscreen"));
    ui->menuMultiview->addMenu(multiviewProjectorMenu);
    AddProjectorMenuMonitors(multiviewProjectorMenu, &RIRBasic::OpenMultiviewProjector);
    connect(ui->menuMultiview->menuAction(), &QAction::hovered, this, &RIRBasic::UpdateMultiviewProjectorMenu);
    ui->sources->UpdateIcons();

    // Deleting an action also takes it out of its menu. The pointers are set to null because the
    // form object lives on and would otherwise keep dangling addresses.
    delete ui->actionShowCrashLogs;
    ui->actionShowCrashLogs = nullptr;
    delete ui->actionUploadLastCrashLog;
    ui->actionUploadLastCrashLog = nullptr;
    delete ui->menuCrashLogs;
    ui->menuCrashLogs = nullptr;
    if (safe_mode)
        ui->actionRestartSafe->setText(QTStr("Basic.MainMenu.Help.RestartNormal"));

    UpdatePreviewProgramIndicators();
    OnFirstLoad();
    if (!stayHidden)
        window()->activateWindow();

    // Reported only now, over a finished window, though the failures date from the module load.
    // The names are joined one to a line.
    if (failures.count) {
        QString names;
        for (size_t i = 0; i < failures.count; ++i)
            names += QString::fromUtf8(failures.failed_modules[i]) + QStringLiteral("\n");
        VEXMessageBox::warning(this, QTStr("PluginsFailedToLoad.Title"), QTStr("PluginsFailedToLoad.Text").arg(names));
    }
    graphicsCardNotice();
    // Detached so that the start does not wait for the collection. The lambda captures nothing, so
    // it does not depend on the window's lifetime.
    std::thread([] { VEXInfoCollector::logMsg(QStringLiteral("Init App"), RIROutput()); }).detach();
    cpuUsageTimer->start(2000);

    rir_module_failure_info_free(&failures);
    return true;
}

// Applies the tray settings, at the start with true and after that with false. The icon is made by
// SystemTrayInit, and the rest of the method shows or hides it.
void RIRBasic::SystemTray(bool firstStarted)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Without a tray, minimising only minimises: nothing hides the window.
        if (firstStarted)
            VEX_LOG_INFO(MAIN_FRAME_MODULE, "the desktop has no system tray: the program works without a tray icon");
        return;
    }
    // Outside the first start, a missing icon means there is nothing to update, and this method
    // does not create one late.
    if (!tray->Icon() && !firstStarted)
        return;
    const bool sysTrayWhenStarted = globalBool("BasicWindow", "SysTrayWhenStarted");
    const bool sysTrayEnabled = globalBool("BasicWindow", "SysTrayEnabled");
    SystemTrayInit(firstStarted);
    // SystemTrayInit may still leave no icon, and the lines below dereference it through the tray.
    if (!tray->Icon())
        return;
    if (sysTrayEnabled) {
        blog(LOG_INFO, "trayIcon show");
        tray->SetVisible(true);
        // A start straight into the tray has no visible preview, so drawing is turned off and the
        // placeholder takes the preview's place. Later calls skip this, so changing a tray setting
        // does not switch off a preview in use.
        if (firstStarted && (sysTrayWhenStarted || opt_minimize_tray)) {
            EnablePreviewDisplay(false);
            ui->previewContainer->hide();
            ui->previewDisabledWidget->show();
            EnableOSXDockIcon(false);
            opt_minimize_tray = false;
        }
    } else {
        blog(LOG_INFO, "trayIcon hide");
        tray->SetVisible(false);
    }
}

// Last stage of the start, called by RIRInit once docks and menus are in place. Listeners hear
// that loading has finished before the command line's outputs are started, so they are ready when
// those outputs begin.
void RIRBasic::OnFirstLoad()
{
    OnEvent(RIR_FRONTEND_EVENT_FINISHED_LOADING);
    LoadAuth();
    if (globalBool("LogViewer", "ShowLogStartup"))
        on_actionViewCurrentLog_triggered();
    if (controlsDock)
        controlsDock->hide();
    StartOutputsFromCommandLine();

    // One unconfirmed plug-in is enough to raise the alert, and the alert then names all of them.
    // With A confirmed and B not, both are listed; with both confirmed, nothing is shown.
    bool unconfirmed = false;
    QStringList names;
    for (const vex::ThirdPartyPlugin &plugin : disabledPlugins) {
        unconfirmed = unconfirmed || !plugin.confirmed;
        names << QStringLiteral("• ") + QString::fromStdString(plugin.name);
    }
    if (!unconfirmed)
        return;
    VEXAlertView::information(window(), QTStr("Alert.Title"),
                              QTStr("thirdpartyplugin.alert.content") + QStringLiteral("\n\n") +
                                  names.join(QLatin1Char('\n')),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

namespace {

// With the product layer the account's channels load after the sign-in, and a broadcast goes to
// the channels the user turned on: the command line's stream starts once they are there.
void startStreamingOnceTheChannelsAreLoaded(QObject *window)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Without a product host there are no account channels to wait for, and with an initialised
    // store they are already there, so both cases start at once.
    if (!InstalledFrontendProductHost() || store->isInitialized()) {
        rir_frontend_streaming_start();
        return;
    }
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "the command line's stream starts once the channels are loaded");
    // The handler needs the connection in order to cut it, but the handle exists only after
    // connect() returns. The shared holder is captured first and filled afterwards, which lets the
    // handler disconnect itself so that a later signal does not start the stream again.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        store, &VEXChannelDataAPI::toDoinitialize, window,
        [window, connection] {
            QObject::disconnect(*connection);
            // After the platforms have taken the loaded channels (queued the same way).
            QTimer::singleShot(0, window, [] { rir_frontend_streaming_start(); });
        },
        Qt::QueuedConnection);
}

} // namespace

void RIRBasic::StartOutputsFromCommandLine()
{
    // Each start the command line asked for runs once, as the frontend API's would; none in safe mode.
    if (GlobalVars::safe_mode)
        return;
    // std::exchange hands back the old flag and stores false in one step, so another call of this
    // method finds nothing left to start.
    if (std::exchange(GlobalVars::opt_start_streaming, false)) {
        blog(LOG_INFO, "Starting stream due to command line parameter");
        startStreamingOnceTheChannelsAreLoaded(this);
    }
    if (std::exchange(GlobalVars::opt_start_recording, false)) {
        blog(LOG_INFO, "Starting recording due to command line parameter");
        rir_frontend_recording_start();
    }
    if (std::exchange(GlobalVars::opt_start_replaybuffer, false))
        rir_frontend_replay_buffer_start();
    if (std::exchange(GlobalVars::opt_start_virtualcam, false))
        rir_frontend_start_virtualcam();
}

// Covers both orders of events: the signal handles a display created later, and the check at the
// end handles one that is already there, whose signal has passed and would never reach this
// connection.
void RIRBasic::ConnectPreviewDisplay()
{
    connect(
        ui->preview, &RIRQTDisplay::DisplayCreated, ui->preview,
        [this](RIRQTDisplay *preview) {
            // The window is passed as the callback's data, so it must stay alive for as long as
            // the callback is registered.
            rir_display_add_draw_callback(preview->GetDisplayHandle(), RIRBasic::RenderMain, this);
            ResizePreview(UINT32_MAX, UINT32_MAX);
        },
        Qt::DirectConnection);
    // A display that already exists draws at once.
    if (rir_display_t *display = ui->preview->GetDisplayHandle()) {
        rir_display_add_draw_callback(display, RIRBasic::RenderMain, this);
        ResizePreview(UINT32_MAX, UINT32_MAX);
    }
}
