#pragma once

// OAuth redirect parsing, cookies of the product's session, and the loopback redirect server.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkCookie>
#include <QString>

#include <functional>

#define VEX_OAUTH_EXPORT __attribute__((visibility("default")))

// The value of "access_token" in the fragment, found by its exact key (any case); empty when absent.
VEX_OAUTH_EXPORT QString vex_get_oauth_token_from_url(const QString &url);
// The value of "code" in the query, found by its exact key (any case); empty when absent.
VEX_OAUTH_EXPORT QString vex_get_code_from_url(const QString &url);
VEX_OAUTH_EXPORT QList<QNetworkCookie> vex_get_cookies(const QJsonObject &cookies);
// The value of the "ZEO_SES" cookie of the signed-in user, found by its exact name.
VEX_OAUTH_EXPORT QByteArray vex_get_vexil_cookie_value();
extern "C" VEX_OAUTH_EXPORT void vex_get_vexil_cookie_value_c(QString *out);
