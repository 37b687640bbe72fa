/*
 * Keeps twelve fixed slots in chatDatas, one per chat index, and swaps the chosen slot's page into
 * a stacked widget. Store and platform signals lead to refreshUI, which first recomputes which tab
 * buttons are shown, then picks a selection through changedSelectIndex, and last destroys browser
 * pages whose tab ended up hidden. changedSelectIndex creates a browser page on demand from the
 * slot's stored address, so setupNewUrl can update a slot long before its page exists. Button
 * visibility is the shared state behind the margins, the tab styles, the font button and the
 * selection, so it has to be settled before those are computed.
 */
#include "VEXChatDialog.h"

#include "ChatSourceButton.h"
#include "VEXChatFontZoomFrame.h"
#include "VEXChatHelper.h"
#include "chat-constants.h"
#include "chat-log.h"
#include "chat-page-bridge.h"
#include "chat-platform-calls.h"
#include "chat-resources.h"
#include "ui_VEXChatDialog.h"

#include <main-window-calls.h>
#include <VEXChannelDataAPI.h>
#include <VEXDock.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformLookups.h>
#include <VEXSyncServerManager.h>
#include <browser-panel.h>
#include <main-window-text.h>
#include <vex_channel_const.h>

#include <rir-browser-qcef.h>
#include <vex-async.h>
#include <vex-frontend-paths.h>
#include <vex-ui-css.h>

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

using namespace chat_constants;

namespace {

// Returns the bytes by value so that a log call can use displayName(i).constData() directly: the
// temporary lives until the end of the full expression that contains the call. Don't keep that
// pointer in a variable.
QByteArray displayName(int index)
{
    return VEXChatHelper::instance()->getString(index, false).toUtf8();
}

// Qt doesn't re-evaluate style sheet selectors when a dynamic property changes. Removing and
// reapplying the style makes rules that depend on the property, such as the tab status set in
// changedSelectIndex, take effect.
void refreshStyleOf(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

// The resources and the form come first because setupFirstUI fills widgets of the form. The signal
// connections follow it, so their handlers find twelve slots in chatDatas.
VEXChatDialog::VEXChatDialog(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::VEXChatDialog>())
{
    vex_chat_init_resources();
    ui->setupUi(this);
    ui->verticalLayout->setStretch(1, 1);
    vex_add_css(this, {QStringLiteral("VEXChatDialog")});
    vex_chat_install_page_dispatcher();
    setupFirstUI();

    VEXPlatformApi *manager = VEXPlatformApi::instance();
    // Queued, so the refresh runs from the event loop after the emitter has returned. That matters
    // because refreshUI can delete browser pages, which shouldn't happen in the middle of the
    // platform manager's own work.
    connect(manager, &VEXPlatformApi::channelRemoved, this, &VEXChatDialog::refreshUI, Qt::QueuedConnection);
    connect(manager, &VEXPlatformApi::platformActiveDone, this, &VEXChatDialog::refreshUI, Qt::QueuedConnection);
    connect(
        VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::sigOperationChannelDone, this,
        [this] {
            if (vex_get_app_exiting())
                return;
            refreshUI();
            updateTabBtnCss();
        },
        Qt::QueuedConnection);
    connect(
        manager, &VEXPlatformApi::razeStarted, this,
        [this](bool ok) {
            if (vex_get_app_exiting())
                return;
            updateRtmpPlaceText();
            if (ok) {
                showToastIfNeeded();
                updateYoutubeUrlIfNeeded(false);
                vex_chat_set_manual_cookies(QLatin1String(kAllChatPanel));
            }
        },
        Qt::QueuedConnection);
    // refreshUI leaves the tabs alone while the status is AllRazeStarted, so this call brings in
    // channel changes that were held back in the meantime. A toast still waiting for the window to
    // be shown is dropped as well.
    connect(
        manager, &VEXPlatformApi::razeEnded, this,
        [this](bool, bool) {
            VEX_CHAT_INFO("raze end chat view refresh ui");
            refreshUI();
            toastPending = false;
        },
        Qt::QueuedConnection);
    // A successful sync recomputes the address of each slot. Slots without a page just store it
    // for their later creation, while existing pages are reloaded now. On failure the pages stay
    // as they are.
    connect(VEXSyncServerManager::instance(), &VEXSyncServerManager::libraryNeedUpdate, this, [this](bool ok) {
        if (vex_get_app_exiting())
            return;
        if (!ok) {
            VEX_CHAT_INFO("chat all page download failed, maybe the chat page is loaded older.");
            return;
        }
        VEX_CHAT_INFO("chat all page download succeed, to force update chat all page url");
        VEXChatHelper *helper = VEXChatHelper::instance();
        for (int index = 0; index < int(chatDatas.size()); ++index) {
            QVariantMap record;
            helper->getSelectInfoFromIndex(index, record);
            const std::string url = helper->getChatUrlWithIndex(index, record);
            chatDatas[size_t(index)].url = url;
            if (chatDatas[size_t(index)].isCefCreated) {
                // The force flag is needed here: the slot's url was assigned just above, so
                // setupNewUrl would otherwise see equal addresses and return without loading.
                setupNewUrl(index, url, true);
                VEX_CHAT_INFO("chat page is webloaded");
            }
            VEX_CHAT_INFO("force update chat %s page, chat index = %d",
                          helper->getPlatformNameFromIndex(index).toUtf8().constData(), index);
        }
    });
    VEXPlatformApi::addLocalChatPageFolder(VEXChatHelper::libraryChatFolder());
    VEXPlatformApi::addLocalChatPageFolder(VEXChatHelper::bundleChatFolder());
    // A page that finishes loading later has missed earlier font size messages, so the current
    // scale is sent again at that moment. The handler captures nothing and therefore doesn't
    // depend on this window's lifetime.
    manager->setChatPageLoadedHandler(
        [] { VEXChatHelper::sendWebChatFontSizeChanged(VEXChatHelper::getFontScaleSize()); });
    installEventFilter(this);
    VEXChatHelper::sendWebChatFontSizeChanged(VEXChatHelper::getFontScaleSize());
}

VEXChatDialog::~VEXChatDialog()
{
    VEX_CHAT_INFO("~VEXChatDialog");
}

// Can be called again: once the pointer names a chat window, that window is returned. If the
// placeholder is null or its parent has no layout, the result is null and the placeholder is left
// untouched.
VEXChatDialog *VEXChatDialog::placeInDock(QWidget *&placeholder)
{
    if (auto *placed = qobject_cast<VEXChatDialog *>(placeholder))
        return placed;
    if (!placeholder || !placeholder->parentWidget() || !placeholder->parentWidget()->layout())
        return nullptr;
    QWidget *contents = placeholder->parentWidget();
    auto *chat = new VEXChatDialog(contents);
    chat->setObjectName(placeholder->objectName());
    // replaceWidget hands back the old layout item, which the caller owns. Deleting the item
    // doesn't delete its widget, so the placeholder is deleted separately on the next line.
    delete contents->layout()->replaceWidget(placeholder, chat);
    delete placeholder;
    placeholder = chat;
    return chat;
}

QWidget *VEXChatDialog::pageArea() const
{
    return ui->stackedWidget;
}

// ---- building ---------------------------------------------------------------------------

void VEXChatDialog::setupFirstUI()
{
    setWindowTitle(QTStr("chat.title"));
    ui->scrollArea->verticalScrollBar()->setEnabled(false);
    ui->scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->titleWidget->hide();
    ui->titleWidget->setCursor(Qt::ArrowCursor);
    ui->scrollArea->setCursor(Qt::ArrowCursor);
    // Must exist before the first refresh, because hideOrShowTabButton uses titleSourceContainer
    // without a null check.
    titleSourceContainer = createChatSourceButton(ui->titleWidget, false);
    ui->horizontalLayoutTitleWidget->addWidget(titleSourceContainer);

    VEXChatHelper *helper = VEXChatHelper::instance();
    chatDatas.clear();
    chatDatas.resize(12);
    // A slot's position is its chat index, and the same number is passed to the helper for names,
    // addresses and page kinds. Slot 0 is the combined chat tab and slot 1 the placeholder page;
    // reordering the slots would break the index tests throughout this class.
    for (int index = 0; index < 12; ++index) {
        ChatDatas &entry = chatDatas[size_t(index)];
        if (index == 1) {
            auto *rtmpWidget = new QWidget(this);
            rtmpWidget->setObjectName(QStringLiteral("rtmpWidget"));
            rtmpWidget->setCursor(Qt::ArrowCursor);
            entry.widget = rtmpWidget;
            // This also creates the font button, although it sits in the title row, so fontBtn is
            // set before updateFontBtnStatus is called below.
            setupFirstRtmpUI(rtmpWidget);
        }
        auto *button = new QPushButton(QString(), ui->scrollAreaWidgetContents);
        button->setObjectName(helper->getString(index, true) + QStringLiteral("btn"));
        connect(button, &QPushButton::clicked, this, [this, index] {
            const QByteArray step = QStringLiteral("VEXChat Dialog Tab Click To Index %1")
                                        .arg(VEXChatHelper::instance()->getString(index, false))
                                        .toUtf8();
            VEX_UI_STEP(VEX_CHAT_MODULE, step.constData(), "Click");
            changedSelectIndex(index, true);
        });
        ui->horizontalLayout->addWidget(button);
        // Buttons start hidden. refreshTabButtonCount and hideOrShowTabButton later show those
        // that match the selected channels.
        button->hide();
        entry.btn = button;
        entry.url = helper->getChatUrlWithIndex(index, {});
        if (index == 1 || index == 11)
            button->setText(helper->getString(index, false));
        else
            button->setStyleSheet(helper->getTabButtonCss(button->objectName(), helper->getString(index, true),
                                                          helper->getString(index, false)));
    }
    // The expanding spacer takes up the width left over beside the tabs. updateTopAddSourceText
    // reads its geometry to learn how much room the source button's text may use.
    stripSpacer = new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui->horizontalLayout->addItem(stripSpacer);
    // Index 11 is a starting value that the refresh moves away from. With no channel selected, for
    // example, the refresh picks 1, and since 1 differs from 11 changedSelectIndex treats it as a
    // real change and puts the placeholder page in the stack.
    selectIndex = 11;
    updateFontBtnStatus();
    if (chatDatas[11].isCefCreated)
        helper->sendWebShownEventIfNeeded(11);
    vex_async_call(this, [this] { refreshUI(); });
}

void VEXChatDialog::setupFirstRtmpUI(QWidget *rtmpWidget)
{
    // Two equal expanding spacers, one above and one below, keep the image, text and button
    // vertically centred at any window height.
    auto *upper = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *lower = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *image = new QLabel(rtmpWidget);
    image->setObjectName(QStringLiteral("chatPlaceImageLabel"));
    image->setAlignment(Qt::AlignCenter);
    rtmpPlaceTextLabel = new QLabel(rtmpWidget);
    rtmpPlaceTextLabel->setObjectName(QStringLiteral("rtmpPlaceTextLabel"));
    rtmpPlaceTextLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    rtmpPlaceTextLabel->setWordWrap(true);
    placeholderSourceBtn = createChatSourceButton(rtmpWidget, true);

    fontBtn = new QPushButton(ui->titleWidget);
    fontBtn->setObjectName(QStringLiteral("fontChangeBtn"));
    fontBtn->setProperty("isKR", vex_is_match_current_language(QLocale::Korean));
    fontBtn->setMouseTracking(true);
    connect(fontBtn, &QPushButton::clicked, this, &VEXChatDialog::fontZoomButtonClicked);
    ui->horizontalLayoutTitleWidget->addWidget(fontBtn);
    // Sends the button's events through eventFilter, which restyles it when the mouse leaves.
    fontBtn->installEventFilter(this);
    updateRtmpPlaceText();

    auto *layout = new QVBoxLayout(rtmpWidget);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(upper);
    layout->addWidget(image, 0, Qt::AlignCenter);
    layout->addWidget(rtmpPlaceTextLabel);
    layout->addWidget(placeholderSourceBtn, 0, Qt::AlignCenter);
    layout->addItem(lower);
}

// For the placeholder page the button itself is returned. For the title row it is wrapped in a
// container, which is what hideOrShowTabButton shows or hides, while titleSourceBtn keeps the
// inner button for the text fitting.
QWidget *VEXChatDialog::createChatSourceButton(QWidget *parent, bool placeholder)
{
    auto add = [this] { chatSourceButtonClicked(); };
    if (placeholder)
        return new ChatSourceButton(QTStr("Chat.SourceButton.NoPlatform"), parent, add);
    auto *container = new QWidget(parent);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    titleSourceBtn = new ChatSourceButton(QTStr("Chat.SourceButton.OnePlatform"), container, add);
    layout->addWidget(titleSourceBtn);
    return container;
}

void VEXChatDialog::chatSourceButtonClicked() const
{
    // The main window that holds this chat window, else the application's.
    vex_main_window_add_source_near(parentWidget(), kChatSourceId);
}

// ---- refreshing the tabs ------------------------------------------------------------------

void VEXChatDialog::refreshUI()
{
    if (vex_get_app_exiting() || chatDatas.empty()) {
        VEX_CHAT_INFO("refreshUI stoped, because mainview is closing");
        return;
    }
    VEXPlatformApi *manager = VEXPlatformApi::instance();
    if (manager->isPlatformExisted(VEXServiceType::Facebook))
        chat_platform::connectFacebook(manager->getPlatformFacebook(), this,
                                       &VEXChatDialog::facebookPrivateChatChanged);
    if (manager->isPlatformExisted(VEXServiceType::YouTube))
        chat_platform::connectYoutube(manager->getPlatformYoutube(), this, &VEXChatDialog::refreshUI,
                                      &VEXChatDialog::youtubePrivateChange);
    updateRtmpPlaceText();
    // The first refresh goes through even when AllRazeStarted is already set, so the window gets
    // its tabs. Later ones stop here in that state, after the placeholder text has been updated,
    // so tabs and pages don't change until the status does.
    if (!firstRefreshPending && manager->getRazeStatus() == AllRazeStarted)
        return;
    firstRefreshPending = false;
    refreshTabButtonCount();
    hideOrShowTabButton();
    updateTabPolicy();
    updateTopAddSourceText();
    for (int index = 0; index < int(chatDatas.size()); ++index) {
        const ChatDatas &entry = chatDatas[size_t(index)];
        // Uses isHidden rather than isVisible: isHidden is true for a widget that was itself
        // hidden, not for one whose window merely isn't on screen. With isVisible, a refresh while
        // the chat is closed would delete pages that are still wanted.
        if (entry.isCefCreated && entry.btn && entry.btn->isHidden())
            channelRemoveToDeleteCef(index);
    }
}

// Starts from everything hidden and then shows tabs from the selected channels, so a channel that
// was removed needs no handling of its own. Tab 0 stays hidden here and is decided in
// hideOrShowTabButton.
void VEXChatDialog::refreshTabButtonCount()
{
    for (const ChatDatas &entry : chatDatas)
        if (entry.btn)
            entry.btn->hide();
    VEXChatHelper *helper = VEXChatHelper::instance();
    const QMap<QString, QVariantMap> selected = VEXChannelDataAPI::getInstance()->getCurrentSelectedChannels(0);
    for (const QVariantMap &record : selected) {
        if (record.isEmpty())
            continue;
        const int index = helper->getIndexFromInfo(record);
        if (index == 1 || index == 11)
            continue;
        // A record without a status reads as -1, so its tab stays hidden; just the value 1 shows
        // it. If two records map to the same index, the later one decides.
        const int userStatus = record.value(channel_data::g_channelUserStatus, -1).toInt();
        // These indexes get their address from the channel record, so it is recomputed on each
        // refresh. Without force, setupNewUrl returns at once when the address is unchanged and
        // the page isn't reloaded.
        if (index == 2 || index == 3 || index == 5 || index == 10)
            setupNewUrl(index, helper->getChatUrlWithIndex(index, record), false);
        if (QPushButton *button = chatDatas[size_t(index)].btn)
            button->setVisible(userStatus == 1);
    }
}

void VEXChatDialog::hideOrShowTabButton()
{
    VEXChatHelper *helper = VEXChatHelper::instance();
    int count = 0;
    bool kasto = false;
    for (const QVariantMap &record : VEXChannelDataAPI::getInstance()->getCurrentSelectedChannels(0)) {
        if (record.isEmpty())
            continue;
        const int index = helper->getIndexFromInfo(record);
        if (index == 1 || index == 11)
            continue;
        // Counts the selected channels whatever their user status, so the count can be higher than
        // the number of tabs shown.
        ++count;
        kasto = kasto || index == 7;
    }
    titleSourceContainer->setVisible(count == 1 && !kasto);
    if (chatDatas[0].btn)
        chatDatas[0].btn->setVisible(count >= 2);
    // With no channel, the placeholder (1) is picked. With two or more and no page yet in slot 0,
    // tab 0 is picked. Otherwise the current tab stays if it is still shown, else the first shown
    // one is taken. Example: a second channel is added, so 0 is selected and its page created; the
    // user moves to 3, and the next refresh keeps 3. Dropping to one channel hides tab 0 and
    // refreshUI deletes its page, so a later second channel selects 0 again.
    int next = selectIndex;
    if (count == 0)
        next = 1;
    else if (count >= 2 && !chatDatas[0].isCefCreated)
        next = 0;
    else if (!(next >= 0 && next < int(chatDatas.size()) && chatDatas[size_t(next)].btn &&
               !chatDatas[size_t(next)].btn->isHidden()))
        next = foundFirstShowedButton();
    changedSelectIndex(next, false);
    ui->titleWidget->setVisible(count != 0);
}

// Object name and style sheet are set together because getTabButtonCss is given the button's
// object name. Slots 1 and 11 carry plain text instead and are skipped.
void VEXChatDialog::updateTabBtnCss()
{
    VEXChatHelper *helper = VEXChatHelper::instance();
    for (int index = 0; index < int(chatDatas.size()); ++index) {
        QPushButton *button = chatDatas[size_t(index)].btn;
        if (index == 1 || index == 11 || !button)
            continue;
        button->setObjectName(helper->getString(index, true) + QStringLiteral("btn"));
        button->setStyleSheet(helper->getTabButtonCss(button->objectName(), helper->getString(index, true),
                                                      helper->getString(index, false)));
    }
}

int VEXChatDialog::getShownBtnCount() const
{
    int shown = 0;
    for (const ChatDatas &entry : chatDatas)
        if (entry.btn && !entry.btn->isHidden())
            ++shown;
    return shown;
}

// Falls back to 0 when no tab is shown, so the result can be used as an index but doesn't prove
// that the tab is visible.
int VEXChatDialog::foundFirstShowedButton() const
{
    for (int index = 0; index < int(chatDatas.size()); ++index)
        if (chatDatas[size_t(index)].btn && !chatDatas[size_t(index)].btn->isHidden())
            return index;
    return 0;
}

// The left margin is 5 with two or more tabs shown and 10 with one or none, so this has to run
// after tab visibility has changed.
void VEXChatDialog::updateTabPolicy()
{
    QMargins margins = ui->horizontalLayoutTitleWidget->contentsMargins();
    margins.setLeft(getShownBtnCount() > 1 ? 5 : 10);
    ui->horizontalLayoutTitleWidget->setContentsMargins(margins);
}

void VEXChatDialog::updateTopAddSourceText()
{
    // Deferred to the event loop so that pending layout work can run first; the spacer's width
    // would otherwise still be the old one. The pointers are checked again because the call runs
    // later.
    vex_async_call(this, [this] {
        if (vex_get_app_exiting() || !titleSourceBtn || !stripSpacer)
            return;
        QLabel *label = titleSourceBtn->textLabel();
        // The text may fill its current width plus the free strip, less 20 pixels. With a spacer
        // of 100 and a label of 80 that gives 100 + 80 - 20 = 160. With a spacer of 0 and a label
        // of 5 it is 10 + 5 - 20 = -5, raised to 0. A result of just an ellipsis is replaced by no
        // text.
        const int available = std::max(0, std::max(stripSpacer->geometry().width(), 10) + label->width() - 20);
        QString text = label->fontMetrics().elidedText(titleSourceBtn->fullText(), Qt::ElideRight, available);
        if (text == QStringLiteral("…"))
            text.clear();
        label->setText(text);
    });
}

void VEXChatDialog::updateRtmpPlaceText()
{
    if (rtmpPlaceTextLabel)
        rtmpPlaceTextLabel->setText(VEXChatHelper::instance()->getRtmpPlaceholderString());
}

int VEXChatDialog::rtmpChannelCount() const
{
    int count = 0;
    // A record without the type value reads as 0 and isn't counted; types from 3 upwards are.
    for (const QVariantMap &record : VEXChannelDataAPI::getInstance()->getCurrentSelectedChannels(0))
        if (record.value(channel_data::g_data_type).toInt() > 2)
            ++count;
    return count;
}

// ---- selecting a tab --------------------------------------------------------------------

void VEXChatDialog::setSelectIndex(int index)
{
    selectIndex = index;
    updateFontBtnStatus();
    if (index >= 0 && index < int(chatDatas.size()) && chatDatas[size_t(index)].isCefCreated)
        VEXChatHelper::instance()->sendWebShownEventIfNeeded(index);
}

// A click on the current tab does nothing. A refresh with the same index still restyles the
// buttons, because the number of tabs may have changed, but leaves the page in place.
void VEXChatDialog::changedSelectIndex(int index, bool isClicked)
{
    if (index < 0 || index >= int(chatDatas.size()))
        return;
    if (index == selectIndex && isClicked)
        return;
    const bool changed = index != selectIndex;
    setSelectIndex(index);
    const int shown = getShownBtnCount();
    for (int i = 0; i < int(chatDatas.size()); ++i) {
        QPushButton *button = chatDatas[size_t(i)].btn;
        if (!button)
            continue;
        // A lone tab gets its own status instead of the selected one. With tabs 0, 2 and 3 shown
        // and index 2 chosen, button 2 is marked selected and the others normal.
        const char *status = shown <= 1 ? kChatStatusOnlyOne : i == index ? kChatStatusSelect : kChatStatusNormal;
        button->setProperty(kChatStatusType, QString::fromLatin1(status));
        refreshStyleOf(button);
    }
    if (!changed)
        return;
    VEX_CHAT_INFO("VEXChat Dialog Tab Switch To Index %s", displayName(index).constData());
    for (QWidget *child : ui->stackedWidget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Windows parented to the stack, such as popups, aren't pages and must not be pulled out
        // or hidden here.
        if (child->isWindow())
            continue;
        // removeWidget takes a page out of the stack without deleting it, and the page stays a
        // child of the stack. Its browser therefore keeps running and the same widget is put back
        // when its tab is selected again.
        ui->stackedWidget->removeWidget(child);
        child->hide();
    }
    ChatDatas &entry = chatDatas[size_t(index)];
    // Slots that already have a widget, including the placeholder page, skip creation. The stored
    // url is used, so an address set by setupNewUrl before the first selection takes effect here.
    if (!entry.widget && VEXChatHelper::instance()->isCefWidgetIndex(index) && !entry.isCefCreated) {
        entry.isCefCreated = true;
        entry.widget = createANewCefWidget(entry.url, index);
    }
    if (entry.widget)
        switchStackWidget(index);
}

void VEXChatDialog::switchStackWidget(int index)
{
    QWidget *page = chatDatas[size_t(index)].widget;
    if (!page)
        return;
    for (QWidget *child : ui->stackedWidget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            ui->stackedWidget->removeWidget(child);
    ui->stackedWidget->addWidget(page);
    ui->stackedWidget->setCurrentWidget(page);
    page->show();
}

// ---- pages ------------------------------------------------------------------------------

QWidget *VEXChatDialog::createANewCefWidget(const std::string &url, int index)
{
    VEXChatHelper *helper = VEXChatHelper::instance();
    if (!helper->isCefWidgetIndex(index))
        return nullptr;
    if (!vexCef) {
        VEX_CHAT_INFO("VEXChat Dialog %s create cef with new url, but failed, the cef is nullptr",
                      displayName(index).constData());
        return nullptr;
    }
    VEX_CHAT_INFO("VEXChat Dialog %s create cef with new url", displayName(index).constData());
    // The panel name picks the cookie manager: slot 0 uses the combined chat's name, the others
    // the name of their platform.
    const QString panel = index == 0 ? QLatin1String(kAllChatPanel) : helper->getPlatformNameFromIndex(index);
    QCefCookieManager *cookies = vex_chat_cookie_manager(panel);
    QString script = VEXChatHelper::getDispatchJS(index, QString::fromStdString(url));
    // The start-up script runs before the page's own scripts: the product
    // pages' sendToVexil is defined on the bridge first.
    if (helper->isLocalHtmlPage(index))
        script.prepend(QStringLiteral("window.sendToVexil = window.sendToVexil || function (text) {"
                                      " if (window.vexilBrowser) window.vexilBrowser.send(text); };\n"));
    // Created without a parent; the page gets one when switchStackWidget adds it to the stack.
    QCefWidget *page = vexCef->create_widget_ex(nullptr, url, script.toStdString(), cookies, {}, false,
                                                QColor(30, 30, 31), std::string(), true);
    if (!page)
        return nullptr;
    connectPage(page, index);
    return page;
}

void VEXChatDialog::connectPage(QCefWidget *page, int index)
{
    page->setProperty("chatIndex", index);
    // Remembers the address the browser really shows, which can differ from the slot's url after a
    // navigation inside the page. pageUrl reads this property.
    connect(page, &QCefWidget::urlChanged, page, [page](const QString &url) { page->setProperty("pageUrl", url); });
    if (VEXChatHelper::instance()->isLocalHtmlPage(index)) {
        registerProductPage(page, index);
        connect(page, &QCefWidget::msgRecevied, this, [this, page, index](const QString &type, const QString &msg) {
            if (type.isEmpty()) {
                // A request of the page (sendToVexil): the platform manager serves the product's pages.
                VEXPlatformApi::instance()->invokedByChatPage(pageUrl(page, index), msg);
                return;
            }
            if (index == 0 || index == 10) {
                // Set before the message is handled so that the handler can tell which page sent
                // it.
                messagePage = page;
                recvLocalChatWebMsg(type, msg);
            }
        });
    }
    if (index == 3) {
        connect(page, &QCefWidget::urlChanged, this, &VEXChatDialog::urlDidChanged);
        connect(page, &QCefWidget::titleChanged, this, &VEXChatDialog::titleChanged);
        connect(page, &QCefWidget::loadEnded, this, &VEXChatDialog::loadEnded);
    }
}

// Before the browser has reported an address, and after setupNewUrl has cleared the property, the
// slot's stored url is used instead.
QUrl VEXChatDialog::pageUrl(const QCefWidget *page, int index) const
{
    const QString shown = page ? page->property("pageUrl").toString() : QString();
    if (!shown.isEmpty())
        return QUrl(shown);
    return QUrl(QString::fromStdString(chatDatas[size_t(index)].url));
}

void VEXChatDialog::registerProductPage(QCefWidget *page, int index)
{
    // The platform manager is given a callback that may run after the page is gone. The guarded
    // pointer turns null when the page is destroyed, and the event is then dropped.
    const QPointer<QCefWidget> guard(page);
    VEXPlatformApi::instance()->registerChatPage(page, QUrl(QString::fromStdString(chatDatas[size_t(index)].url)),
                                                 [guard](const QByteArray &event, const QByteArray &json) {
                                                     if (guard)
                                                         guard->sendMsg(QString::fromUtf8(event).toStdWString(),
                                                                        QString::fromUtf8(json).toStdWString());
                                                 });
}

QCefWidget *VEXChatDialog::getCefWidgetByWidget(const ChatDatas &entry) const
{
    if (!entry.isCefCreated || !entry.widget)
        return nullptr;
    // The module's pages carry the module's own meta-object: no qobject_cast across it.
    return static_cast<QCefWidget *>(entry.widget.data());
}

// The url is stored even when no page exists yet, which is how a tab gets the right address on its
// first selection. An equal address without force is ignored, so routine refreshes don't interrupt
// a loaded chat.
void VEXChatDialog::setupNewUrl(int index, const std::string &url, bool force)
{
    if (index < 0 || chatDatas.empty() || index >= int(chatDatas.size()))
        return;
    ChatDatas &entry = chatDatas[size_t(index)];
    if (url == entry.url && !force)
        return;
    entry.url = url;
    QCefWidget *page = getCefWidgetByWidget(entry);
    if (!page)
        return;
    // Clears the old page's address before loading, so a request arriving before the next
    // urlChanged is attributed to the new url. The registration below also reads the slot's url,
    // which is why that was assigned first.
    page->setProperty("pageUrl", QVariant());
    if (VEXChatHelper::instance()->isLocalHtmlPage(index))
        registerProductPage(page, index);
    page->setURL(url);
    // Loads the same address a second time after kSecondLoadMs. The page is the timer's context
    // object, so the call is dropped if the page is deleted before then.
    QTimer::singleShot(kSecondLoadMs, page, [page, url] {
        VEX_CHAT_INFO("VEXChat Dialog setupNewUrl with singleShot");
        page->setURL(url);
    });
    VEX_CHAT_INFO("VEXChat Dialog %s set new url", displayName(index).constData());
    VEX_CHAT_KR_INFO("VEXChat Dialog %s set new url: %s", displayName(index).constData(), url.c_str());
}

// Limited to the combined chat and the indexes whose address depends on the channel record; other
// indexes are ignored.
void VEXChatDialog::updateNewUrlByIndex(int index, const QVariantMap &record, bool force)
{
    if (index == 0 || index == 2 || index == 3 || index == 5 || index == 10)
        setupNewUrl(index, VEXChatHelper::instance()->getChatUrlWithIndex(index, record), force);
}

void VEXChatDialog::channelRemoveToDeleteCef(int index)
{
    if (index < 0 || index >= int(chatDatas.size()))
        return;
    ChatDatas &entry = chatDatas[size_t(index)];
    if (!entry.widget)
        return;
    VEX_CHAT_INFO("VEXChat Dialog channelRemoveToDeleteCef index:%s", displayName(index).constData());
    // Back to the address without a channel record, so a page created later for this slot doesn't
    // start with the removed channel's address.
    entry.url = VEXChatHelper::instance()->getChatUrlWithIndex(index, {});
    if (entry.isCefCreated) {
        // Must run while isCefCreated is still true, since getCefWidgetByWidget returns null
        // without it. The page is unregistered before its browser closes so that the manager stops
        // addressing it.
        if (QCefWidget *page = getCefWidgetByWidget(entry)) {
            VEXPlatformApi::instance()->unregisterChatPage(page);
            page->closeBrowser();
        }
        entry.isCefCreated = false;
    }
    QWidget *page = entry.widget;
    // Taken out of the stack and cleared from the slot before deletion, so nothing run by the
    // widget's destruction finds it through chatDatas.
    ui->stackedWidget->removeWidget(page);
    entry.widget = nullptr;
    delete page;
}

// Pages go before the cookie managers they were created with. The loop also deletes the
// placeholder page in slot 1, so selecting 1 afterwards just moves the selection off the deleted
// pages.
void VEXChatDialog::quitAppToReleaseCefData()
{
    VEX_CHAT_INFO("VEXChat quit to release cef data");
    ui->titleWidget->hide();
    for (int index = 0; index < int(chatDatas.size()); ++index)
        channelRemoveToDeleteCef(index);
    changedSelectIndex(1, false);
    vex_chat_release_cookie_managers();
}

// ---- the font button ----------------------------------------------------------------------

void VEXChatDialog::updateFontBtnStatus()
{
    if (!fontBtn)
        return;
    VEXChatHelper *helper = VEXChatHelper::instance();
    const bool remote = helper->isRemoteHtmlPage(selectIndex);
    if (getShownBtnCount() == 1 && remote) {
        fontBtn->hide();
        emit fontBtnDisabled();
        return;
    }
    fontBtn->show();
    const bool product = helper->isLocalHtmlPage(selectIndex);
    fontBtn->setEnabled(product);
    if (!product)
        emit fontBtnDisabled();
}

void VEXChatDialog::fontZoomButtonClicked()
{
    // The popup opens after a short delay, and the button is checked again because it may be gone
    // by then. The popup deletes itself on closing, so a new one is built for each click.
    QTimer::singleShot(kFontPopupDelayMs, this, [this] {
        VEX_CHAT_INFO("VEXChat Dialog fontZoomButtonClicked singleShot");
        if (!fontBtn)
            return;
        auto *popup = new VEXChatFontZoomFrame(fontBtn, ui->stackedWidget);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->setWindowFlags(Qt::Popup | Qt::NoDropShadowWindowHint);
        connect(this, &VEXChatDialog::fontBtnDisabled, popup, &QWidget::close);
        popup->show();
    });
}

// ---- window events ------------------------------------------------------------------------

bool VEXChatDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Reapplies the style when the mouse leaves, so the button doesn't keep its hover look. The
    // event is still passed on to the base class.
    if (watched == fontBtn && event->type() == QEvent::Leave)
        refreshStyleOf(fontBtn);
    return QWidget::eventFilter(watched, event);
}

void VEXChatDialog::wheelEvent(QWheelEvent *event)
{
    // Turns vertical wheel movement into horizontal scrolling of the tab strip, whose scroll bars
    // are hidden. One usual notch up is 120, so 120 / 8 = 15 and the strip moves by -50; a notch
    // down gives -15 and +50. The size of the step doesn't change the distance, and the scroll bar
    // clamps the value to its range.
    const int steps = int(std::lround(event->angleDelta().y() / 8.0));
    QScrollBar *bar = ui->scrollArea->horizontalScrollBar();
    bar->setValue(bar->value() + (steps >= 1 ? -50 : 50));
    event->accept();
}

void VEXChatDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateTabPolicy();
    adjustToastSize(0);
    updateTopAddSourceText();
}

void VEXChatDialog::closeEvent(QCloseEvent *event)
{
    VEX_CHAT_INFO("VEXChat Dialog closeEvent");
    // Closing just hides the window and the event is refused, so the pages and the selection
    // survive until the chat is shown again.
    hide();
    event->ignore();
}

void VEXChatDialog::showEvent(QShowEvent *event)
{
    VEX_CHAT_INFO("VEXChat Dialog showEvent");
    QWidget::showEvent(event);
    updateTabPolicy();
    emit chatShowOrHide(true);
    if (selectIndex >= 0 && selectIndex < int(chatDatas.size())) {
        const ChatDatas &entry = chatDatas[size_t(selectIndex)];
        // The forced resize is meant for a browser page that is currently the visible one; the
        // placeholder page, which isn't a browser, is left out.
        if (entry.isCefCreated && entry.widget && !entry.widget->isHidden())
            forceResizeDialog();
    }
    if (toastPending)
        showToastIfNeeded();
    // The dock isn't necessarily the direct parent, so the search climbs the parent chain and
    // stops at the first VEXDock. Without one, nothing is logged.
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *dock = qobject_cast<VEXDock *>(ancestor)) {
            dock->printChatGeometryLog(QStringLiteral("VEXChatDialog showEvent"));
            break;
        }
    }
}

void VEXChatDialog::hideEvent(QHideEvent *event)
{
    VEX_CHAT_INFO("VEXChat Dialog hideEvent");
    QWidget::hideEvent(event);
    emit chatShowOrHide(false);
    dismissToast();
}

// Growing by one pixel and shrinking back makes Qt send real size changes, which resize(size)
// alone wouldn't do because the size is already the current one. The browser page thereby lays
// itself out again after being shown.
void VEXChatDialog::forceResizeDialog()
{
    const QSize size = frameSize();
    resize(size.width(), size.height() + 1);
    resize(size);
}
