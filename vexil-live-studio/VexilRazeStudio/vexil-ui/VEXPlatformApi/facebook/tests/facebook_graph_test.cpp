// The Facebook Graph client and platform against the loopback Graph stand-in:
// a channel refresh through the handler (the long-lived token, then the user
// with the picture; an expired token stops before the user), the error table
// as callers receive it, one request per id (a later game search silences the
// earlier; the same request asked twice answers both askers), the live
// video's creation, reads, update and end, and no token,
// secret or stream key in any log line; the platform manager built once when
// threads ask for it first at the same time.
#include <VEXAPIFacebook.h>
#include <VEXFacebookDataHandler.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformFacebook.h>
#include <VEXAPICommon.h>
#include <facebook-image.h>

#include <RIRStudioAPI.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXGeneralFrontendAPI.h>
#include <channel-data.h>
#include <liblog.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-facebook-stand-in.h>
#include <vex-http-client.h>
#include <vex-net-url-values.h>
#include <vex-product-stand-in.h>
#include <vex_channel_const.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QJsonObject>
#include <QUrlQuery>
#include <QFile>
#include <QMutex>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>
#include <vex-test-log-lines.h>

using namespace channel_data;
using vex::test::FacebookStandIn;
using vex::test::Reply;

namespace {

using vex::test::LogLines;

// Starts from the defaults for a Facebook channel and sets just the uuid and the token. Tests that
// need an earlier picture or another platform name insert those keys into the returned map, which
// is their own copy.
QVariantMap facebookChannel(const QString &uuid, const QString &token)
{
    QVariantMap record =
        createDefaultChannelInfoMap(QStringLiteral("Facebook"), ChannelType, QStringLiteral("Facebook"));
    record.insert(g_channelUUID, uuid);
    record.insert(g_channelToken, token);
    return record;
}

// What the stand-in answers for "me", to be sent late.
QByteArray meAnswer(const FacebookStandIn &facebook)
{
    return "{\"id\":\"" + FacebookStandIn::userId().toUtf8() + "\",\"name\":\"" + FacebookStandIn::userName().toUtf8() +
           "\",\"picture\":{\"data\":{\"url\":\"" + facebook.baseUrl().toUtf8() + "/avatars/facebook.png\"}}}";
}

class FacebookGraph : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A static local is initialised once per process, so the interface is not created again if
        // the suite set-up runs a second time, as it does when the tests are repeated.
        static RIRStudioAPI *api = InitializeAPIInterface(nullptr, nullptr);
        (void)api;
        InitializeGeneralAPIInterface();
        vex::http::Initializer::startup();
        // Qt needs the type registered at run time before it can be carried as an argument of a
        // queued signal.
        qRegisterMetaType<VEXErrorHandler::RetData>();
        VEXErrorHandler::setDownloadedPathOverride(QString());
        // Loaded before the first test because the tests compare codes and alert texts from this
        // handler.
        VEXErrorHandler::instance()->loadJson();
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "facebook");
        // Follows the initialisation of the log. The timeline live test reads what was collected
        // through LogLines::joined() and searches it for secrets.
        LogLines::install();
    }
    static void TearDownTestSuite() { vex_log_cleanup(); }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        ASSERT_TRUE(facebook.start());
        ASSERT_TRUE(facebook.pointDeploymentAt(services.deploymentFile()));
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
        store = VEXChannelDataAPI::getInstance();
        store->clearAll();
    }

    void TearDown() override
    {
        VEXPlatformApi::instance()->onClearChannel();
        store->clearAll();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        vex_net_values_reload();
    }

    // A stored Facebook channel and its platform object.
    VEXPlatformFacebook *platformFor(const QString &uuid, const QString &token = FacebookStandIn::userToken())
    {
        const QVariantMap record = facebookChannel(uuid, token);
        store->setChannelData(uuid, record);
        // qobject_cast gives null both for no platform and for a platform of another class, which
        // is why callers check the result with ASSERT_NE before using it.
        auto *platform = qobject_cast<VEXPlatformFacebook *>(VEXPlatformApi::instance()->getPlatformById(uuid, record));
        if (platform)
            platform->setSrcInfo(record);
        return platform;
    }

    // Refreshes the record through the handler on the store's thread; the one record it delivered.
    QList<QVariantMap> refresh(const QVariantMap &record, bool *started = nullptr)
    {
        // The counter, the list and the lock are shared with the callback by value, so a delivery
        // that comes after the wait below has timed out still writes to live memory.
        auto calls = std::make_shared<std::atomic<int>>(0);
        auto delivered = std::make_shared<QList<QVariantMap>>();
        auto lock = std::make_shared<QMutex>();
        // Tells the waiting thread that tryToUpdate has returned. The callback alone would not do
        // as a signal, because it may run before the return value has been stored.
        std::atomic<bool> asked{false};
        bool result = false;
        vex_async_invoke(store, [&, calls, delivered, lock] {
            result = handler.tryToUpdate(record, [calls, delivered, lock](const QList<QVariantMap> &list) {
                QMutexLocker locker(lock.get());
                *delivered = list;
                // Raised after the list is written, so a count above zero means that there is a
                // list to read.
                ++*calls;
            });
            asked = true;
        });
        // qWaitFor keeps the main thread's events running while it waits. Twenty seconds is more
        // than the fifteen after which an unanswered request ends as a network error, so even that
        // outcome would be delivered within the wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked.load() && calls->load() > 0; }, 20000));
        // Leaves time for a second, unwanted delivery, which the count below would then show as 2.
        QTest::qWait(200);
        EXPECT_EQ(calls->load(), 1) << "the store hears once";
        if (started)
            *started = result;
        // The callback may run on another thread, so the copy that is returned is taken under the
        // same lock it writes with.
        QMutexLocker locker(lock.get());
        return *delivered;
    }

    vex::test::ProductStandIn services;
    FacebookStandIn facebook;
    VEXChannelDataAPI *store = nullptr;
    VEXFacebookDataHandler handler;
};

} // namespace

// No platform object is made here beforehand: the test stores just the record, and the handler has
// to bring about the platform that first() finds at the end.
TEST_F(FacebookGraph, ARefreshExchangesTheTokenAndReadsTheUserWithItsPicture)
{
    const QVariantMap record = facebookChannel(QStringLiteral("fb-1"), FacebookStandIn::userToken());
    store->setChannelData(QStringLiteral("fb-1"), record);
    bool started = false;
    const QList<QVariantMap> delivered = refresh(record, &started);
    EXPECT_TRUE(started);
    ASSERT_EQ(delivered.size(), 1);
    const QVariantMap refreshed = delivered.first();
    EXPECT_EQ(refreshed.value(g_channelToken).toString(), FacebookStandIn::longUserToken());
    EXPECT_EQ(refreshed.value(g_nickName).toString(), FacebookStandIn::userName());
    EXPECT_EQ(refreshed.value(g_channelStatus).toInt(), int(Valid));
    const QString picture = refreshed.value(g_userIconCachePath).toString();
    EXPECT_TRUE(QFile::exists(picture)) << picture.toStdString();
    EXPECT_TRUE(picture.startsWith(VEXAPICommon::getTmpCacheDir())) << "the platforms' temporary picture folder";
    // Comparing the whole log proves the order of the two requests and also that no third Graph
    // request was sent.
    EXPECT_EQ(facebook.graphLog(), (QStringList{"GET oauth/access_token", "GET me"}));
    // value(0) gives a default-constructed request when none was recorded, so a missing exchange
    // fails the checks below instead of reading past the end of the list.
    const auto exchange = facebook.graphRequests("oauth/access_token").value(0);
    EXPECT_EQ(exchange.queryValue("fb_exchange_token"), FacebookStandIn::userToken());
    EXPECT_EQ(exchange.queryValue("client_secret"), FacebookStandIn::appSecret());
    EXPECT_FALSE(exchange.hasHeader("X-Device-Info")) << "the product's own headers stay with the product";
    auto *platform = VEXPlatformFacebook::first();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->getUserId(), FacebookStandIn::userId());
}

// Three ways for the token exchange to fail, with different results: Graph code 190 and a bare 401
// both mark the channel Expired but carry different error codes, while a well-formed answer
// without a token is a plain Error.
TEST_F(FacebookGraph, ARefreshThatCannotUseTheChannelSaysWhy)
{
    struct Case
    {
        const char *name;
        Reply exchange;
        int status;
        int code;
        // Whether the error type has to be TokenExpired. It is compared for equality, so the row
        // with false also proves that the type is not set there.
        bool expired;
    };
    const Case cases[] = {
        {"expired token", Reply::json(R"({"error":{"code":190,"type":"OAuthException"}})", 400), int(Expired),
         VEXErrorHandler::CHANNEL_FACEBOOK_INVALIDACCESSTOKEN, true},
        {"no token in the answer", Reply::json(R"({"token_type":"bearer"})"), int(Error),
         VEXErrorHandler::COMMON_DEFAULT_UPDATELIVEINFOFAILED_NOSERVICE, false},
        {"401 without a body", Reply::withStatus(401), int(Expired), VEXErrorHandler::COMMON_TOKEN_EXPIRED_ERROR, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A new uuid for each row (fb-fail-1, fb-fail-2, fb-fail-3) keeps the record and platform
        // of one failure apart from the next.
        const QString uuid = QStringLiteral("fb-fail-%1").arg(++n);
        const QVariantMap record = facebookChannel(uuid, FacebookStandIn::userToken());
        store->setChannelData(uuid, record);
        facebook.server().clearRequests();
        const int before = facebook.graphRequests("me").size();
        // Has to be set before the refresh starts, since the exchange is the first Graph request
        // the refresh makes.
        facebook.failNext("oauth/access_token", c.exchange);
        // If nothing was delivered, value(0) is an empty map, and the checks below report the row
        // by name instead of crashing.
        const QVariantMap refreshed = refresh(record).value(0);
        EXPECT_EQ(refreshed.value(g_channelStatus).toInt(), c.status) << c.name;
        const auto error = refreshed.value(g_errorRetdata).value<VEXErrorHandler::RetData>();
        EXPECT_EQ(int(error.vexilCode), c.code) << c.name;
        EXPECT_EQ(error.errorType == VEXErrorHandler::TokenExpired, c.expired) << c.name;
        EXPECT_FALSE(refreshed.value(g_errorString).toString().isEmpty()) << c.name;
        EXPECT_EQ(facebook.graphRequests("me").size(), before) << c.name << ": no user request after a failed exchange";
        // Drops the platform of this row, so that the next one does not begin with a platform that
        // has already failed.
        VEXPlatformApi::instance()->onClearChannel();
    }
}

// A refresh that cannot start still answers: tryToUpdate returns false, yet refresh() also expects
// its callback to have run once, with a record whose status is Error.
TEST_F(FacebookGraph, ARefreshWithoutAFacebookPlatformFailsAtOnce)
{
    QVariantMap record = facebookChannel(QStringLiteral("not-facebook"), QStringLiteral("x"));
    record.insert(g_fixPlatformName, QStringLiteral("Nowhere"));
    record.insert(g_data_type, 7);
    // Starts as true so that the check for false proves the value was really written by the
    // refresh.
    bool started = true;
    const QVariantMap refreshed = refresh(record, &started).value(0);
    EXPECT_FALSE(started);
    EXPECT_EQ(refreshed.value(g_channelStatus).toInt(), int(Error));
    EXPECT_TRUE(facebook.graphLog().isEmpty());
}

// The meaning of a Graph error depends on the request as well as on the code. Code 190 becomes
// 29004 when a live is started but the expired-token error when one is updated, and code 200 has
// one text on a start and another on the group list.
TEST_F(FacebookGraph, FailuresReachCallersThroughTheFacebookTable)
{
    VEXPlatformFacebook *platform = platformFor(QStringLiteral("fb-map"));
    ASSERT_NE(platform, nullptr);
    VEXAPIFacebook *client = VEXAPIFacebook::instance();
    struct Case
    {
        const char *name;
        VEXAPIFacebook::VEXAPI id;
        QByteArray path;
        Reply reply;
        int code;
        const char *text;
    };
    // Carries the same code 200 as the next row, but the subcode wins: this one gives 29002 and
    // the follower text, the bare code gives 29000.
    const Reply subcode100 = Reply::json(R"({"error":{"code":200,"error_subcode":1363144}})", 400);
    const Case cases[] = {
        {"start, 100 followers", VEXAPIFacebook::VEXAPIStartGroupLiving, "880000000000001/raze_videos", subcode100,
         29002, "You need at least 100 followers"},
        {"start, code 200", VEXAPIFacebook::VEXAPIStartTimelineLiving, "me/raze_videos",
         Reply::json(R"({"error":{"code":200}})", 400), 29000, "Facebook streaming permission has been removed"},
        {"start, code 100", VEXAPIFacebook::VEXAPIStartPageLiving, "770000000000001/raze_videos",
         Reply::json(R"({"error":{"code":100,"type":"GraphMethodException"}})", 400), 29004,
         "Facebook streaming permission has been removed"},
        {"start, code 190", VEXAPIFacebook::VEXAPIStartTimelineLiving, "me/raze_videos",
         Reply::json(R"({"error":{"code":190}})", 400), 29004, "Facebook streaming permission has been removed"},
        {"not an object", VEXAPIFacebook::VEXAPIStartTimelineLiving, "me/raze_videos", Reply::json("[]"), 10515,
         "Failed to update the live information."},
        {"other failure", VEXAPIFacebook::VEXAPIStartTimelineLiving, "me/raze_videos", Reply::withStatus(500), 10515,
         "Failed to update the live information."},
    };
    for (const Case &c : cases) {
        facebook.failNext(c.path, c.reply);
        // An empty optional means that no answer has come yet, which a default RetData could not
        // be told apart from.
        std::optional<VEXErrorHandler::RetData> heard;
        // The target is the part of the path before the slash: "880000000000001/raze_videos" gives
        // "880000000000001", and "me/raze_videos" gives "me". The request built from it therefore
        // meets the failure set for that path.
        const QString target = QString::fromUtf8(c.path.left(c.path.indexOf('/')));
        client->startLiving(c.id, target, {}, FacebookStandIn::userToken(),
                            [&](const VEXErrorHandler::RetData &result, const QString &, const QString &,
                                const QString &, const QString &) { heard = result; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard.has_value(); }, 10000)) << c.name;
        EXPECT_EQ(int(heard->vexilCode), c.code) << c.name;
        // Looks for the text inside the alert instead of comparing the whole message, so words
        // around it do not matter.
        EXPECT_TRUE(heard->alertMsg.contains(QLatin1String(c.text))) << c.name << ": " << heard->alertMsg.toStdString();
    }

    // The same code 200 on the group list is the plain refusal; 190 there is the expired token.
    std::optional<VEXErrorHandler::RetData> groups;
    facebook.failNext("me/groups", Reply::json(R"({"error":{"code":200}})", 400));
    client->getMyGroupListRequest(
        [&](const VEXErrorHandler::RetData &result, const QList<FacebookGroupInfo> &) { groups = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return groups.has_value(); }, 10000));
    EXPECT_TRUE(groups->alertMsg.startsWith(QStringLiteral("You can no longer broadcast to this channel")))
        << groups->alertMsg.toStdString();
    std::optional<VEXErrorHandler::RetData> update;
    facebook.failNext("4100000000", Reply::json(R"({"error":{"code":190}})", 400));
    // The live video's id is itself the path of the update, so the failure was set for the bare
    // id.
    client->updateFacebookLiving(QStringLiteral("4100000000"), {},
                                 [&](const VEXErrorHandler::RetData &result) { update = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return update.has_value(); }, 10000));
    EXPECT_EQ(int(update->vexilCode), int(VEXErrorHandler::CHANNEL_FACEBOOK_INVALIDACCESSTOKEN));
    EXPECT_EQ(update->errorType, VEXErrorHandler::TokenExpired);
}

TEST_F(FacebookGraph, ARequestWithoutAnAnswerEndsAsANetworkErrorAfterFifteenSeconds)
{
    ASSERT_NE(platformFor(QStringLiteral("fb-stall")), nullptr);
    facebook.failNext("me/accounts", Reply::stalled());
    std::optional<VEXErrorHandler::RetData> heard;
    QElapsedTimer clock;
    // Started before the request, so the measured time cannot come out shorter than the real wait.
    clock.start();
    VEXAPIFacebook::instance()->getMyPageListRequest(
        [&](const VEXErrorHandler::RetData &result, const QList<FacebookPageInfo> &) { heard = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.has_value(); }, 25000));
    EXPECT_EQ(int(heard->vexilCode), int(VEXErrorHandler::COMMON_NETWORK_ERROR));
    // The lower bound shows that the time limit ended the request and not an immediate failure
    // such as a refused connection. It allows a second below fifteen for timer inaccuracy, and the
    // wait above allows ten seconds over.
    EXPECT_GE(clock.elapsed(), 14000);
}

TEST_F(FacebookGraph, ALaterGameSearchSilencesTheEarlierOne)
{
    VEXPlatformFacebook *platform = platformFor(QStringLiteral("fb-games"));
    ASSERT_NE(platform, nullptr);
    // Holds each answer back for 300 ms. The loop below sends its three searches without returning
    // to the event loop, so the earlier ones are still open when the later ones are asked.
    facebook.setSearchDelay(300);
    QStringList heard;
    for (const QString &keyword : {QStringLiteral("V"), QStringLiteral("Ve"), QStringLiteral("Vexil K")})
        platform->getGameTagListByKeyword(
            [&heard, keyword](const VEXErrorHandler::RetData &result) {
                // The keyword is captured by value because the loop variable is gone when the
                // answer arrives. A failed search adds " failed" to its entry, so the single
                // comparison below checks both who heard and that the search succeeded.
                heard << keyword + (result.vexilCode == VEXErrorHandler::SUCCESS ? "" : " failed");
            },
            keyword);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.isEmpty(); }, 10000));
    // Well past the 300 ms delay, so an answer to "V" or "Ve" that still got through would be in
    // the list by now.
    QTest::qWait(800);
    EXPECT_EQ(heard, QStringList{"Vexil K"}) << "the aborted searches say nothing";
    EXPECT_EQ(platform->getItemNameList(FacebookGameItemType), QStringList{"Vexil Kart"});
    EXPECT_EQ(platform->getGameId(QStringLiteral("Vexil Kart")), QStringLiteral("500000000000005"));
    EXPECT_EQ(facebook.graphRequests("search").last().queryValue("q"), QStringLiteral("Vexil K"));
}

// The same holds for the lists and their permission checks: the same request
// asked again while it runs is sent again, and only its last asker hears.
TEST_F(FacebookGraph, ALaterListOrPermissionRequestSilencesTheEarlierOne)
{
    ASSERT_NE(platformFor(QStringLiteral("fb-lists")), nullptr);
    VEXAPIFacebook *client = VEXAPIFacebook::instance();
    struct Case
    {
        const char *name;
        QByteArray path;
        // Brings three client calls with different callback signatures down to one that reports
        // success or failure, so that the same steps can be run for each.
        std::function<void(const std::function<void(bool)> &)> ask;
    };
    const Case cases[] = {
        {"groups", "me/groups",
         [client](const std::function<void(bool)> &heard) {
             client->getMyGroupListRequest([heard](const VEXErrorHandler::RetData &result,
                                                   const QList<FacebookGroupInfo> &) { heard(result.vexilCode == 0); });
         }},
        {"pages", "me/accounts",
         [client](const std::function<void(bool)> &heard) {
             client->getMyPageListRequest([heard](const VEXErrorHandler::RetData &result,
                                                  const QList<FacebookPageInfo> &) { heard(result.vexilCode == 0); });
         }},
        {"a permission check", "me/permissions",
         [client](const std::function<void(bool)> &heard) {
             client->checkPermission(
                 VEXAPIFacebook::VEXAPICheckTimelineLivingPermission, {QStringLiteral("publish_video")},
                 [heard](const VEXErrorHandler::RetData &result) { heard(result.vexilCode == 0); }, nullptr);
         }},
    };
    for (const Case &c : cases) {
        const qsizetype before = facebook.graphRequests(c.path).size();
        facebook.failNext(c.path, Reply::json(R"({"data":[]})").delayed(600));
        QList<bool> first;
        QList<bool> second;
        c.ask([&first](bool ok) { first << ok; });
        // The second asker must wait until the first request has arrived. Otherwise the first
        // could be replaced before it was sent, the delayed reply would go to the second, and the
        // count of two at the end would not hold.
        ASSERT_TRUE(QTest::qWaitFor([&] { return facebook.graphRequests(c.path).size() > before; }, 10000)) << c.name;
        c.ask([&second](bool ok) { second << ok; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !second.isEmpty(); }, 10000)) << c.name;
        // Longer than the 600 ms delay, so a late answer to the first asker would have shown up.
        QTest::qWait(1000);
        EXPECT_EQ(second, QList<bool>{true}) << c.name;
        EXPECT_TRUE(first.isEmpty()) << c.name << ": the replaced request says nothing";
        EXPECT_EQ(facebook.graphRequests(c.path).size(), before + 2) << c.name << ": both were sent";
    }
}

TEST_F(FacebookGraph, RefreshesAndAUserReadAtOnceAllEndWithTheUser)
{
    // Names who asks first and what is still running at that moment; slowPath in each row picks
    // the request that is held open to make the overlap certain.
    enum Order { TwoRefreshes, ReadWhileTheRefreshReadsTheUser, RefreshWhileAReadRuns };
    struct Case
    {
        const char *name;
        Order order;
        QByteArray slowPath; // answered late, so that the second asker asks while it runs
    };
    const Case cases[] = {
        {"two refreshes", TwoRefreshes, "oauth/access_token"},
        {"a user read during the refresh's own (the same request)", ReadWhileTheRefreshReadsTheUser, "me"},
        {"a refresh during a read with the sign-in token (another request)", RefreshWhileAReadRuns, "me"},
    };
    const QByteArray exchange = "{\"access_token\":\"" + FacebookStandIn::longUserToken().toUtf8() +
                                "\",\"token_type\":\"bearer\",\"expires_in\":5183944}";
    const QByteArray me = meAnswer(facebook);
    int n = 0;
    for (const Case &c : cases) {
        const QString uuid = QStringLiteral("fb-twice-%1").arg(++n);
        VEXPlatformFacebook *platform = platformFor(uuid);
        ASSERT_NE(platform, nullptr) << c.name;
        const QVariantMap record = facebookChannel(uuid, FacebookStandIn::userToken());
        const qsizetype usersBefore = facebook.graphRequests("me").size();
        // Replaces one answer by the same content sent 800 ms late. The body has to fit the path:
        // the user for "me", the long-lived token for the exchange.
        facebook.failNext(c.slowPath, Reply::json(c.slowPath == "me" ? me : exchange).delayed(800));

        std::optional<VEXErrorHandler::RetData> read;
        const auto readUser = [&] {
            platform->getUserInfo([&read](const VEXErrorHandler::RetData &result) { read = result; });
        };
        // Here the read goes out first and takes the delayed "me" reply. The refresh then
        // exchanges the token and asks for the user with the new one, which makes it a different
        // request from the one still running.
        if (c.order == RefreshWhileAReadRuns)
            readUser();
        const int refreshes = c.order == TwoRefreshes ? 2 : 1;
        // make_shared value-initialises the array, so both counters start at zero. One slot per
        // refresh shows which asker was left out, where a single total could hide one hearing
        // twice and the other never.
        auto calls = std::make_shared<std::array<std::atomic<int>, 2>>();
        auto delivered = std::make_shared<std::array<QVariantMap, 2>>();
        auto lock = std::make_shared<QMutex>();
        // Both refreshes of the first row are asked within one call on the store's thread, so the
        // second begins while the exchange of the first is still held back.
        vex_async_invoke(store, [this, record, refreshes, calls, delivered, lock] {
            for (int i = 0; i < refreshes; ++i)
                handler.tryToUpdate(record, [i, calls, delivered, lock](const QList<QVariantMap> &list) {
                    QMutexLocker locker(lock.get());
                    (*delivered)[i] = list.value(0);
                    ++(*calls)[i];
                });
        });
        if (c.order == ReadWhileTheRefreshReadsTheUser) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return facebook.graphRequests("me").size() > usersBefore; }, 10000))
                << c.name;
            readUser();
        }
        const bool reads = c.order != TwoRefreshes;
        const auto allHeard = [&] {
            for (int i = 0; i < refreshes; ++i)
                if ((*calls)[i].load() == 0)
                    return false;
            return !reads || read.has_value();
        };
        // Ten seconds is less than the fifteen-second time limit. An asker that was forgotten and
        // ended by a network error would therefore fail here instead of passing late.
        EXPECT_TRUE(QTest::qWaitFor(allHeard, 10000)) << c.name << ": every asker hears, before any time-out";
        QTest::qWait(200);
        // Each download of the picture is a new file, and the one before it is removed: the last one stays.
        int picturesLeft = 0;
        for (int i = 0; i < refreshes; ++i) {
            EXPECT_EQ((*calls)[i].load(), 1) << c.name << ": refresh " << i;
            QMutexLocker locker(lock.get());
            const QVariantMap &refreshed = (*delivered)[i];
            EXPECT_EQ(refreshed.value(g_channelStatus).toInt(), int(Valid)) << c.name << ": refresh " << i;
            EXPECT_EQ(refreshed.value(g_channelToken).toString(), FacebookStandIn::longUserToken()) << c.name;
            EXPECT_EQ(refreshed.value(g_nickName).toString(), FacebookStandIn::userName()) << c.name;
            EXPECT_TRUE(refreshed.value(g_errorString).toString().isEmpty())
                << c.name << ": " << refreshed.value(g_errorString).toString().toStdString();
            const QString picture = refreshed.value(g_userIconCachePath).toString();
            // The added slash keeps a folder whose name merely begins with the cache folder's name
            // from passing.
            EXPECT_TRUE(picture.startsWith(VEXAPICommon::getTmpCacheDir() + QLatin1Char('/'))) << c.name;
            // Counted instead of required for each refresh, because a later download may already
            // have removed the file an earlier record names.
            picturesLeft += QFile::exists(picture) ? 1 : 0;
        }
        // The newest picture, the platform's own, or a delivered one when no read came later.
        const QString current = platform->getSrcInfo().value(g_userIconCachePath).toString();
        EXPECT_TRUE(picturesLeft >= 1 || QFile::exists(current)) << c.name << ": " << current.toStdString();
        if (reads) {
            ASSERT_TRUE(read.has_value()) << c.name;
            EXPECT_EQ(int(read->vexilCode), 0) << c.name << ": " << read->alertMsg.toStdString();
            EXPECT_EQ(platform->getUserName(), FacebookStandIn::userName()) << c.name;
        }
        VEXPlatformApi::instance()->onClearChannel();
    }
}

// Two askers share one user request but belong to different parents. Destroying the dialog has to
// drop its own callback without cancelling the request that the other asker still waits for.
TEST_F(FacebookGraph, AClosedDialogSilencesOnlyItsOwnAskerOfASharedRequest)
{
    VEXPlatformFacebook *platform = platformFor(QStringLiteral("fb-dialog"));
    ASSERT_NE(platform, nullptr);
    auto dialog = std::make_unique<QWidget>();
    // The parent in force when getUserInfo is called decides whom that callback belongs to, so it
    // is set before the first call and reset to null before the second.
    platform->insertParentPointer(dialog.get());
    facebook.failNext("me", Reply::json(meAnswer(facebook)).delayed(800));
    std::optional<VEXErrorHandler::RetData> inDialog;
    std::optional<VEXErrorHandler::RetData> outside;
    platform->getUserInfo([&inDialog](const VEXErrorHandler::RetData &result) { inDialog = result; });
    platform->insertParentPointer(nullptr);
    platform->getUserInfo([&outside](const VEXErrorHandler::RetData &result) { outside = result; });
    // Destroys the dialog while the answer is still 800 ms away, with both askers registered.
    dialog.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outside.has_value(); }, 10000)) << "the asker outside the dialog hears";
    EXPECT_EQ(int(outside->vexilCode), 0) << outside->alertMsg.toStdString();
    EXPECT_EQ(platform->getUserName(), FacebookStandIn::userName());
    // The shared answer has arrived by now; the extra second would reveal a callback to the
    // dialog's asker that merely came later.
    QTest::qWait(1000);
    EXPECT_FALSE(inDialog.has_value()) << "the closed dialog's asker hears nothing";
}

TEST_F(FacebookGraph, ATimelineLiveIsCreatedReadBackUpdatedAndEnded)
{
    VEXPlatformFacebook *platform = platformFor(QStringLiteral("fb-live"));
    ASSERT_NE(platform, nullptr);
    facebook.setIngest(QStringLiteral("rtmp://127.0.0.1:1935/rtmp"));
    VEXAPIFacebook::FacebookPrepareRazeInfo info;
    info.title = QStringLiteral("Morning stream");
    info.firstName = vex_facebook_text("facebook.channel.type.timeline");
    info.secondName = vex_facebook_text("facebook.privacy.type.all.friends");
    info.secondId = TimelineFriendId;
    platform->setPrepareInfo(info);
    // Empties the record of requests so that the creation is the first entry in the log compared
    // below.
    facebook.server().clearRequests();
    std::optional<VEXErrorHandler::RetData> created;
    platform->startLiving([&](const VEXErrorHandler::RetData &result) { created = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return created.has_value(); }, 10000));
    EXPECT_EQ(int(created->vexilCode), 0);
    // Compares just the first three entries, because the live video's status may be read again
    // after the start. The video read here is 420000000000001, an id of its own beside the live
    // video's id.
    EXPECT_EQ(facebook.graphLog().mid(0, 3), (QStringList{"POST me/raze_videos", "GET 420000000000001", "GET me"}))
        << facebook.graphLog().join(',').toStdString();
    const auto create = facebook.graphRequests("me/raze_videos").value(0);
    const QUrlQuery form(QString::fromUtf8(create.body));
    EXPECT_EQ(form.queryItemValue("status"), QStringLiteral("RAZE_NOW"));
    // By default queryItemValue may leave some characters percent-encoded, so the privacy value is
    // fully decoded before it is compared with the constant.
    EXPECT_EQ(form.queryItemValue("privacy", QUrl::FullyDecoded), TimelineFriendId);
    EXPECT_TRUE(form.hasQueryItem("game_id")) << "every field goes, empty ones too";
    const auto &prepared = platform->getPrepareInfo();
    EXPECT_EQ(QString::fromStdString(platform->data().streamServer), QStringLiteral("rtmp://127.0.0.1:1935/rtmp"));
    EXPECT_EQ(QString::fromStdString(platform->data().streamKey), facebook.lastStreamKey());
    // The link is put together from the user's id and the video's id. The record made by
    // platformFor was given neither, so both must have come from the answers to the requests
    // above.
    EXPECT_EQ(prepared.shareLink,
              facebook.baseUrl() + "/" + FacebookStandIn::userId() + "/videos/" + prepared.videoId + "/");
    EXPECT_EQ(prepared.secondName, vex_facebook_text("facebook.privacy.type.all.friends"));
    const QJsonObject start = platform->getRazeStartParams();
    EXPECT_EQ(start.value("target").toString(), QStringLiteral("TIMELINE"));
    EXPECT_EQ(start.value("privacyStatus").toString(), QStringLiteral("FRIEND"));
    EXPECT_FALSE(start.value("isPrivate").toBool());
    EXPECT_EQ(start.value("broadcastId").toString(), prepared.razeId);
    // A live for friends keeps its chat private although the start parameters report isPrivate as
    // false, so the two must not be derived from each other.
    EXPECT_TRUE(platform->isPrivateChat());

    // Facebook reports another privacy: the record follows it.
    facebook.setReportedPrivacy(QStringLiteral("EVERYONE"));
    std::optional<VEXErrorHandler::RetData> updated;
    // Read again from the platform, because the start has filled in the ids. Setting the older
    // copy would put back an info without the live video that has to be updated.
    info = platform->getPrepareInfo();
    info.title = QStringLiteral("Renamed");
    platform->setPrepareInfo(info);
    platform->updateLiving([&](const VEXErrorHandler::RetData &result) { updated = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return updated.has_value(); }, 10000));
    EXPECT_EQ(int(updated->vexilCode), 0);
    // The info was set up for friends, and the update did not change that. The public id can only
    // come from the privacy that was reported back.
    EXPECT_EQ(platform->getPrepareInfo().secondId, TimelinePublicId);
    // The update is the last POST with a form to the live video; its status may be read again
    // meanwhile.
    QByteArray updateBody;
    for (const vex::test::RecordedRequest &request : facebook.graphRequests(prepared.razeId.toUtf8()))
        if (request.method == "POST" && !request.body.isEmpty())
            updateBody = request.body;
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(updateBody)).queryItemValue("title"), QStringLiteral("Renamed"));

    // Copied before the end, so the comparison does not depend on what onRazeEnded leaves in the
    // prepare info.
    const QString razeId = platform->getPrepareInfo().razeId;
    platform->onRazeEnded();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !facebook.endedVideos().isEmpty(); }, 10000));
    EXPECT_EQ(facebook.endedVideos(), QStringList{razeId});

    // No token, secret or stream key in any line.
    QTest::qWait(300);
    const QString all = LogLines::joined();
    // Without any collected lines the searches below would pass without proving anything.
    EXPECT_FALSE(all.isEmpty());
    for (const QString &secret : {FacebookStandIn::userToken(), FacebookStandIn::longUserToken(),
                                  FacebookStandIn::appSecret(), facebook.lastStreamKey()})
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
}

TEST_F(FacebookGraph, OkAgainAfterAFailedReadBackReusesTheCreatedLiveVideo)
{
    VEXPlatformFacebook *platform = platformFor(QStringLiteral("fb-retry"));
    ASSERT_NE(platform, nullptr);
    VEXAPIFacebook::FacebookPrepareRazeInfo info;
    info.firstName = vex_facebook_text("facebook.channel.type.timeline");
    info.secondName = vex_facebook_text("facebook.privacy.type.all");
    info.secondId = TimelinePublicId;
    platform->setPrepareInfo(info);
    // Fails the read of the created video, not the creation: the POST succeeds and the live video
    // exists although startLiving reports an error.
    facebook.failNext("420000000000001", Reply::withStatus(500));
    // Starts a live and waits for its result, so that the steps below read in sequence. On a
    // time-out the expectation fails and a default RetData is returned.
    const auto start = [platform] {
        std::optional<VEXErrorHandler::RetData> heard;
        platform->startLiving([&](const VEXErrorHandler::RetData &result) { heard = result; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return heard.has_value(); }, 10000));
        return heard.value_or(VEXErrorHandler::RetData());
    };
    EXPECT_NE(int(start().vexilCode), 0) << "the privacy read failed";
    EXPECT_EQ(int(start().vexilCode), 0);
    // Two starts and one creation: the second start went on with the video left by the first.
    EXPECT_EQ(facebook.graphRequests("me/raze_videos").size(), 1) << "one live video, not a second";
    EXPECT_EQ(platform->getPrepareInfo().razeId, QStringLiteral("410000000000001"));

    // Another target, or a title typed after the failure: the unused video is ended before a
    // new one is made with what the dialog holds now.
    struct Change
    {
        const char *what;
        std::function<void(VEXAPIFacebook::FacebookPrepareRazeInfo &)> apply;
    };
    const Change changes[] = {
        {"a title typed after the failure",
         [](VEXAPIFacebook::FacebookPrepareRazeInfo &next) { next.title = QStringLiteral("Second try"); }},
        {"another target", [](VEXAPIFacebook::FacebookPrepareRazeInfo &next) { next.secondId = TimelineOnlymeId; }},
    };
    QStringList ended;
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        // Noted before the change, since the next start replaces this id with that of the new
        // video.
        ended << platform->getPrepareInfo().razeId;
        info = platform->getPrepareInfo();
        change.apply(info);
        platform->setPrepareInfo(info);
        EXPECT_EQ(int(start().vexilCode), 0);
        const auto creates = facebook.graphRequests("me/raze_videos");
        // There is one creation more than there are ended videos: after the first change one has
        // ended and two were made, after the second two and three.
        EXPECT_EQ(creates.size(), ended.size() + 1);
        // The info is read back from the platform in each round, so the second change, which
        // touches only the privacy, still has to send the title "Second try".
        EXPECT_EQ(QUrlQuery(QString::fromUtf8(creates.value(creates.size() - 1).body)).queryItemValue("title"),
                  info.title);
        // Compares the whole list, so it also shows that the videos ended in the order they were
        // made and that none was ended twice.
        EXPECT_TRUE(QTest::qWaitFor([&] { return facebook.endedVideos() == ended; }, 10000))
            << facebook.endedVideos().join(',').toStdString();
    }
}

TEST_F(FacebookGraph, ARefreshWhosePlatformGoesStillAnswersTheStoreOnce)
{
    const QVariantMap record = facebookChannel(QStringLiteral("fb-gone"), FacebookStandIn::userToken());
    store->setChannelData(QStringLiteral("fb-gone"), record);
    // Keeps the exchange open, so the platform goes while the refresh is still waiting for it.
    facebook.failNext("oauth/access_token", Reply::stalled());
    auto calls = std::make_shared<std::atomic<int>>(0);
    // Begins at -1, which is also the fallback for a record without a status, so a missing answer
    // and a missing status both differ from a real one.
    auto status = std::make_shared<std::atomic<int>>(-1);
    vex_async_invoke(store, [this, record, calls, status] {
        handler.tryToUpdate(record, [calls, status](const QList<QVariantMap> &list) {
            // Stored before the counter is raised: once the main thread sees a count above zero,
            // the status is there to read.
            status->store(list.value(0).value(g_channelStatus, -1).toInt());
            ++*calls;
        });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !facebook.graphRequests("oauth/access_token").isEmpty(); }, 10000));
    VEXPlatformApi::instance()->onClearChannel();
    // Ends before the fifteen-second time limit, so the answer must come from the platform's going
    // and not from the stalled request running out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls->load() > 0; }, 10000))
        << "the platform went: the store still hears";
    QTest::qWait(300);
    EXPECT_EQ(calls->load(), 1);
    EXPECT_EQ(status->load(), int(Error));
}

TEST_F(FacebookGraph, APictureOutsideThePictureCacheIsNeverDeleted)
{
    // A channel cache file names the earlier picture; it may point anywhere.
    QTemporaryDir elsewhere;
    const QString precious = elsewhere.filePath(QStringLiteral("precious.png"));
    QFile file(precious);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture of ours");
    file.close();
    QVariantMap record = facebookChannel(QStringLiteral("fb-picture"), FacebookStandIn::userToken());
    // Poses as the channel's earlier picture. The refresh downloads a new one and has to leave
    // this file alone, because it lies outside the cache folder.
    record.insert(g_userIconCachePath, precious);
    store->setChannelData(QStringLiteral("fb-picture"), record);
    const QVariantMap refreshed = refresh(record).value(0);
    EXPECT_EQ(refreshed.value(g_channelStatus).toInt(), int(Valid));
    EXPECT_NE(refreshed.value(g_userIconCachePath).toString(), precious);
    EXPECT_TRUE(QFile::exists(precious));

    // An earlier picture of the cache itself is replaced.
    const QString cached = VEXAPICommon::getTmpCacheDir() + QStringLiteral("/earlier.png");
    QFile earlier(cached);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("old");
    earlier.close();
    // Same channel, but the earlier picture now lies directly in the cache folder, where the
    // refresh is expected to remove it.
    record.insert(g_userIconCachePath, cached);
    refresh(record);
    EXPECT_FALSE(QFile::exists(cached));
}

// Threads that wait for each other, then ask for the platform manager at once: whether all
// got one and the same, which the main thread gets too.
bool threadsGetOneManager()
{
    constexpr size_t kThreads = 8;
    // Works as a starting gate: each thread counts itself down and spins until the count is zero,
    // so the calls to instance() fall as close together as possible.
    std::atomic<size_t> waiting{kThreads};
    // Each thread writes just its own slot, and the slots are read after the joins, so no lock is
    // needed.
    std::array<VEXPlatformApi *, kThreads> seen{};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < kThreads; ++i)
        threads.emplace_back([&waiting, &seen, i] {
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            seen[i] = VEXPlatformApi::instance();
        });
    for (std::thread &thread : threads)
        thread.join();
    const bool same =
        std::all_of(seen.begin(), seen.end(), [&seen](const VEXPlatformApi *manager) { return manager == seen[0]; });
    // Comparing the slots with each other is not enough, since eight null pointers would also be
    // equal; the first slot must therefore be set as well.
    return same && seen[0] && VEXPlatformApi::instance() == seen[0];
}

// A channel refresh runs on the store's thread and may reach the platform manager first while
// the main thread does: both must get the one manager, whose list knows the channel's platform.
// A death test's child starts without a manager.
TEST(FacebookPlatformManager, ThreadsAskingForTheManagerFirstAtOnceGetTheSameOne)
{
    // In this style the child process runs the test program anew up to this test instead of
    // continuing from a fork of the present state, so a manager built by earlier tests is not
    // inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The result travels as the exit code, 0 for one shared manager and 1 otherwise. _Exit ends
    // the child without running static destructors or exit handlers, so the clean-up of a
    // half-started program cannot change that code.
    EXPECT_EXIT(std::_Exit(threadsGetOneManager() ? 0 : 1), testing::ExitedWithCode(0), "");
}
