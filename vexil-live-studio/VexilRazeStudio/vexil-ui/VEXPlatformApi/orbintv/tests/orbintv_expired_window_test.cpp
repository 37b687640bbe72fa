// An expired Orbin TV login during the go-live: the stream-information request
// is refused, the alert shows, the dialog closes, the channel is marked
// expired and the stored token is removed; once the go-live has ended, the
// expired channel leaves the store.
#include "orbintv-window-fixture.h"

#include <atomic>
#include <memory>

using namespace channel_data;
using namespace orbintv_test;
using vex::test::OrbinTvStandIn;

TEST_F(OrbinTvGoLive, AnExpiredLoginClosesTheDialogAndMarksTheChannel)
{
    signInWithChannels();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString uuid = storedChannel("ORBIN TV", OrbinTvStandIn::firstChannelId()).value(g_channelUUID).toString();
    ASSERT_FALSE(uuid.isEmpty());
    QSignalSpy expired(store, &VEXChannelDataAPI::channelExpired);
    // The mark is made and the channel removed on the store's thread, soon after the
    // go-live ends: the status is read there, when it changes.
    auto marked = std::make_shared<std::atomic<bool>>(false);
    QObject watch;
    QObject::connect(
        store, &VEXChannelDataAPI::channelModified, &watch,
        [store, uuid, marked](const QString &changed) {
            if (changed == uuid && store->getValueOfChannel(uuid, g_channelStatus, 0) == int(Expired) &&
                store->isShifting())
                *marked = true;
        },
        Qt::DirectConnection);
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
    EXPECT_EQ(expired.first().at(0).toString(), uuid);
    EXPECT_EQ(orbin->livesCreated(), 0);
    QByteArray saved;
    EXPECT_FALSE(vex::vex_secret_read(QStringLiteral("orbintv/token"), &saved)) << "the stored token is gone";
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 0; }, 20000));
    EXPECT_TRUE(marked->load()) << "marked expired while the go-live ran";
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->getChannelInfo(uuid).isEmpty(); }, 10000))
        << "the end of the go-live removes the expired channel";
}
