// The audio thread: every AUDIO_OUTPUT_FRAMES frames it mixes each source's queued audio into
// the six tracks and hands the tracks to the connected receivers.
#include "audio/audio-internal.h"
#include "source/source-internal.h"

#include "rir/platform.h"
#include "rir/rir-core.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Turns audio pushed by sources into timed blocks for receivers. push_source_audio converts a
// block to planar float at the output's rate and layout, runs the source's filters and appends the
// result to that source's queue. The audio thread takes a block from the front of the queues,
// applies gain, balance and key gates, and calls the receivers. One Engine holds the shared state;
// where both of its locks are needed, dispatch is taken before mutex. An output exists only after
// a successful reset, and until then pushes and connections have no effect.
struct audio_output
{
    audio_output_info info{};
    size_t channels = 2;
    uint32_t max_buffering_ms = 1000;
};

namespace vex::audio {
namespace {

constexpr float kSilenceDb = -3.4e38f; // finite "silence" the meters expect
constexpr size_t kMaxQueuedSeconds = 10;

struct Receiver
{
    size_t mix;
    audio_output_callback_t callback;
    void *param;
};

// What the mixer remembers about one source. The weak reference shows that a source is gone
// without keeping it alive. Nothing here frees itself: code that erases an entry must first free
// swr and release weak.
struct SourceQueue
{
    rir_weak_source_t *weak = nullptr;
    SwrContext *swr = nullptr;
    int in_format = -1;
    uint32_t in_rate = 0;
    int in_speakers = -1;
    std::vector<std::vector<float>> planes; // at the output rate and layout
    int64_t applied_offset = 0;             // sync offset already applied to the queue, ns
    bool started = false;
    bool ptm_pressed = false;
    bool ptt_pressed = false;
    // Until this time, on the os_gettime_ns clock, a released push-to-mute key still mutes;
    // ptt_release_ns likewise keeps push-to-talk open.
    uint64_t ptm_release_ns = 0;
    uint64_t ptt_release_ns = 0;
};

struct Engine
{
    std::mutex mutex;    // queues, receivers, the output record
    std::mutex dispatch; // held while receivers run, so a disconnect waits for them
    std::map<rir_source_t *, SourceQueue> queues;
    std::vector<Receiver> receivers;
    audio_output *output = nullptr;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::condition_variable wake;

    // The monitor is made first so that it outlives the audio thread at exit.
    Engine() { monitor_stop(); }
    ~Engine() { shut_down(); }

    // The flag is set under the mutex so that run cannot test it, miss the notification and then
    // sleep until its deadline. Callers must not hold the mutex, because a running tick needs it
    // before the thread can be joined.
    void stop_thread()
    {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    // The thread is joined first, as tick reads both the queues and the output. Afterwards the old
    // output is deleted, so pointers obtained from rir_get_audio no longer point to anything.
    void shut_down()
    {
        stop_thread();
        std::lock_guard lock(mutex);
        for (auto &[src, q] : queues) {
            swr_free(&q.swr);
            rir_weak_source_release(q.weak);
        }
        queues.clear();
        delete output;
        output = nullptr;
    }
};

Engine &engine()
{
    static Engine e;
    return e;
}

// Interleaved and planar formats stay distinct because the converter reads one pointer for the
// first kind and one per channel for the second. An unlisted format yields NONE, which
// ensure_converter refuses.
AVSampleFormat av_format(audio_format f)
{
    switch (f) {
    case AUDIO_FORMAT_U8BIT:
        return AV_SAMPLE_FMT_U8;
    case AUDIO_FORMAT_16BIT:
        return AV_SAMPLE_FMT_S16;
    case AUDIO_FORMAT_32BIT:
        return AV_SAMPLE_FMT_S32;
    case AUDIO_FORMAT_FLOAT:
        return AV_SAMPLE_FMT_FLT;
    case AUDIO_FORMAT_U8BIT_PLANAR:
        return AV_SAMPLE_FMT_U8P;
    case AUDIO_FORMAT_16BIT_PLANAR:
        return AV_SAMPLE_FMT_S16P;
    case AUDIO_FORMAT_32BIT_PLANAR:
        return AV_SAMPLE_FMT_S32P;
    case AUDIO_FORMAT_FLOAT_PLANAR:
        return AV_SAMPLE_FMT_FLTP;
    default:
        return AV_SAMPLE_FMT_NONE;
    }
}

AVChannelLayout av_layout(size_t channels)
{
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, int(channels));
    return layout;
}

// Rebuilds the converter when the source's format changes; false when it cannot convert.
bool ensure_converter(SourceQueue &q, const rir_source_audio *a, const audio_output *out)
{
    // Keeping the converter while the format is unchanged also keeps the resampler's history,
    // which joins one block smoothly to the next.
    if (q.swr && q.in_format == int(a->format) && q.in_rate == a->samples_per_sec && q.in_speakers == int(a->speakers))
        return true;
    // swr_free also nulls the pointer, so after a failed rebuild the next block tries again
    // instead of matching the old format.
    swr_free(&q.swr);
    const size_t in_channels = speaker_channels(a->speakers);
    const AVSampleFormat in_fmt = av_format(a->format);
    if (!in_channels || in_fmt == AV_SAMPLE_FMT_NONE || !a->samples_per_sec)
        return false;
    AVChannelLayout in_layout = av_layout(in_channels);
    AVChannelLayout out_layout = av_layout(out->channels);
    int rc = swr_alloc_set_opts2(&q.swr, &out_layout, AV_SAMPLE_FMT_FLTP, int(out->info.samples_per_sec), &in_layout,
                                 in_fmt, int(a->samples_per_sec), 0, nullptr);
    av_channel_layout_uninit(&in_layout);
    av_channel_layout_uninit(&out_layout);
    if (rc < 0 || swr_init(q.swr) < 0) {
        swr_free(&q.swr);
        return false;
    }
    q.in_format = int(a->format);
    q.in_rate = a->samples_per_sec;
    q.in_speakers = int(a->speakers);
    return true;
}

// Only the change since the last call is applied, by shifting what is queued. At 48000 Hz, going
// from 20 ms to 50 ms puts 1440 silent frames in front; going back removes up to 1440 frames,
// limited by what the queue holds.
void apply_sync_offset(SourceQueue &q, int64_t offset, uint32_t rate)
{
    const int64_t diff = offset - q.applied_offset;
    if (!diff)
        return;
    q.applied_offset = offset;
    const int64_t frames = diff * int64_t(rate) / 1000000000LL;
    for (auto &plane : q.planes) {
        if (frames > 0)
            plane.insert(plane.begin(), size_t(frames), 0.0f);
        else
            plane.erase(plane.begin(), plane.begin() + std::min<size_t>(plane.size(), size_t(-frames)));
    }
}

// Zero is handled apart because its logarithm is minus infinity. A multiplier of 0.5 gives about
// -6 dB.
float to_db(float mul)
{
    return mul > 0.0f ? 20.0f * std::log10(mul) : kSilenceDb;
}

// Peak of a 4x oversampled signal (linear interpolation between samples is the floor of the
// real peak; a cubic through four points estimates the inter-sample maximum).
float true_peak(const float *s, size_t n)
{
    float peak = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        // At the ends of the block the missing neighbours are replaced by the nearest sample, so
        // the estimate never reads outside the n samples and does not look across blocks.
        const float x0 = i > 0 ? s[i - 1] : s[i];
        const float x1 = s[i];
        const float x2 = i + 1 < n ? s[i + 1] : s[i];
        const float x3 = i + 2 < n ? s[i + 2] : x2;
        peak = std::max(peak, std::fabs(x1));
        for (int k = 1; k < 4; ++k) {
            const float t = k / 4.0f;
            // Coefficients of a Catmull-Rom cubic that passes through x1 at t = 0 and x2 at t = 1.
            // For the samples 0, 1, 1, 0 they are a = 0, b = -0.5 and c = 0.5, so t = 0.5 gives
            // 1.125, a peak above both samples.
            const float a = -0.5f * x0 + 1.5f * x1 - 1.5f * x2 + 0.5f * x3;
            const float b = x0 - 2.5f * x1 + 2.0f * x2 - 0.5f * x3;
            const float c = -0.5f * x0 + 0.5f * x2;
            peak = std::max(peak, std::fabs(((a * t + b) * t + c) * t + x1));
        }
    }
    return peak;
}

// Push-to-mute closes the gate while its key is down and for the delay after release; push-to-talk
// opens it for the same span. With both enabled, mute wins because it is tested first. The caller
// holds the engine's mutex.
bool key_gate_open(SourceQueue &q, rir_source_t *source, uint64_t now)
{
    if (rir_source_push_to_mute_enabled(source)) {
        if (q.ptm_pressed || now < q.ptm_release_ns)
            return false;
    }
    if (rir_source_push_to_talk_enabled(source)) {
        if (!q.ptt_pressed && now >= q.ptt_release_ns)
            return false;
    }
    return true;
}

// Produces one block in three stages: mixing under the engine's mutex, then monitoring and meters
// without it, then the receivers under the dispatch lock. The slower outside calls are thus kept
// from blocking sources that want to push audio.
void tick(Engine &e, uint64_t timestamp)
{
    const size_t frames = AUDIO_OUTPUT_FRAMES;
    size_t channels;
    std::vector<std::vector<float>> tracks;
    std::vector<std::pair<rir_source_t *, SourceLevels>> levels;
    std::vector<std::vector<float>> monitor;
    uint32_t rate;
    {
        std::lock_guard lock(e.mutex);
        if (!e.output)
            return;
        channels = e.output->channels;
        rate = e.output->info.samples_per_sec;
        tracks.assign(MAX_AUDIO_MIXES * channels, std::vector<float>(frames, 0.0f));
        std::vector<float> buf(frames);
        for (auto it = e.queues.begin(); it != e.queues.end();) {
            SourceQueue &q = it->second;
            // This takes a strong reference, so the source cannot vanish while it is mixed. It is
            // given back at once when nothing is queued, otherwise after the meters have been
            // updated.
            rir_source_t *source = rir_weak_source_get_source(q.weak);
            if (!source) {
                swr_free(&q.swr);
                rir_weak_source_release(q.weak);
                it = e.queues.erase(it);
                continue;
            }
            apply_sync_offset(q, rir_source_get_sync_offset(source), e.output->info.samples_per_sec);
            const size_t avail = q.planes.empty() ? 0 : q.planes[0].size();
            if (!avail) {
                rir_source_release(source);
                ++it;
                continue;
            }
            // A queue shorter than the block is mixed as far as it goes; the rest of the block
            // stays at the zeros the tracks were filled with.
            const size_t n = std::min(avail, frames);
            float gain = rir_source_get_volume(source);
            if (rir_source_muted(source) || !key_gate_open(q, source, timestamp))
                gain = 0.0f;
            else
                gain *= vex::core::transition_audio_gain(source);
            const float balance = std::clamp(rir_source_get_balance_value(source), 0.0f, 1.0f);
            const bool mono = rir_source_get_flags(source) & RIR_SOURCE_FLAG_FORCE_MONO;
            // Each channel is replaced by the average of them all: left 0.8 and right 0.2 both
            // become 0.5. This happens before the balance, which can therefore still place a mono
            // source to one side.
            if (mono && channels > 1) {
                for (size_t i = 0; i < n; ++i) {
                    float sum = 0.0f;
                    for (size_t c = 0; c < channels; ++c)
                        sum += q.planes[c][i];
                    for (size_t c = 0; c < channels; ++c)
                        q.planes[c][i] = sum / float(channels);
                }
            }
            const bool to_output = rir_source_active(source) && rir_source_audio_active(source) &&
                                   rir_source_get_monitoring_type(source) != RIR_MONITORING_TYPE_MONITOR_ONLY;
            const uint32_t mixers = rir_source_get_audio_mixers(source);
            const bool monitored = rir_source_get_monitoring_type(source) != RIR_MONITORING_TYPE_NONE;
            // The monitor mix is allocated by the first monitored source that has audio, so an
            // empty one means there is nothing to push.
            if (monitored && monitor.empty())
                monitor.assign(channels, std::vector<float>(frames, 0.0f));
            SourceLevels lv;
            lv.channels = std::min<size_t>(channels, MAX_AUDIO_CHANNELS);
            for (size_t c = 0; c < channels; ++c) {
                float g = gain;
                // Balance only ever lowers the side it moves away from. At 0.5 both factors are 1;
                // at 0.25 the left stays at 1 and the right drops to 0.5. Other layouts ignore it.
                if (channels == 2)
                    g *= c == 0 ? std::min(1.0f, 2.0f * (1.0f - balance)) : std::min(1.0f, 2.0f * balance);
                const float *in = q.planes[c].data();
                float in_peak = 0.0f, peak = 0.0f, sq = 0.0f;
                for (size_t i = 0; i < n; ++i) {
                    // The input peak is taken before the gain, so it still shows a signal when the
                    // source is muted or its key gate is closed. The other levels are measured
                    // after gain and balance.
                    in_peak = std::max(in_peak, std::fabs(in[i]));
                    buf[i] = in[i] * g;
                    peak = std::max(peak, std::fabs(buf[i]));
                    sq += buf[i] * buf[i];
                }
                if (c < MAX_AUDIO_CHANNELS) {
                    lv.input_peak[c] = to_db(in_peak);
                    lv.peak[c] = to_db(peak);
                    lv.true_peak[c] = to_db(true_peak(buf.data(), n));
                    lv.magnitude[c] = to_db(std::sqrt(sq / float(n)));
                }
                if (monitored) {
                    float *dst = monitor[c].data();
                    for (size_t i = 0; i < n; ++i)
                        dst[i] += buf[i];
                }
                if (to_output) {
                    for (size_t m = 0; m < MAX_AUDIO_MIXES; ++m) {
                        if (!(mixers & (1u << m)))
                            continue;
                        // Tracks lie one after another with their channels together: in stereo,
                        // the right channel of track index 2 is at 2 * 2 + 1 = 5.
                        float *dst = tracks[m * channels + c].data();
                        for (size_t i = 0; i < n; ++i)
                            dst[i] += buf[i];
                    }
                }
                // The frames are consumed even when the gain was zero, so muted audio is not heard
                // late once the source is unmuted.
                q.planes[c].erase(q.planes[c].begin(), q.planes[c].begin() + n);
            }
            levels.emplace_back(source, lv);
            ++it;
        }
    }
    if (!monitor.empty())
        monitor_push(monitor, rate);
    for (auto &[source, lv] : levels) {
        volmeters_update(source, lv);
        rir_source_release(source);
    }
    // The product's mute of every output: the tracks go out silent, meters and monitoring
    // still follow the sources.
    if (vex_get_all_mute())
        for (auto &track : tracks)
            std::fill(track.begin(), track.end(), 0.0f);
    // Held until the last callback returns. A callback must therefore not call
    // audio_output_disconnect, which takes this same non-recursive lock.
    std::lock_guard dispatch(e.dispatch);
    std::vector<Receiver> receivers;
    {
        // Read under the dispatch lock: a receiver disconnected while this block was mixed has
        // returned from its disconnect and may be freed already.
        std::lock_guard lock(e.mutex);
        receivers = e.receivers;
    }
    for (const Receiver &r : receivers) {
        // The planes point straight into this tick's tracks. They are valid only during the
        // callback, and receivers of one track share the memory, so a change made by one would be
        // seen by the next.
        audio_data data{};
        for (size_t c = 0; c < channels && c < MAX_AV_PLANES; ++c)
            data.data[c] = reinterpret_cast<uint8_t *>(tracks[r.mix * channels + c].data());
        data.frames = uint32_t(frames);
        data.timestamp = timestamp;
        r.callback(r.param, r.mix, &data);
    }
}

void run(Engine *e, uint32_t rate)
{
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    // Block times are put on the os_gettime_ns clock so that they compare with the key release
    // times, while the waiting itself uses the steady clock.
    const uint64_t start_ns = os_gettime_ns();
    uint64_t count = 0;
    for (;;) {
        const auto offset = std::chrono::nanoseconds(int64_t(count * AUDIO_OUTPUT_FRAMES * 1000000000ULL / rate));
        {
            std::unique_lock lock(e->mutex);
            // The deadline is counted from the start of the thread rather than from the last
            // wake-up, so one late tick does not delay the following ones. A deadline that has
            // already passed returns at once, and missed blocks are caught up back to back.
            if (e->wake.wait_until(lock, start + offset, [e] { return e->stop.load(); }))
                return;
        }
        tick(*e, start_ns + uint64_t(offset.count()));
        ++count;
    }
}

} // namespace

void shutdown_audio()
{
    // The output itself stays until the next reset: what still holds it may read its format.
    engine().stop_thread();
    monitor_stop();
}

// Counts include the low-frequency channel, so 5.1 gives 6. Zero marks a layout that is not
// handled; the converter and the audio reset both refuse it.
size_t speaker_channels(enum speaker_layout layout)
{
    switch (layout) {
    case SPEAKERS_MONO:
        return 1;
    case SPEAKERS_STEREO:
        return 2;
    case SPEAKERS_2POINT1:
        return 3;
    case SPEAKERS_4POINT0:
        return 4;
    case SPEAKERS_4POINT1:
        return 5;
    case SPEAKERS_5POINT1:
        return 6;
    case SPEAKERS_7POINT1:
        return 8;
    default:
        return 0;
    }
}

namespace {

// The queue of a source, made on first use; end() without an audio output. The caller holds the lock.
std::map<rir_source_t *, SourceQueue>::iterator find_or_add_queue(Engine &e, rir_source_t *source)
{
    if (!e.output || !source)
        return e.queues.end();
    auto it = e.queues.find(source);
    if (it != e.queues.end() && rir_weak_source_expired(it->second.weak)) {
        // A freed source whose address came back for a new one.
        swr_free(&it->second.swr);
        rir_weak_source_release(it->second.weak);
        e.queues.erase(it);
        it = e.queues.end();
    }
    // The number of planes is fixed here from the current output. This is why a reset clears the
    // queues before another layout comes into use.
    if (it == e.queues.end()) {
        SourceQueue q;
        q.weak = rir_source_get_weak_source(source);
        q.planes.assign(e.output->channels, {});
        it = e.queues.emplace(source, std::move(q)).first;
    }
    return it;
}

} // namespace

namespace {

// Runs the source's enabled audio filters over one block, in the chain's order; the result
// may have another length (a delay or a time stretch) or none at all.
struct FilterPass
{
    size_t channels;
    rir_audio_data audio{};
    bool dropped = false;
};

// Called once per filter. Once a filter returns nothing, the remaining ones are skipped, as are
// disabled filters and those without a context or an audio callback.
void filter_one(rir_source_t *, rir_source_t *filter, void *param)
{
    auto *pass = static_cast<FilterPass *>(param);
    if (pass->dropped || !rir_source_enabled(filter) || !filter->context)
        return;
    auto *fn = filter->type->info.filter_audio;
    if (!fn)
        return;
    rir_audio_data *out = fn(filter->context, &pass->audio);
    if (!out || !out->frames) {
        pass->dropped = true;
        return;
    }
    // Only the description is copied, not the samples: the pointers may now lead to memory of the
    // filter, and the next filter reads from there.
    pass->audio = *out;
}

void apply_filters(rir_source_t *source, std::vector<std::vector<float>> &planes, size_t *frames, uint64_t timestamp)
{
    if (rir_source_filter_count(source) == 0)
        return;
    FilterPass pass;
    pass.channels = planes.size();
    for (size_t c = 0; c < planes.size() && c < MAX_AV_PLANES; ++c)
        pass.audio.data[c] = reinterpret_cast<uint8_t *>(planes[c].data());
    pass.audio.frames = uint32_t(*frames);
    pass.audio.timestamp = timestamp;
    rir_source_enum_filters(source, filter_one, &pass);
    if (pass.dropped) {
        *frames = 0;
        return;
    }
    // The first plane is still ours and has not grown, so the filters worked in place and only the
    // length needs updating.
    if (pass.audio.data[0] == reinterpret_cast<uint8_t *>(planes[0].data()) && pass.audio.frames <= *frames) {
        *frames = pass.audio.frames;
        return;
    }
    // The result is copied into new vectors before the old ones are replaced, since the filter's
    // pointers may still refer to the old planes. A channel without data becomes silence of the
    // same length.
    std::vector<std::vector<float>> out(planes.size());
    for (size_t c = 0; c < planes.size() && c < MAX_AV_PLANES; ++c) {
        const float *p = reinterpret_cast<const float *>(pass.audio.data[c]);
        if (p)
            out[c].assign(p, p + pass.audio.frames);
        else
            out[c].assign(pass.audio.frames, 0.0f);
    }
    planes.swap(out);
    *frames = pass.audio.frames;
}

} // namespace

// The lock is taken twice, for converting and for queueing, with the filters between. Samples wait
// in tmp meanwhile, so a slow filter does not hold up the mixer.
void push_source_audio(rir_source_t *source, const rir_source_audio *audio)
{
    if (!source || !audio || !audio->frames)
        return;
    Engine &e = engine();
    std::vector<std::vector<float>> tmp;
    size_t got = 0;
    {
        std::lock_guard lock(e.mutex);
        auto it = find_or_add_queue(e, source);
        if (it == e.queues.end())
            return;
        SourceQueue &q = it->second;
        if (!ensure_converter(q, audio, e.output))
            return;
        // This is an upper bound that includes samples still held in the resampler. The count
        // actually written comes from swr_convert, and zero just means that it kept the input for
        // later.
        const int out_frames = swr_get_out_samples(q.swr, int(audio->frames));
        if (out_frames <= 0)
            return;
        tmp.assign(e.output->channels, std::vector<float>(size_t(out_frames)));
        std::vector<uint8_t *> out_ptrs;
        for (auto &p : tmp)
            out_ptrs.push_back(reinterpret_cast<uint8_t *>(p.data()));
        const uint8_t *in_ptrs[MAX_AV_PLANES];
        for (int i = 0; i < MAX_AV_PLANES; ++i)
            in_ptrs[i] = audio->data[i];
        const int converted = swr_convert(q.swr, out_ptrs.data(), out_frames, in_ptrs, int(audio->frames));
        if (converted <= 0)
            return;
        got = size_t(converted);
    }
    // Filters run outside the mixer's lock; a source's audio comes from one thread, so its
    // blocks keep their order.
    apply_filters(source, tmp, &got, audio->timestamp);
    if (!got)
        return;
    std::lock_guard lock(e.mutex);
    // The queue is looked up again because a tick or a reset may have removed it while the filters
    // ran. A different plane count means the layout changed meanwhile, and the block is discarded.
    auto it = find_or_add_queue(e, source);
    if (it == e.queues.end() || it->second.planes.size() != tmp.size())
        return;
    SourceQueue &q = it->second;
    const uint32_t out_rate = e.output->info.samples_per_sec;
    if (!q.started) {
        q.started = true;
        q.applied_offset = 0;
        apply_sync_offset(q, rir_source_get_sync_offset(source), out_rate);
    }
    // Limits a queue that fills faster than it is mixed. At 48000 Hz it keeps 480000 frames per
    // channel and drops the oldest beyond that.
    const size_t cap = size_t(out_rate) * kMaxQueuedSeconds;
    for (size_t c = 0; c < tmp.size(); ++c) {
        auto &plane = q.planes[c];
        plane.insert(plane.end(), tmp[c].begin(), tmp[c].begin() + std::min(got, tmp[c].size()));
        if (plane.size() > cap)
            plane.erase(plane.begin(), plane.begin() + (plane.size() - cap));
    }
}

// The key state lives in the source's queue, which is created here if the source has not sent
// audio yet. Without an audio output there is no queue and the change is dropped.
void set_push_to_mute_pressed(rir_source_t *source, bool pressed)
{
    Engine &e = engine();
    std::lock_guard lock(e.mutex);
    auto it = find_or_add_queue(e, source);
    if (it == e.queues.end())
        return;
    it->second.ptm_pressed = pressed;
    // The delay is in milliseconds: with 200, the source stays muted for 200000000 ns after the
    // key is released.
    if (!pressed)
        it->second.ptm_release_ns = os_gettime_ns() + rir_source_get_push_to_mute_delay(source) * 1000000ULL;
}

void set_push_to_talk_pressed(rir_source_t *source, bool pressed)
{
    Engine &e = engine();
    std::lock_guard lock(e.mutex);
    auto it = find_or_add_queue(e, source);
    if (it == e.queues.end())
        return;
    it->second.ptt_pressed = pressed;
    // Here the delay keeps the gate open, so the end of a word is not cut off when the key is
    // released.
    if (!pressed)
        it->second.ptt_release_ns = os_gettime_ns() + rir_source_get_push_to_talk_delay(source) * 1000000ULL;
}

} // namespace vex::audio

using vex::audio::engine;

// Replaces the output and restarts the audio thread. The arguments are checked before anything is
// stopped, so a refused call leaves the running output untouched.
bool rir_reset_audio2(const struct rir_audio_info2 *oai)
{
    if (!oai)
        return false;
    const size_t channels = vex::audio::speaker_channels(oai->speakers);
    if (!channels || oai->samples_per_sec < 8000 || oai->samples_per_sec > 384000)
        return false;
    auto &e = engine();
    {
        // Receivers hold the current output; it cannot change under them.
        std::lock_guard lock(e.mutex);
        if (!e.receivers.empty())
            return false;
    }
    e.shut_down();
    vex::audio::monitor_stop();
    auto *out = new audio_output;
    out->info.name = "Audio";
    out->info.samples_per_sec = oai->samples_per_sec;
    out->info.format = AUDIO_FORMAT_FLOAT_PLANAR;
    out->info.speakers = oai->speakers;
    out->channels = channels;
    out->max_buffering_ms = oai->max_buffering_ms;
    {
        std::lock_guard lock(e.mutex);
        e.output = out;
        // Stopping left this flag set; unless it is cleared before the thread starts, run would
        // return at its first wait.
        e.stop = false;
    }
    // The thread object must not be joinable here, as assigning over a running thread ends the
    // program. shut_down has joined the previous one.
    e.thread = std::thread(vex::audio::run, &e, oai->samples_per_sec);
    return true;
}

bool rir_reset_audio(const struct rir_audio_info *oai)
{
    if (!oai)
        return false;
    rir_audio_info2 info2{};
    info2.samples_per_sec = oai->samples_per_sec;
    info2.speakers = oai->speakers;
    info2.max_buffering_ms = 1000;
    return rir_reset_audio2(&info2);
}

// Without an output the record is zeroed and false returned, so the caller does not read old
// values.
bool rir_get_audio_info(struct rir_audio_info *oai)
{
    if (!oai)
        return false;
    auto &e = engine();
    std::lock_guard lock(e.mutex);
    if (!e.output) {
        std::memset(oai, 0, sizeof(*oai));
        return false;
    }
    oai->samples_per_sec = e.output->info.samples_per_sec;
    oai->speakers = e.output->info.speakers;
    return true;
}

// The pointer is borrowed and lasts until the next successful reset. It is null before the first
// one.
audio_t *rir_get_audio(void)
{
    auto &e = engine();
    std::lock_guard lock(e.mutex);
    return e.output;
}

size_t audio_output_get_channels(const audio_t *audio)
{
    return audio ? audio->channels : 0;
}

uint32_t audio_output_get_sample_rate(const audio_t *audio)
{
    return audio ? audio->info.samples_per_sec : 0;
}

const struct audio_output_info *audio_output_get_info(const audio_t *audio)
{
    return audio ? &audio->info : nullptr;
}

// An output counts as active while it is the current one and has at least one receiver. This is
// also the state in which a reset is refused.
bool audio_output_active(const audio_t *audio)
{
    if (!audio)
        return false;
    auto &e = engine();
    std::lock_guard lock(e.mutex);
    return e.output == audio && !e.receivers.empty();
}

// A pointer to anything but the current output is refused, and so is an exact repeat, which would
// deliver each block twice. The same callback may be connected to several tracks, each needing its
// own disconnect.
bool audio_output_connect(audio_t *audio, size_t mix_idx, audio_output_callback_t callback, void *param)
{
    if (!audio || !callback || mix_idx >= MAX_AUDIO_MIXES)
        return false;
    auto &e = engine();
    std::lock_guard lock(e.mutex);
    if (e.output != audio)
        return false;
    for (const auto &r : e.receivers)
        if (r.mix == mix_idx && r.callback == callback && r.param == param)
            return false;
    e.receivers.push_back({mix_idx, callback, param});
    return true;
}

void audio_output_disconnect(audio_t *audio, size_t mix_idx, audio_output_callback_t callback, void *param)
{
    if (!audio)
        return;
    auto &e = engine();
    // Waiting for this lock lets a delivery in progress finish, so the caller may free param once
    // the call returns. Taking it before the mutex matches the order in tick; the reverse could
    // deadlock.
    std::lock_guard dispatch(e.dispatch);
    std::lock_guard lock(e.mutex);
    std::erase_if(e.receivers, [&](const vex::audio::Receiver &r) {
        return r.mix == mix_idx && r.callback == callback && r.param == param;
    });
}
