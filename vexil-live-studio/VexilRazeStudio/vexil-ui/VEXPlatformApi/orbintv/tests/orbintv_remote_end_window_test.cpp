// A live that Orbin TV ended by itself: while live the platform reads the
// opened live's status on a period, and the first read after the service
// closed the live ends the broadcast with its alert and live record.
#include "orbintv-window-fixture.h"

#include <main-window-text.h>

using namespace channel_data;
using namespace orbintv_test;
using vex::test::OrbinTvStandIn;

// While live, the opened live's status is read on a period; a live the service
// ended is noticed at the next read: the alert names Orbin TV, the broadcast
// ends on both outputs, the live record carries 9021, and the reads stop.
TEST_F(OrbinTvGoLive, ALiveTheServiceEndedIsNoticedAtTheNextStatusReadAndEndsTheBroadcast)
{
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    VEXPlatformOrbinTV::statusPollMs() = 1000;
    signInWithChannels();
    const QString uuid = storedChannel("ORBIN TV", OrbinTvStandIn::firstChannelId()).value(g_channelUUID).toString();
    ASSERT_FALSE(uuid.isEmpty());
    vex::test::answerNextModal<VEXRazeInfoOrbinTV>([](VEXRazeInfoOrbinTV *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>("okButton"), Qt::LeftButton);
    });
    ASSERT_TRUE(clickStreamUntilLive());
    auto *platform = qobject_cast<VEXPlatformOrbinTV *>(VEXPlatformApi::instance()->getExistedPlatformById(uuid));
    ASSERT_NE(platform, nullptr);
    const int razeId = platform->getRazeId();
    ASSERT_GE(razeId, 0);
    EXPECT_TRUE(platform->isStatusPolling());
    const QByteArray statusPath = QStringLiteral("/vexil_pc/orblive/lives/%1/status").arg(razeId).toUtf8();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !orbin->requests("GET", statusPath).isEmpty(); }, 10000))
        << "the status is read while live";
    QTest::qWait(1500);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    EXPECT_EQ(store->currentBroadcastState(), 4) << "an open live keeps the broadcast";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();

    orbin->setClosed(true);
    const qsizetype readsBefore = orbin->requests("GET", statusPath).size();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000))
        << alerts.join('|').toStdString();
    EXPECT_EQ(orbin->requests("GET", statusPath).size(), readsBefore + 1) << "noticed at the first read after the end";
    ASSERT_EQ(alerts.size(), 1) << alerts.join('|').toStdString();
    QString told = QTStr("RazeInfo.raze.error.stoped.byRemote");
    if (told.contains("%1"))
        told = told.arg("ORBIN TV");
    EXPECT_EQ(alerts.first(), told) << "the alert names Orbin TV";
    EXPECT_EQ(platform->getRazeId(), -1) << "the ended live is dropped";
    EXPECT_FALSE(platform->isStatusPolling());
    EXPECT_EQ(VEXPlatformApi::instance()->getRazeEndType(), EndRazeOther);
    EXPECT_EQ(VEXPlatformApi::instance()->getRazeEndReason(), "end live because Orbin TV server end live");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QJsonObject &record : services.statusRecords("/vexilpc/liverecord"))
                if (record.value("failCode").toInt() == 9021)
                    return true;
            return false;
        },
        15000));
    for (const QJsonObject &record : services.statusRecords("/vexilpc/liverecord")) {
        if (record.value("failCode").toInt() != 9021)
            continue;
        EXPECT_FALSE(record.value("isSuccess").toBool());
        EXPECT_EQ(record.value("failReason").toString(), "raze abort because orbintv stop streaming");
    }
    EXPECT_TRUE(orbin->requests("POST", "/vexil_pc/orblive/lives/").isEmpty() ||
                !orbin->requests("POST", "/vexil_pc/orblive/lives/").last().path.endsWith("/close"))
        << "a live the service ended is not closed again";
    const qsizetype readsAtEnd = orbin->requests("GET", statusPath).size();
    QTest::qWait(2500);
    EXPECT_EQ(orbin->requests("GET", statusPath).size(), readsAtEnd) << "no reads once the broadcast ended";
    screenshot("orbintv-ended-by-service");
    VEXPlatformOrbinTV::statusPollMs() = 5000;
}
