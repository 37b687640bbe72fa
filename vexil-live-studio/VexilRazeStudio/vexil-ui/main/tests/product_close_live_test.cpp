// Closing the product window while it is live: the platform manager stops the
// broadcast with the window's stops forced, so a stream that holds its packets
// back (stream delay) ends at once, the close finishes well within its wait and
// nothing of the held-back stream reaches the ingest.
#include "product-channels.h"
#include "product-window-fixture.h"

#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <vex-media-servers.h>

#include <QElapsedTimer>
#include <QScopeGuard>

#include <global-vars.h>
#include <vex-ui-modal.h>

using vex::test::ProductWindowFixture;

namespace {

constexpr int kStreamDelaySeconds = 30;

class ProductCloseLive : public ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        ASSERT_TRUE(vex::test::openBundleModule("rir-ffmpeg-media"));
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        QString error;
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        vex::test::removeAllChannels();
        basic->mainViewIsShown();
        // As the program wires its frame: the window manager's close reaches the main window.
        frame->setCloseEventCallback([window = QPointer<VEXBasic>(basic)](QCloseEvent *event) {
            if (window)
                window->mainViewClose(event);
        });
        config_set_bool(global, "General", "ConfirmOnExit", false);
    }

    void TearDown() override
    {
        if (basic && basic->CloseStarted()) {
            // The close cleared the window's scenes already.
            basic = nullptr;
        } else if (basic && basic->OutputHandler() && basic->OutputHandler().StreamingActive()) {
            basic->OutputHandler().StopStreaming(true, VEXOutputHandler::Both);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().StreamingActive(); }, 30000));
        }
        ProductWindowFixture::TearDown();
        vex_set_app_exiting(false);
        vex_set_rir_exiting(false);
        ingest.stop();
    }

    vex::test::RtmpIngest ingest;
};

} // namespace

TEST_F(ProductCloseLive, ClosingWhileLiveForcesTheStopsAndEndsWithinTheWait)
{
    vex::test::OwnLiveServiceForLives ownService(services);
    config_set_bool(basic->Config, "Output", "DelayEnable", true);
    config_set_int(basic->Config, "Output", "DelaySec", kStreamDelaySeconds);
    ASSERT_TRUE(vex::test::addCustomRtmpChannel(QStringLiteral("closing"), ingest.server_url(), "closing"));
    basic->ControlsDock()->show();
    auto *stream = basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    ASSERT_NE(stream, nullptr);
    QTest::mouseClick(stream, Qt::LeftButton);
    VEXPlatformApi *manager = VEXPlatformApi::instance();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return manager->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        30000));
    ASSERT_TRUE(basic->OutputHandler().StreamingActive());
    QTest::qWait(1000);
    screenshot("close-live-before");

    QElapsedTimer clock;
    clock.start();
    frame->close();
    const qint64 took = clock.elapsed();
    EXPECT_TRUE(basic->CloseStarted());
    EXPECT_FALSE(frame->isVisible());
    // A stop that waited for the delayed packets would hold the close for the manager's whole wait.
    EXPECT_LT(took, 10000) << "the close took " << took << " ms";
    EXPECT_TRUE(basic->outputsMustStop);
    EXPECT_FALSE(basic->OutputHandler().StreamingActive());
    EXPECT_TRUE(manager->isStopForExit());
    EXPECT_EQ(manager->getRazeEndType(), EndRazeOther);
    EXPECT_EQ(manager->getRazeStatus(), Normal);
    EXPECT_EQ(manager->mqttClient(Horizontal), nullptr);

    // What the stream still held back was dropped, not sent out.
    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(ingest.recording("closing"), true);
    EXPECT_TRUE(!probe.ok || probe.video_frames == 0) << probe.video_frames << " frames reached the ingest";
}

TEST_F(ProductCloseLive, TheFrameKeepsItsGeometryAndItsCloseHookCanRefuseTheClose)
{
    ASSERT_TRUE(frame->isVisible());
    config_remove_value(global, "BasicWindow", "geometry");
    bool allowed = false;
    frame->addCanCloseChecker([&allowed] { return allowed; });
    const bool restartBefore = GlobalVars::restart;
    const auto restore = qScopeGuard([restartBefore] { GlobalVars::restart = restartBefore; });

    // The frame's close event, as the window manager's close delivers it (an earlier case's
    // closed frame leaves the platform's close of a new window unreliable in one process).
    const auto closeFrame = [this] {
        QCloseEvent event;
        QCoreApplication::sendEvent(frame, &event);
        return event.isAccepted();
    };
    // Refused by the frame's hook: the window stays and a pending restart is dropped.
    GlobalVars::restart = true;
    EXPECT_FALSE(closeFrame());
    EXPECT_FALSE(basic->CloseStarted());
    EXPECT_FALSE(GlobalVars::restart);
    EXPECT_FALSE(vex_is_main_window_closing());

    allowed = true;
    EXPECT_TRUE(closeFrame());
    EXPECT_TRUE(basic->CloseStarted());
    const char *geometry = config_get_string(global, "BasicWindow", "geometry");
    EXPECT_TRUE(geometry && *geometry) << "the frame stored where it stood";
}
