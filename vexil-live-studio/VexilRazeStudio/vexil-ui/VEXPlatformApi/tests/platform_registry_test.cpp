// The platform manager's objects: one per channel of the store, of the
// service type its record names, found by the lookups, chained through a
// broadcast's preparation, and the stream service an output gets when it
// streams to one platform.
#include "golive-test-support.h"
#include "platform-test-support.h"

#include <VEXPlatformApi.h>
#include <VEXPlatformLookups.h>
#include <VEXPlatformVexil.h>
#include <VEXSyncServerManager.h>
#include <platform-common-constants.h>

#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

using namespace vex::test;

namespace {

// The manager and the store are process-wide singletons, so whatever a test leaves in them is
// still there for the next one. The fixture therefore creates nothing per test except the pointer
// and relies on TearDown to put the shared state back.
class PlatformRegistry : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. The ASSERT makes a failed start end the
    // set-up here, before the log is initialised, and TearDownTestSuite undoes the two in reverse
    // order.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "platform");
    }
    static void TearDownTestSuite()
    {
        vex_log_cleanup();
        rir_shutdown();
    }

    void SetUp() override { api = VEXPlatformApi::instance(); }

    // Undoes what tests commonly change: the manager's status goes back to 0, the objects are
    // dropped, the records are removed and dual output is switched off. A flag or channel left
    // behind would change the platform counts and output sides that the next test expects.
    void TearDown() override
    {
        api->setRazeStatus(0);
        api->onClearChannel();
        store->clearAll();
        vex_set_dual_output_on(false);
    }

    // Adds the channel to the store and tells the manager, as the store's
    // signals do; selected channels are then activated.
    void addChannel(const QVariantMap &record)
    {
        // The record has to be in the store before onAddChannel is called, because the manager is
        // handed only the uuid and has to look the rest up itself.
        const QString uuid = record.value(channel_data::g_channelUUID).toString();
        store->setChannelData(uuid, record);
        api->onAddChannel(uuid);
        // A user status of 1 means the channel is selected. Any other value leaves the object
        // built but not active, which is what the tests with unselected channels depend on.
        if (record.value(channel_data::g_channelUserStatus).toInt() == 1)
            api->onActive(uuid);
    }

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXPlatformApi *api = nullptr;
};

TEST_F(PlatformRegistry, AYoutubeAndACustomRtmpChannelGetObjectsOfTheirServiceTypesAndARemovalDestroysOne)
{
    addChannel(channelRecord("yt", 1, "YouTube", 1, true));
    addChannel(channelRecord("custom", 3, "Custom RTMP", 2, true, "My server"));

    ASSERT_EQ(api->getAllPlatforms().size(), 2u);
    VEXPlatformYoutube *youtube = api->getPlatformYoutube();
    ASSERT_NE(youtube, nullptr);
    EXPECT_EQ(youtube->getServiceType(), int(VEXServiceType::YouTube));
    EXPECT_EQ(youtube->getChannelUUID(), "yt");
    VEXPlatformRtmp *custom = api->getPlatformRtmpActive();
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->getServiceType(), int(VEXServiceType::CustomRtmp));
    EXPECT_EQ(api->getActivePlatforms().size(), 2u);

    QSignalSpy removed(api, &VEXPlatformApi::channelRemoved);
    // QPointer turns null when its QObject is destroyed, so the destruction can be checked without
    // touching the raw youtube pointer, which dangles after the removal.
    QPointer<VEXPlatformBase> gone(youtube);
    // Both records are copied before clearAll empties the store. The removal is announced with the
    // record of a channel the store no longer has, and that same record must come back in
    // channelRemoved.
    const QVariantMap record = store->getChannelInfo("yt");
    const QVariantMap kept = store->getChannelInfo("custom");
    // Clearing the store and putting the custom channel back leaves it as it would be after the
    // removal of yt alone, so the size of 1 further down shows that the other object survived.
    store->clearAll();
    store->setChannelData("custom", kept);
    api->onRemoveChannel("yt", record);
    EXPECT_TRUE(gone.isNull()) << "the removed channel's object is destroyed";
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().first().toMap().value(channel_data::g_channelUUID).toString(), "yt");
    EXPECT_EQ(api->getPlatformYoutube(), nullptr);
    EXPECT_EQ(api->getAllPlatforms().size(), 1u);
}

TEST_F(PlatformRegistry, TheStoresSignalsBuildSelectAndDestroyTheObjects)
{
    ASSERT_TRUE(api->initialize());
    // The spy is set up before any channel is added, so it also catches a signal that arrives
    // while the test waits. The check below is for at least one, since the exact number is not the
    // point here.
    QSignalSpy activeDone(api, &VEXPlatformApi::platformActiveDone);
    for (const QVariantMap &record :
         {channelRecord("yt", 1, "YouTube", 1, false), channelRecord("custom", 3, "Custom RTMP", 2, false, "Mine")}) {
        const QString uuid = record.value(channel_data::g_channelUUID).toString();
        store->setChannelData(uuid, record);
        emit store->channelAdded(uuid);
    }
    // qWaitFor runs the event loop until the condition holds or five seconds pass, so the test
    // works whether the registry handles the store's signals directly or through the event queue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return api->getAllPlatforms().size() == 2; }, 5000));
    EXPECT_NE(api->getPlatformYoutube(), nullptr);
    // The custom channel was stored unselected, so its object exists but the lookup for an active
    // one has nothing to return. It turns non-null only after the selection that follows.
    EXPECT_EQ(api->getPlatformRtmpActive(), nullptr);

    // No signal is emitted by hand here: the change of status in the store has to reach the
    // registry by itself and activate the object that already exists.
    store->setChannelUserStatus("custom", 1, true, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return api->getPlatformRtmpActive() != nullptr; }, 5000));
    EXPECT_GE(activeDone.count(), 1);

    // Once initialised, the registry follows only these signals: a go-live or a rehearsal makes no pass of its own.
    QTest::qWait(200);
    LogLines log;
    log.clear(); // the initialisation's lines still on their way are not this check's
    emit store->toStartBroadcast();
    emit store->toStartRehearsal();
    QTest::qWait(100);
    ASSERT_TRUE(log.settle()); // a line the signals caused has arrived by now
    EXPECT_TRUE(log.matching("broadcast prepared with").isEmpty()) << log.joined().toStdString();
    EXPECT_TRUE(log.matching("PlatformAPI active platform success").isEmpty());
    EXPECT_TRUE(log.matching("PlatformAPI inactive platform success").isEmpty());

    QPointer<VEXPlatformBase> youtube(api->getPlatformYoutube());
    // The record is still in the store when the removal is signalled, so it is the signal that
    // destroys the object here, not a comparison with the store's contents.
    emit store->channelRemoved("yt", store->getChannelInfo("yt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return youtube.isNull(); }, 5000)) << "the removed channel's object is destroyed";
    EXPECT_EQ(api->getAllPlatforms().size(), 1u);
}

TEST_F(PlatformRegistry, SelectionsRemovalsAndRefreshesRefreshTheViewerCountsAndAnAllClearDropsEveryObject)
{
    OutputSettingsHost host;
    int refreshes = 0;
    // The hook counts into a local through a reference, so the count at any moment is the number
    // of refreshes the manager has asked for since this line.
    api->setViewerCountRefresh([&refreshes] { ++refreshes; });
    // The manager does not decide by itself which channels are exclusive; it asks this function.
    // Here the b2b record counts as exclusive and the custom one does not.
    api->setExclusiveChannelTest(
        [](const QVariantMap &record) { return record.value(channel_data::g_fixPlatformName) == "ORBIN Cloud B2B"; });
    ASSERT_TRUE(api->initialize());
    for (const QVariantMap &record :
         {channelRecord("b2b", 1, "ORBIN Cloud B2B", 1, false), channelRecord("custom", 3, "Custom RTMP", 2, false)}) {
        const QString uuid = record.value(channel_data::g_channelUUID).toString();
        store->setChannelData(uuid, record);
        emit store->channelAdded(uuid);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return api->getAllPlatforms().size() == 2; }, 5000));
    EXPECT_EQ(refreshes, 0) << "an added channel alone changes no count";

    // The steps share one registry and run in order: the second removes the channel the first one
    // selected, and the last two act on what is left. outputCount is the host's value expected
    // after the step, so it goes 1, 0, 0, 0.
    struct Step
    {
        const char *name;
        std::function<void()> act;
        int outputCount;
    };
    const Step steps[] = {
        {"selection", [&] { store->setChannelUserStatus("b2b", 1, true, true); }, 1},
        {"removal of the selected exclusive channel",
         [&] {
             // The record is read first because removeChannelInfo takes it out of the store, while
             // the signal after it still has to carry it.
             const QVariantMap record = store->getChannelInfo("b2b");
             store->removeChannelInfo("b2b", false, false);
             emit store->channelRemoved("b2b", record);
         },
         0},
        {"removal of a channel without an object", [&] { emit store->channelRemoved("none", {}); }, 0},
        {"refresh of all channels", [&] { emit store->sigOperationChannelDone(); }, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The count is compared with its value just before the step, so a row can be added or
        // moved without recalculating totals. In the third step, for example, before is 2 and the
        // wait ends when refreshes reaches 3.
        const int before = refreshes;
        step.act();
        EXPECT_TRUE(QTest::qWaitFor([&] { return refreshes == before + 1; }, 5000));
        EXPECT_EQ(host.outputCount, step.outputCount);
    }
    // The exclusive channel's object went in the second step, and neither the removal of an
    // unknown uuid nor the refresh touched the custom one.
    EXPECT_EQ(api->getAllPlatforms().size(), 1u);

    QPointer<VEXPlatformBase> custom(api->getPlatformRtmp());
    ASSERT_FALSE(custom.isNull());
    emit store->sigAllClear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return custom.isNull(); }, 5000));
    EXPECT_TRUE(api->getAllPlatforms().empty());
    // The manager outlives this test and holds both hooks, and the counting one refers to a local
    // variable. Emptying them keeps later tests from calling back into this one.
    api->setViewerCountRefresh({});
    api->setExclusiveChannelTest({});
}

TEST_F(PlatformRegistry, AFailedPlatformStartLeavesABroadcastThatIsBeingStoppedAsItIs)
{
    ASSERT_TRUE(api->initialize());
    // The guard runs on every way out of the test, including a failed ASSERT, because the
    // broadcast state lives in the shared store and TearDown does not set it. It waits until the
    // state reads 0, so that the next test does not start while the change is still pending.
    const auto reset = qScopeGuard([this] {
        store->setBroadcastState(0);
        EXPECT_TRUE(QTest::qWaitFor([this] { return store->currentBroadcastState() == 0; }, 5000));
    });
    // Live, then asked to stop: the main window's stop is under way.
    store->setBroadcastState(4);
    // A new broadcast state need not be readable at once, so each change is awaited before the
    // next. Without this the failed start might be reported while the state is still 0 or 4, and
    // the check would not be about a stop in progress.
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->currentBroadcastState() == 4; }, 5000));
    store->setBroadcastState(6);
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->currentBroadcastState() == 6; }, 5000));
    // A failed start is reported by hand. Since the expected result is that nothing happens, there
    // is no condition to wait for; a fixed time gives a wrong reaction the chance to show up.
    emit api->razeStarted(false);
    QTest::qWait(300);
    EXPECT_EQ(store->currentBroadcastState(), 6) << "the stop goes on, the live is not taken back";
}

TEST_F(PlatformRegistry, AFailedSelectionOrDeselectionIsUndoneInTheStore)
{
    addChannel(channelRecord("tw", 1, "Twitch", 1, true));
    VEXPlatformBase *platform = api->getPlatformTwitch();
    ASSERT_NE(platform, nullptr);
    // statusBefore is the selection the user has already made in the store when the platform
    // answers. A success leaves it as it is, and a refusal puts the opposite back: a refused
    // activation goes from 1 to 0, a refused deactivation from 0 to 1.
    struct Case
    {
        const char *name;
        bool activation;
        bool ok;
        int statusBefore;
        int statusAfter;
    };
    const Case cases[] = {
        {"activation refused", true, false, 1, 0},
        {"activation done", true, true, 1, 1},
        {"deactivation refused", false, false, 0, 1},
        {"deactivation done", false, true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The status is written for each row, so a row does not depend on what the previous one
        // left. The callbacks are then called directly, in place of a real answer from the
        // platform.
        store->setValueOfChannel(QStringLiteral("tw"), channel_data::g_channelUserStatus, c.statusBefore);
        if (c.activation)
            api->activateCallback(platform, c.ok);
        else
            api->deactivateCallback(platform, c.ok);
        // The store applies the change on its next turn.
        QTest::qWait(100);
        EXPECT_EQ(store->getChannelInfo("tw").value(channel_data::g_channelUserStatus).toInt(), c.statusAfter);
    }
}

// The pass that stands in for the store's channel signals until the registry is initialised.
TEST_F(PlatformRegistry, ThePreparingPassBuildsTheSelectedChannelsObjectsInDisplayOrder)
{
    // b is stored before a, although a has display order 1 and b has 2, so a list in order of
    // insertion would fail the checks below. c is not selected and has to be missing from the
    // active list while still getting an object.
    store->setChannelData("b", channelRecord("b", 1, "Twitch", 2, true));
    store->setChannelData("a", channelRecord("a", 3, "Custom RTMP", 1, true));
    store->setChannelData("c", channelRecord("c", 1, "Facebook", 3, false));
    api->prepareBroadcastPlatforms();

    const std::list<VEXPlatformBase *> active = api->getActivePlatforms();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active.front()->getChannelUUID(), "a");
    EXPECT_EQ(active.back()->getChannelUUID(), "b");
    EXPECT_TRUE(active.front()->isRazeActive());
    ASSERT_NE(api->getPlatformFacebook(), nullptr) << "a channel that is not selected has its object too";
    EXPECT_FALSE(api->getPlatformFacebook()->isActive());
    EXPECT_EQ(api->getPlatformFacebookActive(), nullptr);

    // The copy allows the store to be emptied and refilled without b. No removal is signalled, so
    // the second pass has to notice by itself that the Twitch object no longer has a record.
    const QMap<QString, QVariantMap> before = store->getAllChannelInfo();
    store->clearAll();
    for (const QString &uuid : {QStringLiteral("a"), QStringLiteral("c")})
        store->setChannelData(uuid, before.value(uuid));
    api->prepareBroadcastPlatforms();
    EXPECT_EQ(api->getPlatformTwitch(), nullptr) << "an object whose channel vanished is dropped";
}

TEST_F(PlatformRegistry, RecordsThatCannotStreamBuildNothingAndAnUnknownPlatformStreamsAsCustomRtmp)
{
    LogLines log;
    // One row is one record added to the store. For rows with built false the serviceType is not
    // looked at, and an empty logged text means that no log line is required.
    struct Case
    {
        const char *uuid;
        int dataType;
        const char *platform;
        bool built;
        int serviceType;
        const char *logged;
    };
    // Three rows build nothing, for different reasons: data types 2 and 0 are turned down before a
    // platform is chosen, while twitter is a valid channel for which no object can be built. The
    // name in the nowhere row is unknown, yet it gets an object with service type 0, the same as
    // the srt row.
    const Case cases[] = {
        {"type2", 2, "YouTube", false, 0, "PlatformAPI add channel get channel info is invalid"},
        {"type0", 0, "YouTube", false, 0, "isValidChannel : false 0"},
        {"twitter", 1, "Twitter", false, 0, "buildPlatform .null 9"},
        {"nowhere", 1, "Nowhere TV", true, 0, "unmatched channel type is 1"},
        {"srt", 4, "Custom SRT", true, 0, ""},
        {"b2b", 1, "ORBIN Cloud B2B", true, 11, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uuid);
        // Clearing the log ties the counts below to this row. The objects of earlier rows stay, so
        // the lookup goes by uuid; by service type the nowhere and srt rows could not be told
        // apart.
        log.clear();
        addChannel(channelRecord(c.uuid, c.dataType, c.platform, 1, false));
        VEXPlatformBase *platform = api->getExistedPlatformById(c.uuid);
        ASSERT_EQ(platform != nullptr, c.built);
        if (platform) {
            EXPECT_EQ(platform->getServiceType(), c.serviceType);
        }
        // Tests the first character: an empty string starts with its terminating zero, so rows
        // without an expected line skip the check.
        if (*c.logged) {
            EXPECT_GE(log.count(c.logged), 1);
        }
        if (QByteArray(c.uuid) == "twitter") {
            EXPECT_GE(log.count("getPlatformById .null: twitter"), 1)
                << "the second error of a platform without a class";
        }
    }
}

TEST_F(PlatformRegistry, LookupsFindPlatformsByTypeActivityAndRazeStartName)
{
    // Two YouTube channels with only the second selected make the lookups give different answers:
    // some return the first object of a type, others search for one that is active.
    addChannel(channelRecord("yt1", 1, "YouTube", 1, false));
    addChannel(channelRecord("yt2", 1, "YouTube", 2, true));
    addChannel(channelRecord("tribu", 1, "TRIBU", 3, true));
    addChannel(channelRecord("rtmp", 3, "Custom RTMP", 4, false));

    // This lookup gives null even though yt2 is active, because it considers the first YouTube
    // object, yt1. Code that needs whichever object is active has to use
    // getExistedActivePlatformByType, as in the next lines.
    EXPECT_EQ(api->getPlatformYoutubeActive(), nullptr) << "the first YouTube object is not active";
    ASSERT_NE(api->getExistedActivePlatformByType(VEXServiceType::YouTube), nullptr);
    EXPECT_EQ(api->getExistedActivePlatformByType(VEXServiceType::YouTube)->getChannelUUID(), "yt2");
    EXPECT_EQ(api->getExistedPlatformByType(VEXServiceType::YouTube)->getChannelUUID(), "yt1");
    EXPECT_EQ(api->getExistedPlatformsByType(VEXServiceType::YouTube).size(), 2u);
    EXPECT_TRUE(api->isPlatformActived(VEXServiceType::Tribu));
    EXPECT_FALSE(api->isPlatformActived(VEXServiceType::CustomRtmp));
    EXPECT_TRUE(api->isPlatformExisted(VEXServiceType::CustomRtmp));

    // The names are matched without regard to case, and CUSTOM stands for the custom RTMP type.
    // With two YouTube objects the first one, yt1, is returned; the active variant below skips it
    // and finds yt2.
    const QPair<const char *, const char *> names[] = {{"youtube", "yt1"}, {"TRIBU", "tribu"}, {"CUSTOM", "rtmp"}};
    for (const auto &[text, uuid] : names) {
        VEXPlatformBase *found = api->getExistedPlatformByRazeStartName(QString::fromLatin1(text));
        ASSERT_NE(found, nullptr) << text;
        EXPECT_EQ(found->getChannelUUID(), uuid) << text;
    }
    EXPECT_EQ(api->getExistedActivePlatformByRazeStartName("CUSTOM"), nullptr);
    EXPECT_EQ(api->getExistedActivePlatformByRazeStartName("YOUTUBE")->getChannelUUID(), "yt2");

    // data() gives access to the object's own data, so the assignment changes the platform itself.
    // The lookup then finds tribu by 7, and a number that no platform has gives null.
    api->getExistedPlatformById("tribu")->data().simulcastSeq = 7;
    EXPECT_EQ(api->getPlatformBySimulcastSeq(7)->getChannelUUID(), "tribu");
    EXPECT_EQ(api->getPlatformBySimulcastSeq(8), nullptr);

    // The output sides follow the store at every query.
    vex_set_dual_output_on(true);
    // The new side is written to the store and the manager is not told, so the counts below can be
    // right only if the queries read the store. The value 2 puts tribu on the vertical output.
    QVariantMap record = store->getChannelInfo("tribu");
    record.insert(channel_data::g_channelDualOutput, 2);
    store->setChannelData("tribu", record);
    EXPECT_EQ(api->getVerticalPlatforms().size(), 1u);
    EXPECT_EQ(api->getHorizontalPlatforms().size(), 0u) << "yt2 has no side while dual output is on";
    vex_set_dual_output_on(false);
    EXPECT_EQ(api->getVerticalPlatforms().size(), 1u)
        << "vertical channels are listed whether or not dual output is on";
    // With dual output off, both active platforms, yt2 and tribu, count as horizontal, so tribu is
    // in both lists at once. The unselected yt1 and rtmp are in neither.
    EXPECT_EQ(api->getHorizontalPlatforms().size(), 2u);
}

TEST_F(PlatformRegistry, UpdatesAndDeselectionsBuildObjectsForChannelsThatHaveNone)
{
    // The channel is put into the store without onAddChannel, so the update is the first the
    // manager hears of it. It has to build the missing object rather than ignore the call, and
    // must leave it inactive.
    store->setChannelData("up", channelRecord("up", 1, "Twitch", 1, false));
    api->onUpdateChannel("up");
    ASSERT_NE(api->getPlatformTwitch(), nullptr);
    EXPECT_FALSE(api->getPlatformTwitch()->isActive());

    store->setChannelData("off", channelRecord("off", 1, "TAVIK", 2, false));
    api->onInactive("off");
    ASSERT_NE(api->getPlatformTavik(), nullptr);
    EXPECT_FALSE(api->getPlatformTavik()->isActive());

    // The same uuid with another name has to change the existing object. The size of 2 below shows
    // that the update did not build a second one.
    QVariantMap renamed = channelRecord("up", 1, "Twitch", 1, false, "New name");
    store->setChannelData("up", renamed);
    api->onUpdateChannel("up");
    EXPECT_EQ(api->getPlatformTwitch()->getChannelName(), "New name");
    EXPECT_EQ(api->getAllPlatforms().size(), 2u);

    // The records are still in the store at this point: onClearChannel drops the objects without
    // needing the store to be empty.
    api->onClearChannel();
    EXPECT_TRUE(api->getAllPlatforms().empty());
}

TEST_F(PlatformRegistry, ThePreparationRunsThroughThePlatformsInOrderAndSavesNoServiceForSeveral)
{
    OutputSettingsHost host;
    LogLines log;
    // The deployment directs the gateway address to the loopback service, so the service has to
    // exist first. Locals are destroyed in reverse order, so the redirection is gone before the
    // service it points to.
    OwnServiceOnLoopback ownService;
    TestDeployment deployment{{"hosts.gateway", ownService.url()}};
    addChannel(channelRecord("p1", 1, "Twitch", 1, true));
    addChannel(channelRecord("p2", 1, "YouTube", 2, true));
    addChannel(channelRecord("p3", 1, "Facebook", 3, true));
    QSignalSpy prepared(api, &VEXPlatformApi::razePrepared);

    // The raze status is still 0 here, so the answer is ignored: no signal is sent and apiPrepared
    // keeps its initial 0.
    api->getActivePlatforms().front()->onPrepareRaze(true);
    EXPECT_EQ(prepared.count(), 0) << "outside the preparing status nothing is prepared";
    EXPECT_EQ(api->getActivePlatforms().front()->apiPrepared, 0);

    // Status 1 is the preparing status. One answer from the first platform is enough to start the
    // chain, which goes on through the second and third and then to the own service.
    api->setRazeStatus(1);
    api->getActivePlatforms().front()->onPrepareRaze(true);
    // The wait accepts one signal or more, then 200 ms more are allowed to pass. A second
    // razePrepared arriving late is thus caught by the exact count below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prepared.count() >= 1; }, 10000));
    QTest::qWait(200);
    ASSERT_EQ(prepared.count(), 1) << "the own service closes the chain once";
    EXPECT_EQ(ownService.service.starts().size(), 1);
    EXPECT_TRUE(prepared.first().first().toBool());
    for (const VEXPlatformBase *platform : api->getActivePlatforms())
        EXPECT_EQ(platform->apiPrepared, 1);
    // Several platforms: the output streams to the own service's relay, no platform's service.
    ASSERT_NE(host.horizontal, nullptr);
    EXPECT_EQ(OutputSettingsHost::text(host.horizontal, "server"), "rtmp://127.0.0.1:1/live");
    EXPECT_EQ(OutputSettingsHost::text(host.horizontal, "key"), "relaykey");
    ASSERT_EQ(log.count("call VEXPlatformBase prepareRazeCallback", 3), 3);
    // The order is taken from the log. The first section call keeps what follows the marker and
    // the second cuts at the next space and comma, so a line with "channel name is Twitch , "
    // gives Twitch.
    QStringList order;
    for (const QString &line : log.matching("prepareRazeCallback method, channel name is "))
        order.append(line.section("channel name is ", 1).section(" ,", 0, 0));
    EXPECT_EQ(order, QStringList({"Twitch", "YouTube", "Facebook"}));

    // The second run covers a failure in the middle. The platform answering false ends the chain
    // at once: razePrepared(false) is sent within the call, with no wait, and apiPrepared becomes
    // 2, where 1 means prepared and 0 not asked.
    prepared.clear();
    api->setRazeStatus(1);
    VEXPlatformBase *second = *std::next(api->getActivePlatforms().begin());
    second->onPrepareRaze(false);
    ASSERT_EQ(prepared.count(), 1);
    EXPECT_FALSE(prepared.first().first().toBool());
    EXPECT_EQ(second->apiPrepared, 2);
    // The registered broadcast is not this program's next one.
    VEXPlatformVexil::instance()->horizontalVideoSeq = 0;
}

TEST_F(PlatformRegistry, ASinglePreparedPlatformBecomesTheOutputsStreamService)
{
    // A row describes one channel with the service data saved in the output settings, then the
    // service the output should end up with. keyField names the setting that holds the stream key,
    // protocol says whether that setting exists at all, and a null server stands for the WHIP
    // address read below.
    struct Case
    {
        const char *name;
        int dataType;
        const char *platform;
        const char *savedService; // null: no saved service data
        const char *savedServer;
        const char *user;
        const char *password;
        bool dualVertical;
        // Expected.
        const char *kind;
        const char *service;
        const char *server;
        const char *keyField;
        bool protocol;
        bool auth;
    };
    const QString whip = VEXSyncServerManager::instance()->getTwitchWhipServer();
    ASSERT_FALSE(whip.isEmpty()) << "the built-in platform policy names Twitch's WHIP server";
    // The saved service counts only if it fits the platform. A saved "auto" gives the platform's
    // own server, and a saved ingest or HLS address is kept. A Facebook service saved for a
    // YouTube channel is replaced by YouTube's, and a custom channel ignores the saved Twitch one.
    // Login data is used only with both parts: "me" without a password gives no authentication.
    const Case cases[] = {
        {"twitch auto", 1, "Twitch", "Twitch", "auto", "", "", false, "rtmp_common", "Twitch",
         "rtmp://platform.example/app", "key", true, false},
        {"twitch ingest", 1, "Twitch", "Twitch", "rtmp://ingest.example/app", "", "", false, "rtmp_common", "Twitch",
         "rtmp://ingest.example/app", "key", true, false},
        {"twitch whip", 1, "Twitch", "WHIP", "", "", "", false, "whip_custom", "WHIP", nullptr, "bearer_token", false,
         false},
        {"youtube saved facebook", 1, "YouTube", "Facebook Raze", "auto", "", "", false, "rtmp_common",
         "YouTube - RTMPS", "rtmp://platform.example/app", "key", true, false},
        {"youtube hls", 1, "YouTube", "YouTube - HLS", "https://hls.example/up", "", "", false, "rtmp_common",
         "YouTube - HLS", "https://hls.example/up", "key", true, false},
        {"youtube unsaved", 1, "YouTube", nullptr, nullptr, "", "", false, "rtmp_common", "YouTube - RTMPS",
         "rtmp://platform.example/app", "key", true, false},
        {"custom with login", 3, "Custom RTMP", "Twitch", "auto", "me", "secret", false, "rtmp_custom", "",
         "rtmp://platform.example/app", "key", false, true},
        {"custom user only", 3, "Custom RTMP", nullptr, nullptr, "me", "", false, "rtmp_custom", "",
         "rtmp://platform.example/app", "key", false, false},
        {"self-entered twitch", 3, "Custom RTMP", nullptr, nullptr, "", "", false, "rtmp_common", "Twitch",
         "rtmp://platform.example/app", "key", true, false},
        {"vertical", 1, "YouTube", nullptr, nullptr, "", "", true, "rtmp_common", "YouTube - RTMPS",
         "rtmp://platform.example/app", "key", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each row, so neither a saved service nor an output's service carries over
        // from the row before.
        OutputSettingsHost host;
        if (c.savedService)
            host.saveService(c.savedService, c.savedServer);
        // The row is recognised by its name, so renaming it would silently change what it tests.
        // Its extra "Twitch" argument is what turns a custom RTMP channel into the common Twitch
        // service instead of rtmp_custom.
        const bool selfTwitch = QByteArray(c.name) == "self-entered twitch";
        QVariantMap record = channelRecord("one", c.dataType, c.platform, 1, true, selfTwitch ? "Twitch" : "");
        record.insert(channel_data::g_rtmpUserID, QString::fromLatin1(c.user));
        record.insert(channel_data::g_password, QString::fromLatin1(c.password));
        // A custom channel's own server and key (the others get theirs from their platform).
        record.insert(channel_data::g_channelRtmpUrl, QStringLiteral("rtmp://platform.example/app"));
        record.insert(channel_data::g_streamKey, QStringLiteral("stream-key"));
        if (c.dualVertical)
            record.insert(channel_data::g_channelDualOutput, 2);
        vex_set_dual_output_on(c.dualVertical);
        addChannel(record);
        VEXPlatformBase *platform = api->getExistedPlatformById("one");
        ASSERT_NE(platform, nullptr);
        // The server and key are written straight into the object, as if the platform had supplied
        // them. Rows without a usable saved address expect exactly this server in the resulting
        // service.
        platform->data().streamServer = "rtmp://platform.example/app";
        platform->data().streamKey = "stream-key";
        api->setRazeStatus(1);
        platform->onPrepareRaze(true);

        // The service is read straight after onPrepareRaze, so with a single platform it has to be
        // in place when the call returns. The check after it makes sure that the other side's
        // output got none.
        rir_service_t *service = c.dualVertical ? host.vertical : host.horizontal;
        ASSERT_NE(service, nullptr);
        EXPECT_EQ(c.dualVertical ? host.horizontal : host.vertical, nullptr);
        EXPECT_STREQ(rir_service_get_id(service), c.kind);
        EXPECT_STREQ(rir_service_get_name(service), "default_service");
        EXPECT_EQ(OutputSettingsHost::text(service, "service"), QString::fromLatin1(c.service));
        EXPECT_EQ(OutputSettingsHost::text(service, "server"), c.server ? QString::fromLatin1(c.server) : whip);
        EXPECT_EQ(OutputSettingsHost::text(service, c.keyField), "stream-key");
        EXPECT_EQ(OutputSettingsHost::has(service, "protocol"), c.protocol);
        EXPECT_EQ(OutputSettingsHost::flag(service, "use_auth"), c.auth);
        if (c.auth) {
            EXPECT_EQ(OutputSettingsHost::text(service, "username"), "me");
            EXPECT_EQ(OutputSettingsHost::text(service, "password"), "secret");
        }
        EXPECT_TRUE(platform->preparedOnVertical == c.dualVertical);
        // Every row uses the uuid "one", and TearDown runs only after the last row. The object,
        // the record and the remembered stream URLs therefore have to go here, or a saved ingest
        // from one row could show up in a later one.
        api->setRazeStatus(0);
        api->onClearChannel();
        store->clearAll();
        api->clearSavedStreamUrls();
    }
}

TEST_F(PlatformRegistry, TheSavedTwitchIngestComesBackAsThePlatformsServerBeforeTheStart)
{
    OutputSettingsHost host;
    host.saveService("Twitch", "rtmp://chosen.example/app");
    addChannel(channelRecord("tw", 1, "Twitch", 1, true));
    VEXPlatformBase *twitch = api->getPlatformTwitch();
    // The platform's server differs from the saved one, so the checks can tell which of the two is
    // in use.
    twitch->data().streamServer = "rtmp://platform.example/app";
    api->setRazeStatus(1);
    twitch->onPrepareRaze(true);
    EXPECT_EQ(api->savedStreamUrls().value("Twitch"), "rtmp://chosen.example/app");
    // A third address stands in for a server that arrives after the preparation. setPlatformUrl
    // has to replace it with the one remembered under the platform's name.
    twitch->data().streamServer = "rtmp://other.example/app";
    api->setPlatformUrl();
    EXPECT_EQ(twitch->data().streamServer, "rtmp://chosen.example/app");

    // The remembered address is still there, so the server stays unchanged only because a second
    // platform is now active.
    addChannel(channelRecord("yt", 1, "YouTube", 2, true));
    twitch->data().streamServer = "rtmp://other.example/app";
    api->setPlatformUrl();
    EXPECT_EQ(twitch->data().streamServer, "rtmp://other.example/app") << "two active platforms: nothing changes";
}

TEST_F(PlatformRegistry, MultipleAudioTracksOnlyForASingleSrtOrRistServer)
{
    // All three records have the same data type and platform name, so the difference comes from
    // the URL's scheme alone. The upper-case SRT shows that case does not matter.
    const QPair<const char *, bool> urls[] = {
        {"SRT://127.0.0.1:9000", true}, {"rist://127.0.0.1:9000", true}, {"rtmp://127.0.0.1/live", false}};
    for (const auto &[url, allowed] : urls) {
        QVariantMap record = channelRecord("srt", 4, "Custom SRT", 1, true);
        record.insert(channel_data::g_channelRtmpUrl, QString::fromLatin1(url));
        addChannel(record);
        EXPECT_EQ(api->AllowsMultiTrack(), allowed) << url;
        vex_set_dual_output_on(true);
        EXPECT_FALSE(api->AllowsMultiTrack()) << url << " with dual output on";
        vex_set_dual_output_on(false);
        api->onClearChannel();
    }
}

TEST_F(PlatformRegistry, TheMaxLiveTimerNotifiesEachMarkAndThenTheLimit)
{
    LogLines log;
    RecordingFrontendTable table; // the limit's end alert is answered at once
    addChannel(channelRecord("limit", 1, "TRIBU", 1, true));
    VEXPlatformBase *platform = api->getPlatformTribu();
    platform->startMaxRazeTimer(-1, {});
    EXPECT_FALSE(platform->maxRazeTimerRunning) << "a negative limit arms nothing";

    // The marks are minutes left before the limit, largest first. The first interval runs to the
    // first mark: 60 - 10 = 50 minutes, which is 3000000 ms.
    platform->startMaxRazeTimer(60, {"10", "5", "0"});
    EXPECT_TRUE(platform->maxRazeTimerRunning);
    EXPECT_GE(log.count("start max live timer, interval is 3000000"), 1) << "the first notice at 50 minutes";
    // The timer's handler is called by hand, so the test does not wait for real minutes. It
    // announces the current mark and arms the stretch to the next: 10 left, next mark 5, so
    // another 5 minutes.
    platform->reachMaxLivingTime(); // at 50 minutes
    EXPECT_GE(log.count("notifyRazeLeftMinutes channel name is TRIBU , maxRazeTime is 60 , leftMinutes is 10"), 1);
    EXPECT_GE(log.count("setup next max live timer, maxRazeMinutes is 10 , m_maxLiveleftMinute is 5"), 1);
    platform->reachMaxLivingTime(); // at 55 minutes
    EXPECT_GE(log.count("notifyRazeLeftMinutes channel name is TRIBU , maxRazeTime is 60 , leftMinutes is 5"), 1);
    EXPECT_TRUE(platform->maxRazeTimerRunning) << "the mark 0 arms the last stretch";
    // At the limit the notice for 0 minutes comes once, together with the line for the limit
    // itself, and no further stretch is armed.
    platform->reachMaxLivingTime(); // at 60 minutes
    EXPECT_FALSE(platform->maxRazeTimerRunning) << "the limit stops the timer";
    EXPECT_GE(log.count("reach max live time, m_maxRazeMinutes is 60"), 1);
    EXPECT_EQ(log.count("notifyRazeLeftMinutes channel name is TRIBU , maxRazeTime is 60 , leftMinutes is 0"), 1);

    // The text "x" is read as 0 minutes left, so the first interval is the whole limit: 10 - 0 =
    // 10 minutes, or 600000 ms.
    platform->startMaxRazeTimer(10, {"x"});
    EXPECT_GE(log.count("start max live timer, interval is 600000"), 1) << "a mark that is not a number counts as 0";
    api->setRazeStatus(3);
    platform->razeEndedCallback();
    EXPECT_FALSE(platform->maxRazeTimerRunning) << "the end step always stops the timer";
}

TEST_F(PlatformRegistry, StatusWordsStreamUrlAndChatParameters)
{
    EXPECT_EQ(VEXPlatformBase::getMqttStatus("WAITING_TO_BROADCAST"), VEXPlatformMqttStatus::WaitingToBroadcast);
    EXPECT_EQ(VEXPlatformBase::getMqttStatus("on_broadcast"), VEXPlatformMqttStatus::Unknown);
    addChannel(channelRecord("chat", 1, "afreecaTV", 1, true));
    VEXPlatformBase *platform = api->getPlatformAfreecaTV();
    ASSERT_NE(platform, nullptr);
    // Only the server is set, so the stream URL is the server followed by a slash with nothing
    // after it.
    platform->data().streamServer = "rtmp://server/app";
    EXPECT_EQ(platform->getStreamUrl(), "rtmp://server/app/");
    const QJsonObject chat = platform->getWebChatParams();
    EXPECT_EQ(chat.value("name").toString(), "AFREECATV");
    EXPECT_EQ(chat.value("videoSeq").toInt(), 0);

    // The YouTube chat page learns the privacy and the kids flag, never the channel's token.
    QVariantMap youtube = channelRecord("chat-youtube", 1, "YouTube", 2, true);
    youtube.insert(channel_data::g_channelToken, "yt-access-token");
    // The second display line carries the privacy setting of a YouTube channel; "Private" here is
    // what makes isPrivate true below.
    youtube.insert(channel_data::g_displayLine2, "Private");
    addChannel(youtube);
    VEXPlatformBase *tube = api->getPlatformYoutube();
    ASSERT_NE(tube, nullptr);
    const QJsonObject youtubeChat = tube->getWebChatParams();
    // keys() returns the names in sorted order, so the whole list can be compared. Any additional
    // key, such as one holding the token set above, would fail the check.
    EXPECT_EQ(youtubeChat.keys(), (QStringList{"isKids", "isPrivate", "name"}));
    EXPECT_EQ(youtubeChat.value("name").toString(), "YOUTUBE");
    EXPECT_TRUE(youtubeChat.value("isPrivate").toBool());
    EXPECT_FALSE(youtubeChat.value("isKids").toBool());
}

TEST_F(PlatformRegistry, AbortReasonsNameTheCauseAndThePlatformsThatStillPushed)
{
    addChannel(channelRecord("abort-twitch", 1, "Twitch", 1, true));
    addChannel(channelRecord("abort-tavik", 1, "TAVIK", 2, true));
    addChannel(channelRecord("abort-off", 1, "afreecaTV", 3, true));
    // All three channels are active, but this one may not push its stream, so it has to be missing
    // both from the bracketed names in the details and from the warnings at the end.
    api->getPlatformAfreecaTV()->pushStreamAllowed = false;

    const QMap<QString, QVariant> reply{{RAZE_ABORT_REQUEST_URL_KEY, "https://live/start"},
                                        {RAZE_ABORT_STATUS_CODE_KEY, 503},
                                        {RAZE_ABORT_ERROR_CODE_KEY, 7001},
                                        {RAZE_ABORT_JSON_TEXT_KEY, QByteArray("{\"msg\":\"busy\"}")}};
    // The rows share one reply, from which each stage takes the parts it needs. Missing parts fall
    // back to an empty text or 0, as in the timeout row. Error -2 is translated into its name, -10
    // has none and leaves the end empty, and a stage outside the enum gives no text at all.
    const struct
    {
        RazeAbortDetailStage stage;
        QMap<QString, QVariant> info;
        QString text;
    } details[] = {
        {RazeAbortDetailNotJson, reply, "https://live/start response data is not json object, statusCode is 503"},
        {RazeAbortDetailRequestFailed, reply,
         "https://live/start request failed, statusCode is 503, errorCode is 7001"},
        {RazeAbortDetailTimeout, {}, " request 15s timeout, statusCode is 0"},
        {RazeAbortDetailJsonReply, reply, "https://live/start response json is {\"msg\":\"busy\"}"},
        {RazeAbortDetailRirError,
         {{RAZE_ABORT_ERROR_CODE_KEY, -2}},
         "[Twitch,TAVIK] receive rir error code string is RIR_OUTPUT_CONNECT_FAILED"},
        {RazeAbortDetailRirError,
         {{RAZE_ABORT_ERROR_CODE_KEY, -10}},
         "[Twitch,TAVIK] receive rir error code string is "},
        {RazeAbortDetailMqttSimulcastUnstable,
         {},
         "videoSeq is " + VEXPlatformVexil::instance()->getCharVideoSeq() +
             " , raze abort because mqtt SIMULCAST_UNSTABLE"},
        {RazeAbortDetailStage(42), reply, ""},
    };
    for (const auto &row : details)
        EXPECT_EQ(VEXPlatformApi::getRazeAbortDetailReason(row.stage, row.info), row.text) << int(row.stage);

    // The short reason keeps the bare error number, where the detailed one above gives its name
    // and the platforms. Here too an unknown stage gives an empty text.
    EXPECT_EQ(VEXPlatformApi::getRazeAbortReason(RazeAbortRirErrorCode, {{RAZE_ABORT_ERROR_CODE_KEY, -2}}),
              "raze abort because rir error code:-2");
    EXPECT_EQ(VEXPlatformApi::getRazeAbortReason(RazeAbortMqttRequestBroadcastEnd, {}),
              "raze abort because mqtt REQUEST_BROADCAST_END");
    EXPECT_EQ(VEXPlatformApi::getRazeAbortReason(RazeAbortStage(10), reply), "");

    // One abort record: the flow line with the detailed reason, and one warning per platform still pushing.
    LogLines log;
    // The flow line has to contain the detailed text, not the short reason. Of the three active
    // platforms the two that still push get a warning, which makes the count of 2.
    api->sendRazeAbortOperation("raze abort because disabled output ref", "abort detail for the flow", 9);
    EXPECT_EQ(log.count("abort detail for the flow"), 1);
    EXPECT_EQ(log.count("abort living.", 2), 2);
    EXPECT_EQ(log.matching("TAVIK abort living.").size(), 1);
    EXPECT_TRUE(log.matching("afreecaTV abort living.").isEmpty());
}

TEST_F(PlatformRegistry, ReplayBufferAndVirtualCameraStopsAnnounceTheOutputsStoppedOnlyWhenNothingRuns)
{
    QSignalSpy stopped(api, &VEXPlatformApi::outputStopped);
    QSignalSpy changed(api, &VEXPlatformApi::outputStateChanged);
    // The handler is static and receives the manager as its second argument, so events can be fed
    // in directly without a running output.
    VEXPlatformApi::onFrontendEvent(RIR_FRONTEND_EVENT_REPLAY_BUFFER_STARTED, api);
    VEXPlatformApi::onFrontendEvent(RIR_FRONTEND_EVENT_REPLAY_BUFFER_STOPPED, api);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(changed.count(), 2);

    // The recording counts as running from its started event on, so the replay buffer's stop still
    // reports a changed state but not that everything has stopped. The changes add up to 2 + 2 =
    // 4, and the recording's own stop makes 5.
    VEXPlatformApi::onFrontendEvent(RIR_FRONTEND_EVENT_RECORDING_STARTED, api);
    VEXPlatformApi::onFrontendEvent(RIR_FRONTEND_EVENT_REPLAY_BUFFER_STOPPED, api);
    EXPECT_EQ(stopped.count(), 1) << "a recording still runs";
    EXPECT_EQ(changed.count(), 4);
    VEXPlatformApi::onFrontendEvent(RIR_FRONTEND_EVENT_RECORDING_STOPPED, api);
    VEXPlatformApi::onFrontendEvent(RIR_FRONTEND_EVENT_SCENE_CHANGED, api);
    EXPECT_EQ(changed.count(), 5) << "other events emit nothing";
}

TEST_F(PlatformRegistry, ABurstOfScheduleRequestsAsksThePlatformsOnceAndAnnouncesWhenAllAnswered)
{
    const QString task = QStringLiteral("updateScheduleListTask");
    QSignalSpy updated(api, &VEXPlatformApi::allScheduleListUpdated);

    // No platform: the answer follows the short wait at once.
    api->updateAllScheduleList();
    // QSignalSpy::wait reacts only to signals sent after it begins, so the announcement has to
    // come from the event loop and not from within updateAllScheduleList.
    ASSERT_TRUE(updated.wait(5000));
    updated.clear();

    addChannel(channelRecord("a", 3, "Custom RTMP", 1, false, "Server A"));
    addChannel(channelRecord("b", 3, "Custom RTMP", 2, false, "Server B"));
    ASSERT_EQ(api->getAllPlatforms().size(), 2u);
    for (int i = 0; i < 3; ++i)
        api->updateAllScheduleList();
    ASSERT_TRUE(updated.wait(5000));
    // The extra time lets a second announcement arrive if the three requests were not merged; the
    // exact count after it would then fail. The task count at 0 shows that no answer is still
    // outstanding.
    QTest::qWait(400);
    EXPECT_EQ(updated.count(), 1) << "one refresh for the burst, announced once both platforms answered";
    EXPECT_EQ(api->currentTaskCount(task), 0);

    // While a refresh runs, a further request is dropped.
    updated.clear();
    // A task count of 1 imitates a refresh that is still waiting for one platform.
    api->setTaskCount(task, 1);
    api->updateAllScheduleList();
    QTest::qWait(400);
    EXPECT_TRUE(updated.isEmpty());
    // No platform will answer the imitated refresh, so the count is taken back by hand. Left at 1,
    // it would make the manager drop later requests as well.
    api->resetTaskCount(task);
}

TEST_F(PlatformRegistry, APlatformWhoseChannelIsNotValidGivesNoScheduleError)
{
    addChannel(channelRecord("ok", 3, "Custom RTMP", 1, false, "Server A"));
    addChannel(channelRecord("broken", 3, "Custom RTMP", 2, false, "Server B"));
    ASSERT_EQ(api->getAllPlatforms().size(), 2u);
    // Only the status in the store changes; the platform object and its stored error remain. The
    // error is therefore left out because of the channel's status, not because the object is gone.
    store->setValueOfChannel("broken", channel_data::g_channelStatus, 5);
    // getLastError() is assigned to, so it gives access to the platform's own error. Storing the
    // uuid in it shows below whose error came back.
    for (VEXPlatformBase *platform : api->getAllPlatforms())
        platform->getLastError() = QVariantMap{{QStringLiteral("uuid"), platform->getChannelUUID()}};
    const QList<QVariant> errors = api->getAllLastErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().toMap().value("uuid").toString(), "ok");
    for (VEXPlatformBase *platform : api->getAllPlatforms())
        platform->getLastError().clear();
}

} // namespace
