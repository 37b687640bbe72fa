// The sticker sources of the sticker module, drawn through the core: a GIF sticker
// animating and following its file on disk, and a reaction sticker choosing between its
// video and its still picture.
#include "support/modules-test-support.h"

#include "support/gs-test-gif.h"

#include "liblog.h"
#include "rir/platform.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"
#include "rir/rir-source-info.h"
#include "rir/rir-video.h"
#include "rir/signal.h"
#include "vex-test-log-markers.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QStringList>
#include <QTest>

#include <mutex>

using namespace rirtest;

namespace {

// The colour is 0xAARRGGBB: 0xFF4050E0 is opaque with red 0x40, green 0x50 and blue 0xE0, the
// values the pixel checks look for.
QImage solid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class StickerSourceTest : public ModuleTest
{
protected:
    // This hides the base class's static function of the same name, so the base setup is called by
    // hand. The media module is needed because a reaction sticker plays through an ffmpeg_source
    // child.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        ASSERT_TRUE(open_builtin_module("rir-ffmpeg-media"));
        ASSERT_TRUE(open_builtin_module("vexil-sticker-source"));
    }

    // Each test gets its own fixture object and so its own empty folder, which is removed with it.
    QTemporaryDir dir;

    // Time passes only by the seconds given here, so timing checks do not depend on the speed of
    // the machine.
    static void tick(float seconds) { vex::core::tick_all_sources(seconds); }
};

TEST_F(StickerSourceTest, TheTypesAreRegisteredWithTheirNamesAndIcons)
{
    EXPECT_STREQ(rir_source_get_display_name("vexil_sticker_source"), "GIF Sticker");
    EXPECT_STREQ(rir_source_get_display_name("vexil_sticker_reaction"), "Reaction Sticker");
    EXPECT_EQ(int(rir_source_get_icon_type("vexil_sticker_source")), int(VEX_ICON_TYPE_GIPHY_STICKER));
    EXPECT_EQ(int(rir_source_get_icon_type("vexil_sticker_reaction")), int(VEX_ICON_TYPE_STICKER));
    EXPECT_EQ(rir_get_source_output_flags("vexil_sticker_reaction"), uint32_t(RIR_SOURCE_VIDEO));
    // Properties asked for without a source: the reaction type has none to give.
    EXPECT_EQ(rir_get_source_properties("vexil_sticker_reaction"), nullptr);
    // The caller owns the returned defaults and releases them below.
    rir_data_t *defaults = rir_get_source_defaults("vexil_sticker_reaction");
    EXPECT_TRUE(rir_data_get_bool(defaults, "loop"));
    EXPECT_TRUE(rir_data_get_bool(defaults, "noLabelHeader"));
    rir_data_release(defaults);
}

// The source is never marked as showing, so each frame change seen here comes from ticks alone.
TEST_F(StickerSourceTest, AGifStickerAnimatesWhetherShownOrNotAndFollowsItsFile)
{
    const QString file = dir.filePath("sticker_original");
    ASSERT_TRUE(vexWriteTestGif(file, {solid(8, 6, 0xFFFF0000u), solid(8, 6, 0xFF0000FFu)}, {10, 10}, true));
    const std::string settings =
        "{\"file\": \"" + file.toStdString() + "\", \"id\": \"abc\", \"original_width\": 8, \"original_height\": 6}";
    SourceRef source(create_private("vexil_sticker_source", settings.c_str()));
    ASSERT_NE(source.get(), nullptr);
    EXPECT_EQ(rir_source_get_width(source.get()), 8u);
    EXPECT_EQ(rir_source_get_height(source.get()), 6u);
    EXPECT_TRUE(near(render(source.get(), 8, 6), 4, 3, 255, 0, 0, 255)) << px(render(source.get(), 8, 6), 4, 3);
    // The first tick only starts its clock; never shown, it then moves on to its second frame.
    tick(0.15f);
    EXPECT_TRUE(near(render(source.get(), 8, 6), 4, 3, 255, 0, 0, 255)) << px(render(source.get(), 8, 6), 4, 3);
    tick(0.15f);
    EXPECT_TRUE(near(render(source.get(), 8, 6), 4, 3, 0, 0, 255, 255)) << px(render(source.get(), 8, 6), 4, 3);

    // The file goes: the last frame stays until the once-a-second check, then nothing.
    ASSERT_TRUE(QFile::remove(file));
    // The ticks so far add up to 0.15 + 0.15 + 0.5 = 0.8 seconds, still short of the one-second
    // check, so the old width remains.
    tick(0.5f);
    EXPECT_EQ(rir_source_get_width(source.get()), 8u);
    // This brings the sum to 1.1 seconds; the check runs and finds the file gone.
    tick(0.3f);
    EXPECT_EQ(rir_source_get_width(source.get()), 0u);
    EXPECT_TRUE(near(render(source.get(), 8, 6), 4, 3, 0, 0, 0, 0));
    // It comes back: the next check loads it again.
    ASSERT_TRUE(vexWriteTestGif(file, {solid(4, 4, 0xFF00FF00u)}, {10}, true));
    // A full second makes the check due whatever was left over from the last one. The new picture
    // is 4x4 instead of 8x6, so the width alone proves a reload.
    tick(1.0f);
    EXPECT_EQ(rir_source_get_width(source.get()), 4u);
    EXPECT_TRUE(near(render(source.get(), 4, 4), 2, 2, 0, 255, 0, 255));
}

// The sticker's log lines as the logging library hands them on.
struct StickerLog
{
    // Guards the lines, which the log handler adds while the test takes them out, possibly on
    // different threads.
    std::mutex mutex;
    QStringList lines;
    // A static function, because the logging library takes a plain function pointer; the instance
    // comes back through param.
    static void handler(bool region, vex_log_level_t level, const char *module, const vex_datetime_t &, unsigned,
                        const char *, int, const char *message, void *param)
    {
        auto *self = static_cast<StickerLog *>(param);
        // The marker test stands first so that it sees every message, whichever module sent it.
        // Lines from modules other than the GIF sticker are dropped.
        if (vex::test::LogMarkers::take(module, message) || qstrcmp(module, "GIPHY_Sticker") != 0)
            return;
        std::lock_guard lock(self->mutex);
        self->lines << QString("%1 %2 %3").arg(region ? "KR" : "-").arg(int(level)).arg(QString::fromUtf8(message));
    }
    // Moves the lines out and leaves an empty list under one lock, so no line is lost or returned
    // twice.
    QStringList take()
    {
        std::lock_guard lock(mutex);
        return std::exchange(lines, {});
    }
};

TEST_F(StickerSourceTest, AMissingGifStickerWarnsOnceAtLoadAndOnceAtRenderWithoutItsFolder)
{
    StickerLog log;
    // The library keeps a pointer to the local log object, so the handler has to be reset before
    // this function ends.
    vex_set_log_handler(StickerLog::handler, &log);
    vex_log_init("p", "", "k", "", "1.0.0.1", "test", "stickers");
    const QString file = dir.filePath("gone_original");
    const std::string settings = "{\"file\": \"" + file.toStdString() + "\"}";
    {
        SourceRef source(create_private("vexil_sticker_source", settings.c_str()));
        // Three renders, so that a warning repeated on each render would show up as extra lines.
        for (int i = 0; i < 3; ++i)
            render(source.get(), 4, 4);
        QStringList lines;
        // Lines arrive with a delay, so they are gathered until the three expected ones are there
        // or ten seconds have passed.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                lines += log.take();
                return lines.size() >= 3;
            },
            10000));
        // Every line the renders logged has arrived: a fourth one would be here now.
        EXPECT_TRUE(vex::test::LogMarkers::settle());
        lines += log.take();
        // Debug (3) for the load, warnings (1) from then on; all of the region's project.
        EXPECT_EQ(lines, QStringList({"KR 3 loading texture 'gone_original'", "KR 1 failed to load texture ''",
                                      "KR 1 giphy sticker source is invalid for: not found"}));
        EXPECT_TRUE(lines.filter(dir.path()).isEmpty()) << "the folder is never logged";
    }
    // The source has already been destroyed at the end of the block above, so its last lines still
    // find the handler in place.
    vex_log_cleanup();
    vex_reset_log_handler();
}

TEST_F(StickerSourceTest, AnUnloadedGifStickerDecodesOnlyWhileShown)
{
    const QString file = dir.filePath("unload_original");
    ASSERT_TRUE(vexWriteTestGif(file, {solid(5, 5, 0xFFFF0000u)}, {10}, true));
    // Pairs the unload setting with the width expected while hidden: 0 when the picture is
    // dropped, 5 when it is kept.
    struct Case
    {
        bool unload;
        uint32_t hiddenWidth;
    };
    // The module exports the memory-use query that callers of the image source know.
    rir_module_t *module = rir_get_module("vexil-sticker-source");
    ASSERT_TRUE(module);
    using MemoryUsage = uint64_t (*)(void *);
    // The lookup returns an untyped pointer, so this type has to match the exported function by
    // hand; the compiler cannot check it.
    auto memoryUsage =
        reinterpret_cast<MemoryUsage>(os_dlsym(rir_get_module_lib(module), "image_source_get_memory_usage"));
    ASSERT_TRUE(memoryUsage);
    EXPECT_EQ(memoryUsage(nullptr), 0u);
    for (const Case c : {Case{true, 0u}, Case{false, 5u}}) {
        SCOPED_TRACE(c.unload ? "unload" : "persistent");
        const std::string settings =
            "{\"file\": \"" + file.toStdString() + "\", \"unload\": " + (c.unload ? "true" : "false") + "}";
        SourceRef source(create_private("vexil_sticker_source", settings.c_str()));
        EXPECT_EQ(rir_source_get_width(source.get()), c.hiddenWidth);
        // The width is right immediately after this call, without a tick, so the picture has to be
        // loaded as part of being shown.
        rir_source_inc_showing(source.get());
        EXPECT_EQ(rir_source_get_width(source.get()), 5u);
        rir_source_dec_showing(source.get());
        EXPECT_EQ(rir_source_get_width(source.get()), c.hiddenWidth);
    }
}

TEST_F(StickerSourceTest, AReactionStickerPlaysItsVideoOrShowsItsPictureWithLoopingOff)
{
    const QString video = dir.filePath("wave.mp4");
    QProcess ffmpeg;
    // Needs an ffmpeg program on the search path. It makes a 32x24 clip of one plain colour, three
    // seconds long at ten frames a second.
    ffmpeg.start("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i", "color=c=0x20B030:s=32x24:d=3:r=10", "-c:v",
                            "mpeg4", "-q:v", "2", video});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    const QString picture = dir.filePath("wave.png");
    // Same size as the video but another colour, so a single pixel tells which child was drawn.
    ASSERT_TRUE(solid(32, 24, 0xFF4050E0u).save(picture, "PNG"));

    SourceRef source(create_private("vexil_sticker_reaction", R"({"loop": true})"));
    ASSERT_NE(source.get(), nullptr);
    EXPECT_EQ(rir_source_get_width(source.get()), 0u) << "nothing before its files are known";
    rir_data_t *priv = rir_source_get_private_settings(source.get());
    // Both orientations get the same files, so the result does not depend on the shape of the test
    // canvas.
    for (const char *key : {"landscapeVideo", "portraitVideo"})
        rir_data_set_string(priv, key, video.toUtf8().constData());
    for (const char *key : {"landscapeImage", "portraitImage"})
        rir_data_set_string(priv, key, picture.toUtf8().constData());
    rir_data_release(priv);
    // The panel's write applies the files at once, as the source's own update: no settings
    // update is announced (that would reach the properties view and the collection's save).
    int announced = 0;
    signal_handler_t *handler = rir_source_get_signal_handler(source.get());
    auto counter = [](void *count, calldata_t *) { ++*static_cast<int *>(count); };
    signal_handler_connect(handler, "update", counter, &announced);
    // Left empty on purpose: the sticker reads its private settings and not the keys of this
    // object.
    rir_data_t *command = rir_data_create();
    vex_source_set_private_data(source.get(), command);
    rir_data_release(command);
    signal_handler_disconnect(handler, "update", counter, &announced);
    EXPECT_EQ(announced, 0);
    // No tick has run yet, so this size comes from the probe and not from a decoded frame.
    EXPECT_EQ(rir_source_get_width(source.get()), 32u);
    EXPECT_EQ(rir_source_get_height(source.get()), 24u);

    rir_source_inc_active(source.get());
    rir_source_inc_showing(source.get());
    // Looping: the video's picture.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The video needs real time to deliver a frame, so ticking and drawing repeat until
            // its colour appears.
            tick(0.05f);
            return near(render(source.get(), 32, 24), 16, 12, 0x20, 0xB0, 0x30, 255, 12);
        },
        10000))
        << px(render(source.get(), 32, 24), 16, 12);
    // Looping off: the still picture.
    update(source.get(), R"({"loop": false})");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            tick(0.05f);
            return near(render(source.get(), 32, 24), 16, 12, 0x40, 0x50, 0xE0, 255, 4);
        },
        10000))
        << px(render(source.get(), 32, 24), 16, 12);
    // Undoes the two counts raised above before the sticker is emptied.
    rir_source_dec_showing(source.get());
    rir_source_dec_active(source.get());

    // A video the probe cannot read leaves the sticker empty.
    priv = rir_source_get_private_settings(source.get());
    // The path differs from the current one, so the next update probes it, and the failure has to
    // clear the earlier 32x24.
    for (const char *key : {"landscapeVideo", "portraitVideo"})
        rir_data_set_string(priv, key, dir.filePath("missing.mp4").toUtf8().constData());
    rir_data_release(priv);
    command = rir_data_create();
    vex_source_set_private_data(source.get(), command);
    rir_data_release(command);
    EXPECT_EQ(rir_source_get_width(source.get()), 0u);
}

} // namespace
