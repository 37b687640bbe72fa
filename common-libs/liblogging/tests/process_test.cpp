#include <gtest/gtest.h>

#include "logger-process.h"

#include <vex-log-callbacks.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <thread>

#include <unistd.h>

using vex::log::LoggerProcess;

namespace {

// The times the thread went to sleep and was woken, from the kernel's count.
long wakeUps(pid_t tid)
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(tid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLong();
    return -1;
}

std::unique_ptr<LoggerProcess> startSleeper()
{
    return std::unique_ptr<LoggerProcess>(LoggerProcess::start(QStringLiteral("/bin/sleep"), {"60"}, {}));
}

} // namespace

// The watch sleeps in the kernel until the process ends: no looking again every few milliseconds.
TEST(LoggerProcess, AWaitSleepsUntilTheProcessEnds)
{
    auto process = startSleeper();
    ASSERT_TRUE(process);
    std::atomic<pid_t> tid{0};
    auto ended = std::async(std::launch::async, [&] {
        tid = ::gettid();
        return process->waitUntilEndedOrWoken();
    });
    while (tid == 0)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long before = wakeUps(tid);
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(wakeUps(tid) - before, 2) << "the waiting thread kept waking up";
    EXPECT_EQ(ended.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    ASSERT_EQ(::kill(process->pid(), SIGKILL), 0);
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(ended.get(), 1);
    EXPECT_EQ(process->wait(0), 1) << "an ended process stays ended";
}

// A wake-up ends the wait while the process runs, also one that came before the wait; a timed
// wait is not cut short by it.
TEST(LoggerProcess, AWakeUpEndsTheWaitWhileTheProcessRuns)
{
    auto process = startSleeper();
    ASSERT_TRUE(process);
    process->wake();
    EXPECT_EQ(process->waitUntilEndedOrWoken(), 0) << "a wake-up before the wait";

    auto woken = std::async(std::launch::async, [&] { return process->waitUntilEndedOrWoken(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    process->wake();
    ASSERT_EQ(woken.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(woken.get(), 0);

    process->wake();
    EXPECT_EQ(process->wait(50), 0) << "still running";
    ASSERT_EQ(::kill(process->pid(), SIGKILL), 0);
    EXPECT_EQ(process->wait(10000), 1);
    EXPECT_EQ(process->waitUntilEndedOrWoken(), 1) << "ended wins over a wake-up";
}

namespace {
QStringList g_lines;
void recordLine(bool, const char *module, const char *, int, int, const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_lines << QString::fromUtf8(module) + "|" + QString::fromUtf8(text);
}
} // namespace

// The logger runs in its own folder, and its start is logged like that of any process.
TEST(LoggerProcess, StartsInItsOwnFolderAndLogsTheStart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath("logger-stand-in");
    const QString out = folder.filePath("folder.txt");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\npwd -P > \"$1\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    g_lines.clear();
    vex::set_log_cbs(nullptr, nullptr, recordLine, nullptr, nullptr);
    std::unique_ptr<LoggerProcess> process(LoggerProcess::start(program, {out}, {}));
    std::unique_ptr<LoggerProcess> missing(LoggerProcess::start(QStringLiteral("/nonexistent/VexilLogger"), {}, {}));
    vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(process);
    EXPECT_FALSE(missing);
    ASSERT_EQ(process->wait(10000), 1);

    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()).trimmed(), QFileInfo(folder.path()).canonicalFilePath());
    ASSERT_EQ(g_lines.size(), 3) << g_lines.join('\n').toStdString();
    const QString created = QStringLiteral("Process|mac process status: create process with program, pid is %1 , "
                                           "program is %2, processName is ")
                                .arg(process->pid())
                                .arg(program);
    EXPECT_TRUE(g_lines[0].startsWith(created)) << g_lines[0].toStdString();
    EXPECT_TRUE(g_lines[0].endsWith(" error:")) << g_lines[0].toStdString();
    EXPECT_EQ(
        g_lines[1],
        QStringLiteral("Process|mac process status: add observer process exit event, pid is %1").arg(process->pid()));
    EXPECT_TRUE(g_lines[2].startsWith("Process|mac process status: create process with program, pid is 0 , program is "
                                      "/nonexistent/VexilLogger, processName is  , isRunning is 0 error:"))
        << g_lines[2].toStdString();
    EXPECT_FALSE(g_lines[2].endsWith(" error:")) << "the cause is named";
}

TEST(LoggerProcess, AProgramThatCannotStartGivesNoProcess)
{
    EXPECT_FALSE(LoggerProcess::start(QStringLiteral("/nonexistent/VexilLogger"), {}, {}));
}

// Its end is logged with how it ended, once, and so is the release of its handle.
TEST(LoggerProcess, ItsEndAndTheReleaseOfItsHandleAreLogged)
{
    const struct
    {
        const char *script;
        int exitCode;
    } cases[] = {{"exit 3", 3}, {"kill -9 $$", SIGKILL}, {"exit 0", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        g_lines.clear();
        vex::set_log_cbs(nullptr, nullptr, recordLine, nullptr, nullptr);
        std::unique_ptr<LoggerProcess> process(LoggerProcess::start(QStringLiteral("/bin/sh"), {"-c", c.script}, {}));
        ASSERT_TRUE(process);
        const pid_t pid = process->pid();
        // The watch's wait, as the logging library's watch thread makes it.
        EXPECT_EQ(process->waitUntilEndedOrWoken(), 1);
        EXPECT_EQ(process->wait(0), 1);
        EXPECT_EQ(process->exitCode(), c.exitCode);
        process.reset();
        vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(g_lines.size(), 5) << g_lines.join('\n').toStdString();
        EXPECT_EQ(g_lines[2], QStringLiteral("Process|mac process status: process died, pid is %1, exit code is %2")
                                  .arg(pid)
                                  .arg(c.exitCode));
        EXPECT_EQ(g_lines[3],
                  QStringLiteral("Process|mac process status: start remove observer process exit event , pid is %1")
                      .arg(pid));
        EXPECT_EQ(
            g_lines[4],
            QStringLiteral("Process|mac process status: end remove observer process exit event , pid is %1").arg(pid));
    }
}
