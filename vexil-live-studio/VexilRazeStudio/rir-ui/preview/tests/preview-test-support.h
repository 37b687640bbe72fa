#pragma once
// Shared set-up of the display, preview and scene dock tests: the core started with
// the picture modules of the build's bundle and a small canvas, colour sources and
// scenes made of them, and pixels read from a display's frames.
#include <rir/rir-core.h>
#include <rir/rir-data.h>
#include <rir/rir-display-frame.hpp>
#include <rir/rir-display.h>
#include <rir/rir-module.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>
#include <rir/rir-video.h>
#include <rir/rir-transition.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>
#include "vex-bundle-module.h"
#include "vex-core-video.h"

namespace previewtest {

constexpr auto OpenBuiltinModule = vex::test::openBundleModule;

constexpr auto ResetVideo = vex::test::resetCpuVideo;

// Shuts the core down after the last test, so that its threads end before the program.
class CoreEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (rir_initialized())
            rir_shutdown();
    }
};

// Starts the core (once per test program) with the colour source module and a canvas.
inline void StartCore(uint32_t cx = 320, uint32_t cy = 180)
{
    static bool started = false;
    if (!started) {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(OpenBuiltinModule("rir-image-source"));
        ::testing::AddGlobalTestEnvironment(new CoreEnvironment);
        started = true;
    }
    ASSERT_EQ(ResetVideo(cx, cy), RIR_VIDEO_SUCCESS);
}

// A colour source of the canvas size; colour in 0xAABBGGRR, as librir stores it.
inline rir_source_t *CreateColor(const char *name, uint32_t abgr, uint32_t cx = 320, uint32_t cy = 180,
                                 bool privateSource = false)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_int(settings, "color", abgr);
    rir_data_set_int(settings, "width", cx);
    rir_data_set_int(settings, "height", cy);
    rir_source_t *source = privateSource ? rir_source_create_private("color_source", name, settings)
                                         : rir_source_create("color_source", name, settings, nullptr);
    rir_data_release(settings);
    return source;
}

inline void SetColor(rir_source_t *source, uint32_t abgr)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_int(settings, "color", abgr);
    rir_source_update(source, settings);
    rir_data_release(settings);
}

// A scene holding one item of `content` (the scene keeps its own reference).
inline rir_scene_t *CreateSceneWith(const char *name, rir_source_t *content)
{
    rir_scene_t *scene = rir_scene_create(name);
    if (content)
        rir_scene_add(scene, content);
    return scene;
}

inline int ChannelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

inline bool NearColor(QRgb actual, QRgb expected, int tolerance = 3)
{
    return ChannelDistance(actual, expected) <= tolerance;
}

// Waits for a frame of the display whose pixel at `at` is near `expected`.
inline bool WaitForPixel(rir_display_t *display, QPoint at, QRgb expected, int timeoutMs = 5000, int tolerance = 3)
{
    return QTest::qWaitFor(
        [&] {
            const QImage frame = vex_display_get_frame(display);
            return !frame.isNull() && frame.rect().contains(at) && NearColor(frame.pixel(at), expected, tolerance);
        },
        timeoutMs);
}

inline void SaveScreenshot(const QImage &image, const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name))));
}

inline bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace previewtest
