#pragma once
// A button of the shopping live start-time row (main thread) that opens its
// own pop-up: the month calendar for the date, a list for the hour, minute or
// AM/PM. The choice comes back as clickDate or clickTime; the button keeps
// only the date the calendar opens on, and the owner sets its text. It stays
// checked exactly while its pop-up is shown.
#include <QDate>
#include <QList>
#include <QPushButton>
#include <QString>

class VEXVudizaraComboxMenu;

class VEXVudizaraCalenderCombox : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXVudizaraCalenderCombox(QWidget *parent = nullptr);
    ~VEXVudizaraCalenderCombox() override;

    void showDateCalender();
    void showHour(const QString &text);
    void showMinute(const QString &text);
    void showAp(const QString &text);
    const QList<QString> &apList() const;
    void setDate(const QDate &date) { m_date = date; }
    const QDate &date() const { return m_date; }
    void showComboListView(bool show) { setChecked(show); }
    VEXVudizaraComboxMenu *menu() const { return m_menu; }

signals:
    void clickDate(const QDate &date);
    void clickTime(const QString &text);

private:
    void placeAndShow(const QPoint &local);

    VEXVudizaraComboxMenu *m_menu = nullptr;
    QDate m_date;
};
