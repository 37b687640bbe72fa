// An Orbin TV rehearsal through the product window: the Rehearsal button of the
// go-live's dialog creates a rehearsal live with the default title, and the
// channel shows no viewer count.
#include "orbintv-window-fixture.h"

using namespace channel_data;
using namespace orbintv_test;
using vex::test::OrbinTvStandIn;

TEST_F(OrbinTvGoLive, ARehearsalGoesLiveWithoutViewers)
{
    // Both guards are locals of the test, so they stay in place until it returns, through the wait
    // for the end of the broadcast.
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    signInWithChannels();
    // The answer is registered before the stream button is clicked, since the dialog it has to
    // press Rehearsal in opens only as a result of that click.
    vex::test::answerNextModal<VEXRazeInfoOrbinTV>([&](VEXRazeInfoOrbinTV *dialog) {
        auto *rehearsal = dialog->findChild<QPushButton *>("rehearsalButton");
        ASSERT_TRUE(rehearsal->isVisible());
        QTest::mouseClick(rehearsal, Qt::LeftButton);
    });
    QPushButton *button = streamButton();
    QTest::mouseClick(button, Qt::LeftButton);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 4; }, 40000))
        << "state " << store->currentBroadcastState() << " alerts " << alerts.join('|').toStdString();
    const QList<QJsonObject> starts = orbin->quickStarts();
    // The fatal check on the size also protects the first() calls below, which need a list that is
    // not empty.
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts.first().value("rehearsalYn").toString(), "Y");
    EXPECT_FALSE(starts.first().contains("share"));
    EXPECT_TRUE(starts.first().value("title").toString().contains(OrbinTvStandIn::firstChannelName()))
        << "the default title names the channel";
    const QVariantMap first = storedChannel("ORBIN TV", OrbinTvStandIn::firstChannelId());
    // The key itself must be absent: a stored count of 0 would fail here too.
    EXPECT_FALSE(first.contains(g_viewers)) << "a rehearsal shows no viewer count";
    screenshot("orbintv-rehearsal");
    QTest::mouseClick(button, Qt::LeftButton);
    // Both conditions are awaited because the state and the output are separate: the test must not
    // finish while the output still streams.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));
}
