// The product's message boxes, driven as a user would: the question's buttons
// by flag, the answer and a close without one, and the confirmation form's
// name line.
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXMessageBox.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// The buttons of the next alert, then the answer given to it.
struct AlertAnswer
{
    // The hook keeps a pointer to this object, so the object must outlive the alert it answers.
    // Create it before the call that opens the box, because that call returns only once the box is
    // answered.
    explicit AlertAnswer(std::function<void(VEXAlertView *)> answer)
    {
        VEXAlertView::setRunHook([this, answer](VEXAlertView *box) {
            for (QAbstractButton *button : box->buttonBox()->buttons())
                texts << button->text();
            // A box without a name line has no such label, and the name then stays empty.
            name = box->nameLabel() ? box->nameLabel()->text() : QString();
            // A zero timer fires only from an event loop, so the hook returns first and the answer
            // reaches a box that is already running. With the box as context, the call is dropped
            // if the box is gone.
            QTimer::singleShot(0, box, [box, answer] { answer(box); });
        });
    }
    // Clears the hook whichever object set it, so only one of these should be alive at a time.
    ~AlertAnswer() { VEXAlertView::setRunHook({}); }
    QStringList texts;
    QString name;
};

} // namespace

TEST(MessageBox, AQuestionOffersTheButtonsOfItsFlagsAndReturnsTheOneClicked)
{
    struct Case
    {
        const char *name;
        QDialogButtonBox::StandardButtons buttons;
        QDialogButtonBox::StandardButton clicked;
        QStringList texts;
    };
    const Case cases[] = {
        {"yes", QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::Yes, {"Yes", "No"}},
        {"no", QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::No, {"Yes", "No"}},
        // A flag outside the table shows no button.
        {"yes to all", QDialogButtonBox::Ok | QDialogButtonBox::YesToAll, QDialogButtonBox::Ok, {"OK"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clicks the real button instead of setting a result, so the path from the button to the
        // returned flag is tested too.
        AlertAnswer alert([&](VEXAlertView *box) { box->buttonBox()->button(c.clicked)->click(); });
        EXPECT_EQ(VEXMessageBox::question(nullptr, "Title", "Really?", c.buttons, QDialogButtonBox::NoButton),
                  c.clicked);
        // Both lists are sorted before the comparison, because a button box orders its buttons by
        // the platform's layout and not by the flags. Copies are needed as the case is const.
        QStringList texts = alert.texts;
        QStringList wanted = c.texts;
        texts.sort();
        wanted.sort();
        EXPECT_EQ(texts, wanted);
    }
    // Each earlier answer has been destroyed at the end of its loop pass, so this one sets a fresh
    // hook. Closing the box without a click must give NoButton.
    AlertAnswer closed([](VEXAlertView *box) { box->close(); });
    EXPECT_EQ(VEXMessageBox::question(nullptr, "Title", "Really?", QDialogButtonBox::Yes | QDialogButtonBox::No,
                                      QDialogButtonBox::NoButton),
              QDialogButtonBox::NoButton)
        << "closed without a button";
}

TEST(MessageBox, TheConfirmationFormAsksAboutTheNameOnALineOfItsOwn)
{
    // The picture is taken before the click, since the click ends the box.
    AlertAnswer alert([](VEXAlertView *box) {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        box->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-app_message-box-confirmation.png"));
        box->buttonBox()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(VEXMessageBox::question(nullptr, "Remove", "Remove the scene", "Scene 2",
                                      QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QDialogButtonBox::Cancel),
              QDialogButtonBox::Ok);
    // Looks only for the scene's name, so the words around it on the line may change.
    EXPECT_TRUE(alert.name.contains("Scene 2")) << alert.name.toStdString();
}

TEST(MessageBox, AWarningIsRichTextOnlyWhenAskedAndOtherwiseKeepsTheLabelsOwnFormat)
{
    const struct
    {
        bool richText;
        Qt::TextFormat format;
    } cases[] = {{true, Qt::RichText}, {false, Qt::AutoText}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.richText);
        // The warning runs its own box: the test answers whichever alert is open.
        Qt::TextFormat shown = Qt::MarkdownText;
        // The timer repeats because a tick may come before the box is open; it then finds no
        // active alert and tries again 20 ms later.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<VEXAlertView *>(QApplication::activeModalWidget())) {
                // Stopped before the click, so no later tick can answer a second time.
                answer.stop();
                // Replaces the starting value, MarkdownText, which neither case expects; a box
                // whose format was never read would therefore fail the check.
                shown = box->getTextFormat();
                box->buttonBox()->button(QDialogButtonBox::Ok)->click();
            }
        });
        // Has to start before the warning is shown, because that call blocks until the timer's
        // click.
        answer.start(20);
        VEXMessageBox::warning(nullptr, "Title", "<b>Careful</b>", c.richText);
        EXPECT_EQ(shown, c.format);
    }
}
