// The main callback table: each frontend call lands in its own slot and is
// carried out on the main window, with the window's own answers.
#include <RIRApp.h>
#include <RIRStudioAPI.h>
#include <VEXChannelDataAPI.h>

#include "fake-frontend-host.h"

#include <rir/rir.h>
#include <rir/rir-scene.h>
#include <rir/config-file.h>

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <functional>
#include <string>
#include <vector>

// The fake window with the answers these tests read.
class StudioWindow : public FakeFrontendWindow
{
public:
    // Sets answers that the tests compare by value and order. Only the vertical canvas is marked
    // as live, so a test can tell that it alone makes streaming active.
    StudioWindow()
    {
        profiles = {"Untitled", "Night"};
        collections = {"Main"};
        lastScreenshot = "/tmp/shot.png";
        verticalStreaming = true;
    }
};

// The product layer's answers, recorded.
class RecordingProductHost : public IFrontendProductHost
{
public:
    // One text per recorded call, with the arguments after colons and a bool as 1 or 0, so showing
    // side window 3 gives Side:3:1. The state getters return fixed answers and are not recorded.
    QStringList calls;
    void SetBgmViewVisible(bool visible) override { calls << QString("Bgm:%1").arg(visible); }
    QString StreamState() override { return "streamStarted"; }
    QString RecordState() override { return "recordReady"; }
    int ActiveChatChannelCount() override { return 2; }
    bool SetSideWindowVisible(int id, bool visible) override
    {
        calls << QString("Side:%1:%2").arg(id).arg(visible);
        return true;
    }
    void SideBarButtonClicked(int id) override { calls << QString("SideBar:%1").arg(id); }
};

namespace {

class StudioApi : public ::testing::Test
{
protected:
    // The core is started once for the suite, since the tests create real scenes and data objects
    // in it.
    static void SetUpTestSuite() { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    static void TearDownTestSuite() { rir_shutdown(); }

    // GoogleTest builds a new fixture for each test, so the window and the callback table start
    // fresh. The one window fills both roles that the function asks for.
    void SetUp() override { api = InitializeAPIInterface(&window, &window); }
    void TearDown() override
    {
        // The table is taken out before it is deleted, so no frontend call can reach a freed
        // object.
        vex_frontend_set_callbacks_internal(nullptr);
        delete api;
    }

    // Creates a scene and returns its source. The reference from the creation stays in scenes
    // until the fixture is destroyed, so a test can hand the source to the window without
    // releasing it.
    RIRSource newScene(const char *name)
    {
        rir_scene_t *scene = rir_scene_create(name);
        scenes.push_back(scene);
        return rir_scene_get_source(scene);
    }

    // Runs after TearDown, when the callback table is already gone. The window is a member, so it
    // is destroyed only after this body has released the scenes.
    ~StudioApi() override
    {
        for (rir_scene_t *scene : scenes)
            rir_scene_release(scene);
    }

    StudioWindow window;
    RIRStudioAPI *api = nullptr;
    std::vector<rir_scene_t *> scenes;
};

// Copies the names before it frees the list, because the name pointers belong to the sources. The
// list is used up by the call and must be filled again before another use.
std::vector<std::string> namesOf(rir_frontend_source_list &list)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < list.num; ++i)
        names.push_back(rir_source_get_name(list.array[i]));
    rir_frontend_source_list_free(&list);
    return names;
}

TEST_F(StudioApi, EachCallReachesItsOwnWindowOperation)
{
    struct Row
    {
        // The one entry that the window must record for the call, with its argument where the fake
        // writes one.
        const char *expected;
        std::function<void()> call;
    };
    // The projector rows show how the type is read: multiVIEW matches without regard to case and
    // gives 4, an unknown name falls back to 2, and source gives 0. Pausing and unpausing share
    // one frontend call, and its flag picks the operation.
    const std::vector<Row> rows = {
        {"SetCurrentScene", [] { rir_frontend_set_current_scene(nullptr); }},
        {"SetTransition", [] { rir_frontend_set_current_transition(nullptr); }},
        {"TBarReleased", [] { rir_frontend_release_tbar(); }},
        {"TBarChanged:10", [] { rir_frontend_set_tbar_position(10); }},
        {"AddSceneCollection:Second", [] { EXPECT_TRUE(rir_frontend_add_scene_collection("Second")); }},
        {"NewProfile", [] { rir_frontend_create_profile("p"); }},
        {"DuplicateProfile", [] { rir_frontend_duplicate_profile("p"); }},
        {"DeleteProfile", [] { rir_frontend_delete_profile("p"); }},
        {"StartRecording", [] { rir_frontend_recording_start(); }},
        {"StopRecording", [] { rir_frontend_recording_stop(); }},
        {"PauseRecording", [] { rir_frontend_recording_pause(true); }},
        {"UnpauseRecording", [] { rir_frontend_recording_pause(false); }},
        {"StartReplayBuffer", [] { rir_frontend_replay_buffer_start(); }},
        {"ReplayBufferSave", [] { rir_frontend_replay_buffer_save(); }},
        {"StopReplayBuffer", [] { rir_frontend_replay_buffer_stop(); }},
        {"RemoveDockWidget", [] { rir_frontend_remove_dock("x"); }},
        {"OpenSavedProjector:4", [] { rir_frontend_open_projector("multiVIEW", 0, nullptr, nullptr); }},
        {"OpenSavedProjector:2", [] { rir_frontend_open_projector("Nonsense", 0, nullptr, nullptr); }},
        {"OpenSavedProjector:0", [] { rir_frontend_open_projector("source", 1, "g", "n"); }},
        {"SaveProject", [] { rir_frontend_save(); }},
        {"DeferSaveBegin", [] { rir_frontend_defer_save_begin(); }},
        {"DeferSaveEnd", [] { rir_frontend_defer_save_end(); }},
        {"SaveService", [] { rir_frontend_save_streaming_service(); }},
        {"SetPreviewProgramMode", [] { rir_frontend_set_preview_program_mode(true); }},
        {"TransitionClicked", [] { rir_frontend_preview_program_trigger_transition(); }},
        {"EnablePreviewDisplay", [] { rir_frontend_set_preview_enabled(false); }},
        {"Screenshot", [] { rir_frontend_take_screenshot(); }},
        {"StartVirtualCam", [] { rir_frontend_start_virtualcam(); }},
        {"StopVirtualCam", [] { rir_frontend_stop_virtualcam(); }},
        {"ResetVideo", [] { rir_frontend_reset_video(); }},
        {"OpenProperties", [] { rir_frontend_open_source_properties(nullptr); }},
        {"OpenFilters", [] { rir_frontend_open_source_filters(nullptr); }},
        {"OpenInteraction", [] { rir_frontend_open_source_interaction(nullptr); }},
        {"OpenEditTransform", [] { rir_frontend_open_sceneitem_edit_transform(nullptr); }},
    };
    for (const Row &row : rows) {
        // Each row starts with an empty record and is compared with the whole list, so an extra or
        // misdirected call fails as well as a lost one.
        window.calls.clear();
        row.call();
        EXPECT_EQ(window.calls, QStringList{row.expected}) << row.expected;
    }
}

TEST_F(StudioApi, AnswersComeFromTheWindow)
{
    EXPECT_EQ(rir_frontend_get_main_window(), &window);
    EXPECT_EQ(rir_frontend_get_transition_duration(), 300);
    EXPECT_EQ(rir_frontend_get_tbar_position(), 0);
    EXPECT_FALSE(rir_frontend_is_theme_dark());
    EXPECT_TRUE(rir_frontend_streaming_active()); // the vertical canvas is live
    EXPECT_TRUE(rir_frontend_preview_enabled());

    char **profiles = rir_frontend_get_profiles();
    ASSERT_TRUE(profiles);
    EXPECT_STREQ(profiles[0], "Untitled");
    EXPECT_STREQ(profiles[1], "Night");
    // The list carries no count: a null pointer marks its end.
    EXPECT_EQ(profiles[2], nullptr);
    // The caller owns the returned list and gives it back with a single bfree.
    bfree(profiles);

    // The folder's names for the core's list; the manager's names, in its order, for the product's.
    window.collections = {"Day", "Main"};
    // The two lists differ in order and in length, so an answer taken from the wrong one is
    // noticed.
    window.listedCollections = {"Main", "Night", "Day"};
    char **folder = rir_frontend_get_scene_collections();
    ASSERT_TRUE(folder);
    EXPECT_STREQ(folder[0], "Day");
    EXPECT_STREQ(folder[1], "Main");
    EXPECT_EQ(folder[2], nullptr);
    bfree(folder);
    EXPECT_EQ(vex_get_scene_collections(), (QStringList{"Main", "Night", "Day"}));
    // The folder's list still holds two names here, so an empty answer proves that there is no
    // fallback to it.
    window.listedCollections.clear();
    EXPECT_TRUE(vex_get_scene_collections().isEmpty()) << "no manager, no names";

    char *shot = rir_frontend_get_last_screenshot();
    EXPECT_STREQ(shot, "/tmp/shot.png");
    bfree(shot);
    // With no replay saved the answer is null, not an empty text.
    EXPECT_EQ(rir_frontend_get_last_replay(), nullptr);
}

TEST_F(StudioApi, ScenesInDockOrderAndTheCurrentOneByMode)
{
    // The names are out of alphabetical order on purpose: a sorted list would fail.
    window.scenes = {newScene("B"), newScene("A"), newScene("C")};
    rir_frontend_source_list list = {};
    rir_frontend_get_scenes(&list);
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"B", "A", "C"}));

    window.current = window.scenes[1];
    // The getter hands over a reference, which the auto-release type gives back at the end of the
    // test.
    RIRSourceAutoRelease current = rir_frontend_get_current_scene();
    EXPECT_STREQ(rir_source_get_name(current), "A");
    EXPECT_EQ(rir_frontend_get_current_preview_scene(), nullptr); // not in studio mode

    window.studioMode = true; // no program scene yet: the current one
    RIRSourceAutoRelease stillCurrent = rir_frontend_get_current_scene();
    EXPECT_STREQ(rir_source_get_name(stillCurrent), "A");
    // From here the two getters part: the current scene is the program scene C, while the preview
    // getter answers the window's current scene A.
    window.program = window.scenes[2];
    RIRSourceAutoRelease program = rir_frontend_get_current_scene();
    EXPECT_STREQ(rir_source_get_name(program), "C");
    RIRSourceAutoRelease preview = rir_frontend_get_current_preview_scene();
    EXPECT_STREQ(rir_source_get_name(preview), "A");

    rir_frontend_set_current_scene(window.scenes[0]);
    // In studio mode a scene change goes through a transition. Outside it the same call is
    // recorded as SetCurrentScene.
    EXPECT_EQ(window.calls, QStringList{"TransitionToScene"});
}

TEST_F(StudioApi, SettingTheSceneFromAWorkerWaitsForTheMainThread)
{
    RIRSource scene = newScene("Worker");
    QThread *worker = QThread::create([&] { rir_frontend_set_current_scene(scene); });
    bool returnedAfterSwitch = false;
    // A lambda connected without a context object runs in the thread that emits the signal, here
    // the worker as it ends. It therefore sees what had been recorded when the worker's call
    // returned. Had the call only queued the switch, the entry could still be absent.
    QObject::connect(worker, &QThread::finished,
                     [&] { returnedAfterSwitch = window.calls.contains("SetCurrentScene"); });
    worker->start();
    // The wait must process events, because the switch is carried out by this thread. A plain wait
    // on the worker would block both threads, each waiting for the other.
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(returnedAfterSwitch);
    EXPECT_EQ(window.lastSceneThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(window.current.Get(), scene.Get());
    // Deleted only after the wait has seen it finish, since destroying a running QThread aborts
    // the program.
    delete worker;
}

// Events in the order of delivery, each with the number of the registration that got it. It is
// global because the listeners are plain functions, so the test clears it first.
std::vector<std::pair<rir_frontend_event, int>> delivered;
void listenerA(rir_frontend_event event, void *)
{
    delivered.emplace_back(event, 1);
}
// Notes 3 when registered with data and 2 without, which tells its two registrations apart.
void listenerB(rir_frontend_event event, void *data)
{
    delivered.emplace_back(event, data ? 3 : 2);
}

TEST_F(StudioApi, EventsReachEachListenerOnceNewestFirstAndWaitForLoading)
{
    delivered.clear();
    int tag = 0;
    rir_frontend_add_event_callback(listenerA, nullptr);
    rir_frontend_add_event_callback(listenerA, nullptr); // twice: delivered once
    rir_frontend_add_event_callback(listenerB, nullptr);
    rir_frontend_add_event_callback(listenerB, &tag); // other data: its own entry

    api->on_event(RIR_FRONTEND_EVENT_SCENE_CHANGED);
    using Seen = std::vector<std::pair<rir_frontend_event, int>>;
    // Four additions give three calls, because the repeated pair of function and data counts once.
    // The newest registration is called first.
    EXPECT_EQ(delivered, (Seen{{RIR_FRONTEND_EVENT_SCENE_CHANGED, 3},
                               {RIR_FRONTEND_EVENT_SCENE_CHANGED, 2},
                               {RIR_FRONTEND_EVENT_SCENE_CHANGED, 1}}));

    delivered.clear();
    rir_frontend_remove_event_callback(listenerB, &tag);
    // A removal must match both the function and the data. This one matches neither entry of
    // listenerB, so the entry with null data stays and still notes its 2 below.
    rir_frontend_remove_event_callback(listenerB, &delivered); // unknown: nothing changes
    window.saveBlock = 1;                                      // a collection is loading
    api->on_event(RIR_FRONTEND_EVENT_SCENE_LIST_CHANGED);
    api->on_event(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CLEANUP);
    api->on_event(RIR_FRONTEND_EVENT_EXIT);
    // While the save block is set, the change of the scene list is held back, but the clean-up and
    // the exit still go out. Two listeners are left, so two events make four entries.
    EXPECT_EQ(delivered, (Seen{{RIR_FRONTEND_EVENT_SCENE_COLLECTION_CLEANUP, 2},
                               {RIR_FRONTEND_EVENT_SCENE_COLLECTION_CLEANUP, 1},
                               {RIR_FRONTEND_EVENT_EXIT, 2},
                               {RIR_FRONTEND_EVENT_EXIT, 1}}));
}

// The data of one registration. It serves as the listener's identity too, so it must stay at its
// address while registered.
struct RemovingListener
{
    std::vector<int> *calls;
    int tag;
    // A second registration to remove during the call, or null for none.
    RemovingListener *alsoRemove = nullptr;
};

// Writes its tag first and then removes its own registration while the delivery that called it is
// still running. The delivery must cope with its list changing under it.
void removingListener(rir_frontend_event, void *data)
{
    auto *self = static_cast<RemovingListener *>(data);
    self->calls->push_back(self->tag);
    rir_frontend_remove_event_callback(removingListener, self);
    if (self->alsoRemove)
        rir_frontend_remove_event_callback(removingListener, self->alsoRemove);
}

// Listeners that remove themselves and others while an event is delivered (a source that goes
// with the collection's clean-up): each listener of the moment is called at most once, and one
// removed by an earlier listener is not called.
TEST_F(StudioApi, ListenersMayRemoveThemselvesAndOthersWhileCalled)
{
    std::vector<int> calls;
    RemovingListener first{&calls, 1}, second{&calls, 2}, third{&calls, 3};
    third.alsoRemove = &first; // called first (newest first), it removes the oldest listener too
    rir_frontend_add_event_callback(removingListener, &first);
    rir_frontend_add_event_callback(removingListener, &second);
    rir_frontend_add_event_callback(removingListener, &third);
    api->on_event(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CLEANUP);
    // The third listener runs first and removes itself and the first one. The second still runs
    // and removes itself, and the first is never reached, which leaves 3 and 2.
    EXPECT_EQ(calls, (std::vector<int>{3, 2}));
    calls.clear();
    api->on_event(RIR_FRONTEND_EVENT_EXIT);
    EXPECT_TRUE(calls.empty()) << "every listener removed";
}

std::vector<std::pair<bool, int>> hooked;
// Notes the saving flag and the number behind data. The data must point to an int that outlives
// the registration.
void saveHook(rir_data_t *, bool saving, void *data)
{
    hooked.emplace_back(saving, *static_cast<int *>(data));
}

TEST_F(StudioApi, SaveAndPreloadHooksGetTheirFlag)
{
    hooked.clear();
    int one = 1, two = 2;
    rir_frontend_add_save_callback(saveHook, &one);
    rir_frontend_add_save_callback(saveHook, &two);
    rir_frontend_add_preload_callback(saveHook, &one);
    RIRDataAutoRelease data = rir_data_create();
    api->on_preload(data);
    api->on_save(data);
    rir_frontend_remove_save_callback(saveHook, &two);
    api->on_load(data);
    using Seen = std::vector<std::pair<bool, int>>;
    // The preload list gives the first entry. Saving calls the save hooks newest first, 2 and then
    // 1, with true. Loading uses the same save hooks with false, and by then only 1 is left.
    EXPECT_EQ(hooked, (Seen{{false, 1}, {true, 2}, {true, 1}, {false, 1}}));
}

TEST_F(StudioApi, DocksRefuseATakenIdAndRenameANamelessOne)
{
    QWidget *content = new QWidget;
    EXPECT_TRUE(rir_frontend_add_dock_by_id("chat", "Chat", content));
    // The id becomes the object name of the new dock, which is also how it is found here.
    auto *dock = window.findChild<QDockWidget *>("chat");
    ASSERT_TRUE(dock);
    EXPECT_TRUE(dock->isFloating());
    EXPECT_TRUE(dock->isHidden());
    // The refused widgets have the window as their parent, so they are deleted with it although no
    // dock took them. Both ways of adding check the same ids.
    EXPECT_FALSE(rir_frontend_add_dock_by_id("chat", "Again", new QWidget(&window)));
    EXPECT_FALSE(rir_frontend_add_custom_qdock("chat", new QDockWidget(&window)));

    auto *nameless = new QDockWidget(&window);
    EXPECT_TRUE(rir_frontend_add_dock(nameless));
    // Qt stores and restores a dock's place by its object name, so a dock without one is given a
    // generated name.
    EXPECT_TRUE(nameless->objectName().endsWith("_oldExtraDock"));
}

TEST_F(StudioApi, ProfileSwitchTriggersTheApplyEntryOfThatProfile)
{
    QStringList applied;
    for (const char *name : {"Untitled", "Night"}) {
        QMenu *sub = window.profileMenu.addMenu(name);
        // The switch finds a profile by this property on the submenu's action and not by the
        // visible text.
        sub->menuAction()->setProperty("file_name", name);
        QObject::connect(sub->addAction("Apply"), &QAction::triggered, [&applied, name] { applied << name; });
    }
    // It has the right text but lacks the property, so a search by text would stop at the wrong
    // entry.
    window.profileMenu.addAction("Night"); // no file name: not a profile entry
    rir_frontend_set_current_profile("Night");
    // An unknown name triggers nothing, so only the one entry from Night remains.
    rir_frontend_set_current_profile("Unknown");
    EXPECT_EQ(applied, QStringList{"Night"});
}

TEST_F(StudioApi, ProductCallsReachTheInstalledProductHostAndAreNeutralWithout)
{
    // Without a host the calls answer an empty text, zero or false instead of failing.
    EXPECT_EQ(vex_get_stream_state(), QString());
    EXPECT_EQ(vex_get_actived_chat_channel_count(), 0);
    EXPECT_FALSE(vex_set_side_window_visible(3, true));

    RecordingProductHost product;
    SetFrontendProductHost(&product);
    // The host is a local object behind a global pointer. The guard is declared after it and so
    // runs first, which clears the pointer before the host is destroyed, even when an assertion
    // ends the test early.
    const auto uninstall = qScopeGuard([] { SetFrontendProductHost(nullptr); });
    vex_set_bgm_visible(true);
    EXPECT_TRUE(vex_set_side_window_visible(3, true));
    // This call has no operation of its own on the host: it arrives as a click on side bar button
    // 4.
    EXPECT_TRUE(vex_click_alert_message());
    EXPECT_EQ(product.calls, (QStringList{"Bgm:1", "Side:3:1", "SideBar:4"}));
    EXPECT_EQ(vex_get_stream_state(), "streamStarted");
    EXPECT_EQ(vex_get_record_state(), "recordReady");
    EXPECT_EQ(vex_get_actived_chat_channel_count(), 2);
    EXPECT_EQ(get_channel_cookie_path("Twitch"), "cookies/Twitch");
}

// "Living or recording" is the live platforms' own state; "an output active" is the channel store's
// live or record state or the virtual camera, not the window's output flags.
TEST_F(StudioApi, OutputPredicatesFollowThePlatformsAndTheChannelStore)
{
    // Overrides a single answer; for the others the interface's own defaults apply.
    struct PlatformHost : IFrontendProductHost
    {
        bool active = false;
        bool PlatformLivingOrRecording() override { return active; }
    } product;
    SetFrontendProductHost(&product);
    // The channel store is shared by the whole process, so its states are set back to 0 for the
    // tests that follow.
    const auto uninstall = qScopeGuard([] {
        SetFrontendProductHost(nullptr);
        VEXChannelDataAPI::getInstance()->setBroadcastState(0);
        VEXChannelDataAPI::getInstance()->setRecordState(0);
    });
    window.streaming = window.recording = true;
    EXPECT_FALSE(vex_is_living_or_recording()) << "the window's outputs alone are not the platforms' state";
    EXPECT_FALSE(vex_is_without_third_output_actived());
    product.active = true;
    EXPECT_TRUE(vex_is_living_or_recording());
    // The window's outputs are off from here, but product.active stays true. The rows that expect
    // false thus show that the platforms' state does not count for these two predicates.
    window.streaming = window.recording = false;

    // Requests in the order the store accepts them; each row: the states after it and the answer.
    const struct
    {
        // Broadcast states 4 and 7 count as active, 6 and 0 do not. Of the record states used
        // here, 2, 3 and 5 count and 0 does not.
        int broadcast;
        int record;
        bool active;
    } cases[] = {{4, 0, true}, {6, 0, false}, {7, 0, true}, {0, 0, false},
                 {0, 2, true}, {0, 3, true},  {0, 5, true}, {0, 0, false}};
    for (const auto &c : cases) {
        // Adds the pair of states to any failure message, since the rows share the same lines.
        SCOPED_TRACE(testing::Message() << c.broadcast << "/" << c.record);
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        store->setBroadcastState(c.broadcast);
        store->setRecordState(c.record);
        // The store takes them on its own thread.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return store->currentBroadcastState() == c.broadcast && store->currentReocrdState() == c.record; },
            5000));
        // The two functions must agree in each row, despite their different names.
        EXPECT_EQ(vex_is_without_third_output_actived(), c.active);
        EXPECT_EQ(vex_is_output_actived(), c.active);
    }
}

// Cookies are read and written through the application's own handle when it has one.
TEST_F(StudioApi, TheCookieConfigurationIsTheApplications)
{
    config_t *own = nullptr;
    ASSERT_EQ(config_open_string(&own, "[orbinCookie]\nOID_SES=x\n"), CONFIG_SUCCESS);
    // Starts with no handle, and the test gives it the one it opened itself.
    struct CookieHost : IFrontendProductHost
    {
        config_t *config = nullptr;
        config_t *CookieConfig() override { return config; }
    } product;
    product.config = own;
    SetFrontendProductHost(&product);
    // Compares the pointers: the host's own handle comes back, not a second one with equal
    // contents.
    EXPECT_EQ(vex_get_global_cookie_config(), own);
    SetFrontendProductHost(nullptr);
    EXPECT_NE(vex_get_global_cookie_config(), own) << "without the application: a handle of its own";
    // Closed only after the host is uninstalled, so no later call can be given a closed handle.
    config_close(own);
}

TEST_F(StudioApi, SplitAndChapterNeedARunningRecording)
{
    EXPECT_FALSE(rir_frontend_recording_split_file());
    // A recording that is running but paused still takes no chapter.
    window.recording = true;
    window.paused = true;
    EXPECT_FALSE(rir_frontend_recording_add_chapter("one"));
}

// Product event listeners: what one delivery calls, in order, as listeners
// come and go around and during it.
struct ProductLog
{
    QStringList calls;
    // Run inside a listener with its letter, A or B, so that a test can change the registrations
    // in the middle of a delivery. Empty means nothing extra happens.
    std::function<void(const char *)> during;
};
ProductLog g_product;

// Writes the event's number and the first parameter. value(0) gives an empty text for an empty
// list instead of failing. The log is written before the hook runs.
void productA(vex_frontend_event event, const QList<QVariant> &params, void *data)
{
    g_product.calls << QString("A%1:%2").arg(int(event)).arg(params.value(0).toString());
    if (g_product.during)
        g_product.during("A");
}

// Writes the number behind data instead of the parameter, so two registrations can be told apart.
// The data must not be null.
void productB(vex_frontend_event event, const QList<QVariant> &, void *data)
{
    g_product.calls << QString("B%1:%2").arg(int(event)).arg(*static_cast<int *>(data));
    if (g_product.during)
        g_product.during("B");
}

TEST_F(StudioApi, ProductEventsFollowQueuedAdditionsAndRemovals)
{
    int one = 1, two = 2;
    // Sends one event with the parameter p and returns the calls it caused. It empties the log
    // first, so each result stands alone.
    const auto deliver = [](int event) {
        g_product.calls.clear();
        vex_on_frontend_event(vex_frontend_event(event), {QVariant("p")});
        return g_product.calls;
    };

    vex_frontend_add_event_callback(productA, nullptr);
    vex_frontend_add_event_callback(productB, &one);
    vex_frontend_add_event_callback(productB, &two);
    // These listeners are called oldest first, unlike those of the frontend events.
    EXPECT_EQ(deliver(7), (QStringList{"A7:p", "B7:1", "B7:2"}));

    // Added then removed before the next event: never called. Removed and added
    // again: stays removed, since removals are applied after additions.
    vex_frontend_add_event_callback(productB, &one);
    // The one removal takes both the new entry and the one from the first delivery, so B8:1 is
    // missing below.
    vex_frontend_remove_event_callback(productB, &one);
    EXPECT_EQ(deliver(8), (QStringList{"A8:p", "B8:2"}));

    // A listener added twice is called twice until one removal takes both.
    vex_frontend_add_event_callback(productA, nullptr);
    // The second entry of A joins at the end of the list, so A is called before and after B.
    EXPECT_EQ(deliver(9), (QStringList{"A9:p", "B9:2", "A9:p"}));
    vex_frontend_remove_event_callback(productA, nullptr);
    EXPECT_EQ(deliver(10), (QStringList{"B10:2"}));

    // During a delivery: B removes itself and adds A; A is first called next time.
    g_product.during = [&](const char *who) {
        if (!strcmp(who, "B")) {
            vex_frontend_remove_event_callback(productB, &two);
            vex_frontend_add_event_callback(productA, nullptr);
        }
    };
    // B's line is there because it was written before the hook removed B. The A added in the same
    // call appears only with event 12.
    EXPECT_EQ(deliver(11), (QStringList{"B11:2"}));
    // The hook refers to local variables of this test while the log is global, so it must not
    // outlive the test.
    g_product.during = nullptr;
    EXPECT_EQ(deliver(12), (QStringList{"A12:p"}));
    vex_frontend_remove_event_callback(productA, nullptr);
    EXPECT_TRUE(deliver(13).isEmpty());
}

// The smallest descriptor that can be created. All of them have the same values, so the tests tell
// them apart by address.
struct NamedLogin : VEXLoginInfo
{
    UseFor useFor() const override { return Channel; }
    int platform() const override { return 0; }
    QString name() const override { return "Named"; }
    QString icon(UseFor) const override { return {}; }
};

TEST_F(StudioApi, LoginDescriptorsKeepTheirOrderAndDuplicates)
{
    NamedLogin first, second;
    EXPECT_TRUE(vex_register_login_info(&first));
    EXPECT_TRUE(vex_register_login_info(&second));
    EXPECT_TRUE(vex_register_login_info(&first));
    EXPECT_EQ(vex_get_login_info_count(), 3);
    // Takes out one entry only, the earliest: from first, second, first there remain second and
    // first.
    vex_unregister_login_info(&first);
    EXPECT_EQ(vex_get_login_info_count(), 2);
    EXPECT_EQ(vex_get_login_info(0), &second);
    EXPECT_EQ(vex_get_login_info(1), &first);
    // With two entries the valid indexes are 0 and 1, so both values lie just outside the range.
    for (int bad : {-1, 2})
        EXPECT_EQ(vex_get_login_info(bad), nullptr) << bad;
    NamedLogin absent;
    // Removing a descriptor that was not registered leaves the count alone.
    vex_unregister_login_info(&absent);
    EXPECT_EQ(vex_get_login_info_count(), 2);
}

TEST_F(StudioApi, ProductValuesAndTheToolsMenuSeparator)
{
    EXPECT_TRUE(vex_ssmap_to_json({}).isEmpty());
    const QJsonObject json = vex_ssmap_to_json({{"b", "2"}, {"a", "1"}});
    // QJsonObject keeps its keys sorted, so a comes first although b was given first.
    EXPECT_EQ(json.keys(), (QStringList{"a", "b"}));
    EXPECT_EQ(json.value("a"), QJsonValue("1"));
    EXPECT_EQ(vex_get_theme_dir_path(), "data/vexil-studio/themes/Dark/");
    EXPECT_TRUE(vex_vexil_user_thumbnail_path().isEmpty()) << "no account picture";
    EXPECT_TRUE(QRegularExpression("^Mac \\d+\\.\\d+\\.\\d+$").match(vex_get_win_os_version()).hasMatch())
        << vex_get_win_os_version().toStdString() << ": the product's own version text";

    vex_add_tools_menu_seperator();
    EXPECT_TRUE(window.toolsMenu.isEmpty()) << "an empty menu gets no separator";
    window.toolsMenu.addAction("Tool");
    vex_add_tools_menu_seperator();
    // The tool and the separator after it make two actions.
    ASSERT_EQ(window.toolsMenu.actions().size(), 2);
    EXPECT_TRUE(window.toolsMenu.actions().last()->isSeparator());

    QVariantHash result;
    // With no product host installed, both views answer false.
    EXPECT_FALSE(vex_browser_view(result, QUrl("http://127.0.0.1:1/"), {}, nullptr, false));
    QJsonObject rtmp;
    EXPECT_FALSE(vex_rtmp_view(rtmp, nullptr, nullptr));

    // Starting from -1, a call that leaves the counts untouched fails.
    int scenes = -1, sources = -1;
    // This scene exists in the core but is not in the window's list. The expected 2 shows that the
    // window's scenes are counted.
    newScene("counted");
    window.scenes = {newScene("one"), newScene("two")};
    vex_get_scene_source_count(scenes, sources);
    EXPECT_EQ(scenes, 2);
    EXPECT_GE(sources, 0);
}

// The product's profile getters answer the profile's value, else the default the
// profile registered, and the caller's default only for a key the profile does not know.
TEST_F(StudioApi, ProfileGettersAnswerValuesThenRegisteredDefaults)
{
    config_t *profile = nullptr;
    // Two kinds of keys are needed: these are stored in the profile itself, while those below have
    // only a registered default.
    ASSERT_EQ(config_open_string(&profile, "[Output]\nMode=Advanced\n[Video]\nFPSCommon=60\n"), CONFIG_SUCCESS);
    const auto closeProfile = qScopeGuard([&] {
        // The window lets go of the profile before it is closed, so it never holds a closed
        // handle.
        window.profile = nullptr;
        config_close(profile);
    });
    config_set_default_string(profile, "SimpleOutput", "FilePath", "/home/user/Videos");
    config_set_default_int(profile, "Video", "BaseCX", 1920);
    config_set_default_uint(profile, "Video", "BaseCY", 1080);
    config_set_default_bool(profile, "Output", "Reconnect", true);
    config_set_default_double(profile, "Audio", "Peak", 0.5);
    window.profile = profile;

    // The three steps in order: the stored Advanced beats the caller's Simple, the registered
    // folder beats the caller's empty text, and only the unknown key gives the caller's fallback.
    EXPECT_STREQ(vex_basic_config_get_string("Output", "Mode", "Simple"), "Advanced");
    EXPECT_STREQ(vex_basic_config_get_string("SimpleOutput", "FilePath", ""), "/home/user/Videos");
    EXPECT_STREQ(vex_basic_config_get_string("SimpleOutput", "Unknown", "fallback"), "fallback");
    EXPECT_EQ(vex_basic_config_get_int("Video", "BaseCX", 0), 1920);
    EXPECT_EQ(vex_basic_config_get_int("Video", "Unknown", -7), -7);
    EXPECT_EQ(vex_basic_config_get_uint("Video", "BaseCY", 0), 1080u);
    // The caller's false must not win: the key is not stored, but the profile registered true for
    // it.
    EXPECT_TRUE(vex_basic_config_get_bool("Output", "Reconnect", false));
    EXPECT_DOUBLE_EQ(vex_basic_config_get_double("Audio", "Peak", 0.0), 0.5);
    EXPECT_EQ(vex_basic_config_get_int("Video", "FPSCommon", 30), 60);
}

// The current collection and profile are copies of the stored values: an empty value is an
// empty text, only an unset one is null.
TEST_F(StudioApi, CurrentCollectionAndProfileCopyTheStoredValue)
{
    config_t *global = nullptr;
    // The collection's key is present with an empty value and the profile's key is absent, which
    // are the two cases to tell apart.
    ASSERT_EQ(config_open_string(&global, "[Basic]\nSceneCollection=\n"), CONFIG_SUCCESS);
    SetGlobalConfig(global);
    const auto closeGlobal = qScopeGuard([&] {
        // The global setting is cleared first and the handle closed after it, because the test
        // still owns the handle.
        SetGlobalConfig(nullptr);
        config_close(global);
    });
    char *collection = rir_frontend_get_current_scene_collection();
    char *profile = rir_frontend_get_current_profile();
    ASSERT_NE(collection, nullptr) << "set, though empty";
    EXPECT_STREQ(collection, "");
    EXPECT_EQ(profile, nullptr) << "unset";
    bfree(collection);
    config_set_string(global, "Basic", "Profile", "Night");
    // Each call reads the stored value again and returns a new copy. The earlier result was null,
    // so overwriting it loses no memory.
    profile = rir_frontend_get_current_profile();
    EXPECT_STREQ(profile, "Night");
    bfree(profile);
}

} // namespace
