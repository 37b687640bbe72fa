#include "vex-rtmp-url-check.h"

#include "VEXInitApiFlow.h"

#include <VEXSyncServerManager.h>

#include <rir/rir-data.h>
#include <rir/rir-properties.h>
#include <rir/rir-service.h>

#include <QVariantMap>

#include <map>

namespace vex::channels {

namespace {

// True when one pair's server URL occurs in the address (case-sensitive).
bool containsServer(const QString &url, const QList<QPair<QString, QString>> &servers)
{
    for (const auto &server : servers)
        if (!server.second.isEmpty() && url.contains(server.second))
            return true;
    return false;
}

} // namespace

QList<QPair<QString, QString>> getRirServer(const QString &service)
{
    QList<QPair<QString, QString>> servers;
    rir_properties_t *props = rir_get_service_properties("rtmp_common");
    if (!props)
        return servers;
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "service", service.toUtf8().constData());
    rir_property_modified(rir_properties_get(props, "service"), settings);
    if (rir_property_t *list = rir_properties_get(props, "server")) {
        const size_t count = rir_property_list_item_count(list);
        for (size_t i = 0; i < count; ++i) {
            const char *name = rir_property_list_item_name(list, i);
            const char *url = rir_property_list_item_string(list, i);
            if (name && *name && url && *url)
                servers.append({QString::fromUtf8(name), QString::fromUtf8(url)});
        }
    }
    rir_properties_destroy(props);
    rir_data_release(settings);
    return servers;
}

QMap<QString, QString> presetRtmpUrls()
{
    std::multimap<int, QVariantMap> ordered;
    for (const QVariant &entry : VEXSyncServerManager::instance()->getRtmpDestinationList()) {
        const QVariantMap destination = entry.toMap();
        ordered.emplace(destination.value(QStringLiteral("order")).toInt(), destination);
    }
    QMap<QString, QString> presets;
    for (const auto &[order, destination] : ordered) {
        if (destination.value(QStringLiteral("exposure")).toBool())
            presets.insert(destination.value(QStringLiteral("streamName")).toString(),
                           destination.value(QStringLiteral("rtmpUrl")).toString());
    }
    return presets;
}

bool checkRtmpUrlIsValid(const QString &platform, QString &url)
{
    if (platform == QLatin1String("Custom RTMP") || platform == QLatin1String("Custom SRT") ||
        platform == QLatin1String("Custom RIST"))
        return true;
    const QString key = platform.compare(QLatin1String("orbin shopping live"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral("ORBIN Vudizara RAZE")
                            : platform;
    QString preset = presetRtmpUrls().value(key);
    if (preset.endsWith(QLatin1Char('/')))
        preset.chop(1);
    if (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    if (url == preset)
        return true;
    if (platform == QLatin1String("Twitch"))
        return containsServer(url, VEXInitApiFlow::instance().getTwitchServer()) ||
               containsServer(url, getRirServer(QStringLiteral("Twitch")));
    if (platform == QLatin1String("YouTube"))
        return containsServer(url, getRirServer(QStringLiteral("YouTube - RTMPS")));
    return false;
}

} // namespace vex::channels
