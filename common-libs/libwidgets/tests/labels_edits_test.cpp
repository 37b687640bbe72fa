// Combined and scrolling labels, copy label and scroll bar, edits and spin boxes.
#include "VEXCombinedLabel.h"
#include "VEXCopyLabel.h"
#include "VEXEdits.h"
#include "VEXUiApp.h"
#include "vex-ui-css.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QScreen>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QStyleOptionSpinBox>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

// Checks how much width the main text is given as the extra labels are switched on and off. The
// figures come from the label's 300 pixels and two fixed widths, so they don't depend on the font.
TEST(CombinedLabel, ReservesRoomForTheAdditionalAndMiddleLabels)
{
    VEXCombinedLabel label;
    label.resize(300, 24);
    label.show();
    label.additional()->setFixedWidth(40);
    label.middle()->setFixedWidth(16);

    // A visible additional label costs its 40 pixels plus a gap of 5: 300 - 40 - 5 = 255. The
    // middle label takes its 16 out of that: 255 - 16 = 239. On its own the middle label costs
    // nothing, so the second row stays at 300.
    const struct
    {
        bool additional;
        bool middle;
        int expected;
    } cases[] = {{false, false, 300}, {false, true, 300}, {true, false, 255}, {true, true, 239}};
    for (const auto &c : cases) {
        label.SetAdditionalVisible(c.additional);
        label.SetMiddleVisible(c.middle);
        EXPECT_EQ(label.GetTextSpacing(), c.expected) << c.additional << c.middle;
    }

    // The main text gives way and the extra labels sit right after it.
    label.SetMiddleVisible(false);
    // A hundred W's are far wider than 255 pixels, which forces the text to be shortened. text()
    // then returns the shortened form ending in an ellipsis, and that form is measured below.
    label.SetShowText(QString(100, QLatin1Char('W')));
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), 255);
    // The 5 is the same gap that turned 300 - 40 into 255. The additional label follows the end of
    // the shortened text, not the right edge of the reserved room.
    EXPECT_EQ(label.additional()->x(), label.fontMetrics().horizontalAdvance(label.text()) + 5);
}

TEST(CombinedLabel, AdditionalTextSizesItsLabelLater)
{
    VEXCombinedLabel label;
    label.resize(300, 24);
    label.show();
    label.SetAdditionalVisible(true);
    label.SetAdditionalText(QStringLiteral("(LIVE)"));
    const int expected = label.additional()->fontMetrics().horizontalAdvance(QStringLiteral("(LIVE)"));
    // The width isn't expected right after SetAdditionalText, so the event loop has to run before
    // it is compared. The 5000 ms is an upper limit, and the wait ends as soon as the width
    // matches.
    ASSERT_TRUE(QTest::qWaitFor([&] { return label.additional()->width() == expected; }, 5000));
    EXPECT_EQ(label.additional()->height(), 24);
}

TEST(ScrollingLabel, CentredWhenItFitsAndScrollsFromZeroWhenNot)
{
    VEXScrollingLabel label;
    const QString text = QStringLiteral("Now streaming");
    // Measured with the label's own font, so the sizes below fit or overflow whichever font is in
    // use: 40 pixels spare at first, then half of what the text needs.
    const int width = label.fontMetrics().horizontalAdvance(text);
    label.resize(width + 40, 24);
    label.show();
    label.SetText(text);
    EXPECT_FALSE(label.isScrolling());

    label.resize(width / 2, 24);
    EXPECT_TRUE(label.isScrolling());
    // Read before the event loop runs again, so no scroll step can have moved the offset yet.
    EXPECT_EQ(label.scrollOffset(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return label.scrollOffset() > 0; }, 5000));

    // A hidden label keeps its offset.
    label.hide();
    const int kept = label.scrollOffset();
    // Keeps the event loop running, so that a scroll step still active on the hidden label would
    // show up as a changed offset.
    QTest::qWait(350);
    EXPECT_EQ(label.scrollOffset(), kept);

    label.show();
    label.resize(width + 40, 24);
    EXPECT_FALSE(label.isScrolling());
}

// Calls the scroll step directly, without showing the label or waiting. The offset grows by one
// per call and takes the values 0 to cycle inclusive, so coming back to 0 takes cycle + 1 calls.
// With a cycle of 50, call 50 gives 50 and call 51 gives 0.
TEST(ScrollingLabel, WrapsAfterTextWidthPlusThreeSpaces)
{
    VEXScrollingLabel label;
    label.SetText(QStringLiteral("Ticker"));
    const int cycle = label.fontMetrics().horizontalAdvance(QStringLiteral("Ticker")) +
                      label.fontMetrics().horizontalAdvance(QStringLiteral("   "));
    for (int i = 0; i < cycle; ++i)
        label.handleScorllingText();
    EXPECT_EQ(label.scrollOffset(), cycle);
    label.handleScorllingText();
    EXPECT_EQ(label.scrollOffset(), 0);
}

TEST(CopyLabel, ButtonFollowsTheTextAndCopiesItExactly)
{
    VEXCopyLabel label;
    QPushButton *button = label.button();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->objectName(), QStringLiteral("copyButton"));
    EXPECT_EQ(label.label()->objectName(), QStringLiteral("textLabel"));
    EXPECT_EQ(label.getSpacing(), 2);

    // The outer spaces and the tags are there to be lost: trimming the text, or copying it as
    // rendered rich text, would make the clipboard comparison below fail.
    label.setText(QStringLiteral("  user-7<b>x</b>  "));
    EXPECT_TRUE(button->isEnabled());
    // Puts other text on the clipboard first, so a click that copies nothing can't pass on a
    // leftover value.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    button->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("  user-7<b>x</b>  "));

    label.setText(QString());
    EXPECT_FALSE(button->isEnabled());

    label.setToolTip(QStringLiteral("Copy the id"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Copy the id"));
    // The qualified call skips the copy label's own members and reads the frame itself, showing
    // that the tool tip went to the button alone. The layout is reached through QFrame in the same
    // way below.
    EXPECT_TRUE(label.QFrame::toolTip().isEmpty());
    label.setSpacing(9);
    EXPECT_EQ(label.QFrame::layout()->spacing(), 9);
}

TEST(CommonScrollBar, AnnouncesEachShowingAndHiding)
{
    QWidget parent;
    parent.show();
    auto *bar = new VEXCommonScrollBar(&parent);
    // The spy is connected before the first show(), and the parent is already visible, so that
    // showing the bar takes effect at once and is counted.
    QSignalSpy shown(bar, &VEXCommonScrollBar::isShowScrollBar);
    bar->show();
    bar->hide();
    bar->show();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown.at(0).at(0).toBool());
    EXPECT_FALSE(shown.at(1).at(0).toBool());
    EXPECT_TRUE(shown.at(2).at(0).toBool());
}

TEST(Edits, GreyWhileEmpty)
{
    // Compared as an exact string, so a change of spacing or of letter case in the sheet fails
    // here even if the colour stays the same.
    const QString grey = QStringLiteral("* {color: #666666;}");
    VEXLineEdit line;
    EXPECT_EQ(line.styleSheet(), grey);
    QTest::keyClicks(&line, QStringLiteral("a"));
    EXPECT_TRUE(line.styleSheet().isEmpty());
    QTest::keyClick(&line, Qt::Key_Backspace);
    EXPECT_EQ(line.styleSheet(), grey);
    // Text set from code must switch the colour just as typed text does, in both directions.
    line.setText(QStringLiteral("abc"));
    EXPECT_TRUE(line.styleSheet().isEmpty());
    line.setText(QString());
    EXPECT_EQ(line.styleSheet(), grey);

    VEXTextEdit text;
    EXPECT_EQ(text.styleSheet(), grey);
    text.setText(QStringLiteral("x"));
    EXPECT_TRUE(text.styleSheet().isEmpty());
    VEXPlainTextEdit plain;
    EXPECT_EQ(plain.styleSheet(), grey);
    plain.setPlainText(QStringLiteral("y"));
    EXPECT_TRUE(plain.styleSheet().isEmpty());
    plain.clear();
    EXPECT_EQ(plain.styleSheet(), grey);
}

TEST(SearchLineEdit, ClearButtonReturnAndFocus)
{
    QWidget window;
    auto *search = new VEXSearchLineEdit(&window);
    window.show();
    QSignalSpy trigger(search, &VEXSearchLineEdit::SearchTrigger);
    QSignalSpy menu(search, &VEXSearchLineEdit::SearchMenuRequested);
    QSignalSpy icon(search, &VEXSearchLineEdit::SearchIconClicked);
    EXPECT_EQ(search->property("showPlaceholder"), QVariant(true));

    search->setText(QStringLiteral("camera"));
    EXPECT_EQ(search->property("showPlaceholder"), QVariant(false));
    // An ordinary key triggers no search but is still typed after the text, which is why the
    // search below reports "cameraa".
    QTest::keyClick(search, Qt::Key_A);
    EXPECT_EQ(trigger.size(), 0);
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(trigger.size(), 1);
    EXPECT_EQ(trigger.at(0).at(0).toString(), QStringLiteral("cameraa"));
    // Qt reports the main Return key and the keypad Enter as different keys, so both are tried.
    QTest::keyClick(search, Qt::Key_Enter);
    EXPECT_EQ(trigger.size(), 2);

    search->getSearchButton()->click();
    ASSERT_EQ(icon.size(), 1);
    EXPECT_EQ(icon.at(0).at(0).toString(), QStringLiteral("cameraa"));

    // isHidden() reads the button's own state, whereas isVisible() would also depend on its
    // parents being shown.
    EXPECT_TRUE(search->getDeleteButton()->isHidden());
    search->SetDeleteBtnVisible(true);
    // One click has three effects, checked in turn: the text is cleared, the placeholder property
    // returns to true and the button hides itself.
    search->getDeleteButton()->click();
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(search->property("showPlaceholder"), QVariant(true));
    EXPECT_TRUE(search->getDeleteButton()->isHidden());

    QTest::mouseClick(search, Qt::LeftButton, {}, QPoint(5, 5));
    // The count is a lower bound because what matters is the last request, which has to carry
    // true.
    ASSERT_GE(menu.size(), 1);
    EXPECT_TRUE(menu.last().at(0).toBool());

    // Focus events are sent straight to the edit, so the result doesn't depend on the window
    // system activating the window.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(search, &in);
    EXPECT_EQ(search->getSearchButton()->property("searchOn"), QVariant(true));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(search, &out);
    EXPECT_EQ(search->getSearchButton()->property("searchOn"), QVariant(false));
    EXPECT_FALSE(menu.last().at(0).toBool());
}

TEST(SpinBoxes, TheWheelChangesNothing)
{
    VEXSpinBox spin;
    spin.setRange(0, 100);
    spin.setValue(40);
    VEXDoubleSpinBox doubleSpin;
    doubleSpin.setValue(2.5);
    spin.show();
    // With focus, the spin box has no reason of that kind to pass the wheel by, so an unchanged
    // value shows that the wheel itself is ignored.
    spin.setFocus();
    for (QAbstractSpinBox *box :
         {static_cast<QAbstractSpinBox *>(&spin), static_cast<QAbstractSpinBox *>(&doubleSpin)}) {
        // An angle delta of 120 is one notch of an ordinary wheel, which would take a plain
        // QSpinBox from 40 to 41. Leaving the event unaccepted lets a surrounding scroll area use
        // it.
        QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        EXPECT_FALSE(wheel.isAccepted());
    }
    EXPECT_EQ(spin.value(), 40);
    EXPECT_DOUBLE_EQ(doubleSpin.value(), 2.5);

    spin.makeTextVCenter();
    auto *edit = spin.findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    // The margins run left, top, right, bottom, so the single pixel goes below the text.
    EXPECT_EQ(edit->contentsMargins(), QMargins(0, 0, 0, 1));
}

namespace {

// The rows of light pixels (an arrow drawn on the dark step button) inside an area of the screen:
// for each row that has any, how many it has, top to bottom.
QList<int> lightRows(const QImage &screen, const QRect &area)
{
    // Rows without light pixels are left out, so the size of the list is the arrow's height and
    // its first and last entries are the arrow's ends. An upward arrow might give {2, 4, 4}. The
    // area is used directly as pixel coordinates and must lie inside the image.
    QList<int> rows;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int light = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            light += qGray(screen.pixel(x, y)) > 140 ? 1 : 0;
        if (light > 0)
            rows << light;
    }
    return rows;
}

// Asks the box's own style for the rectangle, so style sheets count in the result. The option is
// filled by hand because initStyleOption() is protected. The result is in screen coordinates: it
// indexes the screenshot directly, and clicks map it back to the box.
QRect stepButtonOnScreen(QAbstractSpinBox *box, QStyle::SubControl which)
{
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.frame = box->hasFrame();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect local = box->style()->subControlRect(QStyle::CC_SpinBox, &option, which, box);
    return QRect(box->mapToGlobal(local.topLeft()), local.size());
}

} // namespace

TEST(SpinBoxes, UnderTheApplicationSheetsTheStepButtonsShowArrowsAndStep)
{
    // The sheets and style the application installs for every window.
    vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
    QStyle *before = QApplication::style();
    // setStyle() takes ownership and deletes the style it replaces. The base is therefore created
    // anew from the old style's name instead of wrapping the live object.
    QApplication::setStyle(new VEXStyle(QStyleFactory::create(before->name())));
    // Runs on every way out, including a failed ASSERT, which returns from the test early. Without
    // it the sheets and the style would stay in force for later tests in the same process.
    const auto restore = qScopeGuard([] {
        vex_set_global_css({}, {});
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    });

    QWidget window;
    window.setObjectName(QStringLiteral("spinHost"));
    // The host colour has a grey value of 39, well below the 140 that lightRows() counts as light.
    window.setStyleSheet(QStringLiteral("#spinHost { background-color: #272727; }"));
    auto *row = new QHBoxLayout(&window);
    auto *whole = new VEXSpinBox(&window);
    whole->setRange(0, 100);
    whole->setValue(40);
    auto *fraction = new VEXDoubleSpinBox(&window);
    fraction->setRange(0, 10);
    fraction->setValue(2.5);
    row->addWidget(whole);
    row->addWidget(fraction);
    window.resize(360, 60);
    window.move(40, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // An exposed window may not have all its painting on the screen yet, so the picture is taken a
    // little later.
    QTest::qWait(200);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    // Window 0 stands for the whole screen, which lets the global button rectangles be used on the
    // image unchanged.
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    shot.save(QStringLiteral(VEX_SCREENSHOT_DIR "/spin-box-arrows.png"));
    const QImage screen = shot.toImage();

    // The two boxes have different types, so the casts give the list one element type.
    for (QAbstractSpinBox *box : {static_cast<QAbstractSpinBox *>(whole), static_cast<QAbstractSpinBox *>(fraction)}) {
        const char *kind = box->metaObject()->className();
        const QRect up = stepButtonOnScreen(box, QStyle::SC_SpinBoxUp);
        const QRect down = stepButtonOnScreen(box, QStyle::SC_SpinBoxDown);
        ASSERT_GE(up.width(), 12) << kind << ": the up button is a sliver";
        ASSERT_GE(down.width(), 12) << kind << ": the down button is a sliver";
        EXPECT_LE(up.bottom(), down.top()) << kind << ": up sits above down";
        // A chevron: its point is its narrowest row, at the top of the up arrow and the bottom of the down one.
        const QList<int> upRows = lightRows(screen, up);
        const QList<int> downRows = lightRows(screen, down);
        // Fewer than three rows would say nothing about a shape, and first() and last() below need
        // a list that isn't empty.
        ASSERT_GE(upRows.size(), 3) << kind << ": no arrow on the up button";
        ASSERT_GE(downRows.size(), 3) << kind << ": no arrow on the down button";
        EXPECT_LT(upRows.first(), upRows.last()) << kind << ": the up arrow does not point up";
        EXPECT_GT(downRows.first(), downRows.last()) << kind << ": the down arrow does not point down";
    }

    // The arrows step the value where they are drawn.
    QTest::mouseClick(whole, Qt::LeftButton, {},
                      whole->mapFromGlobal(stepButtonOnScreen(whole, QStyle::SC_SpinBoxUp).center()));
    // One step up takes 40 to 41, and two clicks down then take it to 39, so both buttons are
    // shown to act.
    EXPECT_EQ(whole->value(), 41);
    QTest::mouseClick(whole, Qt::LeftButton, {},
                      whole->mapFromGlobal(stepButtonOnScreen(whole, QStyle::SC_SpinBoxDown).center()));
    QTest::mouseClick(whole, Qt::LeftButton, {},
                      whole->mapFromGlobal(stepButtonOnScreen(whole, QStyle::SC_SpinBoxDown).center()));
    EXPECT_EQ(whole->value(), 39);
    QTest::mouseClick(fraction, Qt::LeftButton, {},
                      fraction->mapFromGlobal(stepButtonOnScreen(fraction, QStyle::SC_SpinBoxUp).center()));
    // The double box keeps Qt's default step of 1.0, so 2.5 becomes 3.5.
    EXPECT_DOUBLE_EQ(fraction->value(), 3.5);
}
