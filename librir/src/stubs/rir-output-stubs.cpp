// Neutral answers for the rir-output interface until its engine is in place.
#include "rir-output.h"

#include <cstring>

void rir_register_output_s(const struct rir_output_info *info, size_t size) {}

rir_output_t *rir_output_create(const char *id, const char *name, rir_data_t *settings, rir_data_t *hotkey_data)
{
    return nullptr;
}

void rir_output_addref(rir_output_t *output) {}

void rir_output_release(rir_output_t *output) {}

rir_output_t *rir_output_get_ref(rir_output_t *output)
{
    return nullptr;
}

rir_weak_output_t *rir_output_get_weak_output(rir_output_t *output)
{
    return nullptr;
}

rir_output_t *rir_weak_output_get_output(rir_weak_output_t *weak)
{
    return nullptr;
}

void rir_weak_output_addref(rir_weak_output_t *weak) {}

void rir_weak_output_release(rir_weak_output_t *weak) {}

const char *rir_output_get_name(const rir_output_t *output)
{
    return nullptr;
}

const char *rir_output_get_id(const rir_output_t *output)
{
    return nullptr;
}

void rir_output_update(rir_output_t *output, rir_data_t *settings) {}

rir_data_t *rir_output_get_settings(const rir_output_t *output)
{
    return nullptr;
}

rir_properties_t *rir_output_properties(const rir_output_t *output)
{
    return nullptr;
}

uint32_t rir_output_get_flags(const rir_output_t *output)
{
    return {};
}

bool rir_output_start(rir_output_t *output)
{
    return {};
}

void rir_output_stop(rir_output_t *output) {}

void rir_output_force_stop(rir_output_t *output) {}

bool rir_output_active(const rir_output_t *output)
{
    return {};
}

bool rir_output_reconnecting(const rir_output_t *output)
{
    return {};
}

bool rir_output_can_pause(const rir_output_t *output)
{
    return {};
}

bool rir_output_pause(rir_output_t *output, bool pause)
{
    return {};
}

bool rir_output_paused(const rir_output_t *output)
{
    return {};
}

const char *rir_output_get_last_error(rir_output_t *output)
{
    return nullptr;
}

void rir_output_set_last_error(rir_output_t *output, const char *message) {}

void rir_output_set_media(rir_output_t *output, video_t *video, audio_t *audio) {}

video_t *rir_output_video(const rir_output_t *output)
{
    return nullptr;
}

audio_t *rir_output_audio(const rir_output_t *output)
{
    return nullptr;
}

void rir_output_set_mixer(rir_output_t *output, size_t mixer_idx) {}

size_t rir_output_get_mixer(const rir_output_t *output)
{
    return {};
}

void rir_output_set_mixers(rir_output_t *output, size_t mixers) {}

size_t rir_output_get_mixers(const rir_output_t *output)
{
    return {};
}

void rir_output_set_video_encoder(rir_output_t *output, rir_encoder_t *encoder) {}

void rir_output_set_video_encoder2(rir_output_t *output, rir_encoder_t *encoder, size_t idx) {}

void rir_output_set_audio_encoder(rir_output_t *output, rir_encoder_t *encoder, size_t idx) {}

rir_encoder_t *rir_output_get_video_encoder(const rir_output_t *output)
{
    return nullptr;
}

rir_encoder_t *rir_output_get_video_encoder2(const rir_output_t *output, size_t idx)
{
    return nullptr;
}

rir_encoder_t *rir_output_get_audio_encoder(const rir_output_t *output, size_t idx)
{
    return nullptr;
}

void rir_output_set_service(rir_output_t *output, rir_service_t *service) {}

rir_service_t *rir_output_get_service(const rir_output_t *output)
{
    return nullptr;
}

void rir_output_set_delay(rir_output_t *output, uint32_t delay_sec, uint32_t flags) {}

uint32_t rir_output_get_delay(const rir_output_t *output)
{
    return {};
}

uint32_t rir_output_get_active_delay(const rir_output_t *output)
{
    return {};
}

void rir_output_set_reconnect_settings(rir_output_t *output, int retry_count, int retry_sec) {}

void rir_output_add_packet_callback(rir_output_t *output, rir_encoded_packet_cb packet_cb, void *param) {}

void rir_output_remove_packet_callback(rir_output_t *output, rir_encoded_packet_cb packet_cb, void *param) {}

signal_handler_t *rir_output_get_signal_handler(const rir_output_t *output)
{
    return nullptr;
}

proc_handler_t *rir_output_get_proc_handler(const rir_output_t *output)
{
    return nullptr;
}

uint64_t rir_output_get_total_bytes(const rir_output_t *output)
{
    return {};
}

int rir_output_get_frames_dropped(const rir_output_t *output)
{
    return {};
}

int rir_output_get_total_frames(const rir_output_t *output)
{
    return {};
}

float rir_output_get_congestion(rir_output_t *output)
{
    return {};
}

int rir_output_get_connect_time_ms(rir_output_t *output)
{
    return {};
}

bool rir_enum_output_types(size_t idx, const char **id)
{
    if (id)
        *id = nullptr;
    return {};
}

bool rir_enum_output_types_with_protocol(const char *protocol, void *data, bool (*enum_cb)(void *data, const char *id))
{
    return {};
}

bool rir_is_output_protocol_registered(const char *protocol)
{
    return {};
}

uint32_t rir_get_output_flags(const char *id)
{
    return {};
}

rir_properties_t *rir_get_output_properties(const char *id)
{
    return nullptr;
}

rir_data_t *rir_output_defaults(const char *id)
{
    return nullptr;
}

const char *rir_get_output_supported_video_codecs(const char *id)
{
    return nullptr;
}

const char *rir_get_output_supported_audio_codecs(const char *id)
{
    return nullptr;
}

void rir_output_set_orbin_vudizara(rir_output_t *output, bool active) {}

void vex_update_stream_frames(int total_frames, int dropped_frames) {}

bool vex_statistics_get_dump(rir_output_t *output, struct vex_statistics_dump *dump)
{
    if (dump)
        std::memset(dump, 0, sizeof(*dump));
    return {};
}

int64_t vex_output_avg_send_time_ms(rir_output_t *output)
{
    return {};
}

int vex_get_active_output_count(void)
{
    return {};
}

const char *vex_get_active_output_name(int idx)
{
    return nullptr;
}
