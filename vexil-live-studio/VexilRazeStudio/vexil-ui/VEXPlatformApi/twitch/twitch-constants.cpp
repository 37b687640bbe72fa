/*
 * Builds the Twitch addresses by joining a host to a fixed path. The Helix calls take their host
 * from g_vexTwitchHelixHost, while the dashboard and ingest hosts are looked up among the
 * deployment values on every call. Ids and user names that go into a request are percent-encoded
 * first; the log variants insert their text unchanged.
 */
#include "twitch-constants.h"

#include <vex-deployment.h>
#include <vex-net-url-values.h>

#include <RIRApp.h>

#include <QUrl>

namespace twitch_constants {

namespace {

// "rtmp://live.twitch.tv/app" unless the deployment names another.
const char *const kDefaultGlobalServer = "rtmp://live.twitch.tv/app";

// Escapes reserved characters as UTF-8 bytes, so "a&b" becomes "a%26b" and can't start another
// query parameter or path segment.
QString percent(const QString &value)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(value));
}

} // namespace

QString streamKeyUrl(const QString &broadcasterId)
{
    return g_vexTwitchHelixHost + QStringLiteral("/helix/streams/key?broadcaster_id=") + percent(broadcasterId);
}

QString channelInfoUrl(const QString &broadcasterId)
{
    return g_vexTwitchHelixHost + QStringLiteral("/helix/channels?broadcaster_id=") + percent(broadcasterId);
}

QString streamKeyLogUrl(const QString &maskedBroadcasterId)
{
    // No percent() here, since it would turn a masking "*" into "%2A".
    return g_vexTwitchHelixHost + QStringLiteral("/helix/streams/key?broadcaster_id=") + maskedBroadcasterId;
}

QString channelInfoLogUrl(const QString &maskedBroadcasterId)
{
    return g_vexTwitchHelixHost + QStringLiteral("/helix/channels?broadcaster_id=") + maskedBroadcasterId;
}

QString videosUrl()
{
    return g_vexTwitchHelixHost + QStringLiteral("/helix/videos");
}

QString streamManagerUrl(const QString &userName)
{
    return vex_deployment_value(QStringLiteral("hosts.twitchDashboard")) + QStringLiteral("/popout/u/") +
           percent(userName) + QStringLiteral("/stream-manager/edit-stream-info");
}

QString globalServer()
{
    const QString configured = vex_deployment_value(QStringLiteral("hosts.twitchGlobalIngest"));
    return configured.isEmpty() ? QString::fromLatin1(kDefaultGlobalServer) : configured;
}

QString ingestListPath()
{
    char path[1024];
    // A result of zero or less means no path was written to the buffer, and the caller gets an
    // empty string.
    return GetAppConfigPath(path, sizeof(path), "VexilRazeStudio/plugin_config/rtmp-services/twitch_ingests.json") > 0
               ? QString::fromUtf8(path)
               : QString();
}

} // namespace twitch_constants
