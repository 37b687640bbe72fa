// The studio-mode titles and the status bar's badges through a live to a local nginx ingest, a
// recording started during it, the live's end while the recording goes on, and a rehearsal.
#include "frame-status-fixture.h"

namespace {

// In studio mode the live title shows the live badge alone, both badges with the spacer once a
// recording starts during the live, the record badge alone once the live ends, and "Rehearsal" for
// a rehearsal; the status bar's live clock counts the live.
TEST_F(FrameStatus, TheStudioTitlesFollowALiveARecordingDuringItAndARehearsal)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    ASSERT_TRUE(basic->SetPreviewProgramMode(true));
    VEXPreviewProgramTitle *titles = basic->previewTitle();
    ASSERT_NE(titles, nullptr);
    VEXPreviewRazeLabel *live = titles->landscapeRaze();
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->isVisible(); }, 5000));
    GoRazePannel *panel = GoRazePannel::current();
    ASSERT_NE(panel, nullptr);

    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->isLiving() && live->liveDisplay()->status(); }, 30000))
        << "broadcast state " << store->currentBroadcastState() << ", live badge on " << live->liveDisplay()->status()
        << ", streaming " << basic->OutputHandler().streamingActive();
    EXPECT_EQ(live->liveDisplay()->titleLabel()->text(), QStringLiteral("RAZE"));
    EXPECT_TRUE(live->liveDisplay()->isVisible());
    EXPECT_FALSE(live->spacer()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->razeTitle()->liveDisplay()->isCounting(); }, 5000));
    const qint64 started = basic->getStartTimeStamp();
    EXPECT_GT(started, QDateTime::currentSecsSinceEpoch() - 60) << "the live's start as the product reports it";

    // A recording started during the live: both badges, the spacer between them.
    QTest::mouseClick(panel->recordButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->recordDisplay()->status(); }, 30000));
    EXPECT_TRUE(live->liveDisplay()->isVisible()) << "the live badge stays while the recording starts";
    EXPECT_TRUE(live->recordDisplay()->isVisible());
    EXPECT_TRUE(live->spacer()->isVisible());
    EXPECT_TRUE(bar->razeTitle()->spacer()->isVisible());
    screenshot("studio_titles_live_and_recording");

    // The live ends while the recording goes on: the record badge alone.
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isLiving() && !live->liveDisplay()->status(); }, 30000));
    EXPECT_FALSE(live->liveDisplay()->isVisible()) << "the live badge went with the live";
    EXPECT_FALSE(live->spacer()->isVisible());
    EXPECT_TRUE(live->recordDisplay()->isVisible());
    EXPECT_EQ(basic->getStartTimeStamp(), 0);
    screenshot("studio_titles_recording_alone");
    QTest::mouseClick(panel->recordButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().RecordingActive(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !live->recordDisplay()->status(); }, 5000));
    EXPECT_TRUE(live->liveDisplay()->isVisible());

    // A rehearsal, as a platform marks it before the stream starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 0; }, 30000));
    emit store->rehearsalBegin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->isRehearsal(); }, 5000));
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->liveDisplay()->status(); }, 30000));
    EXPECT_EQ(live->liveDisplay()->titleLabel()->text(), QStringLiteral("Rehearsal"));
    EXPECT_EQ(bar->razeTitle()->liveDisplay()->titleLabel()->text(), QStringLiteral("Rehearsal"));
    screenshot("studio_titles_rehearsal");

    // The rehearsal ends while the end views are still answered, so the window closes on a studio at rest.
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !basic->OutputHandler().streamingActive() && store->currentBroadcastState() == 0; }, 30000));
}

} // namespace
