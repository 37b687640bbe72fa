// Signals, procedures and calldata.
#include <gtest/gtest.h>

#include <rir/calldata.h>
#include <rir/proc.h>
#include <rir/signal.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace {

// Data for the record callback. Its address is half of a connection's identity, so several
// recorders can share the one callback function, and the optional fields tell record which
// connections to change while the signal is still being delivered.
struct Recorder
{
    signal_handler_t *handler = nullptr;
    std::vector<std::string> *calls = nullptr;
    std::string name;
    bool disconnectSelf = false;
    Recorder *disconnectOther = nullptr;
    Recorder *connectOther = nullptr;
    // No test sends -1, so this value means that the recorder has not been called.
    long long lastMessage = -1;
};

// Logs the call first and only then touches the connections, so a recorder that disconnects itself
// still appears in the list for that signal. The changes go to the handler that is calling this
// function at that moment, so connecting and disconnecting must work from inside a callback.
void record(void *data, calldata_t *cd)
{
    auto *self = static_cast<Recorder *>(data);
    self->calls->push_back(self->name);
    self->lastMessage = calldata_int(cd, "message");
    if (self->disconnectSelf)
        signal_handler_disconnect(self->handler, "source_notify", record, self);
    if (self->disconnectOther)
        signal_handler_disconnect(self->handler, "source_notify", record, self->disconnectOther);
    if (self->connectOther)
        signal_handler_connect(self->handler, "source_notify", record, self->connectOther);
}

// Sends one source_notify with the three parameters of its declaration. Callbacks run before
// signal_handler_signal returns, which is why the calldata can be freed right after it and the
// tests can read the call list as soon as this returns.
void raise(signal_handler_t *handler, long long message)
{
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", nullptr);
    calldata_set_int(&cd, "message", message);
    calldata_set_int(&cd, "sub_code", 0);
    signal_handler_signal(handler, "source_notify", &cd);
    calldata_free(&cd);
}

class SignalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        handler = signal_handler_create();
        // The declaration must come before any connect, because a signal that has not been
        // declared reaches no callback.
        ASSERT_TRUE(signal_handler_add(handler, "void source_notify(ptr source, int message, int sub_code)"));
        for (Recorder *r : {&a, &b, &c, &d}) {
            r->handler = handler;
            // All recorders append to one list, so its contents show the order of calls across
            // connections as well as who was called.
            r->calls = &calls;
        }
        a.name = "a";
        b.name = "b";
        c.name = "c";
        d.name = "d";
    }
    void TearDown() override { signal_handler_destroy(handler); }

    signal_handler_t *handler = nullptr;
    std::vector<std::string> calls;
    Recorder a, b, c, d;
};

} // namespace

TEST_F(SignalTest, HandlerDisconnectsItselfDuringTheCall)
{
    // The middle one of three removes itself, so c is still reached only if the handler's walk
    // survives losing its current entry.
    b.disconnectSelf = true;
    for (Recorder *r : {&a, &b, &c})
        signal_handler_connect(handler, "source_notify", record, r);

    raise(handler, 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(a.lastMessage, 7);
    EXPECT_EQ(c.lastMessage, 7);

    calls.clear();
    raise(handler, 8);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    // Still 7 from the first signal: b did not see message 8.
    EXPECT_EQ(b.lastMessage, 7);
}

TEST_F(SignalTest, ChangesDuringACallApplyToTheRestOfIt)
{
    // a disconnects c before c's turn; b connects d, which waits for the next signal.
    a.disconnectOther = &c;
    b.connectOther = &d;
    for (Recorder *r : {&a, &b, &c})
        signal_handler_connect(handler, "source_notify", record, r);

    raise(handler, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    // The recorders repeat their actions here: a disconnects c, which is already gone, and b
    // connects d, which is already connected. Neither changes anything, so d is called once, after
    // b.
    raise(handler, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "d"}));
}

// A connection is identified by callback and data together. The second connect of a adds nothing,
// while b counts as another connection although it uses the same function.
TEST_F(SignalTest, ConnectsOncePerCallbackAndData)
{
    signal_handler_connect(handler, "source_notify", record, &a);
    signal_handler_connect(handler, "source_notify", record, &a);
    signal_handler_connect(handler, "source_notify", record, &b);
    raise(handler, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    // Connects are not counted: a was connected twice, yet one disconnect removes it.
    signal_handler_disconnect(handler, "source_notify", record, &a);
    signal_handler_disconnect(handler, "source_notify", record, &a); // already gone: nothing happens
    calls.clear();
    raise(handler, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(SignalTest, UndeclaredSignalsAreRefusedUntilDeclared)
{
    // Connecting to and sending an undeclared signal are both tolerated, but no callback runs.
    signal_handler_connect(handler, "using_invalid_video", record, &a);
    calldata_t cd;
    calldata_init(&cd);
    signal_handler_signal(handler, "using_invalid_video", &cd);
    EXPECT_TRUE(calls.empty());

    EXPECT_TRUE(signal_handler_add(handler, "void using_invalid_video(string plugin_name, string output_name)"));
    EXPECT_STREQ(signal_handler_get_decl(handler, "using_invalid_video"),
                 "void using_invalid_video(string plugin_name, string output_name)");
    signal_handler_connect(handler, "using_invalid_video", record, &a);
    signal_handler_signal(handler, "using_invalid_video", &cd);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    calldata_free(&cd);
}

// A declaration needs a name, known parameter types, a name for each parameter and a closing
// parenthesis with nothing but an optional semicolon after it. The qualifiers out and in out are
// accepted before a type, and the parameter list may be empty.
TEST(SignalDecl, DeclarationsAreChecked)
{
    struct Case
    {
        const char *decl;
        bool valid;
    };
    const Case cases[] = {
        {"void source_notify(ptr source, int message, int sub_code)", true},
        {"void hotkey_layout_change()", true},
        {"void channel_change(int channel, in out ptr source, ptr prev_source)", true},
        {"void get_last_replay(out string path)", true},
        {"void source_volume(ptr source, in out float volume)", true},
        {"void mute(ptr source, bool muted);", true},
        {"void broken(ptr source", false},
        {"void (ptr source)", false},
        {"void odd(widget w)", false},
        {"void missing(int)", false},
        {"void extra(int a) trailing", false},
        {"", false},
    };
    // One handler receives all the declarations. The valid ones have different names, so no result
    // depends on how a repeated declaration is treated.
    signal_handler_t *handler = signal_handler_create();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decl);
        EXPECT_EQ(signal_handler_add(handler, c.decl), c.valid);
    }
    EXPECT_FALSE(signal_handler_add(handler, nullptr));
    // This one was declared with a trailing semicolon and is still found by its bare name, while a
    // refused declaration leaves no signal behind.
    EXPECT_TRUE(signal_handler_has_signal(handler, "mute"));
    EXPECT_FALSE(signal_handler_has_signal(handler, "broken"));
    signal_handler_destroy(handler);
}

TEST(SignalGlobal, TheCoreHandlerDeclaresTheStandardSignals)
{
    // Each call must return the same handler, since senders and listeners meet only through it. It
    // belongs to the library, so the test does not destroy it.
    signal_handler_t *global = rir_get_signal_handler();
    ASSERT_EQ(global, rir_get_signal_handler());
    for (const char *name :
         {"source_create", "source_destroy", "source_remove", "source_activate", "source_rename", "source_filter_add",
          "channel_change", "hotkey_bindings_changed", "source_notify", "source_message",
          "source_got_first_video_frame", "using_invalid_video", "analog_codec_notify"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(signal_handler_has_signal(global, name));
    }

    struct Seen
    {
        std::vector<std::string> names;
    } seen;
    // A global callback hears the handler's signals without connecting to each by name, so it
    // receives the signal's name as an extra argument.
    auto cb = [](void *data, const char *signal, calldata_t *) { static_cast<Seen *>(data)->names.push_back(signal); };
    signal_handler_connect_global(global, cb, &seen);
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_string(&cd, "new_name", "B");
    calldata_set_string(&cd, "prev_name", "A");
    signal_handler_signal(global, "source_rename", &cd);
    // The handler outlives this test while seen is a local variable, so the connection must be
    // removed before the function returns. The second signal then shows that the removal worked:
    // the list keeps one entry.
    signal_handler_disconnect_global(global, cb, &seen);
    signal_handler_signal(global, "source_rename", &cd);
    calldata_free(&cd);
    EXPECT_EQ(seen.names, (std::vector<std::string>{"source_rename"}));
}

TEST(SignalLifetime, ReferenceConnectionKeepsTheHandlerAlive)
{
    signal_handler_t *handler = signal_handler_create();
    ASSERT_TRUE(signal_handler_add(handler, "void destroy(ptr source)"));
    int count = 0;
    auto cb = [](void *data, calldata_t *) { ++*static_cast<int *>(data); };
    // Unlike a plain connect, this one holds a reference to the handler, so the destroy below
    // gives up the owner's share without ending the handler.
    signal_handler_connect_ref(handler, "destroy", cb, &count);
    signal_handler_destroy(handler); // the owner goes first
    // The connection's owner may still disconnect safely.
    signal_handler_signal(handler, "destroy", nullptr);
    EXPECT_EQ(count, 1);
    // This removes the only connection that still holds the handler, so the pointer must not be
    // used after it.
    signal_handler_disconnect(handler, "destroy", cb, &count);
}

// Four threads send while a fifth keeps changing the connection list. A connection that is never
// touched must miss no signal and receive none twice.
TEST(SignalThreads, ConnectAndDisconnectWhileOtherThreadsSignal)
{
    signal_handler_t *handler = signal_handler_create();
    ASSERT_TRUE(signal_handler_add(handler, "void tick(int value)"));
    std::atomic<long> steady{0};
    std::atomic<long> churn{0};
    auto steadyCb = [](void *data, calldata_t *) { static_cast<std::atomic<long> *>(data)->fetch_add(1); };
    // Same body as steadyCb, but connected with its own counter, so adding and removing it leaves
    // the steady connection alone.
    auto churnCb = [](void *data, calldata_t *) { static_cast<std::atomic<long> *>(data)->fetch_add(1); };
    signal_handler_connect(handler, "tick", steadyCb, &steady);

    constexpr int kThreads = 4;
    constexpr int kSignals = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([handler] {
            // Each thread fills its own calldata; only the handler and the counters are shared.
            calldata_t cd;
            calldata_init(&cd);
            for (int i = 0; i < kSignals; ++i) {
                calldata_set_int(&cd, "value", i);
                signal_handler_signal(handler, "tick", &cd);
            }
            calldata_free(&cd);
        });
    }
    std::thread changer([&] {
        for (int i = 0; i < 2000; ++i) {
            signal_handler_connect(handler, "tick", churnCb, &churn);
            signal_handler_disconnect(handler, "tick", churnCb, &churn);
        }
    });
    for (std::thread &thread : threads)
        thread.join();
    // All threads must have ended before the handler is destroyed and the counters go out of
    // scope.
    changer.join();
    // 4 threads times 2000 signals gives exactly 8000. The churn count depends on timing, so it is
    // not checked.
    EXPECT_EQ(steady.load(), kThreads * kSignals);
    signal_handler_destroy(handler);
}

TEST(SignalThreads, DisconnectWaitsForARunningCallback)
{
    signal_handler_t *handler = signal_handler_create();
    ASSERT_TRUE(signal_handler_add(handler, "void work()"));
    // Flags that steer the two threads: the callback sets entered, waits for release, and sets
    // finished as its last act.
    struct State
    {
        std::atomic<bool> entered{false};
        std::atomic<bool> release{false};
        std::atomic<bool> finished{false};
    } state;
    auto cb = [](void *data, calldata_t *) {
        auto *s = static_cast<State *>(data);
        s->entered = true;
        while (!s->release)
            std::this_thread::yield();
        s->finished = true;
    };
    signal_handler_connect(handler, "work", cb, &state);
    std::thread signaller([handler] { signal_handler_signal(handler, "work", nullptr); });
    // Disconnecting before the callback has started would have nothing to wait for, and finished
    // would still be false.
    while (!state.entered)
        std::this_thread::yield();

    std::atomic<bool> disconnected{false};
    std::thread disconnector([&] {
        signal_handler_disconnect(handler, "work", cb, &state);
        // Once disconnect returns the callback is not running any more.
        EXPECT_TRUE(state.finished.load());
        disconnected = true;
    });
    // Gives a disconnect that does not wait the time to return and be noticed. The check on
    // finished in the other thread does not depend on this delay.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // EXPECT lets the test go on after a failure. Leaving here would destroy threads that are
    // still joinable, which terminates the program.
    EXPECT_FALSE(disconnected.load());
    // Must come before the joins, because the callback spins until it sees this flag and the
    // disconnector waits for the callback.
    state.release = true;
    signaller.join();
    disconnector.join();
    EXPECT_TRUE(disconnected.load());
    signal_handler_destroy(handler);
}

// Both procedures use the same string: add_chapter stores its input there and get_last_replay
// hands it back, so a value travels in through one call and out through the other.
TEST(Proc, CallsByNameWithInAndOutParameters)
{
    proc_handler_t *handler = proc_handler_create();
    std::string saved;
    auto getLast = [](void *data, calldata_t *cd) {
        calldata_set_string(cd, "path", static_cast<std::string *>(data)->c_str());
    };
    auto split = [](void *data, calldata_t *cd) {
        *static_cast<std::string *>(data) = calldata_string(cd, "chapter_name");
        // This name is not in the declaration of add_chapter, yet the caller can read it: the
        // declared parameters do not limit what a callback may set.
        calldata_set_bool(cd, "split_file_enabled", true);
    };
    EXPECT_TRUE(proc_handler_add(handler, "void get_last_replay(out string path)", getLast, &saved));
    EXPECT_TRUE(proc_handler_add(handler, "void add_chapter(string chapter_name)", split, &saved));
    // A name can be registered once, even if the parameters differ, and the first registration
    // stays in force.
    EXPECT_FALSE(proc_handler_add(handler, "void add_chapter(string other)", split, &saved));
    EXPECT_FALSE(proc_handler_add(handler, "not a declaration", split, &saved));

    calldata_t cd;
    calldata_init(&cd);
    calldata_set_string(&cd, "chapter_name", "Intro");
    EXPECT_TRUE(proc_handler_call(handler, "add_chapter", &cd));
    EXPECT_EQ(saved, "Intro");
    EXPECT_TRUE(calldata_bool(&cd, "split_file_enabled"));
    EXPECT_TRUE(proc_handler_call(handler, "get_last_replay", &cd));
    EXPECT_STREQ(calldata_string(&cd, "path"), "Intro");
    // Calling a name that was never added reports false.
    EXPECT_FALSE(proc_handler_call(handler, "save", &cd));
    calldata_free(&cd);
    proc_handler_destroy(handler);
}

TEST(Calldata, ValuesRoundTripByNameAndType)
{
    calldata_t cd;
    calldata_init(&cd);
    int target = 0;
    calldata_set_int(&cd, "int", -42);
    calldata_set_float(&cd, "float", 0.25);
    calldata_set_bool(&cd, "bool", true);
    calldata_set_ptr(&cd, "ptr", &target);
    calldata_set_string(&cd, "string", "text");
    calldata_set_string(&cd, "null", nullptr);

    EXPECT_EQ(calldata_int(&cd, "int"), -42);
    EXPECT_DOUBLE_EQ(calldata_float(&cd, "float"), 0.25);
    EXPECT_TRUE(calldata_bool(&cd, "bool"));
    EXPECT_EQ(calldata_ptr(&cd, "ptr"), &target);
    EXPECT_STREQ(calldata_string(&cd, "string"), "text");
    // Starts as non-null so that the null read below is known to come from the calldata. The true
    // result tells a stored null string from a missing name.
    const char *str = "unset";
    EXPECT_TRUE(calldata_get_string(&cd, "null", &str));
    EXPECT_EQ(str, nullptr);

    void *raw = nullptr;
    EXPECT_TRUE(calldata_get_data(&cd, "ptr", &raw, sizeof(raw)));
    EXPECT_EQ(raw, &target);
    EXPECT_FALSE(calldata_get_data(&cd, "ptr", &raw, 4)); // size mismatch
    EXPECT_FALSE(calldata_get_data(&cd, "absent", &raw, sizeof(raw)));

    // A value of another size replaces the old one; the others stay intact.
    calldata_set_string(&cd, "string", "a much longer text than before");
    // A name is not tied to its first type: setting a string under it replaces the integer.
    calldata_set_string(&cd, "int", "now text");
    EXPECT_STREQ(calldata_string(&cd, "string"), "a much longer text than before");
    EXPECT_STREQ(calldata_string(&cd, "int"), "now text");
    EXPECT_DOUBLE_EQ(calldata_float(&cd, "float"), 0.25);
    EXPECT_EQ(calldata_ptr(&cd, "ptr"), &target);
    calldata_free(&cd);
    // Reading after the free is allowed and gives zero.
    EXPECT_EQ(calldata_int(&cd, "float"), 0);
}

TEST(Calldata, FixedStorageDropsWhatDoesNotFit)
{
    uint8_t storage[64];
    calldata_t cd;
    calldata_init_fixed(&cd, storage, sizeof(storage));
    calldata_set_int(&cd, "a", 1);
    // The text alone has 66 characters, more than the whole 64-byte storage. The value is dropped
    // as a whole instead of being cut short, and the value stored earlier stays readable.
    calldata_set_string(&cd, "long", "this text is far too long for sixty-four bytes of storage in total");
    EXPECT_EQ(calldata_int(&cd, "a"), 1);
    EXPECT_EQ(calldata_string(&cd, "long"), nullptr);
    calldata_free(&cd); // does not free the caller's storage
}

TEST(SignalHeader, SystemSignalsRemainAvailable)
{
    // This folder's signal.h must not hide the system header.
    EXPECT_NE(SIGTERM, 0);
    struct sigaction action
    {
    };
    // With a null new action the call only reads the current one, so the process's signal handling
    // is unchanged.
    EXPECT_EQ(sigaction(SIGUSR2, nullptr, &action), 0);
}
