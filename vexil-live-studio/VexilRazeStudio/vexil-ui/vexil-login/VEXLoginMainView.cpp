/*
 * Drives the login window, a single dialog whose stacked pages show the sign-in or the progress of
 * an update download. At start-up the caller asks for a notice or the update check, and changeView
 * picks the page that follows. Download reports from VEXLoginDataHandler are passed to the
 * progress page; a failure returns to the sign-in or ends the dialog, and success ends it with the
 * update result. The installation itself waits until the application object is being destroyed.
 */
#include "VEXLoginMainView.h"

#include "vexil-login-resources.h"

#include "VEXLoginDataHandler.h"
#include "VEXLoginView.h"
#include "VEXNoticeHandler.h"
#include "VEXProgressView.h"
#include "VEXUpdateTipView.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"

#include <global-vars.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-cmdline.h>
#include <vex-mac-wrappers.h>
#include <vex-ui-css.h>

#include <QCoreApplication>
#include <QIcon>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Becomes null by itself when the window is destroyed. That lets instance() build a fresh window
// and existing() report that there is none.
QPointer<VEXLoginMainView> g_loginView;
// Not owned: whoever sets the runner must keep it alive, or set null before deleting it. Without a
// runner, showNoticeView goes straight to the sign-in page.
ILoginNoticeRunner *g_noticeRunner = nullptr;

QString translated(const char *key)
{
    return QCoreApplication::translate("VEXLoginMainView", key);
}

} // namespace

VEXLoginMainView *VEXLoginMainView::instance()
{
    if (!g_loginView)
        g_loginView = new VEXLoginMainView;
    return g_loginView.data();
}

VEXLoginMainView *VEXLoginMainView::existing()
{
    return g_loginView.data();
}

void VEXLoginMainView::setNoticeRunner(ILoginNoticeRunner *runner)
{
    g_noticeRunner = runner;
}

VEXLoginMainView::VEXLoginMainView(QWidget *parent) : VEXDialogView(parent)
{
    vex_login_resources_init();
    setObjectName(QStringLiteral("VEXLoginMainView"));
    m_windowType = vexil_login::kWindowTypeLogin;
    vex_add_css(this,
                {QStringLiteral("VEXLoginMainView"), QStringLiteral("VexilLoginView"), QStringLiteral("VEXEidt")});
    setWindowState(windowState() | Qt::WindowActive);

    QWidget *page = content();
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("VEXLoginMainView"));
    page->resize(800, 600);
    auto *layout = new QVBoxLayout(page);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(page);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_stack);
    auto *notice = new QWidget;
    notice->setObjectName(QLatin1String(vexil_login::kNoticePage));
    // The pages are created without a parent; addWidget below hands them to the stack, which then
    // deletes them with the window.
    m_loginView = new VEXLoginView(nullptr);
    m_loginView->setObjectName(QLatin1String(vexil_login::kLoginPage));
    m_progressView = new VEXProgressView(nullptr);
    m_progressView->setObjectName(QLatin1String(vexil_login::kProgressPage));
    m_stack->addWidget(notice);
    m_stack->addWidget(m_loginView);
    m_stack->addWidget(m_progressView);
    // Page 0 is an empty widget, so the window has no visible content until changeView selects
    // another page.
    m_stack->setCurrentIndex(0);

    setWindowTitle(QString());
    setResizeEnabled(false);
    setHasMinButton(false);
    setWindowIcon(QIcon(QStringLiteral(":/resource/images/logo/VexilRazeStudio.ico")));
    setAttribute(Qt::WA_DeleteOnClose);
    // Every end, done() included, destroys the window; the next instance() builds a new one.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    addMacTopMargin();
    // The title bar's height is added so that the page keeps its 600 pixels: a bar of 40 would
    // give a window 640 high.
    resize(800, 600 + titleBarHeight());
}

VEXLoginMainView::~VEXLoginMainView()
{
    VEX_LOG_INFO(LOGIN_INIT_MODULE, "VEXLoginMainView delete");
}

void VEXLoginMainView::changeView(vex_window_type type)
{
    // The type is stored even when it is neither of the two handled below; in that case the
    // current page stays and the window is only activated.
    m_windowType = type;
    if (type == vexil_login::kWindowTypeLogin) {
        setWindowTitle(translated("login.login_cap"));
        m_stack->setCurrentWidget(m_loginView);
    } else if (type == vexil_login::kWindowTypeUpdate) {
        m_progressView->updateView(translated("launcher.update.download"), vexil_login::kWindowTypeUpdate);
        m_stack->setCurrentWidget(m_progressView);
    }
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
    const vex::QObjectPtr<VEXLoginMainView> self(this);
    vex_async_call(app, self, [self] { self.get()->activateWindow(); });
}

void VEXLoginMainView::showNoticeView()
{
    const VEXNoticeHandler::Notice notice = VEXNoticeHandler::getInstance()->getNewNotice();
    if (notice.isEmpty() || !g_noticeRunner) {
        changeView(vexil_login::kWindowTypeLogin);
        return;
    }
    VEX_LOG_INFO("main/main-frame", "notice view instace create success");
    // Once the notice has been run this method selects no page, unlike the branch above; moving on
    // is left to the caller.
    g_noticeRunner->runNotice(notice.value(QStringLiteral("content")).toString(),
                              notice.value(QStringLiteral("title")).toString(),
                              notice.value(QStringLiteral("detailLink")).toString());
    VEX_LOG_INFO("main/main-frame", "notice view instace delete");
}

void VEXLoginMainView::updateTipHandler()
{
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    // This waits for the start-up batch's update result, so it can block. Only 1 leads to the
    // update dialog; other values, including the 3 of a failed check, open the sign-in page.
    if (handler->getUpdateResult() != 1) {
        changeView(vexil_login::kWindowTypeLogin);
        return;
    }
    VEXUpdateTipView tip(nullptr);
    tip.updateView(handler->isForceVexilAppUpdate(), handler->getUpdateInfoUrl(), handler->getUpdateVersion());
    tip.exec();
}

void VEXLoginMainView::startdownloadNewInstallPackage(const QString &url, const QString &gcc)
{
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
    const vex::QObjectPtr<VEXLoginMainView> self(this);
    VEXLoginDataHandler::instance()->startDownloadNewPackage(
        [app, self](qint64 downloaded, qint64 total, int state) {
            // self is passed as an argument as well as captured, because the body uses self.get()
            // without a null test; the call has to stay tied to the view's lifetime.
            vex_async_call(app, self, [self, downloaded, total, state] {
                if (vex_get_app_exiting())
                    return;
                VEXLoginMainView *view = self.get();
                view->m_progressView->updateProgress(int(downloaded), int(total));
                // State 3 only moves the progress bar. State 4, a stopped download, also does no
                // more than that and leaves the page as it is.
                if (state == VEXUpdateDownloadState::Failed) {
                    view->vexilUpdateFailedHandler();
                } else if (state == VEXUpdateDownloadState::Ready) {
                    const vex::QObjectPtr<QObject> application(QCoreApplication::instance());
                    // Takes the application and not the view, since the function called gets its
                    // window from instance(). The exit flag is tested again because the
                    // application may have begun to quit after the first test.
                    vex_async_call(application, [] {
                        if (!vex_get_app_exiting())
                            installUpdateAndCloseLauncher();
                    });
                }
            });
        },
        url, gcc);
}

void VEXLoginMainView::vexilUpdateFailedHandler()
{
    const std::optional<uint32_t> fromType =
        vex_cmdline_get_uint32_arg(QCoreApplication::arguments(), QStringLiteral("--from-type="));
    // The dialog ends if the user is already signed in, or if the program was started with
    // "--from-type=3", whatever the sign-in state. Without that argument fromType is empty, and a
    // user who still has to sign in gets the sign-in page.
    if (!VEXLoginDataHandler::instance()->isNeedLogin() || (fromType && *fromType == 3)) {
        done(vexil_login::kLoginResultNotSignedIn);
        return;
    }
    changeView(vexil_login::kWindowTypeLogin);
}

void installUpdateAndCloseLauncher()
{
    // Ends the dialog first, so its caller sees the update result and can let the application
    // quit; the installation depends on that exit.
    VEXLoginMainView::instance()->done(vexil_login::kLoginResultUpdateReady);
    QCoreApplication *app = QCoreApplication::instance();
    // destroyed is emitted from the QObject destructor, after the event loop has ended, so a
    // queued connection would never be delivered. By then QCoreApplication::instance() is null, so
    // nothing run from here may need the application or an event loop, and the login data handler
    // must still exist.
    QObject::connect(
        app, &QObject::destroyed, app,
        [] {
            const bool started = installUpdate(VEXLoginDataHandler::instance()->getInstallPackagePath());
            VEX_LOG_INFO("Process", "mac update status: intall new app result is %s", started ? "true" : "false");
        },
        Qt::DirectConnection);
}

// Runs during application teardown, so its result can only be logged by the caller. An empty path
// means no bundle was prepared and is refused like an unverified one.
bool installUpdate(const QString &path)
{
    VEX_LOG_INFO("main/update", "start install new app");
    // Only the bundle the last start prepared: from a package that matched the update record's
    // checksum, or from one whose record gave none.
    if (path.isEmpty() || !VEXLoginDataHandler::instance()->isInstallPackageVerified(path)) {
        VEX_LOG_ERROR("main/update", "install refused: the package was not verified");
        return false;
    }
    // The buffer behind constData() belongs to a temporary that lives until this call returns, so
    // the pointer is valid only for the length of the call.
    return vex_install_mac_package(path, vex_get_bundle_dir(), GlobalVars::vexilSession,
                                   vex_get_gcc().toUtf8().toStdString(),
                                   vex_login_version_with_build().toUtf8().constData());
}
