/* Streaming services: server, key and the settings they impose on encoders. */
#pragma once

#include "rir-defs.h"

RIR_C_BEGIN

enum rir_service_connect_info {
    RIR_SERVICE_CONNECT_INFO_SERVER_URL = 0,
    RIR_SERVICE_CONNECT_INFO_STREAM_ID = 2,
    RIR_SERVICE_CONNECT_INFO_STREAM_KEY = 2,
    RIR_SERVICE_CONNECT_INFO_USERNAME = 4,
    RIR_SERVICE_CONNECT_INFO_PASSWORD = 6,
    RIR_SERVICE_CONNECT_INFO_ENCRYPT_PASSPHRASE = 8,
    RIR_SERVICE_CONNECT_INFO_BEARER_TOKEN = 10,
};

struct rir_service_resolution
{
    int cx;
    int cy;
};

/* A service type. Each callback's comment says which thread calls it and who owns what it is handed.
 * "Data" is what create returned; settings handed to a callback are the service's own and stay its. */
struct rir_service_info
{
    const char *id;
    /* Any thread; the text stays the type's. */
    const char *(*get_name)(void *type_data);
    /* The thread of rir_service_create; the data returned is the type's until destroy. */
    void *(*create)(rir_data_t *settings, rir_service_t *service);
    /* The thread of the last rir_service_release; frees what create returned. */
    void (*destroy)(void *data);
    /* The thread of rir_service_update. */
    void (*update)(void *data, rir_data_t *settings);
    /* The creating or asking thread; fills the settings it is handed. */
    void (*get_defaults)(rir_data_t *settings);
    /* The asking thread (data is null when asked for the type); the caller destroys the properties. */
    rir_properties_t *(*get_properties)(void *data);
    /* The thread of rir_service_apply_encoder_settings; changes the settings it is lent (either may be null). */
    void (*apply_encoder_settings)(void *data, rir_data_t *video_encoder_settings, rir_data_t *audio_encoder_settings);
    /* The type's own, handed to get_name. */
    void *type_data;
    /* Not called by this core: the type data lives as long as the process. */
    void (*free_type_data)(void *type_data);
    /* Any thread; the text stays the type's. */
    const char *(*get_output_type)(void *data);
    /* Any thread; the list stays the type's. */
    void (*get_supported_resolutions)(void *data, struct rir_service_resolution **resolutions, size_t *count);
    /* Any thread. */
    void (*get_max_fps)(void *data, int *fps);
    /* Any thread. */
    void (*get_max_bitrate)(void *data, int *video_bitrate, int *audio_bitrate);
    /* Any thread; the null-ended list stays the type's. */
    const char **(*get_supported_video_codecs)(void *data);
    /* Any thread; the text stays the type's. */
    const char *(*get_protocol)(void *data);
    /* Any thread; the null-ended list stays the type's. */
    const char **(*get_supported_audio_codecs)(void *data);
    /* Any thread (an output's start and its workers); the text stays the type's. */
    const char *(*get_connect_info)(void *data, uint32_t type);
    /* Any thread. */
    bool (*can_try_to_connect)(void *data);
};

EXPORT void rir_register_service_s(const struct rir_service_info *info, size_t size);
#define rir_register_service(info) rir_register_service_s(info, sizeof(struct rir_service_info))

EXPORT rir_service_t *rir_service_create(const char *id, const char *name, rir_data_t *settings,
                                         rir_data_t *hotkey_data);
EXPORT rir_service_t *rir_service_create_private(const char *id, const char *name, rir_data_t *settings);
EXPORT void rir_service_addref(rir_service_t *service);
EXPORT void rir_service_release(rir_service_t *service);
EXPORT rir_service_t *rir_service_get_ref(rir_service_t *service);
EXPORT const char *rir_service_get_name(const rir_service_t *service);
EXPORT const char *rir_service_get_type(const rir_service_t *service);
EXPORT const char *rir_service_get_id(const rir_service_t *service);
EXPORT void rir_service_update(rir_service_t *service, rir_data_t *settings);
EXPORT rir_data_t *rir_service_get_settings(const rir_service_t *service);
EXPORT rir_properties_t *rir_service_properties(const rir_service_t *service);
EXPORT const char *rir_service_get_connect_info(const rir_service_t *service, uint32_t type);
EXPORT bool rir_service_can_try_to_connect(const rir_service_t *service);
EXPORT const char *rir_service_get_protocol(const rir_service_t *service);
EXPORT const char *rir_service_get_preferred_output_type(const rir_service_t *service);
EXPORT const char **rir_service_get_supported_video_codecs(const rir_service_t *service);
EXPORT const char **rir_service_get_supported_audio_codecs(const rir_service_t *service);
EXPORT void rir_service_get_supported_resolutions(const rir_service_t *service,
                                                  struct rir_service_resolution **resolutions, size_t *count);
EXPORT void rir_service_get_max_fps(const rir_service_t *service, int *fps);
EXPORT void rir_service_get_max_bitrate(const rir_service_t *service, int *video_bitrate, int *audio_bitrate);
EXPORT void rir_service_apply_encoder_settings(rir_service_t *service, rir_data_t *video_encoder_settings,
                                               rir_data_t *audio_encoder_settings);

EXPORT bool rir_enum_service_types(size_t idx, const char **id);
EXPORT rir_properties_t *rir_get_service_properties(const char *id);
EXPORT rir_data_t *rir_service_defaults(const char *id);

RIR_C_END
