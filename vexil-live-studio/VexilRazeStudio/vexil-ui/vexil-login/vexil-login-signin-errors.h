#pragma once
// The sign-in failure alert and the checks the sign-in requests share (the
// account API client's own; not for other modules).
#include <QByteArray>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

// Shows the sign-in error alert for a failed reply, with the login platform's default text.
void ocpErrorHandler(int statusCode, const QByteArray &body, QNetworkReply::NetworkError error, QString urlPath);

namespace vexil_login {

// A service id from a reply or the account: a plain name only, never a path.
bool isPlainServiceId(const QString &id);
// A service id as the business sign-in's path segment: a plain name, or empty.
bool isServiceIdSegment(const QString &id);
// True when the address has the scheme, host and port of the configured gateway.
bool isGatewayAddress(const QUrl &url);
// The gateway base of the server in use ("https://host").
QString gatewayBase();

} // namespace vexil_login
