// The librir output signals of the handlers (any thread): log records with
// their analytics fields, the activity flags, the events forwarded by name to
// the dual-output wrapper, and the active-output count of the main window.
#include "VEXOutputHandler.h"
#include "output-analytics.h"
#include "outputs-log.h"
#include "window-basic-main-outputs.h"

#include <object-thread-call.h>
#include <vex-async.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <map>
#include <mutex>

// Process-wide copies of the handlers' own flags, readable without a handler. Streaming has one
// flag for horizontal and one for vertical; the other kinds share one flag between all handlers.
std::atomic<bool> streaming_active = false;
std::atomic<bool> streaming_active_v = false;
std::atomic<bool> recording_active = false;
std::atomic<bool> recording_paused = false;
std::atomic<bool> replaybuf_active = false;
std::atomic<bool> virtualcam_active = false;

namespace {

// Selects the output, the flags and the log texts in the functions below, so that one started()
// and one stopped() serve all four outputs.
enum class Kind { Stream, Recording, ReplayBuffer, VirtualCam };

struct Names
{
    const char *started;
    const char *normal;
    const char *abnormal;
    const char *flag;
    // Null for the replay buffer and the virtual camera. The shared code tests it to leave out the
    // encoder record, the snapshot and the last error for these two.
    const char *type;
};

Names namesOf(Kind kind)
{
    // All texts are string literals, so the pointers stay valid after the struct has been copied
    // or destroyed. The last case doubles as the default, which gives every path a return value.
    switch (kind) {
    case Kind::Stream:
        return {"Streaming Started", "Streaming Normally Stopped", "Streaming Abnormal Stopped", "streamingActive",
                "stream"};
    case Kind::Recording:
        return {"Recording Started", "Recording Normally Stopped", "Recording Abnormal Stopped", "recordingActive",
                "record"};
    case Kind::ReplayBuffer:
        return {"ReplayBuffer Started", "ReplayBuffer Normally Stopped", "ReplayBuffer Abnormal Stopped",
                "replayBufferActive", nullptr};
    case Kind::VirtualCam:
    default:
        return {"VirtualCam Started", "VirtualCam Normally Stopped", "VirtualCam Abnormal Stopped", "virtualCamActive",
                nullptr};
    }
}

rir_output_t *outputOf(BasicOutputHandler *handler, Kind kind)
{
    // The result may be null when the handler has no such output, so it is tested before use in
    // started() and stopped().
    switch (kind) {
    case Kind::Stream:
        return handler->CurrentStreamOutput();
    case Kind::Recording:
        return handler->fileOutput;
    case Kind::ReplayBuffer:
        return handler->replayBuffer;
    case Kind::VirtualCam:
    default:
        return handler->virtualCam;
    }
}

std::atomic<bool> &flagOf(BasicOutputHandler *handler, Kind kind)
{
    switch (kind) {
    case Kind::Stream:
        return handler->streamingActive;
    case Kind::Recording:
        return handler->recordingActive;
    case Kind::ReplayBuffer:
        return handler->replayBufferActive;
    case Kind::VirtualCam:
    default:
        return handler->virtualCamActive;
    }
}

std::atomic<bool> &globalOf(BasicOutputHandler *handler, Kind kind)
{
    switch (kind) {
    case Kind::Stream:
        // Only a stream looks at the orientation: a vertical handler's stream sets
        // streaming_active_v, while its recording sets the same recording_active as a horizontal
        // one.
        return handler->vertical ? streaming_active_v : streaming_active;
    case Kind::Recording:
        return recording_active;
    case Kind::ReplayBuffer:
        return replaybuf_active;
    case Kind::VirtualCam:
    default:
        return virtualcam_active;
    }
}

const char *idOf(rir_output_t *output)
{
    const char *id = output ? rir_output_get_id(output) : nullptr;
    // Never null, because the result goes straight into a %s of the log format.
    return id ? id : "";
}

const char *nameOf(rir_output_t *output)
{
    const char *name = output ? rir_output_get_name(output) : nullptr;
    return name ? name : "";
}

// Work for the main thread, dropped when the application or the main window is gone.
template <typename Fn> void onMainThread(BasicOutputHandler *handler, Fn step)
{
    QObject *app = QCoreApplication::instance();
    QObject *receiver = handler->main->OutputEventReceiver();
    if (!app || !receiver)
        return;
    // The step may run after the signal has returned, so it must own what it captures or check
    // again that it still exists, as withKeyframeTimer does.
    vex_async_call(vex::QObjectPtr<QObject>(receiver), vex::QObjectPtr<QObject>(app), std::move(step));
}

// An event of the output for its owner, on the owner's thread (queued: always on a later turn).
void forward(BasicOutputHandler *handler, void (VEXOutputHandler::*event)(BasicOutputHandler *), bool queued = false)
{
    VEXOutputHandler *owner = handler->owner;
    // Captured by value, since a queued call runs after this function's parameters are gone.
    const auto run = [owner, handler, event] { (owner->*event)(handler); };
    if (queued)
        vex_async_call(owner, run);
    else
        RunOnObjectThread(owner, run);
}

void setFlag(BasicOutputHandler *handler, Kind kind, const char *callback, bool on, rir_output_t *output)
{
    // The handler's own flag is set before the process-wide one. Used for starts only: the stop
    // handlers clear the process-wide flag themselves after stopped() has returned.
    flagOf(handler, kind) = on;
    blog(LOG_INFO, "%s: set %s=%d, output=%p", callback, namesOf(kind).flag, on ? 1 : 0, (void *)output);
    globalOf(handler, kind).exchange(on);
}

void started(BasicOutputHandler *handler, Kind kind, const char *callback)
{
    // The common part of a start: it writes the log records, takes the snapshot and sets the flags
    // last. The events for the owner and the output count are left to the caller.
    rir_output_t *output = outputOf(handler, kind);
    const Names names = namesOf(kind);
    if (names.type) {
        // An output without a video encoder, or no output at all, just leaves this record out.
        if (rir_encoder_t *encoder = output ? rir_output_get_video_encoder(output) : nullptr) {
            const char *id = rir_encoder_get_id(encoder);
            VEX_LOGEX(
                VEX_LOG_LEVEL_INFO, OUTPUT_MODULE, vex_log_fields_t({{"encoderID", id}, {"outputType", names.type}}),
                kind == Kind::Stream ? "Stream output started (output: %p)" : "Record output started (output: %p)",
                (void *)output);
        }
    }
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, OUTPUT_MODULE, vex_log_fields_t({{"outputStats", names.started}}),
              "[Output] %s :'%s' started.", idOf(output), nameOf(output));
    if (names.type && output) {
        // Filled before setFlag runs, so code that sees the active flag of this start also finds
        // the time and frame count it began with.
        OutputSnapshot &snapshot = kind == Kind::Stream ? handler->streamSnapshot : handler->recordSnapshot;
        snapshot.time = std::chrono::steady_clock::now();
        snapshot.totalFrames = rir_output_get_total_frames(output);
    }
    setFlag(handler, kind, callback, true, output);
}

// The common part of a stop; returns the code and the last error read.
void stopped(BasicOutputHandler *handler, Kind kind, const char *callback, calldata_t *params, int &code,
             QString &lastError)
{
    rir_output_t *output = outputOf(handler, kind);
    const Names names = namesOf(kind);
    // The code and the last error are results for the caller, which passes them on to the owner
    // after this function has returned.
    code = int(calldata_int(params, "code"));
    const char *error = nullptr;
    // If the signal carries no text, the pointer stays null and lastError becomes an empty string.
    if (names.type)
        calldata_get_string(params, "last_error", &error);
    // Copied at once, because the text belongs to the signal's data while the caller's event may
    // be handled after the signal has ended.
    lastError = error ? QString::fromUtf8(error) : QString();
    // Kept in named strings, like the code below, because the log fields take bare pointers that
    // have to stay valid during the call.
    const std::string message = lastError.isEmpty() ? std::string("none") : lastError.toStdString();
    const std::string codeText = std::to_string(code);

    // A failed stream with an encoder writes two records, one with the encoder and its error and
    // one for the output. For a recording the encoder record has only info level, but the output
    // record is still a warning. The replay buffer and the virtual camera write a single record
    // without a message.
    if (code != 0) {
        if (names.type) {
            if (rir_encoder_t *encoder = output ? rir_output_get_video_encoder(output) : nullptr) {
                const char *id = rir_encoder_get_id(encoder);
                VEX_LOGEX(kind == Kind::Stream ? VEX_LOG_LEVEL_WARN : VEX_LOG_LEVEL_INFO, OUTPUT_MODULE,
                          vex_log_fields_t({{"encoderID", id},
                                            {"outputType", names.type},
                                            {"errorCode", codeText.c_str()},
                                            {"last_error", message.c_str()}}),
                          "Send state of encoder %p %s, '%s' (%d)", (void *)encoder, id, message.c_str(), code);
            }
            VEX_LOGEX(
                VEX_LOG_LEVEL_WARN, OUTPUT_MODULE,
                vex_log_fields_t({{"outputStats", names.abnormal}, {"outputExceptionStats", StopCodeString(code)}}),
                "[Output] %s :'%s' unexpected stopped due to error %d('%s'), msg '%s'.", idOf(output), nameOf(output),
                code, StopCodeString(code), message.c_str());
        } else {
            VEX_LOGEX(
                VEX_LOG_LEVEL_WARN, OUTPUT_MODULE,
                vex_log_fields_t({{"outputStats", names.abnormal}, {"outputExceptionStats", StopCodeString(code)}}),
                "[Output] %s :'%s' unexpected stopped due to error %d('%s').", idOf(output), nameOf(output), code,
                StopCodeString(code));
        }
    } else {
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, OUTPUT_MODULE, vex_log_fields_t({{"outputStats", names.normal}}),
                  "[Output] %s :'%s' successfully stopped.", idOf(output), nameOf(output));
    }
    if (names.type && output) {
        // Overwrites the values taken at the start, so from here on the snapshot describes the end
        // of the output.
        OutputSnapshot &snapshot = kind == Kind::Stream ? handler->streamSnapshot : handler->recordSnapshot;
        snapshot.totalFrames = rir_output_get_total_frames(output);
        snapshot.time = std::chrono::steady_clock::now();
    }
    // Clears the handler's own flag only; the caller clears the process-wide one before it tells
    // the owner.
    flagOf(handler, kind) = false;
    blog(LOG_INFO, "%s: set %s=%d, output=%p", callback, names.flag, 0, (void *)output);
}

// The keyframe timer of a handler that is still current.
void withKeyframeTimer(BasicOutputHandler *handler, bool start)
{
    // The owner is tracked by a QPointer, which turns null if the owner is destroyed before the
    // step runs.
    QPointer<VEXOutputHandler> owner = handler->owner;
    onMainThread(handler, [owner, handler, start] {
        // The order matters: Owns() gets the handler as a bare pointer, and only after it has
        // agreed is the handler read for its timer. A handler that was replaced in the meantime is
        // therefore left alone.
        if (vex_get_app_exiting() || !owner || !owner->Owns(handler) || !handler->keyframeTimer)
            return;
        if (start)
            handler->keyframeTimer->start(2000);
        else
            handler->keyframeTimer->stop();
    });
}

void stopKeyframeTimer(BasicOutputHandler *handler)
{
    withKeyframeTimer(handler, false);
}

} // namespace

const char *StopCodeString(int code)
{
    switch (code) {
    case RIR_OUTPUT_BAD_PATH:
        return "Bad Path";
    case RIR_OUTPUT_CONNECT_FAILED:
        return "Connect Failed";
    case RIR_OUTPUT_INVALID_STREAM:
        return "Invalid Stream";
    case RIR_OUTPUT_ERROR:
        return "Error";
    case RIR_OUTPUT_DISCONNECTED:
        return "Disconnected";
    case RIR_OUTPUT_UNSUPPORTED:
        return "Unsupported";
    case RIR_OUTPUT_NO_SPACE:
        return "No Space";
    case RIR_OUTPUT_ENCODE_ERROR:
        return "Encoder Error";
    default:
        break;
    }
    // Codes without a name are returned as their number, so an unnamed 99 gives "99". The text is
    // kept in a map that is never emptied, and map entries do not move, so the returned pointer
    // stays valid after the lock has ended. The mutex is needed because signals on several threads
    // may ask at once.
    static std::mutex lock;
    static std::map<int, std::string> texts;
    std::lock_guard guard(lock);
    auto found = texts.find(code);
    if (found == texts.end())
        found = texts.emplace(code, std::to_string(code)).first;
    return found->second.c_str();
}

bool return_first_id(void *param, const char *id)
{
    *static_cast<const char **>(param) = id;
    // Meant as an enumeration callback: false ends the enumeration after the first id. With
    // nothing to enumerate the caller's pointer is left as it was, so it should be set beforehand.
    return false;
}

QVariantMap CodecAnalogRecord(const char *codec, const char *encoderId)
{
    const QString name = QString::fromUtf8(codec);
    // Counted as software are AAC from any encoder and h264 from rir_x264, both compared without
    // regard to case. So h264 with rir_x264 gives hw false, and h264 with any other encoder id
    // gives hw true.
    const bool software = name.compare(QLatin1String("AAC"), Qt::CaseInsensitive) == 0 ||
                          (name.compare(QLatin1String("h264"), Qt::CaseInsensitive) == 0 &&
                           QString::fromUtf8(encoderId).compare(QLatin1String("rir_x264"), Qt::CaseInsensitive) == 0);
    return {{QStringLiteral("codec"), name},
            {QStringLiteral("encodeDecode"), QStringLiteral("encode")},
            {QStringLiteral("hw"), !software}};
}

namespace {
CodecAnalogSender &codecAnalogSender()
{
    // A static inside the function is created on first use, so a sender can be set without
    // depending on the order in which globals are initialised. It starts out empty, which the
    // senders below test for.
    static CodecAnalogSender sender;
    return sender;
}

RecordRefusalSender &recordRefusalSender()
{
    static RecordRefusalSender sender;
    return sender;
}
} // namespace

void vex_set_codec_analog_sender(const CodecAnalogSender &sender)
{
    // Replaces the earlier sender; an empty function switches the sending off and leaves only the
    // log line.
    codecAnalogSender() = sender;
}

void vex_set_record_refusal_sender(const RecordRefusalSender &sender)
{
    recordRefusalSender() = sender;
}

void vex_send_record_refusal(const char *reason, int code)
{
    // The reason is printed with %s, so it has to be a real string. The line is written whether or
    // not a sender is set.
    OUTPUT_LOG_INFO("record statistics: %s (%d)", reason, code);
    if (recordRefusalSender())
        recordRefusalSender()(QString::fromUtf8(reason), code);
}

void sendCodecAnalog(rir_encoder_t *encoder)
{
    const char *codec = encoder ? rir_encoder_get_codec(encoder) : nullptr;
    const char *id = encoder ? rir_encoder_get_id(encoder) : nullptr;
    // Without an encoder, a codec or an id there is nothing to report, so neither the log line nor
    // the record is produced.
    if (!codec || !id)
        return;
    const QVariantMap record = CodecAnalogRecord(codec, id);
    OUTPUT_LOG_INFO("codec usage: codec=%s hw=%d", codec, record.value(QStringLiteral("hw")).toBool() ? 1 : 0);
    if (codecAnalogSender())
        codecAnalogSender()(record);
}

void RIRStreamStarting(void *data, calldata_t *params)
{
    auto *handler = static_cast<BasicOutputHandler *>(data);
    // The stream is counted here, at starting, and not at start as the other outputs are.
    // RIRStopStreaming takes the count back, so a stream that goes from starting to stop without
    // ever having started still balances.
    handler->main->changeOutputCount(1);
    auto *output = static_cast<rir_output_t *>(calldata_ptr(params, "output"));
    handler->main->ActivateOutput(output);
    const int delay = output ? int(rir_output_get_active_delay(output)) : 0;
    // Without a delay the owner gets no event here and the next one is StreamingStart. With a
    // delay of 20, the flag is set, the owner is told 20 and the keyframe timer is started.
    if (!delay)
        return;
    handler->delayActive = true;
    blog(LOG_INFO, "%s: set delayActive=%d, output=%p", "RIRStreamStarting", 1, (void *)output);
    auto *owner = handler->owner;
    RunOnObjectThread(owner, [owner, handler, delay] { owner->StreamDelayStarting(handler, delay); });
    // Runs during the delay; RIRStartStreaming and RIRStreamStopping both stop it.
    withKeyframeTimer(handler, true);
}

void RIRStreamStopping(void *data, calldata_t *params)
{
    auto *handler = static_cast<BasicOutputHandler *>(data);
    auto *output = static_cast<rir_output_t *>(calldata_ptr(params, "output"));
    const int delay = output ? int(rir_output_get_active_delay(output)) : 0;
    // The owner gets one of two events: the delay event with its length, or the plain
    // StreamStopping when there is no delay.
    if (delay) {
        auto *owner = handler->owner;
        RunOnObjectThread(owner, [owner, handler, delay] { owner->StreamDelayStopping(handler, delay); });
    } else {
        forward(handler, &VEXOutputHandler::StreamStopping);
    }
    stopKeyframeTimer(handler);
}

void RIRStartStreaming(void *data, calldata_t *)
{
    auto *handler = static_cast<BasicOutputHandler *>(data);
    // The flags are set before the event is forwarded, so the owner already finds the stream
    // active.
    started(handler, Kind::Stream, "RIRStartStreaming");
    forward(handler, &VEXOutputHandler::StreamingStart);
    stopKeyframeTimer(handler);
}

void RIRStopStreaming(void *data, calldata_t *params)
{
    auto *handler = static_cast<BasicOutputHandler *>(data);
    // Taken from the signal, not from the handler, so that the output that really ended is the one
    // deactivated later.
    auto *ended = static_cast<rir_output_t *>(calldata_ptr(params, "output"));
    IOutputHost *host = handler->main;
    QObject *receiver = host->OutputEventReceiver();
    // Host, receiver and output are captured instead of the handler, so the delayed step never
    // touches the handler. It is set up on the main thread because a single-shot timer needs a
    // thread with an event loop.
    onMainThread(handler, [host, receiver, ended] {
        // Deactivates the output 300 ms later. With the receiver as context, Qt drops the call if
        // the receiver is destroyed first, and at application exit it does nothing.
        QTimer::singleShot(300, Qt::PreciseTimer, receiver, [host, ended] {
            if (!vex_get_app_exiting())
                host->DeactivateOutput(ended);
        });
    });
    int code = 0;
    QString lastError;
    stopped(handler, Kind::Stream, "RIRStopStreaming", params, code, lastError);
    // The final frame totals are stored before the owner hears of the stop.
    if (rir_output_t *output = handler->CurrentStreamOutput())
        vex_update_stream_frames(rir_output_get_total_frames(output), rir_output_get_frames_dropped(output));
    handler->delayActive = false;
    handler->multitrackVideoActive = false;
    blog(LOG_INFO, "%s: set delayActive=%d", "RIRStopStreaming", 0);
    // All the stream's flags are off before StreamingStop is passed on, so the owner does not see
    // an ended stream as active.
    globalOf(handler, Kind::Stream).exchange(false);
    auto *owner = handler->owner;
    // The error text is captured as a QString of its own, so it does not depend on the signal's
    // data.
    RunOnObjectThread(owner, [owner, handler, code, lastError] { owner->StreamingStop(handler, code, lastError); });
    // Takes back the count added in RIRStreamStarting.
    handler->main->changeOutputCount(-1);
}

void RIRStartRecording(void *data, calldata_t *)
{
    auto *handler = static_cast<BasicOutputHandler *>(data);
    started(handler, Kind::Recording, "RIRStartRecording");
    forward(handler, &VEXOutputHandler::RecordingStart);
    // Counted at the start signal; RIRStopRecording takes it back.
    handler->main->changeOutputCount(1);
}

void RIRRecordStopping(void *data, calldata_t *)
{
    // Only passes the event on: flags and count stay as they are until RIRStopRecording.
    forward(static_cast<BasicOutputHandler *>(data), &VEXOutputHandler::RecordStopping);
}

void RIRStopRecording(void *data, calldata_t *params)
{
    auto *handler = static_cast<BasicOutputHandler *>(data);
    int code = 0;
    QString lastError;
    stopped(handler, Kind::Recording, "RIRStopRecording", params, code, lastError);
    recording_active.exchange(false);
    // Cleared here as well, because a recording can be stopped while it is paused.
    recording_paused.exchange(false);
    auto *owner = handler->owner;
    RunOnObjectThread(owner, [owner, handler, code, lastError] { owner->RecordingStop(handler, code, lastError); });
    handler->main->changeOutputCount(-1);
}

void RIRRecordFileChanged(void *data, calldata_t *params)
{
    auto *handler = static_cast<BasicOutputHandler *>(data);
    const char *next = nullptr;
    calldata_get_string(params, "next_file", &next);
    // The old path is copied before it is overwritten below. If the handler held "a.mp4" and the
    // signal names "b.mp4", the owner is told "a.mp4" and the handler goes on with "b.mp4".
    const QString previous = QString::fromStdString(handler->lastRecordingPath);
    auto *owner = handler->owner;
    RunOnObjectThread(owner, [owner, handler, previous] { owner->RecordingFileChanged(handler, previous); });
    // A signal without a next file leaves an empty path.
    handler->lastRecordingPath = next ? next : "";
}

void RIRStartReplayBuffer(void *data, calldata_t *)
{
    auto *handler = static_cast<BasicOutputHandler *>(data);
    // This kind has no type text, so started() takes no snapshot and writes no encoder record.
    started(handler, Kind::ReplayBuffer, "RIRStartReplayBuffer");
    forward(handler, &VEXOutputHandler::ReplayBufferStart);
    handler->main->changeOutputCount(1);
}

void RIRReplayBufferStopping(void *data, calldata_t *)
{
    forward(static_cast<BasicOutputHandler *>(data), &VEXOutputHandler::ReplayBufferStopping);
}

void RIRStopReplayBuffer(void *data, calldata_t *params)
{
    auto *handler = static_cast<BasicOutputHandler *>(data);
    int code = 0;
    QString lastError;
    stopped(handler, Kind::ReplayBuffer, "RIRStopReplayBuffer", params, code, lastError);
    replaybuf_active.exchange(false);
    auto *owner = handler->owner;
    // Only the code is passed on: stopped() reads no error text for the replay buffer, so
    // lastError is empty here.
    RunOnObjectThread(owner, [owner, handler, code] { owner->ReplayBufferStop(handler, code); });
    handler->main->changeOutputCount(-1);
}

void RIRReplayBufferSaved(void *data, calldata_t *params)
{
    auto *handler = static_cast<BasicOutputHandler *>(data);
    rir_output_t *output = handler->replayBuffer;
    const int code = int(calldata_int(params, "code"));
    const char *error = nullptr;
    // Read directly here, since saving is not a stop and does not go through stopped().
    calldata_get_string(params, "last_error", &error);
    if (code != 0)
        VEX_LOGEX(VEX_LOG_LEVEL_WARN, OUTPUT_MODULE,
                  vex_log_fields_t(
                      {{"outputStats", "ReplayBuffer Abnormal Saved"}, {"outputExceptionStats", StopCodeString(code)}}),
                  "[Output] %s :'%s' failed to save with error %d('%s'), msg '%s'.", idOf(output), nameOf(output), code,
                  StopCodeString(code), error && *error ? error : "none");
    else
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, OUTPUT_MODULE, vex_log_fields_t({{"outputStats", "ReplayBuffer Normally Saved"}}),
                  "[Output] %s :'%s' saved.", idOf(output), nameOf(output));
    // Queued, so the owner handles it on a later turn and not from inside the output's signal.
    forward(handler, &VEXOutputHandler::ReplayBufferSaved, true);
}

void RIRStartVirtualCam(void *data, calldata_t *)
{
    auto *handler = static_cast<BasicOutputHandler *>(data);
    started(handler, Kind::VirtualCam, "RIRStartVirtualCam");
    forward(handler, &VEXOutputHandler::OnVirtualCamStart);
    handler->main->changeOutputCount(1);
}

void RIRStopVirtualCam(void *data, calldata_t *params)
{
    auto *handler = static_cast<BasicOutputHandler *>(data);
    int code = 0;
    QString lastError;
    stopped(handler, Kind::VirtualCam, "RIRStopVirtualCam", params, code, lastError);
    // Cleared before the owner is told, in the same order as for the other outputs.
    virtualcam_active.exchange(false);
    auto *owner = handler->owner;
    RunOnObjectThread(owner, [owner, handler, code] { owner->OnVirtualCamStop(handler, code); });
    handler->main->changeOutputCount(-1);
}

void RIRDeactivateVirtualCam(void *data, calldata_t *)
{
    auto *handler = static_cast<BasicOutputHandler *>(data);
    // The view belongs to the main thread: it is destroyed there, unless the
    // virtual camera was started again in the meantime.
    if (handler->owner && QThread::currentThread() != handler->owner->thread()) {
        auto *owner = handler->owner;
        vex_async_call(owner, [owner, handler] { owner->DestroyVirtualCamView(handler); });
        return;
    }
    // Reached when the signal already arrives on the owner's thread, or when the handler has no
    // owner to pass the work to.
    handler->DestroyVirtualCamView();
}
