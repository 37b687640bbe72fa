#pragma once

// The binding of libwebview to the browser module, once per process, the cookie stores by
// storage path and the cookie record. Main thread only, except the conversions.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QNetworkCookie>
#include <QString>

#include "vex-webview-export.h"

VEX_WEBVIEW_BEGIN_EXPORTS

class QCefCookieManager;
class VEXQCef;

namespace vex::browser {

struct Cookie
{
    QString name;
    QString value;
    QString domain;
    QString path;
    // HttpOnly as a network cookie; every other cookie becomes Secure there instead.
    bool isOnlyHttp = false;

    Cookie() = default;
    Cookie(const QString &name, const QString &value, const QString &domain, const QString &path, bool isOnlyHttp);
    explicit Cookie(const QJsonObject &object);
    QJsonObject toJsonObject() const;

    friend bool operator==(const Cookie &, const Cookie &) = default;
};

// The library's process-wide state: the module's factory and the stores by resolved path.
struct Main
{
    static VEXQCef *s_cef;
    static QMap<QString, QCefCookieManager *> s_cookieManagers;
};

// Binds the browser module (loading it when librir has not) and creates the default store.
bool init();
// Flushes and destroys every store, then the factory.
void cleanup();

// The store of a storage path: empty is "libbrowser/defaults", an absolute path stays, any
// other gets "libbrowser/../" in front. Null while unbound, or when the module refuses the path
// (it must resolve inside the user's folders).
QCefCookieManager *newCookieManager(const QString &storagePath);

QJsonArray toJsonArray(const QList<Cookie> &cookies);
QList<Cookie> fromJsonArray(const QJsonArray &array);
QNetworkCookie toNetworkCookie(const Cookie &cookie);
QList<QNetworkCookie> toNetworkCookieList(const QList<Cookie> &cookies);

} // namespace vex::browser

VEX_WEBVIEW_END_EXPORTS
