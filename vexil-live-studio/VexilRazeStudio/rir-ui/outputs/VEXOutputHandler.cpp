/*
 * Owns one output handler per canvas and turns their separate stream reports into single events
 * for the main window. reset swaps the handlers under rirOutputSet.mutex, the lock StreamOutputRef
 * also holds while it reads the horizontal one. StartStreaming clears the per-side state and notes
 * in startResult which sides started; each stream slot then marks its side (0 horizontal, 1
 * vertical) and forwards once the started sides have all reported. A side that fails while the
 * other goes live is dropped with a warning instead of ending the broadcast.
 */
#include "VEXOutputHandler.h"
#include "multitrack-video-output.h"
#include "outputs-log.h"
#include "stream-service-host.h"

#include <object-thread-call.h>
#include <vex-frontend-api.h>

#include <rir/rir-vertical.h>

#include <mutex>

namespace {
// Registered during static initialisation so that Qt can carry a BasicOutputHandler * argument in
// a queued slot call. The constructor names the constant just to keep it used.
const int kHandlerType = qRegisterMetaType<BasicOutputHandler *>();
}

VEXOutputHandler::VEXOutputHandler()
{
    (void)kHandlerType;
}

VEXOutputHandler::~VEXOutputHandler()
{
    // Both pointers leave the members under the lock, so a thread inside StreamOutputRef finds
    // either a whole handler or none; the handlers themselves die after the lock is given up.
    std::unique_ptr<BasicOutputHandler> oldHorizontal;
    std::unique_ptr<BasicOutputHandler> oldVertical;
    {
        std::lock_guard lock(rirOutputSet.mutex);
        oldHorizontal = std::move(horizontal);
        oldVertical = std::move(vertical);
    }
    oldVertical.reset();
    oldHorizontal.reset();
}

void VEXOutputHandler::reset(IOutputHost *main_)
{
    main = main_;
    std::unique_ptr<BasicOutputHandler> oldHorizontal;
    std::unique_ptr<BasicOutputHandler> oldVertical;
    {
        std::lock_guard lock(rirOutputSet.mutex);
        oldHorizontal = std::move(horizontal);
        oldVertical = std::move(vertical);
    }
    // Destroyed outside the lock: they give their outputs back through the sets.
    oldHorizontal.reset();
    oldVertical.reset();
}

// The old handlers are gone before the new ones are made. Both new ones are built into locals and
// published together under the lock; if the second constructor throws, the first is destroyed with
// its local and this object is left with no handler, which operator bool reports as false.
void VEXOutputHandler::reset(bool advanced, IOutputHost *main_)
{
    reset(main_);
    auto create = advanced ? CreateAdvancedOutputHandler : CreateSimpleOutputHandler;
    std::unique_ptr<BasicOutputHandler> madeHorizontal(create(main, this, false));
    std::unique_ptr<BasicOutputHandler> madeVertical(vex_is_dual_output_on() ? create(main, this, true) : nullptr);
    std::lock_guard lock(rirOutputSet.mutex);
    horizontal = std::move(madeHorizontal);
    vertical = std::move(madeVertical);
}

namespace {

// Turns the reference that OutputRef hands over into a RIROutput: the wrapper takes a reference of
// its own first, then the one passed in is released, so the count never drops to zero in between.
RIROutput adopt(rir_output_t *reference)
{
    RIROutput output(reference);
    rir_output_release(reference);
    return output;
}

} // namespace

RIROutput VEXOutputHandler::StreamOutputRef(StreamingType side) const
{
    if (side == Vertical)
        return vex_is_dual_output_on() ? adopt(rirOutputSet_v.OutputRef(RIROutputSet::Streaming)) : RIROutput();
    // The lock keeps the horizontal handler, and the multitrack object it points to, from being
    // replaced between the test and the use.
    std::lock_guard lock(rirOutputSet.mutex);
    if (horizontal) {
        if (const std::shared_ptr<MultitrackVideoOutput> multitrack = horizontal->multitrackVideo)
            if (RIROutputAutoRelease current = multitrack->CurrentStreamOutput())
                return RIROutput(current.Get());
    }
    return adopt(rirOutputSet.OutputRef(RIROutputSet::Streaming));
}

RIROutput VEXOutputHandler::OutputRef(RIROutputSet::Slot slot) const
{
    return adopt(rirOutputSet.OutputRef(slot));
}

// Has to run before a start, because the merging slots read these flags: a streamStopped or
// startNotified left from the last broadcast would make them report too early or not at all.
void VEXOutputHandler::resetState()
{
    for (int side = 0; side < 2; ++side) {
        startResult[side] = delayStarting[side] = delayStopping[side] = false;
        streamingStarted[side] = streamStopping[side] = streamStopped[side] = false;
        delayStartSeconds[side] = delayStopSeconds[side] = stopCode[side] = 0;
        lastError[side].clear();
    }
    startNotified = false;
}

// With dual output on, a missing vertical handler counts as not ready, even when the horizontal
// one exists.
VEXOutputHandler::operator bool() const
{
    if (!horizontal)
        return false;
    return !vex_is_dual_output_on() || vertical;
}

std::pair<std::shared_future<void>, std::shared_future<void>>
VEXOutputHandler::SetupStreaming(rir_service_t *horizontalService, std::function<void(bool)> horizontalDone,
                                 rir_service_t *verticalService, std::function<void(bool)> verticalDone)
{
    // A side that is not set up leaves its future default-constructed, so the caller has to check
    // valid() before waiting on it.
    std::shared_future<void> first;
    std::shared_future<void> second;
    if (horizontalService && horizontal)
        first = horizontal->SetupStreaming(horizontalService, std::move(horizontalDone));
    if (verticalService) {
        if (vertical) {
            second = vertical->SetupStreaming(verticalService, std::move(verticalDone));
        } else if (verticalDone) {
            // Dual output was switched on after the last reset: the vertical
            // canvas has no handler, which its set-up reports as a failure (left
            // unanswered, the main window's dual start would wait for it for ever).
            OUTPUT_LOG_WARN("vertical stream set-up without a vertical output handler");
            verticalDone(false);
        }
    }
    return {first, second};
}

bool VEXOutputHandler::StartStreaming(rir_service_t *horizontalService, rir_service_t *verticalService)
{
    resetState();
    auto start = [](BasicOutputHandler *handler, rir_service_t *service) {
        return handler && handler->StartStreaming(service);
    };
    // When both sides are asked for, equal results are simply returned. With horizontal started
    // and vertical failed, startResult is {true, false}: side 1 is reported as failed, the call
    // still returns true, and the later merging waits for side 0 alone.
    if (horizontalService && verticalService) {
        startResult[1] = start(vertical.get(), verticalService);
        startResult[0] = start(horizontal.get(), horizontalService);
        if (startResult[0] == startResult[1])
            return startResult[0];
        reportFailedStart(startResult[0] ? 1 : 0);
        return true;
    }
    if (horizontalService)
        return startResult[0] = start(horizontal.get(), horizontalService);
    return startResult[1] = start(vertical.get(), verticalService);
}

namespace {

// Marks the canvas's channels failed and names them (empty without a platform manager).
QString dropFailedSide(int side)
{
    IStreamServiceHost *host = vex_stream_service_host();
    return host ? host->dropFailedSide(side == 1) : QString();
}

} // namespace

// Used when the start call itself returned false, so the text comes from the handler's lastError,
// or from the generic string when that is empty.
void VEXOutputHandler::reportFailedStart(int side)
{
    BasicOutputHandler *failed = side == 0 ? horizontal.get() : vertical.get();
    const std::string error = failed ? failed->lastError : std::string();
    const QString text = error.empty() ? OutputStr("Output.StartFailedGeneric.Mac") : OutputStr(error.c_str());
    const QString platforms = dropFailedSide(side);
    OUTPUT_LOG_WARN("the %s stream failed to start while the other started", side == 0 ? "horizontal" : "vertical");
    vex_toast_message(vex_toast_info_type(1), QStringLiteral("%1: %2").arg(platforms, text), 5000);
}

// Used when a side stopped after its start call had succeeded. The channels are dropped and the
// warning logged in every case, but the toast needs an alert text, which a stop code of 0 or a
// missing main window does not give.
void VEXOutputHandler::reportFailedSide(int side, int code, const QString &error)
{
    const QString platforms = dropFailedSide(side);
    const QString alert = main && code != 0 ? main->OutputStreamErrorAlert(code, error) : QString();
    OUTPUT_LOG_WARN("the %s stream stopped (%s) while the other went live", side == 0 ? "horizontal" : "vertical",
                    StopCodeString(code));
    if (alert.isEmpty())
        return;
    vex_toast_message(vex_toast_info_type(1), QStringLiteral("%1: %2").arg(platforms, alert), 5000);
}

void VEXOutputHandler::StopStreaming(bool force, StreamingType type)
{
    if ((type == Horizontal || type == Both) && horizontal)
        horizontal->StopStreaming(force);
    if ((type == Vertical || type == Both) && vex_is_dual_output_on() && vertical)
        vertical->StopStreaming(force);
}

bool VEXOutputHandler::StreamingActive() const
{
    if (horizontal && horizontal->StreamingActive())
        return true;
    return vertical && vertical->StreamingActive();
}

// Reads the handlers' streamingActive flags, whereas StreamingActive above calls their methods of
// that name; the two can differ while a stream is starting or stopping.
bool VEXOutputHandler::streamingActive() const
{
    return (horizontal && horizontal->streamingActive) || (vertical && vertical->streamingActive);
}

bool VEXOutputHandler::streamingActive(StreamingType type) const
{
    if (type == Horizontal)
        return horizontal && horizontal->streamingActive;
    if (type == Vertical)
        return vertical && vertical->streamingActive;
    return streamingActive();
}

bool VEXOutputHandler::Active() const
{
    return (horizontal && horizontal->Active()) || (vertical && vertical->Active());
}

// A side whose startResult is false does not hold the event back. With startResult {true, false},
// the horizontal report alone is enough; with {true, true}, the first report returns false and the
// second true. If neither side started, the answer is true.
bool VEXOutputHandler::allStartedReported(const bool (&reported)[2]) const
{
    for (int side = 0; side < 2; ++side)
        if (startResult[side] && !reported[side])
            return false;
    return true;
}

// The event may run after the slot has returned, so it is copied into the queued call, and callers
// must capture values rather than references to members that a later report can change. Without a
// main window or receiver the event is dropped.
void VEXOutputHandler::forward(const std::function<void(IOutputHost &)> &event)
{
    IOutputHost *host = main;
    if (host && host->OutputEventReceiver())
        RunOnObjectThread(host->OutputEventReceiver(), [host, event] { event(*host); });
}

void VEXOutputHandler::StreamDelayStarting(BasicOutputHandler *handler, int seconds)
{
    const int side = sideOf(handler);
    delayStarting[side] = true;
    delayStartSeconds[side] = seconds;
    if (!allStartedReported(delayStarting) || !main)
        return;
    // Sent once, with both delays: if horizontal reports 20 and vertical 15, the second report
    // sends (20, 15). A side that is not streaming contributes the 0 set by resetState.
    forward([seconds = delayStartSeconds[0], vertical = delayStartSeconds[1]](IOutputHost &host) {
        host.StreamDelayStarting(seconds, vertical);
    });
}

void VEXOutputHandler::StreamDelayStopping(BasicOutputHandler *handler, int seconds)
{
    const int side = sideOf(handler);
    delayStopping[side] = true;
    delayStopSeconds[side] = seconds;
    if (!allStartedReported(delayStopping) || !main)
        return;
    forward([seconds = delayStopSeconds[0], vertical = delayStopSeconds[1]](IOutputHost &host) {
        host.StreamDelayStopping(seconds, vertical);
    });
}

void VEXOutputHandler::StreamStopping(BasicOutputHandler *handler)
{
    streamStopping[sideOf(handler)] = true;
    if (allStartedReported(streamStopping))
        forward([](IOutputHost &host) { host.StreamStopping(); });
}

void VEXOutputHandler::StreamingStart(BasicOutputHandler *handler)
{
    streamingStarted[sideOf(handler)] = true;
    // Once the main window has been told the stream is live, a later start report from either side
    // must not announce it again.
    if (startNotified)
        return;
    // Waits while a started side has neither gone live nor stopped. A side that already stopped
    // counts as answered, otherwise its failure would hold back the other side's live event.
    for (int side = 0; side < 2; ++side)
        if (startResult[side] && !streamingStarted[side] && !streamStopped[side])
            return;
    startNotified = true;
    for (int side = 0; side < 2; ++side) {
        if (streamStopped[side]) {
            reportFailedSide(side, stopCode[side], lastError[side]);
            // The code and text were just reported, so they are cleared; the final StreamingStop
            // then carries 0 and an empty text for this side and the failure is not told twice.
            stopCode[side] = 0;
            lastError[side].clear();
            break;
        }
    }
    forward([](IOutputHost &host) { host.StreamingStart(); });
}

void VEXOutputHandler::StreamingStop(BasicOutputHandler *handler, int code, QString error)
{
    const int side = sideOf(handler);
    streamStopped[side] = true;
    stopCode[side] = code;
    lastError[side] = error;
    // Covers the order in which one side is already live and the other then fails. The live side's
    // StreamingStart was held back waiting for this answer, so it is sent from here. If neither
    // side went live, nothing is announced and the stop below carries both codes.
    if (!startNotified && (streamingStarted[0] || streamingStarted[1])) {
        bool allReported = true;
        for (int each = 0; each < 2; ++each)
            if (startResult[each] && !streamingStarted[each] && !streamStopped[each])
                allReported = false;
        if (allReported) {
            startNotified = true;
            reportFailedSide(side, code, error);
            stopCode[side] = 0;
            lastError[side].clear();
            forward([](IOutputHost &host) { host.StreamingStart(); });
        }
    }
    // The broadcast ends for the main window when the last started side has stopped; until then
    // the codes wait in stopCode and lastError.
    if (!allStartedReported(streamStopped) || !main)
        return;
    forward([code = stopCode[0], error = lastError[0], verticalCode = stopCode[1], verticalError = lastError[1]](
                IOutputHost &host) { host.StreamingStop(code, error, verticalCode, verticalError); });
}

// From here on the events come from the horizontal canvas alone, so they need no merging and the
// handler argument is ignored.
void VEXOutputHandler::RecordingStart(BasicOutputHandler *)
{
    forward([](IOutputHost &host) { host.RecordingStart(); });
}

void VEXOutputHandler::RecordStopping(BasicOutputHandler *)
{
    forward([](IOutputHost &host) { host.RecordStopping(); });
}

void VEXOutputHandler::RecordingStop(BasicOutputHandler *, int code, QString error)
{
    forward([code, error](IOutputHost &host) { host.RecordingStop(code, error); });
}

void VEXOutputHandler::RecordingFileChanged(BasicOutputHandler *, QString previousPath)
{
    forward([previousPath](IOutputHost &host) { host.RecordingFileChanged(previousPath); });
}

void VEXOutputHandler::ReplayBufferStart(BasicOutputHandler *)
{
    forward([](IOutputHost &host) { host.ReplayBufferStart(); });
}

void VEXOutputHandler::ReplayBufferSaved(BasicOutputHandler *)
{
    forward([](IOutputHost &host) { host.ReplayBufferSaved(); });
}

void VEXOutputHandler::ReplayBufferStopping(BasicOutputHandler *)
{
    forward([](IOutputHost &host) { host.ReplayBufferStopping(); });
}

void VEXOutputHandler::ReplayBufferStop(BasicOutputHandler *, int code)
{
    forward([code](IOutputHost &host) { host.ReplayBufferStop(code); });
}

void VEXOutputHandler::OnVirtualCamStart(BasicOutputHandler *)
{
    forward([](IOutputHost &host) { host.OnVirtualCamStart(); });
}

void VEXOutputHandler::OnVirtualCamStop(BasicOutputHandler *, int code)
{
    forward([code](IOutputHost &host) { host.OnVirtualCamStop(code); });
}

void VEXOutputHandler::DestroyVirtualCamView(BasicOutputHandler *handler)
{
    // The handler may have been replaced, or the camera started again, since.
    if (handler && handler == horizontal.get() && !handler->VirtualCamActive())
        handler->DestroyVirtualCamView();
}
