/*
 * Shows the chosen live as button text and lays a list of entries over the window below it.
 * showScheduleMenu rebuilds the list from scratch on each call, so a caller can open it with a
 * loading row and call again to swap in the real ones. A click on a row hides the list and emits
 * that row's id. The button keeps no link between the choice and its own text, which changes
 * through setupButton.
 */
#include "VEXRazeInfoOCB2BScheduleButton.h"

#include <QListWidget>

namespace {
constexpr int kVisibleEntries = 5;
constexpr int kEntryHeight = 70;
} // namespace

VEXRazeInfoOCB2BScheduleButton::VEXRazeInfoOCB2BScheduleButton(QWidget *parent) : QPushButton(parent)
{
    // A layer over the dialog rather than a popup window: it stays while the
    // list loads and closes when an entry is chosen.
    m_menu = new QListWidget(this);
    m_menu->setObjectName(QStringLiteral("scheduleMenu"));
    m_menu->hide();
    m_menu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden first, so a receiver that asks getMenuHide already sees the list closed.
    connect(m_menu, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_menu->hide();
        emit menuItemClicked(item->data(Qt::UserRole).toString());
    });
}

VEXRazeInfoOCB2BScheduleButton::~VEXRazeInfoOCB2BScheduleButton() = default;

void VEXRazeInfoOCB2BScheduleButton::showScheduleMenu(const QList<VEXRazeInfoOCB2BScheduleEntry> &entries)
{
    if (!m_menu)
        return;
    m_menu->clear();
    for (const VEXRazeInfoOCB2BScheduleEntry &entry : entries) {
        if (entry.type == VEXRazeInfoOCB2BScheduleEntry::NothingReserved && entries.size() > 1)
            continue;
        // With m_menu as parent the item is appended and owned by the list, and the next clear()
        // deletes it.
        auto *item =
            new QListWidgetItem(entry.timeText.isEmpty() ? entry.title : entry.title + '\n' + entry.timeText, m_menu);
        item->setData(Qt::UserRole, entry.id);
        item->setData(Qt::UserRole + 1, int(entry.type));
        item->setSizeHint(QSize(width(), kEntryHeight));
        // Without the selectable flag the loading row cannot be highlighted as a choice.
        if (entry.type == VEXRazeInfoOCB2BScheduleEntry::Loading)
            item->setFlags(Qt::ItemIsEnabled);
    }
    const int shown = std::min(m_menu->count(), kVisibleEntries);
    m_menu->setVerticalScrollBarPolicy(m_menu->count() > kVisibleEntries ? Qt::ScrollBarAlwaysOn
                                                                         : Qt::ScrollBarAlwaysOff);
    // Three entries give 2 + 3 * 70 = 212 pixels; eight are capped at five rows, 352 pixels, and
    // scroll.
    m_menu->setFixedSize(width(), 2 + shown * kEntryHeight);
    if (m_menu->isHidden()) {
        // As a child of the button the list would be clipped to it, so it moves to the window.
        // setParent hides a widget, hence the show() after it. A refill of an open list skips this
        // block and keeps its place.
        QWidget *layer = window();
        if (m_menu->parentWidget() != layer)
            m_menu->setParent(layer);
        m_menu->move(mapTo(layer, QPoint(0, height())));
        m_menu->show();
        m_menu->raise();
    }
}

bool VEXRazeInfoOCB2BScheduleButton::getMenuHide() const
{
    return !m_menu || m_menu->isHidden();
}

void VEXRazeInfoOCB2BScheduleButton::setupButton(const QString &title, const QString &time)
{
    setText(time.isEmpty() ? title : title + QStringLiteral("  ") + time);
}

void VEXRazeInfoOCB2BScheduleButton::setButtonEnable(bool enable)
{
    setEnabled(enable);
    setProperty("enabled", enable);
}
