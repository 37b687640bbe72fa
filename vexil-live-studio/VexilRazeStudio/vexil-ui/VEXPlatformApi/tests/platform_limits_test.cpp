// The live-time limits of the publish policy in real time, and the schedule
// lists of all platforms refreshed together.
#include "golive-test-support.h"
#include "platform-test-support.h"

#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformLookups.h>
#include <VEXPlatformVexil.h>
#include <VEXSyncServerManager.h>

#include <rir/rir.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vex::test;

namespace {

// Checks a publish policy's live-time limit against the real clock, and the merging of schedule
// refresh requests into one. The fixture drives the shared VEXPlatformApi instance: addChannel
// puts a record into the channel store and then tells the api its uuid, and the tests observe the
// result through signal spies, the recorded toasts and alerts, and the api's own status. Because
// api and store outlive a test, TearDown first waits for the live-status clients and then puts
// timer, status, channels and uploader back.
class PlatformLimits : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        api = VEXPlatformApi::instance();
        api->setRecordUploader([](const QString &, const QVariantMap &) {});
    }

    void TearDown() override
    {
        api->waitForMqttClients(5000);
        api->stopGeneralMaxTimeRazeTimer();
        api->setRazeStatus(Normal);
        api->onClearChannel();
        api->setRecordUploader({});
        store->clearAll();
        VEXSyncServerManager::instance()->resetParsedValues();
    }

    // The store is filled first because the api is handed nothing but the uuid. A record with user
    // status 1 is also made active, as a user's choice would do.
    void addChannel(const QVariantMap &record)
    {
        const QString uuid = record.value(channel_data::g_channelUUID).toString();
        store->setChannelData(uuid, record);
        api->onAddChannel(uuid);
        if (record.value(channel_data::g_channelUserStatus).toInt() == 1)
            api->onActive(uuid);
    }

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXPlatformApi *api = nullptr;
    OwnServiceOnLoopback ownService;
    // Members are built in the order of their declaration, so ownService must stay above this one,
    // which reads its url.
    TestDeployment deployment{{"hosts.mqttBroker", QStringLiteral("127.0.0.1")},
                              {"hosts.mqttBrokerPort", "1"},
                              {"hosts.gateway", ownService.url()}};
    OutputSettingsHost host;
    RecordingFrontendTable table;
};

TEST_F(PlatformLimits, ATwoMinuteLimitWarnsAtOneMinuteAndEndsTheLiveAtTwo)
{
    // With 2 minutes allowed, the reminder at 1 minute left falls at 60 s and the one at 0 left at
    // 120 s.
    const QJsonObject general{{"maxRazeMinutes", 2}, {"countdownReminderMinutesList", QJsonArray{1, 0}}};
    const DownloadedPublishPolicy policy(QJsonObject{{"directRaze", QJsonObject{{"general", general}}}});
    addChannel(channelRecord("yt", 1, "YouTube", 1, true));
    QSignalSpy stops(store, &VEXChannelDataAPI::toStopBroadcast);
    QElapsedTimer clock;
    api->onPrepareRaze();
    // Waits for the status to leave PrepareRaze in either direction; the next check tells success
    // from failure.
    ASSERT_TRUE(QTest::qWaitFor([this] { return api->getRazeStatus() != PrepareRaze; }, 10000));
    ASSERT_EQ(api->getRazeStatus(), RazePrepared);
    // Started before the live, so the measured time can't come out shorter than the timer's. The
    // bounds below still leave one second of slack: 59 s for 60, 119 s for 120.
    clock.start();
    api->onRazeStarted();
    ASSERT_EQ(api->getRazeStatus(), AllRazeStarted);
    ASSERT_TRUE(api->generalMaxTimeHolder()->maxRazeTimerRunning);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !table.toasts.isEmpty(); }, 70000));
    EXPECT_GE(clock.elapsed(), 59000);
    EXPECT_EQ(table.toasts, QStringList{"MQTT.Max.Raze.Time.General.Platform.Left.Minute"});
    EXPECT_EQ(table.toastTypes, QList<int>{3});
    EXPECT_EQ(stops.count(), 0) << "the warning leaves the live running";

    ASSERT_TRUE(QTest::qWaitFor([&] { return stops.count() == 1; }, 70000));
    EXPECT_GE(clock.elapsed(), 119000);
    EXPECT_EQ(stops.first().first().toInt(), int(All));
    EXPECT_EQ(table.alerts, QStringList{"MQTT.Max.Raze.Time.General.Platform.End.Raze"});
    EXPECT_EQ(api->getRazeEndType(), EndRazeOther);
    EXPECT_EQ(api->getRazeEndReason(), "end live because  live reach max live time");
    EXPECT_EQ(api->mqttClient(Horizontal), nullptr) << "the live-status client stops with the limit";
}

TEST_F(PlatformLimits, TheSchedulesOfAllPlatformsAreRefreshedOnceForABurstOfRequests)
{
    QSignalSpy updated(api, &VEXPlatformApi::allScheduleListUpdated);
    api->updateAllScheduleList();
    ASSERT_TRUE(updated.wait(2000)) << "with no platform the end is announced after the wait";
    EXPECT_EQ(updated.count(), 1);

    // Two platforms whose schedules need no request (YouTube's fetch has tests of its own).
    addChannel(channelRecord("af", 1, "afreecaTV", 1, false));
    addChannel(channelRecord("tw", 1, "Twitch", 2, true));
    // Drops the signal of the empty round, so the count below belongs to the burst alone.
    updated.clear();
    QElapsedTimer clock;
    clock.start();
    // Requests go out at about 0, 30 and 60 ms, well inside the 200 ms that must pass before the
    // refresh is announced.
    for (int i = 0; i < 3; ++i) {
        api->updateAllScheduleList();
        QTest::qWait(30);
    }
    ASSERT_TRUE(updated.wait(2000));
    EXPECT_GE(clock.elapsed(), 200);
    // Gives a second, unwanted refresh time to show up before counting.
    QTest::qWait(300);
    EXPECT_EQ(updated.count(), 1) << "three requests, one refresh";
    EXPECT_EQ(api->currentTaskCount(updateScheduleListTask), 0);
    EXPECT_TRUE(api->getAllLastErrors().isEmpty());

    // A counter of 1 set by hand stands for a refresh still running.
    api->setTaskCount(updateScheduleListTask, 1);
    updated.clear();
    api->updateAllScheduleList();
    QTest::qWait(400);
    EXPECT_EQ(updated.count(), 0) << "a request while a refresh runs does nothing";
    // 1 - 5 would give -4; the counter has to stop at 0.
    api->decreaseCount(updateScheduleListTask, 5);
    EXPECT_EQ(api->currentTaskCount(updateScheduleListTask), 0) << "never below 0";
    api->resetTaskCount(updateScheduleListTask);
    api->decreaseCount(updateScheduleListTask, 1);
    EXPECT_EQ(api->currentTaskCount(updateScheduleListTask), 0) << "a missing counter stays missing";
}

} // namespace
