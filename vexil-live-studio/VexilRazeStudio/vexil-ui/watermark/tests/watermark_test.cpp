// The watermark on a real core: the policy read for a channel key, the image
// sized and placed against each canvas, shown permanently or on its schedule
// on the output channel, and taken off by stop and destruction.
#include <VEXWatermark.h>

#include <rir/graphics.h>
#include <rir/rir-core.h>
#include <rir/rir-display.h>
#include <rir/rir-module.h>
#include <rir/rir-source.h>
#include <rir/rir-transition.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <vex-core-video.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>
#include <vector>

namespace {

constexpr uint32_t kCanvasW = 1920, kCanvasH = 1080;
constexpr uint32_t kChannel = 20;

bool openBundleModule(const char *name)
{
    const std::string contents = std::string(VEX_BUNDLE_DIR) + "/plugins/" + name + ".plugin/Contents";
    rir_module_t *module = nullptr;
    if (rir_open_module(&module, (contents + "/MacOS/" + name + ".so").c_str(), (contents + "/Resources").c_str()) !=
        MODULE_SUCCESS)
        return false;
    return rir_init_module(module);
}

// Compares source pointers: the channel shows the watermark when it holds the scene's own source.
// The lookup hands over a reference, which is released before returning.
bool channelShows(rir_scene_t *scene)
{
    rir_source_t *source = rir_get_output_source(kChannel);
    const bool shows = source && scene && source == rir_scene_get_source(scene);
    rir_source_release(source);
    return shows;
}

bool channelEmpty()
{
    rir_source_t *source = rir_get_output_source(kChannel);
    rir_source_release(source);
    return source == nullptr;
}

// Reads the core's main texture back from the graphics side; the image is null when the mapping
// fails.
QImage canvas()
{
    QImage out;
    rir_enter_graphics();
    gs_stagesurf_t *stage = gs_stagesurface_create(kCanvasW, kCanvasH, GS_BGRA);
    gs_stage_texture(stage, rir_get_main_texture());
    uint8_t *data = nullptr;
    uint32_t linesize = 0;
    if (gs_stagesurface_map(stage, &data, &linesize)) {
        // The first QImage only borrows the mapped memory. Converting it makes a copy with its own
        // pixels, which must happen before the unmap.
        out = QImage(data, kCanvasW, kCanvasH, int(linesize), QImage::Format_ARGB32_Premultiplied)
                  .convertToFormat(QImage::Format_RGB32);
        gs_stagesurface_unmap(stage);
    }
    gs_stagesurface_destroy(stage);
    rir_leave_graphics();
    return out;
}

// A policy document for the key "vexil".
std::string policy(const QJsonObject &resource, const QString &schema = QString(),
                   const QJsonObject &periodic = QJsonObject())
{
    // The key is left out for an empty schema, so a test can cover a policy without one; the same
    // goes for "schemas" below.
    QJsonObject channel{{QStringLiteral("resource"), resource}};
    if (!schema.isEmpty())
        channel.insert(QStringLiteral("schema"), schema);
    QJsonObject root{{QStringLiteral("policy"), QJsonObject{{QStringLiteral("vexil"), channel}}}};
    if (!periodic.isEmpty())
        root.insert(QStringLiteral("schemas"), QJsonObject{{QStringLiteral("periodic"), periodic}});
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

QJsonObject resource(const char *h, const char *v, double padH = 20, double padV = 20)
{
    return QJsonObject{{QStringLiteral("paddingH"), padH},
                       {QStringLiteral("paddingV"), padV},
                       {QStringLiteral("alignmentH"), QString::fromLatin1(h)},
                       {QStringLiteral("alignmentV"), QString::fromLatin1(v)}};
}

QJsonObject periodic(const char *transition, int animation, int startUp, int interval, int visible)
{
    return QJsonObject{{QStringLiteral("transition"), QString::fromLatin1(transition)},
                       {QStringLiteral("animationMs"), animation},
                       {QStringLiteral("startUpMs"), startUp},
                       {QStringLiteral("intervalMs"), interval},
                       {QStringLiteral("periodicMs"), visible}};
}

// The core is started once for the suite and shared by its tests, so each test must leave the
// output channel empty and dual output off for the next.
class Watermark : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The order matters: the core must run before a plugin is loaded into it, and video must
        // be set up before frames are rendered.
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(openBundleModule("rir-image-source"));
        ASSERT_EQ(vex::test::resetCpuVideo(kCanvasW, kCanvasH), RIR_VIDEO_SUCCESS);
        ASSERT_TRUE(vex_render_frames_offline(0));
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        // Plain green makes the image easy to find in a frame. At 400x240 it gets a box of 0.2 *
        // 400 = 80 by 48, which the positions expected below build on.
        image = folder.filePath(QStringLiteral("mark.png"));
        QImage picture(400, 240, QImage::Format_RGB32);
        picture.fill(QColor(0, 255, 0));
        ASSERT_TRUE(picture.save(image));
    }

    std::shared_ptr<VEXWatermarkConfig> config(const std::string &json)
    {
        // The callback captures the fixture, so a configuration must not log after its test has
        // ended.
        auto made = std::make_shared<VEXWatermarkConfig>(json, "vexil", [this](std::string line) {
            std::lock_guard lock(linesLock);
            lines.push_back(std::move(line));
        });
        made->imagePath = image.toStdString();
        made->outputChannel = kChannel;
        return made;
    }

    std::vector<std::string> logged()
    {
        std::lock_guard lock(linesLock);
        return lines;
    }

    QTemporaryDir folder;
    QString image;
    std::mutex linesLock;
    std::vector<std::string> lines;
};

vec2 posOf(const std::shared_ptr<VEXWatermarkSource> &source)
{
    vec2 pos{};
    rir_sceneitem_get_pos(source->item, &pos);
    return pos;
}

vec2 boundsOf(const std::shared_ptr<VEXWatermarkSource> &source)
{
    vec2 bounds{};
    rir_sceneitem_get_bounds(source->item, &bounds);
    return bounds;
}

} // namespace

TEST_F(Watermark, ThePolicyIsReadForTheChannelKeyAndAFaultKeepsWhatWasRead)
{
    struct Case
    {
        const char *what;
        std::string json;
        bool fails;
        uint32_t alignment, startUp, interval, visible, animation;
        VEXWatermarkTransitionType transition;
        float padH, padV;
    };
    // With paddingV gone, paddingH is already stored as 20 when the reading stops, while alignment
    // is set after all four values and so stays 0.
    QJsonObject noPadV = resource("left", "top");
    noPadV.remove(QStringLiteral("paddingV"));
    // The text replaces the interval. Transition, animation 300 and start-up 100 are read before
    // it and stay; the visible period and the whole placement come later and keep their defaults.
    QJsonObject wrongInterval = periodic("slide", 300, 100, 0, 500);
    wrongInterval.insert(QStringLiteral("intervalMs"), QStringLiteral("often"));
    const Case cases[] = {
        {"schema none", policy(resource("right", "bottom"), QStringLiteral("none")), false,
         RIR_ALIGN_RIGHT | RIR_ALIGN_BOTTOM, 0, 0, 0, 0, VEXWatermarkTransitionNone, 20, 20},
        {"no schema counts as none", policy(resource("left", "top", 5, 7)), false, RIR_ALIGN_LEFT | RIR_ALIGN_TOP, 0, 0,
         0, 0, VEXWatermarkTransitionNone, 5, 7},
        {"periodic",
         policy(resource("center", "bottom"), QStringLiteral("periodic"), periodic("swipe", 300, 100, 200, 0)), false,
         RIR_ALIGN_BOTTOM, 100, 200, 0, 300, VEXWatermarkTransitionSwipe, 20, 20},
        {"periodic fade", policy(resource("right", "top"), QStringLiteral("periodic"), periodic("fade", 1, 2, 3, 4)),
         false, RIR_ALIGN_RIGHT | RIR_ALIGN_TOP, 2, 3, 4, 1, VEXWatermarkTransitionFade, 20, 20},
        {"unknown names count as centre and none",
         policy(resource("middle", "middle"), QStringLiteral("periodic"), periodic("zoom", 0, 0, 10, 10)), false, 0, 0,
         10, 10, 0, VEXWatermarkTransitionNone, 20, 20},
        {"another schema is not read",
         policy(resource("right", "top"), QStringLiteral("burst"), periodic("slide", 1, 2, 3, 4)), false,
         RIR_ALIGN_RIGHT | RIR_ALIGN_TOP, 0, 0, 0, 0, VEXWatermarkTransitionNone, 20, 20},
        {"not JSON", "{\"policy\": [", true, 0, 0, 0, 0, 0, VEXWatermarkTransitionNone, 0, 0},
        {"no entry for the key", "{\"policy\": {\"other\": {}}}", true, 0, 0, 0, 0, 0, VEXWatermarkTransitionNone, 0,
         0},
        {"missing padding keeps the one read", policy(noPadV), true, 0, 0, 0, 0, 0, VEXWatermarkTransitionNone, 20, 0},
        {"wrong type keeps the fields read before",
         policy(resource("right", "bottom"), QStringLiteral("periodic"), wrongInterval), true, 0, 100, 0, 0, 300,
         VEXWatermarkTransitionSlide, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        const auto read = config(c.json);
        EXPECT_EQ(read->alignment, c.alignment);
        EXPECT_EQ(read->startUpMs, c.startUp);
        EXPECT_EQ(read->intervalMs, c.interval);
        // Stays 0 in the "periodic" row, since no watermark is built from it to fill in the
        // default.
        EXPECT_EQ(read->periodicMs, c.visible);
        EXPECT_EQ(read->animationMs, c.animation);
        EXPECT_EQ(read->transition, c.transition);
        EXPECT_FLOAT_EQ(read->paddingH, c.padH);
        EXPECT_FLOAT_EQ(read->paddingV, c.padV);
        EXPECT_EQ(read->outputChannel, kChannel);
        const std::vector<std::string> got = logged();
        // A reading logs the create line; a failed one logs its error ahead of it, hence front and
        // back.
        ASSERT_EQ(got.size(), c.fails ? 2u : 1u);
        if (c.fails) {
            EXPECT_EQ(got.front().rfind("[watermark] Failed to parse config json: ", 0), 0u) << got.front();
        }
        EXPECT_EQ(got.back(), "[watermark] Create watermark with config json: " + c.json + "channel: vexil");
    }
    // Built with no policy and a null log function, this one keeps the header's default channel,
    // while the rows above get theirs from the fixture.
    EXPECT_EQ(VEXWatermarkConfig(nullptr).outputChannel, 32u);
}

TEST_F(Watermark, TheImageIsSizedByItsHeightAndPlacedByAlignmentAndPadding)
{
    struct Bounds
    {
        uint32_t w, h;
        float bw, bh;
    };
    // The rows come in pairs, one under and one at the width cap, for each branch: 3000x240 would
    // be 600 wide but stops at 390, 8000x100 has s = 0.48 and stops at 0.48 * 1950 = 936, and
    // 1000x2000 has s = 0.048 and stops at 0.048 * 960 = 46.08.
    const Bounds sizes[] = {
        {400, 240, 80, 48}, {3000, 240, 390, 48}, {1000, 480, 192, 96}, {200, 480, 40, 96},
        {100, 50, 96, 48},  {8000, 100, 936, 48}, {50, 100, 48, 96},    {1000, 2000, 46.08f, 96},
    };
    for (const Bounds &b : sizes) {
        float w = 0, h = 0;
        VEXWatermark::boundsFor(b.w, b.h, w, h);
        EXPECT_FLOAT_EQ(w, b.bw) << b.w << "x" << b.h;
        EXPECT_FLOAT_EQ(h, b.bh) << b.w << "x" << b.h;
    }

    struct Place
    {
        const char *h, *v;
        double padH, padV;
        float x, y;
    };
    // Worked for the 80 by 48 box on 1920x1080: right 20 gives 1920 - 80 - 20 = 1820, bottom 8
    // gives 1080 - 48 - 8 = 1024. A negative padding from the right or bottom gives the same place
    // as a positive one, and centre sits at the padding itself.
    const Place places[] = {
        {"right", "bottom", 20, 20, 1820, 1012}, {"right", "bottom", -20, -20, 1820, 1012},
        {"left", "top", 20, 30, 20, 30},         {"center", "center", 20, 30, 20, 30},
        {"right", "top", 10, 0, 1830, 0},        {"left", "bottom", 0, 8, 0, 1024},
    };
    for (const Place &p : places) {
        SCOPED_TRACE(std::string(p.h) + " " + p.v);
        VEXWatermark mark(config(policy(resource(p.h, p.v, p.padH, p.padV))));
        ASSERT_TRUE(mark.mainSource());
        EXPECT_EQ(mark.verticalSource(), nullptr) << "dual output is off";
        EXPECT_FLOAT_EQ(boundsOf(mark.mainSource()).x, 80.0f);
        EXPECT_FLOAT_EQ(boundsOf(mark.mainSource()).y, 48.0f);
        EXPECT_EQ(rir_sceneitem_get_bounds_type(mark.mainSource()->item), RIR_BOUNDS_STRETCH);
        EXPECT_FLOAT_EQ(posOf(mark.mainSource()).x, p.x);
        EXPECT_FLOAT_EQ(posOf(mark.mainSource()).y, p.y);
        EXPECT_TRUE(channelEmpty()) << "building shows nothing";
    }
}

TEST_F(Watermark, APermanentWatermarkIsOnAirUntilItIsDestroyed)
{
    auto mark = std::make_unique<VEXWatermark>(config(policy(resource("right", "bottom"), QStringLiteral("none"))));
    EXPECT_EQ(mark->getConfig()->periodicMs, 10000u) << "a source gives an unset visible period 10 s";
    // With the schema "none" the interval is 0, so this shows the scene on the calling thread and
    // no wait is needed before the check.
    mark->start();
    EXPECT_TRUE(channelShows(mark->scene()));

    ASSERT_TRUE(vex_render_frames_offline(2));
    const QImage frame = canvas();
    ASSERT_FALSE(frame.isNull());
    // (1860, 1036) is the middle of the box: 1820 + 40 and 1012 + 24. The two other points lie 10
    // to the left of it and 12 above it.
    EXPECT_EQ(QColor(frame.pixel(1860, 1036)), QColor(0, 255, 0)) << "inside the 80 x 48 box at (1820, 1012)";
    EXPECT_NE(QColor(frame.pixel(1810, 1036)), QColor(0, 255, 0)) << "left of the box";
    EXPECT_NE(QColor(frame.pixel(1860, 1000)), QColor(0, 255, 0)) << "above the box";

    mark->stop();
    EXPECT_TRUE(channelShows(mark->scene())) << "stop leaves a permanent watermark on air";
    // stop had no worker to end, so it is the destructor that clears the channel.
    mark.reset();
    EXPECT_TRUE(channelEmpty());
}

TEST_F(Watermark, AScheduledWatermarkComesAndGoesAndStopsAtOnce)
{
    // The interval of 150 ms is not 0, which selects the worker; the short times let both states
    // come round quickly.
    auto mark = std::make_unique<VEXWatermark>(
        config(policy(resource("left", "top"), QStringLiteral("periodic"), periodic("slide", 0, 0, 150, 150))));
    mark->start();
    // Two rounds show that the loop repeats. The 10 s is a limit, not a delay: polling ends as
    // soon as the state is seen.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return channelShows(mark->scene()); }, 10000)) << round;
        ASSERT_TRUE(QTest::qWaitFor([] { return channelEmpty(); }, 10000)) << round;
    }
    // Whether the worker is showing or pausing when stopped, hide comes before its end, so the
    // empty channel does not depend on timing.
    mark->stop();
    EXPECT_TRUE(channelEmpty()) << "the worker hides it as it ends";

    // Stopped during a long start-up delay: the worker ends at once and the
    // watermark never shows.
    auto late = std::make_unique<VEXWatermark>(
        config(policy(resource("left", "top"), QStringLiteral("periodic"), periodic("fade", 0, 600000, 1000, 1000))));
    // The start-up delay is ten minutes, so a stop that did not wake the worker would hold the
    // test for that long.
    late->start();
    late->stop();
    EXPECT_TRUE(channelEmpty());
    late.reset();

    // A visible period of 0 becomes 10 s once the image exists.
    auto unset = std::make_unique<VEXWatermark>(
        config(policy(resource("left", "top"), QStringLiteral("periodic"), periodic("none", 0, 0, 1000, 0))));
    EXPECT_EQ(unset->getConfig()->periodicMs, 10000u);
    unset->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return channelShows(unset->scene()); }, 10000));
    // Destroyed without a stop, inside the 10 s visible period: the destructor ends the worker
    // itself, then clears the channel.
    unset.reset();
    EXPECT_TRUE(channelEmpty());
}

TEST_F(Watermark, WithoutAnImageNothingIsMadeAndWithDualOutputEachCanvasHasItsOwn)
{
    auto empty = config(policy(resource("right", "bottom")));
    empty->imagePath.clear();
    {
        VEXWatermark mark(empty);
        EXPECT_EQ(mark.mainSource(), nullptr);
        // createSource returns before the default is filled in.
        EXPECT_EQ(empty->periodicMs, 0u);
    }

    rir_video_info ovi{};
    ASSERT_TRUE(rir_get_video_info(&ovi));
    ovi.base_width = ovi.output_width = 1080;
    ovi.base_height = ovi.output_height = 1920;
    ASSERT_NE(vex_vertical_view_add(&ovi), nullptr);
    vex_set_dual_output_on(true);
    {
        // The scope ends the watermark before dual output is switched off and the vertical view
        // removed.
        VEXWatermark mark(config(policy(resource("right", "bottom"))));
        ASSERT_TRUE(mark.mainSource() && mark.verticalSource());
        EXPECT_EQ(vex_is_vertical_sceneitem(mark.verticalSource()->item), 1);
        EXPECT_FLOAT_EQ(posOf(mark.mainSource()).x, 1820.0f);
        EXPECT_FLOAT_EQ(posOf(mark.mainSource()).y, 1012.0f);
        // The same box and padding are measured against the vertical canvas: 980 from the left and
        // 1852 from the top.
        EXPECT_FLOAT_EQ(posOf(mark.verticalSource()).x, 1080.0f - 80.0f - 20.0f);
        EXPECT_FLOAT_EQ(posOf(mark.verticalSource()).y, 1920.0f - 48.0f - 20.0f);
        mark.updatePosition();
        EXPECT_FLOAT_EQ(posOf(mark.verticalSource()).y, 1920.0f - 48.0f - 20.0f);
    }
    // Puts the shared core back to one canvas for later tests.
    vex_set_dual_output_on(false);
    EXPECT_EQ(vex_vertical_view_remove(), 0);

    struct Transition
    {
        VEXWatermarkTransitionType type;
        const char *id;
    };
    // The enum has a fixed uint32_t base, so 9 is a valid value without a name; it takes the
    // default branch and gives an empty id, like None.
    const Transition transitions[] = {{VEXWatermarkTransitionNone, ""},
                                      {VEXWatermarkTransitionFade, "fade_transition"},
                                      {VEXWatermarkTransitionSwipe, "swipe_transition"},
                                      {VEXWatermarkTransitionSlide, "slide_transition"},
                                      {VEXWatermarkTransitionType(9), ""}};
    for (const Transition &t : transitions)
        EXPECT_EQ(VEXWatermark::transitionIdByType(t.type), t.id);
}
