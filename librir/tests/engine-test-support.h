/*
 * Draws a known picture through the render path and reads it back as numbers a test can compare.
 * make_pattern turns its arguments into settings, the source's create and update callbacks copy
 * them into a Pattern, and the picture is built on the CPU and uploaded at the next draw.
 * render_source draws a source into a texture, stages it to CPU memory and returns a QImage, which
 * expect_pixels samples at chosen points. The core must be started and the type registered before
 * make_pattern is called; CoreEnvironment does both in that order.
 */
#pragma once

// Helpers of the engine tests: a pattern source type, a core start per test program,
// off-screen rendering of a source and pixel checks.

#include "rir.h"
#include "rir-display.h"
#include "rir-graphics-lock.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <cstring>
#include <string>

namespace engine_test {

// "engine_test_pattern": width x height (settings "width", "height", default 40 x 20) in four
// quadrants, red (top left), green (top right), blue (bottom left) and white (bottom right).
// Setting "color" (0xAARRGGBB, straight alpha) fills the whole picture with one colour instead.
struct Pattern
{
    uint32_t cx = 40;
    uint32_t cy = 20;
    // 0 selects the quadrants, so a fully transparent black fill cannot be asked for.
    uint32_t color = 0;
    // Set by each settings update and cleared after the upload, so texture creation waits for
    // video_render, where the graphics context is held.
    bool dirty = true;
    gs_texture_t *tex = nullptr;
};

inline QImage pattern_image(const Pattern &p)
{
    // On a little-endian machine this format lies in memory as B, G, R, A, which is what the
    // GS_BGRA upload reads.
    QImage image(int(p.cx), int(p.cy), QImage::Format_ARGB32_Premultiplied);
    if (p.color) {
        // The fill premultiplies the straight colour: 0x800000FF is stored as 0x80000080.
        image.fill(QColor::fromRgba(p.color));
        return image;
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool right = x >= image.width() / 2, bottom = y >= image.height() / 2;
            QRgb c = !right && !bottom ? qRgb(255, 0, 0) : right && !bottom ? qRgb(0, 255, 0)
                                                           : !right           ? qRgb(0, 0, 255)
                                                                              : qRgb(255, 255, 255);
            image.setPixel(x, y, c);
        }
    return image;
}

inline void pattern_update(void *data, rir_data_t *settings)
{
    auto *p = static_cast<Pattern *>(data);
    p->cx = uint32_t(rir_data_get_int(settings, "width"));
    p->cy = uint32_t(rir_data_get_int(settings, "height"));
    p->color = uint32_t(rir_data_get_int(settings, "color"));
    p->dirty = true;
}

inline void register_pattern_type()
{
    // The static of an inline function is shared by the whole program, so repeated calls from
    // several test files register the type once.
    static bool done = false;
    if (done)
        return;
    done = true;
    static rir_source_info info{};
    info.id = "engine_test_pattern";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.get_name = [](void *) { return "Pattern"; };
    info.get_defaults = [](rir_data_t *settings) {
        rir_data_set_default_int(settings, "width", 40);
        rir_data_set_default_int(settings, "height", 20);
    };
    info.create = [](rir_data_t *settings, rir_source_t *) -> void * {
        auto *p = new Pattern;
        pattern_update(p, settings);
        return p;
    };
    info.destroy = [](void *data) {
        auto *p = static_cast<Pattern *>(data);
        // Destroying a texture needs the graphics context, which the caller of this callback may
        // not hold. The texture is still null if the source was never drawn.
        rir_enter_graphics();
        gs_texture_destroy(p->tex);
        rir_leave_graphics();
        delete p;
    };
    info.update = pattern_update;
    info.get_width = [](void *data) { return static_cast<Pattern *>(data)->cx; };
    info.get_height = [](void *data) { return static_cast<Pattern *>(data)->cy; };
    info.video_render = [](void *data, gs_effect_t *effect) {
        auto *p = static_cast<Pattern *>(data);
        if (p->dirty) {
            // The texture is replaced, not rewritten, because an update may have changed its size.
            gs_texture_destroy(p->tex);
            QImage image = pattern_image(*p);
            const uint8_t *planes[] = {image.constBits()};
            p->tex = gs_texture_create(p->cx, p->cy, GS_BGRA, 1, planes, 0);
            p->dirty = false;
        }
        gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), p->tex);
        while (gs_effect_loop(effect, "Draw"))
            gs_draw_sprite(p->tex, 0, 0, 0);
    };
    rir_register_source(&info);
}

// Starts the core once per test program and registers the pattern type.
class CoreEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        // Comes after startup because it registers with the running core; a failed assertion above
        // returns before it.
        register_pattern_type();
    }
    void TearDown() override { rir_shutdown(); }
};

inline rir_source_t *make_pattern(const char *name, uint32_t cx = 40, uint32_t cy = 20, uint32_t color = 0)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_int(settings, "width", cx);
    rir_data_set_int(settings, "height", cy);
    rir_data_set_int(settings, "color", color);
    rir_source_t *source = rir_source_create("engine_test_pattern", name, settings, nullptr);
    // Drops the local settings reference only; the returned source belongs to the caller, who must
    // release it.
    rir_data_release(settings);
    return source;
}

// Renders a source into a cx x cy picture over an opaque black background.
inline QImage render_source(rir_source_t *source, int cx, int cy)
{
    rir_enter_graphics();
    gs_texrender_t *tr = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    // Stays null if the render or the mapping fails, which expect_pixels reports.
    QImage out;
    if (gs_texrender_begin(tr, uint32_t(cx), uint32_t(cy))) {
        vec4 black;
        vec4_set(&black, 0, 0, 0, 1);
        // Alpha 1 makes uncovered pixels read as kBlack, alpha included.
        gs_clear(GS_CLEAR_COLOR, &black, 0.0f, 0);
        gs_matrix_push();
        gs_matrix_identity();
        gs_blend_state_push();
        gs_reset_blend_state();
        rir_source_video_render(source);
        gs_blend_state_pop();
        gs_matrix_pop();
        gs_texrender_end(tr);
        gs_stagesurf_t *stage = gs_stagesurface_create(uint32_t(cx), uint32_t(cy), GS_BGRA);
        gs_stage_texture(stage, gs_texrender_get_texture(tr));
        uint8_t *data = nullptr;
        uint32_t linesize = 0;
        if (gs_stagesurface_map(stage, &data, &linesize)) {
            // The inner QImage merely wraps the mapped memory, with rows linesize bytes apart.
            // copy() detaches the pixels before the unmap makes that memory invalid.
            out = QImage(data, cx, cy, int(linesize), QImage::Format_ARGB32_Premultiplied).copy();
            gs_stagesurface_unmap(stage);
        }
        gs_stagesurface_destroy(stage);
    }
    gs_texrender_destroy(tr);
    rir_leave_graphics();
    return out;
}

struct Probe
{
    int x, y;
    QRgb expected;
};

constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
               kBlack = 0xFF000000;

// Checks each probe with a per-channel tolerance.
inline void expect_pixels(const QImage &image, const std::vector<Probe> &probes, int tolerance,
                          const std::string &label)
{
    // A fatal assertion leaves this function only; the calling test goes on.
    ASSERT_FALSE(image.isNull()) << label;
    for (const Probe &p : probes) {
        const QRgb got = image.pixel(p.x, p.y);
        // The largest channel difference decides: (128, 0, 127) against (127, 0, 128) gives 1.
        const int d = std::max({std::abs(qRed(got) - qRed(p.expected)), std::abs(qGreen(got) - qGreen(p.expected)),
                                std::abs(qBlue(got) - qBlue(p.expected)),
                                std::abs(qAlpha(got) - qAlpha(p.expected))});
        EXPECT_LE(d, tolerance) << label << ": pixel (" << p.x << ", " << p.y << ") is #" << std::hex << got
                                << ", expected #" << p.expected;
    }
}

} // namespace engine_test
