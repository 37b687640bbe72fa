// The cookie record and its JSON and network forms.
#include "vex-browser-main.h"

namespace vex::browser {

Cookie::Cookie(const QString &name_, const QString &value_, const QString &domain_, const QString &path_,
               bool isOnlyHttp_)
    : name(name_), value(value_), domain(domain_), path(path_), isOnlyHttp(isOnlyHttp_)
{
}

// Never fails: a missing or wrongly typed member becomes an empty string or false. For example,
// "isOnlyHttp": "true" gives false, because toBool() doesn't convert strings.
Cookie::Cookie(const QJsonObject &object)
    : name(object.value(QStringLiteral("name")).toString()), value(object.value(QStringLiteral("value")).toString()),
      domain(object.value(QStringLiteral("domain")).toString()), path(object.value(QStringLiteral("path")).toString()),
      isOnlyHttp(object.value(QStringLiteral("isOnlyHttp")).toBool())
{
}

// The keys must match those read by the constructor above, or a cookie won't survive the round
// trip.
QJsonObject Cookie::toJsonObject() const
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("value"), value},
                       {QStringLiteral("domain"), domain},
                       {QStringLiteral("path"), path},
                       {QStringLiteral("isOnlyHttp"), isOnlyHttp}};
}

QJsonArray toJsonArray(const QList<Cookie> &cookies)
{
    QJsonArray array;
    for (const Cookie &cookie : cookies)
        array.append(cookie.toJsonObject());
    return array;
}

// Keeps one cookie per element: [5, {"name": "a"}] gives two, the first with empty fields, because
// toObject() turns a non-object into an empty object.
QList<Cookie> fromJsonArray(const QJsonArray &array)
{
    QList<Cookie> cookies;
    for (const QJsonValue &value : array)
        cookies.append(Cookie(value.toObject()));
    return cookies;
}

// No expiry date is set, so Qt treats the result as a session cookie. Name and value are stored as
// UTF-8 bytes.
QNetworkCookie toNetworkCookie(const Cookie &cookie)
{
    QNetworkCookie result(cookie.name.toUtf8(), cookie.value.toUtf8());
    result.setDomain(cookie.domain);
    result.setPath(cookie.path);
    // Exactly one of the two: HttpOnly for an http-only cookie, Secure for every other.
    result.setHttpOnly(cookie.isOnlyHttp);
    result.setSecure(!cookie.isOnlyHttp);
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
