#pragma once

// The bundled defaults are copies of the resource server's files and name the hosts of the
// bundle's own deployment settings. Read back, their addresses follow the deployment in use:
// an address on a host of the bundle's settings goes to the host of the same name in the
// settings in use (another stage's servers, a test's stand-ins).

#include <QJsonDocument>
#include <QString>

namespace vex::rsm {

// Reads a bundled default (sealed or plain JSON) with its addresses on the hosts in use.
bool readBundledJson(QJsonDocument &out, const QString &path, bool sealed, QString *error = nullptr);
// The addresses of a document read from a bundled default, on the hosts in use.
QJsonDocument onDeploymentHosts(const QJsonDocument &bundled);

} // namespace vex::rsm
