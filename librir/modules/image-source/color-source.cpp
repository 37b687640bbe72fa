// A rectangle of one colour. "color" is 0xAABBGGRR, "width" and "height" in pixels.
#include "color-source.h"

#include "rir/graphics.h"
#include "rir/rir-data.h"
#include "rir/rir-display.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"
#include "rir/rir-video.h"

#include <atomic>
#include <cstring>

namespace {

// Fills a rectangle with a single colour through the solid effect. color_info builds the
// description for each registered version; they share their callbacks and differ in id, version
// number, deprecation flag and defaults. Settings come in through color_update, which color_create
// also calls, and the size and render callbacks read the stored values. Those values are atomics,
// so updating and drawing need no lock.
constexpr uint32_t kDefaultSize = 400;
constexpr int kMaxSize = 16384;

// Each value is atomic on its own; the three are not replaced as one set.
struct ColorSource
{
    std::atomic<uint32_t> color{0xFFFFFFFFu};
    std::atomic<uint32_t> width{kDefaultSize};
    std::atomic<uint32_t> height{kDefaultSize};
};

// The range test is done on the 64-bit value, before narrowing, so large numbers cannot wrap: -5
// gives 0, 20000 gives 16384.
uint32_t clamp_size(long long value)
{
    if (value < 0)
        return 0;
    return value > kMaxSize ? uint32_t(kMaxSize) : uint32_t(value);
}

const char *color_get_name(void *)
{
    return rir_module_text("ColorSource");
}

void color_update(void *data, rir_data_t *settings)
{
    auto *source = static_cast<ColorSource *>(data);
    // The cast keeps the low 32 bits, so a colour stored as a negative number still maps to its
    // bit pattern: -1 becomes 0xFFFFFFFF.
    source->color = uint32_t(rir_data_get_int(settings, "color"));
    source->width = clamp_size(rir_data_get_int(settings, "width"));
    source->height = clamp_size(rir_data_get_int(settings, "height"));
}

void *color_create(rir_data_t *settings, rir_source_t *)
{
    auto *source = new ColorSource;
    color_update(source, settings);
    return source;
}

void color_destroy(void *data)
{
    delete static_cast<ColorSource *>(data);
}

uint32_t color_get_width(void *data)
{
    return static_cast<ColorSource *>(data)->width;
}

uint32_t color_get_height(void *data)
{
    return static_cast<ColorSource *>(data)->height;
}

void color_render(void *data, gs_effect_t *)
{
    auto *source = static_cast<ColorSource *>(data);
    // Read once into locals, so the test for 0 and the drawing use the same size even if an update
    // comes in between.
    const uint32_t width = source->width, height = source->height;
    if (width == 0 || height == 0)
        return;
    gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
    if (!solid)
        return;
    vec4 color;
    vec4_from_rgba(&color, source->color);
    gs_effect_set_vec4(gs_effect_get_param_by_name(solid, "color"), &color);
    // There is no texture to take a size from, so the sprite's width and height are given
    // explicitly.
    while (gs_effect_loop(solid, "Solid"))
        gs_draw_sprite(nullptr, 0, width, height);
}

// The canvas size when video runs, else the given fallback.
void canvas_size(uint32_t *cx, uint32_t *cy)
{
    // cx and cy are left untouched when there is no video or either canvas side is 0, so the
    // caller must fill in its fallback first.
    rir_video_info info;
    std::memset(&info, 0, sizeof(info));
    if (rir_get_video_info(&info) && info.base_width && info.base_height) {
        *cx = info.base_width;
        *cy = info.base_height;
    }
}

void color_defaults_v1(rir_data_t *settings)
{
    // Opaque white at 400 by 400, used for the id without a number.
    rir_data_set_default_int(settings, "color", 0xFFFFFFFF);
    rir_data_set_default_int(settings, "width", kDefaultSize);
    rir_data_set_default_int(settings, "height", kDefaultSize);
}

// Later versions open at the canvas size in light grey.
void color_defaults_v3(rir_data_t *settings)
{
    // The canvas is looked up when the defaults are asked for, not at registration, so they follow
    // the canvas of that moment.
    uint32_t cx = 1920, cy = 1080;
    canvas_size(&cx, &cy);
    rir_data_set_default_int(settings, "color", 0xFFD1D1D1);
    rir_data_set_default_int(settings, "width", cx);
    rir_data_set_default_int(settings, "height", cy);
}

rir_properties_t *color_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_properties_add_color_alpha(props, "color", rir_module_text("ColorSource.Color"));
    rir_properties_add_int(props, "width", rir_module_text("ColorSource.Width"), 0, kMaxSize, 1);
    rir_properties_add_int(props, "height", rir_module_text("ColorSource.Height"), 0, kMaxSize, 1);
    return props;
}

rir_source_info color_info(const char *id, uint32_t version, bool deprecated, void (*defaults)(rir_data_t *))
{
    rir_source_info info;
    std::memset(&info, 0, sizeof(info));
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    // Custom draw goes with color_render choosing the solid effect itself and ignoring the effect
    // it is handed.
    info.output_flags =
        RIR_SOURCE_VIDEO | RIR_SOURCE_CUSTOM_DRAW | RIR_SOURCE_SRGB | (deprecated ? RIR_SOURCE_DEPRECATED : 0u);
    info.get_name = color_get_name;
    info.create = color_create;
    info.destroy = color_destroy;
    info.update = color_update;
    info.get_width = color_get_width;
    info.get_height = color_get_height;
    info.get_defaults = defaults;
    info.get_properties = color_properties;
    info.video_render = color_render;
    info.icon_type = RIR_ICON_TYPE_COLOR;
    info.version = version;
    // The same for each version, which ties the separate ids together as one source type.
    info.unversioned_id = "color_source";
    return info;
}

} // namespace

namespace vex::modules {

void register_color_sources()
{
    // The first version has no number in its id.
    rir_source_info v1 = color_info("color_source", 0, true, color_defaults_v1);
    rir_register_source(&v1);
    // Shares its defaults with the third version; what differs is the id, the number and the
    // deprecated flag.
    rir_source_info v2 = color_info("color_source_v2", 2, true, color_defaults_v3);
    rir_register_source(&v2);
    rir_source_info v3 = color_info("color_source_v3", 3, false, color_defaults_v3);
    rir_register_source(&v3);
}

} // namespace vex::modules
