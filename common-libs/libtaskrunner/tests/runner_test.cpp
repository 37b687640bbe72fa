// The task runner with real task programs, copied into per-test application folders.

#include "vex-task-mainproc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <thread>
#include <vector>

using namespace vex::task;
using namespace vex::task::mainproc;
using vex::ipc::mainproc::CloseWay;

namespace {

// Upper bound in milliseconds for each wait. A wait returns as soon as its condition holds, so
// only a failing one spends the whole 20 seconds.
constexpr int kWait = 20000;

// Global environments are torn down after the last test, so both shutdowns happen once per process
// and not between tests, with the task runner going down before the IPC layer.
class ShutdownEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        vex::task::mainproc::shutdown();
        vex::ipc::mainproc::shutdown();
    }
};
// The namespace-scope initialiser registers the environment before RUN_ALL_TESTS starts.
// googletest takes ownership of the object, so nothing here deletes it.
const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new ShutdownEnvironment);

// One event as the listener received it, copied so that a test can examine it after the run has
// moved on.
struct Record
{
    Task task;
    Event event;
    QHash<QString, QVariant> params;
    // States of the fixture's earlier tasks when the event arrived.
    bool earlierFinished = false;
};

// Each test gets a temporary root holding an application folder and a sibling "outside" folder.
// The listener appends events to records in order of arrival; tests load a list, start it and spin
// the event loop in a wait until the wanted event has been recorded.
class RunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        app = root.filePath("app");
        ASSERT_TRUE(QDir().mkpath(app + "/bin"));
        ASSERT_TRUE(QDir().mkpath(root.filePath("outside")));
        ASSERT_TRUE(QFile::copy(VEX_TASK_PROGRAM, app + "/bin/task"));
        // The copy outside the application folder is a real program, so a refusal to start it
        // comes from its location and not from a missing file.
        ASSERT_TRUE(QFile::copy(VEX_TASK_PROGRAM, root.filePath("outside/task")));
        QFile::setPermissions(root.filePath("outside/task"), QFile::permissions(VEX_TASK_PROGRAM));
        records.clear();
        listen([this](Task task, Event event, const QHash<QString, QVariant> &params) {
            Record record{task, event, params};
            // Sampled on arrival because a check made after AllTasksFinished would find these
            // three tasks finished whatever order they ran in.
            if (event == Event::ProgressChanged) {
                record.earlierFinished = Task::from("first").isFinished() && Task::from("flaky").isFinished() &&
                                         Task::from("after").isFinished();
            }
            records.push_back(record);
        });
    }

    // The listener captures this fixture, which is destroyed after the test. An empty listener
    // takes its place so that a late event can't write to a dead records vector.
    void TearDown() override { listen({}); }

    void writeTasks(const QJsonArray &tasks)
    {
        // The file closes and flushes when this object leaves scope, so a following load() reads
        // the complete list.
        QFile file(app + "/tasks.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(tasks).toJson());
    }

    // The count is cumulative within a test: a second run has to wait for 2, because waiting for 1
    // would succeed at once on the first run's event. The parameter hides the method of the same
    // name, hence this->count. Returns false when the time runs out.
    bool waitAllFinished(int count = 1)
    {
        return QTest::qWaitFor([&] { return this->count(Event::AllTasksFinished) >= count; }, kWait);
    }

    int count(Event event) const
    {
        int n = 0;
        for (const Record &r : records)
            n += r.event == event ? 1 : 0;
        return n;
    }

    // Searches from the newest record backwards and returns null when the event never came. The
    // pointer refers into the vector, so it must not be kept across anything that spins the event
    // loop: a further push_back may move the records.
    const Record *last(Event event) const
    {
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (it->event == event)
                return &*it;
        }
        return nullptr;
    }

    // Builds one entry of tasks.json. The mode becomes the program's first argument, which selects
    // its behaviour. Keys in more are inserted last, so they add to the entry or replace a default
    // such as "exe".
    static QJsonObject task(const QString &name, const QString &mode, const QJsonObject &more = {})
    {
        QJsonObject object{{"name", name}, {"exe", "bin/task"}, {"params", QJsonArray{mode}}};
        for (auto it = more.begin(); it != more.end(); ++it)
            object.insert(it.key(), it.value());
        return object;
    }

    QTemporaryDir root;
    QString app;
    std::vector<Record> records;
};

TEST(TaskReaders, TypedValuesFallBackToTheirDefaults)
{
    const QJsonObject object = QJsonDocument::fromJson(R"({
        "flag": true, "text": "true", "number": 12, "fraction": 2.5, "way": "CLOSE", "other": "stop",
        "close": {"timeout": 300, "way": "Kill", "deeper": {"n": 7}}, "notObject": 5
    })")
                                   .object();

    EXPECT_TRUE(getBool(object, "flag", false));
    EXPECT_FALSE(getBool(object, "text", false)) << "a string is not a bool";
    EXPECT_TRUE(getBool(object, "missing", true));
    EXPECT_EQ(getInt(object, "number", -1), 12);
    EXPECT_EQ(getInt(object, "text", -1), -1);
    // A list of keys walks nested objects: "close" leads to the inner object, whose "timeout" is
    // 300.
    EXPECT_EQ(getInt(object, QStringList{"close", "timeout"}, 1000), 300);
    EXPECT_EQ(getInt(object, QStringList{"close", "deeper", "n"}, 0), 7);
    // "notObject" holds 5, so there is nothing to step into and the default 1000 comes back, just
    // as for an absent key.
    EXPECT_EQ(getInt(object, QStringList{"notObject", "timeout"}, 1000), 1000);
    EXPECT_EQ(getInt(object, QStringList{"absent", "timeout"}, 1000), 1000);
    EXPECT_EQ(getInt(object, QStringList{}, 4), 4);

    EXPECT_EQ(getCloseWay("kill", CloseWay::Close), CloseWay::Kill);
    EXPECT_EQ(getCloseWay("close", CloseWay::Kill), CloseWay::Close);
    EXPECT_EQ(getCloseWay("Close", CloseWay::Kill), CloseWay::Kill) << "the text form matches exactly";
    // Read from JSON, the way ignores case: "CLOSE" counts as Close here and "Kill" as Kill below,
    // although the plain text form above rejects "Close".
    EXPECT_EQ(getCloseWay(object, "way", CloseWay::Kill), CloseWay::Close);
    // An unknown word is tried with both defaults, which shows that the result follows the default
    // and isn't a fixed value.
    EXPECT_EQ(getCloseWay(object, "other", CloseWay::Kill), CloseWay::Kill);
    EXPECT_EQ(getCloseWay(object, "other", CloseWay::Close), CloseWay::Close);
    EXPECT_EQ(getCloseWay(object, QStringList{"close", "way"}, CloseWay::Close), CloseWay::Kill);
    EXPECT_EQ(getCloseWay(object, "number", CloseWay::Close), CloseWay::Close);
}

TEST_F(RunnerTest, FixtureRunGivesTheExpectedStatesResultsAndCodes)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEX_TEST_SOURCE_DIR "/tests/data/tasks.json"), app + "/tasks.json"));
    ASSERT_EQ(load(app, "en"), 11) << "a repeated name and entries without a name are skipped";
    EXPECT_EQ(Task::from("first").params(), QStringList{"ok"});
    EXPECT_EQ(Task::from("slow-close").timeout(), 3000);
    EXPECT_FALSE(Task::from("flaky").must());
    EXPECT_FALSE(Task::from("serial").parallel());
    // A name that isn't in the loaded list yields a task that converts to false.
    EXPECT_FALSE(Task::from("ghost"));

    const int started = run({"--run-arg"}, {{"runAttr", "r"}}, false);
    EXPECT_EQ(started, 7) << "every parallel task whose dependencies allow it starts in the first pass";
    // A second run is refused with -2 while the first is still going. Events need the event loop,
    // which hasn't been spun yet, so the first run can't have ended here.
    EXPECT_EQ(runTasks({"first"}, {}, {}, false), -2);
    ASSERT_TRUE(waitAllFinished());

    struct Expected
    {
        const char *name;
        State state;
        bool normal;
        int exitCode;
        const char *msg;
    };
    // The rows stand in queue order, since the loop below pairs them with the results by index. A
    // failed state and normal are independent: "flaky" reports code 3 itself and is normal, while
    // code 6 is the program's crash mode, which leaves no exit information. "slow-kill" carries
    // the signal number as its code; "slow-close" answers the close request with 9 and is normal,
    // yet still counts as Timeout.
    const Expected expected[] = {
        {"first", State::Ok, true, 0, "fine"},
        {"flaky", State::Failed, true, 3, "failed on purpose"},
        {"after", State::Ok, true, 0, "fine"},
        {"serial", State::Ok, true, 0, ""},
        {"orphan", State::FailedWithDeps, false, kFailedWithDepsCode, "failed with dependencies"},
        {"blocked", State::FailedWithDeps, false, kFailedWithDepsCode, "failed with dependencies"},
        {"broken", State::Failed, false, 6, ""},
        {"no-program", State::Failed, false, kOpenFailedCode, "open failed"},
        {"escape", State::Failed, false, kOpenFailedCode, "program outside the application folder"},
        {"slow-kill", State::Timeout, false, SIGTERM, ""},
        {"slow-close", State::Timeout, true, 9, "closed"},
    };
    // The closing event belongs to no single task, so its task is empty; the results travel in its
    // parameters, and "ok" is false as soon as some tasks failed.
    const Record *all = last(Event::AllTasksFinished);
    ASSERT_NE(all, nullptr);
    EXPECT_FALSE(all->task);
    EXPECT_FALSE(all->params.value("ok").toBool());
    const QVariantList results = all->params.value("tasks").toList();
    // Has to be an ASSERT: the loop indexes results by row and would run past the end of a shorter
    // list.
    ASSERT_EQ(results.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expected &e = expected[i];
        SCOPED_TRACE(e.name);
        const Task t = Task::from(e.name);
        EXPECT_EQ(t.state(), e.state);
        const QHash<QString, QVariant> result = results.at(static_cast<int>(i)).toHash();
        EXPECT_EQ(result.value("name").toString(), e.name) << "results come in queue order";
        EXPECT_EQ(result.value("normal").toBool(), e.normal);
        EXPECT_EQ(result.value("exitCode").toInt(), e.exitCode);
        EXPECT_EQ(result.value("msg").toString(), e.msg);
        EXPECT_EQ(t.result(), result);
    }
    EXPECT_EQ(count(Event::TaskFinished), 11) << "every task reports once";
    EXPECT_EQ(count(Event::AllTasksFinished), 1);

    // The serial task ran only once the tasks queued before it had ended.
    const Record *progress = last(Event::ProgressChanged);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->params.value("name").toString(), "serial");
    EXPECT_EQ(progress->params.value("percent").toInt(), 40);
    EXPECT_EQ(progress->params.value("msg").toString(), "working");
    EXPECT_TRUE(progress->earlierFinished);

    // "after" got its own attributes, the run's, and the exit attributes of "first".
    const QHash<QString, QVariant> seen =
        Task::from("after").result().value("exitAttrs").toHash().value("seen").toHash();
    EXPECT_EQ(seen.value("tag").toString(), "two");
    EXPECT_EQ(seen.value("from").toString(), "one");
    EXPECT_EQ(seen.value("runAttr").toString(), "r");
    EXPECT_EQ(seen.value("locale").toString(), "en");
    EXPECT_EQ(seen.value("localeDir").toString(), app + "/after/locale");
    EXPECT_EQ(seen.value("dependencies").toStringList(), (QStringList{"first", "flaky"}));
    // The task's own parameter "ok" comes before the run's argument. The program has already
    // dropped its first argument entry, and mid(0, 2) ignores whatever follows these two.
    EXPECT_EQ(seen.value("args").toStringList().mid(0, 2), (QStringList{"ok", "--run-arg"}));
    EXPECT_EQ(seen.value("must").toBool(), true);
    EXPECT_EQ(seen.value("timeout").toInt(), -1);

    // Running the finished tasks again with onlyUnfinished queues nothing.
    EXPECT_EQ(run({}, {}, true), 0);
}

TEST_F(RunnerTest, ParallelTasksStartTogetherAndASerialTaskRunsAlone)
{
    writeTasks({task("p1", "ok"), task("p2", "ok"), task("p3", "ok"), task("s1", "sleep", {{"parallel", false}}),
                task("p4", "ok"), task("needs-p9", "ok", {{"dependencies", QJsonArray{"p9"}}})});
    ASSERT_EQ(load(app, "en"), 6);

    // "p1" is named twice but queued once, so 3 tasks start, and the result list below has 3
    // entries too.
    EXPECT_EQ(run(QStringList{"p1", "p2", "p3", "p1"}, {}, {}, false), 3);
    ASSERT_TRUE(waitAllFinished(1));
    EXPECT_TRUE(last(Event::AllTasksFinished)->params.value("ok").toBool());
    EXPECT_EQ(last(Event::AllTasksFinished)->params.value("tasks").toList().size(), 3);

    // Only the serial "s1" starts; "p4" is parallel but stands behind it in the queue and has to
    // wait.
    EXPECT_EQ(runTasks({"s1", "p4"}, {}, {}, false), 1);
    EXPECT_TRUE(Task::from("s1").isRunning());
    EXPECT_EQ(Task::from("p4").state(), State::NotStarted);
    EXPECT_TRUE(Task::from("s1").open({}, {})) << "opening a running task starts nothing";
    // Ends the sleeping "s1", which would otherwise hold up the queue. The queue itself survives:
    // "p4" still runs to Ok, and the run reports its end.
    close();
    ASSERT_TRUE(waitAllFinished(2));
    EXPECT_TRUE(Task::from("p4").isOk());
    EXPECT_TRUE(Task::from("s1").isFailed());

    // A dependency that was never loaded settles the task once nothing else can run.
    EXPECT_EQ(run(QStringList{"needs-p9"}, {}, {}, false), 0);
    ASSERT_TRUE(waitAllFinished(3));
    EXPECT_TRUE(Task::from("needs-p9").isFailedWithDeps());
    EXPECT_FALSE(last(Event::AllTasksFinished)->params.value("ok").toBool());
    // With no run in progress there is nothing to continue, which is reported as -1 and not as 0
    // started tasks.
    EXPECT_EQ(continueRunTasks(), -1);

    // A finished task run again reports a fresh result.
    const int finishedBefore = count(Event::TaskFinished);
    // Opening a single task directly also ends in AllTasksFinished, so the cumulative count goes
    // from 3 to 4.
    EXPECT_TRUE(Task::from("p1").open({}, {}));
    ASSERT_TRUE(waitAllFinished(4));
    EXPECT_EQ(count(Event::TaskFinished), finishedBefore + 1);
    EXPECT_TRUE(Task::from("p1").isOk());
    EXPECT_EQ(run(QStringList{}, {}, {}, false), 0);
}

TEST_F(RunnerTest, DependencyThatMayFailDoesNotHoldItsDependentBack)
{
    // "loose-dep" sleeps until it is closed, so its dependent can only finish if it doesn't wait
    // for it. With "must" false both start in the first pass, and run() returns 2.
    writeTasks({task("loose-dep", "sleep", {{"must", false}}),
                task("loose-user", "ok", {{"dependencies", QJsonArray{"loose-dep"}}})});
    ASSERT_EQ(load(app, "en"), 2);
    EXPECT_EQ(run(QStringList{"loose-dep", "loose-user"}, {}, {}, false), 2);
    // Waits for the one task, because AllTasksFinished can't arrive while "loose-dep" is still
    // asleep.
    ASSERT_TRUE(QTest::qWaitFor([] { return Task::from("loose-user").isFinished(); }, kWait));
    EXPECT_TRUE(Task::from("loose-user").isOk());
    EXPECT_TRUE(Task::from("loose-dep").isRunning());
    // The sleeper has no timeout of its own, so without this close the final wait would run into
    // its limit.
    Task::from("loose-dep").close();
    ASSERT_TRUE(waitAllFinished());
}

TEST_F(RunnerTest, ZeroTimeoutClosesTheTaskRightAfterItsStart)
{
    // The two entries differ in how the timeout ends them: the first uses the default way, the
    // second asks for a close. The third sets no timeout and gets -1, meaning no limit, which must
    // not be confused with 0.
    writeTasks({task("instant-kill", "sleep", {{"timeout", 0}}),
                task("instant-close", "sleep", {{"timeout", 0}, {"close", QJsonObject{{"way", "close"}}}}),
                task("no-limit", "ok")});
    ASSERT_EQ(load(app, "en"), 3);
    EXPECT_EQ(Task::from("no-limit").timeout(), -1);
    EXPECT_EQ(run(QStringList{"instant-kill", "instant-close", "no-limit"}, {}, {}, false), 3);
    ASSERT_TRUE(waitAllFinished());
    EXPECT_TRUE(Task::from("instant-kill").isTimeout());
    EXPECT_TRUE(Task::from("instant-close").isTimeout()) << "a close that cannot reach the program yet still ends it";
    EXPECT_TRUE(Task::from("no-limit").isOk());
    EXPECT_FALSE(last(Event::AllTasksFinished)->params.value("ok").toBool());
    for (const char *name : {"instant-kill", "instant-close"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Task::from(name).result().contains("exitCode")) << "the result arrived before the run ended";
    }
}

TEST_F(RunnerTest, TaskTextsComeFromTheLocaleFileOnBothSides)
{
    writeTasks({task("texts", "texts")});
    ASSERT_TRUE(QDir().mkpath(app + "/texts/locale"));
    QFile ini(app + "/texts/locale/de.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // An unquoted text with commas, as translators write them.
    ini.write("hello=Hallo\nwait=Bitte warten, gleich geht es los\n");
    // Closing flushes the texts to disk before load() and the task program look for them.
    ini.close();
    ASSERT_EQ(load(app, "de"), 1);
    EXPECT_EQ(Task::from("texts").tr("hello"), "Hallo");
    EXPECT_EQ(Task::from("texts").tr("wait"), "Bitte warten, gleich geht es los");
    // The runner's own tr() gives an empty string for an unknown key, unlike Qt's translate(),
    // which returns the source text.
    EXPECT_EQ(Task::from("texts").tr(QString("absent")), QString());

    EXPECT_EQ(run(QStringList{"texts"}, {}, {}, false), 1);
    ASSERT_TRUE(waitAllFinished());
    const QHash<QString, QVariant> texts = Task::from("texts").result().value("exitAttrs").toHash();
    EXPECT_EQ(texts.value("own").toString(), "Hallo");
    EXPECT_EQ(texts.value("qt").toString(), "Hallo");
    EXPECT_EQ(texts.value("untranslated").toString(), "absent") << "Qt falls back to the source text";
    EXPECT_EQ(texts.value("none").toString(), QString());
    EXPECT_EQ(texts.value("comma").toString(), "Bitte warten, gleich geht es los");
    EXPECT_EQ(texts.value("qtComma").toString(), "Bitte warten, gleich geht es los");
    EXPECT_TRUE(texts.value("installed").toBool());
}

TEST_F(RunnerTest, MissingLocaleFileInstallsNoTranslator)
{
    writeTasks({task("texts-missing", "texts")});
    // A locale without a file doesn't make loading fail: the task still counts, and only its texts
    // are absent.
    ASSERT_EQ(load(app, "xx"), 1);
    EXPECT_EQ(Task::from("texts-missing").tr("hello"), QString());
    EXPECT_EQ(run(QStringList{"texts-missing"}, {}, {}, false), 1);
    ASSERT_TRUE(waitAllFinished());
    const QHash<QString, QVariant> texts = Task::from("texts-missing").result().value("exitAttrs").toHash();
    EXPECT_FALSE(texts.value("installed").toBool());
    EXPECT_EQ(texts.value("qt").toString(), "hello");
}

TEST_F(RunnerTest, UnreadableListsAndOtherThreadsAreRefused)
{
    EXPECT_EQ(load(root.filePath("nowhere"), "en"), -1);
    QFile broken(app + "/tasks.json");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("[{");
    broken.close();
    EXPECT_EQ(load(app, "en"), -1);

    // The starting values are the opposite of what is expected below, so the checks can't pass
    // unless the thread has really assigned them.
    int loaded = 0;
    int ran = 0;
    bool found = true;
    // Joined at once, so the captured references stay valid and the results are complete before
    // they are read.
    std::thread([&] {
        loaded = load(app, "en");
        ran = run({}, {}, false);
        found = static_cast<bool>(Task::from("p1"));
    }).join();
    EXPECT_EQ(loaded, -1);
    // On the main thread a run with nothing to start returns 0; -1 marks the call as refused.
    EXPECT_EQ(ran, -1);
    EXPECT_FALSE(found);
}

} // namespace
