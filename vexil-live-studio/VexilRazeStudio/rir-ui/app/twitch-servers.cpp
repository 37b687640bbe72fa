#include "twitch-servers.h"
#include "RIRApp.h"
#include "rir-app-text.h"

#include <vex-json.h>

#include <rir/rir-data.h>
#include <rir/rir-properties.h>
#include <rir/rir-service.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

QString autoServerText()
{
    return QString::fromUtf8(Str("setting.output.server.auto"));
}

QList<QPair<QString, QString>> cachedIngests()
{
    QList<QPair<QString, QString>> servers;
    char buffer[1024];
    if (GetAppConfigPath(buffer, sizeof(buffer), "VexilRazeStudio/plugin_config/rtmp-services/twitch_ingests.json") <=
        0)
        return servers;
    const QString path = QString::fromUtf8(buffer);
    QJsonObject document;
    if (!QFileInfo::exists(path) || !vex_read_json(document, path))
        return servers;
    for (const QJsonValue &value : document.value(QStringLiteral("ingests")).toArray()) {
        const QJsonObject ingest = value.toObject();
        QString url = ingest.value(QStringLiteral("url_template")).toString();
        // "rtmp://host/app/{stream_key}": the server is all before the key.
        const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0)
            url.truncate(slash);
        const QString name = ingest.value(QStringLiteral("name")).toString();
        if (!name.isEmpty() && !url.isEmpty())
            servers.append({name, url});
    }
    if (!servers.isEmpty())
        servers.first().first = autoServerText();
    return servers;
}

QList<QPair<QString, QString>> catalogueServers()
{
    QList<QPair<QString, QString>> servers;
    rir_properties_t *props = rir_get_service_properties("rtmp_common");
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "service", "Twitch");
    if (rir_property_t *service = rir_properties_get(props, "service"))
        rir_property_modified(service, settings);
    if (rir_property_t *list = rir_properties_get(props, "server")) {
        for (size_t i = 0; i < rir_property_list_item_count(list); ++i) {
            const char *name = rir_property_list_item_name(list, i);
            const char *url = rir_property_list_item_string(list, i);
            servers.append({QString::fromUtf8(name ? name : ""), QString::fromUtf8(url ? url : "")});
        }
    }
    rir_properties_destroy(props);
    rir_data_release(settings);
    if (!servers.isEmpty() && servers.first().second == QLatin1String("auto"))
        servers.first() = {autoServerText(), QStringLiteral("auto")};
    return servers;
}

} // namespace

QList<QPair<QString, QString>> initTwitchServer()
{
    QList<QPair<QString, QString>> servers = cachedIngests();
    return servers.isEmpty() ? catalogueServers() : servers;
}
