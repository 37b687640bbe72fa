// "ffmpeg_source": plays a local file or an http/https URL. The media clock advances with the
// video ticks (so offline rendering shows exact times) while a thread of the reader decodes
// ahead of it; media without video runs on a clock thread of its own. Audio and pictures come
// from the same clock and stay in sync.
#include "media-source.h"

#include "media-reader.h"
#include "tick-wait.h"

#include "rir/base.h"
#include "rir/calldata.h"
#include "rir/platform.h"
#include "rir/rir-video.h"
#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"
#include "rir/rir-source.h"
#include "rir/signal.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

// How long a tick of the render loop waits for pictures the decoders have not made yet, for all
// media sources together.
constexpr int64_t kLiveTickWaitNs = 2'000'000;

using vex::media::MediaReader;
using vex::media::VideoPicture;

struct MediaSource
{
    rir_source_t *source = nullptr;
    std::recursive_mutex mutex;
    MediaReader reader;
    std::string path;
    std::string input_format; // demuxer hint
    // Background music: the sound only. A virtual background: the picture only.
    std::atomic<bool> bgm_source{false};
    std::atomic<bool> virtual_background{false};
    bool looping = false;
    bool restart_on_activate = true;
    bool close_when_inactive = false;
    bool clear_on_end = true;
    int speed_percent = 100;
    rir_media_state state = RIR_MEDIA_STATE_NONE;
    // Media time in nanoseconds: the sum of the canvas's exact frame steps, so that a file at the
    // canvas rate shows each frame in its own tick.
    int64_t clock_ns = 0;
    bool ended_signalled = false;
    // Tick time that passed while another thread held the lock (opening, seeking).
    std::atomic<int64_t> missed_ns{0};

    // The clock thread of media without video.
    std::thread clock_thread;
    std::mutex clock_mutex;
    std::condition_variable clock_wake;
    bool clock_stop = false;
};

void emit(MediaSource *m, const char *signal)
{
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", m->source);
    signal_handler_signal(rir_source_get_signal_handler(m->source), signal, &cd);
    calldata_free(&cd);
}

void set_state(MediaSource *m, rir_media_state state)
{
    if (m->state == state)
        return;
    m->state = state;
    emit(m, "media_state_changed");
}

void clear_picture(MediaSource *m)
{
    rir_source_output_video(m->source, nullptr);
}

// A decoded frame the core shows as it is, and converts where it needs its BGRA.
struct KeptFrame
{
    std::shared_ptr<AVFrame> frame;
    std::shared_ptr<const vex::media::YuvLayout> layout;
    int sws_matrix = 0;
    bool full_range = false;

    static bool to_bgra(void *param, uint8_t *bgra, uint32_t linesize)
    {
        const auto *kept = static_cast<const KeptFrame *>(param);
        const AVFrame *f = kept->frame.get();
        const auto format = AVPixelFormat(f->format);
        // One converter per thread that asks (the render thread, mostly).
        thread_local vex::media::YuvToBgra converter;
        if (!converter.prepared_for(format, f->width, f->height, kept->sws_matrix, kept->full_range) &&
            !converter.prepare(format, f->width, f->height, kept->sws_matrix, kept->full_range))
            return false;
        converter.convert(f->data, f->linesize, bgra, ptrdiff_t(linesize));
        return true;
    }
};

void output_yuv_picture(MediaSource *m, const VideoPicture &pic)
{
    const AVFrame *f = pic.yuv.get();
    const vex::media::YuvLayout &layout = *pic.layout;
    vex_source_yuv_frame frame{};
    const bool nv12 = f->format == AV_PIX_FMT_NV12;
    for (int i = 0; i < (nv12 ? 2 : 3); ++i) {
        frame.data[i] = f->data[i];
        frame.linesize[i] = uint32_t(f->linesize[i]);
    }
    frame.width = pic.width;
    frame.height = pic.height;
    frame.timestamp = uint64_t(pic.pts_ns);
    frame.luma_offset = layout.luma_offset;
    frame.luma_gain = layout.luma_gain;
    frame.v_to_r = layout.v_to_r;
    frame.u_to_g = layout.u_to_g;
    frame.v_to_g = layout.v_to_g;
    frame.u_to_b = layout.u_to_b;
    frame.h_first = layout.h_first.data();
    frame.h_weight = layout.h_weight.data();
    frame.h_taps = layout.h_taps;
    frame.v_first = layout.v_first.data();
    frame.v_weight = layout.v_weight.data();
    frame.v_taps = layout.v_taps;
    frame.to_bgra = &KeptFrame::to_bgra;
    auto *kept = new KeptFrame{pic.yuv, pic.layout, pic.sws_matrix, pic.full_range};
    vex_source_output_video_yuv(
        m->source, &frame, [](void *param) { delete static_cast<KeptFrame *>(param); }, kept);
}

void output_picture(MediaSource *m, const VideoPicture &pic)
{
    if (m->bgm_source.load())
        return;
    if (pic.yuv && pic.layout) {
        output_yuv_picture(m, pic);
        return;
    }
    if (!pic.bgra)
        return;
    rir_source_frame frame{};
    frame.data[0] = pic.bgra->data();
    frame.linesize[0] = pic.width * 4;
    frame.width = pic.width;
    frame.height = pic.height;
    // Media without alpha comes out opaque (the conversion sets every alpha byte to 255), which lets
    // the core copy it rather than blend it.
    frame.format = pic.alpha ? VIDEO_FORMAT_BGRA : VIDEO_FORMAT_BGRX;
    frame.timestamp = uint64_t(pic.pts_ns);
    // The core shows the converted pixels where they lie and lets go of them later.
    using Shared = std::shared_ptr<std::vector<uint8_t>>;
    vex_source_output_video_kept(
        m->source, &frame, [](void *held) { delete static_cast<Shared *>(held); }, new Shared(pic.bgra));
}

enum audio_format audio_format_of(int format)
{
    switch (format) {
    case AV_SAMPLE_FMT_U8:
        return AUDIO_FORMAT_U8BIT;
    case AV_SAMPLE_FMT_S16:
        return AUDIO_FORMAT_16BIT;
    case AV_SAMPLE_FMT_S32:
        return AUDIO_FORMAT_32BIT;
    case AV_SAMPLE_FMT_FLT:
        return AUDIO_FORMAT_FLOAT;
    case AV_SAMPLE_FMT_U8P:
        return AUDIO_FORMAT_U8BIT_PLANAR;
    case AV_SAMPLE_FMT_S16P:
        return AUDIO_FORMAT_16BIT_PLANAR;
    case AV_SAMPLE_FMT_S32P:
        return AUDIO_FORMAT_32BIT_PLANAR;
    case AV_SAMPLE_FMT_FLTP:
        return AUDIO_FORMAT_FLOAT_PLANAR;
    default:
        return AUDIO_FORMAT_UNKNOWN;
    }
}

enum speaker_layout speakers_of(int channels)
{
    switch (channels) {
    case 1:
        return SPEAKERS_MONO;
    case 2:
        return SPEAKERS_STEREO;
    case 3:
        return SPEAKERS_2POINT1;
    case 4:
        return SPEAKERS_4POINT0;
    case 5:
        return SPEAKERS_4POINT1;
    case 6:
        return SPEAKERS_5POINT1;
    case 8:
        return SPEAKERS_7POINT1;
    default:
        return SPEAKERS_UNKNOWN;
    }
}

void output_audio(MediaSource *m, const AVFrame *frame)
{
    if (m->virtual_background.load())
        return;
    rir_source_audio a{};
    for (int i = 0; i < MAX_AV_PLANES && i < AV_NUM_DATA_POINTERS; ++i)
        a.data[i] = frame->data[i];
    a.frames = uint32_t(frame->nb_samples);
    a.format = audio_format_of(frame->format);
    a.speakers = speakers_of(frame->ch_layout.nb_channels);
    // Another speed plays the samples at another rate.
    a.samples_per_sec = uint32_t(int64_t(frame->sample_rate) * m->speed_percent / 100);
    a.timestamp = os_gettime_ns();
    if (a.format != AUDIO_FORMAT_UNKNOWN && a.speakers != SPEAKERS_UNKNOWN && a.samples_per_sec)
        rir_source_output_audio(m->source, &a);
}

// Starts from the beginning; the caller holds the lock.
void start_playing(MediaSource *m)
{
    m->reader.seek(0);
    m->clock_ns = 0;
    m->missed_ns.store(0);
    m->ended_signalled = false;
    set_state(m, RIR_MEDIA_STATE_PLAYING);
    rir_source_media_started(m->source);
}

// Moves the media clock on by `ns` of canvas (or real) time; the caller holds the lock.
void advance(MediaSource *m, int64_t ns)
{
    if (m->state != RIR_MEDIA_STATE_PLAYING || !m->reader.is_open())
        return;
    m->clock_ns += m->speed_percent == 100 ? ns : ns * m->speed_percent / 100;
    VideoPicture pic;
    bool got = false;
    // The render loop waits a moment for a late decoder, never longer: a slow or stalled input
    // shows its last picture instead of holding every canvas and output up.
    // Live ticks run on the render thread only.
    thread_local vex::media::TickWaitBudget live_wait(kLiveTickWaitNs);
    const int64_t max_wait =
        vex_video_tick_is_live() ? live_wait.wait_ns(rir_get_total_frames(), int64_t(os_gettime_ns())) : -1;
    bool late = false;
    const bool more = m->reader.advance(
        m->clock_ns, &pic, &got, [m](const AVFrame *frame, int64_t) { output_audio(m, frame); }, max_wait, &late);
    // The decoder did not keep up: the picture on show repeats where the file has a new one.
    if (late && !m->bgm_source.load())
        vex_source_video_late(m->source);
    if (got) {
        output_picture(m, pic);
        m->reader.recycle(std::move(pic));
    }
    // A looping file's next round was read on by the reader: the clock starts over where it began.
    int64_t round_start = 0;
    if (m->reader.take_round_start(m->clock_ns, &round_start)) {
        m->clock_ns = std::max<int64_t>(0, m->clock_ns - round_start);
        m->ended_signalled = false;
        rir_source_media_started(m->source);
    }
    if (more)
        return;
    if (m->looping) {
        start_playing(m);
        return;
    }
    set_state(m, RIR_MEDIA_STATE_ENDED);
    if (m->clear_on_end)
        clear_picture(m);
    if (!m->ended_signalled) {
        m->ended_signalled = true;
        rir_source_media_ended(m->source);
    }
}

void stop_clock_thread(MediaSource *m)
{
    {
        std::lock_guard lock(m->clock_mutex);
        m->clock_stop = true;
    }
    m->clock_wake.notify_all();
    if (m->clock_thread.joinable())
        m->clock_thread.join();
    m->clock_stop = false;
}

void start_clock_thread(MediaSource *m)
{
    m->clock_thread = std::thread([m] {
        auto last = std::chrono::steady_clock::now();
        std::unique_lock lock(m->clock_mutex);
        while (!m->clock_wake.wait_for(lock, std::chrono::milliseconds(10), [m] { return m->clock_stop; })) {
            const auto now = std::chrono::steady_clock::now();
            const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
            last = now;
            std::lock_guard media(m->mutex);
            // A file with video opened from this thread is ticked by the render loop.
            if (m->reader.is_open() && m->reader.has_video())
                break;
            advance(m, ns);
        }
    });
}

void open_media(MediaSource *m)
{
    // Reopened from the clock thread itself (a play list that moves to its next song from the
    // end signal): that thread holds clock_mutex and cannot join itself. It stopped the song
    // for good (a self-deadlock, the list stuck at the first song's end); it now goes on
    // ticking the new file, and ends on its own when that file has video.
    const bool on_clock = m->clock_thread.joinable() && m->clock_thread.get_id() == std::this_thread::get_id();
    if (!on_clock)
        stop_clock_thread(m);
    std::lock_guard lock(m->mutex);
    m->reader.close();
    clear_picture(m);
    if (m->path.empty()) {
        set_state(m, RIR_MEDIA_STATE_NONE);
        return;
    }
    set_state(m, RIR_MEDIA_STATE_OPENING);
    std::string error;
    // Frames go to the core as decoded: it converts only what it draws of them.
    m->reader.set_keep_yuv(true);
    const bool ok = m->reader.open(m->path, &error, m->input_format);
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", m->source);
    calldata_set_bool(&cd, "load", ok);
    signal_handler_signal(rir_source_get_signal_handler(m->source), "media_load", &cd);
    calldata_free(&cd);
    if (!ok) {
        blog(LOG_WARNING, "[Media Source '%s']: could not open '%s': %s", rir_source_get_name(m->source),
             m->path.c_str(), error.c_str());
        set_state(m, RIR_MEDIA_STATE_ERROR);
        return;
    }
    start_playing(m);
    if (!m->reader.has_video() && !on_clock)
        start_clock_thread(m);
}

const char *media_get_name(void *)
{
    return rir_module_text("FFmpegSource");
}

void media_defaults(rir_data_t *settings)
{
    rir_data_set_default_bool(settings, "is_local_file", true);
    rir_data_set_default_bool(settings, "looping", false);
    rir_data_set_default_bool(settings, "restart_on_activate", true);
    rir_data_set_default_bool(settings, "close_when_inactive", false);
    rir_data_set_default_bool(settings, "clear_on_media_end", true);
    rir_data_set_default_bool(settings, "hw_decode", false);
    rir_data_set_default_int(settings, "speed_percent", 100);
    rir_data_set_default_bool(settings, "bgm_source", false);
    rir_data_set_default_bool(settings, "virtual_background_source", false);
}

void media_update(void *data, rir_data_t *settings)
{
    auto *m = static_cast<MediaSource *>(data);
    const bool local = rir_data_get_bool(settings, "is_local_file");
    std::string path = local ? rir_data_get_string(settings, "local_file") : rir_data_get_string(settings, "input");
    const std::string input_format = rir_data_get_string(settings, "input_format");
    int speed = int(rir_data_get_int(settings, "speed_percent"));
    if (speed < 1 || speed > 200)
        speed = 100;
    bool reopen;
    {
        std::lock_guard lock(m->mutex);
        m->looping = rir_data_get_bool(settings, "looping");
        m->reader.set_looping(m->looping);
        m->restart_on_activate = rir_data_get_bool(settings, "restart_on_activate");
        m->close_when_inactive = rir_data_get_bool(settings, "close_when_inactive");
        m->clear_on_end = rir_data_get_bool(settings, "clear_on_media_end");
        m->speed_percent = speed;
        m->bgm_source = rir_data_get_bool(settings, "bgm_source");
        m->virtual_background = rir_data_get_bool(settings, "virtual_background_source");
        // Hardware decoding stays off whatever "hw_decode" says.
        reopen = path != m->path || input_format != m->input_format || !m->reader.is_open();
        m->path = path;
        m->input_format = input_format;
    }
    if (reopen)
        open_media(m);
}

void *media_create(rir_data_t *settings, rir_source_t *source)
{
    auto *m = new MediaSource;
    m->source = source;
    media_update(m, settings);
    return m;
}

void media_destroy(void *data)
{
    auto *m = static_cast<MediaSource *>(data);
    stop_clock_thread(m);
    delete m;
}

void media_tick(void *data, float seconds)
{
    auto *m = static_cast<MediaSource *>(data);
    // The canvas's exact step; the rounded seconds only when ticked from elsewhere.
    uint64_t step = vex_get_video_tick_step_ns();
    if (step == 0 && seconds > 0)
        step = uint64_t(std::llround(double(seconds) * 1e9));
    // The render loop never waits for a file being opened or a seek: the time counts at the next tick.
    std::unique_lock lock(m->mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        m->missed_ns.fetch_add(int64_t(step));
        return;
    }
    const int64_t elapsed = int64_t(step) + m->missed_ns.exchange(0);
    if (m->reader.has_video())
        advance(m, elapsed);
}

void media_activate(void *data)
{
    auto *m = static_cast<MediaSource *>(data);
    bool reopen;
    {
        std::lock_guard lock(m->mutex);
        reopen = m->close_when_inactive && !m->reader.is_open() && !m->path.empty();
        if (!reopen && m->restart_on_activate && m->reader.is_open())
            start_playing(m);
    }
    // A file closed while inactive opens again (and plays from the start).
    if (reopen)
        open_media(m);
}

void media_deactivate(void *data)
{
    auto *m = static_cast<MediaSource *>(data);
    {
        std::lock_guard lock(m->mutex);
        if (!m->close_when_inactive || !m->reader.is_open())
            return;
    }
    stop_clock_thread(m);
    std::lock_guard lock(m->mutex);
    m->reader.close();
    m->clock_ns = 0;
    clear_picture(m);
    set_state(m, RIR_MEDIA_STATE_STOPPED);
}

void media_play_pause(void *data, bool pause)
{
    auto *m = static_cast<MediaSource *>(data);
    std::lock_guard lock(m->mutex);
    if (!m->reader.is_open())
        return;
    if (pause) {
        if (m->state == RIR_MEDIA_STATE_PLAYING)
            set_state(m, RIR_MEDIA_STATE_PAUSED);
    } else if (m->state == RIR_MEDIA_STATE_ENDED || m->state == RIR_MEDIA_STATE_STOPPED) {
        start_playing(m);
    } else {
        set_state(m, RIR_MEDIA_STATE_PLAYING);
    }
}

void media_restart(void *data)
{
    auto *m = static_cast<MediaSource *>(data);
    std::lock_guard lock(m->mutex);
    if (m->reader.is_open())
        start_playing(m);
}

void media_stop(void *data)
{
    auto *m = static_cast<MediaSource *>(data);
    std::lock_guard lock(m->mutex);
    if (!m->reader.is_open())
        return;
    m->reader.seek(0);
    m->clock_ns = 0;
    clear_picture(m);
    set_state(m, RIR_MEDIA_STATE_STOPPED);
}

int64_t media_get_duration(void *data)
{
    auto *m = static_cast<MediaSource *>(data);
    std::lock_guard lock(m->mutex);
    return m->reader.duration_ms();
}

int64_t media_get_time(void *data)
{
    auto *m = static_cast<MediaSource *>(data);
    std::lock_guard lock(m->mutex);
    return m->clock_ns / 1000000;
}

void media_set_time(void *data, int64_t ms)
{
    auto *m = static_cast<MediaSource *>(data);
    std::lock_guard lock(m->mutex);
    if (!m->reader.is_open())
        return;
    const int64_t duration = m->reader.duration_ms();
    if (ms < 0)
        ms = 0;
    if (duration > 0 && ms > duration)
        ms = duration;
    m->clock_ns = ms * 1000000;
    m->reader.seek(m->clock_ns);
    m->ended_signalled = false;
    // Show the picture at the new time at once, also while paused.
    VideoPicture pic;
    bool got = false;
    m->reader.advance(m->clock_ns, &pic, &got, nullptr);
    if (got) {
        output_picture(m, pic);
        m->reader.recycle(std::move(pic));
    }
    if (m->state == RIR_MEDIA_STATE_ENDED)
        set_state(m, RIR_MEDIA_STATE_PAUSED);
    // The media time is the one asked for, however long the seek took.
    m->missed_ns.store(0);
}

rir_media_state media_get_state(void *data)
{
    auto *m = static_cast<MediaSource *>(data);
    std::lock_guard lock(m->mutex);
    return m->state;
}

const char *kMediaFilter = "Media Files (*.mp4 *.ts *.mov *.flv *.mkv *.avi *.webm *.gif *.mp3 *.aac *.ogg *.wav "
                           "*.flac *.m4a *.opus);;Video Files (*.mp4 *.ts *.mov *.flv *.mkv *.avi *.webm *.gif);;"
                           "Audio Files (*.mp3 *.aac *.ogg *.wav *.flac *.m4a *.opus);;All Files (*.*)";

// A local file shows its path, a network source its address.
bool media_local_file_toggled(rir_properties_t *props, rir_property_t *, rir_data_t *settings)
{
    const bool local = rir_data_get_bool(settings, "is_local_file");
    rir_property_set_visible(rir_properties_get(props, "local_file"), local);
    rir_property_set_visible(rir_properties_get(props, "input"), !local);
    return true;
}

rir_properties_t *media_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_property_t *local = rir_properties_add_bool(props, "is_local_file", rir_module_text("LocalFile"));
    rir_property_set_modified_callback(local, media_local_file_toggled);
    rir_properties_add_path(props, "local_file", rir_module_text("LocalFile"), RIR_PATH_FILE, kMediaFilter, nullptr);
    rir_properties_add_text(props, "input", rir_module_text("Input"), RIR_TEXT_DEFAULT);
    rir_properties_add_bool(props, "looping", rir_module_text("Looping"));
    rir_properties_add_bool(props, "restart_on_activate", rir_module_text("RestartWhenActivated"));
    rir_properties_add_bool(props, "close_when_inactive", rir_module_text("CloseFileWhenInactive"));
    rir_properties_add_int_slider(props, "speed_percent", rir_module_text("Speed"), 1, 200, 1);
    return props;
}

} // namespace

namespace vex::modules {

void register_media_source()
{
    rir_source_info info{};
    info.id = "ffmpeg_source";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags =
        RIR_SOURCE_ASYNC_VIDEO | RIR_SOURCE_AUDIO | RIR_SOURCE_DO_NOT_DUPLICATE | RIR_SOURCE_CONTROLLABLE_MEDIA;
    info.get_name = media_get_name;
    info.create = media_create;
    info.destroy = media_destroy;
    info.get_defaults = media_defaults;
    info.get_properties = media_properties;
    info.update = media_update;
    info.activate = media_activate;
    info.deactivate = media_deactivate;
    info.video_tick = media_tick;
    info.media_play_pause = media_play_pause;
    info.media_restart = media_restart;
    info.media_stop = media_stop;
    info.media_get_duration = media_get_duration;
    info.media_get_time = media_get_time;
    info.media_set_time = media_set_time;
    info.media_get_state = media_get_state;
    info.icon_type = RIR_ICON_TYPE_MEDIA;
    rir_register_source(&info);
}

} // namespace vex::modules
