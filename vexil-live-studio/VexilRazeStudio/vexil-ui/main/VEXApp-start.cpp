// The product start sequence: from the first requests to the event loop.
#include "VEXApp.h"
#include "VEXBasic.h"

#include "vex-basic-calls.h"
#include "VEXInitApiFlow.h"
#include "VEXMainView.h"
#include "VEXRunAppAnalogWork.h"
#include "main-log.h"

#include <GuideRegisterManager.h>
#include <VEXLoginUserInfo.h>
#include <global-vars.h>
#include <init-codes.h>
#include <main-window-calls.h>
#include <qt-message-hook.h>
#include <start-options.h>
#include <vex-test-tools.h>

#include <VEXCustomMacWindow.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-cmdline.h>
#include <vex-exit-codes.h>
#include <vex-frontend-api.h>
#include <vex-mac-wrappers.h>
#include <vex-path.h>
#include <vex-process.h>
#include <vex-performance.h>
#include <vex-single-instance.h>
#include <vex-ui-progress.h>
#include <vex-rsm-manager.h>

#include <rir/profiler.h>
#include <rir/rir-core.h>

#include <cstdlib>
#include <exception>

namespace {
void wakeUpByRemoteNotification()
{
    // Logged before the check, so a request that is then ignored still leaves a trace. It is
    // ignored while the program is exiting or has no main window yet.
    MAIN_LOG_INFO("Other software attempts to wake up VEXIL by remote notification");
    if (vex_get_app_exiting() || !VEXMainView::instance() || !vex_main_window_exists())
        return;
    MAIN_LOG_INFO("VEXIL set showing by remote notification");
    vex_main_window_show();
}

// A later start hands its arguments over: a collection file among them is
// taken over as the system's file-open would be.
void takeOverArguments(const QStringList &arguments)
{
    // Arguments that yield no path are skipped. The window is shown after the loop in any case, so
    // a later start without a file still brings the running program to the front.
    for (const QString &argument : arguments) {
        const QString path = RunningPathFromArgument(argument);
        if (path.isEmpty())
            continue;
        App()->SetOpenFilePath(path.toStdString());
        vex_basic_singleton_wakeup();
    }
    wakeUpByRemoteNotification();
}

// Records a failed start in the log and the analytics, then raises both exiting flags. With a
// message, that text is logged with code -1; with null, the alert text is logged with code 1. The
// upload carries the alert either way.
void reportStartFailure(VEXCode::init_exception_code code, const QString &alert, const char *message)
{
    // The byte arrays are named locals because the log call gets bare pointers into them; a
    // temporary would be gone before the call.
    const QByteArray launch = getLaunchFailedText(code).toUtf8();
    const QByteArray text = alert.toUtf8();
    const vex_log_fields_t fields{{"launchFailed", launch.constData()}};
    if (message)
        vex_logex(false, VEX_LOG_LEVEL_ERROR, APP_MODULE, __FILE__, __LINE__, fields, -1, "%s", message);
    else
        vex_logex(false, VEX_LOG_LEVEL_ERROR, APP_MODULE, __FILE__, __LINE__, fields, 1, "failed to initialize, %s",
                  text.constData());
    VEXApp::uploadAnalogInfo(QStringLiteral("/vexilpc/runapp"),
                             {{QStringLiteral("successFail"), false}, {QStringLiteral("failReason"), alert}}, true);
    vex_set_app_exiting(true);
    vex_set_rir_exiting(true);
}

} // namespace

void VEXApp::generateVexilSessionAndSubSession(int argc, char **argv)
{
    MakeSessionIds(argc, argv, GlobalVars::vexilSession, GlobalVars::vexilSubSession);
}

// Runs the steps and turns an exception into an exit code. A known start code is reported and
// returned to the caller, so normal cleanup follows; anything else ends the process here. The
// steps of runProgram include the event loop, so the try block stays active for the whole session.
int VEXApp::runProtected(const std::function<int()> &steps)
{
    try {
        return steps();
    } catch (VEXCode::init_exception_code code) {
        reportStartFailure(code, getExceptionAlertString(code), nullptr);
        return int(code);
    } catch (...) {
        // Nothing of the start can be trusted: the process ends at once, its log closed first.
        reportStartFailure(VEXCode::failed_unknow_exception, QStringLiteral("unknown exception"),
                           "failed to initialize, unknown exception catched");
        // std::_Exit runs no destructors and no atexit handlers, so the log must be closed by hand
        // before it.
        vex_log_cleanup();
        // At once and with the start's failure code: a kill of the own process would end it by
        // its signal and lose the code.
        std::_Exit(int(VEXCode::failed_unknow_exception));
    }
}

// Sends the first requests, then runs the start steps under runProtected. The steps leave by a
// thrown start code or through one of several event loops: one after a failed VEXInit, one after a
// start cut short by a quit, and one for normal running. The result is the process's exit code.
int VEXApp::runProgram(VEXApp &app, int argc, char **argv, ScopeProfiler &profiler)
{
    (void)argc;
    (void)argv;
    VEX_LOG_INFO(VEXAPP_MODULE, "get current app runing path %s", qUtf8Printable(vex_get_app_dir()));
    vex::performance::VEXFunctionStats stats(vex::performance::VEXStats::top(), "runProgram", __FILE__, __LINE__, "");
    {
        vex::performance::VEXRangeStats range(vex::performance::VEXStats::top(), "request_initial_api", "runProgram",
                                              __FILE__, __LINE__, "");
        VEXInitApiFlow::instance().startInitApisFlow();
        range.complete();
    }

    // Capturing by reference is fine, as runProtected calls the steps before it returns.
    return runProtected([&app, &profiler]() -> int {
        const QStringList arguments = vex_cmdline_args();
        if (const auto pid = vex_cmdline_get_arg(arguments, QStringLiteral("--loading-app-pid="))) {
            bool ok = false;
            const int value = pid->toInt(&ok);
            // A value that is not a number counts as 0.
            app.setLoadingPid(ok ? value : 0);
            MAIN_LOG_INFO("get loading pid  = %d", app.loadingPid());
        }
        // An absent option and one with the value 0 look alike in the log but not below, where the
        // optional itself is tested. Type 1 clears the configuration, and type 3 starts without
        // the loading app.
        const std::optional<uint32_t> restartType =
            vex_cmdline_get_uint32_arg(arguments, QStringLiteral("--from-type="));
        MAIN_LOG_INFO("restartType = %d", restartType ? int(*restartType) : 0);
        if (restartType && *restartType == 1)
            vex_basic_clear_config_info();

        app.AppInit();
        RIRApp::deleteOldestFile(false, "VexilRazeStudio/profiler_data");

        // Comes before the loading app is created, so a second start shows none. It brings the
        // running program forward and then leaves through the exception, which runProtected
        // reports like any other start failure and returns as the exit code.
        if (vex_check_mac_app_is_existed(L"VexilRazeStudio")) {
            VEX_LOG_INFO(APP_SINGLETON_MODULE, "app is already running. isFromLauncher");
            vex_activiate_mac_app_except_self();
            vex::mac::sendVexilActiveSignal();
            throw VEXCode::vexil_already_running;
        }

        const QString installed = vex_get_installed_rir_version();
        if (!installed.isEmpty())
            APP_FLOW_INFO("The installed rir studio app version is %s", qUtf8Printable(installed));
        else
            APP_FLOW_INFO("The installed rir studio app not founded%s", "");

        if (!restartType || *restartType != 3)
            app.createLoadingApp();

        // The authentication type is part of the file name, so only the picture of the current
        // type is removed.
        const QString authImage =
            QStringLiteral("VexilRazeStudio/user/%1.png").arg(VEXLoginUserInfo::getInstance()->getAuthType());
        removeConfig(authImage.toUtf8().constData());
        APP_FLOW_INFO("app configuration information initialization completed.");

        vex::rsm::downloadAll([] {});
        GuideRegisterManager::instance()->load();

        APP_FLOW_INFO("init program");
        // A false result still leads into an event loop. An end at the login window takes the same
        // way and gets both log lines.
        if (!app.VEXInit()) {
            if (VEXBasic *basic = VEXBasic::instance(); basic && basic->endedAtLogin())
                MAIN_LOG_INFO("the start ended at the login window");
            MAIN_LOG_ERROR("init mainView failed");
            // Queued, because the loop is not running yet: the close is delivered once exec below
            // has started, so the window shuts under a live loop. The view is looked up only then,
            // and if there is none, nothing is closed.
            QMetaObject::invokeMethod(
                &app,
                [&app] {
                    if (auto *frame = qobject_cast<VEXMainView *>(app.GetMainView()))
                        frame->close();
                },
                Qt::QueuedConnection);
            return QApplication::exec();
        }

        // Skipped when there is no VEXBasic instance; the start then goes on.
        if (VEXBasic *basic = VEXBasic::instance(); basic && !basic->finishStart()) {
            // A quit signal came on the way: the window closes, and no tips or wizard come.
            app.destoryLoadingApp();
            return QApplication::exec();
        }
        if (GlobalVars::isLogined)
            printTotalStartTime();
        // The profile is ended by hand because the profiler belongs to the caller, whose scope
        // lasts until the event loop is over. Otherwise the start would be measured as the whole
        // session.
        profile_end(profiler.name);
        profiler.running = false;

        // Wake-ups are accepted from here on, when the main window has been set up. The connection
        // is queued, so takeOverArguments runs from the event loop and not inside the signal.
        vex::mac::notifyVexilActiveSignal(wakeUpByRemoteNotification);
        QObject::connect(VEXSingleInstance::instance(), &VEXSingleInstance::wakeUpRequested, &app, takeOverArguments,
                         Qt::QueuedConnection);

        new VEXRunAppAnalogWork(nullptr);
        // The counterpart of the report in reportStartFailure: the same path, with successFail
        // true and no reason.
        uploadAnalogInfo(QStringLiteral("/vexilpc/runapp"), {{QStringLiteral("successFail"), true}}, true);

        GuideRegisterManager::instance()->beginShow();
        app.destoryLoadingApp();

        // Adding the test tools is put off with an asynchronous call so that it does not hold up
        // the start. The app is checked again inside, since it may be gone by the time the call
        // runs.
        if (vex_object_is_valid(&app)) {
            vex_async_invoke(&app, [&app] {
                if (!vex_object_is_valid(&app))
                    return;
                vex_add_tools_menu_seperator();
                vex_init_test_tools();
            });
        }
        return QApplication::exec();
    });
}
