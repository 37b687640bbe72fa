/*
 * Looks up each listed service's address in the deployment settings and hands it to the catalogue;
 * a service the catalogue refuses is logged as a warning and the loop goes on.
 */
#include "multitrack-hosts.h"

#include <vex-deployment.h>

#include <rir/base.h>
#include <rir/rir-service-catalogue.h>

#include <utility>

void vex_apply_multitrack_configuration_hosts()
{
    const std::pair<const char *, const char *> services[] = {{"Twitch", "hosts.twitchGoLiveConfig"}};
    for (const auto &[service, setting] : services) {
        const QByteArray url = vex_deployment_value(QString::fromLatin1(setting)).toUtf8();
        if (!rir_service_catalogue_set_multitrack_configuration_url(service, url.constData()))
            blog(LOG_WARNING, "The catalogue has no multitrack service '%s'", service);
    }
}
