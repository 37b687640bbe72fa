// A scheduled Orbin TV live through the product window: the channel's
// activation announces the live within 30 minutes, the dialog's drop-down lists
// the booked lives, a live gone from the service is refused at OK, another is
// chosen, and after the outputs start the live opens once the service sees the
// stream; the end goes on when the close fails.
#include "orbintv-window-fixture.h"

using namespace channel_data;
using namespace orbintv_test;
using vex::test::OrbinTvStandIn;

TEST_F(OrbinTvGoLive, AScheduledLiveIsChosenConfirmedAndOpenedOnceTheStreamIsSeen)
{
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    const QString base = services.server().baseUrl();
    orbin->setLives({scheduledLive(901, QStringLiteral("Booked maker night"), 600, base),
                     scheduledLive(902, QStringLiteral("Booked tomorrow"), 86400, base)});
    NoticeAnswer notice;
    signInWithChannels();
    orbin->setPublishing({false, false, false, true});

    int dialogs = 0;
    vex::test::answerNextModal<VEXRazeInfoOrbinTV>(
        [&](VEXRazeInfoOrbinTV *dialog) {
            // The channel's activation announces the live within 30 minutes.
            ASSERT_TRUE(QTest::qWaitFor([&] { return notice.shown == 1; }, 10000));
            QTest::qWait(300);
            EXPECT_TRUE(dialog->findChild<QPushButton *>("rehearsalButton")->isVisible())
                << "preparing with one channel";
            chooseSchedule(dialog, QStringLiteral("Booked tomorrow"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->selectedOliveId() == 902; }, 5000));
            EXPECT_FALSE(dialog->titleEdit()->isEnabled());
            EXPECT_EQ(dialog->titleEdit()->text(), QStringLiteral("Booked tomorrow"));
            EXPECT_FALSE(dialog->guideLabel()->text().isEmpty());
            const auto lists = orbin->requests("GET", "/vexil_pc/orblive/channels/otv-ch-1/lives");
            ASSERT_FALSE(lists.isEmpty());
            EXPECT_TRUE(lists.last().query.contains("%2B09%3A00&toDate=")) << lists.last().query.constData();
            QTest::qWait(200);
            vex::test::saveScreenshot(dialog, QStringLiteral("orbintv-schedule-chosen"));

            // The live went away on the service: OK says so and the dialog keeps the choice.
            orbin->setLives({scheduledLive(901, QStringLiteral("Booked maker night"), 600, base)});
            auto *ok = dialog->findChild<QPushButton *>("okButton");
            QTest::mouseClick(ok, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 10000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading(); }, 5000));
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->selectedOliveId(), 902);
            vex::test::saveScreenshot(dialog, QStringLiteral("orbintv-schedule-gone"));

            // Another booked live goes.
            chooseSchedule(dialog, QStringLiteral("Booked maker night"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->selectedOliveId() == 901; }, 5000));
            QTest::mouseClick(ok, Qt::LeftButton);
        },
        &dialogs);
    QPushButton *button = streamButton();
    QTest::mouseClick(button, Qt::LeftButton);

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 4; }, 60000))
        << "state " << store->currentBroadcastState() << " alerts " << alerts.join('|').toStdString();
    EXPECT_EQ(alerts.size(), 1) << alerts.join('|').toStdString();
    EXPECT_EQ(notice.shown, 1) << "the live within 30 minutes is announced once";
    EXPECT_EQ(orbin->livesCreated(), 0) << "a scheduled live is opened, not created";
    // The outputs run first; the live opens once the service sees their stream.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !orbin->requests("GET", "/api/open/raze/infra/broadcaster/lives/901/commentOptions").isEmpty(); },
        30000));
    const auto opens = orbin->requests("POST", "/vexil_pc/orblive/lives/901/open");
    ASSERT_EQ(opens.size(), 1);
    const auto checks = orbin->requests("GET", "/vexil_pc/orblive/channels/otv-ch-1");
    ASSERT_GE(checks.size(), 4) << "the go-live's stream key and three publishing checks";
    EXPECT_GE(opens.first().receivedAtMs - checks.at(1).receivedAtMs, 1900);
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return VEXPlatformApi::instance()->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        10000));
    const QVariantMap first = storedChannel("ORBIN TV", OrbinTvStandIn::firstChannelId());
    EXPECT_TRUE(first.value(g_shareUrl).toString().endsWith("/lives/901"));
    QTest::qWait(2000);
    screenshot("orbintv-scheduled-live");

    // The close fails on the service; the end goes on all the same.
    orbin->answer("POST", "/vexil_pc/orblive/lives/901/close", vex::test::Reply::json(R"({"code":"Down"})", 500));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));
    EXPECT_EQ(orbin->requests("POST", "/vexil_pc/orblive/lives/901/close").size(), 1);
    ingest.stop();
    const vex::test::ProbeResult probe =
        vex::test::probe_media(ingest.recording(OrbinTvStandIn::streamKey("otv-ch-1")), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 10);
}
