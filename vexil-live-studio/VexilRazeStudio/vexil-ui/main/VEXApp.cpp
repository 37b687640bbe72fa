/*
 * Runs the product's layer over RIRApp from construction to exit. The constructor installs hooks
 * and an application-wide event filter; AppInit runs the base step and then opens two config
 * files; VEXInit runs the base start, then connects the windows and lets the waiting action
 * records go. The two config handles are shared state: openConfig replaces them, the shopping
 * platform reaches one of them through callbacks, and the destructor withdraws those callbacks
 * before it closes both. The destructor also starts a timer thread that ends the process if
 * shutting down takes too long.
 */
#include "VEXApp.h"

#include "VEXBasic.h"
#include "VEXMainView.h"
#include "main-log.h"
#include "vex-main-helpers.h"
#include "main-constants.h"

#include <vexil-login-resources.h>
#include <CategorySceneTemplate.h>
#include <CategoryVirtualTemplate.h>
#include <RIRStudioAPI.h>
#include <VEXAccountService.h>
#include <VEXAction.h>
#include <VEXLoginDataHandler.h>
#include <VEXLoginUserInfo.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>
#include <VEXPlatformVexil.h>
#include <VEXSyncServerManager.h>
#include <browser-panel.h>
#include <global-vars.h>
#include <log-bridge.h>
#include <qt-message-hook.h>

#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <VEXComboBox.h>
#include <vex-daemon-key.h>
#include <vex-app-info.h>
#include <vex-debug.h>
#include <vex-exit-codes.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-http-request.h>
#include <vex-mac-wrappers.h>
#include <vex-net-url-values.h>
#include <vex-path.h>
#include <vex-performance.h>
#include <vex-process.h>
#include <vex-qobject-id.h>
#include <vex-rsm-manager.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>
#include <vex-ui-progress.h>

#include <rir/rir-core.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <thread>

namespace cfg = vex::config::main;

namespace {
// Both initialisers call instance() during static initialisation, before main is entered. The
// pointers are marked maybe_unused because it is the call that counts here.
[[maybe_unused]] CategorySceneTemplate *const g_sceneTemplateCategory = CategorySceneTemplate::instance();
[[maybe_unused]] CategoryVirtualTemplate *const g_virtualTemplateCategory = CategoryVirtualTemplate::instance();

// Sets the version from a constructor, so the numbers are in place before main runs. Static
// objects in other source files have no fixed order relative to this one and can't rely on it.
struct VersionSetter
{
    VersionSetter() { vex_set_vexil_version(2, 0, 2, 271); }
} g_versionSetter;

// In milliseconds, so the default is ten seconds. It is read once, when the application object is
// destroyed.
std::atomic<int> g_exitWatchdogMs{10000};

// As the main window's shut-down does it: the cookie stores are flushed first, then the module goes
// (both find nothing left after that shut-down). The web view library goes last, once the windows
// and their browser widgets are gone.
void releaseBrowserAtExit()
{
    DestroyPanelCookieManager();
    vex_release_browser_module();
    vex_cleanup_web_view_library();
}

#define VEXAPP_STATS(name)                                                                                             \
    vex::performance::VEXFunctionStats stats_##__LINE__(vex::performance::VEXStats::top(), name, __FILE__, __LINE__, "")

// Replaces the handle in config with a newly opened one. If no path can be built, the old handle
// stays as it was; if the open fails, the caller is left with nullptr, never with a closed handle.
bool openConfig(config_t *&config, const char *relative)
{
    char path[512];
    if (GetAppConfigPath(path, sizeof(path), relative) < 1)
        return false;
    // config refers to the caller's own member, so it is cleared straight after the close and
    // never points at freed data while the folder is made and the file opened.
    config_close(config);
    config = nullptr;
    // A first start has no folder yet: the file could be read but never saved.
    QDir().mkpath(QFileInfo(QString::fromUtf8(path)).absolutePath());
    const int code = config_open(&config, path, CONFIG_OPEN_ALWAYS);
    if (code != CONFIG_SUCCESS) {
        MAIN_LOG_ERROR("Failed to open %s, errorcode = %d", relative, code);
        config_close(config);
        config = nullptr;
        return false;
    }
    return true;
}

// Decides which widgets get the pointing hand. Subclasses of the listed types match too, and any
// other widget can opt in by setting the showHandCursor property to true.
bool isHandCursorWidget(QWidget *widget)
{
    // The inherits() tests compare class names as text, so renaming one of those classes would end
    // the match without a compile error.
    return qobject_cast<QComboBox *>(widget) || qobject_cast<QPushButton *>(widget) ||
           qobject_cast<QToolButton *>(widget) || qobject_cast<QCheckBox *>(widget) ||
           qobject_cast<VEXCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget) ||
           qobject_cast<QSlider *>(widget) || qobject_cast<QListWidget *>(widget) ||
           qobject_cast<VEXComboBox *>(widget) || qobject_cast<QMenu *>(widget) ||
           widget->inherits("VEXComboBoxListView") || qobject_cast<QSpinBox *>(widget) ||
           widget->inherits("SilentUpdateCheckBox") || widget->inherits("VEXElideCheckBox") ||
           qobject_cast<QTabBar *>(widget) || widget->property("showHandCursor").toBool();
}

} // namespace

// Outside any namespace: the resource's initialiser is a global function.
static void initAppStyles()
{
    Q_INIT_RESOURCE(app_styles);
}

// Registers the app_styles resource before it returns the sheet name, so the resource is there by
// the time a caller loads the sheet.
QStringList VEXApp::globalStyleSheets()
{
    initAppStyles();
    return {QStringLiteral("ThirdPlugins")};
}

// Has an effect only before the destructor runs, because the timer thread works with a copy taken
// there.
void VEXApp::setExitWatchdogDelay(int ms)
{
    g_exitWatchdogMs = ms;
}

void removeConfig(const char *relativePath)
{
    VEXAPP_STATS("removeConfig");
    char path[512];
    if (GetAppConfigPath(path, sizeof(path), relativePath) < 1) {
        MAIN_LOG_INFO("remove config[%s] failed, because get config path failed.", relativePath);
        return;
    }
    const QString target = QString::fromUtf8(path);
    const QFileInfo info(target);
    // isDir() follows symbolic links, so a path that links to a folder is emptied like a folder.
    // Any other path, existing or not, takes the file branch.
    if (info.isDir()) {
        MAIN_LOG_DEBUG("clear config directory.");
        // NoDotAndDotDot is vital: with ".." in the list, the recursive removal below would climb
        // into the parent folder.
        const QFileInfoList entries =
            QDir(target).entryInfoList(QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot, QDir::DirsFirst);
        for (const QFileInfo &entry : entries) {
            // A link to a folder is removed as a file, which deletes the link and leaves the
            // folder it points to alone.
            if (entry.isDir() && !entry.isSymLink()) {
                MAIN_LOG_DEBUG("remove config directory.");
                QDir(entry.filePath()).removeRecursively();
            } else {
                MAIN_LOG_DEBUG("remove config file %s.", qUtf8Printable(entry.fileName()));
                QFile::remove(entry.filePath());
            }
        }
    } else {
        MAIN_LOG_DEBUG("remove config file %s.", qUtf8Printable(info.fileName()));
        QFile::remove(target);
    }
    MAIN_LOG_INFO("remove config[%s] successed.", relativePath);
}

VEXApp::VEXApp(int &argc, char **argv, profiler_name_store_t *store) : RIRApp(argc, argv, store)
{
    // Relative paths resolve against the program's folder from here on, wherever the process was
    // started.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    vex_add_global_css(globalStyleSheets(), {});
    // Both callbacks capture this, so they may run only while the application object lives.
    vex::HotKeyLocker::setHotKeyCb([this] { UpdateHotkeyFocusSetting(true); }, [this] { DisableHotkeys(); });
    vex_install_product_request_headers();
    VEXPlatformApi::installGeneralTableHooks();
    VEXAccountService::install();
    // The first lambda has a deduced return type, which drops the reference: the log bridge gets
    // its own copy of the request, not a reference into the temporary it came from.
    vex_set_log_bridge_services(
        [](const QString &path) { return *VEXPlatformVexil::instance()->getUploadStatusRequest(path).request(); },
        &VEXApp::setAnalogBaseInfo);
    runtime_stats(2, std::chrono::steady_clock::now());
    qInstallMessageHandler(QtMessageCallback);
    // A filter installed on the application object sees the events of other objects before they
    // do. This is how eventFilter below can set the cursor for any widget.
    installEventFilter(this);
    vex_login_resources_init();
    SetBrowserRelease(releaseBrowserAtExit);
    // The theme's "rir" icon is taken where the desktop theme has one; the bundled .ico is the
    // fallback.
    QGuiApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("rir"), QIcon(QStringLiteral(":/resource/images/logo/VexilRazeStudio.ico"))));
    if (vex_is_dev_server())
        vex_load_dev_server();
}

// The exit flags go up before anything is torn down. The timer thread is detached, so it also
// covers the base class's destructor, which runs after this body; if the process ends in time, the
// thread simply ends with it.
VEXApp::~VEXApp()
{
    vex_set_app_exiting(true);
    vex_set_rir_exiting(true);
    // Under a debugger no timer is started, since time spent at a breakpoint would count against
    // the delay.
    if (!vex_is_debugger_present(-1)) {
        // The thread gets the number by value and doesn't capture this, because the object is gone
        // long before the delay is over.
        const int delay = g_exitWatchdogMs.load();
        std::thread([delay] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            const vex_log_fields_t fields{{"exitTimeout", "153"}};
            // The order matters: the message is logged before the log library is closed, and the
            // exit code is recorded before the process is terminated, after which nothing runs.
            vex_logex(false, VEX_LOG_LEVEL_ERROR, APP_MODULE, __FILE__, __LINE__, fields, 0, "VEXIL exit timeout");
            vex_log_cleanup();
            vex_record_daemon_exit_code(int(VEXCode::timeout_by_shutdown));
            vex_process_terminate(int(VEXCode::timeout_by_shutdown));
        }).detach();
    }
    // Must come before the close below: the callbacks set in AppInit capture this and would
    // otherwise hand out a closed handle.
    VEXPlatformOrbinVudizaraRAZE::setShoppingConfigOwner({});
    config_close(m_shoppingConfig);
    m_shoppingConfig = nullptr;
    config_close(m_cookieConfig);
    m_cookieConfig = nullptr;
    // The Qt message handler stays: what the base class's destructor logs through Qt still reaches the
    // product log (the log library takes no line once it has been cleaned up).
}

// A config file that can't be opened is logged and the start goes on, so shoppingConfig() and
// cookieConfig() can return nullptr afterwards.
void VEXApp::AppInit()
{
    VEXAPP_STATS("AppInit");
    RIRApp::AppInit();

    if (!openConfig(m_shoppingConfig, "VexilRazeStudio/orbin_vudizara/orbin_vudizara.ini"))
        MAIN_LOG_ERROR("orbinshopppingcofig  init error");
    // The shopping live platform reads and empties this one handle.
    VEXPlatformOrbinVudizaraRAZE::setShoppingConfigOwner(
        {[this] { return m_shoppingConfig; }, [this] { clearOrbinVudizaraConfig(); }});
    if (!openConfig(m_cookieConfig, "VexilRazeStudio/Cache/cookies.ini"))
        MAIN_LOG_ERROR("cookies  init error");

    VEXSyncServerManager::instance();
    VEXPlatformApi::instance();
    // Analytics records go out with the common base fields.
    VEXPlatformApi::instance()->setRecordUploader(
        [](const QString &path, const QVariantMap &fields) { VEXApp::uploadAnalogInfo(path, fields, false); });
    VEXPlatformVexil::instance();

    // Design mode stays off when the setting is absent, because false is the default passed in.
    vex_set_design_mode(vex_vexil_get_qsetting_value(QStringLiteral("SupportExportTemplates"), false).toBool());

    vex_add_custom_font(
        vex_get_user_path(QStringLiteral("VexilRazeStudio/scene-templates/") + QStringLiteral("custom_font/")));
    vex_add_custom_font(vex_get_app_user_data_dir_path_pn(QStringLiteral("/textmotion/web/static/fonts"), false));
    vex_add_custom_font(vex_get_dll_dir(QStringLiteral("vexil-chatv2-source")) + QStringLiteral("/fonts"));
}

// Builds the outer frame and the main window inside it and hands both back through the reference
// parameters. The layout makes the frame's content widget the parent of basic, so Qt's parent
// ownership decides when it is deleted.
bool VEXApp::CreateMainWindows(QWidget *&mainView, RIRMainWindow *&mainWindow)
{
    auto *frame = new VEXMainView(nullptr);
    auto *basic = new VEXBasic(frame);
    // The frame may still get a close event after basic is destroyed. The QPointer turns null
    // then, and the call is skipped.
    frame->setCloseEventCallback([basic = QPointer<VEXBasic>(basic)](QCloseEvent *event) {
        if (basic)
            basic->mainViewClose(event);
    });
    connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
    auto *layout = new QHBoxLayout(frame->content());
    layout->setContentsMargins(5, 0, 5, 5);
    layout->setSpacing(0);
    layout->addWidget(basic, 1);
    frame->attachStatusBar(basic);
    mainView = frame;
    mainWindow = basic;
    return true;
}

// The window instances are fetched only after RIRInit has succeeded. If it fails, the function
// returns at once: no signal is connected and the waiting action records are not released.
bool VEXApp::VEXInit()
{
    VEXAPP_STATS("VEXInit");
    VEXLoginDataHandler::instance()->initCustomChannelObj();
    if (!RIRApp::RIRInit())
        return false;
    VEXBasic *basic = VEXBasic::instance();
    if (VEXMainView *frame = VEXMainView::instance())
        connect(frame, &VEXMainView::popupSettingView, basic, &VEXBasic::onPopupSettingView);
    initSideBarWindowVisible();
    if (basic && basic->getApi())
        basic->getApi()->on_event(vex_frontend_event(5), {});

    const vex_mac_os_version_t os = vex_get_mac_systerm_ver();
    // The major number is left out: minor 6, patch 1 and build "23G" give "6.1.23G". The bytes
    // stay in a named variable because the log fields are filled from a raw pointer to them.
    const QByteArray minor =
        QStringLiteral("%1.%2.%3").arg(os.minor).arg(os.patch).arg(QString::fromStdString(os.build)).toUtf8();
    const vex_log_fields_t fields{{"startState", "finished"}, {"OSMinorVersion", minor.constData()}};
    vex_logex(false, VEX_LOG_LEVEL_INFO, APP_MODULE, __FILE__, __LINE__, fields, 0, "System has been initialized.");
    // The action records waiting since the start go out now; those that name the user once
    // one is signed in.
    action::NotifyActionLogReady();
    if (!VEXLoginUserInfo::getInstance()->getUserCodeWithEncode().isEmpty())
        action::NotifyUserIdReady();
    return true;
}

// Sets up the side bar windows at once if the frame is already visible, otherwise on its first
// show.
void VEXApp::initSideBarWindowVisible() const
{
    VEXBasic *basic = VEXBasic::instance();
    VEXMainView *frame = basic ? basic->getMainView() : nullptr;
    if (!frame)
        return;
    if (frame->isVisible()) {
        basic->initSideBarWindowVisible();
        return;
    }
    // With the frame as context object, the connection ends when the frame is destroyed. The
    // queued type runs the lambda from the event loop, after the code that emitted the signal has
    // returned.
    connect(
        frame, &VEXMainView::isshowSignal, frame,
        [frame](bool visible) {
            // The connection stays in place after the first show, so the property keeps later
            // shows from repeating the set-up. It also covers two calls made before the frame is
            // visible: both lambdas run, but the second finds the property set.
            if (!visible || frame->property("sideBarWindowInitialized").toBool())
                return;
            frame->setProperty("sideBarWindowInitialized", true);
            if (VEXBasic *window = VEXBasic::instance())
                window->initSideBarWindowVisible();
        },
        Qt::QueuedConnection);
}

// Attaches to a loading process that is already running, or starts one. A pid of 0 or -1 (the
// initial value) means there is none yet; with 4120 set through setLoadingPid, a handle to process
// 4120 is opened instead.
void VEXApp::createLoadingApp()
{
    if (m_loadingPid != 0 && m_loadingPid != -1) {
        m_loadingHandle = vex_process_create(uint32_t(m_loadingPid));
        return;
    }
    m_loadingHandle = vex_create_loading_app(QString::fromStdString(GlobalVars::vexilSession),
                                             QString::fromStdString(GlobalVars::vexilSubSession));
}

void VEXApp::destoryLoadingApp()
{
    vex_destory_loading_app(m_loadingHandle);
    // Cleared so that loadingHandle() doesn't return a handle that has been given up.
    m_loadingHandle = nullptr;
}

// Deletes the file first, so that the reopened handle starts without the old values. The shopping
// platform's getter reads the member on each call and therefore sees the new handle; a pointer
// kept from before this call is no longer valid.
void VEXApp::clearOrbinVudizaraConfig()
{
    removeConfig("VexilRazeStudio/orbin_vudizara/orbin_vudizara.ini");
    openConfig(m_shoppingConfig, "VexilRazeStudio/orbin_vudizara/orbin_vudizara.ini");
}

// Copies a few chosen global settings into global.bak. The backup handle is local and is closed on
// each path that reaches the open.
void VEXApp::backupGolbalConfig() const
{
    static const char relative[] = "VexilRazeStudio/global.bak";
    char path[512];
    if (GetAppConfigPath(path, sizeof(path), relative) < 1) {
        MAIN_LOG_WARN("open global.bak config failed.");
        return;
    }
    config_t *backup = nullptr;
    const int code = config_open(&backup, path, CONFIG_OPEN_ALWAYS);
    if (code != CONFIG_SUCCESS) {
        MAIN_LOG_ERROR("Failed to open %s, errorcode = %d", relative, code);
        MAIN_LOG_WARN("open global.bak config failed.");
        config_close(backup);
        return;
    }
    config_t *global = GlobalConfig();
    // Returns a std::string copy, with an absent value turned into an empty one, so the setters
    // below never get a null pointer.
    const auto text = [global](const char *section, const char *name) {
        const char *value = config_get_string(global, section, name);
        return std::string(value ? value : "");
    };
    const std::string collection = text("Basic", "SceneCollection");
    const std::string collectionFile = text("Basic", "SceneCollectionFile");
    // The temporary string lives until the end of the whole statement, so its c_str() is valid
    // throughout the call.
    config_set_string(backup, cfg::kSectionLauncherConfig, cfg::kLastHideDate,
                      text("LauncherConfig", "LastHideDate").c_str());
    config_set_string(backup, cfg::kSectionNewFunctionTipConfig, cfg::kDisplayVerison,
                      text("NewFunctionTipConfig", "DisplayVerison").c_str());
    config_set_bool(backup, cfg::kSectionChatWidgetConfig, cfg::kChatWidgetNewBadge,
                    config_get_bool(global, cfg::kSectionChatWidgetConfig, cfg::kChatWidgetNewBadge));
    config_set_string(backup, cfg::kSectionBasic, cfg::kSceneCollection, collection.c_str());
    config_set_string(backup, cfg::kSectionBasic, cfg::kSceneCollectionFile, collectionFile.c_str());
    // The values set above are only in memory until this save, so it has to come before the close.
    config_save_safe(backup, "tmp", nullptr);
    config_close(backup);
}

bool VEXApp::event(QEvent *event)
{
    // Tablet proximity events are swallowed once the main window exists; before that they go on to
    // QApplication.
    if (RIRBasic::Get() &&
        (event->type() == QEvent::TabletEnterProximity || event->type() == QEvent::TabletLeaveProximity))
        return true;
    // The file and the URL are tested independently, and the event still reaches QApplication
    // afterwards. The extension ignores case, so "Show.VSC" counts as well.
    if (event->type() == QEvent::FileOpen) {
        auto *open = static_cast<QFileOpenEvent *>(event);
        if (open->file().endsWith(QLatin1String(".vsc"), Qt::CaseInsensitive)) {
            // The path is stored before the window is woken, so it is there when the window looks
            // for it. Without a window yet, it just stays stored.
            SetOpenFilePath(open->file().toStdString());
            if (VEXBasic *basic = VEXBasic::instance())
                basic->singletonWakeup();
        }
        // QUrl gives the scheme in lower case, so the constant can match only if it is lower case
        // too.
        if (open->url().scheme() == g_vexAppleIDCustomScheme) {
            // Without its query and fragment: they carry the sign-in code and tokens, which never reach the log.
            MAIN_LOG_INFO(
                "apple id callback url: %s",
                qUtf8Printable(
                    open->url().adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString()));
            // Unlike the log line, the signal carries the full URL, sign-in data included. Slots
            // connected to it must keep it out of the log.
            emit appleIDAuthCallbackUrl(open->url().toString());
        }
    }
    return QApplication::event(event);
}

// Only adjusts cursors and never consumes an event: the base implementation it ends with returns
// false.
bool VEXApp::eventFilter(QObject *watched, QEvent *event)
{
    // This check is what makes the static_cast below valid.
    if (watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // notShowHandCursor is tested first and wins over showHandCursor. The event type comes
        // before isHandCursorWidget, so events other than Enter and Leave skip its long chain of
        // casts.
        if (!widget->property("notShowHandCursor").toBool() &&
            (event->type() == QEvent::Enter || event->type() == QEvent::Leave) && isHandCursorWidget(widget)) {
            // Leave takes the hand away again, except for a QMenu that is still visible, which
            // keeps it.
            if (event->type() == QEvent::Enter) {
                if (widget->isVisible())
                    widget->setCursor(Qt::PointingHandCursor);
            } else if (!(qobject_cast<QMenu *>(widget) && widget->isVisible())) {
                widget->unsetCursor();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// The signal goes out before the receiver is checked, so slots must treat the pointer as a mere
// address. The check after it also catches a receiver that a slot has just deleted; the event is
// then dropped and reported as not handled.
bool VEXApp::notify(QObject *receiver, QEvent *event)
{
    emit AppNotify(receiver, event);
    if (!vex_object_is_valid(receiver))
        return false;
    return RIRApp::notify(receiver, event);
}

// Without a main window the alert is shown with no parent. The switch to the login view comes
// after the alert call.
void VEXApp::sessionExpiredhandler() const
{
    VEXBasic *basic = VEXBasic::instance();
    QWidget *parent = basic ? static_cast<QWidget *>(basic->getMainView()) : nullptr;
    VEXAlertView::information(parent, QTStr("Alert.Title"),
                              QCoreApplication::translate("VEXApp", "main.message.vexil.login.session.expired"),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok, std::nullopt, {});
    vex_vexil_change_over_login_view();
}

// Passes true so that the environment fields go into the record, unlike the uploader set in
// AppInit, which passes false.
void VEXApp::ReportRIRStartFailure(const char *reason)
{
    uploadAnalogInfo(
        QStringLiteral("/vexilpc/runapp"),
        {{QStringLiteral("successFail"), false}, {QStringLiteral("failReason"), QString::fromUtf8(reason)}}, true);
}

void VEXApp::ApplyDisplayAffinity(QWindow *window)
{
    // Without a main window there is nothing to apply, and the window keeps the affinity it has.
    if (RIRBasic *basic = RIRBasic::Get())
        basic->SetDisplayAffinity(window);
}
