// Named style sheets and re-polishing by dynamic properties.
#include "VEXColorDialogView.h"
#include "VEXFontDialogView.h"
#include "vex-ui-css.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QFile>
#include <QFontDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QLabel>
#include <QStyle>

namespace {

// Returns a null QString when the resource can't be opened, and QString's == treats null and empty
// as equal. A test that needs the resource to exist must therefore check for emptiness itself.
QString resourceText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Every expected text is read straight from the resource it should come from, so the rows pin down
// the lookup: "QPushButton" comes from :/resource/css/, "FallbackOnly" from :/css/, and a name
// that is already a resource path is read as it stands.
TEST(Css, NamesResolveInTemplateOrderAndDirectPathsBypassThem)
{
    struct Case
    {
        QStringList names;
        QString expected;
    };
    const QString pushButton = resourceText(":/resource/css/QPushButton.css");
    // If this sheet were missing, both sides of the first row would be empty and the row would
    // pass without proving anything.
    ASSERT_FALSE(pushButton.isEmpty());
    // A name that resolves to nothing adds no text and doesn't stop the rest. In the last row the
    // middle name drops out and the same sheet appears twice, joined with no separator.
    const Case cases[] = {
        {{"QPushButton"}, pushButton},
        {{"FallbackOnly"}, resourceText(":/css/FallbackOnly.css")},
        {{":/widgets-test/direct.css"}, resourceText(":/widgets-test/direct.css")},
        {{"NoSuchSheet"}, QString()},
        {{"FallbackOnly", "NoSuchSheet", "FallbackOnly"},
         resourceText(":/css/FallbackOnly.css") + resourceText(":/css/FallbackOnly.css")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vex_load_css(c.names), c.expected) << c.names.join(",").toStdString();
    // This looks at the expected text, not at the loader's result. The first row has already found
    // the two equal, so it holds for both.
    EXPECT_FALSE(pushButton.contains("shadowed"));
}

// The names live in a dynamic property on the widget, and the style sheet matches a fresh load of
// that whole list after each call.
TEST(Css, AddingAppendsToTheStoredNamesDuplicatesIncluded)
{
    QLabel fresh;
    vex_add_css(&fresh, {"FallbackOnly"});
    EXPECT_EQ(fresh.property("$.QWidget.cssNames").toStringList(), QStringList{"FallbackOnly"});
    EXPECT_EQ(fresh.styleSheet(), vex_load_css({"FallbackOnly"}));

    // Adding a name that is already stored is not ignored: the list grows from one entry to two
    // and the sheet text is doubled.
    vex_add_css(&fresh, {"FallbackOnly"});
    EXPECT_EQ(fresh.property("$.QWidget.cssNames").toStringList(), (QStringList{"FallbackOnly", "FallbackOnly"}));
    EXPECT_EQ(fresh.styleSheet(), vex_load_css({"FallbackOnly", "FallbackOnly"}));
}

// A form's sheet is often added in a subclass's constructor, after the base class has built and
// laid out its children (which makes Qt read the first sheet) but before anything is polished.
TEST(Css, ASheetAddedBeforeTheFirstPolishTakesEffect)
{
    struct Case
    {
        const char *name;
        bool layOutFirst;
        bool showFirst;
    };
    // The rows cover the moments at which the second sheet can arrive: after a size hint was
    // taken, before any layout work, and after the dialog was on the screen.
    const Case cases[] = {
        {"children laid out before the sheet is added", true, false},
        {"nothing laid out yet", false, false},
        {"already shown", true, true},
    };
    for (const Case &c : cases) {
        QWidget dialog;
        // The base sheet has to be in place before the children are built, as it would be when a
        // base class constructor sets it.
        vex_set_css(&dialog, {":/widgets-test/late-base.css"});
        auto *layout = new QHBoxLayout(&dialog);
        auto *label = new QLabel(QStringLiteral("late"), &dialog);
        label->setObjectName(QStringLiteral("late"));
        layout->addWidget(label);
        // Asking for the size hint makes the layout measure the label; nothing is shown by this.
        if (c.layOutFirst)
            dialog.resize(dialog.sizeHint());
        if (c.showFirst) {
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        }
        vex_add_css(&dialog, {":/widgets-test/late-added.css"});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << c.name;
        // The palette shows that the rule was resolved for the label; the pixel check further down
        // shows that the label was also painted with the new sheet.
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor("#0a0b0c")) << c.name;
        // An exposed window may not have its final contents on the screen yet, so the grab waits a
        // little longer.
        QTest::qWait(50);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // The grab covers the whole screen, so positions are global. They index the image
        // directly, which presumes a screen that starts at 0,0 and one image pixel per logical
        // pixel.
        const QPoint centre = label->mapToGlobal(label->rect().center());
        // The sample is taken at the label's horizontal centre but only one pixel below its top
        // edge, to hit background and not a letter.
        EXPECT_EQ(screen.pixelColor(centre.x(), label->mapToGlobal(QPoint(0, 1)).y()), QColor("#20c040")) << c.name;
        // Only the first row meets this condition, so the picture is written once and not
        // overwritten by a later row.
        if (c.layOutFirst && !c.showFirst)
            screen.save(QStringLiteral(VEX_SCREENSHOT_DIR "/sheet-added-before-polish.png"));
        EXPECT_EQ(dialog.styleSheet(), vex_load_css({":/widgets-test/late-base.css", ":/widgets-test/late-added.css"}))
            << c.name;
    }
}

// Literal texts are joined with one space between them, and the named sheets follow the last
// literal directly, without a space.
TEST(Css, GlobalSheetJoinsLiteralTextsBeforeTheNamedSheets)
{
    // The application's sheet is shared by every test in the process, so it is kept here and put
    // back at the end.
    const QString before = qApp->styleSheet();
    vex_set_global_css({"FallbackOnly"}, {"QWidget#a {}", "QWidget#b {}"});
    EXPECT_EQ(qApp->styleSheet(), "QWidget#a {} QWidget#b {}" + vex_load_css({"FallbackOnly"}));
    // Literals and names accumulate in separate lists. "QWidget#c {}" is added after FallbackOnly
    // and still lands in front of its text, because all literals come first.
    vex_add_global_css({"QPushButton"}, {"QWidget#c {}"});
    EXPECT_EQ(qApp->property("$.QWidget.cssNames").toStringList(), (QStringList{"FallbackOnly", "QPushButton"}));
    EXPECT_EQ(qApp->styleSheet(),
              "QWidget#a {} QWidget#b {} QWidget#c {}" + vex_load_css({"FallbackOnly", "QPushButton"}));
    // Setting the old text back would not by itself clear the stored names and literals, so both
    // lists are emptied first; otherwise a later add would build on them.
    vex_set_global_css({}, {});
    qApp->setStyleSheet(before);
}

// For a hidden widget the call is dropped, not postponed: the property isn't set, and showing the
// widget later doesn't bring the value back. A caller has to flush again once the widget is
// visible.
TEST(Css, FlushIfVisibleLeavesAHiddenWidgetUntouched)
{
    QWidget widget;
    vex_flush_style_if_visible(&widget, "status", "error");
    EXPECT_FALSE(widget.property("status").isValid());
    widget.show();
    EXPECT_FALSE(widget.property("status").isValid());
    vex_flush_style_if_visible(&widget, "status", "error");
    EXPECT_EQ(widget.property("status").toString(), "error");
}

// The depth limits how far the property is written and the styles are renewed. With 0 only the top
// widget gets the property, yet its direct child is restyled too; -1 reaches the grandchild as
// well.
TEST(Css, RecursiveFlushStopsAtTheGivenDepth)
{
    const QColor marked(0x12, 0x34, 0x56);
    QWidget top;
    // The selector compares the property as text, so the boolean true set on the children below
    // matches "true". The top widget has no mark and keeps its colour.
    top.setStyleSheet("QWidget[mark=\"true\"] { color: #123456; }");
    auto *child = new QWidget(&top);
    auto *grandChild = new QWidget(child);
    top.show();
    // A dynamic property alone does not re-evaluate the selectors.
    child->setProperty("mark", true);
    grandChild->setProperty("mark", true);
    // Without this check the later comparison could pass because the child had the colour from the
    // start.
    EXPECT_NE(child->palette().color(QPalette::WindowText), marked);

    vex_flush_style_recursive(&top, "highlight", true, 0);
    EXPECT_EQ(top.property("highlight"), QVariant(true));
    EXPECT_FALSE(child->property("highlight").isValid());
    EXPECT_EQ(child->palette().color(QPalette::WindowText), marked);
    EXPECT_NE(grandChild->palette().color(QPalette::WindowText), marked);

    // This overload takes no property and only renews the styles, which is enough because the mark
    // was set earlier.
    vex_flush_style_recursive(&top, -1);
    EXPECT_EQ(grandChild->palette().color(QPalette::WindowText), marked);
}

// The files are looked up directly because vex_load_css gives an empty text for an unknown name,
// so a renamed sheet would otherwise go unnoticed.
TEST(Css, ShippedSheetsExistUnderTheirNames)
{
    const QStringList names{
        "VEXDialogView", "VEXWindow",          "QToolTip",          "QComboBox",    "QCheckBox",
        "QPushButton",   "VEXMenuPushButton",  "VEXSearchLineEdit", "QSpinBox",     "Common",
        "VEXDock",       "QColorDialog",       "QTextEdit",         "VEXPopupMenu", "QLineEdit",
        "QToolButton",   "VEXColorDialogView", "QTabWidget",        "VEXHelpIcon",  "QPlainTextEdit",
        "QSlider",       "QTableView",         "CommonDialog",      "QScrollBar",   "QMenu",
        "VEXCopyLabel",  "QRadioButton",       "VEXFontDialogView", "VEXAlertView", "QFontDialog"};
    for (const QString &name : names)
        EXPECT_TRUE(QFile::exists(":/resource/css/" + name + ".css")) << name.toStdString();
}

// The selectors are searched as plain substrings, so spacing and quotes in the sheets must match
// exactly. The QComboBox row ends in " {" to make sure that nothing follows the id in that
// selector.
TEST(Css, PopupMenuAndPickerSheetsCarryTheirSelectors)
{
    const struct
    {
        const char *sheet;
        const char *selector;
    } rows[] = {
        {"VEXPopupMenu", "[menuItemRole=\"text\"]"},
        {"VEXPopupMenu", "[menuItemRole=\"shortcut\"]"},
        {"VEXPopupMenu", "[menuItemRole=\"spacer\"]"},
        {"VEXPopupMenu", "[menuItemRole=\"disabled-text\"]"},
        {"VEXPopupMenu", "[menuItemRole=\"arrow-normal\"]"},
        {"VEXPopupMenu", "[menuItemRole=\"arrow-over\"]"},
        {"VEXPopupMenu", "[menuItemRole=\"arrow-click\"]"},
        {"VEXPopupMenu", "[menuItemRole=\"arrow-disable\"]"},
        {"VEXPopupMenu", "[checked=\"true\"]"},
        {"VEXPopupMenu", "[checked=\"false\"]"},
        {"VEXPopupMenu", "[selected=\"true\"]"},
        {"QColorDialog", "QColorDialog QLabel"},
        {"QColorDialog", "QColorDialog QPushButton[useFor=\"Ok\"]"},
        {"QFontDialog", "QFontDialog QListView::item"},
        {"QFontDialog", "#qt_fontDialog_sampleEdit"},
        {"QPushButton", "QPushButton[useFor=\"Rehearsal\"]"},
        {"VEXMenuPushButton", "VEXMenuPushButton[status=\"pressed\"]"},
        {"VEXMenuPushButton", "#menuPushButtonPopupBtn[status=\"pressed\"]"},
        {"VEXDock", "VEXDock[floating=\"true\"]"},
        {"VEXDock", "[frameShape=\"4\"]"},
        {"VEXMenuPushButton", "[menuStatus=\"off\"]"},
        {"QSlider", "[handle=\"false\"]"},
        {"VEXSearchLineEdit", "[showPlaceholder=\"false\"]"},
        {"QComboBox", "VEXComboBoxListView #qt_scrollarea_vcontainer {"},
        {"VEXColorDialogView", "VEXColorDialogView QPushButton[useFor=\"Ok\"]"},
        {"VEXFontDialogView", "VEXFontDialogView QPushButton[useFor=\"Cancel\"]"},
        {"CommonDialog", "QDialog QPushButton[useFor=\"Ok\"]"},
    };
    for (const auto &row : rows) {
        const QString text = vex_load_css({QString::fromLatin1(row.sheet)});
        EXPECT_TRUE(text.contains(QString::fromLatin1(row.selector))) << row.sheet << " " << row.selector;
    }
    // Every picture the menu sheet names is there.
    const QString menu = vex_load_css({"VEXPopupMenu"});
    // Group 1 holds the path without the brackets: "url(:/a/b.svg)" gives ":/a/b.svg". Only
    // unquoted paths that begin with a colon are matched.
    const QRegularExpression url(R"(url\((:[^)]+)\))");
    int pictures = 0;
    // The counter goes up once per match, so a picture that the sheet names twice counts twice.
    for (auto it = url.globalMatch(menu); it.hasNext(); ++pictures) {
        const QString path = it.next().captured(1);
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    // The fixed count keeps the loop from passing on no matches at all. It has to be changed
    // together with the number of pictures in the sheet.
    EXPECT_EQ(pictures, 5);
}

TEST(Css, PickerSheetsStyleQtsOwnDialogs)
{
    QColorDialog colours;
    // A native dialog would not be drawn with Qt widgets, and the sheet would have nothing to
    // style.
    colours.setOption(QColorDialog::DontUseNativeDialog);
    vex_set_css(&colours, {"QColorDialog"});
    colours.ensurePolished();
    QLabel *label = colours.findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    // The dialog is never shown, so the label is polished by hand before its palette is read.
    label->ensurePolished();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor("#bababa"));

    QFontDialog fonts;
    fonts.setOption(QFontDialog::DontUseNativeDialog);
    vex_set_css(&fonts, {"QFontDialog"});
    // The line edit is found by the object name that Qt itself gives it, the same one the sheet's
    // selector uses.
    auto *sample = fonts.findChild<QLineEdit *>("qt_fontDialog_sampleEdit");
    ASSERT_NE(sample, nullptr);
    sample->ensurePolished();
    EXPECT_GE(sample->minimumHeight(), 64);
}

TEST(Css, DialogSheetsStyleTheStandardButtonsByTheirUse)
{
    // A plain dialog under the common dialog sheet, and the two picker views with their own sheets.
    QDialog plain;
    vex_set_css(&plain, {QStringLiteral("QPushButton"), QStringLiteral("CommonDialog")});
    auto *layout = new QHBoxLayout(&plain);
    // The empty entry makes a button that has no useFor property at all, the plain case that must
    // not turn bold.
    for (const char *use : {"Ok", "Cancel", ""}) {
        auto *button = new QPushButton(QStringLiteral("Button"), &plain);
        if (*use)
            button->setProperty("useFor", QString::fromLatin1(use));
        layout->addWidget(button);
    }
    VEXColorDialogView colours;
    VEXFontDialogView fonts(nullptr);
    // The three windows are set side by side so that a single screen grab shows them all.
    plain.move(0, 0);
    colours.move(400, 0);
    fonts.move(1000, 0);
    for (QWidget *w :
         {static_cast<QWidget *>(&plain), static_cast<QWidget *>(&colours), static_cast<QWidget *>(&fonts)})
        w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fonts));
    QTest::qWait(100);
    // QPixmap::save doesn't create folders, so the directory has to exist first.
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(VEX_SCREENSHOT_DIR "/dialog-buttons.png"));

    const struct
    {
        QWidget *host;
        const char *useFor;
        bool bold;
    } rows[] = {
        {&plain, "Ok", true},       {&plain, "Cancel", true}, {&plain, "", false},      {&colours, "Ok", true},
        {&colours, "Cancel", true}, {&fonts, "Ok", true},     {&fonts, "Cancel", true},
    };
    for (const auto &row : rows) {
        QPushButton *found = nullptr;
        for (QPushButton *button : row.host->findChildren<QPushButton *>()) {
            // An unset property reads as an empty string, which is how the row with "" finds the
            // plain button. Buttons without text are passed over, and if several match, the last
            // one is used.
            if (button->isVisible() && button->property("useFor").toString() == QLatin1String(row.useFor) &&
                button->text() != QString())
                found = button;
        }
        ASSERT_NE(found, nullptr) << row.host->metaObject()->className() << " " << row.useFor;
        EXPECT_EQ(found->font().bold(), row.bold) << row.host->metaObject()->className() << " " << row.useFor;
    }
}

TEST(Css, RehearsalButtonOfAGoLiveFormHasItsOwnLook)
{
    QWidget form;
    vex_set_css(&form, {QStringLiteral("QPushButton")});
    auto *layout = new QHBoxLayout(&form);
    const struct
    {
        const char *useFor;
        const char *text;
    } buttons[] = {{"Cancel", "Cancel"}, {"Rehearsal", "Rehearsal"}, {"Ok", "OK"}, {nullptr, "Plain"}};
    // The buttons are kept in the order of the table, and the checks below rely on it: 1 is
    // Rehearsal, 2 is OK, 3 is Plain.
    QList<QPushButton *> made;
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.text), &form);
        if (b.useFor)
            button->setProperty("useFor", QString::fromLatin1(b.useFor));
        layout->addWidget(button);
        made << button;
    }
    form.move(100, 100);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(100);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(VEX_SCREENSHOT_DIR "/rehearsal-button.png"));

    QPushButton *rehearsal = made[1];
    EXPECT_EQ(rehearsal->size(), made[2]->size()) << "as large as the OK button beside it";
    EXPECT_EQ(rehearsal->height(), 40);
    // The form is rendered on its own, so the buttons' geometry, which is relative to the form,
    // can be used as image coordinates.
    const QImage picture = form.grab().toImage();
    const auto colourOf = [&](QPushButton *button) {
        // Twelve pixels above the centre misses the text: in a button 40 high the centre is row
        // 19, so the sample is row 7, on the background.
        return picture.pixelColor(button->geometry().center() - QPoint(0, 12));
    };
    EXPECT_NE(colourOf(rehearsal), colourOf(made[3])) << "not drawn as a plain button";
    EXPECT_NE(colourOf(rehearsal), colourOf(made[2]));
}
