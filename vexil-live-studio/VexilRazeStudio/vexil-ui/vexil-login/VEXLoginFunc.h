#pragma once
// Shared functions of the account client and the login windows: the policy URL,
// the product version and the action-log request. Not built yet: the user-data
// paths, the locale helpers, the update-information file and the language table.
#include <QByteArray>
#include <QString>

namespace VEXLoginFunc {

// The gateway's TLS base URL of the server kind in use and "/kdal/v1/connections.json".
QString getKdalUrl();
QString getVexilVersion();
QString getVexilVersionWithBuild();
// Sends one action-log record (signed POST); a failure is logged and dropped.
void sendAction(const QByteArray &body);

} // namespace VEXLoginFunc
