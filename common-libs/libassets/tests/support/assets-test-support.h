#pragma once

// Shared pieces of the resource library tests: a fixture with the HTTP client
// and a loopback stand-in server, and a helper that waits for a download.

#include <vex-rsm-downloader.h>
#include <vex-stand-in-server.h>
#include <vex-test-wait.h>

#include <gtest/gtest.h>

#include <QMutex>

#include <liblog.h>

#include <functional>
#include <optional>

namespace vex::assetstest {

using vex::test::waitUntil;

// Runs download-all, waits for the callback and for the whole run to end, and
// answers how often the callback came.
int runDownloadAll();

// Log lines of the library, captured from the first call on.
void startLogCapture();
QList<QByteArray> logLines(const QByteArray &part);
// Position of the first line holding the text, -1 when none.
int logIndex(const QByteArray &part);
// Lines of the HTTP client, captured from the same call on.
struct LogLine
{
    bool region = false;
    vex_log_level_t level = VEX_LOG_LEVEL_INFO;
    QByteArray message;
};
QList<LogLine> netLogLines(const QByteArray &part);
// Lines written under the library's log module "libasset", with their levels.
QList<LogLine> assetLogLines(const QByteArray &part);
// Every line logged so far has reached the capture (the handler runs on the log thread):
// before a count or a check that a line is absent.
bool settleLog();
// Forgets the lines logged so far.
void clearLog();

// Collects the results of one downloader call from whichever thread delivers them.
class Results
{
public:
    vex::rsm::ResultsFn callback();
    bool wait(int timeoutMs = 15000) const;
    std::list<vex::rsm::DownloadResult> list() const;
    vex::rsm::DownloadResult first() const;

private:
    struct Shared
    {
        QMutex lock;
        std::optional<std::list<vex::rsm::DownloadResult>> results;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

class NetFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Requests the server saw for a path.
    int requestCount(const QByteArray &path) const;

    vex::test::StandInServer server;
};

} // namespace vex::assetstest
