/*
 * Hosts a calendar and a list in one frameless pop-up, sized to whichever is in use. The show
 * methods fill or position the content and fix the size but do not open the window; the owning
 * button does that afterwards. Showing and hiding are reported through isShow, so the button
 * follows the pop-up however it was closed.
 */
#include "VEXVudizaraComboxMenu.h"

#include "VEXVudizaraCalenderWidget.h"

#include <vex-frontend-paths.h>
#include <vex-ui-css.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QTime>
#include <QTimer>

VEXVudizaraComboxMenu::VEXVudizaraComboxMenu(QWidget *parent) : QDialog(parent)
{
    Q_INIT_RESOURCE(vudizara);
    vex_add_css(this, {QStringLiteral("VEXVudizaraComboxMenu")});
    m_list = new QListWidget(this);
    m_list->setAutoScroll(false);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->hide();
    // Applied to both children so that the hidden one takes up no room in the shared row.
    setSizePolicy(m_list);
    m_calendar = new VEXVudizaraCalenderWidget(this);
    m_calendar->hide();
    setSizePolicy(m_calendar);
    installEventFilter(this);
    // The extra 2 pixels each way turn a 235 by 210 calendar into a 237 by 212 pop-up.
    connect(m_calendar, &VEXVudizaraCalenderWidget::sizeChanged, this,
            [this](const QSize &size) { setFixedSize(size + QSize(2, 2)); });
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_calendar);
    row->addWidget(m_list);
    row->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const QLocale locale(vex_is_match_current_language(QLocale::Korean) ? QLocale::Korean : QLocale::English);
    // One time before noon and one after it yield the locale's two day-period texts, in English
    // "AM" and "PM".
    m_apList = {locale.toString(QTime(8, 1), QStringLiteral("A")), locale.toString(QTime(16, 1), QStringLiteral("A"))};
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
}

VEXVudizaraComboxMenu::~VEXVudizaraComboxMenu() = default;

void VEXVudizaraComboxMenu::setSizePolicy(QWidget *widget) const
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(false);
    widget->setSizePolicy(policy);
}

void VEXVudizaraComboxMenu::showDateCalender(const QDate &date)
{
    m_calendar->show();
    // The page turns first because that moves the calendar's date range to the new month;
    // setSelectedDate clamps to the range, so against the old one it would land on the wrong day.
    m_calendar->setCurrentPage(date.year(), date.month());
    m_calendar->setSelectedDate(date);
    m_calendar->showVudizaraSelectedDate(date);
}

void VEXVudizaraComboxMenu::showHour(const QString &text)
{
    showDateTimeList(Hours, text);
}

void VEXVudizaraComboxMenu::showMinute(const QString &text)
{
    showDateTimeList(Minutes, text);
}

void VEXVudizaraComboxMenu::showDateTimeList(DateTimeType type, const QString &text)
{
    // Filled only while empty, so a menu keeps the kind of list it was first opened with.
    if (m_list->count() == 0) {
        // These bounds make the loop add nothing for a type other than hours or minutes.
        int first = 0;
        int last = -1;
        if (type == Hours) {
            first = 1;
            last = 12;
        } else if (type == Minutes) {
            first = 0;
            last = 59;
        }
        for (int value = first; value <= last; ++value) {
            // Pads to two digits, so 7 becomes "07"; the text passed in must have the same form to
            // match below.
            const QString itemText = QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
            auto *item = new QListWidgetItem(itemText);
            item->setSizeHint(QSize(kNumberWidth, kItemHeight));
            item->setTextAlignment(Qt::AlignCenter);
            m_list->addItem(item);
            m_itemTexts.append(itemText);
        }
    }
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        item->setSizeHint(QSize(kNumberWidth, kItemHeight));
        if (item->text() == text)
            m_list->setCurrentItem(item);
        item->setSelected(item->text() == text);
    }
    int height = kItemHeight * int(m_itemTexts.size());
    // Both the 12 hours and the 60 minutes exceed seven items, so the height is capped and the
    // rest is reached by scrolling.
    if (m_itemTexts.size() > 7)
        height = kMaxListHeight;
    m_list->setFixedSize(kNumberWidth, height);
    setFixedSize(kNumberWidth, height);
    // Comes after the sizing, since the scroll position depends on the height of the list.
    if (m_list->currentItem())
        m_list->scrollToItem(m_list->currentItem());
}

void VEXVudizaraComboxMenu::showAp(const QString &text)
{
    if (m_list->count() == 0) {
        for (const QString &itemText : std::as_const(m_apList)) {
            auto *item = new QListWidgetItem(itemText);
            item->setSizeHint(QSize(kApWidth, kItemHeight));
            item->setTextAlignment(Qt::AlignCenter);
            m_list->addItem(item);
            m_itemTexts.append(itemText);
        }
    }
    // Selection follows the exact text; a text that matches neither entry leaves both unselected.
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setSelected(m_list->item(i)->text() == text);
    const int height = kItemHeight * int(m_itemTexts.size());
    m_list->setFixedSize(kApWidth, height);
    setFixedSize(kApWidth, height);
}

bool VEXVudizaraComboxMenu::eventFilter(QObject *watched, QEvent *event)
{
    // As a pop-up it receives presses anywhere; one on the owning button only
    // closes it, so the button does not toggle and reopen it.
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        if (QWidget *owner = parentWidget()) {
            const auto *press = static_cast<QMouseEvent *>(event);
            const QPoint local = owner->mapFromGlobal(press->globalPosition().toPoint());
            if (owner->rect().contains(local)) {
                // The press is consumed and the hide runs from the event loop about 1 ms later.
                // With the menu as context object, the timer does nothing if the menu is destroyed
                // first.
                QTimer::singleShot(1, this, [this] { hide(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void VEXVudizaraComboxMenu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    emit isShow(true);
}

void VEXVudizaraComboxMenu::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Also reached when a press elsewhere closes the pop-up, which is what unchecks the button
    // then.
    emit isShow(false);
}
