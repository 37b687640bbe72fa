#include "VEXPlatformApi.h"

#include "VEXMosquitto.h"
#include "VEXPlatformApi-constants.h"
#include "VEXPlatformApi-log.h"
#include "VEXSyncServerManager.h"
#include "vex-output-settings-host.h"
#include "vex-platform-text.h"

#include <VEXChannelDataAPI.h>
#include <RIRStudioAPI.h>
#include <VEXGeneralFrontendAPI.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformVexil.h>
#include <output-analytics.h>
#include <partner-gateway.h>

#include <vex-performance.h>

#include <QCoreApplication>
#include <QThread>

#include <mutex>

namespace {

VEXPlatformApi *g_manager = nullptr;

} // namespace

VEXPlatformApi *VEXPlatformApi::instance()
{
    // The store's thread may ask first while the main thread does: one of them builds it.
    static std::mutex building;
    const std::lock_guard lock(building);
    if (!g_manager) {
        g_manager = new VEXPlatformApi;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            g_manager->moveToThread(app->thread());
            connect(
                app, &QCoreApplication::aboutToQuit, app,
                [] {
                    delete g_manager;
                    g_manager = nullptr;
                },
                Qt::DirectConnection);
        }
    }
    return g_manager;
}

VEXPlatformApi::VEXPlatformApi()
{
    qRegisterMetaType<DualOutputType>("DualOutputType");
    PLATFORM_API_INFO("%p %s", static_cast<void *>(this), "VEXPlatformApi");
    mosqpp::lib_init();
    mqttTimer.setInterval(platform_api_constants::kMqttWatchdogMs);
    mqttTimer.setSingleShot(true);
    connect(&mqttTimer, &QTimer::timeout, this, &VEXPlatformApi::onMqttTimeout);
    VEXPlatformBase::setHost(this);
    partner_gateway::setChannelRemovedSource(
        [this](QObject *context, const std::function<void(const QVariantMap &)> &handler) {
            connect(this, &VEXPlatformApi::channelRemoved, context, handler);
        });
    vex_frontend_set_web_invoked_cb(&VEXPlatformApi::invokedByWeb);
    // The shared bridge cannot tell which page asked: such requests are not
    // served (see invokedByChatPage).
    connect(this, &VEXPlatformApi::onWebRequest, this, &VEXPlatformApi::onUnknownPageRequest);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Until initialize() follows the store's channel signals, the store's start
    // brings the objects in line with the selected channels.
    connect(store, &VEXChannelDataAPI::toStartBroadcast, this, &VEXPlatformApi::prepareBroadcastPlatforms);
    connect(store, &VEXChannelDataAPI::toStartRehearsal, this, &VEXPlatformApi::prepareBroadcastPlatforms);
    connect(this, &VEXPlatformApi::razePrepared, this, [this](bool value) {
        if (!value)
            emit enterRazePrepareState(false);
    });
    connect(this, &VEXPlatformApi::razeStarted, this, [this](bool) { emit enterRazePrepareState(false); });
}

VEXPlatformApi::~VEXPlatformApi()
{
    PLATFORM_API_INFO("%p %s", static_cast<void *>(this), "~VEXPlatformApi");
    if (initialized)
        rir_frontend_remove_event_callback(&VEXPlatformApi::onFrontendEvent, this);
    if (vex_frontend_get_web_invoked_cb() == &VEXPlatformApi::invokedByWeb)
        vex_frontend_set_web_invoked_cb(nullptr);
    // Every live-status thread is joined (bounded) before the manager goes.
    waitForMqttClients(platform_api_constants::kMqttJoinMs);
    stopGeneralMaxTimeRazeTimer();
    {
        QMutexLocker locker(&listLock);
        for (VEXPlatformBase *platform : platforms)
            delete platform;
        platforms.clear();
    }
    if (VEXPlatformBase::host() == this) {
        VEXPlatformBase::setHost(nullptr);
        partner_gateway::setChannelRemovedSource({});
    }
}

bool VEXPlatformApi::initialize()
{
    if (initialized)
        return true;
    vex::performance::VEXFunctionStats stats(vex::performance::VEXStats::top(), "initialize", __FILE__, __LINE__, "");
    initialized = true;
    rir_frontend_add_event_callback(&VEXPlatformApi::onFrontendEvent, this);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // From here on the registry follows the store's channel signals only.
    disconnect(store, &VEXChannelDataAPI::toStartBroadcast, this, &VEXPlatformApi::prepareBroadcastPlatforms);
    disconnect(store, &VEXChannelDataAPI::toStartRehearsal, this, &VEXPlatformApi::prepareBroadcastPlatforms);
    // The store signals on its data thread: every reaction runs here, queued.
    connect(
        store, &VEXChannelDataAPI::channelActiveChanged, this,
        [this](const QString &uuid, bool active) {
            if (active)
                onActive(uuid);
            else
                onInactive(uuid);
            updatePlatformViewerCount();
            emit platformActiveDone();
        },
        Qt::QueuedConnection);
    connect(store, &VEXChannelDataAPI::channelAdded, this, &VEXPlatformApi::onAddChannel, Qt::QueuedConnection);
    connect(store, &VEXChannelDataAPI::channelModified, this, &VEXPlatformApi::onUpdateChannel, Qt::QueuedConnection);
    connect(store, &VEXChannelDataAPI::channelRemoved, this, &VEXPlatformApi::onRemoveChannel, Qt::QueuedConnection);
    connect(
        store, &VEXChannelDataAPI::channelCreateError, this, [this](const QString &uuid) { onRemoveChannel(uuid, {}); },
        Qt::QueuedConnection);
    connect(store, &VEXChannelDataAPI::sigOperationChannelDone, this, &VEXPlatformApi::onAllChannelRefreshDone,
            Qt::QueuedConnection);
    connect(store, &VEXChannelDataAPI::sigAllClear, this, &VEXPlatformApi::onClearChannel, Qt::QueuedConnection);
    wireBroadcastSteps();
    if (!recordUploader)
        recordUploader = ownServiceUploader();
    return true;
}

bool VEXPlatformApi::runsBroadcastSteps()
{
    return g_manager && g_manager->initialized;
}

void VEXPlatformApi::wireBroadcastSteps()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    connect(
        store, &VEXChannelDataAPI::broadcastGo, this,
        [this] {
            emit enterRazePrepareState(true);
            onPrepareRaze();
        },
        Qt::QueuedConnection);
    connect(store, &VEXChannelDataAPI::stopBroadcastGo, this, &VEXPlatformApi::onPrepareFinish, Qt::QueuedConnection);
    connect(
        store, &VEXChannelDataAPI::startFailed, this, [this] { setRazeStatus(Normal); }, Qt::QueuedConnection);
    // The store's answers to the steps: its broadcast machine moves on.
    connect(this, &VEXPlatformApi::razePrepared, store,
            [store](bool value) { store->setBroadcastState(value ? 2 : 9); });
    connect(this, &VEXPlatformApi::razeStarted, store, [store](bool value) {
        emit store->holdOnGolive(false);
        const int state = store->currentBroadcastState();
        // A live that is starting, running or stopping by itself goes to its stop; one already
        // being stopped (5 and 6) goes on as it is.
        if (!value && (state == 3 || state == 4 || state == 7))
            store->setBroadcastState(5);
    });
    connect(this, &VEXPlatformApi::razeToStop, store, [store] { store->setBroadcastState(6); });
    connect(this, &VEXPlatformApi::razeEndedForUi, store, [store] { store->setBroadcastState(9); });
    connect(this, &VEXPlatformApi::razeEnded, this, [this](bool, bool started) {
        PLATFORM_API_INFO("razeEnded signals parameter is apiStarted:%d, isStopForExit:%d", int(started),
                          int(stopForExit));
        if (started && !stopForExit)
            showEndView(false, true);
        else if (!started && !recording)
            vex_toast_clear();
    });
}

// ---- frontend events -------------------------------------------------------------

void VEXPlatformApi::onFrontendEvent(rir_frontend_event event, void *manager)
{
    static_cast<VEXPlatformApi *>(manager)->handleFrontendEvent(event);
}

void VEXPlatformApi::handleFrontendEvent(rir_frontend_event event)
{
    switch (event) {
    case RIR_FRONTEND_EVENT_STREAMING_STARTED:
        PLATFORM_API_INFO("receive rir start streaming callback message");
        onRazeStarted();
        break;
    case RIR_FRONTEND_EVENT_STREAMING_STOPPED:
        PLATFORM_API_INFO("receive rir stop streaming callback message");
        // After the event's other listeners: the channel store takes its
        // stopped state before the end steps move it on.
        QTimer::singleShot(0, this, [this] { onRazeStopped(); });
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STARTED:
        PLATFORM_API_INFO("receive rir start recording callback message");
        onRecordingStarted();
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STOPPED:
        PLATFORM_API_INFO("receive rir stop recording callback message");
        onRecordingStoped();
        break;
    case RIR_FRONTEND_EVENT_REPLAY_BUFFER_STARTED:
        PLATFORM_API_INFO("%s receive rir start replaybuffer callback message", "raze status:");
        onReplayBufferStarted();
        break;
    case RIR_FRONTEND_EVENT_REPLAY_BUFFER_STOPPED:
        PLATFORM_API_INFO("%s receive rir stop replaybuffer callback message", "raze status:");
        onReplayBufferStoped();
        break;
    case RIR_FRONTEND_EVENT_VIRTUALCAM_STARTED:
        PLATFORM_API_INFO("receive rir start virtual camera callback message");
        onVirtualCameraStarted();
        break;
    case RIR_FRONTEND_EVENT_VIRTUALCAM_STOPPED:
        PLATFORM_API_INFO("receive rir stop virtual camera callback message");
        onVirtualCameraStopped();
        break;
    default:
        return;
    }
    emit outputStateChanged();
}

void VEXPlatformApi::onMqttTimeout()
{
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    if (active.size() == 1 && active.front()->getServiceType() == int(VEXServiceType::YouTube))
        return;
    for (const VEXPlatformBase *platform : active) {
        const int type = platform->getServiceType();
        if (type == int(VEXServiceType::Tribu) || type == int(VEXServiceType::CustomRtmp))
            continue;
        vex_toast_message(vex_toast_info_type(1), platformText("MQTT.Timeout"), platform_api_constants::kToastMs);
        return;
    }
}

// ---- analytics and the general table -------------------------------------------------

void VEXPlatformApi::setAnalogSender(AnalogType kind, const AnalogSender &sender)
{
    if (sender)
        analogSenders.insert(int(kind), sender);
    else
        analogSenders.remove(int(kind));
}

void VEXPlatformApi::sendAnalog(AnalogType kind, const QVariantMap &fields)
{
    // An installed sender of the kind takes the record; otherwise it goes to
    // the kind's path.
    const auto sender = analogSenders.constFind(int(kind));
    if (sender == analogSenders.constEnd()) {
        sendAnalogToPath(kind, fields);
        return;
    }
    (*sender)(fields);
}

void VEXPlatformApi::installGeneralTableHooks()
{
    VEXGeneralFrontendAPI::setAnalogSender(
        [](AnalogType kind, const QVariantMap &fields) { VEXPlatformApi::instance()->sendAnalog(kind, fields); });
    vex_set_codec_analog_sender([](const QVariantMap &record) { VEXPlatformApi::instance()->sendCodecAnalog(record); });
    vex_set_record_refusal_sender(
        [](const QString &reason, int code) { VEXPlatformApi::instance()->sendRecordAnalog(false, reason, code); });
    VEXGeneralFrontendAPI::setRtmpDestinationReader(
        [] { return VEXSyncServerManager::instance()->getRtmpDestinationList(); });
    // The contact form's service type: the platforms held now, copied under the manager's lock.
    RIRStudioAPI::setHeldPlatformTypesReader([] {
        QList<int> types;
        for (const VEXPlatformBase *platform : VEXPlatformApi::instance()->getAllPlatforms())
            types.append(platform->getServiceType());
        return types;
    });
}

// ---- steps of the platforms ------------------------------------------------------------

void VEXPlatformApi::activateCallback(VEXPlatformBase *platform, bool ok)
{
    PLATFORM_API_INFO("activate %s: %s", qUtf8Printable(platform->getChannelName()), ok ? "ok" : "failed");
    if (!ok)
        VEXChannelDataAPI::getInstance()->setChannelUserStatus(platform->getChannelUUID(), 0, true, false);
}

void VEXPlatformApi::deactivateCallback(VEXPlatformBase *platform, bool ok)
{
    PLATFORM_API_INFO("deactivate %s: %s", qUtf8Printable(platform->getChannelName()), ok ? "ok" : "failed");
    if (!ok)
        VEXChannelDataAPI::getInstance()->setChannelUserStatus(platform->getChannelUUID(), 1, true, false);
    else if (platform->getServiceType() != int(VEXServiceType::CustomRtmp))
        sendWebVexilPlatformClose(platform);
}

void VEXPlatformApi::changeOutputCount(int step)
{
    vex_output_settings_host()->changeOutputCount(step);
}

bool VEXPlatformApi::isExclusiveChannel(const QString &uuid) const
{
    if (!exclusiveTest)
        return false;
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(uuid);
    return !record.isEmpty() && exclusiveTest(record);
}

void VEXPlatformApi::ownServicePrepareRaze(bool ok)
{
    VEXPlatformVexil::instance()->onPrepareRaze(ok);
}

void VEXPlatformApi::ownServicePrepareFinish()
{
    VEXPlatformVexil::instance()->onPrepareFinish();
}

void VEXPlatformApi::ownServiceRazeStopped()
{
    VEXPlatformVexil::instance()->onRazeStopped();
}

void VEXPlatformApi::ownServiceRazeEnded()
{
    VEXPlatformVexil::instance()->onRazeEnded();
}

void VEXPlatformApi::ownServiceInactive(VEXPlatformBase *platform, bool ok)
{
    VEXPlatformVexil::instance()->onInactive(platform, ok);
}

int VEXPlatformApi::ownServiceVideoSeq(bool vertical) const
{
    const VEXPlatformVexil *service = VEXPlatformVexil::instance();
    return vertical ? service->verticalVideoSeq : service->horizontalVideoSeq;
}
