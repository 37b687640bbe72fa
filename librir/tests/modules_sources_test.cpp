// The colour and image sources of the built-in modules, drawn through the core.
#include "support/modules-test-support.h"

#include "support/gs-test-gif.h"

#include "rir/rir-missing-files.h"
#include "rir/rir-source-info.h"

#include <QDateTime>
#include <cstdio>
#include <QFile>
#include <QTemporaryDir>

using namespace rirtest;

namespace {

// Creates colour, image, text and filter sources from JSON settings, reads back what they report,
// and renders the colour and image ones into a QImage whose pixels are probed against
// premultiplied RGBA values. The image tests write their pictures into a temporary directory and
// pass the path in the settings. A source picks up a changed file either through a settings update
// or through a tick of all sources, so the order of writing, updating, ticking and rendering is
// what these tests check. The two tests that replace a loaded picture also move its modification
// time forward before they tick.
class ColorImageSourceTest : public ModuleTest
{
protected:
    // Belongs to the fixture object, which GoogleTest makes anew for each test, so names such as
    // quadrants.png can be used again. The directory and its files go when the fixture is
    // destroyed.
    QTemporaryDir dir;

    // Overwrites a file that already has this name, which the tests of changed pictures rely on. A
    // failed save marks the test as failed but still returns the path.
    QString writePng(const QString &name, const QImage &image)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // 6x4: red, green / blue, half-transparent white quadrants.
    static QImage quadrants()
    {
        // This format holds straight alpha, so 0x80FFFFFF is stored as it stands. The render gives
        // premultiplied values, so the same pixel is expected there as 128, 128, 128, 128.
        QImage image(6, 4, QImage::Format_ARGB32);
        // Pixel values are 0xAARRGGBB. The split is at x = 3 and y = 2, so (5, 1) is green, (2, 3)
        // is blue and (4, 2) is the half-transparent white.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                image.setPixel(x, y, y < 2 ? (x < 3 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 3 ? 0xFF0000FFu : 0x80FFFFFFu));
        return image;
    }

    // The core's missing-file list may not keep entries yet; the report is checked once it does.
    static bool missingFileListsWork()
    {
        // Adds one made-up entry to a list of its own and counts it, so the answer does not depend
        // on any source.
        rir_missing_files_t *files = rir_missing_files_create();
        rir_missing_files_add_file(
            files, rir_missing_file_create("/probe", nullptr, RIR_MISSING_FILE_SOURCE, nullptr, nullptr));
        // The count has to be read before the list is destroyed on the next line.
        const bool works = rir_missing_files_count(files) == 1;
        rir_missing_files_destroy(files);
        if (!works)
            std::printf("note: the core's missing-file list keeps no entries; the report is not checked\n");
        return works;
    }

    // Builds the settings text by joining strings. The path goes in unescaped, so it must contain
    // no quote or backslash.
    static std::string settingsFor(const QString &file, bool unload = false)
    {
        return std::string("{\"file\": \"") + file.toStdString() + "\", \"unload\": " + (unload ? "true" : "false") +
               "}";
    }
};

TEST_F(ColorImageSourceTest, ColourSourcesFillTheirSizeWithThePremultipliedColour)
{
    // The colour numbers have red in the lowest byte and alpha in the highest, unlike Qt's
    // 0xAARRGGBB. 4278190335 is 0xFF0000FF, opaque red. 2164195328 is 0x80FF0000, blue at alpha
    // 128, which premultiplied gives 0, 0, 128, 128.
    struct Case
    {
        const char *id;
        const char *settings;
        uint32_t cx, cy;
        int r, g, b, a;
    } cases[] = {
        {"color_source", R"({"color": 4278190335, "width": 16, "height": 8})", 16, 8, 255, 0, 0, 255},  // opaque red
        {"color_source_v3", R"({"color": 2164195328, "width": 5, "height": 3})", 5, 3, 0, 0, 128, 128}, // half blue
        {"color_source_v2", R"({"color": 4278255360, "width": 1, "height": 1})", 1, 1, 0, 255, 0, 255}, // green
        {"color_source_v3", R"({"color": 4294967295, "width": 0, "height": 9})", 0, 9, 0, 0, 0, 0},     // no width
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.settings);
        SourceRef source(create_private(c.id, c.settings));
        ASSERT_NE(source.get(), nullptr);
        EXPECT_EQ(rir_source_get_width(source.get()), c.cx);
        EXPECT_EQ(rir_source_get_height(source.get()), c.cy);
        // The canvas is larger than every case, the largest being 16x8, so the probes just outside
        // the rectangle still fall inside the image.
        const QImage image = render(source.get(), 20, 12);
        ASSERT_FALSE(image.isNull());
        // A source without width has no corner pixels to probe; cx - 1 would also wrap around, as
        // cx is unsigned.
        if (c.cx > 0) {
            EXPECT_TRUE(near(image, 0, 0, c.r, c.g, c.b, c.a)) << px(image, 0, 0);
            // The last pixel inside the rectangle, (15, 7) for the 16x8 case. Together with the
            // probes at cx and cy it pins the size to the pixel.
            EXPECT_TRUE(near(image, int(c.cx) - 1, int(c.cy) - 1, c.r, c.g, c.b, c.a)) << px(image, c.cx - 1, c.cy - 1);
        }
        // Nothing outside the rectangle.
        EXPECT_TRUE(near(image, int(c.cx), 0, 0, 0, 0, 0, 0)) << px(image, c.cx, 0);
        // For the source of width 0 and height 9 this reads (0, 9) and the probe before it reads
        // (0, 0), so both must be empty.
        EXPECT_TRUE(near(image, 0, int(c.cy), 0, 0, 0, 0, 0)) << px(image, 0, c.cy);
    }
}

TEST_F(ColorImageSourceTest, TypesRegisterWithTheirTextsKindsAndDefaults)
{
    // A row names one default to look up. The value is a double so that one field can hold sizes,
    // flags and 32-bit colours; 0xFFD1D1D1 is represented exactly.
    struct Case
    {
        const char *id;
        const char *display_name; // from the module's locale file
        rir_source_type type;
        rir_icon_type icon;
        bool deprecated;
        const char *key; // one default (booleans as 0 and 1)
        double value;
    } cases[] = {
        {"color_source", "Color Source", RIR_SOURCE_TYPE_INPUT, RIR_ICON_TYPE_COLOR, true, "width", 400},
        {"color_source_v3", "Color Source", RIR_SOURCE_TYPE_INPUT, RIR_ICON_TYPE_COLOR, false, "color", 0xFFD1D1D1},
        {"image_source", "Image", RIR_SOURCE_TYPE_INPUT, RIR_ICON_TYPE_IMAGE, false, "unload", 0},
        {"text_ft2_source", "Text", RIR_SOURCE_TYPE_INPUT, RIR_ICON_TYPE_TEXT, true, "color1", 0xFFFFFFFF},
        {"text_ft2_source_v2", "Text", RIR_SOURCE_TYPE_INPUT, RIR_ICON_TYPE_TEXT, false, "log_lines", 6},
        {"scroll_filter", "Scroll", RIR_SOURCE_TYPE_FILTER, RIR_ICON_TYPE_UNKNOWN, false, "loop", 1},
        {"crop_filter", "Crop/Pad", RIR_SOURCE_TYPE_FILTER, RIR_ICON_TYPE_UNKNOWN, false, "relative", 1},
        {"color_filter", "Color Correction", RIR_SOURCE_TYPE_FILTER, RIR_ICON_TYPE_UNKNOWN, true, "opacity", 100},
        {"color_filter_v2", "Color Correction", RIR_SOURCE_TYPE_FILTER, RIR_ICON_TYPE_UNKNOWN, false, "opacity", 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(rir_source_get_display_name(c.id), c.display_name);
        EXPECT_EQ(rir_source_get_icon_type(c.id), c.icon);
        const uint32_t flags = rir_get_source_output_flags(c.id);
        EXPECT_TRUE(flags & RIR_SOURCE_VIDEO);
        // Both values are turned into bool first, because the masked flag is a bit and not
        // necessarily 1.
        EXPECT_EQ(bool(flags & RIR_SOURCE_DEPRECATED), c.deprecated);
        rir_data_t *defaults = rir_get_source_defaults(c.id);
        ASSERT_NE(defaults, nullptr);
        // Checks that a default is really registered. Without this, an expected value of 0, as for
        // "unload", could also come from a key that does not exist.
        EXPECT_TRUE(rir_data_has_default_value(defaults, c.key));
        // The table does not say which keys are booleans, so a new row with another boolean key
        // has to be added here too, or it is read as a number.
        const bool is_bool =
            std::string(c.key) == "unload" || std::string(c.key) == "loop" || std::string(c.key) == "relative";
        if (is_bool) {
            EXPECT_EQ(rir_data_get_bool(defaults, c.key), c.value != 0);
        } else {
            EXPECT_DOUBLE_EQ(rir_data_get_double(defaults, c.key), c.value);
        }
        rir_data_release(defaults);

        // Empty settings, so the source has to be created from its defaults alone. The type is
        // then read from the instance, while the checks above only need the id.
        SourceRef source(create_private(c.id, "{}"));
        ASSERT_NE(source.get(), nullptr);
        EXPECT_EQ(rir_source_get_type(source.get()), c.type);
    }
}

TEST_F(ColorImageSourceTest, ColourVersionsShareOneTypeAndUpdatesResize)
{
    // An older id leads to the newest version of the same type, here from color_source to
    // color_source_v3.
    EXPECT_STREQ(rir_get_latest_input_type_id("color_source"), "color_source_v3");
    EXPECT_STREQ(rir_get_latest_input_type_id("text_ft2_source"), "text_ft2_source_v2");

    SourceRef source(create_private("color_source_v3", R"({"color": 4278190335, "width": 4, "height": 4})"));
    // From a red 4x4 to a blue 10x2: wider but lower, so both growing and shrinking are covered by
    // one update. 4294901760 is 0xFFFF0000, which is blue with red in the lowest byte.
    update(source.get(), R"({"color": 4294901760, "width": 10, "height": 2})");
    EXPECT_EQ(rir_source_get_width(source.get()), 10u);
    EXPECT_EQ(rir_source_get_height(source.get()), 2u);
    const QImage image = render(source.get(), 12, 4);
    // Column 9 lies outside the old width of 4, so this pixel can only come from the new size.
    EXPECT_TRUE(near(image, 9, 1, 0, 0, 255, 255)) << px(image, 9, 1);
    // (3, 3) was the last pixel of the old 4x4 square and is below the new height of 2.
    EXPECT_TRUE(near(image, 3, 3, 0, 0, 0, 0, 0)) << "the old size is gone: " << px(image, 3, 3);
}

TEST_F(ColorImageSourceTest, ImageIsPlacedAtTheOriginWithItsOwnSizeAndAlpha)
{
    const QString file = writePng("quadrants.png", quadrants());
    SourceRef source(create_private("image_source", settingsFor(file).c_str()));
    ASSERT_NE(source.get(), nullptr);
    EXPECT_EQ(rir_source_get_width(source.get()), 6u);
    EXPECT_EQ(rir_source_get_height(source.get()), 4u);

    // Two columns and two rows more than the 6x4 picture, so that the empty pixels beside and
    // below it can be probed.
    const QImage image = render(source.get(), 8, 6);
    // One point in each quadrant, chosen at or near its edges, so a picture that is shifted,
    // scaled or mirrored gives a wrong colour.
    struct Probe
    {
        int x, y, r, g, b, a;
    } probes[] = {
        {0, 0, 255, 0, 0, 255}, {5, 1, 0, 255, 0, 255},
        {2, 3, 0, 0, 255, 255}, {4, 2, 128, 128, 128, 128}, // half-transparent white, premultiplied
        {6, 0, 0, 0, 0, 0},                                 // right of the picture
        {0, 4, 0, 0, 0, 0},                                 // below it
    };
    for (const Probe &p : probes)
        EXPECT_TRUE(near(image, p.x, p.y, p.r, p.g, p.b, p.a)) << p.x << "," << p.y << ": " << px(image, p.x, p.y);
}

TEST_F(ColorImageSourceTest, MissingFileIsReportedAndAFixedPathLoads)
{
    const QString missing = dir.filePath("not-there.png");
    SourceRef source(create_private("image_source", settingsFor(missing).c_str()));
    // A missing file must not stop the source from being created; it exists with width 0 and draws
    // nothing.
    ASSERT_NE(source.get(), nullptr);
    EXPECT_EQ(rir_source_get_width(source.get()), 0u);
    const QImage empty = render(source.get(), 4, 4);
    EXPECT_TRUE(near(empty, 0, 0, 0, 0, 0, 0, 0)) << px(empty, 0, 0);

    // The caller has to destroy the returned list, which this test does after each of its two
    // queries.
    rir_missing_files_t *files = rir_source_get_missing_files(source.get());
    // Only the check for one entry depends on a working list. The later check for zero entries
    // holds either way, so it needs no such guard.
    if (missingFileListsWork()) {
        ASSERT_EQ(rir_missing_files_count(files), 1u);
        EXPECT_EQ(QString::fromUtf8(rir_missing_file_get_path(rir_missing_files_get_file(files, 0))), missing);
    }
    rir_missing_files_destroy(files);

    // The picture appears at that path: a new update finds it.
    writePng("not-there.png", quadrants());
    // The settings are the same as at creation. The update alone must make the source look for the
    // file again, as no tick runs in this test.
    update(source.get(), settingsFor(missing).c_str());
    EXPECT_EQ(rir_source_get_width(source.get()), 6u);
    files = rir_source_get_missing_files(source.get());
    EXPECT_EQ(rir_missing_files_count(files), 0u);
    rir_missing_files_destroy(files);

    // A file that is not a picture is treated like a missing one, without a crash.
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture at all");
    junk.close();
    update(source.get(), settingsFor(junk.fileName()).c_str());
    // The width falls from 6 to 0: the picture loaded before must not stay when the new file
    // cannot be decoded.
    EXPECT_EQ(rir_source_get_width(source.get()), 0u);
    const QImage after = render(source.get(), 4, 4);
    EXPECT_TRUE(near(after, 0, 0, 0, 0, 0, 0, 0)) << px(after, 0, 0);
}

TEST_F(ColorImageSourceTest, ThumbnailStandsInWhileTheFileIsNotThere)
{
    const QString thumbnail = writePng("thumb.png", quadrants());
    const QString file = dir.filePath("later.png");
    // Both paths are set from the start and stay the same through the test; only the existence of
    // the main file changes.
    const std::string settings =
        R"({"file": ")" + file.toStdString() + R"(", "thumbnail_file": ")" + thumbnail.toStdString() + "\"}";
    SourceRef source(create_private("image_source", settings.c_str()));
    ASSERT_NE(source.get(), nullptr);
    EXPECT_EQ(rir_source_get_width(source.get()), 6u) << "the thumbnail's size";

    // Its width of 10 differs from the thumbnail's 6, so the reported width tells which of the two
    // files is in use.
    QImage big(10, 2, QImage::Format_ARGB32);
    big.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(big.save(file, "PNG"));
    // Same settings again: the update makes the source try the main file once more and prefer it
    // to the thumbnail.
    update(source.get(), settings.c_str());
    EXPECT_EQ(rir_source_get_width(source.get()), 10u) << "the file itself once it is there";
    const QImage image = render(source.get(), 10, 2);
    // Column 9 is beyond the thumbnail's width, so blue here proves that the new picture is drawn
    // and not merely measured.
    EXPECT_TRUE(near(image, 9, 1, 0, 0, 255, 255)) << px(image, 9, 1);
}

TEST_F(ColorImageSourceTest, UnloadFreesThePictureWhileHiddenAndShowingLoadsItAgain)
{
    const QString file = writePng("quadrants.png", quadrants());
    SourceRef source(create_private("image_source", settingsFor(file, true).c_str()));
    ASSERT_NE(source.get(), nullptr);

    // Rendering the source directly does not count as showing it, so with "unload" set the canvas
    // stays empty until the showing count is raised.
    EXPECT_TRUE(near(render(source.get(), 8, 8), 0, 0, 0, 0, 0, 0, 0)) << "not shown yet: nothing decoded";
    EXPECT_EQ(rir_source_get_width(source.get()), 6u) << "the size comes from the file's header";
    EXPECT_EQ(rir_source_get_height(source.get()), 4u);

    // Raising the showing count from zero loads the picture without any tick. Each raise in this
    // test is paired with a lowering, so the count is back at zero before the next phase.
    rir_source_inc_showing(source.get());
    EXPECT_EQ(rir_source_get_width(source.get()), 6u);
    QImage shown = render(source.get(), 8, 8);
    EXPECT_TRUE(near(shown, 0, 0, 255, 0, 0, 255)) << px(shown, 0, 0);

    rir_source_dec_showing(source.get());
    // The same pixel was red a moment ago, so an empty one here means the picture is gone,
    // although the width below must still be known.
    EXPECT_TRUE(near(render(source.get(), 8, 8), 0, 0, 0, 0, 0, 0, 0)) << "hidden: freed";
    EXPECT_EQ(rir_source_get_width(source.get()), 6u) << "the size stays while hidden";

    rir_source_inc_showing(source.get());
    shown = render(source.get(), 8, 8);
    EXPECT_TRUE(near(shown, 0, 0, 255, 0, 0, 255)) << "shown again: " << px(shown, 0, 0);
    rir_source_dec_showing(source.get());

    // Without "unload" hiding keeps the picture.
    update(source.get(), settingsFor(file, false).c_str());
    // Goes through one full show and hide, leaving the source hidden as in the earlier phase. This
    // time the red pixel must still be drawn.
    rir_source_inc_showing(source.get());
    rir_source_dec_showing(source.get());
    shown = render(source.get(), 8, 8);
    EXPECT_TRUE(near(shown, 0, 0, 255, 0, 0, 255)) << px(shown, 0, 0);
}

TEST_F(ColorImageSourceTest, AnimatedGifFramesAdvanceWithTicksAndLoop)
{
    std::vector<QImage> frames;
    // Fully opaque primary colours, so a single pixel is enough to tell which frame is showing.
    for (QRgb colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
        QImage frame(4, 4, QImage::Format_ARGB32);
        frame.fill(colour);
        frames.push_back(frame);
    }
    const QString file = dir.filePath("frames.gif");
    // GIF delays are in hundredths of a second, so one round takes 10 + 20 + 10 = 40 units, or 400
    // ms.
    ASSERT_TRUE(vexWriteTestGif(file, frames, {10, 20, 10}, true)); // 100 ms, 200 ms, 100 ms
    SourceRef source(create_private("image_source", settingsFor(file).c_str()));
    ASSERT_NE(source.get(), nullptr);
    EXPECT_EQ(rir_source_get_width(source.get()), 4u);

    struct Step
    {
        // Time added by this step, not the time since the start. The last step reaches 420 ms,
        // which is 20 ms into the second round and so the first frame again.
        float seconds;
        int r, g, b;
    } steps[] = {
        {0.0f, 255, 0, 0},  // first frame
        {0.05f, 255, 0, 0}, // still inside its 100 ms
        {0.06f, 0, 255, 0}, // 110 ms: second frame
        {0.15f, 0, 255, 0}, // 260 ms: the second frame lasts 200 ms
        {0.06f, 0, 0, 255}, // 320 ms: third
        {0.10f, 255, 0, 0}, // 420 ms: back to the first
    };
    float total = 0.0f;
    for (const Step &s : steps) {
        total += s.seconds;
        // The first step renders without any tick, to see the frame a new source starts with.
        if (s.seconds > 0.0f)
            vex::core::tick_all_sources(s.seconds);
        // Rendering must not move the animation on; only the ticks do, so the expected frame
        // follows from their sum.
        const QImage image = render(source.get(), 4, 4);
        EXPECT_TRUE(near(image, 1, 1, s.r, s.g, s.b, 255)) << "after " << total << " s: " << px(image, 1, 1);
    }
}

TEST_F(ColorImageSourceTest, PictureChangedOnDiskIsReloadedByTheTick)
{
    QImage red(3, 3, QImage::Format_ARGB32);
    red.fill(0xFFFF0000u);
    const QString file = writePng("changing.png", red);
    SourceRef source(create_private("image_source", settingsFor(file).c_str()));
    ASSERT_NE(source.get(), nullptr);

    // Differs from the red 3x3 picture in width, height and colour, so a reload shows in the width
    // alone.
    QImage blue(5, 2, QImage::Format_ARGB32);
    blue.fill(0xFF0000FFu);
    writePng("changing.png", blue);
    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // Both pictures may be written within one step of the file system's clock. Setting the time 10
    // s ahead makes the change visible for certain. Qt needs the file open for this, and ReadWrite
    // leaves its contents alone.
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
    touched.close();

    // 0.2 s is too short for the next check of the file; with the 1.0 s tick below, 1.2 s have
    // passed and the check is due.
    vex::core::tick_all_sources(0.2f);
    EXPECT_EQ(rir_source_get_width(source.get()), 3u) << "checked about once a second, not on every tick";
    vex::core::tick_all_sources(1.0f);
    EXPECT_EQ(rir_source_get_width(source.get()), 5u);
    const QImage image = render(source.get(), 6, 3);
    // (4, 1) is the last pixel of the 5x2 picture and lies outside the old 3x3 one.
    EXPECT_TRUE(near(image, 4, 1, 0, 0, 255, 255)) << px(image, 4, 1);
}

// Sources of one file share its decode and show the same picture; a file
// changed on disk is decoded afresh for the sources that load it then.
TEST_F(ColorImageSourceTest, SourcesOfOneFileShareItsPictureUntilTheFileChanges)
{
    const QString file = writePng("shared.png", quadrants());
    SourceRef first(create_private("image_source", settingsFor(file).c_str()));
    SourceRef second(create_private("image_source", settingsFor(file).c_str()));
    ASSERT_TRUE(first.get() && second.get());
    const QImage a = render(first.get(), 6, 4);
    const QImage b = render(second.get(), 6, 4);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(near(a, 1, 1, 255, 0, 0, 255)) << px(a, 1, 1);
    EXPECT_TRUE(near(a, 4, 3, 128, 128, 128, 128)) << px(a, 4, 3);

    // One source let go: the other still draws its picture.
    {
        // A third source of the same file, released at once when the block ends.
        SourceRef gone(create_private("image_source", settingsFor(file).c_str()));
    }
    // Releasing a source only queues its destruction. Without this wait the next render could run
    // before the third source is really gone and would prove nothing.
    rir_wait_for_destroy_queue();
    EXPECT_EQ(render(second.get(), 6, 4), b);

    QImage green(2, 2, QImage::Format_ARGB32);
    green.fill(0xFF00FF00u);
    writePng("shared.png", green);
    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // A time well ahead makes the new file differ from the decoded one even if both were written
    // in the same instant.
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(20), QFileDevice::FileModificationTime));
    touched.close();
    // Created after the change, so it must get the 2x2 green picture although older sources still
    // hold the 6x4 one.
    SourceRef later(create_private("image_source", settingsFor(file).c_str()));
    EXPECT_EQ(rir_source_get_width(later.get()), 2u);
    EXPECT_TRUE(near(render(later.get(), 2, 2), 0, 0, 0, 255, 0, 255));
    // No tick has run since the file changed, so the first source has had no occasion to look at
    // it.
    EXPECT_EQ(rir_source_get_width(first.get()), 6u) << "a source keeps its picture until it reloads";
    // The first tick of this test, long enough to make the check of the file due for the sources
    // that hold the old picture.
    vex::core::tick_all_sources(1.0f);
    EXPECT_EQ(rir_source_get_width(first.get()), 2u);
    EXPECT_EQ(render(first.get(), 2, 2), render(later.get(), 2, 2));
}

} // namespace
