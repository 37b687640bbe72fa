#include "vex-main-helpers.h"

#include <vex-app-info.h>
#include <vex-mac-wrappers.h>

void httpRequestHead(QMap<QString, QString> &headers, bool withUserAgent)
{
    headers.insert(QStringLiteral("X-vexil-os"), QStringLiteral("MAC"));
    headers.insert(QStringLiteral("X-vexil-version"), vex_get_vexil_version_string());
    headers.insert(QStringLiteral("X-vexil-locale"), vex_vexil_get_locale());
    if (withUserAgent)
        headers.insert(QStringLiteral("User-Agent"),
                       QStringLiteral("VexilRazeStudio/") + vex_get_vexil_version_string());
}

QString getOsVersion()
{
    const vex_mac_os_version_t version = vex_get_mac_systerm_ver();
    return QStringLiteral("Mac %1.%2.%3").arg(version.major).arg(version.minor).arg(version.patch);
}
