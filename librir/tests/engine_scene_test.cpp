// Scenes and items: signals, deferred and atomic updates, ordering, ids, groups' bookkeeping,
// duplication; transitions and output channels; the render loop and its counters.
#include "support/engine-test-support.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using namespace engine_test;

namespace {

// Drives the engine through its C interface and checks what comes back: signals, item order and
// ids, pixels of rendered sources, and the counters of the running render loop. Tests build scenes
// from pattern sources, change them and release their references; TearDown then waits for the
// queued destruction, so one test does not leave dying objects to the next. Tests that depend on
// frame size or rate reset the video first, and they hold the graphics context while the render
// thread must stay out. The environment registered here is set up before the first test, and
// GoogleTest deletes it.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

// Records the scene signals as "name:item-source-name".
struct SignalLog
{
    // In order of arrival, so a test can compare the whole sequence at once and notice extra
    // signals as well as absent ones.
    std::vector<std::string> lines;
    rir_scene_t *scene = nullptr;

    static void record(void *param, calldata_t *cd, const char *name)
    {
        auto *log = static_cast<SignalLog *>(param);
        auto *item = static_cast<rir_sceneitem_t *>(calldata_ptr(cd, "item"));
        std::string line = name;
        // A signal without an item, such as reorder, is logged by its name alone.
        if (item)
            line += std::string(":") + rir_source_get_name(rir_sceneitem_get_source(item));
        bool flag = false;
        // The getter returns false when the signal carries no such value, so a suffix appears only
        // for signals with a visible or locked flag: hiding b gives "item_visible:b=0".
        if (calldata_get_bool(cd, "visible", &flag) || calldata_get_bool(cd, "locked", &flag))
            line += flag ? "=1" : "=0";
        log->lines.push_back(line);
    }

    // Registers the address of this log with the handler, so the log must stay where it is while
    // the scene can still signal.
    void connect(rir_scene_t *s)
    {
        scene = s;
        signal_handler_t *h = rir_source_get_signal_handler(rir_scene_get_source(s));
// A macro, because the name is pasted into the lambda as a literal. The lambda then captures
// nothing and converts to the plain function pointer that the handler takes.
#define VEX_LOG_SIGNAL(name)                                                                                           \
    signal_handler_connect(                                                                                            \
        h, name, [](void *p, calldata_t *cd) { record(p, cd, name); }, this)
        VEX_LOG_SIGNAL("item_add");
        VEX_LOG_SIGNAL("item_remove");
        VEX_LOG_SIGNAL("item_visible");
        VEX_LOG_SIGNAL("item_locked");
        VEX_LOG_SIGNAL("item_select");
        VEX_LOG_SIGNAL("item_deselect");
        VEX_LOG_SIGNAL("item_transform");
        VEX_LOG_SIGNAL("reorder");
#undef VEX_LOG_SIGNAL
    }
};

class Scenes : public ::testing::Test
{
protected:
    // Released objects are destroyed through a queue; waiting here finishes that work before the
    // next test starts.
    void TearDown() override { rir_wait_for_destroy_queue(); }
};

TEST_F(Scenes, ItemChangesRaiseTheirSignalsOnce)
{
    rir_scene_t *scene = rir_scene_create("signals");
    SignalLog log;
    log.connect(scene);
    rir_source_t *a = make_pattern("a");
    rir_source_t *b = make_pattern("b");
    rir_sceneitem_t *ia = rir_scene_add(scene, a);
    rir_sceneitem_t *ib = rir_scene_add(scene, b);

    rir_sceneitem_select(ia, true);
    rir_sceneitem_select(ia, true); // unchanged: no signal
    rir_sceneitem_select(ia, false);
    // The setter returns true only when the state changes, so the repeated call returns false and
    // adds no line to the log.
    EXPECT_TRUE(rir_sceneitem_set_visible(ib, false));
    EXPECT_FALSE(rir_sceneitem_set_visible(ib, false));
    EXPECT_TRUE(rir_sceneitem_set_locked(ib, true));
    EXPECT_FALSE(rir_sceneitem_set_locked(ib, true));
    const vec2 pos{5, 6};
    rir_sceneitem_set_pos(ia, &pos);
    // a was added first and lies below b, so one step up already puts it on top.
    rir_sceneitem_set_order(ia, RIR_ORDER_MOVE_UP);
    rir_sceneitem_set_order(ia, RIR_ORDER_MOVE_UP); // already on top: nothing
    rir_sceneitem_addref(ib);                       // read after its removal below
    rir_sceneitem_remove(ib);

    // Nine lines for all the calls above: a repeated select, hide, lock or move would show up as
    // an extra entry.
    const std::vector<std::string> expected = {"item_add:a",       "item_add:b",       "item_select:a",
                                               "item_deselect:a",  "item_visible:b=0", "item_locked:b=1",
                                               "item_transform:a", "reorder",          "item_remove:b"};
    EXPECT_EQ(log.lines, expected);
    // The extra reference keeps the removed item readable, with its state intact.
    EXPECT_TRUE(rir_sceneitem_locked(ib));
    rir_sceneitem_release(ib);
    rir_source_release(a);
    rir_source_release(b);
    rir_scene_release(scene);
}

TEST_F(Scenes, DeferredUpdatesHoldTheTransformUntilTheOutermostEnd)
{
    rir_scene_t *scene = rir_scene_create_private("deferred");
    SignalLog log;
    log.connect(scene);
    rir_source_t *a = make_pattern("a");
    rir_sceneitem_t *item = rir_scene_add(scene, a);
    // Drops the item_add line, so that the checks below see nothing but transform signals.
    log.lines.clear();

    // Begins nest: two of them need two ends before the transform is recomputed.
    rir_sceneitem_defer_update_begin(item);
    rir_sceneitem_defer_update_begin(item);
    const vec2 p1{10, 10}, p2{30, 40};
    rir_sceneitem_set_pos(item, &p1);
    rir_sceneitem_set_pos(item, &p2);
    rir_sceneitem_set_rot(item, 90);
    matrix4 m;
    rir_sceneitem_get_draw_transform(item, &m);
    // Still the old translation, although the position has been set twice by now.
    EXPECT_FLOAT_EQ(m.t.x, 0.0f) << "the transform waits";
    rir_sceneitem_defer_update_end(item);
    EXPECT_TRUE(log.lines.empty()) << "inner end";
    rir_sceneitem_defer_update_end(item);
    // Two positions and one rotation collapse into a single signal.
    EXPECT_EQ(log.lines, std::vector<std::string>{"item_transform:a"});
    rir_sceneitem_get_draw_transform(item, &m);
    // The last position wins, and the rotation turns the item about that point without changing
    // the translation.
    EXPECT_FLOAT_EQ(m.t.x, 30.0f);
    EXPECT_FLOAT_EQ(m.t.y, 40.0f);
    rir_sceneitem_defer_update_end(item); // unbalanced end: ignored
    EXPECT_EQ(log.lines.size(), 1u);
    rir_source_release(a);
    rir_scene_release(scene);
}

// State shared by the update callback, the renderer thread and the test. The flags are atomic
// because the callback and the renderer touch them at the same time.
struct AtomicCtx
{
    rir_sceneitem_t *item;
    std::atomic<bool> inside{false};
    std::atomic<bool> render_done_while_inside{false};
    // Started inside the callback but joined after the update has returned. Joining inside would
    // wait for a renderer that is itself waiting for the update to end.
    std::thread renderer;
};

TEST_F(Scenes, AtomicUpdateKeepsTheRendererOut)
{
    rir_scene_t *scene = rir_scene_create_private("atomic");
    rir_source_t *a = make_pattern("a");
    AtomicCtx ctx;
    ctx.item = rir_scene_add(scene, a);
    rir_scene_atomic_update(
        scene,
        [](void *data, rir_scene_t *s) {
            auto *c = static_cast<AtomicCtx *>(data);
            c->inside = true;
            // A renderer started now can only draw the scene after the update.
            c->renderer = std::thread([c, s] {
                render_source(rir_scene_get_source(s), 80, 40);
                // Still true here only if the drawing finished while the callback was running,
                // which is what the test rules out.
                if (c->inside)
                    c->render_done_while_inside = true;
            });
            // Gives the renderer time to reach the scene before anything changes; without the
            // pause it might start too late to prove that it was held back.
            QThread::msleep(100);
            const vec2 p{40, 0};
            rir_sceneitem_set_pos(c->item, &p);
            const rir_sceneitem_crop crop{0, 0, 20, 0};
            rir_sceneitem_set_crop(c->item, &crop);
            // Cleared before the callback returns, so a renderer that is let in afterwards reads
            // false.
            c->inside = false;
        },
        &ctx);
    ctx.renderer.join();
    EXPECT_FALSE(ctx.render_done_while_inside.load());
    // The 40 pixel wide pattern moves to x = 40 and loses 20 pixels on the right, leaving 40..60.
    // So 45 is red, while 5 and 65 lie outside on either side.
    expect_pixels(render_source(rir_scene_get_source(scene), 80, 40), {{45, 5, kRed}, {5, 5, kBlack}, {65, 5, kBlack}},
                  3, "after the update");
    rir_source_release(a);
    rir_scene_release(scene);
}

TEST_F(Scenes, IdsOrderLookupAndDuplicates)
{
    rir_scene_t *scene = rir_scene_create("ids");
    rir_source_t *a = make_pattern("ids a");
    rir_source_t *b = make_pattern("ids b");
    rir_sceneitem_t *ia = rir_scene_add(scene, a);
    rir_sceneitem_t *ib = rir_scene_add(scene, b);
    EXPECT_EQ(rir_sceneitem_get_id(ia), 1);
    EXPECT_EQ(rir_sceneitem_get_id(ib), 2);
    // Removes the item with the highest id, the case in which a counter derived from the remaining
    // items would hand out 2 again.
    rir_sceneitem_remove(ib);
    rir_sceneitem_t *ic = rir_scene_add(scene, b);
    EXPECT_EQ(rir_sceneitem_get_id(ic), 3) << "ids are never reused";
    EXPECT_EQ(rir_scene_find_sceneitem_by_id(scene, 3), ic);
    EXPECT_EQ(rir_scene_find_source(scene, "ids a"), ia);

    // The array runs from bottom to top, so its first entry ic gets position 0.
    rir_sceneitem_t *order[] = {ic, ia};
    EXPECT_TRUE(rir_scene_reorder_items(scene, order, 2));
    EXPECT_EQ(rir_sceneitem_get_order_position(ic), 0);
    // The count matches the two items in the scene, so it is the repetition that makes the call
    // fail.
    rir_sceneitem_t *foreign[] = {ia, ia};
    EXPECT_FALSE(rir_scene_reorder_items(scene, foreign, 2)) << "an item twice";
    // A position past the end is clamped: with two items, 5 becomes 1.
    rir_sceneitem_set_order_position(ic, 5);
    EXPECT_EQ(rir_sceneitem_get_order_position(ic), 1);

    // A scene cannot contain itself, not even through another scene.
    rir_scene_t *outer = rir_scene_create("outer");
    // Once outer contains scene, adding outer to scene would close a loop, so the next call must
    // return null.
    EXPECT_NE(rir_scene_add(outer, rir_scene_get_source(scene)), nullptr);
    EXPECT_EQ(rir_scene_add(scene, rir_scene_get_source(outer)), nullptr);
    EXPECT_EQ(rir_scene_add(scene, rir_scene_get_source(scene)), nullptr);

    // A position other than the default shows that the copy takes over item settings and not just
    // the sources.
    const vec2 p{7, 8};
    rir_sceneitem_set_pos(ia, &p);
    rir_scene_t *refs = rir_scene_duplicate(scene, "ids copy", RIR_SCENE_DUP_REFS);
    rir_sceneitem_t *copy = rir_scene_find_source(refs, "ids a");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(rir_sceneitem_get_source(copy), a) << "a reference copy shares the sources";
    vec2 got;
    rir_sceneitem_get_pos(copy, &got);
    EXPECT_FLOAT_EQ(got.x, 7.0f);
    rir_scene_t *deep = rir_scene_duplicate(scene, "ids deep", RIR_SCENE_DUP_PRIVATE_COPY);
    // Found through the id of the original item, so a duplicate has to keep item ids. The source
    // may not be the same one, as the check below shows.
    rir_sceneitem_t *deep_item = rir_scene_find_sceneitem_by_id(deep, rir_sceneitem_get_id(ia));
    ASSERT_NE(deep_item, nullptr);
    EXPECT_NE(rir_sceneitem_get_source(deep_item), a) << "a full copy duplicates the sources";
    EXPECT_TRUE(rir_obj_is_private(rir_scene_get_source(deep)));

    EXPECT_TRUE(vex_is_alive(deep));
    EXPECT_TRUE(vex_is_alive(deep_item));
    for (rir_scene_t *s : {outer, refs, deep, scene})
        rir_scene_release(s);
    // Release alone only queues the destruction; the pointer counts as dead once the queue has
    // been worked off.
    rir_wait_for_destroy_queue();
    EXPECT_FALSE(vex_is_alive(deep)) << "a released scene is gone";
    rir_source_release(a);
    rir_source_release(b);
}

TEST_F(Scenes, GroupBookkeeping)
{
    rir_scene_t *scene = rir_scene_create("groups");
    rir_source_t *a = make_pattern("g a");
    rir_source_t *b = make_pattern("g b");
    rir_sceneitem_t *ia = rir_scene_add(scene, a);
    rir_sceneitem_t *ib = rir_scene_add(scene, b);
    rir_sceneitem_t *group = rir_scene_add_group(scene, "empty group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(rir_scene_get_group(scene, "empty group"), group);
    // A group takes its size from its children, so without any it is 0 wide.
    EXPECT_EQ(rir_source_get_width(rir_sceneitem_get_source(group)), 0u);

    rir_sceneitem_group_add_item(group, ia);
    // Joining a group moves the item itself into the group's inner scene; the pointer ia stays
    // valid and now reports that scene.
    EXPECT_EQ(rir_sceneitem_get_scene(ia), rir_sceneitem_group_get_scene(group));
    // The plain lookup searches just the top level, while the recursive one below also goes into
    // groups.
    EXPECT_EQ(rir_scene_find_source(scene, "g a"), nullptr);
    EXPECT_EQ(rir_scene_find_source_recursive(scene, "g a"), ia);
    EXPECT_EQ(rir_source_get_width(rir_sceneitem_get_source(group)), 40u);

    // Deferred resizing: the size follows only at the end.
    rir_sceneitem_defer_group_resize_begin(group);
    // Moves the only child 100 pixels to the right while resizing is held back.
    const vec2 far{100, 0};
    rir_sceneitem_set_pos(ia, &far);
    EXPECT_EQ(rir_source_get_width(rir_sceneitem_get_source(group)), 40u);
    rir_sceneitem_defer_group_resize_end(group);
    // The child now covers 100..140, so the box is still 40 wide. The group takes over the offset,
    // which is why its own position becomes 100 below.
    EXPECT_EQ(rir_source_get_width(rir_sceneitem_get_source(group)), 40u) << "one item: the box moves, not grows";
    vec2 gpos;
    rir_sceneitem_get_pos(group, &gpos);
    EXPECT_FLOAT_EQ(gpos.x, 100.0f);

    // Each entry pairs a parent group with an item, and null means the top level. The second entry
    // therefore moves ib into the group as part of the reordering.
    rir_sceneitem_order_info order[] = {{nullptr, group}, {group, ib}};
    EXPECT_TRUE(rir_scene_reorder_items2(scene, order, 2));
    EXPECT_EQ(rir_sceneitem_get_scene(ib), rir_sceneitem_group_get_scene(group));

    rir_sceneitem_group_remove_item(group, ib);
    EXPECT_EQ(rir_sceneitem_get_scene(ib), scene);
    // An item taken out of a group lands directly above it in the parent scene.
    EXPECT_EQ(rir_sceneitem_get_order_position(ib), rir_sceneitem_get_order_position(group) + 1);

    // Removing the group removes its scene and its children.
    rir_sceneitem_remove(group);
    EXPECT_EQ(rir_scene_find_source_recursive(scene, "g a"), nullptr);
    // The name lookup that follows is meaningful only after the group's source has really been
    // destroyed.
    rir_wait_for_destroy_queue();
    EXPECT_EQ(rir_get_source_by_name("empty group"), nullptr);
    rir_source_release(a);
    rir_source_release(b);
    rir_scene_release(scene);
}

// ---- transitions and channels ---------------------------------------------------------------

rir_scene_t *solid_scene(const char *name, uint32_t argb)
{
    // The caller owns the returned scene and has to release it.
    rir_scene_t *scene = rir_scene_create_private(name);
    // 64x36 fills the canvas of the transition tests. On the larger canvas of the render loop test
    // it leaves the right and bottom edges empty.
    rir_source_t *fill = make_pattern((std::string(name) + " fill").c_str(), 64, 36, argb);
    rir_scene_add(scene, fill);
    // The scene item holds its own reference, so the source lives on with the scene.
    rir_source_release(fill);
    return scene;
}

TEST_F(Scenes, CutAndFadeTransitions)
{
    rir_video_info ovi{};
    ovi.fps_num = 30;
    ovi.fps_den = 1;
    ovi.base_width = ovi.output_width = 64;
    ovi.base_height = ovi.output_height = 36;
    ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);

    rir_scene_t *red = solid_scene("red", 0xFFFF0000);
    rir_scene_t *blue = solid_scene("blue", 0xFF0000FF);
    // Private sources stay out of the public source list, yet the transition lookup below has to
    // find them.
    rir_source_t *cut = rir_source_create_private("cut_transition", "Cut", nullptr);
    rir_source_t *fade = rir_source_create_private("fade_transition", "Fade", nullptr);
    // A fixed transition ignores the requested duration: the 300 ms passed to the cut below have
    // no effect.
    EXPECT_TRUE(rir_transition_fixed(cut));
    EXPECT_FALSE(rir_transition_fixed(fade));
    rir_source_t *found = rir_get_transition_by_name("Fade");
    EXPECT_EQ(found, fade) << "private transitions are found by name";
    // The lookup returns a new reference, as rir_transition_get_active_source does below; each one
    // has to be released.
    rir_source_release(found);
    EXPECT_EQ(rir_get_transition_by_name("red"), nullptr) << "a scene is not a transition";

    int stops = 0;
    auto on_stop = [](void *param, calldata_t *) { ++*static_cast<int *>(param); };
    signal_handler_connect(rir_source_get_signal_handler(cut), "transition_stop", on_stop, &stops);
    rir_transition_set(cut, rir_scene_get_source(red));
    EXPECT_TRUE(rir_transition_start(cut, RIR_TRANSITION_MODE_AUTO, 300, rir_scene_get_source(blue)));
    rir_source_t *active = rir_transition_get_active_source(cut);
    EXPECT_EQ(active, rir_scene_get_source(blue));
    rir_source_release(active);
    // The cut ends within the start call, so the stop has been signalled without any frame being
    // rendered.
    EXPECT_EQ(stops, 1);
    expect_pixels(render_source(cut, 64, 36), {{10, 10, kBlue}}, 3, "cut");

    rir_transition_set(fade, rir_scene_get_source(red));
    // Being on an output channel makes the fade active, and with it the sources it shows. Without
    // this the activity checks below would fail.
    rir_set_output_source(0, fade);
    EXPECT_TRUE(rir_source_active(rir_scene_get_source(red)));
    EXPECT_TRUE(rir_transition_start(fade, RIR_TRANSITION_MODE_MANUAL, 1000, rir_scene_get_source(blue)));
    EXPECT_TRUE(rir_source_active(rir_scene_get_source(blue))) << "both sides show while fading";
    rir_enter_graphics(); // keep the render thread from ending the fade between the calls
    rir_transition_set_manual_time(fade, 0.5f);
    // Half of 255 is 127.5, which gives about 128 for both red and blue; the tolerance of 3
    // absorbs rounding.
    expect_pixels(render_source(fade, 64, 36), {{10, 10, qRgb(128, 0, 128)}}, 3, "half way");
    // Manual time may also go backwards. At 0.25 red keeps 0.75 * 255 = 191 and blue reaches 0.25
    // * 255 = 64.
    rir_transition_set_manual_time(fade, 0.25f);
    expect_pixels(render_source(fade, 64, 36), {{10, 10, qRgb(191, 0, 64)}}, 3, "a quarter");
    rir_leave_graphics();
    // Reaching 1.0 completes a manual transition: blue becomes the one active source and red is
    // let go.
    rir_transition_set_manual_time(fade, 1.0f);
    active = rir_transition_get_active_source(fade);
    EXPECT_EQ(active, rir_scene_get_source(blue));
    rir_source_release(active);
    EXPECT_FALSE(rir_source_active(rir_scene_get_source(red))) << "the old side stops at the end";

    // An automatic fade ends by itself on the render thread; interrupt ends one at once.
    int fade_stops = 0;
    // Connected after the manual fade has ended, so that its stop is not counted here.
    signal_handler_connect(rir_source_get_signal_handler(fade), "transition_stop", on_stop, &fade_stops);
    EXPECT_TRUE(rir_transition_start(fade, RIR_TRANSITION_MODE_AUTO, 100, rir_scene_get_source(red)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fade_stops != 0; }, 10000));
    EXPECT_EQ(fade_stops, 1);
    // A minute is far longer than the test runs, so the stop counted below can come only from the
    // interrupt.
    EXPECT_TRUE(rir_transition_start(fade, RIR_TRANSITION_MODE_AUTO, 60000, rir_scene_get_source(blue)));
    EXPECT_TRUE(rir_transition_interrupt(fade)) << "a running fade is cut short";
    active = rir_transition_get_active_source(fade);
    // Interrupting jumps to the destination; it does not go back to the old source.
    EXPECT_EQ(active, rir_scene_get_source(blue));
    rir_source_release(active);
    EXPECT_EQ(fade_stops, 2);
    // With nothing running the call returns false and raises no further stop signal.
    EXPECT_FALSE(rir_transition_interrupt(fade)) << "nothing runs any more";
    EXPECT_EQ(fade_stops, 2);

    // Fading to nothing fades to transparent.
    EXPECT_TRUE(rir_transition_start(fade, RIR_TRANSITION_MODE_MANUAL, 1000, nullptr));
    rir_enter_graphics();
    rir_transition_set_manual_time(fade, 0.5f);
    // Nothing takes the place of blue, so it drops to half strength over black: 0.5 * 255 is about
    // 128.
    expect_pixels(render_source(fade, 64, 36), {{10, 10, qRgb(0, 0, 128)}}, 3, "blue half faded out");
    rir_leave_graphics();
    rir_transition_set_manual_time(fade, 1.0f);
    // With null as the destination, a finished fade holds no source at all.
    EXPECT_EQ(rir_transition_get_active_source(fade), nullptr);
    expect_pixels(render_source(fade, 64, 36), {{10, 10, kBlack}}, 3, "faded out");

    rir_set_output_source(0, nullptr);
    EXPECT_FALSE(rir_source_active(rir_scene_get_source(blue)));
    rir_source_release(cut);
    rir_source_release(fade);
    rir_scene_release(red);
    rir_scene_release(blue);
}

TEST_F(Scenes, SwipeAndSlideMoveThePicturesTheirDirectionSays)
{
    rir_video_info ovi{};
    ovi.fps_num = 30;
    ovi.fps_den = 1;
    ovi.base_width = ovi.output_width = 64;
    ovi.base_height = ovi.output_height = 36;
    ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
    rir_scene_t *red = solid_scene("red", 0xFFFF0000);
    rir_scene_t *blue = solid_scene("blue", 0xFF0000FF);

    // Half way the pictures have moved half of the way (the easing is symmetric): one
    // pixel on each side of the seam tells where each picture is.
    struct Case
    {
        // The coordinates are probes on a 64x36 canvas at half time, with the seam at x = 32 or y
        // = 18. For a slide to the left red covers -32..32 and blue 32..64, so 20 is red and 44 is
        // blue. Moving down, blue comes in from the top, so y = 6 is blue and y = 30 red.
        const char *id, *settings;
        int red_x, red_y, blue_x, blue_y;
    } cases[] = {
        {"slide_transition", "{}", 20, 18, 44, 18},
        {"slide_transition", R"({"direction": "right"})", 44, 18, 20, 18},
        {"slide_transition", R"({"direction": "down"})", 32, 30, 32, 6},
        {"swipe_transition", R"({"direction": "up"})", 32, 6, 32, 30},
        {"swipe_transition", R"({"direction": "left", "swipe_in": true})", 20, 18, 44, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.settings);
        rir_data_t *settings = rir_data_create_from_json(c.settings);
        rir_source_t *tr = rir_source_create_private(c.id, "moving", settings);
        // The transition has taken what it needs from the settings during creation.
        rir_data_release(settings);
        ASSERT_NE(tr, nullptr);
        EXPECT_FALSE(rir_transition_fixed(tr));
        rir_transition_set(tr, rir_scene_get_source(red));
        ASSERT_TRUE(rir_transition_start(tr, RIR_TRANSITION_MODE_MANUAL, 1000, rir_scene_get_source(blue)));
        rir_enter_graphics();
        rir_transition_set_manual_time(tr, 0.5f);
        expect_pixels(render_source(tr, 64, 36), {{c.red_x, c.red_y, kRed}, {c.blue_x, c.blue_y, kBlue}}, 3,
                      "half way");
        // Even without easing a tenth of the way is 6.4 of 64 pixels across or 3.6 of 36 down, far
        // from the centre at (32, 18).
        rir_transition_set_manual_time(tr, 0.1f);
        expect_pixels(render_source(tr, 64, 36), {{32, 18, kRed}}, 3, "the old picture still covers the middle");
        rir_leave_graphics();
        rir_transition_set_manual_time(tr, 1.0f);
        // Two opposite corners: both blue means that no strip of the old picture is left on any
        // side.
        expect_pixels(render_source(tr, 64, 36), {{2, 2, kBlue}, {61, 33, kBlue}}, 3, "at the end");
        // A new transition is created for each case, so no state carries over from one direction
        // to the next.
        rir_source_release(tr);
    }
    rir_scene_release(red);
    rir_scene_release(blue);
}

TEST_F(Scenes, OutputChannelsHoldAndSignalTheirSources)
{
    rir_source_t *a = make_pattern("channel a");
    rir_source_t *b = make_pattern("channel b");
    struct Change
    {
        // No real channel, so a signal that never came cannot be mistaken for one about channel 0.
        long long channel = -1;
        void *source = nullptr;
        void *prev = nullptr;
        int count = 0;
    } change;
    // Captures nothing, so it converts to the same function pointer for connecting and
    // disconnecting; the handler needs that pointer and the same parameter to find the entry
    // again.
    auto on_change = [](void *param, calldata_t *cd) {
        auto *c = static_cast<Change *>(param);
        c->channel = calldata_int(cd, "channel");
        c->source = calldata_ptr(cd, "source");
        c->prev = calldata_ptr(cd, "prev_source");
        ++c->count;
    };
    signal_handler_connect(rir_get_signal_handler(), "channel_change", on_change, &change);
    rir_set_output_source(3, a);
    EXPECT_EQ(change.channel, 3);
    EXPECT_EQ(change.source, a);
    // Setting the source that is already there raises no signal, so the count stays at 1.
    rir_set_output_source(3, a); // unchanged
    EXPECT_EQ(change.count, 1);
    rir_set_output_source(3, b);
    EXPECT_EQ(change.prev, a);
    // Replacing a source in a channel deactivates the old one and activates the new one.
    EXPECT_FALSE(rir_source_active(a));
    EXPECT_TRUE(rir_source_active(b));
    rir_source_t *got = rir_get_output_source(3);
    EXPECT_EQ(got, b);
    rir_source_release(got);
    // Valid channels run from 0 to MAX_CHANNELS - 1, so this is the first index out of range.
    EXPECT_EQ(rir_get_output_source(MAX_CHANNELS), nullptr);
    rir_set_output_source(MAX_CHANNELS, a); // out of range: ignored
    // The two changes are nothing to a, and a to b.
    EXPECT_EQ(change.count, 2);

    // The channel keeps its own reference.
    rir_source_release(b);
    rir_wait_for_destroy_queue();
    got = rir_get_output_source(3);
    EXPECT_EQ(got, b);
    rir_source_release(got);
    // Drops the last reference to b, so b needs no release of its own at the end.
    rir_set_output_source(3, nullptr);
    // The handler is global and outlives this test, while change is a local variable that must not
    // be written to afterwards.
    signal_handler_disconnect(rir_get_signal_handler(), "channel_change", on_change, &change);
    rir_source_release(a);
}

// ---- the render loop -------------------------------------------------------------------------

std::atomic<int> g_ticks{0};
// Written by the tick callback on the render thread and read by the test, hence atomic.
std::atomic<float> g_tick_seconds{0.0f};

TEST_F(Scenes, RenderLoopProducesFramesAndCountsThem)
{
    rir_video_info bad{};
    bad.fps_num = 0;
    bad.fps_den = 1;
    bad.base_width = 64;
    bad.base_height = 36;
    EXPECT_EQ(rir_reset_video(&bad), RIR_VIDEO_INVALID_PARAM);
    // Repairs the rate, so that the zero width is the only thing left to reject.
    bad.fps_num = 30;
    bad.base_width = 0;
    EXPECT_EQ(rir_reset_video(&bad), RIR_VIDEO_INVALID_PARAM);
    EXPECT_EQ(rir_reset_video(nullptr), RIR_VIDEO_INVALID_PARAM);

    rir_video_info ovi{};
    ovi.fps_num = 60;
    ovi.fps_den = 1;
    // Base and output sizes differ on purpose: the main texture has to use 96x54, the video output
    // 48x27.
    ovi.base_width = 96;
    ovi.base_height = 54;
    ovi.output_width = 48;
    ovi.output_height = 27;
    ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
    rir_video_info got{};
    ASSERT_TRUE(rir_get_video_info(&got));
    EXPECT_EQ(got.base_width, 96u);
    EXPECT_EQ(got.output_width, 48u);
    // Integer division: 1000000000 / 60 gives 16666666 ns, with the fraction dropped.
    EXPECT_EQ(rir_get_frame_interval_ns(), 1000000000ull / 60);
    video_t *video = rir_get_video();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video_output_get_width(video), 48u);
    EXPECT_DOUBLE_EQ(video_output_get_frame_rate(video), 60.0);

    rir_scene_t *scene = solid_scene("loop", 0xFF00FF00);
    rir_set_output_source(0, rir_scene_get_source(scene));
    g_ticks = 0;
    auto tick = [](void *, float seconds) {
        g_ticks.fetch_add(1);
        g_tick_seconds = seconds;
    };
    rir_add_tick_callback(tick, nullptr);
    // Waits for both counters, since frames may already have been produced before the callback was
    // added.
    EXPECT_TRUE(QTest::qWaitFor([] { return rir_get_total_frames() >= 10 && g_ticks.load() >= 10; }, 20000));
    rir_remove_tick_callback(tick, nullptr);
    // Read after the removal, so a tick that was still under way is included and any later one
    // shows up as a difference.
    const int ticks_after_remove = g_ticks.load();
    EXPECT_GE(rir_get_total_frames(), 10u);
    EXPECT_GE(video_output_get_total_frames(video), 10u);
    EXPECT_GT(rir_get_average_frame_time_ns(), 0u);
    EXPECT_LE(rir_get_lagged_frames(), rir_get_total_frames() * 1000) << "lag is counted in frame slots";
    EXPECT_GT(g_tick_seconds.load(), 0.0f);

    // The main texture holds the program.
    rir_enter_graphics();
    gs_texture_t *main = rir_get_main_texture();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(gs_texture_get_width(main), 96u);
    // A texture cannot be read directly by the CPU. The staging surface takes a copy, and its size
    // has to match the main texture.
    gs_stagesurf_t *stage = gs_stagesurface_create(96, 54, GS_BGRA);
    gs_stage_texture(stage, main);
    uint8_t *data = nullptr;
    uint32_t linesize = 0;
    ASSERT_TRUE(gs_stagesurface_map(stage, &data, &linesize));
    // The image wraps the mapped memory without copying it, so it may be used only until the unmap
    // below. linesize is passed because rows can be padded beyond 96 * 4 bytes.
    const QImage frame(data, 96, 54, int(linesize), QImage::Format_ARGB32_Premultiplied);
    // The 64x36 fill sits at the origin of the 96x54 canvas: (10, 10) is inside it, (80, 45) is
    // past both edges.
    expect_pixels(frame, {{10, 10, kGreen}, {80, 45, kBlack}}, 3, "program on the main texture");
    gs_stagesurface_unmap(stage);
    gs_stagesurface_destroy(stage);
    rir_leave_graphics();

    // About six frames at 60 fps, enough for a callback that is still registered to run again.
    QThread::msleep(100);
    EXPECT_EQ(g_ticks.load(), ticks_after_remove) << "a removed tick callback is not called again";
    rir_set_output_source(0, nullptr);
    rir_scene_release(scene);
}

TEST_F(Scenes, LaggedFramesAreCountedOnlyWhileRenderDropIsOn)
{
    rir_video_info ovi{};
    ovi.fps_num = 60;
    ovi.fps_den = 1;
    ovi.base_width = ovi.output_width = 32;
    ovi.base_height = ovi.output_height = 18;
    ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
    // A tick that takes three frame slots lags every frame.
    auto slow_tick = [](void *, float) { QThread::msleep(50); };
    auto frames_after = [](uint32_t count) {
        // Relative to the current total, because frames rendered earlier are already in the
        // counter.
        const uint32_t until = rir_get_total_frames() + count;
        return QTest::qWaitFor([until] { return rir_get_total_frames() >= until; }, 20000);
    };

    // Switched off before the slow tick is added, so that its delays do not count from the start.
    vex_enable_render_drop(false);
    rir_add_tick_callback(slow_tick, nullptr);
    ASSERT_TRUE(frames_after(2)); // a frame under way when it was switched off may still count
    // Taken after the two settling frames; the checks below compare against this value, not
    // against zero.
    const uint32_t paused_from = rir_get_lagged_frames();
    ASSERT_TRUE(frames_after(5));
    EXPECT_EQ(rir_get_lagged_frames(), paused_from) << "no lag is counted while paused";

    vex_enable_render_drop(true);
    ASSERT_TRUE(frames_after(5));
    // A slot at 60 fps is about 16.7 ms, so a tick of 50 ms makes a frame miss at least one. Five
    // such frames add at least 5.
    EXPECT_GE(rir_get_lagged_frames(), paused_from + 5) << "each slow frame counts its missed slots again";
    // Without the removal the callback would go on slowing down the render loop for the tests that
    // follow.
    rir_remove_tick_callback(slow_tick, nullptr);
}

} // namespace
