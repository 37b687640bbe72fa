/*
 * Starts a small helper program and checks the library's process calls against its exit code, its
 * output file and the lines the library logs. The helper's first argument selects its behaviour,
 * such as ending with a code, sleeping or writing out its environment. The fixture routes the log
 * callbacks into one list shared by the tests, which then look up lines there, polling where a
 * line arrives on its own later. Handles come either from starting a program or from attaching to
 * a process id; destroying a handle leaves the process running, so tests that start long sleepers
 * also end them.
 */
#include "vex-app-info.h"
#include "vex-log-callbacks.h"
#include "vex-process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>

#include <unistd.h>

namespace {

const QString kChild = QStringLiteral(VEX_UTILCORE_CHILD);

// Guards g_log, so that recordLine may be called from a thread other than the one searching the
// list.
QMutex g_logMutex;
QStringList g_log;

// Stores a line as "module|text", the form the expectations are written in. The remaining
// arguments are dropped and the same function serves two callback slots, so a test cannot tell
// from the list at which level a line was logged.
void recordLine(bool, const char *module, const char *, int, int, const char *format, ...)
{
    // vsnprintf cuts longer text to 1023 bytes plus the terminator, so an exact search for a
    // longer line would not match.
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    QMutexLocker lock(&g_logMutex);
    g_log.append(QString::fromUtf8(module) + QLatin1Char('|') + QString::fromUtf8(text));
}

// Compares whole entries, module prefix included. A line that is known just in part needs
// logContains.
bool logHas(const QString &line)
{
    QMutexLocker lock(&g_logMutex);
    return g_log.contains(line);
}

bool logContains(const QString &part)
{
    QMutexLocker lock(&g_logMutex);
    for (const QString &line : g_log) {
        if (line.contains(part))
            return true;
    }
    return false;
}

// A new fixture object is built for each test, so the folder and the run counter start afresh. The
// log list is global and has to be emptied by hand.
class ProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vex::set_log_cbs(nullptr, recordLine, recordLine, nullptr, nullptr);
        // A process left from an earlier test can still log after this point, which is one reason
        // why many expected lines carry a pid.
        QMutexLocker lock(&g_logMutex);
        g_log.clear();
    }
    void TearDown() override { vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr); }

    // Runs the env mode and returns its lines.
    QStringList childEnvironment(const QString &workingFolder)
    {
        // The counter gives each run its own file (env-1.txt, then env-2.txt), so a second run
        // cannot read what the first one wrote.
        const QString out = m_dir.filePath(QStringLiteral("env-%1.txt").arg(++m_runs));
        vex_process_t *process = vex_process_create(kChild, {QStringLiteral("env"), out}, workingFolder, false);
        EXPECT_NE(process, nullptr);
        if (!process)
            return {};
        // The file is complete once the helper has ended, so the wait has to come before the read.
        // The result 1 means ended, 0 still running, and -1 no handle.
        EXPECT_EQ(vex_process_wait(process, -1), 1);
        EXPECT_EQ(vex_process_exit_code(process, 99), 0u);
        vex_process_destroy(process);
        QFile file(out);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
    int m_runs = 0;
};

} // namespace

TEST_F(ProcessTest, ExitCodesOfChildrenAndTheirExitNotice)
{
    struct Case
    {
        QStringList arguments;
        uint32_t code;
    };
    // 201 does not fit a signed byte, where it would read as -55, so this case shows that the code
    // is handled as an unsigned value.
    const Case cases[] = {
        {{QStringLiteral("exit"), QStringLiteral("0")}, 0},
        {{QStringLiteral("exit"), QStringLiteral("7")}, 7},
        {{QStringLiteral("exit"), QStringLiteral("201")}, 201},
    };
    for (const Case &c : cases) {
        vex_process_t *process = vex_process_create(kChild, c.arguments, false);
        ASSERT_NE(process, nullptr);
        // Read while the handle exists, because the pid is needed again after the handle is
        // destroyed.
        const int pid = static_cast<int>(vex_process_id(process));
        EXPECT_GT(pid, 0);
        EXPECT_EQ(vex_process_wait(process, -1), 1);
        // An exit code lies between 0 and 255, so 12345 cannot be mistaken for a result. The
        // default 99 below likewise differs from the three expected codes.
        uint32_t code = 12345;
        EXPECT_TRUE(vex_process_exit_code(code, process));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(vex_process_exit_code(process, 99), c.code);
        const QString notice =
            QStringLiteral("Process|mac process status: process died, pid is %1, exit code is %2").arg(pid).arg(c.code);
        // The notice is logged apart from the wait above and may come later. qWaitFor keeps the
        // event loop running meanwhile, for up to 10 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return logHas(notice); }, 10000));
        EXPECT_TRUE(
            logHas(QStringLiteral("Process|mac process status: add observer process exit event, pid is %1").arg(pid)));
        vex_process_destroy(process);
        // An ended child keeps its pid as a zombie until its parent collects the status, so an
        // invalid id shows that this has happened.
        EXPECT_FALSE(vex_is_valid_process_id(static_cast<uint32_t>(pid))) << "an ended child is reaped";
    }
}

TEST_F(ProcessTest, ExitIsRecordedWithoutAnyoneWaiting)
{
    vex_process_t *process = vex_process_create(kChild, {QStringLiteral("exit"), QStringLiteral("3")}, false);
    ASSERT_NE(process, nullptr);
    const int pid = static_cast<int>(vex_process_id(process));
    // No wait call comes before this poll, so the library has to notice the end by itself. The
    // later wait with timeout 0 then finds the end already recorded.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return logHas(
                QStringLiteral("Process|mac process status: process died, pid is %1, exit code is 3").arg(pid));
        },
        10000));
    EXPECT_EQ(vex_process_wait(process, 0), 1);
    EXPECT_EQ(vex_process_exit_code(process, 99), 3u);
    vex_process_destroy(process);
}

TEST_F(ProcessTest, ChildKeepsOnlyTheStandardStreams)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0); // deliberately without close-on-exec
    // The helper gets the descriptor's number and ends with 0 if it is closed there, 1 if it is
    // open. A plain pipe descriptor survives exec, so 0 means that it was closed on the way into
    // the child.
    vex_process_t *process = vex_process_create(kChild, {QStringLiteral("fd-open"), QString::number(fds[1])}, false);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(vex_process_wait(process, -1), 1);
    EXPECT_EQ(vex_process_exit_code(process, 99), 0u);
    vex_process_destroy(process);

    // The check itself works: an open standard stream is seen.
    process = vex_process_create(kChild, {QStringLiteral("fd-open"), QStringLiteral("2")}, false);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(vex_process_wait(process, -1), 1);
    EXPECT_EQ(vex_process_exit_code(process, 99), 1u);
    vex_process_destroy(process);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST_F(ProcessTest, RunningProcessWaitTerminateAndSignalCode)
{
    vex_process_t *process = vex_process_create(kChild, {QStringLiteral("sleep"), QStringLiteral("60000")}, false);
    ASSERT_NE(process, nullptr);
    // Timeout 0 is a mere look at the state and does not sleep.
    EXPECT_EQ(vex_process_wait(process, 0), 0);
    // While the process runs there is no code: this overload hands back the caller's default, and
    // the two below return false and leave the variable at 42.
    EXPECT_EQ(vex_process_exit_code(process, 7), 7u);
    uint32_t untouched = 42;
    EXPECT_FALSE(vex_process_exit_code(untouched, process));
    EXPECT_FALSE(vex_process_exit_code(&untouched, process));
    EXPECT_EQ(untouched, 42u);

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(vex_process_wait(process, 500), 0);
    // The 500 ms are stretched to one full step of about a second. The bound of 900 leaves some
    // room for timer inaccuracy.
    EXPECT_GE(timer.elapsed(), 900) << "a running process is waited for in whole steps";

    // This child was started with the test's own DISPLAY. For a child on another display the same
    // call returns false, as TerminateAsksAnApplicationOfOurSessionToQuit shows.
    EXPECT_TRUE(vex_process_terminate(process, 0));
    EXPECT_EQ(vex_process_wait(process, 20000), 1);
    // An end by a signal is reported as the bare signal number, 15 for SIGTERM, and not as the 128
    // + 15 = 143 known from shells.
    EXPECT_EQ(vex_process_exit_code(process, 99), uint32_t(SIGTERM));

    // The handle still knows its pid after the process has ended, and a further terminate is
    // refused with a log line naming it.
    const int pid = static_cast<int>(vex_process_id(process));
    EXPECT_FALSE(vex_process_terminate(process, 0));
    EXPECT_TRUE(
        logHas(QStringLiteral("Process|mac process status: destory process failed because process is exited, pid is %1")
                   .arg(pid)));
    vex_process_destroy(process);
}

TEST_F(ProcessTest, ARunningProcessIsWaitedForAWholeStepEvenWhenItEndsSooner)
{
    // The process ends after 100 ms; the wait still sleeps its whole step before it looks again.
    for (const int timeout : {20000, -1}) {
        vex_process_t *process = vex_process_create(kChild, {QStringLiteral("sleep"), QStringLiteral("100")}, false);
        ASSERT_NE(process, nullptr);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(vex_process_wait(process, timeout), 1) << timeout;
        // A wait that returned as soon as the child ended would take little more than 100 ms and
        // fail here.
        EXPECT_GE(timer.elapsed(), 950) << timeout;
        EXPECT_EQ(vex_process_exit_code(process, 99), 0u) << timeout;
        vex_process_destroy(process);
    }
}

TEST_F(ProcessTest, DestroyLeavesTheProcessRunningAndForceKillReapsIt)
{
    vex_process_t *process = vex_process_create(kChild, {QStringLiteral("sleep"), QStringLiteral("60000")}, false);
    ASSERT_NE(process, nullptr);
    // Saved before the handle goes, since from here on the id is the sole way to reach the
    // sleeper.
    const uint32_t pid = vex_process_id(process);
    vex_process_destroy(process);
    EXPECT_TRUE(vex_is_valid_process_id(pid));

    // A second handle on the same child by id; the kill by id hands it the code.
    vex_process_t *attached = vex_process_create(pid);
    ASSERT_NE(attached, nullptr);
    // Although 0 is passed as the code, the log must show 9: for a child of ours the real status
    // is read, and SIGKILL is what ended it.
    EXPECT_TRUE(vex_process_terminate(pid, 0));
    EXPECT_TRUE(logHas(QStringLiteral("Process|mac process status: force kill proces, result is 0")));
    EXPECT_TRUE(logHas(QStringLiteral("Process|mac process status: force kill proces, exit code is %1").arg(SIGKILL)));
    EXPECT_FALSE(vex_is_valid_process_id(pid));
    // A child's status can be collected just once, and the kill by id has already done so. The
    // attached handle therefore depends on the code being passed on to it.
    EXPECT_EQ(vex_process_wait(attached, 10000), 1);
    EXPECT_EQ(vex_process_exit_code(attached, 99), uint32_t(SIGKILL));
    vex_process_destroy(attached);

    EXPECT_FALSE(vex_process_terminate(pid, 0)) << "no such process any more";
}

TEST_F(ProcessTest, MissingProgramAndNullHandles)
{
    // Cleared first, so that ENOENT below must come from this failed start.
    vex_set_last_error(0);
    const QString missing = m_dir.filePath(QStringLiteral("no-such-program"));
    EXPECT_EQ(vex_process_create(missing, {}, false), nullptr);
    EXPECT_EQ(vex_last_error(), uint32_t(ENOENT));
    EXPECT_TRUE(logContains(QStringLiteral("program is %1").arg(missing)));
    EXPECT_TRUE(logContains(QStringLiteral("isRunning is 0 error:No such file or directory")));

    // Id 0 yields no handle at all, whereas an id that is merely not in use does yield one, as the
    // next test shows.
    EXPECT_EQ(vex_process_create(0u), nullptr);
    EXPECT_EQ(vex_process_wait(nullptr, 0), -1);
    EXPECT_EQ(vex_process_id(nullptr), 0u);
    EXPECT_EQ(vex_process_exit_code(nullptr, 5), 5u);
    EXPECT_FALSE(vex_process_terminate(static_cast<vex_process_t *>(nullptr), 0));
    EXPECT_FALSE(vex_is_valid_process_id(0));
    // Read as pid_t these would be process groups (-1: every process we may signal).
    EXPECT_FALSE(vex_is_valid_process_id(UINT32_MAX));
    EXPECT_FALSE(vex_process_terminate(UINT32_MAX, 0));
    // For kill, pid 0 means the caller's own process group, which would include this test program.
    EXPECT_FALSE(vex_process_terminate(0u, 0));
    // There is no result to compare; the test passes if the call returns.
    vex_add_monitor_process_exit_event(nullptr);
}

TEST_F(ProcessTest, AttachingByIdToUnlistedAndToOurselves)
{
    // Linux pids stay below 4194304, so this number cannot belong to a process there. The
    // assertion confirms it before the test relies on it.
    const uint32_t unlisted = 99999999;
    ASSERT_FALSE(vex_is_valid_process_id(unlisted));
    vex_process_t *gone = vex_process_create(unlisted);
    ASSERT_NE(gone, nullptr);
    // A process that is not listed counts as ended, so even a wait without a limit returns 1.
    EXPECT_EQ(vex_process_wait(gone, -1), 1);
    EXPECT_FALSE(vex_process_terminate(gone, 0));
    vex_process_destroy(gone);

    vex_process_t *self = vex_process_create(vex_current_process_id());
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(vex_is_valid_process_id(vex_current_process_id()));
    EXPECT_EQ(vex_process_wait(self, 0), 0);
    // The exit observer is taken off while the handle it is looked up by still exists; the process
    // watched here is the test itself and goes on running.
    vex_remove_monitor_process_exit_event(self);
    vex_process_destroy(self);
}

TEST_F(ProcessTest, EnvironmentInsideAndOutsideTheBundle)
{
    // An ordinary variable outside the list further down. Whether it reaches the child tells if
    // the environment was handed over in full or cut down.
    qputenv("VEX_PROCESS_TEST_MARKER", "present");
    qputenv("DISPLAY", ":77");
    const QByteArray xauthority = qgetenv("XAUTHORITY");
    qputenv("XAUTHORITY", "/tmp/vex-test-xauthority");

    // The child program lies outside the test's bundle folder.
    const QStringList outside = childEnvironment(QString());
    QStringList env;
    // The helper writes lines of the form env=NAME=value and one cwd= line. Cutting four
    // characters turns "env=DISPLAY=:77" into "DISPLAY=:77".
    for (const QString &line : outside) {
        if (line.startsWith(QLatin1String("env=")))
            env.append(line.mid(4));
    }
    // PATH arrives with a fixed value and LD_LIBRARY_PATH is present but empty, whatever this
    // process has in its own environment.
    EXPECT_TRUE(env.contains(QStringLiteral("PATH=/usr/bin:/bin")));
    EXPECT_TRUE(env.contains(QStringLiteral("LD_LIBRARY_PATH=")));
    EXPECT_TRUE(env.contains(QStringLiteral("DISPLAY=:77")));
    EXPECT_TRUE(env.contains(QStringLiteral("XAUTHORITY=/tmp/vex-test-xauthority")));
    EXPECT_TRUE(env.contains(QStringLiteral("HOME=") + qEnvironmentVariable("HOME")));
    EXPECT_FALSE(env.contains(QStringLiteral("VEX_PROCESS_TEST_MARKER=present")));
    for (const QString &entry : env) {
        // Takes the text before the first equals sign, so a value that itself contains one, as a
        // bus address does, still gives the right name.
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        EXPECT_TRUE(QStringList({"PATH", "LD_LIBRARY_PATH", "DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY",
                                 "XDG_RUNTIME_DIR", "HOME", "DBUS_SESSION_BUS_ADDRESS"})
                        .contains(name))
            << entry.toStdString();
    }
    // An empty working folder is the program's own folder.
    EXPECT_TRUE(outside.contains(QStringLiteral("cwd=") + QFileInfo(kChild).canonicalPath()));

    const QByteArray bundle = qgetenv("VEX_BUNDLE_DIR");
    // Names the parent of the helper's folder as the bundle, which puts the helper inside it. For
    // /a/bin/child the value is /a/bin/.., so the library has to resolve the path before it
    // compares.
    qputenv("VEX_BUNDLE_DIR", QFile::encodeName(QFileInfo(kChild).absolutePath() + QStringLiteral("/..")));
    const QStringList inside = childEnvironment(m_dir.path());
    qputenv("VEX_BUNDLE_DIR", bundle);
    EXPECT_TRUE(inside.contains(QStringLiteral("env=VEX_PROCESS_TEST_MARKER=present")));
    // The temporary folder may be reached through a symbolic link, while the helper reports its
    // resolved folder, so the expected side is made canonical too.
    EXPECT_TRUE(inside.contains(QStringLiteral("cwd=") + QDir(m_dir.path()).canonicalPath()));
    qunsetenv("VEX_PROCESS_TEST_MARKER");
    // A null value means the variable was not set. Writing it back with qputenv would leave it set
    // but empty.
    if (xauthority.isNull())
        qunsetenv("XAUTHORITY");
    else
        qputenv("XAUTHORITY", xauthority);
}

namespace {

// Filled in by onStarted through the context pointer, so it has to live until the callback has
// run. A failed start also calls back, which is why called and success are kept apart.
struct StartedResult
{
    bool called = false;
    bool success = false;
    int pid = 0;
    bool onMainThread = false;
};

void onStarted(void *context, bool success, int pid)
{
    auto *result = static_cast<StartedResult *>(context);
    result->called = true;
    result->success = success;
    result->pid = pid;
    result->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

TEST_F(ProcessTest, NotInheritedProcessIsNoChildOfOurs)
{
    StartedResult started;
    vex_mac_create_process_with_not_inherit(kChild, {QStringLiteral("sleep"), QStringLiteral("60000")}, &started,
                                            onStarted);
    // This test runs on the main thread and has not returned to the event loop yet, so the queued
    // call cannot have run. The qWaitFor below lets it through.
    EXPECT_FALSE(started.called) << "the callback is queued to the main thread";
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.called; }, 10000));
    ASSERT_TRUE(started.success);
    EXPECT_TRUE(started.onMainThread);
    const uint32_t pid = static_cast<uint32_t>(started.pid);
    EXPECT_TRUE(vex_is_valid_process_id(pid));

    vex_process_t *attached = vex_process_create(pid);
    ASSERT_NE(attached, nullptr);
    // The signal is sent directly and not through the library, which therefore has to discover the
    // end of a process that is not its child.
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    EXPECT_EQ(vex_process_wait(attached, 20000), 1);
    // Not our child: its status cannot be read, the recorded code is 0 at once.
    EXPECT_EQ(vex_process_exit_code(attached, 99), 0u);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return logHas(
                QStringLiteral("Process|mac process status: process died, pid is %1, exit code is 0").arg(pid));
        },
        10000));
    vex_process_destroy(attached);

    // A start that fails must still report back, with success false and the last error set.
    StartedResult failed;
    vex_set_last_error(0);
    vex_mac_create_process_with_not_inherit(m_dir.filePath(QStringLiteral("missing")), {}, &failed, onStarted);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.called; }, 10000));
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(vex_last_error(), uint32_t(ENOENT));
    EXPECT_TRUE(logContains(QStringLiteral("isRunning is 0 error code:%1 - msg:").arg(ENOENT)));
}

namespace {

// Starts the sleeper outside our children, on the given display; 0 when it did not start.
uint32_t startForeignSleeper(const QByteArray &display)
{
    const QByteArray saved = qgetenv("DISPLAY");
    // The new process takes its display from our environment, so the variable stays changed until
    // the callback has come and is put back afterwards.
    qputenv("DISPLAY", display);
    StartedResult started;
    vex_mac_create_process_with_not_inherit(kChild, {QStringLiteral("sleep"), QStringLiteral("60000")}, &started,
                                            onStarted);
    const bool called = QTest::qWaitFor([&] { return started.called; }, 10000);
    qputenv("DISPLAY", saved);
    return called && started.success ? static_cast<uint32_t>(started.pid) : 0;
}

} // namespace

TEST_F(ProcessTest, TerminateAsksAnApplicationOfOurSessionToQuit)
{
    const QByteArray display = qgetenv("DISPLAY");
    // Sets the display that counts as ours. Terminate depends on how it compares with the
    // target's, so it has to be in place before the calls below.
    qputenv("DISPLAY", ":78");

    // Attached by id and of our session (our user, our display): asked to quit.
    const uint32_t own = startForeignSleeper(":78");
    ASSERT_NE(own, 0u);
    vex_process_t *app = vex_process_create(own);
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(
        logHas(QStringLiteral("Process|mac process status: add observer process exit event, pid is %1").arg(own)));
    EXPECT_TRUE(vex_process_terminate(app, 0));
    EXPECT_TRUE(
        logHas(QStringLiteral("Process|mac process status: destory process running app sucess, pid is %1").arg(own)));
    EXPECT_EQ(vex_process_wait(app, 20000), 1);
    vex_process_destroy(app);

    // Of another display and not our child: not ours to end. The kill by id still ends it, and
    // notes the code it was given, as it cannot read one of a process that is not its child.
    const uint32_t other = startForeignSleeper(":77");
    ASSERT_NE(other, 0u);
    vex_process_t *foreign = vex_process_create(other);
    ASSERT_NE(foreign, nullptr);
    EXPECT_FALSE(vex_process_terminate(foreign, 0));
    EXPECT_TRUE(
        logHas(QStringLiteral("Process|mac process status: destory process failed because not process, pid is %1")
                   .arg(other)));
    EXPECT_TRUE(vex_is_valid_process_id(other));
    EXPECT_TRUE(vex_process_terminate(other, 5));
    EXPECT_TRUE(logHas(QStringLiteral("Process|mac process status: force kill proces, exit code is 5")));
    EXPECT_EQ(vex_process_wait(foreign, 20000), 1);
    vex_process_destroy(foreign);

    // Our child on another display: its task gets the terminate signal. The answer is read right
    // afterwards: still running is a failure with a warning; ended, the termination status decides,
    // and an end by the signal is not status 0.
    qputenv("DISPLAY", ":77");
    vex_process_t *child = vex_process_create(kChild, {QStringLiteral("sleep"), QStringLiteral("60000")}, false);
    vex_process_t *stubborn =
        vex_process_create(kChild, {QStringLiteral("ignore-term"), QStringLiteral("60000")}, false);
    // Both children have been started on :77 by now. Moving ourselves back to :78 is what makes
    // them belong to another display.
    qputenv("DISPLAY", ":78");
    ASSERT_NE(child, nullptr);
    ASSERT_NE(stubborn, nullptr);
    const uint32_t childPid = vex_process_id(child);
    EXPECT_FALSE(vex_process_terminate(child, 0));
    // Which of the two lines appears depends on whether the signal has ended the child by the time
    // the library looks. The call returns false in both cases.
    EXPECT_TRUE(
        logHas(QStringLiteral("Process|mac process status: destory process running task sucess, pid is %1")
                   .arg(childPid)) ||
        logHas(
            QStringLiteral(
                "Process|mac process status: destory process running task Faild, pid is %1, the task is still running.")
                .arg(childPid)));
    EXPECT_EQ(vex_process_wait(child, 20000), 1);
    EXPECT_EQ(vex_process_exit_code(child, 99), uint32_t(SIGTERM));
    vex_process_destroy(child);

    const uint32_t stubbornPid = vex_process_id(stubborn);
    // Without the pause the signal could arrive before the helper ignores it and end the process,
    // and the checks below would fail.
    QTest::qWait(300); // let it install its handler
    EXPECT_FALSE(vex_process_terminate(stubborn, 0));
    EXPECT_TRUE(logHas(
        QStringLiteral(
            "Process|mac process status: destory process running task Faild, pid is %1, the task is still running.")
            .arg(stubbornPid)));
    EXPECT_FALSE(logHas(
        QStringLiteral("Process|mac process status: destory process running task sucess, pid is %1").arg(stubbornPid)));
    EXPECT_EQ(vex_process_wait(stubborn, 0), 0) << "it ignores the signal";
    // The kill by id uses SIGKILL, which a process cannot ignore, so it succeeds where the
    // terminate signal did not.
    EXPECT_TRUE(vex_process_terminate(stubbornPid, 0));
    EXPECT_EQ(vex_process_wait(stubborn, 20000), 1);
    vex_process_destroy(stubborn);

    if (display.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", display);
}
