// The video core: settings, the render thread, its counters and the main texture.
#include "core/display-render.h"
#include "core/frame-bands.h"
#include "util/callback-list.h"
#include "core/video-counters.h"
#include "core/video-internal.h"
#include "source/source-internal.h"

#include "rir/base.h"
#include "rir/platform.h"
#include "rir/rir-display.h"
#include "rir/rir-video.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace vex::gs {
void raise_render_threads();         // gs-bands.cpp
void set_thread_bands(bool allowed); // gs-bands.cpp
} // namespace vex::gs

namespace vex::core {

void render_channels(); // output channels
void clear_channels();

namespace {

// Locks are nested in one order: mutex first, then the graphics lock, then callback_mutex.
// render_thread itself takes info_mutex and not mutex, because stop_thread joins it while its
// caller holds mutex.
struct VideoState
{
    std::mutex mutex;      // resets and the thread handle
    std::mutex info_mutex; // ovi and configured; taken last, so that readers on any thread are safe
    bool configured = false;
    rir_video_info ovi{};
    // Owns the text that ovi.graphics_module points to, so the caller's string need not outlive
    // rir_reset_video.
    std::string graphics_module;
    video_output output;

    std::thread thread;
    std::mutex wait_mutex;
    std::condition_variable wait_cv;
    // Guarded by wait_mutex while the render thread runs. It stays true after stop_thread until
    // the next reset clears it.
    bool stop = false;

    std::atomic<uint32_t> base_cx{0};
    std::atomic<uint32_t> base_cy{0};
    // Rounded down to whole nanoseconds, so it serves for budgets and reports. The frame clock
    // uses slot_time_ns instead, which does not drift.
    std::atomic<uint64_t> interval_ns{0};
    std::atomic<uint32_t> total_frames{0};
    std::atomic<uint32_t> lagged_frames{0};
    std::atomic<uint32_t> late_source_frames{0};
    std::atomic<uint64_t> average_ns{0};
    std::atomic<double> active_fps{0.0};
    uint64_t offline_frames = 0; // frames rendered offline since the render thread last ran
    // The slot of the frame being rendered, counted over the render thread's runs and the offline
    // frames; guarded by the graphics lock.
    uint64_t clock_slot = 0;
    // False until the first frame after a reset, which makes that frame slot 0 instead of slot 1.
    bool clock_started = false;

    // Graphics context.
    gs_texture_t *main_texture = nullptr;
    // Pointers that the list does not own, guarded by the graphics lock. start_extra_video adds a
    // video as it goes live and stop_extra_video takes it out.
    std::vector<video_output *> extras; // views and the vertical canvas
    CallbackList<FrameCallback> frame_hooks;
    // Sum of the users of the separate videos, kept by video_use. While it is above zero,
    // rir_reset_video refuses to run.
    std::atomic<int> users{0}; // encoders and sinks on any video

    // Held while the callbacks run, so that a removed callback is never called afterwards.
    std::recursive_mutex callback_mutex;
    CallbackList<rir_tick_cb> ticks;
    CallbackList<rir_main_render_cb> main_renders;

    // Both levels are guarded by mutex.
    float sdr_white = 300.0f;
    float hdr_peak = 1000.0f;
};

VideoState &video()
{
    static VideoState v;
    return v;
}

// Sets up `texture` as a cleared black target of cx x cy, runs `draw` and restores the previous target.
template <typename Draw> void render_into(gs_texture_t *texture, uint32_t cx, uint32_t cy, Draw &&draw)
{
    // What is pushed here is popped in reverse after the draw, so a caller that was drawing into
    // another target can go on with its own viewport, projection, matrix and blend state.
    gs_texture_t *prev = gs_get_render_target();
    gs_viewport_push();
    gs_projection_push();
    gs_set_render_target(texture, nullptr);
    gs_reset_viewport();
    gs_ortho(0.0f, float(cx), 0.0f, float(cy), -100.0f, 100.0f);
    vec4 black;
    vec4_set(&black, 0.0f, 0.0f, 0.0f, 1.0f);
    gs_clear(GS_CLEAR_COLOR, &black, 1.0f, 0);
    gs_matrix_push();
    gs_matrix_identity();
    gs_blend_state_push();
    gs_reset_blend_state();
    draw();
    gs_blend_state_pop();
    gs_matrix_pop();
    gs_set_render_target(prev, nullptr);
    gs_projection_pop();
    gs_viewport_pop();
}

// The canvas time of frame slot `frame`: exact to the nanosecond (rounded), so that the steps
// between slots add up to the frame times without drifting.
uint64_t slot_time_ns(const rir_video_info &ovi, uint64_t frame)
{
    // The product needs more than 64 bits: at 60000/1001 fps it grows by about 10^12 a frame and
    // would overflow after some 18 million frames, roughly 85 hours. At 60/1 the slots 1, 2 and 3
    // lie at 16666667, 33333333 and 50000000 ns, so the steps differ by a nanosecond but their sum
    // stays exact.
    const unsigned __int128 scaled = (unsigned __int128)frame * 1000000000u * ovi.fps_den;
    return uint64_t((scaled + ovi.fps_num / 2) / ovi.fps_num);
}

// When each stage of a frame ended, for the trace of late frames.
struct FrameStages
{
    // Clock readings, not durations: the time a stage took is its reading less the one before it,
    // as trace_frame works out.
    uint64_t locked = 0, ticked = 0, composed = 0, views = 0, outputs = 0, displays = 0;
};

// `live`: a frame of the render thread, whose displays give way when the frame runs late.
// `slots`: how many slots of the canvas clock lie between the frame before and this one.
void render_frame(VideoState &v, uint64_t step_ns, uint64_t slots, bool live, FrameStages *stages = nullptr)
{
    FrameStages local;
    FrameStages &at = stages ? *stages : local;
    // Read before the graphics lock is taken, so that time spent waiting for the lock also uses up
    // the budget of the displays below.
    const uint64_t started = os_gettime_ns();
    const float seconds = float(double(step_ns) / 1e9);
    // Held to the end of the frame: textures, the list of extra videos and the display list change
    // only under this lock, so other threads cannot alter them between two stages.
    rir_enter_graphics();
    at.locked = os_gettime_ns();
    {
        // The mutex is recursive, so a callback can add or remove callbacks on this thread. The
        // loop walks a snapshot, which such a change does not disturb.
        std::lock_guard lock(v.callback_mutex);
        for (const auto &t : v.ticks.snapshot())
            t.fn(t.param, seconds);
    }
    // Sources move on before anything is drawn, so the canvas and the extra videos of this tick
    // show the same moment.
    tick_all_sources_exact(seconds, step_ns, live);
    at.ticked = os_gettime_ns();

    const uint32_t cx = v.base_cx.load(), cy = v.base_cy.load();
    if (v.main_texture) {
        // Channels are drawn first and the main render callbacks after them, over the channels.
        // callback_mutex is taken only for the callbacks, not while the channels draw.
        render_into(v.main_texture, cx, cy, [&] {
            render_channels();
            std::lock_guard lock(v.callback_mutex);
            for (const auto &r : v.main_renders.snapshot())
                r.fn(r.param, cx, cy);
        });
    }
    // Kept draws are drawn here rather than when an output first reads the canvas, so that the
    // frame's stages count them as compositing.
    gs_flush();
    at.composed = os_gettime_ns();
    // The extra videos on the same tick; a callback may stop one (the list is copied).
    const std::vector<video_output *> extras = v.extras;
    for (video_output *extra : extras) {
        // A video stopped earlier in this tick is still in the copied list, but stop_extra_video
        // has cleared its texture and live flag, so it is passed over here.
        if (!extra->texture || !extra->live.load())
            continue;
        render_into(extra->texture, extra->base_cx, extra->base_cy,
                    [&] { extra->render(extra->param, extra->base_cx, extra->base_cy); });
        extra->total_frames.fetch_add(1);
    }
    gs_flush();
    at.views = os_gettime_ns();
    // The clock moves before the frame hooks run, because they read this frame's slot through
    // frame_slot(). After a reset the first frame is slot 0; following frames with slots of 1 and
    // 3 become slots 1 and 4, and the gap stands for the two missed.
    if (v.clock_started)
        v.clock_slot += slots;
    v.clock_started = true;
    for (const auto &h : v.frame_hooks.snapshot())
        h.fn(h.param);
    at.outputs = os_gettime_ns();
    // Displays come last and may use the frame only up to three quarters of the interval, about
    // 12.5 ms at 60 fps. Offline frames pass 0, which means no deadline, so their displays are not
    // left out for lateness.
    render_displays(live ? started + v.interval_ns.load() * 3 / 4 : 0);
    at.displays = os_gettime_ns();
    rir_leave_graphics();
}

// VEX_FRAME_TRACE_MS=<ms>: frames of the render thread that take longer are logged with their stages.
uint64_t frame_trace_threshold_ns()
{
    // Text that is not a number, zero and negative values all turn the trace off, since strtol
    // gives 0 for text without digits and the result must be above 0.
    const char *value = std::getenv("VEX_FRAME_TRACE_MS");
    const long ms = value ? std::strtol(value, nullptr, 10) : 0;
    return ms > 0 ? uint64_t(ms) * 1000000u : 0;
}

// Times are unsigned, so the wake-up delay is worked out only when start lies after due; otherwise
// the difference would wrap to a huge number.
void trace_frame(uint64_t slot, uint64_t due, uint64_t start, const FrameStages &at)
{
    const auto ms = [](uint64_t from, uint64_t to) { return double(to - from) / 1e6; };
    blog(LOG_INFO,
         "Late frame %llu: %.1f ms after a wake-up %.1f ms late (graphics lock %.1f, ticks %.1f, compositing "
         "%.1f, views %.1f, outputs %.1f, displays %.1f)",
         static_cast<unsigned long long>(slot), ms(start, at.displays), start > due ? ms(due, start) : 0.0,
         ms(start, at.locked), ms(at.locked, at.ticked), ms(at.ticked, at.composed), ms(at.composed, at.views),
         ms(at.views, at.outputs), ms(at.outputs, at.displays));
}

// Runs until stop_thread sets stop. The settings are copied once, which is enough because a reset
// ends this thread before it changes them and then starts a new one.
void render_thread(VideoState *v)
{
    pthread_setname_np(pthread_self(), "vex-render");
    vex::gs::raise_render_threads();
    rir_video_info ovi;
    {
        std::lock_guard lock(v->info_mutex);
        ovi = v->ovi;
    }
    // Frame slots are counted from the start; each tick moves the sources on by the exact canvas
    // time between the slot rendered before and this one (more than one slot after a lag).
    const uint64_t origin = os_gettime_ns();
    uint64_t slot = 0;
    uint64_t previous_slot = 0;
    bool first = true;
    // Durations of the last 120 frames, with their running total in sum, so that the average needs
    // no walk over the list.
    std::deque<uint64_t> times;
    // Start times of the last 60 frames, from which the active frame rate is taken.
    std::deque<uint64_t> starts;
    uint64_t sum = 0;
    const uint64_t trace_ns = frame_trace_threshold_ns();
    // Begins with bands off in each run of the thread; the call below brings the drawing code in
    // line with that.
    FrameBands bands;
    vex::gs::set_thread_bands(bands.on());
    for (;;) {
        // Due times are measured from the fixed origin and not from the last wake-up, so one late
        // wake-up does not push back the frames after it.
        const uint64_t due = origin + slot_time_ns(ovi, slot);
        {
            // stop is checked even when the frame is already due and no wait takes place;
            // otherwise a thread that keeps running late could not be stopped.
            std::unique_lock lock(v->wait_mutex);
            const uint64_t now = os_gettime_ns();
            if (due > now)
                v->wait_cv.wait_for(lock, std::chrono::nanoseconds(due - now), [v] { return v->stop; });
            if (v->stop)
                break;
        }
        const uint64_t start = os_gettime_ns();
        // After a lag the step covers the missed slots too. At 60 fps, going from slot 1 to slot 4
        // gives 66666667 - 16666667 = 50000000 ns, so sources keep pace with real time.
        const uint64_t step = first ? 0 : slot_time_ns(ovi, slot) - slot_time_ns(ovi, previous_slot);
        // The first frame of a run follows the frame before it (offline or of an earlier run) by one slot.
        const uint64_t slots = first ? 1 : slot - previous_slot;
        first = false;
        previous_slot = slot;
        FrameStages stages;
        render_frame(*v, step, slots, true, &stages);
        const uint64_t end = os_gettime_ns();
        if (trace_ns && end - start > trace_ns)
            trace_frame(slot, due, start, stages);

        const uint64_t took = end - start;
        // Decides for the next frame. At 60 fps bands come on after a frame of more than about 5.6
        // ms, and go off after 150 frames in a row below about 2.1 ms.
        vex::gs::set_thread_bands(bands.update(took, v->interval_ns.load()));
        times.push_back(took);
        sum += took;
        if (times.size() > 120) {
            sum -= times.front();
            times.pop_front();
        }
        v->average_ns.store(sum / times.size());
        starts.push_back(start);
        if (starts.size() > 60)
            starts.pop_front();
        // A list of n starts spans n - 1 intervals, so 60 starts are divided as 59 frames. With a
        // single start there is no span to divide by.
        if (starts.size() > 1)
            v->active_fps.store(double(starts.size() - 1) * 1e9 / double(starts.back() - starts.front()));
        v->total_frames.fetch_add(1);
        v->output.total_frames.fetch_add(1);

        // Slots whose time passed while this frame rendered are lagged (counted unless paused).
        uint32_t missed = 0;
        // Moves on by at least one slot and then past those whose time is over. At 60 fps, if slot
        // 10 (166.7 ms) ends at 205 ms, slots 11 (183.3) and 12 (200.0) are missed and slot 13
        // (216.7) is next. The slots are skipped even when the lag is not counted.
        while (origin + slot_time_ns(ovi, ++slot) < end)
            ++missed;
        if (missed && vex_render_drop_enabled())
            v->lagged_frames.fetch_add(missed);
    }
}

// Ends the render thread and waits for its current frame. The caller holds mutex but must not hold
// the graphics lock, which that frame needs in order to finish. With no thread running it only
// sets stop, so it can be called again.
void stop_thread(VideoState &v)
{
    std::thread thread;
    {
        // Setting stop under wait_mutex keeps the wake-up from being lost between the render
        // thread's check of stop and its going to sleep.
        std::lock_guard lock(v.wait_mutex);
        v.stop = true;
        thread = std::move(v.thread);
    }
    v.wait_cv.notify_all();
    if (thread.joinable())
        thread.join();
}

} // namespace

uint32_t base_width()
{
    return video().base_cx.load();
}

uint32_t base_height()
{
    return video().base_cy.load();
}

video_t *main_video()
{
    return &video().output;
}

namespace {

// The size and format part of an extra video's info; the frame rate comes from the main video.
void fill_extra_info(video_output *out, const rir_video_info &ovi, const char *name)
{
    // Only the pointer is stored, so the name has to live as long as the info is read.
    out->info.name = name;
    out->info.format = ovi.output_format;
    // A zero output width or height falls back to the base size, each on its own.
    out->info.width = ovi.output_width ? ovi.output_width : ovi.base_width;
    out->info.height = ovi.output_height ? ovi.output_height : ovi.base_height;
    out->info.cache_size = 6;
    out->info.colorspace = ovi.colorspace;
    out->info.range = ovi.range;
}

// Copies the settings under info_mutex and leaves *ovi untouched when it returns false. The copied
// graphics_module points into VideoState, so it holds only until the next reset.
bool main_info(rir_video_info *ovi)
{
    VideoState &v = video();
    std::lock_guard lock(v.info_mutex);
    if (!v.configured)
        return false;
    *ovi = v.ovi;
    return true;
}

} // namespace

// Checks the request before taking the graphics lock, then either refuses it or applies it whole.
// Called for a live video, it replaces the settings, the render function and its parameter.
video_t *start_extra_video(video_t *out, const rir_video_info *ovi, VideoRenderFn render, void *param, const char *name)
{
    if (!out || out == main_video() || !render)
        return nullptr;
    rir_video_info main{};
    const bool has_main = main_info(&main);
    if (!ovi && !has_main)
        return nullptr;
    rir_video_info wanted = ovi ? *ovi : main;
    if (!wanted.base_width || !wanted.base_height || wanted.base_width > 16384 || wanted.base_height > 16384 ||
        wanted.output_width > 16384 || wanted.output_height > 16384)
        return nullptr;
    if (has_main) {
        // The extra videos are drawn on the main tick, so their own frame rate is overridden.
        // Without main video a missing rate becomes 30/1, and the next reset puts the main rate in
        // its place.
        wanted.fps_num = main.fps_num;
        wanted.fps_den = main.fps_den;
    } else if (!wanted.fps_num || !wanted.fps_den) {
        wanted.fps_num = 30;
        wanted.fps_den = 1;
    }
    const uint32_t out_cx = wanted.output_width ? wanted.output_width : wanted.base_width;
    const uint32_t out_cy = wanted.output_height ? wanted.output_height : wanted.base_height;

    VideoState &v = video();
    rir_enter_graphics();
    video_t *result = out;
    const bool same_size = out->live.load() && out->base_cx == wanted.base_width &&
                           out->base_cy == wanted.base_height && out->info.width == out_cx &&
                           out->info.height == out_cy;
    // Encoders and sinks rely on the size they started with. The refusal leaves the old texture,
    // size and render function as they were, so those users go on undisturbed.
    if (out->live.load() && out->users.load() > 0 && !same_size) {
        blog(LOG_WARNING, "The %s video is in use: its size stays %ux%u", name, out->info.width, out->info.height);
        result = nullptr;
    } else {
        if (!same_size) {
            gs_texture_destroy(out->texture);
            out->texture =
                gs_texture_create(wanted.base_width, wanted.base_height, GS_BGRA, 1, nullptr, GS_RENDER_TARGET);
            out->base_cx = wanted.base_width;
            out->base_cy = wanted.base_height;
        }
        fill_extra_info(out, wanted, name);
        out->info.fps_num = wanted.fps_num;
        out->info.fps_den = wanted.fps_den;
        out->follow_main = ovi == nullptr;
        out->render = render;
        out->param = param;
        if (!out->texture) {
            result = nullptr;
        } else if (!out->live.exchange(true)) {
            v.extras.push_back(out);
            blog(LOG_INFO, "The %s video starts: base %ux%u, output %ux%u", name, out->base_cx, out->base_cy,
                 out->info.width, out->info.height);
        }
    }
    rir_leave_graphics();
    return result;
}

// Taking the video off the list and freeing its texture happen under one hold of the graphics
// lock, so no frame sees it half stopped. Stopping it again finds nothing to remove.
void stop_extra_video(video_t *out)
{
    if (!out || out == main_video())
        return;
    VideoState &v = video();
    rir_enter_graphics();
    std::erase(v.extras, out);
    out->live.store(false);
    gs_texture_destroy(out->texture);
    out->texture = nullptr;
    out->base_cx = out->base_cy = 0;
    rir_leave_graphics();
}

// Null stands for the main video. Other pointers are compared with the list before they are read,
// so one that is not listed gives null without being followed.
gs_texture_t *video_texture(video_t *out)
{
    VideoState &v = video();
    if (!out || out == &v.output)
        return v.main_texture;
    for (video_output *extra : v.extras)
        if (extra == out)
            return extra->live.load() ? extra->texture : nullptr;
    return nullptr;
}

uint64_t frame_slot()
{
    return video().clock_slot;
}

void add_frame_callback(FrameCallback callback, void *param)
{
    video().frame_hooks.add(callback, param);
}

void remove_frame_callback(FrameCallback callback, void *param)
{
    video().frame_hooks.remove_all(callback, param);
}

void video_use(video_t *out, int delta)
{
    VideoState &v = video();
    video_output *target = out ? out : &v.output;
    // fetch_add returns the count before the change, so delta is added again: one user leaving
    // with -1 gives 1 - 1 = 0.
    const int left = target->users.fetch_add(delta) + delta;
    v.users.fetch_add(delta);
    // The graphics lock held by the caller keeps this check and release_orphaned_video apart, so
    // just one of them frees the video. After this the caller must not use an orphaned video it
    // has left.
    if (left == 0 && target->orphaned)
        delete target;
}

// The video must be on the heap and already taken off the extras by stop_extra_video, since this
// frees it without touching that list.
void release_orphaned_video(video_t *out)
{
    if (!out)
        return;
    rir_enter_graphics();
    if (out->users.load() == 0) {
        delete out;
    } else {
        out->orphaned = true;
        blog(LOG_WARNING,
             "A view was destroyed while encoders still take its video; the video is kept until they stop");
    }
    rir_leave_graphics();
}

// The render thread goes first, because it uses all that is freed after it. It is joined before
// the graphics lock is taken, as its last frame needs that lock.
void shutdown_video()
{
    VideoState &v = video();
    std::lock_guard lock(v.mutex);
    stop_thread(v);
    clear_channels();
    rir_enter_graphics();
    gs_texture_destroy(v.main_texture);
    v.main_texture = nullptr;
    // Walks a copy because stop_extra_video erases from v.extras. It also enters the graphics lock
    // again, so this relies on that lock being nestable on one thread.
    for (video_output *extra : std::vector<video_output *>(v.extras))
        stop_extra_video(extra);
    rir_leave_graphics();
    {
        std::lock_guard info(v.info_mutex);
        v.configured = false;
    }
    v.output.live.store(false);
    v.base_cx.store(0);
    v.base_cy.store(0);
    {
        std::lock_guard cb(v.callback_mutex);
        v.ticks.clear();
        v.main_renders.clear();
    }
}

void count_late_source_frame()
{
    video().late_source_frames.fetch_add(1);
}

} // namespace vex::core

using namespace vex::core;

extern "C" {

// Parameters and users are checked before anything changes, so a refused call leaves the running
// video as it was. After that the order is: stop the thread, change settings and textures, start a
// new thread.
int rir_reset_video(struct rir_video_info *ovi)
{
    if (!ovi || ovi->base_width == 0 || ovi->base_height == 0 || ovi->base_width > 16384 || ovi->base_height > 16384 ||
        ovi->fps_num == 0 || ovi->fps_den == 0 || ovi->output_width > 16384 || ovi->output_height > 16384)
        return RIR_VIDEO_INVALID_PARAM;
    if (rir_video_active())
        return RIR_VIDEO_CURRENTLY_ACTIVE;
    // Rates above one frame a nanosecond round down to zero, for example 2000000000/1, and are
    // refused.
    const uint64_t interval = uint64_t(1000000000ULL) * ovi->fps_den / ovi->fps_num;
    if (interval == 0)
        return RIR_VIDEO_INVALID_PARAM;

    VideoState &v = video();
    std::lock_guard lock(v.mutex);
    stop_thread(v);
    {
        std::lock_guard info(v.info_mutex);
        v.ovi = *ovi;
        v.graphics_module = ovi->graphics_module ? ovi->graphics_module : "";
        v.ovi.graphics_module = v.graphics_module.c_str();
        // One missing output dimension replaces both: 1280x0 becomes the base size, not 1280 by
        // the base height.
        if (v.ovi.output_width == 0 || v.ovi.output_height == 0) {
            v.ovi.output_width = ovi->base_width;
            v.ovi.output_height = ovi->base_height;
        }
    }
    v.output.info.name = "video";
    v.output.info.format = v.ovi.output_format;
    v.output.info.fps_num = v.ovi.fps_num;
    v.output.info.fps_den = v.ovi.fps_den;
    v.output.info.width = v.ovi.output_width;
    v.output.info.height = v.ovi.output_height;
    v.output.info.cache_size = 6;
    v.output.info.colorspace = v.ovi.colorspace;
    v.output.info.range = v.ovi.range;
    v.base_cx.store(ovi->base_width);
    v.base_cy.store(ovi->base_height);
    v.interval_ns.store(interval);
    // These counters start again with the reset; the total and skipped counts inside v.output
    // carry on.
    v.total_frames.store(0);
    v.lagged_frames.store(0);
    v.late_source_frames.store(0);
    v.average_ns.store(0);
    v.active_fps.store(0.0);

    rir_enter_graphics();
    gs_texture_destroy(v.main_texture);
    v.main_texture = gs_texture_create(ovi->base_width, ovi->base_height, GS_BGRA, 1, nullptr, GS_RENDER_TARGET);
    // The extra videos keep the main clock; a view without its own settings takes the new canvas.
    for (video_output *extra : v.extras) {
        // The new rate goes to the videos with their own size as well, because they are drawn on
        // the main tick.
        extra->info.fps_num = v.ovi.fps_num;
        extra->info.fps_den = v.ovi.fps_den;
        if (!extra->follow_main || (extra->base_cx == ovi->base_width && extra->base_cy == ovi->base_height))
            continue;
        gs_texture_destroy(extra->texture);
        extra->texture = gs_texture_create(ovi->base_width, ovi->base_height, GS_BGRA, 1, nullptr, GS_RENDER_TARGET);
        extra->base_cx = ovi->base_width;
        extra->base_cy = ovi->base_height;
        fill_extra_info(extra, v.ovi, extra->info.name);
    }
    rir_leave_graphics();
    {
        // Set only now, so at the first set-up rir_get_video and rir_get_video_info report no
        // video until the main texture step is done.
        std::lock_guard info(v.info_mutex);
        v.configured = true;
    }
    v.output.live.store(true);
    // Needs no wait_mutex: the old thread has been joined and the new one is not started yet. Left
    // true, it would end the new thread before its first frame.
    v.stop = false;
    v.offline_frames = 0;
    rir_enter_graphics();
    v.clock_slot = 0;
    v.clock_started = false;
    rir_leave_graphics();
    v.thread = std::thread(render_thread, &v);
    blog(LOG_INFO, "Video reset: base %ux%u, output %ux%u, %u/%u fps", ovi->base_width, ovi->base_height,
         v.ovi.output_width, v.ovi.output_height, ovi->fps_num, ovi->fps_den);
    return RIR_VIDEO_SUCCESS;
}

bool rir_get_video_info(struct rir_video_info *ovi)
{
    if (!ovi)
        return false;
    if (!main_info(ovi)) {
        // On failure the caller gets a zeroed struct instead of whatever it held before.
        std::memset(ovi, 0, sizeof(*ovi));
        return false;
    }
    return true;
}

bool rir_video_active(void)
{
    // Encoders or raw sinks take frames of some video.
    return video().users.load() > 0;
}

void rir_set_video_levels(float sdr_white_level, float hdr_nominal_peak_level)
{
    VideoState &v = video();
    std::lock_guard lock(v.mutex);
    v.sdr_white = sdr_white_level;
    v.hdr_peak = hdr_nominal_peak_level;
}

float rir_get_video_sdr_white_level(void)
{
    VideoState &v = video();
    std::lock_guard lock(v.mutex);
    return v.sdr_white;
}

float rir_get_video_hdr_nominal_peak_level(void)
{
    VideoState &v = video();
    std::lock_guard lock(v.mutex);
    return v.hdr_peak;
}

video_t *rir_get_video(void)
{
    VideoState &v = video();
    std::lock_guard lock(v.info_mutex);
    // Null until video is set up, unlike main_video(), which gives the same address at any time.
    return v.configured ? &v.output : nullptr;
}

double rir_get_active_fps(void)
{
    return video().active_fps.load();
}

uint64_t rir_get_average_frame_time_ns(void)
{
    return video().average_ns.load();
}

uint64_t rir_get_frame_interval_ns(void)
{
    return video().interval_ns.load();
}

uint32_t rir_get_total_frames(void)
{
    return video().total_frames.load();
}

uint32_t rir_get_lagged_frames(void)
{
    return video().lagged_frames.load();
}

uint32_t vex_get_late_source_frames(void)
{
    return video().late_source_frames.load();
}

const struct video_output_info *video_output_get_info(const video_t *video)
{
    return video ? &video->info : nullptr;
}

uint32_t video_output_get_width(const video_t *video)
{
    return video ? video->info.width : 0;
}

uint32_t video_output_get_height(const video_t *video)
{
    return video ? video->info.height : 0;
}

double video_output_get_frame_rate(const video_t *video)
{
    // A zero denominator gives 0 instead of a division by zero; 60000/1001 gives about 59.94.
    return video && video->info.fps_den ? double(video->info.fps_num) / double(video->info.fps_den) : 0.0;
}

uint32_t video_output_get_total_frames(const video_t *video)
{
    return video ? video->total_frames.load() : 0;
}

uint32_t video_output_get_skipped_frames(const video_t *video)
{
    return video ? video->skipped_frames.load() : 0;
}

void vex_video_output_count_skipped(video_t *video)
{
    if (video)
        video->skipped_frames.fetch_add(1);
}

bool video_output_active(const video_t *video)
{
    return video != nullptr && video->users.load() > 0;
}

// mutex is held for the whole run, so a reset waits until the frames are done. The render thread
// is not started again here; the next rir_reset_video does that.
bool vex_render_frames_offline(uint32_t count)
{
    VideoState &v = video();
    std::lock_guard lock(v.mutex);
    if (!v.output.live.load())
        return false;
    stop_thread(v);
    rir_video_info ovi;
    {
        std::lock_guard info(v.info_mutex);
        ovi = v.ovi;
    }
    // The first frame after the render thread stopped ticks by zero; later ones, in this call or
    // the next, by the exact time of one frame.
    for (uint32_t i = 0; i < count; ++i) {
        // Counts on over several calls, so two calls of 5 frames step the sources like one call of
        // 10. At 60 fps the first steps are 0, 16666667 and 16666666 ns.
        const uint64_t frame = v.offline_frames++;
        render_frame(v, frame == 0 ? 0 : slot_time_ns(ovi, frame) - slot_time_ns(ovi, frame - 1), 1, false);
        v.total_frames.fetch_add(1);
        v.output.total_frames.fetch_add(1);
    }
    return true;
}

// ---- render calls ------------------------------------------------------------------

void rir_render_main_texture(void)
{
    rir_enter_graphics();
    VideoState &v = video();
    if (v.main_texture) {
        gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
        gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), v.main_texture);
        gs_blend_state_push();
        // Blends as premultiplied alpha: the canvas colour is added to the target scaled by one
        // minus the canvas alpha, so an opaque canvas covers what was there.
        gs_blend_function(GS_BLEND_ONE, GS_BLEND_INVSRCALPHA);
        while (gs_effect_loop(effect, "Draw"))
            gs_draw_sprite(v.main_texture, 0, 0, 0);
        gs_blend_state_pop();
    }
    rir_leave_graphics();
}

void rir_render_main_texture_src_color_only(void)
{
    rir_enter_graphics();
    VideoState &v = video();
    if (v.main_texture) {
        gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
        gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), v.main_texture);
        gs_blend_state_push();
        // Source times one plus target times zero: the canvas replaces what was in the target,
        // whatever its alpha.
        gs_blend_function(GS_BLEND_ONE, GS_BLEND_ZERO);
        while (gs_effect_loop(effect, "Draw"))
            gs_draw_sprite(v.main_texture, 0, 0, 0);
        gs_blend_state_pop();
    }
    rir_leave_graphics();
}

// The lock covers only the reading of the pointer. A reset or shutdown destroys the texture, so a
// caller that draws with it should hold the graphics lock from this call to the end of the draw.
gs_texture_t *rir_get_main_texture(void)
{
    rir_enter_graphics();
    gs_texture_t *tex = video().main_texture;
    rir_leave_graphics();
    return tex;
}

gs_effect_t *rir_get_base_effect(enum rir_base_effect effect)
{
    switch (effect) {
    case RIR_EFFECT_OPAQUE:
        return vex_gs_get_base_effect("Opaque");
    case RIR_EFFECT_SOLID:
        return vex_gs_get_base_effect("Solid");
    case RIR_EFFECT_PREMULTIPLIED_ALPHA:
        return vex_gs_get_base_effect("PremultipliedAlpha");
    case RIR_EFFECT_REPEAT:
        return vex_gs_get_base_effect("Repeat");
    // RIR_EFFECT_DEFAULT and values not listed above share the plain draw effect.
    default:
        return vex_gs_get_base_effect("Draw");
    }
}

void rir_add_tick_callback(rir_tick_cb tick, void *param)
{
    if (!tick)
        return;
    VideoState &v = video();
    std::lock_guard lock(v.callback_mutex);
    v.ticks.add(tick, param);
}

void rir_remove_tick_callback(rir_tick_cb tick, void *param)
{
    VideoState &v = video();
    // render_frame holds this mutex while it runs the tick callbacks, so a call from another
    // thread waits for them to end. The caller can then free param. A call from inside a callback
    // does not wait, as the mutex is recursive.
    std::lock_guard lock(v.callback_mutex);
    v.ticks.remove(tick, param);
}

void rir_add_main_render_callback(rir_main_render_cb draw, void *param)
{
    if (!draw)
        return;
    VideoState &v = video();
    std::lock_guard lock(v.callback_mutex);
    v.main_renders.add(draw, param);
}

void rir_remove_main_render_callback(rir_main_render_cb draw, void *param)
{
    VideoState &v = video();
    // Waits for running main render callbacks in the same way, so a thread that holds the graphics
    // lock's frame up while waiting for this call would stall both.
    std::lock_guard lock(v.callback_mutex);
    v.main_renders.remove(draw, param);
}

} // extern "C"
