// Colour correction: "gamma" (-3..3), "contrast" (-4..4), "brightness" (-1..1),
// "saturation" (-1..5), "hue_shift" (degrees), "color_multiply" and "color_add"
// (0xAABBGGRR), and "opacity": 0..100 in the first version, 0.0..1.0 in the second.
// The picture is processed on the CPU: straight colour, gamma, a colour matrix, then
// premultiplied again with the opacity applied.
#include "filter-common.h"
#include "filters.h"

#include "rir/rir-data.h"
#include "rir/rir-display.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Corrects colours by reading the filter's input back from the graphics side, changing its pixels
// on the CPU and drawing the result from a texture. Updates turn settings into a clamped Params
// stored under a mutex; rendering copies it out, so a frame works with one consistent set of
// values. The linear steps are folded into a single 3x4 matrix per frame, while gamma goes through
// a lookup table applied before it. Two registered versions share this code and differ in how
// opacity is stored and offered. Neutral settings bypass the whole readback.
struct Params
{
    double gamma = 0.0, contrast = 0.0, brightness = 0.0, saturation = 0.0, hue_shift = 0.0;
    double opacity = 1.0;
    uint32_t multiply = 0xFFFFFFFFu;
    uint32_t add = 0x00000000u;

    // The top bytes of multiply and add are masked out because the matrix uses just their three
    // colour channels; a difference there must not force the CPU path.
    bool neutral() const
    {
        return gamma == 0.0 && contrast == 0.0 && brightness == 0.0 && saturation == 0.0 && hue_shift == 0.0 &&
               opacity >= 1.0 && (multiply & 0x00FFFFFFu) == 0x00FFFFFFu && (add & 0x00FFFFFFu) == 0;
    }
};

// The mutex guards params alone. The graphics objects and the pixel buffer are kept between frames
// so that they are not allocated anew for each one.
struct ColorFilter
{
    rir_source_t *self = nullptr;
    // Has to be set before the first color_update, which uses it to choose between an integer
    // percentage and a fraction.
    bool percent_opacity = false; // first version
    std::mutex mutex;
    Params params;

    // Graphics context only.
    gs_texrender_t *texrender = nullptr;
    gs_stagesurf_t *stage = nullptr;
    gs_texture_t *output = nullptr;
    std::vector<uint8_t> pixels;
};

// Row-major 3x4: out = m * (r, g, b, 1).
using Matrix = std::array<double, 12>;

Matrix identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
}

// a applied after b.
Matrix combine(const Matrix &a, const Matrix &b)
{
    Matrix out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The matrices have an implied last row of 0, 0, 0, 1, so a's own offset is added in
            // the last column only, on top of b's offset carried through a.
            double v = c == 3 ? a[r * 4 + 3] : 0.0;
            for (int k = 0; k < 3; ++k)
                v += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = v;
        }
    }
    return out;
}

// Index 0 is the lowest byte, red, then green and blue: for 0x00FF8000 the indices 0, 1 and 2 give
// 0, about 0.502 and 1.
double channel(uint32_t abgr, int index)
{
    return double((abgr >> (8 * index)) & 0xFF) / 255.0;
}

// Each step is combined in front of the matrix so far, so the steps act on a colour in the order
// written here. Reordering them changes the picture, since offsets added early are scaled and
// mixed by the later steps.
Matrix color_matrix(const Params &p)
{
    Matrix m = identity();
    // Contrast around mid grey, then brightness.
    const double c = p.contrast + 1.0;
    // The offset keeps 0.5 in place when brightness is 0: contrast 1 gives c = 2 and offset -0.5,
    // so 0.5 stays 0.5 while 0.75 becomes 1.0.
    const double offset = 0.5 - 0.5 * c + p.brightness;
    m = combine({c, 0, 0, offset, 0, c, 0, offset, 0, 0, c, offset}, m);
    // Saturation around the luma.
    const double s = p.saturation + 1.0;
    const double lr = 0.299, lg = 0.587, lb = 0.114;
    // Each row sums to 1, so greys are unchanged at every saturation. With s = 0 all three rows
    // are the luma weights and the picture turns grey; with s = 1 this is the identity.
    m = combine({lr * (1 - s) + s, lg * (1 - s), lb * (1 - s), 0, lr * (1 - s), lg * (1 - s) + s, lb * (1 - s), 0,
                 lr * (1 - s), lg * (1 - s), lb * (1 - s) + s, 0},
                m);
    // Hue: rotation about the grey axis.
    if (p.hue_shift != 0.0) {
        const double a = p.hue_shift * M_PI / 180.0;
        const double cs = std::cos(a), sn = std::sin(a);
        const double k = 1.0 / 3.0, q = std::sqrt(k);
        const double d = k * (1 - cs);
        // Each row sums to cs + 3d = 1, which leaves greys alone. At 120 degrees cs + d and d - q
        // * sn are 0 and d + q * sn is 1, so red moves to green, green to blue and blue to red.
        m = combine(
            {cs + d, d - q * sn, d + q * sn, 0, d + q * sn, cs + d, d - q * sn, 0, d - q * sn, d + q * sn, cs + d, 0},
            m);
    }
    // Multiply and add.
    m = combine({channel(p.multiply, 0), 0, 0, channel(p.add, 0), 0, channel(p.multiply, 1), 0, channel(p.add, 1), 0, 0,
                 channel(p.multiply, 2), channel(p.add, 2)},
                m);
    return m;
}

// Gamma on straight 8-bit values.
std::array<double, 256> gamma_table(double gamma)
{
    // Both branches give 1 at gamma 0 and neither can divide by zero. Gamma 1 gives exponent 0.5,
    // which brightens (0.25 becomes 0.5); gamma -1 gives exponent 2, which darkens (0.5 becomes
    // 0.25).
    const double exponent = gamma < 0.0 ? -gamma + 1.0 : 1.0 / (gamma + 1.0);
    std::array<double, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = std::pow(double(i) / 255.0, exponent);
    return table;
}

uint8_t to_byte(double v)
{
    return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// Processes premultiplied BGRA pixels in place.
void apply(const Params &p, uint8_t *data, uint32_t cx, uint32_t cy, uint32_t linesize)
{
    // The matrix and the table are built once per call, leaving only lookups and multiplications
    // for the pixels.
    const Matrix m = color_matrix(p);
    const std::array<double, 256> gamma = gamma_table(p.gamma);
    const double opacity = std::clamp(p.opacity, 0.0, 1.0);
    for (uint32_t y = 0; y < cy; ++y) {
        uint8_t *row = data + size_t(y) * linesize;
        for (uint32_t x = 0; x < cx; ++x) {
            uint8_t *px = row + x * 4;
            const int a = px[3];
            // A fully transparent pixel has no straight colour to recover, and dividing by its
            // alpha would fail; it is left as it was.
            if (a == 0)
                continue;
            // Undoes the premultiplication, rounded to nearest: 50 at alpha 100 is (12750 + 50) /
            // 100 = 128. The limit of 255 keeps the table index in range when a colour value is
            // larger than its alpha.
            auto straight = [&](int v) { return std::min(255, (v * 255 + a / 2) / a); };
            const double r = gamma[size_t(straight(px[2]))];
            const double g = gamma[size_t(straight(px[1]))];
            const double b = gamma[size_t(straight(px[0]))];
            // The table and matrix work in red, green, blue order while the bytes are blue, green,
            // red, hence the swapped indices on reading and writing.
            const double out_r = m[0] * r + m[1] * g + m[2] * b + m[3];
            const double out_g = m[4] * r + m[5] * g + m[6] * b + m[7];
            const double out_b = m[8] * r + m[9] * g + m[10] * b + m[11];
            // Opacity enters through alpha, which also scales the colours below, so both fade
            // together: alpha 200 at opacity 0.5 is stored as 100.
            const double alpha = double(a) / 255.0 * opacity;
            px[0] = to_byte(out_b * alpha);
            px[1] = to_byte(out_g * alpha);
            px[2] = to_byte(out_r * alpha);
            px[3] = to_byte(alpha);
        }
    }
}

// The finite test comes first because NaN would pass through std::clamp; infinities also take the
// fallback rather than the nearer limit.
double finite_clamp(double v, double lo, double hi, double fallback)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

const char *color_get_name(void *)
{
    return rir_module_text("ColorFilter");
}

// Runs from create_filter as well as on later updates. Everything is read into a local first, so
// the lock is held just for the copy and a render never sees half of an update.
void color_update(void *data, rir_data_t *settings)
{
    auto *f = static_cast<ColorFilter *>(data);
    Params p;
    p.gamma = finite_clamp(rir_data_get_double(settings, "gamma"), -3.0, 3.0, 0.0);
    p.contrast = finite_clamp(rir_data_get_double(settings, "contrast"), -4.0, 4.0, 0.0);
    p.brightness = finite_clamp(rir_data_get_double(settings, "brightness"), -1.0, 1.0, 0.0);
    p.saturation = finite_clamp(rir_data_get_double(settings, "saturation"), -1.0, 5.0, 0.0);
    p.hue_shift = finite_clamp(rir_data_get_double(settings, "hue_shift"), -180.0, 180.0, 0.0);
    if (f->percent_opacity)
        p.opacity = double(std::clamp<long long>(rir_data_get_int(settings, "opacity"), 0, 100)) / 100.0;
    else
        p.opacity = finite_clamp(rir_data_get_double(settings, "opacity"), 0.0, 1.0, 1.0);
    // The cast keeps the low 32 bits, which hold the packed colour.
    p.multiply = uint32_t(rir_data_get_int(settings, "color_multiply"));
    p.add = uint32_t(rir_data_get_int(settings, "color_add"));
    std::lock_guard lock(f->mutex);
    f->params = p;
}

void *create_filter(rir_data_t *settings, rir_source_t *source, bool percent_opacity)
{
    auto *f = new ColorFilter;
    f->self = source;
    f->percent_opacity = percent_opacity;
    color_update(f, settings);
    return f;
}

void *color_create_v1(rir_data_t *settings, rir_source_t *source)
{
    return create_filter(settings, source, true);
}

void *color_create_v2(rir_data_t *settings, rir_source_t *source)
{
    return create_filter(settings, source, false);
}

void color_destroy(void *data)
{
    auto *f = static_cast<ColorFilter *>(data);
    // The graphics objects belong to the graphics context, so it is entered around their release.
    rir_enter_graphics();
    gs_texrender_destroy(f->texrender);
    gs_stagesurface_destroy(f->stage);
    gs_texture_destroy(f->output);
    rir_leave_graphics();
    delete f;
}

void common_defaults(rir_data_t *settings)
{
    rir_data_set_default_double(settings, "gamma", 0.0);
    rir_data_set_default_double(settings, "contrast", 0.0);
    rir_data_set_default_double(settings, "brightness", 0.0);
    rir_data_set_default_double(settings, "saturation", 0.0);
    rir_data_set_default_double(settings, "hue_shift", 0.0);
    rir_data_set_default_int(settings, "color_multiply", 0xFFFFFFFF);
    rir_data_set_default_int(settings, "color_add", 0x00000000);
}

void color_defaults_v1(rir_data_t *settings)
{
    common_defaults(settings);
    // An integer here and a double in the second version, matching the getter color_update uses
    // for each; both versions use the same key.
    rir_data_set_default_int(settings, "opacity", 100);
}

void color_defaults_v2(rir_data_t *settings)
{
    common_defaults(settings);
    rir_data_set_default_double(settings, "opacity", 1.0);
}

// The slider ranges repeat the limits in color_update, which clamps again because settings need
// not come from the sliders.
void common_properties(rir_properties_t *props)
{
    rir_properties_add_float_slider(props, "gamma", rir_module_text("Gamma"), -3.0, 3.0, 0.01);
    rir_properties_add_float_slider(props, "contrast", rir_module_text("Contrast"), -4.0, 4.0, 0.01);
    rir_properties_add_float_slider(props, "brightness", rir_module_text("Brightness"), -1.0, 1.0, 0.0001);
    rir_properties_add_float_slider(props, "saturation", rir_module_text("Saturation"), -1.0, 5.0, 0.01);
    rir_properties_add_float_slider(props, "hue_shift", rir_module_text("HueShift"), -180.0, 180.0, 0.01);
}

rir_properties_t *color_properties_v1(void *)
{
    rir_properties_t *props = rir_properties_create();
    common_properties(props);
    rir_properties_add_int_slider(props, "opacity", rir_module_text("Opacity"), 0, 100, 1);
    rir_properties_add_color(props, "color_multiply", rir_module_text("ColorMultiply"));
    rir_properties_add_color(props, "color_add", rir_module_text("ColorAdd"));
    return props;
}

rir_properties_t *color_properties_v2(void *)
{
    rir_properties_t *props = rir_properties_create();
    common_properties(props);
    rir_properties_add_float_slider(props, "opacity", rir_module_text("Opacity"), 0.0, 1.0, 0.0001);
    rir_properties_add_color(props, "color_multiply", rir_module_text("ColorMultiply"));
    rir_properties_add_color(props, "color_add", rir_module_text("ColorAdd"));
    return props;
}

void color_render(void *data, gs_effect_t *)
{
    auto *f = static_cast<ColorFilter *>(data);
    Params p;
    {
        std::lock_guard lock(f->mutex);
        p = f->params;
    }
    // Checked before any graphics work, so neutral settings cost no render, readback or upload.
    if (p.neutral()) {
        rir_source_skip_video_filter(f->self);
        return;
    }
    uint32_t cx = 0, cy = 0;
    vex::modules::filter_input_size(f->self, &cx, &cy);
    if (cx == 0 || cy == 0)
        return;
    if (!f->texrender)
        f->texrender = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    gs_texture_t *input = vex::modules::filter_render_input(f->self, f->texrender, cx, cy);
    if (!input)
        return;

    // The staging surface must match the input's size, so a change of size discards it and the
    // next step makes a new one.
    if (f->stage && (gs_stagesurface_get_width(f->stage) != cx || gs_stagesurface_get_height(f->stage) != cy)) {
        gs_stagesurface_destroy(f->stage);
        f->stage = nullptr;
    }
    if (!f->stage)
        f->stage = gs_stagesurface_create(cx, cy, GS_BGRA);
    gs_stage_texture(f->stage, input);
    uint8_t *mapped = nullptr;
    uint32_t linesize = 0;
    if (!gs_stagesurface_map(f->stage, &mapped, &linesize))
        return;
    f->pixels.resize(size_t(cx) * cy * 4);
    // Mapped rows may be longer than cx * 4 bytes, so they are copied one by one into a buffer
    // without padding, which lets the surface be unmapped before the pixel work starts.
    for (uint32_t y = 0; y < cy; ++y)
        std::memcpy(f->pixels.data() + size_t(y) * cx * 4, mapped + size_t(y) * linesize, size_t(cx) * 4);
    gs_stagesurface_unmap(f->stage);

    apply(p, f->pixels.data(), cx, cy, cx * 4);

    if (f->output && (gs_texture_get_width(f->output) != cx || gs_texture_get_height(f->output) != cy)) {
        gs_texture_destroy(f->output);
        f->output = nullptr;
    }
    // A new texture is created with the pixels already in it; an existing one of the right size
    // only has its contents replaced.
    if (!f->output) {
        const uint8_t *planes[] = {f->pixels.data()};
        f->output = gs_texture_create(cx, cy, GS_BGRA, 1, planes, GS_DYNAMIC);
    } else {
        gs_texture_set_image(f->output, f->pixels.data(), cx * 4, false);
    }
    vex::modules::draw_clipped(f->output, 0, 0, cx, cy);
}

rir_source_info color_info(const char *id, uint32_t version, bool deprecated)
{
    rir_source_info info;
    // Zeroing leaves the callbacks not assigned below null.
    std::memset(&info, 0, sizeof(info));
    info.id = id;
    info.type = RIR_SOURCE_TYPE_FILTER;
    info.output_flags = RIR_SOURCE_VIDEO | RIR_SOURCE_SRGB | (deprecated ? RIR_SOURCE_DEPRECATED : 0u);
    info.get_name = color_get_name;
    // The create, defaults and properties callbacks must come from the same version: paired
    // wrongly, an opacity of 100 percent and one of 1.0 would be confused.
    info.create = deprecated ? color_create_v1 : color_create_v2;
    info.destroy = color_destroy;
    info.update = color_update;
    info.get_defaults = deprecated ? color_defaults_v1 : color_defaults_v2;
    info.get_properties = deprecated ? color_properties_v1 : color_properties_v2;
    info.video_render = color_render;
    info.version = version;
    info.unversioned_id = "color_filter";
    return info;
}

} // namespace

namespace vex::modules {

void register_color_filters()
{
    // The first version has no number in its id.
    rir_source_info v1 = color_info("color_filter", 0, true);
    rir_register_source(&v1);
    rir_source_info v2 = color_info("color_filter_v2", 2, false);
    rir_register_source(&v2);
}

} // namespace vex::modules
