// The login gate of the start: the login window in a local loop when no valid session exists.
#include "VEXApp.h"
#include "VEXBasic.h"
#include "main-log.h"

#include <VEXLoginDataHandler.h>
#include <VEXLoginMainView.h>
#include <VEXLoginUserInfo.h>
#include <VEXNoticeView.h>
#include <VEXSelectLoginPlatformView.h>
#include <VEXSyncServerManager.h>
#include <ILoginPolicy.h>
#include <exit-watch-daemon.h>
#include <global-vars.h>
#include <vex-app-info.h>
#include <vex-cmdline.h>
#include <vex-debug.h>
#include <platform-signals.h>
#include <qt-message-hook.h>
#include <vex-http-client.h>

#include <VEXMainView.h>
#include <vex-frontend-api.h>
#include <vex-ui-pixmap.h>
#include <vex-performance.h>
#include <qt-message-hook.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>

namespace {

// Shows a notice on behalf of the login views. The call returns only when the user has closed the
// notice, so the caller is held until then.
class LoginNoticeRunner : public ILoginNoticeRunner
{
public:
    void runNotice(const QString &content, const QString &title, const QString &detailLink) override
    {
        // Can live on the stack because exec blocks until the notice is closed.
        VEXNoticeView notice(content, title, detailLink);
        notice.setObjectName(QStringLiteral("noticeView"));
        notice.setWindowTitle(QCoreApplication::translate("VEXLoginMainView", "Mac.Title.Notice"));
        notice.exec();
    }
};

// Passes the login object through from the sync manager at each call and keeps no copy, so nothing
// here can go stale.
class LoginPolicy : public ILoginPolicy
{
public:
    QJsonObject loginObject() override { return VEXSyncServerManager::instance()->getLoginObject(); }
};

// Values of the --from-type= argument that runLoginGate tells apart; any other value is treated
// like a missing argument.
constexpr uint32_t kFromTypeRestart = 1;
constexpr uint32_t kFromTypeUpdate = 3;
constexpr int kB2BLoginAnalog = 9;

} // namespace

// Runs the login gate and tells whether the start may go on. On false, m_endedAtLogin records that
// it ended here.
bool VEXBasic::willshow()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "willshow", __FILE__, __LINE__, "");
    MAIN_LOG_INFO("the vexil app is in debugger mode: %s", vex_is_debugger_present(-1) ? "YES" : "NO");
    // A studio the daemon started is watched by that daemon already.
    if (!GlobalVars::isStartByDaemon)
        vex_start_exit_watch_daemon();
    // The views receive plain pointers to these two objects, so they are static and outlive this
    // call.
    static LoginNoticeRunner notices;
    static LoginPolicy policy;
    VEXLoginMainView::setNoticeRunner(&notices);
    VEXSelectLoginPlatformView::setLoginPolicy(&policy);

    // Keys typed into the login window reach no hotkey.
    auto *app = qobject_cast<VEXApp *>(QCoreApplication::instance());
    if (app)
        app->DisableHotkeys();
    // The signal is asked about again after the gate, since it may have come while the login
    // window was open; a successful sign-in does not outweigh it.
    const bool signedIn = runLoginGate() && !vex_quit_signal_taken();
    // Comes before the result is looked at, so hotkeys are given back on both outcomes.
    if (app)
        app->UpdateHotkeyFocusSetting(true);
    if (!signedIn) {
        m_endedAtLogin = true;
        return false;
    }
    // runLoginGate clears this flag when it brings up the login window for a restart or a needed
    // login.
    if (!GlobalVars::isLogined) {
        // The start's batch ran before this sign-in, without an account: what it would
        // have fetched for the account comes now.
        VEXSyncServerManager::instance()->updateChatTagIcon();
        VEXLoginDataHandler::instance()->initCustomChannelObj();
        VEXLoginDataHandler::instance()->getVexilThumbnail({});
        VEXSyncServerManager::instance()->updateSupportedPlatforms();
    }
    return true;
}

// Returns true at once when no login is called for. Examples: --from-type=3 opens the login window
// with the package download, --from-type=1 opens it even if a session exists, and without the
// argument isNeedLogin decides.
bool VEXBasic::runLoginGate()
{
    // Ctrl+C (or SIGTERM) while the start waited: no login window comes.
    if (const int signal = vex_quit_signal_taken()) {
        VEX_LOG_INFO(LAUNCHER_LOGIN_MODULE, "the start ends before the login window: quit asked by %s",
                     vex_signal_name(signal));
        return false;
    }
    const QStringList arguments = QCoreApplication::arguments();
    const std::optional<uint32_t> fromType = vex_cmdline_get_uint32_arg(arguments, QStringLiteral("--from-type="));
    const QString url = vex_cmdline_get_arg(arguments, QStringLiteral("--update-file-url=")).value_or(QString());
    VEXLoginMainView *login = nullptr;
    if (fromType && *fromType == kFromTypeUpdate) {
        VEX_LOG_INFO(LAUNCHER_LOGIN_MODULE, "appInstallFileUrl = %s", qUtf8Printable(url));
        login = VEXLoginMainView::instance();
        login->changeView(5);
        login->startdownloadNewInstallPackage(url, vex_get_gcc());
    } else if ((fromType && *fromType == kFromTypeRestart) || VEXLoginDataHandler::instance()->isNeedLogin()) {
        login = VEXLoginMainView::instance();
        // The start notice and the update tip show without the loading window over them.
        if (auto *app = qobject_cast<VEXApp *>(QCoreApplication::instance()))
            app->destoryLoadingApp();
        // Both run before the login loop and may hold the start, which is why the quit signal is
        // checked again further down.
        login->showNoticeView();
        login->updateTipHandler();
        GlobalVars::isLogined = false;
        printTotalStartTime();
    } else {
        return true;
    }
    // The Apple sign-in comes back through the application's custom scheme.
    if (auto *app = qobject_cast<VEXApp *>(QCoreApplication::instance()))
        connect(app, &VEXApp::appleIDAuthCallbackUrl, login, &vex_login_deliver_apple_callback);

    // CloseForSignal cannot end a login window that is not visible yet; it only leaves the signal
    // recorded. Without this check the loop below would open the window despite the quit.
    if (vex_quit_signal_taken()) {
        VEX_LOG_INFO(LAUNCHER_LOGIN_MODULE, "the start ends before the login window: a quit signal came");
        return false;
    }
    // The login loop: the loading window gives way to the login window.
    if (auto *app = qobject_cast<VEXApp *>(QCoreApplication::instance()))
        app->destoryLoadingApp();
    QEventLoop loop;
    bool signedIn = false;
    // Connected before the window shows, so an early finish is not missed. Result 1 is QDialog's
    // Accepted; anything else, such as the 0 from CloseForSignal, counts as not signed in. The
    // loop is the context object, so the connection ends with it and the captured locals are not
    // used afterwards.
    connect(login, &QDialog::finished, &loop, [&loop, &signedIn](int result) {
        signedIn = result == 1;
        loop.quit();
    });
    VEX_LOG_INFO(LAUNCHER_LOGIN_MODULE, "the login window shows");
    login->show();
    loop.exec();
    VEX_LOG_INFO(LAUNCHER_LOGIN_MODULE, "login window finished, signed in: %s", signedIn ? "yes" : "no");
    if (signedIn)
        logSignIn();
    return signedIn;
}

void VEXBasic::CloseForSignal()
{
    // done(0) emits finished with 0, which ends the loop in runLoginGate with signedIn false;
    // willshow then returns false and the start ends.
    if (VEXLoginMainView *login = VEXLoginMainView::existing(); login && login->isVisible()) {
        VEX_LOG_INFO(LAUNCHER_LOGIN_MODULE, "login window ended by a quit signal");
        login->done(0);
        return;
    }
    if (!m_startFinished) {
        // Kept (vex_quit_signal_taken): the login gate and finishStart end the start. A window the
        // start waits on (a notice) is answered as closed.
        VEX_LOG_INFO(LAUNCHER_LOGIN_MODULE, "a quit signal during the start: the start ends at its next step");
        // The start's requests end now instead of waiting out their time-outs.
        vex::http::abortAll(true);
        // A modal dialog blocks the start in its own loop, so the start reaches its next signal
        // check only once the dialog is rejected.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
        return;
    }
    RIRBasic::CloseForSignal();
}

bool VEXBasic::finishStart()
{
    // Set before the signal is checked: from here on CloseForSignal closes the window itself,
    // while a signal that came earlier is found by the check below.
    m_startFinished = true;
    if (!vex_quit_signal_taken())
        return true;
    VEX_LOG_INFO(LAUNCHER_LOGIN_MODULE, "the start is done and a quit signal came during it: the window closes");
    // Queued, so the window closes from the event loop after this function has returned false to
    // its caller. The base method is called directly, as the login and start cases of the override
    // no longer apply.
    QMetaObject::invokeMethod(
        this, [this] { RIRBasic::CloseForSignal(); }, Qt::QueuedConnection);
    return false;
}

void VEXBasic::logSignIn()
{
    // Kept in a local because the log fields hold only a pointer into it; a temporary would be
    // gone before the log call.
    const QByteArray name = VEXLoginDataHandler::instance()->getLoginName().toUtf8();
    const vex_log_fields_t fields{{"vexilLogin", name.constData()}};
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, LAUNCHER_LOGIN_MODULE, fields, "vexil login success name = %s", name.constData());
    // Exact match of the login name; for other logins the general entry above is all that is
    // logged here.
    if (name != "ORBIN Cloud B2B")
        return;
    const VEXLoginUserInfo *user = VEXLoginUserInfo::getInstance();
    const QString service = user->getOCPPlatformServiceName();
    vex_send_analog(AnalogType(kB2BLoginAnalog), {{QStringLiteral("platform"), user->getLoginPlatformName()},
                                                  {QStringLiteral("serviceName"), service}});
    const QByteArray serviceName = service.toUtf8();
    const vex_log_fields_t b2b{{"b2bServiceName", serviceName.constData()}};
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, LAUNCHER_LOGIN_MODULE, b2b, "b2b login success");
}

void VEXBasic::setUserIcon() const
{
    QPixmap picture;
    const QString path = vex_vexil_user_thumbnail_path();
    // Tested from cheap to costly: the picture is loaded only when a path is set and the file
    // exists. A failure at any step leads to the default picture.
    if (path.isEmpty() || !QFileInfo::exists(path) || !vex_get_vexil_user_thumbnail(picture)) {
        VEX_LOG_WARN("launcher/login", "use vexil default thumbnail");
        picture = vex_shared_paint_svg(
            QStringLiteral(":/channels/resource/images/ChannelsSource/img-setting-profile-blank.svg"), QSize(104, 104));
    }
    // Applied after both branches, so the user's own picture and the default one come out equally
    // round.
    vex_shared_circle_mask_image(picture);
    if (m_mainView)
        m_mainView->setUserButtonIcon(QIcon(picture));
}
