#include "net-test-support.h"

#include <liblog.h>
#include <vex-test-log-markers.h>

#include <QTest>

namespace vex::nettest {

void settle(int ms)
{
    QTest::qWait(ms);
}

namespace {

QMutex g_logLock;
QList<LogLine> g_lines;

void collect(bool region, vex_log_level_t level, const char *module, const vex_datetime_t &, unsigned, const char *,
             int, const char *message, void *)
{
    if (vex::test::LogMarkers::take(module, message))
        return;
    QMutexLocker lock(&g_logLock);
    g_lines.append({region, level, QString::fromUtf8(module), QString::fromUtf8(message)});
}

} // namespace

void startLogCapture()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    vex_set_log_handler(collect, nullptr);
    // No logger program sits beside the test: lines still reach the handler.
    vex_log_init("nettest", "", "nettestKR", "", "1.0", "test", "net-session");
}

QList<LogLine> capturedLines()
{
    QMutexLocker lock(&g_logLock);
    return g_lines;
}

void clearCapturedLines()
{
    // A line logged before the clear and still on its way would be counted after it.
    EXPECT_TRUE(vex::test::LogMarkers::settle()) << "the log thread did not hand over the lines logged before";
    QMutexLocker lock(&g_logLock);
    g_lines.clear();
}

bool waitForLine(const QString &text, int timeoutMs)
{
    const bool found = waitUntil(
        [&] {
            for (const LogLine &line : capturedLines()) {
                if (line.message.contains(text))
                    return true;
            }
            return false;
        },
        timeoutMs);
    // The lines logged until now have arrived too, not only the one waited for.
    return found && vex::test::LogMarkers::settle();
}

void Record::add(const QString &event)
{
    QMutexLocker lock(&m_lock);
    m_events.append(event);
}

QStringList Record::events() const
{
    QMutexLocker lock(&m_lock);
    return m_events;
}

int Record::count(const QString &event) const
{
    QMutexLocker lock(&m_lock);
    return static_cast<int>(m_events.count(event));
}

void ClientTest::SetUp()
{
    ASSERT_TRUE(server.start());
    vex::http::Initializer::startup();
    ASSERT_TRUE(vex::http::Client::isRunning());
}

void ClientTest::TearDown()
{
    vex::http::Initializer::cleanup();
    EXPECT_FALSE(vex::http::Client::isRunning());
    server.stop();
}

} // namespace vex::nettest
