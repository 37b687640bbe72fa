#pragma once

// The deployment settings that point the program at the local services: the bundle's
// file with every host of the product (the "vexillive.example" domain) on these services,
// the broker and the ingest host on 127.0.0.1; the platforms' hosts stay as they are.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vex::localsvc {

struct LocalAddresses
{
    QString servicesUrl; // "http://127.0.0.1:PORT"
    quint16 brokerPort = 0;
    QString ingestUrl; // "rtmp://127.0.0.1:PORT/live"
};

QJsonObject localDeployment(const QJsonObject &bundleDeployment, const LocalAddresses &addresses);
// A document of the product's servers (a resource catalogue) with every web address on a host of the
// product's domain moved onto these services, path and query kept; other addresses stay.
QJsonValue onLocalServices(const QJsonValue &value, const QString &servicesUrl);
// Reads the bundle's file and writes the local one (owner-only, whole or not at all).
bool writeLocalDeployment(const QString &bundleFile, const QString &target, const LocalAddresses &addresses,
                          QString *error);

} // namespace vex::localsvc
