// A shopping live channel refreshed by the channel store through its handler
// against the service's stand-in on 127.0.0.1: the account configuration with
// the login cookie or the token, the renewed token, the nickname and the
// profile picture; failures that expire the channel or leave its token; and
// the channels bar under Xvfb showing the refreshed channel.
#include <VEXOrbinVudizaraRAZEDataHandler.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>

#include <ChannelCapsule.h>
#include <ChannelDataBaseHandler.h>
#include <ChannelRefresh.h>
#include <FinishTaskReleaser.h>
#include <RIRStudioAPI.h>
#include <VEXAlertView.h>
#include <VEXChannelCommands.h>
#include <VEXChannelDataAPI.h>
#include <VEXChannelsArea.h>
#include <VEXErrorHandler.h>
#include <VEXGeneralFrontendAPI.h>
#include <main-window-text.h>
#include <channel-data.h>
#include <channels-resources.h>
#include <platform-handlers.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-http-client.h>
#include <vex-modal-answer.h>
#include <vex-net-url-values.h>
#include <vex-network-info.h>
#include <vex-product-stand-in.h>
#include <vex-test-x11.h>
#include <vex-vudizara-stand-in.h>
#include <vex_channel_const.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QTest>

using namespace channel_data;
using vex::test::RecordedRequest;
using vex::test::Reply;
using vex::test::VudizaraStandIn;

namespace {

const QString kPlatform = QStringLiteral("Orbin Vudizara RAZE");

struct Refresh
{
    QMutex lock;
    QList<QVariantMap> records;
    std::atomic<int> calls{0};
    std::atomic<bool> started{false};
};

class VudizaraRefresh : public testing::Test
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
        ASSERT_TRUE(vex::network_state_start());
        ASSERT_TRUE(QTest::qWaitFor([] { return vex::NetworkState::instance()->isAvailable(); }, 10000));
    }
    static void TearDownTestSuite() { vex::network_state_stop(); }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        ASSERT_TRUE(VudizaraStandIn::pointDeploymentAt(services.deploymentFile()));
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
        services.server().requireSignature(VudizaraStandIn::signingKey(), 401, VudizaraStandIn::servicePrefix());
        // The refresh alone: the login's terms, notes and resolution dialogs stay out of these tests.
        VEXPlatformOrbinVudizaraRAZE::setHost({});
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

    VEXOrbinVudizaraRAZEDataHandler *handler()
    {
        return dynamic_cast<VEXOrbinVudizaraRAZEDataHandler *>(store->getPlatformHandler(kPlatform).data());
    }

    QVariantMap account(const QVariantMap &fields)
    {
        QVariantMap record = createDefaultChannelInfoMap(kPlatform, ChannelType, kPlatform);
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            record.insert(it.key(), it.value());
        store->setChannelData(getInfo(record, g_channelUUID, QString()), record);
        return record;
    }

    // The refresh command's way: the handler runs on the store's thread, the callback stores the records.
    QVariantMap refresh(const QVariantMap &record, Refresh &result)
    {
        ChannelDataBaseHandler *target = handler();
        EXPECT_NE(target, nullptr);
        VEXChannelDataAPI *owner = store;
        std::atomic<bool> asked{false};
        vex_async_invoke(owner, [&result, &asked, target, record, owner] {
            result.started = target->tryToUpdate(record, [&result, target, owner](const QList<QVariantMap> &list) {
                QList<QVariantMap> records = list;
                target->updateDisplayInfo(records);
                for (const QVariantMap &one : std::as_const(records)) {
                    const FinishTaskReleaser finish(getInfo(one, g_channelUUID, QString()));
                    owner->setChannelInfos(one, false, false);
                }
                QMutexLocker locker(&result.lock);
                result.records = records;
                ++result.calls;
            });
            asked = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked.load(); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.calls.load() > 0; }, 20000));
        QMutexLocker locker(&result.lock);
        EXPECT_EQ(result.records.size(), 1);
        return result.records.value(0);
    }

    vex::test::ProductStandIn services;
    VudizaraStandIn shopping{services.server()};
    VEXChannelDataAPI *store = nullptr;
};

TEST_F(VudizaraRefresh, ACookieOnlyChannelGetsItsAccountTokenAndPicture)
{
    shopping.setAccountToken(QString());
    shopping.setRenewedToken(QStringLiteral("renewed-token-9"));
    const QVariantMap record = account({{g_channelCookie, QStringLiteral("NID_SES=vudizara-login-cookie; other=1")}});
    const QString uuid = getInfo(record, g_channelUUID, QString());

    Refresh result;
    const QVariantMap updated = refresh(record, result);
    EXPECT_TRUE(result.started.load());
    EXPECT_EQ(result.calls.load(), 1);

    const QList<RecordedRequest> asked = shopping.requestsTo(VudizaraStandIn::path("/v1/configurations/broadcaster"));
    ASSERT_EQ(asked.size(), 1);
    const RecordedRequest &request = asked.first();
    EXPECT_EQ(request.signature, RecordedRequest::Signature::Valid);
    EXPECT_TRUE(request.header("Cookie").contains("NID_SES=vudizara-login-cookie"));
    EXPECT_FALSE(request.hasHeader("X-RAZE-COMMERCE-AUTH"));
    EXPECT_EQ(request.header("apigw-routing-key"), "real-broadcast-api");

    EXPECT_EQ(getInfo(updated, g_channelStatus, -1), int(Valid));
    EXPECT_EQ(getInfo(updated, g_channelToken, QString()), QStringLiteral("renewed-token-9"));
    EXPECT_EQ(getInfo(updated, g_nickName, QString()), shopping.nickname());
    EXPECT_EQ(getInfo(updated, g_channelName, QString()), kPlatform);
    const QString picture = getInfo(updated, g_userIconCachePath, QString());
    EXPECT_TRUE(QFile::exists(picture)) << qPrintable(picture);
    EXPECT_EQ(store->getValueOfChannel(uuid, g_channelToken, QString()), QStringLiteral("renewed-token-9"));

    auto *platform =
        dynamic_cast<VEXPlatformOrbinVudizaraRAZE *>(VEXPlatformApi::instance()->getPlatformById(uuid, {}));
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->getUserInfo().broadcasterId, shopping.broadcasterId());

    // The next refresh authenticates with the token, the cookie along.
    Refresh second;
    refresh(store->getChannelInfo(uuid), second);
    const RecordedRequest withToken =
        shopping.requestsTo(VudizaraStandIn::path("/v1/configurations/broadcaster")).last();
    EXPECT_EQ(withToken.header("X-RAZE-COMMERCE-AUTH"), "renewed-token-9");
    EXPECT_FALSE(withToken.header("X-RAZE-COMMERCE-DEVICE-ID").isEmpty());

    VEXChannelsArea area;
    area.resize(900, 60);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    emit store->toDoinitialize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.isInitialized() && area.capsule(uuid); }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(area.capsule(uuid)->nameLabel()->text(), shopping.nickname());
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    area.grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/vudizara-refreshed-channel.png"));
}

TEST_F(VudizaraRefresh, AReplyWithoutARenewedTokenKeepsTheChannelsToken)
{
    shopping.setRenewedToken(QString());
    const QVariantMap record = account({{g_channelToken, QStringLiteral("vudizara-token-1")}});
    Refresh result;
    const QVariantMap updated = refresh(record, result);
    EXPECT_EQ(getInfo(updated, g_channelStatus, -1), int(Valid));
    EXPECT_EQ(getInfo(updated, g_channelToken, QString()), QStringLiteral("vudizara-token-1"));
}

TEST_F(VudizaraRefresh, FailuresMarkTheChannel)
{
    // An expired token: the service's TOKEN_EXPIRED entry of the error table expires the channel.
    shopping.setAccountToken(QStringLiteral("other"));
    const QVariantMap record = account({{g_channelToken, QStringLiteral("stale-token")}});
    Refresh expired;
    const QVariantMap updated = refresh(record, expired);
    EXPECT_EQ(getInfo(updated, g_channelStatus, -1), int(Expired));
    EXPECT_EQ(getInfo(updated, g_channelSreLoginFailed, QString()),
              QStringLiteral("Refresh token failed, server error msg: token expired error code: TOKEN_EXPIRED"));
    EXPECT_FALSE(getInfo(updated, g_errorString, QString()).isEmpty());
    EXPECT_EQ(getInfo(updated, g_channelToken, QString()), QStringLiteral("stale-token"));

    // A record without an id, or whose id names another service's platform, is answered at once.
    Refresh noId;
    QVariantMap anonymous = record;
    anonymous.remove(g_channelUUID);
    const QVariantMap failed = refresh(anonymous, noId);
    EXPECT_FALSE(noId.started.load());
    EXPECT_EQ(getInfo(failed, g_channelStatus, -1), int(Error));
    for (auto it = anonymous.cbegin(); it != anonymous.cend(); ++it) {
        if (it.key() != g_channelStatus) {
            EXPECT_EQ(failed.value(it.key()), it.value()) << qPrintable(it.key());
        }
    }

    const QVariantMap rtmp =
        createDefaultChannelInfoMap(QStringLiteral("Custom RTMP"), RTMPType, QStringLiteral("Custom RTMP"));
    Refresh other;
    refresh(rtmp, other);
    EXPECT_FALSE(other.started.load());
}

TEST_F(VudizaraRefresh, RefreshingEveryChannelClearsTheLiveInformationWhileOneChannelsRefreshKeepsIt)
{
    // The store's own refresh pass, as the product window wires it.
    VEXChannelCommands::install();
    setChannelHandlerCalls(platformHandlerCalls());
    const QVariantMap record = account({{g_channelToken, QStringLiteral("vudizara-token-1")}});
    const QString uuid = getInfo(record, g_channelUUID, QString());
    Refresh first;
    refresh(record, first);
    auto *platform =
        dynamic_cast<VEXPlatformOrbinVudizaraRAZE *>(VEXPlatformApi::instance()->getPlatformById(uuid, {}));
    ASSERT_NE(platform, nullptr);
    VEXPlatformOrbinVudizaraRAZE::LivingInfo live;
    live.id = QStringLiteral("7001");
    platform->setLivingInfo(live);

    Refresh single;
    refresh(store->getChannelInfo(uuid), single);
    EXPECT_EQ(platform->getLivingInfo().id, QStringLiteral("7001"));
    EXPECT_FALSE(store->isUserRefresh);

    // "Refresh" of the channels bar's menu asks first; the user agrees with the refresh button.
    VEXChannelsArea area;
    area.resize(900, 60);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    const qsizetype asked = shopping.requestsTo(VudizaraStandIn::path("/v1/configurations/broadcaster")).size();
    bool agreed = false;
    vex::test::answerNextModal<VEXAlertView>([&agreed](VEXAlertView *alert) {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        alert->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/vudizara-refresh-all-question.png"));
        for (QPushButton *button : alert->findChildren<QPushButton *>()) {
            if (button->text() == QTStr("RefreshChannel.DeleteRazeInfo.Alert.Refresh")) {
                agreed = true;
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        alert->reject();
    });
    area.refreshChannels();
    EXPECT_TRUE(agreed);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return shopping.requestsTo(VudizaraStandIn::path("/v1/configurations/broadcaster")).size() > asked &&
                   platform->getLivingInfo().id.isEmpty();
        },
        20000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !store->isUserRefresh; }, 10000));
    area.grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/vudizara-refreshed-all.png"));
}

} // namespace
