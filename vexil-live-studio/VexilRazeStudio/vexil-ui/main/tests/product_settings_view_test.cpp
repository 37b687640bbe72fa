// The settings dialog opened from the product window in its frame: the page
// each request selects, one dialog at a time, no output start while it is
// open, a request inside a blocking call opened later, and what each result
// of the dialog makes the window do.
#include "product-window-fixture.h"

#include <RIRBasicSettings.h>
#include <qt-wrappers.h>

#include <QListWidget>
#include <QMenuBar>
#include <QStackedWidget>

namespace {

class ProductSettingsView : public vex::test::ProductWindowFixture
{
protected:
    void TearDown() override
    {
        insideEventLoop = 0;
        ProductWindowFixture::TearDown();
    }

    // What the open dialog showed, read when it ran.
    struct Seen
    {
        int dialogs = 0;
        int page = -2;
        QString pageHost;
        bool advancedOutput = false;
        int outputLocks = 0;
        int secondRequest = 0;
        bool parentIsWindow = false;
    };

    // Answers the next settings dialog with the result once it has been read.
    void answerSettings(Seen &seen, int result)
    {
        vex::test::answerNextModal<RIRBasicSettings>(
            [this, &seen, result](RIRBasicSettings *dialog) {
                seen.page = dialog->currentPage();
                auto *pages = dialog->findChild<QStackedWidget *>(QStringLiteral("settingsPages"));
                seen.pageHost = pages && pages->currentWidget() ? pages->currentWidget()->objectName() : QString();
                seen.advancedOutput = dialog->advancedOutputMode();
                seen.outputLocks = basic->disableOutputsRef;
                seen.parentIsWindow = dialog->parentWidget() == basic;
                seen.secondRequest = basic->showSettingView(QStringLiteral("Video"), QString());
                screenshot("settings_view");
                dialog->done(result);
            },
            &seen.dialogs);
    }
};

TEST_F(ProductSettingsView, EachRequestOpensItsPageOnceAndLocksTheOutputs)
{
    // From the menu bar's File menu, as a user opens it.
    Seen fromMenu;
    answerSettings(fromMenu, QDialog::Rejected);
    QMenuBar *bar = basic->menuBar();
    QMenu *file = basic->Ui()->menu_File;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 10000));
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(basic->Ui()->action_Settings).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fromMenu.dialogs == 1; }, 10000));
    EXPECT_EQ(fromMenu.page, RIRBasicSettings::GeneralPage);
    EXPECT_EQ(fromMenu.pageHost, QStringLiteral("generalPage"));
    EXPECT_TRUE(fromMenu.parentIsWindow);
    EXPECT_EQ(fromMenu.outputLocks, 1) << "no output starts while the dialog is open";
    EXPECT_EQ(fromMenu.secondRequest, -1) << "a second request while it is open is ignored";
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->findChildren<RIRBasicSettings *>().isEmpty(); }, 5000));
    EXPECT_EQ(basic->disableOutputsRef, 0);

    struct Case
    {
        const char *tab, *group;
        int page;
        const char *host;
        bool advanced;
    };
    const Case cases[] = {
        {"Video", "", RIRBasicSettings::VideoPage, "videoPage", false},
        {"Output", "AudioMixerDualOutputAdvancedPage", RIRBasicSettings::OutputPage, "outputPage", true},
        {"Output", "", RIRBasicSettings::OutputPage, "outputPage", false},
        {"General", "user", RIRBasicSettings::GeneralPage, "generalPage", false},
        {"Audio", "", RIRBasicSettings::GeneralPage, "generalPage", false},
        {"video", "", RIRBasicSettings::GeneralPage, "generalPage", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + c.group);
        Seen seen;
        answerSettings(seen, QDialog::Accepted);
        basic->onPopupSettingView(QString::fromLatin1(c.tab), QString::fromLatin1(c.group));
        EXPECT_EQ(seen.dialogs, 1);
        EXPECT_EQ(seen.page, c.page);
        EXPECT_EQ(seen.pageHost, QLatin1String(c.host));
        EXPECT_EQ(seen.advancedOutput, c.advanced);
    }

    // Asked inside a blocking call: nothing now, the dialog a second later.
    Seen later;
    answerSettings(later, QDialog::Rejected);
    ++insideEventLoop;
    EXPECT_EQ(basic->showSettingView(QStringLiteral("Video"), QString()), -1);
    --insideEventLoop;
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(later.dialogs, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.dialogs == 1; }, 10000));
    EXPECT_EQ(later.page, RIRBasicSettings::VideoPage);

    // The window's close cancels an open dialog.
    int cancelled = 0;
    vex::test::answerNextModal<RIRBasicSettings>([&](RIRBasicSettings *) { emit basic->mainClosing(); }, &cancelled);
    EXPECT_EQ(basic->showSettingView(QStringLiteral("General"), QString()), int(QDialog::Rejected));
    EXPECT_EQ(cancelled, 1);
}

TEST_F(ProductSettingsView, EachResultDoesItsWork)
{
    int closes = 0;
    frame->setCloseEventCallback([&](QCloseEvent *event) {
        ++closes;
        event->ignore();
    });
    struct Case
    {
        const char *name;
        int result;
        QDialogButtonBox::StandardButton answer; // to the restart question
        bool logout;
        bool restartRequested;
        int frameCloses;
        VEXBasic::RestartAppType restartType;
        bool tooltip;
    };
    // The log-out and restart requests, once made, hold for the rest of the run.
    const Case cases[] = {
        {"closed", int(QDialog::Rejected), QDialogButtonBox::NoButton, false, false, 0, VEXBasic::RestartPlain, true},
        {"accepted", int(QDialog::Accepted), QDialogButtonBox::NoButton, false, false, 0, VEXBasic::RestartPlain, true},
        {"restart needed, no", RIRBasicSettings::RestartNeeded, QDialogButtonBox::No, false, false, 0,
         VEXBasic::RestartPlain, false},
        {"restart needed, yes", RIRBasicSettings::RestartNeeded, QDialogButtonBox::Yes, false, false, 1,
         VEXBasic::RestartPlain, false},
        {"restart now", RIRBasicSettings::RestartNow, QDialogButtonBox::NoButton, false, true, 1,
         VEXBasic::RestartBySettings, false},
        {"log out", RIRBasicSettings::LogOut, QDialogButtonBox::NoButton, true, true, 0, VEXBasic::RestartBySettings,
         false},
        {"sign out", RIRBasicSettings::SignOut, QDialogButtonBox::NoButton, true, true, 0, VEXBasic::RestartBySettings,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy tooltip(basic, &VEXBasic::goRazeCheckTooltip);
        int asked = 0;
        VEXAlertView::setRunHook([&](VEXAlertView *) {
            vex::test::answerNextModal<VEXAlertView>(
                [&](VEXAlertView *box) { box->buttonBox()->button(c.answer)->click(); }, &asked);
        });
        basic->setRestartAppType(VEXBasic::RestartUpdate);
        const int closesBefore = closes;
        Seen seen;
        answerSettings(seen, c.result);
        basic->onPopupSettingView(QStringLiteral("General"), QString());
        EXPECT_EQ(seen.dialogs, 1);
        EXPECT_EQ(asked, c.answer == QDialogButtonBox::NoButton ? 0 : 1);
        EXPECT_EQ(basic->logoutRequested(), c.logout);
        EXPECT_EQ(basic->restartRequested(), c.restartRequested);
        EXPECT_EQ(closes - closesBefore, c.frameCloses) << "a restart closes the main frame";
        if (c.frameCloses) {
            EXPECT_EQ(basic->restartAppType(), c.restartType);
        }
        EXPECT_EQ(tooltip.count(), c.tooltip ? 1 : 0);
        EXPECT_FALSE(frame->findChild<QWidget *>(QStringLiteral("RIRBasicSettings")));
    }
}

} // namespace
