// The platforms' helpers: time-stamp texts in two time zones (and across a
// daylight-saving change), image downloads against a loopback server, the
// per-user image cache, masked request logs and the small lookups.
#include <VEXAPICommon.h>
#include <VEXChannelDataAPI.h>
#include <VEXDateFormate.h>

#include <liblog.h>
#include <vex-http-client.h>
#include <vex-http-request.h>
#include <vex-path.h>
#include <vex-stand-in-server.h>
#include <vex-test-log-markers.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLocale>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>

using vex::test::Reply;
using vex::test::StandInServer;

namespace {

// Guards g_lines, which captureLine fills from the log's own thread while the tests read it
// through allLines() on the main thread. Nothing empties the list between tests, so a search for a
// line also sees what earlier tests of the suite logged.
QMutex g_linesLock;
QStringList g_lines;

// The plain log's lines (region lines go to the protected part of the log).
void captureLine(bool region, vex_log_level_t, const char *module, const vex_datetime_t &, unsigned, const char *, int,
                 const char *message, void *)
{
    // The order matters: a region line is dropped before take() is asked, and a line that take()
    // claims is not stored either, so neither kind can satisfy or spoil a search of the log.
    if (region || vex::test::LogMarkers::take(module, message))
        return;
    QMutexLocker lock(&g_linesLock);
    // fromUtf8 makes its own copy, so the stored line does not depend on the message buffer after
    // the handler returns.
    g_lines.append(QString::fromUtf8(message));
}

QString allLines()
{
    // The lock is held for the whole join. The caller gets a separate string that it can search
    // while new lines keep arriving.
    QMutexLocker lock(&g_linesLock);
    return g_lines.join(QLatin1Char('\n'));
}

// Switches the process's local time zone for one scope.
class LocalZone
{
public:
    // The old value is read in the initializer, before the body overwrites TZ. Nested scopes have
    // to end in reverse order, because each one puts back the value it found.
    explicit LocalZone(const char *zone) : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps the zone it has already read. Without this call a later conversion
        // could still use the previous one.
        tzset();
    }
    ~LocalZone()
    {
        // An unset variable reads as an empty array. It is removed again rather than set to empty
        // text, which the C library would take as UTC instead of the machine's own zone.
        if (m_old.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_old);
        tzset();
    }

private:
    QByteArray m_old;
};

QByteArray pngBytes(int width = 8, int height = 8)
{
    // Width and height set how long the encoded body gets: the default is enough for a whole
    // picture, while the truncated route asks for 64 by 64 to have a longer body to cut short.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before save(), which otherwise fails and leaves the
    // array empty.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Logging and the HTTP client are started once for the suite, but googletest builds a new fixture
// object for each test. Every test therefore has its own server, whose request list starts empty;
// the tests that count requests rely on that.
class KitHelpers : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The handler is installed before the log starts and removed after it is cleaned up, so
        // lines from start-up and shutdown pass through captureLine as well.
        vex_set_log_handler(captureLine, nullptr);
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "kit-helpers");
        vex::http::Initializer::startup();
    }
    static void TearDownTestSuite()
    {
        // Teardown runs in the reverse order of the set-up: the HTTP client ends while the log it
        // may write to still exists.
        vex::http::Initializer::cleanup();
        vex_log_cleanup();
        vex_reset_log_handler();
    }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test builds a URL from a
        // server that did not start.
        ASSERT_TRUE(server.start());
        server.route("GET", "/cover.png", Reply::withStatus(200, pngBytes()).header("Content-Type", "image/png"));
        server.route("GET", "/missing.png", Reply::withStatus(404, "no"));
        server.route("GET", "/stalled.png", Reply::stalled());
        server.route(
            "GET", "/truncated.png",
            Reply::withStatus(200, pngBytes(64, 64)).header("Content-Type", "image/png").stalledAfterHeaders(20));
    }
    QString url(const char *path) const { return server.url(QString::fromLatin1(path)).toString(); }

    StandInServer server;
};

TEST_F(KitHelpers, TimeTextsFollowTheLocalZone)
{
    {
        const LocalZone zone("Asia/Seoul");
        // The stamp is 2023-11-14 22:13:20 in UTC. Seoul is nine hours ahead all year, which gives
        // 07:13 on the following day.
        EXPECT_EQ(VEXDateFormate::timeStampToUTCString(1700000000), QStringLiteral("11/15/2023 07:13 AM UTC+9"));
        EXPECT_EQ(VEXDateFormate::timeStampToShortString(1700000000), QStringLiteral("11/15 07:13 AM"));
        EXPECT_EQ(VEXDateFormate::kastoTimeStampToString(1700000000), QStringLiteral("2023-11-15 07:13"));
        // This reader takes milliseconds. A stamp 999 ms later must give the same text, so the
        // fraction is cut off and not rounded up to the next second.
        EXPECT_EQ(VEXDateFormate::orbintvTimeStampToString(1700000000999LL),
                  VEXDateFormate::orbintvTimeStampToString(1700000000000LL));
        EXPECT_TRUE(
            VEXDateFormate::orbintvTimeStampToString(1700000000000LL).startsWith(QStringLiteral("2023-11-15 07:13")));
    }
    {
        const LocalZone zone("UTC");
        // The same stamp as in the Seoul block now falls on the previous date and in the evening,
        // which shows that date, hour and suffix all follow the zone.
        EXPECT_EQ(VEXDateFormate::timeStampToUTCString(1700000000), QStringLiteral("11/14/2023 10:13 PM UTC+0"));
    }
    // Offsets that are not whole hours: the sign rule of the text.
    const std::pair<const char *, const char *> offsets[] = {
        {"Asia/Kolkata", "UTC+5"}, {"America/St_Johns", "UTC-3"}, {"UTC+0:30", "UTC+0"}};
    // Minutes are dropped toward zero: +5:30 gives +5, and -3:30 gives -3 where rounding down
    // would give -4. In a POSIX zone text the sign counts westward, so UTC+0:30 is half an hour
    // behind UTC, yet its text reads UTC+0 with no minus.
    for (const auto &[zoneName, suffix] : offsets) {
        const LocalZone zone(zoneName);
        // Mid-January: St. John's keeps its standard -3:30 then.
        EXPECT_TRUE(VEXDateFormate::timeStampToUTCString(1705320000).endsWith(QString::fromLatin1(suffix)))
            << zoneName << " " << VEXDateFormate::timeStampToUTCString(1705320000).toStdString();
    }
    // Zero and negative stamps mean that no time is known, so the text functions return nothing
    // instead of a date around 1970.
    for (const int64_t empty : {int64_t(0), int64_t(-5)}) {
        EXPECT_TRUE(VEXDateFormate::timeStampToUTCString(empty).isEmpty());
        EXPECT_TRUE(VEXDateFormate::timeStampToShortString(empty).isEmpty());
        EXPECT_TRUE(VEXDateFormate::youtubeTimeStampToString(empty).isEmpty());
        EXPECT_TRUE(VEXDateFormate::orbintvTimeStampToString(empty).isEmpty());
        // An unknown time gives the same 0 as today does, so a caller that must tell them apart
        // has to check the stamp first.
        EXPECT_EQ(VEXDateFormate::daysDifferenceFromNow(empty), 0);
    }
}

TEST_F(KitHelpers, ServiceTextsReadTheSameMomentInEveryZone)
{
    // New York's offset differs between January and July, so one of the two
    // dates lies across a daylight-saving change from today whenever this runs.
    for (const char *zoneName : {"Asia/Seoul", "UTC", "America/New_York"}) {
        const LocalZone zone(zoneName);
        SCOPED_TRACE(zoneName);
        // The fraction of a second is accepted and dropped: this text and the one without .123
        // give the same stamp.
        EXPECT_EQ(VEXDateFormate::timeStringToStamp(QStringLiteral("2023-11-14T22:13:20.123Z")), 1700000000);
        EXPECT_EQ(VEXDateFormate::timeStringToStamp(QStringLiteral("2023-11-14T22:13:20Z")), 1700000000);
        EXPECT_EQ(VEXDateFormate::timeStringToStamp(QStringLiteral("2024-01-15T12:00:00Z")), 1705320000);
        EXPECT_EQ(VEXDateFormate::timeStringToStamp(QStringLiteral("2024-07-15T12:00:00Z")), 1721044800);
        // The text carries no zone and is read as Seoul time whatever the local zone is: 07:13:20
        // less nine hours is 22:13:20 UTC on the day before, which is 1700000000.
        EXPECT_EQ(VEXDateFormate::koreanTimeStampToLocalTimeStamp(QStringLiteral("2023-11-15T07:13:20")), 1700000000);
        EXPECT_EQ(VEXDateFormate::koreanTimeStampToLocalTimeStamp(QStringLiteral("2024-07-15T21:00:00.5")), 1721044800);
        // This service's text has a space in place of the T and no seconds. 21:00 in Seoul is
        // 12:00 UTC, the same moment as the July stamp above.
        EXPECT_EQ(VEXDateFormate::kastoTimeStringToStamp(QStringLiteral("2024-07-15 21:00")), 1721044800);
        // The opposite direction: the text is written in UTC, so it is the same in all three zones
        // and timeStringToStamp reads it back to the same stamp.
        EXPECT_EQ(VEXDateFormate::youtubeTimeStampToString(1700000000), QStringLiteral("2023-11-14T22:13:20Z"));
        EXPECT_EQ(VEXDateFormate::youtubeTimeStampToString(1721044800), QStringLiteral("2024-07-15T12:00:00Z"));
        // The offset in the text decides, not the local zone: 14:00 at +02:00 is 12:00 UTC.
        EXPECT_EQ(VEXDateFormate::iso8601ToStamp(QStringLiteral("2024-07-15T14:00:00+02:00")), 1721044800);
    }
    EXPECT_EQ(VEXDateFormate::timeStringToStamp(QString()), 0);
    // Unreadable text gives 0, the value for which the text functions return an empty string.
    EXPECT_EQ(VEXDateFormate::timeStringToStamp(QStringLiteral("tomorrow")), 0);
    EXPECT_EQ(VEXDateFormate::koreanTimeStampToLocalTimeStamp(QString()), 0);
    EXPECT_EQ(VEXDateFormate::iso8601ToStamp(QString()), 0);
}

// The one rule of each reader, as the shopping schedules and the business lives use it.
TEST_F(KitHelpers, KoreanWallClockAndIsoTextsAsATable)
{
    struct Case
    {
        const char *text;
        int64_t korean; // koreanTimeStampToLocalTimeStamp
        int64_t iso;    // iso8601ToStamp; -1: the local reading of the text
    };
    // The two readers divide the inputs. A text with Z or an offset is refused by the Korean
    // reader with 0, and one without is taken by the ISO reader as local time. The last row has
    // the right shape but an impossible month, day and hour, and both refuse it.
    const Case cases[] = {
        {"2023-11-15T07:13:20", 1700000000, -1},
        {"2023-11-15T07:13:20.123", 1700000000, -1},
        {"2024-07-15T21:00:00.5", 1721044800, -1},
        {"2023-11-14T22:13:20Z", 0, 1700000000},
        {"2024-07-15T14:00:00+02:00", 0, 1721044800},
        {"2024-07-15T21:00:00+09:00", 0, 1721044800},
        {"", 0, 0},
        {"tomorrow", 0, 0},
        {"2024-13-40T99:00:00", 0, 0},
    };
    for (const char *zoneName : {"Asia/Seoul", "UTC", "America/New_York"}) {
        const LocalZone zone(zoneName);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(zoneName) + " " + c.text);
            const QString text = QString::fromLatin1(c.text);
            EXPECT_EQ(VEXDateFormate::koreanTimeStampToLocalTimeStamp(text), c.korean);
            // The expected local stamp is worked out by Qt inside the current zone. The format has
            // no fraction, so .123 or .5 is removed first. The value is computed for every row but
            // used only where iso is -1.
            const int64_t local =
                QDateTime::fromString(QString(text).remove(QRegularExpression(QStringLiteral("\\.[0-9]+"))),
                                      QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))
                    .toSecsSinceEpoch();
            // For 2023-11-15T07:13:20 the local reading is 1700000000 in Seoul, 1700032400 in UTC
            // and 1700050400 in New York, which is five hours behind UTC on that date.
            EXPECT_EQ(VEXDateFormate::iso8601ToStamp(text), c.iso < 0 ? local : c.iso);
        }
    }
}

TEST_F(KitHelpers, CalendarDaysAndTokenMargin)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The two moments lie near the end of today and near the start of yesterday, so the answers
    // must go by calendar date: 0 for something hours ahead, -1 for something that may be almost
    // two days back. Past days count as negative.
    const QDateTime laterToday(now.date(), QTime(23, 59, 0));
    const QDateTime yesterday(now.date().addDays(-1), QTime(0, 1, 0));
    EXPECT_EQ(VEXDateFormate::daysDifferenceFromNow(laterToday.toSecsSinceEpoch()), 0);
    EXPECT_EQ(VEXDateFormate::daysDifferenceFromNow(yesterday.toSecsSinceEpoch()), -1);
    EXPECT_TRUE(VEXDateFormate::isToday(laterToday.toSecsSinceEpoch()));
    EXPECT_FALSE(VEXDateFormate::isToday(yesterday.toSecsSinceEpoch()));

    const int64_t nowSeconds = VEXDateFormate::getNowTimeStamp();
    // A token counts as valid only while more than 180 seconds remain: 181 passes, and exactly 180
    // already fails.
    EXPECT_TRUE(VEXAPICommon::isTokenValid(nowSeconds + 181));
    EXPECT_FALSE(VEXAPICommon::isTokenValid(nowSeconds + 180));
    EXPECT_FALSE(VEXAPICommon::isTokenValid(nowSeconds - 10));
}

TEST_F(KitHelpers, MasksPairsAndLabels)
{
    // Each occurrence of the key is masked, not only the first. Four of its ten characters stay
    // readable and the length is unchanged; the two-character key in the next check is hidden
    // completely.
    EXPECT_EQ(VEXAPICommon::maskingUrlKeys(QStringLiteral("https://x/?k=0123456789&again=0123456789"),
                                           {QStringLiteral("0123456789")}),
              QStringLiteral("https://x/?k=0123******&again=0123******"));
    EXPECT_EQ(VEXAPICommon::maskingUrlKeys(QStringLiteral("https://x/?k=ab"), {QStringLiteral("ab")}),
              QStringLiteral("https://x/?k=**"));
    EXPECT_EQ(VEXAPICommon::maskingUrlKeys(QStringLiteral("https://x/"), {QStringLiteral("absent"), QString()}),
              QStringLiteral("https://x/"));

    const std::vector<std::pair<QString, QString>> privacy = {{QStringLiteral("public"), QStringLiteral("Public")},
                                                              {QStringLiteral("private"), QStringLiteral("Private")}};
    // By default the first text of a pair is looked up without regard to case and the second is
    // returned. Passing false as the third argument returns the first text instead, and false as
    // the fourth makes the case count, so PRIVATE then finds nothing.
    EXPECT_EQ(VEXAPICommon::getPairedString(privacy, QStringLiteral("PRIVATE")), QStringLiteral("Private"));
    EXPECT_EQ(VEXAPICommon::getPairedString(privacy, QStringLiteral("Public"), false), QStringLiteral("public"));
    EXPECT_EQ(VEXAPICommon::getPairedString(privacy, QStringLiteral("PRIVATE"), true, false), QString());
    EXPECT_EQ(VEXAPICommon::getPairedString(privacy, QStringLiteral("none")), QString());

    QWidget form;
    // The labels are created without a parent. Adding them to a layout that belongs to form makes
    // form their owner, and it deletes them at the end of the test.
    auto *layout = new QFormLayout(&form);
    auto *first = new QLabel(QStringLiteral("Title"));
    auto *second = new QLabel(QStringLiteral("Category"));
    auto *field = new QLabel(QStringLiteral("in the field column"));
    layout->addRow(first, new QLabel(QStringLiteral("a")));
    layout->addRow(second, field);
    // Rows count from zero, so the second label is at 1. A widget in the field column gives -1
    // even though it is in the same row.
    EXPECT_EQ(VEXAPICommon::findLabelPosition(second, layout), 1);
    EXPECT_EQ(VEXAPICommon::findLabelPosition(field, layout), -1);

    QLabel wrapped(QStringLiteral("one two three four five six seven eight nine ten"));
    wrapped.resize(80, 200);
    // The exact width depends on the machine's font, so only the limits are checked: more than
    // nothing and no wider than the label's 80 pixels.
    const int widest = VEXAPICommon::calculateWrappedLabelWidth(&wrapped);
    EXPECT_GT(widest, 0);
    EXPECT_LE(widest, 80);
}

TEST_F(KitHelpers, CacheIsPerUserOwnerOnlyAndNamedByDigest)
{
    const QString dir = VEXAPICommon::getTmpCacheDir();
    EXPECT_TRUE(dir.startsWith(vex_get_user_folder(VexUserFolder::Cache))) << dir.toStdString();
    EXPECT_FALSE(dir.startsWith(QDir::tempPath())) << "not in the shared temporary folder";
    // Masking with the four group and other bits must leave no flag set, so no other account can
    // read or replace the cached pictures.
    EXPECT_EQ(QFileInfo(dir).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const QString path = VEXAPICommon::getMd5ImagePath(QStringLiteral("https://cdn/a.png"));
    // The same URL has to give the same path each time, since that is how an earlier download is
    // found again. The URL's case counts, so a.png and A.png do not share a file.
    EXPECT_EQ(path, VEXAPICommon::getMd5ImagePath(QStringLiteral("https://cdn/a.png")));
    EXPECT_NE(path, VEXAPICommon::getMd5ImagePath(QStringLiteral("https://cdn/A.png")));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dir).absoluteFilePath());
    // An MD5 digest is 16 bytes, written as 32 hexadecimal digits. The name has no extension, so
    // whoever loads the file has to recognise the format from its content.
    EXPECT_EQ(QFileInfo(path).fileName().size(), 32);
    EXPECT_EQ(QFileInfo(path).fileName(), QFileInfo(path).fileName().toLower());
}

TEST_F(KitHelpers, AsyncDownloadsReportTheirFileOrFailure)
{
    QObject receiver;
    struct Case
    {
        const char *path;
        bool ok;
    };
    const Case cases[] = {{"/cover.png", true}, {"/missing.png", false}, {"/truncated.png", false}};
    for (const Case &c : cases) {
        bool done = false;
        bool ok = false;
        QString file;
        const QString target = VEXAPICommon::getMd5ImagePath(url(c.path));
        // The cache folder outlives the test run, so a file left from before is removed; otherwise
        // it could pass for the result of this download.
        QFile::remove(target);
        // The callback writes to variables of this loop pass by reference, so it has to run before
        // the pass ends; the wait that follows sees to that.
        VEXAPICommon::downloadImageAsync(
            &receiver, url(c.path),
            [&](bool success, const QString &saved) {
                done = true;
                ok = success;
                file = saved;
            },
            false, target);
        // The limit is longer than the ten seconds used elsewhere because the truncated reply
        // stalls, and its failure is reported only once the client gives up on it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 35000)) << c.path;
        EXPECT_EQ(ok, c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(file, target);
            EXPECT_FALSE(QImage(file).isNull());
        }
    }

    // Without a path the file goes into the cache folder; an empty URL answers at once.
    bool cached = false;
    // The flag is set only when the download succeeded and the path lies in the cache folder, so
    // either failure shows up as a timeout of the wait.
    VEXAPICommon::downloadImageAsync(&receiver, url("/cover.png"), [&](bool success, const QString &saved) {
        cached = success && saved.startsWith(VEXAPICommon::getTmpCacheDir());
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return cached; }, 10000));
    int calls = 0;
    VEXAPICommon::downloadImageAsync(&receiver, QString(), [&](bool success, const QString &) {
        ++calls;
        EXPECT_FALSE(success);
    });
    // No event loop runs between the call and this check, so the count is 1 only if the callback
    // was called before downloadImageAsync returned.
    EXPECT_EQ(calls, 1);
    // The log writes its lines on a thread of its own.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return allLines().contains(QStringLiteral("downloadImageAsync url is empty")); }, 10000));
}

TEST_F(KitHelpers, ABypassAsksForAFreshBody)
{
    QObject receiver;
    bool ok = false;
    VEXAPICommon::downloadImageAsync(
        &receiver, url("/cover.png"), [&](bool success, const QString &) { ok = success; }, true);
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok; }, 10000));
    const auto request = server.lastRequest();
    EXPECT_EQ(request.header("Cache-Control"), QByteArray("no-store, max-age=0"));
    // HTTP dates use English day and month names, so the text is parsed with an English locale and
    // not the machine's. GMT is plain text in this format, which means the time is read as local
    // and can be off by the zone's offset.
    const QDateTime since = QLocale(QLocale::English)
                                .toDateTime(QString::fromLatin1(request.header("If-Modified-Since")),
                                            QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    ASSERT_TRUE(since.isValid()) << request.header("If-Modified-Since").constData();
    // The limit is one day after the epoch, which leaves room for that offset when the header
    // names the epoch itself.
    EXPECT_LT(since.toSecsSinceEpoch(), 86400) << "older than any image, so never answered 304";
}

TEST_F(KitHelpers, SyncDownloadEndsWhenItsReceiverGoes)
{
    auto receiver = std::make_unique<QObject>();
    const auto [ok, file] = VEXAPICommon::downloadImageSync(receiver.get(), url("/cover.png"));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(QImage(file).isNull());

    // The stalled reply never comes and the receiver is destroyed meanwhile:
    // the wait ends instead of holding the main thread.
    QObject *doomed = receiver.release();
    // release() has handed the object over, so this timer is the only one to delete it. It can
    // fire only because downloadImageSync keeps processing events while it waits.
    QTimer::singleShot(300, [doomed] { delete doomed; });
    QElapsedTimer clock;
    clock.start();
    const auto [stalledOk, stalledFile] = VEXAPICommon::downloadImageSync(doomed, url("/stalled.png"));
    EXPECT_FALSE(stalledOk);
    EXPECT_TRUE(stalledFile.isEmpty());
    // The receiver goes after 300 ms. The limit is far above that to allow for a slow machine,
    // while still failing if the wait goes on for the stalled reply.
    EXPECT_LT(clock.elapsed(), 20000);

    EXPECT_FALSE(VEXAPICommon::downloadImageSync(nullptr, QString()).first);
}

TEST_F(KitHelpers, ChannelAvatarsAreFetchedOnceAndRecorded)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString avatar = url("/cover.png");
    store->setChannelData(QStringLiteral("yt-1"), {{channel_data::g_channelUUID, QStringLiteral("yt-1")},
                                                   {channel_data::g_channelName, QStringLiteral("YouTube")},
                                                   {channel_data::g_data_type, 1},
                                                   {QStringLiteral("userProfileImg"), avatar}});
    // The spy starts after setChannelData, so the first signal it records comes from a download
    // and not from the set-up.
    QSignalSpy modified(store, &VEXChannelDataAPI::channelModified);

    // The main view receives the downloads: without one nothing is recorded.
    vex_set_main_view(nullptr);
    VEXAPICommon::downloadChannelImageAsync(QStringLiteral("YouTube"));
    // This check passes only after the full 1.5 seconds, since a missing signal can be shown only
    // by waiting for it.
    EXPECT_FALSE(modified.wait(1500));
    EXPECT_TRUE(store->getChannelInfo(QStringLiteral("yt-1")).value("user_icon_cache_path").toString().isEmpty());

    QWidget mainView;
    vex_set_main_view(&mainView);
    // Declared after mainView, the guard runs before the widget is destroyed, also when an ASSERT
    // leaves the test early. The global pointer therefore never refers to a dead widget.
    auto forgetMainView = qScopeGuard([] { vex_set_main_view(nullptr); });
    VEXAPICommon::downloadChannelImageAsync(QStringLiteral("YouTube"));
    ASSERT_TRUE(modified.wait(10000));
    EXPECT_EQ(modified.first().first().toString(), QStringLiteral("yt-1"));
    const QString cached = store->getChannelInfo(QStringLiteral("yt-1")).value("user_icon_cache_path").toString();
    ASSERT_TRUE(QFileInfo::exists(cached));
    const int requests = server.requests().size();

    // A cached file is kept; a deleted one is fetched again.
    VEXAPICommon::downloadChannelImageAsync(QStringLiteral("YouTube"));
    // There is no event to wait for when nothing should happen, so a fixed pause gives an unwanted
    // request time to reach the server before the count is compared.
    QTest::qWait(300);
    EXPECT_EQ(server.requests().size(), requests);
    QFile::remove(cached);
    VEXAPICommon::downloadChannelImageAsync(QStringLiteral("YouTube"));
    ASSERT_TRUE(modified.wait(10000));
    // The store still holds the path of the deleted file, so one more request shows that the file
    // itself is checked, not just the record.
    EXPECT_EQ(server.requests().size(), requests + 1);
    // The store is a single instance that outlives this test, so its channel is removed for
    // whatever runs next.
    store->clearAll();
}

TEST_F(KitHelpers, MaskedRequestLogsHideTheSecret)
{
    const QString secret = QStringLiteral("sk_live_0123456789abcdef");
    QObject receiver;
    bool finished = false;
    const vex::http::Request request;
    request.method(vex::http::Method::Get)
        .url(server.url(QStringLiteral("/missing.png?q=") + secret))
        .receiver(&receiver)
        .workInMainThread()
        .result([&](const vex::http::Reply &) { finished = true; });
    // The mask has to be set before the request is sent, because the lines logged for it are
    // written from then on.
    VEXAPICommon::maskingUrlKeys(request, {secret});
    vex::http::request(request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    // The first 9 of the secret's 24 characters stay and the rest become stars. Finding this text
    // proves that the URL was logged at all; without it the check for the secret's absence could
    // pass on an empty log.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return allLines().contains(QStringLiteral("q=sk_live_0***************")); }, 10000));
    // Every line the request logged has arrived, not only the one waited for.
    ASSERT_TRUE(vex::test::LogMarkers::settle());
    // The search covers the plain lines of the whole suite. Region lines are outside it, since
    // captureLine does not store them.
    EXPECT_FALSE(allLines().contains(secret));
}

} // namespace
