// The crop, scroll and colour filters of the built-in modules on a source's filter chain.
#include "support/modules-test-support.h"

#include "rir/rir-display.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace rirtest;

namespace {

// The base picture is 8x4; pixel (x, y) is (30x, 60y, 0), opaque, so every output pixel
// tells which input pixel it came from.
constexpr int kW = 8, kH = 4;

// Each test starts from the grid picture as a private image source and hangs filters on it.
// Members are destroyed in reverse order, so the filter references go first, then the source, and
// the temporary directory with the PNG last.
class VideoFilterTest : public ModuleTest
{
protected:
    QTemporaryDir dir;
    SourceRef base;

    // The PNG has to be on disk before the source is created with its path. The width check stops
    // the test here when the picture did not load, since each later expectation is computed from
    // the 8x4 grid.
    void SetUp() override
    {
        QImage image(kW, kH, QImage::Format_ARGB32);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                image.setPixel(x, y, qRgba(30 * x, 60 * y, 0, 255));
        const QString file = dir.filePath("grid.png");
        ASSERT_TRUE(image.save(file, "PNG"));
        base.source = create_private("image_source", ("{\"file\": \"" + file.toStdString() + "\"}").c_str());
        ASSERT_NE(base.get(), nullptr);
        ASSERT_EQ(rir_source_get_width(base.get()), uint32_t(kW));
    }

    // The returned pointer is borrowed: the fixture keeps the reference in filters until it is
    // destroyed. A test may therefore take the filter off the chain and add it again without
    // releasing anything.
    rir_source_t *addFilter(const char *id, const char *settings)
    {
        rir_source_t *filter = create_private(id, settings);
        EXPECT_NE(filter, nullptr) << id;
        rir_source_filter_add(base.get(), filter);
        filters.emplace_back(filter);
        return filter;
    }

    // Runs before the members are destroyed, so the filters leave the chain while both they and
    // the source are still referenced. It covers the whole list, including filters that a test has
    // already removed itself.
    void TearDown() override
    {
        for (auto &f : filters)
            rir_source_filter_remove(base.get(), f.get());
    }

    // Whether output (x, y) shows input (sx, sy).
    static bool shows(const QImage &image, int x, int y, int sx, int sy)
    {
        // Neighbouring grid pixels differ by 30 in red or 60 in green, far more than the small
        // rounding allowed here. Input (7, 3), for example, has to appear as (210, 180, 0) with
        // alpha 255.
        return near(image, x, y, 30 * sx, 60 * sy, 0, 255, 1);
    }

    // Holds one reference to a filter. Declaring the move constructor disables copying, and the
    // moved-from object is set to null, so when the vector grows and relocates its elements no
    // filter loses its reference twice.
    struct Owned
    {
        rir_source_t *f;
        explicit Owned(rir_source_t *s) : f(s) {}
        Owned(Owned &&o) noexcept : f(o.f) { o.f = nullptr; }
        ~Owned() { rir_source_release(f); }
        rir_source_t *get() const { return f; }
    };
    // Declared after base, so these references are dropped before the one to the source the
    // filters were attached to.
    std::vector<Owned> filters;
};

TEST_F(VideoFilterTest, CropCutsAndPadsTheEdges)
{
    // In relative mode the four values are taken off the edges: 8 - 2 - 1 = 5 wide and 4 - 1 - 1 =
    // 2 high, with input (2, 1) at output (0, 0). With "relative" false, cx and cy give the size
    // directly, so left 1 and top 1 put input (3, 2) at output (2, 1).
    struct Case
    {
        const char *settings;
        uint32_t cx, cy;
        int out_x, out_y, src_x, src_y; // one output pixel and the input pixel it must show
        // A negative edge adds transparent space: left -2 gives 8 + 2 = 10 columns, input column 0
        // moves to output column 2, and column 1 is empty. An absolute crop past the edge keeps
        // its size: with left 6, output column 1 is input 7, and column 2 would be input 8, which
        // does not exist.
        int pad_x, pad_y;               // an output pixel that must be transparent, or -1
    } cases[] = {
        {R"({"left": 2, "top": 1, "right": 1, "bottom": 1})", 5, 2, 0, 0, 2, 1, -1, -1},
        {R"({"left": 0, "top": 0, "right": 0, "bottom": 0})", 8, 4, 7, 3, 7, 3, -1, -1},
        {R"({"relative": false, "left": 1, "top": 1, "cx": 3, "cy": 2})", 3, 2, 2, 1, 3, 2, -1, -1},
        {R"({"left": -2, "top": 0, "right": 0, "bottom": -1})", 10, 5, 2, 0, 0, 0, 1, 0},          // padding left
        {R"({"left": 0, "top": 0, "right": 0, "bottom": -1})", 8, 5, 0, 3, 0, 3, 0, 4},            // padding below
        {R"({"relative": false, "left": 6, "top": 0, "cx": 4, "cy": 4})", 4, 4, 1, 0, 7, 0, 2, 0}, // past the edge
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        rir_source_t *crop = addFilter("crop_filter", c.settings);
        EXPECT_EQ(rir_source_get_width(base.get()), c.cx);
        EXPECT_EQ(rir_source_get_height(base.get()), c.cy);
        // The canvas is larger than the largest output, 10x5, so the pixels just past the right
        // and bottom edges exist in the image and can be checked below.
        const QImage image = render(base.get(), 12, 8);
        EXPECT_TRUE(shows(image, c.out_x, c.out_y, c.src_x, c.src_y)) << px(image, c.out_x, c.out_y);
        if (c.pad_x >= 0) {
            EXPECT_TRUE(near(image, c.pad_x, c.pad_y, 0, 0, 0, 0, 0)) << "padding: " << px(image, c.pad_x, c.pad_y);
        }
        // Nothing is drawn beyond the output size.
        EXPECT_TRUE(near(image, int(c.cx), 0, 0, 0, 0, 0, 0)) << px(image, c.cx, 0);
        EXPECT_TRUE(near(image, 0, int(c.cy), 0, 0, 0, 0, 0)) << px(image, 0, c.cy);
        // The next case must see the bare 8x4 source, otherwise the crops would add up.
        rir_source_filter_remove(base.get(), crop);
    }
}

TEST_F(VideoFilterTest, CropThatRemovesEverythingDrawsNothing)
{
    // 5 + 5 is more than the 8 columns available. The width has to stop at 0; the plain difference
    // of -2 would turn into a huge number in the unsigned return type.
    addFilter("crop_filter", R"({"left": 5, "right": 5})");
    EXPECT_EQ(rir_source_get_width(base.get()), 0u);
    const QImage image = render(base.get(), 8, 4);
    EXPECT_TRUE(near(image, 0, 0, 0, 0, 0, 0, 0)) << px(image, 0, 0);
}

// The crop renders only the part of its input that stays; its picture is the one a render of the
// whole input, cut to that part, gives: for crops inside, padding and past the edge, drawn 1:1,
// shrunk and enlarged at fractional places, from a translucent picture.
TEST_F(VideoFilterTest, CropGivesThePicturesOfACutWholeRender)
{
    constexpr int kPictureW = 37, kPictureH = 23;
    QImage picture(kPictureW, kPictureH, QImage::Format_ARGB32);
    // The remainders keep the colour channels within 0 to 255, and alpha runs from 60 to 255. No
    // pixel is fully transparent, which the check of the middle pixel at the end relies on.
    for (int y = 0; y < kPictureH; ++y)
        for (int x = 0; x < kPictureW; ++x)
            picture.setPixel(x, y,
                             qRgba((x * 53) % 256, (y * 29) % 256, (x * y * 7) % 256, 60 + (x * 37 + y * 11) % 196));
    const QString file = dir.filePath("translucent.png");
    ASSERT_TRUE(picture.save(file, "PNG"));
    SourceRef source(create_private("image_source", ("{\"file\": \"" + file.toStdString() + "\"}").c_str()));
    ASSERT_NE(source.get(), nullptr);

    // Where the picture is put on the canvas: an offset in canvas pixels and a scale for each
    // axis.
    struct Place
    {
        const char *name;
        float x, y, sx, sy;
    };
    const Place places[] = {{"1:1", 0, 0, 1, 1}, {"shrunk", 3.25f, 1.5f, 0.6f, 0.7f}, {"enlarged", 1, 2, 2.3f, 1.9f}};
    // On the 37x23 picture the output sizes are 25x16, 36x23, 12x9 and 20x10. The largest,
    // enlarged, reaches 1 + 36 * 2.3 = 83.8 across and 2 + 23 * 1.9 = 45.7 down, so it fits the
    // 96x64 canvas.
    const char *crops[] = {
        R"({"left": 5, "top": 3, "right": 7, "bottom": 4})",
        R"({"left": -3, "top": 2, "right": 4, "bottom": -2})",
        R"({"relative": false, "left": 30, "top": 18, "cx": 12, "cy": 9})",
        R"({"relative": false, "left": -2, "top": -1, "cx": 20, "cy": 10})",
    };
    for (const char *settings : crops) {
        // Goes on the local source instead of the fixture's base, so addFilter does not fit and
        // this loop removes and releases the crop itself.
        rir_source_t *crop = create_private("crop_filter", settings);
        ASSERT_NE(crop, nullptr);
        rir_source_filter_add(source.get(), crop);
        // Reads left and top back from the same JSON the filter got, so the expected picture uses
        // the same numbers. In both modes they name the input position that lands at output (0,
        // 0).
        rir_data_t *data = rir_data_create_from_json(settings);
        const int left = int(rir_data_get_int(data, "left")), top = int(rir_data_get_int(data, "top"));
        rir_data_release(data);
        // The size is taken while the crop is enabled; the loop below switches it off for the
        // reference picture.
        const uint32_t cx = rir_source_get_width(source.get()), cy = rir_source_get_height(source.get());
        ASSERT_GT(cx, 0u);
        for (const Place &place : places) {
            SCOPED_TRACE(std::string(settings) + " " + place.name);
            // Used by both renders so that they share one placement. The scale acts on the picture
            // first and the offset is added unscaled: in the shrunk place, point (10, 10) lands at
            // 10 * 0.6 + 3.25 = 9.25 and 10 * 0.7 + 1.5 = 8.5.
            auto at = [&] {
                gs_matrix_translate3f(place.x, place.y, 0);
                gs_matrix_scale3f(place.sx, place.sy, 1);
            };
            // The previous place left the crop disabled, so it has to be switched on again before
            // each render of the cropped picture.
            rir_source_set_enabled(crop, true);
            const QImage ours = drawn(96, 64, [&] {
                at();
                rir_source_video_render(source.get());
            });
            // The whole input rendered, then the part inside the crop's rectangle drawn from it.
            rir_source_set_enabled(crop, false);
            // The crop is still attached but disabled, so this render yields the full input, which
            // is then cut by hand.
            const QImage expected = drawn(96, 64, [&] {
                gs_texrender_t *whole = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
                ASSERT_TRUE(gs_texrender_begin(whole, kPictureW, kPictureH));
                vec4 clear;
                // The texture starts fully transparent, so the translucent picture is not mixed
                // with leftover colour.
                vec4_set(&clear, 0, 0, 0, 0);
                gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
                // The input must fill the texture 1:1 from its corner, whatever transform is
                // current. The pop brings the outer transform back before the placement is applied
                // to the cut part.
                gs_matrix_push();
                gs_matrix_identity();
                rir_source_video_render(source.get());
                gs_matrix_pop();
                gs_texrender_end(whole);
                gs_texture_t *tex = gs_texrender_get_texture(whole);
                // The part of the crop rectangle that overlaps the picture. For left -3, top 2 and
                // size 36x23, x runs from 0 to min(37, 33) = 33 and y from 2 to min(23, 25) = 23,
                // so 33x21 pixels are drawn.
                const int sx = std::max(0, left), sy = std::max(0, top);
                const int ex = std::min(kPictureW, int(cx) + left), ey = std::min(kPictureH, int(cy) + top);
                at();
                // Moves the part past any padding on the left or top, by 3 columns when left is -3
                // and by nothing when left is positive. It follows the placement, so the shift is
                // in picture pixels and gets scaled too.
                gs_matrix_translate3f(float(sx - left), float(sy - top), 0);
                gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
                gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), tex);
                while (gs_effect_loop(effect, "Draw"))
                    gs_draw_sprite_subregion(tex, 0, uint32_t(sx), uint32_t(sy), uint32_t(ex - sx), uint32_t(ey - sy));
                gs_texrender_destroy(whole);
            });
            // A null image has no pixels, so the comparison below would pass without comparing
            // anything.
            ASSERT_FALSE(ours.isNull());
            int differing = 0;
            // Pixels must match exactly, with no tolerance. The counter goes up for each mismatch,
            // but only the first three are reported in detail, which keeps a broken render from
            // flooding the log.
            for (int y = 0; y < ours.height(); ++y)
                for (int x = 0; x < ours.width(); ++x)
                    if (ours.pixel(x, y) != expected.pixel(x, y) && ++differing <= 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << px(ours, x, y) << " against "
                                      << px(expected, x, y);
            EXPECT_EQ(differing, 0);
            // Two empty images would also be equal, so the middle of the output must show
            // something. Even for the crop past the edge it does: 1:1, the middle (6, 4) is input
            // (36, 22), the last pixel of the picture.
            const int midX = int(place.x + place.sx * float(cx) / 2), midY = int(place.y + place.sy * float(cy) / 2);
            EXPECT_NE(ours.pixel(midX, midY), 0u) << "the middle of the kept part is drawn";
        }
        rir_source_filter_remove(source.get(), crop);
        rir_source_release(crop);
    }
}

TEST_F(VideoFilterTest, ScrollMovesThePictureWithTheTicksAndWrapsAround)
{
    // The speed is in pixels per second: 20 for 0.1 s moves the picture by 2 pixels.
    rir_source_t *scroll = addFilter("scroll_filter", R"({"speed_x": 20.0, "speed_y": 0.0})");
    EXPECT_EQ(rir_source_get_width(base.get()), uint32_t(kW));

    QImage image = render(base.get(), kW, kH);
    EXPECT_TRUE(shows(image, 0, 0, 0, 0)) << "no tick yet: " << px(image, 0, 0);

    vex::core::tick_all_sources(0.1f); // 2 px to the left
    image = render(base.get(), kW, kH);
    EXPECT_TRUE(shows(image, 0, 1, 2, 1)) << px(image, 0, 1);
    // Output x shows input (x + 2) modulo 8, so column 5 is still input 7, while columns 6 and 7
    // start again at inputs 0 and 1.
    EXPECT_TRUE(shows(image, 5, 2, 7, 2)) << px(image, 5, 2);
    EXPECT_TRUE(shows(image, 6, 0, 0, 0)) << "wrapped: " << px(image, 6, 0);
    EXPECT_TRUE(shows(image, 7, 3, 1, 3)) << "wrapped: " << px(image, 7, 3);

    vex::core::tick_all_sources(0.35f); // 2 + 7 = 9 px: one full width and 1 px
    image = render(base.get(), kW, kH);
    EXPECT_TRUE(shows(image, 0, 0, 1, 0)) << px(image, 0, 0);

    // Updating with "offset_reset" starts from the original position.
    update(scroll, R"({"speed_x": 20.0, "offset_reset": true})");
    image = render(base.get(), kW, kH);
    EXPECT_TRUE(shows(image, 0, 0, 0, 0)) << px(image, 0, 0);

    // ... and whenever it is added to a source again.
    vex::core::tick_all_sources(0.1f);
    // Counting starts at zero after the reset: one tick shows input column 2, not 1 + 2 = 3 from
    // the earlier offset.
    EXPECT_TRUE(shows(render(base.get(), kW, kH), 0, 0, 2, 0));
    rir_source_filter_remove(base.get(), scroll);
    rir_source_filter_add(base.get(), scroll);
    // No tick runs between adding the filter again and this render, so the offset of 2 pixels has
    // to be cleared by taking it off and adding it.
    image = render(base.get(), kW, kH);
    EXPECT_TRUE(shows(image, 0, 0, 0, 0)) << "added again: " << px(image, 0, 0);
}

TEST_F(VideoFilterTest, ScrollDirectionsLimitsAndNoLoop)
{
    // An output pixel shows the input at its own position plus speed times seconds, wrapped by the
    // input size. For the vertical wrap, row 3 + 3.3 = 6.3, less the height of 4, falls in row 2.
    struct Case
    {
        const char *settings;
        float seconds;
        uint32_t cx, cy;
        int out_x, out_y, src_x, src_y;
        // Used by the case without looping: after 3 pixels, output column 6 would need input
        // column 9, past the 8 available, so it stays transparent instead of wrapping.
        int empty_x, empty_y; // transparent output pixel, or -1
    } cases[] = {
        {R"({"speed_x": -10.0})", 0.1f, 8, 4, 1, 0, 0, 0, -1, -1}, // to the right
        {R"({"speed_y": 10.0})", 0.1f, 8, 4, 0, 0, 0, 1, -1, -1},  // upwards
        {R"({"speed_y": 10.0})", 0.33f, 8, 4, 0, 3, 0, 2, -1, -1}, // wraps vertically
        {R"({"speed_x": 10.0, "limit_cx": true, "cx": 3})", 0.2f, 3, 4, 2, 0, 4, 0, -1, -1},
        {R"({"speed_x": 10.0, "limit_cx": true, "cx": 12})", 0.0f, 12, 4, 9, 0, 1, 0, -1, -1}, // tiles repeat
        {R"({"speed_x": 30.0, "loop": false})", 0.1f, 8, 4, 0, 0, 3, 0, 6, 0},                 // leaves a gap
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        // A new filter for each case, so its offset starts at zero and only this case's tick
        // counts for it.
        rir_source_t *scroll = addFilter("scroll_filter", c.settings);
        EXPECT_EQ(rir_source_get_width(base.get()), c.cx);
        EXPECT_EQ(rir_source_get_height(base.get()), c.cy);
        // The case with 0 seconds checks the tiling before any movement: in a 12 wide output,
        // column 9 shows input 9 - 8 = 1.
        if (c.seconds > 0.0f)
            vex::core::tick_all_sources(c.seconds);
        // Wider than the widest output, 12, so the column just past it can be checked.
        const QImage image = render(base.get(), 14, 6);
        EXPECT_TRUE(shows(image, c.out_x, c.out_y, c.src_x, c.src_y)) << px(image, c.out_x, c.out_y);
        if (c.empty_x >= 0) {
            EXPECT_TRUE(near(image, c.empty_x, c.empty_y, 0, 0, 0, 0, 0)) << px(image, c.empty_x, c.empty_y);
        }
        EXPECT_TRUE(near(image, int(c.cx), 0, 0, 0, 0, 0, 0)) << "beyond the output: " << px(image, c.cx, 0);
        rir_source_filter_remove(base.get(), scroll);
    }
}

TEST_F(VideoFilterTest, ColourCorrection)
{
    // Input pixel (4, 2) is (120, 120, 0); (0, 0) is black.
    struct Case
    {
        const char *id;
        const char *settings;
        // The expected colour is premultiplied, so opacity 0.5 halves red and green as well as
        // alpha. Colour settings keep red in the lowest byte: 4278190335 is 0xFF0000FF, which lets
        // only red through, and 255 adds full red.
        int x, y, r, g, b, a;
    } cases[] = {
        {"color_filter_v2", R"({})", 4, 2, 120, 120, 0, 255},             // neutral
        {"color_filter_v2", R"({"opacity": 0.5})", 4, 2, 60, 60, 0, 128}, // premultiplied
        {"color_filter", R"({"opacity": 50})", 4, 2, 60, 60, 0, 128},     // first version: percent
        {"color_filter_v2", R"({"opacity": 0.0})", 4, 2, 0, 0, 0, 0},
        {"color_filter_v2", R"({"brightness": 0.2})", 4, 2, 171, 171, 51, 255}, // +51 each
        {"color_filter_v2", R"({"brightness": -1.0})", 4, 2, 0, 0, 0, 255},
        {"color_filter_v2", R"({"contrast": 1.0})", 0, 0, 0, 0, 0, 255},                // black stays black
        {"color_filter_v2", R"({"contrast": 1.0})", 4, 2, 113, 113, 0, 255},            // (120/255-0.5)*2+0.5
        {"color_filter_v2", R"({"saturation": -1.0})", 4, 2, 106, 106, 106, 255},       // luma grey
        {"color_filter_v2", R"({"hue_shift": 120.0})", 4, 2, 0, 120, 120, 255},         // yellow to cyan
        {"color_filter_v2", R"({"color_multiply": 4278190335})", 4, 2, 120, 0, 0, 255}, // red channel only
        {"color_filter_v2", R"({"color_add": 255})", 4, 2, 255, 120, 0, 255},           // red added
        {"color_filter_v2", R"({"gamma": 1.0})", 4, 2, 175, 175, 0, 255},               // x^(1/2)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.settings);
        rir_source_t *filter = addFilter(c.id, c.settings);
        EXPECT_EQ(rir_source_get_width(base.get()), uint32_t(kW)) << "size unchanged";
        const QImage image = render(base.get(), 10, 6);
        // The saturation case follows from luma weights of 0.299 for red and 0.587 for green: 120
        // * 0.886 = 106.3. For gamma, the square root of 120/255 is 0.686, or 175 of 255.
        EXPECT_TRUE(near(image, c.x, c.y, c.r, c.g, c.b, c.a)) << px(image, c.x, c.y);
        EXPECT_TRUE(near(image, kW, 0, 0, 0, 0, 0, 0)) << px(image, kW, 0);
        rir_source_filter_remove(base.get(), filter);
    }
}

TEST_F(VideoFilterTest, FiltersChainInOrder)
{
    // Crop to the right half, then make it half transparent.
    addFilter("crop_filter", R"({"left": 4})");
    addFilter("color_filter_v2", R"({"opacity": 0.5})");
    // The source reports the size after the whole chain: the crop leaves 8 - 4 = 4 columns and the
    // colour filter keeps that.
    EXPECT_EQ(rir_source_get_width(base.get()), 4u);
    const QImage image = render(base.get(), 8, 4);
    // Input (4, 1) is (120, 60, 0); half opacity turns it into (60, 30, 0) with alpha 128, which
    // needs both filters to have acted.
    EXPECT_TRUE(near(image, 0, 1, 60, 30, 0, 128)) << "input (4, 1) at half opacity: " << px(image, 0, 1);
    EXPECT_TRUE(near(image, 4, 1, 0, 0, 0, 0, 0)) << px(image, 4, 1);
}

// A 4x2 picture: left half green, right half (200, 30, 30); the filter under test sits on a
// source of it.
class PixelFilterTest : public ModuleTest
{
protected:
    // The pictures, masks and cubes of a test live here and are deleted with the fixture, after
    // the test body has dropped its sources.
    QTemporaryDir dir;

    QString save(const QImage &image, const char *name)
    {
        const QString file = dir.filePath(name);
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }

    rir_source_t *image_source(const QString &file)
    {
        return create_private("image_source", ("{\"file\": \"" + file.toStdString() + "\"}").c_str());
    }

    // Columns 0 and 1 take the left colour, 2 and 3 the right one. Most checks look at columns 0
    // and 3, which do not touch the other half.
    QString halves(QRgb left, QRgb right, const char *name)
    {
        QImage image(4, 2, QImage::Format_ARGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                image.setPixel(x, y, x < 2 ? left : right);
        return save(image, name);
    }

    // The picture of a source of `file` with one filter of `id`.
    QImage filtered(const QString &file, const char *id, const std::string &settings)
    {
        // Source and filter live only for this call, so no filter state carries over from one case
        // to the next. The filter is taken off before either reference is dropped.
        SourceRef source(image_source(file));
        SourceRef filter(create_private(id, settings.c_str()));
        EXPECT_NE(filter.get(), nullptr) << id;
        rir_source_filter_add(source.get(), filter.get());
        const QImage out = render(source.get(), 4, 2);
        rir_source_filter_remove(source.get(), filter.get());
        return out;
    }
};

TEST_F(PixelFilterTest, KeysMakeWhatMatchesTheKeyTransparent)
{
    const QString file = halves(qRgb(0, 255, 0), qRgb(200, 30, 30), "halves.png");
    struct Case
    {
        const char *id;
        std::string settings;
        // The default key is green, and a blue key matches neither half. For luma, green is
        // brighter than 0.5 and (200, 30, 30) darker, so a minimum of 0.5 keeps the left half and
        // a maximum of 0.5 the right.
        bool left_kept, right_kept;
    } cases[] = {
        {"chroma_key_filter", "{}", false, true},
        {"chroma_key_filter", R"({"key_color_type": "blue"})", true, true},
        {"color_key_filter", "{}", false, true},
        // 0xAABBGGRR of (200, 30, 30).
        {"color_key_filter", R"({"key_color_type": "custom", "key_color": 4280164040})", true, false},
        {"luma_key_filter", R"({"luma_min": 0.5})", true, false},
        {"luma_key_filter", R"({"luma_max": 0.5})", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.settings);
        const QImage image = filtered(file, c.id, c.settings);
        // A kept half must come through with its colour unchanged; for a removed half only alpha
        // counts.
        if (c.left_kept)
            EXPECT_TRUE(near(image, 0, 0, 0, 255, 0, 255)) << px(image, 0, 0);
        else
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << px(image, 0, 0);
        if (c.right_kept)
            EXPECT_TRUE(near(image, 3, 1, 200, 30, 30, 255)) << px(image, 3, 1);
        else
            EXPECT_EQ(qAlpha(image.pixel(3, 1)), 0) << px(image, 3, 1);
    }
}

TEST_F(PixelFilterTest, ChromaKeySmoothnessGivesPartialAlphaNearTheKey)
{
    // A green with some red is near the key: with a wide smoothness it is half transparent.
    const QString file = halves(qRgb(100, 255, 100), qRgb(0, 0, 255), "near-green.png");
    // The same pixel under opposite settings: a wide similarity with almost no smoothness removes
    // it completely, while a tiny similarity with a wide smoothness puts it on the slope between
    // removed and kept.
    const QImage hard = filtered(file, "chroma_key_filter", R"({"similarity": 500, "smoothness": 1})");
    const QImage soft = filtered(file, "chroma_key_filter", R"({"similarity": 1, "smoothness": 1000})");
    EXPECT_EQ(qAlpha(hard.pixel(0, 0)), 0) << px(hard, 0, 0);
    const int alpha = qAlpha(soft.pixel(0, 0));
    EXPECT_GT(alpha, 0) << px(soft, 0, 0);
    EXPECT_LT(alpha, 255) << px(soft, 0, 0);
    EXPECT_TRUE(near(soft, 3, 0, 0, 0, 255, 255)) << "blue is far from green: " << px(soft, 3, 0);
}

TEST_F(PixelFilterTest, ImageAndAdjustFiltersChangeThePicture)
{
    const QString file = halves(qRgb(0, 255, 0), qRgb(200, 30, 30), "halves.png");
    // Mask: opaque on the left half only; a 2x1 picture stretched over the 4x2 one.
    QImage mask(2, 1, QImage::Format_ARGB32);
    // Stretched to four columns, the opaque mask pixel covers the left half and the transparent
    // one the right. The probes at columns 0 and 3 stay away from the seam between them.
    mask.setPixel(0, 0, qRgba(255, 255, 255, 255));
    mask.setPixel(1, 0, qRgba(255, 255, 255, 0));
    const QString mask_file = save(mask, "mask.png");
    // A two-step cube that inverts every channel.
    const QString cube = dir.filePath("invert.cube");
    {
        // The file object lives in its own block so that it is closed, and its data written out,
        // before a filter opens the cube.
        QFile f(cube);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TITLE \"invert\"\nLUT_3D_SIZE 2\n");
        // Red has to change fastest and blue slowest, the order in which a .cube file lists its
        // entries. The first line, for black, is "1 1 1".
        for (int b = 0; b < 2; ++b)
            for (int g = 0; g < 2; ++g)
                for (int r = 0; r < 2; ++r)
                    f.write(QString("%1 %2 %3\n").arg(1 - r).arg(1 - g).arg(1 - b).toUtf8());
    }
    struct Probe
    {
        int x, y, r, g, b, a;
    };
    struct Case
    {
        const char *id;
        std::string settings;
        // For sharpness 0.5, the pixel at column 2 gains half its difference from the green one on
        // its left: red 200 + 100 is clamped to 255, green 30 - 112.5 to 0, and blue becomes 30 +
        // 15 = 45. Column 3 has equal neighbours and does not change.
        std::vector<Probe> probes;
    } cases[] = {
        {"mask_filter",
         R"({"type": "mask_alpha_filter.effect", "stretch": true, "image_path": ")" + mask_file.toStdString() + "\"}",
         {{0, 0, 0, 255, 0, 255}, {3, 1, 0, 0, 0, 0}}},
        {"mask_filter",
         R"({"type": "blend_mul_filter.effect", "stretch": true, "color": 8421504, "image_path": ")" +
             mask_file.toStdString() + "\"}",
         {{0, 0, 0, 128, 0, 255}, {3, 0, 200, 30, 30, 255}}},
        {"clut_filter",
         R"({"image_path": ")" + cube.toStdString() + "\"}",
         {{0, 0, 255, 0, 255, 255}, {3, 0, 55, 225, 225, 255}}},
        {"clut_filter",
         R"({"clut_amount": 0.5, "image_path": ")" + cube.toStdString() + "\"}",
         {{0, 0, 128, 128, 128, 255}}},
        // The edge pixels of the red half overshoot; the far column keeps its colour.
        {"sharpness_filter", R"({"sharpness": 0.5})", {{2, 0, 255, 0, 45, 255}, {3, 0, 200, 30, 30, 255}}},
        {"sharpness_filter", R"({"sharpness": 0.0})", {{2, 0, 200, 30, 30, 255}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.settings);
        const QImage image = filtered(file, c.id, c.settings);
        for (const Probe &p : c.probes)
            EXPECT_TRUE(near(image, p.x, p.y, p.r, p.g, p.b, p.a, 3))
                << p.x << "," << p.y << ": " << px(image, p.x, p.y);
    }
}

TEST_F(PixelFilterTest, PremultipliedAlphaFixMultipliesTheColourByItsAlpha)
{
    const QString file = halves(qRgba(200, 0, 0, 128), qRgba(0, 0, 0, 0), "half-alpha.png");
    // The neutral colour filter gives the baseline, colour multiplied by alpha once: 200 * 128/255
    // = 100. The filter under test multiplies once more, which gives 50, and leaves alpha at 128.
    const QImage plain = filtered(file, "color_filter_v2", "{}");
    const QImage fixed = filtered(file, "premultiplied_alpha_filter", "{}");
    EXPECT_TRUE(near(plain, 0, 0, 100, 0, 0, 128)) << px(plain, 0, 0);
    EXPECT_TRUE(near(fixed, 0, 0, 50, 0, 0, 128)) << px(fixed, 0, 0);
}

TEST_F(PixelFilterTest, ScaleFilterSetsTheOutputSize)
{
    const QString file = halves(qRgb(0, 255, 0), qRgb(200, 30, 30), "halves.png");
    struct Case
    {
        // A size is used as it is, while a ratio keeps the height of 2 and sets the width: 1:1
        // gives 2, and 16:9 gives 3.56, expected as 4. "None" and text that is neither leave the
        // size at 4x2.
        const char *resolution;
        uint32_t cx, cy;
    } cases[] = {{"None", 4, 2}, {"8x6", 8, 6}, {"1:1", 2, 2}, {"16:9", 4, 2}, {"junk", 4, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.resolution);
        SourceRef source(image_source(file));
        SourceRef filter(
            create_private("scale_filter", (std::string(R"({"resolution": ")") + c.resolution + "\"}").c_str()));
        rir_source_filter_add(source.get(), filter.get());
        EXPECT_EQ(rir_source_get_width(source.get()), c.cx);
        EXPECT_EQ(rir_source_get_height(source.get()), c.cy);
        const QImage image = render(source.get(), 8, 6);
        EXPECT_TRUE(near(image, 0, 0, 0, 255, 0, 255)) << px(image, 0, 0);
        // With the first pixel green and the last one red, the whole picture must have been scaled
        // to the new size. A cut to 2x2 would show only the green half.
        EXPECT_TRUE(near(image, int(c.cx) - 1, int(c.cy) - 1, 200, 30, 30, 255)) << px(image, c.cx - 1, c.cy - 1);
        rir_source_filter_remove(source.get(), filter.get());
    }
}

} // namespace
