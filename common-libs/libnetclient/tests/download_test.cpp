// Downloads to files: the temporary name, the completion rule and progress.

#include "net-test-support.h"

#include <QDir>
#include <QTemporaryDir>

#include <atomic>

using namespace vex::http;
using vex::nettest::ClientTest;
using vex::nettest::waitUntil;
namespace test = vex::test;

namespace {

// Collects what the callbacks of one download report. The lock guards the members after it, which
// are written off the test thread; the atomic flag is set last and tells the test that the reply
// is there.
struct Done
{
    std::atomic<bool> done{false};
    QMutex lock;
    std::optional<Reply> reply;
    // Overwritten at each progress call, so it ends up as the directory listing seen by the last
    // one, before the file gets its final name.
    QStringList filesWhileRunning;
    QList<int> percents;
};

class NetDownloads : public ClientTest
{
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // Sends a download of the path and waits for its result.
    Reply download(const QString &path, const std::function<void(const Request &)> &setup, Done &out)
    {
        // The setup acts on the same request that is sent. It runs before the progress and result
        // callbacks are set, so one it set itself would be replaced.
        const Request r = Request().url(server.url(path)).forDownload(true);
        setup(r);
        r.progress([&out, this](const Reply &reply) {
             QMutexLocker lock(&out.lock);
             out.percents << reply.percent();
             out.filesWhileRunning = QDir(dir.path()).entryList(QDir::Files);
         }).result([&out](const Reply &reply) {
            QMutexLocker lock(&out.lock);
            out.reply = reply;
            out.done = true;
        });
        request(r);
        // EXPECT is used because an ASSERT returns without a value and cannot stand in a function
        // that returns a Reply. When the wait runs out, the test goes on with a reply made from
        // null.
        EXPECT_TRUE(waitUntil([&] { return out.done.load(); }));
        return out.reply.value_or(Reply(nullptr));
    }

    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
};

// Neither framing tells the client how long the body is, so it cannot know that the file is
// complete. The download fails in spite of the status 200 and all bytes sent, and the total stays
// at -1.
TEST_F(NetDownloads, BodyWithoutAnnouncedSizeFailsAndLeavesNoFile)
{
    const QByteArray body(200000, 'p');
    for (auto framing : {test::Reply::Framing::Chunked, test::Reply::Framing::CloseDelimited}) {
        server.route("GET", "/img",
                     test::Reply::withStatus(200, body).header("Content-Type", "image/png").framed(framing, 8192));
        Done out;
        const Reply reply = download(
            "/img", [&](const Request &r) { r.saveDir(dir.path()); }, out);
        EXPECT_EQ(reply.status(), Status::Failed);
        EXPECT_FALSE(reply.isOk());
        EXPECT_FALSE(reply.isDownloadOk());
        EXPECT_TRUE(files().isEmpty()) << "the temporary file is removed, nothing is moved";
        EXPECT_NE(reply.percent(), 100) << "the percent is not forced to 100";
        EXPECT_EQ(reply.downloadTotalBytes(), -1);
    }
}

TEST_F(NetDownloads, WithContentLengthProgressFollowsTheBytesAndTheTempNameIsUsed)
{
    const QByteArray body(300000, 'z');
    server.route("GET", "/pack.zip", test::Reply::withStatus(200, body).header("Content-Type", "application/x-thing"));
    // The file name is given as "pack" without a suffix. The URL adds ".zip", and ".temp" is
    // appended while the download runs, so the listing shows pack.zip.temp first and pack.zip at
    // the end.
    Done out;
    const Reply reply = download(
        "/pack.zip", [&](const Request &r) { r.saveDir(dir.path()).saveFileName("pack"); }, out);
    EXPECT_TRUE(reply.isOk());
    EXPECT_EQ(reply.downloadFilePath(), dir.filePath("pack.zip")) << "the suffix comes from the URL";
    EXPECT_EQ(files(), QStringList{"pack.zip"});
    QMutexLocker lock(&out.lock);
    ASSERT_FALSE(out.percents.isEmpty());
    EXPECT_EQ(out.percents.last(), 100);
    // Progress may repeat a value but must not go back.
    EXPECT_TRUE(std::is_sorted(out.percents.begin(), out.percents.end()));
    EXPECT_EQ(out.filesWhileRunning, QStringList{"pack.zip.temp"});
}

// An existing file must survive a download that does not complete. The three ways to fail are an
// error status, no answer before the time-out, and a body that does not finish within it.
TEST_F(NetDownloads, IncompleteOrFailedDownloadsLeaveTheOldFile)
{
    QFile old(dir.filePath("logo.bin"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    server.route("GET", "/cut",
                 test::Reply::withStatus(200, QByteArray(50000, 'c')).stalledAfterHeaders(1000).closing());
    server.route("GET", "/missing", test::Reply::withStatus(404, "not here"));
    server.route("GET", "/stall", test::Reply::stalled());

    const struct
    {
        const char *path;
        int timeout;
        Status status;
    } cases[] = {{"/missing", 0, Status::Failed}, {"/stall", 400, Status::Timeout}, {"/cut", 1000, Status::Timeout}};
    for (const auto &c : cases) {
        Done out;
        const Reply reply = download(
            c.path, [&](const Request &r) { r.saveDir(dir.path()).saveFileName("logo.bin").timeout(c.timeout); }, out);
        EXPECT_EQ(reply.status(), c.status) << c.path;
        EXPECT_FALSE(reply.isOk()) << c.path;
        // The exact listing also proves that no temporary file was left behind; reading the
        // content below proves that the old file was not emptied or partly written.
        EXPECT_EQ(files(), QStringList{"logo.bin"}) << c.path;
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old") << c.path;
        old.close();
    }
}

// The counterpart of the test above: only a download that completes may replace the file, and the
// old content goes entirely.
TEST_F(NetDownloads, CompleteDownloadReplacesAnExistingFile)
{
    QFile old(dir.filePath("logo.bin"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    server.route("GET", "/new", test::Reply::text("new content"));
    Done out;
    const Reply reply = download(
        "/new", [&](const Request &r) { r.saveDir(dir.path()).saveFileName("logo.bin"); }, out);
    EXPECT_TRUE(reply.isOk());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "new content");
}

// The server would answer with 200, but without a directory or name there is nowhere to write, so
// the request ends as failed and reports no file path.
TEST_F(NetDownloads, WithoutAPathTheDownloadFails)
{
    server.route("GET", "/x", test::Reply::text("x"));
    Done out;
    const Reply reply = download(
        "/x", [](const Request &) {}, out);
    EXPECT_EQ(reply.status(), Status::Failed);
    EXPECT_TRUE(reply.errors().contains("file save path not specified"));
    EXPECT_TRUE(reply.downloadFilePath().isEmpty());
}

TEST_F(NetDownloads, OnlyAPlainSuffixOfTheUrlJoinsTheFileName)
{
    server.routePrefix("GET", "/files/", test::Reply::withStatus(200, "data"));
    // Only the first URL has a usable suffix. Decoded, the second ends in "b c", which contains a
    // space, and the third ends in dots; the last has no dot at all. Those three keep the bare
    // name "got".
    const QList<QPair<QString, QString>> cases = {
        {"/files/pack.zip", "got.zip"},
        {"/files/a.b%20c", "got"},
        {"/files/x.%2E%2E", "got"},
        {"/files/noext", "got"},
    };
    for (const auto &c : cases) {
        Done out;
        const Reply reply = download(
            c.first, [&](const Request &r) { r.saveDir(dir.path()).saveFileName("got"); }, out);
        EXPECT_TRUE(reply.isOk()) << c.first.toStdString();
        EXPECT_EQ(reply.downloadFilePath(), dir.filePath(c.second)) << c.first.toStdString();
        // Three cases share the name "got", so the file is removed to let each one start without
        // it.
        QFile::remove(reply.downloadFilePath());
    }
}

} // namespace
