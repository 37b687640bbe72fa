// The main window's streaming control: start and stop with their checks, the
// merged stream events of the output handler, the activation bookkeeping and
// the rebuilding of the output handlers.
#include "RIRBasic.h"
#include "RIRBasicTray.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"
#include "auth.h"

#include <RIRApp.h>
#include <RIRBasicStatusBar.h>
#include <UIValidation.h>
#include <VEXChannelDataAPI.h>
#include <VEXAudioControl.h>
#include <VEXErrorHandler.h>
#include <VEXMessageBox.h>
#include <VolControl.h>
#include <YouTubeAppDock.h>
#include <platform.h>
#include <stream-service-host.h>

#include <vex-async.h>
#include <vex-performance.h>
#include <vex-ui-modal.h>

#include <rir/platform.h>
#include <rir/profiler.h>
#include <rir/rir-vertical.h>

#include <QAbstractButton>
#include <QIcon>
#include <QPushButton>

#include <liblog.h>
#include <object-thread-call.h>

namespace {

config_t *globalConfig()
{
    return GetGlobalConfig();
}

bool globalBool(const char *section, const char *key)
{
    config_t *global = globalConfig();
    return global && config_get_bool(global, section, key);
}

bool destroyedCheck(const char *name)
{
    if (!vex_is_main_window_destroyed())
        return false;
    VEX_LOG_WARN(MAIN_MENU_MODULE, "Invalid invoking in %s", name);
    return true;
}

// A start that is refused or fails: its live-abort record (none without a stage), then
// the broadcast ends on every platform.
void abortRaze(int stage, int detailStage, int code)
{
    IStreamServiceHost *host = vex_stream_service_host();
    if (!host)
        return;
    if (stage >= 0)
        host->sendRazeAbort(stage, detailStage, code, 0);
    host->razeEnded();
}

// With dual output, whether a canvas goes live: the own service gave it a live sequence.
bool canvasGoesLive(bool vertical)
{
    IStreamServiceHost *host = vex_stream_service_host();
    return !host || host->liveSequence(vertical) > 0;
}

} // namespace

rir_service_t *RIRBasic::GetService()
{
    if (!service.Get()) {
        RIRServiceAutoRelease made = rir_service_create("rtmp_common", "default_service", nullptr, nullptr);
        service = made.Get();
    }
    return service.Get();
}

void RIRBasic::SetService(rir_service_t *newService)
{
    if (!newService)
        return;
    service = newService;
}

rir_service_t *RIRBasic::getVerticalService()
{
    if (!verticalService.Get()) {
        RIRServiceAutoRelease made = rir_service_create("rtmp_common", nullptr, nullptr, nullptr);
        verticalService = made.Get();
    }
    return verticalService.Get();
}

void RIRBasic::setVerticalService(rir_service_t *newService)
{
    if (!newService)
        return;
    verticalService = newService;
}

void RIRBasic::CreateMasterAudioControl()
{
    VEXAudioControl *control = VEXAudioControl::instance();
    control->ConnectRirSignals();
    control->SetSceneList([this] {
        std::vector<rir_source_t *> scenes;
        for (const RIRSource &scene : GetDisplayedScenes())
            scenes.push_back(scene.Get());
        return scenes;
    });
    control->SetMasterButton([this] { return findChild<QAbstractButton *>(QStringLiteral("audioMasterControl")); });
    control->SetMasterChanged([this](bool muted) {
        if (api)
            api->on_event(vex_frontend_event(9), {QVariant(muted)});
    });
    // The strip shows the source's state at once, not only when its queued mute signal arrives.
    control->SetStripMuteSync([this](rir_source_t *source) {
        for (VolControl *strip : volumes)
            if (strip->GetSource() == source)
                strip->VolumeMuted(rir_source_muted(source));
    });
}

void RIRBasic::InitVirtualCamAvailability()
{
    if (rir_get_output_flags("virtualcam_output") & RIR_OUTPUT_VIDEO) {
        vcamEnabled = true;
        emit VirtualCamEnabled();
    }
}

void RIRBasic::UpdateControlButton(const char *name, const QString &text)
{
    if (!controlsDock)
        return;
    if (auto *button = controlsDock->findChild<QPushButton *>(QString::fromLatin1(name)))
        button->setText(text);
}

void RIRBasic::markState(int state, int result)
{
    startStates[state] = result;
}

int RIRBasic::getState(int state)
{
    return startStates.value(state, 0);
}

void RIRBasic::StreamActionTriggered()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (outputHandler && outputHandler.StreamingActive()) {
        // A broadcast the channel store holds ends through it, so that its platforms end with it; the
        // store's stop check asks the stop question (asking here too put it to the user twice).
        if (store->channelCommands() && store->currentBroadcastState() == 4) {
            emit store->toStopBroadcast(2);
            return;
        }
        // Any other stream (one still connecting, one the store does not hold) stops here: the store
        // would drop the request and the button would do nothing.
        if (globalBool("BasicWindow", "WarnBeforeStoppingStream") && isVisible() &&
            VEXMessageBox::question(this, QTStr("ConfirmStop.Title"), QTStr("ConfirmStop.Text"),
                                    QDialogButtonBox::Yes | QDialogButtonBox::No,
                                    QDialogButtonBox::No) == QDialogButtonBox::No)
            return;
        StopStreaming(true);
        return;
    }
    // Going live through the channel store: its platforms give the stream's server and key (and the
    // live sequence of each canvas) before the outputs start, which a direct start would go without.
    // The store's start check asks the no-sources and start questions, so they are not asked here.
    const bool throughStore = store->channelCommands() != nullptr;
    if (!throughStore && !UIValidation::NoSourcesConfirmation(this))
        return;
    switch (UIValidation::StreamSettingsConfirmation(this, RIRService(GetService()))) {
    case StreamSettingsReply::GoToSettings:
        on_action_Settings_triggered();
        return;
    case StreamSettingsReply::Cancel:
        return;
    default:
        break;
    }
    if (throughStore) {
        emit store->toStartBroadcast();
        return;
    }
    if (!globalBool("BasicWindow", "WarnBeforeStartingStream") || !isVisible()) {
        StartStreaming();
        return;
    }
    if (VEXMessageBox::question(this, QTStr("ConfirmStart.Title"), QTStr("ConfirmStart.Text"),
                                QDialogButtonBox::Yes | QDialogButtonBox::No,
                                QDialogButtonBox::No) != QDialogButtonBox::No)
        StartStreaming();
}

void RIRBasic::StartStreaming()
{
    if (!outputHandler) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "No output handler, this call will be returned %s", "StartStreaming");
        return;
    }
    BasicOutputHandler *vertical = outputHandler.verticalHandler();
    if ((outputHandler->streamOutput.Get() && IsOutputActivated(outputHandler->streamOutput)) ||
        (vertical && vertical->streamOutput.Get() && IsOutputActivated(vertical->streamOutput))) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "One or more outputs alive, this call will be returned %s", "StartStreaming");
        abortRaze(-1, -1, 0);
        return;
    }
    markState(0, 0);
    if (outputHandler.StreamingActive()) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "Streaming active will cause return %s", "StartStreaming");
        abortRaze(2, 4, 9005);
        vex_alert_error_message(this, QTStr("Output.StreamEncodeError.Title"), QTStr("raze.abort.stream.active"),
                                QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        return;
    }
    if (disableOutputsRef != 0) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "disableOutputsRef will cause return %s", "StartStreaming");
        abortRaze(3, 5, 9006);
        return;
    }

    emit StreamingPreparing();
    tray->SetEnabled(RIRBasicTray::Stream, false);
    // Translated: the key itself ("Basic.Main.PreparingStream") is no text for a user.
    tray->SetText(RIRBasicTray::Stream, QTStr("Basic.Main.PreparingStream"));
    UpdateControlButton("streamButton", QTStr("Basic.Main.PreparingStream"));

    std::pair<std::shared_future<void>, std::shared_future<void>> futures;
    if (vex_is_dual_output_on()) {
        // Only the canvases the own service gave a live sequence go live; one without
        // counts as set up.
        setupSucceeded[0] = setupSucceeded[1] = true;
        rir_service_t *horizontalOne = canvasGoesLive(false) ? GetService() : nullptr;
        rir_service_t *verticalOne = canvasGoesLive(true) ? getVerticalService() : nullptr;
        setupDone[0] = !horizontalOne;
        setupDone[1] = !verticalOne;
        // Neither canvas has a broadcast: no set-up would ever answer and the start would stay
        // "Preparing" with the stream action disabled, so it fails at once.
        if (!horizontalOne && !verticalOne) {
            VEX_LOG_WARN(MAIN_MENU_MODULE, "dual output without a canvas to go live: %s", "StartStreaming");
            FinishStreamSetup(false);
            return;
        }
        futures = outputHandler.SetupStreaming(
            horizontalOne,
            [this](bool ok) {
                setupSucceeded[0] = ok;
                setupDone[0] = true;
                if (setupDone[1])
                    FinishStreamSetup(ok && setupSucceeded[1]);
            },
            verticalOne,
            [this](bool ok) {
                setupSucceeded[1] = ok;
                setupDone[1] = true;
                if (setupDone[0])
                    FinishStreamSetup(ok && setupSucceeded[0]);
            });
    } else {
        futures = outputHandler.SetupStreaming(GetService(), [this](bool ok) { FinishStreamSetup(ok); }, nullptr, {});
    }
    setupFutures[0] = futures.first;
    setupFutures[1] = futures.second;
}

void RIRBasic::FinishStreamSetup(bool succeeded)
{
    if (!succeeded) {
        abortRaze(4, 6, 9024);
        DisplayStreamStartError();
        return;
    }
    OnFrontendEvent(RIR_FRONTEND_EVENT_STREAMING_STARTING);
    SaveProject();
    emit StreamingStarting(broadcastAutoStart);
    tray->SetText(RIRBasicTray::Stream, QTStr("Basic.Main.Connecting"));
    UpdateControlButton("streamButton", QTStr("Basic.Main.Connecting"));

    const bool dual = vex_is_dual_output_on();
    rir_service_t *horizontalOne = !dual || canvasGoesLive(false) ? GetService() : nullptr;
    rir_service_t *verticalOne = dual && canvasGoesLive(true) ? getVerticalService() : nullptr;
    if ((horizontalOne || verticalOne) && outputHandler.StartStreaming(horizontalOne, verticalOne)) {
        if (broadcastAutoStart) {
            emit BroadcastStreamStarted(broadcastAutoStop);
            broadcastActive = true;
        }
        markState(0, 1);
    } else {
        abortRaze(5, 7, 9007);
        DisplayStreamStartError();
    }
}

void RIRBasic::DisplayStreamStartError()
{
    const std::string &error = outputHandler ? outputHandler->lastError : std::string();
    const QString message = error.empty() ? QTStr("Output.StartFailedGeneric.Mac") : QTStr(error.c_str());
    emit StreamingStopped(false);
    tray->SetText(RIRBasicTray::Stream, QTStr("Basic.Main.StartStreaming"));
    tray->SetEnabled(RIRBasicTray::Stream, true);
    UpdateControlButton("streamButton", QTStr("Basic.Main.StartStreaming"));
    vex_alert_error_message(this, QTStr("Output.StartStreamFailed"), message, QDialogButtonBox::Ok,
                            QDialogButtonBox::Ok);
}

bool RIRBasic::ResetBroadcastFlow()
{
    if (!broadcastAutoStart && !broadcastActive) {
        broadcastAutoStart = broadcastAutoStop = true;
        broadcastActive = broadcastReady = false;
    }
    if (broadcastAutoStop) {
        broadcastActive = broadcastReady = false;
        return false;
    }
    return broadcastReady;
}

void RIRBasic::StopStreaming(bool userStop)
{
    removeWatermark();
    if (userStop) {
        QJsonObject info;
        buildOutroInfo(info);
        if (!info.isEmpty() && checkOutroInfo(info) && startOutro(info))
            return; // the real stop follows when the outro ends
        finishStreamStop(true);
        return;
    }
    stopOutputsFollowingStream();
}

void RIRBasic::finishStreamStop(bool emitReady)
{
    SaveProject();
    if (outputHandler && outputHandler.StreamingActive())
        outputHandler.StopStreaming(streamingStopping || outputsMustStop, VEXOutputHandler::Both);
    const bool ready = ResetBroadcastFlow();
    if (emitReady)
        emit BroadcastStreamReady(ready);
    OnDeactivate(false);
    stopOutputsFollowingStream();
}

void RIRBasic::stopOutputsFollowingStream()
{
    if (globalBool("BasicWindow", "RecordWhenStreaming") && !globalBool("BasicWindow", "KeepRecordingWhenStreamStops"))
        StopRecording();
    if (globalBool("BasicWindow", "ReplayBufferWhileStreaming") &&
        !globalBool("BasicWindow", "KeepReplayBufferStreamStops"))
        StopReplayBuffer();
}

void RIRBasic::StopStreaming(DualOutputType outputType)
{
    if (!outputHandler)
        return;
    if (outputType == DualOutputVertical) {
        if (outputHandler.streamingActive(VEXOutputHandler::Horizontal))
            outputHandler.StopStreaming(outputsMustStop, VEXOutputHandler::Vertical);
        else
            StopStreaming(true);
    } else if (outputType == DualOutputHorizontal) {
        if (outputHandler.streamingActive(VEXOutputHandler::Vertical))
            outputHandler.StopStreaming(outputsMustStop, VEXOutputHandler::Horizontal);
        else
            StopStreaming(true);
    }
}

void RIRBasic::ForceStopStreaming()
{
    SaveProject();
    if (outputHandler && outputHandler.StreamingActive())
        outputHandler.StopStreaming(true, VEXOutputHandler::Both);
    emit BroadcastStreamReady(ResetBroadcastFlow());
    OnDeactivate(false);
    if (globalBool("BasicWindow", "RecordWhenStreaming") && !globalBool("BasicWindow", "KeepRecordingWhenStreamStops"))
        StopRecording();
    if (globalBool("BasicWindow", "ReplayBufferWhileStreaming") &&
        !globalBool("BasicWindow", "KeepReplayBufferStreamStops"))
        StopReplayBuffer();
}

void RIRBasic::StreamDelayStarting(int seconds, int)
{
    if (destroyedCheck("StreamDelayStarting"))
        return;
    ui->statusbar->StreamDelayStarting(seconds);
    emit StreamingStarted(true);
    tray->SetText(RIRBasicTray::Stream, QTStr("Basic.Main.StopStreaming"));
    tray->SetEnabled(RIRBasicTray::Stream, true);
    UpdateControlButton("streamButton", QTStr("Basic.Main.StopStreaming"));
    // The live indicators show from the delay's start on.
    updateRazeStartUI();
    OnActivate(false);
}

void RIRBasic::StreamingStart()
{
    if (destroyedCheck("StreamingStart"))
        return;
    emit StreamingStarted(false);
    if (outputHandler)
        ui->statusbar->StreamStarted(outputHandler->CurrentStreamOutput());
    tray->SetText(RIRBasicTray::Stream, QTStr("Basic.Main.StopStreaming"));
    tray->SetEnabled(RIRBasicTray::Stream, true);
    UpdateControlButton("streamButton", QTStr("Basic.Main.StopStreaming"));
    OnFrontendEvent(RIR_FRONTEND_EVENT_STREAMING_STARTED);
    updateRazeStartUI();
    OnActivate(false);
    if (youtubeAppDock && YouTubeAppDock::IsYTServiceSelected())
        youtubeAppDock->IngestionStarted();
    const bool recordWhenStreaming = globalBool("BasicWindow", "RecordWhenStreaming");
    VEX_LOG_INFO(MAIN_MENU_MODULE, "setting [RecordWhenStreaming] checked: %d", recordWhenStreaming ? 1 : 0);
    if (recordWhenStreaming) {
        VEX_LOG_INFO(MAIN_MENU_MODULE, "Start recording with streaming.");
        StartRecording();
    }
    if (globalBool("BasicWindow", "ReplayBufferWhileStreaming"))
        StartReplayBuffer();
    blog(LOG_INFO, "==== Streaming Start ===============================================");
    configureWatermark();
}

void RIRBasic::StreamStopping()
{
    if (destroyedCheck("StreamStopping"))
        return;
    emit StreamingStopping();
    tray->SetText(RIRBasicTray::Stream, QTStr("Basic.Main.StoppingStreaming"));
    UpdateControlButton("streamButton", QTStr("Basic.Main.StoppingStreaming"));
    streamingStopping = true;
    OnFrontendEvent(RIR_FRONTEND_EVENT_STREAMING_STOPPING);
}

void RIRBasic::StreamDelayStopping(int seconds, int)
{
    if (destroyedCheck("StreamDelayStopping"))
        return;
    ui->statusbar->StreamDelayStopping(seconds);
    emit StreamingStopped(true);
    tray->SetText(RIRBasicTray::Stream, QTStr("Basic.Main.StartStreaming"));
    tray->SetEnabled(RIRBasicTray::Stream, true);
    UpdateControlButton("streamButton", QTStr("Basic.Main.StartStreaming"));
    OnFrontendEvent(RIR_FRONTEND_EVENT_STREAMING_STOPPING);
}

void RIRBasic::StreamingStop(int errorcode, QString last_error, int verrorcode, QString vlast_error)
{
    if (vex_get_app_exiting())
        return;
    ui->statusbar->StreamStopped();
    emit StreamingStopped(false);
    tray->SetText(RIRBasicTray::Stream, QTStr("Basic.Main.StartStreaming"));
    tray->SetEnabled(RIRBasicTray::Stream, true);
    UpdateControlButton("streamButton", QTStr("Basic.Main.StartStreaming"));
    if (errorcode != RIR_OUTPUT_SUCCESS && errorcode != RIR_OUTPUT_UNSUPPORTED && errorcode != RIR_OUTPUT_NO_SPACE) {
        if (IStreamServiceHost *host = vex_stream_service_host())
            host->sendRazeAbort(6, 8, errorcode, errorcode);
    }
    streamingStopping = false;
    OnFrontendEvent(RIR_FRONTEND_EVENT_STREAMING_STOPPED);
    OnDeactivate(false);
    if (youtubeAppDock && YouTubeAppDock::IsYTServiceSelected())
        youtubeAppDock->IngestionStopped();
    blog(LOG_INFO, "==== Streaming Stop ================================================");
    ShowOutputStreamErrorAlert(errorcode, last_error, false, this);
    ShowOutputStreamErrorAlert(verrorcode, vlast_error, true, this);
    if (!broadcastActive)
        emit BroadcastFlowEnabled(false);
    StopStreaming(false);
}

namespace {

// The substitutions of a stream alert.
VEXErrorHandler::ExtraData streamAlertExtra(int code, const QString &lastError, bool visible)
{
    VEXErrorHandler::ExtraData extra;
    if (code == RIR_OUTPUT_ENCODE_ERROR && !lastError.isEmpty()) {
        extra.values.insert(QStringLiteral("hasErrorCode"), QStringLiteral("1"));
        extra.values.insert(QStringLiteral("arg_lastError"), lastError);
    } else if ((code == RIR_OUTPUT_DISCONNECTED || code == RIR_OUTPUT_ERROR || code == RIR_OUTPUT_CONNECT_FAILED) &&
               !lastError.isEmpty() && visible) {
        extra.values.insert(QStringLiteral("lastError"), lastError);
    }
    return extra;
}

} // namespace

QString RIRBasic::getOutputStreamErrorAlert(int code, const QString &lastError)
{
    if (code == 0)
        return {};
    VEXErrorHandler::ExtraData extra = streamAlertExtra(code, lastError, isVisible());
    extra.url = QStringLiteral("Output error no url");
    return VEXErrorHandler::getAlertStringByErrCode(QString::number(code, 10), QStringLiteral("OutputStream"),
                                                    QString(), extra)
        .alertMsg;
}

void RIRBasic::ShowOutputStreamErrorAlert(int code, const QString &lastError, bool vertical, QWidget *parent)
{
    if (code == 0)
        return;
    VEXErrorHandler::ExtraData extra = streamAlertExtra(code, lastError, isVisible());
    // The stream's id only while the whole handler is valid (both canvases with dual output).
    BasicOutputHandler *handler =
        !outputHandler ? nullptr : (vertical ? outputHandler.verticalHandler() : outputHandler.operator->());
    const char *id = handler && handler->streamOutput.Get() ? rir_output_get_id(handler->streamOutput) : nullptr;
    extra.url = id && *id ? QString::fromUtf8(id) : QStringLiteral("stream output");
    const QString code10 = QString::number(code, 10);
    blog(LOG_INFO, "stream output stopped with %s (%s canvas)", StopCodeString(code),
         vertical ? "vertical" : "horizontal");
    if (code == RIR_OUTPUT_ENCODE_ERROR || isVisible()) {
        const auto record =
            VEXErrorHandler::showAlertByErrCode(code10, QStringLiteral("OutputStream"), QString(), extra, parent);
        if (!record.isMatched)
            blog(LOG_WARNING, "no alert text for the stream stop code %d", code);
        lastStreamAlert = record.alertMsg;
    } else {
        const auto record =
            VEXErrorHandler::getAlertStringByErrCode(code10, QStringLiteral("OutputStream"), QString(), extra);
        lastStreamAlert = record.alertMsg;
        SysTrayNotify(record.alertMsg, QSystemTrayIcon::Warning);
    }
}

void RIRBasic::SetBroadcastFlowEnabled(bool enabled)
{
    emit BroadcastFlowEnabled(enabled);
}

void RIRBasic::BroadcastButtonClicked()
{
    if (!broadcastReady || !(broadcastActive || (outputHandler && outputHandler.StreamingActive())))
        return;
    if (!broadcastAutoStart) {
        broadcastActive = broadcastAutoStart = true;
        emit BroadcastStreamStarted(broadcastAutoStop);
    } else if (!broadcastAutoStop) {
        broadcastReady = false;
        broadcastAutoStop = true;
        broadcastActive = false;
        StopStreaming();
        emit BroadcastStreamReady(broadcastReady);
        emit BroadcastFlowEnabled(true);
    }
}

void RIRBasic::SetTrayIcon(const char *resource, const char *theme)
{
    QSystemTrayIcon *icon = tray->Icon();
    if (!icon || !icon->isVisible())
        return;
    QIcon fallback(QString::fromLatin1(resource));
    icon->setIcon(QIcon::fromTheme(QString::fromLatin1(theme), fallback));
}

bool RIRBasic::TrayIconShown() const
{
    QSystemTrayIcon *icon = tray ? tray->Icon() : nullptr;
    return icon && icon->isVisible();
}

void RIRBasic::OnActivate(bool force)
{
    TaskbarOverlaySetStatus(TaskbarOverlayStatusActive);
    SetTrayIcon(":/resource/images/logo/VexilActive_Mac.png", "rir-tray");
    if (!outputsIdle && !force)
        return;
    outputsIdle = false;
    if (ui->autoConfigure)
        ui->autoConfigure->setEnabled(false);
    if (!sleepInhibitor)
        sleepInhibitor = os_inhibit_sleep_create("streaming or recording");
    if (sleepInhibitCount++ == 0)
        os_inhibit_sleep_set_active(sleepInhibitor, true);
    rir_video_info ovi{};
    if (rir_get_video_info(&ovi)) {
        lastOutputResolution = std::make_pair(int32_t(ovi.base_width), int32_t(ovi.base_height));
        // The collection is saved with the canvas its outputs last ran on.
        collection.lastOutputSize = std::make_pair(ovi.base_width, ovi.base_height);
    }
}

void RIRBasic::OnDeactivate(bool force)
{
    if (force) {
        TaskbarOverlaySetStatus(TaskbarOverlayStatusInactive);
        SetTrayIcon(":/resource/images/logo/VexilRazeStudio.svg", "rir-tray");
        return;
    }
    const bool active = outputHandler && outputHandler.Active();
    if (!active) {
        if (outputsIdle)
            return;
        outputsIdle = true;
        if (ui->autoConfigure)
            ui->autoConfigure->setEnabled(true);
        if (sleepInhibitCount > 0 && --sleepInhibitCount == 0)
            os_inhibit_sleep_set_active(sleepInhibitor, false);
        TaskbarOverlaySetStatus(TaskbarOverlayStatusInactive);
        SetTrayIcon(":/resource/images/logo/VexilRazeStudio.svg", "rir-tray");
        return;
    }
    // Some output still runs: icon and badge change only while the tray icon shows.
    if (!TrayIconShown())
        return;
    if (recording_paused) {
        const bool others =
            outputHandler.streamingActive() || outputHandler.replayBufferActive() || outputHandler.virtualCamActive();
        SetTrayIcon(others ? ":/resource/images/logo/VexilActive_Mac.png"
                           : ":/resource/images/logo/VexilRazeStudio.svg",
                    "rir-tray-paused");
        TaskbarOverlaySetStatus(others ? TaskbarOverlayStatusActive : TaskbarOverlayStatusInactive);
    } else {
        SetTrayIcon(":/resource/images/logo/VexilActive_Mac.png", "rir-tray-active");
        TaskbarOverlaySetStatus(TaskbarOverlayStatusActive);
    }
}

void RIRBasic::ResetOutputs()
{
    ProfileScope("RIRBasic::ResetOutputs");
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "ResetOutputs", __FILE__, __LINE__,
                                              "");
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "call resetoutputs");
    const char *mode = config_get_string(Config, config::kSectionOutput, config::kMode);
    const bool advanced = mode && QString::fromUtf8(mode).compare(QLatin1String("Advanced"), Qt::CaseInsensitive) == 0;
    auto pending = [](const std::shared_future<void> &future) {
        return future.valid() && future.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    };
    if ((outputHandler && outputHandler.Active()) || pending(setupFutures[0]) || pending(setupFutures[1])) {
        outputHandler.Update();
        return;
    }
    {
        std::lock_guard lock(rirOutputSet.mutex);
        try {
            outputHandler.reset(advanced, this);
        } catch (const std::exception &error) {
            blog(LOG_ERROR, "Failed to create the output handlers: %s", error.what());
            outputHandler.reset(this);
            // While the window starts, a failure ends the start; later the old settings stay usable.
            if (outputsFailEndStart)
                throw;
        }
    }
    const bool has = outputHandler && outputHandler->replayBuffer.Get();
    emit ReplayBufEnabled(has);
    tray->SetEnabled(RIRBasicTray::ReplayBuffer, has);
}

bool RIRBasic::startStreamingCheck()
{
    if (!UIValidation::NoSourcesConfirmation(this))
        return false;
    RIRDataAutoRelease settings = rir_service_get_settings(GetService());
    const bool bwtest = settings && rir_data_get_bool(settings, "bwtest");
    if (bwtest && isVisible())
        return VEXMessageBox::question(this, QTStr("ConfirmBWTest.Title"), QTStr("ConfirmBWTest.Text"),
                                       QDialogButtonBox::Yes | QDialogButtonBox::No,
                                       QDialogButtonBox::NoButton) == QDialogButtonBox::Yes;
    if (!globalBool("BasicWindow", "WarnBeforeStartingStream") || !isVisible())
        return true;
    return VEXMessageBox::question(this, QTStr("ConfirmStart.Title"), QTStr("ConfirmStart.Text"),
                                   QDialogButtonBox::Yes | QDialogButtonBox::No,
                                   QDialogButtonBox::NoButton) == QDialogButtonBox::Yes;
}

bool RIRBasic::stopStreamingCheck()
{
    if (!(outputHandler && outputHandler.StreamingActive()) || !globalBool("BasicWindow", "WarnBeforeStoppingStream") ||
        !isVisible())
        return true;
    return VEXMessageBox::question(this, QTStr("ConfirmStop.Title"), QTStr("ConfirmStop.Text"),
                                   QDialogButtonBox::Yes | QDialogButtonBox::No,
                                   QDialogButtonBox::NoButton) == QDialogButtonBox::Yes;
}

void RIRBasic::on_action_Settings_triggered()
{
    vex_async_call(this, [this] { onPopupSettingView(QStringLiteral("General"), QString()); });
}

void RIRBasic::onPopupSettingView(const QString &page, const QString &)
{
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "the settings view (page %s) belongs to the product window", qUtf8Printable(page));
}

void RIRBasic::changeOutputCount(int step)
{
    // Output callbacks call this from librir's threads.
    RunOnObjectThread(this, [this, step] { activeOutputCount = std::max(0, activeOutputCount + step); });
}

void RIRBasic::ActivateOutput(rir_output_t *output)
{
    std::lock_guard lock(activatedOutputsLock);
    if (output)
        activatedOutputs.insert(output);
}

void RIRBasic::DeactivateOutput(rir_output_t *output)
{
    std::lock_guard lock(activatedOutputsLock);
    activatedOutputs.remove(output);
}

bool RIRBasic::IsOutputActivated(rir_output_t *output)
{
    std::lock_guard lock(activatedOutputsLock);
    return activatedOutputs.contains(output);
}

void RIRBasic::OutputStreamConfig()
{
    if (auth)
        auth->OnStreamConfig();
}

RIRBasic::OutputHostRegistration::~OutputHostRegistration()
{
    SetOutputMainHost(nullptr);
    // The master mute's core connections end with the window, before librir does.
    if (VEXAudioControl::Exists()) {
        VEXAudioControl *control = VEXAudioControl::instance();
        control->ClearRirSignals();
        control->SetSceneList({});
        control->SetMasterButton({});
        control->SetMasterChanged({});
        control->SetStripMuteSync({});
    }
}
