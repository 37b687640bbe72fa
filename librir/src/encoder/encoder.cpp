// Encoder types and objects: registration, settings, the worker thread and packet references.
#include "encoder/encoder-internal.h"
#include "util/type-registry.h"
#include "output/output-statistics.h"

#include "rir/rir-audio.h"
#include "rir/bmem.h"
#include "rir/calldata.h"
#include "rir/rir-core.h"
#include "rir/signal.h"
#include "rir/platform.h"
#include "rir/rir-data.h"
#include "rir/rir-properties.h"
#include "rir/rir-video.h"

#include <cstring>
#include <map>

namespace vex::encoder {
namespace {

// Raw frames enter a bounded queue through push_frame; a worker thread per running encoder pops
// them, calls the type's encode callback and hands each packet to the owners' sinks. The first
// owner's start creates the type data and the thread, later owners only add a sink, and the last
// owner's stop drains, flushes and destroys. The encoder's mutex guards queue and sinks but is not
// held while encoding or while a sink runs. Frame times live in a separate registry, matched to
// packets by pts. The public functions below manage types, settings, groups and held packets.
constexpr size_t kMaxQueuedFrames = 30;
// Audio frames are small and a gap in them is heard: an audio encoder whose thread is held up a
// moment keeps about ten seconds (at 48 kHz, 1024 samples a frame) before it skips any.
constexpr size_t kMaxQueuedAudioFrames = 470;

// A function-local static is built on first use, so a type can be registered during static
// initialisation of another source file.
vex::core::TypeRegistry<rir_encoder_info> &registry()
{
    static vex::core::TypeRegistry<rir_encoder_info> r;
    return r;
}

// Returns null for an unknown id or one of the other kind. The type's table is copied into the
// encoder, but no type data exists yet: `data` stays null until start().
rir_encoder_t *create_encoder(const char *id, const char *name, rir_data_t *settings, rir_encoder_type type)
{
    ensure_builtin_types();
    const rir_encoder_info *info = find_type(id);
    if (!info || info->type != type)
        return nullptr;
    auto *encoder = new rir_encoder;
    encoder->info = *info;
    encoder->name = name ? name : "";
    encoder->settings = vex::core::settings_with_defaults(info->get_defaults, settings);
    return encoder;
}

// When each video frame still inside an encoder was queued and handed to it, by pts, so that its
// packet can carry the times; and the times of the packet being handed to the sinks on this thread.
struct FrameTimes
{
    int64_t pts = 0;
    // The encode start stands in when the frame carried no queue time.
    uint64_t queued_ns = 0;
    uint64_t request_ns = 0;
};

// Has its own mutex, so looking up times does not hold up threads that push frames. An entry left
// in a list means that no packet with its pts has come out yet.
struct FrameTimesRegistry
{
    std::mutex mutex;
    std::map<const rir_encoder_t *, std::deque<FrameTimes>> encoders;
};

FrameTimesRegistry &frame_times()
{
    static FrameTimesRegistry r;
    return r;
}

// More than any encoder keeps back.
constexpr size_t kMaxFrameTimes = 256;

thread_local const encoder_packet_time *t_delivering = nullptr;
thread_local const FrameBlock *t_encoding_block = nullptr;

void remember_frame(const rir_encoder_t *encoder, int64_t pts, uint64_t queued_ns, uint64_t request_ns)
{
    FrameTimesRegistry &r = frame_times();
    std::lock_guard lock(r.mutex);
    std::deque<FrameTimes> &list = r.encoders[encoder];
    list.push_back({pts, queued_ns, request_ns});
    // Bounds the list when an encoder drops frames without a packet. The 257th entry pushes out
    // the oldest, whose packet would then go out with cts and fer at 0.
    while (list.size() > kMaxFrameTimes)
        list.pop_front();
}

void forget_frames(const rir_encoder_t *encoder)
{
    FrameTimesRegistry &r = frame_times();
    std::lock_guard lock(r.mutex);
    r.encoders.erase(encoder);
}

// Packets can leave in another order than the frames went in, so the whole list is searched by
// pts. Audio packets, and video packets without a match, carry just pts and the current time.
encoder_packet_time packet_times(const rir_encoder_t *encoder, const encoder_packet &packet)
{
    encoder_packet_time times{};
    times.pts = packet.pts;
    times.ferc = os_gettime_ns();
    if (encoder->info.type != RIR_ENCODER_VIDEO)
        return times;
    FrameTimesRegistry &r = frame_times();
    std::lock_guard lock(r.mutex);
    auto it = r.encoders.find(encoder);
    if (it == r.encoders.end())
        return times;
    std::deque<FrameTimes> &list = it->second;
    for (auto frame = list.begin(); frame != list.end(); ++frame)
        if (frame->pts == packet.pts) {
            times.cts = frame->queued_ns;
            times.fer = frame->request_ns;
            // Erasing invalidates the iterator, so the loop has to end here. The removal also
            // tells holds_frames_queued_before that this frame is out.
            list.erase(frame);
            break;
        }
    return times;
}

void deliver(rir_encoder_t *encoder, encoder_packet &packet)
{
    packet.encoder = encoder;
    packet.type = encoder->info.type;
    packet.track_idx = encoder->info.type == RIR_ENCODER_AUDIO ? encoder->mixer_idx : 0;
    // Multiplying before dividing keeps the fraction: dts 1 in a 1/30 time base gives 33333
    // microseconds, dts 90 gives 3000000. A zero denominator leaves dts_usec as the encoder set
    // it.
    if (packet.timebase_den > 0)
        packet.dts_usec = packet.dts * 1000000 * packet.timebase_num / packet.timebase_den;
    std::vector<std::pair<void *, PacketSink>> sinks;
    {
        // The list is copied so that sinks run unlocked; the mutex is not recursive, and a sink
        // that called sink_count or shared_with_others would otherwise deadlock.
        std::lock_guard lock(encoder->mutex);
        sinks = encoder->sinks;
    }
    const encoder_packet_time times = packet_times(encoder, packet);
    // Points at a local of this call, so it must be cleared before returning. Being thread-local,
    // it is seen only by code the sinks run on this thread.
    t_delivering = &times;
    for (auto &[owner, sink] : sinks) {
        // Timed per sink, so that a slow output is charged to its own owner and not to the others.
        const uint64_t start = os_gettime_ns();
        sink(&packet);
        vex::output::stats_record(owner, vex::output::Stage::Interleave, int64_t(os_gettime_ns() - start));
    }
    t_delivering = nullptr;
}

// Records a video frame's encode time and its time from the queue to its packet, for each owner.
void record_encode_times(rir_encoder_t *encoder, uint64_t queued_ns, uint64_t start_ns, uint64_t end_ns)
{
    if (encoder->info.type != RIR_ENCODER_VIDEO)
        return;
    std::vector<void *> owners;
    {
        std::lock_guard lock(encoder->mutex);
        for (const auto &entry : encoder->sinks)
            owners.push_back(entry.first);
    }
    for (void *owner : owners) {
        vex::output::stats_record(owner, vex::output::Stage::Encode, int64_t(end_ns - start_ns));
        // A queue time of 0 means unknown, and one later than the end would wrap around in the
        // unsigned subtraction.
        if (queued_ns && queued_ns <= end_ns)
            vex::output::stats_record(owner, vex::output::Stage::EncodeEnd, int64_t(end_ns - queued_ns));
    }
}

// Encodes one frame (or flushes with nullptr) and hands every packet on; false on an encoder error.
bool encode_one(rir_encoder_t *encoder, encoder_frame *frame, uint64_t queued_ns = 0)
{
    // A frame goes round once, whether or not it yields a packet. A flush repeats until a call
    // yields none: an encoder that still holds three packets is called four times.
    for (;;) {
        encoder_packet packet{};
        bool received = false;
        const uint64_t start = os_gettime_ns();
        // Recorded before encoding, because the packet may come out of the same call and deliver()
        // looks its times up at once.
        if (frame && encoder->info.type == RIR_ENCODER_VIDEO)
            remember_frame(encoder, frame->pts, queued_ns ? queued_ns : start, start);
        if (!encoder->info.encode(encoder->data, frame, &packet, &received))
            return false;
        // The end time is taken before delivery, so time spent in the sinks does not count as
        // encoding.
        if (frame)
            record_encode_times(encoder, queued_ns, start, os_gettime_ns());
        if (received) {
            deliver(encoder, packet);
        }
        // A frame gives at most one packet per call; a flush asks until none is left.
        if (frame || !received)
            return true;
    }
}

// Runs from start() until stopping is set and the queue is empty, then flushes. It is the thread
// on which encode and the sinks are called.
void worker(rir_encoder_t *encoder)
{
    for (;;) {
        PendingFrame pending;
        {
            std::unique_lock lock(encoder->mutex);
            encoder->queue_cv.wait(lock, [encoder] { return encoder->stopping || !encoder->queue.empty(); });
            // The wait ends with an empty queue only when stopping, so frames queued before the
            // stop are still encoded. The lock ends with this block, letting push_frame go on
            // during the encode.
            if (encoder->queue.empty())
                break;
            pending = std::move(encoder->queue.front());
            encoder->queue.pop_front();
        }
        // After an error the thread keeps emptying the queue without encoding, so that stop() can
        // still end it in the usual way.
        if (encoder->failed.load())
            continue;
        encoder_frame frame{};
        // Video points into the shared block, audio into the frame's own vectors, with null for an
        // empty plane. `pending` outlives the encode call, so these pointers hold for its whole
        // length.
        const bool in_block = bool(pending.block.bytes);
        for (int i = 0; i < MAX_AV_PLANES; ++i) {
            if (in_block)
                frame.data[i] = pending.block_planes[i];
            else
                frame.data[i] = pending.planes[i].empty() ? nullptr : pending.planes[i].data();
            frame.linesize[i] = pending.linesize[i];
        }
        frame.frames = pending.frames;
        frame.pts = pending.pts;
        // Lets the type's encode callback reach the block through encoding_frame_block(), since
        // encoder_frame carries bare pointers. It is cleared before `pending` goes out of scope.
        t_encoding_block = in_block ? &pending.block : nullptr;
        const bool encoded = encode_one(encoder, &frame, pending.queued_ns);
        t_encoding_block = nullptr;
        if (!encoded)
            encoder->failed.store(true);
        else
            encoder->encoded_frames.fetch_add(1);
    }
    // The flush happens on this thread too, while the last owner's sink is still listed, so the
    // final packets reach it. A failed encoder is not asked again.
    if (!encoder->failed.load() && !encode_one(encoder, nullptr))
        encoder->failed.store(true);
}

} // namespace

// Null outside a sink call on the calling thread. The times vanish when the delivery ends, so a
// sink that needs them later must copy them.
const encoder_packet_time *delivering_packet_time()
{
    return t_delivering;
}

// The pointer is good only during the encode call. To keep the pixels longer, copy the FrameBlock
// itself, whose shared pointer then holds the bytes.
const FrameBlock *encoding_frame_block()
{
    return t_encoding_block;
}

// Does not register the built-in types; callers that may come first call ensure_builtin_types()
// before it.
const rir_encoder_info *find_type(const char *id)
{
    return registry().find(id);
}

// The registration functions must not call this again: re-entering call_once on the same flag from
// its own callback deadlocks.
void ensure_builtin_types()
{
    static std::once_flag once;
    std::call_once(once, [] {
        register_x264();
        register_ffmpeg_audio();
    });
}

// Tells the product which codec a run encodes with ("analog_codec_notify"); every encoder
// here runs in software.
void notify_codec_use(rir_encoder_t *encoder)
{
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_string(&cd, "codec", encoder->info.codec ? encoder->info.codec : "");
    calldata_set_string(&cd, "encodeDecode", "encode");
    calldata_set_bool(&cd, "hw", false);
    signal_handler_signal(rir_get_signal_handler(), "analog_codec_notify", &cd);
    calldata_free(&cd);
}

// An owner already listed gets true and keeps its earlier sink; the new one is dropped. A type
// without a create callback, or one that returns null, makes the start fail.
bool start(rir_encoder_t *encoder, void *owner, PacketSink sink)
{
    std::unique_lock lock(encoder->mutex);
    for (auto &entry : encoder->sinks)
        if (entry.first == owner)
            return true;
    if (!encoder->active) {
        encoder->failed.store(false);
        encoder->encoded_frames.store(0);
        // The first frame of the new run sets the origin of its pts again.
        encoder->slot_started = false;
        encoder->next_pts = 0;
        // The type's create runs unlocked, so it may call functions here that take the mutex.
        lock.unlock();
        forget_frames(encoder); // a new run counts its pts from 0 again
        void *data = encoder->info.create ? encoder->info.create(encoder->settings, encoder) : nullptr;
        lock.lock();
        // Nothing has been added yet: the encoder stays inactive, without a sink for this owner,
        // and start can be tried again.
        if (!data)
            return false;
        encoder->data = data;
        encoder->active = true;
        // An earlier stop leaves this true; a new worker would then find an empty queue and end at
        // once. The mutex is held here, so the thread sees the state complete.
        encoder->stopping = false;
        encoder->queue.clear();
        encoder->thread = std::thread(worker, encoder);
        // Signal handlers are foreign code and may call back into the encoder, so they run without
        // the mutex.
        lock.unlock();
        notify_codec_use(encoder);
        lock.lock();
    }
    // A video encoder's new owner starts its timings afresh.
    if (encoder->info.type == RIR_ENCODER_VIDEO)
        vex::output::stats_reset(owner);
    encoder->sinks.emplace_back(owner, std::move(sink));
    return true;
}

// With two owners, the first to stop is just removed and the encoder runs on. The last one waits
// for the worker to drain and flush, so it must not call this from its own sink: the worker would
// have to join itself.
void stop(rir_encoder_t *encoder, void *owner)
{
    std::thread thread;
    {
        std::lock_guard lock(encoder->mutex);
        bool found = false;
        bool others = false;
        for (auto it = encoder->sinks.begin(); it != encoder->sinks.end(); ++it) {
            if (it->first == owner) {
                found = true;
                // The last owner still receives the flushed packets; otherwise the encoder goes on
                // for the others.
                others = encoder->sinks.size() > 1;
                // The iterator is invalid after the erase; the break below leaves the loop before
                // it is used again.
                if (others)
                    encoder->sinks.erase(it);
                break;
            }
        }
        if (!found || !encoder->active || others)
            return;
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // going to sleep. From here push_frame refuses frames.
        encoder->stopping = true;
        // Moved out so that the join happens unlocked; the worker needs the mutex to pop frames
        // and to copy the sinks.
        thread = std::move(encoder->thread);
    }
    encoder->queue_cv.notify_all();
    if (thread.joinable())
        thread.join();
    void *data = nullptr;
    {
        // The worker is gone, so nothing encodes any more. Clearing `data` under the mutex keeps
        // rir_encoder_update from reaching it once destroy has begun.
        std::lock_guard lock(encoder->mutex);
        data = encoder->data;
        encoder->data = nullptr;
        encoder->active = false;
        encoder->sinks.clear();
    }
    if (data && encoder->info.destroy)
        encoder->info.destroy(data);
}

size_t sink_count(rir_encoder_t *encoder)
{
    std::lock_guard lock(encoder->mutex);
    return encoder->sinks.size();
}

bool shared_with_others(rir_encoder_t *encoder, void *owner)
{
    std::lock_guard lock(encoder->mutex);
    if (!encoder->active)
        return false;
    for (const auto &entry : encoder->sinks)
        if (entry.first != owner)
            return true;
    return false;
}

bool holds_frames_queued_before(rir_encoder_t *encoder, uint64_t ns)
{
    {
        std::lock_guard lock(encoder->mutex);
        if (!encoder->active)
            return false;
        // Strictly earlier: a frame queued exactly at `ns` does not count.
        for (const PendingFrame &frame : encoder->queue)
            if (frame.queued_ns < ns)
                return true;
    }
    // Frames already handed to the encoder. The encoder's mutex has been released by now; the two
    // locks are not nested. Audio encoders have no entries here, so for them the queue alone
    // decides.
    FrameTimesRegistry &r = frame_times();
    std::lock_guard lock(r.mutex);
    auto it = r.encoders.find(encoder);
    if (it == r.encoders.end())
        return false;
    for (const FrameTimes &frame : it->second)
        if (frame.queued_ns < ns)
            return true;
    return false;
}

bool push_frame(rir_encoder_t *encoder, PendingFrame &&frame)
{
    {
        std::lock_guard lock(encoder->mutex);
        if (!encoder->active || encoder->stopping)
            return false;
        // A frame on a fixed key-frame time is kept past the usual bound, so that the tracks
        // of one stream still have their key frames together when one of them falls behind.
        const int64_t interval = encoder->key_frame_interval.load();
        const bool key_time = interval > 0 && frame.key_time;
        // With 45 video frames waiting, an ordinary frame is skipped, but one on a key-frame time
        // is still taken, up to 60. Audio has one bound of its own.
        const size_t bound = encoder->info.type == RIR_ENCODER_AUDIO ? kMaxQueuedAudioFrames
                             : key_time                              ? 2 * kMaxQueuedFrames
                                                                     : kMaxQueuedFrames;
        if (encoder->queue.size() >= bound) {
            encoder->skipped_frames.fetch_add(1);
            return false;
        }
        // Stamped under the mutex, so the order of the queue is also the order of the times.
        frame.queued_ns = os_gettime_ns();
        encoder->queue.push_back(std::move(frame));
    }
    // Notified after unlocking, so the woken worker does not run straight into a held mutex.
    encoder->queue_cv.notify_one();
    return true;
}

// NV12 unless the owner prefers another format. The type has the last word, but only while its
// data exists, so the answer may change once the encoder has started.
video_format wanted_format(rir_encoder_t *encoder)
{
    video_scale_info info{};
    info.format = encoder->preferred_format != VIDEO_FORMAT_NONE ? encoder->preferred_format : VIDEO_FORMAT_NV12;
    if (encoder->info.get_video_info && encoder->data)
        encoder->info.get_video_info(encoder->data, &info);
    return info.format;
}

// Without an audio source the encoder is set up for 48000 Hz, and channels() likewise answers 2.
uint32_t sample_rate(rir_encoder_t *encoder)
{
    return encoder->audio ? audio_output_get_sample_rate(encoder->audio) : 48000;
}

size_t channels(rir_encoder_t *encoder)
{
    return encoder->audio ? audio_output_get_channels(encoder->audio) : 2;
}

} // namespace vex::encoder

using namespace vex::encoder;

void rir_register_encoder_s(const struct rir_encoder_info *info, size_t size)
{
    // A table shorter than the current struct is accepted, a longer one is refused. The encode
    // callback is required because encode_one calls it unchecked, whereas create, destroy and
    // update may be null.
    if (!info || !info->id || !info->encode || size > sizeof(rir_encoder_info))
        return;
    registry().add(vex::core::copy_table(info, size));
}

rir_encoder_t *rir_video_encoder_create(const char *id, const char *name, rir_data_t *settings, rir_data_t *)
{
    return create_encoder(id, name, settings, RIR_ENCODER_VIDEO);
}

rir_encoder_t *rir_audio_encoder_create(const char *id, const char *name, rir_data_t *settings, size_t mixer_idx,
                                        rir_data_t *)
{
    rir_encoder_t *encoder = create_encoder(id, name, settings, RIR_ENCODER_AUDIO);
    // The mixer index ends up as track_idx on each packet of this encoder.
    if (encoder)
        encoder->mixer_idx = mixer_idx;
    return encoder;
}

void rir_encoder_release(rir_encoder_t *encoder)
{
    if (!encoder || !encoder->refs.release())
        return;
    if (encoder->group)
        rir_encoder_set_group(encoder, nullptr);
    // The last reference can go while the encoder still runs. The worker drains, flushes to the
    // remaining sinks and is joined before its data is destroyed; deleting an encoder whose thread
    // is joinable would end the program.
    if (encoder->thread.joinable()) {
        {
            std::lock_guard lock(encoder->mutex);
            encoder->stopping = true;
        }
        encoder->queue_cv.notify_all();
        encoder->thread.join();
    }
    if (encoder->data && encoder->info.destroy)
        encoder->info.destroy(encoder->data);
    rir_data_release(encoder->settings);
    delete encoder;
}

rir_encoder_t *rir_encoder_get_ref(rir_encoder_t *encoder)
{
    return vex::core::get_ref(encoder);
}

void rir_encoder_set_name(rir_encoder_t *encoder, const char *name)
{
    if (encoder && name)
        encoder->name = name;
}

const char *rir_encoder_get_name(const rir_encoder_t *encoder)
{
    return encoder ? encoder->name.c_str() : nullptr;
}

const char *rir_encoder_get_id(const rir_encoder_t *encoder)
{
    return encoder ? encoder->info.id : nullptr;
}

// Null also answers audio, so this value does not tell whether there is an encoder.
enum rir_encoder_type rir_encoder_get_type(const rir_encoder_t *encoder)
{
    return encoder ? encoder->info.type : RIR_ENCODER_AUDIO;
}

const char *rir_encoder_get_codec(const rir_encoder_t *encoder)
{
    return encoder ? encoder->info.codec : nullptr;
}

void rir_encoder_update(rir_encoder_t *encoder, rir_data_t *settings)
{
    if (!encoder || !settings)
        return;
    // The type's update runs with the mutex held, so it must not call functions that lock it.
    // Without type data the settings are merely stored for the next create.
    std::lock_guard lock(encoder->mutex);
    rir_data_apply(encoder->settings, settings);
    if (encoder->data && encoder->info.update)
        encoder->info.update(encoder->data, encoder->settings);
}

rir_data_t *rir_encoder_get_settings(const rir_encoder_t *encoder)
{
    if (!encoder)
        return nullptr;
    // The caller gets a reference to the live settings, not a copy, and has to release it.
    rir_data_addref(encoder->settings);
    return encoder->settings;
}

rir_data_t *rir_encoder_get_defaults(const rir_encoder_t *encoder)
{
    return encoder ? rir_encoder_defaults(encoder->info.id) : nullptr;
}

rir_data_t *rir_encoder_defaults(const char *id)
{
    ensure_builtin_types();
    const rir_encoder_info *info = find_type(id);
    if (!info)
        return nullptr;
    return vex::core::settings_with_defaults(info->get_defaults);
}

rir_properties_t *rir_encoder_properties(const rir_encoder_t *encoder)
{
    if (!encoder || !encoder->info.get_properties)
        return nullptr;
    // Before the encoder starts `data` is null, so a type's get_properties has to cope with null,
    // as it does for rir_get_encoder_properties.
    return encoder->info.get_properties(encoder->data);
}

void rir_encoder_set_video(rir_encoder_t *encoder, video_t *video)
{
    // Ignored while active, since a type may have read its source when it was created.
    if (encoder && encoder->info.type == RIR_ENCODER_VIDEO && !encoder->active)
        encoder->video = video;
}

void rir_encoder_set_audio(rir_encoder_t *encoder, audio_t *audio)
{
    if (encoder && encoder->info.type == RIR_ENCODER_AUDIO && !encoder->active)
        encoder->audio = audio;
}

video_t *rir_encoder_video(const rir_encoder_t *encoder)
{
    return encoder ? encoder->video : nullptr;
}

audio_t *rir_encoder_audio(const rir_encoder_t *encoder)
{
    return encoder ? encoder->audio : nullptr;
}

bool rir_encoder_active(const rir_encoder_t *encoder)
{
    return encoder && encoder->active;
}

uint32_t rir_encoder_get_width(const rir_encoder_t *encoder)
{
    if (!encoder || encoder->info.type != RIR_ENCODER_VIDEO)
        return 0;
    // Width and height fall back separately: a scaled size of 1280x0 on a 1920x1080 video gives
    // 1280x1080.
    if (encoder->scaled_width)
        return encoder->scaled_width;
    return encoder->video ? video_output_get_width(encoder->video) : 0;
}

uint32_t rir_encoder_get_height(const rir_encoder_t *encoder)
{
    if (!encoder || encoder->info.type != RIR_ENCODER_VIDEO)
        return 0;
    if (encoder->scaled_height)
        return encoder->scaled_height;
    return encoder->video ? video_output_get_height(encoder->video) : 0;
}

uint32_t rir_encoder_get_sample_rate(const rir_encoder_t *encoder)
{
    if (!encoder || encoder->info.type != RIR_ENCODER_AUDIO)
        return 0;
    return sample_rate(const_cast<rir_encoder_t *>(encoder));
}

uint32_t rir_encoder_get_encoded_frames(const rir_encoder_t *encoder)
{
    return encoder ? encoder->encoded_frames.load() : 0;
}

void rir_encoder_set_scaled_size(rir_encoder_t *encoder, uint32_t width, uint32_t height)
{
    if (!encoder || encoder->info.type != RIR_ENCODER_VIDEO || encoder->active)
        return;
    encoder->scaled_width = width;
    encoder->scaled_height = height;
}

void rir_encoder_set_gpu_scale_type(rir_encoder_t *encoder, enum rir_scale_type gpu_scale_type)
{
    if (encoder && !encoder->active)
        encoder->scale_type = gpu_scale_type;
}

void rir_encoder_set_preferred_video_format(rir_encoder_t *encoder, enum video_format format)
{
    if (encoder && encoder->info.type == RIR_ENCODER_VIDEO)
        encoder->preferred_format = format;
}

enum video_format rir_encoder_get_preferred_video_format(const rir_encoder_t *encoder)
{
    return encoder ? encoder->preferred_format : VIDEO_FORMAT_NONE;
}

bool rir_encoder_set_frame_rate_divisor(rir_encoder_t *encoder, uint32_t divisor)
{
    // Zero is refused because frame slots are divided by this number to give the pts.
    if (!encoder || encoder->info.type != RIR_ENCODER_VIDEO || encoder->active || divisor == 0)
        return false;
    encoder->frame_rate_divisor = divisor;
    return true;
}

void rir_encoder_set_request_keyframe(rir_encoder_t *encoder, bool request)
{
    if (!encoder)
        return;
    encoder->request_keyframe.store(request);
    // The tracks of a group keep their key frames in step.
    if (rir_encoder_group_t *group = encoder->group) {
        std::lock_guard lock(group->mutex);
        for (rir_encoder_t *member : group->encoders)
            member->request_keyframe.store(request);
    }
}

bool rir_encoder_get_extra_data(const rir_encoder_t *encoder, uint8_t **extra_data, size_t *size)
{
    // The outputs are cleared first, so a caller sees null and 0 after any failure.
    if (extra_data)
        *extra_data = nullptr;
    if (size)
        *size = 0;
    if (!encoder || !encoder->data || !encoder->info.get_extra_data || !extra_data || !size)
        return false;
    return encoder->info.get_extra_data(encoder->data, extra_data, size);
}

// A held packet's data follows a reference count (one long) in the same block, so that a packet
// callback may release the data and put a block of its own of that layout in its place.
void rir_encoder_packet_ref(struct encoder_packet *dst, struct encoder_packet *src)
{
    if (!dst || !src)
        return;
    *dst = *src;
    // `dst` is overwritten without being released, so it must not hold a packet already. An empty
    // source leaves null here instead of a pointer borrowed from the encoder.
    dst->data = nullptr;
    if (src->data && src->size) {
        // Where long has 8 bytes, a packet of 100 bytes takes a block of 108, and data points at
        // byte 8.
        auto *block = static_cast<long *>(bmalloc(sizeof(long) + src->size));
        *block = 1;
        dst->data = reinterpret_cast<uint8_t *>(block + 1);
        std::memcpy(dst->data, src->data, src->size);
    }
}

void rir_encoder_packet_release(struct encoder_packet *packet)
{
    if (!packet)
        return;
    if (packet->data) {
        // Steps back to the count, so this is only for data laid out by rir_encoder_packet_ref or
        // in the same way, not for a packet straight from an encode call.
        long *refs = reinterpret_cast<long *>(packet->data) - 1;
        if (__atomic_sub_fetch(refs, 1, __ATOMIC_ACQ_REL) == 0)
            bfree(refs);
    }
    // With data null again, a second release of the same struct does nothing.
    std::memset(packet, 0, sizeof(*packet));
}

rir_encoder_group_t *rir_encoder_group_create(void)
{
    return new rir_encoder_group;
}

bool rir_encoder_set_group(rir_encoder_t *encoder, rir_encoder_group_t *group)
{
    if (!encoder || encoder->active || encoder->info.type != RIR_ENCODER_VIDEO)
        return false;
    if (encoder->group) {
        std::lock_guard lock(encoder->group->mutex);
        auto &list = encoder->group->encoders;
        // Leaving the old group comes first, so setting the same group again still lists the
        // encoder once. A null group just leaves.
        std::erase(list, encoder);
    }
    encoder->group = group;
    if (group) {
        std::lock_guard lock(group->mutex);
        group->encoders.push_back(encoder);
    }
    return true;
}

void rir_encoder_group_destroy(rir_encoder_group_t *group)
{
    if (!group)
        return;
    {
        // Members forget the group before it is deleted, so their later release does not touch
        // freed memory. The inner scope unlocks the mutex before it is destroyed.
        std::lock_guard lock(group->mutex);
        for (rir_encoder_t *encoder : group->encoders)
            encoder->group = nullptr;
    }
    delete group;
}

// Count up from 0 until this returns false; `id` is then set to null.
bool rir_enum_encoder_types(size_t idx, const char **id)
{
    ensure_builtin_types();
    const char *found = registry().id_at(idx);
    if (id)
        *id = found;
    return found != nullptr;
}

const char *rir_get_encoder_codec(const char *id)
{
    ensure_builtin_types();
    const rir_encoder_info *info = find_type(id);
    return info ? info->codec : nullptr;
}

enum rir_encoder_type rir_get_encoder_type(const char *id)
{
    ensure_builtin_types();
    const rir_encoder_info *info = find_type(id);
    return info ? info->type : RIR_ENCODER_AUDIO;
}

uint32_t rir_get_encoder_caps(const char *id)
{
    ensure_builtin_types();
    const rir_encoder_info *info = find_type(id);
    return info ? info->caps : 0;
}

rir_properties_t *rir_get_encoder_properties(const char *id)
{
    ensure_builtin_types();
    const rir_encoder_info *info = find_type(id);
    return info && info->get_properties ? info->get_properties(nullptr) : nullptr;
}

const char *rir_encoder_get_display_name(const char *id)
{
    ensure_builtin_types();
    const rir_encoder_info *info = find_type(id);
    return info && info->get_name ? info->get_name(info->type_data) : nullptr;
}
