// Neutral answers for the rir-service interface until its engine is in place.
#include "rir-service.h"

#include <cstring>

void rir_register_service_s(const struct rir_service_info *info, size_t size) {}

rir_service_t *rir_service_create(const char *id, const char *name, rir_data_t *settings, rir_data_t *hotkey_data)
{
    return nullptr;
}

rir_service_t *rir_service_create_private(const char *id, const char *name, rir_data_t *settings)
{
    return nullptr;
}

void rir_service_addref(rir_service_t *service) {}

void rir_service_release(rir_service_t *service) {}

rir_service_t *rir_service_get_ref(rir_service_t *service)
{
    return nullptr;
}

const char *rir_service_get_name(const rir_service_t *service)
{
    return nullptr;
}

const char *rir_service_get_type(const rir_service_t *service)
{
    return nullptr;
}

const char *rir_service_get_id(const rir_service_t *service)
{
    return nullptr;
}

void rir_service_update(rir_service_t *service, rir_data_t *settings) {}

rir_data_t *rir_service_get_settings(const rir_service_t *service)
{
    return nullptr;
}

rir_properties_t *rir_service_properties(const rir_service_t *service)
{
    return nullptr;
}

const char *rir_service_get_connect_info(const rir_service_t *service, uint32_t type)
{
    return nullptr;
}

bool rir_service_can_try_to_connect(const rir_service_t *service)
{
    return {};
}

const char *rir_service_get_protocol(const rir_service_t *service)
{
    return nullptr;
}

const char *rir_service_get_preferred_output_type(const rir_service_t *service)
{
    return nullptr;
}

const char **rir_service_get_supported_video_codecs(const rir_service_t *service)
{
    return nullptr;
}

const char **rir_service_get_supported_audio_codecs(const rir_service_t *service)
{
    return nullptr;
}

void rir_service_get_supported_resolutions(const rir_service_t *service, struct rir_service_resolution **resolutions,
                                           size_t *count)
{
    if (resolutions)
        *resolutions = nullptr;
    if (count)
        *count = {};
}

void rir_service_get_max_fps(const rir_service_t *service, int *fps)
{
    if (fps)
        *fps = {};
}

void rir_service_get_max_bitrate(const rir_service_t *service, int *video_bitrate, int *audio_bitrate)
{
    if (video_bitrate)
        *video_bitrate = {};
    if (audio_bitrate)
        *audio_bitrate = {};
}

void rir_service_apply_encoder_settings(rir_service_t *service, rir_data_t *video_encoder_settings,
                                        rir_data_t *audio_encoder_settings)
{
}

bool rir_enum_service_types(size_t idx, const char **id)
{
    if (id)
        *id = nullptr;
    return {};
}

rir_properties_t *rir_get_service_properties(const char *id)
{
    return nullptr;
}

rir_data_t *rir_service_defaults(const char *id)
{
    return nullptr;
}
