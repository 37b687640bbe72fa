// The about and update dialogs, each run modally as their callers run them and
// driven through their buttons, keys and title-bar close.
#include <vex-studio-screenshot.h>
#include <MutiLanguageTestView.h>
#include <VEXAboutView.h>
#include <VEXComplexHeaderIcon.h>
#include <VEXCopyLabel.h>
#include <VEXDialogView.h>
#include <VEXNoticeView.h>
#include <VEXSettingGeneralView.h>
#include <VEXUpdateView.h>

#include <RIRStudioAPI.h>
#include <VEXAlertView.h>
#include <VEXCustomMacWindow.h>
#include <VEXDialogButtonBox.h>
#include <vex-modal-answer.h>
#include <vex-app-info.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QApplication>
#include <QTimer>
#include <QTranslator>

#include <functional>

#include <QLayout>
#include <memory>

namespace {

void screenshot(QWidget *widget, const char *name)
{
    vex::test::saveScreenshot(widget, QStringLiteral("app_dialogs_%1").arg(QLatin1String(name)));
}

// Runs `action` on the dialog that is modal next, once it is on screen.
void whenShown(const std::function<void(QDialog *)> &action)
{
    // The action is queued and runs once the caller enters its event loop, so this must be called
    // before exec() or the click that opens the dialog. The action is copied, but what it captured
    // by reference has to live until the dialog has ended.
    QTimer::singleShot(0, [action] {
        QDialog *dialog = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    // A modal widget that is not a QDialog casts to null, so the wait goes on
                    // until a dialog appears or ten seconds have passed.
                    dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                    return dialog && dialog->isVisible();
                },
                10000)) {
            ADD_FAILURE() << "no modal dialog came up";
            return;
        }
        // Gives the new dialog time to lay out and paint before it is measured, grabbed or
        // clicked.
        QTest::qWait(50);
        action(dialog);
    });
}

// Searches all descendants by object name and returns null if there is none. The names are those
// set when the dialog is built, so renaming a button there breaks the tests that press it.
QPushButton *button(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// Each case opens a new dialog and leaves it in one way. Escape and the title bar must both give
// Rejected, so that a caller starts an update check only after the button.
TEST(AboutDialog, OnlyTheCheckButtonAcceptsAndTheSizeIsFixed)
{
    struct Case
    {
        const char *how;
        std::function<void(QDialog *)> close;
        int result;
    };
    const Case cases[] = {
        {"check button",
         [](QDialog *d) {
             screenshot(d, "about");
             QTest::mouseClick(button(d, "checkUpdateButton"), Qt::LeftButton);
         },
         QDialog::Accepted},
        {"escape", [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, QDialog::Rejected},
        {"title-bar close", [](QDialog *d) { d->close(); }, QDialog::Rejected},
    };
    for (const Case &c : cases) {
        VEXAboutView about;
        EXPECT_EQ(about.size(), QSize(342, 360)) << c.how;
        // Equal minimum and maximum sizes are what a fixed size amounts to in Qt.
        EXPECT_EQ(about.minimumSize(), about.maximumSize()) << c.how;
        EXPECT_FALSE(about.resizeEnabled());
        auto *version = about.findChild<QLabel *>(QStringLiteral("versionLabel"));
        ASSERT_NE(version, nullptr);
        // Without a translation the key stands before one blank and the four-part version.
        const QString number = vex_get_vexil_version_string();
        // Three dots separate four parts, as in 1.2.3.4.
        EXPECT_EQ(number.count(QLatin1Char('.')), 3);
        EXPECT_TRUE(version->text().endsWith(QLatin1Char(' ') + number)) << version->text().toStdString();
        EXPECT_TRUE(button(&about, "checkUpdateButton")->isEnabled()) << "nothing is live without a main window";
        whenShown(c.close);
        EXPECT_EQ(about.exec(), c.result) << c.how;
    }
}

// Answers only texts asked for in one dialog's own translation context.
class ContextTranslator : public QTranslator
{
public:
    // Only the pointer is kept, so the context must outlive the translator; the tests pass string
    // literals.
    explicit ContextTranslator(const char *context) : m_context(context) {}
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null string tells Qt that this translator has no answer, so texts of other contexts
        // stay untranslated. A text looked up in the wrong context therefore shows without the
        // angle brackets.
        if (qstrcmp(context, m_context) != 0)
            return {};
        return QStringLiteral("<%1>").arg(QLatin1String(sourceText));
    }
    // The base class counts as empty while no translation data is loaded. This translator makes
    // its answers in code, so it has to say otherwise.
    bool isEmpty() const override { return false; }

private:
    const char *m_context;
};

TEST(AboutDialog, ItsTextsComeThroughTheInstalledTranslator)
{
    ContextTranslator translator("VEXAboutView");
    QCoreApplication::installTranslator(&translator);
    VEXAboutView about;
    // The dialog fetched its texts during construction and keeps them, so the translator is needed
    // no longer than that. Removing it here also keeps it out of the following tests.
    QCoreApplication::removeTranslator(&translator);
    const struct
    {
        QString shown;
        const char *key;
    } cases[] = {
        {about.findChild<QLabel *>(QStringLiteral("versionLabel"))->text(), "Main.About.Text.Currentversion"},
        {button(&about, "checkUpdateButton")->text(), "MainFrame.SideBar.Help.checkUpdate"},
        {about.windowTitle(), "Mac.Title.About"},
    };
    // The version label continues after its translated part, so only the beginning is compared
    // here; the full text follows below.
    for (const auto &c : cases)
        EXPECT_TRUE(c.shown.startsWith(QStringLiteral("<%1>").arg(QLatin1String(c.key)))) << c.shown.toStdString();
    EXPECT_EQ(cases[0].shown, QStringLiteral("<Main.About.Text.Currentversion> ") + vex_get_vexil_version_string());
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    screenshot(&about, "about_translated");
}

// The share of a widget's painted pixels that have the colour.
double colourShare(QWidget *widget, QRgb colour)
{
    // grab() renders the widget itself, so other windows on the screen have no influence. The mask
    // 0xffffff leaves the alpha byte out, and the colours must then match exactly.
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A widget without any size gives a null image; returning here avoids a division by zero.
    if (image.isNull())
        return 0.0;
    qsizetype hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            hits += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return double(hits) / double(image.width() * image.height());
}

// Each case looks for a colour that belongs to one widget's style. A style sheet that is missing
// or does not match the object name leaves the share at or below the limit.
TEST(AppDialogStyles, EachDialogPaintsItsOwnStyleSheet)
{
    struct Case
    {
        const char *dialog;
        std::function<QDialog *()> make;
        const char *widget;
        QRgb colour;
        double share; // more than this share of the widget's pixels
    };
    // The solid buttons must be filled for more than half. The notice title gets a limit of 0.0,
    // which asks for at least one exact pixel, since thin letters cover little and their smoothed
    // edges have other colours. The update dialogs get no release-notes address, so no browser is
    // started for them.
    const Case cases[] = {
        {"about logo", [] { return new VEXAboutView; }, "logoLabel", qRgb(0xef, 0xfc, 0x35), 0.3},
        {"about check button", [] { return new VEXAboutView; }, "checkUpdateButton", qRgb(0xef, 0xfc, 0x35), 0.5},
        {"update now button",
         [] { return new VEXUpdateView(true, false, QStringLiteral("9.0.0.1"), QString(), QString(), nullptr); },
         "nowUpdateBtn", qRgb(0xef, 0xfc, 0x35), 0.5},
        {"update later button",
         [] { return new VEXUpdateView(true, false, QStringLiteral("9.0.0.1"), QString(), QString(), nullptr); },
         "nextUpdateBtn", qRgb(0x44, 0x44, 0x44), 0.5},
        {"notice title", [] { return new VEXNoticeView(QString(), QStringLiteral("Title"), QString(), nullptr); },
         "topLabel", qRgb(0xef, 0xfc, 0x35), 0.0},
        {"notice button", [] { return new VEXNoticeView(QString(), QStringLiteral("Title"), QString(), nullptr); },
         "confirmButton", qRgb(0x44, 0x44, 0x44), 0.5},
    };
    for (const Case &c : cases) {
        // Each case owns a new dialog, which is deleted at the end of its round together with the
        // widget found in it.
        std::unique_ptr<QDialog> dialog(c.make());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << c.dialog;
        auto *widget = dialog->findChild<QWidget *>(QLatin1String(c.widget));
        ASSERT_NE(widget, nullptr) << c.dialog;
        EXPECT_GT(colourShare(widget, c.colour), c.share) << c.dialog;
    }
    // The notice dialog has no caption bar: its title row starts at the top.
    VEXNoticeView notice(QString(), QStringLiteral("Title"), QString(), nullptr);
    notice.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
    auto *top = notice.findChild<QWidget *>(QStringLiteral("topWidget"));
    ASSERT_NE(top, nullptr);
    EXPECT_LE(top->mapTo(&notice, QPoint(0, 0)).y(), 2);
    screenshot(&notice, "notice_styled");
}

TEST(UpdateDialog, TheButtonsOfAnOptionalAndAForcedUpdate)
{
    struct Case
    {
        bool force;
        const char *press;
        bool updateNow;
    };
    for (const Case &c :
         {Case{false, "nowUpdateBtn", true}, Case{false, "nextUpdateBtn", false}, Case{true, "nowUpdateBtn", true}}) {
        bool sawLayout = false;
        // The body runs inside vex_run_update_view() below, which returns only once the dialog has
        // ended, so capturing the loop's variables by reference is fine.
        whenShown([&](QDialog *d) {
            auto *now = button(d, "nowUpdateBtn");
            auto *next = button(d, "nextUpdateBtn");
            auto *description = d->findChild<QLabel *>(QStringLiteral("updateTopDescription"));
            EXPECT_EQ(d->size(), QSize(720, 488));
            EXPECT_TRUE(now->isVisible());
            EXPECT_EQ(next->isVisible(), !c.force);
            // No translator is installed in this test, so tr() returns the keys themselves.
            EXPECT_EQ(description->text(), c.force ? QStringLiteral("Update.Toptip.Force.Text")
                                                   : QStringLiteral("Update.Toptip.Advise.Text"));
            EXPECT_EQ(now->text(),
                      c.force ? QStringLiteral("Confirm") : QStringLiteral("Update.Bottom.Force.Button.Text"));
            if (c.force) {
                // The one button sits in the middle.
                const int centre = now->mapTo(d, now->rect().center()).x();
                // In the 720 px wide dialog the middle is 360, so 348 to 372 is accepted. If the
                // hidden button still took up its 170 px and the gap of 10, this one would sit 90
                // px to the right, at 450.
                EXPECT_LE(std::abs(centre - d->width() / 2), 12) << centre;
            }
            auto *view = qobject_cast<VEXUpdateView *>(d);
            ASSERT_NE(view, nullptr);
            ASSERT_NE(view->customMacWindow(), nullptr);
            EXPECT_TRUE(view->customMacWindow()->getCloseButtonHidden());
            screenshot(d, c.force ? "update_forced" : "update_optional");
            sawLayout = true;
            QTest::mouseClick(button(d, c.press), Qt::LeftButton);
        });
        // The empty release-notes address keeps the browser out of the test. The file address is
        // only stored by the dialog and does not affect the result.
        EXPECT_EQ(vex_run_update_view(c.force, QStringLiteral("9.0.0.1"), QStringLiteral("https://u.example/p.dmg"),
                                      QString(), true, nullptr),
                  c.updateNow)
            << c.press << " force " << c.force;
        // Proves that the checks in the armed body ran; the return value alone would not show it.
        EXPECT_TRUE(sawLayout);
    }
}

// The update dialog's texts come from its own translation context, for an optional and a forced update.
TEST(UpdateDialog, ItsTextsComeThroughTheInstalledTranslator)
{
    for (const bool force : {false, true}) {
        // Armed before the translator exists, but run only once the dialog is up, when its texts
        // have already been translated.
        whenShown([force](QDialog *d) {
            EXPECT_EQ(d->windowTitle(), "<Mac.Title.Update>");
            auto *description = d->findChild<QLabel *>(QStringLiteral("updateTopDescription"));
            ASSERT_NE(description, nullptr);
            EXPECT_EQ(description->text(), force ? "<Update.Toptip.Force.Text>" : "<Update.Toptip.Advise.Text>");
            EXPECT_EQ(button(d, "nowUpdateBtn")->text(), force ? "<Confirm>" : "<Update.Bottom.Force.Button.Text>");
            // A forced update hides this button, so its text matters only for an optional one.
            if (!force) {
                EXPECT_EQ(button(d, "nextUpdateBtn")->text(), "<Update.Bottom.Next.Button.Text>");
            }
            vex::test::saveScreenScreenshot(force ? QStringLiteral("app_dialogs_update_forced_translated")
                                                  : QStringLiteral("app_dialogs_update_optional_translated"));
            QTest::mouseClick(button(d, "nowUpdateBtn"), Qt::LeftButton);
        });
        // Installed before the dialog is constructed, because initUI() sets the texts there and
        // does not set them again.
        ContextTranslator translator("VEXUpdateView");
        QCoreApplication::installTranslator(&translator);
        vex_run_update_view(force, QStringLiteral("9.0.0.1"), QStringLiteral("https://u.example/p.dmg"), QString(),
                            true, nullptr);
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST(UpdateDialog, TheFrontendCallRunsTheInstalledDialog)
{
    // Starts from no runner, whatever an earlier test installed, so the first call has no dialog
    // to show and must return false.
    RIRStudioAPI::SetUpdateViewRunner({});
    RIRStudioAPI api(nullptr);
    EXPECT_FALSE(api.vex_show_update_info_view(false, {}, {}, {}, true, nullptr)) << "no dialog installed";
    // Called without a preparer; vex_run_update_view() skips an empty one.
    vex_install_update_view();
    // whenShown() serves a single dialog, so it is armed again before each call.
    whenShown([](QDialog *d) { QTest::mouseClick(button(d, "nowUpdateBtn"), Qt::LeftButton); });
    EXPECT_TRUE(api.vex_show_update_info_view(false, QStringLiteral("9.0"), {}, {}, true, nullptr));
    whenShown([](QDialog *d) { QTest::mouseClick(button(d, "nextUpdateBtn"), Qt::LeftButton); });
    EXPECT_FALSE(api.vex_show_update_info_view(false, QStringLiteral("9.0"), {}, {}, true, nullptr));
    // The runner is set through a static function and would otherwise stay installed for later
    // tests.
    RIRStudioAPI::SetUpdateViewRunner({});
}

TEST(UpdateDialog, ReleaseNotesLoadOnlyFromWebAddresses)
{
    // Three addresses have a scheme other than http or https, and the last has the right scheme
    // but no host. The dialogs are only constructed, since the decision is made there.
    for (const char *address : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,<b>x</b>", "https://"}) {
        VEXUpdateView view(true, false, QStringLiteral("9.0"), QString(), QString::fromLatin1(address), nullptr);
        EXPECT_FALSE(view.hasPage()) << address;
        EXPECT_TRUE(view.pageUrl().isEmpty()) << address;
    }
    // Without a page an address change is ignored.
    VEXUpdateView view(true, false, QStringLiteral("9.0"), QString(), QString(), nullptr);
    // This address would pass the web-link check, but updateBrowserUrl() returns before that check
    // when there is no page. The recorded address therefore stays empty.
    view.updateBrowserUrl(QStringLiteral("https://notes.example/2"));
    EXPECT_TRUE(view.pageUrl().isEmpty());
}

// The later button keeps its small 9-point text beside the 14 px of the now button, and the
// release-notes frame has no colour of its own: until a page loads it shows the dialog's background.
TEST(UpdateDialog, TheLaterButtonHasSmallTextAndTheNotesFrameNoColourOfItsOwn)
{
    bool seen = false;
    whenShown([&](QDialog *d) {
        auto *next = button(d, "nextUpdateBtn");
        auto *now = button(d, "nowUpdateBtn");
        // A font is sized either in points or in pixels, and the other getter returns -1. So the
        // two checks also pin down which unit each button uses.
        EXPECT_EQ(next->font().pointSize(), 9);
        EXPECT_EQ(now->font().pixelSize(), 14);
        QTest::qWait(200);
        // The real screen is read because the frame paints nothing itself: what matters is the
        // dialog's background that shows through.
        const QImage screen = d->screen()->grabWindow(0).toImage();
        auto *middle = d->findChild<QWidget *>(QStringLiteral("middleWidget"));
        // Nine tenths of the frame must have the dialog's background. #111111 is the colour
        // initUI() gives a release-notes page, so not one pixel of it may appear when there is no
        // page.
        EXPECT_GT(vex::test::pixelsNear(screen, middle, QColor("#1e1e1e")),
                  middle->width() * middle->height() * 9 / 10);
        EXPECT_EQ(vex::test::pixelsNear(screen, middle, QColor("#111111")), 0);
        vex::test::saveScreenScreenshot(QStringLiteral("app_dialogs_update_bare_notes_screen"));
        seen = true;
        QTest::mouseClick(next, Qt::LeftButton);
    });
    EXPECT_FALSE(vex_run_update_view(false, QStringLiteral("9.0.0.1"), QString(), QString(), true, nullptr));
    EXPECT_TRUE(seen);
}

TEST(UpdateDialog, OpenedUnderAHiddenParentItWaitsUntilShown)
{
    QWidget parent;
    parent.resize(800, 600);
    // The parent is declared first, so the view is destroyed before it and leaves its list of
    // children. In the other order the parent would try to delete an object on the stack.
    VEXUpdateView view(true, false, QStringLiteral("9.0"), QString(), QString(), &parent);
    bool waitedHidden = false;
    QTimer::singleShot(300, [&] {
        // By now exec() has been running for some 300 ms. setVisible() returned early because of
        // the hidden parent, so the loop runs without a window.
        waitedHidden = !view.isVisible();
        // The parent has to be shown first. isShowMainView(true) ends up in the same setVisible()
        // test and would have no effect while the parent is hidden.
        parent.show();
        view.isShowMainView(true);
        if (!QTest::qWaitFor([&] { return view.isVisible(); }, 5000))
            return;
        QTest::mouseClick(button(&view, "nowUpdateBtn"), Qt::LeftButton);
    });
    EXPECT_EQ(view.exec(), QDialog::Accepted);
    EXPECT_TRUE(waitedHidden);
    // Hidden while its loop runs, the dialog ends rejected.
    QTimer::singleShot(100, [&] { view.isShowMainView(false); });
    // The same object is run a second time. Its parent is visible now, so it shows at once, and
    // the timer hides it after 100 ms.
    EXPECT_EQ(view.exec(), QDialog::Rejected);
}

using NamedButtons = QMap<QDialogButtonBox::StandardButton, QString>;

// What the language tool's alert showed, answered with its first button.
struct ShownAlert
{
    // Stays 0 if no alert came up, which is how a case without buttons is recognised.
    int count = 0;
    QString title;
    QString message;
    QList<QPair<QDialogButtonBox::StandardButton, QString>> buttons;
};

// Presses the tool's show button and returns what the alert contained. The hook arms an answer
// when an alert is about to run, so the click, which waits for the modal alert, can come back. If
// no alert runs, the answer is never armed and the default values are returned.
ShownAlert pressShowMessage(MutiLanguageTestView &tool)
{
    ShownAlert shown;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>([&](VEXAlertView *box) {
            ++shown.count;
            shown.title = box->windowTitle();
            shown.message = box->messageLabel()->text();
            QAbstractButton *first = nullptr;
            for (QAbstractButton *b : box->buttonBox()->buttons()) {
                shown.buttons.append({box->buttonBox()->standardButton(b), b->text()});
                if (!first)
                    first = b;
            }
            // An alert without buttons is rejected instead, because otherwise its modal loop would
            // not end and the click would never return.
            if (first)
                first->click();
            else
                box->reject();
        });
    });
    QTest::mouseClick(tool.findChild<QPushButton *>(QStringLiteral("button_show_message")), Qt::LeftButton);
    // The hook is static and refers to the local `shown`, so it must be removed before this
    // function returns.
    VEXAlertView::setRunHook({});
    return shown;
}

TEST(LanguageTool, TheFormStartsWithOkAndTheDefaultAlert)
{
    MutiLanguageTestView tool;
    EXPECT_EQ(tool.windowTitle(), QStringLiteral("MutiLanguage Tool"));
    EXPECT_EQ(tool.size(), QSize(600, 450));
    // The product icon, in its sizes.
    const QImage icon = tool.windowIcon().pixmap(QSize(32, 32)).toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(QColor(icon.pixel(16, 29)), QColor(0xef, 0xfc, 0x35));
    auto *type = tool.findChild<QComboBox *>(QStringLiteral("comboBox_message_type"));
    auto *title = tool.findChild<QComboBox *>(QStringLiteral("comboBox_title_key"));
    EXPECT_EQ(type->currentText(), QStringLiteral("Normal"));
    EXPECT_EQ(title->currentText(), QStringLiteral("Alert.Title"));
    EXPECT_TRUE(title->isEditable());
    auto *first = tool.findChild<QComboBox *>(QStringLiteral("comboBox_button_1"));
    // NoButton plus the 18 standard buttons of QDialogButtonBox. Checking entries 0, 1 and 18
    // fixes both ends of the list, and the item data holds the enum value behind each name.
    ASSERT_EQ(first->count(), 19);
    EXPECT_EQ(first->itemText(0), QStringLiteral("NoButton"));
    EXPECT_EQ(first->itemData(1).toInt(), int(QDialogButtonBox::Ok));
    EXPECT_EQ(first->itemText(18), QStringLiteral("RestoreDefaults"));
    EXPECT_EQ(first->itemData(18).toInt(), int(QDialogButtonBox::RestoreDefaults));
    EXPECT_EQ(first->currentText(), QStringLiteral("Ok"));
    // Entry 3 (NoButton) replaced entry 2: two entries.
    EXPECT_EQ(tool.buttonMap(), (NamedButtons{{QDialogButtonBox::Ok, QStringLiteral("Ok")},
                                              {QDialogButtonBox::NoButton, QStringLiteral("NoButton")}}));
    tool.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
    screenshot(&tool, "language_tool");
    const ShownAlert shown = pressShowMessage(tool);
    EXPECT_EQ(shown.count, 1);
    // No message key was entered, so the default alert has no text.
    EXPECT_TRUE(shown.message.isEmpty());
    ASSERT_FALSE(shown.buttons.isEmpty());
    EXPECT_EQ(shown.buttons.first().first, QDialogButtonBox::Ok);
    EXPECT_EQ(shown.buttons.first().second, QStringLiteral("Ok"));
}

TEST(LanguageTool, ButtonsFollowTheirBoxesAndKeys)
{
    struct Case
    {
        const char *name;
        const char *boxes[3];
        const char *keys[3];
        const char *type;
        int alerts;
        // What buttonMap() should return. It is keyed by button, so a button picked twice has one
        // entry and the later box decides its text. In "the later Yes wins" the first box puts in
        // Yes with Key.One, the second adds No, whose empty key falls back to the button's name,
        // and the third replaces Yes with Key.Three: two entries from three boxes.
        NamedButtons map;
    };
    const Case cases[] = {
        {"all three without a button",
         {"NoButton", "NoButton", "NoButton"},
         {"", "", ""},
         "Normal",
         0,
         {{QDialogButtonBox::NoButton, QStringLiteral("NoButton")}}},
        {"the later Yes wins",
         {"Yes", "No", "Yes"},
         {"Key.One", "", "Key.Three"},
         "Normal",
         1,
         {{QDialogButtonBox::Yes, QStringLiteral("Key.Three")}, {QDialogButtonBox::No, QStringLiteral("No")}}},
        {"a blank key is empty",
         {"Retry", "NoButton", "NoButton"},
         {"   ", "", ""},
         "Normal",
         1,
         {{QDialogButtonBox::Retry, QStringLiteral("Retry")},
          {QDialogButtonBox::NoButton, QStringLiteral("NoButton")}}},
        {"the error alert",
         {"Cancel", "NoButton", "NoButton"},
         {"Key.Cancel", "", ""},
         "ErrorMessage",
         1,
         {{QDialogButtonBox::Cancel, QStringLiteral("Key.Cancel")},
          {QDialogButtonBox::NoButton, QStringLiteral("NoButton")}}},
    };
    for (const Case &c : cases) {
        MutiLanguageTestView tool;
        for (int i = 0; i < 3; ++i) {
            auto *box = tool.findChild<QComboBox *>(QStringLiteral("comboBox_button_%1").arg(i + 1));
            box->setCurrentText(QLatin1String(c.boxes[i]));
            // A combo box that is not editable ignores a text missing from its list. The check
            // stops a misspelt case from being run with the old selection.
            ASSERT_EQ(box->currentText(), QLatin1String(c.boxes[i])) << c.name;
            tool.findChild<QLineEdit *>(QStringLiteral("lineEdit_button_%1_key").arg(i + 1))
                ->setText(QLatin1String(c.keys[i]));
        }
        tool.findChild<QComboBox *>(QStringLiteral("comboBox_message_type"))->setCurrentText(QLatin1String(c.type));
        // The title box is editable, so a key that is not in its list can be typed in.
        tool.findChild<QComboBox *>(QStringLiteral("comboBox_title_key"))->setEditText(QStringLiteral("Typed.Title"));
        tool.findChild<QLineEdit *>(QStringLiteral("lineEdit_message_key"))->setText(QStringLiteral("Typed.Message"));
        EXPECT_EQ(tool.buttonMap(), c.map) << c.name;
        tool.show();
        const ShownAlert shown = pressShowMessage(tool);
        EXPECT_EQ(shown.count, c.alerts) << c.name;
        // Without an alert the message and buttons of `shown` are just defaults, so there is
        // nothing to compare.
        if (c.alerts == 0)
            continue;
        EXPECT_EQ(shown.message, QStringLiteral("Typed.Message")) << c.name;
        int yes = 0;
        for (const auto &[which, text] : shown.buttons) {
            // standardButton() returns NoButton for a button the box does not know as a standard
            // one; such buttons have no text to look up in the map.
            if (which != QDialogButtonBox::NoButton) {
                EXPECT_EQ(text, c.map.value(which)) << c.name;
                yes += which == QDialogButtonBox::Yes;
            }
        }
        // Two boxes asking for Yes must not put two Yes buttons into the alert.
        EXPECT_LE(yes, 1) << c.name;
    }
}

// The e-mail address is filled in for platform logins too, so a hidden e-mail label is due to the
// login type and not to missing data.
VEXSettingGeneralView::Account account(const char *authType, const char *platform = "")
{
    VEXSettingGeneralView::Account a;
    a.authType = QLatin1String(authType);
    a.userCode = QStringLiteral("U-1234");
    a.email = QStringLiteral("someone@example.com");
    a.nickname = QStringLiteral("Streamer of the North");
    a.loginPlatformName = QLatin1String(platform);
    return a;
}

// The stretches in the layout that holds the widget.
int rowStretches(QWidget *root, QWidget *widget)
{
    // Searches depth first for the layout that directly holds the widget. It is a std::function so
    // that it can call itself by name. It follows nested layouts but does not look into the
    // layouts of child widgets.
    std::function<QLayout *(QLayout *)> holder = [&](QLayout *layout) -> QLayout * {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (item->widget() == widget)
                return layout;
            if (item->layout())
                if (QLayout *found = holder(item->layout()))
                    return found;
        }
        return nullptr;
    };
    // Stays null if the root has no layout or the widget is not in it; the loop below then ends at
    // once and the count is 0.
    QLayout *row = root->layout() ? holder(root->layout()) : nullptr;
    int stretches = 0;
    for (int i = 0; row && i < row->count(); ++i)
        if (QSpacerItem *spacer = row->itemAt(i)->spacerItem())
            stretches += (spacer->expandingDirections() & Qt::Horizontal) ? 1 : 0;
    return stretches;
}

TEST(AccountBlock, EmailAndPlatformLoginsShowTheirParts)
{
    struct Case
    {
        const char *authType;
        const char *platform;
        // Only the exact lower-case "email" makes an e-mail login. "Email" is treated as a
        // platform, so the comparison is case-sensitive.
        bool emailLogin;
    };
    for (const Case &c : {Case{"email", "", true}, Case{"Email", "Email", false}, Case{"drava", "Drava", false},
                          Case{"DRAVA", "Drava", false}, Case{"twitch", "Twitch", false}}) {
        VEXDialogView host;
        auto *block = new VEXSettingGeneralView(host.content());
        auto *layout = new QHBoxLayout(host.content());
        layout->addWidget(block);
        block->initUi(account(c.authType, c.platform));
        host.resize(683, 160);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        auto *email = block->findChild<QLabel *>(QStringLiteral("email"));
        auto *changePassword = block->findChild<QPushButton *>(QStringLiteral("pushButton_change_pwd"));
        EXPECT_EQ(email->isVisible(), c.emailLogin) << c.authType;
        EXPECT_EQ(changePassword->isVisible(), c.emailLogin) << c.authType;
        if (c.emailLogin) {
            EXPECT_EQ(email->text(), QStringLiteral("someone@example.com"));
        }
        // The badge and the e-mail parts exclude each other: a login shows one or the other.
        EXPECT_EQ(block->userIcon()->platformLabel()->isVisible(), !c.emailLogin) << c.authType;
        EXPECT_EQ(block->findChild<VEXCopyLabel *>(QStringLiteral("userCode"))->getText(), QStringLiteral("U-1234"));
        EXPECT_EQ(block->nickNameLabel()->text(), QStringLiteral("Streamer of the North"));
        // The buttons are 27 px high and at least 116 px wide, wider where their text needs it; a
        // platform login's two are packed to the left under the nickname, an e-mail login's three
        // spread over the row, in their order.
        auto *logout = block->findChild<QPushButton *>(QStringLiteral("pushButton_logout"));
        auto *remove = block->findChild<QPushButton *>(QStringLiteral("pushButton_del_account"));
        // The height is exact, while the width has two lower bounds: the fixed minimum of 116 px
        // and the text's own advance in the button's font. The longer of the two decides.
        const auto sizedForItsText = [](const QPushButton *button) {
            return button->height() == 27 && button->width() >= 116 &&
                   button->width() >= button->fontMetrics().horizontalAdvance(button->text());
        };
        EXPECT_TRUE(sizedForItsText(logout)) << c.authType;
        EXPECT_TRUE(sizedForItsText(remove)) << c.authType;
        // Positions are mapped into the block, because x() is relative to a widget's own parent
        // and the label and the buttons need not share one.
        const int textLeft = block->nickNameLabel()->mapTo(block, QPoint()).x();
        if (c.emailLogin) {
            EXPECT_TRUE(sizedForItsText(changePassword));
            // Spread buttons may lie further apart than 6 px, so only a minimum gap is checked
            // here; packed ones must keep exactly 6.
            EXPECT_GE(remove->x(), logout->x() + logout->width() + 6);
            EXPECT_GE(changePassword->x(), remove->x() + remove->width() + 6);
        } else {
            EXPECT_LE(std::abs(logout->mapTo(block, QPoint()).x() - textLeft), 2) << c.authType;
            EXPECT_EQ(remove->mapTo(block, QPoint()).x(), logout->mapTo(block, QPoint()).x() + logout->width() + 6)
                << c.authType;
        }
        // The one stretch after a platform login's buttons takes the spare width and pushes them
        // to the left. An e-mail login's row has none, so its buttons share the width.
        EXPECT_EQ(rowStretches(block, logout), c.emailLogin ? 0 : 1) << c.authType;
        if (c.emailLogin)
            screenshot(&host, "account_email");
        else if (QLatin1String(c.authType) == QLatin1String("twitch"))
            screenshot(&host, "account_platform");
    }
}

TEST(AccountBlock, TheNicknameIsElidedOnlyWhenWider)
{
    QWidget parent;
    VEXSettingGeneralView block(&parent);
    block.initUi(account("email"));
    // Measured in the label's own font, so the limits below hold whichever font the machine
    // provides.
    const int advance =
        QFontMetrics(block.nickNameLabel()->font()).horizontalAdvance(QStringLiteral("Streamer of the North"));
    // The block keeps 180 px of the given width for other things. If the name is 200 px wide, 380
    // leaves exactly enough room and 379 is one pixel short, which must bring the ellipsis.
    block.setNickNameWidth(advance + 180);
    EXPECT_EQ(block.nickNameLabel()->text(), QStringLiteral("Streamer of the North"));
    block.setNickNameWidth(advance + 179);
    EXPECT_NE(block.nickNameLabel()->text(), QStringLiteral("Streamer of the North"));
    EXPECT_TRUE(block.nickNameLabel()->text().endsWith(QChar(0x2026))) << block.nickNameLabel()->text().toStdString();
    // Getting the whole name back shows that the block elides from the stored nickname and not
    // from the text shown last.
    block.setNickNameWidth(advance + 400);
    EXPECT_EQ(block.nickNameLabel()->text(), QStringLiteral("Streamer of the North"));
}

// Without a stored thumbnail the avatar is the blank profile picture of the dialogs' resources.
TEST(AccountBlock, WithoutAThumbnailTheBlankProfilePictureShows)
{
    for (const char *authType : {"email", "twitch"}) {
        VEXDialogView host;
        auto *block = new VEXSettingGeneralView(host.content());
        block->initUi(account(authType, "Twitch"));
        const QString blank = QStringLiteral(":/resource/images/sns-profile/img-setting-profile-blank.svg");
        // Compared as std::string so that a failure prints both paths legibly.
        EXPECT_EQ(block->userIcon()->avatarPath().toStdString(), blank.toStdString()) << authType;
        EXPECT_TRUE(QFile::exists(blank));
        const QPixmap avatar = block->userIcon()->pixmap();
        ASSERT_FALSE(avatar.isNull()) << authType;
        // Tested in the middle, because the corners of a round avatar are transparent even when a
        // picture is drawn.
        EXPECT_GT(QColor(avatar.toImage().pixel(avatar.width() / 2, avatar.height() / 2)).alpha(), 0) << authType;
    }
}

TEST(AccountBlock, ConfirmedActionsEndTheSettingsDialogWithTheirCode)
{
    struct Case
    {
        const char *button;
        QDialogButtonBox::StandardButton answer;
        // What the replaced password dialog returns: 1 for a changed password, which ends the
        // settings like a logout, and 0 for a cancelled one. The alert cases do not use it.
        int passwordResult;
        // -1 is no dialog code but marks the cases in which the settings must stay open.
        int result;
    };
    const Case cases[] = {
        {"pushButton_logout", QDialogButtonBox::Yes, 0, VEXSettingGeneralView::LogoutResult},
        {"pushButton_logout", QDialogButtonBox::No, 0, -1},
        {"pushButton_del_account", QDialogButtonBox::Yes, 0, VEXSettingGeneralView::DeleteAccountResult},
        {"pushButton_del_account", QDialogButtonBox::No, 0, -1},
        {"pushButton_change_pwd", QDialogButtonBox::NoButton, 1, VEXSettingGeneralView::LogoutResult},
        {"pushButton_change_pwd", QDialogButtonBox::NoButton, 0, -1},
    };
    for (const Case &c : cases) {
        VEXDialogView settings;
        auto *block = new VEXSettingGeneralView(settings.content());
        auto *layout = new QHBoxLayout(settings.content());
        layout->addWidget(block);
        block->initUi(account("email"));
        settings.resize(700, 200);
        int asked = 0;
        // Logout and account deletion ask first. The hook arms the answer as that alert starts,
        // and `asked` shows that the question came exactly once.
        VEXAlertView::setRunHook([&](VEXAlertView *) {
            vex::test::answerNextModal<VEXAlertView>([&](VEXAlertView *box) {
                ++asked;
                box->buttonBox()->button(c.answer)->click();
            });
        });
        QWidget *passwordParent = nullptr;
        // Stands in for the real dialog, so only the handling of its result is tested. It also
        // records the parent, which must be the settings dialog itself.
        VEXSettingGeneralView::setChangePasswordRunner([&](QWidget *parent) {
            passwordParent = parent;
            return c.passwordResult;
        });
        bool stillOpen = false;
        whenShown([&](QDialog *d) {
            QTest::mouseClick(d->findChild<QPushButton *>(QLatin1String(c.button)), Qt::LeftButton);
            // The click returns after the alert or the password runner has finished. The dialog's
            // visibility then tells whether the action ended the settings.
            stillOpen = d->isVisible();
            // A dialog left open has to be ended by the test, or exec() below would not return.
            if (stillOpen)
                d->reject();
        });
        const int result = settings.exec();
        // Both hooks are static and refer to variables of this round, so they are cleared before
        // those go out of scope.
        VEXAlertView::setRunHook({});
        VEXSettingGeneralView::setChangePasswordRunner({});
        EXPECT_EQ(stillOpen, c.result < 0) << c.button << " " << c.answer;
        // For the -1 cases the result is the Rejected from the test's own reject(); otherwise it
        // is the code the block ended the dialog with.
        EXPECT_EQ(result, c.result < 0 ? int(QDialog::Rejected) : c.result) << c.button;
        if (c.answer != QDialogButtonBox::NoButton) {
            EXPECT_EQ(asked, 1) << c.button;
        } else {
            EXPECT_EQ(passwordParent, &settings);
        }
    }
}

} // namespace
