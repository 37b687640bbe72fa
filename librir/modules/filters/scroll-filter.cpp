// Scroll: the picture moves by "speed_x" and "speed_y" pixels a second (positive: to the
// left and upwards) and, with "loop", wraps around. "limit_cx"/"cx" and "limit_cy"/"cy"
// fix the output size. With "offset_reset" the movement starts again from the original
// position whenever the filter is updated or added to a source.
#include "filter-common.h"
#include "filters.h"

#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// Moves a picture across its output at a steady speed, with or without wrapping. scroll_tick
// advances the offsets from the speeds and the elapsed time, and scroll_render turns them into
// whole-pixel positions and draws one copy or a grid of tiles. scroll_size gives the output size
// to both the size callbacks and the renderer. Settings and offsets are shared under one mutex
// that is not recursive, so scroll_size must be called without holding it.
constexpr int kLimit = 8192;
constexpr double kMaxSpeed = 10000.0;

// The offsets are in input pixels and keep their fractions, so slow speeds still add up over many
// ticks. A positive offset shifts the picture left or up.
struct ScrollFilter
{
    rir_source_t *self = nullptr;
    std::mutex mutex;
    double speed_x = 0.0, speed_y = 0.0;
    bool limit_cx = false, limit_cy = false;
    uint32_t cx = 0, cy = 0;
    bool loop = true;
    bool offset_reset = false;
    double offset_x = 0.0, offset_y = 0.0;
    gs_texrender_t *texrender = nullptr; // graphics context
};

const char *scroll_get_name(void *)
{
    return rir_module_text("ScrollFilter");
}

void scroll_update(void *data, rir_data_t *settings)
{
    auto *f = static_cast<ScrollFilter *>(data);
    std::lock_guard lock(f->mutex);
    f->speed_x = std::clamp(rir_data_get_double(settings, "speed_x"), -kMaxSpeed, kMaxSpeed);
    f->speed_y = std::clamp(rir_data_get_double(settings, "speed_y"), -kMaxSpeed, kMaxSpeed);
    // Infinite values have already been clamped to the speed limit. NaN compares false with both
    // bounds and passes through clamp, so it is caught here before it can spread into the offsets.
    if (!std::isfinite(f->speed_x))
        f->speed_x = 0.0;
    if (!std::isfinite(f->speed_y))
        f->speed_y = 0.0;
    f->limit_cx = rir_data_get_bool(settings, "limit_cx");
    f->limit_cy = rir_data_get_bool(settings, "limit_cy");
    // Clamped as a 64-bit signed value before the cast, so -1 becomes 0 rather than a huge
    // unsigned size.
    f->cx = uint32_t(std::clamp<long long>(rir_data_get_int(settings, "cx"), 0, kLimit));
    f->cy = uint32_t(std::clamp<long long>(rir_data_get_int(settings, "cy"), 0, kLimit));
    f->loop = rir_data_get_bool(settings, "loop");
    f->offset_reset = rir_data_get_bool(settings, "offset_reset");
    // An axis whose speed is set to 0 goes back to its original position instead of freezing where
    // it was.
    if (f->offset_reset || f->speed_x == 0.0)
        f->offset_x = 0.0;
    if (f->offset_reset || f->speed_y == 0.0)
        f->offset_y = 0.0;
}

void *scroll_create(rir_data_t *settings, rir_source_t *source)
{
    auto *f = new ScrollFilter;
    f->self = source;
    scroll_update(f, settings);
    return f;
}

void scroll_destroy(void *data)
{
    auto *f = static_cast<ScrollFilter *>(data);
    // Destroying the render target needs the graphics context; the filter itself is deleted after
    // leaving it.
    rir_enter_graphics();
    gs_texrender_destroy(f->texrender);
    rir_leave_graphics();
    delete f;
}

void scroll_size(ScrollFilter *f, uint32_t *cx, uint32_t *cy)
{
    // The input size is fetched before locking and is the result for an axis without a limit.
    vex::modules::filter_input_size(f->self, cx, cy);
    std::lock_guard lock(f->mutex);
    if (f->limit_cx)
        *cx = f->cx;
    if (f->limit_cy)
        *cy = f->cy;
}

uint32_t scroll_get_width(void *data)
{
    // Left uninitialised because scroll_size passes both to filter_input_size first and then
    // overrides the limited ones.
    uint32_t cx, cy;
    scroll_size(static_cast<ScrollFilter *>(data), &cx, &cy);
    return cx;
}

uint32_t scroll_get_height(void *data)
{
    uint32_t cx, cy;
    scroll_size(static_cast<ScrollFilter *>(data), &cx, &cy);
    return cy;
}

void scroll_defaults(rir_data_t *settings)
{
    rir_data_set_default_double(settings, "speed_x", 0.0);
    rir_data_set_default_double(settings, "speed_y", 0.0);
    rir_data_set_default_bool(settings, "limit_cx", false);
    rir_data_set_default_bool(settings, "limit_cy", false);
    rir_data_set_default_int(settings, "cx", 100);
    rir_data_set_default_int(settings, "cy", 100);
    rir_data_set_default_bool(settings, "loop", true);
    rir_data_set_default_bool(settings, "offset_reset", false);
}

rir_properties_t *scroll_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_properties_add_float_slider(props, "speed_x", rir_module_text("ScrollFilter.SpeedX"), -500.0, 500.0, 1.0);
    rir_properties_add_float_slider(props, "speed_y", rir_module_text("ScrollFilter.SpeedY"), -500.0, 500.0, 1.0);
    rir_properties_add_bool(props, "limit_cx", rir_module_text("ScrollFilter.LimitWidth"));
    rir_properties_add_int(props, "cx", rir_module_text("Width"), 1, kLimit, 1);
    rir_properties_add_bool(props, "limit_cy", rir_module_text("ScrollFilter.LimitHeight"));
    rir_properties_add_int(props, "cy", rir_module_text("Height"), 1, kLimit, 1);
    rir_properties_add_bool(props, "loop", rir_module_text("ScrollFilter.Loop"));
    return props;
}

// Keeps an offset within one period of the picture.
double wrap(double offset, uint32_t period)
{
    // A picture without a size has no period, and fmod by 0 would give NaN, which would stay in
    // the offset.
    if (period == 0)
        return 0.0;
    const double p = double(period);
    // fmod keeps the sign of the offset, so negative results are moved up by one period. With a
    // period of 100, 250 becomes 50 and -30 becomes 70.
    offset = std::fmod(offset, p);
    return offset < 0.0 ? offset + p : offset;
}

void scroll_tick(void *data, float seconds)
{
    auto *f = static_cast<ScrollFilter *>(data);
    uint32_t in_cx = 0, in_cy = 0;
    vex::modules::filter_input_size(f->self, &in_cx, &in_cy);
    std::lock_guard lock(f->mutex);
    // Movement depends on elapsed time, not on the frame count: 100 pixels a second over 0.02
    // seconds adds 2 pixels.
    f->offset_x += f->speed_x * double(seconds);
    f->offset_y += f->speed_y * double(seconds);
    if (f->loop) {
        f->offset_x = wrap(f->offset_x, in_cx);
        f->offset_y = wrap(f->offset_y, in_cy);
    } else {
        // Without looping the picture leaves the output and stays out.
        const double max_x = double(in_cx) + double(f->limit_cx ? f->cx : in_cx);
        // Input plus output size is far enough to be out of view in either direction, and the
        // bound keeps the offset from growing without end. Input 1080 and a limited output of 400
        // allow -1480 to 1480.
        const double max_y = double(in_cy) + double(f->limit_cy ? f->cy : in_cy);
        f->offset_x = std::clamp(f->offset_x, -max_x, max_x);
        f->offset_y = std::clamp(f->offset_y, -max_y, max_y);
    }
}

void scroll_filter_add(void *data, rir_source_t *)
{
    auto *f = static_cast<ScrollFilter *>(data);
    std::lock_guard lock(f->mutex);
    // Without the reset option a filter added to a source carries on from the offset it has.
    if (f->offset_reset)
        f->offset_x = f->offset_y = 0.0;
}

void scroll_render(void *data, gs_effect_t *)
{
    auto *f = static_cast<ScrollFilter *>(data);
    uint32_t in_cx = 0, in_cy = 0;
    vex::modules::filter_input_size(f->self, &in_cx, &in_cy);
    uint32_t out_cx = 0, out_cy = 0;
    scroll_size(f, &out_cx, &out_cy);
    // Besides having nothing to draw, an input size of 0 would keep the tile loops below from
    // advancing.
    if (in_cx == 0 || in_cy == 0 || out_cx == 0 || out_cy == 0)
        return;
    double ox, oy;
    bool loop;
    {
        // Copied in a short scope so the mutex is not held while drawing. scroll_size has already
        // taken and released it above.
        std::lock_guard lock(f->mutex);
        ox = f->offset_x;
        oy = f->offset_y;
        loop = f->loop;
    }
    if (!f->texrender)
        f->texrender = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    gs_texture_t *input = vex::modules::filter_render_input(f->self, f->texrender, in_cx, in_cy);
    if (!input)
        return;

    // Whole pixels, so that the picture is not resampled.
    const int start_x = -int(std::lround(ox));
    // The sign turns over here: an offset of 12.4 becomes a start of -12, which moves the picture
    // up.
    const int start_y = -int(std::lround(oy));
    if (!loop) {
        vex::modules::draw_clipped(input, start_x, start_y, out_cx, out_cy);
        return;
    }
    // Tiles from the one left of / above the output until the output is covered.
    const int first_x = start_x - int(in_cx);
    // Starting one tile early also covers a negative offset left from movement without looping,
    // until the next tick wraps it. With height 100 and offset -30 the start is 30, and the tile
    // at -70 fills the top 30 rows.
    const int first_y = start_y - int(in_cy);
    for (int y = first_y; y < int(out_cy); y += int(in_cy))
        for (int x = first_x; x < int(out_cx); x += int(in_cx))
            vex::modules::draw_clipped(input, x, y, out_cx, out_cy);
}

} // namespace

namespace vex::modules {

void register_scroll_filter()
{
    rir_source_info info;
    // Callbacks not assigned below stay null.
    std::memset(&info, 0, sizeof(info));
    info.id = "scroll_filter";
    info.type = RIR_SOURCE_TYPE_FILTER;
    info.output_flags = RIR_SOURCE_VIDEO | RIR_SOURCE_SRGB;
    info.get_name = scroll_get_name;
    info.create = scroll_create;
    info.destroy = scroll_destroy;
    info.update = scroll_update;
    info.get_width = scroll_get_width;
    info.get_height = scroll_get_height;
    info.get_defaults = scroll_defaults;
    info.get_properties = scroll_properties;
    info.video_tick = scroll_tick;
    info.video_render = scroll_render;
    info.filter_add = scroll_filter_add;
    rir_register_source(&info);
}

} // namespace vex::modules
