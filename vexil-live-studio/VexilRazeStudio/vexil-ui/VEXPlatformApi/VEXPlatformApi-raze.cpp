// The later steps of a broadcast: start, stop requests, the stop and end
// chains through the platforms, the end reason and the output tracking.
#include "VEXPlatformApi.h"

#include "VEXPlatformApi-constants.h"
#include "VEXPlatformApi-log.h"

#include "vex-platform-main-window.h"
#include <RIRBasic.h>
#include "vex-output-settings-host.h"
#include <IVEXOwnServiceHost.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformVexil.h>
#include <VEXPlatformYoutube.h>
#include <platform-common-constants.h>

#include <rir-frontend-api.h>
#include <rir/rir-vertical.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex_channel_const.h>

#include <QEventLoop>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// The manager's side of the own live service's client.
class OwnServiceHost final : public IVEXOwnServiceHost
{
public:
    // Questions and orders from the client go on to the manager, the main window or the channel
    // store, each looked up at the time of the call. The host has no fields of its own, so one
    // object can serve the whole run.
    bool isVexilRaze() const override { return VEXPlatformApi::instance()->isVexilRaze(); }
    bool isVexilRaze(const VEXPlatformBase *platform) const override
    {
        return VEXPlatformApi::instance()->isVexilRaze(platform);
    }
    bool isVexilRaze(DualOutputType output) const override { return VEXPlatformApi::instance()->isVexilRaze(output); }

    // Size comes from the profile, with the vertical output using the keys that end in V, and the
    // frame rate comes from the main window for both outputs. If either source is missing, its
    // fields keep the defaults of OutputFormat.
    OutputFormat outputFormat(DualOutputType output) const override
    {
        OutputFormat format;
        config_t *config = vex_output_settings_host()->profileConfig();
        const bool vertical = output == Vertical;
        if (config) {
            format.width = config_get_uint(config, "Video", vertical ? "OutputCXV" : "OutputCX");
            format.height = config_get_uint(config, "Video", vertical ? "OutputCYV" : "OutputCY");
        }
        if (const RIRBasic *window = platformMainWindow())
            window->GetConfigFPS(format.fpsNum, format.fpsDen);
        return format;
    }
    // Gives an empty string while there is no main window, so callers have to be ready for an
    // empty path.
    QString profileFile(const QString &name) const override
    {
        RIRBasic *window = platformMainWindow();
        return window ? window->GetProfilePath(name) : QString();
    }

    void addFailedPlatform(const std::list<VEXPlatformBase *> &platforms) override
    {
        VEXPlatformApi::instance()->addFailedPlatform(platforms);
    }
    void sendRazeAbort(int stage, int detailStage, const QMap<QString, QVariant> &info, int code) override
    {
        VEXPlatformApi::instance()->sendRazeAbortOperation(
            VEXPlatformApi::getRazeAbortReason(RazeAbortStage(stage), {}),
            VEXPlatformApi::getRazeAbortDetailReason(RazeAbortDetailStage(detailStage), info), code);
    }
    QString getRazeEndReason() const override { return VEXPlatformApi::instance()->getRazeEndReason(); }
    void stopMqtt(DualOutputType output) override { VEXPlatformApi::instance()->stopMqtt(output); }
    void stopStreaming(DualOutputType output) override
    {
        if (RIRBasic *window = platformMainWindow())
            window->StopStreaming(output == Vertical ? RIRBasic::DualOutputVertical : RIRBasic::DualOutputHorizontal);
    }
    void reloginVexilExpired(const VEXErrorHandler::RetData &record) override
    {
        // The channel module tells the expiry over the main window and returns to the login view.
        PLATFORM_API_INFO("the product session expired while going live: %d", int(record.vexilCode));
        emit VEXChannelDataAPI::getInstance()->vexilTokenExpired(QVariant::fromValue(record));
    }
    void notifyDevServer(const QString &url) override
    {
        if (RIRBasic *window = platformMainWindow())
            window->SysTrayNotify(url, QSystemTrayIcon::Information);
    }
    void showAutoStartNotices() override { VEXPlatformYoutube::showAutoStartFalseAlertIfNeeded(); }
};

// The variable exists for its initialiser, which registers the host while the program's statics
// are set up, without any explicit call. The host is static too, so the pointer handed over stays
// valid after the lambda returns.
[[maybe_unused]] const bool ownServiceHostInstalled = [] {
    static OwnServiceHost host;
    VEXPlatformVexil::setManager(&host);
    return true;
}();

} // namespace

// Stores the type in every case but the text just for three of them: "time up" becomes "MQTT
// message time up" or "RIR message time up", or stays as it is for EndRazeOther. For other types
// the earlier text remains.
void VEXPlatformApi::setRazeEndReason(const QString &reason, EndRazeType type)
{
    razeEndType = type;
    switch (type) {
    case EndRazeByMqtt:
        razeEndReason = QStringLiteral("MQTT message ") + reason;
        break;
    case EndRazeByRir:
        razeEndReason = QStringLiteral("RIR message ") + reason;
        break;
    case EndRazeOther:
        razeEndReason = reason;
        break;
    default:
        break;
    }
}

// True when an output feeds more than one platform, as recorded by onPrepareRaze. With dual output
// and one platform on each side it is false, although two platforms are live.
bool VEXPlatformApi::isVexilRaze() const
{
    if (vex_is_dual_output_on())
        return vexilRaze[Horizontal] || vexilRaze[Vertical];
    return vexilRaze[Horizontal];
}

// Answers for the output the platform belongs to. Without dual output, or with a null platform,
// the horizontal flag decides.
bool VEXPlatformApi::isVexilRaze(const VEXPlatformBase *platform) const
{
    if (vex_is_dual_output_on() && platform)
        return platform->isHorizontalOutput() ? vexilRaze[Horizontal] : vexilRaze[Vertical];
    return vexilRaze[Horizontal];
}

// The range test comes before the index, so All gives false instead of reading outside the flags.
bool VEXPlatformApi::isVexilRaze(DualOutputType output) const
{
    return (output == Horizontal || output == Vertical) && vexilRaze[output];
}

// ---- start ---------------------------------------------------------------------

void VEXPlatformApi::onRazeStarted()
{
    PLATFORM_API_INFO("set platformApi live status is livestarted");
    // Needed before checkAllPlatformRazeStarted below, which returns at once in any other status.
    setRazeStatus(RazeStarted);
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    if (active.empty()) {
        PLATFORM_API_INFO("receive rir push stream message, but the current active platform list is empty");
        // With no active platform the start counts as failed, and neither the status clients nor
        // the limit timers are started.
        razeStartedCallback(false);
        return;
    }
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    for (VEXPlatformBase *platform : active) {
        platform->onRazeStarted();
        if (!platform->pushStreamAllowed) {
            // A platform that has lost its permission to push is switched off after it was told of
            // the start; the others go on.
            store->setChannelStatus(platform->getChannelUUID(), 0);
            store->setChannelUserStatus(platform->getChannelUUID(), 0, true, false);
        }
    }
    // Reset before the clients start, so that a zero cannot overwrite a counter that has just
    // arrived.
    clearRazeStatisticsInfo();
    // A rehearsal runs without status clients and without time limits.
    if (!store->isRehearsal()) {
        startMqtt();
        PLATFORM_API_INFO("start up platformApi living mqtt");
        mqttTimer.start();
        mqttRunning = true;
        doStartKdalMaxTimeRazeTimer();
    }
    // Platforms may have reported their result already, in which case the start is completed here.
    // Otherwise the check returns and has to be called again when a result comes in.
    checkAllPlatformRazeStarted();
    // These were collected by addFailedPlatform since the preparation; their channels are switched
    // off now that the outputs run.
    for (VEXPlatformBase *platform : std::as_const(failedPlatforms))
        store->setChannelStatus(platform->getChannelUUID(), 0);
    for (const auto &notice : VEXPlatformVexil::instance()->failureNotices())
        vex_toast_message(vex_toast_info_type(1),
                          QStringLiteral("%1: %2").arg(joinPlatformNames(notice.first), notice.second),
                          platform_api_constants::kToastMs);
}

// Works on the ids recorded at preparation. A key is set to "0" only if the channel's record
// already has it, so a channel without comments does not gain a comment counter.
void VEXPlatformApi::clearRazeStatisticsInfo() const
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString zero = QStringLiteral("0");
    for (const QString &uuid : razeChannelUuids) {
        const QVariantMap record = store->getChannelInfo(uuid);
        for (const QString &key :
             {channel_data::g_viewers, channel_data::g_likes, channel_data::g_comments, channel_data::g_totalViewers}) {
            if (record.contains(key))
                store->setValueOfChannel(uuid, key, zero);
        }
    }
}

// Waits until no active platform is left at 0, then reports success if at least one has 1. Results
// 1 and 2 give true, 2 and 2 give false, and 1 and 0 return without a report.
void VEXPlatformApi::checkAllPlatformRazeStarted()
{
    if (razeStatus != RazeStarted)
        return;
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    if (active.empty()) {
        PLATFORM_API_INFO("raze started callback current active platform is empty");
        razeStartedCallback(false);
        return;
    }
    // Sent by each call that gets this far, even if a platform is still undecided and the method
    // returns below.
    sendWebVexilInit();
    bool anyStarted = false;
    for (const VEXPlatformBase *platform : active) {
        if (platform->apiStarted == 0)
            return;
        anyStarted = anyStarted || platform->apiStarted == 1;
    }
    razeStartedCallback(anyStarted);
}

// Records the result as 1 or 2, tells the platforms and then the own live service. On success the
// status moves on to AllRazeStarted, and from there checkAllPlatformRazeStarted no longer reports
// a second time.
void VEXPlatformApi::razeStartedCallback(bool value)
{
    apiStarted = value ? 1 : 2;
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    for (VEXPlatformBase *platform : active) {
        platform->onAlRazeStarted(value);
        const char *name = NamesForChannelType[platform->getServiceType()];
        if (value) {
            const vex_log_fields_t fields{{"razeStartService", name}};
            VEX_LOGEX(VEX_LOG_LEVEL_INFO, PLATFORM_MODULE, fields, "%s start living.", name);
        } else {
            // A failed start also ends the limit timers that onRazeStarted may have armed on the
            // platforms.
            platform->stopMaxRazeTimer();
        }
    }
    if (value) {
        moveRazeStatus(AllRazeStarted);
        const vex_log_fields_t fields{{"streamType", active.size() > 1 ? "multiplePlatform" : "singlePlatform"},
                                      {"razeStatus", "Start"}};
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, PLATFORM_MODULE, fields, "start living");
    } else {
        showEndView(false, false);
    }
    VEXPlatformVexil *ownService = VEXPlatformVexil::instance();
    // The lambda captures its values by copy, so it does not depend on this method's local
    // variables when it runs.
    vex_async_call(ownService, [ownService, value] { ownService->onAllRazeStarted(value); });
    emit razeStarted(value);
}

// ---- stop ----------------------------------------------------------------------

void VEXPlatformApi::onPrepareFinish()
{
    // A stop that is already under way is not begun again. The comparison relies on the order of
    // the status values, as do the range tests in onRazeStopped and ensureStopOutput, so a new
    // status needs its place chosen with care.
    if (razeStatus > AllRazeStarted)
        return;
    moveRazeStatus(PrepareFinish);
    // A reason set earlier, by a time limit for instance, is kept; without one the finish button
    // is taken as the cause.
    if (razeEndReason.isEmpty())
        razeEndReason = QStringLiteral("Click finish button");
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    if (!active.empty()) {
        // The first platform starts the chain, and prepareFinishCallback carries on when it is
        // done.
        active.front()->onPrepareFinish();
        return;
    }
    // With no active platform nobody would call back, so the step of prepareFinishCallback is done
    // here directly.
    if (razeStatus == PrepareFinish) {
        moveRazeStatus(RazeToStop);
        emit razeToStop();
    }
}

// The status test lets one callback through per stop, so razeToStop is not sent twice for the same
// one.
void VEXPlatformApi::prepareFinishCallback()
{
    if (razeStatus != PrepareFinish)
        return;
    moveRazeStatus(RazeToStop);
    emit razeToStop();
}

// Ends everything, or one output of a dual broadcast. If horizontal is asked to stop while
// vertical still has a sequence, only the horizontal channels are switched off and only that
// output stops. A later request for vertical finds the first one noted and ends the whole
// broadcast.
void VEXPlatformApi::stopStreaming(const QString &reason, EndRazeType type, DualOutputType output)
{
    // The reason comes before any stop signal, so that onPrepareFinish finds it and does not enter
    // its default.
    setRazeEndReason(reason, type);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (!vex_is_dual_output_on() || output == All) {
        emit store->toStopBroadcast(All);
        return;
    }
    const bool vertical = output == Vertical;
    (vertical ? verticalStopRequested : horizontalStopRequested) = true;
    const bool otherRequested = vertical ? horizontalStopRequested : verticalStopRequested;
    // A sequence of 0 on the other output counts as nothing left to keep running there, so the
    // stop covers everything.
    if (otherRequested || ownServiceVideoSeq(!vertical) == 0) {
        emit store->toStopBroadcast(All);
        return;
    }
    for (VEXPlatformBase *platform : vertical ? getVerticalPlatforms() : getHorizontalPlatforms())
        store->setChannelStatus(platform->getChannelUUID(), 0);
    emit store->toStopBroadcast(output);
}

// Begins the end chain: platforms are told of the stop, razeStoppedCallback leads to onRazeEnded,
// and razeEndedCallback finishes it. Any status from RazePrepared to RazeToStop is accepted, so a
// broadcast that breaks off before all platforms have started takes the same path.
void VEXPlatformApi::onRazeStopped()
{
    if (razeStatus < RazePrepared || razeStatus > RazeToStop) {
        PLATFORM_API_WARN("onRazeStopped Unexpected status, %d", razeStatus);
        return;
    }
    moveRazeStatus(RazeStopped);
    vex_frontend_call_dispatch_js_event_cb(platform_api_constants::kWebEventName, R"({"type": "end"})");
    // Clients and the shared limit timer go before the platforms are told, so no counter or time
    // notice from them interferes with the end chain.
    stopMqtt(All);
    stopGeneralMaxTimeRazeTimer();
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    if (!active.empty()) {
        active.front()->onRazeStopped();
        return;
    }
    if (razeStatus == RazeStopped)
        onRazeEnded();
}

// onRazeEnded moves the status on at once, so a repeated callback finds another status and does
// nothing.
void VEXPlatformApi::razeStoppedCallback()
{
    if (razeStatus == RazeStopped)
        onRazeEnded();
}

// Without an active platform the chain has nobody to pass through, so the final step is called
// directly.
void VEXPlatformApi::onRazeEnded()
{
    moveRazeStatus(RazeEnded);
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    if (!active.empty())
        active.front()->onRazeEnded();
    else
        razeEndedCallback();
}

// Last step of the chain. The two flags of razeEnded are true only for the value 1, so both an
// undecided 0 and a failed 2 are reported as false.
void VEXPlatformApi::razeEndedCallback()
{
    if (razeStatus != Normal && razeStatus != RazeEnded)
        return;
    emit enterRazePrepareState(false);
    emit razeEnded(apiPrepared == 1, apiStarted == 1);
    emit razeEndedForUi();
    // Comes after the signals, so directly connected listeners still see the old status. A new
    // preparation begun before this line would have its status overwritten.
    setRazeStatus(Normal);
    // Sent when no other output is running. The stop handlers of recording, replay buffer and
    // virtual camera make the matching test, so the last one to end sends the signal that
    // ensureStopOutput waits for.
    if (!recording && !replayBuffer && !virtualCamera)
        emit outputStopped();
}

// Stops the own service's work for each platform and remembers the platform; onRazeStarted
// switches off the channels of those remembered.
void VEXPlatformApi::addFailedPlatform(const std::list<VEXPlatformBase *> &platformsToDrop)
{
    for (VEXPlatformBase *platform : platformsToDrop) {
        VEXPlatformVexil::instance()->stopRazeAndMqtt(platform);
        failedPlatforms.append(platform);
    }
}

// ---- other outputs ---------------------------------------------------------------

void VEXPlatformApi::onRecordingStarted()
{
    recording = true;
    sendRecordAnalog(true, QString(), 0);
    vex_on_frontend_event(vex_frontend_event(6), {});
}

void VEXPlatformApi::onRecordingStoped()
{
    recording = false;
    // While a broadcast is on, both the event and outputStopped are held back. The flag is already
    // false by now, so setRazeStatus and razeEndedCallback can send them when the broadcast ends.
    if (razeStatus != Normal)
        return;
    vex_on_frontend_event(vex_frontend_event(7), {});
    if (!replayBuffer && !virtualCamera)
        emit outputStopped();
}

void VEXPlatformApi::onReplayBufferStarted()
{
    replayBuffer = true;
}

void VEXPlatformApi::onReplayBufferStoped()
{
    replayBuffer = false;
    // The flag is cleared before this test, which asks whether anything else still runs.
    if (razeStatus == Normal && !recording && !virtualCamera)
        emit outputStopped();
}

void VEXPlatformApi::onVirtualCameraStarted()
{
    virtualCamera = true;
}

void VEXPlatformApi::onVirtualCameraStopped()
{
    virtualCamera = false;
    if (razeStatus == Normal && !recording && !replayBuffer)
        emit outputStopped();
}

// ---- close -----------------------------------------------------------------------

void VEXPlatformApi::ensureStopOutput()
{
    PLATFORM_API_INFO("ensureStopOutput : %d %d %d %d", int(replayBuffer), int(recording), razeStatus,
                      int(virtualCamera));
    stopForExit = true;
    // Covers RazeStarted up to RazeToStop. A broadcast still in preparation does not count as live
    // and gives nothing to wait for.
    const bool live = razeStatus >= RazeStarted && razeStatus <= RazeToStop;
    if (!recording && !replayBuffer && !virtualCamera && !live)
        return;
    RIRBasic *main = platformMainWindowInFrame();
    // From here on the window's stream and recording stops are immediate.
    if (main)
        main->outputsMustStop = true;
    QEventLoop loop;
    // The output that ends last sends outputStopped, and that leaves the loop below.
    connect(this, &VEXPlatformApi::outputStopped, &loop, &QEventLoop::quit);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (live) {
        PLATFORM_API_INFO("rir exit event causes stopping the push stream");
        sendRazeAnalog(true, QString(), 0);
        // Set before the stop signal, as onPrepareFinish would otherwise name the finish button as
        // the reason.
        razeEndType = EndRazeOther;
        razeEndReason = QStringLiteral("end live because rir exit event causes stopping the push stream");
        emit store->toStopBroadcast(All);
    }
    if (replayBuffer && main)
        main->StopReplayBuffer();
    if (virtualCamera && main)
        vex_async_call(main, [main] { main->StopVirtualCam(); });
    if (recording) {
        PLATFORM_API_INFO("ensureStopOutput : toStopRecord");
        // The recording is stopped by a signal of the store, so unlike the two stops above it does
        // not depend on the main window pointer here.
        emit store->toStopRecord();
    }
    // Puts an upper bound on the wait, so closing goes on even if an output does not report its
    // end.
    QTimer::singleShot(platform_api_constants::kExitStopWaitMs, Qt::CoarseTimer, &loop, &QEventLoop::quit);
    // Events are still processed in this nested loop, so the stop handlers run during the wait and
    // change the flags. The log line after it shows what was still running when the wait ended.
    loop.exec();
    PLATFORM_API_INFO("ensureStopOutput .end: %d %d %d", int(replayBuffer), int(recording), razeStatus);
}
