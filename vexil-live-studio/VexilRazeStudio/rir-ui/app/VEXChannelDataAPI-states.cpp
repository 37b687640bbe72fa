// The channel store's broadcast and record state machines: every state it
// enters is logged and announced, then its entry action runs; the steps that
// need the main window ask the channel commands. Transitions run on the data
// thread only, so two of them never overlap.
#include "VEXChannelDataAPI.h"

#include <vex_channel_const.h>

#include <liblog.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {
constexpr const char *kModule = "Channels";

// A state that the map does not know is logged with an empty name.
void logChange(const char *what, const QMap<int, QString> &names, int from, int to)
{
    const QString text =
        QStringLiteral("%1 state change from %2  to %3").arg(QLatin1String(what), names.value(from), names.value(to));
    VEX_LOG_INFO(kModule, "Channels :%s ", text.toUtf8().constData());
}
} // namespace

// Asks the installed commands for one step. The caller cannot tell a refusal from missing
// commands: both give false, and the machines then step back. The pointer is loaded once, so the
// null test and the call use the same object.
bool VEXChannelDataAPI::ask(bool (IChannelCommands::*step)(), const char *name) const
{
    IChannelCommands *installed = commands.load();
    if (!installed) {
        VEX_LOG_WARN(kModule, "%s: no channel commands installed", name);
        return false;
    }
    return (installed->*step)();
}

// States 5 and 6 do not count as living, although isInEndingStream covers them.
bool VEXChannelDataAPI::isLiving() const
{
    // Read once, so the comparisons below judge one and the same state.
    const int state = broadcastState;
    return state == 3 || state == 4 || state == 7;
}

bool VEXChannelDataAPI::isRecording() const
{
    const int state = recordState;
    return state == 2 || state == 3 || state == 5;
}

// True in exactly the states of isPrepareLiving and isInEndingStream together; 0, 4, 8 and 9 are
// at rest.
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

// Already true in state 1, while the start is still being asked for and isRecording gives false.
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

// On the store's own thread the entry action has run when this returns. From another thread the
// request is only queued, so the state read right afterwards may still be the old one.
void VEXChannelDataAPI::setBroadcastState(int state)
{
    if (QThread::currentThread() == thread())
        runBroadcastState(state);
    else
        emit sigTrySetBroadcastState(state);
}

void VEXChannelDataAPI::setRecordState(int state)
{
    if (QThread::currentThread() == thread())
        runRecordState(state);
    else
        emit sigTrySetRecordState(state);
}

// Some states hold only after a given one: 3 after 2, 7 after 6, 8 after 7. From elsewhere the
// machine announces the state and falls back to 0. A request for 7 in state 4, for example, emits
// razeStateChanged(7), then razeStateChanged(0), and stopping is not emitted.
void VEXChannelDataAPI::runBroadcastState(int state)
{
    const int old = broadcastState;
    logChange("Broadcast", channel_data::RazeStatesMap, old, state);
    if (state == old)
        return;
    // Set before the signal, so a directly connected listener reads the new state.
    broadcastState = state;
    emit razeStateChanged(state);
    switch (state) {
    case 0:
        emit holdOnGolive(false);
        emit holdOnChannelArea(false);
        // A rehearsal lasts for one run: reaching idle ends it.
        if (rehearsal) {
            rehearsal = false;
            emit razeTypeChanged();
        }
        break;
    case 1:
        emit holdOnGolive(true);
        // A refusal enters state 0 from inside this call; listeners see 1, then 0, and state 0
        // lifts the hold on the button again.
        if (ask(&IChannelCommands::startStreamingCheck, "startStreamingCheck"))
            emit broadcastGo();
        else
            runBroadcastState(0);
        break;
    case 2:
        if (ask(&IChannelCommands::toGoRaze, "toGoRaze")) {
            emit canBroadcast();
        } else {
            emit startFailed();
            runBroadcastState(0);
        }
        break;
    case 3:
        emit holdOnGolive(true);
        emit holdOnChannelArea(true);
        if (old == 2)
            emit toBeBroadcasting();
        else
            runBroadcastState(0);
        break;
    case 4:
        emit holdOnGolive(false);
        emit holdOnChannelArea(false);
        emit broadcasting();
        break;
    case 5:
        emit holdOnGolive(true);
        // A refused stop returns to 4, which lifts the hold and emits broadcasting a second time.
        if (ask(&IChannelCommands::stopStreamingCheck, "stopStreamingCheck"))
            emit stopBroadcastGo();
        else
            runBroadcastState(4);
        break;
    case 6:
        // No answer is awaited here: the machine stays in 6 until a further request moves it.
        if (IChannelCommands *installed = commands.load())
            installed->toStopRaze();
        else
            VEX_LOG_WARN(kModule, "toStopRaze: no channel commands installed");
        break;
    case 7:
        if (old == 6)
            emit stopping();
        else
            runBroadcastState(0);
        break;
    case 8:
        if (old == 7)
            emit broadcastStopped();
        else
            runBroadcastState(0);
        break;
    case 9:
        emit broadCastEnded();
        // An end reached from 1 to 3, before the broadcast was up, keeps the data. Both resets
        // come before state 0 is announced.
        if (old == 4 || old == 7 || old == 8)
            resetData();
        if (IChannelCommands *installed = commands.load())
            installed->resetAllChannels();
        runBroadcastState(0);
        break;
    default:
        break;
    }
}

void VEXChannelDataAPI::runRecordState(int state)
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
        // The order matters: toRecord is asked only after startRecordCheck has agreed.
        if (ask(&IChannelCommands::startRecordCheck, "startRecordCheck") &&
            ask(&IChannelCommands::toRecord, "toRecord"))
            emit canRecord();
        else
            runRecordState(0);
        break;
    case 2:
        emit recordStarting();
        break;
    case 3:
        emit recordStarted();
        break;
    case 4:
        if (ask(&IChannelCommands::stopRecordCheck, "stopRecordCheck") &&
            ask(&IChannelCommands::toTryStopRecord, "toTryStopRecord"))
            emit recordStopGo();
        else
            runRecordState(3);
        break;
    case 5:
        emit recordStopping();
        break;
    case 6: {
        IChannelCommands *installed = commands.load();
        // Read now, since it decides whether an end view is scheduled at all; on exit none is.
        const bool forExit = installed && installed->isStopForExit();
        if (!forExit && installed && QCoreApplication::instance()) {
            const bool wasStopping = old == 5;
            // The application object is the timer's context, so the view is shown on that object's
            // thread, and not at all if the object is destroyed within the 100 ms.
            QTimer::singleShot(100, QCoreApplication::instance(), [installed, wasStopping] {
                VEX_LOG_INFO(kModule, "singleShot setRecordState");
                installed->showEndView(true, wasStopping);
            });
        }
        // Idle comes first, so a listener of recordStopped finds the machine ready again. The
        // signals arrive as recordingChanged(6), recordingChanged(0), recordReady, recordStopped.
        runRecordState(0);
        emit recordStopped();
        break;
    }
    default:
        break;
    }
}
