#include "vex-product-stand-in.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace vex::test {

namespace {

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VEX_PRODUCT_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("{}");
}

// Every host of the bundle's deployment settings points at the stand-in;
// plain host names (brokers, ingest) become 127.0.0.1.
QByteArray deploymentFor(const QString &base)
{
    QFile source(QStringLiteral(VEX_SOURCE_DEPLOYMENT));
    QJsonObject deployment;
    if (source.open(QIODevice::ReadOnly))
        deployment = QJsonDocument::fromJson(source.readAll()).object();
    QJsonObject hosts = deployment.value(QStringLiteral("hosts")).toObject();
    for (auto it = hosts.begin(); it != hosts.end(); ++it) {
        const QString value = it.value().toString();
        it.value() = value.contains(QLatin1String("://")) ? base : QStringLiteral("127.0.0.1");
    }
    deployment.insert(QStringLiteral("hosts"), hosts);
    return QJsonDocument(deployment).toJson();
}

} // namespace

ProductStandIn::ProductStandIn() = default;

ProductStandIn::~ProductStandIn()
{
    stop();
}

QByteArray ProductStandIn::appInitPath()
{
    return "/vexil_pc/vexil-sync-api/appInit";
}

QByteArray ProductStandIn::noticePath()
{
    return "/vexil_pc/vexil-sidekick-api/notice";
}

QByteArray ProductStandIn::sessionPath()
{
    return "/vexil_pc/vexil-auth-api/auth/session";
}

QByteArray ProductStandIn::statusPrefix()
{
    return "/analogG/analog";
}

bool ProductStandIn::start(QString *error)
{
    if (!m_folder.isValid()) {
        if (error)
            *error = QStringLiteral("no temporary folder");
        return false;
    }
    m_server.route("GET", appInitPath(), Reply::json(fixture("appInit.json")));
    m_server.route("GET", noticePath(), Reply::json(fixture("notice.json")));
    m_server.route("POST", sessionPath(), Reply::json(fixture("session.json")));
    m_server.routePrefix("POST", statusPrefix(), Reply::json(fixture("status.json")));
    if (!m_server.start(0, error))
        return false;
    QFile file(deploymentFile());
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(deploymentFor(m_server.baseUrl()));
    return true;
}

void ProductStandIn::stop()
{
    m_server.stop();
}

QString ProductStandIn::deploymentFile() const
{
    return m_folder.filePath(QStringLiteral("deployment.json"));
}

QList<QJsonObject> ProductStandIn::statusRecords(const QString &path) const
{
    QList<QJsonObject> records;
    const QByteArray wanted = statusPrefix() + path.toUtf8();
    for (const RecordedRequest &request : m_server.requests()) {
        if (request.method == "POST" && request.path == wanted)
            records.append(QJsonDocument::fromJson(request.body).object());
    }
    return records;
}

bool ProductStandIn::waitForStatus(const QString &path, int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (statusRecords(path).size() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace vex::test
