// Hotkeys: injected presses on scene items, bindings through save and load, signals, routing and key texts.
#include <gtest/gtest.h>

#include <rir/rir.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-source-info.h>
#include <rir/rir-vertical.h>

#include <rir/dstr.h>

#include <string>
#include <vector>

namespace {

// Starts the library once for the whole test binary and shuts it down after the last test. Every
// test therefore shares one hotkey registry and must take back what it registers or changes
// globally.
class CoreEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    void TearDown() override { rir_shutdown(); }
};

// The initialiser runs during static initialisation, before the tests are run, so the environment
// is in place whichever main is linked. GoogleTest takes ownership of the object, so it must not
// be deleted here.
const auto *const core_environment = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

// Takes the key first, while the struct stores the modifiers first. The modifiers are a mask of
// INTERACT_ flags, and leaving them out gives the bare key.
rir_key_combination_t combo(rir_key_t key, uint32_t modifiers = 0)
{
    return rir_key_combination_t{modifiers, key};
}

// Matches on name and registerer together, because several sources can carry the same hotkey name.
// The registerer is only compared as an address: nullptr finds hotkeys that a frontend registered,
// and the pointer of a source that is already destroyed can still be passed to prove its hotkeys
// are gone. With no match the result is RIR_INVALID_HOTKEY_ID.
rir_hotkey_id find_hotkey(const std::string &name, void *registerer)
{
    // The callback is a lambda without captures, since it has to convert to a C function pointer.
    // What it looks for and what it finds travel through the data pointer in this struct.
    struct Search
    {
        std::string name;
        void *registerer;
        rir_hotkey_id found = RIR_INVALID_HOTKEY_ID;
    } search{name, registerer};
    vex_enum_hotkeys_all(
        [](void *data, rir_hotkey_id id, rir_hotkey_t *key) {
            auto *s = static_cast<Search *>(data);
            if (s->name == rir_hotkey_get_name(key) && rir_hotkey_get_registerer(key) == s->registerer) {
                // Returning false ends the enumeration, so the first match is kept.
                s->found = id;
                return false;
            }
            return true;
        },
        &search);
    return search.found;
}

// A scene with one item whose source is a placeholder input.
struct SceneFixture
{
    // Members are initialised in the order they are declared, and the item needs both the scene
    // and the input, so it must stay last. The fixture holds references to the scene and the
    // input, but never releases the item.
    rir_scene_t *scene = rir_scene_create("Hotkey scene");
    rir_source_t *input = rir_source_create("hotkey_test_input", "Hotkey input", nullptr, nullptr);
    rir_sceneitem_t *item = rir_scene_add(scene, input);

    // The scene's source is looked up while the scene reference is still held. Waiting for the
    // destroy queue at the end keeps the hotkeys of this scene from showing up in the next test's
    // enumerations.
    ~SceneFixture()
    {
        rir_source_remove(rir_scene_get_source(scene));
        rir_source_remove(input);
        rir_scene_release(scene);
        rir_source_release(input);
        rir_wait_for_destroy_queue();
    }
    // Item hotkeys are named by a prefix plus the item's id: id 1 gives
    // "librir.hide_scene_item.1". The id is read from the item, so this can't be called once the
    // item has been removed.
    std::string name(const char *prefix) const { return prefix + std::to_string(rir_sceneitem_get_id(item)); }
};

TEST(Hotkeys, InjectedPressesShowAndHideAnItem)
{
    SceneFixture f;
    ASSERT_NE(f.item, nullptr);
    // Item hotkeys are registered on the source of the scene that holds the item, not on the input
    // the item shows.
    void *registerer = rir_scene_get_source(f.scene);
    rir_hotkey_id hide = find_hotkey(f.name("librir.hide_scene_item."), registerer);
    rir_hotkey_id show = find_hotkey(f.name("librir.show_scene_item."), registerer);
    ASSERT_NE(hide, RIR_INVALID_HOTKEY_ID);
    ASSERT_NE(show, RIR_INVALID_HOTKEY_ID);
    EXPECT_TRUE(vex_is_sceneitem_hotkey_id(hide));
    // The first slot receives the show hotkey and the second the hide hotkey, the reverse of the
    // order in which they are looked up above.
    int64_t ids[2];
    vex_get_sceneitem_hotkey_ids(f.item, ids);
    EXPECT_EQ(ids[0], int64_t(show));
    EXPECT_EQ(ids[1], int64_t(hide));

    rir_key_combination_t hide_key = combo(RIR_KEY_H, INTERACT_CONTROL_KEY);
    rir_key_combination_t show_key = combo(RIR_KEY_S, INTERACT_CONTROL_KEY);
    rir_hotkey_load_bindings(hide, &hide_key, 1);
    rir_hotkey_load_bindings(show, &show_key, 1);

    ASSERT_TRUE(rir_sceneitem_visible(f.item));
    // The key alone, or with another modifier, is not the binding.
    rir_hotkey_inject_event(combo(RIR_KEY_H), true);
    rir_hotkey_inject_event(combo(RIR_KEY_H), false);
    // Ctrl + Shift + H contains all of the binding's modifiers and still must not fire: modifiers
    // have to match exactly, a superset is not enough.
    rir_hotkey_inject_event(combo(RIR_KEY_H, INTERACT_CONTROL_KEY | INTERACT_SHIFT_KEY), true);
    rir_hotkey_inject_event(combo(RIR_KEY_H, INTERACT_CONTROL_KEY | INTERACT_SHIFT_KEY), false);
    EXPECT_TRUE(rir_sceneitem_visible(f.item));

    rir_hotkey_inject_event(hide_key, true);
    rir_hotkey_inject_event(hide_key, false);
    EXPECT_FALSE(rir_sceneitem_visible(f.item));
    rir_hotkey_inject_event(show_key, true);
    rir_hotkey_inject_event(show_key, false);
    EXPECT_TRUE(rir_sceneitem_visible(f.item));

    // Removing the item takes its hotkeys with it (the removal frees the item: its name is taken first).
    const std::string hide_name = f.name("librir.hide_scene_item.");
    // From here on f.item dangles. The fixture's destructor copes because it touches only the
    // scene and the input.
    rir_sceneitem_remove(f.item);
    EXPECT_EQ(find_hotkey(hide_name, registerer), RIR_INVALID_HOTKEY_ID);
}

TEST(Hotkeys, BindingsSurviveSaveAndLoadOfTheScene)
{
    // The records and the hotkey's name outlive the inner scope, while the fixture is destroyed at
    // its end. What is checked afterwards can therefore come only from the saved data and not from
    // sources that are still alive.
    rir_data_array_t *records = nullptr;
    std::string show_name;
    {
        SceneFixture f;
        show_name = f.name("librir.show_scene_item.");
        rir_hotkey_id show = find_hotkey(show_name, rir_scene_get_source(f.scene));
        // One binding with a modifier and one without. Their order matters, as the checks after
        // loading expect F5 first and the numpad key second.
        rir_key_combination_t keys[] = {combo(RIR_KEY_F5, INTERACT_SHIFT_KEY), combo(RIR_KEY_NUM1)};
        rir_hotkey_load_bindings(show, keys, 2);
        records = rir_data_array_create();
        // The input is saved before the scene that uses it, and the checks rely on that order:
        // loaded[1] is taken to be the scene.
        for (rir_source_t *s : {f.input, rir_scene_get_source(f.scene)}) {
            rir_data_t *record = rir_save_source(s);
            rir_data_array_push_back(records, record);
            rir_data_release(record);
        }
    }
    std::vector<rir_source_t *> loaded;
    vex_load_sources(
        records,
        [](void *data, rir_source_t *s) {
            // Takes a reference for each source, given back by the releases at the end of the
            // test.
            static_cast<std::vector<rir_source_t *> *>(data)->push_back(rir_source_get_ref(s));
        },
        &loaded, nullptr, nullptr);
    ASSERT_EQ(loaded.size(), 2u);
    rir_hotkey_id show = find_hotkey(show_name, loaded[1]);
    ASSERT_NE(show, RIR_INVALID_HOTKEY_ID);

    std::vector<rir_key_combination_t> found;
    std::pair<rir_hotkey_id, std::vector<rir_key_combination_t> *> search(show, &found);
    // This walks the bindings of all hotkeys, so the callback filters by id. It returns true even
    // after a match, because the hotkey has two bindings and both are wanted.
    rir_enum_hotkey_bindings(
        [](void *data, size_t, rir_hotkey_binding_t *binding) {
            auto *f = static_cast<std::pair<rir_hotkey_id, std::vector<rir_key_combination_t> *> *>(data);
            if (rir_hotkey_binding_get_hotkey_id(binding) == f->first)
                f->second->push_back(rir_hotkey_binding_get_key_combination(binding));
            return true;
        },
        &search);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].key, RIR_KEY_F5);
    EXPECT_EQ(found[0].modifiers, uint32_t(INTERACT_SHIFT_KEY));
    EXPECT_EQ(found[1].key, RIR_KEY_NUM1);

    // In saved form a binding holds its key by name and one flag for each modifier. Modifiers that
    // are not part of it are left out instead of being written as false, hence the check that
    // "control" has no value at all.
    rir_data_array_t *saved = rir_hotkey_save(show);
    rir_data_t *first = rir_data_array_item(saved, 0);
    EXPECT_STREQ(rir_data_get_string(first, "key"), "RIR_KEY_F5");
    EXPECT_TRUE(rir_data_get_bool(first, "shift"));
    EXPECT_FALSE(rir_data_has_user_value(first, "control"));
    rir_data_release(first);
    rir_data_array_release(saved);

    for (rir_source_t *s : loaded) {
        rir_source_remove(s);
        rir_source_release(s);
    }
    rir_data_array_release(records);
    rir_wait_for_destroy_queue();
}

// The item's id is part of its hotkey names, so the binding under "librir.hide_scene_item.7"
// reaches the item only if its hotkeys carry the saved id 7 by the time the bindings are loaded.
TEST(Hotkeys, ItemsLoadedWithTheirSavedIdsTakeTheirSavedBindings)
{
    // The saved id differs from the one the scene would hand out, as after items were deleted.
    rir_data_t *doc = rir_data_create_from_json(R"({"sources": [
        {"id": "hotkey_test_input", "name": "Id input"},
        {"id": "scene", "name": "Id scene",
         "settings": {"id_counter": 7, "items": [{"name": "Id input", "id": 7}]},
         "hotkeys": {"librir.hide_scene_item.7": [{"key": "RIR_KEY_F6"}]}}]})");
    ASSERT_NE(doc, nullptr);
    rir_data_array_t *records = rir_data_get_array(doc, "sources");
    std::vector<rir_source_t *> loaded;
    vex_load_sources(
        records,
        [](void *data, rir_source_t *s) {
            static_cast<std::vector<rir_source_t *> *>(data)->push_back(rir_source_get_ref(s));
        },
        &loaded, nullptr, nullptr);
    ASSERT_EQ(loaded.size(), 2u);
    // The scene and item pointers are used without references of their own, so they are good only
    // while loaded[1] is held.
    rir_scene_t *scene = rir_scene_from_source(loaded[1]);
    rir_sceneitem_t *item = rir_scene_find_sceneitem_by_id(scene, 7);
    ASSERT_NE(item, nullptr);
    rir_hotkey_id hide = find_hotkey("librir.hide_scene_item.7", loaded[1]);
    ASSERT_NE(hide, RIR_INVALID_HOTKEY_ID);
    int64_t ids[2];
    vex_get_sceneitem_hotkey_ids(item, ids);
    EXPECT_EQ(ids[1], int64_t(hide));
    // The test loads no bindings itself. F6 can hide the item only through the "hotkeys" object in
    // the JSON.
    rir_hotkey_inject_event(combo(RIR_KEY_F6), true);
    rir_hotkey_inject_event(combo(RIR_KEY_F6), false);
    EXPECT_FALSE(rir_sceneitem_visible(item));

    for (rir_source_t *s : loaded) {
        rir_source_remove(s);
        rir_source_release(s);
    }
    rir_data_array_release(records);
    rir_data_release(doc);
    rir_wait_for_destroy_queue();
}

struct SignalLog
{
    std::vector<std::string> events;
};

// The data pointer is the log that was passed on connecting. The same function and log must be
// given again to disconnect.
void log_changed(void *data, calldata_t *cd)
{
    auto *key = static_cast<rir_hotkey_t *>(calldata_ptr(cd, "key"));
    static_cast<SignalLog *>(data)->events.push_back(std::string("changed:") + rir_hotkey_get_name(key));
}

TEST(Hotkeys, LoadingBindingsRaisesTheSignalBeforeItReturns)
{
    // The log lives on the stack while the signal handler is global, so it has to be disconnected
    // before the test returns.
    SignalLog log;
    signal_handler_t *global = rir_get_signal_handler();
    signal_handler_connect(global, "hotkey_bindings_changed", log_changed, &log);
    int pressed = 0;
    rir_hotkey_id id = rir_hotkey_register_frontend(
        "test.frontend", "Frontend",
        [](void *data, rir_hotkey_id, rir_hotkey_t *, bool down) {
            // Releases reach the callback too, so only the downward edge is counted.
            if (down)
                ++*static_cast<int *>(data);
        },
        &pressed);
    rir_key_combination_t key = combo(RIR_KEY_F9);
    vex_rir_hotkey_load_bindings(id, &key, 1);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0], "changed:test.frontend");

    // Holding the key presses once; another press follows a release.
    rir_hotkey_inject_event(key, true);
    // The key is already down, so this repeat must not count. The five events give press (1),
    // repeat (still 1), release, press (2), release.
    rir_hotkey_inject_event(key, true);
    rir_hotkey_inject_event(key, false);
    rir_hotkey_inject_event(key, true);
    rir_hotkey_inject_event(key, false);
    EXPECT_EQ(pressed, 2);

    // Rerouted presses go to the router, which runs the callback itself.
    std::vector<std::pair<rir_hotkey_id, bool>> routed;
    rir_hotkey_set_callback_routing_func(
        [](void *data, rir_hotkey_id hid, bool down) {
            static_cast<std::vector<std::pair<rir_hotkey_id, bool>> *>(data)->emplace_back(hid, down);
        },
        &routed);
    // The router is set before rerouting is switched on and cleared after it is switched off, so
    // no event is rerouted while there is no router.
    rir_hotkey_enable_callback_rerouting(true);
    rir_hotkey_inject_event(key, true);
    rir_hotkey_inject_event(key, false);
    rir_hotkey_enable_callback_rerouting(false);
    rir_hotkey_set_callback_routing_func(nullptr, nullptr);
    ASSERT_EQ(routed.size(), 2u);
    EXPECT_EQ(routed[0], std::make_pair(id, true));
    // The router received both the press and the release but only recorded them, so the hotkey's
    // own callback has not run and the count is still 2. Triggering the routed callback by hand
    // then raises it to 3.
    EXPECT_EQ(pressed, 2);
    rir_hotkey_trigger_routed_callback(id, true);
    EXPECT_EQ(pressed, 3);

    rir_hotkey_unregister(id);
    // The binding goes away with the hotkey: the same key now reaches nobody and the count stays
    // at 3.
    rir_hotkey_inject_event(key, true);
    rir_hotkey_inject_event(key, false);
    EXPECT_EQ(pressed, 3);
    signal_handler_disconnect(global, "hotkey_bindings_changed", log_changed, &log);
}

TEST(Hotkeys, ARenamedHotkeyListsItsNewTextAndTellsTheListeners)
{
    SignalLog log;
    signal_handler_t *global = rir_get_signal_handler();
    // Kept in a variable because disconnecting needs the same function as connecting, and a second
    // lambda with the same text would be a different one.
    const auto renamed = [](void *data, calldata_t *cd) {
        auto *key = static_cast<rir_hotkey_t *>(calldata_ptr(cd, "key"));
        static_cast<SignalLog *>(data)->events.push_back(std::string(rir_hotkey_get_name(key)) + "=" +
                                                         rir_hotkey_get_description(key));
    };
    signal_handler_connect(global, "hotkey_description_changed", renamed, &log);
    rir_source_t *input = rir_source_create("hotkey_test_input", "Renamed input", nullptr, nullptr);
    // No callback is given, as this hotkey is never pressed. Only its name and description are
    // looked at.
    const rir_hotkey_id id = rir_hotkey_register_source(input, "test.start", "Start", nullptr, nullptr);
    ASSERT_NE(id, RIR_INVALID_HOTKEY_ID);

    const auto listed = [](rir_hotkey_id wanted) {
        std::pair<rir_hotkey_id, std::string> search{wanted, "<none>"};
        rir_enum_hotkeys(
            [](void *data, rir_hotkey_id hid, rir_hotkey_t *key) {
                auto *s = static_cast<std::pair<rir_hotkey_id, std::string> *>(data);
                if (hid == s->first)
                    s->second = rir_hotkey_get_description(key);
                return true;
            },
            &search);
        return search.second;
    };
    struct Step
    {
        const char *description;
        std::string listed;
        // The running total since the start of the test, not the number raised by this step.
        size_t signals;
    };
    // "Start" becomes "Pause" and raises signal 1. The same text again succeeds but leaves the
    // total at 1. A null description is listed as an empty string and counts as a change, making
    // 2, and "Restart" makes 3.
    const Step steps[] = {{"Pause", "Pause", 1}, {"Pause", "Pause", 1}, {nullptr, "", 2}, {"Restart", "Restart", 3}};
    for (const Step &step : steps) {
        EXPECT_TRUE(rir_hotkey_set_description(id, step.description));
        EXPECT_EQ(listed(id), step.listed);
        EXPECT_EQ(log.events.size(), step.signals) << "the same text again tells nobody";
    }
    EXPECT_EQ(log.events.back(), "test.start=Restart");
    EXPECT_EQ(find_hotkey("test.start", input), id) << "the name stays";

    rir_hotkey_unregister(id);
    // Both failing calls, with the unregistered id and with the invalid one, must also stay
    // silent, so the total remains 3.
    EXPECT_FALSE(rir_hotkey_set_description(id, "Stop")) << "an unknown hotkey";
    EXPECT_FALSE(rir_hotkey_set_description(RIR_INVALID_HOTKEY_ID, "Stop"));
    EXPECT_EQ(log.events.size(), 3u);
    signal_handler_disconnect(global, "hotkey_description_changed", renamed, &log);
    rir_source_release(input);
    rir_wait_for_destroy_queue();
}

TEST(Hotkeys, PairsKnowTheirPartners)
{
    // Static so that the lambda below can reach it without a capture; both data pointers of the
    // pair are null. A static outlives the test body, so it is emptied first in case the test is
    // repeated in one process.
    static std::vector<std::string> calls;
    calls.clear();
    // Serves both halves of the pair, which are told apart by the name of the hotkey that was
    // pressed.
    auto on = [](void *, rir_hotkey_pair_id, rir_hotkey_t *key, bool down) {
        if (down)
            calls.push_back(rir_hotkey_get_name(key));
        return true;
    };
    rir_hotkey_pair_id pair =
        rir_hotkey_pair_register_frontend("test.start", "Start", "test.stop", "Stop", on, on, nullptr, nullptr);
    ASSERT_NE(pair, RIR_INVALID_HOTKEY_PAIR_ID);
    rir_hotkey_id start = find_hotkey("test.start", nullptr);
    rir_hotkey_id stop = find_hotkey("test.stop", nullptr);
    // Builds Alt + 1 in the saved form, an array with one object for each binding. The pair takes
    // one such array for each half; the null for the second leaves "test.stop" without bindings,
    // which the empty array saved later confirms.
    rir_data_array_t *b0 = rir_data_array_create();
    rir_data_t *k = rir_data_create();
    rir_data_set_string(k, "key", "RIR_KEY_1");
    rir_data_set_bool(k, "alt", true);
    rir_data_array_push_back(b0, k);
    rir_data_release(k);
    rir_hotkey_pair_load(pair, b0, nullptr);
    rir_hotkey_inject_event(combo(RIR_KEY_1, INTERACT_ALT_KEY), true);
    rir_hotkey_inject_event(combo(RIR_KEY_1, INTERACT_ALT_KEY), false);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "test.start");

    struct Partner
    {
        rir_hotkey_id start, stop;
        bool ok = false;
    } partner{start, stop};
    // The partner is read from the hotkey object and not from its id, and the enumeration is how
    // the test gets hold of that object.
    vex_enum_hotkeys_all(
        [](void *data, rir_hotkey_id id, rir_hotkey_t *key) {
            auto *p = static_cast<Partner *>(data);
            if (id == p->start)
                p->ok = rir_hotkey_get_pair_partner_id(key) == p->stop;
            return true;
        },
        &partner);
    EXPECT_TRUE(partner.ok);
    rir_data_array_t *s0 = nullptr;
    rir_data_array_t *s1 = nullptr;
    // Hands back one array for each half, and both are released here by the caller.
    rir_hotkey_pair_save(pair, &s0, &s1);
    EXPECT_EQ(rir_data_array_count(s0), 1u);
    EXPECT_EQ(rir_data_array_count(s1), 0u);
    rir_data_array_release(s0);
    rir_data_array_release(s1);
    rir_data_array_release(b0);
    rir_hotkey_pair_unregister(pair);
    EXPECT_EQ(find_hotkey("test.start", nullptr), RIR_INVALID_HOTKEY_ID);
}

// Registers the source type on the first call only and then creates a source of it. The caller
// owns the returned reference.
rir_source_t *make_audio_source(const char *name)
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        // Static, so the description of the type stays valid after this call returns.
        static rir_source_info info{};
        info.id = "hotkey_test_audio";
        info.type = RIR_SOURCE_TYPE_INPUT;
        info.output_flags = RIR_SOURCE_AUDIO;
        info.get_name = [](void *) { return "Test audio"; };
        // The int gives each source instance data that is not null; destroy frees it with the
        // matching type.
        info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
        info.destroy = [](void *data) { delete static_cast<int *>(data); };
        rir_register_source(&info);
    }
    return rir_source_create("hotkey_test_audio", name, nullptr, nullptr);
}

TEST(Hotkeys, AudioSourcesGetMuteAndPushToTalkHotkeys)
{
    rir_source_t *mic = make_audio_source("Mic");
    ASSERT_NE(mic, nullptr);
    // These hotkeys are registered by the source itself, so here the source is the registerer,
    // unlike for scene items.
    const rir_hotkey_id mute = find_hotkey("librir.mute", mic);
    const rir_hotkey_id unmute = find_hotkey("librir.unmute", mic);
    const rir_hotkey_id ptt = find_hotkey("librir.push-to-talk", mic);
    ASSERT_NE(mute, RIR_INVALID_HOTKEY_ID);
    ASSERT_NE(unmute, RIR_INVALID_HOTKEY_ID);
    ASSERT_NE(ptt, RIR_INVALID_HOTKEY_ID);
    EXPECT_NE(find_hotkey("librir.push-to-mute", mic), RIR_INVALID_HOTKEY_ID);

    // Mute and unmute get different keys. Each press then has one expected outcome, and neither
    // depends on a toggle.
    rir_key_combination_t m = combo(RIR_KEY_M);
    rir_key_combination_t u = combo(RIR_KEY_U);
    rir_key_combination_t t = combo(RIR_KEY_T);
    rir_hotkey_load_bindings(mute, &m, 1);
    rir_hotkey_load_bindings(unmute, &u, 1);
    rir_hotkey_load_bindings(ptt, &t, 1);
    rir_hotkey_inject_event(m, true);
    rir_hotkey_inject_event(m, false);
    EXPECT_TRUE(rir_source_muted(mic));
    rir_hotkey_inject_event(u, true);
    rir_hotkey_inject_event(u, false);
    EXPECT_FALSE(rir_source_muted(mic));

    // Push-to-talk gates the sound in the mixer and leaves the source's own mute alone.
    rir_source_enable_push_to_talk(mic, true);
    rir_hotkey_inject_event(t, true);
    EXPECT_FALSE(rir_source_muted(mic));
    rir_hotkey_inject_event(t, false);
    EXPECT_FALSE(rir_source_muted(mic));

    // The source's record carries its bindings under the hotkeys' names.
    rir_data_t *record = rir_save_source(mic);
    rir_data_t *hotkeys = rir_data_get_obj(record, "hotkeys");
    rir_data_array_t *saved = rir_data_get_array(hotkeys, "librir.mute");
    ASSERT_EQ(rir_data_array_count(saved), 1u);
    rir_data_array_release(saved);
    rir_data_release(hotkeys);
    rir_data_release(record);

    rir_source_remove(mic);
    rir_source_release(mic);
    rir_wait_for_destroy_queue();
    // The source is gone by now and its pointer serves only as an address to compare. The wait
    // just before is needed, since destruction is queued and the hotkey could otherwise still be
    // listed.
    EXPECT_EQ(find_hotkey("librir.mute", mic), RIR_INVALID_HOTKEY_ID);
}

TEST(HotkeyKeys, NamesTextsAndX11Keysyms)
{
    struct Case
    {
        rir_key_combination_t combination;
        const char *text;
    };
    // Modifiers come before the key, joined by " + ". Modifiers without a key leave no trailing
    // separator, so Alt alone reads "Alt", and an empty combination gives an empty text.
    const Case cases[] = {
        {combo(RIR_KEY_A), "A"},
        {combo(RIR_KEY_F12, INTERACT_CONTROL_KEY | INTERACT_SHIFT_KEY), "Ctrl + Shift + F12"},
        {combo(RIR_KEY_NONE, INTERACT_ALT_KEY), "Alt"},
        {combo(RIR_KEY_CAPSLOCK), "Caps Lock"},
        {combo(RIR_KEY_NONE), ""},
    };
    for (const Case &c : cases) {
        dstr text;
        dstr_init(&text);
        rir_key_combination_to_str(c.combination, &text);
        // An empty dstr may have a null array, which is compared as an empty string.
        EXPECT_STREQ(text.array ? text.array : "", c.text);
        dstr_free(&text);
    }

    EXPECT_EQ(rir_key_from_name(rir_key_to_name(RIR_KEY_BRACKETLEFT)), RIR_KEY_BRACKETLEFT);
    // Names that are not known and key values outside the enum both fall back to RIR_KEY_NONE
    // instead of failing.
    EXPECT_EQ(rir_key_from_name("RIR_KEY_UNKNOWN"), RIR_KEY_NONE);
    EXPECT_STREQ(rir_key_to_name(static_cast<rir_key_t>(-3)), "RIR_KEY_NONE");

    // Lower and upper case letters map to the same key. The function keys are one consecutive run:
    // F1 is 0xffbe, and 34 further on 0xffe0 is F35. The last entry stands for a keysym without a
    // key.
    const std::pair<int, rir_key_t> keysyms[] = {
        {'a', RIR_KEY_A},          {'Z', RIR_KEY_Z},
        {'9', RIR_KEY_9},          {0xffe5, RIR_KEY_CAPSLOCK},
        {0xffbe, RIR_KEY_F1},      {0xffe0, RIR_KEY_F35},
        {0xffb7, RIR_KEY_NUM7},    {0xff0d, RIR_KEY_RETURN},
        {0xffe3, RIR_KEY_CONTROL}, {0x5b, RIR_KEY_BRACKETLEFT},
        {0x12345, RIR_KEY_NONE},
    };
    for (const auto &[sym, key] : keysyms)
        EXPECT_EQ(rir_key_from_virtual_key(sym), key) << std::hex << sym;
    // A macOS key code is not an X11 keysym: 57 (Caps Lock there) is the "9" key here.
    EXPECT_EQ(rir_key_from_virtual_key(57), RIR_KEY_9);
    EXPECT_EQ(rir_key_to_virtual_key(RIR_KEY_CAPSLOCK), 0xffe5);

    // Set before the fixture creates its item, so the item's hotkeys are described with these
    // texts. The name of the item's source replaces %1, giving "Zeige 'Hotkey input'".
    rir_hotkeys_set_sceneitem_hotkeys_translations("Zeige '%1'", "Verstecke '%1'");
    SceneFixture f;
    struct Found
    {
        std::string description;
        std::string name;
    } found{"", f.name("librir.show_scene_item.")};
    // Matches on the name alone and never stops early, so a later match would overwrite an earlier
    // one. This relies on the scenes of earlier tests being gone.
    vex_enum_hotkeys_all(
        [](void *data, rir_hotkey_id, rir_hotkey_t *key) {
            auto *d = static_cast<Found *>(data);
            if (d->name == rir_hotkey_get_name(key))
                d->description = rir_hotkey_get_description(key);
            return true;
        },
        &found);
    EXPECT_EQ(found.description, "Zeige 'Hotkey input'");
    // The texts are global to the library, so the English ones are put back for tests that run
    // afterwards.
    rir_hotkeys_set_sceneitem_hotkeys_translations("Show '%1'", "Hide '%1'");
}

} // namespace
