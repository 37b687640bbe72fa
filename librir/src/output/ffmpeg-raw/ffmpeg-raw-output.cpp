// "ffmpeg_output": raw video and audio encoded and muxed by libavcodec/libavformat inside the output.
//
// The render thread copies each frame into a bounded queue and the audio thread buffers each mixer track;
// a writer thread encodes and writes. Video timestamps are the frames' canvas slots; each track's audio follows the
// video clock in sample counts, beginning at the first frame's time.
#include "core/video-internal.h"
#include "encoder/video-pipeline.h"
#include "output/av-helpers.h"
#include "output/ffmpeg-raw/ffmpeg-raw-muxer.h"
#include "output/output-internal.h"

#include "rir/base.h"
#include "rir/platform.h"
#include "rir/rir-audio.h"
#include "rir/rir-data.h"
#include "rir/rir-properties.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <thread>

namespace vex::output {
namespace {

// Audio may lag the video clock by this much before the gap is filled with silence.
constexpr uint64_t kMaxLagMs = 100;
// A track buffer keeps at most this much; older samples go.
constexpr uint64_t kMaxBufferedMs = 3000;
// Silence put before audio that begins after the first frame, at most.
constexpr uint64_t kMaxLeadInMs = 1000;
// Frames waiting for the writer: at most a second of video and this many bytes.
constexpr size_t kMaxQueuedBytes = size_t(192) << 20;
constexpr size_t kAudioChunk = 1024;

struct QueuedFrame
{
    std::vector<uint8_t> planes[MAX_AV_PLANES];
    uint32_t linesize[MAX_AV_PLANES] = {};
    uint64_t timestamp = 0;
    int64_t index = 0; // rendered frames since the start, counting dropped ones
    size_t bytes = 0;
};

struct RawOutput;

// One mixer's audio between the audio thread and the writer.
struct TrackBuffer
{
    RawOutput *owner = nullptr;
    size_t mixer = 0;
    std::mutex mutex;
    std::vector<std::vector<float>> planes;
    uint64_t front_ts = 0; // time of the first buffered sample
    bool have_ts = false;
    uint64_t sent = 0; // samples handed to the encoder (writer thread)
};

struct RawOutput
{
    rir_output_t *output = nullptr;

    std::mutex mutex;
    std::condition_variable cv;
    std::deque<QueuedFrame> frames;
    std::vector<QueuedFrame> spare;
    size_t queued_bytes = 0;
    size_t max_frames = 30;
    bool stop_requested = false;
    bool forced = false;
    bool accepting = false; // the callbacks take data
    std::atomic<bool> cancel{false};
    std::thread writer;
    std::thread stopper;

    std::mutex hooks_mutex; // connecting and disconnecting the callbacks
    bool video_hooked = false;
    video_t *hooked_video = nullptr;
    audio_t *hooked_audio = nullptr;
    std::vector<std::unique_ptr<TrackBuffer>> tracks;

    RawMuxSettings settings;
    RawMuxer muxer;
    std::string shown_target;
    bool network = false;
    uint32_t channels = 2;
    // Of the open muxer, for the callbacks.
    bool has_video = false;
    int plane_count = 0;
    size_t plane_rows[MAX_AV_PLANES] = {};

    OutputCounters counters;

    // Writer thread only.
    bool clock_started = false;
    int64_t first_index = 0;
    int64_t last_pts = -1;
};

std::string string_setting(rir_data_t *settings, const char *name)
{
    const char *value = rir_data_get_string(settings, name);
    return value ? value : "";
}

// ---- callbacks on the render and audio threads --------------------------------------------------

void on_video(void *param, rir_video_data *frame)
{
    auto *r = static_cast<RawOutput *>(param);
    {
        std::lock_guard lock(r->mutex);
        if (!r->accepting || r->stop_requested)
            return;
        // The frame's slot on the canvas clock: after slots the render thread missed, the file's time
        // still runs as long as the run did (counting the frames made it shorter).
        const int64_t index = int64_t(vex::core::frame_slot());
        size_t bytes = 0;
        const int planes = std::min(r->plane_count, MAX_AV_PLANES);
        for (int i = 0; i < planes; ++i)
            bytes += r->plane_rows[i] * frame->linesize[i];
        if (r->frames.size() >= r->max_frames || (r->queued_bytes + bytes > kMaxQueuedBytes && !r->frames.empty())) {
            r->counters.dropped.fetch_add(1);
            return;
        }
        QueuedFrame queued;
        if (!r->spare.empty()) {
            queued = std::move(r->spare.back());
            r->spare.pop_back();
        }
        for (int i = 0; i < planes; ++i) {
            const size_t size = r->plane_rows[i] * frame->linesize[i];
            queued.planes[i].assign(frame->data[i], frame->data[i] + size);
            queued.linesize[i] = frame->linesize[i];
        }
        queued.timestamp = frame->timestamp;
        queued.index = index;
        queued.bytes = bytes;
        r->queued_bytes += bytes;
        r->frames.push_back(std::move(queued));
    }
    r->cv.notify_one();
}

void on_audio(void *param, size_t, audio_data *data)
{
    auto *track = static_cast<TrackBuffer *>(param);
    RawOutput *r = track->owner;
    const uint32_t rate = r->settings.sample_rate;
    {
        std::lock_guard lock(track->mutex);
        if (track->planes.empty() || track->planes[0].empty()) {
            track->front_ts = data->timestamp;
            track->have_ts = true;
        }
        track->planes.resize(r->channels);
        for (size_t c = 0; c < track->planes.size(); ++c) {
            const auto *in = reinterpret_cast<const float *>(c < MAX_AV_PLANES ? data->data[c] : nullptr);
            if (in)
                track->planes[c].insert(track->planes[c].end(), in, in + data->frames);
            else
                track->planes[c].insert(track->planes[c].end(), data->frames, 0.0f);
        }
        const size_t limit = size_t(uint64_t(rate) * kMaxBufferedMs / 1000);
        const size_t held = track->planes[0].size();
        if (held > limit) {
            const size_t excess = held - limit;
            for (auto &plane : track->planes)
                plane.erase(plane.begin(), plane.begin() + std::ptrdiff_t(excess));
            track->front_ts += uint64_t(excess) * 1000000000ULL / rate;
        }
    }
    if (!r->has_video)
        r->cv.notify_one();
}

void connect_hooks(RawOutput *r)
{
    std::lock_guard hooks(r->hooks_mutex);
    {
        std::lock_guard lock(r->mutex);
        if (r->stop_requested)
            return;
        r->accepting = true;
    }
    audio_t *audio = r->output->audio ? r->output->audio : rir_get_audio();
    if (audio && r->muxer.has_audio()) {
        for (auto &track : r->tracks)
            audio_output_connect(audio, track->mixer, on_audio, track.get());
        r->hooked_audio = audio;
    }
    if (r->muxer.has_video()) {
        video_scale_info info{};
        info.format = r->muxer.input_format();
        info.width = r->muxer.width();
        info.height = r->muxer.height();
        info.colorspace = r->settings.colorspace;
        info.range = r->settings.range;
        r->hooked_video = r->output->video;
        pipeline_add_raw_video(r->hooked_video, info, on_video, r);
        r->video_hooked = true;
    }
}

void disconnect_hooks(RawOutput *r)
{
    std::lock_guard hooks(r->hooks_mutex);
    if (r->video_hooked)
        pipeline_remove_raw_video(on_video, r);
    r->video_hooked = false;
    if (r->hooked_audio)
        for (auto &track : r->tracks)
            audio_output_disconnect(r->hooked_audio, track->mixer, on_audio, track.get());
    r->hooked_audio = nullptr;
    std::lock_guard lock(r->mutex);
    r->accepting = false;
}

// ---- the writer ---------------------------------------------------------------------------------

bool failed(RawOutput *r, const RawMuxError &error)
{
    blog(LOG_WARNING, "[ffmpeg output] '%s' stopped: %s", r->output->name.c_str(), error.text.toUtf8().constData());
    rir_output_set_last_error(r->output, error.text.toUtf8().constData());
    raise_stop_later(r, error.code ? error.code : RIR_OUTPUT_ERROR);
    return false;
}

// Audio that began before the first frame is cut; audio that began after it gets silence in front.
void align_tracks(RawOutput *r, uint64_t start_ts)
{
    const uint32_t rate = r->settings.sample_rate;
    for (auto &track : r->tracks) {
        std::lock_guard lock(track->mutex);
        if (!track->have_ts || track->planes.empty())
            continue;
        const size_t held = track->planes[0].size();
        if (track->front_ts < start_ts) {
            const size_t cut = std::min<size_t>(held, size_t((start_ts - track->front_ts) * rate / 1000000000ULL));
            for (auto &plane : track->planes)
                plane.erase(plane.begin(), plane.begin() + std::ptrdiff_t(cut));
        } else if (track->front_ts > start_ts) {
            const uint64_t gap = std::min<uint64_t>(track->front_ts - start_ts, kMaxLeadInMs * 1000000ULL);
            const size_t pad = size_t(gap * rate / 1000000000ULL);
            for (auto &plane : track->planes)
                plane.insert(plane.begin(), pad, 0.0f);
        }
        track->front_ts = start_ts;
    }
}

// Takes up to `count` samples of a track: false when fewer are buffered and `fill` is not set.
bool take_samples(RawOutput *r, TrackBuffer &track, size_t count, bool fill, std::vector<std::vector<float>> &out)
{
    std::lock_guard lock(track.mutex);
    const size_t held = track.planes.empty() ? 0 : track.planes[0].size();
    if (held < count && !fill)
        return false;
    const size_t take = std::min(held, count);
    out.assign(r->channels, std::vector<float>(count, 0.0f));
    for (size_t c = 0; c < r->channels && c < track.planes.size(); ++c) {
        std::copy(track.planes[c].begin(), track.planes[c].begin() + std::ptrdiff_t(take), out[c].begin());
        track.planes[c].erase(track.planes[c].begin(), track.planes[c].begin() + std::ptrdiff_t(take));
    }
    track.front_ts += uint64_t(take) * 1000000000ULL / r->settings.sample_rate;
    return true;
}

bool write_samples(RawOutput *r, size_t index, std::vector<std::vector<float>> &samples, RawMuxError *error)
{
    const float *planes[MAX_AV_PLANES] = {};
    for (size_t c = 0; c < samples.size() && c < MAX_AV_PLANES; ++c)
        planes[c] = samples[c].data();
    const size_t frames = samples.empty() ? 0 : samples[0].size();
    r->tracks[index]->sent += frames;
    return r->muxer.write_audio(index, planes, frames, error);
}

// Brings every track up to the samples that cover `frames` video frames. Mixer audio is taken while it
// keeps up; a lag beyond kMaxLagMs (or the end of the recording, `final`) is filled with silence.
bool feed_audio(RawOutput *r, int64_t frames, bool final, RawMuxError *error)
{
    const RawMuxSettings &s = r->settings;
    const uint64_t wanted = uint64_t(frames) * s.fps_den * s.sample_rate / s.fps_num;
    const uint64_t max_lag = uint64_t(s.sample_rate) * kMaxLagMs / 1000;
    std::vector<std::vector<float>> samples;
    for (size_t i = 0; i < r->tracks.size(); ++i) {
        TrackBuffer &track = *r->tracks[i];
        while (track.sent < wanted) {
            const size_t count = size_t(std::min<uint64_t>(kAudioChunk, wanted - track.sent));
            if (count < kAudioChunk && !final)
                break;
            const bool fill = final || wanted - track.sent >= max_lag + kAudioChunk;
            if (!take_samples(r, track, count, fill, samples))
                break; // the mixer's next tick is still to come
            if (!write_samples(r, i, samples, error))
                return false;
        }
    }
    return true;
}

// Without video the tracks are written as the mixer delivers them.
bool feed_audio_only(RawOutput *r, RawMuxError *error)
{
    std::vector<std::vector<float>> samples;
    for (size_t i = 0; i < r->tracks.size(); ++i) {
        TrackBuffer &track = *r->tracks[i];
        size_t held = 0;
        {
            std::lock_guard lock(track.mutex);
            held = track.planes.empty() ? 0 : track.planes[0].size();
        }
        if (held && take_samples(r, track, held, false, samples) && !write_samples(r, i, samples, error))
            return false;
    }
    return true;
}

bool write_frame(RawOutput *r, QueuedFrame &frame, RawMuxError *error)
{
    if (!r->clock_started) {
        r->clock_started = true;
        r->first_index = frame.index;
        align_tracks(r, frame.timestamp);
    }
    const int64_t pts = frame.index - r->first_index;
    const uint8_t *data[MAX_AV_PLANES] = {};
    for (int i = 0; i < MAX_AV_PLANES; ++i)
        data[i] = frame.planes[i].empty() ? nullptr : frame.planes[i].data();
    if (!r->muxer.write_video(data, frame.linesize, pts, error))
        return false;
    r->last_pts = pts;
    r->output->total_frames.fetch_add(1);
    return feed_audio(r, pts + 1, false, error);
}

// Opens the target, then "start" follows. False when the run ended before or in opening.
bool open_and_begin(RawOutput *r)
{
    const uint64_t start = os_gettime_ns();
    RawMuxError error;
    if (!r->muxer.open(r->settings, &r->cancel, &error)) {
        {
            std::lock_guard lock(r->mutex);
            if (r->stop_requested)
                return false;
        }
        blog(LOG_WARNING, "[ffmpeg output] '%s' could not open %s: %s", r->output->name.c_str(),
             r->shown_target.c_str(), error.text.toUtf8().constData());
        return failed(r, error);
    }
    r->counters.connect_ms.store(int((os_gettime_ns() - start) / 1000000));
    r->has_video = r->muxer.has_video();
    r->plane_count = r->muxer.input_planes();
    for (int i = 0; i < r->plane_count && i < MAX_AV_PLANES; ++i)
        r->plane_rows[i] = r->muxer.input_plane_bytes(i, 1);
    if (!r->muxer.has_audio())
        r->tracks.clear();
    blog(LOG_INFO, "[ffmpeg output] '%s' writing to %s", r->output->name.c_str(), r->shown_target.c_str());
    r->max_frames = std::max<size_t>(10, r->settings.fps_den ? r->settings.fps_num / r->settings.fps_den : 30);
    // Frames from here on are recorded, so that nothing rendered after "start" is missed.
    connect_hooks(r);
    return begin_capture_from_worker(r->output, [r] {
        std::lock_guard lock(r->mutex);
        return r->stop_requested;
    });
}

void writer_main(RawOutput *r)
{
    if (!open_and_begin(r)) {
        // Stopped while opening: what was opened is closed as a finished, empty file.
        if (r->muxer.is_open()) {
            RawMuxError ignored;
            r->muxer.finish(&ignored);
        }
        return;
    }
    RawMuxError error;
    bool ok = true;
    const bool video = r->has_video;
    for (;;) {
        QueuedFrame frame;
        {
            std::unique_lock lock(r->mutex);
            if (video)
                r->cv.wait(lock, [r] { return r->stop_requested || !r->frames.empty(); });
            else
                r->cv.wait_for(lock, std::chrono::milliseconds(50), [r] { return r->stop_requested; });
            if (r->frames.empty() && r->stop_requested)
                break;
            if (r->forced && r->network) {
                r->frames.clear();
                r->queued_bytes = 0;
                break;
            }
            if (!r->frames.empty()) {
                frame = std::move(r->frames.front());
                r->frames.pop_front();
                r->queued_bytes -= frame.bytes;
            }
        }
        ok = video ? (frame.bytes ? write_frame(r, frame, &error) : true) : feed_audio_only(r, &error);
        if (frame.bytes) {
            std::lock_guard lock(r->mutex);
            if (r->spare.size() < 4)
                r->spare.push_back(std::move(frame));
        }
        r->counters.total_bytes.store(r->muxer.bytes());
        if (!ok)
            break;
    }
    if (ok) {
        // The last frame's audio, then the encoders' delayed packets and the trailer.
        ok = (!video || !r->clock_started || feed_audio(r, r->last_pts + 1, true, &error)) &&
             (video || feed_audio_only(r, &error));
        r->counters.total_bytes.store(r->muxer.bytes());
        ok = r->muxer.finish(&error) && ok;
        if (!ok) {
            blog(LOG_WARNING, "[ffmpeg output] '%s' could not finish: %s", r->output->name.c_str(),
                 error.text.toUtf8().constData());
            rir_output_set_last_error(r->output, error.text.toUtf8().constData());
            r->output->stop_code.store(error.code ? error.code : RIR_OUTPUT_ERROR);
        }
        return;
    }
    // A file keeps what was written as far as it can be finished; a broken stream is just closed.
    if (r->network) {
        r->muxer.abort();
    } else {
        RawMuxError ignored;
        r->muxer.finish(&ignored);
    }
    failed(r, error);
}

void join_writer(RawOutput *r, bool forced)
{
    {
        std::lock_guard lock(r->mutex);
        r->stop_requested = true;
        r->forced = forced;
    }
    r->cancel.store(true);
    r->cv.notify_all();
    disconnect_hooks(r);
    if (r->writer.joinable())
        r->writer.join();
}

// A "stop" handler may start or release the output again on the stopper thread itself: that thread
// cannot wait for itself and is left to end on its own.
void join_stopper(RawOutput *r)
{
    join_stopper_thread(r->stopper);
}

// ---- type callbacks -----------------------------------------------------------------------------

RawMuxSettings read_settings(RawOutput *r)
{
    rir_output_t *output = r->output;
    rir_data_t *data = rir_output_get_settings(output);
    RawMuxSettings s;
    s.url = string_setting(data, "url");
    s.format_name = string_setting(data, "format_name");
    s.mime_type = string_setting(data, "format_mime_type");
    s.muxer_settings = string_setting(data, "muxer_settings");
    s.video_encoder = string_setting(data, "video_encoder");
    s.video_encoder_id = int(rir_data_get_int(data, "video_encoder_id"));
    s.video_settings = string_setting(data, "video_settings");
    s.video_bitrate = rir_data_get_int(data, "video_bitrate");
    s.gop_size = int(rir_data_get_int(data, "gop_size"));
    s.audio_encoder = string_setting(data, "audio_encoder");
    s.audio_encoder_id = int(rir_data_get_int(data, "audio_encoder_id"));
    s.audio_settings = string_setting(data, "audio_settings");
    s.audio_bitrate = rir_data_get_int(data, "audio_bitrate");

    video_t *video = output->video ? output->video : rir_get_video();
    if (const video_output_info *voi = video_output_get_info(video)) {
        s.width = voi->width;
        s.height = voi->height;
        s.fps_num = voi->fps_num ? voi->fps_num : 30;
        s.fps_den = voi->fps_den ? voi->fps_den : 1;
        s.colorspace = voi->colorspace;
        s.range = voi->range;
    }
    const int64_t scale_width = rir_data_get_int(data, "scale_width");
    const int64_t scale_height = rir_data_get_int(data, "scale_height");
    if (scale_width > 0 && scale_height > 0) {
        s.width = uint32_t(scale_width);
        s.height = uint32_t(scale_height);
    }

    audio_t *audio = output->audio ? output->audio : rir_get_audio();
    if (audio) {
        s.sample_rate = audio_output_get_sample_rate(audio);
        s.channels = audio_output_get_channels(audio);
    }
    if (!s.sample_rate)
        s.sample_rate = 48000;
    if (!s.channels)
        s.channels = 2;
    // One stream per mixer of the mask, named by "audio_names" in mixer order. Without an audio output
    // the tracks hold silence.
    rir_data_array_t *names = rir_data_get_array(data, "audio_names");
    r->tracks.clear();
    for (size_t mixer = 0; mixer < MAX_AUDIO_MIXES; ++mixer) {
        if (!(output->mixer_mask & (size_t(1) << mixer)))
            continue;
        std::string name;
        if (rir_data_t *item = names ? rir_data_array_item(names, mixer) : nullptr) {
            name = string_setting(item, "name");
            rir_data_release(item);
        }
        s.track_names.push_back(name);
        auto track = std::make_unique<TrackBuffer>();
        track->owner = r;
        track->mixer = mixer;
        r->tracks.push_back(std::move(track));
    }
    rir_data_array_release(names);
    rir_data_release(data);
    return s;
}

void *raw_create(rir_data_t *, rir_output_t *output)
{
    auto *r = new RawOutput;
    r->output = output;
    return r;
}

void raw_destroy(void *data)
{
    auto *r = static_cast<RawOutput *>(data);
    join_writer(r, true);
    join_stopper(r);
    delete r;
}

bool raw_start(void *data)
{
    auto *r = static_cast<RawOutput *>(data);
    join_writer(r, true);
    join_stopper(r);
    r->settings = read_settings(r);
    if (r->settings.url.empty()) {
        rir_output_set_last_error(r->output, "No file path or URL is set.");
        return false;
    }
    r->network = is_network_url(r->settings.url);
    r->shown_target = shown_address(r->settings.url);
    r->channels = uint32_t(std::min<size_t>(r->settings.channels, MAX_AV_PLANES));
    {
        std::lock_guard lock(r->mutex);
        r->stop_requested = false;
        r->forced = false;
        r->accepting = false;
        r->frames.clear();
        r->queued_bytes = 0;
    }
    r->cancel.store(false);
    r->clock_started = false;
    r->first_index = 0;
    r->last_pts = -1;
    r->counters.reset();
    // Opening (a connection may take a while) happens on the writer thread; "start" follows it.
    r->writer = std::thread(writer_main, r);
    return true;
}

void raw_stop(void *data, uint64_t ts)
{
    auto *r = static_cast<RawOutput *>(data);
    // A normal stop encodes what is queued; a forced one leaves a stream's queue out.
    join_writer(r, ts == 0);
}

const char *raw_name(void *)
{
    return "FFmpeg Output";
}

void raw_defaults(rir_data_t *settings)
{
    for (const char *key : {"url", "format_name", "format_mime_type", "muxer_settings", "video_encoder",
                            "video_settings", "audio_encoder", "audio_settings"})
        rir_data_set_default_string(settings, key, "");
    for (const char *key : {"gop_size", "video_bitrate", "video_encoder_id", "audio_bitrate", "audio_encoder_id"})
        rir_data_set_default_int(settings, key, 0);
}

rir_properties_t *raw_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_properties_add_text(props, "url", "File Path or URL", RIR_TEXT_DEFAULT);
    rir_properties_add_text(props, "format_name", "Container Format", RIR_TEXT_DEFAULT);
    rir_properties_add_text(props, "muxer_settings", "Muxer Settings", RIR_TEXT_DEFAULT);
    rir_properties_add_text(props, "video_encoder", "Video Encoder", RIR_TEXT_DEFAULT);
    rir_properties_add_text(props, "video_settings", "Video Encoder Settings", RIR_TEXT_DEFAULT);
    rir_properties_add_text(props, "audio_encoder", "Audio Encoder", RIR_TEXT_DEFAULT);
    rir_properties_add_text(props, "audio_settings", "Audio Encoder Settings", RIR_TEXT_DEFAULT);
    return props;
}

} // namespace

void register_ffmpeg_raw_output()
{
    rir_output_info info{};
    info.id = "ffmpeg_output";
    info.flags = RIR_OUTPUT_AV | RIR_OUTPUT_MULTI_TRACK;
    info.get_name = raw_name;
    info.create = raw_create;
    info.destroy = raw_destroy;
    info.start = raw_start;
    info.stop = raw_stop;
    info.get_defaults = raw_defaults;
    info.get_properties = raw_properties;
    info.get_total_bytes = counted_total_bytes<RawOutput>;
    info.get_dropped_frames = counted_dropped_frames<RawOutput>;
    info.get_connect_time_ms = counted_connect_time_ms<RawOutput>;
    rir_register_output(&info);
}

} // namespace vex::output
