// The shopping live start-time picker under Xvfb, driven with the mouse: the
// hour, minute and AM/PM lists, the pop-up that follows its button's checked
// state, and the month calendar with its 14-day lower bound, its week rows
// and its marks. Part of the live-information dialog's test program.
#include "vudizara-date-picker-helpers.h"

#include <VEXVudizaraCalenderCombox.h>
#include <VEXVudizaraCalenderWidget.h>
#include <VEXVudizaraComboxMenu.h>
#include <vex-studio-screenshot.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using vudizara_test::cellOf;
using vudizara_test::clickCell;
using vudizara_test::clickListItem;
using vudizara_test::pressThroughWindow;

namespace {

// A window with one picker button per kind, checkable as the dialog makes them.
struct PickerWindow
{
    // The constructor runs before a test body and cannot leave it, so a window that does not
    // appear is reported with EXPECT and the test still goes on.
    PickerWindow()
    {
        window.resize(480, 200);
        // The loop walks over the addresses of the four members, so each pass fills one pointer.
        // The window is the parent of the buttons and deletes them; the struct must not.
        for (auto **button : {&date, &hour, &minute, &ap}) {
            *button = new VEXVudizaraCalenderCombox(&window);
            (*button)->setCheckable(true);
            (*button)->setFixedSize(80, 40);
        }
        // The buttons are 80 wide and start 90 apart, so 10 pixels stay free between them and a
        // click at the centre of one cannot land on its neighbour.
        date->move(10, 10);
        hour->move(100, 10);
        minute->move(190, 10);
        ap->move(280, 10);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    VEXVudizaraCalenderCombox *date = nullptr;
    VEXVudizaraCalenderCombox *hour = nullptr;
    VEXVudizaraCalenderCombox *minute = nullptr;
    VEXVudizaraCalenderCombox *ap = nullptr;
};

QStringList texts(QListWidget *list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text();
    return all;
}

// Looks for one pixel of exactly this yellow. A blended edge pixel does not count, so the mark
// must have at least one solid pixel.
bool hasYellowMark(QTableView *grid)
{
    // In this format every pixel reads back with full alpha, which is also what qRgb produces.
    // Without the conversion an image with another alpha could differ from the wanted colour.
    const QImage image = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0xef, 0xfc, 0x35))
                return true;
    return false;
}

} // namespace

TEST(VudizaraDatePicker, TheListsHoldTheirTextsSelectTheGivenOneAndKeepTheirItemsWhenOpenedAgain)
{
    PickerWindow picker;
    const struct
    {
        VEXVudizaraCalenderCombox *button;
        // A pointer to the member that opens the list, so one loop can drive the three kinds
        // although each is opened by its own method.
        void (VEXVudizaraCalenderCombox::*open)(const QString &);
        QString shown;
        QString again;
        int count;
        QSize size;
        QString first;
        QString last;
    } cases[] = {
        {picker.hour, &VEXVudizaraCalenderCombox::showHour, "07", "11", 12, QSize(46, 280), "01", "12"},
        {picker.minute, &VEXVudizaraCalenderCombox::showMinute, "30", "05", 60, QSize(46, 280), "00", "59"},
        {picker.ap, &VEXVudizaraCalenderCombox::showAp, "PM", "AM", 2, QSize(52, 80), "AM", "PM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        VEXVudizaraComboxMenu *menu = c.button->menu();
        QListWidget *list = menu->listWidget();
        // The second pass opens the same menu with another value. The count and the first and last
        // texts must be as before, which shows that a second opening does not append the items
        // again.
        for (const QString &value : {c.shown, c.again}) {
            (c.button->*c.open)(value);
            ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 3000));
            EXPECT_TRUE(c.button->isChecked()) << "checked while its pop-up shows";
            EXPECT_FALSE(menu->calender()->isVisible());
            EXPECT_EQ(list->count(), c.count);
            EXPECT_EQ(list->item(0)->text(), c.first);
            EXPECT_EQ(list->item(list->count() - 1)->text(), c.last);
            EXPECT_EQ(menu->size(), c.size);
            const QList<QListWidgetItem *> selected = list->selectedItems();
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected.first()->text(), value);
            // The two-row AM/PM list is left out here: with both rows in view there is nothing to
            // scroll to. The hour and minute lists must also make the value the current item,
            // since that is the row checked for being in view.
            if (c.count > 2) {
                ASSERT_NE(list->currentItem(), nullptr);
                EXPECT_EQ(list->currentItem()->text(), value);
                EXPECT_TRUE(list->viewport()->rect().intersects(list->visualItemRect(list->currentItem())))
                    << "scrolled into view";
            }
            if (value == c.shown)
                vex::test::saveScreenScreenshot(QStringLiteral("vudizara-picker-list-%1").arg(c.count));
            menu->hide();
            // The unchecking may arrive after hide() has returned. Waiting for it makes the next
            // opening start from an unchecked button.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !c.button->isChecked(); }, 3000)) << "unchecked when hidden";
        }
    }
    EXPECT_EQ(picker.ap->apList(), (QList<QString>{"AM", "PM"})) << "morning first";
    // The minutes start at 00, so a row's number is its minute: three texts from row 28 on are 28,
    // 29 and 30.
    EXPECT_EQ(texts(picker.minute->menu()->listWidget()).mid(28, 3), (QStringList{"28", "29", "30"}));

    // A text not in the list selects nothing.
    picker.hour->showHour(QStringLiteral("13"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.hour->menu()->isVisible(); }, 3000));
    // The hours end at 12, so 13 matches no row; the pop-up still opens.
    EXPECT_TRUE(picker.hour->menu()->listWidget()->selectedItems().isEmpty());
    picker.hour->menu()->hide();
}

TEST(VudizaraDatePicker, AClickedItemClosesThePopUpUnchecksTheButtonThenReportsTheTextAndAPressOnTheButtonOnlyCloses)
{
    PickerWindow picker;
    VEXVudizaraCalenderCombox *hour = picker.hour;
    hour->setText(QStringLiteral("07"));
    // The owner's rule: a checked button opens its list.
    QObject::connect(hour, &QPushButton::toggled, hour, [hour](bool checked) {
        if (checked)
            hour->showHour(hour->text());
    });
    QStringList reported;
    // Both flags start at the value the test refuses, so they pass only if the handler really ran
    // and saw the button unchecked and the pop-up gone.
    bool checkedAtReport = true;
    bool shownAtReport = true;
    QObject::connect(hour, &VEXVudizaraCalenderCombox::clickTime, hour, [&](const QString &text) {
        reported << text;
        checkedAtReport = hour->isChecked();
        shownAtReport = hour->menu()->isVisible();
    });

    // The click checks the button, the toggled signal calls the handler above, and that opens the
    // list. The picker does not open it on its own here.
    QTest::mouseClick(hour, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hour->menu()->isVisible(); }, 3000));
    EXPECT_TRUE(hour->isChecked());
    ASSERT_TRUE(clickListItem(hour->menu()->listWidget(), QStringLiteral("09")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 3000));
    EXPECT_EQ(reported, QStringList{"09"});
    EXPECT_FALSE(checkedAtReport) << "unchecked before the value arrives";
    EXPECT_FALSE(shownAtReport);
    // The handler in this test only records the text. The button still shows 07 after 09 was
    // chosen, so the picker itself does not write it.
    EXPECT_EQ(hour->text(), QStringLiteral("07")) << "the owner sets the text";

    // The date's calendar opens below its button: a press on the button only closes it.
    VEXVudizaraCalenderCombox *date = picker.date;
    date->setDate(QDate::currentDate());
    QObject::connect(date, &QPushButton::toggled, date, [date](bool checked) {
        if (checked)
            date->showDateCalender();
    });
    QTest::mouseClick(date, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return date->menu()->isVisible(); }, 3000));
    EXPECT_GT(date->menu()->y(), date->mapToGlobal(QPoint(0, date->height())).y()) << "below the button";
    // The handler above opens the calendar each time the button becomes checked. If this press
    // closed the pop-up and then checked the button again, the calendar would come straight back.
    pressThroughWindow(date);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !date->menu()->isVisible(); }, 3000));
    // The pop-up is already hidden at this point. The pause gives a wrong reopening the time to
    // show before the next check.
    QTest::qWait(200);
    EXPECT_FALSE(date->menu()->isVisible()) << "not reopened";
    EXPECT_FALSE(date->isChecked());
    EXPECT_EQ(reported.size(), 1);

    // Escape closes it too.
    QTest::mouseClick(hour, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hour->menu()->isVisible(); }, 3000));
    QTest::keyClick(hour->menu(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hour->isChecked(); }, 3000));
}

TEST(VudizaraDatePicker, TheCalendarRefusesDaysBeforeTodayMinusFourteenAndOffersTheOthers)
{
    PickerWindow picker;
    VEXVudizaraCalenderCombox *date = picker.date;
    const QDate today = QDate::currentDate();
    // The bound is counted from today, so the expected month, cells and buttons change with the
    // day the test runs. On the 20th the bound is the 6th; on the 10th it lies in the month
    // before.
    const QDate earliest = today.addDays(-VEXVudizaraCalenderWidget::kDaysBack);
    QList<QDate> clicked;
    QObject::connect(date, &VEXVudizaraCalenderCombox::clickDate, date, [&](const QDate &day) { clicked << day; });
    VEXVudizaraCalenderWidget *calendar = date->menu()->calender();
    EXPECT_EQ(calendar->earliestDate(), earliest);

    date->setDate(earliest);
    date->showDateCalender();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 3000));
    EXPECT_TRUE(date->isChecked());
    EXPECT_FALSE(date->menu()->listWidget()->isVisible());
    EXPECT_EQ(calendar->monthShown(), earliest.month());
    EXPECT_FALSE(calendar->previousMonthButton()->isEnabled()) << "no month before the bound's";
    EXPECT_TRUE(calendar->nextMonthButton()->isEnabled());
    EXPECT_EQ(calendar->minimumDate(), earliest);
    // The upper limit is the last day of the shown month, so for a bound in April it is 30 April,
    // whatever today is.
    EXPECT_EQ(calendar->maximumDate(), QDate(earliest.year(), earliest.month(), earliest.daysInMonth()));
    EXPECT_TRUE(hasYellowMark(calendar->dayGrid())) << "the chosen day is marked";
    vex::test::saveScreenScreenshot(QStringLiteral("vudizara-picker-calendar"));

    // 15 days back: not clickable where the grid shows it; the pop-up stays.
    const QDate tooEarly = today.addDays(-15);
    QTableView *grid = calendar->dayGrid();
    // Whether the grid shows this day depends on the date. With today the 20th it is the 5th of
    // the same month; with today the 15th the bound is the 1st and this day belongs to the month
    // before. The block is skipped if no cell shows it.
    if (cellOf(calendar, tooEarly).isValid()) {
        ASSERT_TRUE(clickCell(calendar, tooEarly));
        QTest::qWait(150);
        EXPECT_TRUE(clicked.isEmpty()) << "a day 15 days back is refused";
        EXPECT_TRUE(date->menu()->isVisible());
        // Its cell gets no hover mark either.
        QMouseEvent move(QEvent::MouseMove, QPointF(grid->visualRect(cellOf(calendar, tooEarly)).center()),
                         grid->viewport()->mapToGlobal(grid->visualRect(cellOf(calendar, tooEarly)).center()),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // The event goes straight to the viewport, so the result does not depend on where the real
        // cursor is.
        QApplication::sendEvent(grid->viewport(), &move);
        EXPECT_FALSE(calendar->hoverDate().isValid());
    }
    const QPoint earliestCell = grid->visualRect(cellOf(calendar, earliest)).center();
    QMouseEvent move(QEvent::MouseMove, QPointF(earliestCell), grid->viewport()->mapToGlobal(earliestCell),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    // The bound's own cell takes the hover mark although the day before it did not, so the limit
    // includes the bound.
    EXPECT_EQ(calendar->hoverDate(), earliest);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid->viewport(), &leave);
    EXPECT_FALSE(calendar->hoverDate().isValid()) << "leaving the grid removes the hover mark";

    // The next month has no bound; the yellow mark stays with its month.
    QTest::mouseClick(calendar->nextMonthButton(), Qt::LeftButton);
    EXPECT_EQ(calendar->monthShown(), earliest.addMonths(1).month());
    EXPECT_TRUE(calendar->previousMonthButton()->isEnabled());
    // The bound lies in the month before, so here the lower limit is simply the first of the
    // month.
    EXPECT_EQ(calendar->minimumDate(), QDate(earliest.addMonths(1).year(), earliest.addMonths(1).month(), 1));
    EXPECT_FALSE(hasYellowMark(grid)) << "no mark in a month without the chosen day";
    QTest::mouseClick(calendar->previousMonthButton(), Qt::LeftButton);
    EXPECT_EQ(calendar->monthShown(), earliest.month());

    // The calendar is back on the bound's month, which is needed for the cell to be there to
    // click.
    ASSERT_TRUE(clickCell(calendar, earliest));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clicked.isEmpty(); }, 3000));
    EXPECT_EQ(clicked, QList<QDate>{earliest}) << "the bound itself can be picked";
    EXPECT_FALSE(date->menu()->isVisible());
    EXPECT_FALSE(date->isChecked());
}

TEST(VudizaraDatePicker, TheCalendarShowsOnlyTheWeekRowsOfTheShownMonth)
{
    VEXVudizaraComboxMenu menu;
    VEXVudizaraCalenderWidget *calendar = menu.calender();
    menu.showDateCalender(QDate::currentDate());
    menu.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 3000));
    // Future months of 4, 5 and 6 weeks (the past ones lie before the bound).
    QMap<int, QDate> byWeeks;
    // Goes forward month by month and keeps the first month found for each number of weeks. The
    // year limit ends the search if one of the three never turns up.
    for (QDate month = QDate::currentDate().addMonths(1); byWeeks.size() < 3 && month.year() < 2100;
         month = month.addMonths(1)) {
        const QDate first(month.year(), month.month(), 1);
        // Cells before the first plus the days, rounded up to whole weeks. 28 days from column 0
        // give 34 / 7 = 4 rows, 30 days from column 2 give 38 / 7 = 5, and 31 days from column 6
        // give 43 / 7 = 6.
        const int weeks = (calendar->columnForFirstOfMonth(first) + first.daysInMonth() + 6) / 7;
        if (!byWeeks.contains(weeks))
            byWeeks.insert(weeks, first);
    }
    ASSERT_EQ(byWeeks.keys(), (QList<int>{4, 5, 6}));
    for (auto it = byWeeks.cbegin(); it != byWeeks.cend(); ++it) {
        SCOPED_TRACE(it.value().toString(Qt::ISODate).toStdString());
        calendar->setCurrentPage(it.value().year(), it.value().month());
        EXPECT_EQ(calendar->visibleWeekRows(), it.key());
        // One row more than the weeks, for the day names, plus a fixed 54. A six-week month is
        // therefore two row heights taller than a four-week one.
        const int height = (it.key() + 1) * VEXVudizaraCalenderWidget::kRowHeight + 54;
        EXPECT_EQ(calendar->size(), QSize(235, height));
        // The menu is 2 larger than the calendar in both directions and has to follow it when the
        // month changes its height.
        EXPECT_EQ(menu.size(), QSize(237, height + 2));
        // A month starting on Sunday shows the week before it first, hidden.
        if (it.value().dayOfWeek() == Qt::Sunday) {
            // Row 0 holds the day names, so row 1 is the first row of days. For a month whose
            // first is a Sunday that row holds only days of the month before.
            EXPECT_EQ(calendar->dateForCell(1, 0), it.value().addDays(-7));
            EXPECT_TRUE(calendar->dayGrid()->isRowHidden(1));
        }
    }
    EXPECT_EQ(calendar->dateForCell(0, 0), QDate()) << "the day-name row";
    // Day rows run from 1 to 6, so row 7 has no date, just as the row of names has none.
    EXPECT_EQ(calendar->dateForCell(7, 0), QDate());
}
