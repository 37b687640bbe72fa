// The live and record analytics records and the end reason of a broadcast:
// the caller's fields, the set-up snapshot, and the record reaching the own
// service's status API on a loopback stand-in.
#include "platform-test-support.h"

#include <VEXPlatformApi-constants.h>
#include <VEXPlatformApi.h>
#include <vex-frontend-texts-translator.h>
#include <vex-analog-fields.h>

#include <VEXUiApp.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>
#include <vex-product-stand-in.h>

#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vex::test;

namespace {

class PlatformAnalog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The application's start hooks start the HTTP client.
        vex::ui::runAppStartHooks();
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
    }
    static void TearDownTestSuite()
    {
        rir_shutdown();
        vex::ui::runAppStopHooks();
    }

    void SetUp() override
    {
        api = VEXPlatformApi::instance();
        api->setRecordUploader(
            [this](const QString &path, const QVariantMap &fields) { sent << qMakePair(path, fields); });
    }
    void TearDown() override
    {
        api->setRecordUploader({});
        store->clearAll();
        vex_set_dual_output_on(false);
    }

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXPlatformApi *api = nullptr;
    QList<QPair<QString, QVariantMap>> sent;
};

TEST_F(PlatformAnalog, TheCallersFieldsGoOnTopOfTheSnapshotExceptTheDirectFlag)
{
    struct Case
    {
        const char *name;
        bool raze;
        QVariantMap fields;
        QVariantMap expected;
        QStringList absent;
    };
    const Case cases[] = {
        {"a live that started",
         true,
         {{"isSuccess", true}},
         {{"raze", true}, {"isSuccess", true}, {"razeDirect", true}},
         {"failReason", "failCode"}},
        {"a failed live with a code and no reason",
         true,
         {{"isSuccess", false}, {"failCode", 9021}},
         {{"raze", true}, {"isSuccess", false}, {"failCode", 9021}},
         {"failReason"}},
        {"the caller's raze wins, the direct flag does not",
         true,
         {{"isSuccess", true}, {"raze", false}, {"razeDirect", false}},
         {{"raze", false}, {"razeDirect", true}},
         {}},
        {"a recording",
         false,
         {{"isSuccess", true}},
         {{"raze", false}, {"isSuccess", true}},
         {"razeDirect", "razeControlType"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        if (c.raze)
            api->sendRazeAnalog(c.fields);
        else
            api->sendRecordAnalog(c.fields);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().first, "/vexilpc/liverecord");
        const QVariantMap &record = sent.first().second;
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(record.value(it.key()), it.value()) << it.key().toStdString();
        for (const QString &key : c.absent)
            EXPECT_FALSE(record.contains(key)) << key.toStdString();
        EXPECT_TRUE(record.contains("resolution"));
        EXPECT_TRUE(record.contains("sceneCount"));
    }

    sent.clear();
    api->sendRazeAnalog(false, QString(), 9021);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().second.value("failCode").toInt(), 9021);
    EXPECT_FALSE(sent.first().second.contains("failReason"));
}

TEST_F(PlatformAnalog, SelectedChannelsAreNamedAndPlacedOnTheirOutput)
{
    vex_set_dual_output_on(true);
    QVariantMap youtube = channelRecord("a", 1, "YouTube", 1, true);
    youtube.insert(channel_data::g_channelDualOutput, 1);
    QVariantMap custom = channelRecord("b", 3, "Custom RTMP", 2, true, "Twitch");
    custom.insert(channel_data::g_channelDualOutput, 2);
    store->setChannelData("a", youtube);
    store->setChannelData("b", custom);
    store->setChannelData("c", channelRecord("c", 1, "Facebook", 3, false));
    // A custom server named after afreecaTV: the translated name, and the mark of a custom server too.
    QVariantMap afreeca = channelRecord("d", 3, "Custom RTMP", 4, true, "afreecaTV");
    afreeca.insert(channel_data::g_channelDualOutput, 1);
    store->setChannelData("d", afreeca);

    // The program's translator, which the platform names shown are asked through.
    const FrontendTextsTranslator texts;
    api->sendRazeAnalog(true, QString(), 0);
    ASSERT_EQ(sent.size(), 1);
    const QVariantMap &record = sent.first().second;
    const QString afreecaName = vex_translate_qstr("Channels.afreeca_tv");
    ASSERT_NE(afreecaName, "afreecaTV");
    EXPECT_EQ(record.value("platform").toStringList(),
              (QStringList{"YouTube", "Twitch (C)", QStringLiteral("%1 (C)").arg(afreecaName)}));
    const QJsonArray channels = record.value("channelIds").toJsonArray();
    ASSERT_EQ(channels.size(), 3);
    EXPECT_EQ(channels.at(0).toObject().value("output").toString(), "Horizontal");
    EXPECT_EQ(channels.at(1).toObject().value("output").toString(), "Vertical");
    EXPECT_TRUE(record.value("isDualOutput").toBool());

    vex_set_dual_output_on(false);
    sent.clear();
    api->sendRecordAnalog(true, QString(), 0);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(sent.first().second.value("channelIds").toJsonArray().at(0).toObject().contains("output"));
}

TEST_F(PlatformAnalog, TheEndReasonIsWordedByWhoEndedTheBroadcast)
{
    struct Case
    {
        EndRazeType type;
        const char *reason;
        const char *expected;
    };
    const Case cases[] = {
        {EndRazeByMqtt, "limit", "MQTT message limit"},
        {EndRazeByRir, "output", "RIR message output"},
        {EndRazeOther, "closing", "closing"},
        {EndRazeNormal, "ignored", "closing"},
    };
    for (const Case &c : cases) {
        api->setRazeEndReason(QString::fromLatin1(c.reason), c.type);
        EXPECT_EQ(api->getRazeEndType(), c.type);
        EXPECT_EQ(api->getRazeEndReason(), QLatin1String(c.expected));
    }
}

// A confirmed camera sends its device only when it changed; a confirmed audio visualiser sends
// a source record with only what changed.
TEST_F(PlatformAnalog, ConfirmedPropertiesSendWhatTheUserChanged)
{
    const auto data = [](const char *json) { return RIRDataAutoRelease(rir_data_create_from_json(json)); };
    RIRDataAutoRelease same = data(R"({"video_device_id":"cam-1"})");
    RIRDataAutoRelease other = data(R"({"video_device_id":"cam-2","video_device_id_selected_name":"Desk Camera"})");
    api->sendCameraDeviceAnalog(RIRData(same.Get()), RIRData(same.Get()));
    EXPECT_TRUE(sent.isEmpty()) << "the same device sends nothing";
    api->sendCameraDeviceAnalog(RIRData(same.Get()), RIRData(other.Get()));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().first, "/vexilpc/widget/cameradevice");
    EXPECT_EQ(sent.first().second, (QVariantMap{{"device", "Desk Camera"}}));

    sent.clear();
    RIRDataAutoRelease basic = data(R"({"gravity":3,"visualizer_template_list":0,"color":255})");
    RIRDataAutoRelease gradient =
        data(R"({"gravity":3,"visualizer_template_list":3,"color":255,"gradation_color":65280})");
    api->sendAudioVisualizerAnalog("vexil_audio_visualizer_source", RIRData(basic.Get()), RIRData(basic.Get()));
    EXPECT_TRUE(sent.isEmpty()) << "nothing changed";
    api->sendAudioVisualizerAnalog("vexil_audio_visualizer_source", RIRData(basic.Get()), RIRData(gradient.Get()));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().first, "/vexilpc/source");
    const QVariantMap detail = sent.first().second.value("detail").toMap();
    EXPECT_EQ(detail.value("templateId").toString(), "Gradient bar");
    EXPECT_EQ(detail.value("colorCode").toLongLong(), 65280);
    EXPECT_FALSE(detail.contains("bounceSpeed"));
    EXPECT_EQ(sent.first().second.value("item").toString(), "");
}

// A feature record goes unchanged to the path of its kind, through its own sender or as a
// record handed to the manager; kinds outside 1 to 10 send nothing.
TEST_F(PlatformAnalog, EveryFeatureRecordGoesUnchangedToThePathOfItsKind)
{
    using Sender = void (VEXPlatformApi::*)(const QVariantMap &) const;
    const struct
    {
        int kind;
        Sender sender;
        const char *path;
    } cases[] = {
        {1, &VEXPlatformApi::sendVirtualBgAnalog, "/vexilpc/effect/virtualbg"},
        {2, &VEXPlatformApi::sendBeautyAnalog, "/vexilpc/effect/beauty"},
        {3, &VEXPlatformApi::sendDrawPenAnalog, "/vexilpc/behavior/drawpen"},
        {4, &VEXPlatformApi::sendSourceAnalog, "/vexilpc/source"},
        {5, &VEXPlatformApi::sendFilterAnalog, "/vexilpc/filter"},
        {6, &VEXPlatformApi::sendBgmAnalog, "/vexilpc/vexilsource/music"},
        {7, &VEXPlatformApi::sendVirtualCamAnalog, "/vexilpc/virtualcam"},
        {8, &VEXPlatformApi::sendPlatformOutputGuideAnalog, "/vexilpc/behavior/platformoutputguide"},
        {9, &VEXPlatformApi::sendOCB2BLogin, "/vexilpc/b2buserlogin"},
        {10, nullptr, "/vexilpc/errorcode"},
    };
    const QVariantMap fields{{ANALOG_DRAWPEN_DRAW_KEY, "Pen"},
                             {ANALOG_DETAIL_KEY, QVariantMap{{"templateId", "Basic bar"}}},
                             {"list", QStringList{"a", "b"}}};
    for (const auto &c : cases) {
        sent.clear();
        if (c.sender) {
            (api->*c.sender)(fields);
            ASSERT_EQ(sent.size(), 1) << c.path;
            EXPECT_EQ(sent.first().first, c.path);
            EXPECT_EQ(sent.first().second, fields) << c.path;
            sent.clear();
        }
        api->sendAnalog(AnalogType(c.kind), fields);
        ASSERT_EQ(sent.size(), 1) << "kind " << c.kind;
        EXPECT_EQ(sent.first().first, c.path);
        EXPECT_EQ(sent.first().second, fields) << c.path;
    }
    sent.clear();
    for (int kind : {0, 11, -1})
        api->sendAnalog(AnalogType(kind), fields);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(PlatformAnalog, ALiveRecordReachesTheOwnServicesStatusApi)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    const QByteArray previous = qgetenv("VEXIL_DEPLOYMENT_FILE");
    qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
    vex_deployment_reload();
    vex_net_values_reload();
    api->setRecordUploader(VEXPlatformApi::ownServiceUploader());

    api->sendRazeAnalog(true, QString(), 0);
    ASSERT_TRUE(services.waitForStatus("/vexilpc/liverecord"));
    const QJsonObject record = services.statusRecords("/vexilpc/liverecord").first();
    EXPECT_TRUE(record.value("raze").toBool());
    EXPECT_TRUE(record.value("isSuccess").toBool());

    qputenv("VEXIL_DEPLOYMENT_FILE", previous);
    vex_deployment_reload();
    vex_net_values_reload();
}

} // namespace
