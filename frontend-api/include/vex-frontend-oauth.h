#pragma once

// OAuth redirect parsing, cookies of the product's session, and the loopback redirect server.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkCookie>
#include <QString>

#include <functional>

#include "vex-frontend-export.h"

VEX_FRONTEND_BEGIN_EXPORTS

// The value of "access_token" in the fragment, found by its exact key (any case); empty when absent.
QString vex_get_oauth_token_from_url(const QString &url);
// The value of "code" in the query, found by its exact key (any case); empty when absent.
QString vex_get_code_from_url(const QString &url);
QList<QNetworkCookie> vex_get_cookies(const QJsonObject &cookies);
// The value of the "ZEO_SES" cookie of the signed-in user, found by its exact name.
QByteArray vex_get_vexil_cookie_value();
extern "C" void vex_get_vexil_cookie_value_c(QString *out);

using vex_http_server_callback = std::function<void(const QString &address, const QJsonObject &result)>;

// The log modules of the server's request reading: "reading" for the line that data arrived,
// "lines" for the lines it does not take; a null module is the frontend API's own.
struct vex_http_server_log_modules
{
    const char *reading = nullptr;
    const char *lines = nullptr;
};

// A one-shot loopback server for the browser's redirect at the end of an OAuth login.
// Listens on 127.0.0.1 at a system-chosen port ("127.0.0.1:<port>" goes into address) and
// answers the first GET or POST whose path is exactly the given path with "login.html"
// (a code came) or "loginFail.html", calls back once, and closes. A target that does not
// begin with the path, or a line that is not three parts, leaves its connection open; one
// that begins with it but names another path gets 404.
// With a non-empty expectedState a callback whose "state" differs is refused with 400.
// Request lines are capped in length, idle connections are closed, and the server gives
// up after a time limit without calling back. Runs on the caller's thread's event loop.
// The reading lines go under the modules given (see above).
bool vex_run_http_server(const char *path, QString &address, const vex_http_server_callback &callback,
                         const QString &expectedState = QString(), const vex_http_server_log_modules &modules = {});
// Whether a redirect server of this program still listens at that address ("127.0.0.1:<port>").
bool vex_http_server_listens(const QString &address);

VEX_FRONTEND_END_EXPORTS
