// The daemon program against a stand-in of the studio (vexil-daemon-watched): what
// a crash, a normal quit, a recorded exit code, a debugger and the retry limit make
// it do.
#include <vex-cmdline.h>
#include <vex-daemon-key.h>
#include <vex-shm-segment.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

#include <signal.h>

namespace {

// One line of the record file, as starts() splits it: the process id, then the arguments without
// the program name.
struct Start
{
    qint64 pid = 0;
    QStringList arguments;
};

bool isAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close < 0 || line.size() < close + 3 || line.at(close + 2) != 'Z';
}

// Looking at the file keeps the test out of the segment's users; attaching would keep alive the
// very segment whose end is checked.
bool segmentExists(qint64 vexilPid)
{
    return QFile::exists(QStringLiteral("/dev/shm") + QString::fromLatin1(vex::shm::NamedSegment::nativeName(
                                                          vex_daemon_exit_key(uint32_t(vexilPid)))));
}

class Daemon : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        recordPath = folder.filePath(QStringLiteral("starts.txt"));
        // Set before any process starts, because a child gets its environment at its start; the
        // fresh folder lets each test count from zero.
        qputenv("VEX_WATCHED_RECORD", recordPath.toUtf8());
    }

    void TearDown() override
    {
        // The stand-ins this test started, the restarted ones included.
        for (const Start &start : starts())
            if (isAlive(start.pid))
                ::kill(pid_t(start.pid), SIGKILL);
        for (auto &process : daemons)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        for (auto &process : studios)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
    }

    // Every start of the stand-in so far, in order.
    QList<Start> starts() const
    {
        QList<Start> found;
        QFile file(recordPath);
        // No file yet means that nothing has been recorded, which is an empty list and no error.
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // A newline at the end of the file leaves an empty piece after split().
            if (line.isEmpty())
                continue;
            const QList<QByteArray> parts = line.split('\t');
            Start start;
            start.pid = parts.first().toLongLong();
            // Part 0 is the id, so a line of 42, a tab and "--first" gives pid 42 and one
            // argument.
            for (int i = 1; i < parts.size(); ++i)
                start.arguments.append(QString::fromUtf8(parts.at(i)));
            found.append(start);
        }
        return found;
    }

    // count is the total for the test, the studios from startStudio() included: with one studio,
    // the first restart is waitForStarts(2).
    bool waitForStarts(int count, int timeoutMs = 20000)
    {
        return QTest::qWaitFor([&] { return starts().size() >= count; }, timeoutMs);
    }

    // The first stand-in, started by the test as the user starts the studio.
    qint64 startStudio()
    {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(VEX_DAEMON_WATCHED), {QStringLiteral("--first")});
        EXPECT_TRUE(process->waitForStarted(10000));
        const qint64 pid = process->processId();
        studios.push_back(std::move(process));
        const int before = int(starts().size());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<Start> all = starts();
                return all.size() > before && all.last().pid == pid;
            },
            10000));
        return pid;
    }

    QProcess *startDaemon(const QStringList &arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(VEX_DAEMON_PROGRAM), arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        // The returned pointer stays valid when the vector grows: the QProcess is held through a
        // unique_ptr and does not move. It lives as long as the fixture.
        daemons.push_back(std::move(process));
        return daemons.back().get();
    }

    static QStringList daemonArguments(qint64 pid, const QStringList &more = {})
    {
        QStringList arguments{QStringLiteral("--vexil-pid=%1").arg(pid), QStringLiteral("--gcc=KR"),
                              QStringLiteral("--log-vexil-session=daemon-test-session"),
                              QStringLiteral("--log-vexil-sub-session=first-sub"),
                              QStringLiteral("--vexil-version=2.0.2.271")};
        return arguments + more;
    }

    // Waits until the daemon watches: its line says so.
    static bool waitForWatching(QProcess *daemon, QByteArray *output)
    {
        // A studio signalled before this returns true could end before the daemon has its watch,
        // and the daemon would then refuse with 1 instead of reacting to the end.
        return QTest::qWaitFor(
            [&] {
                *output += daemon->readAll();
                // The line may arrive in pieces, so the search covers everything read so far.
                return output->contains("watching vexil pid");
            },
            20000);
    }

    static int finishedCode(QProcess *daemon, QByteArray *output, int timeoutMs = 20000)
    {
        // qWaitFor() processes events between its checks, which lets the QProcess notice the end
        // and change its state.
        const bool ended = QTest::qWaitFor([&] { return daemon->state() == QProcess::NotRunning; }, timeoutMs);
        *output += daemon->readAll();
        // -1 marks a daemon that still runs at the time-out; no test expects that value.
        return ended ? daemon->exitCode() : -1;
    }

    QTemporaryDir folder;
    QString recordPath;
    std::vector<std::unique_ptr<QProcess>> studios;
    std::vector<std::unique_ptr<QProcess>> daemons;
};

// Starts 0 to 3 are the first studio and its three restarts. Each round kills the current studio,
// checks the start that follows and moves current on to it.
TEST_F(Daemon, ACrashedStudioStartsAgainWithTheRestartArgumentsUntilTheLimit)
{
    const qint64 first = startStudio();
    QProcess *daemon = startDaemon(daemonArguments(first));
    QByteArray output;
    ASSERT_TRUE(waitForWatching(daemon, &output)) << output.constData();
    ASSERT_TRUE(segmentExists(first)) << "the daemon creates the exit stage the studio writes into";

    // The default limit is three: three kills give three starts, the fourth gives none.
    QStringList subSessions{QStringLiteral("first-sub")};
    qint64 current = first;
    for (int restart = 1; restart <= 3; ++restart) {
        ASSERT_EQ(::kill(pid_t(current), SIGKILL), 0);
        ASSERT_TRUE(waitForStarts(restart + 1)) << "restart " << restart << "\n" << output.constData();
        const Start started = starts().at(restart);
        EXPECT_NE(started.pid, current);
        ASSERT_EQ(started.arguments.size(), 5) << started.arguments.join(' ').toStdString();
        EXPECT_EQ(started.arguments.at(0), QStringLiteral("--from-type=daemon"));
        EXPECT_EQ(started.arguments.at(1), QStringLiteral("--log-vexil-session=daemon-test-session"));
        ASSERT_TRUE(started.arguments.at(2).startsWith(QStringLiteral("--log-vexil-sub-session=")));
        const QString subSession = started.arguments.at(2).mid(int(strlen("--log-vexil-sub-session=")));
        EXPECT_FALSE(subSession.isEmpty());
        EXPECT_FALSE(subSessions.contains(subSession)) << "each start has a sub-session of its own";
        subSessions.append(subSession);
        // The restarted studio is given what is left of the limit: 2, then 1, then 0.
        EXPECT_EQ(started.arguments.at(3), QStringLiteral("--vexil-daemon-limit-retry-count=%1").arg(3 - restart));
        EXPECT_EQ(started.arguments.at(4), QStringLiteral("--gcc=KR"));
        // The restarted studio is watched under its own exit stage.
        ASSERT_TRUE(QTest::qWaitFor([&] { return segmentExists(started.pid); }, 10000));
        // Checked only after the new segment exists and before current moves on, since the daemon
        // needs a moment to leave the old one.
        EXPECT_FALSE(segmentExists(current)) << "the ended studio's exit stage is gone";
        current = started.pid;
    }
    ASSERT_EQ(::kill(pid_t(current), SIGKILL), 0);
    EXPECT_EQ(finishedCode(daemon, &output), 2) << output.constData();
    // A wrong restart would need time to write its record, so the starts are counted half a second
    // after the daemon's end.
    QTest::qWait(500);
    EXPECT_EQ(starts().size(), 4) << "no fourth restart";
    EXPECT_FALSE(segmentExists(current)) << "the segment goes with the daemon";
    EXPECT_TRUE(output.contains("limit of 3 restarts")) << output.constData();
}

TEST_F(Daemon, ItIsTheMissingExitStageNotTheExitCodeThatMakesARestart)
{
    // Ends with code 0 but never wrote "over": an end the studio did not mean.
    const qint64 first = startStudio();
    // A limit of 1 leaves the one restart this test needs, and the 0 handed to the restarted
    // studio shows the count going down.
    QProcess *daemon = startDaemon(daemonArguments(first, {QStringLiteral("--vexil-daemon-limit-retry-count=1")}));
    QByteArray output;
    ASSERT_TRUE(waitForWatching(daemon, &output)) << output.constData();
    ASSERT_EQ(::kill(pid_t(first), SIGUSR2), 0);
    ASSERT_TRUE(waitForStarts(2)) << output.constData();
    EXPECT_EQ(starts().at(1).arguments.value(3), QStringLiteral("--vexil-daemon-limit-retry-count=0"));

    // The restarted studio quits normally: the daemon ends with it and starts nothing.
    const qint64 second = starts().at(1).pid;
    // The normal quit writes into this segment; a signal sent before it exists would leave no
    // stage to read, and the end would count as a crash.
    ASSERT_TRUE(QTest::qWaitFor([&] { return segmentExists(second); }, 10000));
    ASSERT_EQ(::kill(pid_t(second), SIGUSR1), 0);
    EXPECT_EQ(finishedCode(daemon, &output), 0) << output.constData();
    EXPECT_EQ(starts().size(), 2);
}

TEST_F(Daemon, EndsWithoutARestartWhenThereIsNothingToRestart)
{
    struct Case
    {
        const char *name;
        QStringList more;
        int signal;
        int code;
    };
    // The debugger case keeps the default limit of three, so its 4 comes from the flag; the last
    // case has a limit of 0, so the first crash already ends the daemon with 2.
    const Case cases[] = {
        {"a normal quit writes its exit stage", {}, SIGUSR1, 0},
        {"a crash under a debugger", {QStringLiteral("--vexil-daemon-parent-is-debugger")}, SIGKILL, 4},
        {"a crash with no restarts left", {QStringLiteral("--vexil-daemon-limit-retry-count=0")}, SIGKILL, 2},
    };
    for (const Case &c : cases) {
        const int before = int(starts().size());
        const qint64 pid = startStudio();
        QProcess *daemon = startDaemon(daemonArguments(pid, c.more));
        QByteArray output;
        ASSERT_TRUE(waitForWatching(daemon, &output)) << c.name << "\n" << output.constData();
        ASSERT_EQ(::kill(pid_t(pid), c.signal), 0) << c.name;
        EXPECT_EQ(finishedCode(daemon, &output), c.code) << c.name << "\n" << output.constData();
        QTest::qWait(300);
        // The one extra start is the studio of this case itself.
        EXPECT_EQ(int(starts().size()), before + 1) << c.name << ": nothing started";
        EXPECT_FALSE(segmentExists(pid)) << c.name;
    }
}

// A refused daemon must end with 1 and leave the first daemon and its segment as they were.
TEST_F(Daemon, RefusesToStartWithoutAStudioToWatchOrWhenOneWatchesItAlready)
{
    const qint64 watched = startStudio();
    QProcess *first = startDaemon(daemonArguments(watched));
    QByteArray firstOutput;
    // The first daemon has to hold the watch before the last case runs, or the second could get it
    // instead.
    ASSERT_TRUE(waitForWatching(first, &firstOutput)) << firstOutput.constData();

    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(ended.waitForFinished(10000));
    struct Case
    {
        const char *name;
        QStringList arguments;
    };
    // "12ab" is refused as a whole while the options are parsed; the last case has valid arguments
    // and is refused only by start().
    const Case cases[] = {
        {"no process id", {QStringLiteral("--gcc=KR")}},
        {"a process id that is no number", {QStringLiteral("--vexil-pid=12ab")}},
        {"a process that does not run", {QStringLiteral("--vexil-pid=%1").arg(ended.processId())}},
        {"a studio that has its daemon", daemonArguments(watched)},
    };
    for (const Case &c : cases) {
        QProcess *daemon = startDaemon(c.arguments);
        QByteArray output;
        EXPECT_EQ(finishedCode(daemon, &output), 1) << c.name << "\n" << output.constData();
        EXPECT_TRUE(output.contains("not started")) << c.name << "\n" << output.constData();
    }
    // The first daemon still watches its studio.
    EXPECT_EQ(first->state(), QProcess::Running);
    ASSERT_TRUE(segmentExists(watched));
}

TEST_F(Daemon, TwoStudiosAtOnceKeepTheirOwnExitStages)
{
    // Two users, or two test runs: one quits normally while the other crashes.
    const qint64 quitting = startStudio();
    const qint64 crashing = startStudio();
    QProcess *quittingDaemon = startDaemon(daemonArguments(quitting));
    QProcess *crashingDaemon = startDaemon(daemonArguments(crashing));
    QByteArray quitOutput;
    QByteArray crashOutput;
    ASSERT_TRUE(waitForWatching(quittingDaemon, &quitOutput)) << quitOutput.constData();
    ASSERT_TRUE(waitForWatching(crashingDaemon, &crashOutput)) << crashOutput.constData();

    // The normal quit comes first, so its "over" is already written when the other studio crashes;
    // a shared segment would then hide the crash.
    ASSERT_EQ(::kill(pid_t(quitting), SIGUSR1), 0);
    EXPECT_EQ(finishedCode(quittingDaemon, &quitOutput), 0) << quitOutput.constData();
    ASSERT_EQ(::kill(pid_t(crashing), SIGKILL), 0);
    // Three starts are the two studios and one restart, which is therefore at index 2.
    ASSERT_TRUE(waitForStarts(3)) << "the other studio's normal quit is not this one's\n" << crashOutput.constData();
    EXPECT_EQ(starts().at(2).arguments.value(0), QStringLiteral("--from-type=daemon"));
    EXPECT_EQ(crashingDaemon->state(), QProcess::Running);
}

TEST_F(Daemon, TheExitCodeTheStudioRecordsDecidesWhetherItStartsAgain)
{
    struct Case
    {
        int code;
        const char *name;
        bool restart;
    };
    // With restart false the daemon has to end with 5; codes 201 and 1 must each be followed by
    // one restart.
    const Case cases[] = {
        {116, "vexil_already_running", false}, {105, "failed_init_global_config", false},
        {153, "timeout_by_shutdown", false},   {9, "unnamed", false},
        {201, "rir_engine_error", true},       {1, "unnamed", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Set before startStudio(), as a running process does not see later changes to the
        // environment of its parent.
        qputenv("VEX_WATCHED_EXIT_CODE", QByteArray::number(c.code));
        const int before = int(starts().size());
        const qint64 pid = startStudio();
        QProcess *daemon = startDaemon(daemonArguments(pid, {QStringLiteral("--vexil-daemon-limit-retry-count=1")}));
        QByteArray output;
        ASSERT_TRUE(waitForWatching(daemon, &output)) << output.constData();
        ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);
        // For code 9 the expected text is "ended with exit code 9 (unnamed)".
        const QByteArray said = QByteArray("ended with exit code ") + QByteArray::number(c.code) + " (" + c.name + ")";
        if (!c.restart) {
            EXPECT_EQ(finishedCode(daemon, &output), 5) << output.constData();
            QTest::qWait(300);
            EXPECT_EQ(int(starts().size()), before + 1) << "nothing started";
            EXPECT_TRUE(output.contains(said)) << output.constData();
            continue;
        }
        ASSERT_TRUE(waitForStarts(before + 2)) << output.constData();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                output += daemon->readAll();
                return output.contains(said);
            },
            10000))
            << output.constData();
        // The restarted studio quits normally and the daemon with it.
        const qint64 restarted = starts().at(before + 1).pid;
        ASSERT_TRUE(QTest::qWaitFor([&] { return segmentExists(restarted); }, 10000));
        ASSERT_EQ(::kill(pid_t(restarted), SIGUSR1), 0);
        // The normal quit gives 0 although VEX_WATCHED_EXIT_CODE is still set.
        EXPECT_EQ(finishedCode(daemon, &output), 0) << output.constData();
    }
    qunsetenv("VEX_WATCHED_EXIT_CODE");
}

} // namespace
