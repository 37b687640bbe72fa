// The cookie record and its JSON and network forms.
#include "vex-browser-main.h"

namespace vex::browser {

Cookie::Cookie(const QString &name_, const QString &value_, const QString &domain_, const QString &path_,
               bool isOnlyHttp_, bool isSecure_)
    : name(name_), value(value_), domain(domain_), path(path_), isOnlyHttp(isOnlyHttp_), isSecure(isSecure_)
{
}

Cookie::Cookie(const QJsonObject &object)
    : name(object.value(QStringLiteral("name")).toString()), value(object.value(QStringLiteral("value")).toString()),
      domain(object.value(QStringLiteral("domain")).toString()), path(object.value(QStringLiteral("path")).toString()),
      isOnlyHttp(object.value(QStringLiteral("isOnlyHttp")).toBool()),
      isSecure(object.value(QStringLiteral("isSecure")).toBool())
{
}

QJsonObject Cookie::toJsonObject() const
{
    QJsonObject object{{QStringLiteral("name"), name},
                       {QStringLiteral("value"), value},
                       {QStringLiteral("domain"), domain},
                       {QStringLiteral("path"), path},
                       {QStringLiteral("isOnlyHttp"), isOnlyHttp}};
    if (isSecure)
        object.insert(QStringLiteral("isSecure"), true);
    return object;
}

QJsonArray toJsonArray(const QList<Cookie> &cookies)
{
    QJsonArray array;
    for (const Cookie &cookie : cookies)
        array.append(cookie.toJsonObject());
    return array;
}

QList<Cookie> fromJsonArray(const QJsonArray &array)
{
    QList<Cookie> cookies;
    for (const QJsonValue &value : array)
        cookies.append(Cookie(value.toObject()));
    return cookies;
}

QNetworkCookie toNetworkCookie(const Cookie &cookie)
{
    QNetworkCookie result(cookie.name.toUtf8(), cookie.value.toUtf8());
    result.setDomain(cookie.domain);
    result.setPath(cookie.path);
    // Each flag maps to its own field: a plain cookie stays usable over http.
    result.setHttpOnly(cookie.isOnlyHttp);
    result.setSecure(cookie.isSecure);
    return result;
}

QList<QNetworkCookie> toNetworkCookieList(const QList<Cookie> &cookies)
{
    QList<QNetworkCookie> result;
    for (const Cookie &cookie : cookies)
        result.append(toNetworkCookie(cookie));
    return result;
}

} // namespace vex::browser
