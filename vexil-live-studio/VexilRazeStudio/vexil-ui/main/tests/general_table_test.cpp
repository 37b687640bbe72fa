// The general callback table and the main table's channel slots: each call
// reaches the class that owns its data (the signed-in user, the policy
// document, the platform and policy-sync managers, the channel store).
#include <RIRStudioAPI.h>
#include <VEXChannelDataAPI.h>
#include <VEXGeneralFrontendAPI.h>
#include <VEXAccountService.h>
#include <VEXKdalData.h>
#include <VEXLoginUserInfo.h>
#include <VEXPlatformApi.h>
#include <VEXSyncServerManager.h>

#include <QJsonArray>
#include <QJsonObject>

#include <vex-deployment.h>
#include <libnetclient.h>
#include <vex-product-stand-in.h>
#include <vex_channel_const.h>

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QMainWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

class GeneralTable : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializeGeneralAPIInterface();
        VEXAccountService::install();
    }
    void TearDown() override
    {
        VEXLoginUserInfo::getInstance()->setUserData({});
        VEXKdalData::instance()->getKdalData(QByteArray("{}"));
    }
};

} // namespace

TEST_F(GeneralTable, AccountSlotsReadTheSignedInUserEachItsOwnKey)
{
    const QJsonObject account{{"token", "t-1"},     {"email", "e@example.com"}, {"profileThumbnailUrl", "https://p"},
                              {"nickname", "Nick"}, {"userCode", "U-42"},       {"ZEO_SES", "cookie-9"}};
    VEXLoginUserInfo::getInstance()->setUserData(account);
    struct Slot
    {
        const char *name;
        std::function<QString()> call;
        const char *key;
    };
    const Slot accountSlots[] = {
        {"token", [] { return vex_get_vexil_token(); }, "token"},
        {"email", [] { return vex_get_vexil_email(); }, "email"},
        {"thumbnail", [] { return vex_get_vexil_thmbanilurl(); }, "profileThumbnailUrl"},
        {"nickname", [] { return vex_get_vexil_nickname(); }, "nickname"},
        {"usercode", [] { return vex_get_vexil_usercode(); }, "userCode"},
        {"cookie", [] { return QString::fromUtf8(vex_get_vexil_cookie()); }, "ZEO_SES"},
    };
    for (const Slot &slot : accountSlots)
        EXPECT_EQ(slot.call().toStdString(), account.value(slot.key).toString().toStdString()) << slot.name;

    VEXLoginUserInfo::getInstance()->setUserData({});
    for (const Slot &slot : accountSlots)
        EXPECT_TRUE(slot.call().isEmpty()) << slot.name << ": no account, no value";
}

TEST_F(GeneralTable, PolicySlotsReadTheDocumentButTheGatewayOnlyFromTheBundle)
{
    vex::test::ProductStandIn services;
    ASSERT_TRUE(services.start());
    qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
    vex_deployment_reload();

    const QJsonObject document{
        {"optional", QJsonObject{{"common", QJsonObject{{"uiBlockingTimeS", 7}, {"stage", "real"}}},
                                 {"snsCallbackUrls",
                                  QJsonObject{{"google", "https://g.example/cb"}, {"apple", "https://a.example/cb"}}}}},
        {"connection", QJsonObject{{"apis", QJsonObject{{"ssl", "https://elsewhere.example"}}}}},
    };
    VEXKdalData::instance()->getKdalData(QJsonDocument(document).toJson());

    const Common common = vex_get_kdal_common();
    EXPECT_EQ(common.value("uiBlockingTimeS").toInt(), 7);
    EXPECT_EQ(common.value("stage").toString(), "real");
    const vex_string_map callbacks = vex_get_kdal_snscallback_urls();
    EXPECT_EQ(callbacks, (vex_string_map{{"apple", "https://a.example/cb"}, {"google", "https://g.example/cb"}}));

    // (url, ssl, fall-back url, fall-back ssl): only the gateway of the bundle, never the document's.
    const Connection connection = vex_get_kdal_connection();
    EXPECT_TRUE(std::get<0>(connection).isEmpty());
    EXPECT_EQ(std::get<1>(connection), vex_deployment_value("hosts.gateway"));
    EXPECT_EQ(std::get<1>(connection), services.server().baseUrl()) << "the document's gateway is not used";
    EXPECT_TRUE(std::get<2>(connection).isEmpty());
    EXPECT_TRUE(std::get<3>(connection).isEmpty());

    qunsetenv("VEXIL_DEPLOYMENT_FILE");
    vex_deployment_reload();
}

TEST_F(GeneralTable, AnalyticsAndRtmpDestinationsReachTheProductManagers)
{
    // Before the product layer installs its hooks the calls end in the table.
    vex_send_analog(AnalogType(3), {{"dropped", true}});
    EXPECT_TRUE(vex_get_rtmpDestination().isEmpty());

    VEXPlatformApi::installGeneralTableHooks();
    QList<QVariantMap> sent;
    VEXPlatformApi::instance()->setAnalogSender(AnalogType(3), [&sent](const QVariantMap &fields) { sent << fields; });
    vex_send_analog(AnalogType(3), {{"event", "start"}});
    vex_send_analog(AnalogType(4), {{"event", "unknown kind"}});
    ASSERT_EQ(sent.size(), 1) << "only the kind with a sender is sent";
    EXPECT_EQ(sent.first().value("event").toString(), "start");
    VEXPlatformApi::instance()->setAnalogSender(AnalogType(3), {});

    VEXSyncServerManager::instance()->initRtmpDestination(QJsonObject{
        {"rtmpDestination",
         QJsonArray{QJsonObject{
             {"streamName", "Ingest"}, {"rtmpUrl", "rtmp://127.0.0.1/live"}, {"exposure", true}, {"order", 1}}}}});
    const QVariantList destinations{
        QVariantMap{{"streamName", "Ingest"}, {"rtmpUrl", "rtmp://127.0.0.1/live"}, {"exposure", true}, {"order", 1}}};
    EXPECT_EQ(vex_get_rtmpDestination(), destinations);
    VEXSyncServerManager::instance()->resetParsedValues();
}

// The contact form as the program sends it: the platform manager's hooks hand the held
// platforms' service types to the upload, which posts to the policy connection's gateway.
TEST_F(GeneralTable, TheContactFormNamesTheServiceTypeOfTheHeldPlatforms)
{
    vex::test::ProductStandIn services;
    ASSERT_TRUE(services.start());
    qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
    vex_deployment_reload();
    vex::http::Initializer::startup();
    RIRStudioAPI api(nullptr);
    vex_frontend_set_callbacks_internal(&api);
    VEXPlatformApi::installGeneralTableHooks();
    VEXPlatformApi *manager = VEXPlatformApi::instance();
    const auto restore = qScopeGuard([manager] {
        manager->onAllChannelRefreshDone(); // the store holds none of them: all go
        vex_frontend_set_callbacks_internal(nullptr);
        vex::http::Initializer::cleanup();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    });
    ASSERT_EQ(std::get<1>(vex_get_kdal_connection()), services.server().baseUrl());

    struct Case
    {
        const char *name;
        QList<VEXServiceType> held;
        QByteArray serviceType;
    };
    const Case cases[] = {
        {"no platform", {}, "ETC"},
        {"YouTube alone", {VEXServiceType::YouTube}, "ETC"},
        {"YouTube and Tavik", {VEXServiceType::YouTube, VEXServiceType::Tavik}, "IHS"},
        {"ORBIN TV", {VEXServiceType::OrbinTV}, "IHS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        manager->onAllChannelRefreshDone();
        for (VEXServiceType type : c.held)
            ASSERT_NE(manager->buildPlatform(type), nullptr) << int(type);
        const int before = services.server().requestCount();
        EXPECT_EQ(vex_upload_contactus_files(VEX_CONTACTUS_ERROR_REPORT, "me@mail.example", "It stops.", {}), 1);
        ASSERT_GT(services.server().requestCount(), before);
        const vex::test::RecordedRequest sent = services.server().lastRequest();
        EXPECT_EQ(sent.path, vex::test::ProductStandIn::contactPath());
        EXPECT_TRUE(sent.body.contains("name=\"serviceType\"\r\n\r\n" + c.serviceType)) << sent.body.constData();
        EXPECT_TRUE(sent.body.contains("name=\"questionType\"\r\n\r\nER"));
    }
}

namespace {

// A general table whose policy connection names its own gateway.
struct NeutralGeneralTable : vex_frontend_general_callbacks
{
#define GENERAL_TABLE_TEST_SLOT(kind, result, name, forwarder, parameters, arguments)                                  \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return result();                                                                                               \
    }
    VEX_FRONTEND_GENERAL_CALLBACK_LIST(GENERAL_TABLE_TEST_SLOT)
#undef GENERAL_TABLE_TEST_SLOT
};

struct PolicyGatewayTable : NeutralGeneralTable
{
    explicit PolicyGatewayTable(const QString &gateway) : gateway(gateway) {}
    Connection vex_get_connection() override { return {QString(), gateway, QString(), QString()}; }
    QString gateway;
};

int requestsTo(vex::test::ProductStandIn &services, const QByteArray &path)
{
    int count = 0;
    for (const auto &request : services.server().requests())
        count += request.path == path ? 1 : 0;
    return count;
}

} // namespace

// The notice row asks the policy connection's gateway; the bundle's only while no general table answers one.
TEST_F(GeneralTable, TheNoticeRequestGoesToThePolicyConnectionsGateway)
{
    vex::test::ProductStandIn bundle, policy;
    ASSERT_TRUE(bundle.start());
    ASSERT_TRUE(policy.start());
    qputenv("VEXIL_DEPLOYMENT_FILE", bundle.deploymentFile().toUtf8());
    vex_deployment_reload();
    vex::http::Initializer::startup();
    RIRStudioAPI api(nullptr);
    vex_frontend_set_callbacks_internal(&api);
    const auto restore = qScopeGuard([] {
        vex_frontend_set_callbacks_internal(nullptr);
        InitializeGeneralAPIInterface();
        vex::http::Initializer::cleanup();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    });

    struct Case
    {
        const char *name;
        vex_frontend_general_callbacks *table;
        vex::test::ProductStandIn *asked;
        vex::test::ProductStandIn *other;
    };
    const Case cases[] = {
        {"policy connection", new PolicyGatewayTable(policy.server().baseUrl()), &policy, &bundle},
        {"empty gateway", new PolicyGatewayTable(QString()), &bundle, &policy},
        {"no general table", nullptr, &bundle, &policy},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vex_frontend_set_general_callbacks_internal(c.table);
        const int asked = requestsTo(*c.asked, vex::test::ProductStandIn::noticePath());
        const int other = requestsTo(*c.other, vex::test::ProductStandIn::noticePath());
        bool answered = false;
        vex_get_new_notice_Info([&answered](const QVariantMap &) { answered = true; });
        ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered; }, 10000));
        EXPECT_EQ(requestsTo(*c.asked, vex::test::ProductStandIn::noticePath()), asked + 1);
        EXPECT_EQ(requestsTo(*c.other, vex::test::ProductStandIn::noticePath()), other);
    }
}

namespace {

// The product window's broadcast state as the table asks for it.
class StateHost : public IFrontendProductHost
{
public:
    QString streamState = QStringLiteral("readyState");
    QString StreamState() override { return streamState; }
};

class ChannelSlots : public testing::Test
{
protected:
    void SetUp() override
    {
        api = new RIRStudioAPI(&mainWindow);
        vex_frontend_set_callbacks_internal(api);
        SetFrontendProductHost(&window);
    }
    void TearDown() override
    {
        SetFrontendProductHost(nullptr);
        vex_frontend_set_callbacks_internal(nullptr);
        delete api;
        store()->clearAll();
        store()->setRehearsal(false);
    }
    static VEXChannelDataAPI *store() { return VEXChannelDataAPI::getInstance(); }
    static QVariantMap channel(const char *name, int dataType, int userStatus)
    {
        return {{channel_data::g_channelName, name},
                {channel_data::g_data_type, dataType},
                {channel_data::g_channelUserStatus, userStatus}};
    }

    QMainWindow mainWindow;
    StateHost window;
    RIRStudioAPI *api = nullptr;
};

} // namespace

TEST_F(ChannelSlots, StartAndStopRequestsBecomeTheStoresSignals)
{
    QSignalSpy startBroadcast(store(), &VEXChannelDataAPI::toStartBroadcast);
    QSignalSpy startInInfo(store(), &VEXChannelDataAPI::toStartBroadcastInInfoView);
    QSignalSpy stopBroadcast(store(), &VEXChannelDataAPI::toStopBroadcast);
    QSignalSpy startRehearsal(store(), &VEXChannelDataAPI::toStartRehearsal);
    QSignalSpy stopRehearsal(store(), &VEXChannelDataAPI::toStopRehearsal);
    QSignalSpy startRecord(store(), &VEXChannelDataAPI::toStartRecord);
    QSignalSpy stopRecord(store(), &VEXChannelDataAPI::toStopRecord);
    struct Case
    {
        const char *name;
        std::function<void()> call;
        QSignalSpy *expected;
    };
    const Case cases[] = {
        {"broadcast start", [] { vex_start_broadcast(true, ControlSrcApp); }, &startBroadcast},
        {"broadcast stop", [] { vex_start_broadcast(false, ControlSrcRemoteControl); }, &stopBroadcast},
        {"info view start", [] { vex_start_broadcast_in_info(true); }, &startInInfo},
        {"info view stop", [] { vex_start_broadcast_in_info(false); }, &stopBroadcast},
        {"rehearsal start", [] { vex_start_rehearsal(true); }, &startRehearsal},
        {"rehearsal stop", [] { vex_start_rehearsal(false); }, &stopRehearsal},
        {"record start", [] { vex_start_record(true, ControlSrcApp); }, &startRecord},
        {"record stop", [] { vex_start_record(false, ControlSrcStreamDeck); }, &stopRecord},
    };
    QSignalSpy *all[] = {&startBroadcast, &startInInfo, &stopBroadcast, &startRehearsal,
                         &stopRehearsal,  &startRecord, &stopRecord};
    for (const Case &c : cases) {
        for (QSignalSpy *spy : all)
            spy->clear();
        c.call();
        for (QSignalSpy *spy : all)
            EXPECT_EQ(spy->count(), spy == c.expected ? 1 : 0) << c.name << ": " << spy->signal().toStdString();
        if (c.expected == &stopBroadcast) {
            EXPECT_EQ(stopBroadcast.first().value(0).toInt(), 2) << c.name << ": both canvases stop";
        }
    }
    EXPECT_EQ(vex_previous_record_control_by(), ControlSrcStreamDeck);
    EXPECT_EQ(vex_previous_broadcast_control_by(), ControlSrcRemoteControl);
}

TEST_F(ChannelSlots, QueriesAnswerFromTheStoresChannels)
{
    store()->setChannelData("a", channel("Twitch", 1, 1));
    store()->setChannelData("b", channel("Custom RTMP", 3, 1));
    store()->setChannelData("c", channel("ORBIN TV", 1, 0));
    EXPECT_EQ(vex_get_current_selected_channel_count(), 2);
    EXPECT_FALSE(vex_is_rehearsaling());
    store()->setRehearsal(true);
    EXPECT_TRUE(vex_is_rehearsaling());

    struct Case
    {
        const char *name;
        QVariantMap selected;
        const char *state;
        bool shown;
    };
    const Case cases[] = {
        {"orbin tv at go", channel("ORBIN TV", 1, 1), "broadcastGo", true},
        {"kasto at go", channel("KASTO", 1, 1), "broadcastGo", true},
        {"vudizara at go", channel("Orbin Vudizara RAZE", 1, 1), "broadcastGo", true},
        {"kasto once started", channel("KASTO", 1, 1), "streamStarted", false},
        {"other platform at go", channel("YouTube", 1, 1), "broadcastGo", false},
        {"unselected orbin tv", channel("ORBIN TV", 1, 0), "broadcastGo", false},
        {"orbin tv of another data type", channel("ORBIN TV", 3, 1), "broadcastGo", false},
        {"name differs in case", channel("Kasto", 1, 1), "broadcastGo", false},
    };
    for (const Case &c : cases) {
        store()->setChannelData("d", c.selected);
        window.streamState = c.state;
        EXPECT_EQ(vex_is_rehearsal_info_display(), c.shown) << c.name;
    }
}
