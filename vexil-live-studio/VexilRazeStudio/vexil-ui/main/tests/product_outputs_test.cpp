// The outputs in the product frame: the recording's pause button sits in the
// frame's bottom bar beside the recording time and pauses and resumes there,
// with the badge following; a delayed stream lights the live indicators at
// once; the replay-buffer pause warning can be told not to come again; and
// dual output saved on comes back once at start with the preview's margin.
#include "product-window-fixture.h"

#include <RIRBasicStatusBar.h>
#include <VEXBasicStatusBar.h>
#include <VEXPreviewProgramTitle.h>
#include <VEXTimerDisplay.h>
#include <VEXCheckBox.h>
#include <platform.h>
#include <window-basic-main-outputs.h>

#include <rir/rir-vertical.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QScopeGuard>
#include <QSignalSpy>

#include <algorithm>
#include <memory>

using vex::test::ProductWindowFixture;

namespace {

// Counts the product frontend events by number.
struct ProductEvents
{
    static void listen(vex_frontend_event event, const QList<QVariant> &, void *data)
    {
        static_cast<ProductEvents *>(data)->seen.append(int(event));
    }
    QList<int> seen;
};

class ProductOutputs : public ProductWindowFixture
{
protected:
    // As the application builds it: the window, then the frame's bottom bar with it.
    VEXBasic *createWindow(VEXMainView *mainView) override
    {
        if (dualOutputSaved) {
            // The saved mode as the base's initialisation applies it before the video starts.
            config_set_bool(global, "DualOutputConfig", "showMode", true);
            vex_set_dual_output_on(true);
        }
        auto *window = new VEXBasic(mainView);
        mainView->attachStatusBar(window);
        topMarginAtStart = window->Ui()->horizontalLayout_2->contentsMargins().top();
        vex_frontend_add_event_callback(&ProductEvents::listen, &events);
        opened = std::make_unique<QSignalSpy>(window, &VEXBasic::sigOpenDualOutput);
        resets = std::make_unique<QSignalSpy>(window, &RIRBasic::ReplayBufEnabled);
        return window;
    }

    void TearDown() override
    {
        vex_frontend_remove_event_callback(&ProductEvents::listen, &events);
        opened.reset();
        resets.reset();
        ProductWindowFixture::TearDown();
    }

    VEXBasicStatusBar *bottomBar() const { return qobject_cast<VEXBasicStatusBar *>(frame->statusBar()); }

    // The record button of the bottom bar's go-live panel.
    QPushButton *recordButton() const
    {
        for (auto *button : frame->bottomArea()->findChildren<QPushButton *>(QStringLiteral("Record")))
            if (button->isVisible())
                return button;
        return nullptr;
    }

    bool dualOutputSaved = false;
    int topMarginAtStart = 0;
    ProductEvents events;
    std::unique_ptr<QSignalSpy> opened;
    std::unique_ptr<QSignalSpy> resets;
};

class ProductOutputsDualOutputSaved : public ProductOutputs
{
protected:
    ProductOutputsDualOutputSaved() { dualOutputSaved = true; }
};

TEST_F(ProductOutputs, ARecordingPausesAndResumesFromTheButtonInTheFramesBottomBar)
{
    // A recording with its own encoder can pause.
    config_set_string(basic->Config, "SimpleOutput", "RecQuality", "Small");
    basic->ResetOutputs();
    VEXOutputHandler &outputs = basic->OutputHandler();
    QPushButton *record = recordButton();
    ASSERT_NE(record, nullptr) << "the bottom bar shows its record button";
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->PauseButton() != nullptr; }, 10000));
    QPushButton *pause = basic->PauseButton();
    EXPECT_EQ(TaskbarOverlayCurrentStatus(), TaskbarOverlayStatusActive);

    // The button is where the user sees REC: in the frame's bottom bar, not in the window's hidden bar.
    VEXBasicStatusBar *bar = bottomBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(pause->parentWidget(), bar);
    EXPECT_FALSE(basic->Ui()->statusbar->isAncestorOf(pause));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pause->isVisible(); }, 5000));
    VEXPreviewRazeLabel *time = bar->razeTitle();
    ASSERT_NE(time, nullptr);
    VEXTimerDisplay *recordTime = time->recordDisplay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordTime->isVisible() && recordTime->isCounting(); }, 5000));
    // Right after the recording time, on the screen the user looks at.
    EXPECT_GT(pause->geometry().left(), time->geometry().right());
    EXPECT_LE(pause->geometry().left() - time->geometry().right(), 10);
    EXPECT_TRUE(pause->screen()->geometry().contains(QRect(pause->mapToGlobal(QPoint()), pause->size())));
    EXPECT_EQ(pause->toolTip(), QTStr("setting.pausebtn.tooltip"));
    const qint64 playing = pause->icon().cacheKey();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs->fileOutput && basic->getRecordDuration() >= 1; }, 10000));

    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_TRUE(recording_paused);
    EXPECT_TRUE(rir_output_paused(outputs->fileOutput));
    EXPECT_TRUE(pause->isChecked());
    EXPECT_EQ(pause->toolTip(), QTStr("setting.unpausebtn.tooltip"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pause->icon().cacheKey() != playing; }, 5000))
        << "the button offers to resume";
    // Only the recording runs: the badge shows no active output while it is paused.
    EXPECT_EQ(TaskbarOverlayCurrentStatus(), TaskbarOverlayStatusInactive);
    screenshot("outputs-recording-paused");
    // The bar's recording time stands still while paused.
    const int pausedAt = basic->getRecordDuration();
    QTest::qWait(2200);
    EXPECT_EQ(basic->getRecordDuration(), pausedAt);

    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_FALSE(recording_paused);
    EXPECT_FALSE(rir_output_paused(outputs->fileOutput));
    EXPECT_FALSE(pause->isChecked());
    EXPECT_EQ(pause->toolTip(), QTStr("setting.pausebtn.tooltip"));
    EXPECT_EQ(TaskbarOverlayCurrentStatus(), TaskbarOverlayStatusActive);
    EXPECT_TRUE(QTest::qWaitFor([&] { return basic->getRecordDuration() > pausedAt; }, 5000));

    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return basic->PauseButton() == nullptr; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recordTime->isCounting(); }, 10000));
    EXPECT_EQ(TaskbarOverlayCurrentStatus(), TaskbarOverlayStatusInactive);
}

TEST_F(ProductOutputs, ADelayedStreamLightsTheLiveIndicatorsWhenItsDelayStarts)
{
    VEXBasicStatusBar *bar = bottomBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->razeTitle(), nullptr);
    VEXTimerDisplay *liveTime = bar->razeTitle()->liveDisplay();
    EXPECT_FALSE(liveTime->isCounting());
    // What the dual-output wrapper tells the window when a delayed stream begins.
    basic->StreamDelayStarting(20, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return liveTime->isVisible() && liveTime->isCounting(); }, 5000));
    EXPECT_EQ(TaskbarOverlayCurrentStatus(), TaskbarOverlayStatusActive);
    screenshot("outputs-delayed-stream-live");
    basic->StreamingStop(0, QString(), 0, QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !liveTime->isCounting(); }, 5000));
    EXPECT_EQ(TaskbarOverlayCurrentStatus(), TaskbarOverlayStatusInactive);
}

TEST_F(ProductOutputs, TheReplayBufferPauseWarningStopsOnceItsBoxIsTicked)
{
    for (bool tick : {false, true}) {
        SCOPED_TRACE(tick);
        int seen = 0;
        vex::test::answerNextModal<VEXAlertView>(
            [tick](VEXAlertView *box) {
                ASSERT_NE(box->checkBox(), nullptr);
                EXPECT_EQ(box->checkBox()->text(), QTStr("DoNotShowAgain"));
                if (tick)
                    QTest::mouseClick(box->checkBox(), Qt::LeftButton);
                box->buttonBox()->button(QDialogButtonBox::Ok)->click();
            },
            &seen);
        basic->ShowReplayBufferPauseWarning();
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen == 1; }, 20000));
        QTest::qWait(50);
        EXPECT_EQ(config_get_bool(global, "General", "WarnedAboutReplayBufferPausing"), tick);
    }
    // Ticked once: no warning any more.
    basic->ShowReplayBufferPauseWarning();
    QTest::qWait(300);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The viewer-count record names the business platform with its service's logo, and only it.
TEST_F(ProductOutputs, TheBusinessPlatformsViewerCountCarriesItsServiceLogo)
{
    VEXLoginDataHandler *account = VEXLoginDataHandler::instance();
    const QJsonObject before = account->getOCB2BServiceConnfigRes();
    const auto restore = qScopeGuard([&] { account->setOCB2BServiceConfig(before); });
    account->setOCB2BServiceConfig(
        QJsonObject{{"serviceLogoWithBackgroundPath", "https://127.0.0.1/logo-with-background.png"}});
    auto channel = [](const char *platform, const char *line) {
        return QVariantMap{{"data_type", 1}, {"fix_platform_name", platform}, {"display_line1", line}, {"views", 7}};
    };
    const QMap<QString, QVariantMap> channels{{"a", channel("ORBIN Cloud B2B", "Shop")},
                                              {"b", channel("Twitch", "Twitchy")}};
    const QJsonArray platforms = QJsonDocument::fromJson(VEXBasic::buildPlatformViewerCount(channels))
                                     .object()
                                     .value("data")
                                     .toObject()
                                     .value("platforms")
                                     .toArray();
    ASSERT_EQ(platforms.size(), 2);
    EXPECT_EQ(platforms.at(0).toObject().value("icon").toString(),
              QStringLiteral("https://127.0.0.1/logo-with-background.png"));
    EXPECT_FALSE(platforms.at(1).toObject().contains("icon"));
}

TEST_F(ProductOutputsDualOutputSaved, DualOutputSavedOnComesBackOnceAndKeepsThePreviewMargin)
{
    // The window's own initialisation leaves the saved mode to the side-bar restore.
    EXPECT_TRUE(opened->isEmpty());
    EXPECT_FALSE(events.seen.contains(26));
    resets->clear();
    const int margin = basic->Ui()->horizontalLayout_2->contentsMargins().top();
    EXPECT_EQ(margin, topMarginAtStart);

    // The frame has shown: the application restores the side windows.
    basic->initSideBarWindowVisible();
    ASSERT_TRUE(vex_is_dual_output_on());
    ASSERT_EQ(opened->count(), 1);
    EXPECT_TRUE(opened->first().first().toBool());
    EXPECT_EQ(events.seen.count(26), 1);
    EXPECT_EQ(resets->count(), 1) << "the outputs are rebuilt once";
    ASSERT_NE(basic->dualOutputTitle(), nullptr);
    // The title takes its 10 px of the margin once.
    EXPECT_EQ(basic->Ui()->horizontalLayout_2->contentsMargins().top(), std::max(0, margin - 10));
    ASSERT_NE(basic->verticalPreviewContainer(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return basic->verticalPreviewContainer()->isVisible(); }, 5000));
    ASSERT_NE(basic->OutputHandler().verticalHandler(), nullptr);
    screenshot("outputs-dual-output-restored");

    // Switched off, the preview has its margin back.
    ASSERT_TRUE(basic->setDualOutputEnabled(false, true));
    EXPECT_EQ(basic->Ui()->horizontalLayout_2->contentsMargins().top(), margin);
    EXPECT_EQ(events.seen.count(27), 1);
    // On and off again: the margin does not drift.
    ASSERT_TRUE(basic->setDualOutputEnabled(true, true));
    ASSERT_TRUE(basic->setDualOutputEnabled(false, true));
    EXPECT_EQ(basic->Ui()->horizontalLayout_2->contentsMargins().top(), margin);
}

} // namespace
