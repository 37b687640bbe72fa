// The reaction stickers' thumbnail downloads against a loopback server: the file
// downloader's cache answers, file names and failures, and the tiles' version
// stamped cache files, their geometry and loading frames.
#include <RIRApp.h>
#include <VEXFileDownloader.h>
#include <VEXThumbnailLabel.h>

#include <vex-frontend-paths.h>
#include <vex-http-client.h>
#include <vex-stand-in-server.h>
#include <vex-test-files.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using vex::test::Reply;

// Encodes a one-colour picture in memory. The same arguments give the same bytes within a run, so
// tests can serve png(8, 8) and later compare a download or a cache entry with a second call
// instead of keeping the first result.
QByteArray png(int width, int height, QColor colour = QColor(200, 40, 40))
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class StickerDownloads : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex_set_config_path(GetAppConfigPath);
        vex::http::Initializer::startup();
    }
    static void TearDownTestSuite() { vex::http::Initializer::cleanup(); }

    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // The folder path ends with a slash, so the tests append bare file names to it.
        // QTemporaryDir gives each test a new folder, so no test finds files that another one
        // saved.
        cache = folder.filePath("cache") + "/";
    }

    // Runs one task and waits for its result.
    TaskResponData run(DownloadTaskData task, bool force)
    {
        // The downloader is one instance for the whole process and its signal reports any task. A
        // fresh number per run, 1001 for the first, lets the handler below pick out its own
        // result.
        task.requester = ++requester;
        TaskResponData got;
        bool done = false;
        // Connected before Get, so an answer given from inside that call is caught too. The
        // handler holds references to this function's locals and must be disconnected before they
        // go, also after a timeout.
        auto connection = QObject::connect(&VEXFileDownloader::instance(), &VEXFileDownloader::downloadResult,
                                           [&](const TaskResponData &result) {
                                               if (result.taskData.requester == task.requester) {
                                                   got = result;
                                                   done = true;
                                               }
                                           });
        VEXFileDownloader::instance().Get(task, force);
        // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. After
        // 20 seconds without an answer the caller gets a default TaskResponData.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
        QObject::disconnect(connection);
        return got;
    }

    DownloadTaskData task(const QString &path, const QString &fileName = {}) const
    {
        DownloadTaskData t;
        t.url = server.url(path).toString();
        t.saveDir = cache;
        t.fileName = fileName;
        // Off by default, so a failure in an unrelated test does not add to the parked tasks that
        // the failure test counts.
        t.needRetry = false;
        return t;
    }

    vex::test::StandInServer server;
    QTemporaryDir folder;
    QString cache;
    quint64 requester = 1000;
};

TEST_F(StickerDownloads, FilesAreSavedByTheirNameAndAnsweredFromTheFolderAfterwards)
{
    server.route("GET", "/t/a.png", Reply::withStatus(200, png(8, 8)));
    server.route("GET", "/t/plain", Reply::withStatus(200, "plain"));
    struct Case
    {
        const char *path;
        const char *fileName;
        const char *saved;
    };
    // A given name takes its suffix from the URL: "thumb" with /t/a.png becomes thumb.png.
    // /t/plain has no suffix and still leaves the dot, "thumb.". An empty name falls back to the
    // last part of the URL, a.png.
    const Case cases[] = {
        {"/t/a.png", "thumb", "thumb.png"}, {"/t/plain", "thumb", "thumb."}, {"/t/a.png", "", "a.png"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.saved);
        const TaskResponData result = run(task(c.path, c.fileName), false);
        EXPECT_EQ(result.resultCode, 0);
        // The two slashes are expected here: the task's folder already ends with one and a fetched
        // file's path gets another. The answer from the folder further down has one, so comparing
        // the two paths as strings would find them different.
        EXPECT_EQ(result.filePath, cache + "/" + c.saved);
        EXPECT_TRUE(QFile::exists(cache + c.saved));
    }
    // The count starts again here, so the zero below speaks for the cached run alone and the one
    // after it for the forced run.
    server.clearRequests();
    const TaskResponData cached = run(task("/t/a.png", "thumb"), false);
    EXPECT_EQ(cached.resultCode, 0);
    EXPECT_EQ(cached.filePath, cache + "thumb.png");
    // An answer from the folder carries the path and no bytes; a caller that needs the bytes sets
    // a data callback.
    EXPECT_TRUE(cached.data.isEmpty());
    EXPECT_EQ(server.requestCount(), 0) << "the file in the folder answered";
    run(task("/t/a.png", "thumb"), true);
    EXPECT_EQ(server.requestCount(), 1) << "a forced task is fetched anyway";

    // With a data callback the bytes go to the caller: from the file, or from the body.
    QByteArray handed;
    DownloadTaskData withData = task("/t/a.png", "thumb");
    withData.dataCallback = [&handed](const QByteArray &bytes, const TaskResponData &) { handed = bytes; };
    bool resultCalled = false;
    withData.resultCallback = [&resultCalled](const TaskResponData &) { resultCalled = true; };
    run(withData, false);
    EXPECT_EQ(handed, png(8, 8));
    handed.clear();
    // Whatever the run from the file did with the result callback is wiped, so the last check
    // judges the fetched run alone.
    resultCalled = false;
    const TaskResponData fetched = run(withData, true);
    EXPECT_EQ(handed, png(8, 8));
    EXPECT_EQ(fetched.data, png(8, 8));
    EXPECT_TRUE(fetched.filePath.isEmpty());
    EXPECT_FALSE(resultCalled) << "a fetched body with a data callback skips the result callback";
}

TEST_F(StickerDownloads, FailuresAreReportedAndParkedWhenTheTaskAsksForIt)
{
    server.route("GET", "/t/missing.png", Reply::withStatus(500, "no"));
    // No route is set for the target, so this redirect cannot end in a picture, followed or not.
    server.route("GET", "/t/moved.png", Reply::withStatus(302).header("Location", "/t/elsewhere.png"));
    // To another origin (loopback too): not followed, and no file.
    server.route("GET", "/t/away.png", Reply::withStatus(302).header("Location", "http://localhost:9/x.png"));
    // A body that ends before its announced length.
    server.route("GET", "/t/cut.png",
                 Reply::withStatus(200, png(8, 8).left(20))
                     .header("Content-Length", "400")
                     .closing()
                     .framed(Reply::Framing::CloseDelimited));
    // The downloader outlives each test, so tasks may be parked already. The checks compare with
    // this number instead of assuming zero.
    const int parkedBefore = VEXFileDownloader::instance().retryTaskCount();
    for (const char *path : {"/t/missing.png", "/t/moved.png", "/t/cut.png", "/t/away.png"}) {
        SCOPED_TRACE(path);
        DownloadTaskData t = task(path);
        t.needRetry = true;
        // Forced, so that a file in the folder can't answer in place of the server's failure.
        const TaskResponData result = run(t, true);
        EXPECT_EQ(result.resultCode, 1);
        EXPECT_FALSE(result.errorMsg.isEmpty());
        EXPECT_FALSE(result.serverUnreachable) << "the server answered";
        EXPECT_FALSE(QFile::exists(cache + QFileInfo(path).fileName())) << "nothing is saved";
    }
    // One parked task for each of the four paths: an error status, two redirects and a short body
    // are treated alike.
    EXPECT_EQ(VEXFileDownloader::instance().retryTaskCount(), parkedBefore + 4);
    // A server that does not answer at all is told apart: the panel calls that being offline.
    {
        vex::test::StandInServer gone;
        // Starting the server gets a real port, and the URL is read while it runs. Once it is
        // stopped nothing should listen there, so the connection itself fails and no HTTP error
        // comes back.
        ASSERT_TRUE(gone.start());
        const QString away = gone.url("/t/away.png").toString();
        gone.stop();
        // This task keeps needRetry off, so its failure leaves the parked count at parkedBefore +
        // 4 for the check after the refused retry.
        DownloadTaskData t = task("/t/unused.png");
        t.url = away;
        const TaskResponData result = run(t, true);
        EXPECT_EQ(result.resultCode, 1);
        EXPECT_TRUE(result.serverUnreachable);
    }
    // A retry that accepts nothing leaves them parked; one that accepts them runs them.
    VEXFileDownloader::instance().Retry([](const DownloadTaskData &) { return false; });
    EXPECT_EQ(VEXFileDownloader::instance().retryTaskCount(), parkedBefore + 4);
    // The path that failed with 500 now has a picture. The other three routes stay as they were,
    // so their retries fail again but still report a result.
    server.route("GET", "/t/missing.png", Reply::withStatus(200, png(4, 4)));
    // The spy must exist before Retry, or early results would be missed. It counts the signals of
    // any task, hence the wait for parkedBefore + 4 and not for 4.
    QSignalSpy results(&VEXFileDownloader::instance(), &VEXFileDownloader::downloadResult);
    VEXFileDownloader::instance().Retry(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() >= parkedBefore + 4; }, 20000));
    EXPECT_TRUE(QFile::exists(cache + "missing.png"));
}

class ThumbnailTile : public StickerDownloads
{
protected:
    // Must name files as the tile does: the MD5 of the full URL text in hex, then ".cache". The
    // server's port is part of that text. With another name, writeCache would prepare a file that
    // the tile does not look for.
    QString cacheFile(const QString &url) const
    {
        return cache + QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex() + ".cache";
    }
    // The record is the stamp, eight bytes, then the byte array with its own four-byte length. The
    // tile and readCache depend on this order. A failed open ends this helper but not the test
    // that called it.
    void writeCache(const QString &url, qint64 stamp, const QByteArray &bytes)
    {
        QDir().mkpath(cache);
        QFile file(cacheFile(url));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QDataStream stream(&file);
        stream << stamp << bytes;
    }
    std::pair<qint64, QByteArray> readCache(const QString &url)
    {
        QFile file(cacheFile(url));
        // A missing file gives -1, which no test uses as a stamp. That keeps "nothing cached"
        // apart from a valid stamp of 0.
        if (!file.open(QIODevice::ReadOnly))
            return {-1, {}};
        qint64 stamp = 0;
        QByteArray bytes;
        QDataStream stream(&file);
        stream >> stamp >> bytes;
        return {stamp, bytes};
    }
    // Size, ratio and cache folder are set before SetUrl, because SetUrl can load from the cache
    // at once and then needs them. The requests it makes are answered later, through the event
    // loop.
    std::unique_ptr<VEXThumbnailLabel> tile(const QString &url, qint64 stamp)
    {
        auto made = std::make_unique<VEXThumbnailLabel>(nullptr);
        made->setFixedSize(80, 80);
        made->setRadio(0.75);
        made->setLoadingIconSize(QSize(24, 24));
        made->setCacheDir(cache);
        made->SetUrl(QUrl(url), stamp);
        return made;
    }
};

TEST_F(ThumbnailTile, ACacheFileServesItsStampAndANewerStampFetchesAgain)
{
    server.route("GET", "/thumb/wave.png", Reply::withStatus(200, png(200, 100)));
    const QString url = server.url("/thumb/wave.png").toString();

    auto first = tile(url, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasImage(); }, 20000)) << "a stamp of 0 still downloads once";
    // A stamp of 0 is written like any other; what caused the download was the missing cache file.
    EXPECT_EQ(readCache(url).first, 0);
    EXPECT_EQ(first->property("useDefault").toBool(), false);
    // 200 x 100 at 0.75 of an 80 px tile; the loading frame is centred.
    EXPECT_EQ(first->imageRectangle(), QRect(10, 25, 60, 30));
    EXPECT_EQ(first->loadingRectangle(), QRect(28, 28, 24, 24));

    server.clearRequests();
    // A 10 x 10 picture under stamp 5 replaces the downloaded 200 x 100 one. The tile that asks
    // for 5 has its image without any wait, so the cache is read inside SetUrl.
    writeCache(url, 5, png(10, 10));
    auto current = tile(url, 5);
    EXPECT_TRUE(current->hasImage());
    EXPECT_EQ(server.requestCount(), 0);

    // Stamp 6 is above the cached 5, so the old record does not serve these tiles. Until the
    // answer comes they report the default picture, not the outdated one.
    auto newer = tile(url, 6);
    auto twin = tile(url, 6);
    EXPECT_TRUE(newer->property("useDefault").toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return readCache(url).first == 6; }, 20000));
    // The size tells the source: the hand-written record held 10 x 10, so 200 x 100 bytes can only
    // have come from the server.
    EXPECT_EQ(readCache(url).second, png(200, 100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return newer->hasImage() && twin->hasImage(); }, 5000))
        << "every tile of the URL takes the result";

    // A local file is shown directly.
    const QString local = folder.filePath("local.png");
    vex::test::writeFile(local, png(12, 12));
    server.clearRequests();
    auto file = tile(QUrl::fromLocalFile(local).toString(), 9);
    EXPECT_TRUE(file->hasImage());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ThumbnailTile, ACutCacheFileIsFetchedAgainInsteadOfStayingBlank)
{
    server.route("GET", "/thumb/cut.png", Reply::withStatus(200, png(40, 40)));
    const QString url = server.url("/thumb/cut.png").toString();
    // What a crash in the middle of writing leaves: a current stamp and a file that ends early.
    writeCache(url, 7, png(40, 40));
    {
        QFile file(cacheFile(url));
        // The stamp lies in the first eight bytes and survives the halving, while the stored
        // length promises more bytes than are left. A tile that compared stamps alone would take
        // the file as current and show nothing.
        ASSERT_TRUE(file.resize(file.size() / 2));
    }
    auto cut = tile(url, 7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cut->hasImage(); }, 20000));
    EXPECT_EQ(readCache(url).second, png(40, 40));
    EXPECT_EQ(QDir(cache).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file stays";
}

TEST_F(ThumbnailTile, BytesThatDoNotDecodeAreNotFetchedAgainWhileTheirStampIsCurrent)
{
    server.route("GET", "/thumb/odd.png", Reply::withStatus(200, png(40, 40)));
    const QString url = server.url("/thumb/odd.png").toString();
    // Unlike the cut file, this record is complete; its bytes just are no picture. Fetching again
    // under the same stamp would repeat on each load without helping.
    writeCache(url, 7, QByteArray("not a picture"));
    server.clearRequests();
    auto odd = tile(url, 7);
    // The check is for something that does not happen, so the event loop gets half a second in
    // which a stray request could still arrive.
    QTest::qWait(500);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(odd->hasImage());
    // A newer stamp fetches it again.
    auto newer = tile(url, 8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return newer->hasImage(); }, 20000));
    EXPECT_EQ(server.requestCount(), 1);
}

// A newer version whose bytes do not decode clears the tile: the earlier picture does not stay.
TEST_F(ThumbnailTile, ANewerVersionThatDoesNotDecodeTakesTheEarlierPictureOff)
{
    const QString url = server.url("/thumb/versions.png").toString();
    writeCache(url, 5, png(20, 20));
    auto shown = tile(url, 5);
    ASSERT_TRUE(shown->hasImage());
    writeCache(url, 6, QByteArray("not a picture"));
    server.clearRequests();
    // The same tile gets the same URL, so the stamp alone says that the picture changed. The
    // record for 6 is already on disk, and the result can be checked without waiting.
    shown->SetUrl(QUrl(url), 6);
    EXPECT_EQ(server.requestCount(), 0) << "the cached stamp is current";
    EXPECT_FALSE(shown->hasImage());
}

TEST_F(ThumbnailTile, TheLoadingFramesCycleOneStepPerTick)
{
    // Declared before the tile, so it is destroyed after it and the tile's pointer to the timer
    // stays valid.
    QTimer timer;
    timer.setInterval(10);
    // The file does not exist: the tile has no picture to show and no server takes part.
    auto animated = tile(QUrl::fromLocalFile(folder.filePath("none.png")).toString(), 0);
    animated->SetTimer(&timer);
    EXPECT_TRUE(timer.isActive());
    animated->setLoading(true);
    QList<int> frames;
    // Connected after the tile's step: it sees each tick's frame.
    QObject::connect(&timer, &QTimer::timeout, [&] { frames.append(animated->currentFrame()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 9; }, 10000));
    // Frames run from 1 to 8. A tile starts on 1 and steps before the recording handler runs, so
    // the first tick records 2; after 8 comes 1 again.
    EXPECT_EQ(frames.mid(0, 9), (QList<int>{2, 3, 4, 5, 6, 7, 8, 1, 2}));
    animated->setLoading(false);
    // Entries up to here may date from the loading time. Waiting for one more makes sure that the
    // last entry was recorded after setLoading(false).
    const int ticks = int(frames.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() > ticks; }, 10000));
    EXPECT_EQ(frames.last(), 1) << "a tile that does not load stays on its first frame";
}

} // namespace
