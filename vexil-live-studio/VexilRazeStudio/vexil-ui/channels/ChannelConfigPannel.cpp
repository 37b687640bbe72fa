/*
 * Shows the controls that act on one channel: the on/off switch, the output side, information,
 * sharing and a menu. updateUI pulls the channel's record from the shared store into the widgets
 * with the switch's signals blocked; a click goes the other way, through the checks and into the
 * store, whose signals tell the rest. The switch handler and the side menu call one another, and
 * dualMenuShowing breaks the circle. Dialogs and menus here run nested event loops that can delete
 * the panel, so handlers keep a copied id or test a QPointer afterwards.
 */
#include "ChannelConfigPannel.h"
#include "ChannelModuleEntry.h"

#include "ChannelCommandFunctions.h"
#include "channel-names.h"
#include "channels-log.h"
#include "channels-resources.h"

#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <liblog.h>
#include <main-window-text.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <QCursor>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMetaEnum>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

#include <memory>

using namespace channel_data;

namespace {
// Indexes the spacers array in left-to-right order. The two width tables in updateUISpacing use
// the same order, so a new entry needs a width in both and a higher loop bound.
enum Spacer { A, B, C, D, E, F, G, H };

// Detaches the widget first, so its old parent no longer deletes it, then leaves the deletion to
// the event loop, because the widget may still be handling its own event. Serves as the shared
// pointer's deleter in on_ConfigBtn_clicked.
template <typename Widget> void deleteChannelWidget(Widget *widget)
{
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Qt does not re-evaluate style sheet rules when a dynamic property changes; removing and applying
// the style again makes rules on orientation or shape take effect.
void refreshStyle(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void uiStep(const QString &control)
{
    const QByteArray text = control.toUtf8();
    VEX_UI_STEP(CHANNELS_MODULE, text.constData(), "Clicked");
}

QDialogButtonBox::StandardButton ask(const QString &text)
{
    return VEXAlertView::question(
        getMainWindow(), QTStr("Channels.Confirm"), text,
        VEXAlertView::NamedButtons{{QDialogButtonBox::Yes, QTStr("OK")}, {QDialogButtonBox::Cancel, QTStr("Cancel")}},
        QDialogButtonBox::Cancel);
}

// The key is an enumerator's name, so horizontal with off gives btn_dualoutput_horizontal_off.svg.
// Renaming an OUTPUTDIRECTION value therefore means renaming its pictures.
QString menuIcon(const char *key, const char *state)
{
    return QStringLiteral(":/channels/resource/images/ChannelsSource/btn_dualoutput_%1_%2.svg")
        .arg(QLatin1String(key), QLatin1String(state));
}

QPushButton *plainButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoFillBackground(true);
    button->setMouseTracking(false);
    return button;
}
} // namespace

int CustomStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // Menus take their icon size from this metric, so the side menu shows 28 pixel icons; other
    // metrics come from the base style.
    if (metric == QStyle::PM_SmallIconSize)
        return 28;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

ChannelConfigPannel::ChannelConfigPannel(QWidget *parent) : QFrame(parent)
{
    vex_channels_init_resources();
    setObjectName(QStringLiteral("ChannelConfigPannel"));
    resize(911, 138);
    setMouseTracking(false);
    setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto spacer = [this, layout](Spacer which, int width, QSizePolicy::Policy policy) {
        spacers[which] = new QSpacerItem(width, 20, policy, QSizePolicy::Minimum);
        layout->addItem(spacers[which]);
    };
    spacer(A, 40, QSizePolicy::Expanding);
    switchButton = plainButton(this, "EnableSwitch");
    switchButton->setCheckable(true);
    layout->addWidget(switchButton);
    spacer(B, 40, QSizePolicy::Expanding);
    dualOutputBtn = new QPushButton(this);
    dualOutputBtn->setObjectName(QStringLiteral("dualOutputBtn"));
    dualOutputBtn->setMinimumSize(20, 0);
    auto *inner = new QHBoxLayout(dualOutputBtn);
    inner->setObjectName(QStringLiteral("horizontalLayout_2"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    dualOutputIcon = new QLabel(dualOutputBtn);
    dualOutputIcon->setObjectName(QStringLiteral("dualOutputIconLabel"));
    arrowIcon = new QLabel(dualOutputBtn);
    arrowIcon->setObjectName(QStringLiteral("arrowIconLabel"));
    inner->addWidget(dualOutputIcon);
    inner->addWidget(arrowIcon);
    layout->addWidget(dualOutputBtn);
    spacer(C, 40, QSizePolicy::Expanding);
    separator = new QLabel(this);
    separator->setObjectName(QStringLiteral("seprator"));
    layout->addWidget(separator);
    spacer(D, 40, QSizePolicy::Expanding);
    showInfoBtn = plainButton(this, "showInfoBtn");
    layout->addWidget(showInfoBtn);
    spacer(E, 40, QSizePolicy::Expanding);
    shareBtn = plainButton(this, "ShareBtn");
    layout->addWidget(shareBtn);
    spacer(F, 40, QSizePolicy::Expanding);
    spacer(G, 0, QSizePolicy::Fixed);
    configBtn = plainButton(this, "ConfigBtn");
    layout->addWidget(configBtn);
    spacer(H, 40, QSizePolicy::Expanding);
    retranslate();

    // toggled also fires for setChecked from code, unlike clicked. Code that just mirrors stored
    // state therefore has to block the switch's signals, as shiftState and setSwitchChecked do.
    connect(switchButton, &QPushButton::toggled, this, &ChannelConfigPannel::on_EnableSwitch_toggled);
    connect(showInfoBtn, &QPushButton::clicked, this, &ChannelConfigPannel::on_showInfoBtn_clicked);
    connect(shareBtn, &QPushButton::clicked, this, &ChannelConfigPannel::on_ShareBtn_clicked);
    connect(configBtn, &QPushButton::clicked, this, &ChannelConfigPannel::on_ConfigBtn_clicked);

    vex_add_css(this, {QStringLiteral("ChannelConfigPannel")});
    setNoSetDirectionUI();

    dualMenu = new QMenu(this);
    dualMenu->setObjectName(QStringLiteral("dualMenu"));
    dualMenu->setWindowFlags(dualMenu->windowFlags() | Qt::Popup | Qt::NoDropShadowWindowHint);
    // On the application's own style.
    menuStyle = new CustomStyle;
    // QWidget::setStyle does not take ownership, so the panel as parent is what deletes the style.
    menuStyle->setParent(this);
    dualMenu->setStyle(menuStyle);
    dualMenu->setStyleSheet(QStringLiteral("QMenu::item {padding-left: 15px; font-size:14px;padding-top:0px;"
                                           "padding-bottom:0px;padding-right:-24px;} QMenu::icon{left:8px;}"));
    const QMetaEnum keys = QMetaEnum::fromType<OUTPUTDIRECTION>();
    // Paired with the enumerators by index, so the order must match OUTPUTDIRECTION and there must
    // be a handler for each key; a fourth enumerator without one would read past the array.
    void (ChannelConfigPannel::*triggers[])() = {&ChannelConfigPannel::onClickHorizontalOutput,
                                                 &ChannelConfigPannel::onClickVerticalOutput,
                                                 &ChannelConfigPannel::onClickNoSetOutput};
    for (int i = 0; i < keys.keyCount(); ++i) {
        const char *key = keys.key(i);
        QAction *action = dualMenu->addAction(
            QIcon(vex_load_svg(menuIcon(key, "off"), QSize(112, 112))),
            QTStr(QStringLiteral("Channels.dualoutput.%1").arg(QLatin1String(key)).toUtf8().constData()));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, triggers[i]);
    }
    connect(dualOutputBtn, &QPushButton::clicked, this, &ChannelConfigPannel::onShowDualoutputMenu);
    dualOutputBtn->installEventFilter(this);
}

ChannelConfigPannel::~ChannelConfigPannel() = default;

void ChannelConfigPannel::retranslate()
{
    switchButton->setText(QTStr("On"));
    switchButton->setToolTip(QTStr("Channels.EnableTip"));
    switchButton->setWhatsThis(QTStr("Channels.EnableTip"));
    showInfoBtn->setText(QTStr("Info"));
    showInfoBtn->setToolTip(QTStr("RazeInfo.liveinformation"));
    showInfoBtn->setWhatsThis(QTStr("RazeInfo.liveinformation"));
    shareBtn->setText(QTStr("Share"));
    shareBtn->setToolTip(QTStr("Channels.ShareTip"));
    shareBtn->setWhatsThis(QTStr("Channels.ShareTip"));
    configBtn->setText(QTStr("Config"));
}

void ChannelConfigPannel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ChannelConfigPannel::setChannelID(const QString &value)
{
    // Set before updateUI, which looks the record up by it. An id unknown to the store leaves the
    // earlier look in place.
    uuid = value;
    updateUI();
}

void ChannelConfigPannel::updateUI()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QVariantMap record = store->getChannelInfo(uuid);
    if (record.isEmpty())
        return;
    const bool on = store->isDualOutputOn();
    // Spacing comes before setDualOutput because that call can put the single widths back: while
    // live with dual output on, this sets B to 5 and closeDualOutputUI returns it to 0.
    updateUISpacing(on);
    setDualOutput(on);
    shiftState(record);
    bool enabled = true;
    if (store->isRehearsal())
        enabled = g_rehearsalingConfigEnabledList.contains(getInfo(record, g_channelName, QString()));
    setEnabled(enabled);
    // Comes last, because shiftState and setEnabled both decide whether the switch is usable, and
    // the side button follows the result.
    dualOutputBtn->setEnabled(switchButton->isEnabled());
}

void ChannelConfigPannel::updateUISpacing(bool dualOutputOn)
{
    static const int single[] = {13, 0, 13, 22, 20, 20, 0, 17};
    static const int dual[] = {13, 5, 9, 10, 9, 9, 0, 9};
    for (int i = 0; i < 8; ++i) {
        // G keeps its fixed width of 0 from the constructor; its table entries just keep the index
        // of H aligned.
        if (i == G)
            continue;
        spacers[i]->changeSize(dualOutputOn ? dual[i] : single[i], 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // A spacer does not tell its layout about a new size, so without this the old widths could
    // stay on screen.
    if (layout())
        layout()->invalidate();
}

void ChannelConfigPannel::setDualOutput(bool dualOutputOn)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (store->isLiving() || !dualOutputOn) {
        closeDualOutputUI();
        return;
    }
    switch (store->getValueOfChannel(uuid, g_channelDualOutput, NoSet)) {
    case VerticalOutput:
        setVerticalOutputUI();
        break;
    case HorizontalOutput:
        setHorizontalOutputUI();
        break;
    case NoSet:
        setNoSetDirectionUI();
        break;
    default:
        break;
    }
}

// direction is also the index of the matching menu action, used when the menu opens. With
// alwaysVisible false the button shows just while dual output is on.
void ChannelConfigPannel::setDirectionLook(int direction, const char *orientation, bool alwaysVisible)
{
    currentDirection = direction;
    dualOutputBtn->setVisible(alwaysVisible || VEXChannelDataAPI::getInstance()->isDualOutputOn());
    dualOutputIcon->setProperty("orientation", QLatin1String(orientation));
    refreshStyle(dualOutputIcon);
}

void ChannelConfigPannel::setNoSetDirectionUI()
{
    setDirectionLook(none, "None", false);
}

void ChannelConfigPannel::setHorizontalOutputUI()
{
    setDirectionLook(horizontal, "H", true);
}

void ChannelConfigPannel::setVerticalOutputUI()
{
    setDirectionLook(vertical, "V", true);
}

void ChannelConfigPannel::closeDualOutputUI()
{
    dualOutputBtn->hide();
    updateUISpacing(false);
}

void ChannelConfigPannel::shiftState(const QVariantMap &record)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Without the blocker setChecked would run on_EnableSwitch_toggled, and a plain refresh could
    // open dialogs and write to the store.
    const QSignalBlocker blocker(switchButton);
    const int userStatus = getInfo(record, g_channelUserStatus, -1);
    const int status = getInfo(record, g_channelStatus, 0);
    const int type = getInfo(record, g_data_type, 0);
    const bool living = store->isLiving();
    // While live the valid count is used, because it decides below whether another channel would
    // remain after this one is switched off.
    const int count = living ? store->currentSelectedValidCount() : store->currentSelectedCount();
    const bool selected = userStatus == Enabled;
    switchButton->setChecked(selected);
    switchButton->setToolTip(QTStr(selected ? "Channels.EnableTip" : "Channels.DisableTip"));
    const bool expired = status == Expired || status == ExpiredOther;
    // Live, a valid selected channel can be switched off when the count is 2 but not when it is 1,
    // so the last one stays on; an unselected one cannot join. Off air, a valid channel can go
    // either way, while an expired one can be switched off but not on.
    switchButton->setEnabled((!living || (selected && count > 1)) && (status == Valid || (selected && expired)));
    if (type >= RTMPType)
        showInfoBtn->setProperty("shape", QStringLiteral("pen"));
    refreshStyle(showInfoBtn);
    if (type == ChannelType)
        toChannelTypeState(status, record);
    else if (type >= RTMPType)
        toRTMPTypeState(living);
}

void ChannelConfigPannel::toChannelTypeState(int status, const QVariantMap &record)
{
    showInfoBtn->setToolTip(QTStr("RazeInfo.liveinformation"));
    showInfoBtn->setEnabled(status == Valid);
    const bool hasShare = record.contains(g_shareUrl) || record.contains(g_shareUrlTemp);
    // Expired passes here although the information button needs Valid, so the address can still be
    // shared after the login has run out. The presence of either key is enough; showShareView
    // checks later that the address is not empty.
    shareBtn->setEnabled(hasShare && (status == Valid || status == Expired));
}

void ChannelConfigPannel::toRTMPTypeState(bool living)
{
    showInfoBtn->setToolTip(QTStr("Channels.EditRTMPTips"));
    showInfoBtn->setEnabled(!living);
    shareBtn->setEnabled(false);
}

// The arrow is a label inside the button, so its look follows the button's events through a state
// property. The event is then passed on, so the click still works.
bool ChannelConfigPannel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dualOutputBtn) {
        const char *look = nullptr;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            look = "pressed";
            break;
        case QEvent::HoverEnter:
            look = "hover";
            break;
        case QEvent::HoverLeave:
            look = "normal";
            break;
        default:
            break;
        }
        if (look)
            vex_flush_style(arrowIcon, "state", QLatin1String(look));
    }
    return QFrame::eventFilter(watched, event);
}

void ChannelConfigPannel::resetActionsState()
{
    const QSignalBlocker blocker(dualMenu);
    const bool exclusive = isExclusiveChannel(uuid);
    const QMetaEnum keys = QMetaEnum::fromType<OUTPUTDIRECTION>();
    const QList<QAction *> actions = dualMenu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (exclusive) {
            actions[i]->setEnabled(false);
            continue;
        }
        actions[i]->setIcon(QIcon(vex_load_svg(menuIcon(keys.key(i), "off"), QSize(112, 112))));
        actions[i]->setChecked(false);
    }
}

void ChannelConfigPannel::onShowDualoutputMenu()
{
    if (vex_get_app_exiting())
        return;
    resetActionsState();
    // A call that arrives while the menu is open clears the flag and returns, so it does not stack
    // a second menu.
    if (dualMenuShowing) {
        dualMenuShowing = false;
        return;
    }
    dualMenuShowing = true;
    // Starts 20 pixels left of the button and one pixel above its lower edge: with a height of 30
    // the offset is (-20, 29).
    const QPoint position = dualOutputBtn->mapToGlobal(QPoint(-20, dualOutputBtn->height() - 1));
    const QPointer<ChannelConfigPannel> self(this);
    vex_push_modal_view(dualMenu);
    const QList<QAction *> actions = dualMenu->actions();
    if (currentDirection >= 0 && currentDirection < actions.size()) {
        const QMetaEnum keys = QMetaEnum::fromType<OUTPUTDIRECTION>();
        actions[currentDirection]->setChecked(true);
        actions[currentDirection]->setIcon(
            QIcon(vex_load_svg(menuIcon(keys.key(currentDirection), "on"), QSize(88, 88))));
    }
    QPointer<QMenu> menu(dualMenu);
    // Blocks in a nested event loop. The chosen entry's slot has already run when it returns, so
    // currentDirection holds the new side; picking horizontal with the switch off then turns the
    // switch on below.
    menu->exec(position);
    if (menu)
        vex_pop_modal_view(menu.data());
    if (!self)
        return;
    hide();
    // Runs the switch's handler now when this changes it; the busy flag keeps
    // that handler from opening the menu again.
    switchButton->setChecked(currentDirection != none);
    dualMenuShowing = false;
}

// Sets the look first, then the store, then emits the signals, so that listeners reading the store
// find the new side. The look function also updates currentDirection.
void ChannelConfigPannel::storeDirection(int side, void (ChannelConfigPannel::*look)())
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    (this->*look)();
    const auto value = ChannelDualOutput(side);
    store->setValueOfChannel(uuid, g_channelDualOutput, value);
    emit store->channelModified(uuid);
    emit store->sigSetChannelDualOutput(uuid, value);
}

void ChannelConfigPannel::onClickHorizontalOutput()
{
    if (VEXChannelDataAPI::getInstance()->getValueOfChannel(uuid, g_channelDualOutput, NoSet) == HorizontalOutput)
        return;
    // The limit matters just when the channel has no side yet; moving from vertical to horizontal
    // takes no new place.
    if (showSelectedLimitedAlert(QStringLiteral("Houtput")))
        return;
    storeDirection(HorizontalOutput, &ChannelConfigPannel::setHorizontalOutputUI);
}

void ChannelConfigPannel::onClickVerticalOutput()
{
    if (VEXChannelDataAPI::getInstance()->getValueOfChannel(uuid, g_channelDualOutput, NoSet) == VerticalOutput)
        return;
    if (showSelectedLimitedAlert(QStringLiteral("Voutput")))
        return;
    storeDirection(VerticalOutput, &ChannelConfigPannel::setVerticalOutputUI);
}

// No limit check here, as giving up a side takes no new place. doChildrenExclusive calls this too,
// to drop the side of a refused channel.
void ChannelConfigPannel::onClickNoSetOutput()
{
    if (VEXChannelDataAPI::getInstance()->getValueOfChannel(uuid, g_channelDualOutput, NoSet) == NoSet)
        return;
    storeDirection(NoSet, &ChannelConfigPannel::setNoSetDirectionUI);
}

// For putting the switch back after a refusal: the blocked signal keeps on_EnableSwitch_toggled
// from starting over.
void ChannelConfigPannel::setSwitchChecked(bool checked)
{
    const QSignalBlocker blocker(switchButton);
    switchButton->setChecked(checked);
}

QString ChannelConfigPannel::displayName(const QString &channelName) const
{
    return translatePlatformName(channelName);
}

// Turning off while live needs a confirmation. Turning on passes, in order, the dual-output ban
// for exclusive channels, the sibling accounts of the platform, a selected exclusive channel, the
// channel's own exclusivity and the count limit. The first of these that settles the matter ends
// the handler.
void ChannelConfigPannel::on_EnableSwitch_toggled(bool checked)
{
    uiStep(QStringLiteral(" Switch Channel ") + (checked ? QStringLiteral(" ON") : QStringLiteral("OFF")));
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QPointer<ChannelConfigPannel> self(this);
    // Copied because the panel can be deleted while a dialog below is open; the store calls need
    // the id, not the panel.
    const QString id = uuid;
    const bool living = store->isLiving();
    const QString name = displayName(store->getValueOfChannel(id, g_channelName, QString()));
    const int type = store->getValueOfChannel(id, g_data_type, 0);
    if (!checked) {
        if (!living) {
            store->setChannelUserStatus(id, Disabled, true, false);
            return;
        }
        const bool yes = ask(QTStr("Channels.DisableWarnig").arg(name)) == QDialogButtonBox::Yes;
        if (yes) {
            store->setChannelUserStatus(id, Disabled, true, false);
            return;
        }
        // The button has already flipped, so a refusal has to flip it back. The store is set to
        // Enabled even when the panel is gone.
        if (self)
            setSwitchChecked(true);
        store->setChannelUserStatus(id, Enabled, true, false);
        return;
    }
    const bool exclusive = isExclusiveChannel(id);
    if (store->isDualOutputOn() && exclusive) {
        VEXAlertView::warning(getMainWindow(), QTStr("Alert.Title"), QTStr("Channels.Dont.Use.DualOutput").arg(name),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        if (self)
            setSwitchChecked(false);
        return;
    }
    bool handled = false;
    if (type == ChannelType) {
        doChildrenExclusive(handled);
        // handled means the choice was settled inside the helper, whether accepted or refused;
        // going on would select the channel a second time or undo the refusal.
        if (handled || !self)
            return;
    }
    checkExclusiveChannel(handled);
    if (handled || !self)
        return;
    if (exclusive) {
        // Clears the others first; in the opposite order disableAll could deselect this channel
        // too.
        disableAll(false);
        store->setChannelUserStatus(id, Enabled, true, false);
        return;
    }
    if (showSelectedLimitedAlert(QStringLiteral("EnableSwitch"))) {
        if (self)
            setSwitchChecked(false);
        store->setChannelUserStatus(id, Disabled, true, false);
        return;
    }
    store->setChannelUserStatus(id, Enabled, true, false);
    // A channel turned on under dual output still needs a side, so the menu opens by itself,
    // except when the menu caused the switch to change.
    if (self && store->isDualOutputOn() && !dualMenuShowing)
        onShowDualoutputMenu();
}

void ChannelConfigPannel::doChildrenExclusive(bool &handled)
{
    // Assumes the matter is settled and turns false just when no account of this platform is
    // selected, so that the caller goes on with its other checks.
    handled = true;
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString id = uuid;
    const QString platform = store->getValueOfChannel(id, g_channelName, QString());
    if (store->getCurrentSelectedPlatformChannels(platform, ChannelType).isEmpty()) {
        handled = false;
        return;
    }
    const QPointer<ChannelConfigPannel> self(this);
    if (ask(QTStr("Channels.ChildDisableWaring").arg(translatePlatformName(platform))) == QDialogButtonBox::Yes) {
        childExclusive(id);
        store->setChannelUserStatus(id, Enabled, true, false);
        return;
    }
    if (!self)
        return;
    setSwitchChecked(false);
    store->setChannelUserStatus(id, Disabled, true, false);
    // A refused channel gives up its side as well; this does nothing when it has none.
    onClickNoSetOutput();
}

void ChannelConfigPannel::checkExclusiveChannel(bool &handled)
{
    handled = true;
    const QString other = findExistEnabledExclusiveChannel();
    if (other.isEmpty()) {
        handled = false;
        return;
    }
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString id = uuid;
    QString name = translatePlatformName(store->getValueOfChannel(other, g_channelName, QString()));
    // Makes clear that a server is meant: a name Example becomes Example RTMP, while Custom RTMP
    // stays unchanged.
    if (store->getValueOfChannel(other, g_data_type, 0) == RTMPType &&
        !name.contains(QLatin1String("RTMP"), Qt::CaseInsensitive))
        name += QStringLiteral(" RTMP");
    const QPointer<ChannelConfigPannel> self(this);
    if (ask(QTStr("Channels.NowDisableWarning").arg(name)) == QDialogButtonBox::Yes) {
        store->setChannelUserStatus(other, Disabled, true, false);
        store->setChannelUserStatus(id, Enabled, true, false);
        return;
    }
    if (self)
        setSwitchChecked(false);
    store->setChannelUserStatus(id, Disabled, true, false);
}

// Two counts share one limit. For the switch, 3 selected of 3 allowed is refused and 2 of 3
// passes. For a side, 2 horizontal and 1 vertical of 3 allowed stops a channel without a side but
// lets one that has a side change it. An unknown source is not limited.
bool ChannelConfigPannel::showSelectedLimitedAlert(const QString &source)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const int allowed = store->getUserAllowedEnabledChannelsCount();
    bool limited = false;
    if (source == QLatin1String("EnableSwitch")) {
        limited = store->currentSelectedCount() >= allowed;
    } else if (source == QLatin1String("Houtput") || source == QLatin1String("Voutput")) {
        QList<QString> horizontalOnes;
        QList<QString> verticalOnes;
        store->getChannelCountOfOutputDirection(horizontalOnes, verticalOnes);
        limited = horizontalOnes.size() + verticalOnes.size() >= allowed &&
                  store->getValueOfChannel(uuid, g_channelDualOutput, NoSet) == NoSet;
    }
    if (limited)
        vex_alert_error_message(getMainWindow(), QTStr("Alert.Title"), QTStr("Channels.info.selectedLimited"),
                                QString(), QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    return limited;
}

void ChannelConfigPannel::on_showInfoBtn_clicked()
{
    uiStep(QStringLiteral("Show Raze Info"));
    hide();
    showChannelInfo(uuid);
}

void ChannelConfigPannel::on_ShareBtn_clicked()
{
    hide();
    uiStep(QStringLiteral(" Share Button "));
    showShareView(uuid);
}

// Builds an address from a configured host, a path pattern and one piece of channel data. An empty
// QUrl means that the host is missing or not http or https, or that the result is not valid.
QUrl ChannelConfigPannel::platformPageUrl(const QString &hostKey, const QString &pathPattern, const QString &segment)
{
    const QUrl host(vex_deployment_value(QStringLiteral("hosts.") + hostKey));
    const QString scheme = host.scheme().toLower();
    if (!host.isValid() || host.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    // Platform data goes into the path as one encoded segment: it can never
    // add a path, a query or a fragment of its own.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(segment));
    // With the pattern /u/%1/home the segment a/b becomes /u/a%2Fb/home. A pattern without %1 is
    // used as it is, and the segment is ignored.
    const QString path = pathPattern.contains(QLatin1String("%1")) ? pathPattern.arg(encoded) : pathPattern;
    QUrl url(host);
    // The path is already encoded. TolerantMode keeps its percent codes, where the default mode
    // would encode the percent sign again and turn %2F into %252F. The host's own path stays in
    // front.
    url.setPath(host.path(QUrl::FullyEncoded) + path, QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    return url;
}

bool ChannelConfigPannel::openPlatformPage(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // An empty address from platformPageUrl ends here: the menu entry is still shown, but clicking
    // it just logs a warning.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        CHANNELS_LOG_WARN("a platform page that is not a web address is not opened");
        return false;
    }
    return QDesktopServices::openUrl(url);
}

void ChannelConfigPannel::on_ConfigBtn_clicked()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const std::shared_ptr<QMenu> menu(new QMenu(this), &deleteChannelWidget<QMenu>);
    menu->setWindowFlags(menu->windowFlags() | Qt::NoDropShadowWindowHint);
    QAction *disconnect = menu->addAction(QTStr("Channels.Disconnect"));
    disconnect->setEnabled(!store->isLiving());
    // Queued, so that the question opens from the event loop and not inside the menu's own click
    // handling.
    connect(disconnect, &QAction::triggered, this, &ChannelConfigPannel::askDeleteChannel, Qt::QueuedConnection);

    const QString name = store->getValueOfChannel(uuid, g_channelName, QString());
    const int type = store->getValueOfChannel(uuid, g_data_type, 0);
    if (store->getChannelStatus(uuid) == UnInitialized) {
        const QUrl page = platformPageUrl(QStringLiteral("youtubeWeb"), QStringLiteral("/raze_dashboard"), QString());
        connect(menu->addAction(QTStr("Channels.GoTo")), &QAction::triggered, this, [page] { openPlatformPage(page); });
    }
    if (type == ChannelType && name.contains(QLatin1String("YouTube"), Qt::CaseInsensitive)) {
        const QUrl page =
            platformPageUrl(QStringLiteral("youtubeStudio"), QStringLiteral("/channel/%1/livestreaming/manage"),
                            store->getValueOfChannel(uuid, g_subChannelId, QString()));
        connect(menu->addAction(QTStr("Channels.GotoYoutubeOk")), &QAction::triggered, this,
                [page] { openPlatformPage(page); });
    }
    if (type == ChannelType && name.contains(QLatin1String("Twitch"), Qt::CaseInsensitive)) {
        const QUrl page = platformPageUrl(QStringLiteral("twitchDashboard"), QStringLiteral("/u/%1/home"),
                                          store->getValueOfChannel(uuid, g_userName, QString()));
        connect(menu->addAction(QTStr("Channels.GotoTwitchOk")), &QAction::triggered, this,
                [page] { openPlatformPage(page); });
    }
    const QPointer<ChannelConfigPannel> self(this);
    configMenuShowing = true;
    menu->exec(QCursor::pos());
    if (!self)
        return;
    configMenuShowing = false;
    hide();
}

void ChannelConfigPannel::askDeleteChannel()
{
    // A second request can arrive while the question is open, since the box keeps processing
    // events; it is logged and dropped.
    if (deleteAsking) {
        uiStep(QStringLiteral(" Remove Channel again "));
        return;
    }
    uiStep(QStringLiteral(" Remove Channel "));
    deleteAsking = true;
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString id = uuid;
    const int type = store->getValueOfChannel(id, g_data_type, 0);
    // A custom server is named RTMP whatever its stored name; an account without a name falls back
    // to the same word.
    const QString name =
        translatePlatformName(type == ChannelType ? store->getValueOfChannel(id, g_channelName, QStringLiteral("RTMP"))
                                                  : QStringLiteral("RTMP"));
    const QPointer<ChannelConfigPannel> self(this);
    if (ask(QTStr("Channels.DisconnectWarning").arg(name)) == QDialogButtonBox::Yes)
        emit store->sigTryRemoveChannel(id, true, true);
    if (self)
        deleteAsking = false;
}
