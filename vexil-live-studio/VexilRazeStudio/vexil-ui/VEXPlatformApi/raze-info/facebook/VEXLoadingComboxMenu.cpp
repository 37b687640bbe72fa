/*
 * Hosts one QListWidget inside a QMenu and rebuilds its rows for each kind of content. Every
 * filling remembers the anchor widget, empties the list and sizes the pop-up to the anchor's
 * width; opening it is left to the caller. Each row carries a VEXLoadingComboxItemData, by which
 * the receiver of itemDidSelect tells titles from loading and guide rows.
 */
#include "VEXLoadingComboxMenu.h"

#include "VEXLoadingMenuItem.h"
#include "VEXLoadingTitleItem.h"

#include <rir-app-text.h>
#include <vex-ui-css.h>

#include <QListWidget>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>
#include <QWidgetAction>

#include <algorithm>

namespace {

constexpr int kRowHeight = 40;
constexpr int kMaxVisibleRows = 5;

} // namespace

VEXLoadingComboxMenu::VEXLoadingComboxMenu(QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("VEXLoadingComboxMenu"));
    resize(400, 300);
    setWindowTitle(QString::fromUtf8(Str("Form")));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("loadingListWidget"));
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { emit itemDidSelect(item); });
    auto *action = new QWidgetAction(this);
    action->setDefaultWidget(m_list);
    addAction(action);
    installEventFilter(this);
    vex_add_css(this, {QStringLiteral("VEXLoadingComboxMenu")});
    setWindowFlags(windowFlags() | Qt::NoDropShadowWindowHint);
}

VEXLoadingComboxMenu::~VEXLoadingComboxMenu() = default;

void VEXLoadingComboxMenu::showLoading(QWidget *anchor)
{
    m_anchor = anchor;
    m_list->clear();
    m_items.clear();
    auto *loading = new VEXLoadingTitleItem;
    auto *row = new QListWidgetItem;
    row->setData(Qt::UserRole,
                 QVariant::fromValue(VEXLoadingComboxItemData{0, QString(), VEXLoadingComboxItemLoading}));
    row->setSizeHint(QSize(0, kRowHeight));
    m_list->addItem(row);
    // The list takes ownership of the row and its widget, so neither needs a parent, and a later
    // clear() disposes of both.
    m_list->setItemWidget(row, loading);
    const int width = anchor ? anchor->width() : 0;
    m_list->setFixedSize(width - 2, 42);
    setFixedSize(width, 44);
}

void VEXLoadingComboxMenu::showTitleListView(QWidget *anchor, int selectedIndex, const QList<QString> &titles)
{
    showTitleItemsView(anchor, selectedIndex, VEXLoadingComboxItemTitle, titles);
}

// Builds one row per title, with the position stored as its index. Height follows the row count up
// to the cap: 3 titles give 3 * 40 + 2 = 122 px, 8 titles give 5 * 40 + 2 = 202 px and scroll.
void VEXLoadingComboxMenu::showTitleItemsView(QWidget *anchor, int selectedIndex, VEXLoadingComboxItemType type,
                                              const QList<QString> &titles)
{
    m_anchor = anchor;
    m_list->clear();
    // These pointers belong to the rows just removed, so both must be cleared together.
    m_items.clear();
    for (int i = 0; i < titles.size(); ++i) {
        auto *item = new VEXLoadingMenuItem;
        item->setTitle(titles.at(i));
        auto *row = new QListWidgetItem;
        row->setData(Qt::UserRole, QVariant::fromValue(VEXLoadingComboxItemData{i, titles.at(i), type}));
        row->setSizeHint(QSize(0, kRowHeight));
        m_list->addItem(row);
        m_list->setItemWidget(row, item);
        m_items.append(item);
    }
    if (selectedIndex != kNoSelection) {
        m_list->setCurrentRow(selectedIndex);
        setSelectedTitleItemIndex(selectedIndex);
    }
    const int rows = std::min(int(titles.size()), kMaxVisibleRows);
    const int width = anchor ? anchor->width() : 0;
    m_list->setFixedSize(width, rows * kRowHeight + 2);
    setFixedSize(width, rows * kRowHeight + 2);
}

void VEXLoadingComboxMenu::showGuideTipView(QWidget *anchor, const QString &text)
{
    // The guide type makes VEXLoadingCombox::itemDidSelect ignore a click on this text.
    showTitleItemsView(anchor, kNoSelection, VEXLoadingComboxItemGuide, {text});
}

// Marks one row and unmarks the others. An index out of range, kNoSelection included, leaves the
// marks as they are.
void VEXLoadingComboxMenu::setSelectedTitleItemIndex(int index) const
{
    if (index < 0 || index >= m_items.size())
        return;
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setSelected(i == index);
}

// The mask is cut from the current size, so it has to be set again after a resize.
void VEXLoadingComboxMenu::setupCornerRadius()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 3, 3);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// While the pop-up is open, a press on the anchor arrives here, so its global position is mapped
// into the anchor. For an anchor 200 by 40, a press at (10, 5) counts and one at (10, 45) does
// not. Swallowing the press keeps QMenu from acting on it too, and the timer hides the menu after
// this event is finished.
bool VEXLoadingComboxMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress && m_anchor) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const QPoint inAnchor = m_anchor->mapFromGlobal(press->globalPosition().toPoint());
        if (QRect(0, 0, m_anchor->width(), m_anchor->height()).contains(inAnchor)) {
            QTimer::singleShot(1, this, [this] { hide(); });
            return true;
        }
    }
    return QMenu::eventFilter(watched, event);
}
