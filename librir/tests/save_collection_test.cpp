// Collections as the importers and the dual output write them: load, save, reload, save again.
#include <gtest/gtest.h>

#include <rir/rir.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-vertical.h>

#include <QFile>

#include <string>
#include <vector>

namespace {

// Starts the core before the first test and shuts it down after the last one. The tests therefore
// share one running core, and each has to leave it without sources, or the next one would save
// them too.
class CoreEnvironment : public ::testing::Environment
{
public:
    // A fatal failure in a global SetUp keeps googletest from running the tests at all, so no test
    // body works on a core that did not start.
    void SetUp() override { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    void TearDown() override { rir_shutdown(); }
};

// The environment has to be registered before the tests run. The initializer of this
// namespace-scope pointer does that without a main() of its own, and googletest owns and deletes
// the object.
const auto *const core_environment = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

// The caller releases the returned document. The directory macro has to be a string literal set by
// the build, because it is joined to "/tests/fixtures/" at compile time.
rir_data_t *read_fixture(const char *name)
{
    const std::string path = std::string(VEX_TEST_SOURCE_DIR "/tests/fixtures/") + name;
    return rir_data_create_from_json_file(path.c_str());
}

// The loader's view of a collection: "groups" joined to "sources".
rir_data_array_t *records_of(rir_data_t *doc)
{
    // The groups are appended to this array, so they stand behind every source record. The caller
    // receives the reference taken here and releases it.
    rir_data_array_t *sources = rir_data_get_array(doc, "sources");
    if (rir_data_array_t *groups = rir_data_get_array(doc, "groups")) {
        for (size_t i = 0, n = rir_data_array_count(groups); i < n; ++i) {
            rir_data_t *group = rir_data_array_item(groups, i);
            rir_data_array_push_back(sources, group);
            // Drops only the reference that rir_data_array_item() returned; the array keeps the
            // record it was just given.
            rir_data_release(group);
        }
        rir_data_array_release(groups);
    }
    return sources;
}

// Collects strong references first, so that callers can remove sources without changing the set
// while it is being enumerated. The caller releases each entry, also those it has no use for.
std::vector<rir_source_t *> all_sources()
{
    std::vector<rir_source_t *> list;
    rir_enum_all_sources(
        [](void *param, rir_source_t *source) {
            // A source for which no reference can be had is left out, so the list holds no null.
            if (rir_source_t *ref = rir_source_get_ref(source))
                static_cast<std::vector<rir_source_t *> *>(param)->push_back(ref);
            return true;
        },
        &list);
    return list;
}

// What the frontend keeps of a loaded collection: a reference to every loaded source.
std::vector<rir_source_t *> held;

// Empties the core between loads and after each test. Without it a second load would meet the
// names and uuids of the first, and the two saves could not be compared.
void remove_all_sources()
{
    // All held sources are removed before any reference is dropped, so every pointer in the list
    // is still valid while this loop runs.
    for (rir_source_t *source : held)
        rir_source_remove(source);
    for (rir_source_t *source : held)
        rir_source_release(source);
    held.clear();
    // Scenes first: their items hold the other sources.
    for (int pass = 0; pass < 2; ++pass) {
        for (rir_source_t *source : all_sources()) {
            // In pass 0 the right side is true and only scenes match; in pass 1 it is false and
            // only the rest do. With a scene "Show" and an input "Red", "Show" goes in the first
            // pass and "Red" in the second.
            if (rir_source_is_scene(source) == (pass == 0))
                rir_source_remove(source);
            // Released whether or not it was removed in this pass, because all_sources() took a
            // reference to it either way.
            rir_source_release(source);
        }
        // Waiting inside the loop lets the destruction of the scenes finish before the second pass
        // enumerates again, and that of the other sources before the caller loads anything new.
        rir_wait_for_destroy_queue();
    }
}

// Gives the save as text, so that two saves can be compared with one string comparison, which also
// covers the order of the records. With with_vertical the full save is used, which writes vertical
// scenes too; otherwise the plain one.
std::string saved_json(bool with_vertical)
{
    rir_data_array_t *array = with_vertical ? vex_save_sources_filtered_all(nullptr, nullptr) : rir_save_sources();
    rir_data_t *doc = rir_data_create();
    rir_data_set_array(doc, "sources", array);
    // The text is copied into a std::string here because the document it comes from is released
    // before the return.
    std::string json = rir_data_get_json_pretty(doc);
    rir_data_array_release(array);
    rir_data_release(doc);
    return json;
}

// Number of sources the last load_records() call reported; each call starts again from zero.
int loaded_count = 0;

// Loads the records into the running core and keeps one reference per loaded source in held, in
// the order they are reported. It does not clear held, so a test that loads twice calls
// remove_all_sources() in between.
void load_records(rir_data_array_t *records)
{
    loaded_count = 0;
    vex_load_sources(
        records,
        [](void *, rir_source_t *source) {
            loaded_count++;
            held.push_back(rir_source_get_ref(source));
        },
        nullptr, [](void *, rir_source_t *) { return true; }, nullptr);
}

// Returns the first record with that name, or null when there is none. A match is returned with
// its reference, which the caller releases; records passed over are released on the way.
rir_data_t *record_named(rir_data_array_t *array, const char *name)
{
    for (size_t i = 0, n = rir_data_array_count(array); i < n; ++i) {
        rir_data_t *record = rir_data_array_item(array, i);
        if (std::string(rir_data_get_string(record, "name")) == name)
            return record;
        rir_data_release(record);
    }
    return nullptr;
}

// The names of the items a saved scene record holds, or one "(no scene)" entry when it is missing.
std::vector<std::string> saved_item_names(rir_data_array_t *saved, const char *scene)
{
    // A missing scene must not look like an empty one: it yields the single entry "(no scene)",
    // while a scene without items yields an empty vector.
    rir_data_t *record = record_named(saved, scene);
    if (!record)
        return {"(no scene)"};
    rir_data_t *settings = rir_data_get_obj(record, "settings");
    rir_data_array_t *items = rir_data_get_array(settings, "items");
    std::vector<std::string> names;
    for (size_t i = 0, n = rir_data_array_count(items); i < n; ++i) {
        rir_data_t *item = rir_data_array_item(items, i);
        names.emplace_back(rir_data_get_string(item, "name"));
        rir_data_release(item);
    }
    rir_data_array_release(items);
    rir_data_release(settings);
    rir_data_release(record);
    return names;
}

// Runs its test once for each fixture file name given as the parameter.
class SaveCollection : public ::testing::TestWithParam<const char *>
{
protected:
    // Runs even when an ASSERT has left the test body early, so a failed test does not leave its
    // sources in the core for the next one.
    void TearDown() override { remove_all_sources(); }
};

// Loads a fixture, saves it as first, empties the core, loads first and saves again as second. The
// comparison is between two saves and not with the fixture, since a load may fill in or drop what
// the importer wrote.
TEST_P(SaveCollection, LoadSaveReloadGivesEqualJson)
{
    rir_data_t *doc = read_fixture(GetParam());
    ASSERT_NE(doc, nullptr);
    rir_data_array_t *records = records_of(doc);
    load_records(records);
    // Without this check a load that yields nothing could pass, because two empty saves are equal
    // as well.
    EXPECT_GT(loaded_count, 0);
    const std::string first = saved_json(true);

    remove_all_sources();
    rir_data_t *saved = rir_data_create_from_json(first.c_str());
    ASSERT_NE(saved, nullptr);
    rir_data_array_t *again = rir_data_get_array(saved, "sources");
    // These are the records of the first save. They serve twice: as input of the second load, and
    // below as the records checked for completeness.
    load_records(again);
    const std::string second = saved_json(true);
    EXPECT_EQ(first, second);

    // Every record is complete, whatever the importer left out.
    for (size_t i = 0, n = rir_data_array_count(again); i < n; ++i) {
        rir_data_t *record = rir_data_array_item(again, i);
        // The record's name is printed on failure, since the loop index alone would not tell which
        // source is incomplete.
        EXPECT_STRNE(rir_data_get_string(record, "uuid"), "") << rir_data_get_string(record, "name");
        for (const char *key : {"versioned_id", "settings", "private_settings", "volume", "mixers", "hotkeys",
                                "filters", "push-to-talk-delay", "deinterlace_field_order"})
            EXPECT_TRUE(rir_data_has_user_value(record, key)) << key;
        rir_data_release(record);
    }
    rir_data_array_release(again);
    rir_data_release(saved);
    rir_data_array_release(records);
    rir_data_release(doc);
}

// Each file becomes a test of its own with its own TearDown, so a failure in one collection does
// not hide the result of another. A new fixture only has to be added to this list.
INSTANTIATE_TEST_SUITE_P(Fixtures, SaveCollection,
                         ::testing::Values("save-classic-import.json", "save-streamlabs-import.json",
                                           "save-xsplit-import.json", "save-dual-output.json"));

// Shares only the cleanup. Each test brings its own records, either from a fixture file or as JSON
// in the test body.
class SaveDetails : public ::testing::Test
{
protected:
    void TearDown() override { remove_all_sources(); }
};

// Follows the scene "Live" from an importer's sparse records to the plain save, and checks both
// what was taken over and what the load had to fill in.
TEST_F(SaveDetails, PartialItemsTakeTheirDefaultsAndUnresolvableItemsAreSkipped)
{
    rir_data_t *doc = read_fixture("save-streamlabs-import.json");
    rir_data_array_t *records = records_of(doc);
    load_records(records);
    rir_data_array_t *saved = rir_save_sources();
    rir_data_t *live = record_named(saved, "Live");
    ASSERT_NE(live, nullptr);
    rir_data_t *settings = rir_data_get_obj(live, "settings");
    rir_data_array_t *items = rir_data_get_array(settings, "items");
    // "Gone" has no source.
    ASSERT_EQ(rir_data_array_count(items), 2u);
    // The two remaining items are read by position, so this also relies on the save keeping their
    // order once "Gone" is left out.
    rir_data_t *clip = rir_data_array_item(items, 0);
    rir_data_t *logo = rir_data_array_item(items, 1);
    EXPECT_STREQ(rir_data_get_string(clip, "name"), "Clip");
    EXPECT_EQ(rir_data_get_int(clip, "crop_left"), 4);
    EXPECT_DOUBLE_EQ(rir_data_get_double(clip, "rot"), 90.0);
    EXPECT_EQ(rir_data_get_int(logo, "align"), 5);
    EXPECT_TRUE(rir_data_get_bool(logo, "visible"));
    EXPECT_TRUE(rir_data_get_bool(logo, "locked"));
    rir_data_t *scale = rir_data_get_obj(logo, "scale");
    EXPECT_DOUBLE_EQ(rir_data_get_double(scale, "x"), 1.0);
    // The ids have to differ because the hotkey names checked next are built from them; equal ids
    // would make the two items share one binding.
    EXPECT_NE(rir_data_get_int(clip, "id"), rir_data_get_int(logo, "id"));
    // The importer's item hotkeys name the source; the saved ones name the item id.
    rir_data_t *hotkeys = rir_data_get_obj(live, "hotkeys");
    // The id is read from the saved item, not fixed in the test, because the load hands it out.
    // With an id of 2 the key would be "librir.show_scene_item.2".
    const std::string show = "librir.show_scene_item." + std::to_string(rir_data_get_int(logo, "id"));
    rir_data_array_t *binding = rir_data_get_array(hotkeys, show.c_str());
    ASSERT_NE(binding, nullptr);
    ASSERT_EQ(rir_data_array_count(binding), 1u);
    rir_data_t *combo = rir_data_array_item(binding, 0);
    EXPECT_STREQ(rir_data_get_string(combo, "key"), "RIR_KEY_L");
    EXPECT_TRUE(rir_data_get_bool(combo, "control"));
    rir_data_release(combo);
    rir_data_array_release(binding);
    // The source record keeps the importer's audio values and drops its foreign keys.
    rir_data_t *clip_source = record_named(saved, "Clip");
    EXPECT_EQ(rir_data_get_int(clip_source, "mixers"), 3);
    EXPECT_EQ(rir_data_get_int(clip_source, "sync"), 250000000);
    // Only the bit of the unregistered type is masked out of this record's flags below; other flag
    // bits may be set without failing the test.
    rir_data_t *logo_source = record_named(saved, "Logo");
    EXPECT_TRUE(rir_data_get_bool(logo_source, "muted"));
    EXPECT_FALSE(rir_data_has_user_value(logo_source, "sl_id"));
    // The placeholder mark of an unregistered type is not written.
    EXPECT_EQ(rir_data_get_int(logo_source, "flags") & RIR_SOURCE_FLAG_UNREGISTERED_TYPE, 0);

    // Every getter above handed out a reference of its own, so each object is released once,
    // including those nested in another object of this list.
    for (rir_data_t *d : {clip, logo, scale, live, settings, hotkeys, clip_source, logo_source})
        rir_data_release(d);
    rir_data_array_release(items);
    rir_data_array_release(saved);
    rir_data_array_release(records);
    rir_data_release(doc);
}

// An item record that names no source (no name, no uuid, or not even an object) binds to nothing,
// not to a source that has no name either: the collection saves as it loads.
TEST_F(SaveDetails, AnItemThatNamesNoSourceIsSkippedEvenBesideANamelessSource)
{
    // The three items cover three ways of naming nothing: a number in place of an object, an
    // object without keys, and an empty name. The first source has no name, so a lookup by empty
    // name would find it and wrongly bind an item to it.
    rir_data_t *doc = rir_data_create_from_json(R"({"sources": [
        {"id": "color_source"},
        {"id": "scene", "name": "Main", "settings": {"items": [0, {}, {"name": ""}]}}]})");
    rir_data_array_t *records = records_of(doc);
    load_records(records);
    rir_data_array_t *saved = rir_save_sources();
    // The expected empty vector also proves that "Main" was saved, since a missing scene would
    // give "(no scene)".
    EXPECT_EQ(saved_item_names(saved, "Main"), std::vector<std::string>{});
    rir_data_array_release(saved);
    rir_data_array_release(records);
    rir_data_release(doc);
}

// A source record may load as a transition (a record that gives its type twice takes the last);
// an item naming it is refused at load, since the save keeps transitions out of the sources and a
// reload would lose the item: the collection saves the same twice.
TEST_F(SaveDetails, AnItemNamingATransitionIsSkippedSoTheCollectionSavesAsItLoads)
{
    // "Game" has the key "id" twice. The later value counts, so it loads as a fade transition
    // although its record begins like a window capture.
    rir_data_t *doc = rir_data_create_from_json(R"({"sources": [
        {"id": "window_capture", "name": "Game", "id": "fade_transition"},
        {"id": "color_source", "name": "Card"},
        {"id": "scene", "name": "Main", "settings": {"items": [{"name": "Game"}, {"name": "Card"}]}}]})");
    rir_data_array_t *records = records_of(doc);
    load_records(records);
    rir_data_array_t *saved = rir_save_sources();
    EXPECT_EQ(saved_item_names(saved, "Main"), std::vector<std::string>{"Card"});

    // Only the core is emptied; the saved array is plain data held by this test and can be loaded
    // right after.
    remove_all_sources();
    load_records(saved);
    rir_data_array_t *again = rir_save_sources();
    // If "Game" had been bound at the first load, the first save would list it and this one would
    // not. Checking both saves shows that nothing gets lost on the way.
    EXPECT_EQ(saved_item_names(again, "Main"), std::vector<std::string>{"Card"});

    rir_data_array_release(again);
    rir_data_array_release(saved);
    rir_data_array_release(records);
    rir_data_release(doc);
}

// The names of the saved scene records that carry vertical items, i.e. the scenes a vertical scene is bound to.
std::vector<std::string> scenes_with_vertical_items(const std::string &json)
{
    // Works on the saved text, not on the live scenes, so it sees exactly what the next load would
    // get. The names come in the order of the records.
    rir_data_t *doc = rir_data_create_from_json(json.c_str());
    rir_data_array_t *records = rir_data_get_array(doc, "sources");
    std::vector<std::string> names;
    for (size_t i = 0, n = rir_data_array_count(records); i < n; ++i) {
        rir_data_t *record = rir_data_array_item(records, i);
        rir_data_t *settings = rir_data_get_obj(record, "settings");
        // The key's presence is what counts, so a scene with an empty list of vertical items is
        // reported too.
        if (rir_data_has_user_value(settings, "vertical_items"))
            names.emplace_back(rir_data_get_string(record, "name"));
        rir_data_release(settings);
        rir_data_release(record);
    }
    rir_data_array_release(records);
    rir_data_release(doc);
    return names;
}

// A vertical scene binds to the scene its "bound_scene" names, and to none when it names none. The
// lookup must not land on a source the save leaves out (a transition first of that name): the next
// load would bind it elsewhere and the collection would not save as it loads.
TEST_F(SaveDetails, AVerticalSceneBindsToTheSceneItNamesOrToNone)
{
    // Each row is a whole collection with the scenes expected to carry vertical items after the
    // save. In the first row the lookup could fall on a source with an empty name, in the second
    // on the transition "Show", which comes before the scene "Show".
    const struct
    {
        const char *what;
        const char *json;
        std::vector<std::string> bound;
        const char *bound_scene; // null: the saved vertical scene has no "bound_scene"
    } cases[] = {
        {"names no scene, beside a nameless transition and a nameless scene",
         R"({"sources": [
            {"id": "fade_transition"},
            {"id": "scene"},
            {"id": "scene", "name": "Show_vertical", "private_settings": {"vertical_scene": true}}]})",
         {},
         nullptr},
        {"names a scene that a transition's name comes before",
         R"({"sources": [
            {"id": "fade_transition", "name": "Show"},
            {"id": "scene", "name": "Show"},
            {"id": "scene", "name": "Show_vertical",
             "private_settings": {"vertical_scene": true, "bound_scene": "Show"}}]})",
         {"Show"},
         "Show"},
    };
    for (const auto &c : cases) {
        // Puts the row's description into every failure message of this pass.
        SCOPED_TRACE(c.what);
        rir_data_t *doc = rir_data_create_from_json(c.json);
        ASSERT_NE(doc, nullptr);
        rir_data_array_t *records = records_of(doc);
        load_records(records);
        const std::string first = saved_json(true);
        EXPECT_EQ(scenes_with_vertical_items(first), c.bound);
        rir_data_t *saved = rir_data_create_from_json(first.c_str());
        rir_data_array_t *sources = rir_data_get_array(saved, "sources");
        rir_data_t *vertical = record_named(sources, "Show_vertical");
        ASSERT_NE(vertical, nullptr);
        rir_data_t *priv = rir_data_get_obj(vertical, "private_settings");
        // Compares presence with expectation in both directions: the key must be there when a name
        // is expected, and must be absent, not merely empty, when none is.
        EXPECT_EQ(rir_data_has_user_value(priv, "bound_scene"), c.bound_scene != nullptr);
        if (c.bound_scene) {
            EXPECT_STREQ(rir_data_get_string(priv, "bound_scene"), c.bound_scene);
        }

        remove_all_sources();
        // The array was parsed from first, so this loads the saved collection and not the row's
        // own JSON.
        load_records(sources);
        EXPECT_EQ(saved_json(true), first);
        // TearDown runs only after the last row. Without this call the next row would load beside
        // the sources of this one, and both rows use the name "Show_vertical".
        remove_all_sources();

        for (rir_data_t *d : {priv, vertical, saved, doc})
            rir_data_release(d);
        rir_data_array_release(sources);
        rir_data_array_release(records);
    }
}

// Saves one scene with and without its vertical items, then rebuilds it from the record that has
// them. The vertical scene's own record is never passed to the second load, so the twin can only
// come from "vertical_items".
TEST_F(SaveDetails, SmartSaveCarriesTheVerticalItemsThatMakeANewTwin)
{
    rir_data_t *doc = read_fixture("save-dual-output.json");
    rir_data_array_t *records = records_of(doc);
    load_records(records);
    rir_source_t *show = rir_get_source_by_name("Show");
    ASSERT_NE(show, nullptr);
    // The flag decides whether the vertical items go into the record: false leaves the key out,
    // true adds it.
    rir_data_t *plain = vex_save_source_smart(show, false);
    rir_data_t *smart = vex_save_source_smart(show, true);
    rir_data_t *plain_settings = rir_data_get_obj(plain, "settings");
    rir_data_t *smart_settings = rir_data_get_obj(smart, "settings");
    EXPECT_FALSE(rir_data_has_user_value(plain_settings, "vertical_items"));
    rir_data_array_t *vertical_items = rir_data_get_array(smart_settings, "vertical_items");
    ASSERT_EQ(rir_data_array_count(vertical_items), 2u);
    rir_data_array_release(vertical_items);
    // The lookup by name returned a reference. It is given back before the core is emptied, so
    // that the old scene is not kept alive beside the one loaded below.
    rir_source_release(show);
    remove_all_sources();

    // The inputs and the scene's smart record alone give the scene its vertical twin back.
    rir_data_array_t *again = rir_data_array_create();
    // The inputs come from the fixture's records and go in before the scene whose items name them.
    for (const char *name : {"Red", "Blue"}) {
        rir_data_t *input = record_named(records, name);
        rir_data_array_push_back(again, input);
        rir_data_release(input);
    }
    rir_data_array_push_back(again, smart);
    load_records(again);
    show = rir_get_source_by_name("Show");
    ASSERT_NE(show, nullptr);
    // Each entry pairs 1 for a vertical item or 0 for a horizontal one with the uuid from the
    // item's private settings, in the order of enumeration.
    std::vector<std::pair<int, std::string>> items;
    vex_scene_enum_items_all(
        rir_scene_from_source(show),
        [](rir_scene_t *, rir_sceneitem_t *item, void *list) {
            rir_data_t *priv = rir_sceneitem_get_private_settings(item);
            static_cast<std::vector<std::pair<int, std::string>> *>(list)->emplace_back(
                vex_is_vertical_sceneitem(item), rir_data_get_string(priv, "uuid"));
            rir_data_release(priv);
            return true;
        },
        &items);
    // Horizontal items come first, then the vertical ones in the same order. Twins share one uuid,
    // so "item-red-h" is expected once with 0 and once with 1.
    const std::vector<std::pair<int, std::string>> expected{
        {0, "item-red-h"}, {0, "item-blue-h"}, {1, "item-red-h"}, {1, "item-blue-h"}};
    EXPECT_EQ(items, expected);
    rir_data_t *resaved = vex_save_source_smart(show, true);
    rir_data_t *resaved_settings = rir_data_get_obj(resaved, "settings");
    // Comparing the JSON text checks the whole settings at once, item ids and key order included.
    EXPECT_STREQ(rir_data_get_json(resaved_settings), rir_data_get_json(smart_settings));

    rir_source_release(show);
    for (rir_data_t *d : {plain, smart, plain_settings, smart_settings, resaved, resaved_settings})
        rir_data_release(d);
    rir_data_array_release(again);
    rir_data_array_release(records);
    rir_data_release(doc);
}

// A source of an unregistered type has no hotkeys that could take these bindings. They still have
// to survive load and save, or the user's keys would be lost by saving while the type is absent.
TEST_F(SaveDetails, HotkeysNoRegisteredHotkeyTakesAreKeptForTheNextSave)
{
    rir_data_t *record = rir_data_create_from_json(R"({"id": "not_registered_here", "name": "Unknown kind",
        "hotkeys": {"other.action": [{"key": "RIR_KEY_F3", "alt": true}], "empty.action": []}})");
    ASSERT_NE(record, nullptr);
    rir_data_array_t *records = rir_data_array_create();
    rir_data_array_push_back(records, record);
    load_records(records);
    // Also guards the access to held[0] below. The count is exact because the previous test's
    // TearDown cleared the list.
    ASSERT_EQ(held.size(), 1u);
    rir_data_t *saved = rir_save_source(held[0]);
    rir_data_t *hotkeys = rir_data_get_obj(saved, "hotkeys");
    // The binding without keys is expected back as an empty array, so an action with nothing bound
    // is not dropped either.
    EXPECT_STREQ(rir_data_get_json(hotkeys), R"({"other.action":[{"key":"RIR_KEY_F3","alt":true}],"empty.action":[]})");
    rir_data_release(hotkeys);
    rir_data_release(saved);
    rir_data_array_release(records);
    rir_data_release(record);
}

// Compares the plain save with the full one on a collection with one vertical scene, then checks
// the filter and an item transition on the same load.
TEST_F(SaveDetails, VerticalScenesAreWrittenByTheFullSaveOnly)
{
    rir_data_t *doc = read_fixture("save-dual-output.json");
    rir_data_array_t *records = records_of(doc);
    load_records(records);
    rir_source_t *vertical = nullptr;
    // A lookup by name does not find the vertical scene, as checked below, so it is searched for
    // among all sources. The first match keeps its reference for later; every other one is
    // released at once.
    for (rir_source_t *s : all_sources()) {
        if (std::string(rir_source_get_name(s)) == "Show_vertical" && !vertical)
            vertical = s;
        else
            rir_source_release(s);
    }
    ASSERT_NE(vertical, nullptr);
    EXPECT_TRUE(vex_is_vertical_scene(rir_scene_from_source(vertical)));
    // A private vertical scene is not a public source.
    EXPECT_EQ(rir_get_source_by_name("Show_vertical"), nullptr);

    rir_data_array_t *plain = rir_save_sources();
    rir_data_array_t *all = vex_save_sources_filtered_all(nullptr, nullptr);
    // The full save holds exactly one record more than the plain one, the vertical scene.
    EXPECT_EQ(rir_data_array_count(plain) + 1, rir_data_array_count(all));
    rir_data_t *record = record_named(all, "Show_vertical");
    ASSERT_NE(record, nullptr);
    rir_data_t *priv = rir_data_get_obj(record, "private_settings");
    EXPECT_STREQ(rir_data_get_string(priv, "bound_scene"), "Show");
    // A filter callback decides per source.
    rir_data_array_t *filtered =
        vex_save_sources_filtered_all([](void *, rir_source_t *s) { return !rir_source_is_scene(s); }, nullptr);
    // The callback refuses scenes of both canvases, which leaves the two sources that are not
    // scenes.
    EXPECT_EQ(rir_data_array_count(filtered), 2u);

    // The item transition of the fixture is kept.
    rir_data_t *show = record_named(all, "Show");
    rir_data_t *settings = rir_data_get_obj(show, "settings");
    rir_data_array_t *items = rir_data_get_array(settings, "items");
    rir_data_t *blue = rir_data_array_item(items, 1);
    rir_data_t *tr = rir_data_get_obj(blue, "show_transition");
    // Checked before its fields are read, so a lost transition is reported as missing and not as a
    // wrong duration.
    ASSERT_NE(tr, nullptr);
    EXPECT_EQ(rir_data_get_int(tr, "duration"), 500);
    EXPECT_STREQ(rir_data_get_string(tr, "name"), "Show fade");

    for (rir_data_t *d : {record, priv, show, settings, blue, tr})
        rir_data_release(d);
    rir_data_array_release(items);
    rir_data_array_release(filtered);
    rir_data_array_release(plain);
    rir_data_array_release(all);
    rir_source_release(vertical);
    rir_data_array_release(records);
    rir_data_release(doc);
}

// Checks optional item fields in the save of an imported scene: a flag that must be written even
// when false, and transition records that must not gain or lose parts.
TEST_F(SaveDetails, GroupItemBackupAndDurationOnlyTransitionsAreKept)
{
    rir_data_t *doc = read_fixture("save-classic-import.json");
    rir_data_array_t *records = records_of(doc);
    load_records(records);
    // The temporary string lives until the end of this statement, long enough for the parser to
    // read its characters.
    rir_data_t *saved = rir_data_create_from_json(saved_json(false).c_str());
    rir_data_array_t *sources = rir_data_get_array(saved, "sources");
    rir_data_t *main = record_named(sources, "Main");
    ASSERT_NE(main, nullptr);
    rir_data_t *settings = rir_data_get_obj(main, "settings");
    rir_data_array_t *items = rir_data_get_array(settings, "items");
    ASSERT_EQ(rir_data_array_count(items), 2u);
    rir_data_t *backdrop = rir_data_array_item(items, 0);
    rir_data_t *title = rir_data_array_item(items, 1);

    EXPECT_TRUE(rir_data_has_user_value(backdrop, "group_item_backup"));
    EXPECT_TRUE(rir_data_get_bool(backdrop, "group_item_backup"));
    // Presence is asserted separately because a getter also answers false for a missing key. For
    // "Title" the value false has to be written out, not left out.
    EXPECT_TRUE(rir_data_has_user_value(title, "group_item_backup"));
    EXPECT_FALSE(rir_data_get_bool(title, "group_item_backup"));

    // A record with only a duration comes back as one, without a transition; no record makes none.
    rir_data_t *hide = rir_data_get_obj(backdrop, "hide_transition");
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(rir_data_get_int(hide, "duration"), 450);
    // The missing "id" tells a record that holds just a duration from one that describes a
    // transition; a load must not invent a type for it.
    EXPECT_FALSE(rir_data_has_user_value(hide, "id"));
    EXPECT_FALSE(rir_data_has_user_value(backdrop, "show_transition"));
    EXPECT_FALSE(rir_data_has_user_value(title, "hide_transition"));

    for (rir_data_t *d : {hide, backdrop, title, settings, main, saved, doc})
        rir_data_release(d);
    rir_data_array_release(items);
    rir_data_array_release(sources);
    rir_data_array_release(records);
}

// Uuids have to be unique for items to find their sources, so one of two records with the same
// uuid must get another, and that choice must hold through save and reload.
TEST_F(SaveDetails, ARecordWhoseUuidIsTakenGetsItsOwnAndTheCollectionSavesAsLoaded)
{
    // "Blue" repeats the uuid of "Red"; the scene names its second item's source by name only.
    rir_data_t *doc = rir_data_create_from_json(R"({"sources": [
        {"id": "color_source", "name": "Red", "uuid": "5d2e4d7c-0000-4000-8000-000000000001"},
        {"id": "color_source", "name": "Blue", "uuid": "5d2e4d7c-0000-4000-8000-000000000001"},
        {"id": "scene", "name": "Show", "uuid": "5d2e4d7c-0000-4000-8000-000000000010", "settings": {"items": [
            {"name": "Red", "source_uuid": "5d2e4d7c-0000-4000-8000-000000000001", "id": 1},
            {"name": "Blue", "id": 2}]}}]})");
    ASSERT_NE(doc, nullptr);
    rir_data_array_t *records = records_of(doc);
    load_records(records);
    rir_source_t *red = rir_get_source_by_name("Red");
    rir_source_t *blue = rir_get_source_by_name("Blue");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    // The record that comes first keeps the uuid. Only the later one changes, so the item that
    // refers to "Red" by that uuid still finds it.
    EXPECT_STREQ(rir_source_get_uuid(red), "5d2e4d7c-0000-4000-8000-000000000001");
    EXPECT_STRNE(rir_source_get_uuid(blue), rir_source_get_uuid(red));
    EXPECT_STRNE(rir_source_get_uuid(blue), "");
    rir_source_release(red);
    rir_source_release(blue);

    // What was saved loads into the same scene: each item keeps its own source.
    const std::string first = saved_json(false);
    remove_all_sources();
    rir_data_t *saved = rir_data_create_from_json(first.c_str());
    rir_data_array_t *again = rir_data_get_array(saved, "sources");
    load_records(again);
    // Equal text also shows that the new uuid of "Blue" was saved and taken over again; a fresh
    // one at each load would differ.
    EXPECT_EQ(saved_json(false), first);
    rir_data_t *show = record_named(again, "Show");
    rir_data_t *settings = rir_data_get_obj(show, "settings");
    rir_data_array_t *items = rir_data_get_array(settings, "items");
    ASSERT_EQ(rir_data_array_count(items), 2u);
    // If both sources had kept one uuid, this item's saved reference would have fitted "Red" as
    // well as "Blue".
    rir_data_t *second = rir_data_array_item(items, 1);
    EXPECT_STREQ(rir_data_get_string(second, "name"), "Blue");

    for (rir_data_t *d : {second, settings, show, saved, doc})
        rir_data_release(d);
    rir_data_array_release(items);
    rir_data_array_release(again);
    rir_data_array_release(records);
}

// A collection loaded and saved once: the save as JSON and as records, the settings of one of them,
// and whether those records load again into the same save.
struct SavedOnce
{
    // Loads, saves and parses the save again, and leaves the sources loaded. The record is null
    // when no saved record has the given name, so tests assert it before they use the settings.
    SavedOnce(const char *json, const char *name) : doc(rir_data_create_from_json(json)), records(records_of(doc))
    {
        load_records(records);
        first = saved_json(false);
        // Parsing the text gives data that is independent of the loaded sources, so it can still
        // be read and loaded after they are removed.
        saved = rir_data_create_from_json(first.c_str());
        sources = rir_data_get_array(saved, "sources");
        record = record_named(sources, name);
        settings = rir_data_get_obj(record, "settings");
    }
    // Releases the data only. The loaded sources belong to held and are removed by the fixture's
    // TearDown, which runs after this object has left the test body.
    ~SavedOnce()
    {
        for (rir_data_t *d : {settings, record, saved, doc})
            rir_data_release(d);
        rir_data_array_release(sources);
        rir_data_array_release(records);
    }
    // The members are owned references; a copy would release each of them a second time.
    SavedOnce(const SavedOnce &) = delete;
    SavedOnce &operator=(const SavedOnce &) = delete;

    // Replaces the loaded collection with the saved one and saves that. A result equal to first
    // means the save is stable; afterwards the core holds the reloaded sources.
    std::string savedAgain()
    {
        remove_all_sources();
        load_records(sources);
        return saved_json(false);
    }

    // Has to stay declared before records: members are initialized in the order of declaration,
    // and records is read from doc.
    rir_data_t *doc = nullptr;
    rir_data_array_t *records = nullptr;
    std::string first;
    rir_data_t *saved = nullptr;
    rir_data_array_t *sources = nullptr;
    rir_data_t *record = nullptr;
    rir_data_t *settings = nullptr;
};

// A float ends at about 3.4e38, so 1e39, 2e68 and 1e300 are fine as doubles but become infinite as
// floats. Such a value must be replaced at load, because JSON has no number for infinity.
TEST_F(SaveDetails, TransformNumbersThatNoFloatHoldsTakeTheirDefaults)
{
    SavedOnce once(R"({"sources": [
        {"id": "color_source", "name": "Red"},
        {"id": "scene", "name": "Show", "settings": {"items": [{"name": "Red", "id": 1, "rot": -1e300,
            "pos": {"x": 2e68, "y": 50}, "scale": {"x": 1e39, "y": 2}, "bounds": {"x": 1e300, "y": 8}}]}}]})",
                   "Show");
    ASSERT_NE(once.record, nullptr);
    rir_data_array_t *items = rir_data_get_array(once.settings, "items");
    ASSERT_EQ(rir_data_array_count(items), 1u);
    rir_data_t *item = rir_data_array_item(items, 0);
    rir_data_t *pos = rir_data_get_obj(item, "pos");
    rir_data_t *scale = rir_data_get_obj(item, "scale");
    rir_data_t *bounds = rir_data_get_obj(item, "bounds");
    // The default replaces only the component that does not fit: x falls back to 0 while y keeps
    // its 50. The scale falls back to 1, not 0, so the item does not vanish.
    EXPECT_EQ(rir_data_get_double(pos, "x"), 0.0);
    EXPECT_EQ(rir_data_get_double(pos, "y"), 50.0);
    EXPECT_EQ(rir_data_get_double(scale, "x"), 1.0);
    EXPECT_EQ(rir_data_get_double(scale, "y"), 2.0);
    EXPECT_EQ(rir_data_get_double(bounds, "x"), 0.0);
    EXPECT_EQ(rir_data_get_double(item, "rot"), 0.0);
    // Looks at the whole text, so a number written as "null" is found in any record, also in
    // fields not read above.
    EXPECT_EQ(once.first.find("null"), std::string::npos) << once.first;

    EXPECT_EQ(once.savedAgain(), once.first);

    for (rir_data_t *d : {pos, scale, bounds, item})
        rir_data_release(d);
    rir_data_array_release(items);
}

// A group's children are moved so that its box starts at (0, 0) once, when all of them are in:
// moved child by child, each move undid what the children before it needed, and the group saved
// another way on every load.
TEST_F(SaveDetails, AGroupTakesItsBoxOnceAllItsChildrenAreLoaded)
{
    // The stored size of 41 by 0 does not match the children, and "custom_size" is false, so the
    // size has to be computed anew from the items. Both items show the same source and differ by
    // id and position.
    SavedOnce once(R"({"sources": [
        {"id": "color_source", "name": "Red", "settings": {"width": 200, "height": 200}},
        {"id": "group", "name": "Pair", "settings": {"custom_size": false, "cx": 41, "cy": 0, "items": [
            {"name": "Red", "id": 1, "pos": {"x": 40, "y": 200}},
            {"name": "Red", "id": 2, "pos": {"x": -41, "y": 0}}]}},
        {"id": "scene", "name": "Show", "settings": {"items": [{"name": "Pair", "id": 1}]}}]})",
                   "Pair");
    ASSERT_NE(once.record, nullptr);
    // "Red" is of a type this core lacks: its items have no size, and the box spans their positions.
    EXPECT_EQ(rir_data_get_int(once.settings, "cx"), 81);
    EXPECT_EQ(rir_data_get_int(once.settings, "cy"), 200);
    rir_data_array_t *items = rir_data_get_array(once.settings, "items");
    ASSERT_EQ(rir_data_array_count(items), 2u);
    // The children span x from -41 to 40 and y from 0 to 200, which gives 40 + 41 = 81 by 200.
    // Moving the corner (-41, 0) to (0, 0) adds 41 to each x: (40, 200) becomes (81, 200) and
    // (-41, 0) becomes (0, 0).
    const double expected[2][2] = {{81, 200}, {0, 0}};
    for (size_t i = 0; i < 2; ++i) {
        rir_data_t *item = rir_data_array_item(items, i);
        rir_data_t *pos = rir_data_get_obj(item, "pos");
        EXPECT_EQ(rir_data_get_double(pos, "x"), expected[i][0]) << "item " << i;
        EXPECT_EQ(rir_data_get_double(pos, "y"), expected[i][1]) << "item " << i;
        rir_data_release(pos);
        rir_data_release(item);
    }
    rir_data_array_release(items);

    // The box now starts at (0, 0), so a second load has nothing left to move and must save the
    // same text.
    EXPECT_EQ(once.savedAgain(), once.first);
}

} // namespace
