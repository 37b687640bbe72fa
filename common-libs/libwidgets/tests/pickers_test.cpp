// The colour and font dialogs: the chosen value comes back, Cancel returns the
// fallback, the picker's buttons carry the product's names and the sizes hold.
#include "VEXColorDialogView.h"
#include "VEXFontDialogView.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Gives null both when the picker holds no button box and when the box lacks that button, so tests
// check the result before they use properties of the button.
QPushButton *pickerButton(QWidget *picker, QDialogButtonBox::StandardButton which)
{
    auto *box = picker->findChild<QDialogButtonBox *>();
    return box ? box->button(which) : nullptr;
}

} // namespace

TEST(ColorDialog, OkReturnsThePickedColourAndCancelAnInvalidOne)
{
    const struct
    {
        QDialogButtonBox::StandardButton press;
        // A default QColor is invalid, and that is the expected result of the Cancel row.
        QColor expected;
    } cases[] = {{QDialogButtonBox::Ok, QColor(10, 200, 30)}, {QDialogButtonBox::Cancel, QColor()}};
    for (const auto &c : cases) {
        // Set inside the action. It stays false if the dialog never came up, so a getColor that
        // returned without showing anything cannot pass the Cancel row by returning an invalid
        // colour.
        bool sawDialog = false;
        // The action has to be armed before getColor, which does not return until the dialog is
        // closed. The polling timer fires inside the dialog's own event loop and presses the
        // button there.
        vextest::whenModalShown<VEXColorDialogView>([&](VEXColorDialogView *dialog) {
            sawDialog = true;
            // The colour is changed in both rows, so the Cancel row proves that a picked value is
            // dropped, not merely that nothing was picked.
            dialog->setCurrentColor(QColor(10, 200, 30));
            QPushButton *button = pickerButton(dialog->colorDialog(), c.press);
            ASSERT_NE(button, nullptr);
            button->click();
        });
        const QColor chosen = VEXColorDialogView::getColor(QColor(Qt::red), nullptr, QStringLiteral("Pick"));
        EXPECT_TRUE(sawDialog);
        EXPECT_EQ(chosen.isValid(), c.expected.isValid());
        // An invalid result is compared by validity alone; the exact value matters just for the Ok
        // row.
        if (c.expected.isValid()) {
            EXPECT_EQ(chosen, c.expected);
        }
    }
}

TEST(ColorDialog, AlphaOptionIsShownAndTheParentKeepsItsCursor)
{
    QWidget parent;
    // This is the cursor that has to be back at the end. The action changes the parent's cursor to
    // the wait cursor while the dialog is open, so the last check holds only if getColor puts back
    // what the parent had at the start.
    parent.setCursor(Qt::PointingHandCursor);
    parent.show();
    bool alphaShown = false;
    bool embedded = false;
    vextest::whenModalShown<VEXColorDialogView>([&](VEXColorDialogView *dialog) {
        alphaShown = dialog->testOption(QColorDialog::ShowAlphaChannel);
        // One flag for three facts read while the dialog is open: the non-native option is set,
        // the inner picker is visible and the title arrived.
        embedded = dialog->testOption(QColorDialog::DontUseNativeDialog) && dialog->colorDialog()->isVisible() &&
                   dialog->windowTitle() == QStringLiteral("Alpha");
        dialog->setCursor(Qt::WaitCursor);
        parent.setCursor(Qt::WaitCursor);
        // Ok is pressed without touching the colour, so the initial value must come back with its
        // alpha of 100 intact.
        pickerButton(dialog->colorDialog(), QDialogButtonBox::Ok)->click();
    });
    const QColor chosen = VEXColorDialogView::getColor(QColor(1, 2, 3, 100), &parent, QStringLiteral("Alpha"),
                                                       QColorDialog::ShowAlphaChannel);
    EXPECT_TRUE(alphaShown);
    EXPECT_TRUE(embedded);
    EXPECT_EQ(chosen, QColor(1, 2, 3, 100));
    EXPECT_EQ(parent.cursor().shape(), Qt::PointingHandCursor);
}

TEST(ColorDialog, ButtonsAreNamedAndTheSizeStaysInItsBounds)
{
    VEXColorDialogView dialog(QColor(Qt::blue));
    QPushButton *ok = pickerButton(dialog.colorDialog(), QDialogButtonBox::Ok);
    QPushButton *cancel = pickerButton(dialog.colorDialog(), QDialogButtonBox::Cancel);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->objectName(), QStringLiteral("ok"));
    EXPECT_EQ(cancel->objectName(), QStringLiteral("cancel"));
    // Only the presence of the property is checked here, not its value.
    EXPECT_TRUE(ok->property("useFor").isValid());
    EXPECT_EQ(dialog.currentColor(), QColor(Qt::blue));
    // A QColorDialog is normally a window of its own. Here it must be an ordinary child widget
    // inside the view.
    EXPECT_FALSE(dialog.colorDialog()->isWindow());

    dialog.show();
    dialog.ensurePolished();
    // One request lies above the upper limits and one below the lower ones. 2000 x 2000 must end
    // at no more than 720 x 875, and 100 x 100 at no less than 478 x 425.
    for (const QSize &asked : {QSize(2000, 2000), QSize(100, 100)}) {
        dialog.resize(asked);
        EXPECT_LE(dialog.width(), 720);
        EXPECT_LE(dialog.height(), 875);
        EXPECT_GE(dialog.width(), 478);
        EXPECT_GE(dialog.height(), 425);
    }
}

TEST(ColorDialog, TheValueFieldsSitRightUnderTheColourField)
{
    VEXColorDialogView dialog(QColor(Qt::red));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Runs the event loop a little longer, so that pending layout work is done before geometries
    // are read.
    QTest::qWait(100);
    QColorDialog *picker = dialog.colorDialog();
    // The Hue, Sat, Red ... boxes sit in one panel of the picker.
    QWidget *fields = picker->findChild<QSpinBox *>();
    // Climbs from the first spin box to its ancestor that is a direct child of the picker. The
    // geometries compared below are then all in the picker's coordinates. A missing spin box
    // leaves null, which the next check catches.
    while (fields && fields->parentWidget() != picker)
        fields = fields->parentWidget();
    ASSERT_NE(fields, nullptr);
    const QRect f = fields->geometry();
    int above = -1; // lowest edge of what stands over the fields (the colour field and its luminance bar)
    for (QWidget *w : picker->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect g = w->geometry();
        // Counts a widget only if it is visible, ends above the fields and shares some columns
        // with them. Hidden widgets and those off to the side would give a false gap.
        if (w != fields && w->isVisible() && g.bottom() < f.top() && g.right() > f.left() && g.left() < f.right())
            above = std::max(above, g.bottom());
    }
    // Still -1 means that no widget qualified, and the gap below would have no meaning.
    ASSERT_GE(above, 0) << "nothing over the value fields";
    // With the fields starting at 300, a widget ending at 280 leaves 20 and passes, while one
    // ending at 270 leaves 30 and fails.
    EXPECT_LT(f.top() - above, 30) << "an empty band of " << f.top() - above << " px over the value fields";
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    // Window 0 stands for the whole screen. The picture is for people to look at; whether saving
    // worked is not checked.
    QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(VEX_SCREENSHOT_DIR "/colour-dialog.png"));
}

TEST(FontDialog, OkReturnsThePickedFontAndCancelTheInitialOne)
{
    QFont initial(QStringLiteral("DejaVu Sans"), 11);
    QFont picked = initial;
    picked.setPointSize(23);
    const struct
    {
        QDialogButtonBox::StandardButton press;
        // False passes a null pointer to getFont, which must then still return the picked font.
        bool useOk;
        bool expectedOk;
        int expectedSize;
    } cases[] = {
        {QDialogButtonBox::Ok, true, true, 23},
        {QDialogButtonBox::Cancel, true, false, 11},
        {QDialogButtonBox::Ok, false, true, 23},
    };
    for (const auto &c : cases) {
        vextest::whenModalShown<VEXFontDialogView>([&](VEXFontDialogView *dialog) {
            // Every row picks size 23, so the Cancel row has to give back 11 although the dialog
            // was showing 23.
            dialog->setCurrentFont(picked);
            QPushButton *button = pickerButton(dialog->fontDialog(), c.press);
            ASSERT_NE(button, nullptr);
            button->click();
        });
        // Starts as the opposite of what is expected. If getFont never wrote the flag, the Ok row
        // would keep false and the Cancel row would keep true, and both would fail.
        bool ok = !c.expectedOk;
        const QFont chosen = VEXFontDialogView::getFont(c.useOk ? &ok : nullptr, initial, nullptr,
                                                        QStringLiteral("Font"), QFontDialog::DontUseNativeDialog);
        if (c.useOk) {
            EXPECT_EQ(ok, c.expectedOk);
        }
        EXPECT_EQ(chosen.pointSize(), c.expectedSize);
    }
}

TEST(FontDialog, SampleFieldIsTallAndButtonsAreNamed)
{
    QWidget parent;
    // No initial font is passed to the view, so size 13 can reach it only through its parent.
    QFont parentFont(QStringLiteral("DejaVu Serif"), 13);
    parent.setFont(parentFont);
    VEXFontDialogView dialog(&parent);
    EXPECT_EQ(dialog.currentFont().pointSize(), 13);

    // This is the object name Qt itself gives the sample field inside QFontDialog, so the lookup
    // depends on Qt keeping it.
    auto *sample = dialog.fontDialog()->findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit"));
    ASSERT_NE(sample, nullptr);
    dialog.show();
    // The height is read only once the field is on screen, because it gets its final geometry when
    // the dialog is laid out for showing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sample->isVisible(); }, 5000));
    EXPECT_EQ(sample->height(), 128);

    QPushButton *ok = pickerButton(dialog.fontDialog(), QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->objectName(), QStringLiteral("ok"));
    EXPECT_TRUE(ok->property("useFor").isValid());
    EXPECT_FALSE(dialog.fontDialog()->isWindow());
}
