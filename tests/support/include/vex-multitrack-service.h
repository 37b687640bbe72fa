#pragma once

// A custom RTMP service as the Twitch one with multitrack video: its configuration is asked of
// `configuration_url` (a GoLiveStandIn's url()). The caller owns the returned service.

#include <rir/rir.h>

#include <QString>

namespace vex::test {

inline rir_service_t *multitrackTwitchService(const QString &configuration_url)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "service", "Twitch");
    rir_data_set_string(settings, "server", "auto");
    rir_data_set_string(settings, "key", "multitrack_key");
    rir_data_set_string(settings, "multitrack_video_configuration_url", configuration_url.toUtf8().constData());
    rir_service_t *service = rir_service_create("rtmp_custom", "multitrack_service", settings, nullptr);
    rir_data_release(settings);
    return service;
}

} // namespace vex::test
