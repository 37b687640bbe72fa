// The outro on a real core: its scene on the output channel with the image
// and the rendered text laid out on a black canvas, every output muted while
// it runs, the stop reports, the box rules and the vertical canvas's twin set.
#include <VEXOutroZuzerez.h>

#include <liblog.h>

#include <rir/graphics.h>
#include <rir/rir-core.h>
#include <rir/rir-display.h>
#include <rir/rir-module.h>
#include <rir/rir-source.h>
#include <rir/rir-transition.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <vex-core-video.h>
#include <vex-test-log-markers.h>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small 16:9 canvas with its centre at 320, 180; the layout checks below use these halves as
// plain numbers.
constexpr uint32_t kCanvasW = 640, kCanvasH = 360;
constexpr CustomChannel kChannel = 21;

// Guards g_lines, which the log thread appends to while the test thread counts and clears.
QMutex g_linesLock;
QStringList g_lines;

// Log handler that keeps the messages of the outro's own module; the level, time and source
// position are ignored.
void captureLine(bool, vex_log_level_t, const char *module, const vex_datetime_t &, unsigned, const char *, int,
                 const char *message, void *)
{
    // The marker check comes first, so a marker is taken whatever module it carries. With the
    // module test in front, a marker logged under another name would be skipped and settle() could
    // miss it.
    if (vex::test::LogMarkers::take(module, message) || QByteArray(module) != "main/vexil-outro")
        return;
    QMutexLocker lock(&g_linesLock);
    g_lines.append(QString::fromUtf8(message));
}

// Once the lines logged before have arrived, so that none of them turns up after the clear.
void clearLines()
{
    // Settling happens before the lock is taken: the handler needs the same lock to append, so
    // waiting for it with the lock held would block both threads.
    EXPECT_TRUE(vex::test::LogMarkers::settle());
    QMutexLocker lock(&g_linesLock);
    g_lines.clear();
}

// Counts lines that contain the text anywhere, so a message may carry more around it. It does not
// wait; countLines adds that.
int linesWith(const QString &text)
{
    QMutexLocker lock(&g_linesLock);
    int count = 0;
    for (const QString &line : g_lines)
        count += line.contains(text) ? 1 : 0;
    return count;
}

// Lines holding the text once at least one has reached the handler, which
// runs on the log thread, and every other line logged by then has too.
int countLines(const QString &text)
{
    (void)QTest::qWaitFor([&] { return linesWith(text) > 0; }, 10000);
    // A timed-out wait is not an error here: the count is then 0 and the caller's expectation
    // fails with it. Settling afterwards lets a duplicate line show up, so a check for exactly 1
    // means something.
    EXPECT_TRUE(vex::test::LogMarkers::settle());
    return linesWith(text);
}

// Loads a plugin from the test bundle, its binary and its resources folder, and then initialises
// it. False when either step fails. The core must have been started before.
bool openBundleModule(const char *name)
{
    const std::string contents = std::string(VEX_BUNDLE_DIR) + "/plugins/" + name + ".plugin/Contents";
    rir_module_t *module = nullptr;
    if (rir_open_module(&module, (contents + "/MacOS/" + name + ".so").c_str(), (contents + "/Resources").c_str()) !=
        MODULE_SUCCESS)
        return false;
    return rir_init_module(module);
}

// Reads the main canvas back from the GPU as an image. Null when the surface cannot be mapped. It
// shows the last rendered frame, so render before calling it.
QImage canvas()
{
    QImage out;
    // The stage surface is created, mapped and destroyed inside the graphics context, so every
    // path has to reach the matching leave below.
    rir_enter_graphics();
    gs_stagesurf_t *stage = gs_stagesurface_create(kCanvasW, kCanvasH, GS_BGRA);
    gs_stage_texture(stage, rir_get_main_texture());
    uint8_t *data = nullptr;
    uint32_t linesize = 0;
    if (gs_stagesurface_map(stage, &data, &linesize)) {
        // The first QImage merely wraps the mapped memory. The conversion gives the result pixels
        // of its own, which is what lets it outlive the unmap.
        out = QImage(data, kCanvasW, kCanvasH, int(linesize), QImage::Format_ARGB32_Premultiplied)
                  .convertToFormat(QImage::Format_RGB32);
        gs_stagesurface_unmap(stage);
    }
    gs_stagesurface_destroy(stage);
    rir_leave_graphics();
    return out;
}

vec2 posOf(rir_sceneitem_t *item)
{
    vec2 pos{};
    rir_sceneitem_get_pos(item, &pos);
    return pos;
}

// The box the item is scaled into, not the size of its source: the 1000 x 500 test image has
// bounds of 160 x 80.
vec2 boundsOf(rir_sceneitem_t *item)
{
    vec2 bounds{};
    rir_sceneitem_get_bounds(item, &bounds);
    return bounds;
}

// The core, the plugin and the log handler are shared by the whole suite, while each test gets a
// fresh fixture and with it a new folder, image file and empty report list.
class Outro : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The order matters: the core starts before a module is opened, and video is set up before
        // a frame can be rendered. The handler comes last, so lines from loading are not captured.
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(openBundleModule("rir-image-source"));
        ASSERT_EQ(vex::test::resetCpuVideo(kCanvasW, kCanvasH), RIR_VIDEO_SUCCESS);
        ASSERT_TRUE(vex_render_frames_offline(0));
        vex_set_log_handler(captureLine, nullptr);
        // No logger program sits beside the test: lines still reach the handler.
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "outro");
    }
    static void TearDownTestSuite()
    {
        vex_log_cleanup();
        vex_reset_log_handler();
        rir_shutdown();
    }

    void SetUp() override
    {
        // g_lines is global and outlives the fixture, so lines of the previous test are dropped
        // here.
        clearLines();
        image = folder.filePath(QStringLiteral("outro.png"));
        QImage picture(1000, 500, QImage::Format_RGB32);
        // Pure red is easy to tell from the black canvas and the light text when pixels are
        // checked.
        picture.fill(QColor(255, 0, 0));
        ASSERT_TRUE(picture.save(image));
    }

    // The switch is global. Resetting it here also covers a test that stopped at a failed
    // assertion with dual output on.
    void TearDown() override { vex_set_dual_output_on(false); }

    // A negative timeout leaves the key out, which makes the outro fall back to 3000 ms and log a
    // warning; 0 would be written as a real value.
    QJsonObject description(int timeoutMs = -1) const
    {
        QJsonObject json{{QStringLiteral("file"), image}, {QStringLiteral("text"), QStringLiteral("See you soon")}};
        if (timeoutMs >= 0)
            json.insert(QStringLiteral("timeoutMs"), timeoutMs);
        return json;
    }

    std::shared_ptr<VEXOutro> make(const QJsonObject &json)
    {
        // The callback holds the fixture's address, so an outro must be gone before the fixture
        // is. The tests keep theirs in local variables, which end with the test body.
        return vex_create_outro(json, kChannel, [this](OutroState state) { reports.push_back(state); });
    }

    QTemporaryDir folder;
    QString image;
    // Every state reported, in order, so tests can check the sequence as well as the number.
    std::vector<OutroState> reports;
};

} // namespace

TEST_F(Outro, StartPutsTheLaidOutPictureOnItsChannelAndMutesUntilStop)
{
    std::shared_ptr<VEXOutro> outro = make(description());
    // The public interface has no access to the scene and its sources; the cast relies on the
    // factory building this class.
    auto *impl = static_cast<VEXOutroZuzerez *>(outro.get());
    EXPECT_FALSE(outro->IsRunning());
    EXPECT_EQ(rir_get_output_source(kChannel), nullptr) << "creating shows nothing";

    outro->Start();
    ASSERT_TRUE(outro->IsRunning());
    EXPECT_EQ(reports, std::vector<OutroState>{OutroStarted});
    EXPECT_TRUE(vex_get_all_mute());
    EXPECT_EQ(outro->durationMs(), 3000);
    // The description has no timeoutMs, so the default is used and logged once. The wait inside
    // countLines runs the event loop, and the checks below need the outro to be still running
    // after it.
    EXPECT_EQ(countLines(QStringLiteral("Failed to apply outro duration, use default value: 3000 ms.")), 1);
    rir_source_t *onAir = rir_get_output_source(kChannel);
    EXPECT_EQ(onAir, rir_scene_get_source(impl->scene()));
    // Getting the output source adds a reference, which has to be given back or the scene would
    // outlive the stop.
    rir_source_release(onAir);
    EXPECT_FALSE(impl->hasVertical());
    EXPECT_EQ(impl->verticalSet().image, nullptr);

    // A 1000 x 500 image takes the landscape box: 160 x 80, centred over the text.
    const VEXOutroZuzerez::SourceSet &set = impl->mainSet();
    // A failed assertion prints all six pointers, which shows whether a source or just its scene
    // item is missing.
    ASSERT_TRUE(set.imageItem && set.textItem && set.backgroundItem)
        << set.imageItem << " " << set.textItem << " " << set.backgroundItem << " " << set.image << " " << set.text
        << " " << set.background;
    EXPECT_EQ(QString::fromUtf8(rir_source_get_name(set.image)), QStringLiteral("Outro image"));
    EXPECT_EQ(QString::fromUtf8(rir_source_get_name(set.text)), QStringLiteral("Outro text"));
    EXPECT_EQ(QString::fromUtf8(rir_source_get_name(set.background)), QStringLiteral("Outro background color"));
    EXPECT_FLOAT_EQ(boundsOf(set.imageItem).x, 160.0f);
    EXPECT_FLOAT_EQ(boundsOf(set.imageItem).y, 80.0f);
    // The text size depends on the fonts of the machine, so it is read back and the expected
    // positions are computed from it.
    const float textW = float(rir_source_get_width(set.text));
    const float textH = float(rir_source_get_height(set.text));
    ASSERT_GT(textH, 0.0f);
    const vec2 imagePos = posOf(set.imageItem);
    EXPECT_FLOAT_EQ(imagePos.x, 320.0f - 80.0f);
    // Image, a gap of 26 and text are centred as one block. With a text 40 high the block is 146,
    // so the image starts at 180 - 73 = 107 and the text at 107 + 80 + 26 = 213, leaving 107 below
    // it.
    EXPECT_FLOAT_EQ(imagePos.y, 180.0f - (80.0f + textH + 26.0f) / 2.0f);
    EXPECT_FLOAT_EQ(posOf(set.textItem).x, 320.0f - textW / 2.0f);
    EXPECT_FLOAT_EQ(posOf(set.textItem).y, imagePos.y + 80.0f + 26.0f);
    EXPECT_TRUE(rir_sceneitem_visible(set.imageItem));
    EXPECT_TRUE(QFileInfo(VEXOutroZuzerez::textImagePath(false)).fileName() == QStringLiteral("outro_text.png"));

    // The rendered canvas: black around, the red image, light text under it.
    ASSERT_TRUE(vex_render_frames_offline(2));
    const QImage frame = canvas();
    ASSERT_FALSE(frame.isNull());
    // The image is 80 high and centred on x = 320, so 40 below its top is its middle, far from
    // scaled edges.
    EXPECT_EQ(QColor(frame.pixel(320, int(imagePos.y) + 40)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(frame.pixel(4, 4)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(frame.pixel(630, 350)), QColor(0, 0, 0));
    int lightPixels = 0;
    const int textTop = int(posOf(set.textItem).y);
    // Stops at the canvas edge as well, because reading a pixel outside the image is invalid.
    for (int y = textTop; y < textTop + int(textH) && y < int(kCanvasH); ++y) {
        for (int x = 0; x < int(kCanvasW); ++x)
            lightPixels += qGray(frame.pixel(x, y)) > 160 ? 1 : 0;
    }
    // A low bound on bright pixels proves that glyphs were drawn without depending on their exact
    // shape.
    EXPECT_GT(lightPixels, 50) << "the text is drawn under the image";

    // A second start changes and reports nothing.
    outro->Start();
    EXPECT_EQ(reports.size(), 1u);

    outro->Stop();
    EXPECT_EQ(reports, (std::vector<OutroState>{OutroStarted, OutroStopped}));
    EXPECT_FALSE(outro->IsRunning());
    EXPECT_FALSE(vex_get_all_mute());
    EXPECT_EQ(rir_get_output_source(kChannel), nullptr);
    EXPECT_EQ(impl->scene(), nullptr);

    // Stopping an idle outro clears again and reports again.
    outro->Stop();
    EXPECT_EQ(reports.back(), OutroStopped);
    // Started, stopped and stopped again: the ignored second start added nothing, the idle stop
    // did.
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(Outro, TheDurationEndsItOnceAndAnEarlyStopCancelsTheTimer)
{
    std::shared_ptr<VEXOutro> outro = make(description(150));
    outro->Start();
    EXPECT_EQ(outro->durationMs(), 150);
    // The wait runs the event loop, which the outro's timer needs in order to fire.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 2; }, 10000));
    EXPECT_EQ(reports.back(), OutroStopped);
    EXPECT_FALSE(outro->IsRunning());
    EXPECT_FALSE(vex_get_all_mute());

    // Started again it builds a new scene; an early stop reports once and the
    // timer does not fire afterwards.
    reports.clear();
    outro->Start();
    ASSERT_TRUE(outro->IsRunning());
    outro->Stop();
    // 400 ms is well past the 150 ms duration, so a timer left over from the stopped run would
    // have added a third report by now.
    QTest::qWait(400);
    EXPECT_EQ(reports, (std::vector<OutroState>{OutroStarted, OutroStopped}));

    // Started again right after a stop, before the event loop ran: it still
    // ends by itself and lifts the mute.
    reports.clear();
    outro->Start();
    outro->Stop();
    // Nothing from the first run may cancel or end the second: exactly four reports in pairs are
    // expected, the last one from the timer.
    outro->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 4; }, 10000));
    EXPECT_EQ(reports, (std::vector<OutroState>{OutroStarted, OutroStopped, OutroStarted, OutroStopped}));
    EXPECT_FALSE(outro->IsRunning());
    EXPECT_FALSE(vex_get_all_mute());

    // A duration that is not a number counts as 3000 ms.
    QJsonObject text = description();
    text.insert(QStringLiteral("timeoutMs"), QStringLiteral("soon"));
    std::shared_ptr<VEXOutro> other = make(text);
    other->Start();
    EXPECT_EQ(other->durationMs(), 3000);
    // Destruction clears without a report.
    reports.clear();
    // The reports were cleared just before, so anything found afterwards would come from the
    // destructor. The outro is still running here, which makes the lifted mute and the empty
    // channel its work.
    other.reset();
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(vex_get_all_mute());
    EXPECT_EQ(rir_get_output_source(kChannel), nullptr);
}

TEST_F(Outro, TheImageBoxFollowsTheImageHeight)
{
    struct Case
    {
        uint32_t w, h;
        float boundsW, boundsH;
    };
    // The box fixes the height, 80 for landscape and 160 for portrait, and the width follows the
    // image's ratio up to a cap. So 100 x 240 gives 80 * 100 / 240 = 33.33, while 2000 x 480 would
    // give 666 and is cut to 320.
    const Case cases[] = {
        {1000, 500, 160.0f, 80.0f},    // wide: landscape box
        {2000, 480, 320.0f, 160.0f},   // 480 high is always portrait, capped at 320
        {100, 240, 33.333332f, 80.0f}, // 240 high is always landscape
        {300, 600, 80.0f, 160.0f},     // upright: portrait box
        {400, 400, 160.0f, 160.0f},    // square: portrait box
        {8000, 100, 650.0f, 80.0f},    // very wide: capped at 650
    };
    for (const Case &c : cases) {
        float w = 0, h = 0;
        // A static function of the size alone, so no outro has to be built or started.
        VEXOutroZuzerez::imageBounds(c.w, c.h, w, h);
        EXPECT_FLOAT_EQ(w, c.boundsW) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(h, c.boundsH) << c.w << "x" << c.h;
    }
}

TEST_F(Outro, ALongTextWrapsIntoCentredLinesNoWiderThanTheCanvas)
{
    // Built directly and not started, with an empty callback, since just the text rendering is
    // tested here.
    VEXOutroZuzerez outro(description(), kChannel, {});
    const QString shortFile = folder.filePath(QStringLiteral("short.png"));
    const QString longFile = folder.filePath(QStringLiteral("long.png"));
    QJsonObject shortText = description();
    // The function returns the path it wrote, or an empty string on failure, so comparing with the
    // requested path checks success.
    ASSERT_EQ(outro.generateTextImage(shortText, int(kCanvasW), shortFile), shortFile);
    QJsonObject longText = description();
    longText.insert(QStringLiteral("text"), QStringLiteral("Thank you all for watching the stream tonight, see you "
                                                           "again next week at the same time and place"));
    ASSERT_EQ(outro.generateTextImage(longText, int(kCanvasW), longFile), longFile);
    const QImage one(shortFile);
    const QImage many(longFile);
    // One and a half times the height cannot come from rounding: if one line is 40 high, the
    // wrapped text must exceed 60.
    EXPECT_GT(many.height(), one.height() * 3 / 2) << "wrapped into more lines";
    EXPECT_LE(many.width(), int(kCanvasW));
    EXPECT_EQ(QColor(many.pixel(0, 0)), QColor(0, 0, 0)) << "opaque black background";

    QJsonObject bold = description();
    bold.insert(QStringLiteral("flags"), 1);
    bold.insert(QStringLiteral("size"), 60);
    const QString boldFile = folder.filePath(QStringLiteral("bold.png"));
    ASSERT_EQ(outro.generateTextImage(bold, int(kCanvasW), boldFile), boldFile);
    // Compared with the default size instead of a fixed height, which would depend on the font.
    EXPECT_GT(QImage(boldFile).height(), one.height()) << "the size key sets the point size";

    // With no text there is nothing to render. Reusing the short file's path does no harm, as that
    // image is already loaded.
    EXPECT_TRUE(outro.generateTextImage(QJsonObject(), int(kCanvasW), shortFile).isEmpty());
}

TEST_F(Outro, AnIncompleteDescriptionIsLoggedAndStillEndsWithItsReport)
{
    struct Case
    {
        const char *what;
        QJsonObject json;
        // Each of these must be logged exactly once for the case.
        QStringList warnings;
    };
    // Inside the temporary folder but not created, so the path is well formed and the file is
    // absent.
    const QString missing = folder.filePath(QStringLiteral("gone.png"));
    const Case cases[] = {
        {"no file key",
         QJsonObject{{QStringLiteral("text"), QStringLiteral("bye")}, {QStringLiteral("timeoutMs"), 100}},
         {QStringLiteral("Failed to load outro: invalid parameter.")}},
        {"empty file",
         QJsonObject{{QStringLiteral("file"), QString()},
                     {QStringLiteral("text"), QStringLiteral("bye")},
                     {QStringLiteral("timeoutMs"), 100}},
         {QStringLiteral("Failed to load outro: outro file path is empty.")}},
        {"file not there",
         QJsonObject{{QStringLiteral("file"), missing},
                     {QStringLiteral("text"), QStringLiteral("bye")},
                     {QStringLiteral("timeoutMs"), 100}},
         {QStringLiteral("Failed to load outro: outro file does not exist.")}},
        {"no text",
         QJsonObject{{QStringLiteral("file"), image}, {QStringLiteral("timeoutMs"), 100}},
         {QStringLiteral("Failed to apply outro text: outro text is empty."),
          QStringLiteral("Failed to generate text image by Qt.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp clears once per test, so each case has to drop the lines and reports of the one
        // before.
        clearLines();
        reports.clear();
        std::shared_ptr<VEXOutro> outro = make(c.json);
        outro->Start();
        for (const QString &warning : c.warnings)
            EXPECT_EQ(countLines(warning), 1) << warning.toStdString();
        // The 100 ms timer may already have fired while countLines waited, so the test looks at
        // the number of reports and not at whether the outro is running.
        ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 2; }, 10000));
        EXPECT_EQ(rir_get_output_source(kChannel), nullptr);
    }
}

TEST_F(Outro, WithDualOutputTheVerticalCanvasGetsItsOwnSet)
{
    // Starts from the main canvas's settings, so that the vertical one differs in size alone: 360
    // x 640.
    rir_video_info ovi{};
    ASSERT_TRUE(rir_get_video_info(&ovi));
    ovi.base_width = ovi.output_width = 360;
    ovi.base_height = ovi.output_height = 640;
    ASSERT_NE(vex_vertical_view_add(&ovi), nullptr);
    // Both the vertical view and the switch are in place before Start, which is when the vertical
    // set is expected to be built.
    vex_set_dual_output_on(true);

    std::shared_ptr<VEXOutro> outro = make(description(5000));
    auto *impl = static_cast<VEXOutroZuzerez *>(outro.get());
    outro->Start();
    ASSERT_TRUE(impl->hasVertical());
    const VEXOutroZuzerez::SourceSet &vertical = impl->verticalSet();
    ASSERT_TRUE(vertical.image && vertical.text && vertical.background);
    EXPECT_EQ(QString::fromUtf8(rir_source_get_name(vertical.image)), QStringLiteral("Outro image_v"));
    EXPECT_EQ(QString::fromUtf8(rir_source_get_name(vertical.text)), QStringLiteral("Outro text_v"));
    EXPECT_EQ(QString::fromUtf8(rir_source_get_name(vertical.background)), QStringLiteral("Outro background color_v"));
    EXPECT_TRUE(QFileInfo::exists(VEXOutroZuzerez::textImagePath(true)));
    EXPECT_EQ(QFileInfo(VEXOutroZuzerez::textImagePath(true)).fileName(), QStringLiteral("outro_text_v.png"));
    // The item must belong to the vertical canvas; matching names alone would not show that.
    EXPECT_EQ(vex_is_vertical_sceneitem(vertical.imageItem), 1);
    // Centred on the vertical canvas, the text no wider than it.
    EXPECT_FLOAT_EQ(posOf(vertical.imageItem).x, 180.0f - 80.0f);
    // An upper limit, because the real width depends on the font; the background below must fill
    // the canvas exactly.
    EXPECT_LE(rir_source_get_width(vertical.text), 360u);
    EXPECT_EQ(rir_source_get_width(vertical.background), 360u);
    EXPECT_EQ(rir_source_get_height(vertical.background), 640u);

    outro->Stop();
    EXPECT_FALSE(impl->hasVertical());
    EXPECT_EQ(impl->verticalSet().image, nullptr);
    vex_set_dual_output_on(false);
    // Removed after the outro has let go of its vertical sources and the switch is off, so later
    // tests have just the main canvas.
    EXPECT_EQ(vex_vertical_view_remove(), 0);
}
