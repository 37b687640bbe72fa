#include "chat-page-bridge.h"

#include "chat-constants.h"
#include "chat-log.h"
#include "VEXChatHelper.h"

#include <VEXPlatformApi.h>
#include <browser-panel.h>

#include <rir-browser-qcef.h>
#include <rir-frontend-api.h>
#include <vex-async.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

void deliver(const QString &event, const QByteArray &json)
{
    if (event != QLatin1String(chat_constants::kWebEventName))
        return;
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    const QString type = object.value(QLatin1String("type")).toString();
    if (type.isEmpty())
        return;
    VEXPlatformApi::instance()->sendWebEvent(type, object.value(QLatin1String("data")).toObject());
}

void dispatch(const char *event, const char *json)
{
    const QString name = QString::fromUtf8(event ? event : "");
    const QByteArray text(json ? json : "");
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread())
        deliver(name, text);
    else
        vex_async_call(app, [name, text] { deliver(name, text); });
}

} // namespace

void vex_chat_install_page_dispatcher()
{
    if (!vex_frontend_get_dispatch_js_event_cb())
        vex_frontend_set_dispatch_js_event_cb(&dispatch);
    // A page that has loaded gets the chat font scale.
    VEXPlatformApi::instance()->setChatPageLoadedHandler(
        [] { VEXChatHelper::sendWebChatFontSizeChanged(VEXChatHelper::getFontScaleSize()); });
}

QCefCookieManager *vex_chat_cookie_manager(const QString &panelName)
{
    // The main window's store of that panel, with its login cookies.
    return getBrowserPannelCookieMgr(panelName);
}

void vex_chat_set_manual_cookies(const QString &panelName)
{
    setManualPannelCookies(panelName);
}

void vex_chat_release_cookie_managers()
{
    // The panel stores belong to the main window, which flushes and releases
    // them with the profile; nothing of the chat's own is left to release.
}
