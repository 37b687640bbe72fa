// The name dialog as a user answers it: the trimmed name on OK, nothing changed on
// Cancel, the length limit, and the option form's check box.
#include <NameDialog.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers the name dialog once it is the active modal window.
void whenOpen(std::function<void(NameDialog *)> answer)
{
    // Call this before opening the dialog: the asking call blocks in the dialog's own event loop,
    // where only events such as this timer's ticks still run. The application is the parent, so
    // the timer outlives the calling function.
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto *dialog = qobject_cast<NameDialog *>(QApplication::activeModalWidget());
        // No modal window yet, one of another type or one not yet visible: try again at the next
        // tick.
        if (!dialog || !dialog->isVisible())
            return;
        // One call answers one dialog. The timer's own slot is running here, so the deletion is
        // left to the event loop.
        poll->deleteLater();
        answer(dialog);
    });
    poll->start(20);
}

void screenshot(QWidget *widget, const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
}

} // namespace

// Three dialogs in a row share one name variable, so each check also shows what the dialog before
// it left there.
TEST(NameDialog, OkGivesTheNameTrimmedOfBlanksAndTabsAndCancelChangesNothing)
{
    std::string name = "unchanged";
    whenOpen([](NameDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Scene"));
        EXPECT_EQ(dialog->label->text(), QStringLiteral("Please enter the name of the scene"));
        EXPECT_FALSE(dialog->checkbox->isVisible()) << "the plain form has no option";
        EXPECT_EQ(dialog->userText->selectedText(), QStringLiteral("Scene 2")) << "the offer is selected";
        dialog->userText->clear();
        QTest::keyClicks(dialog->userText, QStringLiteral("  My  Scene\t"));
        screenshot(dialog, "name-dialog");
        // Return goes to the text field, as a user would press it, and has to end the dialog as
        // OK.
        QTest::keyClick(dialog->userText, Qt::Key_Return);
    });
    ASSERT_TRUE(NameDialog::AskForName(nullptr, QStringLiteral("Add Scene"),
                                       QStringLiteral("Please enter the name of the scene"), name,
                                       QStringLiteral("Scene 2")));
    EXPECT_EQ(name, "My  Scene") << "inner blanks stay";

    whenOpen([](NameDialog *dialog) {
        dialog->userText->setText(QStringLiteral("Other"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(NameDialog::AskForName(nullptr, QStringLiteral("Add Scene"), QString(), name));
    // The text "Other" was in the field when Escape came, yet the earlier result stays.
    EXPECT_EQ(name, "My  Scene");

    // A line break is no blank: it stays in the name (judging it is the caller's job).
    whenOpen([](NameDialog *dialog) {
        // Trimming takes the blank and the tab in front and the blank at the end, then stops at
        // the line break, which leaves "A\n".
        dialog->userText->setText(QStringLiteral(" \tA\n "));
        dialog->accept();
    });
    ASSERT_TRUE(NameDialog::AskForName(nullptr, QString(), QString(), name));
    EXPECT_EQ(name, "A\n");
}

TEST(NameDialog, TheLengthLimitFallsBackTo170OutsideItsRange)
{
    struct Case
    {
        int maxSize;
        int limit;
    };
    // 0 and -5 lie below the range and 40000 above it, so all three give 170; 12 and 32767 are
    // taken as they are.
    for (const Case &c : {Case{0, 170}, Case{-5, 170}, Case{40000, 170}, Case{32767, 32767}, Case{12, 12}}) {
        // No limit is -1, so the check also fails if the dialog never opened.
        int seen = -1;
        std::string name;
        whenOpen([&seen](NameDialog *dialog) {
            seen = dialog->userText->maxLength();
            dialog->reject();
        });
        NameDialog::AskForName(nullptr, QString(), QString(), name, QString(), c.maxSize);
        EXPECT_EQ(seen, c.limit) << c.maxSize;
    }
}

TEST(NameDialog, TheOptionFormReturnsTheBoxsState)
{
    std::string name;
    // Goes in as the box's first state and comes back as its last one.
    bool option = true;
    whenOpen([](NameDialog *dialog) {
        EXPECT_TRUE(dialog->checkbox->isVisible());
        EXPECT_EQ(dialog->checkbox->text(), QStringLiteral("Also for the vertical canvas"));
        EXPECT_TRUE(dialog->checkbox->isChecked());
        EXPECT_TRUE(dialog->userText->selectedText().isEmpty()) << "the option form does not select";
        EXPECT_EQ(dialog->userText->maxLength(), 170);
        // Four pixels from the left at half height hits the box itself; the centre of the widget
        // could lie beyond its label.
        QTest::mouseClick(dialog->checkbox, Qt::LeftButton, Qt::NoModifier, QPoint(4, dialog->checkbox->height() / 2));
        screenshot(dialog, "name-dialog-option");
        dialog->accept();
    });
    ASSERT_TRUE(NameDialog::AskForNameWithOption(nullptr, QStringLiteral("Rename"), QStringLiteral("Name"), name,
                                                 QStringLiteral("Also for the vertical canvas"), option,
                                                 QStringLiteral(" Group ")));
    // The offered " Group " was accepted unedited, so trimming applies to the offer as well as to
    // typed text.
    EXPECT_EQ(name, "Group");
    EXPECT_FALSE(option);

    // Cancel leaves both outputs alone.
    whenOpen([](NameDialog *dialog) {
        // The option is false by now, so ticking the box before the cancel would show up if the
        // state were copied back.
        dialog->checkbox->setChecked(true);
        dialog->reject();
    });
    EXPECT_FALSE(NameDialog::AskForNameWithOption(nullptr, QString(), QString(), name, QString(), option));
    EXPECT_EQ(name, "Group");
    EXPECT_FALSE(option);
}
