// Compositing of scene items: position, scale, rotation, crop, bounds, alignment, groups, alpha.
#include "support/engine-test-support.h"
#include <rir/rir-vertical.h>

#include <functional>
#include <vector>

using namespace engine_test;

namespace {

// Initialising this constant registers the environment before main runs the tests. GoogleTest
// takes ownership of the object, so it is not deleted here.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

// One row of the transform table: setup changes a freshly added item, and the probes are canvas
// pixels of the 160 x 120 render, not pixels of the pattern.
struct ItemCase
{
    const char *name;
    std::function<void(rir_sceneitem_t *)> setup;
    std::vector<Probe> probes;
};

vec2 v(float x, float y)
{
    vec2 r;
    vec2_set(&r, x, y);
    return r;
}

// Fits the item into a bx x by box; align places the picture inside that box, while the item's
// position places the box. For the 40 x 20 pattern in 80 x 80, the inner fit takes min(80/40,
// 80/20) = 2 and gives 80 x 40, which centring puts at y 20 to 60. Scaling to width 60 gives 60 x
// 30 at y 15 to 45. Max only keeps 40 x 20 in a large box, but halves it to 20 x 10 in a 20 x 20
// one.
void bounds(rir_sceneitem_t *item, rir_bounds_type type, float bx, float by, uint32_t align = RIR_ALIGN_CENTER)
{
    const vec2 b = v(bx, by);
    rir_sceneitem_set_bounds_type(item, type);
    rir_sceneitem_set_bounds(item, &b);
    rir_sceneitem_set_bounds_alignment(item, align);
}

class Compositing : public ::testing::Test
{
protected:
    // Runs before each test, so a test starts with an empty scene and its own pattern source, both
    // owned by the fixture.
    void SetUp() override
    {
        m_scene = rir_scene_create_private("compositing");
        m_source = make_pattern("pattern");
    }
    void TearDown() override
    {
        rir_source_release(m_source);
        rir_scene_release(m_scene);
        // Sources may be destroyed later on another thread. Waiting here keeps that work from
        // running into the next test or into the core's shutdown.
        rir_wait_for_destroy_queue();
    }
    rir_scene_t *m_scene = nullptr;
    rir_source_t *m_source = nullptr;
};

// The pattern is 40 x 20: red, green (top), blue, white (bottom) quadrants of 20 x 10.
TEST_F(Compositing, ItemTransformsPlaceThePatternOnTheCanvas)
{
    // Probes sit well inside a quadrant or clearly outside the picture, so filtering at the edges
    // does not affect them. Unless a case sets a position or alignment, the item's top left corner
    // is at (0, 0).
    const std::vector<ItemCase> cases = {
        {"position",
         [](rir_sceneitem_t *i) {
             // The picture covers x 10 to 50 and y 20 to 40, with its middle at (30, 30), so (35,
             // 25) is green.
             const vec2 p = v(10, 20);
             rir_sceneitem_set_pos(i, &p);
         },
         {{15, 25, kRed}, {35, 25, kGreen}, {15, 35, kBlue}, {45, 35, kWhite}, {5, 25, kBlack}, {55, 25, kBlack}}},
        {"scale",
         [](rir_sceneitem_t *i) {
             // 40 x 20 becomes 80 x 30, so the quadrants meet at (40, 15).
             const vec2 s = v(2.0f, 1.5f);
             rir_sceneitem_set_scale(i, &s);
         },
         {{20, 7, kRed}, {60, 7, kGreen}, {20, 22, kBlue}, {60, 22, kWhite}, {85, 10, kBlack}, {20, 32, kBlack}}},
        {"flipped horizontally",
         [](rir_sceneitem_t *i) {
             // A negative scale mirrors the picture to the left of its position. Moving it to x =
             // 40 brings it back to x 0 to 40, where canvas x 5 shows pattern x 35.
             const vec2 s = v(-1.0f, 1.0f), p = v(40, 0);
             rir_sceneitem_set_scale(i, &s);
             rir_sceneitem_set_pos(i, &p);
         },
         {{5, 5, kGreen}, {35, 5, kRed}, {5, 15, kWhite}, {35, 15, kBlue}}},
        {"rotation 90 degrees is clockwise around the position",
         [](rir_sceneitem_t *i) {
             // Pattern point (x, y) lands at (60 - y, 20 + x), so the picture covers x 40 to 60
             // and y 20 to 60. Red (5, 5) goes to (55, 25) and green (30, 5) to (55, 50).
             const vec2 p = v(60, 20);
             rir_sceneitem_set_pos(i, &p);
             rir_sceneitem_set_rot(i, 90.0f);
         },
         {{55, 25, kRed}, {55, 50, kGreen}, {45, 25, kBlue}, {45, 50, kWhite}, {65, 30, kBlack}}},
        {"rotation 180 degrees around the centre",
         [](rir_sceneitem_t *i) {
             // With centre alignment the position is also the pivot. The picture keeps its box, x
             // 30 to 70 and y 40 to 60, but opposite quadrants swap.
             const vec2 p = v(50, 50);
             rir_sceneitem_set_alignment(i, RIR_ALIGN_CENTER);
             rir_sceneitem_set_pos(i, &p);
             rir_sceneitem_set_rot(i, 180.0f);
         },
         {{60, 55, kRed}, {40, 55, kGreen}, {60, 45, kBlue}, {40, 45, kWhite}}},
        {"crop left",
         [](rir_sceneitem_t *i) {
             // The fields run left, top, right, bottom. What is left moves up to the item's
             // position, so green starts at x 0 instead of x 20.
             const rir_sceneitem_crop c{20, 0, 0, 0};
             rir_sceneitem_set_crop(i, &c);
         },
         {{5, 5, kGreen}, {5, 15, kWhite}, {25, 5, kBlack}}},
        {"crop top and right",
         [](rir_sceneitem_t *i) {
             // Keeps pattern x 0 to 20 and y 10 to 20, which is the blue quadrant alone, drawn 20
             // x 10 from the origin.
             const rir_sceneitem_crop c{0, 10, 20, 0};
             rir_sceneitem_set_crop(i, &c);
         },
         {{10, 5, kBlue}, {30, 5, kBlack}, {10, 15, kBlack}}},
        {"crop with scale and position",
         [](rir_sceneitem_t *i) {
             // The crop counts pattern pixels before scaling: 10 are cut from the left even though
             // the item is drawn at double size.
             const rir_sceneitem_crop c{10, 5, 10, 5};
             const vec2 s = v(2, 2), p = v(10, 10);
             rir_sceneitem_set_crop(i, &c);
             rir_sceneitem_set_scale(i, &s);
             rir_sceneitem_set_pos(i, &p);
         },
         // 20 x 10 kept (red, green / blue, white at 10 x 5 each) drawn at 40 x 20 from (10, 10).
         {{15, 15, kRed}, {45, 15, kGreen}, {15, 25, kBlue}, {45, 25, kWhite}, {55, 15, kBlack}, {5, 15, kBlack}}},
        {"bounds stretch",
         [](rir_sceneitem_t *i) { bounds(i, RIR_BOUNDS_STRETCH, 80, 80); },
         {{20, 20, kRed}, {60, 20, kGreen}, {20, 60, kBlue}, {60, 60, kWhite}, {85, 40, kBlack}}},
        {"bounds scale inner, centred",
         [](rir_sceneitem_t *i) { bounds(i, RIR_BOUNDS_SCALE_INNER, 80, 80); },
         {{20, 30, kRed}, {60, 30, kGreen}, {20, 50, kBlue}, {60, 50, kWhite}, {40, 10, kBlack}, {40, 70, kBlack}}},
        {"bounds scale inner, top left",
         [](rir_sceneitem_t *i) { bounds(i, RIR_BOUNDS_SCALE_INNER, 80, 80, RIR_ALIGN_TOP | RIR_ALIGN_LEFT); },
         {{20, 10, kRed}, {20, 30, kBlue}, {20, 50, kBlack}}},
        {"bounds scale inner, bottom right",
         [](rir_sceneitem_t *i) { bounds(i, RIR_BOUNDS_SCALE_INNER, 80, 80, RIR_ALIGN_BOTTOM | RIR_ALIGN_RIGHT); },
         {{20, 50, kRed}, {60, 70, kWhite}, {20, 30, kBlack}}},
        {"bounds scale outer overflows",
         [](rir_sceneitem_t *i) { bounds(i, RIR_BOUNDS_SCALE_OUTER, 80, 80); },
         {{20, 20, kRed}, {60, 20, kGreen}, {100, 20, kGreen}, {20, 60, kBlue}}},
        {"bounds scale outer cropped to the bounds",
         [](rir_sceneitem_t *i) {
             // The outer fit takes max(80/40, 80/20) = 4, giving 160 x 80 centred at x -40 to 120.
             // Without the bounds crop (100, 20) is green, as in the case before; with it the
             // picture ends at x 80.
             bounds(i, RIR_BOUNDS_SCALE_OUTER, 80, 80);
             rir_sceneitem_set_bounds_crop(i, true);
         },
         {{20, 20, kRed}, {60, 20, kGreen}, {100, 20, kBlack}, {20, 60, kBlue}, {79, 79, kWhite}}},
        {"bounds scale to width",
         [](rir_sceneitem_t *i) { bounds(i, RIR_BOUNDS_SCALE_TO_WIDTH, 60, 60); },
         {{15, 22, kRed}, {45, 22, kGreen}, {15, 38, kBlue}, {15, 8, kBlack}, {15, 52, kBlack}}},
        {"bounds scale to height",
         [](rir_sceneitem_t *i) { bounds(i, RIR_BOUNDS_SCALE_TO_HEIGHT, 100, 30); },
         {{30, 7, kRed}, {60, 7, kGreen}, {10, 7, kBlack}, {30, 22, kBlue}, {90, 7, kBlack}}},
        {"bounds max only leaves a small picture alone",
         [](rir_sceneitem_t *i) { bounds(i, RIR_BOUNDS_MAX_ONLY, 80, 80); },
         {{30, 35, kRed}, {50, 35, kGreen}, {30, 45, kBlue}, {10, 35, kBlack}}},
        {"bounds max only shrinks a large picture",
         [](rir_sceneitem_t *i) { bounds(i, RIR_BOUNDS_MAX_ONLY, 20, 20); },
         {{5, 7, kRed}, {15, 7, kGreen}, {5, 12, kBlue}, {15, 12, kWhite}, {10, 2, kBlack}}},
        {"alignment centre",
         [](rir_sceneitem_t *i) {
             // The item's centre lies on the position, so it covers x 60 to 100 and y 50 to 70.
             const vec2 p = v(80, 60);
             rir_sceneitem_set_alignment(i, RIR_ALIGN_CENTER);
             rir_sceneitem_set_pos(i, &p);
         },
         {{65, 55, kRed}, {95, 65, kWhite}, {55, 55, kBlack}}},
        {"alignment bottom right",
         [](rir_sceneitem_t *i) {
             // The item's bottom right corner lies on the position, so it covers x 40 to 80 and y
             // 40 to 60.
             const vec2 p = v(80, 60);
             rir_sceneitem_set_alignment(i, RIR_ALIGN_BOTTOM | RIR_ALIGN_RIGHT);
             rir_sceneitem_set_pos(i, &p);
         },
         {{45, 45, kRed}, {75, 55, kWhite}, {85, 55, kBlack}}},
        {"hidden item", [](rir_sceneitem_t *i) { rir_sceneitem_set_visible(i, false); }, {{10, 5, kBlack}}},
    };
    for (const ItemCase &c : cases) {
        // A new item per case keeps transforms, crops and visibility from leaking into the next
        // one; the removal at the end leaves the scene empty again.
        rir_sceneitem_t *item = rir_scene_add(m_scene, m_source);
        ASSERT_NE(item, nullptr);
        c.setup(item);
        expect_pixels(render_source(rir_scene_get_source(m_scene), 160, 120), c.probes, 3, c.name);
        rir_sceneitem_remove(item);
    }
}

TEST_F(Compositing, BoxTransformMapsTheUnitSquareToTheItemsBox)
{
    rir_sceneitem_t *item = rir_scene_add(m_scene, m_source);
    const vec2 p = v(100, 50), s = v(2, 3);
    rir_sceneitem_set_pos(item, &p);
    rir_sceneitem_set_scale(item, &s);
    rir_sceneitem_set_alignment(item, RIR_ALIGN_CENTER);
    matrix4 box;
    rir_sceneitem_get_box_transform(item, &box);
    vec3 corner, out;
    vec3_set(&corner, 1, 1, 0);
    vec3_transform(&out, &corner, &box);
    EXPECT_NEAR(out.x, 100 + 40, 0.01); // 80 wide, centred on 100
    EXPECT_NEAR(out.y, 50 + 30, 0.01);  // 60 high, centred on 50
    // The opposite corner shows that the matrix carries the offset as well as the size: 100 - 40 =
    // 60 and 50 - 30 = 20.
    vec3_set(&corner, 0, 0, 0);
    vec3_transform(&out, &corner, &box);
    EXPECT_NEAR(out.x, 60, 0.01);
    EXPECT_NEAR(out.y, 20, 0.01);
    vec2 scale;
    rir_sceneitem_get_box_scale(item, &scale);
    EXPECT_FLOAT_EQ(scale.x, 2.0f);

    // With bounds the box is the bounds, and the draw transform carries the fitted scale.
    bounds(item, RIR_BOUNDS_SCALE_INNER, 80, 80);
    // The inner fit gives 2 on both axes, so the y scale of 3 set above no longer counts.
    rir_sceneitem_get_box_scale(item, &scale);
    EXPECT_FLOAT_EQ(scale.x, 2.0f);
    EXPECT_FLOAT_EQ(scale.y, 2.0f);
    rir_sceneitem_get_box_transform(item, &box);
    vec3_set(&corner, 1, 1, 0);
    vec3_transform(&out, &corner, &box);
    // The box is the full 80 x 80 around (100, 50), although the fitted picture is just 40 high;
    // its corner is at 50 + 40 = 90.
    EXPECT_NEAR(out.x, 140, 0.01);
    EXPECT_NEAR(out.y, 90, 0.01);
}

TEST_F(Compositing, ItemsDrawBottomToTopAndTranslucentOnesBlend)
{
    // The same size as the pattern, so it covers all of it when both items sit at the origin.
    rir_source_t *veil = make_pattern("veil", 40, 20, 0x800000FF); // blue at half opacity
    rir_sceneitem_t *below = rir_scene_add(m_scene, m_source);
    rir_sceneitem_t *above = rir_scene_add(m_scene, veil);
    // Red under half blue: about (127, 0, 128).
    expect_pixels(render_source(rir_scene_get_source(m_scene), 80, 40), {{5, 5, qRgb(127, 0, 128)}}, 3,
                  "veil over red");
    // The pattern is opaque, so a veil beneath it leaves no trace and the pixel is pure red.
    rir_sceneitem_set_order(above, RIR_ORDER_MOVE_BOTTOM);
    expect_pixels(render_source(rir_scene_get_source(m_scene), 80, 40), {{5, 5, kRed}}, 3, "veil moved below");
    // Sending the pattern to the bottom lifts the veil above it again, which tests the order from
    // the other item's side.
    rir_sceneitem_set_order(below, RIR_ORDER_MOVE_BOTTOM);
    expect_pixels(render_source(rir_scene_get_source(m_scene), 80, 40), {{5, 5, qRgb(127, 0, 128)}}, 3,
                  "veil back on top");
    // Gives up the test's own reference; the fixture releases only the pattern and the scene.
    rir_source_release(veil);
}

TEST_F(Compositing, GroupsKeepTheirItemsInPlaceAndMoveThemTogether)
{
    rir_sceneitem_t *a = rir_scene_add(m_scene, m_source);
    rir_sceneitem_t *b = rir_scene_add(m_scene, m_source);
    // The items cover (10, 10) to (50, 30) and (60, 40) to (100, 60).
    const vec2 pa = v(10, 10), pb = v(60, 40);
    rir_sceneitem_set_pos(a, &pa);
    rir_sceneitem_set_pos(b, &pb);
    rir_sceneitem_t *items[] = {a, b};
    rir_sceneitem_t *group = rir_scene_insert_group(m_scene, "group", items, 2);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(rir_sceneitem_is_group(group));
    EXPECT_EQ(rir_sceneitem_get_group(m_scene, a), group);
    rir_source_t *gsrc = rir_sceneitem_get_source(group);
    // The group's box spans both items: (10, 10) to (100, 60).
    EXPECT_EQ(rir_source_get_width(gsrc), 90u);
    EXPECT_EQ(rir_source_get_height(gsrc), 50u);
    vec2 gpos;
    // The group takes the top left corner of the joint box as its position, and its items count
    // from there: a at (0, 0) and b at (50, 30).
    rir_sceneitem_get_pos(group, &gpos);
    EXPECT_FLOAT_EQ(gpos.x, 10.0f);
    EXPECT_FLOAT_EQ(gpos.y, 10.0f);

    const std::vector<Probe> in_place = {{15, 15, kRed}, {65, 45, kRed}, {95, 55, kWhite}, {5, 5, kBlack}};
    expect_pixels(render_source(rir_scene_get_source(m_scene), 160, 120), in_place, 3, "grouped in place");

    // a now starts at x 30 and b at x 80, so the old place of a at (15, 15) must be empty.
    const vec2 moved = v(30, 10);
    rir_sceneitem_set_pos(group, &moved);
    expect_pixels(render_source(rir_scene_get_source(m_scene), 160, 120),
                  {{35, 15, kRed}, {85, 45, kRed}, {15, 15, kBlack}}, 3, "group moved by 20");

    // The group scales about its position (30, 10). b starts at (30 + 2 * 50, 10 + 2 * 30) = (130,
    // 70), and the green of a starts at x 30 + 2 * 20 = 70.
    const vec2 twice = v(2, 2);
    rir_sceneitem_set_scale(group, &twice);
    expect_pixels(render_source(rir_scene_get_source(m_scene), 160, 120),
                  {{35, 15, kRed}, {135, 75, kRed}, {75, 15, kGreen}}, 3, "group scaled");

    // Ungrouping keeps every item where it shows.
    rir_sceneitem_addref(a);
    rir_sceneitem_group_ungroup(group);
    EXPECT_EQ(rir_sceneitem_get_scene(a), m_scene);
    expect_pixels(render_source(rir_scene_get_source(m_scene), 160, 120),
                  {{35, 15, kRed}, {135, 75, kRed}, {75, 15, kGreen}}, 3, "ungrouped");
    vec2 pos;
    // a was at (0, 0) in the group, so its position in the scene is the group's own x of 30.
    rir_sceneitem_get_pos(a, &pos);
    EXPECT_NEAR(pos.x, 30.0f, 0.01);
    vec2 scale;
    rir_sceneitem_get_scale(a, &scale);
    EXPECT_NEAR(scale.x, 2.0f, 0.01) << "the item takes over the group's scale";
    rir_sceneitem_release(a);
}

TEST_F(Compositing, GroupOpacityAndHiddenGroupChildren)
{
    // Half as wide as the pattern, so it covers red and blue while (30, 5) stays plain green. Half
    // white over red gives 255 in red and about 128 in green and blue.
    rir_source_t *veil = make_pattern("veil", 20, 20, 0x80FFFFFF); // white at half opacity
    rir_sceneitem_t *base = rir_scene_add(m_scene, m_source);
    rir_sceneitem_t *child = rir_scene_add(m_scene, veil);
    rir_sceneitem_t *items[] = {child};
    rir_sceneitem_t *group = rir_scene_insert_group(m_scene, "veil group", items, 1);
    ASSERT_NE(group, nullptr);
    expect_pixels(render_source(rir_scene_get_source(m_scene), 80, 40), {{5, 5, qRgb(255, 128, 128)}, {30, 5, kGreen}},
                  3, "translucent child in a group");
    // The group itself stays visible, so this shows that it honours the visibility of its child.
    rir_sceneitem_set_visible(child, false);
    expect_pixels(render_source(rir_scene_get_source(m_scene), 80, 40), {{5, 5, kRed}}, 3, "hidden child");
    (void)base;
    rir_source_release(veil);
}

} // namespace

namespace {

TEST_F(Compositing, ShowAndHideTransitionsFadeTheItem)
{
    rir_sceneitem_t *item = rir_scene_add(m_scene, m_source);
    rir_source_t *fade = rir_source_create_private("fade_transition", "item fade", nullptr);
    // The flag names the direction: false is the hide transition, true the show transition. One
    // fade serves both because they never run at the same time here.
    rir_sceneitem_set_transition(item, false, fade);
    // A minute in milliseconds, far longer than the test, so the fade should not end by its own
    // clock before the manual time is set.
    rir_sceneitem_set_transition_duration(item, false, 60000);
    rir_sceneitem_set_transition(item, true, fade);
    rir_sceneitem_set_transition_duration(item, true, 60000);
    rir_source_t *scene = rir_scene_get_source(m_scene);

    rir_enter_graphics(); // the fade's time is set by hand below
    // The context is held from the start of the fade through the render, so another thread that
    // needs it cannot draw in between. render_source enters it again, which relies on nested
    // entry.
    rir_sceneitem_do_transition(item, false);
    EXPECT_TRUE(rir_sceneitem_visible(item)) << "visible while it fades out";
    // Halfway out over black, red 255 becomes about 128, and so does each channel of white.
    rir_transition_set_manual_time(fade, 0.5f);
    expect_pixels(render_source(scene, 80, 40), {{5, 5, qRgb(128, 0, 0)}, {30, 15, qRgb(128, 128, 128)}}, 3,
                  "half hidden");
    rir_leave_graphics();
    // Time 1 ends the fade, and from then on the item reports itself hidden.
    rir_transition_set_manual_time(fade, 1.0f);
    EXPECT_FALSE(rir_sceneitem_visible(item)) << "hidden at the end";
    expect_pixels(render_source(scene, 80, 40), {{5, 5, kBlack}}, 3, "hidden");

    rir_enter_graphics();
    rir_sceneitem_do_transition(item, true);
    EXPECT_TRUE(rir_sceneitem_visible(item));
    // Showing starts from nothing, so a quarter of the way red is 255 * 0.25, about 64.
    rir_transition_set_manual_time(fade, 0.25f);
    expect_pixels(render_source(scene, 80, 40), {{5, 5, qRgb(64, 0, 0)}}, 3, "a quarter shown");
    rir_leave_graphics();
    rir_transition_set_manual_time(fade, 1.0f);
    expect_pixels(render_source(scene, 80, 40), {{5, 5, kRed}}, 3, "shown");

    // Without a transition the change is immediate.
    rir_sceneitem_set_transition(item, false, nullptr);
    rir_sceneitem_do_transition(item, false);
    EXPECT_FALSE(rir_sceneitem_visible(item));
    rir_source_release(fade);
}

} // namespace

namespace {

// A drawing layer covers the items where it is opaque, lets them through where it is clear, and goes
// with a null texture.
TEST_F(Compositing, DrawingLayerLiesOverTheItemsUntilRemoved)
{
    rir_scene_add(m_scene, m_source);
    // Zero is fully transparent, so the right half of the 40 x 20 drawing lets the pattern
    // through; the loop makes the left half opaque green.
    std::vector<uint32_t> pixels(40 * 20, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            pixels[size_t(y * 40 + x)] = 0xFF00FF00;
    const uint8_t *planes[1] = {reinterpret_cast<const uint8_t *>(pixels.data())};
    rir_enter_graphics();
    // The upload reads 40 * 20 pixels of 4 bytes, so the vector must match this size. Creating the
    // texture needs the graphics context.
    gs_texture_t *drawing = gs_texture_create(40, 20, GS_BGRA, 1, planes, 0);
    rir_leave_graphics();
    ASSERT_NE(drawing, nullptr);

    vex_scene_update_canvas(m_scene, drawing, 0);
    // The same pointer comes back, so the scene refers to the texture itself and the test must
    // keep it alive while it is set.
    EXPECT_EQ(vex_scene_get_canvas(m_scene, 0), drawing);
    expect_pixels(render_source(rir_scene_get_source(m_scene), 80, 40),
                  {{5, 5, kGreen}, {5, 15, kGreen}, {25, 15, kWhite}, {25, 5, kGreen}}, 3, "with the drawing");
    // The layer is taken off before the texture is destroyed below, so no later render of the
    // scene can use a dead texture.
    vex_scene_update_canvas(m_scene, nullptr, 0);
    EXPECT_EQ(vex_scene_get_canvas(m_scene, 0), nullptr);
    expect_pixels(render_source(rir_scene_get_source(m_scene), 80, 40), {{5, 5, kRed}, {5, 15, kBlue}}, 3,
                  "drawing removed");

    rir_enter_graphics();
    gs_texture_destroy(drawing);
    rir_leave_graphics();
}

} // namespace
