/*
 * Decides whether a stream address fits its platform, in steps: custom protocols pass at once,
 * then the trimmed address is compared with the policy's preset, and only Twitch and YouTube go on
 * to server lists. The presets are rebuilt from the sync server's list on each check that gets
 * that far, so nothing is cached here.
 */
#include "vex-rtmp-url-check.h"

#include "VEXInitApiFlow.h"

#include <VEXChannelDataAPI.h>
#include <VEXSyncServerManager.h>

#include <QVariantMap>

#include <map>

namespace vex::channels {

namespace {

// True when one pair's server URL occurs in the address (case-sensitive).
bool containsServer(const QString &url, const QList<QPair<QString, QString>> &servers)
{
    // An empty server URL must be skipped: contains() is true for an empty string, so one such
    // entry would accept every address.
    for (const auto &server : servers)
        if (!server.second.isEmpty() && url.contains(server.second))
            return true;
    return false;
}

} // namespace

QList<QPair<QString, QString>> getRirServer(const QString &service)
{
    return VEXChannelDataAPI::getRirServer(service);
}

QMap<QString, QString> presetRtmpUrls()
{
    // Sorted by "order"; equal keys keep their list order and a missing one counts as 0. Since
    // insert() replaces, a stream name exposed with orders 1 and 5 ends with the URL of order 5.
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
    // These return before the trimming below, so a custom address keeps its trailing slash.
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
