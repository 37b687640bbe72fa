#include "chat-page-bridge.h"

#include "chat-constants.h"
#include "chat-log.h"

#include <VEXPlatformApi.h>
#include <browser-panel.h>

#include <rir-browser-qcef.h>
#include <rir-frontend-api.h>
#include <vex-async.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QThread>

namespace {

QMap<QString, QCefCookieManager *> &stores()
{
    static QMap<QString, QCefCookieManager *> map;
    return map;
}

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
}

QCefCookieManager *vex_chat_cookie_manager(const QString &panelName)
{
    if (!cef)
        return nullptr;
    if (QCefCookieManager *store = stores().value(panelName))
        return store;
    // A folder name of letters, digits and dashes only.
    QString folder = panelName.toLower();
    folder.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    const std::string path =
        "vexil_profile_cookies/" + vex_panel_cookie_id().toStdString() + "-chat-" + folder.toStdString();
    QCefCookieManager *store = cef->create_cookie_manager(path, true);
    if (store)
        stores().insert(panelName, store);
    return store;
}

void vex_chat_set_manual_cookies(const QString &panelName)
{
    VEX_CHAT_INFO("no login cookies to copy into the chat store of %s", qUtf8Printable(panelName));
}

void vex_chat_release_cookie_managers()
{
    for (QCefCookieManager *store : std::as_const(stores())) {
        store->FlushStore();
        delete store;
    }
    stores().clear();
}
