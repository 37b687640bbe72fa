// The platform channel handlers against the platforms' API stand-ins on
// 127.0.0.1: a Twitch channel added through a login descriptor and filled from
// Helix, an expiring token refreshed or failing, YouTube accounts with and
// without a channel, the handler registration and the shared base behaviour.
// The channels bar under Xvfb shows each resulting channel.
#include <ChannelCapsule.h>
#include <ChannelDataBaseHandler.h>
#include <ChannelRefresh.h>
#include <FinishTaskReleaser.h>
#include <TwitchDataHandler.h>
#include <VEXChannelCommands.h>
#include <VEXChannelsArea.h>
#include <YoutubeHandler.h>
#include <channels-resources.h>
#include <platform-handlers.h>

#include <RIRStudioAPI.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXGeneralFrontendAPI.h>
#include <VEXLoginInfo.h>
#include <VEXPlatformLookups.h>
#include <channel-data.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-http-client.h>
#include <vex-network-info.h>
#include <vex-net-url-values.h>
#include <vex-platform-api-stand-in.h>
#include <vex-product-stand-in.h>
#include <vex-test-log-lines.h>
#include <liblog.h>
#include <vex-test-x11.h>
#include <vex_channel_const.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMutex>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace channel_data;
using vex::test::PlatformApiStandIn;
using vex::test::RecordedRequest;
using vex::test::Reply;

namespace {

void saveShot(QWidget *widget, const QString &name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/platform-handlers-%1.png").arg(name));
}

// The platform's login plug-in as a test has it: it answers at once with the values given.
class TestLogin : public VEXLoginInfo
{
public:
    TestLogin(QString name, QHash<QString, QVariant> values) : platformName(std::move(name)), values(std::move(values))
    {
    }
    UseFor useFor() const override { return Channel; }
    int platform() const override { return 0; }
    QString name() const override { return platformName; }
    QString icon(UseFor) const override { return {}; }
    bool loginWithAccount(QHash<QString, QVariant> &result, UseFor, QWidget *) const override
    {
        ++calls;
        result = values;
        return true;
    }
    QString platformName;
    QHash<QString, QVariant> values;
    mutable int calls = 0;
};

// What the refresh command of the channel commands does with a handler: start the
// refresh on the store's thread and, in the callback, merge the records and close the step.
struct Refresh
{
    QMutex lock;
    QList<QVariantMap> records;
    std::atomic<int> calls{0};
    bool started = false;
};

class PlatformHandlers : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex_channels_init_resources();
        static RIRStudioAPI *api = InitializeAPIInterface(nullptr, nullptr);
        (void)api;
        InitializeGeneralAPIInterface();
        vex::http::Initializer::startup();
        qRegisterMetaType<VEXErrorHandler::RetData>();
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
        // The logins and the alerts ask the network state the application watches.
        ASSERT_TRUE(vex::network_state_start());
        ASSERT_TRUE(QTest::qWaitFor([] { return vex::NetworkState::instance()->isAvailable(); }, 10000));
        // The channel steps' closing lines are read from the log.
        vex::test::LogLines::install();
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "platform-handlers");
    }
    static void TearDownTestSuite()
    {
        vex::network_state_stop();
        vex_log_cleanup();
        vex_reset_log_handler();
    }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        ASSERT_TRUE(platforms.start());
        ASSERT_TRUE(platforms.pointDeploymentAt(services.deploymentFile()));
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
        store = VEXChannelDataAPI::getInstance();
        store->resetInitializeState(true);
        store->clearAll();
        VEXChannelDataAPI::setDualOutputProbe([] { return false; });
        vex_sync_invoke(store, [] { registerAllPlatforms(); });
    }

    void TearDown() override
    {
        store->clearAll();
        VEXChannelDataAPI::setDualOutputProbe({});
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        vex_net_values_reload();
    }

    template <typename T> T *handler(const QString &platform)
    {
        return dynamic_cast<T *>(store->getPlatformHandler(platform).data());
    }

    void refresh(ChannelDataBaseHandler *target, const QVariantMap &record, Refresh &result)
    {
        // Queued: the store's record writes may ask the main thread, which must keep running.
        VEXChannelDataAPI *owner = store;
        std::atomic<bool> asked{false};
        vex_async_invoke(owner, [&result, &asked, target, record, owner] {
            result.started = target->tryToUpdate(record, [&result, target, owner](const QList<QVariantMap> &list) {
                QList<QVariantMap> records = list;
                target->updateDisplayInfo(records);
                for (const QVariantMap &one : std::as_const(records)) {
                    const QString uuid = getInfo(one, g_channelUUID, QString());
                    const FinishTaskReleaser finish(uuid);
                    owner->setChannelInfos(one, false, false);
                }
                QMutexLocker locker(&result.lock);
                result.records = records;
                ++result.calls;
            });
            asked = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked.load(); }, 10000));
    }

    QVariantMap refreshed(Refresh &result)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.calls.load() > 0; }, 20000));
        QMutexLocker locker(&result.lock);
        return result.records.value(0);
    }

    QString storedChannel(const QString &platform, int type = ChannelType)
    {
        const QList<QVariantMap> found = store->getChanelInfosByPlatformName(platform, type);
        return found.isEmpty() ? QString() : getInfo(found.first(), g_channelUUID, QString());
    }

    // A stored account channel with the given token fields.
    QVariantMap account(const QString &platform, const QVariantMap &fields)
    {
        QVariantMap record = createDefaultChannelInfoMap(platform, ChannelType, platform);
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            record.insert(it.key(), it.value());
        store->setChannelData(getInfo(record, g_channelUUID, QString()), record);
        return record;
    }

    // A stored Twitch channel whose token the stand-in accepts and holds for another hour.
    QVariantMap liveTwitchAccount()
    {
        platforms.acceptTwitchTokens(QStringLiteral("live-access"), QStringLiteral("live-refresh"));
        return account(QStringLiteral("Twitch"),
                       {{g_channelToken, QStringLiteral("live-access")},
                        {g_refreshToken, QStringLiteral("live-refresh")},
                        {g_expires_in, QString::number(QDateTime::currentSecsSinceEpoch() + 3600)},
                        {g_isUpdated, true}});
    }

    // The channels bar with the store's selected channels, for a look at the capsule.
    ChannelCapsule *showBar(VEXChannelsArea &area, const QString &uuid)
    {
        area.resize(900, 60);
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
        emit store->toDoinitialize();
        EXPECT_TRUE(QTest::qWaitFor([&] { return area.isInitialized() && area.capsule(uuid); }, 10000));
        QTest::qWait(300);
        return area.capsule(uuid);
    }

    vex::test::ProductStandIn services;
    PlatformApiStandIn platforms;
    VEXChannelDataAPI *store = nullptr;
};

TEST_F(PlatformHandlers, ATwitchChannelFromItsLoginGetsItsAccountFromTheStandIns)
{
    platforms.acceptTwitchCode(QStringLiteral("abc"));
    TestLogin login(QStringLiteral("Twitch"), {{g_channelCode, QStringLiteral("abc")}});
    ASSERT_TRUE(vex_register_login_info(&login));
    auto *twitch = handler<TwitchDataHandler>(QStringLiteral("Twitch"));
    ASSERT_NE(twitch, nullptr);

    QSignalSpy loginDone(twitch, &ChannelDataBaseHandler::loginFinished);
    emit twitch->preloginFinished(QStringLiteral("Twitch"));
    ASSERT_TRUE(loginDone.wait(10000));
    vex_unregister_login_info(&login);
    EXPECT_EQ(login.calls, 1);
    const QString uuid = storedChannel(QStringLiteral("Twitch"));
    ASSERT_FALSE(uuid.isEmpty()) << "the login adds the channel";
    EXPECT_EQ(store->getValueOfChannel(uuid, g_channelCode, QString()), QStringLiteral("abc"));

    Refresh result;
    refresh(twitch, store->getChannelInfo(uuid), result);
    const QVariantMap record = refreshed(result);
    EXPECT_TRUE(result.started);

    // A fresh login: the code exchange, then the refresh with the token it gave; both form bodies.
    const QList<RecordedRequest> tokens = platforms.requestsTo("/oauth2/token");
    ASSERT_EQ(tokens.size(), 2);
    for (const RecordedRequest &request : tokens) {
        EXPECT_TRUE(request.query.isEmpty()) << "nothing in the address: " << request.target.constData();
        EXPECT_TRUE(request.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    }
    const QUrlQuery exchange(QString::fromUtf8(tokens.at(0).body));
    EXPECT_EQ(exchange.queryItemValue("grant_type"), "authorization_code");
    EXPECT_EQ(exchange.queryItemValue("code"), "abc");
    EXPECT_EQ(exchange.queryItemValue("client_secret"), PlatformApiStandIn::twitchClientSecret());
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(tokens.at(1).body)).queryItemValue("grant_type"), "refresh_token");

    EXPECT_EQ(getInfo(record, g_channelStatus, -1), int(Valid));
    EXPECT_EQ(getInfo(record, QStringLiteral("display_name"), QString()), PlatformApiStandIn::twitchDisplayName());
    EXPECT_EQ(getInfo(record, g_userName, QString()), PlatformApiStandIn::twitchLogin());
    EXPECT_EQ(getInfo(record, g_broadcastID, QString()), PlatformApiStandIn::twitchUserId());
    EXPECT_EQ(getInfo(record, g_catogry, QString()), PlatformApiStandIn::twitchCategory());
    EXPECT_EQ(getInfo(record, g_shareUrl, QString()),
              vex_deployment_value("hosts.twitchWeb") + "/" + PlatformApiStandIn::twitchLogin());
    EXPECT_EQ(getInfo(record, g_viewers, QString()), QStringLiteral("0"));
    EXPECT_EQ(getInfo(record, g_displayLine2, QString()), PlatformApiStandIn::twitchCategory());
    // The lifetime is kept as the epoch second it ends.
    const qint64 expiresAt = getInfo(record, g_expires_in, qint64(0));
    EXPECT_NEAR(double(expiresAt), double(QDateTime::currentSecsSinceEpoch() + 14400), 60.0);
    EXPECT_TRUE(getInfo(record, g_channelToken, QString()).startsWith("twitch-access-"));
    EXPECT_EQ(result.calls.load(), 1);

    // The picture follows the record into the store.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !store->getValueOfChannel(uuid, g_userIconCachePath, QString()).isEmpty(); }, 10000));
    EXPECT_TRUE(QFile::exists(store->getValueOfChannel(uuid, g_userIconCachePath, QString())));
    EXPECT_EQ(platforms.requestsTo("/avatars/vexilstreamer.png").size(), 1);
    const RecordedRequest users = platforms.requestsTo("/helix/users").value(0);
    EXPECT_EQ(users.header("Authorization"), "Bearer " + getInfo(record, g_channelToken, QString()).toUtf8());
    EXPECT_EQ(users.header("client-id"), PlatformApiStandIn::twitchClientId().toUtf8());

    VEXChannelsArea area;
    ChannelCapsule *capsule = showBar(area, uuid);
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->secondLine()->text(), PlatformApiStandIn::twitchCategory());
    saveShot(&area, QStringLiteral("twitch-channel"));
}

TEST_F(PlatformHandlers, AnExpiredTwitchTokenWhoseRefreshIsRefusedEndsExpiredOnce)
{
    platforms.acceptTwitchTokens(QStringLiteral("old-access"), QStringLiteral("old-refresh"));
    platforms.setTwitchRefreshReply(
        Reply::json(R"({"error":"Unauthorized","status":401,"message":"Invalid refresh token"})", 401));
    const QVariantMap stored =
        account(QStringLiteral("Twitch"), {{g_channelToken, QStringLiteral("old-access")},
                                           {g_refreshToken, QStringLiteral("old-refresh")},
                                           {g_expires_in, QDateTime::currentSecsSinceEpoch() + 100},
                                           {g_channelStatus, int(Valid)},
                                           {g_channelUserStatus, int(Enabled)},
                                           {g_isUpdated, true}});
    const QString uuid = getInfo(stored, g_channelUUID, QString());
    // Recorded on this thread: the store may signal from its own.
    QObject receiver;
    QList<bool> holds;
    QObject::connect(
        store, &VEXChannelDataAPI::holdOnChannelArea, &receiver, [&](bool hold) { holds << hold; },
        Qt::QueuedConnection);

    Refresh result;
    refresh(handler<TwitchDataHandler>(QStringLiteral("Twitch")), stored, result);
    const QVariantMap record = refreshed(result);
    QTest::qWait(500);
    EXPECT_EQ(result.calls.load(), 1) << "the callback runs once";
    EXPECT_EQ(getInfo(record, g_channelStatus, -1), int(Expired));
    EXPECT_TRUE(record.value(g_errorRetdata).canConvert<VEXErrorHandler::RetData>());
    EXPECT_EQ(record.value(g_errorRetdata).value<VEXErrorHandler::RetData>().errorType, VEXErrorHandler::TokenExpired);
    EXPECT_EQ(getInfo(record, g_channelSreLoginFailed, QString()), QStringLiteral("twitch refresh token failed"));
    EXPECT_TRUE(platforms.requestsTo("/helix/users").isEmpty()) << "the chain ends at the failure";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !holds.isEmpty(); }, 2000));
    EXPECT_FALSE(holds.last()) << "the step's hold is released";
    EXPECT_EQ(store->getChannelStatus(uuid), int(Expired));

    VEXChannelsArea area;
    ChannelCapsule *capsule = showBar(area, uuid);
    ASSERT_NE(capsule, nullptr);
    saveShot(&area, QStringLiteral("twitch-expired"));
}

TEST_F(PlatformHandlers, AValidTwitchTokenSkipsTheTokenStepsAndASecondRefreshWaitsForTheFirst)
{
    const QVariantMap stored = liveTwitchAccount();
    auto *twitch = handler<TwitchDataHandler>(QStringLiteral("Twitch"));
    // Two refreshes asked at once: each caller hears exactly once.
    Refresh first;
    Refresh second;
    refresh(twitch, stored, first);
    refresh(twitch, stored, second);
    refreshed(first);
    refreshed(second);
    QTest::qWait(300);
    EXPECT_EQ(first.calls.load(), 1);
    EXPECT_EQ(second.calls.load(), 1);
    EXPECT_TRUE(platforms.requestsTo("/oauth2/token").isEmpty());
    EXPECT_EQ(platforms.requestsTo("/helix/users").size(), 2);
    EXPECT_EQ(platforms.requestsTo("/helix/channels").size(), 2);
    EXPECT_EQ(platforms.requestsTo("/helix/channels").value(0).queryValue("broadcaster_id"),
              PlatformApiStandIn::twitchUserId());
}

// The channel commands refresh a channel as the product window wires them; the step closes with
// the channels' flow line naming the platform and the channel, once.
TEST_F(PlatformHandlers, ARefreshThroughTheChannelCommandsClosesWithTheChannelsFlowLine)
{
    VEXChannelCommands::install();
    setChannelHandlerCalls(platformHandlerCalls());
    const auto unwire = qScopeGuard([] { setChannelHandlerCalls({}); });
    const QVariantMap stored = liveTwitchAccount();
    const QString uuid = getInfo(stored, g_channelUUID, QString());
    vex::test::LogLines::clear();
    vex_async_invoke(store, [uuid] { updateChannelInfoFromNet(uuid); });
    const QString closing = QStringLiteral("finished update: platform :TwitchID :") + uuid;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !vex::test::LogLines::matchingIn(QStringLiteral("Channels"), closing).isEmpty(); }, 20000))
        << vex::test::LogLines::matching(QStringLiteral("finished update")).join(QLatin1Char('\n')).toStdString();
    // Time for a second update to start, then every line logged by then has arrived.
    QTest::qWait(300);
    ASSERT_TRUE(vex::test::LogLines::settle());
    EXPECT_EQ(vex::test::LogLines::matching(QStringLiteral("finished update")).size(), 1);
    EXPECT_EQ(store->getValueOfChannel(uuid, g_channelStatus, -1), int(Valid));
    EXPECT_EQ(store->getValueOfChannel(uuid, g_catogry, QString()), PlatformApiStandIn::twitchCategory());
}

TEST_F(PlatformHandlers, AYouTubeAccountWithoutAChannelEndsUninitialisedWithoutAPicture)
{
    platforms.acceptGoogleTokens(QStringLiteral("g-access"), QStringLiteral("g-refresh"));
    platforms.setYoutubeHasChannel(false);
    const QVariantMap stored = account(QStringLiteral("YouTube"), {{g_channelToken, QStringLiteral("g-access")},
                                                                   {g_tokenType, QStringLiteral("Bearer")},
                                                                   {g_createTime, QDateTime::currentDateTime()},
                                                                   {g_channelUserStatus, int(Enabled)},
                                                                   {g_isUpdated, true}});
    Refresh result;
    refresh(handler<YoutubeHandler>(QStringLiteral("YouTube")), stored, result);
    const QVariantMap record = refreshed(result);
    QTest::qWait(300);
    EXPECT_EQ(result.calls.load(), 1);
    EXPECT_EQ(getInfo(record, g_channelStatus, -1), int(UnInitialized));
    EXPECT_FALSE(record.contains(g_errorRetdata));
    EXPECT_TRUE(platforms.requestsTo("/token").isEmpty()) << "a young token is not refreshed";
    const RecordedRequest channels = platforms.requestsTo("/youtube/v3/channels").value(0);
    EXPECT_EQ(channels.header("Authorization"), "Bearer g-access");
    EXPECT_TRUE(platforms.server().requests().last().path.startsWith("/youtube/")) << "no picture is fetched";

    VEXChannelsArea area;
    ChannelCapsule *capsule = showBar(area, getInfo(stored, g_channelUUID, QString()));
    if (capsule)
        saveShot(&area, QStringLiteral("youtube-no-channel"));
}

TEST_F(PlatformHandlers, AFreshYouTubeLoginGetsItsTokensThenItsChannelIdAndShareAddress)
{
    platforms.acceptGoogleCode(QStringLiteral("g-code"));
    const QVariantMap stored = account(QStringLiteral("YouTube"),
                                       {{g_channelCode, QStringLiteral("g-code")},
                                        {QStringLiteral("__goole_redirect_uri"), QStringLiteral("http://127.0.0.1:1")},
                                        {g_createTime, QDateTime::currentDateTime()}});
    const QString uuid = getInfo(stored, g_channelUUID, QString());
    Refresh result;
    refresh(handler<YoutubeHandler>(QStringLiteral("YouTube")), stored, result);
    const QVariantMap record = refreshed(result);

    const QList<RecordedRequest> tokens = platforms.requestsTo("/token");
    ASSERT_EQ(tokens.size(), 1) << "the young record's token is not refreshed after the exchange";
    EXPECT_TRUE(tokens.first().query.isEmpty());
    const QUrlQuery exchange(QString::fromUtf8(tokens.first().body));
    EXPECT_EQ(exchange.queryItemValue("code"), "g-code");
    EXPECT_EQ(exchange.queryItemValue("redirect_uri", QUrl::FullyDecoded), "http://127.0.0.1:1");
    EXPECT_EQ(exchange.queryItemValue("client_secret"), PlatformApiStandIn::youtubeClientSecret());

    EXPECT_EQ(getInfo(record, g_channelStatus, -1), int(Valid));
    EXPECT_EQ(getInfo(record, g_subChannelId, QString()), PlatformApiStandIn::youtubeChannelId());
    EXPECT_EQ(getInfo(record, g_shareUrl, QString()),
              vex_deployment_value("hosts.youtubeWeb") + "/channel/" + PlatformApiStandIn::youtubeChannelId());
    EXPECT_EQ(getInfo(record, QStringLiteral("display_name"), QString()), PlatformApiStandIn::youtubeChannelName());
    EXPECT_EQ(getInfo(record, g_catogry, QString()), QStringLiteral("Public"));
    EXPECT_EQ(getInfo(record, g_shareUrlTemp, QString()), QString()) << "the refresh reset copied the old address";
    EXPECT_TRUE(getInfo(record, g_profileThumbnailUrl, QString()).endsWith("/avatars/vexiltube.png"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !store->getValueOfChannel(uuid, g_userIconCachePath, QString()).isEmpty(); }, 10000));

    store->setChannelUserStatus(uuid, Enabled, false, true);
    VEXChannelsArea area;
    ChannelCapsule *capsule = showBar(area, uuid);
    ASSERT_NE(capsule, nullptr);
    saveShot(&area, QStringLiteral("youtube-channel"));
}

TEST_F(PlatformHandlers, ARefusedYouTubeRefreshKeepsTheFailureInTheRecord)
{
    VEXPlatformApi::instance()->onClearChannel();
    ASSERT_EQ(VEXPlatformApi::instance()->getPlatformYoutube(), nullptr) << "no YouTube platform object yet";
    const QVariantMap stored =
        account(QStringLiteral("YouTube"), {{g_channelToken, QStringLiteral("stale")},
                                            {g_refreshToken, QString()},
                                            {g_createTime, QDateTime::currentDateTime().addSecs(-4000)}});
    Refresh result;
    refresh(handler<YoutubeHandler>(QStringLiteral("YouTube")), stored, result);
    const QVariantMap record = refreshed(result);
    EXPECT_EQ(platforms.requestsTo("/token").size(), 1) << "an empty refresh token is still sent";
    EXPECT_TRUE(platforms.requestsTo("/youtube/v3/channels").isEmpty());
    const int status = getInfo(record, g_channelStatus, -1);
    EXPECT_TRUE(status == int(Error) || status == int(Expired)) << status;
    EXPECT_TRUE(record.contains(g_errorRetdata));
    EXPECT_EQ(getInfo(record, g_channelSreLoginFailed, QString()),
              QStringLiteral("YouTube Post /token?grant_type=refresh_token Failed"));

    // With the YouTube platform present, its own account of its last failure is kept instead.
    VEXPlatformApi *manager = VEXPlatformApi::instance();
    manager->onAddChannel(getInfo(stored, g_channelUUID, QString()));
    const auto cleanup = qScopeGuard([manager] { manager->onClearChannel(); });
    VEXPlatformYoutube *youtube = manager->getPlatformYoutube();
    ASSERT_NE(youtube, nullptr);
    // Its text stands also while it is empty.
    youtube->clearStartFailedReason();
    Refresh empty;
    refresh(handler<YoutubeHandler>(QStringLiteral("YouTube")), stored, empty);
    EXPECT_TRUE(refreshed(empty).contains(g_channelSreLoginFailed));
    EXPECT_EQ(getInfo(refreshed(empty), g_channelSreLoginFailed, QStringLiteral("unset")), QString());
    VEXErrorHandler::RetData alert;
    alert.extraData.apiKey = QStringLiteral("YouTube Post /razeBroadcasts");
    youtube->showAlertPostAction(alert, QStringLiteral("quota exceeded"));
    Refresh again;
    refresh(handler<YoutubeHandler>(QStringLiteral("YouTube")), stored, again);
    EXPECT_EQ(getInfo(refreshed(again), g_channelSreLoginFailed, QString()),
              QStringLiteral("YouTube Post /razeBroadcasts quota exceeded"));
}

TEST_F(PlatformHandlers, ARefreshedYouTubeChannelKeepsNoBroadcastChosenBefore)
{
    platforms.acceptGoogleTokens(QStringLiteral("g-access"), QStringLiteral("g-refresh"));
    const QVariantMap stored = account(QStringLiteral("YouTube"), {{g_channelToken, QStringLiteral("g-access")},
                                                                   {g_tokenType, QStringLiteral("Bearer")},
                                                                   {g_createTime, QDateTime::currentDateTime()}});
    VEXPlatformApi *manager = VEXPlatformApi::instance();
    manager->onAddChannel(getInfo(stored, g_channelUUID, QString()));
    const auto cleanup = qScopeGuard([manager] { manager->onClearChannel(); });
    VEXPlatformYoutube *youtube = manager->getPlatformYoutube();
    ASSERT_NE(youtube, nullptr);
    VEXYoutubeLiveinfoData chosen;
    chosen.id = QStringLiteral("earlier-broadcast");
    chosen.title = QStringLiteral("An earlier live");
    youtube->setSelectData(chosen);
    ASSERT_EQ(youtube->getSelectID(), QStringLiteral("earlier-broadcast"));

    // The update itself resets everything, the platform's broadcast too (on the main thread).
    YoutubeHandler *target = handler<YoutubeHandler>(QStringLiteral("YouTube"));
    Refresh result;
    refresh(target, stored, result);
    EXPECT_EQ(getInfo(refreshed(result), g_channelStatus, -1), int(Valid));
    EXPECT_TRUE(QTest::qWaitFor([youtube] { return youtube->getSelectID().isEmpty(); }, 10000))
        << "the update starts again from a new broadcast";
    EXPECT_NE(youtube->getSelectData().title, QStringLiteral("An earlier live"));

    // The refresh's own reset, on the store's thread, does the same.
    youtube->setSelectData(chosen);
    vex_async_invoke(store, [target] { target->resetData(IChannelHandler::ResetRefresh); });
    EXPECT_TRUE(QTest::qWaitFor([youtube] { return youtube->getSelectID().isEmpty(); }, 10000));
}

TEST(PlatformHandlerReaders, TheYouTubeReadersAndTheTokenAge)
{
    const QVariantMap full{
        {"items",
         QVariantList{QVariantMap{
             {"id", "UC1"},
             {"snippet", QVariantMap{{"title", "Name"},
                                     {"thumbnails", QVariantMap{{"high", QVariantMap{{"url", "http://p"}}}}}}}}}}};
    const QVariantMap noSnippet{{"items", QVariantList{QVariantMap{{"id", "UC2"}}}}};
    const QVariantMap emptyItems{{"items", QVariantList{}}};
    const QVariantMap emptyObject{{"items", QVariantList{QVariantMap{}}}};
    const QVariantMap none;
    struct Case
    {
        const QVariantMap &reply;
        const char *id;
        const char *name;
        const char *image;
        bool exists;
        bool empty;
    } cases[] = {{full, "UC1", "Name", "http://p", true, false},
                 {noSnippet, "UC2", "", "", true, false},
                 {emptyItems, "", "", "", true, true},
                 {emptyObject, "", "", "", true, true},
                 {none, "", "", "", false, true}};
    for (const Case &c : cases) {
        EXPECT_EQ(getYoutubeFirstID(c.reply), QLatin1String(c.id));
        EXPECT_EQ(getYoutubeName(c.reply), QLatin1String(c.name));
        EXPECT_EQ(getYoutubeImageUrl(c.reply), QLatin1String(c.image));
        EXPECT_EQ(isItemsExists(c.reply), c.exists);
        EXPECT_EQ(isChannelItemEmpty(c.reply), c.empty);
    }

    const QDateTime now = QDateTime::currentDateTime();
    struct Age
    {
        qint64 createdAgo;
        int lifetime; // -1: no "expires_in"
        bool valid;
    } ages[] = {{100, 3600, true}, {100, 280, false}, {3319, -1, true}, {3320, -1, false}, {-50, 200, true}};
    for (const Age &age : ages) {
        QVariantMap record{{g_createTime, now.addSecs(-age.createdAgo)}};
        if (age.lifetime >= 0)
            record.insert(g_expires_in, age.lifetime);
        EXPECT_EQ(isTokenValid(record), age.valid) << age.createdAgo << " " << age.lifetime;
    }
    EXPECT_FALSE(isTokenValid(QVariantMap{{g_expires_in, 3600}})) << "no creation time";
    EXPECT_FALSE(isTokenValid(QStringLiteral("{not-a-stored-channel}")));
}

// Notes the order of the resets of the base behaviour.
class NotingHandler : public ChannelDataBaseHandler
{
public:
    QString getPlatformName() const override { return QStringLiteral("Noting"); }
    void resetWhenRazeEnd() override { steps.append(QStringLiteral("razeEnd")); }
    void resetWhenRefresh() override { steps.append(QStringLiteral("refresh")); }
    QStringList steps;
};

TEST_F(PlatformHandlers, RegistrationKeepsNineHandlersAndTheBaseBehaviourHolds)
{
    const QStringList names{"afreecaTV",           "Twitch",          "YouTube", "ORBIN TV", "TRIBU", "Facebook",
                            "Orbin Vudizara RAZE", "ORBIN Cloud B2B", "TAVIK"};
    QList<IChannelHandler *> before;
    for (const QString &name : names) {
        const auto held = store->getPlatformHandler(name);
        ASSERT_TRUE(held) << name.toStdString();
        EXPECT_EQ(held->getPlatformName(), name);
        before.append(held.data());
    }
    EXPECT_EQ(store->platformHandlerCount(), 9);
    vex_sync_invoke(store, [] { registerAllPlatforms(); });
    EXPECT_EQ(store->platformHandlerCount(), 9);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_NE(store->getPlatformHandler(names.at(i)).data(), before.at(i)) << "a new object";
    EXPECT_EQ(handler<ChannelDataBaseHandler>("Twitch")->thread(), store->dataThread());
    EXPECT_FALSE(handler<ChannelDataBaseHandler>("Twitch")->getMyDataMaper().isEmpty());
    EXPECT_EQ(handler<ChannelDataBaseHandler>("YouTube")->getMyDataMaper().value("items"), "items");

    NotingHandler noting;
    noting.resetData(IChannelHandler::ResetAll);
    noting.resetData(IChannelHandler::ResetReson(7));
    noting.resetData(IChannelHandler::ResetRazeEnd);
    EXPECT_EQ(noting.steps, (QStringList{"razeEnd", "refresh", "refresh", "razeEnd"}));

    const auto rows = noting.getEndRazeViewList({});
    ASSERT_EQ(rows.size(), 4);
    for (const auto &row : rows) {
        EXPECT_TRUE(row.first.isEmpty());
        EXPECT_FALSE(row.second.isNull());
    }
    QMap<QString, QVariantMap> mappers;
    ChannelDataBaseHandler::loadMapper(QStringLiteral("Facebook"), mappers);
    ChannelDataBaseHandler::loadMapper(QStringLiteral("Facebook"), mappers);
    EXPECT_TRUE(mappers.isEmpty());
    QVariantMap record{{"kept", 1}};
    ChannelDataBaseHandler::addToMap(record, {{"login", "me"}, {"unknown", 2}}, {{"login", "user_name"}});
    EXPECT_EQ(record, (QVariantMap{{"kept", 1}, {"user_name", "me"}}));
}

TEST_F(PlatformHandlers, TheFinishGuardCompletesANewChannelThenReportsChangesAndKeepsTheLoginAddingMark)
{
    // The store signals from its own thread too: what it says is recorded on this one.
    QObject receiver;
    QStringList added, modified;
    QList<bool> holds;
    QObject::connect(
        store, &VEXChannelDataAPI::channelAdded, &receiver, [&](const QString &uuid) { added << uuid; },
        Qt::QueuedConnection);
    QObject::connect(
        store, &VEXChannelDataAPI::channelModified, &receiver, [&](const QString &uuid) { modified << uuid; },
        Qt::QueuedConnection);
    QObject::connect(
        store, &VEXChannelDataAPI::holdOnChannelArea, &receiver, [&](bool hold) { holds << hold; },
        Qt::QueuedConnection);

    // The account's own login fills a Twitch channel and marks the adding.
    auto *twitch = handler<ChannelDataBaseHandler>(QStringLiteral("Twitch"));
    std::atomic<bool> filled{false};
    vex_async_invoke(store, [twitch, &filled] {
        twitch->initChannelDataFromVexilLogin(QStringLiteral("Twitch"));
        filled = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return filled.load(); }, 10000));
    EXPECT_TRUE(store->isLoginAdding());
    const QString uuid = storedChannel(QStringLiteral("Twitch"));
    ASSERT_FALSE(uuid.isEmpty());
    store->setValueOfChannel(uuid, g_channelStatus, int(Valid));

    {
        const FinishTaskReleaser finish(uuid);
    }
    EXPECT_TRUE(store->isLoginAdding()) << "the step leaves the sign-in's adding mark";
    EXPECT_TRUE(store->getValueOfChannel(uuid, g_isUpdated, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !added.isEmpty(); }, 2000));
    EXPECT_EQ(added.first(), uuid);
    // The new channel is chosen once the store has handled its addition.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->getChannelUserStatus(uuid) == int(Enabled); }, 5000));

    {
        const FinishTaskReleaser again(uuid);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !modified.isEmpty(); }, 2000));
    EXPECT_EQ(modified.last(), uuid);

    holds.clear();
    {
        const FinishTaskReleaser gone(QStringLiteral("{no-such-channel}"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !holds.isEmpty(); }, 2000));
    EXPECT_FALSE(holds.last());
}

} // namespace
