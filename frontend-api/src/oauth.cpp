// Token and code of OAuth redirects, and the product's session cookie.

#include "vex-frontend-oauth.h"

#include "frontend-internal.h"

#include <QUrl>

namespace {
// The text after the first "=" of the first part whose key is exactly the name. A prefix match
// would hand back the value of access_token_type (or code_verifier) in place of the token or code.
QString valueOfKey(const QString &encoded, const QString &name)
{
    for (const QString &part : encoded.split(QLatin1Char('&'))) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? part : part.left(equals);
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QString value = equals < 0 ? QString() : part.mid(equals + 1);
        value.remove(QLatin1Char('#'));
        return value;
    }
    return {};
}
} // namespace

QString vex_get_oauth_token_from_url(const QString &url)
{
    return valueOfKey(QUrl(url, QUrl::TolerantMode).fragment(QUrl::FullyEncoded), QStringLiteral("access_token"));
}

QString vex_get_code_from_url(const QString &url)
{
    return valueOfKey(QUrl(url, QUrl::TolerantMode).query(QUrl::FullyEncoded), QStringLiteral("code"));
}

QList<QNetworkCookie> vex_get_cookies(const QJsonObject &cookies)
{
    QList<QNetworkCookie> list;
    for (auto it = cookies.begin(); it != cookies.end(); ++it)
        list.append(
            QNetworkCookie(it.key().toUtf8(), it.value().isString() ? it.value().toString().toUtf8() : QByteArray()));
    return list;
}

namespace {
// The account cookie's value for the code at the caller address.
QByteArray cookieValueFor(const void *caller, const char *what)
{
    if (!vex::frontend::generalTable()) {
        vex::frontend::warnNoCallbacks("vex_get_vexil_cookie");
        return {};
    }
    if (!vex_frontend_caller_may_receive(caller, VEX_OWN_PLATFORM_NAME, what))
        return {};
    const QByteArray cookie = vex::frontend::generalTable()->vex_get_vexil_cookie();
    for (const QByteArray &raw : cookie.split(';')) {
        const QByteArray part = raw.trimmed();
        const qsizetype equals = part.indexOf('=');
        const QByteArray name = (equals < 0 ? part : part.left(equals)).trimmed();
        // The exact name: a prefix match would send the ZEO_SESKEY value as the session.
        if (name != "ZEO_SES")
            continue;
        return equals < 0 ? QByteArray() : part.mid(equals + 1).trimmed();
    }
    return {};
}
} // namespace

QByteArray vex_get_vexil_cookie_value()
{
    return cookieValueFor(__builtin_return_address(0), "vex_get_vexil_cookie_value");
}

void vex_get_vexil_cookie_value_c(QString *out)
{
    if (!out)
        return;
    *out = QString::fromUtf8(cookieValueFor(__builtin_return_address(0), "vex_get_vexil_cookie_value_c"));
}
