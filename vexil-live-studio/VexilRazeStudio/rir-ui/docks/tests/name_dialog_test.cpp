// The name dialog driven as a user would: typing, the OK and Cancel buttons, the length
// limits, the trimming of spaces and tabs, and the option form's check box.
#include <VEXCheckBox.h>
#include <VEXDialogButtonBox.h>
#include <VEXNameDialog.h>
#include <vex-modal-answer.h>
#include <vex-test-x11.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// Draws the widget into an image through its own paint code, so no visible screen is needed. A
// picture that cannot be written fails the test without ending it.
void screenshot(QWidget *widget, const QString &name)
{
    // Saving an image does not create missing folders.
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-docks_%1.png").arg(name)));
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A part of the form (the title bar above it has names of its own).
template <typename T> T *part(VEXNameDialog *dialog, const char *name)
{
    // Searching from the content keeps a title bar widget of the same name out of the result. A
    // part that is missing is reported under its name.
    T *found = dialog->content()->findChild<T *>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// The button is found by its role in the box, so the tests do not depend on the label it shows.
QPushButton *button(VEXNameDialog *dialog, QDialogButtonBox::StandardButton which)
{
    return part<VEXDialogButtonBox>(dialog, "buttonBox")->button(which);
}

// Runs ask while the next name dialog is answered by the step; the step ran once.
bool answered(const std::function<void(VEXNameDialog *)> &step, const std::function<bool()> &ask)
{
    int seen = 0;
    // The step has to be armed before ask runs, because ask comes back only after the dialog has
    // been answered.
    vex::test::answerNextModal<VEXNameDialog>(step, &seen);
    const bool result = ask();
    // A call that returned without opening a dialog leaves the count at 0 and fails here.
    EXPECT_EQ(seen, 1);
    return result;
}

} // namespace

TEST(NameDialog, TypedNamesAreHeldToTheLimitAndLoseOnlyOuterSpacesAndTabs)
{
    // One run of the plain form: offered is the text the field opens with, typed replaces it
    // unless empty, and stored is the expected result as UTF-8 bytes.
    struct Case
    {
        const char *name;
        QString offered;
        QString typed;
        int maxSize;
        std::string stored;
    };
    // The limit is held between 1 and 100: a size of 0 keeps "a" of "abc", and a size of 500 keeps
    // 100 of the 150 typed letters. The last row starts with U+00A0, which QString::trimmed()
    // would take off as a space; here it stays, and so does the plain space behind it.
    const Case cases[] = {
        {"at most one character", {}, QStringLiteral("abc"), 0, "a"},
        {"at most a hundred", {}, QString(150, QLatin1Char('x')), 500, std::string(100, 'x')},
        {"outer spaces and tabs", QStringLiteral("  name\t "), {}, 20, "name"},
        {"inner blanks stay", QStringLiteral("\tmy  scene "), {}, 20, "my  scene"},
        {"a no-break space stays", QString(QChar(0xa0)) + QStringLiteral(" name"), {}, 20, "\xc2\xa0 name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A starting value that no row expects shows whether the call wrote a result.
        std::string stored = "before";
        const bool accepted = answered(
            [&](VEXNameDialog *dialog) {
                // isHidden() tells whether the part itself was hidden, whatever the state of its
                // parents.
                EXPECT_TRUE(part<QWidget>(dialog, "optionWidget")->isHidden());
                EXPECT_EQ(part<QLabel>(dialog, "titleLabel")->text(), QStringLiteral("Name the scene"));
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add scene"));
                // The field opens with the blanks still in it: "  name\t " has 8 characters, fits
                // in 20 and is shown whole. They are gone only from the stored result.
                EXPECT_EQ(dialog->userText->text(), c.offered.left(std::clamp(c.maxSize, 1, 100)));
                if (!c.typed.isEmpty()) {
                    dialog->userText->clear();
                    // Sent key by key, so the field's limit acts on each character as it does for
                    // a user.
                    QTest::keyClicks(dialog->userText, c.typed);
                }
                if (c.maxSize == 0)
                    screenshot(dialog, QStringLiteral("name-dialog"));
                click(button(dialog, QDialogButtonBox::Ok));
            },
            [&] {
                return VEXNameDialog::AskForName(nullptr, QStringLiteral("Add scene"), QStringLiteral("Name the scene"),
                                                 stored, c.offered, c.maxSize);
            });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(stored, c.stored);
    }
}

TEST(NameDialog, CancellingLeavesTheNameAsItWas)
{
    // The outer blanks would be lost if cancelling still trimmed the old name and wrote it back.
    std::string stored = "  kept\t";
    bool option = true;
    const auto cancel = [](VEXNameDialog *dialog) {
        QTest::keyClicks(dialog->userText, QStringLiteral("other"));
        click(button(dialog, QDialogButtonBox::Cancel));
    };
    EXPECT_FALSE(answered(cancel, [&] {
        return VEXNameDialog::AskForName(nullptr, QStringLiteral("Rename"), QStringLiteral("Name"), stored);
    }));
    EXPECT_FALSE(answered(cancel, [&] {
        return VEXNameDialog::AskForNameWithOption(nullptr, QStringLiteral("Rename"), QStringLiteral("Name"), stored,
                                                   QStringLiteral("Keep"), option);
    }));
    EXPECT_EQ(stored, "  kept\t");
    EXPECT_TRUE(option);
}

TEST(NameDialog, TheOptionFormOpensWithTheBoxAsGivenAndReturnsItsState)
{
    std::string stored;
    // Starts true and must end false, so the result cannot be mistaken for the value passed in.
    bool option = true;
    const bool accepted = answered(
        [](VEXNameDialog *dialog) {
            auto *box = part<VEXCheckBox>(dialog, "optionCheckBox");
            EXPECT_TRUE(dialog->property("option").toBool());
            EXPECT_FALSE(part<QWidget>(dialog, "optionWidget")->isHidden());
            EXPECT_EQ(box->text(), QStringLiteral("Also for the vertical canvas"));
            EXPECT_TRUE(box->isChecked());
            // The call below gives no size, so this is the length the option form uses by itself;
            // it is not held to the hundred of the plain form.
            EXPECT_EQ(dialog->userText->maxLength(), 170);
            EXPECT_EQ(dialog->height(), 274);
            EXPECT_EQ(button(dialog, QDialogButtonBox::Ok)->objectName(), QStringLiteral("Ok"));
            EXPECT_EQ(button(dialog, QDialogButtonBox::Cancel)->objectName(), QStringLiteral("Cancel"));
            // The field is focused when the dialog shows; leaving it marks the editing finished.
            EXPECT_EQ(dialog->userText->property("status").toString(), QStringLiteral("editing"));
            // Focus moves between widgets only in the active window (a loaded machine activates it late).
            QApplication::setActiveWindow(dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            QTest::keyClick(dialog->userText, Qt::Key_Tab);
            // Polled, since the status may change some time after the key. The text behind the
            // check is built only on failure and then shows the status reached.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return dialog->userText->property("status").toString() == QLatin1String("editingFinish"); },
                5000))
                << dialog->userText->property("status").toString().toStdString();
            click(box);
            EXPECT_FALSE(box->isChecked());
            screenshot(dialog, QStringLiteral("name-dialog-option"));
            click(button(dialog, QDialogButtonBox::Ok));
        },
        [&] {
            return VEXNameDialog::AskForNameWithOption(nullptr, QStringLiteral("Copy scene"), QStringLiteral("Name"),
                                                       stored, QStringLiteral("Also for the vertical canvas"), option,
                                                       QStringLiteral("  name\t"));
        });
    EXPECT_TRUE(accepted);
    // The offered "  name\t" was accepted unedited, so the option form trims as the plain one
    // does.
    EXPECT_EQ(stored, "name");
    EXPECT_FALSE(option);
}
