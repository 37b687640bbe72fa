// Sources: references, weak references, the destroy thread, the type registry and its
// extension table, placeholders, showing/active counts, filters and asynchronous frames.
#include "support/engine-test-support.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace engine_test;

namespace {

// The initialiser does the work: it registers the environment while static objects are set up,
// before any test runs. GoogleTest takes ownership of the pointer, so nothing here deletes it.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

// ---- a type whose destroy callback can be held back, and that counts its callbacks ----

struct Gate
{
    // Guards open and entered. The one condition variable carries both messages: the callback
    // reports that it has entered, and the test reports that the gate is open again, so each side
    // waits with a predicate of its own.
    std::mutex mutex;
    std::condition_variable cv;
    // Starts open, so the destroy callbacks of the other tests pass straight through.
    bool open = true;
    bool entered = false;
};

Gate g_gate;
std::atomic<int> g_destroyed{0};
std::atomic<int> g_activates{0}, g_deactivates{0}, g_shows{0}, g_hides{0};
// A plain variable, unlike the counters: the test reads it after waiting for the destroy queue,
// when the callback that wrote it has finished.
std::thread::id g_destroy_thread;
// It is -1 until a first destroy has run, then 1 or 0 from the latest one. SetUp does not reset
// it.
std::atomic<int> g_wait_inside_destroy{-1}; // what rir_wait_for_destroy_queue said inside a destroy

struct Counted
{
    int unused = 0;
};

// SetUp calls this before each test of the fixture, so the static flag keeps the type from being
// registered twice in one process.
void register_counted_type()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Static, so that the description and the id it points to stay valid after this function
    // returns.
    static rir_source_info info{};
    info.id = "engine_test_counted";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new Counted; };
    info.destroy = [](void *data) {
        // Held to the end of the callback, except while the wait below is blocked, which releases
        // the mutex so that a test can open the gate.
        std::unique_lock lock(g_gate.mutex);
        g_gate.entered = true;
        g_gate.cv.notify_all();
        // With the gate open the predicate is true at once and nothing blocks. With it closed the
        // destroy thread stops here, and the sources released meanwhile stay queued.
        g_gate.cv.wait(lock, [] { return g_gate.open; });
        g_destroy_thread = std::this_thread::get_id();
        // Waiting from the destroy thread must not wait for itself.
        g_wait_inside_destroy = rir_wait_for_destroy_queue() ? 1 : 0;
        delete static_cast<Counted *>(data);
        // Counted last, so a test that sees the number knows that the data is already deleted.
        g_destroyed.fetch_add(1);
    };
    // A fixed size that is not zero, so the source counts as having a picture without drawing one.
    info.get_width = [](void *) { return 10u; };
    info.get_height = [](void *) { return 10u; };
    info.activate = [](void *) { g_activates.fetch_add(1); };
    info.deactivate = [](void *) { g_deactivates.fetch_add(1); };
    info.show = [](void *) { g_shows.fetch_add(1); };
    info.hide = [](void *) { g_hides.fetch_add(1); };
    rir_register_source(&info);
}

class Sources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration comes before the first rir_source_create of the test, which looks the type
        // up by its id.
        register_counted_type();
        // The counters are shared by all tests of the fixture, so each test starts them from zero
        // and can expect absolute numbers.
        g_destroyed = 0;
        g_activates = g_deactivates = g_shows = g_hides = 0;
    }
    // Sources are destroyed on another thread. Draining the queue here keeps a late destroy from
    // this test out of the next test's counters.
    void TearDown() override { rir_wait_for_destroy_queue(); }
};

TEST_F(Sources, ReferencesWeakReferencesAndTheDestroyThread)
{
    rir_source_t *source = rir_source_create("engine_test_counted", "counted", nullptr, nullptr);
    ASSERT_NE(source, nullptr);
    // A weak reference does not keep the source alive, but it is an object of its own that must be
    // released, and it may outlive the source.
    rir_weak_source_t *weak = rir_source_get_weak_source(source);
    EXPECT_FALSE(rir_weak_source_expired(weak));
    EXPECT_TRUE(rir_weak_source_references_source(weak, source));

    // A successful upgrade returns a new strong reference. Without the release below, the later
    // release of source would not be the last one and no destroy would follow.
    rir_source_t *strong = rir_weak_source_get_source(weak);
    EXPECT_EQ(strong, source);
    rir_source_release(strong);

    // Lookups also hand out a reference, which the caller has to give back even when it already
    // holds the same source.
    rir_source_t *by_name = rir_get_source_by_name("counted");
    EXPECT_EQ(by_name, source);
    rir_source_release(by_name);
    rir_source_t *by_uuid = rir_get_source_by_uuid(rir_source_get_uuid(source));
    EXPECT_EQ(by_uuid, source);
    rir_source_release(by_uuid);

    int destroy_signals = 0;
    // The address of a local counter is handed over, so the source must be gone before this
    // function returns. The wait below sees to that.
    signal_handler_connect(
        rir_source_get_signal_handler(source), "destroy",
        [](void *param, calldata_t *) { ++*static_cast<int *>(param); }, &destroy_signals);

    // This drops the last strong reference and queues the destruction. The results may be read
    // only after the queue has drained.
    rir_source_release(source);
    rir_wait_for_destroy_queue();
    EXPECT_EQ(g_destroyed.load(), 1);
    EXPECT_EQ(destroy_signals, 1);
    EXPECT_NE(g_destroy_thread, std::this_thread::get_id()) << "destroyed on the destroy thread";
    EXPECT_TRUE(rir_weak_source_expired(weak));
    // An upgrade of an expired weak reference gives null, so the caller has nothing to release.
    EXPECT_EQ(rir_weak_source_get_source(weak), nullptr);
    EXPECT_EQ(rir_get_source_by_name("counted"), nullptr);
    EXPECT_FALSE(rir_wait_for_destroy_queue()) << "nothing left to destroy";
    rir_weak_source_release(weak);
}

TEST_F(Sources, GetRefIsNullWhileTheSourceWaitsForDestruction)
{
    rir_source_t *first = rir_source_create("engine_test_counted", "first", nullptr, nullptr);
    rir_source_t *second = rir_source_create("engine_test_counted", "second", nullptr, nullptr);
    {
        std::lock_guard lock(g_gate.mutex);
        // Closed before the first release: otherwise the destroy thread could run through both
        // callbacks before the test looks.
        g_gate.open = false;
        // Earlier destroys left this true. Without the reset the wait below would return before
        // first's callback had begun.
        g_gate.entered = false;
    }
    rir_source_release(first); // the destroy thread now waits in first's destroy callback
    {
        std::unique_lock lock(g_gate.mutex);
        // Waits until the destroy thread is really inside first's callback. The time limit turns a
        // thread that never arrives into a failure instead of a hang.
        ASSERT_TRUE(g_gate.cv.wait_for(lock, std::chrono::seconds(10), [] { return g_gate.entered; }));
    }
    rir_source_release(second); // queued behind first: its count is zero, its memory still there
    // A new reference must not revive a source whose count has reached zero, even though its
    // memory can still be read.
    EXPECT_EQ(rir_source_get_ref(second), nullptr);
    EXPECT_FALSE(vex_is_alive(second));
    {
        std::lock_guard lock(g_gate.mutex);
        // The gate has to open before the wait for the queue, because that wait lasts until the
        // callbacks held up behind the gate have finished.
        g_gate.open = true;
    }
    g_gate.cv.notify_all();
    rir_wait_for_destroy_queue();
    EXPECT_EQ(g_destroyed.load(), 2);
    // This is the answer from second's destroy, the last to run. Nothing else was queued by then,
    // so the destroy in progress itself counts as work.
    EXPECT_EQ(g_wait_inside_destroy.load(), 1) << "inside a destroy the queue is busy, and says so at once";
}

TEST_F(Sources, UnknownTypeGivesAPlaceholderThatKeepsItsSettings)
{
    // The record is incomplete on purpose: frame_rate has a numerator and no denominator. The text
    // must come back with the same keys and values, neither filled in nor dropped.
    rir_data_t *settings = rir_data_create_from_json(R"({"device": "cam-1", "frame_rate": {"numerator": 30}})");
    rir_source_t *source = rir_source_create("capture_we_do_not_have", "Camera", settings, nullptr);
    // The source keeps its own hold on the settings, so the test can give up its reference right
    // after creation and still read them back below.
    rir_data_release(settings);
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(rir_source_get_id(source), "capture_we_do_not_have");
    EXPECT_TRUE(rir_source_get_flags(source) & RIR_SOURCE_FLAG_UNREGISTERED_TYPE);
    // No type stands behind the placeholder to report a size, so it is zero and there is nothing
    // to draw.
    EXPECT_EQ(rir_source_get_width(source), 0u);
    // This getter adds a reference, which is why kept is released after the comparison.
    rir_data_t *kept = rir_source_get_settings(source);
    EXPECT_STREQ(rir_data_get_json(kept), R"({"device":"cam-1","frame_rate":{"numerator":30}})");
    rir_data_release(kept);
    EXPECT_FALSE(vex_source_context_data_valid(source));
    rir_source_video_render(source); // draws nothing, and does not crash
    rir_source_release(source);
}

// ---- the registry and the extension table ----------------------------------------------

std::string g_last_method;
// Starts are counted without condition, ends only when the edit was accepted.
std::atomic<int> g_edit_start{0}, g_edit_end_accepted{0};

TEST_F(Sources, ExtensionTableAnswersMethodCallsAndPropertyEdits)
{
    static rir_source_info info{};
    info.id = "engine_test_ext";
    info.type = RIR_SOURCE_TYPE_INPUT;
    // The version becomes part of the registered id: engine_test_ext with version 2 is found as
    // engine_test_ext_v2.
    info.version = 2;
    // The private data is a plain int holding 7, so the value read back through the table proves
    // that the callback got this source's own data.
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(7); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    static vex_source_info ext{};
    // The text is copied into a std::string, because the params object is released before the test
    // ends.
    ext.set_private_data = [](void *, rir_data_t *params) { g_last_method = rir_data_get_string(params, "method"); };
    ext.get_private_data = [](void *data, rir_data_t *params) {
        // Converted to std::string so that the characters are compared and not the pointers. For
        // another method name the object is left as it came.
        if (std::string(rir_data_get_string(params, "method")) == "get_value")
            rir_data_set_int(params, "value", *static_cast<int *>(data));
    };
    ext.properties_edit_start = [](void *, rir_data_t *) { g_edit_start.fetch_add(1); };
    ext.properties_edit_end = [](void *, rir_data_t *, bool accepted) {
        if (accepted)
            g_edit_end_accepted.fetch_add(1);
    };
    // Both structures are static, so the pointers handed over here outlive the test body. The
    // table is tied to the type before the type is registered.
    register_vex_source_info(&info, &ext);
    rir_register_source(&info);

    // The versioned id is the id plus the version; the unversioned one finds it.
    EXPECT_STREQ(rir_get_latest_input_type_id("engine_test_ext"), "engine_test_ext_v2");
    rir_source_t *source = rir_source_create("engine_test_ext_v2", "ext", nullptr, nullptr);
    EXPECT_STREQ(rir_source_get_unversioned_id(source), "engine_test_ext");
    EXPECT_TRUE(vex_source_context_data_valid(source));

    // One object carries the question and the answer: the caller sets method, and the callback
    // adds value beside it.
    rir_data_t *call = rir_data_create();
    rir_data_set_string(call, "method", "get_value");
    vex_source_get_private_data(source, call);
    EXPECT_EQ(rir_data_get_int(call, "value"), 7) << "the answer is written into the same object";
    rir_data_set_string(call, "method", "set_mode");
    vex_source_set_private_data(source, call);
    EXPECT_EQ(g_last_method, "set_mode");
    rir_data_release(call);

    // One start and two ends, of which the first is accepted and the second refused, so both
    // counters must read 1.
    vex_source_properties_edit_start(source);
    vex_source_properties_edit_end(source, true);
    vex_source_properties_edit_end(source, false);
    EXPECT_EQ(g_edit_start.load(), 1);
    EXPECT_EQ(g_edit_end_accepted.load(), 1);

    // A type without a table ignores the calls.
    rir_source_t *plain = make_pattern("plain");
    rir_data_t *call2 = rir_data_create();
    rir_data_set_string(call2, "method", "get_value");
    vex_source_get_private_data(plain, call2);
    // Asks whether the key was set at all, which shows that nobody wrote an answer into the
    // object.
    EXPECT_FALSE(rir_data_has_user_value(call2, "value"));
    rir_data_release(call2);
    rir_source_release(plain);
    rir_source_release(source);

    bool found_filter = false, found_input = false;
    const char *id = nullptr;
    // The enumeration returns false once i is past the last type, which ends the loop. The |=
    // keeps an early match when later ids differ.
    for (size_t i = 0; rir_enum_input_types(i, &id); ++i)
        found_input |= std::string(id) == "engine_test_ext_v2";
    // Here found_filter records whether the list of transitions holds fade_transition.
    for (size_t i = 0; rir_enum_transition_types(i, &id); ++i)
        found_filter |= std::string(id) == "fade_transition";
    EXPECT_TRUE(found_input);
    EXPECT_TRUE(found_filter) << "the core's own transitions are registered";
}

TEST_F(Sources, ShowingAndActiveFollowScenesItemsAndChannels)
{
    rir_scene_t *scene = rir_scene_create("active scene");
    rir_source_t *source = rir_source_create("engine_test_counted", "child", nullptr, nullptr);
    // The scene shows the source through this item. Being in a scene does not make the source
    // active as long as the scene itself is on no channel.
    rir_sceneitem_t *item = rir_scene_add(scene, source);
    EXPECT_FALSE(rir_source_active(source));

    int global_activates = 0;
    // Kept in a variable because the disconnect below needs the same function pointer and the same
    // parameter as the connect.
    auto count = [](void *param, calldata_t *cd) {
        if (calldata_ptr(cd, "source") != nullptr)
            ++*static_cast<int *>(param);
    };
    signal_handler_connect(rir_get_signal_handler(), "source_activate", count, &global_activates);

    // Putting the scene on channel 0 activates the scene and, through the visible item, the child.
    // That makes two global signals and one activate callback of the counted type.
    rir_set_output_source(0, rir_scene_get_source(scene));
    EXPECT_TRUE(rir_source_active(source));
    EXPECT_TRUE(rir_source_showing(source));
    EXPECT_EQ(g_activates.load(), 1);
    EXPECT_EQ(g_shows.load(), 1);

    // A second parent showing the source does not activate it again.
    rir_source_inc_showing(rir_scene_get_source(scene));
    EXPECT_EQ(g_shows.load(), 1);
    rir_source_dec_showing(rir_scene_get_source(scene));
    EXPECT_TRUE(rir_source_showing(source));

    // Hiding the item takes away the child's only path to the channel, so it is deactivated and
    // hidden while the scene stays active.
    rir_sceneitem_set_visible(item, false);
    EXPECT_FALSE(rir_source_active(source));
    EXPECT_EQ(g_deactivates.load(), 1);
    rir_sceneitem_set_visible(item, true);
    EXPECT_EQ(g_activates.load(), 2);

    rir_sceneitem_remove(item);
    EXPECT_FALSE(rir_source_active(source));
    EXPECT_FALSE(rir_source_showing(source));
    // One hide came from making the item invisible, the other from removing it after it was shown
    // again.
    EXPECT_EQ(g_hides.load(), 2);

    // The scene is still active until the channel is cleared. The child has already left it and
    // gets no further callbacks.
    rir_set_output_source(0, nullptr);
    EXPECT_FALSE(rir_source_active(rir_scene_get_source(scene)));
    EXPECT_EQ(global_activates, 3) << "scene once, child twice";
    // The handler points at a local counter, so it must be gone from the global signal handler
    // before the function returns.
    signal_handler_disconnect(rir_get_signal_handler(), "source_activate", count, &global_activates);

    // Counts never go below zero.
    rir_source_dec_active(source);
    rir_source_inc_active(source);
    EXPECT_TRUE(rir_source_active(source));
    rir_source_dec_active(source);
    EXPECT_FALSE(rir_source_active(source));
    rir_source_release(source);
    rir_scene_release(scene);
}

TEST_F(Sources, RemovingASourceTakesItOutOfEveryScene)
{
    rir_scene_t *a = rir_scene_create("scene a");
    rir_scene_t *b = rir_scene_create("scene b");
    rir_source_t *source = make_pattern("shared");
    rir_scene_add(a, source);
    // The same source goes into scene b twice, as two separate items. Removal must find both,
    // which is why two item_remove signals are expected from b.
    rir_scene_add(b, source);
    rir_scene_add(b, source);
    int removes = 0;
    signal_handler_connect(
        rir_source_get_signal_handler(rir_scene_get_source(b)), "item_remove",
        [](void *param, calldata_t *) { ++*static_cast<int *>(param); }, &removes);
    // Removal takes the source out of the scenes but does not drop the test's own reference, so
    // the pointer stays usable until the release below.
    rir_source_remove(source);
    EXPECT_TRUE(rir_source_removed(source));
    EXPECT_EQ(rir_scene_find_source(a, "shared"), nullptr);
    EXPECT_EQ(rir_scene_find_source(b, "shared"), nullptr);
    EXPECT_EQ(removes, 2);
    rir_source_release(source);
    rir_scene_release(a);
    rir_scene_release(b);
}

// ---- filters ------------------------------------------------------------------------------

enum FilterMode { kDraw, kSkip, kHalfWidth };

struct TestFilter
{
    // A plain pointer to the filter's own source, used to find its target and parent. No reference
    // is taken, so destroy has none to release.
    rir_source_t *self;
    FilterMode mode;
};

void register_filter_type()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static rir_source_info info{};
    info.id = "engine_test_filter";
    info.type = RIR_SOURCE_TYPE_FILTER;
    info.output_flags = RIR_SOURCE_VIDEO;
    // The mode is read once, at creation. There is no update callback, so changing the settings
    // later would not change how the filter draws.
    info.create = [](rir_data_t *settings, rir_source_t *source) -> void * {
        return new TestFilter{source, FilterMode(rir_data_get_int(settings, "mode"))};
    };
    info.destroy = [](void *data) { delete static_cast<TestFilter *>(data); };
    // The target is the next link down: another filter, or the source itself. For the source the
    // base width must be asked for, because its normal width is that of the outermost filter and
    // would lead back into this callback. With half over skip over mark the answers run 40 for
    // mark, 40 for skip and 20 for half.
    info.get_width = [](void *data) {
        auto *f = static_cast<TestFilter *>(data);
        rir_source_t *target = rir_filter_get_target(f->self);
        const uint32_t w =
            target == rir_filter_get_parent(f->self) ? rir_source_get_base_width(target) : rir_source_get_width(target);
        return f->mode == kHalfWidth ? w / 2 : w;
    };
    info.get_height = [](void *data) {
        auto *f = static_cast<TestFilter *>(data);
        rir_source_t *target = rir_filter_get_target(f->self);
        return target == rir_filter_get_parent(f->self) ? rir_source_get_base_height(target)
                                                        : rir_source_get_height(target);
    };
    info.video_render = [](void *data, gs_effect_t *) {
        auto *f = static_cast<TestFilter *>(data);
        if (f->mode == kSkip) {
            // Passes the picture below on untouched. The return keeps the yellow corner from being
            // drawn, so a skipped filter leaves no trace.
            rir_source_skip_video_filter(f->self);
            return;
        }
        // Begin renders the picture below into a texture, and end draws that texture with the
        // given effect. Drawing of the filter's own has to wait until after end, or the picture
        // would cover it.
        rir_source_process_filter_begin(f->self, GS_BGRA, 0);
        // These sizes fit the 40 by 20 test pattern: half mode draws it 20 wide, the other drawing
        // mode at full width.
        const uint32_t w = f->mode == kHalfWidth ? 20 : 40;
        // Draws the picture below (squeezed to w), then marks the top-left corner yellow.
        rir_source_process_filter_end(f->self, vex_gs_get_base_effect("Draw"), w, 20);
        gs_effect_t *solid = vex_gs_get_base_effect("Solid");
        vec4 yellow;
        vec4_set(&yellow, 1, 1, 0, 1);
        gs_effect_set_vec4(gs_effect_get_param_by_name(solid, "color"), &yellow);
        // The loop runs the sprite once for each pass of the technique and ends by itself. The
        // sprite has no texture, just a 4 by 4 area in the colour set above.
        while (gs_effect_loop(solid, "Solid"))
            gs_draw_sprite(nullptr, 0, 4, 4);
    };
    rir_register_source(&info);
}

// The mode has to be in the settings before creation, since the create callback reads it. The
// caller owns the returned reference.
rir_source_t *make_filter(const char *name, FilterMode mode)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_int(settings, "mode", mode);
    rir_source_t *f = rir_source_create_private("engine_test_filter", name, settings);
    rir_data_release(settings);
    return f;
}

TEST_F(Sources, FiltersDrawInOrderAndCanBeSkippedDisabledAndReordered)
{
    register_filter_type();
    rir_source_t *source = make_pattern("filtered");
    rir_source_t *mark = make_filter("mark", kDraw);
    rir_source_t *skip = make_filter("skip", kSkip);
    // Each added filter goes on top of those already there: mark draws the source, and skip draws
    // mark.
    rir_source_filter_add(source, mark);
    rir_source_filter_add(source, skip);
    EXPECT_EQ(rir_source_filter_count(source), 2u);
    EXPECT_EQ(rir_filter_get_parent(mark), source);
    EXPECT_EQ(rir_filter_get_target(skip), mark);
    EXPECT_EQ(rir_filter_get_target(mark), source);

    // The first probe lies in mark's 4 by 4 corner, the other two in the red and white parts of
    // the pattern, so both the filter and the picture below are checked.
    const std::vector<Probe> marked = {{1, 1, qRgb(255, 255, 0)}, {10, 5, kRed}, {30, 15, kWhite}};
    expect_pixels(render_source(source, 40, 20), marked, 3, "mark, then skip");

    rir_source_set_enabled(mark, false);
    // With mark disabled the same corner shows the pattern's red again, although mark is still in
    // the chain.
    expect_pixels(render_source(source, 40, 20), {{1, 1, kRed}}, 3, "disabled filter");
    rir_source_set_enabled(mark, true);

    // A filter that changes the size: the source reports the outermost filter's size.
    rir_source_t *half = make_filter("half", kHalfWidth);
    rir_source_filter_add(source, half);
    EXPECT_EQ(rir_source_get_width(source), 20u);
    EXPECT_EQ(rir_source_get_base_width(source), 40u);
    // Column 15 of the squeezed picture corresponds to column 30 of the pattern, which is green.
    // Column 30 now lies outside the 20 pixel width and stays black.
    expect_pixels(render_source(source, 40, 20), {{1, 1, qRgb(255, 255, 0)}, {15, 5, kGreen}, {30, 5, kBlack}}, 3,
                  "squeezed to half width");

    int reorders = 0;
    signal_handler_connect(
        rir_source_get_signal_handler(source), "reorder_filters",
        [](void *param, calldata_t *) { ++*static_cast<int *>(param); }, &reorders);
    // The order mark, skip, half becomes half, mark, skip. Index 0 is therefore the filter applied
    // first, right on the source, and the last index is the outermost one.
    rir_source_filter_set_order(source, half, RIR_ORDER_MOVE_TOP);
    EXPECT_EQ(rir_source_filter_get_index(source, half), 0);
    EXPECT_EQ(rir_source_filter_get_index(source, mark), 1);
    rir_source_filter_set_order(source, half, RIR_ORDER_MOVE_UP); // already first: nothing
    // Moves half back to the end. With the move to the top this makes two real changes and two
    // signals; the step up in between changed nothing and raised none.
    rir_source_filter_set_index(source, half, 2);
    EXPECT_EQ(rir_source_filter_get_index(source, half), 2);
    EXPECT_EQ(reorders, 2);

    // A filter belongs to one source at a time.
    rir_source_t *other = make_pattern("other");
    // mark already has a parent, so the call is refused and other stays without filters.
    rir_source_filter_add(other, mark);
    EXPECT_EQ(rir_source_filter_count(other), 0u);

    rir_source_t *found = rir_source_get_filter_by_name(source, "skip");
    EXPECT_EQ(found, skip);
    rir_source_release(found);

    // The copies are filters of their own. The originals stay with source, which still has three
    // until mark is removed below.
    rir_source_copy_filters(other, source);
    EXPECT_EQ(rir_source_filter_count(other), 3u);

    rir_source_filter_remove(source, mark);
    EXPECT_EQ(rir_filter_get_parent(mark), nullptr);
    EXPECT_EQ(rir_source_filter_count(source), 2u);
    // Adding a filter did not take over the test's reference, so the filters are released here as
    // well as the two sources, mark included although it was removed.
    for (rir_source_t *s : {mark, skip, half, source, other})
        rir_source_release(s);
}

void register_async_type()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static rir_source_info info{};
    info.id = "engine_test_async";
    info.type = RIR_SOURCE_TYPE_INPUT;
    // An asynchronous type has no render or size callbacks here. Its picture and size come from
    // the frames handed to it.
    info.output_flags = RIR_SOURCE_ASYNC_VIDEO;
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    rir_register_source(&info);
}

TEST_F(Sources, AsynchronousFramesShowTheLatestPicture)
{
    register_async_type();
    rir_source_t *source = rir_source_create_private("engine_test_async", "async", nullptr);
    EXPECT_EQ(rir_source_get_width(source), 0u);

    int first_frames = 0;
    auto on_first = [](void *param, calldata_t *) { ++*static_cast<int *>(param); };
    signal_handler_connect(rir_get_signal_handler(), "source_got_first_video_frame", on_first, &first_frames);

    struct FrameCase
    {
        const char *name;
        video_format format;
        // The vectors own the plane bytes and the frame only points into them, so a case must live
        // as long as its frame is in use.
        std::vector<uint8_t> plane0, plane1, plane2;
        uint32_t linesize0, linesize1, linesize2;
        QRgb expected;
    };
    // The luma values for white and black in limited range video. With both chroma values at the
    // neutral 128 the result has no colour.
    const uint8_t y_white = 235, y_black = 16;
    // Eight pixels of one 32-bit value, in memory order.
    auto pixels = [](uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
        std::vector<uint8_t> out;
        for (int i = 0; i < 8; ++i)
            out.insert(out.end(), {b0, b1, b2, b3});
        return out;
    };
    // In BGRX the fourth byte is 0 and must not count as transparency. In BGRA at 128, blue over
    // black gives 255 * 128 / 255 = 128. The two chroma planes of I420 have 2 bytes each for this
    // size, while NV12 keeps the pairs interleaved in one plane of 4 bytes.
    const std::vector<FrameCase> cases = {
        {"BGRX blue, its fourth byte unused", VIDEO_FORMAT_BGRX, pixels(255, 0, 0, 0), {}, {}, 16, 0, 0, kBlue},
        {"BGRA blue at half cover", VIDEO_FORMAT_BGRA, pixels(255, 0, 0, 128), {}, {}, 16, 0, 0, qRgb(0, 0, 128)},
        {"BGRA blue", VIDEO_FORMAT_BGRA, std::vector<uint8_t>(4 * 4 * 2, 0), {}, {}, 16, 0, 0, kBlue},
        {"RGBA red", VIDEO_FORMAT_RGBA, std::vector<uint8_t>(4 * 4 * 2, 0), {}, {}, 16, 0, 0, kRed},
        {"I420 white", VIDEO_FORMAT_I420, std::vector<uint8_t>(4 * 2, y_white), std::vector<uint8_t>(2, 128),
         std::vector<uint8_t>(2, 128), 4, 2, 2, kWhite},
        {"NV12 black",
         VIDEO_FORMAT_NV12,
         std::vector<uint8_t>(4 * 2, y_black),
         std::vector<uint8_t>(4, 128),
         {},
         4,
         4,
         0,
         kBlack},
    };
    // Taken by value, because the zero-filled planes are completed below and the table is const.
    for (FrameCase c : cases) {
        // An alpha of 0 picks out the two cases that were only filled with zeros. The half cover
        // case has 128 there and stays as it is, and BGRX is excluded by its format.
        if ((c.format == VIDEO_FORMAT_BGRA || c.format == VIDEO_FORMAT_RGBA) && c.plane0[3] == 0) {
            for (size_t i = 0; i < c.plane0.size(); i += 4) {
                c.plane0[i + (c.format == VIDEO_FORMAT_BGRA ? 0 : 0)] = 255; // B of BGRA, R of RGBA
                c.plane0[i + 3] = 255;
            }
        }
        rir_source_frame frame{};
        frame.width = 4;
        frame.height = 2;
        frame.format = c.format;
        frame.data[0] = c.plane0.data();
        // Unused planes are passed as null and not as the data pointer of an empty vector.
        frame.data[1] = c.plane1.empty() ? nullptr : c.plane1.data();
        frame.data[2] = c.plane2.empty() ? nullptr : c.plane2.data();
        frame.linesize[0] = c.linesize0;
        frame.linesize[1] = c.linesize1;
        frame.linesize[2] = c.linesize2;
        rir_source_output_video(source, &frame);
        EXPECT_EQ(rir_source_get_width(source), 4u) << c.name;
        // The 4 by 2 picture is drawn into an 8 by 4 target without stretching, so column 1 shows
        // the frame and column 6 stays black.
        expect_pixels(render_source(source, 8, 4), {{1, 1, c.expected}, {6, 1, kBlack}}, 3, c.name);
    }
    // Six frames were sent, in changing formats, yet one signal is expected: a new format does not
    // make a frame a first one.
    EXPECT_EQ(first_frames, 1) << "raised for the first frame only";

    rir_source_output_video(source, nullptr);
    EXPECT_EQ(rir_source_get_width(source), 0u) << "no frame: nothing to show";
    // The picture was cleared (a new file): its next frame is a first one again.
    std::vector<uint8_t> blue = pixels(255, 0, 0, 255);
    rir_source_frame again{};
    again.width = 4;
    again.height = 2;
    again.format = VIDEO_FORMAT_BGRA;
    again.data[0] = blue.data();
    again.linesize[0] = 16;
    // Sent twice, so that the count of 2 shows both that the signal came again and that the second
    // frame did not raise it.
    rir_source_output_video(source, &again);
    rir_source_output_video(source, &again);
    EXPECT_EQ(first_frames, 2) << "raised again for the first frame since the clearing";
    signal_handler_disconnect(rir_get_signal_handler(), "source_got_first_video_frame", on_first, &first_frames);
    rir_source_release(source);
}

// A frame of 3 x 2 pixels of one 32-bit value (memory order B, G, R, A) in rows of `linesize` bytes.
struct KeptFrame
{
    // The elements have 32 bits, so the data starts on a 4 byte boundary, and each value is one
    // pixel when the rows are a multiple of 4 bytes long.
    std::vector<uint32_t> pixels;
    rir_source_frame frame{};
    // Counts the calls of the release callback, so a frame given back twice would show up as 2.
    int released = 0;

    // By default a row has 3 pixels, 12 bytes, and 4 bytes of padding that hold the same colour. A
    // probe in column 3 therefore shows if padding is drawn. The buffer gets 16 * 2 / 4 + 1 = 9
    // values; the extra one covers the rounding down of the division.
    KeptFrame(video_format format, uint32_t value, uint32_t linesize = 16, uint32_t width = 3, uint32_t height = 2)
        : pixels(linesize * height / 4 + 1, value)
    {
        // Points into the vector's own storage. Moving the object keeps that storage and the
        // pointer valid; a copy would still point at the pixels of the object it was made from.
        frame.data[0] = reinterpret_cast<uint8_t *>(pixels.data());
        frame.linesize[0] = linesize;
        frame.width = width;
        frame.height = height;
        frame.format = format;
    }
    void hand_over(rir_source_t *source)
    {
        // The object passes itself as the callback's parameter, so it must stay alive at the same
        // address until the frame has been given back.
        vex_source_output_video_kept(
            source, &frame, [](void *self) { ++static_cast<KeptFrame *>(self)->released; }, this);
    }
};

TEST_F(Sources, KeptFramesAreShownWhereTheyLieAndGivenBackOnceLetGo)
{
    register_async_type();
    rir_source_t *source = rir_source_create_private("engine_test_async", "kept", nullptr);

    // On a little-endian machine the value lies in memory as FF 00 00 FF, which is full blue with
    // a fourth byte of 255.
    KeptFrame blue(VIDEO_FORMAT_BGRX, 0xFF0000FFu);
    blue.hand_over(source);
    EXPECT_EQ(blue.released, 0) << "kept, not copied";
    EXPECT_EQ(rir_source_get_width(source), 3u);
    expect_pixels(render_source(source, 8, 4), {{2, 1, kBlue}, {3, 1, kBlack}}, 0, "opaque kept frame");

    // Straight alpha is premultiplied where it lies; the texture lets go of the last frame once it
    // shows the next.
    KeptFrame red(VIDEO_FORMAT_BGRA, 0x80FF0000u);
    red.hand_over(source);
    EXPECT_EQ(red.pixels[0], 0x80800000u) << "premultiplied in place";
    EXPECT_EQ(blue.released, 0) << "still shown until the next drawing";
    // This drawing makes the texture switch from blue to red, and so blue is given back here and
    // not when red was handed over.
    expect_pixels(render_source(source, 8, 4), {{0, 0, qRgb(128, 0, 0)}, {3, 0, kBlack}}, 1, "translucent kept frame");
    EXPECT_EQ(blue.released, 1);
    EXPECT_EQ(red.released, 0);

    // Frames the core cannot show where they lie are copied and given back at once.
    struct CopyCase
    {
        const char *name;
        KeptFrame frame;
        bool flip;
        std::vector<Probe> expected;
    };
    std::vector<CopyCase> copies;
    // Room for all three cases, so adding one does not relocate those before it.
    copies.reserve(3);
    copies.push_back({"flipped", KeptFrame(VIDEO_FORMAT_BGRX, 0x000000FFu), true, {{2, 1, kBlue}, {3, 1, kBlack}}});
    // One pixel takes 4 of the 6 bytes, so the second row starts at byte 6, which is not a
    // multiple of 4.
    copies.push_back({"rows of 6 bytes",
                      KeptFrame(VIDEO_FORMAT_BGRX, 0xFFFFFFFFu, 6, 1, 2),
                      false,
                      {{0, 1, kWhite}, {1, 1, kBlack}}});
    // The same number as the blue BGRX frame above, but read as RGBA its first byte is red.
    copies.push_back({"RGBA", KeptFrame(VIDEO_FORMAT_RGBA, 0xFF0000FFu), false, {{2, 1, kRed}, {3, 1, kBlack}}});
    for (CopyCase &c : copies) {
        c.frame.frame.flip = c.flip;
        c.frame.hand_over(source);
        // Checked before the drawing: the copy is made while the frame is handed over, and the
        // caller may reuse its memory at once.
        EXPECT_EQ(c.frame.released, 1) << c.name;
        expect_pixels(render_source(source, 8, 4), c.expected, 0, c.name);
    }
    EXPECT_EQ(red.released, 1) << "a copy replaced it";

    // One pixel, kept; given back when the source shows nothing.
    KeptFrame dot(VIDEO_FORMAT_BGRX, 0xFFFFFFFFu, 4, 1, 1);
    dot.hand_over(source);
    expect_pixels(render_source(source, 8, 4), {{0, 0, kWhite}, {1, 0, kBlack}, {0, 1, kBlack}}, 0, "one pixel");
    // Clearing the source is followed by one more drawing, which is when the texture lets go of
    // the kept frame. The count is read after that.
    rir_source_output_video(source, nullptr);
    render_source(source, 8, 4);
    EXPECT_EQ(dot.released, 1);

    // A source with filters gets a copy; a source going away gives its kept frame back.
    register_filter_type();
    rir_source_t *filtered = rir_source_create_private("engine_test_async", "kept filtered", nullptr);
    rir_source_t *mark = make_filter("kept mark", kDraw);
    // The filter is attached before the frame arrives, because that is what decides between
    // copying and keeping.
    rir_source_filter_add(filtered, mark);
    KeptFrame behind_filter(VIDEO_FORMAT_BGRX, 0xFF0000FFu);
    behind_filter.hand_over(filtered);
    EXPECT_EQ(behind_filter.released, 1);
    rir_source_filter_remove(filtered, mark);
    rir_source_release(mark);
    // With the filter gone the same source keeps frames again, and this one is still held when the
    // source is released.
    KeptFrame last(VIDEO_FORMAT_BGRX, 0xFF0000FFu);
    last.hand_over(filtered);
    expect_pixels(render_source(filtered, 8, 4), {{2, 1, kBlue}}, 0, "kept after the filter went");
    rir_source_release(filtered);
    rir_source_release(source);
    // The frame is given back during destruction, on another thread. The wait also keeps last
    // alive until its callback has written to it.
    rir_wait_for_destroy_queue();
    EXPECT_EQ(last.released, 1);
}

} // namespace

namespace {

TEST_F(Sources, RecordsLoadIntoSourcesWithTheirStateAndFilters)
{
    // The record names a registered type, a filter type that nobody registered and a key the
    // loader does not know. The load must succeed all the same.
    rir_data_t *record = rir_data_create_from_json(R"({
        "id": "engine_test_pattern", "name": "loaded", "uuid": "5f0c1d2e-0000-4000-8000-000000000001",
        "settings": {"width": 16, "height": 8},
        "volume": 0.25, "muted": true, "enabled": false, "flags": 2, "mixers": 3, "sync": 1500,
        "private_settings": {"mixerHidden": true},
        "filters": [{"id": "filter_nobody_registered", "name": "kept", "settings": {"strength": 4}}],
        "src_id": "ignored"
    })");
    ASSERT_NE(record, nullptr);
    rir_source_t *source = rir_load_source(record);
    // The loaded source does not depend on the record, so it can be released before anything is
    // checked.
    rir_data_release(record);
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(rir_source_get_uuid(source), "5f0c1d2e-0000-4000-8000-000000000001");
    EXPECT_EQ(rir_source_get_width(source), 16u);
    EXPECT_FLOAT_EQ(rir_source_get_volume(source), 0.25f);
    EXPECT_TRUE(rir_source_muted(source));
    EXPECT_FALSE(rir_source_enabled(source));
    EXPECT_EQ(rir_source_get_flags(source), 2u);
    EXPECT_EQ(rir_source_get_sync_offset(source), 1500);
    rir_data_t *priv = rir_source_get_private_settings(source);
    EXPECT_TRUE(rir_data_get_bool(priv, "mixerHidden"));
    rir_data_release(priv);

    // The unknown filter is kept, with its settings, and draws nothing of its own.
    ASSERT_EQ(rir_source_filter_count(source), 1u);
    rir_source_t *kept = rir_source_get_filter_by_name(source, "kept");
    ASSERT_NE(kept, nullptr);
    rir_data_t *settings = rir_source_get_settings(kept);
    EXPECT_EQ(rir_data_get_int(settings, "strength"), 4);
    rir_data_release(settings);
    rir_source_release(kept);
    // The pattern is now 16 by 8, so these probes fall in its top left and bottom right quarters.
    // They show that the kept filter passes the picture on.
    expect_pixels(render_source(source, 16, 8), {{2, 2, kRed}, {12, 6, kWhite}}, 3, "through the kept filter");

    // A duplicate copies settings, state and filters, under a new uuid.
    rir_source_t *copy = rir_source_duplicate(source, "loaded copy", false);
    // Must be a new object, not a further reference to the same source, or the comparisons below
    // would compare the source with itself.
    ASSERT_NE(copy, source);
    EXPECT_STRNE(rir_source_get_uuid(copy), rir_source_get_uuid(source));
    EXPECT_EQ(rir_source_get_width(copy), 16u);
    EXPECT_TRUE(rir_source_muted(copy));
    EXPECT_EQ(rir_source_filter_count(copy), 1u);
    rir_source_release(copy);
    rir_source_release(source);

    // Without an id there is no type to look up, so loading gives null. That differs from an
    // unknown id, which gives a placeholder.
    rir_data_t *no_id = rir_data_create_from_json(R"({"name": "no id"})");
    EXPECT_EQ(rir_load_source(no_id), nullptr);
    rir_data_release(no_id);
}

} // namespace

// Lookups by name and uuid follow creation, renames, uuids taken from saved
// records, removal and release; of two sources of one name the older wins.
TEST_F(Sources, LookupByNameAndUuidFollowsEveryChange)
{
    // Gives back the lookup's reference before returning, so the result is good for comparing and
    // does not own anything. When nothing is found, the release is called with null.
    auto named = [](const char *name) {
        rir_source_t *found = rir_get_source_by_name(name);
        rir_source_release(found);
        return found;
    };
    auto byUuid = [](const char *uuid) {
        rir_source_t *found = rir_get_source_by_uuid(uuid);
        rir_source_release(found);
        return found;
    };
    rir_source_t *first = rir_source_create("engine_test_counted", "lookup one", nullptr, nullptr);
    rir_source_t *second = rir_source_create("engine_test_counted", "lookup two", nullptr, nullptr);
    // Shares its name with first but is private, so neither the lookup by name nor the one by uuid
    // may return it.
    rir_source_t *hidden = rir_source_create_private("engine_test_counted", "lookup one", nullptr);
    ASSERT_TRUE(first && second && hidden);
    EXPECT_EQ(named("lookup one"), first) << "private sources are not found by name";
    EXPECT_EQ(named("lookup two"), second);
    EXPECT_EQ(byUuid(rir_source_get_uuid(second)), second);
    EXPECT_EQ(byUuid(rir_source_get_uuid(hidden)), nullptr);

    // The renamed second source takes a name the first one has: the older one still wins.
    rir_source_set_name(second, "lookup one");
    EXPECT_EQ(named("lookup two"), nullptr);
    EXPECT_EQ(named("lookup one"), first);
    // Once first gives up the name, second is found under it, so the lookup must not have
    // forgotten the younger source while it was hidden.
    rir_source_set_name(first, "lookup three");
    EXPECT_EQ(named("lookup one"), second);
    EXPECT_EQ(named("lookup three"), first);

    // A loaded record brings its own uuid.
    rir_data_t *record = rir_data_create_from_json(
        R"({"id":"engine_test_counted","name":"lookup loaded","uuid":"0f5e7a2c-1111-4a2b-9c3d-222233334444"})");
    rir_source_t *loaded = rir_load_source(record);
    rir_data_release(record);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(byUuid("0f5e7a2c-1111-4a2b-9c3d-222233334444"), loaded);
    EXPECT_EQ(named("lookup loaded"), loaded);

    // A removed source is not found, even while references keep it.
    const std::string firstUuid = rir_source_get_uuid(first);
    rir_source_remove(first);
    EXPECT_EQ(named("lookup three"), nullptr);
    EXPECT_EQ(byUuid(firstUuid.c_str()), nullptr);

    for (rir_source_t *s : {first, second, hidden, loaded}) {
        // Removing does not drop the reference, so each source also needs its release. For first
        // this is a second removal, which has to do no harm.
        rir_source_remove(s);
        rir_source_release(s);
    }
    // After this wait the sources are destroyed, so the last lookups also show that no entry is
    // left behind for a freed source.
    rir_wait_for_destroy_queue();
    EXPECT_EQ(named("lookup one"), nullptr);
    EXPECT_EQ(byUuid("0f5e7a2c-1111-4a2b-9c3d-222233334444"), nullptr);
}
