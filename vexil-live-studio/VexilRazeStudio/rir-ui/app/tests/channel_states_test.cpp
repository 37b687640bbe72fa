// The channel store's broadcast and record machines: what each request
// announces, where a refused step falls back to, and the queries on the way.
#include <VEXChannelDataAPI.h>

#include <vex-async.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <vector>

namespace {

// Every announcement of the store, in the order it came.
class Trace
{
public:
    // Connecting without a context object makes each slot run directly in the emitting thread.
    // That gives the lines their true order, but they are written without a lock, so a test must
    // wait for its request to finish before it reads them.
    explicit Trace(VEXChannelDataAPI *store)
    {
        // The slots copy this small lambda, and with it the pointer to the Trace, because the
        // helper lambdas end with the constructor. The names are string literals, so keeping their
        // pointers is enough.
        auto note = [this](const QString &text) { lines.append(text); };
        auto plain = [&](void (VEXChannelDataAPI::*signal)(), const char *name) {
            connections.push_back(QObject::connect(store, signal, [note, name] { note(QLatin1String(name)); }));
        };
        // A signal with a number is noted with its value: razeStateChanged(4) becomes "raze(4)".
        auto withInt = [&](void (VEXChannelDataAPI::*signal)(int), const char *name) {
            connections.push_back(QObject::connect(
                store, signal, [note, name](int value) { note(QStringLiteral("%1(%2)").arg(name).arg(value)); }));
        };
        auto withBool = [&](void (VEXChannelDataAPI::*signal)(bool), const char *name) {
            connections.push_back(QObject::connect(store, signal, [note, name](bool value) {
                note(QStringLiteral("%1(%2)").arg(QLatin1String(name), value ? "true" : "false"));
            }));
        };
        withInt(&VEXChannelDataAPI::razeStateChanged, "raze");
        withInt(&VEXChannelDataAPI::recordingChanged, "record");
        withBool(&VEXChannelDataAPI::holdOnGolive, "holdOnGolive");
        withBool(&VEXChannelDataAPI::holdOnChannelArea, "holdOnChannelArea");
        plain(&VEXChannelDataAPI::broadcastGo, "broadcastGo");
        plain(&VEXChannelDataAPI::canBroadcast, "canBroadcast");
        plain(&VEXChannelDataAPI::toBeBroadcasting, "toBeBroadcasting");
        plain(&VEXChannelDataAPI::broadcasting, "broadcasting");
        plain(&VEXChannelDataAPI::stopBroadcastGo, "stopBroadcastGo");
        plain(&VEXChannelDataAPI::stopping, "stopping");
        plain(&VEXChannelDataAPI::broadcastStopped, "broadcastStopped");
        plain(&VEXChannelDataAPI::broadCastEnded, "broadCastEnded");
        plain(&VEXChannelDataAPI::startFailed, "startFailed");
        plain(&VEXChannelDataAPI::razeTypeChanged, "razeTypeChanged");
        plain(&VEXChannelDataAPI::recordReady, "recordReady");
        plain(&VEXChannelDataAPI::canRecord, "canRecord");
        plain(&VEXChannelDataAPI::recordStarting, "recordStarting");
        plain(&VEXChannelDataAPI::recordStarted, "recordStarted");
        plain(&VEXChannelDataAPI::recordStopGo, "recordStopGo");
        plain(&VEXChannelDataAPI::recordStopping, "recordStopping");
        plain(&VEXChannelDataAPI::recordStopped, "recordStopped");
        plain(&VEXChannelDataAPI::toStartBroadcast, "toStartBroadcast");
        connections.push_back(QObject::connect(store, &VEXChannelDataAPI::toStopBroadcast, [note](int side) {
            note(QStringLiteral("toStopBroadcast(%1)").arg(side));
        }));
    }
    ~Trace()
    {
        // The slots point into this object while the store lives on, so a connection left behind
        // would write into a destroyed list.
        for (const QMetaObject::Connection &connection : connections)
            QObject::disconnect(connection);
    }
    // Public so that a test can clear it and look at the next requests alone.
    QStringList lines;

private:
    std::vector<QMetaObject::Connection> connections;
};

// The channel commands' answers, each step noted.
class Commands : public IChannelCommands
{
public:
    // One answer for every step that asks; tests change it between the preparation and the request
    // they examine.
    bool answer = true;
    bool forExit = false;
    QStringList steps;
    // The second argument of each showEndView call, which tells whether the recording was in its
    // stopping state before it stopped.
    QList<bool> endViews;

    // The step is noted before the answer is given, so a refused step appears in the list as well.
    bool reply(const char *step)
    {
        steps.append(QLatin1String(step));
        return answer;
    }
    bool startStreamingCheck() override { return reply("startStreamingCheck"); }
    bool toGoRaze() override { return reply("toGoRaze"); }
    bool stopStreamingCheck() override { return reply("stopStreamingCheck"); }
    // Noted like the others, but this step returns nothing, so the answer has no influence on it.
    void toStopRaze() override { reply("toStopRaze"); }
    bool startRecordCheck() override { return reply("startRecordCheck"); }
    bool toRecord() override { return reply("toRecord"); }
    bool stopRecordCheck() override { return reply("stopRecordCheck"); }
    bool toTryStopRecord() override { return reply("toTryStopRecord"); }
    void resetAllChannels() override { steps.append(QStringLiteral("resetAllChannels")); }
    void refreshAllChannels() override {}
    bool updateChannelInfoFromNet(const QString &) override { return false; }
    void resetExpiredChannel(const QString &, bool) override {}
    void reloginChannel(const QString &, bool, const QVariant &) override {}
    void handleEmptyChannel(const QString &) override {}
    void exclusiveChannelCheckAndVerify(const QVariantMap &) override {}
    bool isExclusiveChannel(const QString &) override { return false; }
    void showResolutionTips(const QString &) override {}
    void sendChannelData(const QVariantMap &) override {}
    void sendLoadingState(bool) override {}
    QStringList supportedPlatforms() override { return {}; }
    bool isPresetRTMP(const QString &) override { return false; }
    void updatePlatformViewerCount() override {}
    bool isStopForExit() override { return forExit; }
    void showEndView(bool, bool wasStopping) override { endViews.append(wasStopping); }
    void clearService(const QString &) override {}
    void doChannelInitialized() override {}
};

// A handler whose live-data resets are noted.
class NotingHandler : public IChannelHandler
{
public:
    // The list is borrowed, not owned, and must live as long as the handler stays registered.
    explicit NotingHandler(QStringList *steps) : steps(steps) {}
    QString getPlatformName() const override { return QStringLiteral("Noting"); }
    void resetData(const ResetReson &) override { steps->append(QStringLiteral("resetPlatformsData")); }

private:
    QStringList *steps;
};

// The store is one instance shared by all tests of the process, while the fixture and its commands
// are made anew for each test. SetUp therefore has to bring the store back to ready, and the
// tables below also call it by hand before each case.
class ChannelStates : public testing::Test
{
protected:
    void SetUp() override
    {
        // Back to ready on both machines, with every step answering yes.
        store->setChannelCommands(nullptr);
        // Runs with no commands attached, so the way back to ready leaves no steps in the lists.
        request(0);
        requestRecord(0);
        store->setRehearsal(false);
        // forExit and endViews are not reset here, so a test that sets forExit keeps it through
        // its own SetUp calls.
        commands.answer = true;
        commands.steps.clear();
        store->setChannelCommands(&commands);
        // Registered once per process, because the store keeps its handlers from one test to the
        // next.
        static bool handlerRegistered = false;
        if (!handlerRegistered) {
            handlerRegistered = true;
            store->registerPlatformHandler(new NotingHandler(&handlerSteps()));
        }
        handlerSteps().clear();
    }
    // The commands are a member of the fixture and end with it, so the store must let go of the
    // pointer first.
    void TearDown() override { store->setChannelCommands(nullptr); }

    static QStringList &handlerSteps()
    {
        // Static because the registered handler outlives each fixture and keeps writing to this
        // list.
        static QStringList steps;
        return steps;
    }
    // A request from this thread runs on the store's thread; this returns
    // once it ran.
    void flush()
    {
        // The empty call waits its turn behind the request already posted, so when it returns, the
        // lines and steps written on that thread can be read here.
        vex_sync_invoke(store, [] {});
    }
    // The numbers as the cases below use them: 0 ready, 1 go-live check, 2 prepared, 3 starting, 4
    // started, 5 stop check, 6 platforms agreed to stop, 7 stopping, 8 stopped, 9 ended.
    void request(int state)
    {
        store->setBroadcastState(state);
        flush();
    }
    // The record machine has its own numbers: 0 ready, 1 start requested, 2 starting, 3 started, 4
    // stop requested, 5 stopping, 6 stopped.
    void requestRecord(int state)
    {
        store->setRecordState(state);
        flush();
    }
    // Handler steps come first whatever the real order was, so a match does not prove that the
    // platforms were reset before the channels.
    QStringList steps() const { return handlerSteps() + commands.steps; }

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    Commands commands;
};

TEST_F(ChannelStates, BroadcastRequestsAnnounceTheirStatesAndFallBackWhereAStepIsRefused)
{
    // endState is the state after any fallback, so it can differ from the requested one: a refused
    // request for 1 ends in 0.
    struct Case
    {
        const char *name;
        std::vector<int> before; // entered first, not traced
        int request;
        bool answer;
        QStringList expected;
        int endState;
        QStringList expectedSteps;
    };
    // A refused step shows both moves: request 1 with the answer no announces raze(1), runs the
    // check, then announces raze(0) and releases the holds. Some states depend on the one before:
    // 3 goes on from 2 but falls back to 0 from ready, and 7 stays after 6 but drops to 0 straight
    // from 4. State 9 returns to 0 by itself, and the platform data is reset after 8 but not after
    // a failed preparation. The unknown value 12 is announced and kept.
    const std::vector<Case> cases = {
        {"the current state again", {}, 0, true, {}, 0, {}},
        {"go-live check refused",
         {},
         1,
         false,
         {"raze(1)", "holdOnGolive(true)", "raze(0)", "holdOnGolive(false)", "holdOnChannelArea(false)"},
         0,
         {"startStreamingCheck"}},
        {"go-live check passed",
         {},
         1,
         true,
         {"raze(1)", "holdOnGolive(true)", "broadcastGo"},
         1,
         {"startStreamingCheck"}},
        {"prepared but the window refuses to start",
         {1},
         2,
         false,
         {"raze(2)", "startFailed", "raze(0)", "holdOnGolive(false)", "holdOnChannelArea(false)"},
         0,
         {"toGoRaze"}},
        {"prepared and started", {1}, 2, true, {"raze(2)", "canBroadcast"}, 2, {"toGoRaze"}},
        {"starting after the start",
         {1, 2},
         3,
         true,
         {"raze(3)", "holdOnGolive(true)", "holdOnChannelArea(true)", "toBeBroadcasting"},
         3,
         {}},
        {"starting out of order",
         {},
         3,
         true,
         {"raze(3)", "holdOnGolive(true)", "holdOnChannelArea(true)", "raze(0)", "holdOnGolive(false)",
          "holdOnChannelArea(false)"},
         0,
         {}},
        {"started from anywhere",
         {},
         4,
         true,
         {"raze(4)", "holdOnGolive(false)", "holdOnChannelArea(false)", "broadcasting"},
         4,
         {}},
        {"stop check refused",
         {4},
         5,
         false,
         {"raze(5)", "holdOnGolive(true)", "raze(4)", "holdOnGolive(false)", "holdOnChannelArea(false)",
          "broadcasting"},
         4,
         {"stopStreamingCheck"}},
        {"platforms agreed to stop", {4, 5}, 6, true, {"raze(6)"}, 6, {"toStopRaze"}},
        {"stopping after the stop", {4, 5, 6}, 7, true, {"raze(7)", "stopping"}, 7, {}},
        {"the output stops by itself",
         {4},
         7,
         true,
         {"raze(7)", "raze(0)", "holdOnGolive(false)", "holdOnChannelArea(false)"},
         0,
         {}},
        {"stopped after stopping", {4, 5, 6, 7}, 8, true, {"raze(8)", "broadcastStopped"}, 8, {}},
        {"ended after it stopped",
         {4, 5, 6, 7, 8},
         9,
         true,
         {"raze(9)", "broadCastEnded", "raze(0)", "holdOnGolive(false)", "holdOnChannelArea(false)"},
         0,
         {"resetPlatformsData", "resetAllChannels"}},
        {"ended by a failed preparation",
         {1, 2},
         9,
         true,
         {"raze(9)", "broadCastEnded", "raze(0)", "holdOnGolive(false)", "holdOnChannelArea(false)"},
         0,
         {"resetAllChannels"}},
        {"a value without a state", {}, 12, true, {"raze(12)"}, 12, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once per test, not per case, and the previous case may have
        // left the store in another state.
        SetUp();
        for (int state : c.before)
            request(state);
        // Proves that the preparation arrived where the case assumes. A failure here ends the
        // whole test, not just this case.
        ASSERT_EQ(store->currentBroadcastState(), c.before.empty() ? 0 : c.before.back());
        // Changed only now, because the preparing requests need a yes to get through.
        commands.answer = c.answer;
        commands.steps.clear();
        handlerSteps().clear();
        // Created after the preparation, so it holds just what the examined request announces.
        Trace trace(store);
        request(c.request);
        EXPECT_EQ(trace.lines, c.expected);
        EXPECT_EQ(store->currentBroadcastState(), c.endState);
        EXPECT_EQ(steps(), c.expectedSteps);
    }
}

TEST_F(ChannelStates, AStepTheWindowDoesNotAnswerCountsAsRefused)
{
    // Takes away the commands SetUp attached, so the start checks of both machines have nobody to
    // ask.
    store->setChannelCommands(nullptr);
    Trace trace(store);
    request(1);
    EXPECT_EQ(store->currentBroadcastState(), 0);
    EXPECT_FALSE(trace.lines.contains(QStringLiteral("broadcastGo")));
    requestRecord(1);
    EXPECT_EQ(store->currentReocrdState(), 0);
    EXPECT_FALSE(trace.lines.contains(QStringLiteral("canRecord")));
}

TEST_F(ChannelStates, RecordRequestsAnnounceTheirStatesAndARefusedStepFallsBack)
{
    struct Case
    {
        const char *name;
        std::vector<int> before;
        int request;
        bool answer;
        QStringList expected;
        int endState;
    };
    // A refused stop goes back to started, not to ready: from 3, request 4 announces record(4),
    // then record(3) and recordStarted again. In the last case recordReady comes before
    // recordStopped, so a listener to the stop already finds the machine at 0.
    const std::vector<Case> cases = {
        {"start accepted", {}, 1, true, {"record(1)", "canRecord"}, 1},
        {"start refused", {}, 1, false, {"record(1)", "record(0)", "recordReady"}, 0},
        {"starting", {1}, 2, true, {"record(2)", "recordStarting"}, 2},
        {"started", {1, 2}, 3, true, {"record(3)", "recordStarted"}, 3},
        {"stop accepted", {3}, 4, true, {"record(4)", "recordStopGo"}, 4},
        {"stop refused", {3}, 4, false, {"record(4)", "record(3)", "recordStarted"}, 3},
        {"stopping", {3, 4}, 5, true, {"record(5)", "recordStopping"}, 5},
        {"stopped: ready again before the stop is told",
         {3, 5},
         6,
         true,
         {"record(6)", "record(0)", "recordReady", "recordStopped"},
         0},
    };
    // Set once before the loop, since SetUp leaves this switch alone.
    commands.forExit = true; // no end view outlives the case
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (int state : c.before)
            requestRecord(state);
        commands.answer = c.answer;
        Trace trace(store);
        requestRecord(c.request);
        EXPECT_EQ(trace.lines, c.expected);
        EXPECT_EQ(store->currentReocrdState(), c.endState);
    }
}

TEST_F(ChannelStates, AStoppedRecordingShowsTheEndViewUnlessThePlatformsStopForTheExit)
{
    // First a stop while the program exits, then one from stopping, then one
    // from started: the end views come in order, so a view armed by the first
    // would come before the second's.
    commands.forExit = true;
    // State 3 can be entered straight from ready, so no start request is needed to have a
    // recording to stop.
    requestRecord(3);
    requestRecord(6);
    commands.forExit = false;
    requestRecord(3);
    // Passing through 5 is what makes this stop report true; the next one goes from 3 to 6 and
    // reports false.
    requestRecord(5);
    requestRecord(6);
    requestRecord(3);
    requestRecord(6);
    // The end views arrive some time after the stop, so the test waits for two of them while
    // events keep running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.endViews.size() >= 2; }, 10000));
    // A view from the exit stop, which also went from 3 to 6, would put a false at the front and
    // break the match.
    EXPECT_EQ(commands.endViews, (QList<bool>{true, false})) << "was it stopping";
}

TEST_F(ChannelStates, QueriesFollowTheStatesAndRequestsRunOnTheStoresThread)
{
    // The expected answers of isLiving, isShifting, isPrepareLiving and isInEndingStream, in that
    // order.
    struct Row
    {
        int state;
        bool living, shifting, preparing, ending;
    };
    // Living does not simply cover a range: it holds in 3, 4 and 7, but not in 5 and 6 while the
    // stop is still being agreed.
    const Row rows[] = {
        {0, false, false, false, false}, {1, false, true, true, false},  {2, false, true, true, false},
        {3, true, true, true, false},    {4, true, false, false, false}, {5, false, true, false, true},
        {6, false, true, false, true},   {7, true, true, false, true},   {8, false, false, false, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.state);
        // Every step answers yes, so the states one after another get there.
        SetUp();
        // Walks through each state in turn, because 3 and 7 fall back to ready when their
        // predecessor is skipped. For row 0 the loop does not run, and the state SetUp left is
        // checked.
        for (int state = 1; state <= row.state; ++state)
            request(state);
        ASSERT_EQ(store->currentBroadcastState(), row.state);
        EXPECT_EQ(store->isLiving(), row.living);
        EXPECT_EQ(store->isShifting(), row.shifting);
        EXPECT_EQ(store->isPrepareLiving(), row.preparing);
        EXPECT_EQ(store->isInEndingStream(), row.ending);
    }
    // These states are entered directly from ready. State 4, a requested stop, does not count as
    // recording but still belongs to the whole recording; 6 is left out because it moves on to 0
    // by itself.
    const std::pair<int, bool> recordRows[] = {{0, false}, {2, true}, {3, true}, {4, false}, {5, true}};
    for (const auto &[state, recording] : recordRows) {
        SCOPED_TRACE(state);
        SetUp();
        requestRecord(state);
        EXPECT_EQ(store->isRecording(), recording);
        EXPECT_EQ(store->isInWholeRecording(), state != 0);
    }

    SetUp();
    Trace trace(store);
    // Requests from any thread run on the store's thread, one after another.
    QThread *ranOn = nullptr;
    // The slot has no context object, so it runs in whichever thread emits the signal, and
    // currentThread names that thread.
    const QMetaObject::Connection where =
        QObject::connect(store, &VEXChannelDataAPI::razeStateChanged, [&ranOn] { ranOn = QThread::currentThread(); });
    // A direct request from this thread too (the platform manager's end).
    store->setBroadcastState(4);
    // Goes through the signal instead of the setter, with no flush behind it, so the new state has
    // to be waited for.
    emit store->sigTrySetRecordState(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentReocrdState() == 3; }, 5000));
    EXPECT_EQ(store->currentBroadcastState(), 4);
    EXPECT_TRUE(store->isLivingOrRecording());
    // The slot writes to a local variable, so it is disconnected before the value is compared and
    // before further requests are made.
    QObject::disconnect(where);
    EXPECT_EQ(ranOn, store->dataThread());
    EXPECT_NE(ranOn, QThread::currentThread());

    // The switches go by the queries: a stopping broadcast is still live.
    trace.lines.clear();
    // Taken one by one from 4, since a direct request for 7 would end in ready.
    request(5);
    request(6);
    request(7);
    // On failure the message prints the announcements so far, which show the step that fell back.
    ASSERT_EQ(store->currentBroadcastState(), 7) << trace.lines.join(QLatin1Char(' ')).toStdString();
    trace.lines.clear();
    // Called in state 7, where isLiving is true, so the switch asks for a stop.
    store->switchStreaming();
    SetUp();
    // State 1 is not living yet, so here the same switch asks for a start.
    request(1);
    store->switchStreaming();
    // The trace also caught the announcements of SetUp and of request 1; the pattern keeps only
    // names beginning with "to", here the two switch signals in order.
    EXPECT_EQ(trace.lines.filter(QRegularExpression(QStringLiteral("^to"))),
              (QStringList{"toStopBroadcast(2)", "toStartBroadcast"}));
}

TEST_F(ChannelStates, TheRehearsalFlagIsToldOnceAndClearedWhenReady)
{
    Trace trace(store);
    store->setRehearsal(true);
    // Setting the same value again must stay silent, so the single line checked next belongs to
    // the first call.
    store->setRehearsal(true);
    EXPECT_EQ(trace.lines, QStringList{"razeTypeChanged"});
    emit store->rehearsalBegin(); // already set
    // Lets anything the signal queued on the store's thread run before the count is taken.
    flush();
    EXPECT_EQ(trace.lines.count(QStringLiteral("razeTypeChanged")), 1);
    // Leaves ready first, because asking for the current state announces nothing and the return to
    // 0 would not be a change.
    request(4);
    trace.lines.clear();
    request(0);
    // Nobody called setRehearsal(false) in between, so the return to ready itself cleared the flag
    // and announced it.
    EXPECT_FALSE(store->isRehearsal());
    EXPECT_TRUE(trace.lines.contains(QStringLiteral("razeTypeChanged")));
}

} // namespace
