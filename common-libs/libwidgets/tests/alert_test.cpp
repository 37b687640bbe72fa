// The alert view and its variants: button widths, titles, check boxes, automatic
// presses, the name form, the error form, the count-down and the two-option warning.
#include "VEXAlertView.h"
#include "VEXCheckBox.h"
#include "VEXDialogButtonBox.h"
#include "VEXRadioButton.h"
#include "vex-ui-language.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

using Buttons = VEXAlertView::Buttons;
using NamedButtons = VEXAlertView::NamedButtons;

class Alert : public ::testing::Test
{
protected:
    // The hook is set through the class, not through one view, so it would outlive the test that
    // set it and act on boxes opened by the next one.
    void TearDown() override { VEXAlertView::setRunHook({}); }
};

} // namespace

TEST_F(Alert, CommonButtonWidthFollowsTheButtonCount)
{
    struct Case
    {
        Buttons buttons;
        QVariant minimum;
        int expected;
    };
    const QString longText = QString(60, QLatin1Char('W'));
    // With no minimum, one or two buttons get 140 while three or none get 117. A minimum can only
    // raise the result: 200 wins over both, but 100 leaves a single button at 140.
    const Case cases[] = {
        {QDialogButtonBox::Ok, {}, 140},
        {QDialogButtonBox::Ok | QDialogButtonBox::Cancel, {}, 140},
        {QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel, {}, 117},
        {QDialogButtonBox::NoButton, {}, 117},
        {QDialogButtonBox::Ok, 200, 200},
        {QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel, 200, 200},
        {QDialogButtonBox::Ok, 100, 140},
    };
    for (const Case &c : cases) {
        VEXAlertView::Properties properties;
        // An invalid QVariant stands for a property that is left out altogether, not for one
        // passed with an empty value.
        if (c.minimum.isValid())
            properties.insert("minBtnWidth", c.minimum);
        VEXAlertView view(nullptr, VEXAlertView::Information, "T", "M", QString(), c.buttons,
                          QDialogButtonBox::NoButton, properties);
        EXPECT_EQ(view.buttonWidth(), c.expected) << int(c.buttons.toInt());
        // The number alone is not enough: it must also reach the style sheet, for example as
        // "min-width: 140px".
        EXPECT_TRUE(view.buttonBox()->styleSheet().contains(QStringLiteral("min-width: %1px").arg(c.expected)));
    }
}

TEST_F(Alert, LongTextWidensOneOrTwoButtonsUpTo180)
{
    // A text between 140 and 180 pixels wide sets the width; a longer one caps it at 180.
    VEXAlertView probe(nullptr, VEXAlertView::Information, "T", "M", QString(), QDialogButtonBox::Ok);
    QPushButton *ok = probe.buttonBox()->button(QDialogButtonBox::Ok);
    QString medium = "OK";
    // Adds one letter at a time until the text measures more than 150 pixels, so the sample lands
    // between the floor of 140 and the cap of 180 in the font really used. The assertion below
    // stops the test if a single wide letter jumped past the cap.
    while (ok->fontMetrics().size(Qt::TextShowMnemonic, medium).width() <= 150)
        medium += "x";
    const int mediumWidth = ok->fontMetrics().size(Qt::TextShowMnemonic, medium).width();
    ASSERT_LT(mediumWidth, 180);

    VEXAlertView::Properties none;
    for (const auto &[text, expected] :
         {std::pair<QString, int>{medium, mediumWidth}, std::pair<QString, int>{QString(80, 'W'), 180}}) {
        Translator translator;
        translator.table().insert("OK", text);
        // The button text has to change through translation, since the constructor takes only
        // button flags here. The translator is installed just around the construction, so the text
        // must be looked up there and later views do not see it.
        QCoreApplication::installTranslator(&translator);
        VEXAlertView view(nullptr, VEXAlertView::Information, "T", "M", QString(), QDialogButtonBox::Ok);
        QCoreApplication::removeTranslator(&translator);
        EXPECT_EQ(view.buttonWidth(), expected);
    }
}

TEST_F(Alert, NamedButtonsKeepTheWidthOfTheStandardTexts)
{
    // Eighty letters would reach the cap of 180 if they were measured, as in the test above. The
    // expected 140 shows that a caller's own button names do not take part in the width, although
    // they are shown in full.
    const NamedButtons named{{QDialogButtonBox::Ok, QString(80, 'W')}, {QDialogButtonBox::Cancel, "Stop"}};
    VEXAlertView view(nullptr, VEXAlertView::Question, "T", "M", QString(), named);
    EXPECT_EQ(view.buttonWidth(), 140);
    EXPECT_EQ(view.buttonBox()->button(QDialogButtonBox::Ok)->text(), QString(80, 'W'));
    EXPECT_EQ(view.buttonBox()->button(QDialogButtonBox::Cancel)->text(), "Stop");
}

TEST_F(Alert, TitleDecidesCaptionAndLineAndTheCloseButtonNeverShows)
{
    VEXAlertView titled(nullptr, VEXAlertView::Warning, "Title", "M", QString(), QDialogButtonBox::Ok);
    EXPECT_TRUE(titled.getHasCaption());
    EXPECT_TRUE(titled.getHasHLine());
    EXPECT_FALSE(titled.getHasCloseButton());
    EXPECT_EQ(titled.windowTitle(), "Title");

    // An empty title removes the caption and the line together and leaves a frameless window, here
    // at the plain width of 410.
    VEXAlertView bare(nullptr, VEXAlertView::Warning, "", "M", QString(), QDialogButtonBox::Ok);
    EXPECT_FALSE(bare.getHasCaption());
    EXPECT_FALSE(bare.getHasHLine());
    EXPECT_TRUE(bare.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(bare.width(), 410);
}

TEST_F(Alert, ButtonsGetTheirTextsAndTheDefaultIsTheOnlyDefault)
{
    VEXAlertView view(nullptr, VEXAlertView::Question, "T", "M", QString(),
                      QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::YesToAll, QDialogButtonBox::No);
    // YesToAll is asked for but not counted, so three flags give a count of 2.
    EXPECT_EQ(view.buttonCount(), 2);
    EXPECT_EQ(view.buttonBox()->button(QDialogButtonBox::Yes)->text(), "Yes");
    EXPECT_TRUE(view.buttonBox()->button(QDialogButtonBox::No)->isDefault());
    EXPECT_FALSE(view.buttonBox()->button(QDialogButtonBox::Yes)->isDefault());
    // Qt turns autoDefault on for push buttons inside a dialog, and such a button takes over the
    // Enter key when it gets the focus. It has to be off for No to stay the only default.
    EXPECT_FALSE(view.buttonBox()->button(QDialogButtonBox::Yes)->autoDefault());
}

TEST_F(Alert, PressedButtonIsTheAnswerAndTheCheckBoxStateComesBack)
{
    // The static call below returns only when its box is closed, so the answer must be arranged
    // first: the hook registers a handler that ticks the check box and presses Cancel once the box
    // is shown.
    VEXAlertView::setRunHook([](VEXAlertView *view) {
        vextest::whenModalShown<VEXAlertView>([](VEXAlertView *shown) {
            shown->checkBox()->setChecked(true);
            shown->buttonBox()->button(QDialogButtonBox::Cancel)->click();
        });
        Q_UNUSED(view);
    });
    const VEXAlertView::Result result =
        VEXAlertView::warning(nullptr, "T", "M", "Do not ask again", QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(result.button, QDialogButtonBox::Cancel);
    EXPECT_TRUE(result.isChecked);

    // Replaces the first hook, whose handler relies on a check box. This box gets an empty check
    // box text, and isChecked must then come back false.
    VEXAlertView::setRunHook([](VEXAlertView *) {
        vextest::whenModalShown<VEXAlertView>(
            [](VEXAlertView *shown) { shown->buttonBox()->button(QDialogButtonBox::Ok)->click(); });
    });
    const VEXAlertView::Result without = VEXAlertView::information(nullptr, "T", "M", QString(), QDialogButtonBox::Ok);
    EXPECT_EQ(without.button, QDialogButtonBox::Ok);
    EXPECT_FALSE(without.isChecked);
}

TEST_F(Alert, EscapeClosesUnlessDisabledAndEveryPropertyBecomesDynamic)
{
    struct Case
    {
        QVariant disableEsc;
        bool staysOpen;
    };
    // Only a boolean true disables the key; a text or a number does not.
    for (const Case &c : {Case{false, false}, Case{true, true}, Case{QStringLiteral("true"), false}, Case{1, false}}) {
        // The handlers write these locals by reference, which works because question() does not
        // return before the box has closed.
        bool openAfterEscape = false;
        QVariant altF4;
        VEXAlertView::setRunHook([&](VEXAlertView *) {
            vextest::whenModalShown<VEXAlertView>([&](VEXAlertView *shown) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                // sendEvent delivers the key before it returns, so the visibility read on the next
                // line already shows what Escape did.
                QApplication::sendEvent(shown, &escape);
                openAfterEscape = shown->isVisible();
                altF4 = shown->property("disableAltF4");
                // When Escape was ignored, nothing else would close the box and question() would
                // not return. Ending it with Ok also gives this path an answer that differs from
                // the one Escape gives.
                if (shown->isVisible())
                    shown->done(QDialogButtonBox::Ok);
            });
        });
        const auto answer = VEXAlertView::question(nullptr, "T", "M", QDialogButtonBox::Ok, QDialogButtonBox::Ok, {},
                                                   {{AlertKeyDisableEsc, c.disableEsc}, {AlertKeyDisableAltF4, true}});
        EXPECT_EQ(openAfterEscape, c.staysOpen);
        EXPECT_EQ(altF4, QVariant(true));
        // Closing by Escape yields NoButton, not the default button: {false, false} ends with
        // NoButton and {true, true} with the Ok passed to done().
        EXPECT_EQ(answer, c.staysOpen ? QDialogButtonBox::Ok : QDialogButtonBox::NoButton);
    }
}

TEST_F(Alert, TimeoutPressesTheDefaultButtonAndLogsTheSeconds)
{
    // Created before the box opens, so that the lines logged during the call are there to be found
    // afterwards.
    vextest::LogSink sink;
    QElapsedTimer clock;
    clock.start();
    // No hook is set, so only the timeout of 300 milliseconds can end this call. Cancel is the
    // default here, which tells a press of the default from a press of Ok.
    const auto answer = VEXAlertView::information(nullptr, "T", "M", QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                                  QDialogButtonBox::Cancel, 300);
    EXPECT_EQ(answer, QDialogButtonBox::Cancel);
    // The bound sits 50 ms under the timeout because Qt's coarse timers may fire slightly early.
    // The log line gives the same time in seconds: 300 becomes 0.300000.
    EXPECT_GE(clock.elapsed(), 250);
    const auto lines = vextest::LogSink::find("alert-view", "auto close alert view after 0.300000 seconds");
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(vextest::LogSink::find("alert-view", "UI: [ALERT] M").size(), 1);

    VEXAlertView unarmed(nullptr, VEXAlertView::Information, "T", "M", QString(), QDialogButtonBox::Ok);
    // nullopt means no timeout at all, so nothing may be armed; it is not the same as a timeout of
    // zero.
    unarmed.delayAutoClick(std::nullopt, QDialogButtonBox::Ok);
    EXPECT_FALSE(unarmed.autoClickArmed());
}

TEST_F(Alert, AutomaticPressAfterTheViewIsGoneDoesNothing)
{
    auto *view = new VEXAlertView(nullptr, VEXAlertView::Information, "T", "M", QString(), QDialogButtonBox::Ok);
    view->delayAutoClick(10, QDialogButtonBox::Ok);
    QTest::qWait(50);
    delete view;
    // Runs the event loop once more after the delete, so that anything still queued for the view
    // would be delivered now. Getting past this wait is the whole check.
    QTest::qWait(50);
    SUCCEED();
}

TEST_F(Alert, NameFormAddsTheQuestionMarkAndElidesLongNames)
{
    // This constructor takes message and name apart. The mark goes to the name alone: "Scene 1"
    // becomes "Scene 1?" while the message stays as passed, and the next view shows that quotes in
    // either text survive.
    VEXAlertView shortName(VEXAlertView::Question, "T", "Delete the scene", "Scene 1", nullptr, QDialogButtonBox::Ok);
    EXPECT_EQ(shortName.messageLabel()->text(), "Delete the scene");
    EXPECT_EQ(shortName.nameLabel()->text(), "Scene 1?");
    EXPECT_FALSE(shortName.nameLabel()->isHidden());

    VEXAlertView quoted(VEXAlertView::Question, "T", "Delete 'Scene 1'", "'Scene 2'", nullptr, QDialogButtonBox::Ok);
    EXPECT_EQ(quoted.messageLabel()->text(), "Delete 'Scene 1'");
    EXPECT_EQ(quoted.nameLabel()->text(), "'Scene 2'?");

    VEXAlertView longName(VEXAlertView::Question, "T", "Remove", QString(200, 'n'), nullptr, QDialogButtonBox::Ok);
    const QString shown = longName.nameLabel()->text();
    // The mark is added after the shortening, so it follows the ellipsis and is not cut off with
    // the rest of the name.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…?"))) << shown.toStdString();
    // The shortened name and its question mark together must fit 360 pixels, with a tolerance of
    // 2.
    EXPECT_LE(QFontMetrics(longName.nameLabel()->font()).horizontalAdvance(shown), 360 + 2);
}

TEST_F(Alert, OnlyHttpAndHttpsLinksAreOpened)
{
    struct Case
    {
        const char *link;
        bool opened;
    };
    // The last entry has a web scheme but no host, and is refused just like the other schemes.
    for (const Case &c : {Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                          Case{"vexil://settings", false}, Case{"http://", false}}) {
        EXPECT_EQ(vex::ui::openAlertLink(c.link), c.opened) << c.link;
    }
}

TEST_F(Alert, LinksGoToTheCallerWhenTheViewHandlesThem)
{
    VEXAlertView view(nullptr, VEXAlertView::Information, "T", "<a href=\"https://example.invalid/x\">x</a>", QString(),
                      QDialogButtonBox::Ok, QDialogButtonBox::NoButton, {{"disableExtralLink", true}});
    QSignalSpy links(&view, &VEXAlertView::contentlinkActivated);
    // QLabel emits linkActivated only while openExternalLinks is off; with it on, the label would
    // open the link itself and the caller would hear nothing.
    EXPECT_FALSE(view.messageLabel()->openExternalLinks());
    // Emitting the label's signal directly replaces a mouse click on the rendered text. The view
    // has to pass the link on once and unchanged.
    emit view.messageLabel()->linkActivated("https://example.invalid/x");
    ASSERT_EQ(links.count(), 1);
    EXPECT_EQ(links.first().first().toString(), "https://example.invalid/x");
}

TEST_F(Alert, ErrorBlockShowsServerTextAsPlainTextOnly)
{
    int called = 0;
    VEXAlertView view(nullptr, VEXAlertView::Warning, "T", "M", QString(), QDialogButtonBox::Ok);
    // The code and the user text carry markup on purpose. The callback accepts whatever arguments
    // it is given, as this test looks only at the labels.
    view.addErrorBlock("T", "M", "<b>E42</b>", "<img src=x>", [&called](auto...) { ++called; });
    auto *code = view.findChild<QLabel *>("errMsgErrorCodeLabel");
    auto *user = view.findChild<QLabel *>("errMsgUserIdLabel");
    ASSERT_NE(code, nullptr);
    ASSERT_NE(user, nullptr);
    // Qt's automatic format would render a string with tags as rich text. Plain text keeps
    // "<b>E42</b>" readable as it came and keeps "<img src=x>" from being treated as an image.
    EXPECT_EQ(code->textFormat(), Qt::PlainText);
    EXPECT_EQ(user->textFormat(), Qt::PlainText);
    EXPECT_TRUE(code->text().contains("<b>E42</b>"));
    auto *time = view.findChild<QLabel *>("errMsgCurrentTimeLabel");
    ASSERT_NE(time, nullptr);
    // The label must parse as a whole as an ISO date, so it can hold no words before or after the
    // time.
    EXPECT_TRUE(QDateTime::fromString(time->text(), Qt::ISODate).isValid()) << time->text().toStdString();

    VEXAlertView bare(nullptr, VEXAlertView::Warning, "T", "M", QString(), QDialogButtonBox::Ok);
    // For an empty code or user the label is not created at all, rather than created and hidden,
    // so findChild gives null. The guide and the contact button do not depend on either value.
    bare.addErrorBlock("T", "M", "", "", {});
    EXPECT_EQ(bare.findChild<QLabel *>("errMsgErrorCodeLabel"), nullptr);
    EXPECT_EQ(bare.findChild<QLabel *>("errMsgUserIdLabel"), nullptr);
    ASSERT_NE(bare.findChild<QLabel *>("errMsgGuideLabel"), nullptr);
    EXPECT_NE(bare.findChild<ContactUsButton *>(), nullptr);
    // One guide text, with or without a code.
    EXPECT_EQ(view.findChild<QLabel *>("errMsgGuideLabel")->text(), "Alert.ErrorMessage.Guide");
    EXPECT_EQ(bare.findChild<QLabel *>("errMsgGuideLabel")->text(), "Alert.ErrorMessage.Guide");
}

TEST_F(Alert, ErrorBoxWithoutCodeOrUserShowsTheTimeTheGuideAndTheLink)
{
    QStringList shownTexts;
    QString guideText;
    bool guideVisible = false;
    bool linkVisible = false;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vextest::whenModalShown<VEXAlertView>([&](VEXAlertView *shown) {
            const QFrame *block = shown->findChild<QFrame *>("errMsgErrorContainer");
            const QLabel *guide = shown->findChild<QLabel *>("errMsgGuideLabel");
            // An ASSERT would leave only this lambda, with the box still open and errorMessage()
            // still waiting. So the failure is recorded, the box is closed by hand, and the null
            // pointers are not used further down.
            if (!block || !guide) {
                ADD_FAILURE() << "the error block is missing";
                shown->done(0);
                return;
            }
            // Labels count as visible only while the box is on screen, so the names are gathered
            // here and compared after the call has returned.
            for (const QLabel *label : block->findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty())
                    shownTexts << label->objectName();
            guideText = guide->text();
            guideVisible = guide->isVisible();
            linkVisible = shown->findChild<ContactUsButton *>()->isVisible();
            // Waiting runs the event loop, which lets the window finish painting before the screen
            // is grabbed. The picture is saved but not compared with anything.
            QTest::qWait(200);
            QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QStringLiteral(VEX_SCREENSHOT_DIR "/alert-error-without-code.png"));
            QTest::mouseClick(shown->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    });
    const auto answer = VEXAlertView::errorMessage(nullptr, "Error", "The request failed.", QString(), QString(), {},
                                                   QDialogButtonBox::Ok);
    EXPECT_EQ(answer, QDialogButtonBox::Ok);
    // The expected list is alphabetical, so sorting makes the check independent of the order in
    // which findChildren meets the labels.
    shownTexts.sort();
    // The time, the guide and the link's own text: no code and no user line.
    EXPECT_EQ(shownTexts, QStringList({"errMsgContactUsButtonText", "errMsgCurrentTimeLabel", "errMsgGuideLabel"}));
    EXPECT_EQ(guideText, "Alert.ErrorMessage.Guide");
    EXPECT_TRUE(guideVisible);
    EXPECT_TRUE(linkVisible);
}

TEST_F(Alert, ContactUsClosesOneButtonBoxesBeforeTheCallbackAndKeepsTwoButtonBoxesOpen)
{
    struct Case
    {
        Buttons buttons;
        bool closes;
    };
    // With Ok alone, the contact link closes the box; with Ok and Cancel, the box stays up and the
    // handler below has to close it.
    for (const Case &c :
         {Case{QDialogButtonBox::Ok, true}, Case{QDialogButtonBox::Ok | QDialogButtonBox::Cancel, false}}) {
        QStringList order;
        QString gotCode;
        VEXAlertView::setRunHook([&](VEXAlertView *) {
            vextest::whenModalShown<VEXAlertView>([&](VEXAlertView *shown) {
                auto *link = shown->findChild<ContactUsButton *>();
                QTest::mouseClick(link, Qt::LeftButton);
                // This entry is added as soon as the click returns. Since it must come first in
                // the list, the callback may not run inside the click, whether the box closes or
                // stays open.
                order << (shown->isVisible() ? "open" : "closed");
                if (shown->isVisible()) {
                    // Gives the waiting callback time to run while the two-button box is still
                    // open, before done() ends it.
                    QTest::qWait(50);
                    shown->done(QDialogButtonBox::Cancel);
                }
            });
        });
        const auto answer = VEXAlertView::errorMessage(
            nullptr, "T", "M", "E42", "u-1",
            [&](QString, QString, QString code, QString, QString) {
                order << "callback";
                gotCode = code;
            },
            c.buttons);
        // With one button the box may be gone, and errorMessage() back, before the callback
        // arrives. Waiting for the second entry also keeps the locals it writes to alive until it
        // has run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, 5000));
        EXPECT_EQ(order.first(), c.closes ? "closed" : "open");
        EXPECT_EQ(gotCode, "E42");
        // A box closed by the link answers NoButton, so the caller can tell it from a press of Ok;
        // Cancel is simply the value given to done() above.
        EXPECT_EQ(answer, c.closes ? QDialogButtonBox::NoButton : QDialogButtonBox::Cancel);
    }
}

TEST_F(Alert, ContactUsReleaseOutsideDoesNotClick)
{
    ContactUsButton button("Contact us");
    button.resize(100, 20);
    button.show();
    QSignalSpy clicked(&button, &ContactUsButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.property("pressed"), QVariant(true));
    // The button is 100 wide, so x = 300 is well outside. Such a release must clear the "pressed"
    // property without counting as a click.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(300, 10));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(button.property("pressed"), QVariant(false));
    // A normal click afterwards still counts exactly once, so the abandoned press left nothing
    // behind.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(Alert, CountDownShowsWholeSecondsAndPressesTheDefaultAfterAnExtraSecond)
{
    int firstSeconds = -1;
    int lastSeconds = -1;
    // The painter can delete itself before the box finishes; a QPointer turns null then, where a
    // plain pointer would dangle.
    QPointer<CountDownLabel> painter;
    VEXAlertView::setRunHook([&](VEXAlertView *view) {
        painter = view->findChild<CountDownLabel *>();
        if (painter)
            firstSeconds = painter->lastSeconds();
        // The last number has to be read as the box finishes, because the view and its painter are
        // out of reach once the static call has returned.
        QObject::connect(view, &QDialog::finished, view, [&]() {
            if (painter)
                lastSeconds = painter->lastSeconds();
        });
        // The handler ticks the check box but presses nothing, so the answer can come only from
        // the count-down, and the tick must still be reported with it.
        vextest::whenModalShown<VEXAlertView>([](VEXAlertView *shown) { shown->checkBox()->setChecked(true); });
    });
    QElapsedTimer clock;
    clock.start();
    const auto result = VEXAlertView::questionWithCountdownView(
        nullptr, "Go live", "Going live in", "Remember",
        {{QDialogButtonBox::Ok, "Go"}, {QDialogButtonBox::Cancel, "Wait"}}, QDialogButtonBox::Ok, 1000);
    EXPECT_EQ(firstSeconds, 1);
    // One second of count-down plus the extra second makes about 2000 ms; the bound leaves 200 ms
    // of slack and still rules out a press after the first second.
    EXPECT_GE(clock.elapsed(), 1800);
    EXPECT_EQ(result.button, QDialogButtonBox::Ok);
    EXPECT_TRUE(result.isChecked);
    // The painter ends itself after its last frame, before the press.
    EXPECT_TRUE(painter.isNull() || lastSeconds == 0);
}

TEST_F(Alert, CountDownOfTenSecondsStartsAtTenAndEndsAtZero)
{
    QLabel label;
    label.resize(44, 44);
    CountDownLabel *painter = CountDownLabel::start(&label, QFont(), 10000, Qt::white, Qt::gray, Qt::yellow);
    ASSERT_NE(painter, nullptr);
    // start() paints the first frame itself, so ten seconds, one tick and a picture on the label
    // are there before any timer has run.
    EXPECT_EQ(painter->lastSeconds(), 10);
    EXPECT_EQ(painter->ticks(), 1);
    EXPECT_FALSE(label.pixmap().isNull());
    int ticks = 1;
    QPointer<CountDownLabel> alive(painter);
    // Calling paint() directly avoids a ten-second wait. The first frame came from start(), so 99
    // calls make 100 frames, which is 100 ms of the 10000 for each.
    while (alive && ticks < 100) {
        painter->paint();
        ++ticks;
    }
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(painter->lastSeconds(), 0);
    EXPECT_EQ(ticks, 100);
    // The painter ends itself by a deferred delete, which is why it is still alive just above. No
    // event loop runs here, so the delete has to be carried out explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(Alert, DualOutputReportsTheSecondOptionOnlyWhenChosen)
{
    for (bool chooseSecond : {false, true}) {
        VEXAlertView::setRunHook([chooseSecond](VEXAlertView *) {
            vextest::whenModalShown<VEXAlertView>([chooseSecond](VEXAlertView *shown) {
                auto *second = shown->findChild<VEXRadioButton *>("secondOption");
                if (chooseSecond)
                    QTest::mouseClick(second, Qt::LeftButton);
                shown->buttonBox()->button(QDialogButtonBox::Ok)->click();
            });
        });
        // Starts as the opposite of the expected result, so the test fails if the call leaves this
        // output untouched in either case.
        bool secondChosen = !chooseSecond;
        const auto answer = VEXAlertView::dualOutputApplyResolutionWarn(
            nullptr, "Resolution", "Apply to", {{QDialogButtonBox::Ok, "Apply"}, {QDialogButtonBox::Cancel, "Cancel"}},
            "Horizontal only", "Both outputs", secondChosen);
        EXPECT_EQ(answer, QDialogButtonBox::Ok);
        EXPECT_EQ(secondChosen, chooseSecond);
    }
}

// A notice that names an address keeps each word whole on its line: the box widens for a word longer than its
// line, within the screen, and keeps its own width for plain sentences.
TEST_F(Alert, AWordLongerThanTheLineWidensTheBoxInsteadOfBreakingInsideIt)
{
    const QString sentence = QStringLiteral("The page cannot be shown: no web browser on this computer opens it.");
    struct Case
    {
        const char *name;
        QString message;
        bool wider;
    };
    // The plain sentence has only words that fit and must stay at 410. The other two add one long
    // word without spaces, an address after a line break and a folder path.
    const Case cases[] = {
        {"sentence", sentence, false},
        {"address", sentence + QStringLiteral("\nhttp://127.0.0.1:41235/vexil/help/user-guide/getting-started.html"),
         true},
        {"path",
         QStringLiteral("The folder cannot be shown. You find it at:\n/home/someone/.config/VexilRazeStudio/"
                        "basic/profiles/Untitled/recordings"),
         true},
    };
    // The available area leaves out panels and task bars, where the platform reports them.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VEXAlertView view(nullptr, VEXAlertView::Warning, QStringLiteral("Notice"), c.message, QString(),
                          QDialogButtonBox::Ok);
        view.show();
        // The width is compared only after the window is exposed and a further 100 ms have passed,
        // so that late layout changes are included.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QTest::qWait(100);
        if (c.wider)
            EXPECT_GT(view.width(), 410);
        else
            EXPECT_EQ(view.width(), 410);
        EXPECT_LE(view.width(), screen.width());
        QLabel *label = view.messageLabel();
        const QFontMetrics metrics(label->font());
        // Splitting at any white space, line breaks included, leaves the units that may not be
        // broken. Each is measured in the label's own font against the area inside its margins,
        // since that is where the text is drawn.
        for (const QString &word : c.message.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            EXPECT_LE(metrics.horizontalAdvance(word), label->contentsRect().width())
                << word.toStdString() << " is broken inside itself";
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral(VEX_SCREENSHOT_DIR "/alert-long-word-%1.png").arg(QLatin1String(c.name)));
    }
}
