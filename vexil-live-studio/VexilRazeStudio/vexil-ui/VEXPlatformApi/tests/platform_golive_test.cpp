// The go-live state machine without a window: the checks refuse in their
// order with their texts and send nothing, the start is decided across the
// platforms, stop requests of one output, the status notices of the live
// service, the live-time limits and the chat-page bridge.
#include "golive-test-support.h"
#include "platform-test-support.h"

#include <ResolutionGuidePage.h>
#include <VEXAlertView.h>
#include <VEXErrorHandler.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformLookups.h>
#include <VEXPlatformVexil.h>
#include <VEXSyncServerManager.h>

#include <vex-deployment.h>
#include <vex-frontend-texts-translator.h>
#include <vex-modal-answer.h>
#include <vex-ui-modal.h>

#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

using namespace vex::test;

namespace {

// The texts of every alert box that runs, answered with the given button.
struct AlertBoxes
{
    explicit AlertBoxes(QDialogButtonBox::StandardButton answer = QDialogButtonBox::Ok)
    {
        VEXAlertView::setRunHook([this, answer](VEXAlertView *view) {
            QStringList texts;
            for (const QLabel *label : view->findChildren<QLabel *>())
                texts << label->text();
            shown << texts.join(QLatin1Char('|'));
            QTimer::singleShot(0, view, [view, answer] { view->done(int(answer)); });
        });
    }
    ~AlertBoxes() { VEXAlertView::setRunHook({}); }
    bool any(const QString &text) const
    {
        return std::any_of(shown.begin(), shown.end(), [&](const QString &s) { return s.contains(text); });
    }
    QStringList shown;
};

// The locale's texts of the notices whose placeholders the tests read.
const char *translate(const char *key)
{
    if (qstrcmp(key, "MQTT.Simulcast.Unstable.Cannot.Connect.Server") == 0)
        return "%1 cannot reach %2";
    if (qstrcmp(key, "Broadcast.Bitrate.Too.High") == 0)
        return "At most %1 Kbps";
    // The platform's name as the user reads it, unlike the record's "YouTube".
    if (qstrcmp(key, "Channels.youtube") == 0)
        return "YouTube Live";
    return "";
}

// A general table that keeps the analytics records handed to the frontend API, while it lives.
struct AnalogRecordingTable : vex_frontend_general_callbacks
{
#define GOLIVE_TEST_GENERAL_SLOT(kind, result, name, forwarder, parameters, arguments)                                 \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return result();                                                                                               \
    }
    VEX_FRONTEND_GENERAL_CALLBACK_LIST(GOLIVE_TEST_GENERAL_SLOT)
#undef GOLIVE_TEST_GENERAL_SLOT
};

// Installed by its owner, which frees it when it is replaced.
struct AnalogRecords : AnalogRecordingTable
{
    void vex_send_analog(AnalogType type, const QVariantMap &fields) override { sent << qMakePair(int(type), fields); }
    QList<QPair<int, QVariantMap>> sent;
};

class PlatformGoLive : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_set_translate_cb(translate);
        texts = new vex::test::FrontendTextsTranslator;
    }
    static void TearDownTestSuite()
    {
        delete texts;
        texts = nullptr;
        vex_set_translate_cb(nullptr);
        rir_shutdown();
    }

    void SetUp() override
    {
        api = VEXPlatformApi::instance();
        api->setRecordUploader(
            [this](const QString &path, const QVariantMap &fields) { records << qMakePair(path, fields); });
        config_t *config = host.profileConfig();
        config_set_uint(config, "Video", "OutputCX", 1280);
        config_set_uint(config, "Video", "OutputCY", 720);
        config_set_string(config, "Output", "Mode", "Simple");
        config_set_int(config, "SimpleOutput", "VBitrate", 2500);
        VEXPlatformVexil::instance()->horizontalVideoSeq = 0;
        VEXPlatformVexil::instance()->verticalVideoSeq = 0;
        // The own service's end requests answer the main view, as in the program.
        vex_set_main_view(&mainView);
    }

    void TearDown() override
    {
        vex_set_main_view(nullptr);
        api->stopMqtt(All);
        api->stopGeneralMaxTimeRazeTimer();
        api->setRazeStatus(Normal);
        api->onClearChannel();
        api->setRecordUploader({});
        store->clearAll();
        vex_set_dual_output_on(false);
    }

    void addChannel(const QVariantMap &record)
    {
        const QString uuid = record.value(channel_data::g_channelUUID).toString();
        store->setChannelData(uuid, record);
        api->onAddChannel(uuid);
        if (record.value(channel_data::g_channelUserStatus).toInt() == 1)
            api->onActive(uuid);
    }

    // Two selected platforms, or one.
    void addPlatforms(int count)
    {
        addChannel(channelRecord("yt", 1, "YouTube", 1, true));
        if (count > 1)
            addChannel(channelRecord("tw", 1, "Twitch", 2, true));
    }

    // Brings the broadcast to "all live" as the outputs' start would.
    void goLive()
    {
        api->onPrepareRaze();
        ASSERT_TRUE(waitForPrepared());
        api->onRazeStarted();
        ASSERT_EQ(api->getRazeStatus(), AllRazeStarted);
    }

    // The own live service answered the start.
    bool waitForPrepared() const
    {
        return QTest::qWaitFor([this] { return api->getRazeStatus() != PrepareRaze; }, 10000) &&
               api->getRazeStatus() == RazePrepared;
    }

    static QString statusMessage(const char *type, const QJsonArray &list, const QJsonObject &reason = {})
    {
        QJsonObject message{{"statusType", type}, {"statusList", list}};
        if (!reason.isEmpty())
            message.insert("reason", reason);
        return QString::fromUtf8(QJsonDocument(message).toJson());
    }

    // Hands a message to the manager as its horizontal client would.
    void deliver(const QString &topicEnd, const QString &body)
    {
        api->onMqttMessage(QStringLiteral("vexil/raze/123/") + topicEnd, body, Horizontal);
    }

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    QWidget mainView;
    VEXPlatformApi *api = nullptr;
    // The own live service, and the broker of the live-status clients: a
    // loopback port nobody listens on.
    OwnServiceOnLoopback ownService;
    TestDeployment deployment{
        {{"hosts.mqttBroker", "127.0.0.1"}, {"hosts.mqttBrokerPort", "1"}, {"hosts.gateway", ownService.url()}}};
    OutputSettingsHost host;
    RecordingFrontendTable table;
    QList<QPair<QString, QVariantMap>> records;
    // The program's translator: the platform names shown are asked through it.
    static vex::test::FrontendTextsTranslator *texts;
};

vex::test::FrontendTextsTranslator *PlatformGoLive::texts = nullptr;

TEST_F(PlatformGoLive, TheChecksRefuseInOrderWithTheirTextsAndNothingIsSent)
{
    struct Case
    {
        const char *name;
        int platforms;
        unsigned width;
        unsigned height;
        bool network;
        int bitrate;
        const char *alert;      // through the frontend table
        const char *warningBox; // a warning box of its own
    };
    const int cap = VEXSyncServerManager::instance()->getMultiplePlatformMaxBitrate();
    const Case cases[] = {
        {"1440x1440 with two platforms", 2, 1440, 1440, true, 2500, "Raze.Check.Multicast.Greater.1080", nullptr},
        {"no network", 2, 1280, 720, false, 2500, nullptr, "login.check.note.network"},
        {"a bitrate above the policy's cap", 2, 1280, 720, true, cap + 1, "Broadcast.Bitrate.Too.High", nullptr},
        {"the bitrate rule before the network", 2, 1280, 720, false, cap + 1, "Broadcast.Bitrate.Too.High", nullptr},
        {"the 1080p rule before the bitrate", 2, 1920, 1440, false, cap + 1, "Raze.Check.Multicast.Greater.1080",
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addPlatforms(c.platforms);
        config_t *config = host.profileConfig();
        config_set_uint(config, "Video", "OutputCX", c.width);
        config_set_uint(config, "Video", "OutputCY", c.height);
        config_set_int(config, "SimpleOutput", "VBitrate", c.bitrate);
        table.network = c.network;
        table.alerts.clear();
        AlertBoxes boxes;
        QSignalSpy prepared(api, &VEXPlatformApi::razePrepared);
        QSignalSpy ended(api, &VEXPlatformApi::razeEnded);
        const int guides = ResolutionGuidePage::shownCount();
        vex::test::answerNextModal<ResolutionGuidePage>([](ResolutionGuidePage *guide) { guide->close(); });

        api->onPrepareRaze();

        EXPECT_EQ(api->getRazeStatus(), Normal);
        ASSERT_EQ(prepared.count(), 1);
        EXPECT_FALSE(prepared.first().first().toBool());
        ASSERT_EQ(ended.count(), 1);
        EXPECT_EQ(api->getApiPrepared(), 2);
        for (const VEXPlatformBase *platform : api->getActivePlatforms())
            EXPECT_EQ(platform->apiPrepared, 0) << "no platform was asked";
        if (c.alert) {
            ASSERT_EQ(table.alerts.size(), 1);
            const QString expected = QByteArray(c.alert) == "Broadcast.Bitrate.Too.High"
                                         ? QStringLiteral("At most %1 Kbps").arg(cap)
                                         : QString::fromLatin1(c.alert);
            EXPECT_EQ(table.alerts.first(), expected) << "the bitrate text names the cap";
            EXPECT_TRUE(boxes.shown.isEmpty());
        } else {
            EXPECT_TRUE(table.alerts.isEmpty());
            EXPECT_TRUE(boxes.any(QLatin1String(c.warningBox)));
        }
        if (QByteArray(c.alert) == "Raze.Check.Multicast.Greater.1080") {
            EXPECT_EQ(ResolutionGuidePage::shownCount(), guides + 1) << "OK opens the resolution guide";
        }
        api->onClearChannel();
        store->clearAll();
    }
    table.network = true;
}

TEST_F(PlatformGoLive, TheRulesThatDoNotApplyLetThePreparationThrough)
{
    struct Case
    {
        const char *name;
        int platforms;
        unsigned width;
        unsigned height;
        int bitrate;
    };
    const int cap = VEXSyncServerManager::instance()->getMultiplePlatformMaxBitrate();
    const Case cases[] = {
        {"1920x1080 with two platforms", 2, 1920, 1080, 2500},
        {"1440x1440 with one platform", 1, 1440, 1440, 2500},
        {"the bitrate equal to the cap", 2, 1280, 720, cap},
        {"one platform above the cap", 1, 1280, 720, cap + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addPlatforms(c.platforms);
        config_t *config = host.profileConfig();
        config_set_uint(config, "Video", "OutputCX", c.width);
        config_set_uint(config, "Video", "OutputCY", c.height);
        config_set_int(config, "SimpleOutput", "VBitrate", c.bitrate);
        table.alerts.clear();
        QSignalSpy prepared(api, &VEXPlatformApi::razePrepared);
        api->onPrepareRaze();
        EXPECT_TRUE(waitForPrepared());
        ASSERT_EQ(prepared.count(), 1);
        EXPECT_TRUE(prepared.first().first().toBool());
        EXPECT_TRUE(table.alerts.isEmpty()) << table.alerts.join(' ').toStdString();
        EXPECT_EQ(api->isVexilRaze(), c.platforms > 1);
        api->setRazeStatus(Normal);
        api->onClearChannel();
        store->clearAll();
    }
}

TEST_F(PlatformGoLive, OneStartedPlatformIsEnoughAndLateCallbacksChangeNothing)
{
    addPlatforms(2);
    api->onPrepareRaze();
    ASSERT_TRUE(waitForPrepared());
    api->prepareRazeCallback(false);
    EXPECT_EQ(api->getRazeStatus(), RazePrepared) << "a preparation result outside the preparation is ignored";

    QSignalSpy started(api, &VEXPlatformApi::razeStarted);
    api->setRazeStatus(RazeStarted);
    const std::list<VEXPlatformBase *> active = api->getActivePlatforms();
    active.front()->razeStartedCallback(false);
    EXPECT_EQ(started.count(), 0) << "a platform that has not reported keeps the decision open";
    active.back()->razeStartedCallback(true);
    ASSERT_EQ(started.count(), 1);
    EXPECT_TRUE(started.first().first().toBool());
    EXPECT_EQ(api->getRazeStatus(), AllRazeStarted);

    QSignalSpy toStop(api, &VEXPlatformApi::razeToStop);
    api->onPrepareFinish();
    EXPECT_EQ(toStop.count(), 1);
    EXPECT_EQ(api->getRazeStatus(), RazeToStop);
    EXPECT_EQ(api->getRazeEndReason(), "Click finish button");
    api->onPrepareFinish();
    EXPECT_EQ(toStop.count(), 1) << "a second finish request is ignored";

    QSignalSpy ended(api, &VEXPlatformApi::razeEnded);
    QSignalSpy stopped(api, &VEXPlatformApi::outputStopped);
    api->onRazeStopped();
    EXPECT_EQ(api->getRazeStatus(), RazeEnded) << "until the own live service ended the broadcast";
    ASSERT_TRUE(QTest::qWaitFor([this] { return api->getRazeStatus() == Normal; }, 10000));
    ASSERT_EQ(ownService.service.ends().size(), 1);
    EXPECT_TRUE(ownService.service.ends().first().relayed) << "two platforms went through the relay";
    ASSERT_EQ(ended.count(), 1);
    EXPECT_TRUE(ended.first().at(0).toBool());
    EXPECT_TRUE(ended.first().at(1).toBool());
    EXPECT_EQ(stopped.count(), 1);
}

TEST_F(PlatformGoLive, AStopRequestOfOneOutputStopsOnlyItWhileTheOtherRelays)
{
    vex_set_dual_output_on(true);
    QVariantMap horizontal = channelRecord("h", 1, "YouTube", 1, true);
    horizontal.insert(channel_data::g_channelDualOutput, 1);
    QVariantMap vertical = channelRecord("v", 1, "Twitch", 2, true);
    vertical.insert(channel_data::g_channelDualOutput, 2);
    addChannel(horizontal);
    addChannel(vertical);
    QSignalSpy stops(store, &VEXChannelDataAPI::toStopBroadcast);
    struct Case
    {
        const char *name;
        int horizontalSeq;
        DualOutputType first;
        QList<int> firstStops;
        DualOutputType second;
        QList<int> secondStops;
    };
    const Case cases[] = {
        {"vertical, then horizontal", 5, Vertical, {1}, Horizontal, {2}},
        {"vertical while the horizontal output has no relay", 0, Vertical, {2}, Vertical, {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        api->onPrepareRaze();
        ASSERT_TRUE(waitForPrepared());
        VEXPlatformVexil::instance()->horizontalVideoSeq = c.horizontalSeq;
        VEXPlatformVexil::instance()->verticalVideoSeq = 6;
        stops.clear();
        api->stopStreaming("request", EndRazeByMqtt, c.first);
        QList<int> seen;
        for (const QList<QVariant> &args : stops)
            seen << args.first().toInt();
        EXPECT_EQ(seen, c.firstStops);
        stops.clear();
        api->stopStreaming("request", EndRazeByMqtt, c.second);
        seen.clear();
        for (const QList<QVariant> &args : stops)
            seen << args.first().toInt();
        EXPECT_EQ(seen, c.secondStops);
        api->setRazeStatus(Normal);
    }
}

TEST_F(PlatformGoLive, AnUnstableRelayToastShowsTheServerButNeverTheStreamKey)
{
    addPlatforms(2);
    goLive();
    VEXPlatformBase *youtube = api->getPlatformYoutube();
    youtube->data().simulcastSeq = 11;
    youtube->data().streamServer = "rtmp://127.0.0.1:1935/live2";
    youtube->data().streamKey = "secret-stream-key";
    table.toasts.clear();

    deliver("priv/status",
            statusMessage("SIMULCAST_UNSTABLE", {QJsonObject{{"simulcastSeq", 11},
                                                             {"razePlatform", "YOUTUBE"},
                                                             {"broadcastStatus", "CANNOT_CONNECT_TO_SERVER"}}}));

    ASSERT_EQ(table.toasts.size(), 1);
    EXPECT_EQ(table.toasts.first(), "YouTube Live cannot reach rtmp://127.0.0.1:1935/live2")
        << "the notice names the platform in the user's words";
    EXPECT_FALSE(table.toasts.first().contains("secret-stream-key"));
    EXPECT_EQ(api->getRazeStatus(), AllRazeStarted) << "the live goes on";
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->getChannelStatus("yt") == 0; }, 5000));

    // The shown server drops whatever of an address may carry a key.
    youtube->data().streamServer = "rtmp://user:pass@127.0.0.1/live?key=abc";
    EXPECT_EQ(VEXPlatformApi::streamServerShown(youtube), "rtmp://127.0.0.1/live");
}

TEST_F(PlatformGoLive, SavedStreamSettingsAreLoggedWithoutTheKeyTheirAddressCarries)
{
    static const bool logging = [] {
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "platform-golive");
        return true;
    }();
    Q_UNUSED(logging);
    LogLines log;
    api->saveStreamSettings("", "rtmp://127.0.0.1:1935/live/URLKEY77", "separate-key", false, {}, {});
    api->saveStreamSettings("", "rtmp://127.0.0.1:1935/live?key=QUERYKEY88", "", false, {}, {});
    EXPECT_GE(log.count("save streaming after info", 2), 2);
    for (const char *key : {"URLKEY77", "QUERYKEY88", "separate-key"})
        EXPECT_TRUE(log.matching(QString::fromLatin1(key)).isEmpty())
            << log.matching(QString::fromLatin1(key)).join('\n').toStdString();
}

TEST_F(PlatformGoLive, AnUnreachableRelayAuthenticationEndsTheWholeBroadcast)
{
    addPlatforms(1);
    goLive();
    api->getPlatformYoutube()->data().simulcastSeq = 3;
    QSignalSpy stops(store, &VEXChannelDataAPI::toStopBroadcast);
    AlertBoxes boxes;
    deliver("priv/status",
            statusMessage("SIMULCAST_UNSTABLE", {QJsonObject{{"simulcastSeq", 3},
                                                             {"razePlatform", "YOUTUBE"},
                                                             {"broadcastStatus", "CANNOT_AUTH_TO_SERVER"}}}));
    ASSERT_EQ(stops.count(), 1);
    EXPECT_EQ(stops.first().first().toInt(), int(All));
    // A warning box, not an error alert with a code to quote.
    EXPECT_TRUE(table.alerts.isEmpty());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.any("RazeInfo.raze.error.stoped.byRemote")) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(api->getRazeEndType(), EndRazeByMqtt);
    EXPECT_EQ(api->getRazeEndReason(), "MQTT message simulcast_unstable status is 6");
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records.last().second.value("failCode").toInt(), 9026);
}

TEST_F(PlatformGoLive, ThePlatformEndingTheOnlyLiveAsksOnceNotTwice)
{
    addPlatforms(1);
    goLive();
    api->getPlatformYoutube()->data().simulcastSeq = 7;
    AlertBoxes boxes(QDialogButtonBox::Yes); // keep the live
    const QJsonObject finished{{"statusType", "RAZE_FINISHED_BY_PLATFORM"},
                               {"reason", QJsonObject{{"simulcastSeq", 7}, {"razePlatform", "YOUTUBE"}}}};
    deliver("priv/status", QString::fromUtf8(QJsonDocument(finished).toJson()));
    deliver("priv/status",
            statusMessage("REQUEST_BROADCAST_END", {QJsonObject{{"simulcastSeq", 7}, {"razePlatform", "YOUTUBE"}}},
                          QJsonObject{{"code", "X"}}));
    EXPECT_EQ(boxes.shown.size(), 1) << boxes.shown.join('\n').toStdString();
    EXPECT_TRUE(boxes.any("MQTT.Raze.Finished.By.Platform.Content"));
    EXPECT_EQ(api->getRazeStatus(), AllRazeStarted);
}

// The service asks to end the only live for a reason the error table knows: its message is
// shown, and the matched error names the platform in the message and in its record, not the
// table's section.
TEST_F(PlatformGoLive, AServiceEndRequestNamesThePlatformInItsMessageAndErrorRecord)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QJsonObject entry{{"api", QJsonObject{{"platform", "YouTube"}}},
                            {"err", QJsonObject{{"vexilCode", 12002},
                                                {"vexilName", "MQTT_PARTNER_SERVICE_DISABLED"},
                                                {"msgText", "{{platformName}} ended the live on the service"}}}};
    // Newer than the bundle's table, so that it is the one used.
    const QJsonObject errors{{"version", 9999999999.0}, {"mqtt", QJsonObject{{"data", QJsonArray{entry}}}}};
    QFile file(dir.filePath("errorCode.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(errors).toJson());
    file.close();
    VEXErrorHandler::setDownloadedPathOverride(file.fileName());
    VEXErrorHandler::instance()->loadJson();
    const auto restore = qScopeGuard([] {
        VEXErrorHandler::resetDownloadedPath();
        VEXErrorHandler::instance()->loadJson();
    });

    addPlatforms(1);
    goLive();
    VEXPlatformBase *youtube = api->getPlatformYoutube();
    youtube->data().simulcastSeq = 5;
    const QString name = youtube->getPlatFormName();
    ASSERT_EQ(name, "YouTube");
    QSignalSpy stops(store, &VEXChannelDataAPI::toStopBroadcast);
    AlertBoxes boxes;
    auto *analogs = new AnalogRecords;
    vex_frontend_set_general_callbacks_internal(analogs);
    const auto uninstall = qScopeGuard([] { vex_frontend_set_general_callbacks_internal(nullptr); });
    deliver("priv/status",
            statusMessage("REQUEST_BROADCAST_END", {QJsonObject{{"simulcastSeq", 5}, {"razePlatform", "YOUTUBE"}}},
                          QJsonObject{{"code", "PARTNER_DISABLED"}}));

    ASSERT_EQ(boxes.shown.size(), 1) << "the service's message, no question";
    EXPECT_TRUE(boxes.any("YouTube ended the live on the service")) << boxes.shown.join('\n').toStdString();
    ASSERT_EQ(stops.count(), 1);
    EXPECT_EQ(stops.first().first().toInt(), int(All));
    EXPECT_EQ(api->getRazeEndReason(),
              "MQTT message raze abort because YouTube receive mqtt REQUEST_BROADCAST_END message");
    const auto error = std::find_if(analogs->sent.begin(), analogs->sent.end(),
                                    [](const QPair<int, QVariantMap> &record) { return record.first == 10; });
    ASSERT_NE(error, analogs->sent.end()) << "the matched error is recorded";
    EXPECT_EQ(error->second.value("platformName").toString(), name);
    EXPECT_EQ(error->second.value("errname").toString(), "MQTT_PARTNER_SERVICE_DISABLED");
}

// A policy without a limit for the live's group (a downloaded one without "general") and one
// whose limit is negative: the general holder arms no timer, logs that it needs none, and the
// live goes on. The other groups keep their limits.
TEST_F(PlatformGoLive, WithoutALimitForItsGroupTheLiveArmsNoTimerAndGoesOn)
{
    static const bool logging = [] {
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "platform-golive");
        return true;
    }();
    Q_UNUSED(logging);
    const QJsonObject tribu{{"maxRazeMinutes", 120}, {"countdownReminderMinutesList", QJsonArray{10, 1, 0}}};
    struct Case
    {
        const char *name;
        QJsonObject direct;
    };
    const Case cases[] = {
        {"no general entry", QJsonObject{{"tribu", tribu}}},
        {"a general entry without a limit", QJsonObject{{"tribu", tribu}, {"general", QJsonObject{}}}},
        {"a negative limit", QJsonObject{{"tribu", tribu}, {"general", QJsonObject{{"maxRazeMinutes", -1}}}}},
    };
    for (const Case &one : cases) {
        SCOPED_TRACE(one.name);
        const DownloadedPublishPolicy downloaded(QJsonObject{{"directRaze", one.direct}});
        VEXSyncServerManager *policy = VEXSyncServerManager::instance();
        const PlatformRazeTime general = policy->getPlatformRazeTime(true, "General_Platform");
        EXPECT_LT(general.maxRazeMinutes, 0) << "no limit";
        EXPECT_TRUE(general.countdownReminderMinutesList.isEmpty());
        EXPECT_EQ(policy->getPlatformRazeTime(true, "TRIBU").maxRazeMinutes, 120);

        LogLines log;
        addPlatforms(1);
        QSignalSpy stops(store, &VEXChannelDataAPI::toStopBroadcast);
        goLive();
        ASSERT_NE(api->generalMaxTimeHolder(), nullptr);
        EXPECT_FALSE(api->generalMaxTimeHolder()->maxRazeTimerRunning) << "no limit: no timer";
        EXPECT_GE(log.count("mqtt max live time status: not need max live timer"), 1);
        QTest::qWait(200);
        EXPECT_EQ(stops.count(), 0) << "the live does not end";
        EXPECT_TRUE(table.alerts.isEmpty()) << table.alerts.join('\n').toStdString();
        // The next case starts from no live and no channel.
        api->stopMqtt(All);
        api->stopGeneralMaxTimeRazeTimer();
        api->setRazeStatus(Normal);
        api->onClearChannel();
        store->clearAll();
    }
}

TEST_F(PlatformGoLive, TheChatBridgeServesOnlyTheProductsOwnChatPages)
{
    const QString widget = vex_deployment_value("hosts.widget");
    ASSERT_FALSE(widget.isEmpty());
    const QUrl chatPage(widget + "/v2/template/index.html");
    const QUrl otherSite("https://example.org/overlay.html");
    EXPECT_TRUE(VEXPlatformApi::isProductChatPage(chatPage));
    EXPECT_FALSE(VEXPlatformApi::isProductChatPage(otherSite));
    EXPECT_FALSE(VEXPlatformApi::isProductChatPage(QUrl("file:///tmp/chat.html")));

    QObject chat;
    QObject source;
    QStringList toChat;
    QStringList toSource;
    api->registerChatPage(&chat, chatPage, [&](const QByteArray &, const QByteArray &json) { toChat << json; });
    api->registerChatPage(&source, otherSite, [&](const QByteArray &, const QByteArray &json) { toSource << json; });

    QVariantMap record = channelRecord("yt", 1, "YouTube", 1, true);
    record.insert(channel_data::g_channelToken, "platform-access-token");
    addChannel(record);
    goLive();
    ASSERT_FALSE(toChat.isEmpty());
    EXPECT_TRUE(toChat.last().contains("YOUTUBE")) << "the chat page gets its start data";
    EXPECT_FALSE(toChat.last().contains("platform-access-token")) << "but not YouTube's token";
    EXPECT_TRUE(toSource.isEmpty()) << "another site's page gets nothing";

    // Requests: only a chat page that names itself is served.
    toChat.clear();
    emit api->onWebRequest(R"({"type":"onReady"})");
    QCoreApplication::processEvents();
    EXPECT_TRUE(toChat.isEmpty()) << "the shared bridge cannot say which page asked";
    api->invokedByChatPage(otherSite, R"({"type":"onReady"})");
    EXPECT_TRUE(toChat.isEmpty());
    api->invokedByChatPage(chatPage, R"({"type":"onReady"})");
    ASSERT_EQ(toChat.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(toChat.first().toUtf8()).object().value("type").toString(), "init");

    struct Case
    {
        const char *request;
        bool answered;
    };
    const Case cases[] = {
        {R"({"type":"broadcast","data":"{\"hello\":1}"})", true},
        {R"({"type":"Broadcast","data":{"hello":1}})", false},
        {R"({"type":"WEBPAGELOGS","data":{"module":"chat","value":"x"}})", false},
        {R"(not json)", false},
    };
    for (const Case &c : cases) {
        toChat.clear();
        api->invokedByChatPage(chatPage, QString::fromUtf8(c.request));
        EXPECT_EQ(!toChat.isEmpty(), c.answered) << c.request;
    }
    EXPECT_STREQ(VEXPlatformApi::invokedByWeb("{}"), "{}");
}

TEST_F(PlatformGoLive, StatisticsAndChatReachTheStoreAndTheChatPage)
{
    addChannel(channelRecord("yt", 1, "YouTube", 1, true));
    addChannel(channelRecord("fb", 1, "Facebook", 2, true));
    goLive();
    deliver("pub/stat", R"({"youtube":{"viewCount":15600,"likeCount":3},
                            "facebook":{"likeCount":3,"loveCount":2,"prideCount":1,"viewCount":1.5},
                            "twitch":{"viewCount":9}})");
    EXPECT_EQ(store->getValueOfChannel("yt", channel_data::g_viewers, 0), 15600);
    EXPECT_EQ(store->getValueOfChannel("yt", channel_data::g_likes, 0), 3);
    EXPECT_EQ(store->getValueOfChannel("fb", channel_data::g_likes, 0), 6);
    EXPECT_EQ(store->getValueOfChannel("fb", channel_data::g_viewers, -1), 0) << "a fractional counter is 0";

    store->setValueOfChannel("yt", channel_data::g_viewers, 1);
    deliver("pub/stat", R"({"youtube":{"viewCount":15600,"likeCount":3},
                            "facebook":{"likeCount":3,"loveCount":2,"prideCount":1,"viewCount":1.5},
                            "twitch":{"viewCount":9}})");
    EXPECT_EQ(store->getValueOfChannel("yt", channel_data::g_viewers, 0), 1) << "a repeat is dropped";

    QSignalSpy chat(api, &VEXPlatformApi::sendWebChatDataJsonObject);
    deliver("pub/chat", R"([{"razePlatform":"TWITCH","text":"a"},{"razePlatform":"YOUTUBE","text":"b"}])");
    ASSERT_EQ(chat.count(), 1);
    const QString lines = chat.first().first().toJsonObject().value("message").toString();
    EXPECT_TRUE(lines.contains("\"b\""));
    EXPECT_FALSE(lines.contains("\"a\"")) << "a line of a platform that is not live is skipped";
    deliver("pub/chat", R"([{"razePlatform":"TWITCH","text":"a"}])");
    EXPECT_EQ(chat.count(), 1);
}

} // namespace
