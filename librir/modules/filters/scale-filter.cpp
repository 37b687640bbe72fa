// "scale_filter": the picture scaled to "resolution" ("WxH", or an aspect ratio "W:H" that
// keeps the input's height; "None" leaves it). "sampling" ("point", "bilinear", "bicubic",
// "lanczos", "area") and "undistort" are kept; the software renderer filters smoothly for
// every sampling but "point".
#include "filter-common.h"
#include "filters.h"

#include "rir/rir-data.h"
#include "rir/rir-display.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace {

// Resizes the picture passing through a video filter. scale_update turns the resolution text into
// either a fixed size or a ratio, and output_size combines that with the current input size. The
// width and height callbacks and scale_render all go through output_size, so the reported size and
// the drawn size follow one rule. The parsed values are shared under the mutex; the render target
// is made by the first drawing that needs it and freed with the filter.
constexpr long kLimit = 16384;

// After an update at most one of the two pairs, fixed size or ratio, is non-zero. With both at 0
// the input size passes through.
struct ScaleFilter
{
    rir_source_t *self = nullptr;
    std::mutex mutex;
    uint32_t cx = 0, cy = 0;             // fixed size, or 0
    uint32_t aspect_w = 0, aspect_h = 0; // aspect ratio, or 0
    gs_texrender_t *texrender = nullptr; // graphics context
};

void scale_update(void *data, rir_data_t *settings)
{
    auto *f = static_cast<ScaleFilter *>(data);
    const std::string res = rir_data_get_string(settings, "resolution");
    uint32_t cx = 0, cy = 0, aw = 0, ah = 0;
    // 'x' is looked for before ':', and the first separator found decides the meaning. Text with
    // neither, such as "None", leaves all four values at 0.
    for (const char sep : {'x', ':'}) {
        const size_t at = res.find(sep);
        if (at == std::string::npos)
            continue;
        // strtol stops at the separator, so "1920x1080" gives 1920 here and 1080 from the position
        // just after it.
        const long w = std::strtol(res.c_str(), nullptr, 10);
        const long h = std::strtol(res.c_str() + at + 1, nullptr, 10);
        // Both numbers must lie in 1..16384. Otherwise the pair stays 0, which output_size reads
        // as not set.
        if (w > 0 && h > 0 && w <= kLimit && h <= kLimit) {
            (sep == 'x' ? cx : aw) = uint32_t(w);
            (sep == 'x' ? cy : ah) = uint32_t(h);
        }
        break;
    }
    // All four values change under one lock, so output_size cannot pair a new width with an old
    // height.
    std::lock_guard lock(f->mutex);
    f->cx = cx;
    f->cy = cy;
    f->aspect_w = aw;
    f->aspect_h = ah;
}

void output_size(ScaleFilter *f, uint32_t *cx, uint32_t *cy)
{
    uint32_t in_cx = 0, in_cy = 0;
    vex::modules::filter_input_size(f->self, &in_cx, &in_cy);
    std::lock_guard lock(f->mutex);
    // A fixed size wins over a ratio. For a ratio, adding half the divisor rounds to the nearest
    // pixel, in 64 bits so the product does not overflow: height 500 at 16:9 gives (8000 + 4) / 9
    // = 889, where plain division gives 888.
    if (f->cx && f->cy) {
        *cx = f->cx;
        *cy = f->cy;
    } else if (f->aspect_w && f->aspect_h && in_cy) {
        *cx = uint32_t((uint64_t(in_cy) * f->aspect_w + f->aspect_h / 2) / f->aspect_h);
        *cy = in_cy;
    } else {
        *cx = in_cx;
        *cy = in_cy;
    }
}

uint32_t scale_width(void *data)
{
    uint32_t cx = 0, cy = 0;
    output_size(static_cast<ScaleFilter *>(data), &cx, &cy);
    return cx;
}

uint32_t scale_height(void *data)
{
    uint32_t cx = 0, cy = 0;
    output_size(static_cast<ScaleFilter *>(data), &cx, &cy);
    return cy;
}

void scale_render(void *data, gs_effect_t *)
{
    auto *f = static_cast<ScaleFilter *>(data);
    uint32_t in_cx = 0, in_cy = 0, cx = 0, cy = 0;
    vex::modules::filter_input_size(f->self, &in_cx, &in_cy);
    output_size(f, &cx, &cy);
    // An unchanged size needs no off-screen pass, so the filter steps aside for this frame.
    if (cx == in_cx && cy == in_cy) {
        rir_source_skip_video_filter(f->self);
        return;
    }
    // Made here because rendering already runs inside the graphics context; later frames reuse it.
    if (!f->texrender)
        f->texrender = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    gs_texture_t *input = vex::modules::filter_render_input(f->self, f->texrender, in_cx, in_cy);
    if (!input)
        return;
    gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), input);
    // The input texture has the input's size; drawing the sprite at cx by cy is what scales it.
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite(input, 0, cx, cy);
}

rir_properties_t *scale_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_property_t *sampling = rir_properties_add_list(props, "sampling", rir_module_text("Scale.Sampling"),
                                                       RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    for (const char *s : {"point", "bilinear", "bicubic", "lanczos", "area"})
        rir_property_list_add_string(sampling, s, s);
    rir_property_t *res = rir_properties_add_list(props, "resolution", rir_module_text("Scale.Resolution"),
                                                  RIR_COMBO_TYPE_EDITABLE, RIR_COMBO_FORMAT_STRING);
    rir_property_list_add_string(res, rir_module_text("Scale.None"), "None");
    for (const char *s : {"16:9", "16:10", "4:3", "1:1", "1920x1080", "1280x720", "852x480", "640x360"})
        rir_property_list_add_string(res, s, s);
    rir_properties_add_bool(props, "undistort", rir_module_text("Scale.Undistort"));
    return props;
}

} // namespace

namespace vex::modules {

void register_scale_filter()
{
    rir_source_info info{};
    info.id = "scale_filter";
    info.type = RIR_SOURCE_TYPE_FILTER;
    info.output_flags = RIR_SOURCE_VIDEO | RIR_SOURCE_SRGB;
    info.get_name = [](void *) { return rir_module_text("ScaleFilter"); };
    info.create = [](rir_data_t *settings, rir_source_t *source) -> void * {
        auto *f = new ScaleFilter;
        f->self = source;
        // Parsed at once, so the size callbacks have valid values as soon as the filter exists.
        scale_update(f, settings);
        return f;
    };
    info.destroy = [](void *data) {
        auto *f = static_cast<ScaleFilter *>(data);
        // The render target is a graphics object, so the context is entered before it is
        // destroyed.
        rir_enter_graphics();
        gs_texrender_destroy(f->texrender);
        rir_leave_graphics();
        delete f;
    };
    info.update = scale_update;
    info.get_width = scale_width;
    info.get_height = scale_height;
    info.get_defaults = [](rir_data_t *s) {
        rir_data_set_default_string(s, "sampling", "bicubic");
        rir_data_set_default_string(s, "resolution", "None");
        rir_data_set_default_bool(s, "undistort", false);
    };
    info.get_properties = scale_properties;
    info.video_render = scale_render;
    rir_register_source(&info);
}

} // namespace vex::modules
