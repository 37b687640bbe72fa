// The live-status clients against a real mosquitto broker on loopback: the
// broadcast's three topics, statistics reaching the channel store, the
// first-message watchdog without a broker, and clients that always end.
#include "golive-test-support.h"
#include "platform-test-support.h"

#include <VEXMosquitto.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformVexil.h>

#include <vex-async.h>
#include <vex-media-servers.h>
#include <vex-mqtt-broker.h>
#include <vex-test-log-lines.h>

#include <liblog.h>

#include <rir/rir.h>

#include <QPointer>
#include <QSignalSpy>

#include <QTest>

#include <gtest/gtest.h>

using namespace vex::test;

namespace {

// Runs the live-status clients with a real broker, with a refused port and through several ways of
// stopping. Some tests go live through goLiveOn, which takes the shared api from a stored channel
// to a started live and so creates the horizontal client; others build a VEXMosquitto directly to
// control the moment of its stop. Messages travel from the broker through the client into the
// channel store, where the tests read them. TearDown waits for the clients' threads before it
// resets the state that api and store carry from test to test.
class PlatformMqtt : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "platform-mqtt");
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
        VEXPlatformVexil::instance()->horizontalVideoSeq = 123;
    }

    void TearDown() override
    {
        EXPECT_TRUE(api->waitForMqttClients(5000)) << "every client's threads ended";
        api->stopGeneralMaxTimeRazeTimer();
        api->setRazeStatus(Normal);
        api->onClearChannel();
        api->setRecordUploader({});
        // One test shortens this interval to 300 ms, and the watchdog belongs to the shared api,
        // so the longer one is put back here.
        api->mqttWatchdog().setInterval(30000);
        store->clearAll();
        VEXPlatformVexil::instance()->horizontalVideoSeq = 0;
    }

    void goLiveOn(const char *platform)
    {
        const QVariantMap record = channelRecord("ch", 1, QString::fromLatin1(platform), 1, true);
        store->setChannelData("ch", record);
        api->onAddChannel("ch");
        api->onActive("ch");
        // Preparing goes on after this call returns, hence the wait for the status to change
        // before the live is started.
        api->onPrepareRaze();
        ASSERT_TRUE(QTest::qWaitFor([this] { return api->getRazeStatus() != PrepareRaze; }, 10000));
        ASSERT_EQ(api->getRazeStatus(), RazePrepared);
        // The broadcast the topics name.
        VEXPlatformVexil::instance()->horizontalVideoSeq = 123;
        // The sequence is written again just before this call, so the topics are those of 123
        // whatever the preparation left there.
        api->onRazeStarted();
        ASSERT_EQ(api->getRazeStatus(), AllRazeStarted);
        ASSERT_NE(api->mqttClient(Horizontal), nullptr);
    }

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXPlatformApi *api = nullptr;
    OwnServiceOnLoopback ownService;
    // Sets the gateway alone. The broker's address is added by each test in a deployment of its
    // own, since the port is known only once a broker runs or a refused port is picked.
    TestDeployment ownServiceDeployment{{"hosts.gateway", ownService.url()}};
    OutputSettingsHost host;
    RecordingFrontendTable table;
};

TEST_F(PlatformMqtt, TheBroadcastsTopicsAreSubscribedAndStatisticsReachTheStore)
{
    // Has to run before the deployment below, which takes its host and port.
    MqttBroker broker;
    QString error;
    ASSERT_TRUE(broker.start(&error)) << error.toStdString();
    TestDeployment deployment{{"hosts.mqttBroker", broker.host()},
                              {"hosts.mqttBrokerPort", QString::number(broker.port())},
                              {"ids.mqttUser", QStringLiteral("vexmon")}};
    goLiveOn("YouTube");
    EXPECT_TRUE(api->mqttWatchdog().isActive());

    // The three topics of video sequence 123, in their order.
    QStringList subscribed;
    // Reads the whole log anew on each poll, so the list is cleared first or topics would be
    // counted twice. The first word of a trimmed line is the topic: "vexil/raze/123/pub/stat" is
    // kept without whatever follows the space.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            subscribed.clear();
            for (const QString &line : broker.log().split('\n')) {
                const QString topic = line.trimmed();
                if (topic.startsWith("vexil/raze/123/"))
                    subscribed << topic.section(' ', 0, 0);
            }
            return subscribed.size() >= 3;
        },
        10000))
        << broker.log().toStdString();
    // Compares the first three entries, because the log may hold further lines with these topics.
    EXPECT_EQ(subscribed.mid(0, 3), VEXMosquitto::topicsFor(123));
    EXPECT_EQ(VEXMosquitto::topicsFor(123).first(), "vexil/raze/123/pub/stat");

    ASSERT_TRUE(broker.publish("vexil/raze/123/pub/stat", R"({"youtube":{"viewCount":15600,"likeCount":3}})", &error))
        << error.toStdString();
    // The default of 0 differs from 15600, so a missing value can't end the wait.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return store->getValueOfChannel("ch", channel_data::g_viewers, 0) == 15600; }, 10000));
    EXPECT_EQ(store->getValueOfChannel("ch", channel_data::g_likes, 0), 3);
    EXPECT_FALSE(api->mqttWatchdog().isActive()) << "the first message stops the watchdog";
    EXPECT_FALSE(table.toasts.contains("MQTT.Timeout"));

    // A lost connection: the library reconnects and subscribes again.
    broker.stop();
    ASSERT_TRUE(broker.start(&error)) << error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.log().contains("vexil/raze/123/priv/status"); }, 15000));
    // Sent after the subscription is seen, as a broker passes an ordinary message on to those
    // subscribed at that time. The counts differ from the first message's, so 20 viewers can't be
    // left over from before the restart.
    ASSERT_TRUE(broker.publish("vexil/raze/123/pub/stat", R"({"youtube":{"viewCount":20,"likeCount":4}})", &error));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return store->getValueOfChannel("ch", channel_data::g_viewers, 0) == 20; }, 10000));

    // Taken before the stop, since the api returns null for the client afterwards. The QPointer
    // turns null when the object is deleted, which makes the deletion visible.
    QPointer<VEXMosquitto> client = api->mqttClient(Horizontal);
    api->stopMqtt(All);
    EXPECT_EQ(api->mqttClient(Horizontal), nullptr);
    EXPECT_FALSE(api->isMqttRunning());
    // The api lets go of the client at once, but the object may live on until its threads have
    // ended, so this one is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.isNull(); }, 10000)) << "a stopped client deletes itself";
}

TEST_F(PlatformMqtt, WithoutABrokerTheTimeOutNoticeShowsOnceAndTheLiveGoesOn)
{
    const RefusedTcpPort noBroker;
    TestDeployment deployment{{"hosts.mqttBroker", QStringLiteral("127.0.0.1")},
                              {"hosts.mqttBrokerPort", QString::number(noBroker.port())}};
    // Must be set before going live, which starts the watchdog. The 1500 ms wait below spans five
    // such intervals, so a repeating notice would be counted more than once.
    api->mqttWatchdog().setInterval(300);
    goLiveOn("Twitch");
    QTest::qWait(1500);
    EXPECT_EQ(table.toasts.count("MQTT.Timeout"), 1);
    EXPECT_EQ(api->getRazeStatus(), AllRazeStarted);
}

TEST_F(PlatformMqtt, AClientStoppedWhileTheApplicationExitsStillEnds)
{
    const RefusedTcpPort noBroker;
    TestDeployment deployment{{"hosts.mqttBroker", QStringLiteral("127.0.0.1")},
                              {"hosts.mqttBrokerPort", QString::number(noBroker.port())}};
    // The loop thread sees the exit right after its connect: the stop worker
    // waiting for it must still get past the loop's semaphore.
    vex_set_app_exiting(true);
    auto *client = new VEXMosquitto(Horizontal);
    // Nothing here deletes the client: it does so itself, and this pointer shows when.
    QPointer<VEXMosquitto> alive(client);
    client->start(123);
    client->stop();
    const bool ended = client->waitFinished(5000);
    // Cleared before the result is asserted, because a failed ASSERT leaves the test at once and
    // the exit flag would stay set for later tests.
    vex_set_app_exiting(false);
    ASSERT_TRUE(ended) << "the stop worker never got past the semaphore";
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
}

// A stop while the client still connects: the loop thread goes on as usual, logs how the
// connect went, enters its loop and leaves it, and both threads end.
TEST_F(PlatformMqtt, AClientStoppedDuringItsConnectStillRunsAndLogsItsLoop)
{
    const RefusedTcpPort noBroker;
    TestDeployment deployment{{"hosts.mqttBroker", QStringLiteral("127.0.0.1")},
                              {"hosts.mqttBrokerPort", QString::number(noBroker.port())}};
    // Collecting starts before the client exists, so its earliest lines are caught too.
    LogLines log;
    auto *client = new VEXMosquitto(Horizontal);
    QPointer<VEXMosquitto> alive(client);
    client->start(123);
    // Follows start with no wait between, so the stop arrives while the connect may still be under
    // way.
    client->stop();
    ASSERT_TRUE(client->waitFinished(10000)) << "the threads have not ended";
    for (const char *line :
         {"MQTT status: start connected mqtt error", "MQTT status: mqtt start child thread loop.start,",
          "MQTT status: mqtt start child thread loop.end,", "MQTT status: mqtt end stop,"}) {
        SCOPED_TRACE(line);
        // Exactly one of each: 0 would mean the loop thread skipped a stage because of the early
        // stop, 2 that it went through one twice.
        EXPECT_EQ(LogLines::count(QString::fromLatin1(line)), 1) << LogLines::joined().toStdString();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
}

TEST_F(PlatformMqtt, ClientsOfARunningLiveAreJoinedBeforeTheManagerGoes)
{
    MqttBroker broker;
    QString error;
    ASSERT_TRUE(broker.start(&error)) << error.toStdString();
    TestDeployment deployment{{"hosts.mqttBroker", broker.host()},
                              {"hosts.mqttBrokerPort", QString::number(broker.port())}};
    goLiveOn("Twitch");
    // Waits for a subscription in the broker's log, so the client is connected and in use when it
    // is joined.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.log().contains("vexil/raze/123/pub/chat"); }, 10000))
        << broker.log().toStdString();
    QPointer<VEXMosquitto> client = api->mqttClient(Horizontal);
    // What the manager's destructor does: no thread left running, nothing
    // destroyed while it runs.
    EXPECT_TRUE(api->waitForMqttClients(5000));
    // Checked with no event loop run in between, unlike after stopMqtt: the deletion has to happen
    // inside waitForMqttClients itself.
    EXPECT_TRUE(client.isNull()) << "the joined client is deleted at once";
    EXPECT_FALSE(api->isMqttRunning());
}

} // namespace
