/*
 * Checks the lookup helpers that turn a name or a raw address into a counted wrapper for a source,
 * scene, scene item or settings object. One global environment starts the core and registers two
 * minimal source types, and the tests build their own sources and scenes on top of it. Lookups
 * that miss, or that get null, must give an empty wrapper. The core and the frontend table are
 * state shared by the whole process, so the fixture clears the table and drains the destroy queue
 * after each test.
 */
#include "studioapi-test-support.h"

#include <vex-frontend-lookup.h>

#include <gtest/gtest.h>

#include <rir-frontend-api.h>
#include <rir/rir.h>

#include <algorithm>
#include <string>

using namespace studioapi_test;

namespace {

constexpr const char *kType = "studioapi_lookup_test";
// A second type lets the filter test show that a source with a matching setting is still left out
// when its type differs.
constexpr const char *kOtherType = "studioapi_lookup_other";

// Registers a bare input type whose instance data is one heap int, made in create and deleted in
// destroy. The callbacks are lambdas without captures, which is what lets them convert to the
// plain function pointers of the info struct.
void registerType(const char *id)
{
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = 0;
    info.get_name = [](void *) { return "Lookup test"; };
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    rir_register_source(&info);
}

// Types can be registered only once the core is up, so startup comes first and is asserted.
class CoreEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        registerType(kType);
        registerType(kOtherType);
    }
    void TearDown() override { rir_shutdown(); }
};

// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment, so nothing here deletes it.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

// Creates a public source and hands the creator's reference to the returned wrapper. With a null
// mode the "mode" key is left unset rather than set to an empty string; the filter test needs that
// difference for its bare source.
RIRSourceAutoRelease makeSource(const char *type, const char *name, const char *mode = nullptr)
{
    RIRDataAutoRelease settings = rir_data_create();
    if (mode)
        rir_data_set_string(settings, "mode", mode);
    return rir_source_create(type, name, settings, nullptr);
}

// Only the scenes it is given make up the frontend's scene list.
struct SceneListTable : NeutralMainTable
{
    // Borrowed pointers: the test that fills this must keep the scenes alive while the table is
    // installed.
    std::vector<rir_source_t *> scenes;
    void rir_frontend_get_scenes(rir_frontend_source_list *list) override
    {
        // Each entry is pushed with a reference of its own, so the list does not use up the one
        // held by the test.
        for (rir_source_t *scene : scenes)
            rir_frontend_source_list_push(list, rir_source_get_ref(scene));
    }
};

bool contains(const std::vector<RIRSource> &sources, rir_source_t *source)
{
    return std::any_of(sources.begin(), sources.end(), [&](const RIRSource &s) { return s.Get() == source; });
}

// Counts duplicates, which contains() cannot show; this is how appending is told apart from
// replacing.
long countOf(const std::vector<RIRSource> &sources, rir_source_t *source)
{
    return std::count_if(sources.begin(), sources.end(), [&](const RIRSource &s) { return s.Get() == source; });
}

class Lookup : public ::testing::Test
{
protected:
    // Runs after the wrappers local to the test body are gone. Waiting for the queue lets their
    // sources be destroyed before the next test lists what exists.
    void TearDown() override
    {
        vex_frontend_set_callbacks_internal(nullptr);
        rir_wait_for_destroy_queue();
    }
};

TEST_F(Lookup, SourcesByNameAndByAddressHoldTheirOwnReference)
{
    RIRSourceAutoRelease source = makeSource(kType, "lookup by name");
    ASSERT_NE(source.Get(), nullptr);

    RIRSource byName = vex_get_source_by_name("lookup by name");
    EXPECT_EQ(byName.Get(), source.Get());
    EXPECT_EQ(vex_get_source_by_name("no such source").Get(), nullptr);
    EXPECT_EQ(vex_get_source_by_name("").Get(), nullptr);
    EXPECT_EQ(vex_get_source_by_name(nullptr).Get(), nullptr);

    EXPECT_EQ(vex_get_source_by_pointer_address(source.Get()).Get(), source.Get());
    EXPECT_EQ(vex_get_source_by_pointer_address(nullptr).Get(), nullptr);
    // The address of a plain int stands for a stale or foreign pointer. The lookup has to compare
    // it with known sources, since reading it as a source would touch unrelated memory.
    int unrelated = 0;
    EXPECT_EQ(vex_get_source_by_pointer_address(&unrelated).Get(), nullptr);

    // Private sources are found by address, never listed.
    RIRSourceAutoRelease hidden = rir_source_create_private(kType, "lookup private", nullptr);
    EXPECT_EQ(vex_get_source_by_pointer_address(hidden.Get()).Get(), hidden.Get());
    std::vector<RIRSource> all;
    vex_get_all_source(all);
    EXPECT_TRUE(contains(all, source.Get()));
    EXPECT_FALSE(contains(all, hidden.Get()));

    // The wrapper keeps the source alive after the creator's reference is gone.
    rir_source_t *raw = source.Get();
    // The raw pointer is saved because the next step empties the wrapper. After removal, release
    // and the drained queue, byName holds the reference that keeps the name readable below.
    rir_source_remove(raw);
    source = nullptr;
    rir_wait_for_destroy_queue();
    EXPECT_STREQ(rir_source_get_name(byName.Get()), "lookup by name");
    EXPECT_EQ(vex_get_source_by_name("lookup by name").Get(), nullptr) << "a removed source is not found by name";
}

TEST_F(Lookup, SettingsWrappersShareTheSourcesData)
{
    RIRSourceAutoRelease source = makeSource(kType, "lookup settings", "bright");
    RIRData settings = vex_get_source_setting(source.Get());
    ASSERT_NE(settings.Get(), nullptr);
    EXPECT_STREQ(rir_data_get_string(settings.Get(), "mode"), "bright");

    RIRData privateSettings = vex_get_source_private_setting(source.Get());
    ASSERT_NE(privateSettings.Get(), nullptr);
    // The value is written through the wrapper and read through a fresh fetch: getting 7 back
    // proves that both refer to the same data and not to a copy.
    rir_data_set_int(privateSettings.Get(), "marker", 7);
    RIRDataAutoRelease again = rir_source_get_private_settings(source.Get());
    EXPECT_EQ(rir_data_get_int(again, "marker"), 7);

    EXPECT_EQ(vex_get_source_setting(nullptr).Get(), nullptr);
    EXPECT_EQ(vex_get_source_private_setting(nullptr).Get(), nullptr);
    rir_source_remove(source.Get());
}

TEST_F(Lookup, FilteredListingByTypeAndSetting)
{
    // Three sources of one type, with "bright", "dark" and no mode, plus a "bright" one of the
    // other type, so type and setting can be told apart as the reason for a match.
    RIRSourceAutoRelease bright = makeSource(kType, "filter bright", "bright");
    RIRSourceAutoRelease dark = makeSource(kType, "filter dark", "dark");
    RIRSourceAutoRelease bare = makeSource(kType, "filter bare");
    RIRSourceAutoRelease other = makeSource(kOtherType, "filter other", "bright");

    std::vector<RIRSource> ofType;
    vex_get_all_source(ofType, kType, nullptr, nullptr);
    EXPECT_TRUE(contains(ofType, bright.Get()));
    EXPECT_TRUE(contains(ofType, dark.Get()));
    EXPECT_TRUE(contains(ofType, bare.Get()));
    EXPECT_FALSE(contains(ofType, other.Get()));

    // A key without a predicate, or a predicate without a key, filters by type only.
    std::vector<RIRSource> keyOnly;
    vex_get_all_source(keyOnly, kType, "mode", nullptr);
    // Comparing sizes is valid because no source is created or removed between the two listings.
    EXPECT_EQ(keyOnly.size(), ofType.size());
    std::vector<RIRSource> acceptOnly;
    // This predicate rejects everything, so an unchanged size shows that an empty key keeps it
    // from being applied.
    vex_get_all_source(acceptOnly, kType, "", [](const char *) { return false; });
    EXPECT_EQ(acceptOnly.size(), ofType.size());

    std::vector<RIRSource> withMode;
    vex_get_all_source(withMode, kType, "mode", [](const char *value) { return *value != '\0'; });
    EXPECT_TRUE(contains(withMode, bright.Get()));
    EXPECT_TRUE(contains(withMode, dark.Get()));
    EXPECT_FALSE(contains(withMode, bare.Get())) << "a missing key reads as \"\"";
    EXPECT_FALSE(contains(withMode, other.Get()));

    // Without a type every public source is taken: the key and the predicate are not consulted.
    for (const char *noType : {static_cast<const char *>(nullptr), ""}) {
        // The cast in the loop's list gives both elements the type const char *; a bare nullptr
        // beside "" would leave the list's type undeducible.
        std::vector<RIRSource> anyBright;
        vex_get_all_source(anyBright, noType, "mode", [](const char *value) { return std::string(value) == "bright"; });
        EXPECT_TRUE(contains(anyBright, bright.Get()));
        EXPECT_TRUE(contains(anyBright, other.Get()));
        EXPECT_TRUE(contains(anyBright, dark.Get()));
        EXPECT_TRUE(contains(anyBright, bare.Get()));
    }

    // The filtered form appends; the plain form replaces.
    std::vector<RIRSource> twice;
    // Two appending calls put the bright source in the vector twice. The plain call below then
    // brings it down to one and adds the other type.
    vex_get_all_source(twice, kType, nullptr, nullptr);
    vex_get_all_source(twice, kType, nullptr, nullptr);
    EXPECT_EQ(countOf(twice, bright.Get()), 2);
    vex_get_all_source(twice);
    EXPECT_EQ(countOf(twice, bright.Get()), 1);
    EXPECT_TRUE(contains(twice, other.Get()));

    for (rir_source_t *s : {bright.Get(), dark.Get(), bare.Get(), other.Get()})
        rir_source_remove(s);
}

TEST_F(Lookup, EnumerationStopsWhenTheVisitorSaysSo)
{
    RIRSourceAutoRelease a = makeSource(kType, "enum a");
    RIRSourceAutoRelease b = makeSource(kType, "enum b");
    std::vector<RIRSource> all;
    vex_get_all_source(all);
    // With fewer than two sources the early stop below could not be reached.
    ASSERT_GE(all.size(), 2u);

    int visited = 0;
    // Returning true continues. The first call gives 1 < 2 and goes on, the second gives 2 < 2 and
    // stops, so visited ends at 2.
    vex_enum_sources([&](rir_source_t *) { return ++visited < 2; });
    EXPECT_EQ(visited, 2);
    visited = 0;
    // This condition holds on each call, so the visitor must see as many sources as the plain
    // listing returned.
    vex_enum_sources([&](rir_source_t *) { return ++visited > 0; });
    EXPECT_EQ(visited, int(all.size()));
    vex_enum_sources({}); // an empty visitor does nothing
    rir_source_remove(a.Get());
    rir_source_remove(b.Get());
}

TEST_F(Lookup, ScenesAreFoundOnlyInTheFrontendsSceneList)
{
    RIRSceneAutoRelease listed = rir_scene_create("lookup listed scene");
    RIRSceneAutoRelease unlisted = rir_scene_create("lookup unlisted scene");
    SceneListTable table;
    // The frontend lists scenes as sources, so the lookup has to go from each source to its scene
    // before comparing addresses.
    table.scenes = {rir_scene_get_source(listed.Get())};
    vex_frontend_set_callbacks_internal(&table);

    EXPECT_EQ(vex_get_scene_by_pointer_address(listed.Get()).Get(), listed.Get());
    EXPECT_EQ(vex_get_scene_by_pointer_address(unlisted.Get()).Get(), nullptr);
    EXPECT_EQ(vex_get_scene_by_pointer_address(nullptr).Get(), nullptr);
    // The scene's source is not the scene.
    EXPECT_EQ(vex_get_scene_by_pointer_address(rir_scene_get_source(listed.Get())).Get(), nullptr);

    // The table is a local of this test and must be uninstalled before it goes out of scope;
    // TearDown would come too late.
    vex_frontend_set_callbacks_internal(nullptr);
    EXPECT_EQ(vex_get_scene_by_pointer_address(listed.Get()).Get(), nullptr) << "no table: an empty scene list";
    rir_source_remove(rir_scene_get_source(listed.Get()));
    rir_source_remove(rir_scene_get_source(unlisted.Get()));
}

// Builds second as top plus outer, with inner inside outer and deep inside inner, while first
// holds just top. No frontend table is installed here, so the search across scenes cannot depend
// on the frontend's scene list.
TEST_F(Lookup, SceneItemsAreFoundAtAnyGroupDepth)
{
    RIRSceneAutoRelease first = rir_scene_create("lookup items first");
    RIRSceneAutoRelease second = rir_scene_create("lookup items second");
    RIRSourceAutoRelease top = makeSource(kType, "item top");
    RIRSourceAutoRelease deep = makeSource(kType, "item deep");

    // The same source is added to both scenes, giving two different items. A lookup in one scene
    // must not return the other's item.
    rir_sceneitem_t *firstItem = rir_scene_add(first.Get(), top.Get());
    rir_sceneitem_t *topItem = rir_scene_add(second.Get(), top.Get());
    rir_sceneitem_t *outer = rir_scene_add_group(second.Get(), "lookup outer group");
    ASSERT_NE(outer, nullptr);
    rir_sceneitem_t *inner = rir_scene_add_group(second.Get(), "lookup inner group");
    ASSERT_NE(inner, nullptr);
    rir_sceneitem_t *deepItem = rir_scene_add(second.Get(), deep.Get());
    ASSERT_NE(deepItem, nullptr);
    // Both moves are made while the item and its group still sit side by side in second: deep goes
    // into inner first, then inner into outer.
    rir_sceneitem_group_add_item(inner, deepItem);
    rir_sceneitem_group_add_item(outer, inner);
    // Confirms that the nesting really happened; otherwise the cases below could pass with all
    // items at the top level.
    ASSERT_EQ(rir_sceneitem_get_scene(inner), rir_sceneitem_group_get_scene(outer));
    ASSERT_EQ(rir_sceneitem_get_scene(deepItem), rir_sceneitem_group_get_scene(inner));

    // Named wrappers, because the case table stores pointers to them.
    const RIRScene secondScene(second.Get());
    const RIRScene firstScene(first.Get());
    struct Case
    {
        const RIRScene *scene;
        rir_sceneitem_t *item;
        bool found;
    };
    const Case cases[] = {
        {&secondScene, topItem, true},  {&secondScene, outer, true},      {&secondScene, inner, true},
        {&secondScene, deepItem, true}, {&secondScene, firstItem, false}, {&firstScene, firstItem, true},
        {&firstScene, deepItem, false}, {&secondScene, nullptr, false},
    };
    for (const Case &c : cases) {
        RIRSceneItem item = vex_get_sceneitem_by_pointer_address(*c.scene, c.item);
        // A case that is not found expects null whatever address was asked for, which also covers
        // the null item.
        EXPECT_EQ(item.Get(), c.found ? c.item : nullptr) << rir_source_get_name(rir_scene_get_source(c.scene->Get()));
    }

    // Across all scenes.
    for (rir_sceneitem_t *item : {firstItem, topItem, outer, inner, deepItem})
        EXPECT_EQ(vex_get_sceneitem_by_pointer_address(static_cast<void *>(item)).Get(), item);
    int unrelated = 0;
    EXPECT_EQ(vex_get_sceneitem_by_pointer_address(static_cast<void *>(&unrelated)).Get(), nullptr);
    EXPECT_EQ(vex_get_sceneitem_by_pointer_address(static_cast<void *>(nullptr)).Get(), nullptr);

    // A held item outlives its removal from the scene.
    RIRSceneItem held = vex_get_sceneitem_by_pointer_address(static_cast<void *>(deepItem));
    rir_sceneitem_remove(deepItem);
    EXPECT_EQ(vex_get_sceneitem_by_pointer_address(static_cast<void *>(deepItem)).Get(), nullptr);
    EXPECT_EQ(held.Get(), deepItem);

    for (rir_source_t *s :
         {rir_scene_get_source(first.Get()), rir_scene_get_source(second.Get()), top.Get(), deep.Get()})
        rir_source_remove(s);
}

} // namespace
