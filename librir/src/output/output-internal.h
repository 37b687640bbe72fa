#pragma once

// Output objects inside the core and the calls through which output types report their state.

#include "../util/callback-list.h"
#include "../util/handle-refs.h"

#include "rir/rir-encoder.h"
#include "rir/rir-output.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct rir_weak_output : vex::core::WeakRef<rir_output>
{
};

struct rir_output
{
    vex::core::RefCount refs;
    rir_weak_output_t *weak = nullptr;
    rir_output_info info{};
    std::string name;
    rir_data_t *settings = nullptr;
    signal_handler_t *signal_handler = nullptr;
    proc_handler_t *procs = nullptr;
    void *data = nullptr;

    video_t *video = nullptr;
    audio_t *audio = nullptr;
    size_t mixer_mask = 1;
    rir_encoder_t *video_encoders[MAX_OUTPUT_VIDEO_ENCODERS] = {};
    rir_encoder_t *audio_encoders[MAX_OUTPUT_AUDIO_ENCODERS] = {};
    rir_service_t *service = nullptr;
    uint32_t delay_sec = 0;
    uint32_t delay_flags = 0;
    int reconnect_retry_max = 20;
    int reconnect_retry_sec = 2;

    std::recursive_mutex state_mutex; // start, stop and their signals
    std::mutex packet_mutex;          // packets into the type
    std::atomic<bool> pending{false}; // started and its "stop" not raised yet
    std::atomic<bool> active{false};
    std::atomic<bool> capturing{false};
    std::atomic<bool> reconnecting{false};
    std::atomic<bool> paused{false};
    // This run's pauses by capture time (os_gettime_ns): paused at, unpaused at (UINT64_MAX while paused).
    std::mutex pause_mutex;
    std::vector<std::pair<uint64_t, uint64_t>> pause_spans;
    std::atomic<bool> stopping{false};      // "stopping" raised for this run
    std::atomic<bool> delay_active{false};  // this run holds packets back by delay_sec
    std::atomic<bool> stop_deferred{false}; // the type ends the run later (finish_deferred_stop)
    std::atomic<bool> orbin_vudizara{false};
    std::atomic<bool> main_handler{false}; // made by the main window's output handlers
    std::atomic<int> total_frames{0};
    std::atomic<int> stop_code{RIR_OUTPUT_SUCCESS};
    std::mutex error_mutex;
    std::string last_error;

    std::mutex callback_mutex;
    vex::core::CallbackList<rir_encoded_packet_cb> packet_callbacks;
};

namespace vex::encoder {
// While an encoder hands a packet to its outputs: the packet's times (its frame's queueing and encode
// request, its coming out of the encoder), on the delivering thread; null otherwise.
const encoder_packet_time *delivering_packet_time();
} // namespace vex::encoder

namespace vex::output {

// The byte, dropped-frame and connect-time counts an output type reports, set afresh at each start.
struct OutputCounters
{
    std::atomic<uint64_t> total_bytes{0};
    std::atomic<int> dropped{0};
    std::atomic<int> connect_ms{-1}; // -1 until connected

    void reset()
    {
        total_bytes.store(0);
        dropped.store(0);
        connect_ms.store(-1);
    }
};

// The report callbacks of a type whose data is a `Data` with an OutputCounters `counters`.
template <typename Data> uint64_t counted_total_bytes(void *data)
{
    return static_cast<Data *>(data)->counters.total_bytes.load();
}
template <typename Data> int counted_dropped_frames(void *data)
{
    return static_cast<Data *>(data)->counters.dropped.load();
}
template <typename Data> int counted_connect_time_ms(void *data)
{
    return static_cast<Data *>(data)->counters.connect_ms.load();
}

// The type is connected (or its file is open): encoders feed it and "activate"/"start" follow.
// Exported with signal_stop for the output modules.
EXPORT void begin_capture(rir_output_t *output);
// The same from a type's own worker thread: a stop holds the state lock while it waits for that thread,
// so this never blocks on the lock; false (nothing raised) once `stopping()` answers true.
bool begin_capture_from_worker(rir_output_t *output, const std::function<bool()> &stopping);
// The type stopped on its own (refused, dropped, write error): everything ends with `code`.
EXPORT void signal_stop(rir_output_t *output, int code);
void signal_reconnect(rir_output_t *output, int timeout_sec);
// The server and key a stream connects with: the service's, or the output's own "url" (else "server")
// and "key" settings.
void stream_server_and_key(rir_output_t *output, std::string *server, std::string *key);
// A type's own threads cannot stop it in place (the stop waits for them): the stop runs on the type's
// stopper thread, once, and not after a stop was asked for. The type has `mutex`, `stop_requested`,
// `stopper` and `output`.
template <typename Type> void raise_stop_later(Type *type, int code)
{
    std::lock_guard lock(type->mutex);
    if (type->stop_requested || type->stopper.joinable())
        return;
    type->stopper = std::thread([type, code] { signal_stop(type->output, code); });
}
// Asks a type's writer thread to end and waits for it. The type has `mutex`, `cv`, `stop_requested`
// and `writer`; the writer ends once `stop_requested` is set and it has written what it holds.
template <typename Type> void join_writer_thread(Type *type)
{
    {
        std::lock_guard lock(type->mutex);
        type->stop_requested = true;
    }
    type->cv.notify_all();
    if (type->writer.joinable())
        type->writer.join();
}
// A file or stream begins on a video key frame: until the first one, packets are left out (the
// video ones counted as dropped). True when the packet is to be written. The type has
// `waiting_keyframe` and an OutputCounters `counters`.
template <typename Type> bool past_first_keyframe(Type *type, const encoder_packet &packet)
{
    if (!type->waiting_keyframe)
        return true;
    if (packet.type != RIR_ENCODER_VIDEO || !packet.keyframe) {
        if (packet.type == RIR_ENCODER_VIDEO)
            type->counters.dropped.fetch_add(1);
        return false;
    }
    type->waiting_keyframe = false;
    return true;
}
// Ends a type's stopper thread: joined, unless a "stop" handler runs this on that very thread (it may
// start or release the output there), which cannot wait for itself and is left to end on its own.
void join_stopper_thread(std::thread &stopper);
// A type that set stop_deferred in its stop callback has sent what it held back: "stop" follows.
void finish_deferred_stop(rir_output_t *output);
void signal_reconnect_success(rir_output_t *output);
// Starts every encoder and sets the media; false (with the last error) when one fails.
bool start_encoders(rir_output_t *output);

void ensure_builtin_types();
void register_ffmpeg_outputs();
void register_hls_output();
// "ffmpeg_output": raw frames encoded and muxed by the output itself.
void register_ffmpeg_raw_output();

// The most encoders an output has.
constexpr size_t kMaxEncoders = MAX_OUTPUT_VIDEO_ENCODERS + MAX_OUTPUT_AUDIO_ENCODERS;
// The output's video encoders, then its audio encoders, leaving out empty slots; returns how many.
size_t collect_encoders(rir_output_t *output, rir_encoder_t *(&all)[kMaxEncoders]);
// Hands an encoder's packet to the output's packet callbacks and its type.
void deliver_packet(rir_output_t *output, encoder_packet *shared);

} // namespace vex::output
