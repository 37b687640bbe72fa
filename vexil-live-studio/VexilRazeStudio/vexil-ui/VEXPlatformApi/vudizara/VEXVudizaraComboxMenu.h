#pragma once
// The pop-up of a shopping live date-picker button (main thread): either the
// month calendar or a short list (hours 01-12, minutes 00-59, or the AM/PM
// texts of the interface language). A click outside, Escape, or a press on
// the owning button closes it; isShow reports each showing and hiding.
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

class QListWidget;
class VEXVudizaraCalenderWidget;

class VEXVudizaraComboxMenu : public QDialog
{
    Q_OBJECT
public:
    enum DateTimeType { Hours = 0, Minutes = 1 };
    static constexpr int kItemHeight = 40;
    static constexpr int kNumberWidth = 46;
    static constexpr int kApWidth = 52;
    static constexpr int kMaxListHeight = 280;

    explicit VEXVudizaraComboxMenu(QWidget *parent = nullptr);
    ~VEXVudizaraComboxMenu() override;

    VEXVudizaraCalenderWidget *calender() const { return m_calendar; }
    QListWidget *listWidget() const { return m_list; }
    void showDateCalender(const QDate &date);
    void showHour(const QString &text);
    void showMinute(const QString &text);
    void showDateTimeList(DateTimeType type, const QString &text);
    void showAp(const QString &text);
    // The morning and afternoon texts, morning first.
    const QList<QString> &apList() const { return m_apList; }
    // The widget gives up its space while hidden.
    void setSizePolicy(QWidget *widget) const;

signals:
    void isShow(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    VEXVudizaraCalenderWidget *m_calendar = nullptr;
    QListWidget *m_list = nullptr;
    QList<QString> m_itemTexts;
    QList<QString> m_apList;
};
