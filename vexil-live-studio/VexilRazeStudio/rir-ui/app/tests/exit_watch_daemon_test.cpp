// The start of the exit-watch daemon: its arguments, and a start that fails is
// logged and reported while the studio goes on.
#include <exit-watch-daemon.h>
#include <global-vars.h>

#include <liblog.h>
#include <vex-process.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <mutex>
#include <vector>

namespace {

std::mutex g_mutex;
std::vector<QByteArray> g_lines;

void collect(bool, vex_log_level_t, const char *, const vex_datetime_t &, unsigned, const char *, int,
             const char *message, void *)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.push_back(message);
}

bool waitForLine(const QByteArray &part)
{
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            for (const QByteArray &line : g_lines)
                if (line.contains(part))
                    return true;
        }
        QThread::msleep(10);
    }
    return false;
}

} // namespace

TEST(ExitWatchDaemon, TheArgumentsNameThisStudioAndTheDebuggerOnlyWhenThereIsOne)
{
    GlobalVars::vexilSession = "session-1";
    GlobalVars::vexilSubSession = "sub-1";
    const QStringList plain = vex_exit_watch_daemon_arguments(false);
    ASSERT_EQ(plain.size(), 5) << plain.join(' ').toStdString();
    EXPECT_EQ(plain.at(0), QStringLiteral("--vexil-pid=%1").arg(vex_current_process_id()));
    EXPECT_TRUE(plain.at(1).startsWith(QStringLiteral("--gcc=")));
    EXPECT_EQ(plain.at(2), QStringLiteral("--log-vexil-session=session-1"));
    EXPECT_EQ(plain.at(3), QStringLiteral("--log-vexil-sub-session=sub-1"));
    EXPECT_EQ(plain.at(4), QStringLiteral("--vexil-version=2.0.2.271"));
    EXPECT_EQ(vex_exit_watch_daemon_arguments(true), plain + QStringList{"--vexil-daemon-parent-is-debugger"});
}

TEST(ExitWatchDaemon, AFailedStartIsLoggedAndReported)
{
    vex_set_log_handler(collect, nullptr);
    vex_log_init("p", "", "k", "", "2.0.2.271", "test", "exit-watch-daemon");
    QTemporaryDir withoutDaemon;
    ASSERT_TRUE(withoutDaemon.isValid());
    EXPECT_FALSE(vex_start_exit_watch_daemon(withoutDaemon.path()));
    EXPECT_TRUE(waitForLine("create daemon process failed, error: 2"));
    vex_log_cleanup();
    vex_reset_log_handler();
}
