// The channel store's broadcast and record state machines: every state it
// enters is logged and announced, then its entry action runs; the steps that
// need the main window ask it through the state bridge.
#include "VEXChannelDataAPI.h"

#include <vex_channel_const.h>

#include <liblog.h>

#include <QCoreApplication>
#include <QTimer>

namespace {
constexpr const char *kModule = "Channels";

void logChange(const char *what, const QMap<int, QString> &names, int from, int to)
{
    const QString text =
        QStringLiteral("%1 state change from %2  to %3").arg(QLatin1String(what), names.value(from), names.value(to));
    VEX_LOG_INFO(kModule, "Channels :%s ", text.toUtf8().constData());
}
} // namespace

VEXChannelDataAPI::VEXChannelDataAPI(QObject *parent) : QObject(parent)
{
    connect(this, &VEXChannelDataAPI::sigTrySetBroadcastState, this, &VEXChannelDataAPI::setBroadcastState,
            Qt::QueuedConnection);
    connect(this, &VEXChannelDataAPI::sigTrySetRecordState, this, &VEXChannelDataAPI::setRecordState,
            Qt::QueuedConnection);
    connect(this, &VEXChannelDataAPI::rehearsalBegin, this, [this] { setRehearsal(true); });
}

bool VEXChannelDataAPI::isLiving() const
{
    const int state = broadcastState;
    return living || state == 3 || state == 4 || state == 7;
}

bool VEXChannelDataAPI::isRecording() const
{
    const int state = recordState;
    return recording || state == 2 || state == 3 || state == 5;
}

bool VEXChannelDataAPI::isShifting() const
{
    const int state = broadcastState;
    return (state >= 1 && state <= 3) || (state >= 5 && state <= 7);
}

bool VEXChannelDataAPI::isPrepareLiving() const
{
    const int state = broadcastState;
    return state >= 1 && state <= 3;
}

bool VEXChannelDataAPI::isInEndingStream() const
{
    const int state = broadcastState;
    return state >= 5 && state <= 7;
}

bool VEXChannelDataAPI::isInWholeRecording() const
{
    const int state = recordState;
    return state != 0 && state != 6;
}

void VEXChannelDataAPI::setRehearsal(bool value)
{
    if (rehearsal == value)
        return;
    rehearsal = value;
    emit razeTypeChanged();
}

bool VEXChannelDataAPI::bridgeAnswer(const std::function<bool()> &step, const char *name) const
{
    if (!step) {
        VEX_LOG_WARN(kModule, "%s: the main window does not answer this step", name);
        return false;
    }
    return step();
}

void VEXChannelDataAPI::setBroadcastState(int state)
{
    const int old = broadcastState;
    logChange("Broadcast", channel_data::RazeStatesMap, old, state);
    if (state == old)
        return;
    broadcastState = state;
    emit razeStateChanged(state);
    switch (state) {
    case 0:
        emit holdOnGolive(false);
        emit holdOnChannelArea(false);
        if (rehearsal) {
            rehearsal = false;
            emit razeTypeChanged();
        }
        break;
    case 1:
        emit holdOnGolive(true);
        if (bridgeAnswer(stateBridge.startStreamingCheck, "startStreamingCheck"))
            emit broadcastGo();
        else
            setBroadcastState(0);
        break;
    case 2:
        if (bridgeAnswer(stateBridge.toGoRaze, "toGoRaze")) {
            emit canBroadcast();
        } else {
            emit startFailed();
            setBroadcastState(0);
        }
        break;
    case 3:
        emit holdOnGolive(true);
        emit holdOnChannelArea(true);
        if (old == 2)
            emit toBeBroadcasting();
        else
            setBroadcastState(0);
        break;
    case 4:
        emit holdOnGolive(false);
        emit holdOnChannelArea(false);
        emit broadcasting();
        break;
    case 5:
        emit holdOnGolive(true);
        if (bridgeAnswer(stateBridge.stopStreamingCheck, "stopStreamingCheck"))
            emit stopBroadcastGo();
        else
            setBroadcastState(4);
        break;
    case 6:
        bridgeAnswer(stateBridge.toStopRaze, "toStopRaze");
        break;
    case 7:
        if (old == 6)
            emit stopping();
        else
            setBroadcastState(0);
        break;
    case 8:
        if (old == 7)
            emit broadcastStopped();
        else
            setBroadcastState(0);
        break;
    case 9:
        emit broadCastEnded();
        if ((old == 4 || old == 7 || old == 8) && stateBridge.resetPlatformsData)
            stateBridge.resetPlatformsData();
        if (stateBridge.resetAllChannels)
            stateBridge.resetAllChannels();
        setBroadcastState(0);
        break;
    default:
        break;
    }
}

void VEXChannelDataAPI::setRecordState(int state)
{
    const int old = recordState;
    logChange("Record", channel_data::RecordStatesMap, old, state);
    if (state == old)
        return;
    recordState = state;
    emit recordingChanged(state);
    switch (state) {
    case 0:
        emit recordReady();
        break;
    case 1:
        if (bridgeAnswer(stateBridge.startRecordCheck, "startRecordCheck") &&
            bridgeAnswer(stateBridge.toRecord, "toRecord"))
            emit canRecord();
        else
            setRecordState(0);
        break;
    case 2:
        emit recordStarting();
        break;
    case 3:
        emit recordStarted();
        break;
    case 4:
        if (bridgeAnswer(stateBridge.stopRecordCheck, "stopRecordCheck") &&
            bridgeAnswer(stateBridge.toTryStopRecord, "toTryStopRecord"))
            emit recordStopGo();
        else
            setRecordState(3);
        break;
    case 5:
        emit recordStopping();
        break;
    case 6: {
        const bool forExit = stateBridge.stoppingForExit && stateBridge.stoppingForExit();
        if (!forExit && QCoreApplication::instance()) {
            const bool wasStopping = old == 5;
            auto show = stateBridge.showEndView;
            QTimer::singleShot(100, QCoreApplication::instance(), [show, wasStopping] {
                VEX_LOG_INFO(kModule, "singleShot setRecordState");
                if (show)
                    show(wasStopping);
            });
        }
        setRecordState(0);
        emit recordStopped();
        break;
    }
    default:
        break;
    }
}
