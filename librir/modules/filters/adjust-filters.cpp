// "sharpness_filter": an unsharp mask over the four neighbours by "sharpness" (0..1);
// "premultiplied_alpha_filter": for sources that hand over straight alpha as if it were
// premultiplied, multiplies the colour by its alpha.
#include "cpu-filter.h"
#include "filters.h"

#include "rir/rir-properties.h"

#include <cmath>
#include <vector>

namespace vex::modules {
namespace {

// Supplies two kinds of pixel work to register_cpu_filter, which builds the source callbacks
// around them. Settings become a Params through read on create and update, and a frame uses a copy
// of it taken under the filter's mutex. Unless neutral says the picture can pass untouched, apply
// rewrites the BGRA buffer in place before it is drawn.
struct Sharpness
{
    struct Params
    {
        double amount = 0.08;
    };
    static Params read(rir_data_t *s)
    {
        const double v = rir_data_get_double(s, "sharpness");
        // NaN would pass through std::clamp unchanged, so non-finite values take the default
        // instead.
        return Params{std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.08};
    }
    static bool neutral(const Params &p) { return p.amount <= 0.0; }
    static void defaults(rir_data_t *s) { rir_data_set_default_double(s, "sharpness", 0.08); }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        rir_properties_add_float_slider(props, "sharpness", rir_module_text("Sharpness"), 0.0, 1.0, 0.01);
        return props;
    }
    static void apply(const Params &p, uint8_t *data, uint32_t cx, uint32_t cy)
    {
        // Neighbours are read from this copy because data is overwritten as the loops advance;
        // otherwise the left and upper pixels would already be sharpened.
        const std::vector<uint8_t> in(data, data + size_t(cx) * cy * 4);
        // The weight makes 1.0 a strong but still sane sharpening.
        const double k = p.amount * 4.0;
        for (uint32_t y = 0; y < cy; ++y) {
            for (uint32_t x = 0; x < cx; ++x) {
                auto at = [&](int xx, int yy) {
                    // Outside the picture the nearest edge pixel stands in for the neighbour.
                    xx = std::clamp(xx, 0, int(cx) - 1);
                    yy = std::clamp(yy, 0, int(cy) - 1);
                    return &in[(size_t(yy) * cx + size_t(xx)) * 4];
                };
                const uint8_t *c = at(int(x), int(y));
                const uint8_t *l = at(int(x) - 1, int(y)), *r = at(int(x) + 1, int(y));
                const uint8_t *u = at(int(x), int(y) - 1), *d = at(int(x), int(y) + 1);
                uint8_t *out = data + (size_t(y) * cx + x) * 4;
                for (int ch = 0; ch < 3; ++ch) {
                    // At the default amount k is 0.32: a centre of 120 among neighbours of 100
                    // gives 120 + 0.32 * 20 = 126.4, stored as 126.
                    const double blur = (l[ch] + r[ch] + u[ch] + d[ch]) / 4.0;
                    const double v = c[ch] + k * (c[ch] - blur);
                    // Alpha is the upper bound because a premultiplied colour may not exceed it.
                    out[ch] = uint8_t(std::clamp(v, 0.0, double(c[3])) + 0.5);
                }
            }
        }
    }
};

struct PremultipliedAlpha
{
    struct Params
    {
    };
    static Params read(rir_data_t *) { return {}; }
    static bool neutral(const Params &) { return false; }
    static void defaults(rir_data_t *) {}
    static rir_properties_t *properties() { return rir_properties_create(); }
    static void apply(const Params &, uint8_t *data, uint32_t cx, uint32_t cy)
    {
        for (size_t i = 0; i < size_t(cx) * cy; ++i) {
            uint8_t *px = data + i * 4;
            const int a = px[3];
            // Adding 127 rounds to nearest: 200 at alpha 128 is 25727 / 255, stored as 100. Alpha
            // 255 leaves the colour unchanged and alpha 0 clears it.
            for (int ch = 0; ch < 3; ++ch)
                px[ch] = uint8_t((px[ch] * a + 127) / 255);
        }
    }
};

} // namespace

void register_adjust_filters()
{
    register_cpu_filter<Sharpness>("sharpness_filter", "SharpnessFilter");
    register_cpu_filter<PremultipliedAlpha>("premultiplied_alpha_filter", "PremultipliedAlphaFilter");
}

} // namespace vex::modules
