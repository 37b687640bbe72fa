// The preset destinations and the Twitch and YouTube server lists of the
// custom server editor.
#include "VEXChannelDataAPI.h"
#include "global-vars.h"
#include "rir-app-text.h"

#include <rir/rir-data.h>
#include <rir/rir-properties.h>
#include <rir/rir-service.h>

#include <QMutex>
#include <QMutexLocker>

#include <map>

namespace GlobalVars {
// Supplies preset destinations and server lists, and uses both to name the platform behind an
// address. setRtmpPresetSources installs two source functions; the queries copy a function out
// under the lock, call it unlocked and keep no result, so each query asks again. Twitch servers
// come from the installed source first and from the rtmp_common service properties when that gives
// none. This flag records which of the two initTwitchServer last used.
bool g_bUseAPIServer = true;
}

namespace {

// The lock guards both functions. An empty function means that no source is installed, and its
// queries then give empty results.
struct PresetSources
{
    QMutex lock;
    VEXChannelDataAPI::RtmpDestinationSource destinations;
    VEXChannelDataAPI::ServerListSource twitchIngests;
};

PresetSources &presetSources()
{
    static PresetSources sources;
    return sources;
}

// The exposed destinations ordered by "order" (a stable order for equal keys).
std::multimap<int, QVariantMap> orderedDestinations()
{
    VEXChannelDataAPI::RtmpDestinationSource source;
    {
        // Copied so the source runs with the lock free; QMutex is not recursive, and a source that
        // called setRtmpPresetSources would otherwise block itself.
        QMutexLocker locker(&presetSources().lock);
        source = presetSources().destinations;
    }
    // Destinations A, B and C with orders 2, 1 and 2 come out as B, A, C.
    std::multimap<int, QVariantMap> ordered;
    if (!source)
        return ordered;
    for (const QVariant &entry : source()) {
        const QVariantMap destination = entry.toMap();
        // A missing "exposure" reads false and drops the entry; a missing "order" reads 0.
        if (destination.value(QStringLiteral("exposure")).toBool())
            ordered.emplace(destination.value(QStringLiteral("order")).toInt(), destination);
    }
    return ordered;
}

VEXChannelDataAPI::ServerList twitchIngests()
{
    VEXChannelDataAPI::ServerListSource source;
    {
        QMutexLocker locker(&presetSources().lock);
        source = presetSources().twitchIngests;
    }
    return source ? source() : VEXChannelDataAPI::ServerList();
}

bool containsServer(const QString &url, const VEXChannelDataAPI::ServerList &servers)
{
    for (const auto &server : servers)
        if (!server.second.isEmpty() && url.contains(server.second))
            return true;
    return false;
}

} // namespace

void VEXChannelDataAPI::setRtmpPresetSources(RtmpDestinationSource destinations, ServerListSource twitchIngests)
{
    QMutexLocker locker(&presetSources().lock);
    presetSources().destinations = std::move(destinations);
    presetSources().twitchIngests = std::move(twitchIngests);
}

QMap<QString, QString> VEXChannelDataAPI::getRTMPInfos() const
{
    // Sorted by stream name, since it is a QMap; getRTMPsName keeps the policy's order.
    QMap<QString, QString> presets;
    for (const auto &[order, destination] : orderedDestinations())
        presets.insert(destination.value(QStringLiteral("streamName")).toString(),
                       destination.value(QStringLiteral("rtmpUrl")).toString());
    return presets;
}

QStringList VEXChannelDataAPI::getRTMPsName() const
{
    // A name the policy repeats is listed each time; the map keeps its last address.
    QStringList names;
    for (const auto &[order, destination] : orderedDestinations())
        names.append(destination.value(QStringLiteral("streamName")).toString());
    return names;
}

QString VEXChannelDataAPI::guessPlatformFromRTMP(const QString &url) const
{
    // Presets must equal the whole address, ignoring case. The server lists that follow need only
    // be contained in it, so an address with a further path still matches, but there the case
    // counts.
    const QMap<QString, QString> presets = getRTMPInfos();
    for (auto it = presets.constBegin(); it != presets.constEnd(); ++it)
        if (!it.value().isEmpty() && it.value().compare(url, Qt::CaseInsensitive) == 0)
            return it.key();
    if (containsServer(url, twitchIngests()) || containsServer(url, getRirServer(QStringLiteral("Twitch"))))
        return QStringLiteral("Twitch");
    if (containsServer(url, getRirServer(QStringLiteral("YouTube - RTMPS"))))
        return QStringLiteral("YouTube");
    return QStringLiteral("Custom RTMP");
}

VEXChannelDataAPI::ServerList VEXChannelDataAPI::initTwitchServer() const
{
    ServerList servers = twitchIngests();
    if (!servers.isEmpty()) {
        GlobalVars::g_bUseAPIServer = true;
        return servers;
    }
    GlobalVars::g_bUseAPIServer = false;
    servers = getRirServer(QStringLiteral("Twitch"));
    // "auto" is not an address, so the entry gets a translated label and the address of the preset
    // named Twitch, which is empty if there is no such preset.
    if (!servers.isEmpty() && servers.first().second == QLatin1String("auto"))
        servers.first() = {QString::fromUtf8(Str("setting.output.server.auto")),
                           getRTMPInfos().value(QStringLiteral("Twitch"))};
    return servers;
}

VEXChannelDataAPI::ServerList VEXChannelDataAPI::getRirServer(const QString &service)
{
    ServerList servers;
    // Owned here, as are the settings below; both are let go before the return.
    rir_properties_t *props = rir_get_service_properties("rtmp_common");
    if (!props)
        return servers;
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "service", service.toUtf8().constData());
    // The service is applied before "server" is looked up, because the server list read below
    // depends on the service chosen.
    rir_property_modified(rir_properties_get(props, "service"), settings);
    if (rir_property_t *list = rir_properties_get(props, "server")) {
        const size_t count = rir_property_list_item_count(list);
        for (size_t i = 0; i < count; ++i) {
            const char *name = rir_property_list_item_name(list, i);
            const char *url = rir_property_list_item_string(list, i);
            // Every pair returned has both a name and an address. The text is copied into
            // QStrings, so it outlives the properties.
            if (name && *name && url && *url)
                servers.append({QString::fromUtf8(name), QString::fromUtf8(url)});
        }
    }
    rir_properties_destroy(props);
    rir_data_release(settings);
    return servers;
}
