#include "rsm-bundled.h"

#include <vex-deployment.h>
#include <vex-json.h>
#include <vex-path.h>
#include <vex-sealed-json.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

#include <algorithm>

namespace vex::rsm {

namespace {

using HostMap = QList<QPair<QString, QString>>;

QString withoutTrailingSlash(QString host)
{
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}

// Each web host of the bundle's settings with the host of that name in the settings in use,
// where the two differ; longest first, so that a host never takes a longer one's addresses.
HostMap movedHosts()
{
    QJsonObject bundled;
    if (!vex_read_json(bundled, vex_get_app_resource_dir() + QStringLiteral("/deployment.json")))
        return {};
    const QJsonObject shipped = bundled.value(QLatin1String("hosts")).toObject();
    HostMap moved;
    for (auto it = shipped.begin(); it != shipped.end(); ++it) {
        const QString from = withoutTrailingSlash(it.value().toString());
        const QString to = withoutTrailingSlash(vex_deployment_value(QStringLiteral("hosts.") + it.key()));
        if (from.contains(QLatin1String("://")) && !to.isEmpty() && from.compare(to, Qt::CaseInsensitive) != 0)
            moved.append({from, to});
    }
    std::sort(moved.begin(), moved.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    return moved;
}

QString moved(const QString &text, const HostMap &hosts)
{
    for (const auto &[from, to] : hosts) {
        if (!text.startsWith(from, Qt::CaseInsensitive))
            continue;
        const QChar next = text.size() > from.size() ? text.at(from.size()) : QChar();
        if (next.isNull() || next == u'/' || next == u'?' || next == u'#')
            return to + text.mid(from.size());
    }
    return text;
}

QJsonValue moved(const QJsonValue &value, const HostMap &hosts)
{
    if (value.isString())
        return moved(value.toString(), hosts);
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array.replace(i, moved(array.at(i), hosts));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = moved(it.value(), hosts);
        return object;
    }
    return value;
}

} // namespace

QJsonDocument onDeploymentHosts(const QJsonDocument &bundled)
{
    const HostMap hosts = movedHosts();
    if (hosts.isEmpty())
        return bundled;
    if (bundled.isArray())
        return QJsonDocument(moved(bundled.array(), hosts).toArray());
    if (bundled.isObject())
        return QJsonDocument(moved(bundled.object(), hosts).toObject());
    return bundled;
}

bool readBundledJson(QJsonDocument &out, const QString &path, bool sealed, QString *error)
{
    QJsonDocument doc;
    if (!(sealed ? vex_decrypt_json(doc, path, error) : vex_read_json(doc, path, error)))
        return false;
    out = onDeploymentHosts(doc);
    return true;
}

} // namespace vex::rsm
