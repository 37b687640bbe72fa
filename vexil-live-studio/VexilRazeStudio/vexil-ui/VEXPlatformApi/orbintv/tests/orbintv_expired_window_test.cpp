// An expired Orbin TV login during the go-live: the stream-information request
// is refused, the alert shows, the dialog closes, the channel is marked
// expired and the stored token is removed.
#include "orbintv-window-fixture.h"

using namespace channel_data;
using namespace orbintv_test;
using vex::test::OrbinTvStandIn;

TEST_F(OrbinTvGoLive, AnExpiredLoginClosesTheDialogAndMarksTheChannel)
{
    signInWithChannels();
    QSignalSpy expired(VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::channelExpired);
    bool rejected = false;
    vex::test::answerNextModal<VEXRazeInfoOrbinTV>([&](VEXRazeInfoOrbinTV *dialog) {
        const QPointer<VEXRazeInfoOrbinTV> alive(dialog);
        // The service no longer takes the login.
        orbin->answer("GET", "/vexil_pc/orblive/channels/", vex::test::Reply::json(R"({"code":"Unauthorized"})", 401));
        QObject::connect(dialog, &QDialog::rejected, [&rejected] { rejected = true; });
        QTest::mouseClick(dialog->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        if (alive)
            vex::test::saveScreenshot(dialog, QStringLiteral("orbintv-expired-dialog"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rejected || !alive; }, 15000));
    });
    QTest::mouseClick(streamButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !expired.isEmpty(); }, 20000)) << alerts.join('|').toStdString();
    EXPECT_TRUE(rejected);
    EXPECT_EQ(alerts.size(), 1) << alerts.join('|').toStdString();
    const QVariantMap first = storedChannel("ORBIN TV", OrbinTvStandIn::firstChannelId());
    EXPECT_EQ(expired.first().at(0).toString(), first.value(g_channelUUID).toString());
    EXPECT_EQ(orbin->livesCreated(), 0);
    QByteArray saved;
    EXPECT_FALSE(vex::vex_secret_read(QStringLiteral("orbintv/token"), &saved)) << "the stored token is gone";
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 0; }, 20000));
}
