/*
 * Connects the channel store with the main window for streaming and recording. The store's start
 * and stop signals become state requests, the overridden methods carry out single steps on the
 * window through ask(), and frontend events report back what the outputs really did. A plain
 * broadcast runs through states 1, 2, 4, 5, 6, 7, 8 and 9, of which 4, 7 and 8 come from output
 * events. The signal and event handlers first check isInstalled(), so an object replaced in the
 * store stays silent.
 */
#include "RIRChannelCommands.h"

#include "RIRBasic.h"
#include "VEXChannelDataAPI.h"
#include "go-live-stream.h"
#include "main-window-log.h"

#include <QCoreApplication>
#include <QMap>
#include <QThread>

namespace {

// The store's broadcast and record states that the output events stand for.
const QMap<int, int> &streamingStates()
{
    // Built on the first call and shared afterwards. An event without an entry, such as one about
    // recording, leaves the broadcast state alone.
    static const QMap<int, int> states = {{RIR_FRONTEND_EVENT_STREAMING_STARTED, 4},
                                          {RIR_FRONTEND_EVENT_STREAMING_STOPPING, 7},
                                          {RIR_FRONTEND_EVENT_STREAMING_STOPPED, 8}};
    return states;
}

const QMap<int, int> &recordingStates()
{
    // Numbered apart from the broadcast states: started is 3 here but 4 there. State 4 is missing
    // because toStopRecord requests it, not an output event.
    static const QMap<int, int> states = {{RIR_FRONTEND_EVENT_RECORDING_STARTING, 2},
                                          {RIR_FRONTEND_EVENT_RECORDING_STARTED, 3},
                                          {RIR_FRONTEND_EVENT_RECORDING_STOPPING, 5},
                                          {RIR_FRONTEND_EVENT_RECORDING_STOPPED, 6}};
    return states;
}

} // namespace

RIRChannelCommands::RIRChannelCommands(RIRBasic *owner) : QObject(owner), window(owner)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Captured by value in the connections below, as it is a local. The check happens at each
    // request, because another object may be installed at any time after construction.
    auto request = [this, store](int state) {
        if (isInstalled())
            emit store->sigTrySetBroadcastState(state);
    };
    connect(store, &VEXChannelDataAPI::toStartBroadcast, this, [store, request] {
        // A start counts just from state 0 and a stop just from 4, so a repeated click during a
        // running change is dropped.
        if (store->currentBroadcastState() == 0)
            request(1);
    });
    connect(store, &VEXChannelDataAPI::toStopBroadcast, this, [store, request] {
        if (store->currentBroadcastState() == 4)
            request(5);
    });
    connect(store, &VEXChannelDataAPI::toStartRecord, this, [this, store] {
        const int state = store->currentReocrdState();
        // State 6 is what a stopped recording leaves behind, so a new recording can start from
        // there as well as from 0.
        if (isInstalled() && (state == 0 || state == 6))
            emit store->sigTrySetRecordState(1);
    });
    connect(store, &VEXChannelDataAPI::toStopRecord, this, [this, store] {
        if (isInstalled() && store->currentReocrdState() == 3)
            emit store->sigTrySetRecordState(4);
    });
    // No platforms: a broadcast is prepared, agreed to stop and ended at once.
    connect(store, &VEXChannelDataAPI::broadcastGo, this, [request] { request(2); });
    connect(store, &VEXChannelDataAPI::stopBroadcastGo, this, [request] { request(6); });
    connect(store, &VEXChannelDataAPI::broadcastStopped, this, [request] { request(9); });
    // The callback gets a raw pointer to this, so the destructor has to remove it under the same
    // pair of arguments.
    rir_frontend_add_event_callback(&RIRChannelCommands::onFrontendEvent, this);
}

RIRChannelCommands::~RIRChannelCommands()
{
    rir_frontend_remove_event_callback(&RIRChannelCommands::onFrontendEvent, this);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Clears the store's pointer just when it is this object; commands installed in its place must
    // stay.
    if (isInstalled())
        store->setChannelCommands(nullptr);
}

void RIRChannelCommands::installIfNone(RIRBasic *window)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (store->channelCommands())
        return;
    // The window is the QObject parent and destroys the object, whose destructor then takes it out
    // of the store.
    store->setChannelCommands(new RIRChannelCommands(window));
}

bool RIRChannelCommands::isInstalled() const
{
    return VEXChannelDataAPI::getInstance()->channelCommands() == this;
}

void RIRChannelCommands::onFrontendEvent(rir_frontend_event event, void *data)
{
    auto *commands = static_cast<RIRChannelCommands *>(data);
    if (!commands->isInstalled())
        return;
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Both tables are asked, since an event belongs to one of them at most and many belong to
    // neither.
    if (streamingStates().contains(event))
        emit store->sigTrySetBroadcastState(streamingStates().value(event));
    if (recordingStates().contains(event))
        emit store->sigTrySetRecordState(recordingStates().value(event));
}

// Runs the step on this object's thread and returns its answer, or false when the window is gone.
// A caller on another thread waits until the main thread's event loop gets to it, so it must not
// hold a lock the main thread needs.
template <typename Step> bool RIRChannelCommands::ask(Step step)
{
    bool answer = false;
    // Capturing by reference works because the caller does not leave before the step has run. The
    // window is tested inside, on the thread that runs the step.
    auto run = [this, &answer, &step] { answer = window && step(window.data()); };
    // A blocking queued call to the own thread would wait for itself forever, hence the direct
    // call.
    if (QThread::currentThread() == thread())
        run();
    else
        QMetaObject::invokeMethod(this, run, Qt::BlockingQueuedConnection);
    return answer;
}

bool RIRChannelCommands::startStreamingCheck()
{
    return ask([](RIRBasic *w) { return w->startStreamingCheck(); });
}

bool RIRChannelCommands::toGoRaze()
{
    // False stands for a refused start as well as for a window that is gone; both are logged.
    const bool started = ask([](RIRBasic *w) { return startGoLiveStream(w); });
    if (!started)
        MAIN_LOG_ERROR("\"error :StartStreaming\"");
    return started;
}

bool RIRChannelCommands::stopStreamingCheck()
{
    return ask([](RIRBasic *w) { return w->stopStreamingCheck(); });
}

void RIRChannelCommands::toStopRaze()
{
    ask([](RIRBasic *w) {
        w->StopStreaming(true);
        // Returned because ask() needs a bool; nobody reads it here.
        return true;
    });
}

bool RIRChannelCommands::startRecordCheck()
{
    return ask([](RIRBasic *w) { return w->startRecordCheck(); });
}

bool RIRChannelCommands::toRecord()
{
    return ask([](RIRBasic *w) {
        w->StartRecording();
        // The answer is read from the window's state right after the call, not from
        // StartRecording() itself.
        return w->getState(4) != 0;
    });
}

bool RIRChannelCommands::stopRecordCheck()
{
    return ask([](RIRBasic *w) { return w->stopRecordCheck(); });
}

bool RIRChannelCommands::toTryStopRecord()
{
    return ask([](RIRBasic *w) {
        w->StopRecording();
        // True means the stop was asked for. That the recording has ended arrives later as
        // RECORDING_STOPPED, which sets state 6.
        return true;
    });
}
