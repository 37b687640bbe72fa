/*
 * Ties one button to one pop-up menu: each show call first lets the menu fill and size itself,
 * then placeAndShow moves it to a global position and opens it. The menu's isShow signal drives
 * the checked state, and a click in the calendar or list hides the menu before the choice goes out
 * as clickDate or clickTime.
 */
#include "VEXVudizaraCalenderCombox.h"

#include "VEXVudizaraCalenderWidget.h"
#include "VEXVudizaraComboxMenu.h"

#include <QListWidget>

VEXVudizaraCalenderCombox::VEXVudizaraCalenderCombox(QWidget *parent) : QPushButton(parent)
{
    setDefault(false);
    setAutoDefault(false);
    m_menu = new VEXVudizaraComboxMenu(this);
    connect(
        m_menu, &VEXVudizaraComboxMenu::isShow, m_menu, [this](bool shown) { setChecked(shown); },
        Qt::DirectConnection);
    // The pop-up hides first, so the owner sees the button unchecked before the value.
    connect(m_menu->calender(), &QCalendarWidget::clicked, this, [this](QDate date) {
        m_menu->hide();
        emit clickDate(date);
    });
    connect(m_menu->listWidget(), &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_menu->hide();
        emit clickTime(item->data(Qt::DisplayRole).toString());
    });
}

VEXVudizaraCalenderCombox::~VEXVudizaraCalenderCombox() = default;

void VEXVudizaraCalenderCombox::placeAndShow(const QPoint &local)
{
    m_menu->move(mapToGlobal(local));
    m_menu->show();
}

void VEXVudizaraCalenderCombox::showDateCalender()
{
    m_menu->showDateCalender(m_date);
    placeAndShow(QPoint(0, height() + 6));
}

void VEXVudizaraCalenderCombox::showHour(const QString &text)
{
    m_menu->showHour(text);
    m_menu->listWidget()->setVisible(true);
    // Centring on the button's middle needs the menu height that showHour has just set: a button
    // 40 high and a menu 200 high give 20 - 100 = -80, so the menu starts above the button.
    placeAndShow(QPoint(0, height() / 2 - m_menu->height() / 2));
}

void VEXVudizaraCalenderCombox::showMinute(const QString &text)
{
    m_menu->showMinute(text);
    m_menu->listWidget()->setVisible(true);
    placeAndShow(QPoint(0, height() / 2 - m_menu->height() / 2));
}

void VEXVudizaraCalenderCombox::showAp(const QString &text)
{
    m_menu->showAp(text);
    m_menu->listWidget()->setVisible(true);
    placeAndShow(QPoint(0, 0));
}

const QList<QString> &VEXVudizaraCalenderCombox::apList() const
{
    return m_menu->apList();
}
