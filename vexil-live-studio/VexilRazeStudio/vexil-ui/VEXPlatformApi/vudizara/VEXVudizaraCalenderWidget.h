#pragma once
// The month calendar of the shopping live date picker (main thread): its own
// top bar (month name, previous and next arrows), a day grid that hides the
// week rows outside the shown month, its own day cells with a hover mark and
// the chosen day in yellow, and a lower bound of today minus 14 days. Only
// days of the shown month from that bound on can be clicked.
#include <QCalendarWidget>
#include <QDate>
#include <QSize>

class QLabel;
class QPushButton;
class QTableView;

class VEXVudizaraCalenderWidget : public QCalendarWidget
{
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 31;
    static constexpr int kRowHeight = 26;
    static constexpr int kTopBarHeight = 43;
    static constexpr int kDaysBack = 14;

    explicit VEXVudizaraCalenderWidget(QWidget *parent = nullptr);
    ~VEXVudizaraCalenderWidget() override;

    // The day drawn as chosen (only while its month is shown).
    void showVudizaraSelectedDate(const QDate &date);
    // Visible week rows, sizes, month label, date range and the previous-month button.
    void updateDateCell();

    // The date of a grid cell (row 0 is the day names), or an invalid date.
    QDate dateForCell(int row, int column) const;
    QDate referenceDate() const;
    int columnForFirstOfMonth(const QDate &date) const;
    int columnForDayOfWeek(int day) const;
    // Whether the date lies in the shown month.
    bool isValidDate(const QDate &date) const;

    QDate earliestDate() const { return m_earliestDate; }
    QDate hoverDate() const { return m_hoverDate; }
    QDate vudizaraSelectedDate() const { return m_selectedDate; }
    QTableView *dayGrid() const { return m_dayGrid; }
    QPushButton *previousMonthButton() const { return m_previousButton; }
    QPushButton *nextMonthButton() const { return m_nextButton; }
    QLabel *monthLabel() const { return m_monthLabel; }
    // The number of week rows shown.
    int visibleWeekRows() const;

public slots:
    void onbtnClicked();

signals:
    void sizeChanged(const QSize &size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;

private:
    void initTopWidget();
    void initControl();
    void updateMonthLabel();

    QTableView *m_dayGrid = nullptr;
    QPushButton *m_previousButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QWidget *m_topWidget = nullptr;
    QLabel *m_monthLabel = nullptr;
    QDate m_earliestDate;
    QDate m_hoverDate;
    QDate m_selectedDate;
};
