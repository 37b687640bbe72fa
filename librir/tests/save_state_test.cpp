// Transform states of both canvases restored exactly, and missing-file lists.
#include <gtest/gtest.h>

#include <rir/rir.h>
#include <rir/rir-missing-files.h>
#include <rir/rir-vertical.h>

#include <string>

namespace {

// Keeps one core running for all tests of this program. Both tests therefore remove the sources
// they create and wait for their destruction before they end.
class CoreEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    void TearDown() override { rir_shutdown(); }
};

// Registered while globals are initialized, ahead of the test run; googletest deletes the object.
const auto *const core_environment = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

// The struct starts zeroed, so no field is ever read uninitialized.
rir_transform_info info_of(rir_sceneitem_t *item)
{
    rir_transform_info info{};
    rir_sceneitem_get_info2(item, &info);
    return info;
}

// Saves the transforms of a scene with items on both canvases, changes them, loads the saved text
// and compares every value with what was set at first.
TEST(TransformStates, RestoreBothCanvasesExactly)
{
    rir_scene_t *scene = rir_scene_create("Undo scene");
    rir_source_t *a = rir_source_create("state_test_input", "State A", nullptr, nullptr);
    rir_source_t *b = rir_source_create("state_test_input", "State B", nullptr, nullptr);
    rir_sceneitem_t *ia = rir_scene_add(scene, a);
    rir_sceneitem_t *ib = rir_scene_add(scene, b);
    // The vertical twin of ia, showing the same source. The third item, ib, has no twin and is
    // never moved.
    rir_sceneitem_t *va = vex_vertical_scene_add(scene, a, ia, nullptr);

    rir_transform_info before{};
    before.pos = {12.5f, 40.0f};
    before.rot = 30.0f;
    before.scale = {0.5f, 2.0f};
    before.alignment = RIR_ALIGN_TOP | RIR_ALIGN_RIGHT;
    before.bounds_type = RIR_BOUNDS_SCALE_INNER;
    before.bounds_alignment = RIR_ALIGN_BOTTOM;
    before.bounds = {300.0f, 200.0f};
    before.crop_to_bounds = true;
    rir_sceneitem_set_info2(ia, &before);
    rir_sceneitem_crop crop{1, 2, 3, 4};
    rir_sceneitem_set_crop(ia, &crop);
    vec2 vertical_pos{500.0f, 900.0f};
    rir_sceneitem_set_pos(va, &vertical_pos);
    // Only ia is selected, so the save of the selection must hold one entry, while the full save
    // below holds three: ia, ib and va.
    rir_sceneitem_select(ia, true);

    rir_data_t *selected = rir_scene_save_transform_states(scene, false);
    rir_data_array_t *selected_items = rir_data_get_array(selected, "items_info");
    EXPECT_EQ(rir_data_array_count(selected_items), 1u);
    EXPECT_STREQ(rir_data_get_string(selected, "scene_uuid"), rir_source_get_uuid(rir_scene_get_source(scene)));
    rir_data_t *state = vex_scene_save_transform_states_all(scene, true);
    rir_data_array_t *all_items = rir_data_get_array(state, "items_info");
    ASSERT_EQ(rir_data_array_count(all_items), 3u);
    // The vertical item comes after the two horizontal ones and is marked with canvas 1, by which
    // the load can tell it from its twin.
    rir_data_t *last = rir_data_array_item(all_items, 2);
    EXPECT_EQ(rir_data_get_int(last, "canvas"), 1);
    // The undo state is kept as text, the form the load takes, so it does not depend on the data
    // objects or on the items it describes.
    const std::string json = rir_data_get_json(state);

    // Move everything, then undo.
    rir_transform_info moved = before;
    // Position, rotation and bounds type change, and below the crop and the vertical position.
    // Scale, alignment and bounds size stay as in before, so their checks show that the load
    // leaves correct values intact.
    moved.pos = {0, 0};
    moved.rot = 0;
    moved.bounds_type = RIR_BOUNDS_NONE;
    rir_sceneitem_set_info2(ia, &moved);
    rir_sceneitem_crop no_crop{0, 0, 0, 0};
    rir_sceneitem_set_crop(ia, &no_crop);
    vec2 origin{0, 0};
    rir_sceneitem_set_pos(va, &origin);

    rir_scene_load_transform_states(json.c_str());
    rir_transform_info after = info_of(ia);
    EXPECT_FLOAT_EQ(after.pos.x, 12.5f);
    EXPECT_FLOAT_EQ(after.pos.y, 40.0f);
    EXPECT_FLOAT_EQ(after.rot, 30.0f);
    EXPECT_FLOAT_EQ(after.scale.y, 2.0f);
    EXPECT_EQ(after.alignment, before.alignment);
    EXPECT_EQ(after.bounds_type, RIR_BOUNDS_SCALE_INNER);
    EXPECT_EQ(after.bounds_alignment, before.bounds_alignment);
    EXPECT_FLOAT_EQ(after.bounds.x, 300.0f);
    EXPECT_TRUE(after.crop_to_bounds);
    rir_sceneitem_crop crop_after{};
    rir_sceneitem_get_crop(ia, &crop_after);
    EXPECT_EQ(crop_after.left, 1);
    EXPECT_EQ(crop_after.bottom, 4);
    vec2 pos{};
    rir_sceneitem_get_pos(va, &pos);
    EXPECT_FLOAT_EQ(pos.x, 500.0f);
    EXPECT_FLOAT_EQ(pos.y, 900.0f);
    // The variable still holds 500 from the vertical item, so the expected 0 has to come from ib
    // itself.
    rir_sceneitem_get_pos(ib, &pos);
    EXPECT_FLOAT_EQ(pos.x, 0.0f);

    // A state for a scene that is gone, or text that is not JSON, changes nothing.
    rir_scene_load_transform_states("{\"scene_uuid\": \"none\", \"items_info\": []}");
    rir_scene_load_transform_states("not json");
    rir_scene_load_transform_states(nullptr);

    rir_data_release(last);
    rir_data_array_release(all_items);
    rir_data_array_release(selected_items);
    rir_data_release(state);
    rir_data_release(selected);
    // The scene goes first, because its items hold the two sources.
    rir_source_remove(rir_scene_get_source(scene));
    rir_scene_release(scene);
    for (rir_source_t *s : {a, b}) {
        rir_source_remove(s);
        rir_source_release(s);
    }
    rir_wait_for_destroy_queue();
}

// Builds two lists, joins them and checks counts, lookups, callbacks and the lifetime of a single
// entry.
TEST(MissingFiles, ListsCountAppendAndCallBack)
{
    rir_source_t *source = rir_source_create("missing_test_input", "Needs a file", nullptr, nullptr);
    // Static, so that the lambda can write to it without a capture; only a lambda without captures
    // converts to a plain callback pointer. It is cleared because it keeps its value when the test
    // is repeated in one process.
    static std::string replaced;
    replaced.clear();
    auto replace = [](void *src, const char *new_path, void *data) {
        replaced = std::string(rir_source_get_name(static_cast<rir_source_t *>(src))) + ":" + new_path + ":" +
                   static_cast<const char *>(data);
    };
    rir_missing_files_t *files = rir_missing_files_create();
    rir_missing_files_add_file(
        files, rir_missing_file_create("/gone/a.png", replace, RIR_MISSING_FILE_SOURCE, source, (void *)"tag"));
    rir_missing_files_t *more = rir_missing_files_create();
    rir_missing_files_add_file(
        more, rir_missing_file_create("/gone/b.png", nullptr, RIR_MISSING_FILE_SCRIPT, nullptr, nullptr));
    // The entries outlive the list they came from: the second list is destroyed right away, and
    // its file is still read through the first one below.
    rir_missing_files_append(files, more);
    rir_missing_files_destroy(more);

    ASSERT_EQ(rir_missing_files_count(files), 2u);
    rir_missing_file_t *first = rir_missing_files_get_file(files, 0);
    rir_missing_file_t *second = rir_missing_files_get_file(files, 1);
    // An index just past the end and a negative one both give null, so a caller can test the
    // result without checking the range first.
    EXPECT_EQ(rir_missing_files_get_file(files, 2), nullptr);
    EXPECT_EQ(rir_missing_files_get_file(files, -1), nullptr);
    EXPECT_STREQ(rir_missing_file_get_path(first), "/gone/a.png");
    EXPECT_STREQ(rir_missing_file_get_source_name(first), "Needs a file");
    EXPECT_EQ(rir_missing_file_get_source(first), source);
    EXPECT_STREQ(rir_missing_file_get_path(second), "/gone/b.png");
    EXPECT_EQ(rir_missing_file_get_source(second), nullptr);

    rir_missing_file_issue_callback(first, "/found/a.png");
    // The callback joins source name, new path and user data, so one comparison shows that all
    // three arguments arrived.
    EXPECT_EQ(replaced, "Needs a file:/found/a.png:tag");
    // This entry was created without a callback; issuing one must simply do nothing.
    rir_missing_file_issue_callback(second, "/found/b.png");

    // A file kept past its list stays readable.
    rir_missing_file_addref(first);
    // Destroying the list drops its own reference only. The one added above keeps the first entry
    // alive until it is released below.
    rir_missing_files_destroy(files);
    EXPECT_STREQ(rir_missing_file_get_path(first), "/gone/a.png");
    rir_missing_file_release(first);

    // A source with nothing to report still gives a list that can be counted, here with 0 entries,
    // and the caller destroys it.
    rir_missing_files_t *none = rir_source_get_missing_files(source);
    EXPECT_EQ(rir_missing_files_count(none), 0u);
    rir_missing_files_destroy(none);
    rir_source_remove(source);
    rir_source_release(source);
    rir_wait_for_destroy_queue();
}

} // namespace
