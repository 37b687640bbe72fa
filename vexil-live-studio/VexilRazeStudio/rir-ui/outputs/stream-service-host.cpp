/*
 * Keeps one plain pointer to the installed host, handed out as it stands and null until one is
 * set, and maps service entries to the names the main window keeps.
 */
#include "stream-service-host.h"

namespace {
IStreamServiceHost *installedHost = nullptr;
}

void vex_set_stream_service_host(IStreamServiceHost *host)
{
    installedHost = host;
}

IStreamServiceHost *vex_stream_service_host()
{
    return installedHost;
}

QString vex_service_name_of_entry(const QString &entry)
{
    if (entry == QLatin1String("Twitch - WHIP"))
        return QStringLiteral("WHIP");
    if (entry == QLatin1String("Twitch - RTMPS"))
        return QStringLiteral("Twitch");
    if (entry == QLatin1String("YouTube"))
        return QStringLiteral("YouTube - RTMPS");
    return entry;
}
