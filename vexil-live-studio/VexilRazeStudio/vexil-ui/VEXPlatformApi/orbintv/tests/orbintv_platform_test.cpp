// The Orbin TV platform against a loopback stand-in of its account service,
// open API and gateway routes: the sign-in from the login cookies with its
// bounded, same-host redirects, the token kept only in the credential store,
// the cookies' https rule, the service's wall-clock window, a failed thumbnail
// upload, an expired login and the scheduled start's publishing check.
#include "../../tests/golive-test-support.h"

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformOrbinTV.h>
#include <channel-data.h>
#include <vex-platform-registry.h>
#include <vex_channel_const.h>

#include <vex-orbintv-stand-in.h>
#include <vex-stand-in-server.h>

#include <liblog.h>
#include <rir/config-file.h>
#include <rir/rir.h>
#include <vex-frontend-masking.h>
#include <vex-http-client.h>
#include <vex-secret-store.h>

#include <QFile>
#include <QImage>
#include <QMutex>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vex-test-log-lines.h>

using namespace channel_data;
using vex::test::OrbinTvStandIn;
using vex::test::Reply;

namespace {

const QString kChannel = QStringLiteral("orbintv-maker");

using vex::test::LogLines;

class OrbinTvPlatform : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "orbintv");
        LogLines::install();
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
        vex::http::Initializer::startup();
    }
    static void TearDownTestSuite()
    {
        vex::http::Initializer::cleanup();
        vex_log_cleanup();
        rir_shutdown();
    }

    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        orbin = std::make_unique<OrbinTvStandIn>(server);
        const QString base = server.baseUrl();
        deployment =
            std::make_unique<vex::test::TestDeployment>(std::initializer_list<std::pair<const char *, QString>>{
                {"hosts.orbinAccount", base},
                {"hosts.orbinTvApi", base},
                {"hosts.gateway", base},
                {"hosts.orbinStatic", base},
                {"ids.orbinTvClientId", OrbinTvStandIn::clientId()},
                {"hosts.orbinAccountStatic", base},
                {"keys.orbinTvClientSecret", OrbinTvStandIn::clientSecret()},
                {"keys.gatewayHmacKey", QStringLiteral("orbintv-test-key")}});
        orbin->setIngest(QStringLiteral("rtmp://127.0.0.1:1935/live"));
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
        VEXPlatformOrbinTV::removeSavedToken();
        VEXAlertView::setRunHook([this](VEXAlertView *view) {
            alerts << view->messageLabel()->text();
            QTimer::singleShot(0, view, [view] { view->done(int(QDialogButtonBox::Ok)); });
        });
        platform.reset(static_cast<VEXPlatformOrbinTV *>(vex_create_platform(VEXServiceType::OrbinTV)));
        ASSERT_NE(platform, nullptr);
        const QVariantMap record{{g_channelUUID, kChannel},
                                 {g_data_type, 1},
                                 {g_channelName, QStringLiteral("ORBIN TV")},
                                 {g_fixPlatformName, QStringLiteral("ORBIN TV")},
                                 {g_subChannelId, OrbinTvStandIn::firstChannelId()},
                                 {g_nickName, OrbinTvStandIn::firstChannelName()},
                                 {g_channelCookie, OrbinTvStandIn::cookie()},
                                 {g_channelStatus, int(Valid)}};
        store->setChannelData(kChannel, record);
        platform->setInitData(record);
    }

    void TearDown() override
    {
        if (HasFailure())
            for (const QString &line : LogLines::joined().split(QLatin1Char('\n')))
                std::printf("log: %s\n", qUtf8Printable(line));
        VEXAlertView::setRunHook({});
        platform.reset();
        VEXPlatformOrbinTV::removeSavedToken();
        SetGlobalConfig(nullptr);
        config_close(global);
        store->clearAll();
        deployment.reset();
        orbin.reset();
        server.stop();
    }

    QList<QVariantMap> signIn()
    {
        std::optional<QList<QVariantMap>> answer;
        platform->getAuth(
            QStringLiteral("ORBIN TV"), platform->getInitData(),
            [&answer](const QList<QVariantMap> &records) { answer = records; }, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
        return answer.value_or(QList<QVariantMap>());
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    vex::test::StandInServer server;
    std::unique_ptr<OrbinTvStandIn> orbin;
    std::unique_ptr<vex::test::TestDeployment> deployment;
    std::unique_ptr<VEXPlatformOrbinTV> platform;
    QStringList alerts;
};

} // namespace

// A scheduled live's times are whole milliseconds; a number no 64 bits hold reads as no time
// (it was cast as it came: undefined, and the lowest time on this machine).
TEST(OrbinTvRecords, AScheduledLivesTimesAreTheWholeMillisecondsTheyHoldOrNone)
{
    const struct
    {
        QJsonValue given;
        qint64 read;
    } cases[] = {{1767225600123.9, 1767225600123},
                 {-5.5, -5},
                 {1e300, 0},
                 {-1e300, 0},
                 {9.3e18, 0},
                 {-9223372036854775808.0, INT64_MIN},
                 {QStringLiteral("12"), 0},
                 {QJsonValue(), 0}};
    for (const auto &c : cases) {
        const VEXPlatformOrbinTV::RazeInfo live(QJsonObject{{"startDate", c.given}, {"endDate", c.given}});
        EXPECT_EQ(live.startDate, c.read) << c.given.toDouble();
        EXPECT_EQ(live.endDate, c.read) << c.given.toDouble();
    }
}

TEST_F(OrbinTvPlatform, TheLoginCookiesSignInAndTheChannelsBecomeRecords)
{
    const QList<QVariantMap> records = signIn();
    ASSERT_EQ(records.size(), 2);
    const QStringList ids{OrbinTvStandIn::firstChannelId(), OrbinTvStandIn::secondChannelId()};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(records.at(i).value(g_subChannelId).toString(), ids.at(i));
        EXPECT_EQ(records.at(i).value(g_channelStatus).toInt(), int(Valid));
        EXPECT_EQ(records.at(i).value(g_channelToken).toString(), platform->getToken().accessToken);
        EXPECT_TRUE(QFileInfo::exists(records.at(i).value(g_userIconCachePath).toString()));
        EXPECT_EQ(records.at(i).value(g_channelCookie).toString(), OrbinTvStandIn::cookie());
    }
    EXPECT_TRUE(platform->isPrimary());
    EXPECT_EQ(platform->getToken().expiresIn, 3600) << "a decimal text";
    EXPECT_EQ(platform->getNickName(), OrbinTvStandIn::nickName());
    // The profile comes from the account service's static host, asked for the Orbin TV service.
    const auto profiles = orbin->requests("GET", "/getProfile.orb");
    ASSERT_FALSE(profiles.isEmpty());
    EXPECT_EQ(profiles.first().queryValue(QStringLiteral("svc")), QStringLiteral("orbin_tv"));

    // The code came through one followed script redirect; the token request carried the client's values.
    EXPECT_EQ(orbin->requests("GET", "/oauth2.0/authorize").size(), 1);
    EXPECT_EQ(orbin->requests("GET", "/oauth2.0/confirm").size(), 1);
    const auto token = orbin->requests("GET", "/oauth2.0/token");
    ASSERT_EQ(token.size(), 1);
    EXPECT_EQ(token.first().queryValue("client_id"), OrbinTvStandIn::clientId());
    EXPECT_TRUE(token.first().queryValue("code").startsWith("otv-code-"));

    // The token lives in the credential store only, and no log line holds a secret.
    QByteArray saved;
    ASSERT_TRUE(vex::vex_secret_read(QStringLiteral("orbintv/token"), &saved));
    EXPECT_TRUE(saved.contains(platform->getToken().accessToken.toUtf8()));
    EXPECT_FALSE(config_has_user_value(global, "OrbinTVToken", "access_token"));
    const QString log = LogLines::joined();
    EXPECT_FALSE(log.contains(OrbinTvStandIn::clientSecret()));
    EXPECT_FALSE(log.contains(platform->getToken().accessToken));
    EXPECT_FALSE(log.contains(QStringLiteral("otv-aut")));

    // Another platform object of the account shares the primary one's token when its record changes.
    std::unique_ptr<VEXPlatformOrbinTV> other(
        static_cast<VEXPlatformOrbinTV *>(vex_create_platform(VEXServiceType::OrbinTV)));
    other->onInitDataChanged();
    EXPECT_EQ(other->getToken().accessToken, platform->getToken().accessToken);
    EXPECT_EQ(other->getNickName(), OrbinTvStandIn::nickName());
}

TEST_F(OrbinTvPlatform, RedirectsAreBoundedAndStayOnTheAccountHosts)
{
    struct Case
    {
        const char *name;
        QString redirect;
    };
    const QString base = server.baseUrl();
    const QList<Case> cases{
        // Another host would receive the login cookies.
        {"other host", QStringLiteral("https://collector.example/steal?next=1")},
        // The account host, but a redirect that never ends.
        {"endless", base + QStringLiteral("/oauth2.0/authorize?again=1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.route("GET", "/oauth2.0/authorize",
                     Reply::withStatus(200, ("<script>location.replace('" + c.redirect + "');</script>").toUtf8()));
        const QList<QVariantMap> records = signIn();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first().value(g_channelStatus).toInt(), int(Error));
        EXPECT_EQ(records.first().value(g_channelSreLoginFailed).toString(), QStringLiteral("Get Code Failed"));
        EXPECT_LE(orbin->requests("GET", "/oauth2.0/authorize").size(), VEXPlatformOrbinTV::kMaxCodeRedirects + 1);
        EXPECT_TRUE(orbin->requests("GET", "/oauth2.0/token").isEmpty());
    }
}

TEST_F(OrbinTvPlatform, LoginCookiesTravelOnlyOverHttpsOrToLoopback)
{
    const QList<std::pair<const char *, bool>> cases{{"https://api.orbintv.example/x", true},
                                                     {"http://api.orbintv.example/x", false},
                                                     {"http://static.orbin.example/a.png", false},
                                                     {"http://127.0.0.1:8080/x", true},
                                                     {"http://localhost/x", true},
                                                     {"ftp://127.0.0.1/x", false}};
    for (const auto &[url, allowed] : cases)
        EXPECT_EQ(VEXPlatformOrbinTV::mayCarryCookies(QUrl(QString::fromLatin1(url))), allowed) << url;
    // The requests to the stand-in carried them.
    signIn();
    const auto list = orbin->requests("GET", "/api/open/raze/infra/broadcaster/channels/auth");
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list.first().header("Cookie").contains("OID_AUT=otv-aut"));
}

TEST_F(OrbinTvPlatform, AClearTextTokenOfAnOlderReleaseMovesIntoTheCredentialStore)
{
    config_set_string(global, "OrbinTVToken", "access_token", "old-access");
    config_set_string(global, "OrbinTVToken", "refresh_token", "old-refresh");
    config_set_string(global, "OrbinTVToken", "token_type", "bearer");
    config_set_int(global, "OrbinTVToken", "expires_in", 1200);
    config_save(global);

    const VEXPlatformOrbinTV::Token token = VEXPlatformOrbinTV::loadSavedToken();
    EXPECT_EQ(token.accessToken, QStringLiteral("old-access"));
    EXPECT_EQ(token.expiresIn, 1200);
    QFile file(folder.filePath("global.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("old-access")) << "removed from the file on disk";
    EXPECT_EQ(VEXPlatformOrbinTV::loadSavedToken().accessToken, QStringLiteral("old-access")) << "from the store now";

    // A failed code step falls back to it and still lists the channels.
    server.route("GET", "/oauth2.0/authorize", Reply::withStatus(500, "down"));
    const QList<QVariantMap> records = signIn();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.first().value(g_channelToken).toString(), QStringLiteral("old-access"));
}

TEST_F(OrbinTvPlatform, TheScheduleWindowIsTheServicesWallClockWhateverTheLocalZone)
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    tzset();
    // 2024-05-01 14:50 UTC is 23:50 in Seoul: 30 minutes ahead cross midnight.
    const qint64 at = QDateTime(QDate(2024, 5, 1), QTime(14, 50), Qt::UTC).toSecsSinceEpoch();
    EXPECT_EQ(VEXPlatformOrbinTV::koreanTimeText(at), QStringLiteral("2024-05-01T23:50:00+09:00"));
    EXPECT_EQ(VEXPlatformOrbinTV::koreanTimeText(at + 1800), QStringLiteral("2024-05-02T00:20:00+09:00"));
    if (zone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();

    orbin->setLives({QJsonObject{{"oliveId", 77},
                                 {"title", "Booked live"},
                                 {"startDate", double(QDateTime::currentMSecsSinceEpoch() + 600000)},
                                 {"thumbnailImageUrl", server.baseUrl() + "/orbintv-images/t.png?type=a"}}});
    std::optional<QList<VEXPlatformOrbinTV::RazeInfo>> lives;
    platform->getScheLives(
        VEXPlatformOrbinTV::LivesCallback([&lives](bool ok, const QList<VEXPlatformOrbinTV::RazeInfo> &list) {
            lives = ok ? list : QList<VEXPlatformOrbinTV::RazeInfo>();
        }),
        nullptr, false, false, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lives.has_value(); }, 10000));
    ASSERT_EQ(lives->size(), 1);
    EXPECT_EQ(lives->first().oliveId, 77);
    EXPECT_TRUE(lives->first().isScheRaze);
    EXPECT_TRUE(lives->first().thumbnailImageUrl.endsWith("?type=a?type=f880_495"));
    EXPECT_TRUE(QFileInfo::exists(lives->first().localThumbnailPath));
    const auto request = orbin->requests("GET", "/vexil_pc/orblive/channels/otv-ch-1/lives");
    ASSERT_EQ(request.size(), 1);
    // The offset's plus sign arrives encoded, never as a space.
    const QByteArray query = request.first().query;
    EXPECT_TRUE(query.contains("%2B09%3A00&toDate=")) << query.constData();
    EXPECT_TRUE(request.first().queryValue("toDate").endsWith("+09:00")) << query.constData();
}

TEST_F(OrbinTvPlatform, AFailedThumbnailUploadReportsALocalFailureAndCreatesNoLive)
{
    const QString thumbnail = folder.filePath("thumb.png");
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::cyan);
    ASSERT_TRUE(picture.save(thumbnail));
    orbin->answer("POST", "/api/open/raze/infra/broadcaster/channels/", Reply::json(R"({"code":"Storage"})", 500));
    platform->getRazeInfo()->localThumbnailPath = thumbnail;
    std::optional<std::pair<bool, int>> result;
    platform->immediateStart([&result](bool ok, int code) { result = {ok, code}; }, false, false, false, QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    EXPECT_FALSE(result->first);
    EXPECT_EQ(result->second, -10000);
    EXPECT_TRUE(alerts.isEmpty()) << "the caller gets the failure; no alert";
    EXPECT_EQ(orbin->livesCreated(), 0);
    EXPECT_TRUE(orbin->quickStarts().isEmpty());

    // Without a thumbnail the quick start sends the text "null".
    orbin->clearAnswers();
    platform->getRazeInfo()->localThumbnailPath.clear();
    result.reset();
    platform->immediateStart([&result](bool ok, int code) { result = {ok, code}; }, false, false, false, QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    EXPECT_TRUE(result->first);
    ASSERT_EQ(orbin->quickStarts().size(), 1);
    EXPECT_EQ(orbin->quickStarts().first().value("thumbnailImageUrl"), QJsonValue(QStringLiteral("null")));
    EXPECT_GT(platform->getRazeId(), 0);
    EXPECT_TRUE(store->getChannelInfo(kChannel)
                    .value(g_shareUrl)
                    .toString()
                    .endsWith(QStringLiteral("/lives/%1").arg(platform->getRazeId())));
}

// A stream-information failure while preparing calls back first; the start
// record with its reason follows.
TEST_F(OrbinTvPlatform, AFailedStreamInformationCallsBackBeforeItsStartRecord)
{
    VEXPlatformApi::instance()->setRazeStatus(1);
    const auto idle = qScopeGuard([] { VEXPlatformApi::instance()->setRazeStatus(0); });
    orbin->answer("GET", "/vexil_pc/orblive/channels/", Reply::json(R"({"code":"Storage"})", 500));
    LogLines::clear();
    std::optional<bool> ok;
    bool recordBefore = true;
    platform->updateRazeInfo(
        {}, -1, false, QStringLiteral("Title"), QString(),
        [&](bool done, int) {
            ok = done;
            EXPECT_TRUE(LogLines::settle());
            recordBefore = !LogLines::matching("Orbin TV start live failed").isEmpty();
        },
        QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok.has_value(); }, 10000));
    EXPECT_FALSE(*ok);
    EXPECT_FALSE(recordBefore) << "the call-back comes first";
    EXPECT_TRUE(LogLines::waitFor("Orbin TV start live failed"));
}

// The uploaded image's address is whole in the region log and masked, with the
// channel's name, in the general log.
TEST_F(OrbinTvPlatform, AnUploadedImagesAddressIsMaskedOnlyInTheGeneralLog)
{
    const QString thumbnail = folder.filePath("upload.png");
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    ASSERT_TRUE(picture.save(thumbnail));
    LogLines::clear();
    platform->getRazeInfo()->localThumbnailPath = thumbnail;
    std::optional<bool> ok;
    platform->immediateStart([&ok](bool done, int) { ok = done; }, false, false, false, QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok.has_value(); }, 10000));
    EXPECT_TRUE(*ok);
    const QString url = platform->getRazeInfo()->thumbnailImageUrl;
    ASSERT_FALSE(url.isEmpty());
    ASSERT_TRUE(LogLines::settle());
    const QStringList every = LogLines::matching("Orbin TV upload image success");
    const QStringList general = LogLines::matching("Orbin TV upload image success", LogLines::Scope::GeneralOnly);
    ASSERT_EQ(every.size(), 2);
    ASSERT_EQ(general.size(), 1);
    const QString region = every.at(0) == general.at(0) ? every.at(1) : every.at(0);
    EXPECT_TRUE(region.contains(url)) << qUtf8Printable(region);
    EXPECT_TRUE(region.contains(OrbinTvStandIn::firstChannelName())) << qUtf8Printable(region);
    EXPECT_FALSE(general.at(0).contains(url)) << qUtf8Printable(general.at(0));
    EXPECT_TRUE(general.at(0).contains(vex_masking_person_info(url))) << qUtf8Printable(general.at(0));
}

TEST_F(OrbinTvPlatform, AnExpiredLoginMarksTheChannelAndRemovesTheToken)
{
    VEXPlatformOrbinTV::saveToken(VEXPlatformOrbinTV::Token(QJsonObject{{"access_token", "kept"}}));
    orbin->answer("GET", "/vexil_pc/orblive/channels/", Reply::json(R"({"code":"Unauthorized"})", 401));
    QSignalSpy expired(store, &VEXChannelDataAPI::channelExpired);
    QSignalSpy closeDialogs(platform.get(), &VEXPlatformOrbinTV::closeDialogByExpired);
    QSignalSpy failed(platform.get(), &VEXPlatformOrbinTV::apiRequestFailed);
    std::optional<int> code;
    platform->getStreamInfo([&code](bool, bool, int value) { code = value; }, "Orbin TV get stream key", false,
                            QStringLiteral("FailedBecauseConnection"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return code.has_value(); }, 10000));
    EXPECT_EQ(*code, int(VEXErrorHandler::COMMON_TOKEN_EXPIRED_ERROR));
    EXPECT_EQ(alerts.size(), 1);
    ASSERT_EQ(expired.size(), 1);
    EXPECT_EQ(expired.first().at(0).toString(), kChannel);
    EXPECT_FALSE(expired.first().at(1).toBool()) << "the user already answered the alert";
    EXPECT_EQ(closeDialogs.size(), 1);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed.first().at(0).toBool());
    QByteArray saved;
    EXPECT_FALSE(vex::vex_secret_read(QStringLiteral("orbintv/token"), &saved));
}

TEST_F(OrbinTvPlatform, AScheduledLiveOpensOnceTheStreamIsPublishing)
{
    orbin->setPublishing({false, false, true});
    platform->getRaze()->razeId = 77;
    std::optional<std::pair<bool, int>> result;
    platform->scheduleStart([&result](bool ok, int code) { result = {ok, code}; }, false, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 15000));
    EXPECT_TRUE(result->first);
    EXPECT_EQ(orbin->streamInfoRequests(), 3);
    const auto opens = orbin->requests("POST", "/vexil_pc/orblive/lives/77/open");
    ASSERT_EQ(opens.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(opens.first().body).object(), QJsonObject()) << "an empty object";
    const auto infos = orbin->requests("GET", "/vexil_pc/orblive/channels/otv-ch-1");
    ASSERT_EQ(infos.size(), 3);
    EXPECT_GE(opens.first().receivedAtMs - infos.first().receivedAtMs, 1900) << "a check every second";
    EXPECT_FALSE(orbin->requests("GET", "/api/open/raze/infra/broadcaster/lives/77/commentOptions").isEmpty());
    EXPECT_EQ(platform->getWebChatParams().value("ticket").toString(), QStringLiteral("ticket-77"));
    EXPECT_FALSE(platform->getWebChatParams().value("disable").toBool());

    // Comment options that cannot be read close the opened live again.
    orbin->answer("GET", "/api/open/raze/infra/broadcaster/lives/", Reply::json(R"({"code":"LiveNotFound"})", 404));
    result.reset();
    platform->scheduleStart([&result](bool ok, int code) { result = {ok, code}; }, false, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 15000));
    EXPECT_FALSE(result->first);
    EXPECT_EQ(result->second, int(VEXErrorHandler::CHANNEL_ORBINTV_LIVENOTFOUND));
    EXPECT_EQ(orbin->requests("POST", "/vexil_pc/orblive/lives/77/close").size(), 1);
    EXPECT_TRUE(store->getChannelInfo(kChannel).value(g_shareUrl).toString().isEmpty());
}

// A stream the service never sees publishing ends the scheduled start after
// the first check and fifteen retries a second apart; a start without a live
// id sends nothing.
TEST_F(OrbinTvPlatform, AStreamThatNeverPublishesEndsTheScheduledStartAfterItsRetries)
{
    LogLines log;
    orbin->setPublishing({false});
    platform->getRaze()->razeId = 78;
    std::optional<std::pair<bool, int>> result;
    platform->scheduleStart([&result](bool ok, int code) { result = {ok, code}; }, false, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 40000));
    EXPECT_FALSE(result->first);
    EXPECT_EQ(result->second, -10000);
    EXPECT_EQ(orbin->streamInfoRequests(), 16);
    EXPECT_TRUE(orbin->requests("POST", "/vexil_pc/orblive/lives/78/open").isEmpty());
    EXPECT_TRUE(log.waitFor("Orbin TV stream is not publishing, wait 5s and retry"));
    // The failure's line may follow the answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log.matching("Orbin TV start live failed").isEmpty(); }, 5000));
    EXPECT_TRUE(alerts.isEmpty()) << "a time-out shows no alert";

    // No live recorded: the open reports (false, 0) without a request.
    orbin->setPublishing({true});
    platform->getRaze()->razeId = -1;
    result.reset();
    platform->scheduleStart([&result](bool ok, int code) { result = {ok, code}; }, false, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    EXPECT_EQ(*result, std::make_pair(false, 0));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !log.matching("Orbin TV open live failed, live id invalid").isEmpty(); }, 5000));
    EXPECT_TRUE(orbin->requests("POST", "/vexil_pc/orblive/lives/").isEmpty()) << "no live was opened";
}

TEST_F(OrbinTvPlatform, AStatusCheckReadsTheCountsAndALiveClosedOnTheServiceEndsTheBroadcast)
{
    // Without an opened live nothing is asked.
    std::optional<bool> answered;
    platform->razeStatus([&answered](bool ok, qint64, qint64, qint64, bool) { answered = ok; });
    ASSERT_TRUE(answered.has_value());
    EXPECT_FALSE(*answered);
    EXPECT_TRUE(orbin->requests({}, "/vexil_pc/orblive/lives/").isEmpty());

    platform->getRaze()->razeId = 44;
    platform->getRaze()->ticketId = QStringLiteral("ticket-44");
    std::optional<std::tuple<qint64, qint64, qint64, bool>> counts;
    platform->razeStatus([&counts](bool ok, qint64 views, qint64 likes, qint64 comments, bool closed) {
        if (ok)
            counts = {views, likes, comments, closed};
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts.has_value(); }, 10000));
    EXPECT_EQ(*counts, std::make_tuple(qint64(12), qint64(4), qint64(2), false));
    EXPECT_EQ(store->getChannelInfo(kChannel).value(g_viewers).toString(), QStringLiteral("12"));
    const auto status = orbin->requests("GET", "/vexil_pc/orblive/lives/44/status");
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.first().header("ticket"), "ticket-44");
    EXPECT_EQ(status.first().header("lang"), "ko");

    // A running live changes nothing; one closed on the service ends the broadcast after its alert,
    // through the platform manager, the platforms' host.
    ASSERT_EQ(VEXPlatformBase::host(), VEXPlatformApi::instance());
    QSignalSpy stop(store, &VEXChannelDataAPI::toStopBroadcast);
    platform->onCheckStatus();
    QTest::qWait(500);
    EXPECT_TRUE(stop.isEmpty());
    EXPECT_EQ(platform->getRazeId(), 44);
    orbin->setClosed(true);
    platform->onCheckStatus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stop.isEmpty(); }, 10000));
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(platform->getRazeId(), -1) << "the live is dropped";
}
