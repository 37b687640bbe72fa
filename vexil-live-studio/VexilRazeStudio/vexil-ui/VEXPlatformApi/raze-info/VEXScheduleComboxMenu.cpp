/*
 * Fills the drop-down with rows, keeps their count-downs current and turns clicks and the Enter
 * key into entry ids. setupDatas must run before each showing, because hideEvent throws the rows
 * away; it skips expired entries, fixes the size and starts the timer if a shown entry counts
 * down. The list owns the row widgets, and m_items holds bare pointers to them for the timer, so
 * both are always emptied together. The static getDetailTime is the one source of count-down text,
 * shared with the button.
 */
#include "VEXScheduleComboxMenu.h"
#include "VEXScheduleComboxItem.h"
#include "raze-info-constants.h"

#include <VEXDateFormate.h>
#include <rir-app-text.h>
#include <vex-async.h>

#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWidgetAction>

#include <cmath>

using namespace raze_info_constants;

VEXScheduleComboxMenu::VEXScheduleComboxMenu(QWidget *parent) : QMenu(parent)
{
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("scheduleListWidget"));
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { itemDidSelect(item); });
    auto *layout = new QHBoxLayout(m_list);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list->setViewMode(QListView::ListMode);
    auto *action = new QWidgetAction(this);
    action->setDefaultWidget(m_list);
    addAction(action);

    // The menu filters its own events, so it sees a press or key before QMenu's handling of it.
    installEventFilter(this);
    setWindowFlag(Qt::NoDropShadowWindowHint);
    setupTimer();
}

void VEXScheduleComboxMenu::setupTimer()
{
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(kCountdownTickMs);
    connect(m_timer, &QTimer::timeout, this, &VEXScheduleComboxMenu::updateDetailLabel);
}

bool VEXScheduleComboxMenu::isTimerRunning() const
{
    return m_timer && m_timer->isActive();
}

QString VEXScheduleComboxMenu::formateTheLeftTime(long seconds)
{
    // Minutes are not turned into hours: 125 seconds gives 02:05 and 3725 gives 62:05.
    return QString::asprintf("%02ld:%02ld", seconds / 60, seconds % 60);
}

QString VEXScheduleComboxMenu::getDetailTime(const VEXScheComboxItemData &data, bool &expired)
{
    expired = false;
    if (!data.countdown)
        return data.timeText;
    const int64_t now = VEXDateFormate::getNowTimeStamp();
    if (data.isUpcoming) {
        const int64_t left = data.startTimeStamp - now;
        // Outside the window, or once the start is reached, the fixed time text is shown. Inside
        // it, a start 90 seconds away reads "01:30 left". An upcoming entry never counts as
        // expired.
        if (left < 1 || left >= kCountdownWindowSeconds)
            return data.timeText;
        return formateTheLeftTime(static_cast<long>(left)) + QStringLiteral(" left");
    }
    const int64_t since = now - data.endTimeStamp;
    const QString format = QString::fromUtf8(Str("RazeInfo.kasto.schedule.Recently.streamed"));
    // A finished entry can be resumed for kCountdownWindowSeconds after its end. One that ended 10
    // seconds ago shows the window less 10 seconds; on reaching the full window it shows 00:00 and
    // is expired.
    if (since >= kCountdownWindowSeconds) {
        expired = true;
        return format.arg(formateTheLeftTime(0));
    }
    return format.arg(formateTheLeftTime(static_cast<long>(kCountdownWindowSeconds - since)));
}

void VEXScheduleComboxMenu::setupDatas(const std::vector<VEXScheComboxItemData> &items, int width)
{
    // No tick may run on rows that are about to be deleted, and clearing the list deletes them, so
    // m_items is emptied with it.
    m_timer->stop();
    m_list->clear();
    m_items.clear();
    int height = 2;
    int shown = 0;
    bool anyCountdown = false;
    for (const VEXScheComboxItemData &data : items) {
        bool expired = false;
        const QString detail = getDetailTime(data, expired);
        if (expired || data.type == VEXScheItemEmptyHint)
            continue;
        addAItem(detail, data, data.itemHeight);
        // Only the first kMenuVisibleRows rows add height; further ones are reached by scrolling.
        // Three rows of 70, all within that limit, give 2 + 210 = 212.
        if (shown < kMenuVisibleRows)
            height += data.itemHeight;
        anyCountdown |= data.countdown;
        ++shown;
    }
    // The empty hint appears only when no other entry was left to show, expired ones included, and
    // only the first hint is used.
    if (shown == 0) {
        for (const VEXScheComboxItemData &data : items) {
            if (data.type != VEXScheItemEmptyHint)
                continue;
            addAItem(data.timeText, data, data.itemHeight);
            height += data.itemHeight;
            shown = 1;
            break;
        }
    }
    m_list->setFixedSize(width, height);
    setFixedSize(width, height);
    const bool scrolls = shown > kMenuVisibleRows;
    m_list->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_list->verticalScrollBar()->setEnabled(scrolls);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (anyCountdown && !m_timer->isActive())
        m_timer->start();
}

void VEXScheduleComboxMenu::addAItem(const QString &detail, const VEXScheComboxItemData &data, int height)
{
    auto *item = new QListWidgetItem;
    item->setData(Qt::UserRole, QVariant::fromValue(data));
    auto *row = new VEXScheduleComboxItem(data, 1.0, m_list);
    row->setDetailLabelStr(detail);
    // A negative height stores an invalid value, which leaves the row height to the view's
    // default.
    item->setData(Qt::SizeHintRole, height >= 0 ? QVariant(QSize(0, height)) : QVariant());
    m_list->addItem(item);
    // Must follow addItem, since a widget can only be set on an item that is already in the list.
    // The list then owns the widget.
    m_list->setItemWidget(item, row);
    m_items.push_back(row);
}

void VEXScheduleComboxMenu::itemDidSelect(const QListWidgetItem *item)
{
    if (!item)
        return;
    // Works on a copy, because the button hides the menu in response to the signal and that
    // deletes the item while the id is still in use.
    const auto data = item->data(Qt::UserRole).value<VEXScheComboxItemData>();
    if (data.type != VEXScheItemHeader)
        emit scheduleItemClicked(data.id);
}

void VEXScheduleComboxMenu::setHeightAfterShow(int width)
{
    // Only the width is fixed again; the height set by setupDatas stays.
    m_list->setFixedWidth(width);
    setFixedWidth(width);
}

void VEXScheduleComboxMenu::updateDetailLabel()
{
    // The ids are gathered first and sent in one signal after the loop, as a receiver may refill
    // or hide the menu and so change m_items. An expired row stays listed, so its id is sent on
    // each tick until the rows are replaced.
    std::vector<QString> expiredIds;
    for (VEXScheduleComboxItem *row : m_items) {
        if (!row->data().countdown)
            continue;
        bool expired = false;
        row->setDetailLabelStr(getDetailTime(row->data(), expired));
        if (expired && !row->data().id.isEmpty())
            expiredIds.push_back(row->data().id);
    }
    if (!expiredIds.empty())
        emit scheduleItemExpired(expiredIds);
}

bool VEXScheduleComboxMenu::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A quick second press arrives as a double click, so both are handled alike.
    if (watched == this && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF global = mouse->globalPosition();
        const QPoint at(static_cast<int>(std::lround(global.x())), static_cast<int>(std::lround(global.y())));
        const QWidget *button = parentWidget();
        // Compared in global coordinates, because the press belongs to the menu and the rectangle
        // to the button. Positions are rounded to whole pixels, so 99.6 counts as 100.
        if (button && QRect(button->mapToGlobal(QPoint(0, 0)), button->size()).contains(at)) {
            // Consumed, so that the press does not open the menu again.
            vex_async_call(this, [this] { hide(); });
            return true;
        }
        return QMenu::eventFilter(watched, event);
    }
    if (watched == this && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter picks the row under the mouse pointer, not the list's current row; away from
            // any row it closes the menu. itemAt expects viewport coordinates, hence the mapping.
            const QListWidgetItem *item = m_list->itemAt(m_list->viewport()->mapFromGlobal(QCursor::pos()));
            if (item)
                itemDidSelect(item);
            else
                hide();
        }
        return true;
    }
    return QMenu::eventFilter(watched, event);
}

void VEXScheduleComboxMenu::hideEvent(QHideEvent *event)
{
    // Pointers go before the rows they point to, so a tick that comes while the menu is hidden
    // finds nothing to update.
    m_items.clear();
    m_list->clear();
    QMenu::hideEvent(event);
}
