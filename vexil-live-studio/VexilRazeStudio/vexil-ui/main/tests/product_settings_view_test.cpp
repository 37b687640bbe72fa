// The settings dialog opened from the product window in its frame: the page
// each request selects, one dialog at a time, no output start and no hotkey
// while it is open, a request inside a blocking call opened later, what each
// result of the dialog makes the window do, the accessibility colours
// reaching the preview and the mixer, the output-activity line, and the
// writers of single settings.
#include "product-channels.h"
#include "product-window-fixture.h"
#include "tone-source.h"

#include <RIRBasicSettings.h>
#include <ResolutionGuidePage.h>
#include <VEXPlatformApi.h>
#include <outside-node.h>
#include <VEXCheckBox.h>
#include <VEXLabels.h>
#include <VEXComboBox.h>
#include <VEXPropertiesView.h>
#include <VolControl.h>
#include <VolumeMeter.h>
#include <qt-wrappers.h>
#include <rir-frontend-api.h>
#include <vex-frontend-api.h>

#include <rir/rir-display-frame.hpp>
#include <rir/rir-encoder.h>
#include <rir/rir-properties-vex.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-output.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// The base fixture supplies basic, frame and folder. Opening the dialog blocks its caller until
// the dialog closes, so the tests queue what happens inside it first, through answerNextModal, and
// only then make the request; the expectations after the request see the closed state.
class ProductSettingsView : public vex::test::ProductWindowFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first. The lambda reads basic each time it is called, so it
        // follows the member rather than a pointer taken at this moment.
        ProductWindowFixture::SetUp();
        // The output state the settings share with the resolution guide reads this window.
        ResolutionGuidePage::setMainWindowSource([this]() -> RIRBasic * { return basic; });
    }
    void TearDown() override
    {
        // The source captures this fixture and would outlive it, so it is taken back before the
        // window goes down.
        ResolutionGuidePage::setMainWindowSource({});
        // A test raises this count to stand for a blocking call; zero here means the base
        // tear-down runs outside of one, whatever the test left behind.
        insideEventLoop = 0;
        ProductWindowFixture::TearDown();
    }

    // What the open dialog showed, read when it ran.
    struct Seen
    {
        // Counted up through the pointer handed to answerNextModal, so it tells whether the dialog
        // ran at all.
        int dialogs = 0;
        // Starts at a number that no expectation uses, so a dialog that never ran cannot pass for
        // one that opened on the expected page.
        int page = -2;
        QString pageHost;
        bool advancedOutput = false;
        int outputLocks = 0;
        // What showSettingView returned when called from inside the open dialog. The tests expect
        // -1, so the starting 0 shows up as a failure if the call was never made.
        int secondRequest = 0;
        bool parentIsWindow = false;
    };

    // Answers the next settings dialog with the result once it has been read.
    void answerSettings(Seen &seen, int result)
    {
        // This only queues the step; the caller opens the dialog afterwards. The step writes
        // through the reference to seen, which therefore has to live until the dialog has run,
        // while result is copied.
        vex::test::answerNextModal<RIRBasicSettings>(
            [this, &seen, result](RIRBasicSettings *dialog) {
                seen.page = dialog->currentPage();
                auto *pages = dialog->findChild<QStackedWidget *>(QStringLiteral("settingsPages"));
                // The name of the widget the stack really shows, read beside the page number so
                // that a number and a page that disagree are noticed. It stays empty when there is
                // no stack or no current page.
                seen.pageHost = pages && pages->currentWidget() ? pages->currentWidget()->objectName() : QString();
                // The Output page's mode selector, as the user sees it.
                auto *mode = dialog->findChild<QComboBox *>(QStringLiteral("outputMode"));
                seen.advancedOutput = mode && mode->currentIndex() == 1;
                // Read from inside the dialog, because the count is expected to be back at 0 once
                // the dialog has closed.
                seen.outputLocks = basic->disableOutputsRef;
                seen.parentIsWindow = dialog->parentWidget() == basic;
                // The nested request has to be made before done(), while this dialog is still the
                // open one.
                seen.secondRequest = basic->showSettingView(QStringLiteral("Video"), QString());
                screenshot("settings_view");
                // Ends the dialog's blocking call with this value, which the window then acts on
                // as if the user had caused it.
                dialog->done(result);
            },
            &seen.dialogs);
    }

    // Opens the dialog from the frame's settings button and runs step in it.
    void openFromSettingsButton(const std::function<void(RIRBasicSettings *)> &step)
    {
        // As the application wires its frame to its window.
        QObject::connect(frame, &VEXMainView::popupSettingView, basic, &VEXBasic::onPopupSettingView,
                         Qt::UniqueConnection);
        // The unique connection above lets a test call this helper twice, as the colour test does,
        // without one click opening two dialogs.
        int opened = 0;
        vex::test::answerNextModal<RIRBasicSettings>(step, &opened);
        auto *button = frame->findChild<QPushButton *>(QStringLiteral("settings"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // Two waits follow each other: first for the step to have run, then for the dialog to be
        // gone from the window's children. Callers can therefore read saved values and use outputs
        // or hotkeys straight after this returns.
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened == 1; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return basic->findChildren<RIRBasicSettings *>().isEmpty(); }, 10000));
    }

    // Selects a page by its row, which is the same number as the page constant. The click goes to
    // the list's viewport, because that is the widget that receives the mouse and visualItemRect
    // is given in its coordinates.
    static void showPage(RIRBasicSettings *dialog, int page)
    {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("listWidget"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(page)).center());
        ASSERT_EQ(list->currentRow(), page);
        // Lets work queued by the page change run before the caller looks at the new page.
        QCoreApplication::processEvents();
    }

    // Looks the button up by its role, so the tests depend neither on its text nor on its place.
    // The dialog must have its button box, and the button stays owned by that box.
    static QPushButton *button(RIRBasicSettings *dialog, QDialogButtonBox::StandardButton which)
    {
        return dialog->findChild<VEXDialogButtonBox *>(QStringLiteral("buttonBox"))->button(which);
    }

    // The texts of the alert labels in layout order, so comparing with a list checks their order
    // too. Items without a label, such as spacers, and labels hidden within the dialog are left
    // out.
    static QStringList shownAlertLines(RIRBasicSettings *dialog)
    {
        QStringList lines;
        auto *layout = dialog->findChild<QVBoxLayout *>(QStringLiteral("alertMessageFrameLayout"));
        for (int i = 0; i < layout->count(); ++i) {
            auto *label = qobject_cast<QLabel *>(layout->itemAt(i)->widget());
            if (label && label->isVisibleTo(dialog))
                lines << label->text();
        }
        return lines;
    }

    // Pixels of the preview's own frame close to the colour.
    int pixelsNear(const QColor &color) const
    {
        // A fixed pixel format makes the colours comparable whatever format the frame arrives in.
        const QImage image =
            vex_display_get_frame(basic->Ui()->preview->GetDisplayHandle()).convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Each channel may be off by up to 23, which takes in blended edges. For the
                // colour 249, 73, 51 a pixel counts when red is at least 226, green is 50 to 96
                // and blue is 28 to 74.
                if (std::abs(pixel.red() - color.red()) < 24 && std::abs(pixel.green() - color.green()) < 24 &&
                    std::abs(pixel.blue() - color.blue()) < 24)
                    ++count;
            }
        }
        return count;
    }

    // Reads the file on disk instead of the configuration in memory, so it proves that a value was
    // really saved. A file that cannot be opened gives an empty array, and the contains checks on
    // it then fail.
    QByteArray globalFile() const
    {
        QFile file(folder.filePath(QStringLiteral("global.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Goes through the ways a request can arrive: the menu, the window's slot with different names, a
// call made inside a blocking call, and finally a window close while the dialog is open.
TEST_F(ProductSettingsView, EachRequestOpensItsPageOnceAndLocksTheOutputs)
{
    // From the menu bar's File menu, as a user opens it.
    Seen fromMenu;
    answerSettings(fromMenu, QDialog::Rejected);
    QMenuBar *bar = basic->menuBar();
    QMenu *file = basic->Ui()->menu_File;
    // Real clicks at the place of the entry, so the wiring from the menu to the dialog is tested
    // as well. The menu has to be visible before its own entry can be clicked.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 10000));
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(basic->Ui()->action_Settings).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fromMenu.dialogs == 1; }, 10000));
    EXPECT_EQ(fromMenu.page, RIRBasicSettings::GeneralPage);
    EXPECT_EQ(fromMenu.pageHost, QStringLiteral("generalPage"));
    EXPECT_TRUE(fromMenu.parentIsWindow);
    EXPECT_EQ(fromMenu.outputLocks, 1) << "no output starts while the dialog is open";
    EXPECT_EQ(fromMenu.secondRequest, -1) << "a second request while it is open is ignored";
    // The dialog object may go a little after its step has finished, so its removal is awaited
    // before the output lock is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->findChildren<RIRBasicSettings *>().isEmpty(); }, 5000));
    EXPECT_EQ(basic->disableOutputsRef, 0);

    // One request, given as tab and group, and what the dialog has to show for it.
    struct Case
    {
        const char *tab, *group;
        int page;
        const char *host;
        bool advanced;
    };
    // Names are matched exactly: "Audio" and the lower-case "video" fall back to the General page.
    // The group matters for Output, where it selects the advanced mode. The plain Output row
    // follows the advanced one, so it would fail if the earlier choice of mode stayed behind.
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
        // Returns only after the dialog has closed, so seen can be checked on the next line
        // without waiting.
        basic->onPopupSettingView(QString::fromLatin1(c.tab), QString::fromLatin1(c.group));
        EXPECT_EQ(seen.dialogs, 1);
        EXPECT_EQ(seen.page, c.page);
        EXPECT_EQ(seen.pageHost, QLatin1String(c.host));
        EXPECT_EQ(seen.advancedOutput, c.advanced);
    }

    // Asked inside a blocking call: nothing now, the dialog a second later.
    Seen later;
    answerSettings(later, QDialog::Rejected);
    // A count above zero stands for a blocking call in progress. It is lowered again right after
    // the request, so the postponed opening later finds the window free.
    ++insideEventLoop;
    EXPECT_EQ(basic->showSettingView(QStringLiteral("Video"), QString()), -1);
    --insideEventLoop;
    // Delivers everything already posted. A dialog that was merely queued for the next turn of the
    // loop would open here and fail the check for 0 below.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(later.dialogs, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.dialogs == 1; }, 10000));
    EXPECT_EQ(later.page, RIRBasicSettings::VideoPage);

    // The window's close cancels an open dialog.
    int cancelled = 0;
    // The step does not close the dialog itself, so the Rejected result below can only come from
    // the window's closing signal.
    vex::test::answerNextModal<RIRBasicSettings>([&](RIRBasicSettings *) { emit basic->mainClosing(); }, &cancelled);
    EXPECT_EQ(basic->showSettingView(QStringLiteral("General"), QString()), int(QDialog::Rejected));
    EXPECT_EQ(cancelled, 1);
}

// Another start of the program wakes the open window while the settings are open on the Output
// page: the settings stay over the window that opened them, on the screen as the user sees it.
TEST_F(ProductSettingsView, AWakeUpFromAnotherStartKeepsTheOpenSettingsOverTheWindow)
{
    // Counts the runs of the step. The check after the request shows that the picture comparison
    // inside it was reached.
    int seen = 0;
    vex::test::answerNextModal<RIRBasicSettings>(
        [&](RIRBasicSettings *dialog) {
            auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("ok"));
            ASSERT_NE(ok, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isVisible(); }, 5000));
            // Gives the dialog time to finish painting, since the picture taken next is the
            // reference for the comparison.
            QTest::qWait(300);
            // The dialog's own area in screen coordinates, without its title bar. The same numbers
            // index the pixels of the screen picture, so the area has to lie wholly inside it.
            const QRect place = QRect(dialog->mapToGlobal(QPoint(0, 0)), dialog->size());
            const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            ASSERT_TRUE(before.rect().contains(place));
            // What the single-instance wake-up does (through vex_main_window_show) for three starts in
            // a row, each answered in a turn of the loop of its own.
            for (int wake = 0; wake < 3; ++wake) {
                basic->SetShowing(true, true);
                // One millisecond hands control back to the loop between the wake-ups; the longer
                // wait after the last lets the stacking and painting settle before the second
                // picture.
                QTest::qWait(wake == 2 ? 300 : 1);
            }
            EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("settings_over_woken_window")));
            const QImage after = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            // The settings' area of the screen shows what it showed before the wake-up.
            qint64 same = 0;
            // QRect's bottom and right are the last row and column inside the rectangle, hence the
            // inclusive comparisons.
            for (int y = place.top(); y <= place.bottom(); ++y)
                for (int x = place.left(); x <= place.right(); ++x)
                    same += before.pixel(x, y) == after.pixel(x, y);
            // At least nine tenths of the pixels must be unchanged, worked out in whole numbers.
            // For an area of 800 by 600, which is 480000 pixels, 432000 have to match. A window
            // lying over the dialog would change far more than a tenth.
            EXPECT_GE(same * 10, qint64(place.width()) * place.height() * 9)
                << "the main window covers the open settings";
            // The wake-up must not take the modal state from the dialog either, or the main window
            // could be used behind it.
            EXPECT_EQ(QApplication::activeModalWidget(), dialog);
            dialog->reject();
        },
        &seen);
    basic->onPopupSettingView(QStringLiteral("Output"), QString());
    EXPECT_EQ(seen, 1);
}

TEST_F(ProductSettingsView, TheStreamEncoderFormIsTheProductsWithTheKeyframeNoteAndAlignedLabels)
{
    // A game-streaming channel chosen: its keyframe note shows under the stream encoder's interval.
    ASSERT_TRUE(vex::test::addCustomRtmpChannel(QStringLiteral("tavik-channel"),
                                                QStringLiteral("rtmp://127.0.0.1/live"), QStringLiteral("key"),
                                                QStringLiteral("TAVIK")));
    // Set before the dialog opens, because its form is built for the encoder that the profile
    // names. The value lies in the advanced section, which is why the request further down asks
    // for the advanced output mode.
    config_set_string(basic->ProfileConfig(), "AdvOut", "Encoder", "rir_x264");
    int opened = 0;
    vex::test::answerNextModal<RIRBasicSettings>(
        [&](RIRBasicSettings *dialog) {
            // Missing widgets are reported but do not end the step: the later lines guard against
            // a null view, so done() is still reached and the blocking request returns.
            auto *props = dialog->findChild<QGroupBox *>(QStringLiteral("advOutEncoderProps"));
            auto *view = props ? props->findChild<VEXPropertiesView *>() : nullptr;
            EXPECT_TRUE(view) << "the product's form";
            // Searches again on each call, since the labels can be replaced when the form is
            // refreshed. Asking for word wrap keeps out a one-line field label that merely
            // mentions the keyframe.
            const auto note = [&]() -> QLabel * {
                for (QLabel *label : view ? view->findChildren<QLabel *>() : QList<QLabel *>())
                    if (label->text().contains(QLatin1String("keyframe"), Qt::CaseInsensitive) && label->wordWrap())
                        return label;
                return nullptr;
            };
            EXPECT_TRUE(view && QTest::qWaitFor([&] { return note() != nullptr; }, 10000)) << "the keyframe note";
            // The refreshed form's labels share the page's width.
            const QList<QFormLayout *> forms = view ? view->findChildren<QFormLayout *>() : QList<QFormLayout *>();
            // Counted because the loops would pass without checking anything if there were no form
            // or no label.
            int labels = 0;
            for (QFormLayout *form : forms)
                for (QLabel *label : RIRBasicSettings::getLabelsFromForm(form)) {
                    ++labels;
                    // The shared width is applied as a min-width rule in each label's style sheet,
                    // so its presence shows that the alignment ran on the refreshed form.
                    EXPECT_TRUE(label->styleSheet().startsWith(QLatin1String("min-width")))
                        << label->text().toStdString();
                }
            EXPECT_GT(labels, 0);
            screenshot("settings_encoder_form");
            dialog->done(QDialog::Rejected);
        },
        &opened);
    basic->onPopupSettingView(QStringLiteral("Output"), QStringLiteral("AudioMixerDualOutputAdvancedPage"));
    EXPECT_EQ(opened, 1);
    // The channel was added for this test alone, so the list is emptied again at the end.
    vex::test::removeAllChannels();
}

TEST_F(ProductSettingsView, EachResultDoesItsWork)
{
    // Leaving the account removes the account's files only: here the window has no user
    // folder, and the folder the program runs in keeps its files.
    QTemporaryDir workingFolder;
    // This folder becomes the current one. An empty path means the current directory to QDir, so a
    // log-out that cleaned up an empty user folder would delete the marker file here.
    ASSERT_TRUE(workingFolder.isValid());
    const QString marker = workingFolder.filePath(QStringLiteral("kept"));
    QFile markerFile(marker);
    ASSERT_TRUE(markerFile.open(QIODevice::WriteOnly));
    markerFile.close();
    const QString runningIn = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingFolder.path()));
    int closes = 0;
    frame->setCloseEventCallback([&](QCloseEvent *event) {
        ++closes;
        // Refused, as the close sequence refuses: the frame stays open and is not closing.
        event->ignore();
        vex_set_main_window_closing(false);
    });
    // One result of the dialog, the answer to any question that follows it, and the state of the
    // window afterwards.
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
        // Leaving the account restarts the program into the login window.
        {"log out", RIRBasicSettings::LogOut, QDialogButtonBox::NoButton, true, true, 1, VEXBasic::RestartToLogin,
         false},
        {"sign out", RIRBasicSettings::SignOut, QDialogButtonBox::NoButton, true, true, 1, VEXBasic::RestartToLogin,
         false},
    };
    // The rows depend on their order, because the requests stay set. "restart now" is the first to
    // request a restart and "log out" the first to request a log-out; moved up, they would break
    // the rows that expect false.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for each row, so its count holds this row's signals only.
        QSignalSpy tooltip(basic, &VEXBasic::goRazeCheckTooltip);
        int asked = 0;
        // The answer is queued at the moment an alert is about to run, not in advance. A row
        // without a question thus leaves asked at 0 and no answer waiting for some later box.
        VEXAlertView::setRunHook([&](VEXAlertView *) {
            vex::test::answerNextModal<VEXAlertView>(
                [&](VEXAlertView *box) { box->buttonBox()->button(c.answer)->click(); }, &asked);
        });
        // No row expects this type, so finding the expected one afterwards proves that this row's
        // result set it and that it was not left over from the row before.
        basic->setRestartAppType(VEXBasic::RestartUpdate);
        // The counter runs on through all rows, so each row is judged by the difference.
        const int closesBefore = closes;
        Seen seen;
        answerSettings(seen, c.result);
        basic->onPopupSettingView(QStringLiteral("General"), QString());
        EXPECT_EQ(seen.dialogs, 1);
        EXPECT_EQ(asked, c.answer == QDialogButtonBox::NoButton ? 0 : 1);
        EXPECT_EQ(basic->logoutRequested(), c.logout);
        EXPECT_EQ(basic->restartRequested(), c.restartRequested);
        EXPECT_EQ(closes - closesBefore, c.frameCloses) << "a restart closes the main frame";
        // The type is compared only where a restart was carried out; for the other rows the column
        // carries no expectation.
        if (c.frameCloses) {
            EXPECT_EQ(basic->restartAppType(), c.restartType);
        }
        // The signal comes once after a plain close or an accept. It does not come for a restart
        // or a log-out, nor when the user turns the restart down.
        EXPECT_EQ(tooltip.count(), c.tooltip ? 1 : 0);
        EXPECT_FALSE(frame->findChild<QWidget *>(QStringLiteral("RIRBasicSettings")));
    }
    // Goes back before workingFolder is destroyed, so the folder being deleted is not the current
    // one. The marker's path includes its folder, so the check still finds it after the change.
    QDir::setCurrent(runningIn);
    EXPECT_TRUE(QFileInfo::exists(marker)) << "the log-out emptied the folder the program runs in";
}

// After the alert about a codec the channel does not take, the settings open on the output page,
// and what the user chooses there (here: restart now) is carried out like any other result.
TEST_F(ProductSettingsView, TheVideoSettingsAfterAnUnsupportedCodecOpenOnTheOutputPageAndDoTheirWork)
{
    int closes = 0;
    // Counts the close and refuses it, which keeps the frame and its window alive for the
    // expectations below.
    frame->setCloseEventCallback([&](QCloseEvent *event) {
        ++closes;
        event->ignore();
    });
    Seen seen;
    answerSettings(seen, RIRBasicSettings::RestartNow);
    // Blocks until the queued answer has closed the dialog, so the restart has been handled when
    // it returns.
    basic->showSettingVideo();
    EXPECT_EQ(seen.dialogs, 1);
    EXPECT_EQ(seen.page, int(RIRBasicSettings::OutputPage));
    EXPECT_TRUE(basic->restartRequested());
    EXPECT_EQ(closes, 1) << "the restart closes the main frame";
    EXPECT_EQ(basic->restartAppType(), VEXBasic::RestartBySettings);
}

TEST_F(ProductSettingsView, WhileOpenAnOutputStartAndAHotkeyAreHeldOffAndWorkAfter)
{
    basic->InitRIRCallbacks();
    basic->InitHotkeys();
    int presses = 0;
    // The callback captures nothing and gets the counter through its data pointer, so presses must
    // outlive the registration. Releases are ignored: one press and release adds exactly one.
    const rir_hotkey_id hotkey = rir_hotkey_register_frontend(
        "SettingsTest.Hotkey", "Settings test",
        [](void *data, rir_hotkey_id, rir_hotkey_t *, bool pressed) {
            if (pressed)
                ++*static_cast<int *>(data);
        },
        &presses);
    rir_key_combination_t combination{INTERACT_CONTROL_KEY, RIR_KEY_F5};
    rir_hotkey_load_bindings(hotkey, &combination, 1);
    const auto pressHotkey = [&] {
        // Injects a full press and release, then runs the loop, so a callback routed through the
        // event queue has arrived before presses is read.
        rir_hotkey_inject_event(combination, true);
        rir_hotkey_inject_event(combination, false);
        QCoreApplication::processEvents();
    };
    // Shows that the hotkey works before the dialog opens. Without this, an unchanged count inside
    // the dialog would prove nothing.
    pressHotkey();
    ASSERT_EQ(presses, 1);

    openFromSettingsButton([&](RIRBasicSettings *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("listWidget"));
        EXPECT_EQ(list->count(), 7);
        EXPECT_EQ(list->currentRow(), int(RIRBasicSettings::GeneralPage));
        // Nothing has been edited yet, so there is nothing to apply, while Ok stays available.
        EXPECT_FALSE(button(dialog, QDialogButtonBox::Apply)->isEnabled());
        EXPECT_TRUE(button(dialog, QDialogButtonBox::Ok)->isEnabled());
        // Asks through the frontend interface, as a plugin would, then waits half a second so that
        // a recording which did start would have time to show.
        rir_frontend_recording_start();
        QTest::qWait(500);
        EXPECT_FALSE(basic->OutputHandler().RecordingActive()) << "no output starts while the dialog is open";
        pressHotkey();
        EXPECT_EQ(presses, 1) << "no hotkey acts while the dialog is open";
        screenshot("settings_open_from_button");
        QTest::mouseClick(button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    });

    // With the dialog gone, the same key press and the same recording request both work, so it was
    // the open dialog that held them off.
    pressHotkey();
    EXPECT_EQ(presses, 2);
    rir_frontend_recording_start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return basic->OutputHandler().RecordingActive(); }, 30000));
    // The recording is stopped, and its end awaited, before the test leaves the window to the
    // tear-down.
    basic->StopRecording();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().RecordingActive(); }, 30000));
    // The registration holds the address of the local counter, so it has to go before the function
    // returns.
    rir_hotkey_unregister(hotkey);
    // Callback routing belongs to the hotkey library and not to this window, so it is switched off
    // here and later tests do not inherit it.
    rir_hotkey_set_callback_routing_func(nullptr, nullptr);
    rir_hotkey_enable_callback_rerouting(false);
}

TEST_F(ProductSettingsView, TheColourBlindPresetSavedWithOkRecoloursThePreviewAndTheMeters)
{
    basic->InitRIRCallbacks();
    mixertest::register_tone_type();
    basic->Ui()->mixerDock->show();
    rir_source_t *mainScene = rir_get_source_by_name("Main");
    ASSERT_NE(mainScene, nullptr);
    rir_scene_t *scene = rir_scene_from_source(mainScene);
    // The lookup by name returned a counted reference, which is given back here. The scene pointer
    // taken from it adds none of its own and stays usable because the scene itself is still held
    // elsewhere.
    rir_source_release(mainScene);
    rir_source_t *tone = mixertest::make_tone("Tone", -12.0);
    rir_scene_add(scene, tone);
    // The mixer adds the control for the tone through the event loop, and the meter read below
    // belongs to that one control.
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->VolumeControls().size() == 1; }, 5000));
    rir_sceneitem_t *back = rir_scene_find_source(scene, "Back");
    ASSERT_NE(back, nullptr);
    // Small enough that the whole selection box lies inside the canvas.
    const vec2 scale{0.2f, 0.2f};
    const vec2 pos{40.0f, 40.0f};
    rir_sceneitem_set_scale(back, &scale);
    rir_sceneitem_set_pos(back, &pos);
    // The scene the preview edits, as the window's load makes it.
    basic->SetScene(RIRScene(scene));
    // Selecting the item makes the preview draw the box whose colour this test follows.
    rir_sceneitem_select(back, true);
    const QColor selectionBefore = basic->GetSelectionColor();
    const QColor colourBlindSelection(0xF9, 0x49, 0x33);
    // The preview draws on its own schedule, so the box is polled for. More than 50 matching
    // pixels means drawn lines and not a few stray dots.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixelsNear(selectionBefore) > 50; }, 5000))
        << "the selection box shows in its first colour";
    // The new colour must be absent at first, or finding it after the change would prove nothing.
    EXPECT_EQ(pixelsNear(colourBlindSelection), 0);
    // Entry 3 is the zone of the nominal level, the one the preset recolours through
    // MixerGreenActive.
    const QColor meterBefore = basic->VolumeControls().front()->meter()->effectiveZoneColors().at(3);
    screenshot("accessibility_before");

    openFromSettingsButton([&](RIRBasicSettings *dialog) {
        showPage(dialog, RIRBasicSettings::AccessibilityPage);
        QTest::mouseClick(dialog->findChild<VEXCheckBox *>(QStringLiteral("colorCheckBox")), Qt::LeftButton);
        auto *presets = dialog->findChild<VEXComboBox *>(QStringLiteral("colorPreset"));
        // The preset is changed with the keyboard: Down moves from the first entry, index 0, to
        // the second, index 1.
        presets->setFocus();
        QTest::keyClick(presets, Qt::Key_Down);
        EXPECT_EQ(presets->currentIndex(), 1);
        EXPECT_TRUE(button(dialog, QDialogButtonBox::Apply)->isEnabled());
        screenshot("settings_accessibility_colour_blind");
        QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    });

    const QByteArray saved = globalFile();
    EXPECT_TRUE(saved.contains("[Accessibility]")) << saved.constData();
    EXPECT_TRUE(saved.contains("OverrideColors=true"));
    EXPECT_TRUE(saved.contains("ColorPreset=1"));
    // The file holds the colour as a decimal number with blue in the highest byte. Red F9, green
    // 49 and blue 33 make 0x3349F9, written as 3361273.
    EXPECT_TRUE(saved.contains("SelectRed=" + QByteArray::number(0x3349F9)));
    const QColor selection = basic->GetSelectionColor();
    EXPECT_NE(selection.rgb(), selectionBefore.rgb());
    EXPECT_EQ(selection.rgb(), QColor(0xF9, 0x49, 0x33).rgb());
    const QColor meter = basic->VolumeControls().front()->meter()->effectiveZoneColors().at(3);
    EXPECT_NE(meter.rgb(), meterBefore.rgb());
    EXPECT_EQ(meter.rgb(), QColor(0x94, 0x2E, 0x74).rgb()) << "the nominal level takes MixerGreenActive";
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixelsNear(colourBlindSelection) > 50; }, 5000))
        << "the preview draws the selection box in the new colour";
    // A few pixels are allowed, because the comparison is tolerant and blended edges can come near
    // the old colour.
    EXPECT_LT(pixelsNear(selectionBefore), 10);
    screenshot("accessibility_colour_blind_preview_and_mixer");

    // Opened again to show that the saved preset is loaded back. Apply is disabled, so filling in
    // the widgets while loading does not count as an edit.
    openFromSettingsButton([&](RIRBasicSettings *dialog) {
        showPage(dialog, RIRBasicSettings::AccessibilityPage);
        EXPECT_EQ(dialog->findChild<VEXComboBox *>(QStringLiteral("colorPreset"))->currentIndex(), 1);
        EXPECT_TRUE(dialog->findChild<VEXCheckBox *>(QStringLiteral("colorCheckBox"))->isChecked());
        EXPECT_FALSE(button(dialog, QDialogButtonBox::Apply)->isEnabled());
        QTest::mouseClick(button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    });

    // The tone goes last, since the meter read above exists only as long as its source has a
    // control in the mixer.
    mixertest::drop_tone(tone);
}

TEST_F(ProductSettingsView, WhileRecordingTheActivityLineShowsFirstAndResetAndApplyAreLocked)
{
    basic->InitRIRCallbacks();
    basic->StartRecording();
    // The recording has to be running before the dialog opens, because the dialog must then find
    // the outputs already active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->OutputHandler().RecordingActive(); }, 30000));

    int opened = 0;
    vex::test::answerNextModal<RIRBasicSettings>(
        [&](RIRBasicSettings *dialog) {
            auto *reset = dialog->findChild<QPushButton *>(QStringLiteral("resetButton"));
            // The Video page adds its own line under the activity line; it stays while the page is locked.
            const QString locked = QStringLiteral("Basic.Settings.Video.CurrentlyActive");
            const QStringList activity{QStringLiteral("Resolution.InputIsActived"), locked};
            EXPECT_TRUE(QTest::qWaitFor([&] { return shownAlertLines(dialog) == activity; }, 5000));
            auto *layout = dialog->findChild<QVBoxLayout *>(QStringLiteral("alertMessageFrameLayout"));
            // shownAlertLines leaves hidden labels out, so this checks the layout itself: the
            // activity line is its very first item, with no hidden label before it.
            EXPECT_EQ(static_cast<QLabel *>(layout->itemAt(0)->widget())->text(), activity.first());
            // The button follows output starts and stops (and the General page's build) only;
            // a click while the recording runs is refused after the question.
            EXPECT_TRUE(reset->isEnabled()) << "no output changed while the dialog was open";
            EXPECT_FALSE(button(dialog, QDialogButtonBox::Apply)->isEnabled());
            screenshot("settings_video_while_recording");
            QStringList asked;
            // The hook runs before the box starts its own loop, so the click is postponed by a
            // zero timer until the box is up. The first box is a question with a Yes button; the
            // refusal after it has none, and Ok is clicked there.
            VEXAlertView::setRunHook([&](VEXAlertView *box) {
                asked << box->messageLabel()->text();
                QTimer::singleShot(0, box, [box] {
                    QPushButton *yes = box->buttonBox()->button(QDialogButtonBox::Yes);
                    (yes ? yes : box->buttonBox()->button(QDialogButtonBox::Ok))->click();
                });
            });
            QTest::mouseClick(reset, Qt::LeftButton);
            // Two alerts have to come from the one click: the reset question, then the notice that
            // an output is active.
            EXPECT_TRUE(QTest::qWaitFor([&] { return asked.size() == 2; }, 5000));
            // The hook refers to the local list asked, so it is removed before that list goes out
            // of scope.
            VEXAlertView::setRunHook({});
            EXPECT_EQ(asked, (QStringList{QStringLiteral("Basic.Settings.Reset.Question"),
                                          QStringLiteral("Resolution.InputIsActived")}));
            EXPECT_TRUE(basic->OutputHandler().RecordingActive());
            EXPECT_TRUE(QTest::qWaitFor([&] { return shownAlertLines(dialog) == activity; }, 5000));

            // The lines belong to the page being shown: they vanish on Accessibility and return
            // with Video. The edit made in between enables Apply, and that state has to outlast
            // both the page change and the end of the recording.
            showPage(dialog, RIRBasicSettings::AccessibilityPage);
            EXPECT_TRUE(QTest::qWaitFor([&] { return shownAlertLines(dialog).isEmpty(); }, 5000));
            QTest::mouseClick(dialog->findChild<VEXCheckBox *>(QStringLiteral("colorCheckBox")), Qt::LeftButton);
            EXPECT_TRUE(button(dialog, QDialogButtonBox::Apply)->isEnabled()) << "an edit of the page";
            showPage(dialog, RIRBasicSettings::VideoPage);
            EXPECT_TRUE(QTest::qWaitFor([&] { return shownAlertLines(dialog) == activity; }, 5000));

            basic->StopRecording();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().RecordingActive(); }, 30000));
            // Once the recording has ended the activity line goes, and the Video page's own line
            // is left alone in the list.
            EXPECT_TRUE(QTest::qWaitFor([&] { return shownAlertLines(dialog) == QStringList{locked}; }, 5000));
            EXPECT_TRUE(reset->isEnabled());
            EXPECT_TRUE(button(dialog, QDialogButtonBox::Apply)->isEnabled()) << "Apply stays as it was";
            screenshot("settings_video_after_recording");
            QTest::mouseClick(button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
        },
        &opened);
    basic->onPopupSettingView(QStringLiteral("Video"), QString());
    EXPECT_EQ(opened, 1);
}

TEST_F(ProductSettingsView, AReplayBufferAloneNeitherReadsAsAnotherOutputNorLocksTheSettings)
{
    config_set_bool(basic->ProfileConfig(), "SimpleOutput", "RecRB", true);
    config_set_int(basic->ProfileConfig(), "SimpleOutput", "RecRBTime", 5);
    // The outputs are set up again after the two profile values, so that they take the replay
    // buffer into account.
    basic->ResetOutputs();
    basic->InitRIRCallbacks();
    basic->StartReplayBuffer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->OutputHandler().ReplayBufferActive(); }, 30000));
    // The replay buffer runs, yet it is not counted as an active output. The expectations on the
    // dialog further down rest on this.
    EXPECT_EQ(vex_get_active_output_count(), 0) << "the main window's own output";
    EXPECT_FALSE(vex_is_output_actived());

    int opened = 0;
    vex::test::answerNextModal<RIRBasicSettings>(
        [&](RIRBasicSettings *dialog) {
            // The absence of a line cannot be waited for, so the dialog gets a fixed time in which
            // a wrong line could appear.
            QTest::qWait(300);
            EXPECT_TRUE(shownAlertLines(dialog).isEmpty()) << shownAlertLines(dialog).join('|').toStdString();
            EXPECT_TRUE(dialog->findChild<QPushButton *>(QStringLiteral("resetButton"))->isEnabled());
            auto *language = dialog->findChild<QWidget *>(QStringLiteral("language"));
            ASSERT_NE(language, nullptr);
            EXPECT_TRUE(language->isEnabled());
            screenshot("settings_general_with_replay_buffer");
            QTest::mouseClick(button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
        },
        &opened);
    basic->onPopupSettingView(QStringLiteral("General"), QString());
    EXPECT_EQ(opened, 1);
    basic->StopReplayBuffer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().ReplayBufferActive(); }, 30000));
}

TEST_F(ProductSettingsView, TheVideoPagesDualOutputBoxSwitchesThroughTheWindow)
{
    QStringList warnings;
    // Collects each warning and closes it with Ok once its loop runs. The list then tells how many
    // boxes came as well as what they said: the first two switches must bring none.
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        warnings << box->messageLabel()->text();
        QTimer::singleShot(0, box, [box] { box->buttonBox()->button(QDialogButtonBox::Ok)->click(); });
    });
    int opened = 0;
    vex::test::answerNextModal<RIRBasicSettings>(
        [&](RIRBasicSettings *dialog) {
            auto *dual = dialog->findChild<VEXCheckBox *>(QStringLiteral("checkBoxDualOutput"));
            auto *canvases = dialog->findChild<QStackedWidget *>(QStringLiteral("stackedWidgetVideoDuaOutput"));
            ASSERT_TRUE(dual && canvases);
            // With no output running, the box switches the dual output on and off at once, without
            // Apply, and the page follows from one canvas to both and back.
            QTest::mouseClick(dual, Qt::LeftButton);
            EXPECT_TRUE(vex_is_dual_output_on());
            EXPECT_EQ(canvases->currentIndex(), 1) << "the page shows both canvases";
            QTest::mouseClick(dual, Qt::LeftButton);
            EXPECT_FALSE(vex_is_dual_output_on());
            EXPECT_EQ(canvases->currentIndex(), 0);

            // The window's own outputs wait for the dialog; a recording of another
            // module taking video makes the window refuse with its warning.
            rir_encoder_t *video = rir_video_encoder_create("rir_x264", "module video", nullptr, nullptr);
            rir_encoder_t *audio = rir_audio_encoder_create("ffmpeg_aac", "module audio", nullptr, 0, nullptr);
            rir_data_t *settings = rir_data_create();
            rir_data_set_string(settings, "path", folder.filePath(QStringLiteral("module.mkv")).toUtf8().constData());
            rir_output_t *recording = rir_output_create("ffmpeg_muxer", "module recording", settings, nullptr);
            // The output has been created with the settings, so the local reference is no longer
            // needed.
            rir_data_release(settings);
            rir_output_set_video_encoder(recording, video);
            rir_output_set_audio_encoder(recording, audio, 0);
            // This recording belongs to neither the window nor its output handler, but it keeps
            // the video in use, and that is the condition for the refusal.
            ASSERT_TRUE(rir_output_start(recording));
            QTest::mouseClick(dual, Qt::LeftButton);
            EXPECT_EQ(warnings, QStringList{QStringLiteral("DualOutput.3rd.Plugin.In.Using")});
            // A refused switch must also take back the tick that the click has set, or the box
            // would disagree with the real state.
            EXPECT_FALSE(dual->isChecked());
            EXPECT_FALSE(vex_is_dual_output_on());
            screenshot("settings_video_dual_output_refused");
            // Stopping takes effect later, so the video is awaited as inactive before anything is
            // released. The output goes before the two encoders it uses.
            rir_output_stop(recording);
            EXPECT_TRUE(QTest::qWaitFor([] { return !rir_video_active(); }, 30000));
            rir_output_release(recording);
            rir_encoder_release(video);
            rir_encoder_release(audio);
            QTest::mouseClick(button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
        },
        &opened);
    basic->onPopupSettingView(QStringLiteral("Video"), QString());
    EXPECT_EQ(opened, 1);
    // The hook refers to the local list of warnings, so it must not stay behind.
    VEXAlertView::setRunHook({});
}

TEST_F(ProductSettingsView, TheWritersWriteOnlyTheWidgetsTheUserEdited)
{
    // Built directly and never shown: only its writer methods are used, on widgets that do not
    // belong to it.
    RIRBasicSettings dialog(basic);
    QComboBox combo;
    combo.addItem(QStringLiteral("Shown"), QStringLiteral("stored-id"));
    // Has no item and so no current data, to test what is written when there is nothing to store.
    QComboBox empty;
    VEXCheckBox check;
    check.setChecked(true);
    QLineEdit edit(QStringLiteral("typed"));
    QSpinBox spin;
    spin.setRange(0, 100);
    spin.setValue(42);
    QPlainTextEdit text(QStringLiteral("first line\nsecond line"));
    QGroupBox group;
    group.setCheckable(true);
    group.setChecked(false);
    config_t *profile = basic->ProfileConfig();
    // One call for each key. The check box is written twice, the second time with the invert flag,
    // so a ticked box gives true under Check and false under Inverted.
    const auto writeAll = [&] {
        dialog.SaveCombo(&combo, "WritersTest", "Combo");
        dialog.SaveComboData(&combo, "WritersTest", "ComboData");
        dialog.SaveComboData(&empty, "WritersTest", "NoItem");
        dialog.SaveCheckBox(&check, "WritersTest", "Check");
        dialog.SaveCheckBox(&check, "WritersTest", "Inverted", true);
        dialog.SaveEdit(&edit, "WritersTest", "Edit");
        dialog.SaveSpinBox(&spin, "WritersTest", "Spin");
        dialog.SaveText(&text, "WritersTest", "Text");
        dialog.SaveGroupBox(&group, "WritersTest", "Group");
    };
    const std::vector<QWidget *> widgets{&combo, &empty, &check, &edit, &spin, &text, &group};
    // The writers go by the dynamic property "changed" on each widget. With it false, nothing may
    // reach the profile even though the widgets hold values that differ from it.
    for (QWidget *widget : widgets)
        widget->setProperty("changed", false);
    writeAll();
    for (const char *key : {"Combo", "ComboData", "NoItem", "Check", "Inverted", "Edit", "Spin", "Text", "Group"})
        EXPECT_FALSE(config_has_user_value(profile, "WritersTest", key)) << key << " was never edited";

    for (QWidget *widget : widgets)
        widget->setProperty("changed", true);
    writeAll();
    EXPECT_STREQ(config_get_string(profile, "WritersTest", "Combo"), "Shown");
    EXPECT_STREQ(config_get_string(profile, "WritersTest", "ComboData"), "stored-id");
    // An edited combo box without an item still writes its key, with an empty string. That is
    // different from leaving the key out, so both its presence and its content are checked.
    EXPECT_TRUE(config_has_user_value(profile, "WritersTest", "NoItem"));
    EXPECT_STREQ(config_get_string(profile, "WritersTest", "NoItem"), "");
    EXPECT_TRUE(config_get_bool(profile, "WritersTest", "Check"));
    EXPECT_FALSE(config_get_bool(profile, "WritersTest", "Inverted"));
    EXPECT_STREQ(config_get_string(profile, "WritersTest", "Edit"), "typed");
    EXPECT_EQ(config_get_int(profile, "WritersTest", "Spin"), 42);
    // Text is stored in a serialized form, so it is decoded before the comparison, and the line
    // break must survive the round trip.
    EXPECT_EQ(DeserializeConfigText(config_get_string(profile, "WritersTest", "Text")), "first line\nsecond line");
    EXPECT_FALSE(config_get_bool(profile, "WritersTest", "Group"));
    // The keys exist for this test only and are taken out of the profile again.
    for (const char *key : {"Combo", "ComboData", "NoItem", "Check", "Inverted", "Edit", "Spin", "Text", "Group"})
        config_remove_value(profile, "WritersTest", key);
}

TEST_F(ProductSettingsView, TheWindowsStartMakesOneOutsideNodeWithThePlatformManager)
{
    // The fixture's window ran its start: the node is there, and so is the platform manager.
    OutsideNode *node = OutsideNode::existing();
    ASSERT_NE(node, nullptr);
    // The node has no parent, so destroying a window does not destroy it with its children.
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_NE(VEXPlatformApi::instance(), nullptr);
    // Every later call, as each window of this process started, keeps the one node.
    intializeOutNode();
    // A repeated call must return to the same object; comparing the addresses shows that no second
    // node took its place.
    EXPECT_EQ(OutsideNode::existing(), node);
}

} // namespace

// A video encoder type whose form holds kinds of the product's own beside a bitrate; it never encodes.
static void registerProductKindsEncoder()
{
    // The initializer of a local static runs once in the process, so the type is registered a
    // single time however often tests call this function.
    static const bool registered = [] {
        // Empty braces set every member to zero, so callbacks not assigned below are null.
        rir_encoder_info info{};
        info.id = "vex_product_kinds_encoder";
        info.type = RIR_ENCODER_VIDEO;
        info.codec = "h264";
        info.get_name = [](void *) { return "Product kinds (test)"; };
        // The returned pointer is the encoder's private data, and null would mean that creation
        // failed. The encoder itself serves as a value that is not null, so destroy has nothing to
        // free.
        info.create = [](rir_data_t *, rir_encoder_t *encoder) -> void * { return encoder; };
        info.destroy = [](void *) {};
        info.encode = [](void *, encoder_frame *, encoder_packet *, bool *) { return false; };
        // The test reads this default back after its click, to see that the bitrate was left
        // alone.
        info.get_defaults = [](rir_data_t *settings) { rir_data_set_default_int(settings, "bitrate", 3000); };
        // One ordinary number field stands beside three kinds made by the product's own functions,
        // so the form has to handle both in the same list.
        info.get_properties = [](void *) {
            rir_properties_t *props = rir_properties_create();
            rir_properties_add_int(props, "bitrate", "Bitrate", 50, 100000, 50);
            vex_properties_add_tips(props, "2 notes", "Tips of the product form");
            vex_properties_create(props, VEX_PROPERTY_CHECKBOX, "productCheck", "Product checkbox");
            vex_properties_create(props, VEX_PROPERTY_SWITCH, "productSwitch", "Product switch");
            return props;
        };
        rir_register_encoder(&info);
        return true;
    }();
    (void)registered;
}

TEST_F(ProductSettingsView, TheStreamEncoderFormRendersTheProductsOwnPropertyKinds)
{
    // The type must be registered before the dialog opens, or the encoder named in the profile
    // would not be known when the form is built.
    registerProductKindsEncoder();
    config_set_string(basic->ProfileConfig(), "AdvOut", "Encoder", "vex_product_kinds_encoder");
    int opened = 0;
    vex::test::answerNextModal<RIRBasicSettings>(
        [&](RIRBasicSettings *dialog) {
            auto *props = dialog->findChild<QGroupBox *>(QStringLiteral("advOutEncoderProps"));
            auto *view = props ? props->findChild<VEXPropertiesView *>() : nullptr;
            // Finds a check box by its text and searches anew on each call, because the form may
            // be rebuilt while it is being polled. It uses view unchecked, so the test for null
            // has to come first, as it does below.
            const auto box = [&](const QString &text) -> VEXCheckBox * {
                for (VEXCheckBox *found : view->findChildren<VEXCheckBox *>())
                    if (found->text() == text)
                        return found;
                return nullptr;
            };
            // On failure the dialog is closed by hand before the step returns; otherwise it would
            // stay open and the blocking request would not come back.
            if (!view || !QTest::qWaitFor([&] { return box(QStringLiteral("Product checkbox")) != nullptr; }, 10000)) {
                ADD_FAILURE() << "the product's form with its check box";
                dialog->done(QDialog::Rejected);
                return;
            }
            // The tips row keeps its text once the form is laid out.
            auto *tips = view->findChild<VEXLabel *>(QStringLiteral("songTipsLabel"));
            EXPECT_TRUE(tips && QTest::qWaitFor(
                                    [&] {
                                        // Text() must match in full, while text() only has to hold
                                        // something, so the check also passes if the displayed
                                        // text is shortened to fit the row.
                                        return tips->Text() == QLatin1String("Tips of the product form") &&
                                               !tips->text().isEmpty();
                                    },
                                    5000))
                << "the tips row";
            // The product's check box edits the encoder's settings as the user clicks it.
            VEXCheckBox *check = box(QStringLiteral("Product checkbox"));
            EXPECT_TRUE(check->isVisibleTo(dialog));
            EXPECT_FALSE(rir_data_get_bool(view->viewSettings(), "productCheck"));
            // Clicks near the right end, away from the tick at the left: a box 200 wide and 20
            // high is hit at 194, 10. The whole widget has to react, not just its indicator.
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->width() - 6, check->height() / 2));
            EXPECT_TRUE(QTest::qWaitFor([&] { return rir_data_get_bool(view->viewSettings(), "productCheck"); }, 5000));
            // The click may change its own key only; the bitrate still has the encoder's default.
            EXPECT_EQ(rir_data_get_int(view->viewSettings(), "bitrate"), 3000);
            screenshot("settings_encoder_product_kinds");
            dialog->done(QDialog::Rejected);
        },
        &opened);
    basic->onPopupSettingView(QStringLiteral("Output"), QStringLiteral("AudioMixerDualOutputAdvancedPage"));
    EXPECT_EQ(opened, 1);
}
