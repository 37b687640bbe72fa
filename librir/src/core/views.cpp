// Views: canvases with 64 channels of their own, rendered on the main clock into a video of their own.
#include "core/video-internal.h"
#include "source/source-internal.h"

#include "rir/base.h"
#include "rir/rir-graphics-lock.h"
#include "rir/rir-view.h"

#include <cstring>
#include <mutex>

struct rir_view
{
    std::mutex mutex; // sources
    rir_source_t *sources[MAX_CHANNELS] = {};

    std::mutex video_mutex; // add and remove; never taken by the render thread
    bool added = false;
    bool own_info = false;
    rir_video_info ovi{};
    // Apart from the view: an encoder that still names it when the view goes must not reach freed memory.
    video_output *video = new video_output;
};

namespace {

void render_view(void *param, uint32_t, uint32_t)
{
    rir_view_render(static_cast<rir_view_t *>(param));
}

video_t *add_view(rir_view_t *view, const rir_video_info *ovi)
{
    if (!view)
        return nullptr;
    std::lock_guard lock(view->video_mutex);
    video_t *video = vex::core::start_extra_video(view->video, ovi, render_view, view, "view");
    if (!video)
        return nullptr;
    view->added = true;
    view->own_info = ovi != nullptr;
    if (ovi) {
        view->ovi = *ovi;
        view->ovi.graphics_module = nullptr;
    }
    return video;
}

} // namespace

extern "C" {

rir_view_t *rir_view_create(void)
{
    return new rir_view;
}

void rir_view_destroy(rir_view_t *view)
{
    if (!view)
        return;
    rir_view_remove(view);
    for (uint32_t i = 0; i < MAX_CHANNELS; ++i)
        rir_view_set_source(view, i, nullptr);
    vex::core::release_orphaned_video(view->video);
    delete view;
}

// A view's sources are showing, not active: only the program makes a source active.
void rir_view_set_source(rir_view_t *view, uint32_t channel, rir_source_t *source)
{
    if (!view || channel >= MAX_CHANNELS)
        return;
    rir_source_addref(source);
    rir_source_t *prev = nullptr;
    {
        std::lock_guard lock(view->mutex);
        prev = view->sources[channel];
        if (prev == source) {
            rir_source_release(source);
            return;
        }
        view->sources[channel] = source;
    }
    if (source)
        rir_source_inc_showing(source);
    if (prev) {
        rir_source_dec_showing(prev);
        rir_source_release(prev);
    }
}

rir_source_t *rir_view_get_source(rir_view_t *view, uint32_t channel)
{
    if (!view || channel >= MAX_CHANNELS)
        return nullptr;
    std::lock_guard lock(view->mutex);
    return rir_source_get_ref(view->sources[channel]);
}

void rir_view_render(rir_view_t *view)
{
    if (!view)
        return;
    vex::core::render_channel_table(view->sources, view->mutex);
}

video_t *rir_view_add(rir_view_t *view)
{
    return add_view(view, nullptr);
}

video_t *rir_view_add2(rir_view_t *view, struct rir_video_info *ovi)
{
    if (!ovi)
        return nullptr;
    return add_view(view, ovi);
}

void rir_view_remove(rir_view_t *view)
{
    if (!view)
        return;
    std::lock_guard lock(view->video_mutex);
    if (!view->added)
        return;
    vex::core::stop_extra_video(view->video);
    view->added = false;
}

bool rir_view_get_video_info(rir_view_t *view, struct rir_video_info *ovi)
{
    if (!ovi)
        return false;
    std::memset(ovi, 0, sizeof(*ovi));
    if (!view)
        return false;
    std::lock_guard lock(view->video_mutex);
    if (!view->added)
        return false;
    rir_video_info main{};
    const bool has_main = rir_get_video_info(&main);
    if (view->own_info) {
        *ovi = view->ovi;
        ovi->graphics_module = main.graphics_module;
    } else if (has_main) {
        *ovi = main;
    }
    // The size actually rendered and the main clock.
    rir_enter_graphics();
    ovi->base_width = view->video->base_cx;
    ovi->base_height = view->video->base_cy;
    ovi->output_width = view->video->info.width;
    ovi->output_height = view->video->info.height;
    ovi->fps_num = view->video->info.fps_num;
    ovi->fps_den = view->video->info.fps_den;
    rir_leave_graphics();
    return true;
}

} // extern "C"
