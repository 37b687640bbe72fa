// The mixer order per scene: its "mixer_order" format, the placing of new
// sources, the user's order from a drop, and the order saved with the scene
// collection file and restored from it.
#include "mixer-strips.h"

#include <VEXMixerOrderHelper.h>
#include <collection-file.h>

#include <rir/rir-scene.h>

using namespace mixertest;

namespace {

// The environment is registered while static objects are initialised, before the tests run.
// Googletest takes ownership of the pointer, so nothing here deletes it.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new MixerEnvironment);

// Keeps the names and drops the uuids so that an expected order reads as a plain list. Where the
// uuid matters, a test has to check it separately.
std::vector<std::string> names(const std::vector<SourceObject> &list)
{
    std::vector<std::string> out;
    for (const SourceObject &entry : list)
        out.push_back(entry.name);
    return out;
}

// The caller owns the returned data and holds it in an RIRDataAutoRelease. The check is not fatal:
// on bad JSON the failure is recorded with the text, and null is returned to the caller.
rir_data_t *parse(const char *json)
{
    rir_data_t *data = rir_data_create_from_json(json);
    EXPECT_TRUE(data) << json;
    return data;
}

} // namespace

TEST(MixerOrder, LoadsTheFormatSkippingBadEntriesAndSavesItBackSorted)
{
    VEXMixerOrderHelper helper;
    // The uuid decides what counts as a repeat: "Mic again" has a new name but goes because u-mic
    // is already there. An entry needs both a name and a uuid, and an element without a scene uuid
    // is skipped with all its entries. None of these uuids belongs to a live source, so loading
    // must not depend on finding one.
    RIRDataAutoRelease data = parse(R"({"mixer_order": [
        {"scene_uuid": "s-b", "order": [
            {"source_name": "Mic", "source_uuid": "u-mic"},
            {"source_name": "Mic again", "source_uuid": "u-mic"},
            {"source_name": "", "source_uuid": "u-noname"},
            {"source_name": "No uuid", "source_uuid": ""},
            {"source_name": "Gone", "source_uuid": "u-gone"}]},
        {"scene_uuid": "", "order": [{"source_name": "Lost", "source_uuid": "u-lost"}]},
        {"scene_uuid": "s-a", "order": []},
        {"scene_uuid": "s-b", "order": [{"source_name": "Music", "source_uuid": "u-music"}]}]})");
    helper.Load(data);
    EXPECT_EQ(helper.Scenes(), std::vector<std::string>{"s-b"}) << "an empty order creates no list";
    EXPECT_EQ(names(helper.Order("s-b")), (std::vector<std::string>{"Mic", "Gone", "Music"}))
        << "repeats dropped, bad entries skipped, a second element for a scene appended";
    EXPECT_TRUE(helper.IsPlaced("u-mic"));
    EXPECT_FALSE(helper.IsPlaced("u-noname"));

    // This helper has no global devices, so the new list is empty. It still has to be saved, which
    // makes two elements below, one for s-a and one for s-b.
    helper.AddScene("s-a");
    RIRDataAutoRelease saved = rir_data_create();
    helper.Save(saved);
    RIRDataArrayAutoRelease orders = rir_data_get_array(saved, "mixer_order");
    // This has to be an ASSERT, because the lines below read items 0 and 1 and would otherwise
    // work on elements that do not exist.
    ASSERT_EQ(rir_data_array_count(orders), 2u);
    RIRDataAutoRelease first = rir_data_array_item(orders, 0);
    EXPECT_STREQ(rir_data_get_string(first, "scene_uuid"), "s-a") << "ascending scene uuids, empty lists too";
    RIRDataArrayAutoRelease firstOrder = rir_data_get_array(first, "order");
    EXPECT_EQ(rir_data_array_count(firstOrder), 0u);
    RIRDataAutoRelease second = rir_data_array_item(orders, 1);
    RIRDataArrayAutoRelease secondOrder = rir_data_get_array(second, "order");
    ASSERT_EQ(rir_data_array_count(secondOrder), 3u);
    // Index 2 is the entry from the second s-b element of the input, so the two elements have
    // become one in the saved data.
    RIRDataAutoRelease item = rir_data_array_item(secondOrder, 2);
    EXPECT_STREQ(rir_data_get_string(item, "source_name"), "Music");
    EXPECT_STREQ(rir_data_get_string(item, "source_uuid"), "u-music");

    // A collection without the key loads with empty lists; a null one changes nothing.
    helper.Load(nullptr);
    EXPECT_EQ(helper.Scenes().size(), 2u);
    RIRDataAutoRelease plain = rir_data_create();
    // Loading replaces the state instead of merging: both scene lists and the set of placed
    // sources are emptied, even though the data has no "mixer_order" key.
    helper.Load(plain);
    EXPECT_TRUE(helper.Scenes().empty());
    EXPECT_FALSE(helper.IsPlaced("u-mic"));
    helper.Save(plain);
    EXPECT_TRUE(rir_data_has_user_value(plain, "mixer_order"));
}

TEST(MixerOrder, NewSourcesArePlacedOnceAtTheirSortedPlace)
{
    VEXMixerOrderHelper helper;
    // An empty scene uuid marks a global device. No scene exists yet, so both are just remembered,
    // and AddScene copies them into each new list. They go in as Desktop Audio, Aux and come out
    // sorted.
    helper.Insert("", "u-desk", "Desktop Audio");
    helper.Insert("", "u-aux", "Aux");
    helper.AddScene("s-a");
    helper.AddScene("s-b");
    EXPECT_EQ(names(helper.Order("s-a")), (std::vector<std::string>{"Aux", "Desktop Audio"}))
        << "new scenes start with the global devices by name";

    helper.Insert("s-a", "u-cam", "Camera mic");
    EXPECT_EQ(names(helper.Order("s-a")), (std::vector<std::string>{"Aux", "Camera mic", "Desktop Audio"}));
    helper.Insert("s-b", "u-cam", "Camera mic");
    EXPECT_EQ(names(helper.Order("s-b")), (std::vector<std::string>{"Aux", "Desktop Audio"}))
        << "placed already, so scene B's list stays";

    // A global device goes into the lists that already exist. Scene s-a becomes Aux, Aux 2, Camera
    // mic, Desktop Audio and s-b becomes Aux, Aux 2, Desktop Audio, so index 1 is the newcomer in
    // both.
    helper.Insert("", "u-aux2", "Aux 2");
    for (const char *scene : {"s-a", "s-b"})
        EXPECT_EQ(helper.Order(scene)[1].name, "Aux 2") << scene;
    EXPECT_EQ(helper.GlobalDevices().size(), 3u);

    // The user's order stays: a newcomer lands where its name first sorts before the next entry.
    helper.UpdateOrder("s-a",
                       {{"Desktop Audio", "u-desk"}, {"Aux", "u-aux"}, {"Aux 2", "u-aux2"}, {"Camera mic", "u-cam"}});
    // "Background music" is compared with the entries from the top and already sorts before
    // "Desktop Audio", so it takes index 0, although "Aux" stands further down. The rest of the
    // list is not sorted again.
    helper.Insert("s-a", "u-bgm", "Background music");
    EXPECT_EQ(names(helper.Order("s-a")),
              (std::vector<std::string>{"Background music", "Desktop Audio", "Aux", "Aux 2", "Camera mic"}));

    // A non-global removal leaves the first list that holds it; the source may be placed again.
    helper.Remove("", "u-cam", false);
    EXPECT_FALSE(helper.IsPlaced("u-cam"));
    // With the global flag the scene uuid is left empty, and the new name must reach both the
    // device record and the scene lists. If the record kept the old name, scenes added later would
    // start with it.
    helper.UpdateName("", "u-desk", "Speakers", true);
    EXPECT_EQ(helper.GlobalDevices().at("u-desk").name, "Speakers");
    EXPECT_EQ(helper.Order("s-b")[2].name, "Speakers");
    helper.Remove("", "u-desk", true);
    EXPECT_EQ(helper.GlobalDevices().count("u-desk"), 0u);
    EXPECT_EQ(names(helper.Order("s-b")), (std::vector<std::string>{"Aux", "Aux 2"}));
}

TEST(MixerOrder, DroppedOrdersReplaceKeepHiddenOnesOrAreRefused)
{
    const std::vector<SourceObject> stored = {{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}};
    struct Case
    {
        std::vector<SourceObject> dropped;
        std::vector<std::string> result;
    };
    // The first case holds the same sources as the stored list and replaces it. The second lacks B
    // and D, which are kept behind C and A in their stored order. The third holds E, which the
    // scene does not have, so the whole order is refused and even its swap of A and B is not
    // taken.
    for (const Case &c : {Case{{{"D", "d"}, {"C", "c"}, {"B", "b"}, {"A", "a"}}, {"D", "C", "B", "A"}},
                          Case{{{"C", "c"}, {"A", "a"}}, {"C", "A", "B", "D"}},
                          Case{{{"B", "b"}, {"A", "a"}, {"C", "c"}, {"D", "d"}, {"E", "e"}}, {"A", "B", "C", "D"}}}) {
        // Each case starts from a fresh helper, because an accepted order would otherwise be the
        // stored order of the next case.
        VEXMixerOrderHelper helper;
        for (const SourceObject &entry : stored)
            helper.Insert("s", entry.uuid, entry.name);
        helper.UpdateOrder("s", c.dropped);
        EXPECT_EQ(names(helper.Order("s")), c.result);
    }
    VEXMixerOrderHelper helper;
    helper.UpdateOrder("unknown", stored);
    EXPECT_TRUE(helper.Order("unknown").empty());
}

TEST(MixerOrder, FollowsScenesAndAudioSourcesOfTheCore)
{
    VEXMixerOrderHelper helper;
    helper.Insert("", "u-global", "Global");
    // There is no AddScene call: the list comes from librir's signal for the new scene. The helper
    // must therefore exist before the scene does, and the global device must be inserted first to
    // appear in it.
    rir_scene_t *scene = rir_scene_create("Scene 1");
    const std::string sceneUuid = rir_source_get_uuid(rir_scene_get_source(scene));
    EXPECT_EQ(names(helper.Order(sceneUuid)), std::vector<std::string>{"Global"});

    rir_source_t *tone = make_tone("Mic", -20.0);
    const std::string toneUuid = rir_source_get_uuid(tone);
    helper.Insert(sceneUuid, toneUuid, "Mic");
    rir_source_set_name(tone, "Voice");
    EXPECT_EQ(names(helper.Order(sceneUuid)), (std::vector<std::string>{"Global", "Voice"}));
    drop_tone(tone);
    // Dropping the tone queues its destruction. The test lets the queue run and then polls for up
    // to three seconds, since the list is changed from librir's side. Global alone is left, so the
    // size goes from 2 to 1.
    rir_wait_for_destroy_queue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return helper.Order(sceneUuid).size() == 1; }, 3000));
    EXPECT_FALSE(helper.IsPlaced(toneUuid));

    // Removal is enough to drop the scene's list. The test still holds its own reference here and
    // gives it up at the end.
    rir_source_remove(rir_scene_get_source(scene));
    EXPECT_TRUE(helper.Order(sceneUuid).empty());
    EXPECT_TRUE(helper.Scenes().empty());
    rir_scene_release(scene);
}

TEST(MixerOrder, ASourceOfTheCollectionBeforeThatGoesAfterALoadLeavesTheLoadedOrderAlone)
{
    VEXMixerOrderHelper helper;
    // The collection before, still held (as a frame in flight holds its scene) while the next one loads.
    rir_source_t *earlier = make_tone("Charlie", -20.0);
    // Copied into a string because the uuid is needed for the last check, after the source that
    // owns the characters has been dropped.
    const std::string uuid = rir_source_get_uuid(earlier);
    const std::string json = R"({"mixer_order": [{"scene_uuid": "u-main", "order": [
        {"source_name": "Bravo", "source_uuid": "u-bravo"},
        {"source_name": "Charlie", "source_uuid": ")" +
                             uuid + R"("},
        {"source_name": "Alpha", "source_uuid": "u-alpha"}]}]})";
    RIRDataAutoRelease data = parse(json.c_str());
    // The loaded order names the uuid of a source that is still alive but was created before this
    // Load. A destroy handler that went by uuid alone would take Charlie out of the new order.
    helper.Load(data);
    drop_tone(earlier);
    // The check below expects no change, so it proves something only after the destruction has
    // really taken place.
    rir_wait_for_destroy_queue();
    EXPECT_EQ(names(helper.Order("u-main")), (std::vector<std::string>{"Bravo", "Charlie", "Alpha"}));
    EXPECT_TRUE(helper.IsPlaced(uuid));

    // A source of the loaded collection still leaves its place when it goes.
    rir_source_t *later = make_tone("Delta", -20.0);
    const std::string laterUuid = rir_source_get_uuid(later);
    helper.Insert("u-main", laterUuid, "Delta");
    EXPECT_EQ(helper.Order("u-main").size(), 4u);
    drop_tone(later);
    rir_wait_for_destroy_queue();
    EXPECT_EQ(names(helper.Order("u-main")), (std::vector<std::string>{"Bravo", "Charlie", "Alpha"}));
    EXPECT_FALSE(helper.IsPlaced(laterUuid));
}

TEST(MixerOrder, ADraggedOrderIsSavedWithTheCollectionAndRestored)
{
    rir_scene_t *scene = rir_scene_create("Main");
    const std::string sceneUuid = rir_source_get_uuid(rir_scene_get_source(scene));
    const QString file = MixerEnvironment::scratch() + QStringLiteral("/Main.json");
    // Creation order is Music, Game, Voice. It differs from both the sorted order and the dragged
    // order, so the three cannot be confused in the checks.
    std::vector<rir_source_t *> sources = {make_tone("Music", -20.0), make_tone("Game", -20.0),
                                           make_tone("Voice", -20.0)};
    {
        auto helper = std::make_unique<VEXMixerOrderHelper>();
        MixerStrips mixer(Qt::Horizontal, {"Music", "Game", "Voice"}, sources);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mixer.area.get()));
        for (rir_source_t *source : sources)
            helper->Insert(sceneUuid, rir_source_get_uuid(source), rir_source_get_name(source));
        // Reorder sorts the vector and leaves the layout as it is. The strips move on screen when
        // the loop hands them to AddWidget in the new order.
        helper->Reorder(sceneUuid, mixer.strips);
        for (VolControl *strip : mixer.strips)
            mixer.content->AddWidget(strip);
        EXPECT_EQ(mixer.layoutNames(), QStringList({"Game", "Music", "Voice"})) << "placed by name";
        screenshot(mixer.area.get(), "mixer-order-before");

        // The user drags Voice to the top; the main window stores the layout's order.
        QObject::connect(mixer.content, &VEXMixerContent::mixerReorderd, [&] {
            std::vector<SourceObject> order;
            QBoxLayout *layout = mixer.content->boxLayout();
            // Layout items without a widget, such as spacers, give null here, and the cast also
            // drops widgets of other types, so only strips enter the order.
            for (int i = 0; i < layout->count(); ++i)
                if (auto *strip = qobject_cast<VolControl *>(layout->itemAt(i)->widget()))
                    order.push_back({rir_source_get_name(strip->GetSource()), rir_source_get_uuid(strip->GetSource())});
            helper->UpdateOrder(sceneUuid, order);
        });
        QTest::qWait(50);
        mixer.drag(2, {mixer.pointOn(0, false)});
        EXPECT_EQ(mixer.layoutNames(), QStringList({"Voice", "Game", "Music"}));
        EXPECT_EQ(names(helper->Order(sceneUuid)), (std::vector<std::string>{"Voice", "Game", "Music"}));
        screenshot(mixer.area.get(), "mixer-order-dragged");

        VEXCollectionState state;
        state.name = "Main";
        RIRDataAutoRelease collection = vex_collection_build(state, nullptr, nullptr);
        // Save adds the order to the collection built above, so it has to run before the file is
        // written. The helper is destroyed at the end of this block, which leaves the file as the
        // source of the restored order.
        helper->Save(collection);
        ASSERT_TRUE(vex_collection_write(collection, file.toStdString()));
    }

    // Next time: the order comes back from the file and sorts strips made in
    // creation order.
    VEXCollectionRead read = vex_collection_read(file.toStdString());
    ASSERT_EQ(read.result, VEXCollectionReadResult::Loaded);
    RIRDataAutoRelease loaded = read.data;
    VEXMixerOrderHelper restored;
    restored.Load(loaded);
    EXPECT_EQ(names(restored.Order(sceneUuid)), (std::vector<std::string>{"Voice", "Game", "Music"}));
    // The names alone would also match if the uuids had been mixed up. Element 2 of the sources is
    // Voice, the strip dragged to the top.
    EXPECT_EQ(restored.Order(sceneUuid)[0].uuid, std::string(rir_source_get_uuid(sources[2])));
    {
        MixerStrips again(Qt::Horizontal, {"Music", "Game", "Voice"}, sources);
        // The new strips start in creation order, which shows that the order checked after the
        // loop comes from Reorder.
        EXPECT_EQ(again.layoutNames(), QStringList({"Music", "Game", "Voice"}));
        restored.Reorder(sceneUuid, again.strips);
        for (VolControl *strip : again.strips)
            again.content->AddWidget(strip);
        EXPECT_EQ(again.layoutNames(), QStringList({"Voice", "Game", "Music"}));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(again.area.get()));
        screenshot(again.area.get(), "mixer-order-restored");
    }
    for (rir_source_t *source : sources)
        drop_tone(source);
    rir_source_remove(rir_scene_get_source(scene));
    rir_scene_release(scene);
}

#include "moc_mixer-test-support.cpp"
