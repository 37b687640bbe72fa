#include "DeploymentFile.h"

#include "OwnerOnlyFile.h"

#include <QFile>
#include <QJsonArray>
#include <QUrl>

#include <algorithm>

namespace vex::localsvc {

namespace {

const QString kProductDomain = QStringLiteral("vexillive.example");
// The core project's pages (help, community, releases, log upload) and the about box's site: served here
// too, under their paths, so that no default address leaves this machine.
const QStringList kProjectDomains = {QStringLiteral("rir-studio.example"), QStringLiteral("vexil-razestudio.example")};

// Product hosts that are pages of their own, not servers: each gets a path of its own here, where the
// services answer with its page, rather than the services' bare root.
const std::pair<const char *, const char *> kPageHosts[] = {{"userGuide", "/guide"}, {"community", "/community"}};

bool onDomain(const QString &host, const QString &domain)
{
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

// "https://help.rir-studio.example/help" -> servicesUrl + "/help"; empty when it is no project page.
QString movedProjectAddress(const QString &text, const QString &servicesUrl)
{
    const QUrl url(text);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QString();
    if (std::none_of(kProjectDomains.begin(), kProjectDomains.end(),
                     [&](const QString &domain) { return onDomain(url.host(), domain); }))
        return QString();
    QString moved = servicesUrl + url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        moved += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return moved;
}

// "https://res.vexillive.example/a.png" -> servicesUrl + "/a.png"; anything else as it is.
QString movedAddress(const QString &text, const QString &servicesUrl)
{
    if (!text.startsWith(QLatin1String("http://")) && !text.startsWith(QLatin1String("https://")))
        return text;
    const QUrl url(text);
    const QString host = url.host();
    if (!url.isValid() || !(host == kProductDomain || host.endsWith(QLatin1Char('.') + kProductDomain)))
        return text;
    QString moved = servicesUrl + url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        moved += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    if (url.hasFragment())
        moved += QLatin1Char('#') + url.fragment(QUrl::FullyEncoded);
    return moved;
}

} // namespace

QJsonValue onLocalServices(const QJsonValue &value, const QString &servicesUrl)
{
    if (value.isString())
        return movedAddress(value.toString(), servicesUrl);
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array.replace(i, onLocalServices(array.at(i), servicesUrl));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = onLocalServices(it.value(), servicesUrl);
        return object;
    }
    return value;
}

QJsonObject localDeployment(const QJsonObject &bundleDeployment, const LocalAddresses &addresses)
{
    QJsonObject deployment = bundleDeployment;
    QJsonObject hosts = deployment.value(QStringLiteral("hosts")).toObject();
    for (auto it = hosts.begin(); it != hosts.end(); ++it) {
        const QString value = it.value().toString();
        if (const QString project = movedProjectAddress(value, addresses.servicesUrl); !project.isEmpty()) {
            it.value() = project;
            continue;
        }
        if (!value.contains(kProductDomain))
            continue;
        it.value() = value.contains(QLatin1String("://")) ? addresses.servicesUrl : QStringLiteral("127.0.0.1");
        for (const auto &[key, path] : kPageHosts)
            if (it.key() == QLatin1String(key) && QUrl(value).path().isEmpty())
                it.value() = addresses.servicesUrl + QLatin1String(path);
    }
    // The GIF search is served here too; its key is only a name the local API does not check.
    if (hosts.contains(QStringLiteral("giphyApi")))
        hosts.insert(QStringLiteral("giphyApi"), addresses.servicesUrl);
    deployment.insert(QStringLiteral("hosts"), hosts);
    // The help pages of alert buttons on the product's hosts open here too.
    if (deployment.contains(QStringLiteral("helpPages")))
        deployment.insert(QStringLiteral("helpPages"),
                          onLocalServices(deployment.value(QStringLiteral("helpPages")), addresses.servicesUrl));
    QJsonObject keys = deployment.value(QStringLiteral("keys")).toObject();
    if (keys.value(QStringLiteral("giphyApiKey")).toString().isEmpty()) {
        keys.insert(QStringLiteral("giphyApiKey"), QStringLiteral("local-services"));
        deployment.insert(QStringLiteral("keys"), keys);
    }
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
