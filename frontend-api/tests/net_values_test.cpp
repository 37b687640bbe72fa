#include <vex-frontend-api.h>
#include <vex-net-url-values.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Every host aimed at loopback, with planted ids and keys.
class NetValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QJsonObject hosts;
        for (const char *name : {"gateway", "gatewayDev", "web", "webDev", "widget", "widgetDev", "mqttBroker",
                                 "mqttBrokerDev", "orbinAccount", "orbinAccountDev"})
            hosts.insert(name, QStringLiteral("http://127.0.0.1:9/") + name);
        QJsonObject ids{{"twitchClientId", "twitch-prod"}, {"twitchClientIdDev", "twitch-dev"}};
        QJsonObject keys{{"gatewayHmacKey", "hmac-prod"}, {"gatewayHmacKeyDev", "hmac-dev"}};
        const QString path = dir.filePath("deployment.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"hosts", hosts}, {"ids", ids}, {"keys", keys}}).toJson());
        file.close();
        qputenv("VEXIL_DEPLOYMENT_FILE", path.toUtf8());
        vex_net_values_reload();
    }
    void TearDown() override
    {
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_net_values_reload();
    }
    QTemporaryDir dir;
};

TEST_F(NetValues, TheSwitchCopiesEveryDevelopmentValueAndLeavesTheOthers)
{
    using namespace VEXNetUrlValues;
    EXPECT_EQ(VEX_CATEGORY_ACT, "%1/vexil_pc/vexil-sync-api/resource/v3/latest/categories");
    EXPECT_EQ(VEX_CATEGORY_DEV, "%1/vexil_pc/sync-api/resource/v3/latest/categories");
    EXPECT_EQ(VEX_PC_HMAC_KEY_ACT, "hmac-prod");
    EXPECT_EQ(TWITCH_CLIENT_ID_ACT, "twitch-prod");
    EXPECT_EQ(TWITCH_REDIRECT_URI_ACT, "http://127.0.0.1:9/gateway/vexil/auth-api/oauth/twitch");
    EXPECT_EQ(CHAT_SOURCE_URL_ACT, "http://127.0.0.1:9/widget/template/pc.html");
    const QString apiBase = VEXIL_API_BASE_ACT;
    const QString orbinOpen = CHANNEL_ORBINTV_OPEN_ACT;

    vex_load_dev_server();
    vex_load_dev_server();
#define CHECK_SWITCHED(name, dev, prod) EXPECT_EQ(name##_ACT, ::name##_DEV) << #name;
    VEX_NET_SWITCHED_VALUES(CHECK_SWITCHED)
#undef CHECK_SWITCHED
    EXPECT_EQ(VEX_PC_HMAC_KEY_ACT, "hmac-dev");
    EXPECT_EQ(MQTT_SERVER_WEB_ACT, "dev");
    EXPECT_EQ(VEXIL_API_BASE_ACT, apiBase);
    EXPECT_EQ(CHANNEL_ORBINTV_OPEN_ACT, orbinOpen);
    EXPECT_EQ(VEXIL_NET_REQUEST_TIMEOUT, 15000);
    EXPECT_EQ(VEXIL_NET_DOWNLOAD_TIMEOUT, 30000);
}

TEST(DeviceHelpers, DigestDeviceIdAndSwitches)
{
    const QString longText(300, QLatin1Char('x'));
    EXPECT_EQ(vex_get_md5(longText), vex_get_md5(longText.left(256)));
    EXPECT_EQ(vex_get_md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(vex_get_md5("abc", "dev").size(), 3 + 33);

    const QString id = vex_get_orbinshopping_deviceId();
    EXPECT_EQ(id.size(), 32);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch());
    EXPECT_EQ(vex_get_orbinshopping_deviceId(), id);

    QSettings store(QStringLiteral("ORBIN Corporation"), QStringLiteral("Vexil Raze Studio"));
    const bool testMode = vex_is_test_mode();
    store.setValue("TestMode", !testMode);
    store.setValue("ImmersiveAudio", true);
    store.sync();
    EXPECT_EQ(vex_is_test_mode(), testMode) << "read once per process";
    EXPECT_TRUE(vex_is_immersive_audio());
    store.setValue("ImmersiveAudio", false);
    store.sync();
    EXPECT_FALSE(vex_is_immersive_audio());
}

} // namespace
