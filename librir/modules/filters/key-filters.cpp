// Keying filters: "chroma_key_filter" (the distance of a pixel's chroma from the key's,
// "similarity", "smoothness" and "spill" in thousandths), "color_key_filter" (the distance of
// the colour itself, "similarity" and "smoothness" in thousandths) and "luma_key_filter"
// ("luma_min"/"luma_max" with their "_smooth" widths, 0..1). The key colour is
// "key_color_type" ("green", "blue", "magenta", "red" or "custom" with "key_color"); both
// colour keys also take "opacity" (0..1).
#include "cpu-filter.h"
#include "filters.h"

#include "rir/rir-properties.h"

#include <cmath>
#include <string>

namespace vex::modules {
namespace {

// Colours hold red in the lowest byte, then green, then blue, which is why blue is 0xFFFF0000. A
// type that is not one of the four names, "custom" included, falls back to the "key_color"
// setting.
uint32_t key_color(rir_data_t *s)
{
    const std::string type = rir_data_get_string(s, "key_color_type");
    if (type == "green")
        return 0xFF00FF00u;
    if (type == "blue")
        return 0xFFFF0000u;
    if (type == "magenta")
        return 0xFFFF00FFu;
    if (type == "red")
        return 0xFF0000FFu;
    return uint32_t(rir_data_get_int(s, "key_color"));
}

// Clamps before dividing, so lo and hi are in the setting's own units: 400 becomes 0.4. The
// callers pass a lower bound of 1, so the result is at least 0.001 and can be divided by.
double thousandths(rir_data_t *s, const char *key, double lo, double hi)
{
    return std::clamp(double(rir_data_get_int(s, key)), lo, hi) / 1000.0;
}

// The fallback replaces only NaN and infinities; finite values outside the range are clamped to
// it.
double unit_setting(rir_data_t *s, const char *key, double fallback)
{
    const double v = rir_data_get_double(s, key);
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : fallback;
}

void color_defaults(rir_data_t *s, int similarity, int smoothness)
{
    rir_data_set_default_string(s, "key_color_type", "green");
    rir_data_set_default_int(s, "key_color", 0x00FF00);
    rir_data_set_default_int(s, "similarity", similarity);
    rir_data_set_default_int(s, "smoothness", smoothness);
    rir_data_set_default_double(s, "opacity", 1.0);
    rir_data_set_default_double(s, "contrast", 0.0);
    rir_data_set_default_double(s, "brightness", 0.0);
    rir_data_set_default_double(s, "gamma", 0.0);
}

void color_properties(rir_properties_t *props, bool chroma)
{
    rir_property_t *type = rir_properties_add_list(props, "key_color_type", rir_module_text("Key.ColorType"),
                                                   RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    rir_property_list_add_string(type, rir_module_text("Key.Green"), "green");
    rir_property_list_add_string(type, rir_module_text("Key.Blue"), "blue");
    rir_property_list_add_string(type, rir_module_text("Key.Magenta"), "magenta");
    // Red is offered for the colour key only, though key_color understands it for both filters.
    if (!chroma)
        rir_property_list_add_string(type, rir_module_text("Key.Red"), "red");
    rir_property_list_add_string(type, rir_module_text("Key.Custom"), "custom");
    rir_properties_add_color(props, "key_color", rir_module_text("Key.Color"));
    rir_properties_add_int_slider(props, "similarity", rir_module_text("Key.Similarity"), 1, 1000, 1);
    rir_properties_add_int_slider(props, "smoothness", rir_module_text("Key.Smoothness"), 1, 1000, 1);
    if (chroma)
        rir_properties_add_int_slider(props, "spill", rir_module_text("Key.Spill"), 1, 1000, 1);
    rir_properties_add_float_slider(props, "opacity", rir_module_text("Opacity"), 0.0, 1.0, 0.0001);
}

// 0 inside the key's reach, 1 beyond it, a ramp over the smoothness between.
double ramp(double distance, double similarity, double smoothness)
{
    // A zero width would divide by zero below, so it becomes a hard step. A distance equal to the
    // similarity still counts as keyed.
    if (smoothness <= 0.0)
        return distance > similarity ? 1.0 : 0.0;
    // With similarity 0.4 and smoothness 0.08, a distance of 0.44 gives 0.5.
    return std::clamp((distance - similarity) / smoothness, 0.0, 1.0);
}

// Straight colour of a premultiplied pixel.
void straight(const uint8_t *px, double *r, double *g, double *b)
{
    // Colour and alpha are both bytes, so their ratio is already in 0 to 1: 64 over 128 gives 0.5.
    // Zero alpha yields black instead of a division by zero.
    const double a = px[3];
    *r = a > 0 ? std::min(1.0, px[2] / a) : 0.0;
    *g = a > 0 ? std::min(1.0, px[1] / a) : 0.0;
    *b = a > 0 ? std::min(1.0, px[0] / a) : 0.0;
}

// The inverse of straight: takes a straight colour and the new alpha in 0 to 1, and writes
// premultiplied BGRA over the pixel.
void store(uint8_t *px, double r, double g, double b, double alpha)
{
    px[0] = unit_to_byte(b * alpha);
    px[1] = unit_to_byte(g * alpha);
    px[2] = unit_to_byte(r * alpha);
    px[3] = unit_to_byte(alpha);
}

// Splits off brightness with the BT.709 weights, so that shades of one hue compare by colour. The
// divisors are 2 * (1 - 0.0722) and 2 * (1 - 0.2126), which bring both results into -0.5 to 0.5.
// Greys give 0 for both, pure green about -0.385 and -0.454.
void chroma_of(double r, double g, double b, double *cb, double *cr)
{
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    *cb = (b - y) / 1.8556;
    *cr = (r - y) / 1.5748;
}

struct ChromaKey
{
    struct Params
    {
        uint32_t key = 0xFF00FF00u;
        double similarity = 0.4, smoothness = 0.08, spill = 0.1, opacity = 1.0;
    };
    static Params read(rir_data_t *s)
    {
        Params p;
        p.key = key_color(s);
        p.similarity = thousandths(s, "similarity", 1, 1000);
        p.smoothness = thousandths(s, "smoothness", 1, 1000);
        p.spill = thousandths(s, "spill", 1, 1000);
        p.opacity = unit_setting(s, "opacity", 1.0);
        return p;
    }
    // The similarity is at least 0.001, so a pixel of exactly the key colour is removed at any
    // setting and no setting leaves every picture unchanged.
    static bool neutral(const Params &) { return false; }
    static void defaults(rir_data_t *s)
    {
        color_defaults(s, 400, 80);
        rir_data_set_default_int(s, "spill", 100);
    }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        color_properties(props, true);
        return props;
    }
    // Handles each pixel in two steps from one chroma distance: the mask lowers its alpha near the
    // key, and the spill step drains its colour towards grey.
    static void apply(const Params &p, uint8_t *data, uint32_t cx, uint32_t cy)
    {
        double kcb, kcr;
        chroma_of(color_channel(p.key, 0), color_channel(p.key, 1), color_channel(p.key, 2), &kcb, &kcr);
        // Chroma distances reach about 0.6; the similarity scale of the settings spans 0..1.
        constexpr double kScale = 0.5;
        for (size_t i = 0; i < size_t(cx) * cy; ++i) {
            uint8_t *px = data + i * 4;
            // Transparent pixels have nothing to key and no recoverable colour.
            if (px[3] == 0)
                continue;
            double r, g, b, cb, cr;
            straight(px, &r, &g, &b);
            chroma_of(r, g, b, &cb, &cr);
            const double distance = std::hypot(cb - kcb, cr - kcr) / kScale;
            const double base = distance - p.similarity;
            // The power leaves 0 and 1 alone and lowers what lies between: a ramp of 0.5 becomes
            // about 0.35.
            const double mask = std::pow(ramp(distance, p.similarity, p.smoothness), 1.5);
            // Spill: what keeps close to the key loses its colour towards grey.
            const double keep = std::pow(std::clamp(base / p.spill, 0.0, 1.0), 1.5);
            // All three channels move towards the pixel's own luma by the same share. As the
            // weights add up to 1, its brightness is kept. With the default spill of 0.1, a pixel
            // at distance 0.48 is already opaque but keeps only about 72% of its colour.
            const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            r = y + (r - y) * keep;
            g = y + (g - y) * keep;
            b = y + (b - y) * keep;
            // The new alpha is a share of the old one, so keying never makes a pixel more opaque.
            store(px, r, g, b, byte_to_unit(px[3]) * mask * p.opacity);
        }
    }
};

struct ColorKey
{
    struct Params
    {
        uint32_t key = 0xFF00FF00u;
        double similarity = 0.08, smoothness = 0.05, opacity = 1.0;
    };
    static Params read(rir_data_t *s)
    {
        Params p;
        p.key = key_color(s);
        p.similarity = thousandths(s, "similarity", 1, 1000);
        p.smoothness = thousandths(s, "smoothness", 1, 1000);
        p.opacity = unit_setting(s, "opacity", 1.0);
        return p;
    }
    // As with the chroma key, an exact match is removed at any setting.
    static bool neutral(const Params &) { return false; }
    static void defaults(rir_data_t *s) { color_defaults(s, 80, 50); }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        color_properties(props, false);
        return props;
    }
    // Compares straight colours, so a half-transparent pixel matches the key as well as an opaque
    // one does. Unlike the chroma key, brightness counts towards the distance, and the colour that
    // remains is not altered.
    static void apply(const Params &p, uint8_t *data, uint32_t cx, uint32_t cy)
    {
        const double kr = color_channel(p.key, 0), kg = color_channel(p.key, 1), kb = color_channel(p.key, 2);
        for (size_t i = 0; i < size_t(cx) * cy; ++i) {
            uint8_t *px = data + i * 4;
            if (px[3] == 0)
                continue;
            double r, g, b;
            straight(px, &r, &g, &b);
            // Distance of the colours, 0..1 over the cube's diagonal.
            const double distance =
                std::sqrt((r - kr) * (r - kr) + (g - kg) * (g - kg) + (b - kb) * (b - kb)) / std::sqrt(3.0);
            // With a green key, the colour (0.1, 0.9, 0.1) is 0.1 away; at similarity 0.08 and
            // smoothness 0.05 it keeps 40% of its alpha.
            store(px, r, g, b, byte_to_unit(px[3]) * ramp(distance, p.similarity, p.smoothness) * p.opacity);
        }
    }
};

struct LumaKey
{
    struct Params
    {
        double min = 0.0, min_smooth = 0.0, max = 1.0, max_smooth = 0.0;
    };
    static Params read(rir_data_t *s)
    {
        Params p;
        p.min = unit_setting(s, "luma_min", 0.0);
        p.min_smooth = unit_setting(s, "luma_min_smooth", 0.0);
        p.max = unit_setting(s, "luma_max", 1.0);
        p.max_smooth = unit_setting(s, "luma_max_smooth", 0.0);
        return p;
    }
    // The widths count too: a minimum of 0 with any smooth width puts black in the middle of the
    // ramp and makes it half transparent.
    static bool neutral(const Params &p)
    {
        return p.min <= 0.0 && p.min_smooth <= 0.0 && p.max >= 1.0 && p.max_smooth <= 0.0;
    }
    static void defaults(rir_data_t *s)
    {
        rir_data_set_default_double(s, "luma_max", 1.0);
        rir_data_set_default_double(s, "luma_min", 0.0);
        rir_data_set_default_double(s, "luma_max_smooth", 0.0);
        rir_data_set_default_double(s, "luma_min_smooth", 0.0);
    }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        rir_properties_add_float_slider(props, "luma_max", rir_module_text("Luma.Max"), 0.0, 1.0, 0.0001);
        rir_properties_add_float_slider(props, "luma_max_smooth", rir_module_text("Luma.MaxSmooth"), 0.0, 1.0, 0.0001);
        rir_properties_add_float_slider(props, "luma_min", rir_module_text("Luma.Min"), 0.0, 1.0, 0.0001);
        rir_properties_add_float_slider(props, "luma_min_smooth", rir_module_text("Luma.MinSmooth"), 0.0, 1.0, 0.0001);
        return props;
    }
    // 0 below edge - width, 1 above edge + width, smooth between.
    static double edge(double v, double at, double width)
    {
        if (width <= 0.0)
            return v >= at ? 1.0 : 0.0;
        // The ramp is centred on the edge and 2 * width long, so v equal to at gives 0.5. With at
        // = 0.5 and width = 0.1, v = 0.45 gives t = 0.25 and a result of about 0.16.
        const double t = std::clamp((v - (at - width)) / (2.0 * width), 0.0, 1.0);
        return t * t * (3.0 - 2.0 * t);
    }
    static void apply(const Params &p, uint8_t *data, uint32_t cx, uint32_t cy)
    {
        for (size_t i = 0; i < size_t(cx) * cy; ++i) {
            uint8_t *px = data + i * 4;
            if (px[3] == 0)
                continue;
            double r, g, b;
            straight(px, &r, &g, &b);
            const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            // A pixel stays where its luma is above the lower edge and not above the upper one. A
            // hard edge counts a value equal to it as above, so the tiny offset keeps luma equal
            // to the maximum, such as white at 1.0. With hard edges and a minimum above the
            // maximum, nothing is kept.
            const double keep = edge(y, p.min, p.min_smooth) * (1.0 - edge(y, p.max + 1e-9, p.max_smooth));
            store(px, r, g, b, byte_to_unit(px[3]) * keep);
        }
    }
};

} // namespace

void register_key_filters()
{
    register_cpu_filter<ChromaKey>("chroma_key_filter", "ChromaKey");
    register_cpu_filter<ColorKey>("color_key_filter", "ColorKey");
    register_cpu_filter<LumaKey>("luma_key_filter", "LumaKey");
}

} // namespace vex::modules
