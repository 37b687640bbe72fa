/*
 * Runs the button half of the schedule combo box and drives its drop-down menu. showScheduleMenu
 * fills the menu and opens it below the button; the menu's clicks and expiries come back through
 * lambdas and leave as this class's own signals. setupButton puts the chosen entry on the button
 * and, for a scheduled entry with a count-down, starts a timer that rewrites the detail text. The
 * visual state is a string property that the style sheet matches, so a change goes through
 * updateStyle, which also refreshes the style.
 */
#include "VEXScheduleCombox.h"
#include "VEXScheduleComboxMenu.h"
#include "raze-info-constants.h"

#include <vex-async.h>
#include <vex-ui-css.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

using namespace raze_info_constants;

namespace {
// Indexed by VEXScheduleComboxType, so the order must match the enum's values 0 to 3.
const char *const kTypeNames[] = {"Ty_Normal", "Ty_Hover", "Ty_On", "Ty_Disabled"};
}

VEXScheduleCombox::VEXScheduleCombox(QWidget *parent) : QPushButton(parent)
{
    Q_INIT_RESOURCE(raze_kit);
    vex_add_css(this, {QStringLiteral("VEXScheduleCombox")});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *spacer = new QLabel(this);
    spacer->setObjectName(QStringLiteral("scheduleLabel1"));
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("scheduletTitleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setOpenExternalLinks(false);
    m_titleLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("scheduleIconLabel"));
    QSizePolicy iconPolicy = m_iconLabel->sizePolicy();
    // A hidden icon gives up its space, so the title row closes the gap.
    iconPolicy.setRetainSizeWhenHidden(false);
    m_iconLabel->setSizePolicy(iconPolicy);
    m_iconLabel->hide();
    m_detailLabel = new QLabel(this);
    m_detailLabel->setObjectName(QStringLiteral("scheduletDetailLabel"));
    m_dropLabel = new QLabel(this);
    m_dropLabel->setObjectName(QStringLiteral("dropLabel"));
    layout->addWidget(spacer);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_iconLabel);
    layout->addStretch();
    layout->addWidget(m_detailLabel);
    layout->addWidget(m_dropLabel);

    m_menu = new VEXScheduleComboxMenu(this);
    setupTimer();
    updateStyle(Ty_Normal);

    // The menu is the context object here and below, so the connections end with it. The click is
    // passed on before the menu hides, because hiding empties its list.
    connect(m_menu, &VEXScheduleComboxMenu::scheduleItemClicked, m_menu, [this](const QString &id) {
        emit menuItemClicked(id);
        m_menu->hide();
    });
    connect(m_menu, &VEXScheduleComboxMenu::scheduleItemExpired, m_menu,
            [this](std::vector<QString> ids) { emit menuItemExpired(ids); });
    connect(m_menu, &QMenu::aboutToHide, m_menu, [this] { updateStyle(Ty_Normal); });
    connect(m_menu, &QMenu::aboutToShow, m_menu, [this] { updateStyle(Ty_On); });
}

void VEXScheduleCombox::setupTimer()
{
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(kCountdownTickMs);
    connect(m_timer, &QTimer::timeout, this, &VEXScheduleCombox::updateDetailLabel);
}

bool VEXScheduleCombox::isTimerRunning() const
{
    return m_timer->isActive();
}

void VEXScheduleCombox::showScheduleMenu(const std::vector<VEXScheComboxItemData> &items)
{
    // The rows are replaced even while the menu is open; in that case it stays where it is and
    // only its contents and size change.
    m_menu->setupDatas(items, width());
    if (!m_menu->isHidden())
        return;
    updateStyle(Ty_On);
    m_menu->move(mapToGlobal(QPoint(0, height())));
    m_menu->show();
    m_menu->setHeightAfterShow(width());
    // Placed a second time, after the width has been set again, so the menu ends up directly under
    // the button's lower left corner.
    m_menu->move(mapToGlobal(QPoint(0, height())));
}

void VEXScheduleCombox::setupButton(const VEXScheComboxItemData &data)
{
    // Stops the count-down of the previous entry first, so that it cannot write over an entry with
    // fixed text.
    m_timer->stop();
    m_data = data;
    if (data.type == VEXScheItemScheduled && data.countdown) {
        // The expired flag is not used here: the timer starts in any case, and updateDetailLabel
        // stops it on a tick that finds the entry expired.
        bool expired = false;
        setupButton(data.title, VEXScheduleComboxMenu::getDetailTime(data, expired));
        if (!m_timer->isActive())
            m_timer->start();
        return;
    }
    setupButton(data.title, data.timeText);
}

void VEXScheduleCombox::setupButton(const QString &title, const QString &detail)
{
    // The detail must be set first, because updateTitle measures it to find the room left for the
    // title.
    m_detailLabel->setText(detail);
    updateTitle(title);
}

void VEXScheduleCombox::setupButton(const QString &title, const QString &detail, bool showIcon)
{
    m_showIcon = showIcon;
    setupButton(title, detail);
}

// Cuts the title to the button's width less a fixed reserve and the detail text. With a width of
// 300 and a detail 60 wide, the usual reserve leaves 299 - 54 - 60 = 185 pixels; on the shopping
// platform it is 299 - 97 - 60 = 142 with the icon and 299 - 59 - 60 = 180 without.
void VEXScheduleCombox::updateTitle(const QString &title)
{
    m_fullTitle = title;
    int reserve = 54;
    if (property("platform").toString() == QLatin1String(kShoppingButtonPlatform)) {
        m_iconLabel->setVisible(m_showIcon);
        vex_flush_style(m_iconLabel);
        reserve = m_showIcon ? 97 : 59;
    }
    int available = (width() - 1) - reserve;
    if (!m_detailLabel->text().isEmpty())
        available -= m_detailLabel->fontMetrics().horizontalAdvance(m_detailLabel->text());
    m_titleLabel->setText(m_titleLabel->fontMetrics().elidedText(title, Qt::ElideRight, available));
}

void VEXScheduleCombox::updateDetailLabel()
{
    if (!m_data.countdown) {
        m_detailLabel->setText(m_data.timeText);
        m_timer->stop();
        return;
    }
    bool expired = false;
    m_detailLabel->setText(VEXScheduleComboxMenu::getDetailTime(m_data, expired));
    if (expired)
        m_timer->stop();
}

void VEXScheduleCombox::updateStyle(VEXScheduleComboxType type)
{
    int value = type;
    // A disabled button keeps the disabled look whatever state is asked for, for example when its
    // menu closes.
    if (!isEnabled())
        value = Ty_Disabled;
    if (value < Ty_Normal || value > Ty_Disabled)
        return;
    setProperty("type", QString::fromLatin1(kTypeNames[value]));
    vex_flush_style_recursive(this, 1);
}

void VEXScheduleCombox::setButtonEnable(bool enable)
{
    if (isEnabled() == enable)
        return;
    // Must come before updateStyle, which reads isEnabled and would otherwise still choose the
    // disabled look when enabling.
    setEnabled(enable);
    updateStyle(enable ? Ty_Normal : Ty_Disabled);
}

bool VEXScheduleCombox::isMenuNULL() const
{
    // The QPointer turns null once the menu is destroyed; the other methods that use the menu
    // expect it to exist.
    return m_menu.isNull();
}

bool VEXScheduleCombox::getMenuHide() const
{
    return m_menu->isHidden();
}

void VEXScheduleCombox::setMenuHideIfNeed()
{
    if (m_menu->isVisible())
        m_menu->hide();
}

QListWidget *VEXScheduleCombox::listWidget() const
{
    return m_menu->getListWidget();
}

void VEXScheduleCombox::enterEvent(QEnterEvent *event)
{
    // While the menu is open the button keeps its Ty_On look, so hovering changes nothing;
    // leaveEvent follows the same rule.
    if (m_menu->isHidden())
        updateStyle(Ty_Hover);
    QPushButton::enterEvent(event);
}

void VEXScheduleCombox::leaveEvent(QEvent *event)
{
    if (m_menu->isHidden())
        updateStyle(Ty_Normal);
    QPushButton::leaveEvent(event);
}

void VEXScheduleCombox::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // Starts from m_fullTitle, as the label may already hold a shortened text.
    vex_async_call(this, [this] { updateTitle(m_fullTitle); });
}
