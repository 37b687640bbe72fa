/*
 * Draws a one-month calendar on top of QCalendarWidget, with its own navigation bar and day cells.
 * Construction, page changes and shows all run updateDateCell, which derives the hidden rows,
 * sizes, label, date range and arrow state from referenceDate, the first of the shown month.
 * dateForCell maps grid cells to dates for both the row hiding and the hover tracking. The mouse
 * filter and showVudizaraSelectedDate store a date and ask for a repaint; paintCell then compares
 * each day with those stored dates.
 */
#include "VEXVudizaraCalenderWidget.h"

#include <vex-frontend-paths.h>
#include <vex-ui-css.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kMarkSize = 23;

bool korean()
{
    return vex_is_match_current_language(QLocale::Korean);
}

QColor sundayAware(const QDate &date, const char *sunday, const char *other)
{
    return QColor(QString::fromLatin1(date.dayOfWeek() == Qt::Sunday ? sunday : other));
}

} // namespace

VEXVudizaraCalenderWidget::VEXVudizaraCalenderWidget(QWidget *parent) : QCalendarWidget(parent)
{
    Q_INIT_RESOURCE(vudizara);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setNavigationBarVisible(false);
    setDateEditEnabled(false);
    initTopWidget();

    // Found by the object name Qt gives its internal view. If the lookup fails, m_dayGrid stays
    // null, which is why the other methods test it before use.
    m_dayGrid = findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    if (m_dayGrid) {
        m_dayGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_dayGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_dayGrid->setMouseTracking(true);
        m_dayGrid->viewport()->setMouseTracking(true);
        m_dayGrid->installEventFilter(this);
        // Moves and leaves reach the grid's viewport, not the grid itself.
        m_dayGrid->viewport()->installEventFilter(this);
        for (QHeaderView *header : {m_dayGrid->horizontalHeader()}) {
            header->setMinimumSectionSize(kColumnWidth);
            header->setMaximumSectionSize(kColumnWidth);
            header->setDefaultSectionSize(kColumnWidth);
        }
        m_dayGrid->verticalHeader()->setMinimumSectionSize(kRowHeight);
        m_dayGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    }
    // The updateDateCell call inside initControl runs while m_earliestDate is still invalid, so it
    // sizes the grid but sets no date range; the last call of this constructor does that.
    initControl();
    vex_add_css(this, {QStringLiteral("VEXVudizaraCalenderWidget")});
    // Taken once, at construction: on 20 March the bound becomes 6 March, and it does not move
    // while the widget lives.
    m_earliestDate = QDate::currentDate().addDays(-kDaysBack);
    updateDateCell();
}

VEXVudizaraCalenderWidget::~VEXVudizaraCalenderWidget() = default;

void VEXVudizaraCalenderWidget::initTopWidget()
{
    m_topWidget = new QWidget(this);
    m_topWidget->setObjectName(QStringLiteral("CalendarTopWidget"));
    m_topWidget->setFixedHeight(kTopBarHeight);
    m_topWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(m_topWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_monthLabel = new QLabel(m_topWidget);
    m_monthLabel->setObjectName(QStringLiteral("CalendarDataLabel"));
    m_monthLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_previousButton = new QPushButton(m_topWidget);
    m_previousButton->setObjectName(QStringLiteral("CalendarLeftMonthBtn"));
    m_nextButton = new QPushButton(m_topWidget);
    m_nextButton->setObjectName(QStringLiteral("CalendarRightMonthBtn"));
    for (QPushButton *button : {m_previousButton, m_nextButton}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    row->addWidget(m_monthLabel);
    row->addStretch();
    row->addWidget(m_previousButton);
    row->addSpacing(20);
    row->addWidget(m_nextButton);
    row->addSpacing(18);
    // Index 0 puts the bar above the day grid.
    if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
        column->insertWidget(0, m_topWidget);
    connect(m_previousButton, &QPushButton::clicked, this, &VEXVudizaraCalenderWidget::onbtnClicked);
    connect(m_nextButton, &QPushButton::clicked, this, &VEXVudizaraCalenderWidget::onbtnClicked);
}

void VEXVudizaraCalenderWidget::initControl()
{
    // paintCell picks its own colours for the days, so these weekday formats show in the row of
    // day names.
    QTextCharFormat saturday = weekdayTextFormat(Qt::Saturday);
    saturday.setForeground(QColor(Qt::white));
    setWeekdayTextFormat(Qt::Saturday, saturday);
    QTextCharFormat sunday = weekdayTextFormat(Qt::Sunday);
    sunday.setForeground(QColor(QStringLiteral("#c34151")));
    setWeekdayTextFormat(Qt::Sunday, sunday);
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // Without week numbers, column 0 is the first weekday; dateForCell relies on this when it
    // takes columns 0 to 6 as days.
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setFirstDayOfWeek(Qt::Sunday);
    setLocale(QLocale(korean() ? QLocale::Korean : QLocale::English));
    // Arrow clicks and setCurrentPage both arrive here when the page turns, so neither refreshes
    // rows or range itself.
    connect(this, &QCalendarWidget::currentPageChanged, this, [this](int, int) { updateDateCell(); });
    updateDateCell();
}

void VEXVudizaraCalenderWidget::onbtnClicked()
{
    if (sender() == m_previousButton)
        showPreviousMonth();
    else if (sender() == m_nextButton)
        showNextMonth();
}

// Stores the day for paintCell without turning the page or moving the control's own selection. The
// viewport needs its own update because the cells are painted there.
void VEXVudizaraCalenderWidget::showVudizaraSelectedDate(const QDate &date)
{
    m_selectedDate = date;
    update();
    if (m_dayGrid)
        m_dayGrid->viewport()->update();
}

QDate VEXVudizaraCalenderWidget::referenceDate() const
{
    return QDate(yearShown(), monthShown(), 1);
}

int VEXVudizaraCalenderWidget::columnForDayOfWeek(int day) const
{
    // Qt numbers Monday 1 to Sunday 7. With Sunday first, a Wednesday gives 3 - 7 = -4 and wraps
    // to column 3, while a Sunday gives 0.
    int column = day - int(firstDayOfWeek());
    if (column < 0)
        column += 7;
    return column;
}

int VEXVudizaraCalenderWidget::columnForFirstOfMonth(const QDate &date) const
{
    return columnForDayOfWeek(QDate(date.year(), date.month(), 1).dayOfWeek());
}

QDate VEXVudizaraCalenderWidget::dateForCell(int row, int column) const
{
    if (row < 1 || row > 6 || column < 0 || column > 6)
        return {};
    const QDate reference = referenceDate();
    if (!reference.isValid())
        return {};
    const int referenceColumn = columnForFirstOfMonth(reference);
    // A month that starts in the first column shows the week before it first.
    const int shift = referenceColumn == 0 ? 1 : 0;
    // May 2024 starts on a Wednesday, column 3, so row 1, column 0 is 1 May - 3 days = 28 April.
    // September 2024 starts on a Sunday, so the shift makes row 1 begin on 25 August and row 2 on
    // 1 September.
    return reference.addDays(7 * (row - 1 - shift) + column - referenceColumn);
}

bool VEXVudizaraCalenderWidget::isValidDate(const QDate &date) const
{
    return date.isValid() && date.year() == yearShown() && date.month() == monthShown();
}

int VEXVudizaraCalenderWidget::visibleWeekRows() const
{
    if (!m_dayGrid || !m_dayGrid->model())
        return 0;
    int rows = 0;
    // Row 0 holds the day names and is not counted, unlike visibleRows in updateDateCell, which
    // starts at 1 to include it.
    for (int row = 1; row < m_dayGrid->model()->rowCount(); ++row)
        if (!m_dayGrid->isRowHidden(row))
            ++rows;
    return rows;
}

void VEXVudizaraCalenderWidget::updateDateCell()
{
    const QDate first = referenceDate();
    if (!first.isValid())
        return;
    const QDate last = first.addDays(first.daysInMonth() - 1);
    int visibleRows = 1;
    int columns = 7;
    if (m_dayGrid && m_dayGrid->model()) {
        columns = m_dayGrid->model()->columnCount();
        for (int row = m_dayGrid->model()->rowCount() - 1; row >= 1; --row) {
            const QDate start = dateForCell(row, 0);
            const QDate end = dateForCell(row, columns - 1);
            // Testing the two ends is enough: a month has at least 28 days, so it cannot lie
            // strictly inside one seven-day row.
            const bool inMonth = (start >= first && start <= last) || (end >= first && end <= last);
            m_dayGrid->setRowHidden(row, !inMonth);
            m_dayGrid->setRowHeight(row, kRowHeight);
            if (inMonth)
                ++visibleRows;
        }
    }
    // Seven columns give 7 * 31 + 18 = 235. With five week rows and the day names, the grid is 6 *
    // 26 + 11 = 167 high and the widget 6 * 26 + 54 = 210, which is the grid plus the 43 of the
    // top bar.
    const int width = columns * kColumnWidth + 18;
    if (m_dayGrid)
        m_dayGrid->setFixedSize(width, visibleRows * kRowHeight + 11);
    setFixedSize(width, visibleRows * kRowHeight + 54);
    if (m_topWidget)
        m_topWidget->setFixedHeight(kTopBarHeight);
    // Sent on each run, even when the size is unchanged; the pop-up menu fits itself to it.
    emit sizeChanged(QSize(width, visibleRows * kRowHeight + 54));

    updateMonthLabel();

    if (m_earliestDate.isValid()) {
        // With a bound of 6 March, March starts at the 6th and April at the 1st.
        const QDate minimum = std::max(first, m_earliestDate);
        // The range follows the shown month; the control clamps its own
        // current date into it without turning the page.
        const QSignalBlocker blocker(this);
        // For a month wholly before the bound, last is earlier than minimum; the inner maximum
        // then collapses the range to one day instead of inverting it.
        setDateRange(minimum, std::max(minimum, last));
        // Puts the control's own selection back on the chosen day after clamping may have moved
        // it, but only when the range holds that day.
        if (m_selectedDate.isValid() && m_selectedDate >= minimumDate() && m_selectedDate <= maximumDate())
            setSelectedDate(m_selectedDate);
    }
    // Paging back stops at the month that contains the bound.
    if (m_previousButton)
        m_previousButton->setEnabled(!(m_earliestDate.isValid() && first.year() == m_earliestDate.year() &&
                                       first.month() == m_earliestDate.month()));
    if (m_nextButton)
        m_nextButton->setEnabled(true);
}

void VEXVudizaraCalenderWidget::updateMonthLabel()
{
    if (!m_monthLabel)
        return;
    const QDate first = referenceDate();
    QString text = QLocale(QLocale::English).toString(first, QStringLiteral("MMMM yyyy"));
    if (korean()) {
        // A long Korean date such as "2024년 5월 1일 수요일" splits at spaces; the last character of the
        // first two parts is the unit, set in normal weight. If the parts are too few or too
        // short, the English text stays.
        const QStringList parts = QLocale(QLocale::Korean).toString(first, QLocale::LongFormat).split(QLatin1Char(' '));
        if (parts.size() >= 3 && parts.at(0).size() >= 5 && parts.at(1).size() >= 2)
            text = QStringLiteral("%1<span style='font-weight:normal;'>%2</span> %3<span "
                                  "style='font-weight:normal;'>%4</span>")
                       .arg(parts.at(0).chopped(1), parts.at(0).right(1), parts.at(1).chopped(1), parts.at(1).right(1));
    }
    m_monthLabel->setText(text);
}

bool VEXVudizaraCalenderWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (m_dayGrid && (watched == m_dayGrid || watched == m_dayGrid->viewport())) {
        if (event->type() == QEvent::Leave) {
            m_hoverDate = QDate();
            m_dayGrid->viewport()->update();
        } else if (event->type() == QEvent::MouseMove) {
            const auto *move = static_cast<QMouseEvent *>(event);
            QPoint position = move->position().toPoint();
            // indexAt expects viewport coordinates, so a position reported by the grid itself is
            // converted first.
            if (watched == m_dayGrid)
                position = m_dayGrid->viewport()->mapFrom(m_dayGrid, position);
            const QModelIndex index = m_dayGrid->indexAt(position);
            const QDate date = index.isValid() ? dateForCell(index.row(), index.column()) : QDate();
            // Day names and days outside the range clear the hover, so they get no mark.
            m_hoverDate = date.isValid() && date >= minimumDate() && date <= maximumDate() ? date : QDate();
            m_dayGrid->viewport()->update();
        }
    }
    return QCalendarWidget::eventFilter(watched, event);
}

void VEXVudizaraCalenderWidget::showEvent(QShowEvent *event)
{
    // Refreshing before the base handler lets a listener to sizeChanged resize as the calendar
    // opens.
    updateDateCell();
    QCalendarWidget::showEvent(event);
}

void VEXVudizaraCalenderWidget::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    // Pen, brush and font changes must not carry over to the next cell drawn with this painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    // For a 31 by 26 cell at 0,0 the offsets are 4 and 1.5, rounded up to 4 and 2.
    const QRect mark(int(std::ceil(rect.left() + (rect.width() - kMarkSize) / 2.0)),
                     int(std::ceil(rect.top() + (rect.height() - kMarkSize) / 2.0)), kMarkSize, kMarkSize);
    const QString number = QString::number(date.day());
    auto drawNumber = [&](const QColor &color) {
        painter->setPen(color);
        painter->drawText(rect, Qt::AlignCenter, number);
    };
    // The order of the cases matters: the chosen day keeps its yellow mark under the mouse, and it
    // is drawn even when it lies before the bound.
    if (date == m_selectedDate) {
        if (isValidDate(date)) {
            painter->setBrush(QColor(QStringLiteral("#effc35")));
            painter->drawEllipse(mark);
            QFont font = painter->font();
            font.setWeight(QFont::Bold);
            painter->setFont(font);
            drawNumber(QColor(QStringLiteral("#2d2d2d")));
        }
    } else if (date == m_hoverDate) {
        painter->setBrush(QColor(QStringLiteral("#444444")));
        painter->drawEllipse(mark);
        drawNumber(sundayAware(date, "#c34151", "#ffffff"));
    } else if (date < minimumDate() || date > maximumDate()) {
        // Days of the shown month outside the range are dimmed; days of neighbouring months stay
        // blank.
        if (isValidDate(date))
            drawNumber(sundayAware(date, "#78373f", "#666666"));
    } else if (isValidDate(date)) {
        drawNumber(sundayAware(date, "#c34151", "#ffffff"));
    }
    painter->restore();
}
