// The frontend forwarders: without a table they log and answer neutrally, with a table they
// reach the slot at the position the main program implements.
#include "rir-frontend-api.h"

#include <rir/base.h>
#include <rir/bmem.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Collects the warning lines written through blog while it is alive.
class LogCapture
{
public:
    // The handler in place is saved before it is replaced. In the other order the object would
    // save itself, and the destructor would leave a handler pointing at a dead object.
    LogCapture()
    {
        base_get_log_handler(&previous_handler, &previous_param);
        base_set_log_handler(&LogCapture::handle, this);
    }
    // Restores exactly the pair saved by the constructor, so nested captures have to end in
    // reverse order of their creation.
    ~LogCapture() { base_set_log_handler(previous_handler, previous_param); }

    // Kept in the order of logging, so a test can compare the whole list and check text, order and
    // count at once.
    std::vector<std::string> warnings;

private:
    // Static because the log handler is a plain function pointer; the object comes back through
    // param, which the constructor set to this.
    static void handle(int level, const char *format, va_list args, void *param)
    {
        // vsnprintf cuts a message after 511 characters and always ends it with a null, so a long
        // line is shortened and does not overrun the buffer.
        char line[512];
        vsnprintf(line, sizeof(line), format, args);
        // Lines of other levels are dropped, so unrelated logging does not disturb the
        // comparisons.
        if (level == LOG_WARNING)
            static_cast<LogCapture *>(param)->warnings.emplace_back(line);
    }

    log_handler_t previous_handler = nullptr;
    void *previous_param = nullptr;
};

// Value-initialises the result type: nullptr for pointers, false for bool, 0 for int. For void the
// branch is discarded and the function just ends, which lets one macro body with a return
// statement serve void slots too.
template <typename T> T neutral()
{
    if constexpr (!std::is_void_v<T>)
        return T{};
}

// Every slot records its name and answers neutrally.
struct RecordingTable : rir_frontend_callbacks
{
    std::vector<std::string> calls;

// Turns one list entry into an override that stores its own name, spelled by #name, and returns
// the neutral value. The kind and arguments columns are not used here.
#define RIR_TEST_SLOT(kind, result, name, parameters, arguments)                                                       \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        calls.emplace_back(#name);                                                                                     \
        return neutral<result>();                                                                                      \
    }
    // Expands to one override per list entry, so a slot added to the list is recorded without a
    // change here.
    RIR_FRONTEND_CALLBACK_LIST(RIR_TEST_SLOT)
#undef RIR_TEST_SLOT
};

// A few slots with answers of their own.
struct AnsweringTable : RecordingTable
{
    bool rir_frontend_streaming_active() override
    {
        // The text differs from the name the inherited slot would record, so a test can tell that
        // this override was reached.
        calls.emplace_back("answered streaming_active");
        return true;
    }
    int rir_frontend_get_transition_duration() override { return 300; }
    // The string is allocated with bstrdup, so whoever receives it has to release it with bfree.
    char *rir_frontend_get_current_profile() override { return bstrdup("Untitled"); }
    void rir_frontend_get_scene_collections(std::vector<std::string> &strings) override
    {
        // The empty string in the middle checks that an empty entry does not end the list early.
        strings = {"Main", "", "Second collection"};
    }
    // Leaves the vector as it came, which stands for a table with nothing to list.
    void rir_frontend_get_profiles(std::vector<std::string> &) override {}
    bool rir_frontend_add_dock_by_id(const char *id, const char *title, void *widget) override
    {
        // The two texts are copied into strings, so they can be compared after the call; the
        // widget is kept as an address only.
        dock_id = id;
        dock_title = title;
        dock_widget = widget;
        return true;
    }
    std::string dock_id;
    std::string dock_title;
    void *dock_widget = nullptr;
};

// A product table appends its own operation after the standard slots.
struct ProductTable : RecordingTable
{
    // RecordingTable only overrides, so this new virtual function takes the vtable entry right
    // after the last standard slot. Its answer, 97, equals its row.
    virtual int product_operation() { return 97; }
};

// Installs a table for one scope. The end of the scope installs null, not the table that was there
// before, so these guards are not meant to be nested. The table has to be declared before the
// guard so that it outlives it.
class InstalledTable
{
public:
    explicit InstalledTable(rir_frontend_callbacks *table) { rir_frontend_set_callbacks_internal(table); }
    ~InstalledTable() { rir_frontend_set_callbacks_internal(nullptr); }
};

TEST(FrontendApiTest, ForwardersWithoutATableLogAndAnswerNeutrally)
{
    // No table is installed here; the other tests leave it that way because InstalledTable resets
    // it on destruction.
    LogCapture log;
    EXPECT_EQ(rir_frontend_get_main_window(), nullptr);
    EXPECT_FALSE(rir_frontend_streaming_active());
    EXPECT_EQ(rir_frontend_get_transition_duration(), 0);
    EXPECT_EQ(rir_frontend_get_current_profile(), nullptr);
    EXPECT_EQ(rir_frontend_get_scene_collections(), nullptr);
    EXPECT_EQ(rir_frontend_get_scene_names(), nullptr);
    EXPECT_FALSE(rir_frontend_add_dock_by_id("id", "title", nullptr));
    rir_frontend_add_event_callback(nullptr, nullptr);

    const std::vector<std::string> expected = {
        "Tried to call rir_frontend_get_main_window with no callbacks!",
        "Tried to call rir_frontend_streaming_active with no callbacks!",
        "Tried to call rir_frontend_get_transition_duration with no callbacks!",
        "Tried to call rir_frontend_get_current_profile with no callbacks!",
        "Tried to call rir_frontend_get_scene_collections with no callbacks!",
        "Tried to call rir_frontend_get_scene_names with no callbacks!",
        "Tried to call rir_frontend_add_dock_by_id with no callbacks!",
        "Tried to call rir_frontend_add_event_callback with no callbacks!",
    };
    // Comparing the whole list demands one warning per call, in call order: eight calls, eight
    // lines.
    EXPECT_EQ(log.warnings, expected);
}

TEST(FrontendApiTest, ForwardersReachTheInstalledTable)
{
    AnsweringTable table;
    LogCapture log;
    {
        // The inner scope ends the installation while the table and the log capture live on for
        // the checks after it.
        InstalledTable installed(&table);
        EXPECT_TRUE(rir_frontend_streaming_active());
        EXPECT_EQ(rir_frontend_get_transition_duration(), 300);

        char *profile = rir_frontend_get_current_profile();
        // Stops the test on null, before the string comparison and the release.
        ASSERT_NE(profile, nullptr);
        EXPECT_STREQ(profile, "Untitled");
        bfree(profile);

        // Any address will do: the table only stores the pointer and does not read through it.
        int widget = 0;
        EXPECT_TRUE(rir_frontend_add_dock_by_id("chat", "Chat", &widget));
        EXPECT_EQ(table.dock_id, "chat");
        EXPECT_EQ(table.dock_title, "Chat");
        EXPECT_EQ(table.dock_widget, &widget);

        rir_frontend_recording_pause(true);
        rir_frontend_set_tbar_position(512);
        EXPECT_EQ(table.calls.back(), "rir_frontend_set_tbar_position");
        // The other overrides called above record nothing, so the list holds the streaming answer
        // first, then the pause, then the tbar position.
        EXPECT_EQ(table.calls.front(), "answered streaming_active");
    }
    EXPECT_TRUE(log.warnings.empty());

    // Uninstalled again: back to the logged neutral answer.
    EXPECT_FALSE(rir_frontend_streaming_active());
    // The one warning comes from the call just made; the capture was empty before it.
    EXPECT_EQ(log.warnings.size(), 1u);
}

TEST(FrontendApiTest, StringListsComeInOneAllocationEndingInNull)
{
    AnsweringTable table;
    InstalledTable installed(&table);

    char **collections = rir_frontend_get_scene_collections();
    ASSERT_NE(collections, nullptr);
    EXPECT_STREQ(collections[0], "Main");
    // An empty string is a valid pointer to a terminator, distinct from the null pointer at index
    // 3 that ends the list.
    EXPECT_STREQ(collections[1], "");
    EXPECT_STREQ(collections[2], "Second collection");
    EXPECT_EQ(collections[3], nullptr);
    // One bfree releases the array together with its strings; they must not be freed one by one.
    bfree(collections);

    char **profiles = rir_frontend_get_profiles();
    ASSERT_NE(profiles, nullptr);
    // An empty list is an array holding only the closing null, while a call without a table
    // returns a null pointer.
    EXPECT_EQ(profiles[0], nullptr);
    bfree(profiles);

    // A table that lists no scenes gives an empty list, not a missing one.
    char **scenes = rir_frontend_get_scene_names();
    ASSERT_NE(scenes, nullptr);
    EXPECT_EQ(scenes[0], nullptr);
    bfree(scenes);
}

// The main program's table is called by position: check slots through the vtable itself.
template <typename R, typename... Args> R call_slot(rir_frontend_callbacks *table, size_t row, Args... args)
{
    // Itanium layout: two destructor entries, then the operations in declaration order.
    void **vtable = *reinterpret_cast<void ***>(table);
    // Rows count from 1 and the destructors fill entries 0 and 1, so row 1 is vtable[2] and row 96
    // is vtable[97]. The object is passed as an explicit first argument in place of this.
    auto slot = reinterpret_cast<R (*)(rir_frontend_callbacks *, Args...)>(vtable[row + 1]);
    return slot(table, args...);
}

TEST(FrontendApiTest, SlotsSitAtTheirRows)
{
    RecordingTable table;
    struct Case
    {
        size_t row;
        const char *name;
        // Chooses the return type for call_slot, since the function pointer has to match the
        // slot's signature.
        int kind; // 0 pointer result, 1 bool, 2 int, 3 void
    };
    const Case cases[] = {
        {1, "rir_frontend_get_main_window", 0},       {5, "rir_frontend_get_current_scene", 0},
        {13, "rir_frontend_get_tbar_position", 2},    {28, "rir_frontend_streaming_active", 1},
        {48, "rir_frontend_get_streaming_output", 0}, {56, "rir_frontend_save", 3},
        {64, "rir_frontend_pop_ui_translation", 3},   {79, "rir_frontend_take_screenshot", 3},
        {84, "rir_frontend_virtualcam_active", 1},    {92, "rir_frontend_is_theme_dark", 1},
        {95, "rir_frontend_get_last_replay", 0},
    };
    for (const Case &c : cases) {
        // Cleared for each row, so the single entry checked below belongs to this call.
        table.calls.clear();
        switch (c.kind) {
        case 0:
            call_slot<void *>(&table, c.row);
            break;
        case 1:
            call_slot<bool>(&table, c.row);
            break;
        case 2:
            call_slot<int>(&table, c.row);
            break;
        default:
            call_slot<void>(&table, c.row);
            break;
        }
        // Has to stop the test on a mismatch, because the next line reads calls[0].
        ASSERT_EQ(table.calls.size(), 1u) << "row " << c.row;
        EXPECT_EQ(table.calls[0], c.name) << "row " << c.row;
    }

    table.calls.clear();
    // The argument types are spelled out because a bare nullptr would be deduced as std::nullptr_t
    // and give the wrong function signature.
    call_slot<void, rir_frontend_event_cb, void *>(&table, 46, nullptr, nullptr);
    call_slot<void, enum rir_frontend_event>(&table, 78, RIR_FRONTEND_EVENT_EXIT);
    call_slot<void, const char *, undo_redo_cb, undo_redo_cb, const char *, const char *, bool>(
        &table, 96, "name", nullptr, nullptr, "u", "r", false);
    const std::vector<std::string> expected = {"rir_frontend_add_event_callback", "on_event",
                                               "rir_frontend_add_undo_redo_action"};
    EXPECT_EQ(table.calls, expected);
    EXPECT_EQ(RIR_FRONTEND_CALLBACK_COUNT, 96);

    ProductTable product;
    // Row 97 is vtable[98], the first entry after the 96 standard slots.
    EXPECT_EQ(call_slot<int>(&product, RIR_FRONTEND_CALLBACK_COUNT + 1), 97);
}

TEST(FrontendApiTest, EventNumbersAreFixed)
{
    // Samples along the enumeration: an enumerator that shifts its followers, say between 9 and
    // 17, shows up at the next pair.
    const std::pair<rir_frontend_event, int> cases[] = {
        {RIR_FRONTEND_EVENT_STREAMING_STARTING, 0},
        {RIR_FRONTEND_EVENT_RECORDING_STOPPED, 7},
        {RIR_FRONTEND_EVENT_SCENE_CHANGED, 8},
        {RIR_FRONTEND_EVENT_SCENE_LIST_CHANGED, 9},
        {RIR_FRONTEND_EVENT_EXIT, 17},
        {RIR_FRONTEND_EVENT_PREVIEW_SCENE_CHANGED, 24},
        {RIR_FRONTEND_EVENT_SCENE_COLLECTION_CLEANUP, 25},
        {RIR_FRONTEND_EVENT_FINISHED_LOADING, 26},
        {RIR_FRONTEND_EVENT_REPLAY_BUFFER_SAVED, 30},
        {RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGING, 34},
        {RIR_FRONTEND_EVENT_SCENE_COLLECTION_RENAMED, 38},
        {RIR_FRONTEND_EVENT_SCREENSHOT_TAKEN, 40},
    };
    for (const auto &[event, number] : cases)
        EXPECT_EQ(static_cast<int>(event), number);
}

TEST(FrontendApiTest, SourceListGrowsAndFreesItsArray)
{
    // All zero is the starting state of a list: no array, no entries, no capacity.
    rir_frontend_source_list list = {};
    // Null entries keep the test independent of real sources; they are skipped on release.
    for (int i = 0; i < 20; ++i)
        rir_frontend_source_list_push(&list, nullptr);
    EXPECT_EQ(list.num, 20u);
    // Capacity may run ahead of the count, so only a lower bound is checked.
    EXPECT_GE(list.capacity, 20u);
    rir_frontend_source_list_free(&list);
    // Releasing also puts the list back to its all-zero starting state.
    EXPECT_EQ(list.array, nullptr);
    EXPECT_EQ(list.num, 0u);
    EXPECT_EQ(list.capacity, 0u);
    // Both functions accept a null list; the check is simply that the calls return.
    rir_frontend_source_list_push(nullptr, nullptr);
    rir_frontend_source_list_free(nullptr);
}

// Lives outside the test because the callback is a plain function without a context parameter.
std::vector<std::string> dispatched;
void record_dispatch(const char *event, const char *json)
{
    // Appending json needs a non-null pointer, so the bridge has to replace a null before it
    // calls.
    dispatched.push_back(std::string(event) + "|" + json);
}
const char *answer_web(const char *json)
{
    // Both answers are string literals, so the caller may keep the pointer and must not free it.
    return std::string(json) == "{\"ping\":1}" ? "{\"pong\":1}" : "{}";
}

TEST(FrontendApiTest, WebPageBridgeDeliversOnlyWhenInstalled)
{
    dispatched.clear();
    vex_frontend_set_dispatch_js_event_cb(nullptr);
    vex_frontend_set_web_invoked_cb(nullptr);
    EXPECT_EQ(vex_frontend_get_dispatch_js_event_cb(), nullptr);
    EXPECT_FALSE(vex_frontend_call_dispatch_js_event_cb("vexil_events", "{\"type\":\"end\"}"));
    EXPECT_EQ(vex_frontend_call_web_invoked_cb("{}"), nullptr);

    vex_frontend_set_dispatch_js_event_cb(record_dispatch);
    vex_frontend_set_web_invoked_cb(answer_web);
    EXPECT_EQ(vex_frontend_get_dispatch_js_event_cb(), &record_dispatch);
    EXPECT_TRUE(vex_frontend_call_dispatch_js_event_cb("vexil_events", "{\"type\":\"end\"}"));
    // Null json arrives as an empty string, which records "chatEvent|".
    EXPECT_TRUE(vex_frontend_call_dispatch_js_event_cb("chatEvent", nullptr));
    // A null event name is refused without reaching the callback, so the expected list has two
    // entries, not three.
    EXPECT_FALSE(vex_frontend_call_dispatch_js_event_cb(nullptr, "{}"));
    EXPECT_STREQ(vex_frontend_call_web_invoked_cb("{\"ping\":1}"), "{\"pong\":1}");
    EXPECT_STREQ(vex_frontend_call_web_invoked_cb(nullptr), "{}");

    const std::vector<std::string> expected = {"vexil_events|{\"type\":\"end\"}", "chatEvent|"};
    EXPECT_EQ(dispatched, expected);
    // The callbacks outlast the test, so they are taken out again for whatever runs next.
    vex_frontend_set_dispatch_js_event_cb(nullptr);
    vex_frontend_set_web_invoked_cb(nullptr);
}

} // namespace
