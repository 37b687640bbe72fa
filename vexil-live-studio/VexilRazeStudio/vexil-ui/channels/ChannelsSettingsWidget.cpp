/*
 * Builds and runs the channel settings window: the constructor makes a list page and a guide page,
 * and setChannelsData then adds one row for each record and picks the filter entry. Two maps keyed
 * by channel id carry the state: the snapshot stays as handed in, while the working copy takes
 * check mark changes and store updates. applyChanges compares the two and writes only records
 * whose display state differs. The combo box handler hides rows and chooses the page. The applying
 * flag shuts out store updates during the write, and byButton tells closeEvent that a button has
 * already settled the outcome.
 */
#include "ChannelsSettingsWidget.h"

#include "ChannelCommandFunctions.h"
#include "ChannelItem.h"
#include "channel-images.h"
#include "channel-names.h"
#include "channels-log.h"
#include "channels-resources.h"

#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXComboBox.h>
#include <VEXMessageBox.h>
#include <VEXSyncServerManager.h>
#include <channel-data.h>
#include <liblog.h>
#include <main-window-text.h>
#include <vex-ui-css.h>
#include <vex_channel_const.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace channel_data;

namespace {
// One role serves two widgets: a combo box entry keeps the name it was built from here, a list
// entry its whole channel record.
constexpr int kDataRole = Qt::UserRole + 1;

void uiStep(const QObject *object, const QString &action)
{
    // Both strings are held in named arrays so that the constData pointers stay valid for the
    // whole logging call.
    const QByteArray control =
        QStringLiteral(" UI :%1 , ").arg(QLatin1String(object->metaObject()->className())).toUtf8();
    const QByteArray text = action.toUtf8();
    VEX_UI_STEP(CHANNELS_MODULE, control.constData(), text.constData());
}

// The constructor fills the combo box from this list and setChannelsData looks a platform up in
// it. Both must see the same order, or the computed entry would be the wrong one.
QStringList filterPlatforms()
{
    QStringList platforms = getDefaultPlatforms(VEXSyncServerManager::instance()->getSupportedPlatformsList());
    ChannelsSettingsWidget::removeCustomRtmpInComboxList(platforms);
    return platforms;
}
} // namespace

// Centres a row widget in its cell and keeps its size, where the base class would resize it to the
// item. With a cell from 0 to 99 and a widget 50 wide, left is 99 / 2 - 49 / 2 = 49 - 24 = 25, so
// the widget covers 25 to 74.
void GeometryDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    const QRect item = option.rect;
    const int left = (item.left() + item.right()) / 2 - (editor->width() - 1) / 2;
    const int top = (item.top() + item.bottom()) / 2 - (editor->height() - 1) / 2;
    editor->move(left, top);
}

ChannelsSettingsWidget::ChannelsSettingsWidget(QWidget *parent) : VEXDialogView(parent)
{
    vex_channels_init_resources();
    setResizeEnabled(false);
    vex_add_css(this, {QStringLiteral("ChannelsSettingsWidget")});
    QWidget *contents = content();
    contents->setObjectName(QStringLiteral("ChannelsSettingsWidget"));
    auto *layout = new QVBoxLayout(contents);
    auto *titleFrame = new QFrame(contents);
    titleFrame->setObjectName(QStringLiteral("TitleFrame"));
    auto *titles = new QVBoxLayout(titleFrame);
    mainTitle = new QLabel(titleFrame);
    mainTitle->setObjectName(QStringLiteral("MainTitle"));
    mainTitle->setAlignment(Qt::AlignCenter);
    secondTitle = new QLabel(titleFrame);
    secondTitle->setObjectName(QStringLiteral("SecondTitle"));
    secondTitle->setAlignment(Qt::AlignCenter);
    titles->addWidget(mainTitle);
    titles->addWidget(secondTitle);
    layout->addWidget(titleFrame);
    auto *boxFrame = new QFrame(contents);
    boxFrame->setObjectName(QStringLiteral("boxFrame"));
    auto *boxRow = new QHBoxLayout(boxFrame);
    listLabel = new QLabel(boxFrame);
    listLabel->setObjectName(QStringLiteral("ChannelsListLabel"));
    combo = new VEXComboBox(boxFrame);
    combo->setObjectName(QStringLiteral("ChannelsListCombox"));
    combo->setFocusPolicy(Qt::NoFocus);
    boxRow->addWidget(listLabel);
    boxRow->addWidget(combo, 1);
    layout->addWidget(boxFrame);
    stack = new QStackedWidget(contents);
    stack->setObjectName(QStringLiteral("CenterStack"));
    channelsList = new QListWidget(stack);
    channelsList->setObjectName(QStringLiteral("channelsListWidget"));
    channelsList->setViewMode(QListView::IconMode);
    channelsList->setFlow(QListView::LeftToRight);
    channelsList->setWrapping(true);
    channelsList->setMovement(QListView::Static);
    channelsList->setSpacing(10);
    channelsList->setUniformItemSizes(true);
    channelsList->setBatchSize(3);
    channelsList->setWordWrap(true);
    // Entries sort by their text, which setChannelsData builds from the display order.
    channelsList->setSortingEnabled(true);
    channelsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    channelsList->setDropIndicatorShown(false);
    channelsList->setFrameShape(QFrame::NoFrame);
    channelsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    channelsList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    channelsList->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // The list has to be added before the guide page, because the filter handler switches pages by
    // the fixed indexes 0 and 1.
    stack->addWidget(channelsList);
    auto *editPage = new QWidget(stack);
    editPage->setObjectName(QStringLiteral("EditWidget"));
    auto *guideLayout = new QVBoxLayout(editPage);
    guideLayout->setContentsMargins(0, 40, 0, 0);
    logo = new QLabel(QStringLiteral("logo"), editPage);
    logo->setObjectName(QStringLiteral("LogoLabel"));
    logo->setScaledContents(true);
    logo->setFixedSize(120, 44);
    guideLayout->addWidget(logo, 0, Qt::AlignHCenter);
    guideLayout->addStretch(1);
    guide = new QLabel(editPage);
    guide->setObjectName(QStringLiteral("GuideLabel"));
    guide->setAlignment(Qt::AlignCenter);
    guide->setWordWrap(true);
    guideLayout->addWidget(guide, 50);
    guideLayout->addStretch(1);
    gotoLogin = new QPushButton(editPage);
    gotoLogin->setObjectName(QStringLiteral("GotoLoginBtn"));
    guideLayout->addWidget(gotoLogin, 0, Qt::AlignHCenter);
    stack->addWidget(editPage);
    layout->addWidget(stack, 1);
    auto *buttons = new QFrame(contents);
    buttons->setObjectName(QStringLiteral("ButtonsFrame"));
    buttons->setProperty("borders", QStringLiteral("top-only"));
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->addStretch(1);
    cancel = new QPushButton(buttons);
    cancel->setObjectName(QStringLiteral("Cancel"));
    // Push buttons in a dialog are auto-default unless told otherwise, which lets Enter press
    // them; this is turned off for Cancel and OK.
    cancel->setAutoDefault(false);
    ok = new QPushButton(buttons);
    ok->setObjectName(QStringLiteral("ApplySettingsBtn"));
    ok->setAutoDefault(false);
    buttonRow->addWidget(cancel);
    buttonRow->insertWidget(2, ok);
    buttonRow->addStretch(1);
    layout->addWidget(buttons);
    retranslate();

    // Connected before initializePlatforms fills the box, so the first entry added already runs
    // the filter handler. That call ends early because the list has no rows yet.
    connect(combo, &QComboBox::currentTextChanged, this,
            &ChannelsSettingsWidget::on_ChannelsListCombox_currentTextChanged);
    connect(ok, &QPushButton::clicked, this, &ChannelsSettingsWidget::on_ApplySettingsBtn_clicked);
    connect(cancel, &QPushButton::clicked, this, &ChannelsSettingsWidget::on_Cancel_clicked);
    connect(gotoLogin, &QPushButton::clicked, this, &ChannelsSettingsWidget::on_GotoLoginBtn_clicked);

    const QSize size = calcSize(QSize(775, 482));
    initSize(size);
    resize(size);
    initializePlatforms(filterPlatforms());
    setHasCloseButton(false);
    setWindowTitle(QTStr("Channels.SettingsMainTitle"));
    stack->setFocus();
    // Queued, so updateChannelUi runs from the event loop and not inside the store's call. A
    // signal raised while applyChanges writes therefore arrives with applying set and is dropped.
    connect(VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::channelModified, this,
            &ChannelsSettingsWidget::updateChannelUi, Qt::QueuedConnection);
}

ChannelsSettingsWidget::~ChannelsSettingsWidget() = default;

// Gives the constructor its first texts and runs again after a language switch. The guide and
// login texts set here are the general ones; setGuidePageInfo replaces them to suit the filter.
void ChannelsSettingsWidget::retranslate()
{
    mainTitle->setText(QTStr("Channels.SettingsMainTitle"));
    secondTitle->setText(QTStr("Channels.SettingsSecondTitle"));
    listLabel->setText(QTStr("Channels.ChannelsList"));
    guide->setText(QTStr("Channels.GuideInfos"));
    gotoLogin->setText(QTStr("Channels.GotoLogin"));
    cancel->setText(QTStr("Cancel"));
    ok->setText(QTStr("OK"));
}

void ChannelsSettingsWidget::changeEvent(QEvent *event)
{
    VEXDialogView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Looks for map entries whose platform value is "Custom RTMP" and removes their key, not that
// value, from the list: a key "Foo" with that platform takes "Foo" out.
void ChannelsSettingsWidget::removeCustomRtmpInComboxList(QList<QString> &platforms)
{
    const QVariantMap &supported = VEXSyncServerManager::instance()->getSupportedPlatformsMap();
    for (auto it = supported.cbegin(); it != supported.cend(); ++it) {
        if (it->toMap().value(QStringLiteral("platform")).toString() == QLatin1String("Custom RTMP"))
            platforms.removeOne(it.key());
    }
}

void ChannelsSettingsWidget::initializePlatforms(const QStringList &platforms)
{
    QStringList entries = platforms;
    entries.prepend(QTStr("Channels.ALL"));
    // Entry 0 is the catch-all and already translated. The others show a translated name but keep
    // the raw one as data; copied to kDataRole below, it is what currentPlatform returns and the
    // filter compares.
    for (int i = 0; i < entries.size(); ++i)
        combo->addItem(i == 0 ? entries[i] : translatePlatformName(entries[i]), entries[i]);
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemData(i, combo->itemData(i), kDataRole);
    combo->setMaxVisibleItems(combo->count());
    // This button covers the whole combo box and takes its clicks. It mirrors the current text,
    // opens the popup, and has its checked state set by popupShown, so a click alone does not
    // decide it.
    comboCover = new QPushButton(combo);
    comboCover->setObjectName(QStringLiteral("ComboCover"));
    comboCover->setCheckable(true);
    auto *cover = new QHBoxLayout(combo);
    cover->setContentsMargins(0, 0, 0, 0);
    cover->addWidget(comboCover);
    comboCover->setText(combo->currentText());
    connect(combo, &QComboBox::currentTextChanged, comboCover, &QPushButton::setText);
    connect(comboCover, &QPushButton::clicked, combo, &QComboBox::showPopup);
    connect(combo, &VEXComboBox::popupShown, comboCover, &QPushButton::setChecked);
}

void ChannelsSettingsWidget::setChannelsData(const QMap<QString, QVariantMap> &records, const QString &platform)
{
    // Entry 0 shows all channels, so a platform's entry is its list position plus one: position 2
    // selects entry 3. An unknown name gives -1 and falls back to entry 0.
    const int position = filterPlatforms().indexOf(platform);
    setChannelsData(records, position < 0 ? 0 : position + 1);
}

void ChannelsSettingsWidget::setChannelsData(const QMap<QString, QVariantMap> &records, int filterIndex)
{
    // Both maps start equal, so applyChanges finds nothing to write until a check mark or a store
    // update changes the working copy.
    snapshot = records;
    working = records;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        auto *item = new ChannelItem;
        // The row is filled before its selection signal is connected, so the initial state does
        // not count as a user's choice.
        item->setData(*it);
        // The text serves as the sort key. Strings compare character by character, so "12" would
        // come before "7"; padded to ten digits, "0000000007" comes before "0000000012".
        auto *entry =
            new QListWidgetItem(QStringLiteral("%1").arg(getInfo(*it, g_displayOrder, 0), 10, 10, QLatin1Char('0')));
        entry->setData(kDataRole, *it);
        entry->setSizeHint(item->size());
        channelsList->addItem(entry);
        // The entry must already be in the list when its widget is attached; from then on the list
        // owns the widget.
        channelsList->setItemWidget(entry, item);
        rows.insert(getInfo(*it, g_channelUUID, QString()), item);
        connect(item, &ChannelItem::sigSelectionChanged, this, &ChannelsSettingsWidget::onSelectionChanged);
    }
    // A view does not own its delegate, so this window is made the parent that deletes it.
    channelsList->setItemDelegate(new GeometryDelegate(this));
    channelsList->sortItems(Qt::AscendingOrder);
    // The filter handler runs when this changes the current entry.
    combo->setCurrentIndex(filterIndex);
}

// A record without a display state counts as shown. An empty working copy gives false, which
// closeEvent has to tell apart from channels that are all unchecked.
bool ChannelsSettingsWidget::hasSelected() const
{
    for (const QVariantMap &record : working) {
        if (getInfo(record, g_displayState, true))
            return true;
    }
    return false;
}

void ChannelsSettingsWidget::onSelectionChanged(const QString &uuid, bool isSelected)
{
    // An unknown id is ignored, so no record can appear that holds nothing but a display state.
    auto it = working.find(uuid);
    if (it == working.end())
        return;
    it->insert(g_displayState, isSelected);
    // Hiding a channel also resets its user status and dual output, so these go back to the store
    // together with the hidden state.
    if (!isSelected) {
        it->insert(g_channelUserStatus, int(Disabled));
        it->insert(g_channelDualOutput, QVariant::fromValue(NoSet));
    }
}

QString ChannelsSettingsWidget::currentPlatform() const
{
    return combo->currentData(kDataRole).toString();
}

// The last entry is recognised by position, not by name, so the order of the platform list matters
// here.
bool ChannelsSettingsWidget::isLastEntry() const
{
    return combo->currentIndex() == combo->count() - 1;
}

void ChannelsSettingsWidget::on_ChannelsListCombox_currentTextChanged(const QString &)
{
    const QString platform = currentPlatform();
    uiStep(this, QStringLiteral("Channels Filter changed to ") + platform);
    if (channelsList->count() == 0)
        return;
    int count = 0;
    for (int i = 0; i < channelsList->count(); ++i) {
        QListWidgetItem *entry = channelsList->item(i);
        const QVariantMap record = entry->data(kDataRole).toMap();
        const bool platformChannel = getInfo(record, g_data_type, 0) == ChannelType;
        bool shown = true;
        // The last entry keeps the records that are not platform channels, entry 0 keeps all, and
        // the others need a channel name containing the platform name. With "Twitch" selected, a
        // platform channel named "twitch" stays visible because case is ignored.
        if (isLastEntry())
            shown = !platformChannel;
        else if (combo->currentIndex() != 0)
            shown =
                platformChannel && getInfo(record, g_channelName, QString()).contains(platform, Qt::CaseInsensitive);
        entry->setHidden(!shown);
        count += shown ? 1 : 0;
    }
    if (combo->currentIndex() == 0)
        count = 1;
    if (count > 0) {
        stack->setCurrentIndex(0);
        return;
    }
    stack->setCurrentIndex(1);
    setGuidePageInfo(platform);
}

void ChannelsSettingsWidget::setGuidePageInfo(const QString &platform)
{
    const bool custom = isLastEntry();
    guide->setText(QTStr(custom ? "Channels.GuideRTM" : "Channels.GuideInfos"));
    gotoLogin->setText(QTStr(custom ? "Channels.GotoLoginRTMP" : "Channels.GotoLogin"));
    QPixmap pixmap;
    // The logo label is 120 by 44, so the image is requested at four times that, 480 by 176, and
    // the label's scaled contents shrink it to fit.
    loadPixmap(
        pixmap,
        getPlatformImageFromName(platform, ChannelSettingBigIcon, QStringLiteral("addch-"), QStringLiteral("-large")),
        QSize(int(std::lround(logo->width() * 4.0)), int(std::lround(logo->height() * 4.0))));
    logo->setPixmap(pixmap);
}

void ChannelsSettingsWidget::updateChannelUi(const QString &uuid)
{
    // applyChanges iterates over the working copy while it processes events, so nothing may be
    // inserted or removed here during that time.
    if (applying)
        return;
    const QVariantMap fresh = VEXChannelDataAPI::getInstance()->getChannelInfo(uuid);
    if (ChannelItem *item = rows.value(uuid); item && !fresh.isEmpty())
        item->setData(fresh);
    // Only this channel is taken from the store: the user's pending choices
    // on the other rows stay in the working copy and are written by OK.
    if (fresh.isEmpty()) {
        working.remove(uuid);
        return;
    }
    QVariantMap record = fresh;
    const auto pending = working.constFind(uuid);
    // A display state that differs from the snapshot is taken as a choice not yet applied. It is
    // laid over the fresh record with the two fields that go with it: if the user unchecked a
    // channel and the store then renames it, the record gets the new name but stays unchecked.
    if (pending != working.constEnd() &&
        getInfo(*pending, g_displayState, true) != getInfo(snapshot.value(uuid), g_displayState, true)) {
        for (const QString &key : {g_displayState, g_channelUserStatus, g_channelDualOutput}) {
            if (pending->contains(key))
                record.insert(key, pending->value(key));
        }
        if (ChannelItem *item = rows.value(uuid)) {
            // Restoring the check mark is not a user action; with signals blocked it cannot reach
            // onSelectionChanged.
            const QSignalBlocker blocker(item);
            item->setChecked(getInfo(record, g_displayState, true));
        }
    }
    working.insert(uuid, record);
}

void ChannelsSettingsWidget::applyChanges()
{
    // Must be set before the loop: processEvents delivers queued channelModified calls, and
    // updateChannelUi would otherwise change the map under the iterator. It stays set, so a later
    // closeEvent does not write again.
    applying = true;
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // The hold is raised before the first write and released after the last, so an early exit
    // added in between must release it too.
    emit store->holdOnChannelArea(true);
    for (auto it = working.cbegin(); it != working.cend(); ++it) {
        // Queued calls and repaints go on during the write, while mouse and key input wait, so no
        // click can change a check mark midway.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const bool now = getInfo(*it, g_displayState, true);
        const bool before = getInfo(snapshot.value(it.key()), g_displayState, true);
        // A channel unchecked and then checked again ends where it began and is skipped; one that
        // went from shown to hidden is stored with its whole working record.
        if (now == before)
            continue;
        store->setChannelInfos(*it, false, false);
        emit store->addChannelForDashBord(it.key());
    }
    emit store->holdOnChannelArea(false);
}

void ChannelsSettingsWidget::on_ApplySettingsBtn_clicked()
{
    if (!hasSelected()) {
        VEXMessageBox::warning(this, QTStr("Alert.Title"), QTStr("Channels.NoChannelSelected"));
        return;
    }
    uiStep(this, QStringLiteral("try apply changes  "));
    byButton = true;
    applyChanges();
    accept();
}

void ChannelsSettingsWidget::on_Cancel_clicked()
{
    uiStep(this, QStringLiteral("cancel   "));
    // Without this flag, a close event after Cancel would apply the very changes the user gave up.
    byButton = true;
    reject();
}

void ChannelsSettingsWidget::on_GotoLoginBtn_clicked()
{
    if (!hasSelected()) {
        VEXAlertView::warning(this, QTStr("Alert.Title"), QTStr("Channels.AtLeastOneSelected"), QDialogButtonBox::Ok);
        return;
    }
    uiStep(this, QStringLiteral("try to go to login page   "));
    byButton = true;
    applyChanges();
    // The platform is read from the filter first; the command runs only after the choices are
    // applied and the dialog is accepted.
    const QString command = currentPlatform();
    accept();
    runCMD(command);
}

void ChannelsSettingsWidget::closeEvent(QCloseEvent *event)
{
    // A close is refused while there are channels but none is selected, the same minimum that OK
    // asks for. With no channels at all the window may close.
    if (!working.isEmpty() && !hasSelected()) {
        event->ignore();
        return;
    }
    if (!byButton && !applying)
        applyChanges();
    VEXDialogView::closeEvent(event);
}
