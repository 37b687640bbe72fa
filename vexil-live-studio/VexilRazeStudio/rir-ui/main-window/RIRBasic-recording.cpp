// The main window's recording, replay-buffer and virtual-camera control.
#include "RIRBasic.h"
#include "RIRBasicTray.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <RIRBasicStatusBar.h>
#include <UIValidation.h>
#include <VEXAlertView.h>
#include <VEXErrorHandler.h>
#include <VEXMessageBox.h>
#include <output-analytics.h>
#include <platform.h>

#include <vex-async.h>
#include <vex-ui-modal.h>

#include <rir/calldata.h>
#include <rir/platform.h>
#include <rir/proc.h>
#include <rir/rir-vertical.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <liblog.h>

namespace {

constexpr int64_t kLowDiskSpace = 52428800;

bool globalBool(const char *section, const char *key)
{
    config_t *global = GetGlobalConfig();
    return global && config_get_bool(global, section, key);
}

bool sameNoCase(const char *a, const char *b)
{
    return QString::fromUtf8(a ? a : "").compare(QString::fromUtf8(b ? b : ""), Qt::CaseInsensitive) == 0;
}

bool destroyedCheck(const char *name)
{
    if (!vex_is_main_window_destroyed())
        return false;
    VEX_LOG_WARN(MAIN_MENU_MODULE, "Invalid invoking in %s", name);
    return true;
}

void recordRefused(const char *text, int code)
{
    vex_send_record_refusal(text, code);
}

// Keeps the alert that opens while it lives in front of every window of the program: a window
// that shows or comes forward after it (the launch wizard, a notice, the main window) would
// otherwise cover it, and the user would not see why the recording stopped.
class AlertInFront : public QObject
{
public:
    AlertInFront() { qApp->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::ZOrderChange)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->isWindow() || widget == m_alert)
            return false;
        if (!m_alert && type == QEvent::Show && qobject_cast<VEXAlertView *>(widget))
            m_alert = widget;
        if (m_alert && !m_raisePending) {
            m_raisePending = true;
            QMetaObject::invokeMethod(this, &AlertInFront::raiseAlert, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void raiseAlert()
    {
        m_raisePending = false;
        if (!m_alert || !m_alert->isVisible())
            return;
        m_alert->raise();
        m_alert->activateWindow();
    }

    QPointer<QWidget> m_alert;
    bool m_raisePending = false;
};

// The disk-space alert waiting or open; it goes with its window.
QPointer<QObject> &diskSpaceAlert()
{
    static QPointer<QObject> alert;
    return alert;
}

} // namespace

void RIRBasic::RecordActionTriggered()
{
    if (outputHandler && outputHandler.RecordingActive()) {
        if (globalBool("BasicWindow", "WarnBeforeStoppingRecord") && isVisible() &&
            VEXMessageBox::question(this, QTStr("ConfirmStopRecord.Title"), QTStr("ConfirmStopRecord.Text"),
                                    QDialogButtonBox::Yes | QDialogButtonBox::No,
                                    QDialogButtonBox::No) == QDialogButtonBox::No)
            return;
        StopRecording();
        return;
    }
    if (UIValidation::NoSourcesConfirmation(this))
        StartRecording();
}

void RIRBasic::StartRecording()
{
    markState(4, 0);
    if (outputHandler == nullptr) {
        VEX_LOG_INFO(MAIN_MENU_MODULE, "record abort because outputHandler object is nul");
        recordRefused("record abort outputHandler object is null", 9009);
        return;
    }
    if (outputHandler.RecordingActive()) {
        VEX_LOG_INFO(MAIN_MENU_MODULE, "[%s] outputHandler->RecordingActive", "StartRecording");
        recordRefused("record abort because dupulicated record activel", 9010);
        return;
    }
    if (disableOutputsRef != 0) {
        VEX_LOG_INFO(MAIN_MENU_MODULE, "[%s] disableOutputsRef", "StartRecording");
        recordRefused("record abort because disable output ref", 9011);
        return;
    }
    if (!OutputPathValid()) {
        OutputPathInvalidMessage();
        VEX_LOG_INFO(MAIN_MENU_MODULE, "[%s] OutputPathValid", "StartRecording");
        recordRefused("record abort because output directory is not exist", 9013);
        return;
    }
    if (!IsFFmpegOutputToURL() && LowDiskSpace()) {
        DiskSpaceMessage();
        VEX_LOG_INFO(MAIN_MENU_MODULE, "[%s] LowDiskSpace", "StartRecording");
        recordRefused("record abort because low disk space", 9014);
        return;
    }
    if (vex_is_dual_output_on())
        vex_toast_message(vex_toast_info_type(3), QTStr("Dualoutput.Recoding.Disable.Tips"), 5000);
    OnFrontendEvent(RIR_FRONTEND_EVENT_RECORDING_STARTING);
    SaveProject();
    if (!outputHandler.StartRecording()) {
        OnFrontendEvent(RIR_FRONTEND_EVENT_RECORDING_STOPPED);
        recordRefused("record abort because start record failed", 9015);
    }
    markState(4, 1);
}

void RIRBasic::StopRecording()
{
    SaveProject();
    if (outputHandler && outputHandler.RecordingActive())
        outputHandler.StopRecording(recordingStopping || outputsMustStop);
    OnDeactivate(false);
}

void RIRBasic::RecordStopping()
{
    if (destroyedCheck("RecordStopping"))
        return;
    emit RecordingStopping();
    tray->SetText(RIRBasicTray::Record, QTStr("Basic.Main.StoppingRecording"));
    UpdateControlButton("recordButton", QTStr("Basic.Main.StoppingRecording"));
    recordingStopping = true;
    OnFrontendEvent(RIR_FRONTEND_EVENT_RECORDING_STOPPING);
    updateRecordEndUI();
}

void RIRBasic::RecordingStart()
{
    if (destroyedCheck("RecordingStart"))
        return;
    emit RecordingStarted(true);
    if (outputHandler)
        ui->statusbar->RecordingStarted(outputHandler->fileOutput);
    tray->SetText(RIRBasicTray::Record, QTStr("Basic.Main.StopRecording"));
    UpdateControlButton("recordButton", QTStr("Basic.Main.StopRecording"));
    recordingStopping = false;
    OnFrontendEvent(RIR_FRONTEND_EVENT_RECORDING_STARTED);
    if (diskFullTimer && !diskFullTimer->isActive())
        diskFullTimer->start(1000);
    OnActivate(false);
    UpdatePause(true);
    blog(LOG_INFO, "==== Recording Start ===============================================");
}

void RIRBasic::RecordingStop(int code, QString last_error)
{
    if (destroyedCheck("RecordingStop"))
        return;
    // First, so that no disk check runs while the stop goes on (it showed a second alert).
    if (diskFullTimer && diskFullTimer->isActive())
        diskFullTimer->stop();
    emit RecordingStopped();
    ui->statusbar->RecordingStopped();
    tray->SetText(RIRBasicTray::Record, QTStr("Basic.Main.StartRecording"));
    UpdateControlButton("recordButton", QTStr("Basic.Main.StartRecording"));
    blog(LOG_INFO, "==== Recording Stop ================================================");
    if (code == 0 && outputHandler) {
        ShowStatusBarMessage(
            QTStr("Basic.StatusBar.RecordingSavedTo")
                .replace(QStringLiteral("%1"), QString::fromStdString(outputHandler->lastRecordingPath)));
    }
    OnFrontendEvent(RIR_FRONTEND_EVENT_RECORDING_STOPPED);
    if (outputHandler)
        AutoRemux(QString::fromStdString(outputHandler->lastRecordingPath), false);
    OnDeactivate(false);
    DestroyPauseButton();
    // The alert comes once the stop is complete: a modal box shown before held the modules'
    // stopped event until it was answered. A full disk has the one disk-space alert, also when
    // the file's last write failed with a plain output error.
    if (code == RIR_OUTPUT_NO_SPACE || (code != 0 && !IsFFmpegOutputToURL() && LowDiskSpace())) {
        DiskSpaceMessage();
    } else if (code != 0) {
        QPointer<RIRBasic> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, code, last_error] {
                if (!self)
                    return;
                self->ShowWithAlertParent([self, code, last_error](QWidget *parent) {
                    if (!self)
                        return;
                    AlertInFront inFront;
                    self->ShowOutputRecordErrorAlert(code, last_error, parent ? parent : self.data());
                });
            },
            Qt::QueuedConnection);
    }
}

void RIRBasic::RecordingFileChanged(QString lastRecordingPath)
{
    ShowStatusBarMessage(QTStr("Basic.StatusBar.RecordingSavedTo").replace(QStringLiteral("%1"), lastRecordingPath));
    AutoRemux(lastRecordingPath, true);
}

void RIRBasic::ShowStatusBarMessage(const QString &message)
{
    ui->statusbar->clearMessage();
    ui->statusbar->showMessage(message, 10000);
}

namespace {

// A recording's or replay buffer's failure: an alert while the window shows, else a tray notice.
void ShowRecordFailure(RIRBasic *window, int code, const VEXErrorHandler::ExtraData &extra, QWidget *parent)
{
    const QString code10 = QString::number(code, 10);
    if (window->isVisible()) {
        VEXErrorHandler::showAlertByErrCode(code10, QStringLiteral("OutputRecord"),
                                            QStringLiteral("OutputRecordFailed"), extra, parent);
    } else {
        const auto record = VEXErrorHandler::getAlertStringByErrCode(code10, QStringLiteral("OutputRecord"),
                                                                     QStringLiteral("OutputRecordFailed"), extra);
        window->SysTrayNotify(record.alertMsg, QSystemTrayIcon::Warning);
    }
}

} // namespace

void RIRBasic::ShowOutputRecordErrorAlert(int code, const QString &lastError, QWidget *parent)
{
    if (code == 0)
        return;
    VEXErrorHandler::ExtraData extra;
    if (code == RIR_OUTPUT_ENCODE_ERROR && !lastError.isEmpty()) {
        extra.values.insert(QStringLiteral("hasErrorCode"), QStringLiteral("1"));
        extra.values.insert(QStringLiteral("arg_lastError"), lastError);
    } else if (!lastError.isEmpty() && isVisible()) {
        extra.values.insert(QStringLiteral("lastError"), lastError);
    }
    // The horizontal handler's output, whether or not a vertical handler is there too.
    const BasicOutputHandler *horizontal = outputHandler.operator->();
    const char *id = horizontal && horizontal->fileOutput.Get() ? rir_output_get_id(horizontal->fileOutput) : nullptr;
    extra.url = id && *id ? QString::fromUtf8(id) : QStringLiteral("record output");
    ShowRecordFailure(this, code, extra, parent);
}

void RIRBasic::ShowReplayBufferErrorAlert(int code, const QString &, QWidget *parent)
{
    if (code == 0)
        return;
    VEXErrorHandler::ExtraData extra;
    const BasicOutputHandler *horizontal = outputHandler.operator->();
    const char *id =
        horizontal && horizontal->replayBuffer.Get() ? rir_output_get_id(horizontal->replayBuffer) : nullptr;
    extra.url = id && *id ? QString::fromUtf8(id) : QStringLiteral("replay buffer");
    ShowRecordFailure(this, code, extra, parent);
}

static bool recordingPausable(config_t *config)
{
    const char *mode = config_get_string(config, config::kSectionOutput, config::kMode);
    if (!sameNoCase(mode, "Advanced")) {
        const char *quality = config_get_string(config, config::kSectionSimpleOutput, config::kRecQuality);
        return !(quality && strcmp(quality, "Stream") == 0);
    }
    if (sameNoCase(config_get_string(config, config::kSectionAdvOut, config::kRecType), "FFmpeg"))
        return !config_get_bool(config, config::kSectionAdvOut, config::kFFOutputToFile);
    return !sameNoCase(config_get_string(config, config::kSectionAdvOut, config::kRecEncoder), "none");
}

void RIRBasic::UpdatePause(bool activate)
{
    if (activate && outputHandler && outputHandler.RecordingActive() && recordingPausable(Config)) {
        DestroyPauseButton();
        pause = new QPushButton;
        pause->setAccessibleName(QTStr("setting.pausebtn.tooltip"));
        pause->setToolTip(QTStr("setting.pausebtn.tooltip"));
        pause->setCheckable(true);
        pause->setChecked(false);
        pause->setObjectName(QStringLiteral("RecPauseBtn"));
        connect(pause.data(), &QPushButton::clicked, this, &RIRBasic::RecordPauseToggled);
        // Beside the recording time the user sees: the product frame's bar, else the window's own.
        if (!placeRecordPauseButton(pause.data()))
            ui->statusbar->addPermanentWidget(pause.data());
        pause->show();
    } else {
        DestroyPauseButton();
    }
}

void RIRBasic::DestroyPauseButton()
{
    delete pause.data();
    pause = nullptr;
}

void RIRBasic::RecordPauseToggled()
{
    if (!pause || !outputHandler || !outputHandler->fileOutput.Get())
        return;
    if (rir_output_paused(outputHandler->fileOutput))
        UnpauseRecording();
    else
        PauseRecording();
}

void RIRBasic::PauseRecording()
{
    if (!pause || !outputHandler || !outputHandler->fileOutput.Get() || recording_paused ||
        !rir_output_pause(outputHandler->fileOutput, true))
        return;
    pause->setAccessibleName(QTStr("setting.unpausebtn.tooltip"));
    pause->setToolTip(QTStr("setting.unpausebtn.tooltip"));
    pause->blockSignals(true);
    pause->setChecked(true);
    pause->blockSignals(false);
    const bool others =
        outputHandler.streamingActive() || outputHandler.ReplayBufferActive() || outputHandler.VirtualCamActive();
    TaskbarOverlaySetStatus(others ? TaskbarOverlayStatusActive : TaskbarOverlayStatusInactive);
    SetTrayIcon(others ? ":/resource/images/logo/VexilActive_Mac.png" : ":/resource/images/logo/VexilRazeStudio.svg",
                "rir-tray-paused");
    recording_paused.exchange(true);
    ui->statusbar->RecordingPaused();
    OnFrontendEvent(RIR_FRONTEND_EVENT_RECORDING_PAUSED);
    if (replaybuf_active)
        ShowReplayBufferPauseWarning();
}

void RIRBasic::UnpauseRecording()
{
    if (!pause || !outputHandler || !outputHandler->fileOutput.Get() || !recording_paused ||
        !rir_output_pause(outputHandler->fileOutput, false))
        return;
    pause->setAccessibleName(QTStr("setting.pausebtn.tooltip"));
    pause->setToolTip(QTStr("setting.pausebtn.tooltip"));
    pause->blockSignals(true);
    pause->setChecked(false);
    pause->blockSignals(false);
    TaskbarOverlaySetStatus(TaskbarOverlayStatusActive);
    SetTrayIcon(":/resource/images/logo/VexilActive_Mac.png", "rir-tray-active");
    recording_paused.exchange(false);
    ui->statusbar->RecordingUnpaused();
    OnFrontendEvent(RIR_FRONTEND_EVENT_RECORDING_UNPAUSED);
}

const char *RIRBasic::GetCurrentOutputPath()
{
    const char *mode = config_get_string(Config, config::kSectionOutput, config::kMode);
    if (!mode || strcmp(mode, "Advanced") != 0)
        return config_get_string(Config, config::kSectionSimpleOutput, config::kFilePath);
    const char *type = config_get_string(Config, config::kSectionAdvOut, config::kRecType);
    if (type && strcmp(type, "FFmpeg") == 0)
        return config_get_string(Config, config::kSectionAdvOut, config::kFFFilePath);
    return config_get_string(Config, config::kSectionAdvOut, config::kRecFilePath);
}

bool RIRBasic::IsFFmpegOutputToURL() const
{
    const char *mode = config_get_string(Config, config::kSectionOutput, config::kMode);
    const char *type = config_get_string(Config, config::kSectionAdvOut, config::kRecType);
    return mode && strcmp(mode, "Advanced") == 0 && type && strcmp(type, "FFmpeg") == 0 &&
           !config_get_bool(Config, config::kSectionAdvOut, config::kFFOutputToFile);
}

bool RIRBasic::OutputPathValid()
{
    if (IsFFmpegOutputToURL())
        return true;
    const char *path = GetCurrentOutputPath();
    if (!path || !*path)
        return false;
    const QFileInfo folder(QString::fromUtf8(path));
    // A folder that cannot be written would pass and the recording fail inside the output.
    return folder.isDir() && folder.isWritable();
}

void RIRBasic::OutputPathInvalidMessage()
{
    blog(LOG_ERROR, "Recording stopped because of bad output path");
    vex_alert_error_message(this, QTStr("Output.BadPath.Title"), QTStr("Output.BadPath.Text"), QDialogButtonBox::Ok,
                            QDialogButtonBox::Ok);
}

bool RIRBasic::LowDiskSpace()
{
    const char *path = GetCurrentOutputPath();
    if (!path)
        return false;
    return os_get_free_disk_space(path) < kLowDiskSpace;
}

void RIRBasic::DiskSpaceMessage()
{
    blog(LOG_ERROR, "Recording stopped because of low disk space");
    // One alert at a time: the disk check and the recording's own stop both report a full disk.
    if (diskSpaceAlert()) {
        VEX_LOG_INFO(MAIN_MENU_MODULE, "the disk-space alert is already shown");
        return;
    }
    QPointer<QObject> token = new QObject(this);
    diskSpaceAlert() = token;
    // Shown from the event loop, so that the caller's stop completes before it is answered; over
    // every window, the launch wizard's and the notices included.
    QPointer<RIRBasic> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, token] {
            if (!self)
                return;
            self->ShowWithAlertParent([self, token](QWidget *parent) {
                if (self) {
                    AlertInFront inFront;
                    VEXErrorHandler::showAlertByErrCode(QStringLiteral("-7"), QStringLiteral("OutputRecord"),
                                                        QStringLiteral("OutputRecordFailed"), {},
                                                        parent ? parent : self.data());
                }
                delete token.data();
            });
        },
        Qt::QueuedConnection);
}

void RIRBasic::CheckDiskSpaceRemaining()
{
    if (!LowDiskSpace())
        return;
    // The timer stops before the outputs do: a stop that takes longer than its interval ran
    // this check again.
    if (diskFullTimer)
        diskFullTimer->stop();
    StopRecording();
    StopReplayBuffer();
    DiskSpaceMessage();
}

void RIRBasic::ReplayBufferActionTriggered()
{
    if (outputHandler && outputHandler.ReplayBufferActive())
        StopReplayBuffer();
    else
        StartReplayBuffer();
}

void RIRBasic::StartReplayBuffer()
{
    if (!outputHandler || !outputHandler->replayBuffer.Get() || outputHandler.ReplayBufferActive() ||
        disableOutputsRef != 0)
        return;
    if (!UIValidation::NoSourcesConfirmation(this))
        return;
    if (!OutputPathValid()) {
        OutputPathInvalidMessage();
        return;
    }
    if (LowDiskSpace()) {
        DiskSpaceMessage();
        return;
    }
    if (vex_is_dual_output_on())
        vex_toast_message(vex_toast_info_type(3), QTStr("Dualoutput.ReplyBuffer.Disable.Tips"), 5000);
    OnFrontendEvent(RIR_FRONTEND_EVENT_REPLAY_BUFFER_STARTING);
    SaveProject();
    if (outputHandler.StartReplayBuffer() && recording_paused)
        ShowReplayBufferPauseWarning();
}

void RIRBasic::StopReplayBuffer()
{
    if (!outputHandler || !outputHandler->replayBuffer.Get())
        return;
    SaveProject();
    if (outputHandler.ReplayBufferActive())
        outputHandler.StopReplayBuffer(replayBufferStopping);
    OnDeactivate(false);
}

void RIRBasic::ReplayBufferSave()
{
    if (!outputHandler || !outputHandler->replayBuffer.Get() || !outputHandler.ReplayBufferActive())
        return;
    calldata_t data = {};
    proc_handler_call(rir_output_get_proc_handler(outputHandler->replayBuffer), "save", &data);
    calldata_free(&data);
}

void RIRBasic::ShowReplayBufferPauseWarning()
{
    if (globalBool("General", "WarnedAboutReplayBufferPausing"))
        return;
    // Queued: the warning never opens inside the pause call.
    vex_async_call(this, [this] {
        const VEXAlertView::Result answer = VEXAlertView::information(
            this, QTStr("Output.ReplayBuffer.PauseWarning.Title"), QTStr("Output.ReplayBuffer.PauseWarning.Text"),
            QTStr("DoNotShowAgain"), QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        config_t *global = GetGlobalConfig();
        if (!answer.isChecked || !global)
            return;
        config_set_bool(global, "General", "WarnedAboutReplayBufferPausing", true);
        config_save_safe(global, "tmp", nullptr);
    });
}

void RIRBasic::ReplayBufferStopping()
{
    if (destroyedCheck("ReplayBufferStopping") || !outputHandler || !outputHandler->replayBuffer.Get())
        return;
    emit ReplayBufStopping();
    tray->SetText(RIRBasicTray::ReplayBuffer, QTStr("Basic.Main.StoppingReplayBuffer"));
    UpdateControlButton("replayBufferButton", QTStr("Basic.Main.StoppingReplayBuffer"));
    replayBufferStopping = true;
    OnFrontendEvent(RIR_FRONTEND_EVENT_REPLAY_BUFFER_STOPPING);
}

void RIRBasic::ReplayBufferStart()
{
    if (destroyedCheck("ReplayBufferStart") || !outputHandler || !outputHandler->replayBuffer.Get())
        return;
    emit ReplayBufStarted();
    tray->SetText(RIRBasicTray::ReplayBuffer, QTStr("Basic.Main.StopReplayBuffer"));
    UpdateControlButton("replayBufferButton", QTStr("Basic.Main.StopReplayBuffer"));
    replayBufferStopping = false;
    OnFrontendEvent(RIR_FRONTEND_EVENT_REPLAY_BUFFER_STARTED);
    OnActivate(false);
    blog(LOG_INFO, "==== Replay Buffer Start ===========================================");
}

void RIRBasic::ReplayBufferSaved()
{
    // A save asked right before the buffer's stop (the end of a live) is reported after the
    // buffer has stopped: only the output must still be there.
    if (!outputHandler || !outputHandler->replayBuffer.Get())
        return;
    calldata_t data = {};
    proc_handler_call(rir_output_get_proc_handler(outputHandler->replayBuffer), "get_last_replay", &data);
    const char *path = calldata_string(&data, "path");
    const QString saved = QString::fromUtf8(path ? path : "");
    calldata_free(&data);
    const QString message = QTStr("Basic.StatusBar.ReplayBufferSavedTo").replace(QStringLiteral("%1"), saved);
    ShowStatusBarMessage(message);
    // The form's status bar is hidden under the product's frame: the saved replay is told as a
    // replay-buffer toast, which also stays in the notice list.
    vex_toast_message(vex_toast_info_type(2), message, 5000);
    lastReplay = saved;
    OnFrontendEvent(RIR_FRONTEND_EVENT_REPLAY_BUFFER_SAVED);
    AutoRemux(saved, false);
}

void RIRBasic::ReplayBufferStop(int code)
{
    if (destroyedCheck("ReplayBufferStop") || !outputHandler || !outputHandler->replayBuffer.Get())
        return;
    emit ReplayBufStopped();
    tray->SetText(RIRBasicTray::ReplayBuffer, QTStr("Basic.Main.StartReplayBuffer"));
    UpdateControlButton("replayBufferButton", QTStr("Basic.Main.StartReplayBuffer"));
    blog(LOG_INFO, "==== Replay Buffer Stop ============================================");
    ShowReplayBufferErrorAlert(code, QString(), this);
    OnFrontendEvent(RIR_FRONTEND_EVENT_REPLAY_BUFFER_STOPPED);
    OnDeactivate(false);
}

namespace {

// Whether the virtual camera output can start here; an output that does not say is taken as able.
bool virtualCamCanStart(rir_output_t *output)
{
    if (!output)
        return false;
    uint8_t stack[128];
    calldata_t params;
    calldata_init_fixed(&params, stack, sizeof(stack));
    if (!proc_handler_call(rir_output_get_proc_handler(output), "available", &params))
        return true;
    bool available = true;
    calldata_get_bool(&params, "available", &available);
    return available;
}

} // namespace

void RIRBasic::VirtualCamActionTriggered()
{
    const bool active = outputHandler && outputHandler.VirtualCamActive();
    // A camera that cannot start says so at once, before any question and without an error box.
    if (!vcamEnabled ||
        (!active && outputHandler.operator->() && !virtualCamCanStart(outputHandler->virtualCam.Get()))) {
        if (auto *action = qobject_cast<QAction *>(sender()))
            action->setChecked(false);
        VEXMessageBox::warning(this, tr("Alert.Title"), tr("main.virtualcamera.unavailable"));
        return;
    }
    if (active) {
        StopVirtualCam();
    } else if (UIValidation::NoSourcesConfirmation(this)) {
        StartVirtualCam();
    } else if (auto *action = qobject_cast<QAction *>(sender())) {
        action->setChecked(false);
    }
}

void RIRBasic::StartVirtualCam()
{
    if (!outputHandler || !outputHandler->virtualCam.Get() || outputHandler.VirtualCamActive() ||
        disableOutputsRef != 0)
        return;
    SaveProject();
    outputHandler.StartVirtualCam();
    if (outputHandler.VirtualCamActive())
        mainViewVirtualCameraTips(QTStr("main.virtualcamera.guidetips"));
    restartingVCam = false;
}

void RIRBasic::StopVirtualCam()
{
    mainViewVirtualCameraTips(QString());
    if (!outputHandler || !outputHandler->virtualCam.Get())
        return;
    SaveProject();
    if (outputHandler.VirtualCamActive())
        outputHandler.StopVirtualCam();
    OnDeactivate(false);
}

void RIRBasic::OnVirtualCamStart()
{
    if (!outputHandler || !outputHandler->virtualCam.Get())
        return;
    emit VirtualCamStarted();
    tray->SetText(RIRBasicTray::VirtualCam, QTStr("Basic.Main.StopVirtualCam"));
    UpdateControlButton("virtualCamButton", QTStr("Basic.Main.StopVirtualCam"));
    OnFrontendEvent(RIR_FRONTEND_EVENT_VIRTUALCAM_STARTED);
    OnActivate(false);
    blog(LOG_INFO, "==== Virtual Camera Start ==========================================");
}

void RIRBasic::OnVirtualCamStop(int)
{
    if (!outputHandler || !outputHandler->virtualCam.Get())
        return;
    emit VirtualCamStopped();
    tray->SetText(RIRBasicTray::VirtualCam, QTStr("Basic.Main.StartVirtualCam"));
    UpdateControlButton("virtualCamButton", QTStr("Basic.Main.StartVirtualCam"));
    OnFrontendEvent(RIR_FRONTEND_EVENT_VIRTUALCAM_STOPPED);
    blog(LOG_INFO, "==== Virtual Camera Stop ===========================================");
    OnDeactivate(false);
    if (restartingVCam)
        QTimer::singleShot(100, this, [this] {
            VEX_LOG_INFO(MAIN_FRAME_MODULE, "RestartingVirtualCam");
            RestartingVirtualCam();
        });
}

void RIRBasic::RestartingVirtualCam()
{
    if (!restartingVCam)
        return;
    outputHandler.UpdateVirtualCamOutputSource();
    StartVirtualCam();
    restartingVCam = false;
}

void RIRBasic::UpdateVirtualCamConfig(const VCamConfig &config)
{
    vcamConfig = config;
    if (outputHandler)
        outputHandler.UpdateVirtualCamOutputSource();
    log_vcam_changed(config, false);
}

void RIRBasic::RestartVirtualCam(const VCamConfig &config)
{
    restartingVCam = true;
    StopVirtualCam();
    vcamConfig = config;
}

bool RIRBasic::startRecordCheck()
{
    return UIValidation::NoSourcesConfirmation(this);
}

bool RIRBasic::stopRecordCheck()
{
    if (!(outputHandler && outputHandler.RecordingActive()) || !globalBool("BasicWindow", "WarnBeforeStoppingRecord") ||
        !isVisible())
        return true;
    return VEXMessageBox::question(this, QTStr("ConfirmStopRecord.Title"), QTStr("ConfirmStopRecord.Text"),
                                   QDialogButtonBox::Yes | QDialogButtonBox::No,
                                   QDialogButtonBox::NoButton) == QDialogButtonBox::Yes;
}
