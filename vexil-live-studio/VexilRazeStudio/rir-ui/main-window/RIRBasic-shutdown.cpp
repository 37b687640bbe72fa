// The close sequence of the main window, its destructor and their exit
// watchdogs. The close sequence's watchdog is armed once the outputs and the
// camera-effects application are stopped and guards the rest of it, the saves
// included; the destructor's guards all of it. Every wait of both sequences
// has a limit.
#include "RIRBasic.h"
#include "RIRBasicStudioMode.h"
#include "RIRBasicTray.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "RIRBasicPreview.h"
#include <RIRBasicTransform.h>
#include "auth.h"
#include "browser-panel.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <RIRQTDisplay.h>
#include <RemoteTextThread.h>
#include <global-vars.h>
#include <RIRStudioAPI.h>
#include <VEXBlockDump.h>
#include <vex-lens.h>
#include <VEXMessageBox.h>
#include <platform-signals.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-cmdline.h>
#include <vex-daemon-key.h>
#include <vex-debug.h>
#include <vex-process.h>
#include <vex-shm.h>
#include <vex-ui-modal.h>

#include <rir-browser-qcef.h>

#include <rir/rir-core.h>
#include <rir/rir-display.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-vertical.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QEventLoop>
#include <QTimer>

// Blocking helpers waiting in a nested event loop (the application's).
extern std::atomic<int64_t> insideEventLoop;

namespace {

std::chrono::milliseconds &watchdogTimeout()
{
    static std::chrono::milliseconds timeout{10000};
    return timeout;
}

std::function<void(const char *)> &stepObserver()
{
    static std::function<void(const char *)> observer;
    return observer;
}

void step(const char *name)
{
    if (stepObserver())
        stepObserver()(name);
}

bool pendingSetup(const std::shared_future<void> &future)
{
    return future.valid() && future.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

// Longest wait for a log upload at exit.
constexpr int kLogUploadExitWaitMs = 15000;

// The product's event sent once, when the close can no longer be refused.
constexpr int kProductMainClosingEvent = 25;

} // namespace

void RIRBasic::startLensIfNeed()
{
    vex::lens::startLensIfNeed();
}

void RIRBasic::SetShutdownStepObserver(std::function<void(const char *)> observer)
{
    stepObserver() = std::move(observer);
}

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
        vex_logex(false, VEX_LOG_LEVEL_ERROR, MAIN_FRAME_MODULE, __FILE__, __LINE__, fields, 0, "VEXIL exit timeout");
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

namespace {

// A box open when a quit signal comes.
bool boxOpen()
{
    return vex_has_modal_view() || QApplication::activeModalWidget();
}

// Closes the open boxes, then the window once their loops have ended; after `tries` rounds
// (50 ms apart) of a box that stays, the window closes anyway.
void closeWhenBoxesEnd(QPointer<QWidget> window, int tries)
{
    if (!window)
        return;
    if (!boxOpen()) {
        window->close();
        return;
    }
    if (tries <= 0) {
        VEX_LOG_WARN(MAIN_FRAME_MODULE, "quit signal: a box is still open, the window closes anyway");
        window->close();
        return;
    }
    vex_notify_close_modal_views();
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
    QTimer::singleShot(50, window.data(), [window, tries] { closeWhenBoxesEnd(window, tries - 1); });
}

} // namespace

void RIRBasic::CloseForSignal()
{
    closingForSignal = true;
    // A box waiting for its answer runs an event loop of its own, and whatever opened it (a call
    // from another thread among them) waits for it; the close sequence run inside that loop waits
    // for that caller in turn and hung until the exit watchdog killed the program. The boxes are
    // closed first and the window closes once their loops have ended.
    if (boxOpen())
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "quit signal: the open boxes close first");
    closeWhenBoxesEnd(QPointer<QWidget>(this), 40);
}

bool RIRBasic::checkMainViewClose(QCloseEvent *)
{
    if (closingForSignal)
        return true;
    config_t *global = GetGlobalConfig();
    const bool confirm = !global || !config_has_user_value(global, config::kSectionGeneral, config::kConfirmOnExit) ||
                         config_get_bool(global, config::kSectionGeneral, config::kConfirmOnExit);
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
        vex_async_call(this, [this] { StopRecording(); });
    if (IsStreamingActive())
        vex_async_call(this, [this] { StopStreaming(true); });
    limit.start(timeoutMs);
    wait.exec();
    disconnect(recording);
    disconnect(streaming);
    if (IsRecordingActive() || IsStreamingActive())
        VEX_LOG_WARN(MAIN_FRAME_MODULE, "outputs still running after %d ms at exit", timeoutMs);
}

void RIRBasic::closeMainBegin()
{
    if (config_t *global = GetGlobalConfig()) {
        config_set_string(global, config::kSectionBasicWindow, config::kDockState, saveState().toBase64().constData());
        config_save_safe(global, "tmp", nullptr);
    }
}

void RIRBasic::waitForWorkerThreads()
{
    // Bounded: the teardown's watchdog is not armed yet.
    if (logUploadThread && logUploadThread->isRunning() && !logUploadThread->wait(kLogUploadExitWaitMs))
        VEX_LOG_WARN(MAIN_FRAME_MODULE, "log upload still running after %d ms at exit", kLogUploadExitWaitMs);
}

void RIRBasic::mainViewClose(QCloseEvent *event)
{
    if (closeStarted) {
        VEX_LOG_WARN(MAIN_FRAME_MODULE, "main view close has been called.");
        return;
    }
    // A stream set-up still running postpones the close.
    if (pendingSetup(setupFutures[0]) || pendingSetup(setupFutures[1])) {
        step("postponed for the stream set-up");
        QTimer::singleShot(1000, this, [this] { window()->close(); });
        event->ignore();
        return;
    }
    vex_set_main_window_closing(true);
    if (insideEventLoop.load() != 0) {
        step("postponed for a blocking task");
        vex_set_main_window_closing(false);
        QTimer::singleShot(1000, this, [this] {
            VEX_LOG_INFO(MAIN_FRAME_MODULE, "rir basic close");
            window()->close();
        });
        event->ignore();
        return;
    }
    // A refused close also drops a pending restart.
    auto refuse = [this, event](const char *why) {
        step(why);
        event->ignore();
        vex_set_main_window_closing(false);
        restartRequested = false;
        GlobalVars::restart = false;
    };
    if (!checkMainViewClose(event)) {
        refuse("refused");
        return;
    }
    if (remuxWindow && !remuxWindow->close()) {
        refuse("refused by the remux window");
        return;
    }
    event->accept();
    if (!frameCloseHandling(event) || !event->isAccepted()) {
        refuse("refused by the main frame");
        return;
    }

    step("stop outputs");
    ensureStopOutput(15000);
    step("exiting");
    vex_set_app_exiting(true);
    vex_set_rir_exiting(true);
    step("lens quit alert");
    vex::lens::showLensQuitAlert(this);
    step("properties cancelled");
    cancelPropertiesWindowForExit();
    blog(LOG_INFO, "==== Shutting down ==================================================");
    step("product closing event");
    OnVEXEvent(kProductMainClosingEvent);
    step("closing");
    closeStarted = true;
    emit mainClosing();

    step("watermark and outro released");
    removeWatermark();
    outro.reset();

    // The displays go in order: the preview's, the program's, the vertical preview's.
    step("displays destroyed");
    if (ui->preview->GetDisplayHandle())
        rir_display_remove_draw_callback(ui->preview->GetDisplayHandle(), RIRBasic::RenderMain, this);
    ui->preview->DestroyDisplay();
    if (RIRQTDisplay *program = ProgramDisplay())
        program->DestroyDisplay();
    if (verticalDisplay) {
        if (verticalDisplay->GetDisplayHandle())
            rir_display_remove_draw_callback(verticalDisplay->GetDisplayHandle(), RIRBasic::RenderVerticalDisplay,
                                             this);
        verticalDisplay->DestroyDisplay();
    }
    step("virtual camera stopped");
    if (outputHandler && outputHandler.VirtualCamActive())
        outputHandler.StopVirtualCam();
    step("tray hidden");
    tray->SetVisible(false);
    step("exit stage");
    vex_set_temp_sharememory(vex_daemon_exit_key(vex_current_process_id()), QStringLiteral("over"));
    step("close begins");
    closeMainBegin();
    step("lens closed");
    vex::lens::closeLensIfNeed();
    // From here to the end a stalled step (another thread, a save) is ended by the watchdog. It is
    // released however this function leaves, also by an exception of a later step.
    step("watchdog armed");
    ArmExitWatchdog("152");
    const auto releaseWatchdog = qScopeGuard([this] {
        step("watchdog released");
        DisarmExitWatchdog();
    });
    step("timer stopped");
    valueTimer.stop();
    step("block monitor told");
    VEXBlockDump::instance()->signExitEvent();
    step("worker threads joined");
    waitForWorkerThreads();

    // Work queued by the core's threads runs before its connections go.
    step("posted events");
    QCoreApplication::sendPostedEvents(nullptr, 0);
    step("signals dropped");
    signalHandlers.clear();

    step("authentication saved");
    Auth::Save();
    step("collection saved");
    if (saveBlockCount.load() == 0) {
        projectDirty = true;
        SaveProjectDeferred();
    }
    auth.reset();

    // Only a run that loaded the stored browser docks writes them back.
    step("browser docks saved");
    delete ExtraBrowsersDialog();
    if (cef) {
        SaveExtraBrowserDocks();
        saveOcb2bBrowserSettingsDocks();
    }
    ClearExtraBrowserDocks();
    step("scripting shutdown");
    OnEvent(RIR_FRONTEND_EVENT_SCRIPTING_SHUTDOWN);
    ++saveBlockCount;
    step("scene data cleared");
    ClearSceneData();
    step("exit event");
    OnEvent(RIR_FRONTEND_EVENT_EXIT);
    step("close finishes");
    closeMainFinished();
    emit mainCloseFinished();
    event->accept();
}

void RIRBasic::RunDestructorSteps()
{
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "~RIRBasic() enter");
    step("enter");
    step("watchdog armed");
    ArmExitWatchdog("151");
    step("timers stopped");
    if (cpuUsageTimer)
        cpuUsageTimer->stop();
    if (diskFullTimer)
        diskFullTimer->stop();
    step("posted events");
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "~RIRBasic() start to sendPostedEvents");
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "~RIRBasic() end to sendPostedEvents");
    step("worker threads joined");
    RIRBasic::waitForWorkerThreads();

    // Objects made on demand, each only while it still exists.
    step("objects deleted");
    delete multiviewProjectorMenu.data();
    delete shortcutFilter.data();
    delete cpuUsageTimer.data();
    step("cpu usage released");
    if (cpuUsageInfo) {
        os_cpu_usage_info_destroy(cpuUsageInfo);
        cpuUsageInfo = nullptr;
    }
    // The outputs' hold on sleep goes with the window that made it.
    if (sleepInhibitor) {
        os_inhibit_sleep_set_active(sleepInhibitor, false);
        os_inhibit_sleep_destroy(sleepInhibitor);
        sleepInhibitor = nullptr;
        sleepInhibitCount = 0;
    }
    step("hotkeys cleared");
    rir_hotkey_set_callback_routing_func(nullptr, nullptr);
    ClearHotkeys();
    step("outputs released");
    service = RIRService();
    outputHandler.reset(this);
    signalHandlers.clear();
    ClearVolumeControls();
    step("windows deleted");
    delete interactionWindow.data();
    delete propertiesWindow.data();
    delete filtersWindow.data();
    delete editTransformDialog;
    delete advAudioWindow.data();
    delete aboutWindow.data();
    delete remuxWindow.data();
    delete logViewer.data();
    step("draw callbacks removed");
    if (ui->preview->GetDisplayHandle())
        rir_display_remove_draw_callback(ui->preview->GetDisplayHandle(), RIRBasic::RenderMain, this);
    if (verticalDisplay && verticalDisplay->GetDisplayHandle())
        rir_display_remove_draw_callback(verticalDisplay->GetDisplayHandle(), RIRBasic::RenderVerticalDisplay, this);
    // Removed and forgotten without the product's view event: nothing is left to hear it.
    step("vertical view removed");
    if (verticalView) {
        vex_vertical_view_remove();
        verticalView = false;
    }
    step("primitives destroyed");
    DestroyPrimitives();
    step("posted events again");
    QCoreApplication::sendPostedEvents();

    step("settings saved");
    if (config_t *global = GetGlobalConfig()) {
        config_set_int(global, config::kSectionGeneral, config::kLastVersion, 520093699);
        config_save_safe(global, "tmp", nullptr);
        config_set_bool(global, config::kSectionBasicWindow, config::kPreviewEnabled, previewEnabled);
        config_set_bool(global, config::kSectionBasicWindow, config::kVerticalPreviewEnabled, verticalPreviewEnabled);
        config_set_bool(global, config::kSectionBasicWindow, config::kAlwaysOnTop, ui->actionAlwaysOnTop->isChecked());
        config_set_bool(global, config::kSectionBasicWindow, config::kSceneDuplicationMode,
                        studioMode->SceneDuplication());
        config_set_bool(global, config::kSectionBasicWindow, config::kEditPropertiesMode, studioMode->EditProperties());
        config_set_bool(global, config::kSectionBasicWindow, config::kPreviewProgramMode, PreviewProgramMode());
        // Only a window that was shown has dock states of its own: the main
        // frame says so; a window without one was shown when it was told to.
        QWidget *frame = window();
        const QVariant firstShow = frame ? frame->property("isFirstShow") : QVariant();
        const bool shown =
            firstShow.isValid() ? !firstShow.toBool() : frame && frame->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (shown) {
            config_set_bool(global, config::kSectionBasicWindow, config::kDocksLocked, ui->lockDocks->isChecked());
            config_set_bool(global, config::kSectionBasicWindow, config::kSideDocks, ui->sideDocks->isChecked());
        }
        config_save_safe(global, "tmp", nullptr);
    }
    step("panel cookies released");
    DestroyPanelCookieManager();
    step("browser module released");
    vex_release_browser_module();
    // The web view library goes with the application object, after the windows and their browser
    // widgets; a window without one (a window of its own, as in tests) releases it here.
    if (!App())
        vex_cleanup_web_view_library();
    step("block monitor stopped");
    VEXBlockDump::instance()->stopMonitor();
    valueTimer.stop();
    for (rir_source_t *source : collectionSources)
        rir_source_release(source);
    collectionSources.clear();
    ReplaceCurrentScene(nullptr);
    if (moduleSaveData)
        rir_data_release(moduleSaveData);
    moduleSaveData = nullptr;
    if (recentColorConfig)
        rir_data_release(recentColorConfig);
    recentColorConfig = nullptr;
    // The application object releases the frontend tables after the core's shut-down; a
    // window without one (a window of its own, as in tests) releases its own table.
    if (!App() && api) {
        ReleaseAPIInterface(api);
        api = nullptr;
    }
    step("watchdog released");
    DisarmExitWatchdog();
}
