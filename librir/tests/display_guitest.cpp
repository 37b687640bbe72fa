// Displays: frames drawn at their own size by their callbacks, the overlay drawing paths,
// screenshots through a texrender and a stage surface, and a window the frames are put into.
#include "vex-test-x11.h"
#include "support/modules-test-support.h"

#include "rir/rir-display-frame.hpp"
#include "rir/rir-display.h"
#include "rir/rir-scene.h"
#include "rir/rir-transition.h"
#include "rir/rir-vertical.h"
#include "rir/rir-video.h"

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

namespace {

// The fixture collection repeats this size as plain numbers, in its resolution and in the
// background source, and several tests name pixels that follow from it. A change here has to be
// carried into those places too.
constexpr uint32_t kCanvasWidth = 320;
constexpr uint32_t kCanvasHeight = 180;
constexpr QRgb kSelection = 0xFFEFFC35; // the preview's selection colour, (0.937, 0.988, 0.208)

// ---- drawing helpers, as the program's overlays draw -------------------------------------------

void set_solid_color(QRgb rgb)
{
    // The value is read as QRgb, alpha highest and then red, green and blue, and scaled from
    // 0..255 to 0..1. It is stored on the shared solid effect and not in a draw call, so it stays
    // until the next set, and callers set it before their pass begins.
    gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
    vec4 color;
    vec4_set(&color, qRed(rgb) / 255.0f, qGreen(rgb) / 255.0f, qBlue(rgb) / 255.0f, qAlpha(rgb) / 255.0f);
    gs_effect_set_vec4(gs_effect_get_param_by_name(solid, "color"), &color);
}

// A solid sprite of w x h at (x, y).
void fill_box(float x, float y, float w, float h, QRgb rgb)
{
    // The current matrix is put back at the end, so boxes do not shift one another. Width and
    // height are cut to whole pixels, while the position keeps its fraction. With no texture
    // given, the sprite takes its size from the two arguments.
    gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
    set_solid_color(rgb);
    gs_matrix_push();
    gs_matrix_translate3f(x, y, 0.0f);
    while (gs_effect_loop(solid, "Solid"))
        gs_draw_sprite(nullptr, 0, uint32_t(w), uint32_t(h));
    gs_matrix_pop();
}

// A frame of `thickness` device pixels inside the unit square, which the current matrix maps
// onto a box of `scale` device pixels: one triangle strip of 13 vertices.
void draw_frame(float thickness, vec2 scale)
{
    // Turns device pixels into fractions of the unit square, so the border keeps its width
    // whatever the box measures. For thickness 2 and a 50 x 40 box, tx is 0.04 and ty is 0.05.
    // Neither side of scale may be zero.
    const float tx = thickness / scale.x, ty = thickness / scale.y;
    gs_render_start(true);
    // The strip goes down the left edge, along y = 1, up the right edge and back along y = 0 to
    // the start. A vertex forms a triangle with the two before it, so the order matters: a swapped
    // pair would leave a gap or fill part of the middle.
    const float points[13][2] = {{0, 0},      {tx, 0}, {0, 1},      {tx, 1}, {0, 1 - ty}, {1, 1}, {1, 1 - ty},
                                 {1 - tx, 1}, {1, 0},  {1 - tx, 0}, {1, ty}, {0, 0},      {0, ty}};
    for (const auto &p : points)
        gs_vertex2f(p[0], p[1]);
    // The saved buffer belongs to this function. It is unbound before it is destroyed, so that the
    // graphics state is not left pointing at it. The caller must already be inside a pass of an
    // effect, as none is begun here.
    gs_vertbuffer_t *strip = gs_render_save();
    gs_load_vertexbuffer(strip);
    // Start 0 and count 0 stand for the whole buffer, here the 13 vertices.
    gs_draw(GS_TRISTRIP, 0, 0);
    gs_load_vertexbuffer(nullptr);
    gs_vertexbuffer_destroy(strip);
}

// Selection frames of the selected items of `scene`, in canvas space.
void draw_selection(rir_scene_t *scene)
{
    gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
    // Set before the pass begins. One pass then serves all the selected items, which is why
    // draw_frame runs no effect loop of its own.
    set_solid_color(kSelection);
    gs_technique_t *tech = gs_effect_get_technique(solid, "Solid");
    gs_technique_begin(tech);
    gs_technique_begin_pass(tech, 0);
    rir_scene_enum_items(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *) {
            // Returning true goes on to the next item, so an unselected item is passed over
            // without ending the enumeration.
            if (!rir_sceneitem_selected(item))
                return true;
            matrix4 box;
            rir_sceneitem_get_box_transform(item, &box);
            matrix4 current;
            gs_matrix_get(&current);
            vec2 scale;
            // The size of the box after the current matrix, read before the box is multiplied in;
            // read later, it would count the box twice. For the fixture's picture under an
            // identity matrix it is 120 x 80. Just the diagonal entries are used, which hold the
            // full scale when the box is not rotated.
            vec2_set(&scale, box.x.x * current.x.x, box.y.y * current.y.y);
            gs_matrix_push();
            // The box transform maps the unit square onto the item, so draw_frame can work in 0..1
            // whatever the item's place and size.
            gs_matrix_mul(&box);
            draw_frame(2.0f, scale);
            gs_matrix_pop();
            return true;
        },
        nullptr);
    gs_technique_end_pass(tech);
    gs_technique_end(tech);
}

// The canvas fitted into cx x cy, keeping its aspect and centring, as the preview places it.
QRect fitted_canvas(uint32_t cx, uint32_t cy)
{
    // A window wider than the canvas gets bars at the sides, any other gets them above and below
    // or none. For 640 x 180 the ratio 3.56 exceeds 1.78, so w is 320 and x is 320 - 160 = 160.
    // For 480 x 270 the ratios are equal and the canvas takes the whole area.
    const double window = double(cx) / cy, base = double(kCanvasWidth) / kCanvasHeight;
    if (window > base) {
        const int w = int(cy * base);
        return QRect(int(cx) / 2 - w / 2, 0, w, int(cy));
    }
    const int h = int(cx / base);
    return QRect(0, int(cy) / 2 - h / 2, int(cx), h);
}

// ---- pixels -------------------------------------------------------------------------------------

int channel_distance(QRgb a, QRgb b)
{
    // The largest difference in red, green or blue; alpha is left out. 0xFF7F7F7F and 0xFF808080
    // are 1 apart.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

::testing::AssertionResult near_color(QRgb actual, QRgb expected, int tolerance = 2)
{
    // The result serves two uses: inside EXPECT_TRUE it prints both colours in hex, and in the
    // wait conditions it acts as a plain bool. The default tolerance leaves room for rounding in
    // blending, and the tests of flat unblended colours pass 0.
    if (channel_distance(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "got 0x" << actual << ", expected 0x" << expected;
}

QImage opaque(const QImage &image)
{
    // Brings PNG files, screen grabs and RGBX captures to one format without alpha before they are
    // compared.
    return image.convertToFormat(QImage::Format_RGB32);
}

void save_screenshot(const QImage &image, const QString &name)
{
    // Creates the directory on demand; mkpath also succeeds when it is already there. The pictures
    // are for looking at, and no expectation reads them back.
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    image.save(QStringLiteral(VEX_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}

// ---- the fixture scene --------------------------------------------------------------------------

// A collection of a colour background, a picture, a rotated box and a text, written with the
// picture it shows; the picture's item is the one a user has selected.
struct Fixture
{
    // Deletes the directory with its files when the fixture is destroyed, so the fixture has to
    // live as long as the sources that use the picture file.
    QTemporaryDir dir;
    QString collection;

    Fixture()
    {
        QImage picture(120, 80, QImage::Format_ARGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 120, 80);
        gradient.setColorAt(0, QColor(250, 40, 40));
        gradient.setColorAt(1, QColor(40, 40, 250));
        // The fill covers the whole picture, which matters because a new QImage starts with
        // undefined pixels. The painter is ended before the image is saved.
        painter.fillRect(picture.rect(), gradient);
        painter.end();
        const QString picture_file = dir.filePath("picture.png");
        picture.save(picture_file);
        collection = dir.filePath("collection.json");
        // The file is closed and flushed when this local goes out of scope at the end of the
        // constructor, so the collection is complete on disk before the suite parses it.
        QFile file(collection);
        file.open(QIODevice::WriteOnly);
        // Items refer to sources by name, so the two lists must agree. The tests rely on these
        // positions: the picture at (20, 30), 120 x 80 big, is cropped out of the reference and is
        // where the selection frame is looked for. The argument %1 becomes the path of the picture
        // saved above.
        file.write(QStringLiteral(R"({
  "current_scene": "Main", "current_program_scene": "Main", "name": "Display fixture",
  "resolution": {"x": 320, "y": 180},
  "sources": [
    {"id": "scene", "name": "Main", "settings": {"id_counter": 4, "items": [
      {"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}},
      {"name": "Picture", "id": 2, "pos": {"x": 20, "y": 30}},
      {"name": "Box", "id": 3, "pos": {"x": 230, "y": 20}, "rot": 30},
      {"name": "Label", "id": 4, "pos": {"x": 170, "y": 125}}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": 320, "height": 180}},
    {"id": "image_source", "name": "Picture", "settings": {"file": "%1"}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Box",
     "settings": {"color": 4278235391, "width": 50, "height": 30}},
    {"id": "text_ft2_source", "versioned_id": "text_ft2_source_v2", "name": "Label",
     "settings": {"text": "Display", "font": {"face": "DejaVu Sans", "size": 28, "flags": 1}}}
  ]
})")
                       .arg(picture_file)
                       .toUtf8());
    }

    // Frame 0 of the collection as rir-render writes it.
    QImage reference() const
    {
        const QString out = dir.filePath("reference.png");
        QProcess process;
        // Merges error output into standard output, so the failure message below carries both.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(RIR_RENDER_FILE, {"--collection", collection, "--frame", "0", "--out", out});
        // A program that does not start makes the wait return false as well. The failure recorded
        // here does not end the test; the null image returned does, because the callers assert the
        // size of the reference.
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            ADD_FAILURE() << "rir-render: " << process.readAll().toStdString();
            return QImage();
        }
        return QImage(out);
    }
};

// The core with the fixture collection on its canvas; the render loop runs.
class DisplayTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The order matters: the core is started first, then the modules are opened that provide
        // the picture and text sources, and after that the collection is loaded, since loading
        // creates sources of those types.
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        for (const char *name : {"rir-image-source", "rir-text"})
            ASSERT_TRUE(rirtest::open_builtin_module(name)) << name;
        fixture = new Fixture;
        rir_data_t *collection = rir_data_create_from_json_file(fixture->collection.toUtf8().constData());
        ASSERT_NE(collection, nullptr);
        rir_data_array_t *sources = rir_data_get_array(collection, "sources");
        vex_load_sources(
            sources,
            [](void *, rir_source_t *source) {
                // Takes a reference for the test, so the source stays alive after the loading call
                // and the release of the array. TearDownTestSuite gives back one reference for
                // each entry of the list.
                rir_source_addref(source);
                loaded.push_back(source);
            },
            nullptr, nullptr, nullptr);
        rir_data_array_release(sources);
        rir_data_release(collection);
        // The lookup by name returns a reference of its own, separate from the one in loaded, and
        // it is released separately.
        scene_source = rir_get_source_by_name("Main");
        ASSERT_NE(rir_scene_from_source(scene_source), nullptr);
        // Marks the item that draw_selection will frame. The selection does not show on the canvas
        // itself: the tests compare the canvas with a picture from another process that selects
        // nothing.
        rir_sceneitem_select(rir_scene_find_source(rir_scene_from_source(scene_source), "Picture"), true);
        // Puts the scene on the canvas through output 0; from here on the main texture shows the
        // fixture.
        rir_set_output_source(0, scene_source);
    }

    static void TearDownTestSuite()
    {
        // Taken down in reverse: the output lets go of the scene first, then the test's own
        // references go, then the fixture with the picture file, and the core is shut down last.
        rir_set_output_source(0, nullptr);
        rir_source_release(scene_source);
        for (rir_source_t *source : loaded)
            rir_source_release(source);
        loaded.clear();
        delete fixture;
        rir_shutdown();
    }

    // Run before each test because some tests stop the render loop to count frames exactly, while
    // others wait for frames to arrive by themselves. If the reset fails, the fatal assertion
    // keeps the test body from running.
    void SetUp() override { ASSERT_EQ(reset_video(), RIR_VIDEO_SUCCESS); }

public:
    // Public and static because the shutdown test, which does not derive from this class, starts
    // its video with it too.
    static int reset_video()
    {
        rir_video_info ovi{};
        ovi.graphics_module = "cpu";
        ovi.fps_num = 30;
        ovi.fps_den = 1;
        // Canvas and output have the same size, so no scaling comes between them and pixels can be
        // compared one to one.
        ovi.base_width = ovi.output_width = kCanvasWidth;
        ovi.base_height = ovi.output_height = kCanvasHeight;
        ovi.output_format = VIDEO_FORMAT_BGRA;
        return rir_reset_video(&ovi);
    }

protected:
    // Borrowed from scene_source without a reference of its own, so it is valid while the suite
    // holds that source.
    static rir_scene_t *scene() { return rir_scene_from_source(scene_source); }

    static inline Fixture *fixture = nullptr;
    static inline std::vector<rir_source_t *> loaded;
    static inline rir_source_t *scene_source = nullptr;
};

// What a draw callback saw: the calls, in order, with the sizes they were given.
struct Calls
{
    // Guards seen, which a draw callback appends to while the test thread reads. Tests may read
    // the list without it once they have stopped the render loop and render the frames themselves.
    std::mutex mutex;
    std::vector<std::pair<int, QSize>> seen;
    void add(int who, uint32_t cx, uint32_t cy)
    {
        std::lock_guard lock(mutex);
        seen.emplace_back(who, QSize(int(cx), int(cy)));
    }
    size_t count()
    {
        std::lock_guard lock(mutex);
        return seen.size();
    }
};

// The parameter of one probe_draw callback. The display is handed a bare pointer to it, so a probe
// has to outlive its registration, and its address also tells apart callbacks that share the same
// function.
struct Probe
{
    Calls *calls;
    int who;
    QRgb color;
    QRect box;
};

void probe_draw(void *param, uint32_t cx, uint32_t cy)
{
    auto *probe = static_cast<Probe *>(param);
    // Recorded before drawing, so the order in the list is the order in which the callbacks were
    // called.
    probe->calls->add(probe->who, cx, cy);
    const QRect &b = probe->box;
    fill_box(float(b.x()), float(b.y()), float(b.width()), float(b.height()), probe->color);
}

rir_display_t *create_display(uint32_t cx, uint32_t cy, uint32_t background, uint64_t window = 0)
{
    // With window 0 the display has no window, and the tests fetch its frames with
    // vex_display_get_frame. Overlays are drawn flat in call order, so no depth buffer is asked
    // for. The result may be null, as for a width of 20000, and callers check it.
    gs_init_data data{};
    data.window.id = window;
    data.cx = cx;
    data.cy = cy;
    data.format = GS_BGRA;
    data.zsformat = GS_ZS_NONE;
    return rir_display_create(&data, background);
}

TEST_F(DisplayTest, FrameHasTheBackgroundAndTheCallbacksInTheirOrderAtTheDisplaySize)
{
    // The render loop stops here: only the frames this test renders may call the callbacks.
    ASSERT_TRUE(vex_render_frames_offline(0));
    // The background is in the core's byte order (red lowest); a zero alpha byte still paints.
    rir_display_t *display = create_display(64, 48, 0x00332211);
    ASSERT_NE(display, nullptr);
    Calls calls;
    // Red covers 0..19 and green 10..29 in both directions, so (15, 15) lies in both and shows
    // which came last. Blue lies apart from them, so that its removal shows as plain background at
    // (45, 35).
    Probe red{&calls, 1, 0xFFFF0000, QRect(0, 0, 20, 20)};
    Probe green{&calls, 2, 0xFF00FF00, QRect(10, 10, 20, 20)};
    Probe blue{&calls, 3, 0xFF0000FF, QRect(40, 30, 10, 10)};
    rir_display_add_draw_callback(display, probe_draw, &red);
    rir_display_add_draw_callback(display, probe_draw, &green);
    rir_display_add_draw_callback(display, probe_draw, &blue);
    // All three registrations use the same function, so the parameter has to pick out the one to
    // remove.
    rir_display_remove_draw_callback(display, probe_draw, &blue);
    ASSERT_TRUE(vex_render_frames_offline(1));

    const QImage frame = vex_display_get_frame(display);
    ASSERT_EQ(frame.size(), QSize(64, 48));
    // The background 0x00332211 has red 0x11 in its lowest byte, then green 0x22 and blue 0x33,
    // which reads as 0xFF112233 in QRgb order. It is not blended, so the match must be exact.
    EXPECT_TRUE(near_color(frame.pixel(50, 5), 0xFF112233, 0)) << "background";
    EXPECT_TRUE(near_color(frame.pixel(5, 5), 0xFFFF0000, 0));
    EXPECT_TRUE(near_color(frame.pixel(15, 15), 0xFF00FF00, 0)) << "the later callback draws over the earlier";
    EXPECT_TRUE(near_color(frame.pixel(45, 35), 0xFF112233, 0)) << "a removed callback draws nothing";
    // One frame and two remaining callbacks make two calls. The list is read without the lock here
    // because nothing renders between the offline calls.
    ASSERT_EQ(calls.count(), 2u);
    EXPECT_EQ(calls.seen[0], std::make_pair(1, QSize(64, 48)));
    EXPECT_EQ(calls.seen[1], std::make_pair(2, QSize(64, 48)));

    // A resize and a new background take effect at the next frame.
    rir_display_resize(display, 32, 24);
    // The lowest byte is red, so this value is red here although it would be blue as a QRgb. It is
    // checked at (31, 0), the last column of the new size, which lies outside both boxes.
    rir_display_set_background_color(display, 0xFF0000FF);
    uint32_t cx = 0, cy = 0;
    rir_display_size(display, &cx, &cy);
    EXPECT_EQ(QSize(int(cx), int(cy)), QSize(32, 24));
    ASSERT_TRUE(vex_render_frames_offline(1));
    const QImage resized = vex_display_get_frame(display);
    ASSERT_EQ(resized.size(), QSize(32, 24));
    EXPECT_TRUE(near_color(resized.pixel(31, 0), 0xFFFF0000, 0)) << "background 0xFF0000FF is red";
    EXPECT_EQ(calls.seen.back(), std::make_pair(2, QSize(32, 24)));

    vex_display_stats stats{};
    ASSERT_TRUE(vex_display_get_stats(display, &stats));
    // Two offline frames were drawn after the display was made. Presented is 2 as well because the
    // frame was fetched once after each of them.
    EXPECT_EQ(stats.rendered, 2u);
    EXPECT_EQ(stats.presented, 2u) << "each new frame taken counts once";
    rir_display_destroy(display);
}

TEST_F(DisplayTest, DisabledOrEmptyDisplayDrawsNothingAndTellsNobody)
{
    ASSERT_TRUE(vex_render_frames_offline(0)); // no frame of the render loop in the counts
    rir_display_t *display = create_display(40, 30, 0xFF000000);
    Calls calls;
    Probe probe{&calls, 1, 0xFFFFFFFF, QRect(0, 0, 40, 30)};
    rir_display_add_draw_callback(display, probe_draw, &probe);
    std::atomic<int> told{0};
    // The presenter is told about new frames; here it just counts them in told, beside the count
    // of draw callbacks, so that drawing and telling can be checked apart.
    vex_display_set_presenter(
        display, [](void *param, rir_display_t *) { static_cast<std::atomic<int> *>(param)->fetch_add(1); }, &told);
    EXPECT_TRUE(rir_display_enabled(display));
    rir_display_set_enabled(display, false);
    EXPECT_FALSE(rir_display_enabled(display));
    // Several frames pass over the disabled display. The frame fetched afterwards is null because
    // the display has not drawn one yet.
    ASSERT_TRUE(vex_render_frames_offline(3));
    EXPECT_EQ(calls.count(), 0u);
    EXPECT_EQ(told.load(), 0);
    EXPECT_TRUE(vex_display_get_frame(display).isNull());

    // Enabled again, but with a width of 0. One empty side is enough to keep the callbacks from
    // running.
    rir_display_set_enabled(display, true);
    rir_display_resize(display, 0, 30);
    ASSERT_TRUE(vex_render_frames_offline(2));
    EXPECT_EQ(calls.count(), 0u) << "a display without a size is not drawn";

    // With a size again, two frames give two callback calls and two notices. Both counts started
    // from 0, so nothing was saved up while the display was disabled or empty.
    rir_display_resize(display, 40, 30);
    ASSERT_TRUE(vex_render_frames_offline(2));
    EXPECT_EQ(calls.count(), 2u);
    EXPECT_EQ(told.load(), 2);
    // Clears the presenter but leaves the draw callback in place: the next frame is still drawn
    // while told stays at 2.
    vex_display_set_presenter(display, nullptr, nullptr);
    ASSERT_TRUE(vex_render_frames_offline(1));
    EXPECT_EQ(told.load(), 2) << "a replaced presenter is not called";
    rir_display_destroy(display);

    // Null handles are ignored.
    rir_display_resize(nullptr, 1, 1);
    rir_display_set_background_color(nullptr, 0);
    EXPECT_FALSE(rir_display_enabled(nullptr));
    // A side that is too large and missing init data are both answered with null, not with a
    // display.
    EXPECT_EQ(create_display(20000, 10, 0), nullptr);
    EXPECT_EQ(rir_display_create(nullptr, 0), nullptr);
}

// The overlay paths the program draws with, each into a frame of its own.
TEST_F(DisplayTest, OverlayPrimitivesDrawWhereThePreviewPutsThem)
{
    // One overlay drawing and the pixels it must leave on a black 100 x 100 frame. With text set,
    // light pixels are counted too, because the exact shape of the glyphs is not fixed by the
    // test.
    struct Case
    {
        const char *name;
        std::function<void(uint32_t, uint32_t)> draw;
        std::vector<std::pair<QPoint, QRgb>> expected; // unlisted pixels are not checked
        bool text = false;
    };
    // Static, so that the lambdas below can use them without a capture. They are filled before the
    // cases run and destroyed at the end of the test.
    static gs_texture_t *tile = nullptr;
    static gs_texture_t *label = nullptr;
    // Textures are made and destroyed on the test thread, so the graphics context has to be
    // entered around those calls.
    rir_enter_graphics();
    {
        // A 2x2 checker tile: red and white.
        QImage checker(2, 2, QImage::Format_ARGB32_Premultiplied);
        checker.setPixel(0, 0, 0xFFFF0000);
        checker.setPixel(1, 1, 0xFFFF0000);
        checker.setPixel(1, 0, 0xFFFFFFFF);
        checker.setPixel(0, 1, 0xFFFFFFFF);
        const uint8_t *bits = checker.constBits();
        // One mip level, given as an array holding one pointer. A row of 32-bit pixels has no
        // padding in a QImage, and on a little-endian machine its bytes lie as blue, green, red,
        // alpha, which is GS_BGRA.
        tile = gs_texture_create(2, 2, GS_BGRA, 1, &bits, 0);
        // Text drawn into a texture by the program, then drawn as a sprite.
        QImage text(60, 20, QImage::Format_ARGB32_Premultiplied);
        // Cleared first, since the new image holds undefined pixels and the half-transparent black
        // below is blended onto what is there.
        text.fill(Qt::transparent);
        QPainter painter(&text);
        painter.fillRect(QRect(0, 0, 60, 20), QColor(0, 0, 0, 128));
        painter.setPen(Qt::white);
        QFont font("DejaVu Sans");
        font.setPixelSize(16);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, 60, 20), Qt::AlignCenter, "Ab");
        painter.end();
        const uint8_t *text_bits = text.constBits();
        label = gs_texture_create(60, 20, GS_BGRA, 1, &text_bits, 0);
    }
    rir_leave_graphics();
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(label, nullptr);

    const std::vector<Case> cases = {
        {"safe-area line strip in unit space, scaled to the display",
         [](uint32_t cx, uint32_t cy) {
             gs_render_start(true);
             // Five points for four corners: a line strip does not close by itself, so the first
             // point is repeated.
             for (auto [x, y] : {std::pair{0.1f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.1f}})
                 gs_vertex2f(x, y);
             gs_vertbuffer_t *vb = gs_render_save();
             gs_load_vertexbuffer(vb);
             gs_matrix_push();
             // Takes the unit square to the display size: at 100 x 100 the corners 0.1 and 0.9
             // land on 10 and 90. The line at y = 90 is therefore looked for in row 89, the one
             // inside the rectangle.
             gs_matrix_scale3f(float(cx), float(cy), 1.0f);
             gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
             // This call takes a packed colour instead of a vec4. The grey has equal channels, so
             // the order of red and blue makes no difference.
             gs_effect_set_color(gs_effect_get_param_by_name(solid, "color"), 0xFFD0D0D0);
             while (gs_effect_loop(solid, "Solid"))
                 gs_draw(GS_LINESTRIP, 0, 0);
             gs_matrix_pop();
             gs_load_vertexbuffer(nullptr);
             gs_vertexbuffer_destroy(vb);
         },
         // A line on a pixel edge lights the pixel inside the rectangle.
         {{{10, 50}, 0xFFD0D0D0}, {{50, 89}, 0xFFD0D0D0}, {{50, 50}, 0xFF000000}, {{5, 5}, 0xFF000000}}},
        {"solid boxes, half transparent over opaque",
         [](uint32_t, uint32_t) {
             fill_box(10, 10, 30, 30, 0xFFFFFFFF);
             // Alpha 0x80 is 128 / 255, so over white 255 - 128 = 127 remains, the 0x7F expected
             // at (30, 30). At (50, 50) the black box lies on the black background and changes
             // nothing.
             fill_box(20, 20, 40, 40, 0x80000000);
         },
         {{{15, 15}, 0xFFFFFFFF}, {{30, 30}, 0xFF7F7F7F}, {{50, 50}, 0xFF000000}, {{70, 70}, 0xFF000000}}},
        {"selection frame of a box, two pixels inside its edge",
         [](uint32_t, uint32_t) {
             set_solid_color(kSelection);
             gs_matrix_push();
             gs_matrix_translate3f(20, 30, 0);
             // The frame covers columns 20..69 and rows 30..69. Two pixels of border leave columns
             // 20 and 21 coloured and 22 black, and 69 is the last coloured one; column 19 shows
             // that nothing is drawn outside the box.
             gs_matrix_scale3f(50, 40, 1);
             vec2 scale;
             vec2_set(&scale, 50, 40);
             gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
             while (gs_effect_loop(solid, "Solid"))
                 draw_frame(2.0f, scale);
             gs_matrix_pop();
         },
         {{{20, 50}, kSelection},
          {{21, 50}, kSelection},
          {{22, 50}, 0xFF000000},
          {{69, 50}, kSelection},
          {{45, 30}, kSelection},
          {{45, 69}, kSelection},
          {{45, 50}, 0xFF000000},
          {{19, 50}, 0xFF000000}}},
        {"repeat sprite: one tile per 10 display pixels over a 40 x 20 box",
         [](uint32_t, uint32_t) {
             gs_effect_t *repeat = rir_get_base_effect(RIR_EFFECT_REPEAT);
             vec2 scale;
             // The number of tiles across and down. The sprite is a unit square stretched to 40 x
             // 20, so 4 x 2 tiles come out 10 pixels wide and high, and a texel covers 5 x 5.
             // Pixel (17, 12) is 7 to the right in its tile, the second texel, white; (47, 27) is
             // 7 right and 7 down, red.
             vec2_set(&scale, 4.0f, 2.0f);
             gs_effect_set_vec2(gs_effect_get_param_by_name(repeat, "scale"), &scale);
             gs_effect_set_texture(gs_effect_get_param_by_name(repeat, "image"), tile);
             gs_matrix_push();
             gs_matrix_translate3f(10, 10, 0);
             gs_matrix_scale3f(40, 20, 1);
             while (gs_effect_loop(repeat, "Draw"))
                 gs_draw_sprite(tile, 0, 1, 1);
             gs_matrix_pop();
         },
         // Each tile: red top-left and bottom-right quarters of 5 x 5 pixels.
         {{{12, 12}, 0xFFFF0000},
          {{17, 12}, 0xFFFFFFFF},
          {{22, 12}, 0xFFFF0000},
          {{12, 17}, 0xFFFFFFFF},
          {{47, 27}, 0xFFFF0000},
          {{52, 12}, 0xFF000000}}},
        {"text through a texture, blended over the frame",
         [](uint32_t, uint32_t) {
             gs_effect_t *draw = rir_get_base_effect(RIR_EFFECT_DEFAULT);
             gs_effect_set_texture(gs_effect_get_param_by_name(draw, "image"), label);
             // The white ground is drawn with the solid effect, which leaves the image parameter
             // of the default effect as it was set above. It has to come first, so that the label
             // is blended over white.
             fill_box(0, 0, 100, 100, 0xFFFFFFFF);
             gs_matrix_push();
             // The label takes its own 60 x 20 size because the sprite is given none, so it covers
             // (20, 40) to (79, 59). Pixel (21, 41) is a corner free of letters: black at alpha
             // 128 over white gives 0x7F.
             gs_matrix_translate3f(20, 40, 0);
             while (gs_effect_loop(draw, "Draw"))
                 gs_draw_sprite(label, 0, 0, 0);
             gs_matrix_pop();
         },
         {{{21, 41}, 0xFF7F7F7F}, {{10, 10}, 0xFFFFFFFF}},
         true},
    };

    rir_display_t *display = create_display(100, 100, 0xFF000000);
    // Lets one callback serve all the cases: the loop points it at the next case before rendering
    // a frame. It is null until the first case is chosen, so the callback checks it before
    // drawing.
    struct Current
    {
        const Case *c = nullptr;
    } current;
    rir_display_add_draw_callback(
        display,
        [](void *param, uint32_t cx, uint32_t cy) {
            if (const Case *c = static_cast<Current *>(param)->c)
                c->draw(cx, cy);
        },
        &current);
    for (const Case &c : cases) {
        current.c = &c;
        // One frame for one case. A frame starts from the background colour again, so nothing of
        // the previous case is left in it.
        ASSERT_TRUE(vex_render_frames_offline(1));
        const QImage frame = vex_display_get_frame(display);
        ASSERT_EQ(frame.size(), QSize(100, 100)) << c.name;
        for (const auto &[at, color] : c.expected)
            EXPECT_TRUE(near_color(frame.pixel(at), color, 2)) << c.name << " at " << at.x() << "," << at.y();
        // The text is really there: its middle holds light and dark pixels.
        if (c.text) {
            // Counts over exactly the label's rectangle. Its ground comes out near 127, so a red
            // value above 200 can come only from the white strokes of the letters.
            int light = 0;
            for (int x = 20; x < 80; ++x)
                for (int y = 40; y < 60; ++y)
                    light += qRed(frame.pixel(x, y)) > 200 ? 1 : 0;
            EXPECT_GT(light, 10) << c.name;
        }
        // The distance from the first element is the index of the case, so the files are numbered
        // 0 to 4 in the order of the list.
        save_screenshot(frame, QStringLiteral("display-overlay-%1").arg(&c - cases.data()));
    }
    // The display goes before the textures, since its callback draws with them.
    rir_display_destroy(display);
    rir_enter_graphics();
    gs_texture_destroy(tile);
    gs_texture_destroy(label);
    rir_leave_graphics();
}

// The capture the program's screenshots make: an RGBA texrender in sRGB, copied (not blended)
// and read back through a stage surface into an RGBX picture.
QImage capture(rir_source_t *source, uint32_t cx, uint32_t cy)
{
    // Stays null when the surface cannot be mapped, and the callers then fail on its format or
    // size. A null source means the canvas. The whole capture runs inside the graphics context,
    // including the release of both objects.
    QImage image;
    rir_enter_graphics();
    gs_texrender_t *texrender = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    gs_stagesurf_t *stage = gs_stagesurface_create(cx, cy, GS_RGBA);
    if (gs_texrender_begin_with_color_space(texrender, cx, cy, GS_CS_SRGB)) {
        vec4 clear;
        vec4_set(&clear, 0, 0, 0, 0);
        gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
        // One unit is one target pixel, so a source drawn at its own size fills the target without
        // scaling.
        gs_ortho(0.0f, float(cx), 0.0f, float(cy), -100.0f, 100.0f);
        gs_blend_state_push();
        // Source times one plus target times zero replaces the target, so pixels with partial
        // alpha arrive as they are and are not mixed with the clear colour. The pushed state is
        // restored afterwards for later drawing.
        gs_blend_function(GS_BLEND_ONE, GS_BLEND_ZERO);
        if (source)
            rir_source_video_render(source);
        else
            rir_render_main_texture();
        gs_blend_state_pop();
        gs_texrender_end(texrender);
    }
    // Copies the rendered texture into the stage surface, the one that can be mapped and read by
    // the processor.
    gs_stage_texture(stage, gs_texrender_get_texture(texrender));
    uint8_t *data = nullptr;
    uint32_t linesize = 0;
    if (gs_stagesurface_map(stage, &data, &linesize)) {
        image = QImage(int(cx), int(cy), QImage::Format_RGBX8888);
        // Copied row by row because the mapped surface has its own row length, which may be longer
        // than the 4 * cx bytes of an image row.
        for (uint32_t y = 0; y < cy; ++y)
            std::memcpy(image.scanLine(int(y)), data + y * linesize, size_t(image.bytesPerLine()));
        gs_stagesurface_unmap(stage);
    }
    gs_stagesurface_destroy(stage);
    gs_texrender_destroy(texrender);
    rir_leave_graphics();
    return image;
}

// Pixels of `a` farther than `tolerance` from `b` in some channel, outside `skip`.
int differing_pixels(const QImage &a, const QImage &b, int tolerance, const QRegion &skip = {})
{
    // Walks the area of a and reads b at the same positions, so b must be at least as large.
    // Callers compare the sizes first.
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!skip.contains(QPoint(x, y)) && channel_distance(a.pixel(x, y), b.pixel(x, y)) > tolerance)
                ++count;
    return count;
}

TEST_F(DisplayTest, ScreenshotsOfTheCanvasAndOfASourceMatchTheRenderedCanvas)
{
    const QImage reference = fixture->reference();
    ASSERT_EQ(reference.size(), QSize(kCanvasWidth, kCanvasHeight));
    // The canvas has to have been drawn before it is captured, so a few frames of the render loop
    // are awaited.
    ASSERT_TRUE(QTest::qWaitFor([] { return rir_get_total_frames() > 2; }, 5000));

    const QImage canvas = capture(nullptr, kCanvasWidth, kCanvasHeight);
    ASSERT_EQ(canvas.format(), QImage::Format_RGBX8888);
    ASSERT_EQ(canvas.size(), reference.size());
    EXPECT_LE(differing_pixels(opaque(canvas), opaque(reference), 2), 0);
    save_screenshot(canvas, "display-screenshot-canvas");

    rir_source_t *picture = rir_get_source_by_name("Picture");
    // The source is drawn by itself at its own size, without the scene's position, so it is
    // compared with the matching 120 x 80 cut-out of the reference.
    const QImage shot = capture(picture, rir_source_get_width(picture), rir_source_get_height(picture));
    ASSERT_EQ(shot.size(), QSize(120, 80));
    // The picture sits at (20, 30) on the canvas.
    EXPECT_LE(differing_pixels(opaque(shot), opaque(reference.copy(20, 30, 120, 80)), 2), 0);
    rir_source_release(picture);
}

// ---- a window showing a display ------------------------------------------------------------------

// The program's display widget in small: a native window Qt never paints, with a display at its
// pixel size that follows its resizes, and the window presenter putting the frames into it.
class DisplayWindow : public QWidget
{
public:
    DisplayWindow()
    {
        // Together with the null paint engine and the empty paintEvent, these attributes keep Qt
        // from drawing a background or contents over the frames the presenter puts there. The
        // native window attribute gives the widget a window id of its own for the display.
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NativeWindow);
    }
    // Runs before the QWidget destructor, so the display is gone while its native window still
    // exists.
    ~DisplayWindow() override { rir_display_destroy(display); }

    QPaintEngine *paintEngine() const override { return nullptr; }

    QSize pixel_size() const
    {
        // Qt gives sizes in logical pixels, while the display wants device pixels. A width of 101
        // at ratio 1.5 gives 151.5, rounded to 152.
        const qreal ratio = devicePixelRatioF();
        return QSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    }

    // Shown without a frame at `at`, `size` big; false when it was never exposed.
    bool show_frameless(QSize size, QPoint at = QPoint(0, 0))
    {
        // Set before the window is shown, since changing window flags hides a visible widget.
        // Without a frame, the window's area is just the picture.
        setWindowFlag(Qt::FramelessWindowHint);
        resize(size);
        move(at);
        show();
        return QTest::qWaitForWindowExposed(this);
    }

    void create_display()
    {
        const QSize size = pixel_size();
        display = create_display_for(uint64_t(winId()), size);
    }

    static rir_display_t *create_display_for(uint64_t window, QSize size)
    {
        // The leading :: is needed because the member function of the same name hides the free one
        // inside this class.
        return ::create_display(uint32_t(size.width()), uint32_t(size.height()), 0xFF151515, window);
    }

    rir_display_t *display = nullptr;

protected:
    void paintEvent(QPaintEvent *) override {}
    void resizeEvent(QResizeEvent *) override
    {
        // Resizes that come before create_display are ignored, because the display is then made
        // with the size current at that moment.
        if (display)
            rir_display_resize(display, uint32_t(pixel_size().width()), uint32_t(pixel_size().height()));
    }
};

// The preview's callback: the canvas fitted into the display, then the selection overlay.
struct Preview
{
    Calls calls;
    // Set before the callback is registered, since the graphics thread may call preview_draw right
    // after that.
    rir_scene_t *scene = nullptr;
};

void preview_draw(void *param, uint32_t cx, uint32_t cy)
{
    auto *preview = static_cast<Preview *>(param);
    preview->calls.add(0, cx, cy);
    const QRect area = fitted_canvas(cx, cy);
    // Viewport and projection are saved and restored, so callbacks after this one find the full
    // display area again.
    gs_viewport_push();
    gs_projection_push();
    gs_set_viewport(area.x(), area.y(), area.width(), area.height());
    // Lets everything below be drawn in canvas units: (20, 30) is the picture's corner at any
    // window size, and the viewport does the scaling. The overlay comes after the canvas texture
    // so that it lies on top.
    gs_ortho(0.0f, float(kCanvasWidth), 0.0f, float(kCanvasHeight), -100.0f, 100.0f);
    rir_render_main_texture();
    draw_selection(preview->scene);
    gs_projection_pop();
    gs_viewport_pop();
}

QImage grab(const QWidget &window)
{
    // Reads the pixels on the screen and not the display's own frame, so the whole way into the
    // window is covered.
    return opaque(QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage());
}

// The screen's pixels where the window lies. Windows of other test programs on
// the same X server can cover it a moment: raise it and grab again until the
// picture passes the check or the time is up.
QImage grab_when(QWidget &window, const std::function<bool(const QImage &)> &check)
{
    // Returns the last grab even when the check did not pass in time. That is why the callers
    // check the picture again: their expectations report what was wrong with it.
    QImage shown = grab(window);
    (void)QTest::qWaitFor(
        [&] {
            if (check(shown))
                return true;
            window.raise();
            QTest::qWait(50);
            shown = grab(window);
            return check(shown);
        },
        5000);
    return shown;
}

TEST_F(DisplayTest, WindowShowsTheSceneWithItsSelectionAndFollowsItsSize)
{
    // Other platforms do not offer the X window that the frames are put into and grabbed from.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    const QImage reference = opaque(fixture->reference());
    ASSERT_EQ(reference.size(), QSize(kCanvasWidth, kCanvasHeight));

    // Declared before the window: the display calls back into it until the window destroys the display.
    Preview preview;
    DisplayWindow window;
    ASSERT_TRUE(window.show_frameless(QSize(int(kCanvasWidth), int(kCanvasHeight))));
    if (window.devicePixelRatioF() != 1.0)
        GTEST_SKIP() << "the comparison needs a pixel ratio of 1";
    window.create_display();
    ASSERT_NE(window.display, nullptr);
    preview.scene = scene();
    rir_display_add_draw_callback(window.display, preview_draw, &preview);

    vex_display_stats stats{};
    // Also refreshes stats, which the later lines read.
    auto presented = [&] {
        vex_display_get_stats(window.display, &stats);
        return stats.presented;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return presented() >= 5; }, 10000)) << "frames put into the window";
    QTest::qWait(100);
    // The selected picture (120 x 80 at (20, 30)) has a two-pixel frame in the selection colour;
    // everything else is the canvas rir-render draws.
    const QRect picture(20, 30, 120, 80);
    // A ring two pixels wide: the 120 x 80 rectangle less its 116 x 76 inside. It is left out of
    // the comparison, as the reference has no selection, and is checked by the points below.
    const QRegion frame = QRegion(picture) - QRegion(picture.adjusted(2, 2, -2, -2));
    QImage shown = grab_when(window, [&](const QImage &image) {
        return image.size() == reference.size() && differing_pixels(image, reference, 3, frame) <= 0;
    });
    save_screenshot(shown, "display-window");
    ASSERT_EQ(shown.size(), reference.size());
    // Both columns of the left border, then the last column 20 + 119 = 139, the top row and the
    // last row 30 + 79 = 109.
    for (const QPoint &at : {QPoint(20, 70), QPoint(21, 70), QPoint(139, 70), QPoint(80, 30), QPoint(80, 109)})
        EXPECT_TRUE(near_color(shown.pixel(at), kSelection)) << at.x() << "," << at.y();
    EXPECT_LE(differing_pixels(shown, reference, 3, frame), 0);

    // Disabled, the display draws nothing: no callback, no new frame.
    rir_display_set_enabled(window.display, false);
    // Gives a frame already under way time to finish before the counts are taken. The 300 ms that
    // follow span about nine frames at 30 per second, enough for an unwanted one to show up.
    QTest::qWait(100);
    const size_t calls_before = preview.calls.count();
    vex_display_get_stats(window.display, &stats);
    const uint64_t rendered_before = stats.rendered;
    QTest::qWait(300);
    EXPECT_EQ(preview.calls.count(), calls_before);
    vex_display_get_stats(window.display, &stats);
    EXPECT_EQ(stats.rendered, rendered_before);
    rir_display_set_enabled(window.display, true);

    // A larger window: the display follows, the canvas fills it, the frame still sits on the picture.
    window.resize(480, 270);
    // The resize reaches the display through resizeEvent and the callback with a later frame. The
    // size is read from the list under its lock, since the graphics thread is appending to it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(preview.calls.mutex);
            return !preview.calls.seen.empty() && preview.calls.seen.back().second == QSize(480, 270);
        },
        5000));
    // Waits for three more frames to be put, so that a picture of the new size is in the window
    // before it is grabbed.
    const uint64_t after_resize = presented();
    ASSERT_TRUE(QTest::qWaitFor([&] { return presented() >= after_resize + 3; }, 5000));
    QTest::qWait(100);
    // The window is 1.5 times the canvas, so canvas (20, 70) is at (30, 105), (60, 70) at (90,
    // 105), and (479, 269) falls on the last pixel (319, 179). The tolerance is wider inside the
    // gradient and at the corner, where scaled pixels are not exact copies.
    shown = grab_when(window, [&](const QImage &image) {
        return image.size() == QSize(480, 270) && near_color(image.pixel(30, 105), kSelection) &&
               near_color(image.pixel(10, 10), reference.pixel(6, 6), 3) &&
               near_color(image.pixel(479, 269), reference.pixel(319, 179), 6);
    });
    save_screenshot(shown, "display-window-resized");
    ASSERT_EQ(shown.size(), QSize(480, 270));
    EXPECT_TRUE(near_color(shown.pixel(30, 105), kSelection)) << "left edge of the picture at 1.5 times";
    EXPECT_TRUE(near_color(shown.pixel(10, 10), reference.pixel(6, 6), 3)) << "background";
    EXPECT_TRUE(near_color(shown.pixel(90, 105), reference.pixel(60, 70), 6)) << "inside the picture";
    EXPECT_TRUE(near_color(shown.pixel(479, 269), reference.pixel(319, 179), 6)) << "the canvas reaches the corner";

    vex_display_get_stats(window.display, &stats);
    EXPECT_GT(stats.render_ns_average, 0u);
    EXPECT_GT(stats.present_ns_average, 0u);
}

// A colour fill whose colour the test changes while the graphics thread draws it.
struct Fill
{
    // Atomic because the test stores a new colour while the graphics thread reads it.
    std::atomic<QRgb> color{0xFF3060C0};
};

void fill_draw(void *param, uint32_t cx, uint32_t cy)
{
    fill_box(0, 0, float(cx), float(cy), static_cast<Fill *>(param)->color.load());
}

// The same picture frame after frame is put into the window once; where another window covered
// it, it is put again when that window goes; a new picture is put at once.
TEST_F(DisplayTest, AnUnchangedPictureIsPutOnceAndAgainWhereTheWindowWasCovered)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    // Declared before the window, so it is destroyed after the display that draws from it.
    Fill fill;
    DisplayWindow window;
    ASSERT_TRUE(window.show_frameless(QSize(200, 120)));
    if (window.devicePixelRatioF() != 1.0)
        GTEST_SKIP() << "the comparison needs a pixel ratio of 1";
    window.create_display();
    ASSERT_NE(window.display, nullptr);
    rir_display_add_draw_callback(window.display, fill_draw, &fill);

    vex_display_stats stats{};
    auto read = [&] {
        vex_display_get_stats(window.display, &stats);
        return stats;
    };
    // Frames put into the window; the unchanged ones count as shown without being put.
    auto puts = [&] {
        // Subtracting unchanged leaves the frames really copied into the window. The call also
        // refreshes stats.
        read();
        return stats.presented - stats.unchanged;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return read().presented >= 1; }, 10000));
    // The initialisers run from left to right, so puts() has refreshed stats before the other two
    // values are taken from it.
    const uint64_t put = puts(), rendered = stats.rendered, shown_before = stats.presented;
    ASSERT_TRUE(QTest::qWaitFor([&] { return read().rendered >= rendered + 10; }, 10000)) << "the display draws";
    EXPECT_EQ(puts(), put) << "the same picture again is not put";
    // Ten frames were drawn, but nine are asked for, since the newest may not have been presented
    // yet.
    EXPECT_GE(stats.presented, shown_before + 9) << "yet it counts as shown";
    // Samples near the left top, the right edge and the bottom edge, so a picture that is partly
    // covered fails. The null test comes first because a null image has no pixels to read.
    auto all_of = [](const QImage &image, QRgb color) {
        return !image.isNull() && near_color(image.pixel(10, 10), color) &&
               near_color(image.pixel(image.width() - 10, 60), color) &&
               near_color(image.pixel(100, image.height() - 10), color);
    };
    const QRgb blue = 0xFF3060C0, green = 0xFF20A040;
    QImage shown = grab_when(window, [&](const QImage &image) { return all_of(image, blue); });
    EXPECT_TRUE(all_of(shown, blue));

    // A window over it, then gone: what it covered shows the picture again.
    QWidget cover;
    cover.setWindowFlag(Qt::FramelessWindowHint);
    cover.setAutoFillBackground(true);
    QPalette red;
    red.setColor(QPalette::Window, QColor(0xFF, 0, 0));
    cover.setPalette(red);
    // Covers the window exactly, in a red that neither test picture uses, so leftovers of the
    // cover are recognised.
    cover.setGeometry(window.geometry());
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    // Leaves time for the cover to appear, and after hiding it for the window to be restored.
    QTest::qWait(200);
    cover.hide();
    QTest::qWait(300);
    // A single plain grab: grab_when would raise the window and try again, and the check is about
    // what uncovering alone brings back.
    shown = grab(window);
    save_screenshot(shown, "display-window-uncovered");
    EXPECT_TRUE(all_of(shown, blue)) << "the uncovered window shows the picture, not the cover";
    // Restoring the covered part does not count as putting a new frame.
    EXPECT_EQ(puts(), put);

    // A new picture is put.
    fill.color.store(green);
    ASSERT_TRUE(QTest::qWaitFor([&] { return puts() > put; }, 5000));
    shown = grab_when(window, [&](const QImage &image) { return all_of(image, green); });
    EXPECT_TRUE(all_of(shown, green));
    rir_display_remove_draw_callback(window.display, fill_draw, &fill);
}

// A fill of a new colour in every frame until `still` is set, then of `last`.
struct Flicker
{
    // Written by the test and read by the graphics thread, so all three fields are atomic. The
    // final colour is stored before still is set, so the switch finds it ready.
    std::atomic<bool> still{false};
    std::atomic<QRgb> last{0};
    std::atomic<unsigned> drawn{0};
};

void flicker_draw(void *param, uint32_t cx, uint32_t cy)
{
    auto *flicker = static_cast<Flicker *>(param);
    // Gives the number before the increment, so the first frame has n = 0.
    const unsigned n = flicker->drawn.fetch_add(1);
    // A step adds 1 to red, 3 to green and 5 to blue, as in 0xFF010305 for n = 1, so neighbouring
    // frames differ. From n = 254 the product no longer fits in 24 bits; OR with 0xFF000000 keeps
    // the alpha full even then.
    fill_box(0, 0, float(cx), float(cy), flicker->still.load() ? flicker->last.load() : 0xFF000000u | (n * 0x10305u));
}

// Two windows whose pictures change in every frame, then stop: each shows its own last picture,
// also after it grew while the pictures changed.
TEST_F(DisplayTest, WindowsShowTheirOwnLastPictureAfterPicturesChangingEveryFrame)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    struct Case
    {
        QPoint at;
        QRgb last;
        Flicker flicker;
    };
    // The second window starts at x = 400, so the two do not overlap even after growing to a width
    // of 360. The cases are declared before the windows because the displays draw from the
    // flickers inside them.
    Case cases[] = {{QPoint(0, 0), 0xFF20A040, {}}, {QPoint(400, 0), 0xFFC03060, {}}};
    DisplayWindow windows[2];
    for (int i = 0; i < 2; ++i) {
        DisplayWindow &window = windows[i];
        ASSERT_TRUE(window.show_frameless(QSize(160, 90), cases[i].at));
        if (window.devicePixelRatioF() != 1.0)
            GTEST_SKIP() << "the comparison needs a pixel ratio of 1";
        window.create_display();
        ASSERT_NE(window.display, nullptr);
        cases[i].flicker.last.store(cases[i].last);
        rir_display_add_draw_callback(window.display, flicker_draw, &cases[i].flicker);
    }
    auto presented = [&](int i) {
        vex_display_stats stats{};
        vex_display_get_stats(windows[i].display, &stats);
        return stats.presented - stats.unchanged;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return presented(0) >= 10 && presented(1) >= 10; }, 10000))
        << "changing pictures are put";
    for (DisplayWindow &window : windows)
        window.resize(360, 200);
    // Counts taken after the resize. Ten more puts in both windows make sure that pictures were
    // changing at the larger size too, before they stop.
    const uint64_t grown[2] = {presented(0), presented(1)};
    ASSERT_TRUE(QTest::qWaitFor([&] { return presented(0) >= grown[0] + 10 && presented(1) >= grown[1] + 10; }, 10000));
    for (Case &c : cases)
        c.flicker.still.store(true);
    // The size is compared first, so the sample points near the edges of a 360 x 200 picture are
    // inside the image when they are read.
    auto all_of = [](const QImage &image, QRgb color) {
        return image.size() == QSize(360, 200) && near_color(image.pixel(5, 5), color) &&
               near_color(image.pixel(355, 100), color) && near_color(image.pixel(180, 195), color);
    };
    for (int i = 0; i < 2; ++i) {
        const QImage shown = grab_when(windows[i], [&](const QImage &image) { return all_of(image, cases[i].last); });
        save_screenshot(shown, QStringLiteral("display-window-last-%1").arg(i));
        EXPECT_TRUE(all_of(shown, cases[i].last)) << "window " << i;
    }
    for (int i = 0; i < 2; ++i)
        rir_display_remove_draw_callback(windows[i].display, flicker_draw, &cases[i].flicker);
}

// Shared memory segments this process made that still exist (attached by someone, or never let go).
int own_shared_memory_segments()
{
    // Linux lists the System V segments here, one to a line. Where the file cannot be read, -1
    // tells the caller to skip the test.
    QFile file(QStringLiteral("/proc/sysvipc/shm"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Starts at 1 to pass over the header. The columns are padded, so simplified() reduces the
    // runs of spaces before the split; the empty piece after the last newline has too few fields
    // and is skipped.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        // key shmid perms size cpid ...
        if (fields.size() > 4 && fields[4].toLongLong() == QCoreApplication::applicationPid())
            ++count;
    }
    return count;
}

// Displays in windows that come and go, resized while they draw, leave no memory shared with the
// server behind.
TEST_F(DisplayTest, DisplaysThatWentLeaveNoSharedMemoryBehind)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    // The count before any window of this test. Segments that were there already are accepted, and
    // the check at the end asks for no more than these.
    const int before = own_shared_memory_segments();
    if (before < 0)
        GTEST_SKIP() << "no /proc/sysvipc/shm here";
    for (int round = 0; round < 3; ++round) {
        // Declared before the window, so each round ends with the window and its display going
        // first. The rounds use widths of 300, 340 and 380, and drawing goes on during the resize.
        Flicker flicker;
        DisplayWindow window;
        ASSERT_TRUE(window.show_frameless(QSize(200, 120)));
        window.create_display();
        ASSERT_NE(window.display, nullptr);
        rir_display_add_draw_callback(window.display, flicker_draw, &flicker);
        auto puts = [&] {
            vex_display_stats stats{};
            vex_display_get_stats(window.display, &stats);
            return stats.presented - stats.unchanged;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return puts() >= 5; }, 10000));
        window.resize(300 + 40 * round, 160);
        // Five more puts after the resize, so frames of the new size have gone to the server
        // before the window goes away.
        const uint64_t resized = puts();
        ASSERT_TRUE(QTest::qWaitFor([&] { return puts() >= resized + 5; }, 10000));
        rir_display_remove_draw_callback(window.display, flicker_draw, &flicker);
    }
    // The server lets go of a segment when it handles the detach.
    EXPECT_TRUE(QTest::qWaitFor([&] { return own_shared_memory_segments() <= before; }, 5000))
        << own_shared_memory_segments() << " segments left, " << before << " before";
}

// A display its owner forgets to destroy before the core shuts down stops drawing there: its
// callbacks are not called again, not even after a new start, and its owner can still destroy it.
TEST(DisplayShutdown, OpenDisplayIsClosedAtShutdownAndStillDestroyable)
{
    // A plain test without the suite's fixture, because it has to start and shut down the core
    // itself, twice.
    ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
    ASSERT_EQ(DisplayTest::reset_video(), RIR_VIDEO_SUCCESS);
    Calls calls;
    Probe probe{&calls, 1, 0xFF00FF00, QRect(0, 0, 4, 4)};
    rir_display_t *display = create_display(64, 36, 0);
    ASSERT_NE(display, nullptr);
    rir_display_add_draw_callback(display, probe_draw, &probe);
    // At least one call must be seen first; otherwise a callback that had not run at all would
    // pass the check below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.count() > 0; }, 5000));
    rir_shutdown();
    // Taken after the shutdown, when the count must no longer grow. The probe and its calls stay
    // alive to the end of the test, so a late call would be counted.
    const size_t seen = calls.count();

    ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
    ASSERT_EQ(DisplayTest::reset_video(), RIR_VIDEO_SUCCESS);
    const uint64_t start = rir_get_total_frames();
    // Lets the new render loop draw more than five frames, which gives a callback left over from
    // the first start the chance to show itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_get_total_frames() > start + 5; }, 5000));
    EXPECT_EQ(calls.count(), seen) << "a callback of the earlier start was called";
    // The handle comes from the first start and is destroyed during the second one.
    rir_display_destroy(display);
    rir_shutdown();
}

} // namespace
