#pragma once
// Mouse steps on the shopping live start-time picker: a day of the calendar,
// an item of a list, and a press that goes through the window system so an
// open pop-up sees it first.
#include <VEXVudizaraCalenderWidget.h>

#include <QAbstractItemModel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWindow>

namespace vudizara_test {

// The grid cell of a day in a visible week row, or an invalid index.
inline QModelIndex cellOf(VEXVudizaraCalenderWidget *calendar, const QDate &day)
{
    QTableView *grid = calendar->dayGrid();
    if (!grid || !grid->model())
        return {};
    for (int row = 1; row < grid->model()->rowCount(); ++row) {
        if (grid->isRowHidden(row))
            continue;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            if (calendar->dateForCell(row, column) == day)
                return grid->model()->index(row, column);
    }
    return {};
}

inline bool clickCell(VEXVudizaraCalenderWidget *calendar, const QDate &day)
{
    const QModelIndex cell = cellOf(calendar, day);
    if (!cell.isValid())
        return false;
    QTableView *grid = calendar->dayGrid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    return true;
}

// Turns the calendar with its arrow buttons to the day's month, then clicks the day.
inline bool pickDay(VEXVudizaraCalenderWidget *calendar, const QDate &day)
{
    for (int turns = 0; turns < 24; ++turns) {
        const int shown = calendar->yearShown() * 12 + calendar->monthShown();
        const int wanted = day.year() * 12 + day.month();
        if (shown == wanted)
            return clickCell(calendar, day);
        QTest::mouseClick(shown < wanted ? calendar->nextMonthButton() : calendar->previousMonthButton(),
                          Qt::LeftButton);
    }
    return false;
}

inline bool clickListItem(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    return true;
}

// A press and release on the widget's window at the widget's centre.
inline void pressThroughWindow(QWidget *widget)
{
    QWidget *top = widget->window();
    QWindow *window = top->windowHandle();
    const QPoint at = widget->mapTo(top, widget->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

} // namespace vudizara_test
