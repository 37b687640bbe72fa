// "async_delay_filter": holds a source's asynchronous video frames and its audio back by
// "delay_ms" milliseconds. Audio blocks keep their length (the first delay_ms come out
// silent); a frame comes out once a frame delay_ms newer has arrived.
#include "audio-filter.h"

#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>

namespace vex::audio_filters {
namespace {

// Rows of each plane of the formats whose frames are held; 0 rows: the format passes undelayed.
uint32_t plane_rows(video_format format, uint32_t height, int plane)
{
    const uint32_t half = (height + 1) / 2;
    switch (format) {
    case VIDEO_FORMAT_I420:
        return plane == 0 ? height : plane < 3 ? half : 0;
    case VIDEO_FORMAT_NV12:
        return plane == 0 ? height : plane == 1 ? half : 0;
    case VIDEO_FORMAT_I422:
    case VIDEO_FORMAT_I444:
        return plane < 3 ? height : 0;
    case VIDEO_FORMAT_YVYU:
    case VIDEO_FORMAT_YUY2:
    case VIDEO_FORMAT_UYVY:
    case VIDEO_FORMAT_RGBA:
    case VIDEO_FORMAT_BGRA:
    case VIDEO_FORMAT_BGRX:
    case VIDEO_FORMAT_BGR3:
    case VIDEO_FORMAT_Y800:
        return plane == 0 ? height : 0;
    default:
        return 0;
    }
}

// A copy of a frame with its own planes.
struct HeldFrame
{
    rir_source_frame frame{};
    std::vector<uint8_t> planes[MAX_AV_PLANES];
};

std::unique_ptr<HeldFrame> copy_frame(const rir_source_frame *in)
{
    if (plane_rows(in->format, in->height, 0) == 0)
        return nullptr;
    auto held = std::make_unique<HeldFrame>();
    held->frame = *in;
    for (int p = 0; p < MAX_AV_PLANES; ++p) {
        const uint32_t rows = plane_rows(in->format, in->height, p);
        if (!rows || !in->data[p]) {
            held->frame.data[p] = nullptr;
            continue;
        }
        held->planes[p].assign(in->data[p], in->data[p] + size_t(in->linesize[p]) * rows);
        held->frame.data[p] = held->planes[p].data();
    }
    return held;
}

constexpr size_t kMaxHeldFrames = 1200; // 20 s at 60 frames a second

struct AsyncDelay
{
    std::mutex mutex;
    size_t delay_frames = 0;
    uint64_t delay_ns = 0;
    std::deque<std::unique_ptr<HeldFrame>> frames; // oldest first
    std::unique_ptr<HeldFrame> out_frame;          // the last one handed out
    std::vector<std::deque<float>> fifo;           // holds delay_frames once filled
    PlanarBuffer buffer;

    explicit AsyncDelay(rir_source_t *) {}
    static void defaults(rir_data_t *s) { rir_data_set_default_int(s, "delay_ms", 0); }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        rir_property_t *p = rir_properties_add_int(props, "delay_ms", rir_module_text("Delay"), 0, 20000, 1);
        rir_property_int_set_suffix(p, " ms");
        return props;
    }
    void update(rir_data_t *s)
    {
        const long long ms = std::clamp<long long>(rir_data_get_int(s, "delay_ms"), 0, 20000);
        std::lock_guard lock(mutex);
        delay_frames = size_t(ms) * mixer_rate() / 1000;
        delay_ns = uint64_t(ms) * 1000000ULL;
        if (delay_ns == 0)
            frames.clear();
    }
    rir_source_frame *process_video(rir_source_frame *frame)
    {
        std::lock_guard lock(mutex);
        if (delay_ns == 0)
            return frame;
        // Time that runs backwards (a restarted clip) starts the delay again.
        if (!frames.empty() && frame->timestamp < frames.back()->frame.timestamp)
            frames.clear();
        std::unique_ptr<HeldFrame> held = copy_frame(frame);
        if (!held)
            return frame;
        frames.push_back(std::move(held));
        if (frames.size() > kMaxHeldFrames)
            frames.pop_front();
        // The newest frame that is at least the delay older than this one.
        std::unique_ptr<HeldFrame> due;
        while (!frames.empty() && frames.front()->frame.timestamp + delay_ns <= frame->timestamp) {
            due = std::move(frames.front());
            frames.pop_front();
        }
        if (!due)
            return nullptr;
        out_frame = std::move(due);
        return &out_frame->frame;
    }
    rir_audio_data *process(rir_audio_data *audio)
    {
        std::lock_guard lock(mutex);
        if (delay_frames == 0 && fifo.empty())
            return audio;
        const size_t channels = std::min<size_t>(mixer_channels(), MAX_AV_PLANES);
        if (fifo.size() != channels)
            fifo.assign(channels, {});
        buffer.planes.resize(channels);
        for (size_t c = 0; c < channels; ++c) {
            auto &q = fifo[c];
            // A changed delay adds silence or drops the oldest audio.
            if (q.size() < delay_frames)
                q.insert(q.begin(), delay_frames - q.size(), 0.0f);
            else if (q.size() > delay_frames)
                q.erase(q.begin(), q.begin() + std::ptrdiff_t(q.size() - delay_frames));
            const float *in = reinterpret_cast<const float *>(audio->data[c]);
            if (in)
                q.insert(q.end(), in, in + audio->frames);
            else
                q.insert(q.end(), audio->frames, 0.0f);
            auto &out = buffer.planes[c];
            out.assign(q.begin(), q.begin() + audio->frames);
            q.erase(q.begin(), q.begin() + audio->frames);
        }
        if (delay_frames == 0)
            fifo.clear();
        return buffer.result(audio->frames, audio->timestamp);
    }
};

} // namespace

void register_delay_filter()
{
    register_filter<AsyncDelay>("async_delay_filter", "AsyncDelay");
}

} // namespace vex::audio_filters
