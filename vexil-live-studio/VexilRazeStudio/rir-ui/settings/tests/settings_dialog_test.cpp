// The settings dialog on its own (no main window): the alert area's order
// and size, one label width per page, the Accessibility page's presets,
// colours and saving, the ways of closing with edits, and a global.ini that
// cannot be written.
#include <RIRApp.h>
#include <RIRBasicSettings.h>
#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <VEXColorDialogView.h>
#include <VEXComboBox.h>
#include <VEXDialogButtonBox.h>
#include <vex-modal-answer.h>

#include <rir/base.h>
#include <rir/config-file.h>

#include <vex-studio-config.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "vex-test-x11.h"

namespace {

// A file that cannot be opened reads as an empty array, so a contains() check that expects false
// would also pass on a missing file. Tests that rely on such a check need a second one that
// expects text to be there.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every test gets its own temporary folder with an empty global.ini, opened into global before the
// test body runs. The dialog works on that configuration, so wherever both are replaced or
// released, the dialog goes first and the configuration is closed after it.
class SettingsDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        path = folder.filePath(QStringLiteral("global.ini"));
        openGlobal(QByteArray());
    }

    void TearDown() override
    {
        // The hook set by answerAlerts() holds this and appends to alerts, so it has to be gone
        // before the fixture is destroyed.
        VEXAlertView::setRunHook({});
        dialog.reset();
        vex::test::closeGlobalConfig(global);
    }

    // A global.ini with the given text, as the application opens it.
    void openGlobal(const QByteArray &text)
    {
        // SetUp() has already opened an empty file, and a test may call this again with its own
        // text, so an earlier dialog and configuration are released before the file is rewritten.
        dialog.reset();
        vex::test::closeGlobalConfig(global);
        QFile file(path);
        // The ASSERT macros leave the function with a plain return, which is why this helper
        // returns void. They end the helper, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        // Closing flushes the text to disk; the configuration is read from the same path right
        // after.
        file.close();
        ASSERT_TRUE(vex::test::openGlobalConfig(global, path));
    }

    // The dialog is shown without a modal loop, so the test body goes on running beside it.
    // Waiting until the window is exposed lets the simulated clicks and keys that follow reach a
    // window that is really on the screen.
    void openDialog(const char *page = "General")
    {
        dialog = std::make_unique<RIRBasicSettings>(nullptr);
        dialog->switchToDualOutputMode(QString::fromLatin1(page), QString());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // Finds a descendant by its object name and type. The result is null when either does not
    // match, and the callers use it unchecked, so renaming a widget in the dialog's form breaks
    // the tests here.
    template <typename T> T *child(const char *name) const { return dialog->findChild<T *>(QLatin1String(name)); }

    QPushButton *button(QDialogButtonBox::StandardButton which) const
    {
        return child<VEXDialogButtonBox>("buttonBox")->button(which);
    }

    // Clicks the page's entry in the page list, as a user does.
    void showPage(int page)
    {
        auto *list = child<QListWidget>("listWidget");
        // An item view takes its mouse events on the viewport, and visualItemRect() answers in
        // viewport coordinates, so the click goes there and not to the list itself. The row check
        // that follows relies on page constants being row numbers in the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(page)).center());
        ASSERT_EQ(list->currentRow(), page);
        QCoreApplication::processEvents();
    }

    // A swatch label carries its colour as text in the form #rrggbb, so tests compare strings. The
    // number is part of the object name: 6 reads the label color6.
    QString swatch(int number) const
    {
        return child<QLabel>(qPrintable(QStringLiteral("color%1").arg(number)))->text();
    }

    // The result of save() is dropped here, so a picture that cannot be written does not fail a
    // test. The short wait lets pending painting finish before the grab.
    void screenshot(const char *name) const
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        QTest::qWait(100);
        dialog->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-settings_%1.png").arg(QLatin1String(name)));
    }

    // Answers the next alerts in turn and keeps their texts.
    void answerAlerts(std::vector<QDialogButtonBox::StandardButton> answers)
    {
        // The lambda is mutable because next lives in the hook and moves on with each alert.
        // Calling answerAlerts() again installs a new hook that starts at the first answer. Once
        // the answers run out, further alerts get Cancel, so an unexpected alert cannot block the
        // test, and its text still shows up in alerts.
        VEXAlertView::setRunHook([this, answers, next = size_t(0)](VEXAlertView *box) mutable {
            alerts << box->messageLabel()->text();
            const QDialogButtonBox::StandardButton answer =
                next < answers.size() ? answers[next++] : QDialogButtonBox::Cancel;
            // The click is queued so that it lands once the box runs its event loop, not before.
            // With box as the context, the timer is dropped if the box is destroyed first. A box
            // without the wanted button is closed with result 0.
            QTimer::singleShot(0, box, [box, answer] {
                if (QPushButton *pressed = box->buttonBox()->button(answer))
                    pressed->click();
                else
                    box->done(0);
            });
        });
    }

    // Declared first and so destroyed last: the folder and its files are removed after the members
    // below are gone.
    QTemporaryDir folder;
    QString path;
    config_t *global = nullptr;
    std::unique_ptr<RIRBasicSettings> dialog;
    QStringList alerts;
};

TEST_F(SettingsDialog, AlertLinesStandInTheirOrderOnTheirPageAndSizeTheArea)
{
    openDialog("Video");
    QWidget *video = child<QWidget>("videoPage");
    QWidget *access = child<QWidget>("accessPage");
    QList<QWidget *> widgets;
    // The parent decides which page an alert belongs to: widgets 0 to 4 sit on the Video page and
    // widget 5 on the Accessibility page.
    for (int i = 0; i < 6; ++i)
        widgets << new QWidget(i < 5 ? video : access);
    // A new error goes in front of the lines already there and a new warning goes to the end. E1,
    // W1, E2, E3, W2 therefore become E1; E1 W1; E2 E1 W1; E3 E2 E1 W1; E3 E2 E1 W1 W2.
    dialog->updateAlertMessage(RIRBasicSettings::Error, widgets[0], QStringLiteral("E1"));
    dialog->updateAlertMessage(RIRBasicSettings::Warning, widgets[3], QStringLiteral("W1"));
    dialog->updateAlertMessage(RIRBasicSettings::Error, widgets[1], QStringLiteral("E2"));
    dialog->updateAlertMessage(RIRBasicSettings::Error, widgets[2], QStringLiteral("E3"));
    dialog->updateAlertMessage(RIRBasicSettings::Warning, widgets[4], QStringLiteral("W2"));
    dialog->updateAlertMessage(RIRBasicSettings::Warning, widgets[5], QStringLiteral("elsewhere"));

    // The layout also holds lines that are hidden at the moment, which is why the line of the
    // other page counts in this order but not among the shown ones.
    auto *layout = child<QVBoxLayout>("alertMessageFrameLayout");
    QStringList order;
    for (int i = 0; i < layout->count(); ++i)
        order << static_cast<QLabel *>(layout->itemAt(i)->widget())->text();
    EXPECT_EQ(order, (QStringList{"E3", "E2", "E1", "W1", "W2", "elsewhere"}));

    auto *frame = child<QScrollArea>("alertMessageFrame");
    // Collects the texts of the lines not hidden within the dialog and adds up their maximum
    // heights, the figure the area's own height is checked against. It is called again after every
    // change because both values go stale.
    const auto shownLines = [&] {
        QStringList shown;
        int sum = 0;
        for (QLabel *label : dialog->findChildren<QLabel *>(QStringLiteral("alertMessageLabel"))) {
            if (label->isVisibleTo(dialog.get())) {
                shown << label->text();
                sum += label->maximumHeight();
            }
        }
        return std::make_pair(shown, sum);
    };
    auto [shown, sum] = shownLines();
    EXPECT_EQ(shown.size(), 5) << "the line of the Accessibility page waits for its page";
    EXPECT_FALSE(shown.contains(QStringLiteral("elsewhere")));
    EXPECT_TRUE(frame->isVisibleTo(dialog.get()));
    // The height is the sum of the lines, capped at 300, plus 5 for each gap between lines, plus
    // 2. Five lines have four gaps, so the extra is 4 * 5 + 2 = 22 and the area can reach 322.
    EXPECT_EQ(frame->maximumHeight(), std::min(sum, 300) + 4 * 5 + 2);
    screenshot("alert_lines");

    // A long text stops the area at 300 plus the gaps; it scrolls.
    dialog->updateAlertMessage(RIRBasicSettings::Warning, widgets[4], QStringLiteral("word ").repeated(2000));
    // Updating the same widget with the same kind of alert replaces its line instead of adding
    // one: the extra is still that of four gaps. The cap applies to the lines before the extra is
    // added.
    EXPECT_EQ(frame->maximumHeight(), 300 + 4 * 5 + 2);
    // Puts the short text back, since the checks below look for W2 and its height.
    dialog->updateAlertMessage(RIRBasicSettings::Warning, widgets[4], QStringLiteral("W2"));

    // Cleared lines hide and shrink the area; the last one hides it.
    for (int i = 0; i < 4; ++i)
        dialog->clearAlertMessage(i < 3 ? RIRBasicSettings::Error : RIRBasicSettings::Warning, widgets[i], true);
    // E1, E2, E3 and W1 are cleared, so W2 is the single line left on this page. With no gap to
    // count, the height is its own plus 2.
    std::tie(shown, sum) = shownLines();
    EXPECT_EQ(shown, QStringList{"W2"});
    EXPECT_EQ(frame->maximumHeight(), sum + 2);
    // The line of the Accessibility page still exists here, yet it does not keep the area open
    // while Video is the current page.
    dialog->clearAlertMessage(RIRBasicSettings::Warning, widgets[4], true);
    EXPECT_FALSE(frame->isVisibleTo(dialog.get()));

    // The other page shows its own line when it is current.
    showPage(RIRBasicSettings::AccessibilityPage);
    std::tie(shown, sum) = shownLines();
    EXPECT_EQ(shown, QStringList{"elsewhere"});
}

TEST_F(SettingsDialog, TheDialogWearsItsStyleSheetPageIconsAndColouredAlertLines)
{
    openDialog("Video");
    EXPECT_TRUE(dialog->styleSheet().contains(QLatin1String("#listWidget"))) << "the dialog's style sheet is loaded";

    // Every page entry carries its icon from the style sheet.
    auto *list = child<QListWidget>("listWidget");
    ASSERT_EQ(list->count(), 7);
    for (int row = 0; row < list->count(); ++row)
        EXPECT_FALSE(list->item(row)->icon().isNull()) << "page entry " << row;

    // The separators are one pixel lines.
    EXPECT_EQ(child<QLabel>("vLineLabel")->width(), 1);
    EXPECT_EQ(child<QLabel>("hLineLabel")->height(), 1);

    // Errors read red and warnings amber in the alert area.
    QWidget *video = child<QWidget>("videoPage");
    // An alert is tied to a widget, so two plain ones serve as sources. The page owns them and
    // deletes them with the dialog.
    auto *errorSource = new QWidget(video);
    auto *warningSource = new QWidget(video);
    dialog->updateAlertMessage(RIRBasicSettings::Error, errorSource, QStringLiteral("An error line"));
    dialog->updateAlertMessage(RIRBasicSettings::Warning, warningSource, QStringLiteral("A warning line"));
    QCoreApplication::processEvents();
    // Both start as invalid colours, so a line that is never found fails the comparison below
    // instead of passing by chance.
    QColor errorColour;
    QColor warningColour;
    for (QLabel *label : dialog->findChildren<QLabel *>(QStringLiteral("alertMessageLabel"))) {
        // Style sheet colours reach a widget's palette when it is polished, so this has to come
        // before the palette is read.
        label->ensurePolished();
        // The conditional picks the variable to assign to, not a value: the error text sets
        // errorColour and any other line sets warningColour. A third alert line in this test would
        // overwrite the warning colour.
        const QColor colour = label->palette().color(QPalette::WindowText);
        (label->text() == QLatin1String("An error line") ? errorColour : warningColour) = colour;
    }
    EXPECT_EQ(errorColour, QColor(0xff, 0x6a, 0x6a));
    EXPECT_EQ(warningColour, QColor(0xff, 0xc0, 0x00));

    // The whole screen, as the user sees the dialog.
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QTest::qWait(200);
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Window 0 stands for the whole screen. Unlike in screenshot(), the result counts: a platform
    // that cannot grab the screen fails the test.
    EXPECT_TRUE(screen->grabWindow(0).save(QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-settings_styled_dialog.png")));
}

TEST_F(SettingsDialog, EveryFormLabelOfAPageTakesTheWidestWidthUpTo180)
{
    openDialog();
    // A size in pixels keeps the text widths independent of the screen's resolution. The same font
    // is set on the labels, so metrics measures what they draw.
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    // Builds a text that comes as close to the given width as it can without passing it, by adding
    // the narrow letter i. The result may fall a little short of pixels, which is why the narrow
    // case compares with a measured width and not with 120.
    const auto widthOf = [&](int pixels) {
        QString text = QStringLiteral("W");
        while (metrics.horizontalAdvance(text + QLatin1Char('i')) <= pixels)
            text += QLatin1Char('i');
        return text;
    };
    struct Case
    {
        const char *name;
        int widest;
        // 0 means the measured width of the widest label, which applies as long as it stays under
        // the limit. The wide case has a label of about 250 and expects the limit of 180.
        int expected; // -1: the page gets no change
        bool withForm;
    };
    const Case cases[] = {
        {"narrow", 120, 0, true},
        {"wide", 250, 180, true},
        {"no form", 120, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The page stands apart from the dialog; alignLabels() works on the widget it is given.
        // What is added to the layouts becomes the page's child and is deleted with it at the end
        // of the round.
        QWidget page;
        auto *outer = new QVBoxLayout(&page);
        // As wide as the widest form label but outside any form, so it would show a change if
        // alignLabels() touched more than form rows.
        auto *loose = new QLabel(widthOf(c.widest), &page);
        loose->setFont(font);
        outer->addWidget(loose);
        QList<QLabel *> labels;
        if (c.withForm) {
            // Two forms, one inside a group: one width for both.
            auto *group = new QGroupBox(&page);
            auto *inner = new QFormLayout(group);
            auto *first = new QFormLayout;
            outer->addLayout(first);
            outer->addWidget(group);
            for (int i = 0; i < 2; ++i) {
                auto *label = new QLabel(i == 0 ? QStringLiteral("Short") : widthOf(c.widest));
                label->setFont(font);
                (i == 0 ? first : inner)->addRow(label, new QWidget);
                labels << label;
            }
            // This row holds one widget across both columns and has no label, so alignLabels() has
            // to get past a row without one.
            first->addRow(new QWidget);
        }
        dialog->alignLabels(&page);
        // The last label is the one in the group's form and carries the widest text. Without a
        // form the list is empty, the label loops do not run, and just the loose label is checked.
        const int measured = c.withForm ? metrics.horizontalAdvance(labels.last()->text()) : 0;
        const int expected = c.expected == 0 ? measured : c.expected;
        for (QLabel *label : labels) {
            EXPECT_EQ(label->styleSheet(), QStringLiteral("min-width: %1").arg(expected));
            EXPECT_TRUE(label->wordWrap());
        }
        EXPECT_TRUE(loose->styleSheet().isEmpty()) << "labels outside the forms stay as they were";
        dialog->alignLabels(&page);
        for (QLabel *label : labels)
            EXPECT_EQ(label->styleSheet(), QStringLiteral("min-width: %1").arg(expected)) << "twice is once";
    }
}

TEST_F(SettingsDialog, AccessibilityLoadsItsPresetAndColours)
{
    struct Case
    {
        const char *name;
        QByteArray stored;
        // The position in the combo box, which differs from the stored number for the custom
        // preset: 99 is stored and entry 2 is shown.
        int presetEntry;
        bool overrideColors;
        // Swatches 1 (selection), 2 (crop) and 6 (meter background, error).
        const char *select, *crop, *meterError;
        int savedPreset;
    };
    // A stored colour has red in its lowest byte: 1193046 is 0x123456, so red is 0x56, green 0x34
    // and blue 0x12, shown as #563412. Under preset 99 this colour is used and the others fall
    // back to the defaults. The unknown preset 2 also shows as entry 2, but ignores the stored
    // colour and is saved back as 2, not 99.
    const Case cases[] = {
        {"nothing stored", "", 0, false, "#ecfc35", "#c34151", "#552222", 0},
        {"colour-blind, on", "[Accessibility]\nOverrideColors=true\nColorPreset=1\n", 1, true, "#f94933", "#c956ff",
         "#285b67", 1},
        {"custom with one colour", "[Accessibility]\nColorPreset=99\nSelectRed=1193046\n", 2, false, "#563412",
         "#c34151", "#552222", 99},
        {"unknown preset", "[Accessibility]\nColorPreset=2\nSelectRed=1193046\n", 2, false, "#ecfc35", "#c34151",
         "#552222", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Releases the dialog of the round before and starts from a fresh file, so no case sees
        // what an earlier one saved.
        openGlobal(c.stored);
        openDialog();
        showPage(RIRBasicSettings::AccessibilityPage);
        EXPECT_EQ(child<VEXComboBox>("colorPreset")->currentIndex(), c.presetEntry);
        EXPECT_EQ(child<VEXCheckBox>("colorCheckBox")->isChecked(), c.overrideColors);
        EXPECT_EQ(child<QGroupBox>("colorsGroupBox")->isEnabled(), c.overrideColors);
        EXPECT_EQ(swatch(1), QLatin1String(c.select));
        EXPECT_EQ(swatch(2), QLatin1String(c.crop));
        EXPECT_EQ(swatch(6), QLatin1String(c.meterError));
        EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled()) << "loading is no edit";

        // Turning the override on is an edit of the page; the preset is saved as shown.
        QTest::mouseClick(child<VEXCheckBox>("colorCheckBox"), Qt::LeftButton);
        EXPECT_EQ(child<QGroupBox>("colorsGroupBox")->isEnabled(), !c.overrideColors);
        ASSERT_TRUE(button(QDialogButtonBox::Apply)->isEnabled());
        QTest::mouseClick(button(QDialogButtonBox::Apply), Qt::LeftButton);
        EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled());
        EXPECT_EQ(config_get_int(global, "Accessibility", "ColorPreset"), c.savedPreset);
        EXPECT_EQ(config_get_bool(global, "Accessibility", "OverrideColors"), !c.overrideColors);
        EXPECT_TRUE(readFile(path).contains("OverrideColors=" + QByteArray(c.overrideColors ? "false" : "true")));
    }

    // The rows: selection, crop, hover, alignment line, then the six meter colours.
    auto *form = dialog->findChild<QFormLayout *>(QStringLiteral("formLayout_8"));
    QStringList rows;
    for (int row = 1; row < form->rowCount(); ++row)
        rows << form->itemAt(row, QFormLayout::LabelRole)->widget()->objectName().mid(17);
    EXPECT_EQ(rows, (QStringList{"1", "2", "3", "10", "4", "5", "6", "7", "8", "9"}));
    // The text on a swatch has to stand out from its colour: lighter than the background on a dark
    // one such as #552222, darker on a light one.
    const QPalette dark = child<QLabel>("color6")->palette();
    const QPalette light = child<QLabel>("color8")->palette();
    EXPECT_GT(dark.color(QPalette::WindowText).lightness(), dark.color(QPalette::Window).lightness());
    EXPECT_LT(light.color(QPalette::WindowText).lightness(), light.color(QPalette::Window).lightness());
}

TEST_F(SettingsDialog, APickedColourMakesThePresetCustomAndACancelledOneChangesNothing)
{
    openGlobal("[Accessibility]\nOverrideColors=true\nColorPreset=1\n");
    openDialog();
    showPage(RIRBasicSettings::AccessibilityPage);
    int dialogs = 0;
    // Has to be set up before the click, because the click does not return until the modal colour
    // dialog is closed. The counter goes up with each answered dialog and shows that one really
    // opened.
    vex::test::answerNextModal<VEXColorDialogView>([](VEXColorDialogView *picker) { picker->colorDialog()->reject(); },
                                                   &dialogs);
    QTest::mouseClick(child<QPushButton>("choose2"), Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(swatch(2), QStringLiteral("#c956ff"));
    EXPECT_EQ(child<VEXComboBox>("colorPreset")->currentIndex(), 1);
    EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled());

    vex::test::answerNextModal<VEXColorDialogView>(
        [](VEXColorDialogView *picker) {
            // rgb() leaves the alpha channel out of the comparison.
            EXPECT_EQ(picker->currentColor().rgb(), QColor(0xC9, 0x56, 0xFF).rgb()) << "it opens on the colour held";
            picker->colorDialog()->setCurrentColor(QColor(0x10, 0x20, 0x30));
            picker->colorDialog()->accept();
        },
        &dialogs);
    QTest::mouseClick(child<QPushButton>("choose2"), Qt::LeftButton);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(swatch(2), QStringLiteral("#102030"));
    EXPECT_EQ(swatch(1), QStringLiteral("#f94933")) << "the others keep the colour-blind colours";
    EXPECT_EQ(child<VEXComboBox>("colorPreset")->currentIndex(), 2);
    ASSERT_TRUE(button(QDialogButtonBox::Apply)->isEnabled());
    screenshot("accessibility_custom");
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // Going custom saves the full set, not just the picked colour: SelectRed is written too,
    // although swatch 1 was never touched.
    EXPECT_EQ(config_get_int(global, "Accessibility", "ColorPreset"), 99);
    // The picked #102030 is stored with blue above green above red, 0x302010, and an opaque alpha
    // of 0xFF in the top byte. The cast keeps the low 32 bits, so the sign of the value read does
    // not matter. The untouched preset colour below has no alpha byte.
    EXPECT_EQ(uint32_t(config_get_int(global, "Accessibility", "SelectGreen")), 0xFF302010u);
    EXPECT_EQ(config_get_int(global, "Accessibility", "SelectRed"), 0x3349F9);
}

TEST_F(SettingsDialog, ChoosingAPresetRepaintsTheSwatchesAndACustomPresetKeepsTheColoursShown)
{
    openGlobal("[Accessibility]\nOverrideColors=true\nColorPreset=0\n");
    openDialog();
    showPage(RIRBasicSettings::AccessibilityPage);
    auto *presets = child<VEXComboBox>("colorPreset");
    ASSERT_EQ(presets->currentIndex(), 0);
    EXPECT_EQ(swatch(1), QStringLiteral("#ecfc35"));

    // The colour-blind palette at once; the override switch stays as it was.
    QTest::keyClick(presets, Qt::Key_Down);
    ASSERT_EQ(presets->currentIndex(), 1);
    EXPECT_EQ(swatch(1), QStringLiteral("#f94933"));
    EXPECT_EQ(swatch(10), QStringLiteral("#ff00ee"));
    EXPECT_EQ(swatch(9), QStringLiteral("#63acbe"));
    EXPECT_TRUE(child<VEXCheckBox>("colorCheckBox")->isChecked());
    EXPECT_TRUE(button(QDialogButtonBox::Apply)->isEnabled()) << "a preset change is an edit";
    EXPECT_FALSE(config_has_user_value(global, "Accessibility", "SelectRed")) << "nothing written before a save";

    // Custom, without a stored colour: the colours shown stay.
    QTest::keyClick(presets, Qt::Key_Down);
    ASSERT_EQ(presets->currentIndex(), 2);
    EXPECT_EQ(swatch(1), QStringLiteral("#f94933"));
    EXPECT_EQ(swatch(6), QStringLiteral("#285b67"));
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(config_get_int(global, "Accessibility", "ColorPreset"), 99);
    EXPECT_TRUE(config_get_bool(global, "Accessibility", "OverrideColors"));
    // Both values are the colour-blind colours that were on show: #f94933 becomes 0x3349F9 and
    // #285b67 becomes 0x675B28 with the bytes in storage order.
    EXPECT_EQ(config_get_int(global, "Accessibility", "SelectRed"), 0x3349F9);
    EXPECT_EQ(config_get_int(global, "Accessibility", "MixerRed"), 0x675B28);
    EXPECT_TRUE(readFile(path).contains("ColorPreset=99"));
}

TEST_F(SettingsDialog, SavingWithoutTheAccessibilityPageLeavesItsSectionAlone)
{
    // The file starts without an Accessibility section and the page is never opened, so a section
    // found afterwards would have been written by this save.
    openGlobal("[General]\nName=kept\n");
    openDialog();
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(readFile(path).contains("Accessibility"));
    // Also proves that the file is still there and readable; the check above would pass on an
    // empty result.
    EXPECT_TRUE(readFile(path).contains("Name=kept"));
}

TEST_F(SettingsDialog, ClosingWithEditsAsksAndTheCancelButtonDiscardsAtOnce)
{
    const QByteArray stored = "[Accessibility]\nOverrideColors=false\nColorPreset=0\n";
    openGlobal(stored);
    // Runs one full round: a new dialog, an edit on the Accessibility page, then the given way of
    // closing. It returns what exec() returned. If the dialog survives the first close, the same
    // close is tried once more, so a Cancel in answers needs a second answer after it.
    const auto editAndClose = [&](std::vector<QDialogButtonBox::StandardButton> answers,
                                  const std::function<void()> &close) {
        alerts.clear();
        answerAlerts(std::move(answers));
        int result = -1;
        // Set up before exec(), which blocks until the dialog closes. The callback runs inside
        // that loop and reaches the dialog through the fixture's member, assigned below before
        // exec() starts.
        vex::test::answerNextModal<RIRBasicSettings>([&](RIRBasicSettings *open) {
            showPage(RIRBasicSettings::AccessibilityPage);
            QTest::mouseClick(child<VEXCheckBox>("colorCheckBox"), Qt::LeftButton);
            close();
            // The question's Cancel keeps the dialog and its edit.
            if (open->isVisible()) {
                EXPECT_TRUE(child<VEXCheckBox>("colorCheckBox")->isChecked());
                EXPECT_TRUE(button(QDialogButtonBox::Apply)->isEnabled());
                screenshot("close_question_cancelled");
                close();
            }
        });
        // openDialog() is not used here because the test needs the modal loop and its result. The
        // dialog stays alive after exec(), so its widgets can still be examined.
        dialog = std::make_unique<RIRBasicSettings>(nullptr);
        dialog->switchToDualOutputMode(QStringLiteral("General"), QString());
        result = dialog->exec();
        return result;
    };

    // The window's close, Cancel then No: the stored values stay and show again.
    EXPECT_EQ(editAndClose({QDialogButtonBox::Cancel, QDialogButtonBox::No}, [&] { dialog->close(); }), 0);
    EXPECT_EQ(alerts, (QStringList{"Basic.Settings.Confirm", "Basic.Settings.Confirm"}));
    EXPECT_FALSE(child<VEXCheckBox>("colorCheckBox")->isChecked()) << "No puts the stored values back";
    EXPECT_EQ(readFile(path), stored);

    // Escape asks the same; Yes saves.
    EXPECT_EQ(editAndClose({QDialogButtonBox::Yes},
                           [&] { QTest::keyClick(child<VEXComboBox>("colorPreset"), Qt::Key_Escape); }),
              0);
    EXPECT_EQ(alerts, QStringList{"Basic.Settings.Confirm"});
    EXPECT_TRUE(readFile(path).contains("OverrideColors=true"));

    // The Cancel button closes at once, asks nothing, writes nothing.
    const QByteArray saved = readFile(path);
    // With no answers given, a question would still be recorded and answered with Cancel, so the
    // empty alerts list proves that none was asked.
    EXPECT_EQ(editAndClose({}, [&] { QTest::mouseClick(button(QDialogButtonBox::Cancel), Qt::LeftButton); }),
              int(RIRBasicSettings::Cancelled));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(readFile(path), saved);
}

TEST_F(SettingsDialog, AGlobalConfigurationThatCannotBeWrittenKeepsTheDialogAndTheOldFile)
{
    const QByteArray stored = "[Accessibility]\nOverrideColors=false\nColorPreset=0\n";
    openGlobal(stored);
    // The save writes global.ini.tmp first: a folder of that name stops it,
    // whoever runs the test.
    ASSERT_TRUE(QDir().mkdir(path + QStringLiteral(".tmp")));
    openDialog();
    showPage(RIRBasicSettings::AccessibilityPage);
    QTest::mouseClick(child<VEXCheckBox>("colorCheckBox"), Qt::LeftButton);
    // Moves from preset 0 to 1, so the failed save carries two edits: the override switch and the
    // preset.
    QTest::keyClick(child<VEXComboBox>("colorPreset"), Qt::Key_Down);
    ASSERT_EQ(child<VEXComboBox>("colorPreset")->currentIndex(), 1);
    answerAlerts({QDialogButtonBox::Ok});
    QStringList logged;
    log_handler_t previous = nullptr;
    void *previousParam = nullptr;
    // The log handler is global to the process, so the previous one is kept and put back right
    // after the save. The temporary one writes to a local list through its parameter and must not
    // outlive it.
    base_get_log_handler(&previous, &previousParam);
    // A plain C callback cannot capture, so the list travels in param. Lines longer than the
    // buffer are cut off, not overrun.
    base_set_log_handler(
        [](int, const char *format, va_list args, void *param) {
            char line[4096];
            vsnprintf(line, sizeof(line), format, args);
            static_cast<QStringList *>(param)->append(QString::fromUtf8(line));
        },
        &logged);
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    base_set_log_handler(previous, previousParam);
    EXPECT_TRUE(logged.join(QLatin1Char('\n')).contains(path)) << "the log names the file";
    // 3361273 is 0x3349F9 in decimal, the selection colour #f94933 of the chosen preset, and so
    // one of the values this save tries to write.
    for (const QString &line : logged)
        EXPECT_FALSE(line.contains(QStringLiteral("3361273")) || line.contains(QStringLiteral("ColorPreset")))
            << "no value is logged: " << line.toStdString();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains(path)) << alerts[0].toStdString();
    EXPECT_TRUE(dialog->isVisible());
    // The edits still count as unsaved, which is what lets the second Ok below save them.
    EXPECT_TRUE(button(QDialogButtonBox::Apply)->isEnabled());
    EXPECT_EQ(readFile(path), stored);
    screenshot("save_failed");

    // Once the file can be written, the same edits save.
    ASSERT_TRUE(QDir().rmdir(path + QStringLiteral(".tmp")));
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(readFile(path).contains("ColorPreset=1"));
    EXPECT_TRUE(readFile(path).contains("SelectRed=3361273"));
}

TEST(SettingsText, MultiLineValuesReadBack)
{
    // In the raw string \n is a backslash and a letter, which JSON decoding turns into a line
    // break; the expected text holds the real line break.
    EXPECT_EQ(DeserializeConfigText(R"({"text":"one\ntwo"})"), "one\ntwo");
    // A null pointer, text that is not JSON, an object without text and an empty value give an
    // empty result. The cast is needed because the items of the braced list must share one type,
    // and a bare nullptr has its own.
    for (const char *value : {static_cast<const char *>(nullptr), "plain text", "{\"other\":1}", ""})
        EXPECT_EQ(DeserializeConfigText(value), "");
}

} // namespace
