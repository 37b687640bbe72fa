// Whether the render thread splits its draws over the band threads: only while its frames take a
// good part of their interval, so that short frames cost no hand-overs.
#include "../src/core/frame-bands.h"
#include "../src/graphics/gs-internal.h"
#include "support/engine-test-support.h"

#include <rir/rir-video.h>

#include <vex-test-wait.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new engine_test::CoreEnvironment);

constexpr uint64_t kInterval = 33'333'333; // 30 fps
constexpr uint64_t kMs = 1'000'000;

TEST(RenderBands, BandsComeWithAFrameOfAThirdOfTheIntervalAndGoAfterCalmFrames)
{
    struct Step
    {
        const char *what;
        uint64_t took;
        int frames;
        bool on;
    };
    const Step steps[] = {
        {"short frames stay on the render thread", 5 * kMs, 300, false},
        {"just under a third", kInterval / 3, 5, false},
        {"one frame over a third", kInterval / 3 + kMs, 1, true},
        {"short frames: still on until enough came in a row", 2 * kMs, vex::core::FrameBands::kCalmFrames - 1, true},
        {"a frame between an eighth and a third keeps them and starts the count again", 8 * kMs, 1, true},
        {"calm again, one short of the count", 2 * kMs, vex::core::FrameBands::kCalmFrames - 1, true},
        {"the last calm frame", 2 * kMs, 1, false},
        {"a frame over the interval", 50 * kMs, 1, true},
    };
    vex::core::FrameBands bands;
    for (const Step &step : steps) {
        bool on = false;
        for (int i = 0; i < step.frames; ++i)
            on = bands.update(step.took, kInterval);
        EXPECT_EQ(on, step.on) << step.what;
    }
    EXPECT_TRUE(bands.update(0, 0)) << "an unknown interval changes nothing";
}

// A source that draws one of two half-transparent pictures the size of the canvas, the other one
// every frame, and then takes `delay` ms more.
std::atomic<int> g_delay_ms{0};

struct SlowFill
{
    int frame = 0;
    gs_texture_t *pictures[2] = {};
};

void register_slow_fill()
{
    static rir_source_info info{};
    info.id = "render_bands_slow_fill";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.get_name = [](void *) { return "Slow fill"; };
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new SlowFill; };
    info.destroy = [](void *data) {
        auto *fill = static_cast<SlowFill *>(data);
        rir_enter_graphics();
        for (gs_texture_t *picture : fill->pictures)
            gs_texture_destroy(picture);
        rir_leave_graphics();
        delete fill;
    };
    info.video_tick = [](void *data, float) { ++static_cast<SlowFill *>(data)->frame; };
    info.get_width = [](void *) { return 1920u; };
    info.get_height = [](void *) { return 1080u; };
    info.video_render = [](void *data, gs_effect_t *effect) {
        auto *fill = static_cast<SlowFill *>(data);
        if (!fill->pictures[0])
            for (int i = 0; i < 2; ++i) {
                QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
                image.fill(i ? qRgba(0, 60, 120, 128) : qRgba(120, 60, 0, 128));
                const uint8_t *planes[] = {image.constBits()};
                fill->pictures[i] = gs_texture_create(1920, 1080, GS_BGRA, 1, planes, 0);
            }
        gs_texture_t *picture = fill->pictures[fill->frame % 2];
        gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), picture);
        while (gs_effect_loop(effect, "Draw"))
            gs_draw_sprite(picture, 0, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(g_delay_ms.load()));
    };
    rir_register_source(&info);
}

// Whether draws went to the band threads over the next half second.
bool banding()
{
    const uint64_t before = vex::gs::banded_runs();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return vex::gs::banded_runs() > before;
}

TEST(RenderBands, TheRenderThreadBandsItsDrawsOnlyWhileItsFramesAreLong)
{
    register_slow_fill();
    rir_video_info ovi{};
    ovi.fps_num = 30;
    ovi.fps_den = 1;
    ovi.base_width = ovi.output_width = 1920;
    ovi.base_height = ovi.output_height = 1080;
    ovi.output_format = VIDEO_FORMAT_NV12;
    ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
    rir_scene_t *scene = rir_scene_create_private("bands");
    rir_source_t *fill = rir_source_create_private("render_bands_slow_fill", "fill", nullptr);
    rir_scene_add(scene, fill);
    rir_set_output_source(0, rir_scene_get_source(scene));

    // Frames of 15 ms, almost half their interval: the big fill goes to the bands.
    g_delay_ms = 15;
    EXPECT_TRUE(vex::test::waitUntil([] { return banding(); }, 5000)) << "long frames band their draws";
    // Short frames: bands stay for a while, then the fill is drawn on the render thread alone.
    g_delay_ms = 0;
    EXPECT_TRUE(banding()) << "the bands wait for calm frames in a row";
    EXPECT_TRUE(vex::test::waitUntil([] { return !banding(); }, 15000)) << "short frames draw on the render thread";
    EXPECT_FALSE(banding()) << "and go on doing so";

    rir_set_output_source(0, nullptr);
    rir_source_release(fill);
    rir_scene_release(scene);
}

} // namespace
