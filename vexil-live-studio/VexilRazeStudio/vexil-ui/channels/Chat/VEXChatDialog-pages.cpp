// The chat window's toast, the messages of the product's own chat pages (the
// system browser and native page menus) and the recovery of YouTube's chat
// page after a login or an error page.
#include "VEXChatDialog.h"

#include "VEXChatHelper.h"
#include "chat-constants.h"
#include "chat-log.h"
#include "chat-platform-calls.h"
#include "ui_VEXChatDialog.h"

#include <VEXPlatformApi.h>
#include <VEXPlatformLookups.h>
#include <VEXToplevelView.h>
#include <VEXUiApp.h>
#include <main-window-text.h>

#include <rir-browser-qcef.h>
#include <vex-async.h>
#include <vex-net-url-values.h>

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>

using namespace chat_constants;

namespace {

// Addresses a page asks to open: only web addresses reach the system handler.
bool isWebAddress(const QUrl &url)
{
    // QUrl lower-cases the scheme, so "HTTPS" passes these exact comparisons. A file address
    // fails, and so does an http address without a host.
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

// ---- toast ------------------------------------------------------------------------------

void VEXChatDialog::createToastWidget()
{
    // An existing toast is reused, so callers set their text after this call in either case.
    if (toast)
        return;
    toast = new QFrame(this);
    toast->setObjectName(QStringLiteral("CheckInvalidTipFrame"));
    toast->setAttribute(Qt::WA_NativeWindow);
    auto *layout = new QHBoxLayout(toast);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    toastText = new QLabel(toast);
    toastText->setObjectName(QStringLiteral("labelToast"));
    toastText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    toastText->setAlignment(Qt::AlignCenter);
    toastText->setWordWrap(true);
    auto *close = new QPushButton(toast);
    close->setObjectName(QStringLiteral("pushButtonClear"));
    close->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(toastText);
    layout->addWidget(close, 0, Qt::AlignTop);
    // The lambda keeps its own guarded pointer to this frame and not the member, which may refer
    // to a newer toast by the time the lambda runs. A null guard means the frame is already gone.
    const QPointer<QFrame> frame = toast;
    auto remove = [frame] {
        VEX_CHAT_INFO("VEXChat Dialog delete deleteFrame maybe by singleShot");
        if (!frame)
            return;
        frame->hide();
        frame->deleteLater();
    };
    connect(close, &QPushButton::clicked, toast, remove);
    // The text is still empty here, so this gives only the minimum height; callers measure again
    // once they have set the text.
    adjustToastSize(0);
    toast->raise();
    toast->show();
    // With the toast as context object, the timer call is dropped if the frame is destroyed
    // earlier.
    QTimer::singleShot(kToastMs, toast, remove);
}

// Zero means the current window width. At 400 the text wraps at 340 and the toast is 380 wide from
// x 10, leaving 10 on both sides. Text 17 high gives max(17, 30) + 20 = 50, text 60 high gives 80.
void VEXChatDialog::adjustToastSize(int width)
{
    if (!toast)
        return;
    if (width == 0)
        width = this->width();
    // The toast sits 10 below the title bar when that is visible, otherwise 10 below the window's
    // top edge: a title 40 high puts it at 50.
    const int y = ui->titleWidget->isVisible() ? ui->titleWidget->height() + 10 : 10;
    toast->move(10, y);
    toast->show();
    const QRect bounds = toastText->fontMetrics().boundingRect(
        QRect(0, 0, width - 60, 1000), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, toastText->text());
    toast->resize(width - 20, std::max(bounds.height(), 30) + 20);
}

void VEXChatDialog::dismissToast()
{
    if (!toast)
        return;
    toast->hide();
    toast->deleteLater();
    // deleteLater leaves the frame alive until the event loop runs. Clearing the member now lets
    // createToastWidget build a new toast at once.
    toast = nullptr;
}

void VEXChatDialog::showToastIfNeeded()
{
    // A hidden window only records that a toast is due; the helper is not asked for the text until
    // a call finds the window visible.
    if (!isVisible()) {
        toastPending = true;
        return;
    }
    toastPending = false;
    QString text;
    if (!VEXChatHelper::instance()->showToastWhenStart(text))
        return;
    createToastWidget();
    toastText->setText(text);
    adjustToastSize(0);
}

void VEXChatDialog::facebookPrivateChatChanged(bool oldPrivate, bool newPrivate)
{
    if (vex_get_app_exiting())
        return;
    // Only the change from not private to private shows the notice; going back to not private
    // removes it.
    if (newPrivate && !oldPrivate) {
        createToastWidget();
        toastText->setText(QTStr("facebook.living.chat.Private"));
        adjustToastSize(0);
    } else {
        dismissToast();
    }
}

// ---- messages of the product's pages ------------------------------------------------------

std::wstring VEXChatDialog::getSendWebData(const QJsonObject &data)
{
    // Wraps the object under a "data" key, so {"id":"a"} is sent as {"data":{"id":"a"}}.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Indented))
        .toStdWString();
}

void VEXChatDialog::recvLocalChatWebMsg(const QString &type, const QString &msg)
{
    if (type == QLatin1String("open_browser")) {
        const QUrl url(msg);
        if (!isWebAddress(url)) {
            VEX_CHAT_WARN("a chat page asked to open an address that is not a web address; refused");
            return;
        }
        QDesktopServices::openUrl(url);
    } else if (type == QLatin1String("menu_show")) {
        showPageMenu(messagePage, msg);
    }
}

void VEXChatDialog::showPageMenu(QCefWidget *page, const QString &items)
{
    menuItemChosen = false;
    if (!page)
        return;
    // The overlay is shared between pages and moves to the one that asked. The flags are passed
    // along because setParent without them would turn this separate window into an ordinary child
    // widget.
    if (menuOverlay && menuOverlay->parentWidget() != page)
        menuOverlay->setParent(page, menuOverlay->windowFlags());
    if (!menuOverlay) {
        menuOverlay = new QFrame(page, Qt::Tool | Qt::FramelessWindowHint);
        menuOverlay->setAttribute(Qt::WA_NativeWindow);
        menuOverlay->setWindowOpacity(0.1);
    }
    // The overlay is a top-level window, so the page's corner has to be converted to screen
    // coordinates.
    menuOverlay->setGeometry(QRect(page->mapToGlobal(QPoint(0, 0)), page->size()));
    menuOverlay->setFixedSize(page->size());
    menuOverlay->show();

    // menu.exec below runs a nested event loop in which the page can be destroyed, so the handlers
    // check this pointer before they send.
    const QPointer<QCefWidget> guard(page);
    QMenu menu;
    auto *watcher = new VEXHideWatcher(&menu);
    connect(watcher, &VEXHideWatcher::signalHide, this, [this, guard] {
        if (menuOverlay)
            menuOverlay->hide();
        // A menu hides before it emits triggered for the chosen action. Deferring the test lets
        // the handler below set menuItemChosen first; if it is still false, the menu was dismissed
        // and the page gets an empty id.
        vex_async_call(qApp, [this, guard, self = QPointer<VEXChatDialog>(this)] {
            VEX_LOG_INFO("main/update", "VEXShowWatcher notify webMenu hide event");
            if (!self)
                return;
            if (!menuItemChosen && guard)
                guard->sendMsg(QString::fromLatin1(kMenuHandleEvent).toStdWString(),
                               getSendWebData(QJsonObject{{QStringLiteral("id"), QString()}}));
            menuItemChosen = false;
        });
    });
    // Both activation and deactivation of the application close the menu. Using the menu as
    // context ends the connection when this local object is destroyed, so the captured reference
    // is not used after that.
    connect(VEXUiApp::instance(), &VEXUiApp::appStateChanged, &menu, [this, &menu](bool active) {
        VEX_LOG_INFO("main/update", "VEXChatDialog::recvLocalChatWebMsg state=%s", active ? "active" : "inactive");
        if (menuOverlay)
            menuOverlay->hide();
        menu.close();
    });
    const QJsonArray list = QJsonDocument::fromJson(items.toUtf8()).array();
    for (const QJsonValue &value : list) {
        const QJsonObject item = value.toObject();
        QAction *action = menu.addAction(item.value(QLatin1String("label")).toString());
        // An item without an "enable" value is shown greyed out; it needs an explicit true to be
        // selectable.
        action->setEnabled(item.value(QLatin1String("enable")).toBool(false));
        // The direct connection sets menuItemChosen during the trigger itself, ahead of the
        // deferred test. The page gets its whole item object back, not just the id.
        connect(
            action, &QAction::triggered, this,
            [this, guard, item] {
                menuItemChosen = true;
                if (!guard)
                    return;
                guard->window()->activateWindow();
                guard->sendMsg(QString::fromLatin1(kMenuHandleEvent).toStdWString(), getSendWebData(item));
            },
            Qt::DirectConnection);
    }
    // exec returns only after the menu has closed, which keeps the local menu alive while its
    // handlers are in use.
    menu.exec(QCursor::pos());
}

// ---- YouTube ------------------------------------------------------------------------------

void VEXChatDialog::updateYoutubeUrlIfNeeded(bool force)
{
    QVariantMap record;
    VEXChatHelper *helper = VEXChatHelper::instance();
    helper->getSelectInfoFromIndex(3, record);
    // Index 3 is the YouTube tab throughout this section. With no selected record the page keeps
    // its current address.
    if (!record.isEmpty())
        setupNewUrl(3, helper->getChatUrlWithIndex(3, record), force);
}

void VEXChatDialog::urlDidChanged(const QString &url)
{
    const QString id = chat_platform::selectedBroadcastId(VEXPlatformApi::instance()->getPlatformYoutube());
    QUrl watch(QString(g_vexYoutubeShareHost) + QStringLiteral("/watch"));
    watch.setQuery(QUrlQuery{{QStringLiteral("v"), id}});
    // A prefix test, so further parameters may follow the id: for broadcast "abc", an address
    // ending in "/watch?v=abc&t=5" still matches and is replaced by the chat address.
    if (url.startsWith(watch.toString(QUrl::FullyEncoded))) {
        VEX_CHAT_INFO("chat youtube login succeed, redirect to chat pop up url");
        updateYoutubeUrlIfNeeded(true);
    }
}

void VEXChatDialog::titleChanged(const QString &title)
{
    const VEXPlatformYoutube *youtube = VEXPlatformApi::instance()->getPlatformYoutube();
    if (!youtube || chat_platform::isPrivateBroadcast(youtube))
        return;
    if (title != QLatin1String("Oops") || !youtubeReloadArmed)
        return;
    // Disarmed before the reload, so a page that comes back with the same title does not reload
    // forever. youtubePrivateChange arms it again.
    youtubeReloadArmed = false;
    VEX_CHAT_INFO("chat youtube will refreshed, because not private but title is oops");
    QTimer::singleShot(kYoutubeReloadMs, this, [this] {
        VEX_CHAT_INFO("chat youtube will refreshed now");
        updateYoutubeUrlIfNeeded(true);
    });
}

void VEXChatDialog::loadEnded()
{
    // The page is taken from the signal's sender, so a direct call finds none and does nothing.
    auto *page = dynamic_cast<QCefWidget *>(sender());
    if (!page)
        return;
    const QString script = VEXChatHelper::getDispatchJS(3, QString::fromStdString(tabs()[3].url));
    if (!script.isEmpty())
        page->executeJavaScript(script.toStdString());
}

void VEXChatDialog::youtubePrivateChange()
{
    if (vex_get_app_exiting())
        return;
    // Armed before the reload, so that if the new page shows the error title, titleChanged can try
    // once more.
    youtubeReloadArmed = true;
    VEX_LOG_INFO("PlatformService", "youtube signal privateChangedToOther emitteded");
    updateYoutubeUrlIfNeeded(true);
}
