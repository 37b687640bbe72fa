// The camera-effects application: the install check (a system-wide desktop
// entry here, where the application folder holds bundles elsewhere), the launch
// with its arguments, the install question, and the worker thread that watches
// the application's process and window for the side bar's button.
#include "VEXBasic.h"

#include "CheckCamProcessWorker.h"
#include "VEXMainView.h"
#include "main-log.h"

#include <show-folder.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <properties-view.hpp>
#include <vex-lens.h>

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-cross-process-notification.h>
#include <vex-deployment.h>
#include <vex-mac-api.h>
#include <vex-mac-wrappers.h>
#include <vex-process.h>

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace {
// OnKamvioClicked compares the result of vex_is_cam_window_visible with this value; the properties
// view shows its loading state before a launch only on a match.
constexpr int kNotRunning = 2;
// The one launch error for which OnKamvioClicked raises the failure alert.
constexpr uint32_t kLaunchRefused = 5;
// Upper bound in milliseconds, so 5 seconds, for the wait in stopCheckCamThread.
constexpr unsigned long kCamWaitMs = 5000;

// The system's application folders: the data folders of the desktop, not the user's own.
QStringList systemApplicationFolders()
{
    // An unset and an empty variable both read as an empty string here, so both fall back to the
    // two standard folders below.
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    QStringList folders;
    // Relative entries are dropped. cleanPath takes off a trailing slash, so "/usr/share/" becomes
    // "/usr/share/applications/". The slash at the end matters to the prefix test in
    // CheckKamvioInstalled: without it a folder such as "/usr/share/applications-old" would match
    // too.
    for (const QString &dir :
         (dirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : dirs).split(':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            folders.append(QDir::cleanPath(dir) + QStringLiteral("/applications/"));
    return folders;
}

bool isPropertiesView(QWidget *widget)
{
    // qobject_cast gives null for a null widget, so a click without a parent counts as not coming
    // from a properties view.
    return qobject_cast<RIRPropertiesView *>(widget) != nullptr;
}

void showLensLoading(QWidget *view, bool loading)
{
    // The cast doubles as the null check: a view that has been destroyed in the meantime arrives
    // as null from its QPointer, and nothing happens.
    if (auto *properties = qobject_cast<RIRPropertiesView *>(view))
        properties->showOpenLensLoading(loading);
}
} // namespace

// Gives true only with a non-empty program. Entries outside the system's application folders, such
// as one under the user's own data folder, do not count as installed.
bool VEXBasic::CheckKamvioInstalled(QString &program)
{
    QList<QString> paths;
    vex_get_install_app_list(vex_libutil_api_mac::vex_lens_bundle_identifier(), paths);
    const QStringList folders = systemApplicationFolders();
    for (const QString &path : paths) {
        if (path.contains(QLatin1String(".app/")))
            continue;
        for (const QString &folder : folders) {
            if (path.startsWith(folder)) {
                // The first path under a system folder decides the answer; when no executable can
                // be read from it, the result is false and later paths are not tried.
                program = vex::lens::executableOf(path);
                return !program.isEmpty();
            }
        }
    }
    // Drops whatever the caller's string held before, so that a false result comes with an empty
    // program.
    program.clear();
    return false;
}

bool VEXBasic::CheckKamvioInstalled()
{
    QString program;
    return CheckKamvioInstalled(program);
}

void VEXBasic::OnKamvioClicked(QStringList arguments, QWidget *parent, bool isMobile)
{
    QString program;
    if (!CheckKamvioInstalled(program)) {
        // The side bar's loading state ends before the question is put, because the question waits
        // for the user's answer.
        if (m_mainView)
            m_mainView->updateLoadingState(int(WindowConfigEnum::KamvioConfig), false);
        ShowInstallKamvioTips(parent, QTStr("Alert.Title"), QTStr("Main.Install.Kam.Vio"),
                              QTStr("Main.cam.install.now"), QTStr("OK"));
        return;
    }
    // Worked out once, as it decides three things: the loading state before the launch, the
    // one-time hook after it and the form of the error message.
    const bool propertiesView = isPropertiesView(parent);
    if (propertiesView && vex_is_cam_window_visible() == kNotRunning)
        showLensLoading(parent, true);

    vex_process_t *process = vex_process_create(program, arguments, false);
    if (process) {
        // Only the handle is given up here. From now on the process is watched by the worker, not
        // through this handle.
        vex_process_destroy(process);
        // Has to come before the hook below, which needs m_camWorker to exist. On later clicks it
        // only asks the existing worker for another check.
        createCheckCamThread();
        if (propertiesView && m_camWorker) {
            QPointer<QWidget> view(parent);
            // Lets the lambda disconnect itself. The connection is known only after connect
            // returns, so the lambda shares a holder that is filled afterwards; queued delivery
            // means it is filled before the lambda can run.
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = connect(
                m_camWorker, &CheckCamProcessWorker::checkRunning, parent,
                [view, connection](bool running) {
                    // A report of "not running" can still come while the application starts. It is
                    // ignored and the hook stays, so the loading state lasts until the first
                    // report of a running process.
                    if (!running)
                        return;
                    showLensLoading(view, false);
                    // One launch, one hook: without this, hooks would pile up on the worker with
                    // each click from the same view.
                    QObject::disconnect(*connection);
                },
                Qt::QueuedConnection);
        }
        const vex_log_fields_t fields{{"toolUsage", "Kamvio"}};
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, MAIN_KAMVIO_MODULE, fields, "call open kam vio success");
        return;
    }

    // Read before the logging and interface calls below, which might replace the last error.
    const uint32_t error = vex_last_error();
    VEX_LOG_ERROR(MAIN_KAMVIO_MODULE, "create cam process failed, error: %u", error);
    if (m_mainView)
        m_mainView->updateLoadingState(int(WindowConfigEnum::KamvioConfig), false);
    // A properties view shows its own notice and is done here; the alert further down is for other
    // parents.
    if (propertiesView) {
        showLensLoading(parent, false);
        if (auto *properties = qobject_cast<RIRPropertiesView *>(parent))
            properties->showOpenLensNotice(isMobile);
        return;
    }
    if (error == kLaunchRefused && m_camWorker && !m_camWorker->getCamProcessState())
        VEXAlertView::warning(parent, QTStr("Alert.Title"), QTStr("Main.Start.Vexil.Lens.Failed"), QDialogButtonBox::Ok,
                              QDialogButtonBox::Ok);
}

void VEXBasic::ShowInstallKamvioTips(QWidget *parent, QString title, QString content, QString okTip, QString cancelTip)
{
    // The texts are tied to roles, not to their wording: OnKamvioClicked passes "OK" as cancelTip,
    // so the button reading OK carries the Cancel role and opens no page.
    const VEXAlertView::NamedButtons texts{{QDialogButtonBox::Ok, okTip}, {QDialogButtonBox::Cancel, cancelTip}};
    const auto answer = VEXAlertView::question(parent, title, content, texts, QDialogButtonBox::NoButton);
    if (answer != QDialogButtonBox::Ok)
        return;
    // The comparison ignores case, so "ko-KR" and "ko-kr" both lead to the Korean page; every
    // other locale gets the English one.
    const bool korean = vex_vexil_get_locale().compare(QLatin1String("ko-KR"), Qt::CaseInsensitive) == 0;
    const QString site = vex_deployment_value(QStringLiteral("hosts.web"));
    if (site.isEmpty())
        MAIN_LOG_WARN("no address configured for the product site");
    // Without a browser the answer would end in nothing: the user is told, with the page's address.
    vex_open_address(parent, site.isEmpty() ? QUrl()
                                            : QUrl(site + (korean ? QStringLiteral("/ko_kr/lens.html")
                                                                  : QStringLiteral("/en_us/lens.html"))));
}

void VEXBasic::createCheckCamThread()
{
    // With a worker in place the call only queues a visibility check, which runs in the worker's
    // thread and does not hold up the caller.
    if (m_camWorker) {
        QMetaObject::invokeMethod(m_camWorker, &CheckCamProcessWorker::checkCamProcessIsVisible, Qt::QueuedConnection);
        return;
    }
    // Made without a parent, since Qt refuses to move an object with a parent to another thread.
    // stopCheckCamThread therefore has to delete it.
    m_camWorker = new CheckCamProcessWorker;
    QPointer<VEXBasic> window(this);
    // Queued with the window as receiver: the signal comes from the worker's thread, but the side
    // bar may be touched only in the window's thread.
    connect(
        m_camWorker, &CheckCamProcessWorker::checkVisble, this,
        [window](bool visible) {
            if (window && window->m_mainView)
                window->m_mainView->updateLoadingState(int(WindowConfigEnum::KamvioConfig), visible);
        },
        Qt::QueuedConnection);
    connect(
        m_camWorker, &CheckCamProcessWorker::checkRunning, this,
        [window](bool running) {
            if (window && window->m_mainView)
                window->m_mainView->updateSideBarButtonStyle(int(WindowConfigEnum::KamvioConfig), running);
        },
        Qt::QueuedConnection);
    // The thread emits started from within itself, and the worker lives there by then, so its
    // initialisation runs in the watching thread and not in this one.
    connect(&m_camThread, &QThread::started, m_camWorker, &CheckCamProcessWorker::initCamProcessWorker);
    m_camWorker->moveToThread(&m_camThread);
    m_camThread.start(QThread::InheritPriority);
}

void VEXBasic::stopCheckCamThread()
{
    // Covers a window whose camera application was never launched, and a second call after the
    // pointer was cleared.
    if (!m_camWorker)
        return;
    // quit only ends the thread's event loop; a check already under way runs to its end first,
    // hence the wait.
    m_camThread.quit();
    if (!m_camThread.wait(kCamWaitMs))
        MAIN_LOG_WARN("camera-effects watch did not end within %lu ms", kCamWaitMs);
    // The thread has ended: the worker's timers are deleted with it here.
    delete m_camWorker.data();
    m_camWorker.clear();
}
