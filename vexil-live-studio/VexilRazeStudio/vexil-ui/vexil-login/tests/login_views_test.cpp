// The shared account windows: the frontend API's channel-login dialog, the loading
// overlay, the device time-out alert, style sheets and the enclosing product dialog.
#include <VEXAccountService.h>
#include <VEXChannelLoginView.h>
#include <VEXLoadingEvent.h>
#include <VEXLoginFunc.h>
#include <VEXUIFunc.h>

#include <RIRStudioAPI.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXDialogView.h>
#include <vex-frontend-api.h>
#include <vex-modal-answer.h>
#include <vex-studio-screenshot.h>
#include <vex-test-log-lines.h>
#include <vex-ui-modal.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Grabbing draws the widget through Qt itself, so the window need not be shown first. Nobody looks
// at the result of the save: a picture that cannot be written does not fail a case.
void saveScreenshot(QWidget *widget, const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
}

// The returned texts are literals and outlive the call. A key that is not listed gives an empty
// string, so a message built from an unexpected key shows up as a blank in the comparison.
const char *testTranslation(const char *key)
{
    if (std::strcmp(key, "Alert.Title") == 0)
        return "Notice";
    if (std::strcmp(key, "main.property.vexil.enume.device.timeout") == 0)
        return "Listing %1 took too long.";
    return "";
}

} // namespace

TEST(LoginViews, TheChannelLoginEntryRunsTheDialogAndReportsOnlyAnAcceptedEnd)
{
    RIRStudioAPI *table = InitializeAPIInterface(nullptr, nullptr);
    QWidget parent;
    QJsonObject description{{"platform", "acme"}};
    EXPECT_FALSE(vex_channel_login(description, &parent)) << "no dialog installed yet";

    VEXAccountService::install();
    struct Case
    {
        const char *name;
        int result;
        bool accepted;
    };
    // The result 2 tells "exactly 1 is accepted" apart from "anything but 0 is accepted": with the
    // second rule the third case would report true.
    for (const Case &c : {Case{"accepted", 1, true}, Case{"rejected", 0, false}, Case{"other", 2, false}}) {
        SCOPED_TRACE(c.name);
        int seen = 0;
        // Registered before the entry is called, because the dialog runs inside that call; `seen`
        // is read right after it without any waiting.
        vex::test::answerNextModal<VEXChannelLoginView>(
            [&c, &parent](VEXChannelLoginView *view) {
                EXPECT_EQ(view->objectName(), "VEXChannelLoginView");
                EXPECT_EQ(view->size(), QSize(400, 300));
                EXPECT_EQ(view->windowTitle(), "Dialog");
                EXPECT_EQ(view->parentWidget(), &parent);
                if (c.result == 1)
                    saveScreenshot(view, "login-channel-login-dialog");
                view->done(c.result);
            },
            &seen);
        EXPECT_EQ(vex_channel_login(description, &parent), c.accepted);
        EXPECT_EQ(seen, 1);
    }
    EXPECT_EQ(description, (QJsonObject{{"platform", "acme"}})) << "the dialog reads and writes nothing";
    // The runner is set for the whole process, so it is taken out again and the first expectation
    // of this case also holds when the case is repeated.
    RIRStudioAPI::SetChannelLoginRunner({});
    ReleaseAPIInterface(table);
}

TEST(LoginViews, TheLoadingOverlayCoversItsParentAndFollowsItsSize)
{
    EXPECT_EQ(VEXUIFunc::showLoadingView(nullptr, "tips"), nullptr) << "no parent and no main view";

    // A window away from the screen's corner: the overlay is its child, so it covers the
    // window's own rectangle, not the window's place on the screen.
    QWidget window;
    window.setGeometry(240, 180, 420, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A guarded pointer, as the overlay is deleted by hand further down and the pointer then reads
    // null.
    QPointer<QWidget> overlay = VEXUIFunc::showLoadingView(&window, "Loading the channels");
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->parentWidget(), &window);
    EXPECT_EQ(overlay->objectName(), "loadingBG");
    EXPECT_EQ(overlay->geometry(), window.rect());
    EXPECT_TRUE(overlay->isVisible());
    auto *label = overlay->findChild<QLabel *>("loadingTipsLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Loading the channels");
    EXPECT_TRUE(label->wordWrap());
    auto *spinner = overlay->findChild<QPushButton *>("loadingBtn");
    ASSERT_NE(spinner, nullptr);
    // A property that is missing reads as 0, so a spinner that never steps runs into the time-out
    // instead of passing.
    EXPECT_TRUE(QTest::qWaitFor([spinner] { return spinner->property("status").toInt() >= 2; }, 5000))
        << "the spinner steps its frames";
    saveScreenshot(&window, "login-loading-overlay");
    // The spinner is a picture on the dimmed layer, not an empty button.
    QTest::qWait(150);
    // The whole screen is grabbed here, not the widget: only this shows what is really visible at
    // the spinner's place.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_GT(vex::test::pixelsNear(screen, spinner, QColor(0xef, 0xfc, 0x35)), 0)
        << "the spinner button draws its frame";
    EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("login-loading-overlay-screen")));

    window.resize(600, 360);
    // Lets a resize event that is still queued reach the overlay before its geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 600, 360));

    // Without the overlay, resizing does nothing; a second overlay follows on its own.
    delete overlay.data();
    window.resize(500, 320);
    QCoreApplication::processEvents();
    QPointer<QWidget> second = VEXUIFunc::showLoadingView(&window, QString());
    ASSERT_TRUE(second);
    window.resize(520, 330);
    QCoreApplication::processEvents();
    EXPECT_EQ(second->geometry(), QRect(0, 0, 520, 330));

    // With no parent given, the main view is covered.
    QWidget mainView;
    mainView.resize(300, 200);
    vex_set_main_view(&mainView);
    QWidget *onMain = VEXUIFunc::showLoadingView(nullptr, "x");
    ASSERT_NE(onMain, nullptr);
    EXPECT_EQ(onMain->parentWidget(), &mainView);
    // The main view is a local of this case; the global pointer must be cleared before the widget
    // goes.
    vex_set_main_view(nullptr);
}

TEST(LoginViews, ADeviceTimeOutIsLoggedAndShownWithTheDeviceName)
{
    vex_set_translate_cb(testTranslation);
    vex_log_init("p", "", "k", "", "2.0.2.271", "test", "login-views");
    // The collector has to exist before the alert call, since it is asked afterwards for the line
    // that call writes.
    vex::test::LogLines lines;
    QWidget parent;
    QString message;
    int seen = 0;
    vex::test::answerNextModal<VEXAlertView>(
        [&](VEXAlertView *alert) {
            message = alert->messageLabel()->text();
            saveScreenshot(alert, "login-device-timeout-alert");
            QPushButton *ok = alert->buttonBox()->button(QDialogButtonBox::Ok);
            // A fatal assertion in a lambda leaves only the lambda; the case itself goes on.
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(alert->buttonCount(), 1);
            QTest::mouseClick(ok, Qt::LeftButton);
        },
        &seen);
    VEXUIFunc::showEnumTimeoutAlertView("USB Camera", &parent);
    EXPECT_EQ(seen, 1);
    // The device name takes the place of `%1` in the translated text.
    EXPECT_EQ(message, "Listing USB Camera took too long.");
    EXPECT_EQ(lines.count("Enumerate device 'USB Camera' timeout."), 1);
    vex_log_cleanup();
    vex_set_translate_cb(nullptr);
}

TEST(LoginViews, StyleSheetsFromResourcesAndTheEnclosingProductDialog)
{
    QWidget widget;
    // Sheets are joined in list order, each followed by a line break; "Missing" adds neither text
    // nor an empty line.
    VEXLoginFunc::loadTheme(&widget, {"ThemeBase", "Missing", "ThemeExtra"});
    EXPECT_EQ(widget.styleSheet(), "QWidget{color: red;}\nQLabel{color: blue;}\n");
    // A list without one readable sheet still replaces the earlier style, here with an empty one.
    VEXLoginFunc::loadTheme(&widget, {"Missing", "AlsoMissing"});
    EXPECT_EQ(widget.styleSheet(), QString());
    widget.setStyleSheet("QWidget{}");
    VEXLoginFunc::loadTheme(&widget, {});
    EXPECT_EQ(widget.styleSheet(), QString());
    // Passing means only that a null widget is tolerated.
    VEXLoginFunc::loadTheme(nullptr, {"ThemeBase"});

    VEXDialogView dialog;
    auto *frame = new QWidget(&dialog);
    auto *inner = new QLabel(frame);
    EXPECT_EQ(VEXLoginFunc::getToplevelView(inner), &dialog);
    EXPECT_EQ(VEXLoginFunc::getToplevelView(frame), &dialog);
    EXPECT_EQ(VEXLoginFunc::getToplevelView(&dialog), nullptr) << "never the view itself";
    EXPECT_EQ(VEXLoginFunc::getToplevelView(nullptr), nullptr);
    QWidget plain;
    // The label belongs to `plain`, which frees it; a parent chain without a product dialog gives
    // null.
    EXPECT_EQ(VEXLoginFunc::getToplevelView(new QLabel(&plain)), nullptr);
}
