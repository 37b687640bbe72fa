/*
 * Lets a test create a source with known colours, draw it off screen and compare single pixels.
 * CoreEnvironment must be set up first, because it starts the core and registers the type that
 * make_pattern asks for by id. The source then goes through render_source, which returns a picture
 * in ordinary memory, and expect_pixels checks that picture against a list of probes. A rendering
 * failure travels along the same path as a null image and is reported at the end with the caller's
 * label.
 */
#pragma once

// Helpers of the engine tests: a pattern source type, a core start per test program,
// off-screen rendering of a source and pixel checks.

#include "engine-pattern.h"
#include <rir/rir.h>
#include <rir/rir-display.h>
#include <rir/rir-graphics-lock.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <cstring>
#include <string>

namespace engine_test {

// Starts the core once per test program and registers the pattern type.
class CoreEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        register_pattern_type();
    }
    void TearDown() override { rir_shutdown(); }
};

// Colour 0 keeps the four quadrants; another value fills the picture. The settings are released
// here, but the returned source is left for the caller to release.
inline rir_source_t *make_pattern(const char *name, uint32_t cx = 40, uint32_t cy = 20, uint32_t color = 0)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_int(settings, "width", cx);
    rir_data_set_int(settings, "height", cy);
    rir_data_set_int(settings, "color", color);
    rir_source_t *source = rir_source_create("engine_test_pattern", name, settings, nullptr);
    rir_data_release(settings);
    return source;
}

// Renders a source into a cx x cy picture over an opaque black background.
inline QImage render_source(rir_source_t *source, int cx, int cy)
{
    // The graphics lock is held for all the gs calls below. There is no early return, so each path
    // reaches the matching leave.
    rir_enter_graphics();
    gs_texrender_t *tr = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    QImage out;
    if (gs_texrender_begin(tr, uint32_t(cx), uint32_t(cy))) {
        vec4 black;
        vec4_set(&black, 0, 0, 0, 1);
        gs_clear(GS_CLEAR_COLOR, &black, 0.0f, 0);
        gs_matrix_push();
        gs_matrix_identity();
        // The source is drawn with default blending whatever was set before, and the pop brings
        // the earlier state back.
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
            // QImage only wraps the mapped memory, so copy() must run before the unmap. The line
            // size is passed because rows may be wider than cx * 4 bytes.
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

constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// Checks each probe with a per-channel tolerance.
inline void expect_pixels(const QImage &image, const std::vector<Probe> &probes, int tolerance,
                          const std::string &label)
{
    ASSERT_FALSE(image.isNull()) << label;
    for (const Probe &p : probes) {
        const QRgb got = image.pixel(p.x, p.y);
        // The worst of the four channels decides: 0xFFFC0200 against red differs by 3 and 2, so it
        // passes from tolerance 3 up.
        const int d = std::max({std::abs(qRed(got) - qRed(p.expected)), std::abs(qGreen(got) - qGreen(p.expected)),
                                std::abs(qBlue(got) - qBlue(p.expected)), std::abs(qAlpha(got) - qAlpha(p.expected))});
        EXPECT_LE(d, tolerance) << label << ": pixel (" << p.x << ", " << p.y << ") is #" << std::hex << got
                                << ", expected #" << p.expected;
    }
}

} // namespace engine_test
