#include "VEXKdalData.h"

#include "vexil-login-log.h"

#include <vex-app-info.h>
#include <vex-deployment.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

constexpr char kBuiltInDocument[] = ":/policy/kdal.json";

} // namespace

VEXKdalData *VEXKdalData::instance()
{
    static VEXKdalData data;
    return &data;
}

void VEXKdalData::getKdalData(const QByteArray &data)
{
    QByteArray bytes = data;
    if (bytes.isEmpty()) {
        QFile builtIn(QString::fromLatin1(kBuiltInDocument));
        if (builtIn.open(QIODevice::ReadOnly))
            bytes = builtIn.readAll();
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    m_document = document.object();
    if (!bytes.isEmpty() && !document.isObject())
        LOGIN_LOG_WARN("kdal data is not a JSON object: %s", qUtf8Printable(error.errorString()));
    else if (bytes.isEmpty())
        LOGIN_LOG_INFO("no kdal data, the defaults apply");
}

QVariantMap VEXKdalData::getCommon() const
{
    return m_document.value(QLatin1String("common")).toObject().toVariantMap();
}

QMap<QString, QString> VEXKdalData::getSnscallbackUrls() const
{
    QMap<QString, QString> urls;
    const QJsonObject entries = m_document.value(QLatin1String("snscallbackUrls")).toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonValue entry = it.value();
        urls.insert(it.key(),
                    entry.isObject() ? entry.toObject().value(QLatin1String("url")).toString() : entry.toString());
    }
    return urls;
}

std::tuple<QString, QString, QString, QString> VEXKdalData::getConnection() const
{
    // The gateway signs and receives the account's requests, so it comes from
    // the bundle only: a policy document cannot redirect them.
    const bool development = vex_vexil_is_dev();
    const QString gateway =
        vex_deployment_value(development ? QStringLiteral("hosts.gatewayDev") : QStringLiteral("hosts.gateway"));
    const QJsonObject connection = m_document.value(QLatin1String("connection")).toObject();
    return {development ? QStringLiteral("development") : QStringLiteral("production"), gateway,
            connection.value(QLatin1String("webUrl")).toString(), connection.value(QLatin1String("cdnUrl")).toString()};
}
