// The vertical canvas: vertical scenes and their twin items, enumeration, and rir-render's vertical frame.
#include <gtest/gtest.h>

#include <rir/rir.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-vertical.h>
#include <rir/rir-vertical-reference.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Starts the core once for the whole program, so the tests share its global state and have to
// clean up what they change in it.
class CoreEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    void TearDown() override { rir_shutdown(); }
};

// Registers the environment during static initialisation, before the tests run. GoogleTest takes
// ownership of the object, so it must not be deleted here.
const auto *const core_environment = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

// A public scene with one source shown by two items, one on each canvas. The members are
// initialised in the order they are declared, so scene and input must stay above horizontal, which
// uses both.
struct Twins
{
    rir_scene_t *scene = rir_scene_create("Dual");
    rir_source_t *input = rir_source_create("vertical_test_input", "Twin input", nullptr, nullptr);
    rir_sceneitem_t *horizontal = rir_scene_add(scene, input);
    rir_sceneitem_t *vertical = nullptr;

    Twins()
    {
        rir_data_t *priv = rir_data_create();
        rir_data_set_bool(priv, "mixerHidden", true);
        // Passing the horizontal item makes the new one its twin, which is where the shared uuid
        // comes from. The private settings given here can be read back from the new item.
        vertical = vex_vertical_scene_add(scene, input, horizontal, priv);
        rir_data_release(priv);
    }
    ~Twins()
    {
        // Both sources are marked as removed before the last references held here are dropped. The
        // wait at the end lets destruction finish, so the next test can create the same names
        // again. The item pointers are not released, as the fixture holds no reference of its own
        // to them.
        rir_source_remove(rir_scene_get_source(scene));
        rir_source_remove(input);
        rir_scene_release(scene);
        rir_source_release(input);
        rir_wait_for_destroy_queue();
    }
};

// Twins have one uuid but two ids, so a lookup has to match the pair. The test also checks which
// enumerations show the vertical side.
TEST(VerticalCanvas, TwinItemsShareTheirUuidAndAreFoundByIdAndUuid)
{
    Twins t;
    ASSERT_NE(t.vertical, nullptr);
    EXPECT_EQ(vex_is_vertical_sceneitem(t.horizontal), 0);
    EXPECT_EQ(vex_is_vertical_sceneitem(t.vertical), 1);
    rir_scene_t *vertical_scene = rir_sceneitem_get_scene(t.vertical);
    EXPECT_TRUE(vex_is_vertical_scene(vertical_scene));
    EXPECT_FALSE(vex_is_vertical_scene(t.scene));

    rir_data_t *h = rir_sceneitem_get_private_settings(t.horizontal);
    rir_data_t *v = rir_sceneitem_get_private_settings(t.vertical);
    // Copied into a std::string, so the comparison value does not depend on the settings object
    // staying alive.
    const std::string uuid = rir_data_get_string(h, "uuid");
    EXPECT_FALSE(uuid.empty());
    EXPECT_EQ(uuid, rir_data_get_string(v, "uuid"));
    // A reference-scene name is the caller's to give.
    EXPECT_STREQ(rir_data_get_string(v, "referenceSceneName"), "");
    EXPECT_TRUE(rir_data_get_bool(v, "mixerHidden"));
    rir_data_release(h);
    rir_data_release(v);

    // The two canvases of a scene share its ids: the scene finds either item.
    const int64_t id = rir_sceneitem_get_id(t.vertical);
    // Ids must differ across the canvases, or a lookup through the horizontal scene could not tell
    // the twins apart by id.
    EXPECT_NE(id, rir_sceneitem_get_id(t.horizontal));
    EXPECT_EQ(vex_scene_find_sceneitem_by_id_uuid(vertical_scene, id, uuid.c_str()), t.vertical);
    EXPECT_EQ(vex_scene_find_sceneitem_by_id_uuid(t.scene, id, uuid.c_str()), t.vertical);
    // The id alone is not enough: a right id with a wrong uuid finds nothing.
    EXPECT_EQ(vex_scene_find_sceneitem_by_id_uuid(vertical_scene, id, "another"), nullptr);
    EXPECT_EQ(vex_scene_find_sceneitem_by_id_uuid(t.scene, rir_sceneitem_get_id(t.horizontal), uuid.c_str()),
              t.horizontal);
    // Without a uuid no item is taken, not even the one with that id.
    EXPECT_EQ(vex_scene_find_sceneitem_by_id_uuid(t.scene, rir_sceneitem_get_id(t.horizontal), nullptr), nullptr);
    EXPECT_EQ(vex_scene_find_sceneitem_by_id_uuid(t.scene, rir_sceneitem_get_id(t.horizontal), ""), nullptr);

    // The stock enumeration sees the horizontal list, the product one both.
    int stock = 0;
    // The comma expression counts the item and then yields true, which keeps the walk going.
    rir_scene_enum_items(
        t.scene, [](rir_scene_t *, rir_sceneitem_t *, void *n) { return ++*static_cast<int *>(n), true; }, &stock);
    std::vector<int> kinds;
    vex_scene_enum_items_all(
        t.scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *list) {
            static_cast<std::vector<int> *>(list)->push_back(vex_is_vertical_sceneitem(item));
            return true;
        },
        &kinds);
    EXPECT_EQ(stock, 1);
    // The order matters as well: the horizontal item comes first (0), then the vertical one (1).
    EXPECT_EQ(kinds, (std::vector<int>{0, 1}));

    std::vector<std::string> verticals;
    vex_enum_vertical_scenes(
        [](void *list, rir_source_t *s) {
            static_cast<std::vector<std::string> *>(list)->push_back(rir_source_get_name(s));
            return true;
        },
        &verticals);
    // Expects exactly one entry, so a vertical scene left alive by an earlier test would fail here
    // too. The name is the owner's name with "_vertical" added.
    EXPECT_EQ(verticals, (std::vector<std::string>{"Dual_vertical"}));
    // A vertical scene's own list is not a public source.
    EXPECT_EQ(rir_get_source_by_name("Dual_vertical"), nullptr);
}

// Inside a group the all-canvas walk visits the group's items and the vertical items that joined the
// group (kept in the vertical twin of the group's scene), each with the scene that holds it.
TEST(VerticalCanvas, TheGroupWalkOfBothCanvasesVisitsTheGroupsVerticalItems)
{
    Twins t;
    ASSERT_NE(t.vertical, nullptr);
    rir_sceneitem_t *group = rir_scene_add_group(t.scene, "Both canvases");
    ASSERT_NE(group, nullptr);
    rir_sceneitem_group_add_item(group, t.horizontal);
    // The horizontal item has joined the group just before and is passed along as the sibling of
    // the vertical item.
    vex_rir_sceneitem_group_add_item(group, t.vertical, t.horizontal);
    rir_scene_t *inner = rir_sceneitem_group_get_scene(group);

    // Collects a walk in two parallel lists, the items and whether the scene passed with each is
    // vertical. A stopAfter of 0 never stops the walk, because the size is at least 1 when it is
    // compared.
    struct Visit
    {
        std::vector<rir_sceneitem_t *> items;
        std::vector<bool> verticalScenes;
        size_t stopAfter = 0;
    };
    const auto visit = [](rir_scene_t *owner, rir_sceneitem_t *item, void *param) {
        auto *v = static_cast<Visit *>(param);
        v->items.push_back(item);
        v->verticalScenes.push_back(vex_is_vertical_scene(owner));
        return v->items.size() != v->stopAfter;
    };
    Visit all;
    vex_sceneitem_group_enum_items_all(group, visit, &all);
    EXPECT_EQ(all.items, (std::vector<rir_sceneitem_t *>{t.horizontal, t.vertical}));
    // Read together with the item list: the horizontal item came with a scene that is not
    // vertical, its twin with a vertical one.
    EXPECT_EQ(all.verticalScenes, (std::vector<bool>{false, true}));
    EXPECT_EQ(rir_sceneitem_get_scene(t.horizontal), inner);

    // The main canvas's walk of the group sees only its own item; a callback's false ends the walk.
    Visit own;
    rir_sceneitem_group_enum_items(group, visit, &own);
    EXPECT_EQ(own.items, (std::vector<rir_sceneitem_t *>{t.horizontal}));
    Visit first;
    // The first visit brings the size to 1, which equals stopAfter, so the callback returns false
    // and the twin is not reached.
    first.stopAfter = 1;
    vex_sceneitem_group_enum_items_all(group, visit, &first);
    EXPECT_EQ(first.items, (std::vector<rir_sceneitem_t *>{t.horizontal}));
    // A null group is accepted and leads to no callback.
    Visit none;
    vex_sceneitem_group_enum_items_all(nullptr, visit, &none);
    EXPECT_TRUE(none.items.empty());
}

// The twin scene is created on demand by the first vertical item and has to be destroyed with its
// owner, without the test ever releasing it.
TEST(VerticalCanvas, AScenesVerticalTwinGoesWithTheScene)
{
    // Private scenes (an outro's, a projector's) send no global destroy signal; their twin must go too.
    for (const bool is_private : {false, true}) {
        SCOPED_TRACE(is_private ? "private scene" : "public scene");
        rir_scene_t *scene = is_private ? rir_scene_create_private("Twin owner") : rir_scene_create("Twin owner");
        rir_source_t *input = rir_source_create_private("vertical_test_input", "Twin owner input", nullptr);
        // Neither a horizontal sibling nor private settings are needed to get a vertical item.
        rir_sceneitem_t *item = vex_vertical_scene_add(scene, input, nullptr, nullptr);
        ASSERT_NE(item, nullptr);
        // A weak reference does not keep the vertical scene alive, so it can report after the
        // clean-up whether the scene is really gone.
        rir_weak_source_t *weak = rir_source_get_weak_source(rir_scene_get_source(rir_sceneitem_get_scene(item)));

        rir_source_remove(rir_scene_get_source(scene));
        rir_scene_release(scene);
        rir_source_release(input);
        // Destruction is finished on a queue, so checking the weak reference before this wait
        // could come too early.
        rir_wait_for_destroy_queue();
        EXPECT_TRUE(rir_weak_source_expired(weak));
        // The weak reference is an object of its own and needs its release even after it has
        // expired.
        rir_weak_source_release(weak);
    }
}

TEST(VerticalCanvas, DualOutputSwitchAndSizes)
{
    vex_set_dual_output_on(true);
    EXPECT_TRUE(vex_is_dual_output_on());
    // The switch is global to the core, so the test leaves it off for those that follow.
    vex_set_dual_output_on(false);
    EXPECT_FALSE(vex_is_dual_output_on());
    Twins t;
    // Without a vertical video the vertical canvas is upright.
    EXPECT_GT(vex_source_get_vertical_height(rir_scene_get_source(t.scene)),
              vex_source_get_vertical_width(rir_scene_get_source(t.scene)));
    // Cropping belongs to the single item: setting it on one twin must not show on the other.
    vex_sceneitem_set_cropping(t.horizontal, true);
    EXPECT_TRUE(vex_sceneitem_get_cropping(t.horizontal));
    EXPECT_FALSE(vex_sceneitem_get_cropping(t.vertical));
}

// A preview or a save may still hold an item that another thread has just removed from its scene.
TEST(VerticalCanvas, AnItemHeldAfterItsRemovalStillAnswers)
{
    Twins t;
    // The extra reference must be taken before the removal, which may otherwise free the item
    // while the test still uses the pointer.
    rir_sceneitem_addref(t.horizontal);
    rir_sceneitem_remove(t.horizontal);
    vex_sceneitem_set_cropping(t.horizontal, true);
    EXPECT_TRUE(vex_sceneitem_get_cropping(t.horizontal));
    rir_data_t *record = rir_data_create();
    // Saving has to work from the item alone, since it is no longer in a scene. The name in the
    // record comes from its source.
    vex_scene_save_item(record, t.horizontal);
    EXPECT_STREQ(rir_data_get_string(record, "name"), "Twin input");
    // A removed item can still serve as the sibling: the new vertical item takes over its uuid.
    rir_sceneitem_t *twin = vex_vertical_scene_add(t.scene, t.input, t.horizontal, nullptr);
    ASSERT_NE(twin, nullptr);
    rir_data_t *hpriv = rir_sceneitem_get_private_settings(t.horizontal);
    rir_data_t *priv = rir_sceneitem_get_private_settings(twin);
    EXPECT_STREQ(rir_data_get_string(priv, "uuid"), rir_data_get_string(hpriv, "uuid"));
    for (rir_data_t *d : {record, priv, hpriv})
        rir_data_release(d);
    // Gives back the reference taken at the start. The pointer must not be used after this, and
    // the fixture's destructor does not touch it.
    rir_sceneitem_release(t.horizontal);
}

// Covers the stored vertical video settings first, then a record saved from one canvas and loaded
// on the other.
TEST(VerticalCanvas, ViewSettingsAndSingleItemRecords)
{
    rir_video_info ovi{};
    ovi.base_width = ovi.output_width = 720;
    ovi.base_height = ovi.output_height = 1280;
    vex_vertical_view_add(&ovi);
    rir_video_info got{};
    ASSERT_TRUE(vex_get_vertical_video_info(&got));
    EXPECT_EQ(got.base_width, 720u);
    EXPECT_EQ(got.base_height, 1280u);
    // The first call removes the view added above and returns 0. Leaving none behind matters to
    // the test that expects the default upright size.
    EXPECT_EQ(vex_vertical_view_remove(), 0);
    EXPECT_EQ(vex_vertical_view_remove(), -1) << "nothing left to remove";

    Twins t;
    rir_data_t *record = rir_data_create();
    vex_scene_save_item(record, t.horizontal);
    rir_data_t *pos = rir_data_create();
    rir_data_set_double(pos, "x", 33);
    rir_data_set_double(pos, "y", 44);
    // Overwrites the saved position, and the next line the visibility, so the checks below prove
    // that the values come from the record and not from the horizontal item.
    rir_data_set_obj(record, "pos", pos);
    rir_data_set_bool(record, "visible", false);
    // The record was saved from a horizontal item, yet loading it here yields a vertical one that
    // shares the uuid of the item passed last.
    rir_sceneitem_t *loaded = vex_scene_load_item(t.scene, record, t.input, t.horizontal);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(vex_is_vertical_sceneitem(loaded), 1);
    EXPECT_FALSE(rir_sceneitem_visible(loaded));
    vec2 p{};
    rir_sceneitem_get_pos(loaded, &p);
    EXPECT_FLOAT_EQ(p.x, 33.0f);
    rir_data_t *priv = rir_sceneitem_get_private_settings(loaded);
    rir_data_t *hpriv = rir_sceneitem_get_private_settings(t.horizontal);
    EXPECT_STREQ(rir_data_get_string(priv, "uuid"), rir_data_get_string(hpriv, "uuid"));
    for (rir_data_t *d : {record, pos, priv, hpriv})
        rir_data_release(d);
}

// Runs the render tool as a separate process and compares pixels of the two pictures it writes.
TEST(VerticalCanvas, RenderToolWritesTheHorizontalAndTheVerticalFrame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString h = dir.filePath("h.png");
    const QString v = dir.filePath("v.png");
    QProcess process;
    // Merging the channels puts the tool's error output into the failure message below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(RIR_RENDER_FILE, {"--collection", VEX_TEST_SOURCE_DIR "/tests/fixtures/save-dual-output.json",
                                    "--frame", "2", "--out", h, "--vout", v});
    // Also false when the program could not be started, so a missing tool fails here and not at
    // the exit code.
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();

    QImage horizontal(h);
    QImage vertical(v);
    // A picture that was not written loads as a null image of size 0 x 0, so this check covers
    // missing files too.
    ASSERT_EQ(horizontal.size(), QSize(1920, 1080));
    ASSERT_EQ(vertical.size(), QSize(1080, 1920));
    const QRgb black = 0xFF000000u;
    // The two colours are sampled from the horizontal frame instead of being written down. The
    // three checks that follow make sure they differ from the background and from each other, as
    // otherwise the comparisons on the vertical frame would prove nothing.
    const QRgb red = horizontal.pixel(150, 150);
    const QRgb blue = horizontal.pixel(650, 350);
    EXPECT_NE(red, black);
    EXPECT_NE(blue, black);
    EXPECT_NE(red, blue);
    // Each canvas places the same sources by its own item list.
    EXPECT_EQ(vertical.pixel(100, 300), red);
    EXPECT_EQ(vertical.pixel(800, 780), red) << "scaled twice on the vertical canvas";
    EXPECT_EQ(vertical.pixel(500, 1450), blue);
    // This point is red on the horizontal frame, and the point checked next is red on the vertical
    // one. Each is black on the other canvas, so neither frame can be a plain copy.
    EXPECT_EQ(vertical.pixel(150, 150), black);
    EXPECT_EQ(horizontal.pixel(800, 780), black);
}

// Adds the control modifier to the key, so a test needs to choose only a key of its own.
rir_key_combination_t combo(rir_key_t key)
{
    return rir_key_combination_t{uint32_t(INTERACT_CONTROL_KEY), key};
}

// Sends the key down and up again, so the combination is not left held when it is pressed next.
void press(rir_key_combination_t key)
{
    rir_hotkey_inject_event(key, true);
    rir_hotkey_inject_event(key, false);
}

// The registerer and name of a hotkey, "" when the id is not registered.
std::pair<void *, std::string> hotkey_owner(int64_t id)
{
    // Holds the wanted id and the answer together, because the callback captures nothing and gets
    // a single pointer. The answer stays null and empty when no hotkey matches.
    std::pair<int64_t, std::pair<void *, std::string>> search{id, {nullptr, ""}};
    // The walk has to cover both canvases, or a vertical item's keys would look unregistered.
    vex_enum_hotkeys_all(
        [](void *data, rir_hotkey_id hotkey, rir_hotkey_t *key) {
            auto *s = static_cast<decltype(search) *>(data);
            if (int64_t(hotkey) == s->first)
                s->second = {rir_hotkey_get_registerer(key), rir_hotkey_get_name(key)};
            return true;
        },
        &search);
    return search.second;
}

// Follows the show and hide keys of a vertical item from their registration through use to
// removal, with the twin's keys as the control.
TEST(VerticalHotkeys, AVerticalItemHasItsOwnShowAndHideKeys)
{
    Twins t;
    ASSERT_NE(t.vertical, nullptr);
    int64_t v[2], h[2];
    // Index 0 is the show key and index 1 the hide key; an id of -1 means that the item has no
    // such hotkey.
    vex_get_sceneitem_hotkey_ids(t.vertical, v);
    vex_get_sceneitem_hotkey_ids(t.horizontal, h);
    ASSERT_NE(v[0], -1);
    ASSERT_NE(v[1], -1);
    EXPECT_NE(v[0], h[0]);
    EXPECT_NE(v[1], h[1]);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(vex_is_vertical_hotkey_id(rir_hotkey_id(v[i])));
        EXPECT_FALSE(vex_is_vertical_hotkey_id(rir_hotkey_id(h[i])));
        EXPECT_TRUE(vex_is_sceneitem_hotkey_id(rir_hotkey_id(v[i])));
        // The keys are registered on the scene that holds the item, here the vertical one and not
        // the scene the user created.
        EXPECT_EQ(hotkey_owner(v[i]).first, rir_scene_get_source(rir_sceneitem_get_scene(t.vertical)));
        EXPECT_NE(hotkey_owner(v[i]).second, hotkey_owner(h[i]).second);
    }

    // The vertical item's keys toggle it alone.
    rir_key_combination_t hide_key = combo(RIR_KEY_J), show_key = combo(RIR_KEY_K);
    rir_hotkey_load_bindings(rir_hotkey_id(v[1]), &hide_key, 1);
    rir_hotkey_load_bindings(rir_hotkey_id(v[0]), &show_key, 1);
    // Hiding comes first because the item is visible at this point, so that both presses cause a
    // change that can be seen.
    press(hide_key);
    EXPECT_FALSE(rir_sceneitem_visible(t.vertical));
    EXPECT_TRUE(rir_sceneitem_visible(t.horizontal));
    press(show_key);
    EXPECT_TRUE(rir_sceneitem_visible(t.vertical));

    // Removing the item unregisters both keys; the twin keeps its own.
    rir_sceneitem_remove(t.vertical);
    EXPECT_EQ(hotkey_owner(v[0]).first, nullptr);
    EXPECT_EQ(hotkey_owner(v[1]).first, nullptr);
    EXPECT_NE(hotkey_owner(h[0]).first, nullptr);
    // The binding went with its hotkey: the old combination must not fall through to the
    // horizontal twin.
    press(hide_key);
    EXPECT_TRUE(rir_sceneitem_visible(t.horizontal));
}

// Ids that the plain and the all-canvas enumerations visit, of hotkeys and of bindings.
struct Visited
{
    std::vector<int64_t> hotkeys, bindings;
};

// Runs the same two callbacks through either pair of enumerations, so a difference between two
// results comes from the enumeration alone. Both callbacks return true to see the complete list.
Visited visited(bool all)
{
    Visited v;
    const auto hotkey = [](void *data, rir_hotkey_id id, rir_hotkey_t *) {
        static_cast<Visited *>(data)->hotkeys.push_back(int64_t(id));
        return true;
    };
    // A binding is recorded by the id of its hotkey, so a hotkey with two bindings would appear
    // twice; contains() is not affected by that.
    const auto binding = [](void *data, size_t, rir_hotkey_binding_t *b) {
        static_cast<Visited *>(data)->bindings.push_back(int64_t(rir_hotkey_binding_get_hotkey_id(b)));
        return true;
    };
    if (all) {
        vex_enum_hotkeys_all(hotkey, &v);
        vex_enum_hotkey_bindings_all(binding, &v);
    } else {
        rir_enum_hotkeys(hotkey, &v);
        rir_enum_hotkey_bindings(binding, &v);
    }
    return v;
}

bool contains(const std::vector<int64_t> &ids, int64_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(VerticalHotkeys, OnlyTheAllCanvasEnumerationsVisitTheVerticalItemsKeysAndBindings)
{
    Twins t;
    ASSERT_NE(t.vertical, nullptr);
    int64_t v[2], h[2];
    vex_get_sceneitem_hotkey_ids(t.vertical, v);
    vex_get_sceneitem_hotkey_ids(t.horizontal, h);
    rir_key_combination_t vertical_key = combo(RIR_KEY_L), horizontal_key = combo(RIR_KEY_M);
    // Only the show keys get a binding, one for each twin, which is why the binding checks below
    // look at index 0 alone.
    vex_rir_hotkey_load_bindings(rir_hotkey_id(v[0]), &vertical_key, 1);
    vex_rir_hotkey_load_bindings(rir_hotkey_id(h[0]), &horizontal_key, 1);

    struct Case
    {
        bool all;
        bool verticalVisited;
    };
    // The horizontal twin must be found in both rounds; only the vertical one depends on the
    // enumeration used.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.all ? "all canvases" : "main canvas");
        const Visited seen = visited(c.all);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(contains(seen.hotkeys, h[i]));
            EXPECT_EQ(contains(seen.hotkeys, v[i]), c.verticalVisited);
        }
        EXPECT_TRUE(contains(seen.bindings, h[0]));
        EXPECT_EQ(contains(seen.bindings, v[0]), c.verticalVisited);
    }
}

// A new vertical item gets new hotkey ids, so bindings saved under the old ids must be carried
// over by their position, show or hide.
TEST(VerticalHotkeys, SavedBindingsLoadIntoARecreatedTwin)
{
    Twins t;
    int64_t ids[2];
    vex_get_sceneitem_hotkey_ids(t.vertical, ids);
    rir_key_combination_t hide_key = combo(RIR_KEY_F7);
    rir_hotkey_load_bindings(rir_hotkey_id(ids[1]), &hide_key, 1);

    // What the frontend keeps per vertical item.
    rir_data_t *info = rir_data_create();
    // Saved while the item still exists, because its removal unregisters the hotkeys. Index 1
    // gives the entries "hotkey_id_1" and "hotkey_id_1_array".
    for (int i = 0; i < 2; ++i) {
        const std::string key = "hotkey_id_" + std::to_string(i);
        rir_data_array_t *array = rir_hotkey_save(rir_hotkey_id(ids[i]));
        rir_data_set_int(info, key.c_str(), ids[i]);
        rir_data_set_array(info, (key + "_array").c_str(), array);
        rir_data_array_release(array);
    }
    rir_sceneitem_remove(t.vertical);

    rir_sceneitem_t *again = vex_vertical_scene_add(t.scene, t.input, t.horizontal, nullptr);
    ASSERT_NE(again, nullptr);
    int64_t fresh[2];
    vex_get_sceneitem_hotkey_ids(again, fresh);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(fresh[i], -1);
        rir_data_array_t *array = rir_data_get_array(info, i ? "hotkey_id_1_array" : "hotkey_id_0_array");
        // The saved array goes to the new id with the same index; the old id is not used here.
        rir_hotkey_load(rir_hotkey_id(fresh[i]), array);
        rir_data_array_release(array);
    }
    rir_data_array_t *saved = rir_hotkey_save(rir_hotkey_id(fresh[1]));
    // One binding was made for the hide key, so exactly one must come back, neither lost nor
    // doubled.
    EXPECT_EQ(rir_data_array_count(saved), 1u);
    rir_data_array_release(saved);
    press(hide_key);
    EXPECT_FALSE(rir_sceneitem_visible(again));
    EXPECT_TRUE(rir_sceneitem_visible(t.horizontal));
    rir_data_release(info);
}

// The group lies inside the vertical scene, so the item changes its scene while its hotkeys are
// still registered on the former one.
TEST(VerticalHotkeys, KeysMovedToAGroupSceneStillToggleTheItem)
{
    Twins t;
    rir_scene_t *vertical_scene = rir_sceneitem_get_scene(t.vertical);
    rir_sceneitem_t *group = rir_scene_add_group(vertical_scene, "Vertical group");
    ASSERT_NE(group, nullptr);
    rir_scene_t *inner = rir_sceneitem_group_get_scene(group);
    int64_t before[2];
    // Taken before the move, to show afterwards that the ids survive it and that bindings tied to
    // them stay valid.
    vex_get_sceneitem_hotkey_ids(t.vertical, before);
    rir_sceneitem_group_add_item(group, t.vertical);
    ASSERT_EQ(rir_sceneitem_get_scene(t.vertical), inner);

    // Joining the group moves the item; this call moves the registration of its keys to the
    // group's scene. The registerer is checked below.
    vex_rir_sceneitem_move_hotkeys(inner, t.vertical);
    int64_t after[2];
    vex_get_sceneitem_hotkey_ids(t.vertical, after);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(hotkey_owner(after[1]).first, rir_scene_get_source(inner));

    rir_key_combination_t hide_key = combo(RIR_KEY_F8);
    rir_hotkey_load_bindings(rir_hotkey_id(after[1]), &hide_key, 1);
    press(hide_key);
    EXPECT_FALSE(rir_sceneitem_visible(t.vertical));
    EXPECT_TRUE(rir_sceneitem_visible(t.horizontal));

    // Leaving the group's scene takes the moved keys along.
    rir_sceneitem_remove(t.vertical);
    EXPECT_EQ(hotkey_owner(after[0]).first, nullptr);
    EXPECT_EQ(hotkey_owner(after[1]).first, nullptr);
}

// Here the keys are registered on a scene whose own list does not contain the item. A press must
// still find it in the vertical twin and must leave the horizontal item alone.
TEST(VerticalHotkeys, KeysMovedToTheHorizontalSceneReachTheItemInItsVerticalTwin)
{
    Twins t;
    vex_rir_sceneitem_move_hotkeys(t.scene, t.vertical);
    int64_t ids[2];
    vex_get_sceneitem_hotkey_ids(t.vertical, ids);
    ASSERT_NE(ids[1], -1);
    EXPECT_EQ(hotkey_owner(ids[1]).first, rir_scene_get_source(t.scene));
    rir_key_combination_t hide_key = combo(RIR_KEY_F9);
    rir_hotkey_load_bindings(rir_hotkey_id(ids[1]), &hide_key, 1);
    press(hide_key);
    EXPECT_FALSE(rir_sceneitem_visible(t.vertical));
    EXPECT_TRUE(rir_sceneitem_visible(t.horizontal));
}

// A reference scene is recorded as shown by the scene that shows it; the showing scene's own
// vertical canvas, where its new vertical items go, stays bound as it was.
TEST(VerticalCanvas, AReferenceSceneIsRecordedWithTheSceneThatShowsItAndLeavesItsCanvasBound)
{
    Twins t;
    // Kept to compare against after the binds: new vertical items must go on landing in this
    // scene.
    rir_scene_t *own_canvas = rir_sceneitem_get_scene(t.vertical);
    ASSERT_NE(own_canvas, t.scene);
    // The test owns this scene and releases it at the end; binding it does not hand it over.
    rir_scene_t *reference = vex_create_vertical_scene("Group reference");
    rir_scene_t *other = rir_scene_create("Second owner");
    EXPECT_EQ(vex_vertical_reference_scene_owner(reference), nullptr) << "nothing recorded yet";

    vex_bind_vertical_reference_scene(t.scene, reference);
    // The owner comes back with a reference that has to be released after each successful query,
    // or the scene would never be destroyed and the last check would fail.
    rir_source_t *owner = vex_vertical_reference_scene_owner(reference);
    EXPECT_EQ(owner, rir_scene_get_source(t.scene));
    rir_source_release(owner);
    rir_sceneitem_t *later = vex_vertical_scene_add(t.scene, t.input, t.horizontal, nullptr);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(rir_sceneitem_get_scene(later), own_canvas) << "the scene's own canvas takes its items";
    EXPECT_EQ(rir_sceneitem_get_scene(t.vertical), own_canvas);

    // Bound again, the last scene is the one recorded; the existing form is untouched by it.
    vex_bind_vertical_reference_scene(other, reference);
    owner = vex_vertical_reference_scene_owner(reference);
    EXPECT_EQ(owner, rir_scene_get_source(other));
    rir_source_release(owner);
    // Covers a null scene, a null reference and a scene offered as its own reference. None of them
    // may replace the owner recorded before.
    struct Case
    {
        rir_scene_t *scene;
        rir_scene_t *reference;
    } refused[] = {{nullptr, reference}, {other, nullptr}, {reference, reference}};
    for (const Case &c : refused)
        vex_bind_vertical_reference_scene(c.scene, c.reference);
    owner = vex_vertical_reference_scene_owner(reference);
    EXPECT_EQ(owner, rir_scene_get_source(other)) << "refused binds change nothing";
    rir_source_release(owner);
    EXPECT_EQ(vex_vertical_reference_scene_owner(nullptr), nullptr);

    // A showing scene that is gone is not answered.
    rir_source_remove(rir_scene_get_source(other));
    // With the owner released above, this is the last reference the test holds. The recorded link
    // must not keep the scene alive, and the reference scene itself is still valid for the query
    // that follows.
    rir_scene_release(other);
    rir_wait_for_destroy_queue();
    EXPECT_EQ(vex_vertical_reference_scene_owner(reference), nullptr);
    rir_scene_release(reference);
}

// The keys sit on an unrelated scene that stays alive, so they can only vanish because the item
// itself is destroyed.
TEST(VerticalHotkeys, KeysMovedAwayGoWhenTheItemsSceneIsDestroyed)
{
    Twins t;
    rir_scene_t *other = rir_scene_create("Other owner");
    vex_rir_sceneitem_move_hotkeys(other, t.vertical);
    int64_t ids[2];
    vex_get_sceneitem_hotkey_ids(t.vertical, ids);
    ASSERT_EQ(hotkey_owner(ids[0]).first, rir_scene_get_source(other));

    // Binding a new vertical scene lets the old one, and the item in it, go.
    rir_scene_t *replacement = vex_create_vertical_scene("Dual replacement");
    // The scene takes the replacement as its vertical canvas, so the local reference can be
    // dropped right after. Once the queue has run, t.vertical points to a destroyed item, and the
    // checks use only the ids copied before.
    vex_bind_vertical_scene(t.scene, replacement);
    rir_scene_release(replacement);
    rir_wait_for_destroy_queue();
    EXPECT_EQ(hotkey_owner(ids[0]).first, nullptr);
    EXPECT_EQ(hotkey_owner(ids[1]).first, nullptr);

    // The other scene goes only after the checks; removed earlier, it could take the keys with it
    // and hide a leftover registration.
    rir_source_remove(rir_scene_get_source(other));
    rir_scene_release(other);
}

} // namespace
