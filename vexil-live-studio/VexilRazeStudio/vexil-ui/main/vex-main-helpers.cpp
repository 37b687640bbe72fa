#include "vex-main-helpers.h"

#include <global-vars.h>

#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-http-request.h>
#include <vex-mac-wrappers.h>
#include <vex-network-info.h>

#include <QLocale>
#include <QUrl>

namespace {
// The deployment's hosts that are the product's own services, the maker's platforms among them (the
// community app Tribu, the video platform Orbin TV with its account and image hosts, the shopping
// live service).
const char *const kProductHostKeys[] = {
    "gateway",
    "gatewayDev",
    "apiPlainDev",
    "resource",
    "liveService",
    "logCollection",
    "crashUpload",
    "analytics",
    "web",
    "webDev",
    "widget",
    "widgetDev",
    "userGuide",
    "tribuApi",
    "tribuApiDev",
    "tribuAuth",
    "tribuAuthDev",
    "orbinTvApi",
    "orbinTvApiDev",
    "orbinAccount",
    "orbinAccountDev",
    "orbinAccountStatic",
    "orbinStatic",
    "vudizaraBroadcaster",
    "vudizaraBroadcasterDev",
    "vudizaraWeb",
    "vudizaraWebDev",
};

int portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}
} // namespace

void httpRequestHead(QMap<QString, QVariant> &headers, bool withCountryCode)
{
    const QString version = vex_get_vexil_version_string();
    const vex_mac_os_version_t os = vex_get_mac_systerm_ver();
    headers.insert(QStringLiteral("X-vexil-device"), QStringLiteral("Mac OS"));
    if (withCountryCode)
        headers.insert(QStringLiteral("X-vexil-cc"), vex_get_gcc());
    // The code the logs carry: kept when the account handler starts and whenever the user is saved.
    headers.insert(QStringLiteral("X-vexil-usercode"), QString::fromStdString(GlobalVars::logUserID));
    headers.insert(QStringLiteral("Accept-Language"), vex_vexil_get_locale());
    headers.insert(QStringLiteral("X-vexil-appversion"), version);
    headers.insert(QStringLiteral("X-vexil-ip"), vex_get_local_ip());
    headers.insert(QStringLiteral("X-vexil-os"), getOsVersion());
    headers.insert(QStringLiteral("User-Agent"),
                   QStringLiteral("VEXIL Raze Studio/%1 (MacOS %2 Build %3 Architecture arm Language %4)")
                       .arg(version)
                       .arg(os.major)
                       .arg(QString::fromStdString(os.build), QLocale::territoryToCode(QLocale().territory())));
}

bool vex_is_product_service_url(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    for (const char *key : kProductHostKeys) {
        const QUrl host(vex_deployment_value(QStringLiteral("hosts.") + QLatin1String(key)));
        if (host.isValid() && !host.host().isEmpty() && host.scheme().compare(url.scheme(), Qt::CaseInsensitive) == 0 &&
            host.host().compare(url.host(), Qt::CaseInsensitive) == 0 && portOf(host) == portOf(url))
            return true;
    }
    return false;
}

void vex_install_product_request_headers()
{
    // The default headers go only to the product's own hosts: they carry the user's code, the local
    // address and the locale, which would tell any third party (a platform's API, a page) who the user
    // is and where.
    vex::http::setDefaultRequestHeadersFactory(
        [] {
            QMap<QString, QVariant> headers;
            httpRequestHead(headers, true);
            return headers;
        },
        &vex_is_product_service_url);
}

QString getOsVersion()
{
    const vex_mac_os_version_t version = vex_get_mac_systerm_ver();
    return QStringLiteral("Mac %1.%2.%3").arg(version.major).arg(version.minor).arg(version.patch);
}
