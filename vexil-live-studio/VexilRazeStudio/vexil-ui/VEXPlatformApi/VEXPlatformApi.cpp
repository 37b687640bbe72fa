#include "VEXPlatformApi.h"

#include "VEXPlatformApi-log.h"
#include "VEXSyncServerManager.h"
#include "vex-output-settings-host.h"

#include <VEXChannelDataAPI.h>
#include <VEXGeneralFrontendAPI.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformVexil.h>

#include <QCoreApplication>
#include <QThread>

namespace {

VEXPlatformApi *g_manager = nullptr;

} // namespace

VEXPlatformApi *VEXPlatformApi::instance()
{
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
    mqttTimer.setInterval(30000);
    mqttTimer.setSingleShot(true);
    connect(&mqttTimer, &QTimer::timeout, this, &VEXPlatformApi::onMqttTimeout);
    VEXPlatformBase::setHost(this);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Until the go-live state machine exists, the store's start prepares the
    // selected channels' platforms.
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
    {
        QMutexLocker locker(&listLock);
        for (VEXPlatformBase *platform : platforms)
            delete platform;
        platforms.clear();
    }
    if (VEXPlatformBase::host() == this)
        VEXPlatformBase::setHost(nullptr);
}

bool VEXPlatformApi::initialize()
{
    if (initialized)
        return true;
    initialized = true;
    rir_frontend_add_event_callback(&VEXPlatformApi::onFrontendEvent, this);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // The store signals on its data thread: every reaction runs here, queued.
    connect(
        store, &VEXChannelDataAPI::channelActiveChanged, this,
        [this](const QString &uuid, bool active) {
            if (active)
                onActive(uuid);
            else
                onInactive(uuid);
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
    connect(
        store, &VEXChannelDataAPI::broadcastGo, this, [this] { emit enterRazePrepareState(true); },
        Qt::QueuedConnection);
    connect(
        store, &VEXChannelDataAPI::startFailed, this, [this] { setRazeStatus(0); }, Qt::QueuedConnection);
    return true;
}

void VEXPlatformApi::setRazeStatus(int status)
{
    PLATFORM_API_INFO("raze status: %d -> %d", razeStatus, status);
    razeStatus = status;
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
        break;
    case RIR_FRONTEND_EVENT_STREAMING_STOPPED:
        PLATFORM_API_INFO("receive rir stop streaming callback message");
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STARTED:
        PLATFORM_API_INFO("receive rir start recording callback message");
        recording = true;
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STOPPED:
        PLATFORM_API_INFO("receive rir stop recording callback message");
        recording = false;
        break;
    case RIR_FRONTEND_EVENT_REPLAY_BUFFER_STARTED:
        PLATFORM_API_INFO("%s receive rir start replaybuffer callback message", "raze status:");
        replayBuffer = true;
        break;
    case RIR_FRONTEND_EVENT_REPLAY_BUFFER_STOPPED:
        PLATFORM_API_INFO("%s receive rir stop replaybuffer callback message", "raze status:");
        replayBuffer = false;
        if (razeStatus == 0 && !recording && !virtualCamera)
            emit outputStopped();
        break;
    case RIR_FRONTEND_EVENT_VIRTUALCAM_STARTED:
        PLATFORM_API_INFO("receive rir start virtual camera callback message");
        virtualCamera = true;
        break;
    case RIR_FRONTEND_EVENT_VIRTUALCAM_STOPPED:
        PLATFORM_API_INFO("receive rir stop virtual camera callback message");
        virtualCamera = false;
        if (razeStatus == 0 && !recording && !replayBuffer)
            emit outputStopped();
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
        vex_toast_message(vex_toast_info_type(1), vex_translate_qstr("MQTT.Timeout"), 5000);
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
    const auto sender = analogSenders.constFind(int(kind));
    if (sender == analogSenders.constEnd()) {
        VEX_LOG_DEBUG(PLATFORM_MODULE, "analytics kind %d has no sender", int(kind));
        return;
    }
    (*sender)(fields);
}

void VEXPlatformApi::installGeneralTableHooks()
{
    VEXGeneralFrontendAPI::setAnalogSender(
        [](AnalogType kind, const QVariantMap &fields) { VEXPlatformApi::instance()->sendAnalog(kind, fields); });
    VEXGeneralFrontendAPI::setRtmpDestinationReader(
        [] { return VEXSyncServerManager::instance()->getRtmpDestinationList(); });
}

// ---- steps of the platforms (the go-live state machine takes them over) ---------------

void VEXPlatformApi::activateCallback(VEXPlatformBase *platform, bool ok)
{
    PLATFORM_API_INFO("activate %s: %s", qUtf8Printable(platform->getChannelName()), ok ? "ok" : "failed");
}

void VEXPlatformApi::deactivateCallback(VEXPlatformBase *platform, bool ok)
{
    PLATFORM_API_INFO("deactivate %s: %s", qUtf8Printable(platform->getChannelName()), ok ? "ok" : "failed");
}

void VEXPlatformApi::prepareRazeCallback(bool ok)
{
    PLATFORM_API_INFO("prepare status: all platforms prepared: %s", ok ? "true" : "false");
    emit razePrepared(ok);
}

void VEXPlatformApi::checkAllPlatformRazeStarted()
{
    bool anyStarted = false;
    for (const VEXPlatformBase *platform : getActivePlatforms()) {
        if (platform->apiStarted == 0)
            return;
        anyStarted = anyStarted || platform->apiStarted == 1;
    }
    emit razeStarted(anyStarted);
}

void VEXPlatformApi::prepareFinishCallback()
{
    emit razeToStop();
}

void VEXPlatformApi::razeStoppedCallback()
{
    PLATFORM_API_INFO("raze status: every platform stopped");
}

void VEXPlatformApi::razeEndedCallback()
{
    bool prepared = false;
    bool started = false;
    for (const VEXPlatformBase *platform : getActivePlatforms()) {
        prepared = prepared || platform->apiPrepared == 1;
        started = started || platform->apiStarted == 1;
    }
    emit razeEnded(prepared, started);
}

void VEXPlatformApi::notifyRazeLeftMinutes(VEXPlatformBase *platform, int maxMinutes, int leftMinutes)
{
    PLATFORM_API_INFO("max live time of %s: %d minutes, %d left", qUtf8Printable(platform->getChannelName()),
                      maxMinutes, leftMinutes);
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
