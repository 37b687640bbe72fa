#include "DeploymentFile.h"

#include "OwnerOnlyFile.h"

#include <QFile>

namespace vex::localsvc {

namespace {

const QString kProductDomain = QStringLiteral("vexillive.example");

} // namespace

QJsonObject localDeployment(const QJsonObject &bundleDeployment, const LocalAddresses &addresses)
{
    QJsonObject deployment = bundleDeployment;
    QJsonObject hosts = deployment.value(QStringLiteral("hosts")).toObject();
    for (auto it = hosts.begin(); it != hosts.end(); ++it) {
        const QString value = it.value().toString();
        if (!value.contains(kProductDomain))
            continue;
        it.value() = value.contains(QLatin1String("://")) ? addresses.servicesUrl : QStringLiteral("127.0.0.1");
    }
    deployment.insert(QStringLiteral("hosts"), hosts);
    // What the services started, for the people and scripts that read this file.
    deployment.insert(QStringLiteral("localServices"),
                      QJsonObject{{QStringLiteral("services"), addresses.servicesUrl},
                                  {QStringLiteral("mqttBrokerPort"), addresses.brokerPort},
                                  {QStringLiteral("ingest"), addresses.ingestUrl}});
    return deployment;
}

bool writeLocalDeployment(const QString &bundleFile, const QString &target, const LocalAddresses &addresses,
                          QString *error)
{
    QJsonObject bundle;
    if (!QFile::exists(bundleFile)) {
        *error = QStringLiteral("no deployment settings at %1").arg(bundleFile);
        return false;
    }
    if (!readStateFile(bundleFile, bundle, error))
        return false;
    return writeStateFile(target, localDeployment(bundle, addresses), error);
}

} // namespace vex::localsvc
