// The own live service's client against a loopback stand-in, driven through
// the platform manager with the outputs' start and stop played by the test:
// both outputs' starts of dual output, the heartbeat of the direct side only,
// a failed side, the end route of each side, and the custom RTMP platform's
// fields.
#include "../../tests/golive-test-support.h"
#include "../../tests/platform-test-support.h"
#include "../../youtube/tests/youtube-test-support.h"

#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformRtmp.h>
#include <VEXPlatformVexil.h>

#include <liblog.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <QJsonArray>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vex::test;

namespace {

using Start = OwnLiveServiceStandIn::Start;
using Route = OwnLiveServiceStandIn::Route;

class OwnService : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "platform");
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
    }
    static void TearDownTestSuite()
    {
        vex_log_cleanup();
        rir_shutdown();
    }

    void SetUp() override
    {
        api = VEXPlatformApi::instance();
        api->setRecordUploader([](const QString &, const QVariantMap &) {});
        config_t *config = host.profileConfig();
        config_set_uint(config, "Video", "OutputCX", 1280);
        config_set_uint(config, "Video", "OutputCY", 720);
        config_set_uint(config, "Video", "OutputCXV", 720);
        config_set_uint(config, "Video", "OutputCYV", 1280);
        config_set_string(config, "Output", "Mode", "Simple");
        config_set_int(config, "SimpleOutput", "VBitrate", 2500);
        VEXAlertView::setRunHook([this](VEXAlertView *view) {
            QStringList texts;
            for (const QLabel *label : view->findChildren<QLabel *>())
                texts << label->text();
            boxes << texts.join(QLatin1Char('|'));
            QTimer::singleShot(0, view, [view] { view->done(int(QDialogButtonBox::Ok)); });
        });
    }

    void TearDown() override
    {
        VEXAlertView::setRunHook({});
        VEXPlatformVexil::instance()->onRazeEnded(); // stops the heartbeat
        api->stopMqtt(All);
        api->waitForMqttClients(5000);
        api->setRazeStatus(Normal);
        api->onClearChannel();
        api->setRecordUploader({});
        store->clearAll();
        vex_set_dual_output_on(false);
        VEXPlatformVexil::instance()->horizontalVideoSeq = 0;
        VEXPlatformVexil::instance()->verticalVideoSeq = 0;
    }

    // A selected custom RTMP channel; side 0: dual output off, 1 horizontal, 2 vertical.
    void addCustom(const QString &uuid, int order, const QString &server, const QString &key, int side = 0)
    {
        QVariantMap record = channelRecord(uuid, 3, QStringLiteral("Custom RTMP"), order, true, "Custom " + uuid);
        record.insert(channel_data::g_channelRtmpUrl, server);
        record.insert(channel_data::g_streamKey, key);
        record.insert(channel_data::g_nickName, "Shown " + uuid);
        if (side != 0)
            record.insert(channel_data::g_channelDualOutput, side);
        store->setChannelData(uuid, record);
        api->onAddChannel(uuid);
        api->onActive(uuid);
    }

    bool prepare()
    {
        api->onPrepareRaze();
        return QTest::qWaitFor([this] { return api->getRazeStatus() != PrepareRaze; }, 20000);
    }

    // Plays the outputs' start.
    void startOutputs() { api->onRazeStarted(); }

    VEXPlatformBase *platformOf(const QString &uuid) { return api->getExistedPlatformById(uuid); }

    Start startOf(bool relayed) const
    {
        for (const Start &start : ownService.service.starts()) {
            if (start.relayed == relayed)
                return start;
        }
        return {};
    }

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXPlatformApi *api = nullptr;
    OwnServiceOnLoopback ownService;
    TestDeployment deployment{
        {{"hosts.mqttBroker", "127.0.0.1"}, {"hosts.mqttBrokerPort", "1"}, {"hosts.gateway", ownService.url()}}};
    OutputSettingsHost host;
    RecordingFrontendTable table;
    QStringList boxes;
};

TEST_F(OwnService, DualOutputSendsBothStartsAndOnlyTheDirectSideBeats)
{
    vex_set_dual_output_on(true);
    addCustom("h", 1, "rtmp://127.0.0.1:1/app?x=1", "hkey", 1);
    addCustom("v1", 2, "rtmp://127.0.0.1:2/app", "v1key?y=2", 2);
    addCustom("v2", 3, "rtmp://127.0.0.1:3/app?x=1", "v2key?y=2", 2);
    ownService.service.setPublishUrl("rtmp://127.0.0.1:4/live/relaykey");
    ASSERT_TRUE(prepare());
    ASSERT_EQ(api->getRazeStatus(), RazePrepared);
    ASSERT_EQ(ownService.service.starts().size(), 2);

    const Start direct = startOf(false);
    EXPECT_EQ(direct.body.value("screenOrientation").toString(), "HORIZONTAL");
    EXPECT_EQ(direct.body.value("resolution").toString(), "1280x720");
    EXPECT_EQ(direct.body.value("preset").toString(), "simul_720p30fps");
    EXPECT_EQ(direct.body.value("framerate").toInt(), 30);
    EXPECT_EQ(direct.body.value("title").toString(), "VEXIL Raze");
    EXPECT_FALSE(direct.body.value("abpFlag").toBool());
    EXPECT_EQ(direct.body.value("publishUrl").toString(), "rtmp://127.0.0.1:1/app?x=1/hkey") << "unchanged";
    const QJsonObject entry = direct.body.value("razePlatform").toObject();
    EXPECT_EQ(entry.value("platform").toString(), "CUSTOM");
    EXPECT_EQ(entry.value("streamUrl").toString(), "rtmp://127.0.0.1:1/app");
    EXPECT_EQ(entry.value("streamKey").toString(), "hkey?x=1");
    EXPECT_EQ(entry.value("simulcastChannel").toString(), "Shown h");
    EXPECT_TRUE(entry.value("password").isString()) << "an absent password is an empty text";
    EXPECT_TRUE(entry.value("id").isString());

    const Start relayed = startOf(true);
    EXPECT_EQ(relayed.body.value("screenOrientation").toString(), "VERTICAL");
    EXPECT_EQ(relayed.body.value("resolution").toString(), "720x1280");
    const QJsonArray channels = relayed.body.value("razePlatformList").toArray();
    ASSERT_EQ(channels.size(), 2);
    EXPECT_EQ(channels.at(0).toObject().value("streamKey").toString(), "v1key?y=2");
    EXPECT_EQ(channels.at(1).toObject().value("streamKey").toString(), "v2key?y=2&x=1");

    VEXPlatformVexil *service = VEXPlatformVexil::instance();
    EXPECT_EQ(service->horizontalVideoSeq, direct.videoSeq);
    EXPECT_EQ(service->verticalVideoSeq, relayed.videoSeq);
    EXPECT_EQ(service->getCharVideoSeq(), QStringLiteral("%1, %2").arg(direct.videoSeq).arg(relayed.videoSeq));
    EXPECT_EQ(OutputSettingsHost::text(host.vertical, "server"), "rtmp://127.0.0.1:4/live");
    EXPECT_EQ(OutputSettingsHost::text(host.vertical, "key"), "relaykey");
    EXPECT_NE(platformOf("h")->data().simulcastSeq, 0) << "the direct start's channel number";
    EXPECT_NE(platformOf("v1")->data().simulcastSeq, 0) << "matched by its address and key";
    EXPECT_NE(platformOf("v2")->data().simulcastSeq, 0) << "matched by the key it was sent with";
    ASSERT_TRUE(service->isHeartbeatRunning());

    // A refused heartbeat is only logged; the next one follows.
    LogLines log;
    ownService.service.answerNextHeartbeat(Reply::json(R"({"code":"106"})", 404));
    ASSERT_TRUE(
        OwnLiveServiceStandIn::waitFor([&] { return ownService.service.heartbeats(direct.videoSeq) >= 2; }, 22000));
    EXPECT_EQ(ownService.service.heartbeats(relayed.videoSeq), 0) << "the relayed side has none";
    const QString heartbeatUrl =
        ownService.url() + QStringLiteral("/vexil_pc/vexil-api/raze/direct/v2/%1/heartbeat").arg(direct.videoSeq);
    EXPECT_EQ(log.count(QStringLiteral("request url:%1 error: 404-").arg(heartbeatUrl)), 1);

    EXPECT_TRUE(service->isHeartbeatRunning());

    // Ending one side takes the direct end path, the relayed side's too.
    startOutputs();
    service->stopRazeAndMqtt(platformOf("v1"));
    service->stopRazeAndMqtt(platformOf("h"));
    ASSERT_TRUE(OwnLiveServiceStandIn::waitFor([&] { return ownService.service.ends().size() == 2; }, 5000));
    const QList<OwnLiveServiceStandIn::End> ends = ownService.service.ends();
    QList<int> ended;
    for (const OwnLiveServiceStandIn::End &end : ends) {
        EXPECT_FALSE(end.relayed) << end.videoSeq;
        ended << int(end.videoSeq);
    }
    std::sort(ended.begin(), ended.end());
    QList<int> expected{int(direct.videoSeq), int(relayed.videoSeq)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ended, expected);
    EXPECT_EQ(service->getCharVideoSeq(), "0, 0");
}

// The live end goes to the service whether or not the main view lives; its result handler is tied to
// the main view, so once the view is gone the end is not reported to the platform manager.
TEST_F(OwnService, TheLiveEndIsReportedOnlyWhileTheMainViewLives)
{
    struct EndHost : StatusOnlyHost
    {
        void razeEndedCallback() override { ++ended; }
        int ended = 0;
    };
    IVEXPlatformHost *previous = VEXPlatformBase::host();
    VEXPlatformVexil *service = VEXPlatformVexil::instance();
    for (const bool viewAlive : {true, false}) {
        SCOPED_TRACE(viewAlive ? "main view alive" : "main view gone");
        EndHost endHost;
        auto view = std::make_unique<QWidget>();
        vex_set_main_view(view.get());
        if (!viewAlive)
            view.reset();
        const qsizetype before = ownService.service.ends().size();
        service->horizontalVideoSeq = 41;
        service->onRazeEnded();
        EXPECT_EQ(service->horizontalVideoSeq, 0);
        ASSERT_TRUE(
            OwnLiveServiceStandIn::waitFor([&] { return ownService.service.ends().size() == before + 1; }, 5000))
            << "the end is sent";
        QTest::qWait(300);
        EXPECT_EQ(endHost.ended, viewAlive ? 1 : 0);
        vex_set_main_view(nullptr);
    }
    VEXPlatformBase::setHost(previous);
}

// A channel deselected during a dual-output live stops the output it was prepared for, also when its
// record names the other side by now.
TEST_F(OwnService, ADeselectionDuringADualOutputLiveStopsTheOutputThePlatformWasPreparedFor)
{
    struct OwnHost : IVEXOwnServiceHost
    {
        bool isVexilRaze() const override { return false; }
        bool isVexilRaze(const VEXPlatformBase *) const override { return false; }
        bool isVexilRaze(DualOutputType) const override { return false; }
        OutputFormat outputFormat(DualOutputType) const override { return {}; }
        QString profileFile(const QString &) const override { return {}; }
        void addFailedPlatform(const std::list<VEXPlatformBase *> &) override {}
        void sendRazeAbort(int, int, const QMap<QString, QVariant> &, int) override {}
        QString getRazeEndReason() const override { return {}; }
        void stopMqtt(DualOutputType output) override { mqttStopped << int(output); }
        void stopStreaming(DualOutputType output) override { streamingStopped << int(output); }
        void reloginVexilExpired(const VEXErrorHandler::RetData &) override {}
        void notifyDevServer(const QString &) override {}
        QList<int> streamingStopped;
        QList<int> mqttStopped;
    };
    vex_set_dual_output_on(true);
    addCustom("h", 1, "rtmp://127.0.0.1:1/app", "hkey", 1);
    addCustom("v", 2, "rtmp://127.0.0.1:2/app", "vkey", 2);
    IVEXOwnServiceHost *previous = VEXPlatformVexil::manager();
    OwnHost owner;
    VEXPlatformVexil::setManager(&owner);
    const auto reset = qScopeGuard([&] {
        store->setBroadcastState(0);
        EXPECT_TRUE(QTest::qWaitFor([this] { return store->currentBroadcastState() == 0; }, 5000));
        VEXPlatformVexil::setManager(previous);
    });
    store->setBroadcastState(4);
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->isLiving(); }, 5000)) << store->currentBroadcastState();
    const struct
    {
        const char *uuid;
        bool preparedOnVertical;
        int stopped;
    } cases[] = {{"h", true, Vertical}, {"v", false, Horizontal}, {"v", true, Vertical}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.uuid << " prepared on vertical " << c.preparedOnVertical);
        owner.streamingStopped.clear();
        VEXPlatformBase *platform = platformOf(QString::fromLatin1(c.uuid));
        ASSERT_NE(platform, nullptr);
        platform->preparedOnVertical = c.preparedOnVertical;
        VEXPlatformVexil::instance()->onInactive(platform, true);
        EXPECT_EQ(owner.streamingStopped, QList<int>{c.stopped});
    }
}

TEST_F(OwnService, AFailedSideOfDualOutputIsDroppedWithoutAnAlertAndBothFailedAlertInOrder)
{
    vex_set_dual_output_on(true);
    addCustom("h", 1, "rtmp://127.0.0.1:1/app", "hkey", 1);
    addCustom("v1", 2, "rtmp://127.0.0.1:2/app", "v1key", 2);
    addCustom("v2", 3, "rtmp://127.0.0.1:3/app", "v2key", 2);
    ownService.service.answerNextStart(Reply::text("<html>down</html>", 502), Route::Relayed);
    ASSERT_TRUE(prepare());
    EXPECT_EQ(api->getRazeStatus(), RazePrepared) << "one side is enough";
    QTest::qWait(300);
    EXPECT_TRUE(table.alerts.isEmpty()) << table.alerts.join(' ').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(' ').toStdString();
    EXPECT_EQ(api->getFailedPlatforms().size(), 2);
    EXPECT_EQ(VEXPlatformVexil::instance()->verticalVideoSeq, 0);
    api->setRazeStatus(Normal);

    ownService.service.answerNextStart(Reply::json(R"({"code": "104"})", 400), Route::Direct);
    ownService.service.answerNextStart(Reply::stalled().delayed(0), Route::Relayed);
    ASSERT_TRUE(prepare());
    EXPECT_EQ(api->getRazeStatus(), Normal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table.alerts.size() + boxes.size() >= 2; }, 5000));
    const QStringList shown = table.alerts + boxes;
    EXPECT_TRUE(shown.at(0).contains("Streaming is not supported for the selected channels in this region."))
        << shown.join(' ').toStdString();
    EXPECT_TRUE(shown.at(1).contains("The server is not responding"))
        << "the 15 s time-out came second: " << shown.join(' ').toStdString();
}

TEST_F(OwnService, AnExpiredProductSessionIsHandedToTheChannelsInsteadOfTheStartAlert)
{
    struct LogoutTable final : RecordingFrontendTable
    {
        void vex_vexil_logout(const QString &) override { ++logouts; }
        void vex_vexil_change_over_login_view() override { ++loginViews; }
        int logouts = 0;
        int loginViews = 0;
    };
    {
        LogoutTable logoutTable;
        QSignalSpy expired(VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::vexilTokenExpired);
        addCustom("a", 1, "rtmp://127.0.0.1:1/app", "akey");
        ownService.service.answerNextStart(Reply::json(R"({"code": "3000"})", 401));
        ASSERT_TRUE(prepare());
        EXPECT_EQ(api->getRazeStatus(), Normal);
        ASSERT_TRUE(expired.count() == 1 || expired.wait(5000));
        // The channel module tells it over the main window, then the login view follows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return logoutTable.loginViews == 1; }, 5000));
        const QStringList shown = logoutTable.alerts + boxes;
        ASSERT_EQ(shown.size(), 1) << shown.join(' ').toStdString();
        EXPECT_TRUE(shown.first().contains("account verification information has expired"))
            << shown.first().toStdString();
        EXPECT_EQ(logoutTable.logouts, 0) << "no sign-out of its own";
    }
    vex_frontend_set_callbacks_internal(&table);
}

TEST(OwnServiceValues, TheReplyCodesTheTitleAndThePublishAddressAreReadAsTheServiceMeansThem)
{
    const struct
    {
        const char *reply;
        int code;
    } codes[] = {
        {R"({"error_code": "0"})", 0},   {R"({})", 0},
        {R"({"error_code": "abc"})", 0}, {R"({"error_code": "7"})", 7},
        {R"({"error_code": 5})", 5},     {R"({"error_code": 1.5})", 0},
    };
    for (const auto &c : codes)
        EXPECT_EQ(vex_own_service_error_code(QJsonDocument::fromJson(c.reply).object()), c.code) << c.reply;

    VEXPlatformVexil *service = VEXPlatformVexil::instance();
    service->publishUrls[0] = "relay/app/key1";
    EXPECT_EQ(service->getStreamServer(Horizontal), "relay/app");
    EXPECT_EQ(service->getStreamKey(Horizontal), "key1");
    service->publishUrls[1].clear();
    EXPECT_EQ(service->getStreamServer(Vertical), "");
    EXPECT_EQ(service->getStreamKey(Vertical), "");
    EXPECT_EQ(vex_stream_key_hash("k"), QString::number(quint64(std::hash<std::string>{}("k"))));
}

TEST(OwnServiceRtmp, TheCustomPlatformsFieldsAndItsNoticeOnceLive)
{
    ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
    RecordingFrontendTable table;
    struct Case
    {
        const char *name;
        int toasts;
    };
    for (const Case &c : {Case{"Facebook", 1}, Case{"facebook", 0}, Case{"TRIBU", 1}, Case{"Other", 0}}) {
        VEXPlatformRtmp platform;
        platform.setInitData({{channel_data::g_channelName, QString::fromLatin1(c.name)}});
        table.toasts.clear();
        platform.onAlRazeStarted(false);
        EXPECT_TRUE(table.toasts.isEmpty());
        platform.onAlRazeStarted(true);
        EXPECT_EQ(table.toasts.size(), c.toasts) << c.name;
        const QJsonObject params = platform.getRazeStartParams();
        EXPECT_EQ(params.value("password"), QJsonValue(QString())) << "present and empty";
        EXPECT_EQ(params.size(), 3);
    }
    rir_shutdown();
}

} // namespace
