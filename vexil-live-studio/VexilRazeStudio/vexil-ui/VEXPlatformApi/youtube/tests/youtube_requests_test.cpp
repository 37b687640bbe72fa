// The YouTube platform's requests against the loopback YouTube stand-in: the
// token refresh before a request, the failure log, the masked logs, the
// schedule list and its order, and the new broadcast's chain.
#include "youtube-test-support.h"

#include <golive-test-support.h>

#include <VEXAPIYoutube.h>
#include <VEXPlatformVexil.h>
#include <VEXPlatformYoutube.h>
#include <vex-platform-registry.h>
#include <youtube-constants.h>

#include <vex-http-client.h>
#include <vex-youtube-stand-in.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

#include <memory>

namespace {

using vex::test::YoutubeStandIn;

const QString kUuid = QStringLiteral("yt-channel");
// The slash, plus and equals sign are characters that URL and form encoding treat specially, so
// the first test can tell whether the token reaches the token endpoint unchanged.
const QString kRefresh = QStringLiteral("1//0refresh/with+plus=");

class YoutubeRequests : public testing::Test
{
protected:
    // Logging is set up once for the suite, not per test, which is why a line logged by one test
    // can still arrive during the next and tests that count lines clear the log first.
    static void SetUpTestSuite() { vex_log_init("p", "", "k", "", "2.0.2.271", "test", "youtube"); }
    static void TearDownTestSuite() { vex_log_cleanup(); }

    void SetUp() override
    {
        vex::http::Initializer::startup();
        ASSERT_TRUE(youtube.start());
        deployment = std::make_unique<vex::test::TestDeployment>(
            std::initializer_list<std::pair<const char *, QString>>{{"hosts.googleApi", youtube.baseUrl()},
                                                                    {"hosts.googleOauth", youtube.baseUrl()},
                                                                    {"ids.youtubeClientId", "client-id"},
                                                                    {"keys.youtubeClientSecret", "secret&value"}});
        youtube.acceptTokens(QStringLiteral("access-1"), kRefresh);
        store = VEXChannelDataAPI::getInstance();
        platform = std::make_unique<VEXPlatformYoutube>();
        // The first platform builds the platform manager, which makes itself the host: the
        // test's own host answers instead, so a token refresh updates no platform of the manager.
        VEXPlatformBase::setHost(&manager);
        // A grant made now leaves the token far from its limit, so a test that wants an expiring
        // one calls addChannel again with an older time.
        addChannel(QDateTime::currentDateTime());
    }
    void TearDown() override
    {
        platform.reset();
        // The store outlives the test, and a record left in it, such as the Facebook one added
        // further down, would be seen by the next test.
        store->clearAll();
        deployment.reset();
        youtube.stop();
        vex::http::Initializer::cleanup();
    }
    // Puts one record into both the store and the platform, so the two agree on the token and its
    // age. Calling it again under the same id is how a test changes the age of the grant.
    void addChannel(const QDateTime &grantedAt)
    {
        const QVariantMap record = vex::test::youtubeChannel(kUuid, QStringLiteral("access-1"), kRefresh, grantedAt);
        store->setChannelData(kUuid, record);
        platform->setInitData(record);
    }
    // A body that is not a JSON object gives an empty object, so a check on one of its fields then
    // fails on an empty value instead of crashing.
    static const QJsonObject bodyOf(const vex::test::RecordedRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }

    YoutubeStandIn youtube;
    std::unique_ptr<vex::test::TestDeployment> deployment;
    // Not owned: this is the instance that getInstance hands out, and TearDown just empties it.
    VEXChannelDataAPI *store = nullptr;
    std::unique_ptr<VEXPlatformYoutube> platform;
    // The platforms reach this object through a plain pointer given to setHost. Declared last, it
    // would be destroyed before the platform, but TearDown has already reset the platform by then.
    vex::test::StatusOnlyHost manager;
};

// The two halves sit one second apart on either side of the refresh limit: with 180 s left of the
// stored lifetime the token is refreshed, with 181 s left it is not.
TEST_F(YoutubeRequests, AnExpiringTokenIsRefreshedFirstWithItsFormEncodedAndTheRequestCarriesTheNewOne)
{
    // 3420 s is what a grant of 3600 s stores; 3240 s later the token has 180 s left.
    addChannel(QDateTime::currentDateTime().addSecs(-3240));
    // Created ahead of the request, so that the lines the request logs can be searched afterwards.
    vex::test::LogLines logLines;
    bool listed = false;
    VEXAPIYoutube::requestScheduleList(
        platform.get(), [&](const QByteArray &) { listed = true; }, {}, VEXAPIYoutube::RefreshIfExpired);
    // The wait runs the event loop, without which no reply would be delivered. On a timeout the
    // message lists the calls that did arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed; }, 10000)) << youtube.calls().join(' ').toStdString();
    // Comparing the whole list checks the order and also that no further call was made.
    EXPECT_EQ(youtube.calls(), (QStringList{"POST /token", "GET /razeBroadcasts"}));
    const vex::test::RecordedRequest token = youtube.requestsTo("POST", "/token").first();
    const QUrlQuery form(QString::fromUtf8(token.body));
    EXPECT_EQ(form.queryItemValue("refresh_token", QUrl::FullyDecoded), kRefresh) << token.body.toStdString();
    // Sent unencoded, the ampersand would end the value early: the form would then hold
    // client_secret as "secret" and a separate key named "value".
    EXPECT_EQ(form.queryItemValue("client_secret", QUrl::FullyDecoded), "secret&value");
    EXPECT_EQ(form.queryItemValue("grant_type"), "refresh_token");
    // This parameter belongs to the address of the token request, not to its form body.
    EXPECT_EQ(token.queryValue("part"), "snippet,status");
    const QVariantMap record = store->getChannelInfo(kUuid);
    EXPECT_EQ(record.value(channel_data::g_channelToken).toString(), youtube.accessToken());
    // 180 s are taken off the granted lifetime when it is stored, so a grant of 3599 s is kept as
    // 3419. Together with the refresh at 180 s left, a 3600 s grant is renewed from 3240 s on, 360
    // s before its real end.
    EXPECT_EQ(record.value(channel_data::g_expires_in).toInt(), 3599 - 180);
    // The refresh has to restart the clock as well: with the old creation time, 3240 s back, the
    // new token would count as expiring at once.
    EXPECT_LE(record.value(channel_data::g_createTime).toDateTime().secsTo(QDateTime::currentDateTime()), 5);
    const vex::test::RecordedRequest list = youtube.requestsTo("GET", "/razeBroadcasts").first();
    EXPECT_EQ(list.header("Authorization"), "Bearer " + youtube.accessToken().toUtf8());
    EXPECT_EQ(list.queryValue("broadcastStatus"), "upcoming");
    EXPECT_EQ(list.queryValue("maxResults"), "51");
    // Both the token request and the request carry the project's client key as "key".
    EXPECT_EQ(list.queryValue("key"), "secret&value");
    EXPECT_EQ(token.queryValue("key"), "secret&value");
    // The key is a secret: no log line shows it, whole or encoded (every line logged so far has arrived).
    ASSERT_TRUE(logLines.settle());
    for (const char *shown : {"secret&value", "secret%26value"})
        EXPECT_TRUE(logLines.holding(QString::fromLatin1(shown)).isEmpty()) << shown;

    // 3239 s after the grant the token is still good: no refresh.
    addChannel(QDateTime::currentDateTime().addSecs(-3239));
    // Left at true, the flag would end the next wait before the second request had been answered.
    listed = false;
    VEXAPIYoutube::requestScheduleList(
        platform.get(), [&](const QByteArray &) { listed = true; }, {}, VEXAPIYoutube::RefreshIfExpired);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed; }, 10000));
    // The count covers the whole test, so one means that the second request added no refresh of
    // its own.
    EXPECT_EQ(youtube.calls().count("POST /token"), 1);
}

// An HTTP error from the token endpoint reaches the failure callback with its own status, 400
// here, while a reply that holds no usable token is reported as 1999. In both situations the
// callback gets the endpoint's body unchanged.
TEST_F(YoutubeRequests, ARefusedRefreshNeverSendsTheRequestAndReportsTheTokenEndpointsAnswer)
{
    struct Case
    {
        const char *name;
        vex::test::Reply reply;
        int status;
    };
    const Case cases[] = {
        {"invalid grant", vex::test::Reply::json(R"({"error":"invalid_grant"})", 400), 400},
        {"not an object", vex::test::Reply::text("<html>proxy</html>"), 1999},
        // A reply without a token refreshed nothing: the stored token is kept.
        {"no token", vex::test::Reply::json(R"({"expires_in":3599,"token_type":"Bearer"})"), 1999},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        youtube.setTokenReply(item.reply);
        // Zero stands for "not called yet" in the wait below, which works because the expected
        // statuses are all non-zero.
        int failed = 0;
        QByteArray body;
        // The stored token was granted just now, so RefreshIfExpired would skip the token
        // endpoint. RefreshAlways forces the refresh that this test needs to see fail.
        VEXAPIYoutube::requestCategoryList(
            platform.get(), [](const QByteArray &) { ADD_FAILURE() << "the request ran"; },
            [&](int status, const QByteArray &reply, QNetworkReply::NetworkError) {
                failed = status;
                body = reply;
            },
            VEXAPIYoutube::RefreshAlways);
        ASSERT_TRUE(QTest::qWaitFor([&] { return failed != 0; }, 10000));
        EXPECT_EQ(failed, item.status);
        EXPECT_EQ(body, item.reply.body);
        // An absent request cannot be waited for, so a wrongly sent one is given 200 ms to arrive
        // before the check.
        QTest::qWait(200);
        EXPECT_TRUE(youtube.requestsTo("GET", "/videoCategories").isEmpty());
        EXPECT_EQ(store->getChannelInfo(kUuid).value(channel_data::g_channelToken).toString(), "access-1");
    }
}

TEST_F(YoutubeRequests, FailureLogsKeepAtMostTwoHundredBytesOfABodyThatIsNotJsonAndNoStreamKey)
{
    vex::test::LogLines logs;
    logs.clear(); // lines of earlier tests still on their way arrive before it
    // The body is five times the permitted length, so a missing cut would show in the log line.
    youtube.answerNext("GET", "/videoCategories", vex::test::Reply::text(QByteArray(1000, 'x'), 502));
    bool failed = false;
    VEXAPIYoutube::requestCategoryList(
        platform.get(), {}, [&](int, const QByteArray &, QNetworkReply::NetworkError) { failed = true; },
        VEXAPIYoutube::RefreshNever);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed; }, 10000));
    EXPECT_TRUE(logs.waitFor(YT_API_GetCategoryList + " failed. with not object data."));
    // The wait above ends at the first matching line. Settling afterwards lets a duplicate arrive
    // too, so that the count of one means something.
    ASSERT_TRUE(logs.settle());
    const QStringList lines = logs.holding(YT_API_GetCategoryList + " failed. with not object data.");
    ASSERT_EQ(lines.size(), 1);
    // This fixes the length exactly: with 201 bytes kept, the text before the last 200 would be an
    // x and not "data:", and with 199 there would be too few.
    EXPECT_TRUE(lines.first().endsWith("data:" + QString(200, 'x'))) << lines.first().toStdString();

    // A JSON failure names its first error's reason.
    youtube.answerNext("GET", "/videoCategories",
                       vex::test::Reply::json(R"({"error":{"code":403,"errors":[{"reason":"quotaExceeded"}]}})", 403));
    // Reset so that the next wait is ended by the second failure and not by the first.
    failed = false;
    VEXAPIYoutube::requestCategoryList(
        platform.get(), {}, [&](int, const QByteArray &, QNetworkReply::NetworkError) { failed = true; },
        VEXAPIYoutube::RefreshNever);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed; }, 10000));
    EXPECT_TRUE(logs.waitFor("code:403 reason:quotaExceeded"));
    ASSERT_TRUE(logs.settle());
    EXPECT_EQ(logs.holding("code:403 reason:quotaExceeded").size(), 1);

    // The stream reply's key reaches no log line.
    platform->trySaveData = VEXYoutubeLiveinfoData();
    bool created = false;
    VEXAPIYoutube::requestRazeStreamsInsert(
        platform.get(), [&](const QByteArray &) { created = true; }, {}, VEXAPIYoutube::RefreshNever);
    ASSERT_TRUE(QTest::qWaitFor([&] { return created; }, 10000));
    // Seeing the request in the log first proves that it was logged at all. Without that, the
    // checks for absent text below would also pass on an empty log.
    EXPECT_TRUE(logs.waitFor("razeStreams")) << "the request is logged";
    ASSERT_TRUE(logs.settle());
    EXPECT_TRUE(logs.holding("yt-key-").isEmpty()) << logs.holding("yt-key-").join('\n').toStdString();
    // With RefreshNever the requests carry the stored access token, which must stay out of the log
    // like the stream key.
    EXPECT_TRUE(logs.holding("access-1").isEmpty());
}

TEST_F(YoutubeRequests, TheScheduleListDropsDefaultAndUnboundBroadcastsAndListsTheComingOnesFirst)
{
    // This one has a stream, so it is dropped for being the default broadcast, which the last
    // argument marks, and not for being unbound.
    youtube.addUpcoming("default", "Default", "st-default", 600, "public", true);
    // The empty stream id makes it unbound. Both dropped broadcasts start in 600 s and would head
    // the list if they were kept.
    youtube.addUpcoming("unbound", "Unbound", QString(), 600);
    // The remaining four are added out of order, so the expected order can come only from sorting.
    youtube.addUpcoming("ago2", "Two hours ago", "st-1", -7200);
    youtube.addUpcoming("in1", "In one hour", "st-2", 3600);
    youtube.addUpcoming("ago1", "One hour ago", "st-3", -3600);
    youtube.addUpcoming("in2", "In two hours", "st-4", 7200);
    vex::test::LogLines logs;
    logs.clear(); // lines of earlier tests still on their way arrive before it
    int firstDone = 0;
    int secondDone = 0;
    platform->requestScheduleList([&](bool) { ++firstDone; }, platform.get(), false);
    // Success adds 1 and failure adds 100, so a final value of 1 means exactly one successful
    // call, while 2 would be a repeated one and 100 a failed one.
    platform->requestScheduleList([&](bool ok) { secondDone += ok ? 1 : 100; }, platform.get(), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondDone != 0; }, 10000));
    // Gives the superseded request time to call back wrongly before its counter is checked.
    QTest::qWait(300);
    EXPECT_EQ(firstDone, 0) << "a newer request supersedes the older one";
    EXPECT_EQ(secondDone, 1);
    QStringList ids;
    for (const VEXYoutubeLiveinfoData &record : platform->getScheduleDatas())
        ids << record.id;
    // Coming broadcasts run from the soonest onwards, at +3600 s and +7200 s, and are followed by
    // the past ones from the most recent back, at -3600 s and -7200 s.
    EXPECT_EQ(ids, (QStringList{"in1", "in2", "ago1", "ago2"}));
    EXPECT_TRUE(logs.waitFor("ignore titles:Unbound,   "));
    ASSERT_TRUE(logs.settle());
    // The title follows directly after the prefix, so the default broadcast is not named before
    // it. One line in all also shows that the superseded request logged no list of its own.
    EXPECT_EQ(logs.holding("ignore titles:Unbound,   ").size(), 1);
}

TEST_F(YoutubeRequests, ANewBroadcastIsInsertedGivenAStreamBoundAndItsCategorySent)
{
    manager.status = 1;
    manager.active = {platform.get()};
    VEXYoutubeLiveinfoData record;
    record.title = QStringLiteral("Evening stream");
    record.privacyStatus = QStringLiteral("Unlisted");
    record.categoryId = QStringLiteral("28");
    // The chain works on this record: it reads the title, privacy and category from it and writes
    // the broadcast id, stream id, stream key and address back, so it must be set before the
    // start.
    platform->trySaveData = record;
    // An optional keeps "no answer yet" apart from "answered with false", which a plain bool could
    // not.
    std::optional<bool> result;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    platform->requestStartToInsertRazeBroadcasts([&](bool ok) { result = ok; }, platform.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    EXPECT_TRUE(*result);
    // The order matters because the bind names both the broadcast and the stream, whose ids come
    // from the two replies before it. The category travels in the separate video update.
    EXPECT_EQ(youtube.calls(),
              (QStringList{"POST /razeBroadcasts", "POST /razeStreams", "POST /razeBroadcasts/bind", "PUT /videos"}));

    const QJsonObject insert = bodyOf(youtube.requestsTo("POST", "/razeBroadcasts").first());
    // The record holds the privacy with a capital letter, while the request has to carry it in
    // lower case.
    EXPECT_EQ(insert["status"]["privacyStatus"].toString(), "unlisted");
    EXPECT_EQ(insert["contentDetails"]["latencyPreference"].toString(), "normal");
    EXPECT_TRUE(insert["contentDetails"]["enableAutoStart"].toBool());
    const QDateTime start =
        QDateTime::fromString(insert["snippet"]["scheduledStartTime"].toString(), Qt::ISODate).toUTC();
    // Checked on the text itself, because the conversion to UTC above would hide a local time
    // written with an offset.
    EXPECT_TRUE(insert["snippet"]["scheduledStartTime"].toString().endsWith('Z'));
    // The start is set 20 s after the request is built. With a clock reading of 1000 before the
    // call, 1020 to 1022 is accepted, which leaves room for the seconds that pass in between.
    EXPECT_GE(start.toSecsSinceEpoch(), before + 20);
    EXPECT_LE(start.toSecsSinceEpoch(), before + 22);
    const QJsonObject stream = bodyOf(youtube.requestsTo("POST", "/razeStreams").first());
    EXPECT_EQ(stream["cdn"]["ingestionType"].toString(), "rtmp");
    EXPECT_TRUE(stream["snippet"]["title"].toString().startsWith('{'));
    const vex::test::RecordedRequest bind = youtube.requestsTo("POST", "/razeBroadcasts/bind").first();
    // Comparing with the platform's record shows that the ids from the replies were stored and
    // that the same ones were bound.
    EXPECT_EQ(bind.queryValue("id"), platform->trySaveData.id);
    EXPECT_EQ(bind.queryValue("streamId"), platform->trySaveData.boundStreamId);
    const QJsonObject video = bodyOf(youtube.requestsTo("PUT", "/videos").first());
    EXPECT_EQ(video["snippet"]["categoryId"].toString(), "28");
    EXPECT_TRUE(video["status"]["embeddable"].toBool());
    EXPECT_EQ(platform->trySaveData.streamKey, youtube.streamKeyOf(platform->trySaveData.boundStreamId));
    EXPECT_FALSE(platform->trySaveData.streamUrl.isEmpty());
}

TEST_F(YoutubeRequests, ASaveRetriedAfterAFailedStreamUsesTheBroadcastItCreatedBefore)
{
    manager.status = 1;
    manager.active = {platform.get()};
    VEXYoutubeLiveinfoData record;
    record.title = QStringLiteral("Retried");
    record.privacyStatus = QStringLiteral("Public");
    record.categoryId = QStringLiteral("22");
    platform->setSelectData(record);
    // The failure is served once, so the first save breaks after its broadcast was created and the
    // retry gets a normal stream.
    youtube.answerNext("POST", "/razeStreams",
                       vex::test::Reply::json(R"({"error":{"errors":[{"reason":"backendError"}]}})", 500));
    vex::test::RecordingFrontendTable frontend;
    std::optional<bool> first;
    platform->saveSettings([&](bool ok) { first = ok; }, true, record, platform.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 10000));
    EXPECT_FALSE(*first);
    std::optional<bool> second;
    // The changed title lets the update prove that it carries the values of the second save and
    // not those remembered from the first.
    record.title = QStringLiteral("Retried, renamed");
    platform->saveSettings([&](bool ok) { second = ok; }, true, record, platform.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.has_value(); }, 10000));
    EXPECT_TRUE(*second);
    // Counted over both saves: the first inserted the broadcast, and the retry must update that
    // one with a PUT.
    EXPECT_EQ(youtube.requestsTo("POST", "/razeBroadcasts").size(), 1) << youtube.calls().join(' ').toStdString();
    const QList<vex::test::RecordedRequest> updates = youtube.requestsTo("PUT", "/razeBroadcasts");
    ASSERT_EQ(updates.size(), 1) << "the broadcast takes the new values";
    EXPECT_EQ(bodyOf(updates.first())["snippet"]["title"].toString(), "Retried, renamed");
    EXPECT_EQ(platform->getSelectID(), "bc-new-1");
}

// The broadcast kept for the retry was deleted on YouTube meanwhile: the
// retry creates a new one instead of failing on it for good.
TEST_F(YoutubeRequests, ARetryWhoseKeptBroadcastIsGoneCreatesANewOne)
{
    manager.status = 1;
    manager.active = {platform.get()};
    VEXYoutubeLiveinfoData record;
    record.title = QStringLiteral("Kept");
    record.privacyStatus = QStringLiteral("Public");
    record.categoryId = QStringLiteral("22");
    platform->setSelectData(record);
    youtube.answerNext("POST", "/razeStreams",
                       vex::test::Reply::json(R"({"error":{"errors":[{"reason":"backendError"}]}})", 500));
    vex::test::RecordingFrontendTable frontend;
    std::optional<bool> first;
    platform->saveSettings([&](bool ok) { first = ok; }, true, record, platform.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 10000));
    EXPECT_FALSE(*first);
    // The retry first tries to update the broadcast it kept and gets a 404 with this reason. It
    // then has to fall back to an insert, which makes two POST requests over both saves.
    youtube.answerNext("PUT", "/razeBroadcasts",
                       vex::test::Reply::json(R"({"error":{"errors":[{"reason":"razeBroadcastNotFound"}]}})", 404));
    std::optional<bool> second;
    platform->saveSettings([&](bool ok) { second = ok; }, true, record, platform.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.has_value(); }, 10000));
    EXPECT_TRUE(*second) << youtube.calls().join(' ').toStdString();
    EXPECT_EQ(youtube.requestsTo("POST", "/razeBroadcasts").size(), 2);
    EXPECT_FALSE(platform->getSelectID().isEmpty());
    EXPECT_NE(platform->getSelectID(), "bc-new-1");
    const QList<vex::test::RecordedRequest> binds = youtube.requestsTo("POST", "/razeBroadcasts/bind");
    ASSERT_FALSE(binds.isEmpty());
    EXPECT_EQ(binds.last().queryValue("id"), platform->getSelectID()) << "the stream is bound to the new broadcast";
}

// A go-live that failed after its save (elsewhere: another platform, the own service) leaves the
// broadcast it created for the next attempt, which brings it up to date instead of inserting one.
TEST_F(YoutubeRequests, AGoLiveThatFailedAfterItsSaveLeavesItsBroadcastToTheNextAttempt)
{
    manager.status = 1;
    manager.active = {platform.get()};
    VEXYoutubeLiveinfoData record;
    record.title = QStringLiteral("First try");
    record.privacyStatus = QStringLiteral("Public");
    record.categoryId = QStringLiteral("22");
    platform->setSelectData(record);
    vex::test::RecordingFrontendTable frontend;
    std::optional<bool> first;
    platform->saveSettings([&](bool ok) { first = ok; }, true, record, platform.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 10000));
    ASSERT_TRUE(*first);
    // Remembered here because the failed go-live below empties the platform's selection.
    const QString created = platform->getSelectID();
    ASSERT_FALSE(created.isEmpty());

    // Reports the go-live as failed. The selection is cleared, but the platform still has to
    // remember the created broadcast for the next save.
    platform->onAllPrepareRaze(false);
    EXPECT_TRUE(platform->getSelectID().isEmpty()) << "the choice is a new broadcast again";
    std::optional<bool> second;
    record.title = QStringLiteral("Second try");
    platform->saveSettings([&](bool ok) { second = ok; }, true, record, platform.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.has_value(); }, 10000));
    EXPECT_TRUE(*second) << youtube.calls().join(' ').toStdString();
    EXPECT_EQ(youtube.requestsTo("POST", "/razeBroadcasts").size(), 1) << youtube.calls().join(' ').toStdString();
    const QList<vex::test::RecordedRequest> updates = youtube.requestsTo("PUT", "/razeBroadcasts");
    ASSERT_FALSE(updates.isEmpty());
    // The last update must name the broadcast of the first attempt, which shows that the platform
    // found it again without a selected id.
    EXPECT_EQ(bodyOf(updates.last())["id"].toString(), created);
    EXPECT_EQ(bodyOf(updates.last())["snippet"]["title"].toString(), "Second try");
    EXPECT_EQ(platform->getSelectID(), created);
}

TEST_F(YoutubeRequests, TheTokenRelayRetriesAFailedPostOnceAndIgnoresRequestsWhileItRuns)
{
    vex::test::StandInServer gateway;
    ASSERT_TRUE(gateway.start());
    // The first post is refused and the second accepted, which gives the relay exactly one reason
    // to retry.
    gateway.routeSequence(
        "POST", "/vexil_pc/vexil-api/raze/0/token",
        {vex::test::Reply::json(R"({"code":"500"})", 500), vex::test::Reply::json(R"({"code":"0"})")});
    // Names the YouTube hosts again next to the gateway, whose address is known only once it has
    // started.
    vex::test::TestDeployment withGateway{{"hosts.googleApi", youtube.baseUrl()},
                                          {"hosts.googleOauth", youtube.baseUrl()},
                                          {"hosts.gateway", gateway.baseUrl()}};
    vex::test::LogLines logs;
    logs.clear(); // lines of earlier tests still on their way arrive before it
    std::optional<bool> relayed;
    std::optional<bool> ignored;
    VEXPlatformVexil::instance()->mqttRequestRefreshToken(platform.get(), [&](bool ok) { relayed = ok; });
    // No event loop runs between the two calls, so the first cannot have finished and this one
    // meets it still in progress.
    VEXPlatformVexil::instance()->mqttRequestRefreshToken(platform.get(), [&](bool ok) { ignored = ok; });
    ASSERT_TRUE(ignored.has_value()) << "a second request while the first runs is answered at once";
    EXPECT_FALSE(*ignored);
    EXPECT_TRUE(QTest::qWaitFor([&] { return logs.holding("because status is: ing").size() == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return relayed.has_value(); }, 10000));
    EXPECT_TRUE(*relayed);
    // The running state has to end with the relay. Left set, it would have later requests ignored
    // like the second one above.
    EXPECT_EQ(platform->tokenRefreshState, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return logs.holding("retryCount:1").size() == 1; }, 5000));
    // The sequence is refresh, post answered with 500, refresh, post accepted, so one retry makes
    // two token requests.
    EXPECT_EQ(youtube.calls().count("POST /token"), 2) << "each try refreshes";
    const QJsonObject body = QJsonDocument::fromJson(gateway.lastRequest().body).object();
    EXPECT_EQ(body.value("razePlatform").toString(), "YOUTUBE");
    // The last post must carry the token of the second refresh, not the one already sent with the
    // refused post.
    EXPECT_EQ(body.value("accessToken").toString(), youtube.accessToken());
}

TEST_F(YoutubeRequests, ATokenRequestForAPlatformWithoutARefreshMarksItsChannelExpiredOnce)
{
    const QVariantMap record{{channel_data::g_channelUUID, "facebook"},
                             {channel_data::g_data_type, 1},
                             {channel_data::g_fixPlatformName, "Facebook"},
                             {channel_data::g_channelName, "Facebook"},
                             {channel_data::g_channelStatus, 7}};
    store->setChannelData("facebook", record);
    // The factory returns a plain pointer that the caller has to own.
    std::unique_ptr<VEXPlatformBase> facebook(vex_create_platform(VEXServiceType::Facebook));
    ASSERT_NE(facebook, nullptr);
    facebook->setInitData(record);
    vex::test::RecordingFrontendTable frontend;
    vex::test::LogLines logs;
    logs.clear(); // lines of earlier tests still on their way arrive before it
    std::optional<bool> first;
    VEXPlatformVexil::instance()->mqttRequestRefreshToken(facebook.get(), [&](bool ok) { first = ok; });
    // Checked without a wait: a platform that has no refresh is answered within the call itself.
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(*first);
    EXPECT_EQ(frontend.toasts.size(), 1);
    // The status changes from the 7 stored above to 5, and it may do so after the call has
    // returned, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->getChannelStatus("facebook") == 5; }, 5000));
    std::optional<bool> second;
    VEXPlatformVexil::instance()->mqttRequestRefreshToken(facebook.get(), [&](bool ok) { second = ok; });
    // Falling back to true makes a callback that never ran fail the check, just as a wrong answer
    // would.
    EXPECT_FALSE(second.value_or(true));
    EXPECT_EQ(frontend.toasts.size(), 1) << "only the first request is told";
    EXPECT_TRUE(QTest::qWaitFor([&] { return logs.holding("because status is: bad").size() == 1; }, 5000));
}

// A record built from nothing and one parsed from a resource with missing fields do not share
// their defaults: the first has normal latency and is a normal broadcast, the second has low
// latency and is not.
TEST(YoutubeRecord, IsReadFromABroadcastResourceAsTheApiWritesIt)
{
    const VEXYoutubeLiveinfoData fresh;
    EXPECT_TRUE(fresh.isNormalRaze);
    EXPECT_EQ(fresh.latency, VEXYoutubeLiveinfoData::Latency::Normal);
    EXPECT_EQ(fresh.startData, (VEXYoutubeStart{true, true, false}));

    const auto parsed = [](const char *json) { return VEXYoutubeLiveinfoData(QJsonDocument::fromJson(json).object()); };
    // A start at the epoch counts as no start at all. It leaves the time fields empty and does not
    // fall back to publishedAt.
    const VEXYoutubeLiveinfoData never = parsed(
        R"({"id":"a","snippet":{"scheduledStartTime":"1970-01-01T00:00:00Z","publishedAt":"2026-01-01T00:00:00Z"}})");
    EXPECT_TRUE(never.startTimeOrigin.isEmpty());
    EXPECT_EQ(never.timeStamp, 0);
    EXPECT_TRUE(never.startTimeShort.isEmpty());
    const VEXYoutubeLiveinfoData nullStart =
        parsed(R"({"snippet":{"scheduledStartTime":null,"publishedAt":"2026-01-01T00:00:00Z"}})");
    EXPECT_TRUE(nullStart.startTimeOrigin.isEmpty()) << "no fall-back to publishedAt";
    // Here the start key is absent rather than null, and only then does publishedAt supply the
    // time. The half second is dropped from the time stamp.
    const VEXYoutubeLiveinfoData published = parsed(R"({"snippet":{"publishedAt":"2026-01-01T10:00:00.5Z"}})");
    EXPECT_EQ(published.timeStamp, QDateTime(QDate(2026, 1, 1), QTime(10, 0), QTimeZone::utc()).toSecsSinceEpoch());
    const VEXYoutubeLiveinfoData bare = parsed(R"({"id":"b"})");
    EXPECT_FALSE(bare.isNormalRaze);
    EXPECT_TRUE(bare.isKidsChosen);
    EXPECT_EQ(bare.startData, (VEXYoutubeStart{false, false, false}));
    EXPECT_EQ(bare.latency, VEXYoutubeLiveinfoData::Latency::Low);
    EXPECT_TRUE(bare.closedCaptionsEnabled);

    struct Case
    {
        const char *text;
        VEXYoutubeLiveinfoData::Latency latency;
    };
    // The text is matched with its exact case, and whatever does not match, including an empty
    // text, becomes low latency.
    for (const Case &item :
         {Case{"normal", VEXYoutubeLiveinfoData::Latency::Normal}, Case{"Normal", VEXYoutubeLiveinfoData::Latency::Low},
          Case{"ultraLow", VEXYoutubeLiveinfoData::Latency::UltraLow},
          Case{"ultralow", VEXYoutubeLiveinfoData::Latency::Low}, Case{"", VEXYoutubeLiveinfoData::Latency::Low}}) {
        // Starts at a value other than the fallback, so a result of Low shows that the function
        // really wrote it.
        VEXYoutubeLiveinfoData::Latency latency = VEXYoutubeLiveinfoData::Latency::Normal;
        VEXAPIYoutube::getLatency(QJsonObject{{"latencyPreference", item.text}}, latency);
        EXPECT_EQ(latency, item.latency) << item.text;
    }
    QJsonObject details;
    details.insert("enableLowLatency", true);
    VEXAPIYoutube::setLatency(details, VEXYoutubeLiveinfoData::Latency(3));
    EXPECT_EQ(details, QJsonObject()) << "an unknown latency writes none and the old key goes";

    VEXYoutubeLiveinfoData video;
    // An entry already present must survive, since the new snippet is merged into the old one
    // instead of replacing it.
    video.snippetJson.insert("kept", 1);
    video.setStatusAndSnippetData(
        QJsonDocument::fromJson(R"({"status":{"privacyStatus":"public","license":"youtube"},"snippet":{}})").object());
    // The privacy is left out of the kept status, while the other status fields stay.
    EXPECT_EQ(video.statusJson, (QJsonObject{{"license", "youtube"}}));
    // A snippet without tags still leaves an empty tags array behind.
    EXPECT_EQ(video.snippetJson, (QJsonObject{{"kept", 1}, {"tags", QJsonArray()}}));
}

// The address the output gets: an HLS address's stream name becomes the
// service's placeholder; other addresses and other items stay as they are.
TEST(YoutubeRecord, TheOutputsAddressCarriesNoStreamName)
{
    struct Case
    {
        const char *url;
        const char *key;
        const char *server;
    };
    // The cid value is compared with the key after decoding, so a%2Fb matches a/b. Name and value
    // must both match as a whole: cid=ab-cde only begins with the key and xcid is another item, so
    // that address stays unchanged. An empty key replaces nothing.
    const Case cases[] = {
        {"rtmp://a.rtmp.youtube.com/live2", "ab-cd", "rtmp://a.rtmp.youtube.com/live2"},
        {"https://a.upload.youtube.com/http_upload_hls?cid=ab-cd&copy=0&file=", "ab-cd",
         "https://a.upload.youtube.com/http_upload_hls?cid={stream_key}&copy=0&file="},
        {"https://up.example/hls?copy=1&cid=ab-cd", "ab-cd", "https://up.example/hls?copy=1&cid={stream_key}"},
        {"https://up.example/hls?cid=a%2Fb&file=", "a/b", "https://up.example/hls?cid={stream_key}&file="},
        {"https://up.example/hls?cid=ab-cde&xcid=ab-cd", "ab-cd", "https://up.example/hls?cid=ab-cde&xcid=ab-cd"},
        {"https://up.example/hls?cid=ab-cd", "", "https://up.example/hls?cid=ab-cd"},
    };
    for (const Case &c : cases) {
        VEXYoutubeLiveinfoData record;
        record.streamUrl = QString::fromLatin1(c.url);
        record.streamKey = QString::fromLatin1(c.key);
        EXPECT_EQ(VEXPlatformYoutube::streamServerOf(record), QString::fromLatin1(c.server)) << c.url;
    }
}

} // namespace
