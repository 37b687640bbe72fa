// Crop/Pad. Relative: "left", "top", "right", "bottom" are cut from the edges. Absolute:
// "left" and "top" place a rectangle of "cx" x "cy". Negative values add transparent padding.
#include "filter-common.h"
#include "filters.h"

#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Cuts a rectangle out of the filter's input or widens it with transparent padding. The settings
// are stored under a mutex, and crop_rect turns them and the current input size into an output
// rectangle on demand. The size callbacks and the render callback all go through it, so they
// follow the same arithmetic. Rendering draws just the overlap of that rectangle with the input,
// placed at its offset in the output. This limit bounds both the settings and the output size.
constexpr int kLimit = 8192;

struct CropFilter
{
    rir_source_t *self = nullptr;
    std::mutex mutex;
    bool relative = true;
    int left = 0, top = 0, right = 0, bottom = 0;
    int abs_cx = 0, abs_cy = 0;
    gs_texrender_t *texrender = nullptr; // graphics context
};

// The corner may be negative, which means padding on the left or top. A size of 0 means there is
// nothing to show.
struct Rect
{
    int x = 0, y = 0;
    uint32_t cx = 0, cy = 0;
};

// The output rectangle in the input's coordinates.
Rect crop_rect(CropFilter *f)
{
    uint32_t in_cx = 0, in_cy = 0;
    // The input size is fetched before the lock is taken, so the mutex is not held during that
    // call.
    vex::modules::filter_input_size(f->self, &in_cx, &in_cy);
    std::lock_guard lock(f->mutex);
    Rect r;
    if (in_cx == 0 || in_cy == 0)
        return r;
    r.x = f->left;
    r.y = f->top;
    long long w, h;
    if (f->relative) {
        // Widened to a signed type so that cutting more than the input has gives a negative
        // number, not a huge unsigned one. For a width of 1920, left 100 and right 20 leave 1800,
        // while left -50 and right 0 give 1970.
        w = (long long)in_cx - f->left - f->right;
        h = (long long)in_cy - f->top - f->bottom;
    } else {
        // In absolute mode a size of 0 or less means the rest of the input from the left or top
        // edge; right and bottom are not used.
        w = f->abs_cx > 0 ? f->abs_cx : (long long)in_cx - f->left;
        h = f->abs_cy > 0 ? f->abs_cy : (long long)in_cy - f->top;
    }
    // Cutting everything away ends at 0 here, which crop_render takes as nothing to draw.
    r.cx = uint32_t(std::clamp<long long>(w, 0, kLimit));
    r.cy = uint32_t(std::clamp<long long>(h, 0, kLimit));
    return r;
}

// Clamping before the narrowing to int keeps the value intact and leaves room for the sums and
// negations made later.
int setting(rir_data_t *settings, const char *key)
{
    return int(std::clamp<long long>(rir_data_get_int(settings, key), -kLimit, kLimit));
}

const char *crop_get_name(void *)
{
    return rir_module_text("CropFilter");
}

void crop_update(void *data, rir_data_t *settings)
{
    auto *f = static_cast<CropFilter *>(data);
    // Held across all the reads, so crop_rect cannot combine an old left with a new right.
    std::lock_guard lock(f->mutex);
    f->relative = rir_data_get_bool(settings, "relative");
    f->left = setting(settings, "left");
    f->top = setting(settings, "top");
    f->right = setting(settings, "right");
    f->bottom = setting(settings, "bottom");
    f->abs_cx = setting(settings, "cx");
    f->abs_cy = setting(settings, "cy");
}

void *crop_create(rir_data_t *settings, rir_source_t *source)
{
    auto *f = new CropFilter;
    f->self = source;
    crop_update(f, settings);
    return f;
}

void crop_destroy(void *data)
{
    auto *f = static_cast<CropFilter *>(data);
    rir_enter_graphics();
    gs_texrender_destroy(f->texrender);
    rir_leave_graphics();
    delete f;
}

uint32_t crop_get_width(void *data)
{
    return crop_rect(static_cast<CropFilter *>(data)).cx;
}

uint32_t crop_get_height(void *data)
{
    return crop_rect(static_cast<CropFilter *>(data)).cy;
}

void crop_defaults(rir_data_t *settings)
{
    rir_data_set_default_bool(settings, "relative", true);
}

rir_properties_t *crop_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_properties_add_bool(props, "relative", rir_module_text("Crop.Relative"));
    rir_properties_add_int(props, "left", rir_module_text("Crop.Left"), -kLimit, kLimit, 1);
    rir_properties_add_int(props, "top", rir_module_text("Crop.Top"), -kLimit, kLimit, 1);
    rir_properties_add_int(props, "right", rir_module_text("Crop.Right"), -kLimit, kLimit, 1);
    rir_properties_add_int(props, "bottom", rir_module_text("Crop.Bottom"), -kLimit, kLimit, 1);
    rir_properties_add_int(props, "cx", rir_module_text("Crop.Width"), 0, kLimit, 1);
    rir_properties_add_int(props, "cy", rir_module_text("Crop.Height"), 0, kLimit, 1);
    return props;
}

void crop_render(void *data, gs_effect_t *)
{
    auto *f = static_cast<CropFilter *>(data);
    const Rect r = crop_rect(f);
    if (r.cx == 0 || r.cy == 0)
        return;
    uint32_t in_cx = 0, in_cy = 0;
    vex::modules::filter_input_size(f->self, &in_cx, &in_cy);
    // The part of the output that shows the input; the rest is transparent padding.
    const int left = std::max(0, -r.x), top = std::max(0, -r.y);
    const long long right = std::min<long long>(r.cx, (long long)in_cx - r.x);
    const long long bottom = std::min<long long>(r.cy, (long long)in_cy - r.y);
    // True when the rectangle misses the input, such as an absolute left of 2000 with a width of
    // 1920, where right is negative.
    if (right <= left || bottom <= top)
        return;
    if (!f->texrender)
        f->texrender = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    // Only the kept part of the input is rendered, into a target of its size.
    gs_texture_t *kept = vex::modules::filter_render_input_part(f->self, f->texrender, r.x + left, r.y + top,
                                                                uint32_t(right - left), uint32_t(bottom - top));
    vex::modules::draw_clipped(kept, left, top, r.cx, r.cy);
}

} // namespace

namespace vex::modules {

void register_crop_filter()
{
    rir_source_info info;
    std::memset(&info, 0, sizeof(info));
    info.id = "crop_filter";
    info.type = RIR_SOURCE_TYPE_FILTER;
    info.output_flags = RIR_SOURCE_VIDEO | RIR_SOURCE_SRGB;
    info.get_name = crop_get_name;
    info.create = crop_create;
    info.destroy = crop_destroy;
    info.update = crop_update;
    // Needed because the output size differs from the input's; both are worked out afresh on each
    // call, so they follow changes of the input.
    info.get_width = crop_get_width;
    info.get_height = crop_get_height;
    info.get_defaults = crop_defaults;
    info.get_properties = crop_properties;
    info.video_render = crop_render;
    rir_register_source(&info);
}

} // namespace vex::modules
