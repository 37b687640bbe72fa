// The Tribu platform against a loopback stand-in of Tribu's OAuth and open
// API: the first sign-in's code exchange and community list, the refresh that
// answers without a token, the live create with its query encoded and its
// refusals, the live off of a prepare that failed elsewhere and of the end,
// and log lines without codes or tokens.
#include "../../tests/golive-test-support.h"
#include "../../youtube/tests/youtube-test-support.h"

#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXEdits.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformTribu.h>
#include <VEXPlatformVexil.h>
#include <tribu-replies.h>
#include <tribu/VEXRazeInfoTribu.h>
#include <channel-data.h>
#include <vex-platform-registry.h>
#include <vex_channel_const.h>

#include <vex-studio-screenshot.h>
#include <vex-tribu-stand-in.h>

#include <liblog.h>
#include <vex-http-client.h>
#include <rir/rir.h>

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMutex>
#include <QTest>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <vex-test-log-lines.h>

using namespace channel_data;
using vex::test::Reply;
using vex::test::TribuStandIn;

namespace {

// The store's id for the test community. It differs from the community's key "makers", which is
// the one sent to Tribu as tribu_key.
const QString kChannel = QStringLiteral("tribu-makers");

using vex::test::LogLines;

class TribuPlatform : public ::testing::Test
{
protected:
    // Runs once for the tests of this fixture. The plain TEST cases at the top and the bottom of
    // the namespace don't go through it.
    static void SetUpTestSuite()
    {
        // A failed ASSERT returns from this function at once, so the log, the error table and the
        // HTTP client are not started when the resources fail to load.
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "tribu");
        LogLines::install();
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
        vex::http::Initializer::startup();
    }
    static void TearDownTestSuite()
    {
        // Shuts down in the reverse of the start order, so the HTTP client goes while logging
        // still works.
        vex::http::Initializer::cleanup();
        vex_log_cleanup();
        rir_shutdown();
    }

    void SetUp() override
    {
        ASSERT_TRUE(tribu.start());
        // Both the sign-in host and the API host point at the same server, so its single request
        // list shows the order of token calls and API calls. The create test compares that list as
        // a whole.
        deployment =
            std::make_unique<vex::test::TestDeployment>(std::initializer_list<std::pair<const char *, QString>>{
                {"hosts.tribuAuth", tribu.baseUrl()},
                {"hosts.tribuApi", tribu.baseUrl()},
                {"ids.tribuClientId", TribuStandIn::clientId()},
                {"keys.tribuClientSecret", TribuStandIn::clientSecret()}});
        tribu.setPublishUrl(QStringLiteral("rtmp://127.0.0.1:1935/live"));
        // Alerts are recorded by text and closed with OK, so no test waits for a click. The zero
        // timer lets done() run on a later turn of the event loop rather than inside the hook, and
        // with the view as its context it is dropped if the view goes first.
        VEXAlertView::setRunHook([this](VEXAlertView *view) {
            alerts << view->messageLabel()->text();
            QTimer::singleShot(0, view, [view] { view->done(int(QDialogButtonBox::Ok)); });
        });
        // The factory's result is cast without a check, so the service type asked for must be the
        // one that makes a VEXPlatformTribu. The unique_ptr owns it from here.
        platform.reset(static_cast<VEXPlatformTribu *>(vex_create_platform(VEXServiceType::Tribu)));
        ASSERT_NE(platform, nullptr);
    }

    void TearDown() override
    {
        // The collected log is printed for a failed test only, which keeps passing runs quiet.
        if (HasFailure())
            for (const QString &line : LogLines::joined().split(QLatin1Char('\n')))
                std::printf("log: %s\n", qUtf8Printable(line));
        // The hook captures this fixture, so it must be gone before the fixture is. The platform
        // is destroyed next, while the store's records, the deployment and the server are still
        // there.
        VEXAlertView::setRunHook({});
        platform.reset();
        store->clearAll();
        deployment.reset();
        tribu.stop();
    }

    // A community channel of a signed-in account, its token fresh.
    void storeCommunity(const QString &access = QStringLiteral("old-access"),
                        const QString &refresh = QStringLiteral("old+refresh/=&%"))
    {
        // The server is told of the same pair that goes into the record. The default refresh token
        // carries +, /, =, & and %, which would arrive changed or cut short if they were put into
        // a query unencoded.
        tribu.acceptTokens(access, refresh);
        // Created now with 1800 seconds to live, the token counts as valid. A test that wants a
        // refresh request therefore has to force it or go through a call that does.
        const QVariantMap record{{g_channelUUID, kChannel},
                                 {g_data_type, 1},
                                 {g_channelName, QStringLiteral("TRIBU")},
                                 {g_fixPlatformName, QStringLiteral("TRIBU")},
                                 {g_subChannelId, QStringLiteral("makers")},
                                 {g_nickName, QStringLiteral("Makers")},
                                 {g_channelToken, access},
                                 {g_refreshToken, refresh},
                                 {g_expires_in, 1800},
                                 {g_createTime, QDateTime::currentDateTime()},
                                 {g_channelStatus, int(Valid)}};
        // The store and the platform get the same record under the same id, so what the platform
        // renews can be read back from the store through kChannel.
        store->setChannelData(kChannel, record);
        platform->setInitData(record);
    }

    // Turns the callback into a return value by running the event loop until the answer comes. On
    // a timeout the test is marked failed and an empty list is returned, so callers check the size
    // before they read a record.
    QList<QVariantMap> signIn(const QVariantMap &record)
    {
        // An optional tells "not answered yet" from an answer that is an empty list.
        std::optional<QList<QVariantMap>> answer;
        platform->clearTribuInfos();
        platform->getTribuTokenInfo(record, [&answer](const QList<QVariantMap> &records) { answer = records; });
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
        return answer.value_or(QList<QVariantMap>());
    }

    // Waits for the stream key request in the same way as signIn. A timeout fails the test and
    // gives a default RetData.
    VEXErrorHandler::RetData createLive()
    {
        std::optional<VEXErrorHandler::RetData> answer;
        platform->requestRazeStreamKey([&answer](const VEXErrorHandler::RetData &result) { answer = result; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
        return answer.value_or(VEXErrorHandler::RetData());
    }

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    TribuStandIn tribu;
    std::unique_ptr<vex::test::TestDeployment> deployment;
    // Members are destroyed in reverse order of declaration, so the platform goes before the
    // deployment and the deployment before the server even if TearDown did not get that far.
    std::unique_ptr<VEXPlatformTribu> platform;
    // The texts of the alerts shown so far, in order. Tests with several steps clear it in
    // between, so that a count covers one step.
    QStringList alerts;
};

// The sign-in replies as the service nests them; a lifetime near an int's lowest stays the
// lowest (it wrapped round to a token that would never be renewed).
TEST(TribuReplies, TokensAndCommunitiesAreFoundAtAnyDepthAndTheKeptLifetimeNeverWraps)
{
    const VEXTribuTokens tokens =
        vex_tribu_tokens(R"({"data":{"access_token":"a","refresh_token":"r","expires_in":3600}})");
    EXPECT_EQ(tokens.access, "a");
    EXPECT_EQ(tokens.refresh, "r");
    EXPECT_EQ(tokens.lifetime, 3600);
    // The kept lifetime is the reply's lifetime less 1800 seconds, held at INT_MIN: 3600 gives
    // 1800, while -2147482000 less 1800 would be -2147483800, below the lowest int, and so becomes
    // INT_MIN. A number too large for an int and a number sent as text both read as 0, which keeps
    // -1800.
    const struct
    {
        const char *expiresIn;
        int lifetime;
        int kept;
    } cases[] = {{"3600", 3600, 1800},
                 {"-2147483648", INT_MIN, INT_MIN},
                 {"-2147482000", -2147482000, INT_MIN},
                 {"1e12", 0, -1800},
                 {"\"3600\"", 0, -1800}};
    for (const auto &c : cases) {
        // The value is pasted into the JSON as it stands, so the escaped quotes of the last case
        // make it a JSON string and not a number.
        const int lifetime = vex_tribu_tokens(QByteArray(R"({"expires_in":)") + c.expiresIn + "}").lifetime;
        EXPECT_EQ(lifetime, c.lifetime) << c.expiresIn;
        EXPECT_EQ(vex_tribu_kept_lifetime(lifetime), c.kept) << c.expiresIn;
    }
    // The array holds an object and a bare 3. The 3 still yields an entry, with an empty key, so a
    // caller can't take the list's size as the number of usable communities.
    const QList<VEXTribuCommunity> communities =
        vex_tribu_communities(R"({"x":{"tribus":[{"cover":"c","name":"n","tribu_key":7},3]}})");
    ASSERT_EQ(communities.size(), 2);
    EXPECT_EQ(communities.at(0).cover, "c");
    EXPECT_EQ(communities.at(0).name, "n");
    EXPECT_EQ(communities.at(0).key, "7") << "a number as its text";
    EXPECT_TRUE(communities.at(1).key.isEmpty());
}

TEST_F(TribuPlatform, AFirstSignInExchangesTheCodeThenListsTheCommunitiesAsChannels)
{
    // A code with the characters a query must encode.
    const QString code = QStringLiteral("c0de+x/y=z&w%");
    tribu.acceptCode(code);
    const QVariantMap record{{g_channelName, QStringLiteral("TRIBU")}, {g_channelCode, code}};
    const QList<QVariantMap> communities = signIn(record);
    ASSERT_EQ(communities.size(), 3);
    const QStringList keys{"makers", "painters", "cooks"};
    // The records come in the order of the server's list and share one token, because the
    // communities belong to one account.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(communities.at(i).value(g_subChannelId).toString(), keys.at(i));
        EXPECT_EQ(communities.at(i).value(g_channelStatus).toInt(), int(Valid));
        EXPECT_EQ(communities.at(i).value(g_channelToken).toString(), QStringLiteral("tribu-access-1"));
        // The stored lifetime is already shortened: 3600 seconds from the reply leave 1800, so a
        // renewal falls due half an hour before the token really ends.
        EXPECT_EQ(communities.at(i).value(g_expires_in).toInt(), 3600 - 1800);
        EXPECT_TRUE(communities.at(i).value(g_userIconThumbnailUrl).toString().contains("/covers/" + keys.at(i) + "/"));
    }
    const auto exchange = tribu.requestsTo("/oauth2/token").first();
    EXPECT_EQ(exchange.queryValue("code"), code) << "the code arrived whole";
    // The client id and secret travel as HTTP Basic credentials, joined by a colon and encoded in
    // Base64.
    EXPECT_EQ(exchange.header("Authorization"),
              "Basic " + (TribuStandIn::clientId() + ":" + TribuStandIn::clientSecret()).toUtf8().toBase64());
    const auto list = tribu.requestsTo("/v2.1/tribus");
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().queryValue("access_token"), QStringLiteral("tribu-access-1"));

    // An account without communities: one record, empty.
    tribu.setCommunities({});
    tribu.acceptCode(QStringLiteral("second"));
    // The same platform signs in again, so this also shows that the three communities of the first
    // sign-in don't remain in the second answer.
    const QList<QVariantMap> none = signIn({{g_channelName, QStringLiteral("TRIBU")}, {g_channelCode, "second"}});
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none.first().value(g_channelStatus).toInt(), int(Empty));

    // A code the service does not know: one record, expired sign-in or error, with its error.
    const QList<QVariantMap> refused = signIn({{g_channelName, QStringLiteral("TRIBU")}, {g_channelCode, "unknown"}});
    ASSERT_EQ(refused.size(), 1);
    // Either status is accepted here; the failure text below is what has to match exactly.
    EXPECT_TRUE(refused.first().value(g_channelStatus).toInt() == int(Expired) ||
                refused.first().value(g_channelStatus).toInt() == int(Error));
    EXPECT_EQ(refused.first().value(g_channelSreLoginFailed).toString(), QStringLiteral("tribu get token failed"));

    // The covers, which share one file name, land in files of their own.
    for (int i = 0; i < 3; ++i) {
        // The sign-in records are stored under ids made up by the test, because the cover download
        // is static and finds its channels through the store.
        QVariantMap stored = communities.at(i);
        stored.insert(g_channelUUID, QStringLiteral("community-%1").arg(i));
        stored.insert(g_data_type, 1);
        store->setChannelData(stored.value(g_channelUUID).toString(), stored);
    }
    VEXPlatformTribu::getChannelEmblemAsync();
    QSet<QString> covers;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The set is rebuilt on each poll. A channel without a cached cover yet gives the
            // empty default, which is removed, and equal paths collapse into one entry, so a size
            // of 3 means three different files.
            covers.clear();
            for (int i = 0; i < 3; ++i)
                covers.insert(
                    store->getValueOfChannel(QStringLiteral("community-%1").arg(i), g_userIconCachePath, QString()));
            covers.remove(QString());
            return covers.size() == 3;
        },
        20000))
        << covers.size();
    // A path alone could name a file that was never written, so the size is checked as well.
    for (const QString &cover : covers)
        EXPECT_GT(QFileInfo(cover).size(), 0) << cover.toStdString();
    store->clearAll();

    const QString log = LogLines::joined();
    // The authorization code and both tokens of the sign-in are looked for in the log as plain
    // text.
    for (const QString &secret : {code, QStringLiteral("tribu-access-1"), QStringLiteral("tribu-refresh-1")})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

// Success is decided by the token in the reply, not by the HTTP status: a 200 or a 204 without one
// is reported as false, just as a 401 is.
TEST_F(TribuPlatform, ARefreshAnsweredWithoutATokenIsAFailureAndStoresNothing)
{
    storeCommunity();
    struct Case
    {
        const char *name;
        Reply reply;
        bool refreshed;
    };
    const Case cases[] = {
        {"200 without a token", Reply::json(R"({"result":"ok"})"), false},
        {"204", Reply::withStatus(204), false},
        {"401", Reply::json(R"({"error":"invalid_token"})", 401), false},
    };
    for (const Case &c : cases) {
        tribu.setRefreshReply(c.reply);
        std::optional<bool> answer;
        // The true forces the request; the stored token is still fresh and would otherwise be left
        // alone.
        platform->getTribuRefreshTokenInfo([&answer](bool ok) { answer = ok; }, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000)) << c.name;
        EXPECT_EQ(*answer, c.refreshed) << c.name;
        // The old token has to survive a failed refresh, and it is checked after each case because
        // the cases share one stored record.
        EXPECT_EQ(store->getValueOfChannel(kChannel, g_channelToken, QString()), QStringLiteral("old-access"))
            << c.name;
    }
    // A valid token is not refreshed unless forced: answered at once.
    std::optional<bool> answer;
    const int before = tribu.requestsTo("/oauth2/token").size();
    platform->getTribuRefreshTokenInfo([&answer](bool ok) { answer = ok; }, false);
    // No event loop runs between the call and this check, so the callback must have been called
    // directly. Its false means "nothing was refreshed" here, not that a request failed.
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    EXPECT_EQ(tribu.requestsTo("/oauth2/token").size(), before);
}

// A renewed token reaches every Tribu community of the store, and the platform
// manager hears of each record at once, not only through the store's queued signal.
TEST_F(TribuPlatform, ARenewedTokenReachesEveryCommunityAndTellsTheManagerOfEach)
{
    // Takes the place of the platforms' host for one refresh and notes the id of each channel it
    // is told about.
    struct RecordingHost : vex::test::StatusOnlyHost
    {
        void onUpdateChannel(const QString &uuid) override { updated << uuid; }
        QStringList updated;
    };
    storeCommunity();
    const QString second = QStringLiteral("tribu-second");
    // A second community of the same account: a copy of the first with the same tokens, but its
    // own store id and community key.
    QVariantMap other = store->getChannelInfo(kChannel);
    other.insert(g_channelUUID, second);
    other.insert(g_subChannelId, QStringLiteral("painters"));
    store->setChannelData(second, other);

    // The manager, made on first use, installs itself as the platforms' host: it is made before the
    // recording host takes its place.
    VEXPlatformApi::instance();
    // The recording host lives only inside the block below, so the pointer to the host before it
    // is kept and put back afterwards; otherwise later code would call a destroyed object.
    IVEXPlatformHost *previous = VEXPlatformBase::host();
    std::optional<bool> answer;
    QStringList told;
    {
        RecordingHost host;
        platform->getTribuRefreshTokenInfo(
            [&answer, &host, &told](bool ok) {
                answer = ok;
                // The list is copied inside the callback, so it holds just the updates that came
                // before the answer. One that arrived later through the store's queued signal
                // would be missing and fail the comparison.
                told = host.updated;
            },
            true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
    }
    VEXPlatformBase::setHost(previous);
    EXPECT_TRUE(*answer);
    const auto refreshes = tribu.requestsTo("/oauth2/token");
    ASSERT_FALSE(refreshes.isEmpty());
    EXPECT_EQ(refreshes.first().queryValue("refresh_token"), QStringLiteral("old+refresh/=&%"))
        << "the refresh token arrived whole";
    const QString renewed = store->getValueOfChannel(kChannel, g_channelToken, QString());
    EXPECT_NE(renewed, QStringLiteral("old-access"));
    EXPECT_EQ(store->getValueOfChannel(second, g_channelToken, QString()), renewed);
    // The order of the updates is not part of the rule, so they are sorted: "tribu-makers" comes
    // before "tribu-second". The exact match also rules out a channel reported twice.
    told.sort();
    EXPECT_EQ(told, QStringList({kChannel, second})) << told.join(',').toStdString();
}

TEST_F(TribuPlatform, AFailedReplyBecomesItsResultCode)
{
    // The status may be an HTTP status or one of Tribu's own codes, such as 60106. With status 0
    // there was no HTTP reply, and a refused connection and a timeout both come out as 1.
    const struct
    {
        int status;
        QNetworkReply::NetworkError error;
        int result;
    } cases[] = {
        {200, QNetworkReply::NoError, 0},
        {0, QNetworkReply::ConnectionRefusedError, 1},
        {0, QNetworkReply::TimeoutError, 1},
        {400, QNetworkReply::ProtocolInvalidOperationError, 4},
        {401, QNetworkReply::AuthenticationRequiredError, 3},
        {403, QNetworkReply::ContentAccessDenied, 10},
        {60106, QNetworkReply::UnknownContentError, 14},
        {500, QNetworkReply::InternalServerError, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform->getApiResult(c.status, c.error), c.result) << c.status << " " << int(c.error);
}

// The own live service (or the chat page) asks for a Tribu token during a live:
// the platform's own refresh renews it and the new token is posted to the
// service; a refresh the service refuses marks the channel expired with
// Tribu's own text, and the channel is not asked again.
TEST_F(TribuPlatform, TheOwnServicesTokenRequestRenewsAndRelaysTheTokenOrMarksTheChannelExpired)
{
    // The own service gets a server apart from Tribu's, so its request count covers relayed tokens
    // and no sign-in traffic.
    vex::test::StandInServer gateway;
    ASSERT_TRUE(gateway.start());
    gateway.route("POST", "/vexil_pc/vexil-api/raze/0/token", Reply::json(R"({"code":"0"})"));
    // The old deployment is destroyed before the new one is built. With a plain assignment the new
    // one would be built first, and the old one's destructor would run after the new values were
    // set.
    deployment.reset();
    deployment = std::make_unique<vex::test::TestDeployment>(std::initializer_list<std::pair<const char *, QString>>{
        {"hosts.tribuAuth", tribu.baseUrl()},
        {"hosts.tribuApi", tribu.baseUrl()},
        {"hosts.gateway", gateway.baseUrl()},
        {"ids.tribuClientId", TribuStandIn::clientId()},
        {"keys.tribuClientSecret", TribuStandIn::clientSecret()}});
    struct Case
    {
        const char *name;
        bool refused;
    };
    // The refused pass has to come last, because the refresh reply it sets stays on the server and
    // would spoil a renewal after it.
    for (const Case &c : {Case{"renewed", false}, Case{"refused", true}}) {
        SCOPED_TRACE(c.name);
        // Stored again for each pass, since the renewal of the first pass has replaced the old
        // token.
        storeCommunity();
        platform->tokenRefreshState = 0;
        if (c.refused)
            tribu.setRefreshReply(Reply::json(R"({"error":"invalid_grant"})", 401));
        vex::test::RecordingFrontendTable frontend;
        const qsizetype posts = gateway.requests().size();
        std::optional<bool> answer;
        // The platform's token is still fresh, so a request at the token address shows that this
        // path forces the refresh.
        VEXPlatformVexil::instance()->mqttRequestRefreshToken(platform.get(), [&answer](bool ok) { answer = ok; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
        EXPECT_EQ(*answer, !c.refused);
        EXPECT_FALSE(tribu.requestsTo("/oauth2/token").isEmpty()) << "the relay forces the refresh";
        if (!c.refused) {
            EXPECT_EQ(platform->tokenRefreshState, 0);
            EXPECT_NE(store->getChannelStatus(kChannel), int(Expired));
            // The callback may come before the post to the service has arrived, so the post is
            // waited for separately.
            ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.requests().size() > posts; }, 10000));
            const QJsonObject body = QJsonDocument::fromJson(gateway.lastRequest().body).object();
            EXPECT_EQ(body.value("razePlatform").toString(), "TRIBU");
            const QString renewed = store->getValueOfChannel(kChannel, g_channelToken, QString());
            EXPECT_NE(renewed, "old-access");
            EXPECT_EQ(body.value("accessToken").toString(), renewed) << "the new token is relayed";
            EXPECT_TRUE(frontend.toasts.isEmpty()) << frontend.toasts.join('|').toStdString();
            continue;
        }
        // The state stays 0 after a renewal and becomes 2 after a refusal. It is what the second
        // request further down runs into.
        EXPECT_EQ(platform->tokenRefreshState, 2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return store->getChannelStatus(kChannel) == int(Expired); }, 5000));
        ASSERT_EQ(frontend.toasts.size(), 1);
        EXPECT_NE(frontend.toasts.first(), "MQTT.Token.Expired") << "Tribu's own text";
        // That nothing is sent can only be shown by giving a stray post time to arrive before
        // counting.
        QTest::qWait(300);
        EXPECT_EQ(gateway.requests().size(), posts) << "nothing is relayed";
        std::optional<bool> again;
        const qsizetype refreshes = tribu.requestsTo("/oauth2/token").size();
        VEXPlatformVexil::instance()->mqttRequestRefreshToken(platform.get(), [&again](bool ok) { again = ok; });
        // Checked without running the event loop: the answer is given during the call, and the
        // count below shows that no new refresh went out.
        ASSERT_TRUE(again.has_value()) << "a failed channel is answered at once";
        EXPECT_FALSE(*again);
        EXPECT_EQ(tribu.requestsTo("/oauth2/token").size(), refreshes);
    }
}

TEST_F(TribuPlatform, CreatingTheLiveRefreshesFirstEncodesItsQueryAndKeepsTheIngest)
{
    storeCommunity();
    // Contains &, +, %, = and a character outside ASCII. Unencoded, the & would end the parameter
    // after "Tea " and the + would be read as a space.
    const QString description = QStringLiteral("Tea & cake + 100% fun = \u2615");
    platform->setRazeDescription(description);
    const VEXErrorHandler::RetData result = createLive();
    EXPECT_EQ(result.vexilCode, VEXErrorHandler::SUCCESS);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();
    QList<QByteArray> paths;
    // Both hosts are the same server, so this list is the full sequence of calls: the refresh,
    // then the create, and nothing else.
    for (const auto &request : tribu.server().requests())
        paths << request.path;
    EXPECT_EQ(paths, (QList<QByteArray>{"/oauth2/token", "/v2/tribu/raze/create"})) << "the forced refresh first";
    const auto create = tribu.requestsTo("/v2/tribu/raze/create").first();
    EXPECT_EQ(create.queryValue("description"), description) << "the description arrived whole";
    EXPECT_EQ(create.queryValue("tribu_key"), QStringLiteral("makers"));
    // The stored token is read after the create. A request built before the refresh had finished
    // would still carry "old-access" and fail here.
    EXPECT_EQ(create.queryValue("access_token"), store->getValueOfChannel(kChannel, g_channelToken, QString()))
        << "with the refreshed token";
    EXPECT_EQ(QString::fromStdString(platform->data().streamKey), TribuStandIn::streamKey());
    EXPECT_EQ(QString::fromStdString(platform->data().streamServer), QStringLiteral("rtmp://127.0.0.1:1935/live"));
    EXPECT_EQ(platform->getMaxRazeTime(), 120);
    const QJsonObject params = platform->getRazeStartParams();
    EXPECT_EQ(params.value("razeId").toString(), QString::number(TribuStandIn::razeId()));
    EXPECT_EQ(params.value("tribuKey").toString(), QStringLiteral("makers"));
    // The nickname of the community is reported, not its channel name, which is "TRIBU".
    EXPECT_EQ(params.value("simulcastChannel").toString(), QStringLiteral("Makers"));

    // Refusals: the error table's rows; a refused community is the dialog's to tell.
    struct Case
    {
        const char *name;
        Reply reply;
        VEXErrorHandler::ErrCode code;
        bool alert;
    };
    // The first two refusals are known by the result_code in the body alone, while the last also
    // has HTTP status 403. The platform raises an alert for the first two and stays silent for the
    // third.
    const Case cases[] = {
        {"already live", Reply::json(R"({"result_code":60903,"result_data":{"message":"live"}})"),
         VEXErrorHandler::CHANNEL_TRIBU_ALEARD_BOARDCAST, true},
        {"no permission", Reply::json(R"({"result_code":60106})"), VEXErrorHandler::CHANNEL_TRIBU_NO_PERMISSION_ERROR,
         true},
        {"forbidden", Reply::json(R"({"result_code":403})", 403), VEXErrorHandler::CHANNEL_TRIBU_FORBIDDEN_ERROR,
         false},
    };
    for (const Case &c : cases) {
        alerts.clear();
        tribu.setCreateReply(c.reply);
        EXPECT_EQ(createLive().vexilCode, c.code) << c.name;
        // Leaves time for a late alert, so that the count of 0 for the forbidden case means
        // something.
        QTest::qWait(100);
        EXPECT_EQ(alerts.size(), c.alert ? 1 : 0) << c.name;
    }
    EXPECT_TRUE(LogLines::waitFor("subCode: 60903"));
}

TEST_F(TribuPlatform, APrepareThatFailedElsewhereSwitchesTheCreatedLiveOffOnce)
{
    storeCommunity();
    platform->onAllPrepareRaze(false);
    // There is no event to wait for when nothing should happen, so a fixed pause comes before the
    // check.
    QTest::qWait(300);
    EXPECT_TRUE(tribu.requestsTo("/v2/tribu/raze/off").isEmpty()) << "no live was created";

    ASSERT_EQ(createLive().vexilCode, VEXErrorHandler::SUCCESS);
    platform->onAllPrepareRaze(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tribu.requestsTo("/v2/tribu/raze/off").size() == 1; }, 10000));
    // The wait above ends at the first live off; this pause lets a second one show itself.
    QTest::qWait(500);
    const auto off = tribu.requestsTo("/v2/tribu/raze/off");
    ASSERT_EQ(off.size(), 1) << "exactly one live off";
    EXPECT_EQ(off.first().queryValue("raze_id"), QString::number(TribuStandIn::razeId()));
    EXPECT_EQ(off.first().queryValue("tribu_key"), QStringLiteral("makers"));

    // The end switches it off again after a token check that needs no refresh.
    const int refreshes = tribu.requestsTo("/oauth2/token").size();
    platform->onRazeEnded();
    // The server's list is cumulative, so 2 stands for the live off of the failed prepare plus the
    // one of the end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tribu.requestsTo("/v2/tribu/raze/off").size() == 2; }, 10000));
    EXPECT_EQ(tribu.requestsTo("/oauth2/token").size(), refreshes);
    EXPECT_FALSE(platform->isRazeCreated());

    const QString log = LogLines::joined();
    // The create has replaced the first token, so the renewed one is read from the store and
    // looked for as well.
    for (const QString &secret : {QStringLiteral("old-access"), QStringLiteral("old+refresh/=&%"),
                                  store->getValueOfChannel(kChannel, g_channelToken, QString())})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

// Runs the dialog modally and hands it to the step inside its own loop.
int runDialog(VEXRazeInfoTribu &dialog, const std::function<void()> &step)
{
    // The timer is set before exec() and fires inside the dialog's own loop. exec() returns only
    // when the dialog closes, so each step must close it on every path or the test hangs.
    QTimer::singleShot(100, &dialog, step);
    return dialog.exec();
}

TEST_F(TribuPlatform, TheDialogCutsTheDescriptionOnACharacterAndCreatesTheLiveOnOk)
{
    storeCommunity();
    VEXPlatformApi::instance()->setRazeStatus(1);
    {
        VEXRazeInfoTribu dialog(platform.get());
        bool warnedOnce = false;
        QString kept;
        const int result = runDialog(dialog, [&] {
            // 499 letters, then a character of two units: the cut may not split it.
            dialog.editor()->setPlainText(QString(499, QLatin1Char('a')) + QStringLiteral("\U0001F600") +
                                          QString(100, QLatin1Char('b')));
            QTest::qWait(500);
            kept = dialog.editor()->toPlainText();
            // Taken before the click on OK, so that an alert from creating the live can't be
            // counted as the warning about the length.
            warnedOnce = alerts.size() == 1;
            vex::test::saveScreenshot(&dialog, QStringLiteral("tribu_liveinfo_description"));
            QTest::mouseClick(dialog.findChild<QPushButton *>("okButton"), Qt::LeftButton);
            // If the dialog is still open after the wait it is rejected, so the result check fails
            // instead of the loop running on.
            if (!QTest::qWaitFor([&] { return !dialog.isVisible(); }, 20000))
                dialog.reject();
        });
        EXPECT_EQ(kept, QString(499, QLatin1Char('a'))) << "the pair is not split";
        EXPECT_TRUE(warnedOnce) << alerts.join('|').toStdString();
        EXPECT_EQ(result, int(QDialog::Accepted));
        EXPECT_EQ(tribu.requestsTo("/v2/tribu/raze/create").first().queryValue("description"), kept);
        EXPECT_TRUE(platform->isRazeCreated());
    }

    // Already live on Tribu: the alert, and the dialog stays for another try.
    alerts.clear();
    tribu.setCreateReply(Reply::json(R"({"result_code":60903})"));
    {
        VEXRazeInfoTribu dialog(platform.get());
        bool stayed = false;
        runDialog(dialog, [&] {
            QTest::mouseClick(dialog.findChild<QPushButton *>("okButton"), Qt::LeftButton);
            (void)QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 20000);
            QTest::qWait(300);
            // Being visible is not enough for another try: the loading state must have ended too.
            stayed = dialog.isVisible() && !dialog.isLoading();
            dialog.reject();
        });
        EXPECT_TRUE(stayed);
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first(), QStringLiteral("TRIBU channel is already broadcasting."));
    }

    // Forbidden: only the dialog's own alert, then rejected and the channel expired.
    alerts.clear();
    tribu.setCreateReply(Reply::json(R"({"result_code":403})", 403));
    // Watches the store from before the click, so an expiry signalled while the dialog is still
    // open is caught.
    QSignalSpy expired(store, &VEXChannelDataAPI::channelExpired);
    {
        VEXRazeInfoTribu dialog(platform.get());
        const int result = runDialog(dialog, [&] {
            QTest::mouseClick(dialog.findChild<QPushButton *>("okButton"), Qt::LeftButton);
            if (!QTest::qWaitFor([&] { return !dialog.isVisible(); }, 20000))
                dialog.reject();
        });
        EXPECT_EQ(result, int(QDialog::Rejected));
    }
    // Exactly one alert: the platform shows none for this refusal, so a second would mean that
    // both had spoken.
    EXPECT_EQ(alerts.size(), 1);
    ASSERT_EQ(expired.count(), 1);
    EXPECT_EQ(expired.first().first().toString(), kChannel);
    // The status belongs to the shared VEXPlatformApi instance and would carry over into later
    // tests.
    VEXPlatformApi::instance()->setRazeStatus(0);
}

// The dialog wears its own style: while streaming the description is grey
// and read-only; Return confirms through OK, the default button; OK and
// Cancel each write their UI-step record.
TEST_F(TribuPlatform, TheDialogsReturnKeyConfirmsAndItsButtonsAreRecordedAndAStreamingDescriptionIsGreyAndReadOnly)
{
    storeCommunity();
    // What is set as the title is what the dialog shows in its description editor, as checked
    // below.
    platform->setTitle("Stored description");
    struct Case
    {
        const char *name;
        bool streaming;
        bool pressReturn;
        int result;
        const char *record;
    };
    for (const Case &c :
         {Case{"Return while idle", false, true, int(QDialog::Accepted), "Tribu liveinfo OK Button Click"},
          Case{"Cancel while streaming", true, false, int(QDialog::Rejected), "Tribu liveinfo Cancel Button Click"}}) {
        SCOPED_TRACE(c.name);
        store->setBroadcastState(c.streaming ? 4 : 0);
        // The store takes the state on its own thread; the dialog reads it when it is made.
        ASSERT_TRUE(QTest::qWaitFor([&] { return store->isLiving() == c.streaming; }, 5000));
        // Emptied for each case, so that the count of 1 at the end covers this dialog's clicks
        // only.
        LogLines::clear();
        VEXRazeInfoTribu dialog(platform.get());
        QString styleSheet;
        QString textColor;
        const int result = runDialog(dialog, [&] {
            auto *ok = dialog.findChild<QPushButton *>("okButton");
            EXPECT_TRUE(ok->isDefault());
            EXPECT_EQ(ok->isEnabled(), !c.streaming);
            EXPECT_EQ(dialog.editor()->property("readonly").toBool(), c.streaming);
            // Style and colour are read while the dialog is open and checked after it has closed.
            styleSheet = dialog.content()->styleSheet();
            // The text's colour in the editor's state: grey only while streaming.
            textColor = dialog.editor()
                            ->palette()
                            .color(dialog.editor()->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text)
                            .name();
            EXPECT_EQ(dialog.editor()->toPlainText(), "Stored description");
            vex::test::saveScreenshot(&dialog,
                                      QStringLiteral("tribu_liveinfo_%1").arg(c.streaming ? "streaming" : "idle"));
            if (c.pressReturn) {
                // The focus goes to the content area because a text editor would take Return as a
                // line break and it would not reach the default button.
                dialog.content()->setFocus();
                QTest::keyClick(dialog.content(), Qt::Key_Return);
            } else {
                QTest::mouseClick(dialog.findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
            }
            if (!QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000))
                dialog.reject();
        });
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(styleSheet.contains("#plainTextEdit[readonly=\"true\"]")) << "the dialog wears its own style";
        // Compares two truths, so it fails both when the streaming text isn't grey and when the
        // idle text is.
        EXPECT_EQ(textColor == QLatin1String("#666666"), c.streaming) << textColor.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return LogLines::countNow(QString::fromLatin1(c.record)) == 1; }, 5000));
    }
    store->setBroadcastState(0);
}

// The dialog has the common live-information size; the description editor,
// 555 by 120, sits beside its label, which lines up with the editor's first line.
TEST_F(TribuPlatform, TheDialogHasTheCommonSizeAndItsLabelLinesUpWithTheEditor)
{
    storeCommunity();
    // Adds nothing to the base dialog but its constructors, so its size is the common one to
    // compare with.
    struct PlainDialog : VEXRazeInfoBase
    {
        using VEXRazeInfoBase::VEXRazeInfoBase;
    };
    QSize common;
    {
        PlainDialog plain(platform.get());
        common = plain.size();
    }
    VEXRazeInfoTribu dialog(platform.get());
    auto *label = dialog.findChild<QLabel *>("describeLabel");
    ASSERT_NE(label, nullptr);
    // The English text: the test runs without the locale files.
    label->setText(QStringLiteral("Description"));
    // Shown without exec(), since only the geometry is read. Positions are reliable once the
    // window is exposed and the layout has settled.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(200);
    EXPECT_EQ(dialog.size(), common);
    // 555 by 120 inside its inner spacing.
    EXPECT_EQ(dialog.editor()->width(), 555 + 9);
    EXPECT_EQ(dialog.editor()->height(), 120 + 5);
    // Label and editor may have different parents, so both positions are mapped into the content
    // widget before they are compared.
    const QPoint labelAt = label->mapTo(dialog.content(), QPoint());
    const QPoint editorAt = dialog.editor()->mapTo(dialog.content(), QPoint());
    EXPECT_EQ(labelAt.y() - editorAt.y(), 11) << "beside the editor's first line";
    // The + 1 allows the label to end exactly where the editor begins: with the editor at 100, a
    // right edge at 100 passes and one at 101 fails.
    EXPECT_LT(labelAt.x() + label->width(), editorAt.x() + 1) << "the label stays left of the editor";
    EXPECT_LE(editorAt.x() + dialog.editor()->width(), dialog.content()->width() - 25) << "the editor fits";
    vex::test::saveScreenshot(&dialog, QStringLiteral("tribu_liveinfo_layout"));
    dialog.close();
}

// Works on bare platform objects without the fixture, so no stored channel or server takes part.
// The argument of initRazeInfo decides: false keeps the titles, true clears them on every Tribu
// platform alive, not just the one it is called on.
TEST(TribuTitles, ARefreshFromTheRefreshMenuClearsTheTitleOfEveryTribuChannel)
{
    VEXPlatformTribu first;
    VEXPlatformTribu second;
    first.setTitle("Morning live");
    second.setTitle("Evening live");
    first.initRazeInfo(false);
    EXPECT_EQ(first.title, "Morning live") << "an ordinary refresh keeps what was entered";
    EXPECT_EQ(second.title, "Evening live");
    {
        // A channel that comes and goes before the clearing call. The call must reach the two
        // living platforms and not touch this destroyed one.
        VEXPlatformTribu gone;
    }
    second.initRazeInfo(true);
    // The call was made on the second platform, so the empty title here shows that it reached the
    // first as well.
    EXPECT_TRUE(first.title.empty());
    EXPECT_TRUE(second.title.empty());
}

} // namespace
