/*
 * Sorts log lines by module into three in-memory lists and gives tests a way to run and await
 * downloads. The log handler fills the lists under one mutex, and the look-ups copy matches out
 * under the same mutex. Capture has to be started first, and the log settled before a count or a
 * check for absence. Download results reach the test thread through a locked block that it polls.
 */
#include "assets-test-support.h"

#include <libnetclient.h>
#include <liblog.h>
#include <rsm-resource-manager.h>
#include <vex-rsm-manager.h>
#include <vex-test-log-markers.h>

#include <atomic>
#include <mutex>

#include <QTest>

namespace vex::assetstest {

int runDownloadAll()
{
    // Shared with the callback, which may still fire after this function has returned on a
    // timeout.
    auto calls = std::make_shared<std::atomic<int>>(0);
    vex::rsm::downloadAll([calls] { ++*calls; });
    EXPECT_TRUE(waitUntil([&] { return calls->load() > 0; }));
    // The callback alone is not taken as the end of the run: the key must also leave Downloading,
    // within 60 s.
    EXPECT_TRUE(waitUntil(
        [] {
            return vex::rsm::ResourceManager::instance()->getKeyState(QString::fromLatin1(vex::rsm::DOWNLOAD_ALL)) !=
                   vex::rsm::State::Downloading;
        },
        60000));
    waitUntil([] { return false; }, 200); // a second call would come now
    return calls->load();
}

namespace {

std::mutex &logMutex()
{
    static std::mutex mutex;
    return mutex;
}

QList<QByteArray> &capturedLines()
{
    static QList<QByteArray> lines;
    return lines;
}

QList<LogLine> &capturedNetLines()
{
    static QList<LogLine> lines;
    return lines;
}

QList<LogLine> &capturedAssetLines()
{
    static QList<LogLine> lines;
    return lines;
}

// The module tests are not exclusive: a line from "libasset" also lands in the main list if
// LOG_MODULE has that same text.
void collect(bool region, vex_log_level_t level, const char *module, const vex_datetime_t &, unsigned, const char *,
             int, const char *message, void *)
{
    // Marker lines are consumed here, so they never show up in a count.
    if (vex::test::LogMarkers::take(module, message))
        return;
    std::lock_guard lock(logMutex());
    if (qstrcmp(module, "libnetclient") == 0)
        capturedNetLines().append({region, level, QByteArray(message)});
    if (qstrcmp(module, "libasset") == 0)
        capturedAssetLines().append({region, level, QByteArray(message)});
    if (qstrcmp(module, vex::rsm::LOG_MODULE) != 0)
        return;
    capturedLines().append(QByteArray(message));
}

} // namespace

void startLogCapture()
{
    // A static initializer runs once, even with concurrent callers, so repeated calls keep the
    // first session. The handler goes in before the log starts, so it is in place for the first
    // lines.
    static const bool started = [] {
        vex_set_log_handler(collect, nullptr);
        return vex_log_init("assetstest", "", "assetstestKR", "", "1.0", "test", "assets-session");
    }();
    Q_UNUSED(started);
}

QList<QByteArray> logLines(const QByteArray &part)
{
    std::lock_guard lock(logMutex());
    QList<QByteArray> found;
    for (const QByteArray &line : capturedLines()) {
        if (line.contains(part))
            found.append(line);
    }
    return found;
}

QList<LogLine> netLogLines(const QByteArray &part)
{
    std::lock_guard lock(logMutex());
    QList<LogLine> found;
    for (const LogLine &line : capturedNetLines()) {
        if (line.message.contains(part))
            found.append(line);
    }
    return found;
}

QList<LogLine> assetLogLines(const QByteArray &part)
{
    std::lock_guard lock(logMutex());
    QList<LogLine> found;
    for (const LogLine &line : capturedAssetLines()) {
        if (line.message.contains(part))
            found.append(line);
    }
    return found;
}

bool settleLog()
{
    return vex::test::LogMarkers::settle();
}

void clearLog()
{
    // A line logged before the clear and still on its way would be counted after it.
    EXPECT_TRUE(settleLog()) << "the log thread did not hand over the lines logged before the clear";
    // Locked only after settling: the handler needs this mutex to store pending lines, so holding
    // it while waiting would stall them.
    std::lock_guard lock(logMutex());
    capturedLines().clear();
    capturedNetLines().clear();
    capturedAssetLines().clear();
}

// Positions count from the last clear, so comparing two shows which text was logged first. With
// lines "a", "b", "ab", the part "b" gives 1.
int logIndex(const QByteArray &part)
{
    std::lock_guard lock(logMutex());
    const QList<QByteArray> &lines = capturedLines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(part))
            return int(i);
    }
    return -1;
}

vex::rsm::ResultsFn Results::callback()
{
    // Captures the shared block instead of this, so a late delivery stays valid after the Results
    // object is gone. A second delivery replaces the first.
    auto shared = m_shared;
    return [shared](const std::list<vex::rsm::DownloadResult> &results) {
        QMutexLocker locker(&shared->lock);
        shared->results = results;
    };
}

bool Results::wait(int timeoutMs) const
{
    return waitUntil(
        [this] {
            QMutexLocker locker(&m_shared->lock);
            // An empty list still counts as delivered.
            return m_shared->results.has_value();
        },
        timeoutMs);
}

std::list<vex::rsm::DownloadResult> Results::list() const
{
    QMutexLocker locker(&m_shared->lock);
    // Empty both before delivery and for an empty delivery; only wait() tells them apart.
    return m_shared->results.value_or(std::list<vex::rsm::DownloadResult>());
}

vex::rsm::DownloadResult Results::first() const
{
    const auto all = list();
    return all.empty() ? vex::rsm::DownloadResult() : all.front();
}

void NetFixture::SetUp()
{
    ASSERT_TRUE(server.start());
    vex::http::Initializer::startup();
    ASSERT_TRUE(vex::http::Client::isRunning());
}

void NetFixture::TearDown()
{
    // The client goes down before the server it talks to.
    vex::http::Initializer::cleanup();
    server.stop();
}

// Paths must match exactly, and repeated requests count separately.
int NetFixture::requestCount(const QByteArray &path) const
{
    int count = 0;
    for (const auto &request : server.requests()) {
        if (request.path == path)
            ++count;
    }
    return count;
}

} // namespace vex::assetstest
