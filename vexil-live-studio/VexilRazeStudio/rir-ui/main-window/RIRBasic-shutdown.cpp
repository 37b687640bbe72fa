// The close sequence of the main window and its exit watchdog. The
// collection and the profile's authentication are saved before the watchdog
// is armed, so that a slow disk can never have a save cut in half by it; the
// watchdog only guards the teardown after them.
#include "RIRBasic.h"
#include "auth.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <VEXMessageBox.h>
#include <platform-signals.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-cmdline.h>
#include <vex-debug.h>
#include <vex-shm.h>
#include <vex-ui-modal.h>

#include <rir/rir-core.h>
#include <rir/rir-display.h>
#include <rir/rir-hotkey.h>

#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>

// Blocking helpers waiting in a nested event loop (the application's).
extern std::atomic<int64_t> insideEventLoop;

#define SHUTDOWN_MODULE "main/main-frame"

namespace {

std::chrono::milliseconds &watchdogTimeout()
{
    static std::chrono::milliseconds timeout{10000};
    return timeout;
}

} // namespace

void RIRBasic::SetExitWatchdogTimeout(std::chrono::milliseconds timeout)
{
    watchdogTimeout() = timeout;
}

void RIRBasic::ArmExitWatchdog(const char *field)
{
    if (exitWatchdog.joinable())
        return;
    exitWatchdogMutex.lock();
    const std::string code = field;
    const auto timeout = watchdogTimeout();
    exitWatchdog = std::thread([this, code, timeout] {
        if (vex_is_debugger_present(-1))
            return;
        if (exitWatchdogMutex.try_lock_until(std::chrono::steady_clock::now() + timeout)) {
            exitWatchdogMutex.unlock();
            return;
        }
        const vex_log_fields_t fields{{"exitTimeout", code.c_str()}};
        vex_logex(false, VEX_LOG_LEVEL_ERROR, SHUTDOWN_MODULE, __FILE__, __LINE__, fields, 0, "VEXIL exit timeout");
        vex_log_cleanup();
        vex_kill_current_process();
    });
}

void RIRBasic::DisarmExitWatchdog()
{
    if (!exitWatchdog.joinable())
        return;
    exitWatchdogMutex.unlock();
    exitWatchdog.join();
}

bool RIRBasic::checkMainViewClose(QCloseEvent *)
{
    config_t *global = GetGlobalConfig();
    const bool confirm = !global || !config_has_user_value(global, "General", "ConfirmOnExit") ||
                         config_get_bool(global, "General", "ConfirmOnExit");
    const bool active = IsStreamingActive() || IsRecordingActive();
    if (!confirm || !active)
        return true;
    const char *text = IsStreamingActive() ? "ConfirmExit.Streaming" : "ConfirmExit.Recording";
    const QDialogButtonBox::StandardButton answer =
        VEXMessageBox::question(this, QTStr("Confirm"), QTStr(text), QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                QDialogButtonBox::NoButton);
    return answer == QDialogButtonBox::Ok || answer == QDialogButtonBox::Yes;
}

void RIRBasic::ensureStopOutput(int timeoutMs)
{
    if (!IsRecordingActive() && !IsStreamingActive())
        return;
    QEventLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    auto check = [this, &wait] {
        if (!IsRecordingActive() && !IsStreamingActive())
            wait.quit();
    };
    const QMetaObject::Connection recording = connect(this, &RIRBasic::RecordingStopped, &wait, check);
    const QMetaObject::Connection streaming = connect(this, &RIRBasic::StreamingStopped, &wait, check);
    if (IsRecordingActive())
        QMetaObject::invokeMethod(this, "StopRecording", Qt::QueuedConnection);
    if (IsStreamingActive())
        QMetaObject::invokeMethod(this, "StopStreaming", Qt::QueuedConnection, Q_ARG(bool, true));
    limit.start(timeoutMs);
    wait.exec();
    disconnect(recording);
    disconnect(streaming);
    if (IsRecordingActive() || IsStreamingActive())
        VEX_LOG_WARN(SHUTDOWN_MODULE, "outputs still running after %d ms at exit", timeoutMs);
}

void RIRBasic::closeMainBegin()
{
    if (config_t *global = GetGlobalConfig()) {
        config_set_string(global, "BasicWindow", "DockState", saveState().toBase64().constData());
        config_save_safe(global, "tmp", nullptr);
    }
}

void RIRBasic::mainViewClose(QCloseEvent *event)
{
    if (closeStarted) {
        VEX_LOG_WARN(SHUTDOWN_MODULE, "main view close has been called.");
        return;
    }
    vex_set_main_window_closing(true);
    if (insideEventLoop.load() != 0) {
        vex_set_main_window_closing(false);
        QTimer::singleShot(1000, this, [this] {
            VEX_LOG_INFO(SHUTDOWN_MODULE, "rir basic close");
            window()->close();
        });
        event->ignore();
        return;
    }
    if (!checkMainViewClose(event)) {
        event->ignore();
        vex_set_main_window_closing(false);
        restartRequested = false;
        return;
    }

    ensureStopOutput(15000);
    vex_set_app_exiting(true);
    vex_set_rir_exiting(true);
    cancelPropertiesWindowForExit();
    blog(LOG_INFO, "==== Shutting down ==================================================");
    closeStarted = true;
    emit mainClosing();

    if (ui->preview->GetDisplayHandle())
        rir_display_remove_draw_callback(ui->preview->GetDisplayHandle(), RIRBasic::RenderMain, this);
    if (trayIcon)
        trayIcon->hide();
    vex_set_temp_sharememory(shared_values::k_daemon_sm_key, QStringLiteral("over"));
    closeMainBegin();
    valueTimer.stop();

    // Work queued by the core's threads runs before its connections go.
    QCoreApplication::sendPostedEvents(nullptr, 0);
    signalHandlers.clear();

    // Saved before the watchdog is armed: a save is never cut in half.
    Auth::Save();
    if (saveBlockCount.load() == 0) {
        projectDirty = true;
        SaveProjectDeferred();
    }
    auth.reset();

    ArmExitWatchdog("152");
    OnEvent(RIR_FRONTEND_EVENT_SCRIPTING_SHUTDOWN);
    ++saveBlockCount;
    ClearSceneData();
    OnEvent(RIR_FRONTEND_EVENT_EXIT);
    closeMainFinished();
    emit mainCloseFinished();
    DisarmExitWatchdog();
    event->accept();
}
