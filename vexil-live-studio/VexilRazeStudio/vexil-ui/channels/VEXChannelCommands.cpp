/*
 * Carries the channel store's commands to the main window, the platform manager and the free
 * channel functions, and turns the outputs' frontend events into state signals of the store. Steps
 * that need the window go through invokeOnMainWindow, which runs them on the application's thread
 * and waits, so the store may call from its own thread. install hands the one instance to the
 * store and then wires the signals. The encoder checks, the resolution tip and the viewer-count
 * refresh are hooks set from outside, kept in function-local statics, and they may be empty.
 */
#include "VEXChannelCommands.h"

#include "ChannelErrorAlerts.h"
#include "ChannelGoLiveChecks.h"
#include "ChannelModuleEntry.h"
#include "ChannelRefresh.h"
#include "ChannelRelogin.h"
#include "channels-constants.h"
#include "channels-log.h"

#include <RIRBasic.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXSyncServerManager.h>
#include <go-live-stream.h>
#include <vex_channel_const.h>

#include <rir-frontend-api.h>
#include <vex-async.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <optional>
#include <QTimer>

using namespace channel_data;

RIRBasic *VEXChannelCommands::mainWindow()
{
    if (RIRBasic *window = RIRBasic::Get())
        return window;
    // Widgets may be walked only on the GUI thread, so a caller on another thread has to reach
    // this through a step queued there, as invokeOnMainWindow does.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *window = qobject_cast<RIRBasic *>(widget))
            return window;
    }
    return nullptr;
}

void VEXChannelCommands::stopStreamingSide(int side)
{
    if (RIRBasic *window = mainWindow())
        window->StopStreaming(RIRBasic::DualOutputType(side));
}

void VEXChannelCommands::forceStopStreaming()
{
    if (RIRBasic *window = mainWindow())
        window->ForceStopStreaming();
}

namespace {
// Runs the step on the main window, waiting for it when called from another
// thread: its answer, or none when it could not be invoked (no main window, or
// the application exits: no blocking call into a main thread that may wait).
template <typename Step> std::optional<bool> invokeOnMainWindow(const char *name, Step step)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || vex_get_app_exiting()) {
        CHANNELS_LOG_WARN("%s: no application to ask", name);
        return std::nullopt;
    }
    std::optional<bool> answer;
    // The lambda holds references to locals of this call. That works because both ways of running
    // it below finish before the function returns; a plain queued call would leave them dangling.
    auto run = [&answer, &step, name] {
        RIRBasic *window = VEXChannelCommands::mainWindow();
        // Leaves the answer empty, so the caller can tell "nobody was asked" from a refusal.
        if (!window) {
            const QByteArray text = QByteArray("no main window for ") + name;
            CHANNELS_LOG_ERROR("Channels :%s ", text.constData());
            return;
        }
        answer = step(window);
    };
    // A blocking queued call to the caller's own thread would deadlock, so on the application's
    // thread the step runs directly.
    if (QThread::currentThread() == app->thread())
        run();
    else
        QMetaObject::invokeMethod(app, run, Qt::BlockingQueuedConnection);
    return answer;
}

// The answer, false also when the step could not be invoked.
template <typename Step> bool onMainWindow(const char *name, Step step)
{
    // For steps where a refusal and a step that could not run lead to the same result. Callers
    // that need to tell them apart use invokeOnMainWindow.
    return invokeOnMainWindow(name, step).value_or(false);
}

// Installed on the application's first turn, so that a program that ends
// before its event loop runs starts no store thread.
// Runs the read on the main thread, where the policy lives, and returns it.
template <typename Read> auto onMainThread(Read read) -> decltype(read())
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application there is no thread to switch to, so the read runs where it was
    // called, as it does on the main thread.
    if (!app || QThread::currentThread() == app->thread())
        return read();
    // Starts as a default value that the queued lambda assigns, so the read's result type must be
    // default-constructible and assignable.
    decltype(read()) value{};
    QMetaObject::invokeMethod(
        app, [&value, &read] { value = read(); }, Qt::BlockingQueuedConnection);
    return value;
}

void installAtStart()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] { VEXChannelCommands::install(); });
}
} // namespace

// Qt runs the function while the application object is being constructed, so instance() is already
// set when the timer is made.
Q_COREAPP_STARTUP_FUNCTION(installAtStart)

VEXChannelCommands::VEXChannelCommands() = default;

VEXChannelCommands *VEXChannelCommands::instance()
{
    // The static's initialiser runs once even if two threads come here together. The first caller
    // may be on any thread, so the new object is moved to the application's thread, where its
    // connected lambdas then run.
    static VEXChannelCommands *commands = [] {
        auto *made = new VEXChannelCommands;
        if (QCoreApplication *app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return commands;
}

void VEXChannelCommands::install()
{
    VEXChannelCommands *commands = instance();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // A second install stops here; otherwise wireStore would connect everything twice and each
    // signal would be answered twice.
    if (store->channelCommands() == commands)
        return;
    store->setChannelCommands(commands);
    store->connectUIsignals();
    commands->wireStore();
}

// Connects the store's broadcast, token and schedule signals. Nothing here guards against repeated
// connections, so it relies on the early return in install.
void VEXChannelCommands::wireStore()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // The platforms' part until the platform manager reports its own steps:
    // prepared at once, agreed to stop at once, ended when the output stopped.
    connect(store, &VEXChannelDataAPI::broadcastGo, this, [store] {
        // Asked at each signal and not once at wiring, so the platform manager can take over its
        // steps later without anything being disconnected.
        if (!VEXPlatformApi::runsBroadcastSteps())
            emit store->sigTrySetBroadcastState(CanBroadcastState);
    });
    connect(store, &VEXChannelDataAPI::stopBroadcastGo, this, [store] {
        if (!VEXPlatformApi::runsBroadcastSteps())
            emit store->sigTrySetBroadcastState(CanBroadcastStop);
    });
    connect(store, &VEXChannelDataAPI::broadcastStopped, this, [store] {
        if (!VEXPlatformApi::runsBroadcastSteps())
            emit store->sigTrySetBroadcastState(StreamEnd);
    });
    // Expired sign-ins: the product's goes back to the login view; a business
    // channel's after a live says so first (26005).
    QCoreApplication *app = QCoreApplication::instance();
    // Queued on the application, so the sender goes on without waiting for the login view, and the
    // view opens on the main thread. A result that holds no RetData is replaced by a default one.
    connect(
        store, &VEXChannelDataAPI::vexilTokenExpired, app,
        [](const QVariant &result) {
            ::reloginVexilExpired(result.canConvert<VEXErrorHandler::RetData>()
                                      ? result.value<VEXErrorHandler::RetData>()
                                      : VEXErrorHandler::RetData());
        },
        Qt::QueuedConnection);
    connect(store, &VEXChannelDataAPI::sigB2BChannelEndLivingCheckExpired, app, &::endLivingBusinessExpired,
            Qt::QueuedConnection);
    // The platforms' schedule refresh answers on the store's thread.
    connect(VEXPlatformApi::instance(), &VEXPlatformApi::allScheduleListUpdated, store,
            &VEXChannelDataAPI::onAllScheduleListUpdated, Qt::QueuedConnection);
}

// Translates an output event into the state the store should try to take. It only emits the
// request; events not listed here are ignored.
void VEXChannelCommands::onFrontendEvent(int event)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    switch (event) {
    case RIR_FRONTEND_EVENT_STREAMING_STARTED:
        emit store->sigTrySetBroadcastState(StreamStarted);
        break;
    case RIR_FRONTEND_EVENT_STREAMING_STOPPING:
        emit store->sigTrySetBroadcastState(StreamStopping);
        break;
    case RIR_FRONTEND_EVENT_STREAMING_STOPPED:
        emit store->sigTrySetBroadcastState(StreamStopped);
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STARTING:
        emit store->sigTrySetRecordState(RecordStarting);
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STARTED:
        emit store->sigTrySetRecordState(RecordStarted);
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STOPPING:
        emit store->sigTrySetRecordState(RecordStopping);
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STOPPED:
        emit store->sigTrySetRecordState(RecordStopped);
        break;
    case RIR_FRONTEND_EVENT_EXIT:
        // The store's last act: its transaction cleared, its signals blocked,
        // the channels on disk and its threads stopped.
        store->exitApi();
        break;
    default:
        break;
    }
}

namespace {
// Function-local statics are made on first use, so a setter may run early without depending on the
// order in which globals are initialised. Until then the three functions are empty.
VEXChannelCommands::EncoderChecks &encoderChecks()
{
    static VEXChannelCommands::EncoderChecks checks;
    return checks;
}
} // namespace

// Replaces all three functions together; one left empty in the new set is empty from then on.
void VEXChannelCommands::setEncoderChecks(EncoderChecks checks)
{
    encoderChecks() = std::move(checks);
}

namespace {
std::function<void(const QString &)> &resolutionTipsShower()
{
    static std::function<void(const QString &)> shower;
    return shower;
}

std::function<void()> &viewerCountRefresh()
{
    static std::function<void()> refresh;
    return refresh;
}
} // namespace

void VEXChannelCommands::setResolutionTipsShower(std::function<void(const QString &platformName)> shower)
{
    resolutionTipsShower() = std::move(shower);
}

void VEXChannelCommands::setViewerCountRefresh(std::function<void()> refresh)
{
    viewerCountRefresh() = std::move(refresh);
}

// Asks in order and stops at the first refusal: the channels' state, the main window's own check,
// the encoder, then the audio encoder. A true result means that the broadcast may start; toGoRaze
// does the starting.
bool VEXChannelCommands::startStreamingCheck()
{
    if (!checkChannelsState())
        return false;
    const std::optional<bool> checked =
        invokeOnMainWindow("startStreamingCheck", [](RIRBasic *window) { return window->startStreamingCheck(); });
    // An empty answer means that the window could not be asked, which is logged as an error. A
    // false answer is an ordinary refusal and passes without that line.
    if (!checked) {
        CHANNELS_LOG_ERROR("Channels :%s ", "\"error :startStreamingCheck\"");
        return false;
    }
    if (!*checked)
        return false;
    const EncoderChecks &checks = encoderChecks();
    // With no encoder check set, the window's own check decides alone, and neither the audio check
    // nor the alert is used.
    if (!checks.supportsEncoder)
        return true;
    // Filled in by the check through the reference; the alert below needs the name.
    QString encoder;
    // A suitable encoder hands the decision to the audio check, and a missing audio check counts
    // as passed.
    if (onMainWindow("CheckSupportEncoder",
                     [&checks, &encoder](RIRBasic *) { return checks.supportsEncoder(encoder); }))
        return onMainWindow("CheckAndModifyAAC",
                            [&checks](RIRBasic *) { return !checks.checkAudio || checks.checkAudio(); });
    // Shown without waiting: the broadcast goes back to its ready state at once.
    QCoreApplication *app = QCoreApplication::instance();
    // The name is captured by copy because the lambda may run after this function has returned.
    // The hook is read again at that point, since it may have been replaced or cleared.
    if (app && checks.unsupportedEncoder)
        vex_async_call(vex::QObjectPtr<QCoreApplication>(app), [encoder] {
            if (const auto &unsupported = encoderChecks().unsupportedEncoder)
                unsupported(encoder);
        });
    return false;
}

// False covers both a start that was refused and a window that could not be reached; the same
// error line is logged for either.
bool VEXChannelCommands::toGoRaze()
{
    const bool started = onMainWindow("StartStreaming", [](RIRBasic *window) { return startGoLiveStream(window); });
    if (!started)
        CHANNELS_LOG_ERROR("Channels :%s ", "\"error :StartStreaming\"");
    return started;
}

bool VEXChannelCommands::stopStreamingCheck()
{
    return onMainWindow("stopStreamingCheck", [](RIRBasic *window) { return window->stopStreamingCheck(); });
}

void VEXChannelCommands::toStopRaze()
{
    // The true value only satisfies the step's signature; the result is dropped because the
    // command returns nothing.
    onMainWindow("StopStreaming", [](RIRBasic *window) {
        window->StopStreaming(true);
        return true;
    });
}

bool VEXChannelCommands::startRecordCheck()
{
    // The optional is kept so that only a check that could not run is logged, while a refusal just
    // returns false.
    const std::optional<bool> checked =
        invokeOnMainWindow("startRecordCheck", [](RIRBasic *window) { return window->startRecordCheck(); });
    if (!checked)
        CHANNELS_LOG_ERROR("Channels :%s ", "\"error :startRecordCheck \"");
    return checked.value_or(false);
}

bool VEXChannelCommands::toRecord()
{
    // A start refused before the output runs (bad folder, full disk, outputs
    // held) leaves the recording state unset: the record state goes back.
    const bool started = onMainWindow("StartRecording", [](RIRBasic *window) {
        window->StartRecording();
        // Read in the same main-thread step as the start, so the answer belongs to this attempt.
        // Reading it in a later step could pick up a change made in between.
        return window->getState(4) != 0;
    });
    if (!started)
        CHANNELS_LOG_ERROR("Channels :%s ", "\"error :StartRecording \"");
    return started;
}

bool VEXChannelCommands::stopRecordCheck()
{
    const std::optional<bool> checked =
        invokeOnMainWindow("stopRecordCheck", [](RIRBasic *window) { return window->stopRecordCheck(); });
    if (!checked)
        CHANNELS_LOG_ERROR("Channels :%s ", "\"error :stopRecordCheck \"");
    return checked.value_or(false);
}

// True means that the window was told to stop, not that the recording has ended; the end is
// reported through onFrontendEvent as RecordStopped.
bool VEXChannelCommands::toTryStopRecord()
{
    return onMainWindow("StopRecording", [](RIRBasic *window) {
        window->StopRecording();
        return true;
    });
}

void VEXChannelCommands::resetAllChannels()
{
    ::resetAllChannels();
}

void VEXChannelCommands::refreshAllChannels()
{
    ::refreshAllChannels();
}

bool VEXChannelCommands::updateChannelInfoFromNet(const QString &uuid)
{
    // The leading :: picks the free function; without it the method would call itself without end.
    // The same holds for the other forwarding methods here.
    return ::updateChannelInfoFromNet(uuid);
}

void VEXChannelCommands::resetExpiredChannel(const QString &uuid, bool toAsk)
{
    ::resetExpiredChannel(uuid, toAsk);
}

// The store passes the error as a QVariant; one that doesn't hold a RetData, such as an empty one,
// is handed on as a default RetData.
void VEXChannelCommands::reloginChannel(const QString &platformName, bool showError, const QVariant &error)
{
    ::reloginChannel(platformName, showError,
                     error.canConvert<VEXErrorHandler::RetData>() ? error.value<VEXErrorHandler::RetData>()
                                                                  : VEXErrorHandler::RetData());
}

void VEXChannelCommands::handleEmptyChannel(const QString &uuid)
{
    ::handleEmptyChannel(uuid);
}

// Either name is enough: a record counts as exclusive when its fixed platform name or its channel
// name is on the list. Both are trimmed first, so spaces around a name don't prevent a match.
bool VEXChannelCommands::isExclusiveRecord(const QVariantMap &record) const
{
    const QString fixed = getInfo(record, g_fixPlatformName, QString()).trimmed();
    const QString name = getInfo(record, g_channelName, QString()).trimmed();
    return g_exclusivePlatform.contains(fixed) || g_exclusivePlatform.contains(name);
}

bool VEXChannelCommands::isExclusiveChannel(const QString &uuid)
{
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(uuid);
    // An empty record, as for an id the store doesn't know, is reported as not exclusive.
    return !record.isEmpty() && isExclusiveRecord(record);
}

QString VEXChannelCommands::findExistEnabledExclusiveChannel() const
{
    const QMap<QString, QVariantMap> all = VEXChannelDataAPI::getInstance()->getAllChannelInfo();
    // QMap iterates in key order, so if several exclusive channels were enabled, the one with the
    // lowest id would be returned. An empty string means there is none.
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (isExclusiveRecord(*it) && getInfo(*it, g_channelUserStatus, -1) == Enabled)
            return it.key();
    }
    return {};
}

// Keeps an exclusive channel from being on together with others. An exclusive record turns every
// channel in the store off, its own included if it is stored, so it has to be enabled after this
// call. Any other record turns off just the enabled exclusive channel: with exclusive A on, a
// check for ordinary B disables A and leaves the rest alone.
void VEXChannelCommands::exclusiveChannelCheckAndVerify(const QVariantMap &record)
{
    if (isExclusiveRecord(record)) {
        disableAll(true);
        return;
    }
    const QString selected = findExistEnabledExclusiveChannel();
    if (!selected.isEmpty())
        VEXChannelDataAPI::getInstance()->setChannelUserStatus(selected, Disabled, true, true);
}

void VEXChannelCommands::disableAll(bool immediately)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // The loop walks its own list of ids, so status changes made on the way don't disturb it.
    for (const QString &uuid : store->getAllChannelInfo().keys())
        store->setChannelUserStatus(uuid, Disabled, true, immediately);
}

void VEXChannelCommands::showResolutionTips(const QString &platformName)
{
    // The store asks from its own thread when a channel has been added.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || vex_get_app_exiting())
        return;
    vex_async_call(vex::QObjectPtr<QCoreApplication>(app), [platformName] {
        // The exit state is checked again because the application may have begun to quit between
        // the request and this turn of the main thread.
        if (const auto &shower = resolutionTipsShower(); shower && !vex_get_app_exiting())
            shower(platformName);
        else
            CHANNELS_LOG_INFO("no main frame shows the resolution tip for %s", qUtf8Printable(platformName));
    });
}

void VEXChannelCommands::sendChannelData(const QVariantMap &data)
{
    ::sendChannelData(data);
}

void VEXChannelCommands::sendLoadingState(bool loading)
{
    ::sendLoadingState(loading);
}

QStringList VEXChannelCommands::supportedPlatforms()
{
    return onMainThread([] { return VEXSyncServerManager::instance()->getSupportedPlatformsList(); });
}

bool VEXChannelCommands::updateAllScheduleList()
{
    // Runs directly on the manager's thread and is queued from other threads, so the true below
    // only says that the refresh was requested. The new list is announced by
    // allScheduleListUpdated, which wireStore connects to the store.
    QMetaObject::invokeMethod(VEXPlatformApi::instance(), [] { VEXPlatformApi::instance()->updateAllScheduleList(); });
    return true;
}

QVariantList VEXChannelCommands::allScheduleList()
{
    return VEXPlatformApi::instance()->getAllScheduleList();
}

QVariantList VEXChannelCommands::allLastErrors()
{
    return VEXPlatformApi::instance()->getAllLastErrors();
}

bool VEXChannelCommands::isPresetRTMP(const QString &rtmpUrl)
{
    // Capturing the address by reference works because onMainThread returns only after the read
    // has run.
    return onMainThread([&rtmpUrl] { return VEXSyncServerManager::instance()->isPresetRTMP(rtmpUrl); });
}

void VEXChannelCommands::updatePlatformViewerCount()
{
    // Runs on the caller's thread, and does nothing while no refresh is set.
    if (const auto &refresh = viewerCountRefresh())
        refresh();
}

bool VEXChannelCommands::isStopForExit()
{
    return VEXPlatformApi::instance()->isStopForExit();
}

void VEXChannelCommands::showEndView(bool isRecord, bool byRequest)
{
    VEXPlatformApi::instance()->showEndView(isRecord, byRequest);
}

void VEXChannelCommands::clearService(const QString &fixPlatformName)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // Queued even when called on the main thread, so the service is cleared after the current
    // work. The name is copied for that reason, and the window is looked up only when the call
    // runs, as it may have closed by then.
    QMetaObject::invokeMethod(
        app,
        [fixPlatformName] {
            if (RIRBasic *window = VEXChannelCommands::mainWindow())
                window->ClearService(fixPlatformName);
        },
        Qt::QueuedConnection);
}

// Returns before the manager has acted, because the call is queued to the manager's thread; a
// caller can't rely on the active channels being set yet.
void VEXChannelCommands::doChannelInitialized()
{
    // The selected channels of the cache become the platform manager's active ones.
    QMetaObject::invokeMethod(
        VEXPlatformApi::instance(), [] { VEXPlatformApi::instance()->doChannelInitialized(); }, Qt::QueuedConnection);
}
