// The downloader against the loopback stand-in: cache reuse, fall-backs,
// time-outs, sealing, refused names and the persisted download states.

#include "assets-test-support.h"

#include <vex-json.h>
#include <vex-rsm-paths.h>
#include <vex-sealed-json.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace vex::rsm;
using vex::assetstest::NetFixture;
using vex::assetstest::Results;
namespace test = vex::test;

namespace {

class Downloads : public NetFixture
{
protected:
    void SetUp() override
    {
        NetFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    UrlAndHowSave descriptor(const QString &path, const QString &key) const
    {
        UrlAndHowSave d;
        d.url(server.url(path)).keyPrefix(QStringLiteral("test/")).names({key}).fileName(FileName::FromUrl);
        d.saveDir(dir.path()).timeout(10000);
        return d;
    }

    DownloadResult fetch(const UrlAndHowSave &d)
    {
        Results results;
        getDownloader()->download(std::list<UrlAndHowSave>{d}, results.callback());
        EXPECT_TRUE(results.wait());
        return results.first();
    }

    QTemporaryDir dir;
};

TEST(Descriptor, DefaultsKeysAndSetters)
{
    const UrlAndHowSave d;
    EXPECT_EQ(d.timeout(), 30000);
    EXPECT_EQ(d.emptyUrlState(), State::Failed);
    EXPECT_TRUE(d.key().isEmpty());
    EXPECT_TRUE(d.url().isEmpty());
    EXPECT_EQ(d.expiredSeconds(), -1);

    d.fileName(QStringLiteral("fixed.json"));
    EXPECT_EQ(d.fileName(), QStringLiteral("fixed.json"));
    d.fileName(FileName::FromUrl);
    EXPECT_TRUE(d.fileName().isEmpty());
    d.expired(std::chrono::hours(2));
    EXPECT_EQ(d.expiredSeconds(), 7200);
    d.expired(std::chrono::minutes(3));
    EXPECT_EQ(d.expiredSeconds(), 180);

    struct Case
    {
        QString prefix;
        std::optional<QStringList> names;
        QString key;
    };
    const Case cases[] = {
        {QStringLiteral("cat/"), QStringList{"b", "a"}, QStringLiteral("cat/b/a")},
        {QStringLiteral("cat"), QStringList{"b", "a"}, QStringLiteral("catb/a")},
        {QStringLiteral("cat/"), std::nullopt, QStringLiteral("cat/")},
        {QString(), QStringList{"x"}, QStringLiteral("x")},
    };
    for (const Case &c : cases) {
        UrlAndHowSave k;
        k.keyPrefix(c.prefix);
        if (c.names)
            k.names(*c.names);
        EXPECT_EQ(k.key(), c.key) << c.prefix.toStdString();
    }

    // Copies share the record the downloader writes into.
    const UrlAndHowSave copy = d;
    d->savedFilePath = QStringLiteral("/tmp/x");
    EXPECT_EQ(copy.savedFilePath(), QStringLiteral("/tmp/x"));
}

TEST(Descriptor, ResultReadsTheFallbackWhenTheCachedCopyIsGone)
{
    QTemporaryDir dir;
    const QString fallback = dir.filePath("default.json");
    ASSERT_TRUE(vex_encrypt_json(fallback, QJsonObject{{"version", 5}}));
    UrlAndHowSave d;
    d.defaultFilePath(fallback, true);
    d->savedFilePath = dir.filePath("missing.json");
    const DownloadResult result(d, State::Failed, PathFrom::Cached, false);
    QJsonObject object;
    ASSERT_TRUE(result.json(object));
    EXPECT_EQ(object.value("version").toInt(), 5);

    QJsonArray array{1};
    EXPECT_FALSE(result.json(array)) << "an object is no array";
    EXPECT_EQ(array, QJsonArray{1});

    QString error;
    EXPECT_FALSE(DownloadResult(d, State::Failed).json(object, &error));
    EXPECT_EQ(error, QStringLiteral("invalid path"));
}

TEST_F(Downloads, SecondDownloadIsServedFromTheCacheUntilTheFileChanges)
{
    server.route("GET", "/files/a.json", test::Reply::json(R"({"a":1})"));
    const UrlAndHowSave first = descriptor("/files/a.json", "reuse");
    const DownloadResult one = fetch(first);
    ASSERT_EQ(one.state, State::Ok);
    EXPECT_EQ(one.pathFrom, PathFrom::Downloaded);
    EXPECT_EQ(first.savedFilePath(), dir.filePath("a.json"));

    const DownloadResult two = fetch(descriptor("/files/a.json", "reuse"));
    EXPECT_EQ(two.state, State::Ok);
    EXPECT_EQ(two.pathFrom, PathFrom::Cached);
    EXPECT_EQ(two.urlAndHowSave.savedFilePath(), dir.filePath("a.json"));
    EXPECT_EQ(requestCount("/files/a.json"), 1) << "no second request";

    // The states file holds the record in its stored form.
    QJsonArray stored;
    ASSERT_TRUE(vex_read_json(stored, Downloader::cacheFilePath()));
    QJsonObject entry;
    for (const QJsonValue &v : stored) {
        if (v.toObject().value("key").toString() == QLatin1String("test/reuse"))
            entry = v.toObject();
    }
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(entry.value("state").toInt(), int(State::Ok));
    EXPECT_EQ(entry.value("filePath").toString(), dir.filePath("a.json"));
    EXPECT_EQ(entry.value("url").toString(), server.url("/files/a.json").toString());
    EXPECT_EQ(qint64(entry.value("fileSize").toDouble()), 7);
    EXPECT_GT(entry.value("birthTime").toDouble(), 0);
    EXPECT_GT(entry.value("lastModified").toDouble(), 0);
    EXPECT_EQ(entry.value("expired").toDouble(), -1);
    EXPECT_GT(entry.value("lastUsed").toDouble(), 0);
    Downloader::_FileState readBack(entry);
    EXPECT_EQ(readBack.savedState, State::Ok);
    EXPECT_EQ(readBack.fileSize, 7);

    // A changed file is not reused.
    QFile file(dir.filePath("a.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-100), QFileDevice::FileModificationTime));
    file.close();
    const DownloadResult three = fetch(descriptor("/files/a.json", "reuse"));
    EXPECT_EQ(three.pathFrom, PathFrom::Downloaded);
    EXPECT_EQ(requestCount("/files/a.json"), 2);

    // Another URL under the same key is fetched again.
    server.route("GET", "/files/other/a.json", test::Reply::json(R"({"a":2})"));
    EXPECT_EQ(fetch(descriptor("/files/other/a.json", "reuse")).pathFrom, PathFrom::Downloaded);
}

TEST_F(Downloads, FailedRequestsFallBackToTheCopyOrTheDefault)
{
    server.route("GET", "/gone.json", test::Reply::withStatus(500, "boom"));
    const QString fallback = dir.filePath("bundled.json");
    ASSERT_TRUE(vex_encrypt_json(fallback, QJsonObject{{"bundled", true}}));

    const UrlAndHowSave withDefault = descriptor("/gone.json", "fallback");
    withDefault.defaultFilePath(fallback, true);
    const DownloadResult r1 = fetch(withDefault);
    EXPECT_EQ(r1.state, State::Failed);
    EXPECT_EQ(r1.pathFrom, PathFrom::Default);
    QJsonObject object;
    ASSERT_TRUE(r1.json(object));
    EXPECT_TRUE(object.value("bundled").toBool());

    const DownloadResult r2 = fetch(descriptor("/gone.json", "nofallback"));
    EXPECT_EQ(r2.state, State::Failed);
    EXPECT_EQ(r2.pathFrom, PathFrom::Invalid);
    EXPECT_EQ(r2.statusCode, 500);
    EXPECT_FALSE(r2.timeout);

    // A good copy stays the answer of a forced download that fails.
    server.routeSequence("GET", "/twice.json", {test::Reply::json(R"({"v":1})"), test::Reply::withStatus(500, "down")});
    const DownloadResult good = fetch(descriptor("/twice.json", "forced"));
    ASSERT_EQ(good.state, State::Ok);
    const UrlAndHowSave forced = descriptor("/twice.json", "forced");
    forced.forceDownload(true);
    const DownloadResult r3 = fetch(forced);
    EXPECT_EQ(r3.state, State::Failed);
    EXPECT_EQ(r3.pathFrom, PathFrom::Cached);
    EXPECT_EQ(forced.savedFilePath(), dir.filePath("twice.json"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("twice.json")));
}

TEST_F(Downloads, StalledDownloadTimesOut)
{
    server.route("GET", "/stall.json", test::Reply::stalled());
    const UrlAndHowSave d = descriptor("/stall.json", "stall");
    d.timeout(500);
    const DownloadResult r = fetch(d);
    EXPECT_EQ(r.state, State::Failed);
    EXPECT_TRUE(r.timeout);
    EXPECT_EQ(r.pathFrom, PathFrom::Invalid);
}

TEST_F(Downloads, EveryRequestLogsItsStartAndItsResult)
{
    vex::assetstest::startLogCapture();
    vex::assetstest::clearLog();
    server.route("GET", "/files/logged.json", test::Reply::json(R"({"b":2})"));
    ASSERT_EQ(fetch(descriptor("/files/logged.json", "logged")).state, State::Ok);

    const QByteArray url = server.url("/files/logged.json").toString().toUtf8();
    // Lines reach the handler from the logging thread, the result line last.
    ASSERT_TRUE(vex::assetstest::waitUntil([&] {
        return !vex::assetstest::netLogLines("http response success, url = " + url + ", statusCode = 200").isEmpty();
    }));
    const auto start = vex::assetstest::netLogLines("http request start: Get, url = " + url + ".");
    ASSERT_EQ(start.size(), 1) << "unmasked, so no second line for the KR region";
    EXPECT_FALSE(start.first().region);
    EXPECT_EQ(start.first().level, VEX_LOG_LEVEL_INFO);
    EXPECT_FALSE(vex::assetstest::netLogLines("http request headers, url = " + url).isEmpty());
}

TEST_F(Downloads, SecondDownloadOfARunningKeyDoesNotStartAnother)
{
    // Slow enough that the second call comes while the first runs, also on a busy machine.
    server.route("GET", "/slow.json", test::Reply::json("{}").delayed(6000));
    Results first;
    getDownloader()->download(std::list<UrlAndHowSave>{descriptor("/slow.json", "busy")}, first.callback());
    ASSERT_TRUE(vex::assetstest::waitUntil([&] { return requestCount("/slow.json") == 1; }));
    const DownloadResult second = fetch(descriptor("/slow.json", "busy"));
    EXPECT_EQ(second.state, State::Downloading);
    ASSERT_TRUE(first.wait());
    EXPECT_EQ(first.first().state, State::Ok);
    EXPECT_EQ(requestCount("/slow.json"), 1);
}

// A key whose copy checks intact is answered from the copy while a forced download of it runs.
TEST_F(Downloads, AnIntactCopyIsReusedWhileAForcedDownloadOfItsKeyRuns)
{
    server.routeSequence("GET", "/refresh.json",
                         {test::Reply::json(R"({"v":1})"), test::Reply::json(R"({"v":2})").delayed(6000)});
    ASSERT_EQ(fetch(descriptor("/refresh.json", "refresh")).state, State::Ok);
    const UrlAndHowSave forced = descriptor("/refresh.json", "refresh");
    forced.forceDownload(true);
    Results running;
    getDownloader()->download(std::list<UrlAndHowSave>{forced}, running.callback());
    ASSERT_TRUE(vex::assetstest::waitUntil([&] { return requestCount("/refresh.json") == 2; }));
    const DownloadResult reused = fetch(descriptor("/refresh.json", "refresh"));
    EXPECT_EQ(reused.state, State::Ok);
    EXPECT_EQ(reused.pathFrom, PathFrom::Cached);
    EXPECT_EQ(reused.urlAndHowSave.savedFilePath(), dir.filePath("refresh.json"));
    ASSERT_TRUE(running.wait());
    EXPECT_EQ(running.first().state, State::Ok);
    EXPECT_EQ(requestCount("/refresh.json"), 2);
}

// The record keeps the file as it came, before sealing: a sealed file never passes the validity
// test, so each request downloads it again, and a failed one gives the built-in default.
TEST_F(Downloads, SealedFilesAreRecordedBeforeSealingAndFetchedAgain)
{
    server.route("GET", "/sealed.json", test::Reply::json(R"({"version":3})"));
    const UrlAndHowSave d = descriptor("/sealed.json", "sealed");
    d.encryptJson(true);
    const DownloadResult r = fetch(d);
    ASSERT_EQ(r.state, State::Ok);
    QJsonObject object;
    ASSERT_TRUE(vex_decrypt_json(object, d.savedFilePath()));
    EXPECT_EQ(object.value("version").toInt(), 3);
    EXPECT_FALSE(QFileInfo::exists(d.savedFilePath() + ".seal"));

    const UrlAndHowSave again = descriptor("/sealed.json", "sealed");
    again.encryptJson(true);
    const DownloadResult second = fetch(again);
    EXPECT_EQ(second.pathFrom, PathFrom::Downloaded) << "the sealed file does not pass the validity test";
    ASSERT_TRUE(second.json(object));
    EXPECT_EQ(requestCount("/sealed.json"), 2);

    QTemporaryDir dir;
    const QString fallback = dir.filePath("built-in.json");
    ASSERT_TRUE(vex_write_json(fallback, QJsonObject{{"version", 1}}));
    server.route("GET", "/sealed.json", test::Reply::json(R"({"code":500})", 500));
    const UrlAndHowSave failing = descriptor("/sealed.json", "sealed");
    failing.encryptJson(true).defaultFilePath(fallback, false);
    const DownloadResult third = fetch(failing);
    EXPECT_EQ(third.pathFrom, PathFrom::Default) << "no stored download stands in for a failed request";
    EXPECT_EQ(requestCount("/sealed.json"), 3);
}

// A reply that cannot be sealed is only logged: the download stands, the file stays as it
// came, and reading it back sealed fails, with no fall-back.
TEST_F(Downloads, JsonThatCannotBeSealedStaysAsDownloaded)
{
    vex::assetstest::startLogCapture();
    struct Case
    {
        const char *path;
        test::Reply reply;
        const char *logged;
    };
    const Case cases[] = {
        {"/plain.json", test::Reply::text(R"({"version":1})"), "Encrypt JSON failed, invalid content type: text/plain"},
        {"/broken.json", test::Reply::json("{not json"), "Encrypt JSON failed, parse JSON failed, error: "},
    };
    const QString fallback = dir.filePath("bundled.json");
    ASSERT_TRUE(vex_write_json(fallback, QJsonObject{{"bundled", true}}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        server.route("GET", c.path, c.reply);
        const UrlAndHowSave d = descriptor(c.path, QString::fromLatin1(c.path).mid(1));
        d.encryptJson(true).defaultFilePath(fallback, false);
        const DownloadResult r = fetch(d);
        EXPECT_EQ(r.state, State::Ok);
        EXPECT_EQ(r.pathFrom, PathFrom::Downloaded);
        EXPECT_EQ(r.urlAndHowSave.savedFilePath(), dir.filePath(QString::fromLatin1(c.path).mid(1)));
        QFile file(r.urlAndHowSave.savedFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.reply.body) << "left unsealed";
        QJsonObject object;
        EXPECT_FALSE(r.json(object)) << "not read as sealed, and not replaced by the default";
        EXPECT_TRUE(vex::assetstest::waitUntil([&] { return !vex::assetstest::logLines(c.logged).isEmpty(); }))
            << c.logged;
    }
}

TEST_F(Downloads, NamesThatWouldLeaveTheFolderAreRefused)
{
    server.routePrefix("GET", "/names/", test::Reply::json("{}"));
    struct Case
    {
        QString path;
        bool fixed;
        QString name;
    };
    const Case cases[] = {
        {"/names/%2E%2E", false, {}},
        {"/names/a%2Fb.json", false, {}},
        {"/names/ok.json", true, QStringLiteral("../escape.json")},
        {"/names/ok.json", true, QStringLiteral("..")},
    };
    for (const Case &c : cases) {
        UrlAndHowSave d;
        d.url(QUrl(server.baseUrl() + c.path)).noCache(true).saveDir(dir.path());
        if (c.fixed)
            d.fileName(c.name);
        else
            d.fileName(FileName::FromUrl);
        const DownloadResult r = fetch(d);
        EXPECT_EQ(r.state, State::Failed) << c.path.toStdString() << " " << c.name.toStdString();
        EXPECT_EQ(r.pathFrom, PathFrom::Invalid);
    }
    EXPECT_EQ(server.requests().size(), 0);
    EXPECT_TRUE(QDir(dir.path() + "/..").entryList({"escape.json"}).isEmpty());
}

TEST_F(Downloads, EmptyListsAndEmptyUrls)
{
    Results none;
    getDownloader()->download(std::list<UrlAndHowSave>{}, none.callback());
    ASSERT_TRUE(none.wait());
    EXPECT_TRUE(none.list().empty());

    UrlAndHowSave empty;
    empty.emptyUrlState(State::Ok);
    bool doneCalled = false;
    empty.done([&](const UrlAndHowSave &, bool ok, const QString &, PathFrom from, bool) {
        doneCalled = true;
        EXPECT_FALSE(ok);
        EXPECT_EQ(from, PathFrom::Invalid);
    });
    const DownloadResult r = fetch(empty);
    EXPECT_EQ(r.state, State::Ok);
    EXPECT_TRUE(doneCalled);
}

TEST(DownloadStates, ExpiredAndInterruptedEntriesOnStart)
{
    Downloader::instance()->cleanup(); // forget what earlier tests of this program fetched
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.bin");
    ASSERT_TRUE(vex_write_data(kept, "x"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonArray stored{
        QJsonObject{{"state", 2},
                    {"key", "old"},
                    {"url", "http://127.0.0.1/x"},
                    {"filePath", kept},
                    {"fileSize", 1},
                    {"birthTime", 1},
                    {"lastModified", 1},
                    {"expired", 3600},
                    {"lastUsed", double(now - 7200)}},
        QJsonObject{{"state", 1}, {"key", "interrupted"}, {"url", "http://127.0.0.1/y"}},
    };
    ASSERT_TRUE(vex_write_json(Downloader::cacheFilePath(), stored));
    Downloader::instance()->initialize();
    EXPECT_FALSE(Downloader::instance()->findState("old"));
    const auto interrupted = Downloader::instance()->findState("interrupted");
    ASSERT_TRUE(interrupted);
    EXPECT_EQ(interrupted->savedState, State::Failed);
    EXPECT_EQ(interrupted->state, State::Failed);
    EXPECT_EQ(interrupted->expired, -1);
    EXPECT_TRUE(QFileInfo::exists(kept)) << "the expired copy's file stays";

    QJsonArray rewritten;
    ASSERT_TRUE(vex_read_json(rewritten, Downloader::cacheFilePath()));
    ASSERT_EQ(rewritten.size(), 1);
    EXPECT_EQ(rewritten.at(0).toObject().value("key").toString(), QStringLiteral("interrupted"));
    EXPECT_EQ(rewritten.at(0).toObject().value("state").toInt(), 3);
    Downloader::instance()->cleanup();
}

// A settled Ok whose copy does not hold up becomes Initial; one with no file recorded fails the test
// and stays as it is.
TEST(DownloadStates, SettledOkWithoutAGoodCopyBecomesInitial)
{
    Downloader::instance()->cleanup();
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.bin");
    ASSERT_TRUE(vex_write_data(kept, "x"));
    const QString url = QStringLiteral("http://127.0.0.1/x");
    const struct
    {
        const char *key;
        QString filePath;
        QString url;
        State after;
    } rows[] = {{"no-path", QString(), url, State::Ok},
                {"other-url", kept, QStringLiteral("http://127.0.0.1/other"), State::Initial},
                {"missing-file", dir.filePath("gone.bin"), url, State::Initial}};
    QJsonArray stored;
    for (const auto &row : rows)
        stored.append(QJsonObject{{"state", 2},
                                  {"key", row.key},
                                  {"url", row.url},
                                  {"filePath", row.filePath},
                                  {"fileSize", 1},
                                  {"birthTime", 1},
                                  {"lastModified", 1},
                                  {"expired", -1},
                                  {"lastUsed", double(QDateTime::currentSecsSinceEpoch())}});
    ASSERT_TRUE(vex_write_json(Downloader::cacheFilePath(), stored));
    Downloader::instance()->initialize();
    const UrlAndHowSave descriptor;
    for (const auto &row : rows) {
        const auto record = Downloader::instance()->findState(row.key);
        ASSERT_TRUE(record) << row.key;
        ASSERT_EQ(record->savedState, State::Ok) << row.key;
        EXPECT_FALSE(record->isOk(url, descriptor)) << row.key;
        EXPECT_EQ(record->savedState, row.after) << row.key;
    }
    Downloader::instance()->cleanup();
}

// A list that cannot be written says why: the folder of the cache file cannot be made.
TEST(DownloadStates, ASaveThatCannotMakeItsFolderSaysSo)
{
    Downloader::instance()->cleanup();
    const QJsonArray stored{QJsonObject{{"state", 3}, {"key", "kept"}, {"url", "http://127.0.0.1/k"}}};
    ASSERT_TRUE(vex_write_json(Downloader::cacheFilePath(), stored));
    Downloader::instance()->initialize();
    ASSERT_TRUE(Downloader::instance()->findState("kept"));
    const QString folder = QFileInfo(Downloader::cacheFilePath()).absolutePath();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(vex_write_data(folder, "a file where the folder belongs"));
    QString error;
    EXPECT_FALSE(Downloader::instance()->saveDownloadStates(&error));
    EXPECT_EQ(error, QStringLiteral("create file directory failed"));
    ASSERT_TRUE(QFile::remove(folder));
    Downloader::instance()->cleanup();
}

} // namespace
