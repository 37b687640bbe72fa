// Neutral answers for the rir-encoder interface until its engine is in place.
#include "rir-encoder.h"

#include <cstring>

void rir_register_encoder_s(const struct rir_encoder_info *info, size_t size) {}

rir_encoder_t *rir_video_encoder_create(const char *id, const char *name, rir_data_t *settings, rir_data_t *hotkey_data)
{
    return nullptr;
}

rir_encoder_t *rir_audio_encoder_create(const char *id, const char *name, rir_data_t *settings, size_t mixer_idx,
                                        rir_data_t *hotkey_data)
{
    return nullptr;
}

void rir_encoder_release(rir_encoder_t *encoder) {}

rir_encoder_t *rir_encoder_get_ref(rir_encoder_t *encoder)
{
    return nullptr;
}

void rir_encoder_set_name(rir_encoder_t *encoder, const char *name) {}

const char *rir_encoder_get_name(const rir_encoder_t *encoder)
{
    return nullptr;
}

const char *rir_encoder_get_id(const rir_encoder_t *encoder)
{
    return nullptr;
}

enum rir_encoder_type rir_encoder_get_type(const rir_encoder_t *encoder)
{
    return {};
}

const char *rir_encoder_get_codec(const rir_encoder_t *encoder)
{
    return nullptr;
}

void rir_encoder_update(rir_encoder_t *encoder, rir_data_t *settings) {}

rir_data_t *rir_encoder_get_settings(const rir_encoder_t *encoder)
{
    return nullptr;
}

rir_data_t *rir_encoder_get_defaults(const rir_encoder_t *encoder)
{
    return nullptr;
}

rir_data_t *rir_encoder_defaults(const char *id)
{
    return nullptr;
}

rir_properties_t *rir_encoder_properties(const rir_encoder_t *encoder)
{
    return nullptr;
}

void rir_encoder_set_video(rir_encoder_t *encoder, video_t *video) {}

void rir_encoder_set_audio(rir_encoder_t *encoder, audio_t *audio) {}

video_t *rir_encoder_video(const rir_encoder_t *encoder)
{
    return nullptr;
}

audio_t *rir_encoder_audio(const rir_encoder_t *encoder)
{
    return nullptr;
}

bool rir_encoder_active(const rir_encoder_t *encoder)
{
    return {};
}

uint32_t rir_encoder_get_width(const rir_encoder_t *encoder)
{
    return {};
}

uint32_t rir_encoder_get_height(const rir_encoder_t *encoder)
{
    return {};
}

uint32_t rir_encoder_get_sample_rate(const rir_encoder_t *encoder)
{
    return {};
}

uint32_t rir_encoder_get_encoded_frames(const rir_encoder_t *encoder)
{
    return {};
}

void rir_encoder_set_scaled_size(rir_encoder_t *encoder, uint32_t width, uint32_t height) {}

void rir_encoder_set_gpu_scale_type(rir_encoder_t *encoder, enum rir_scale_type gpu_scale_type) {}

void rir_encoder_set_preferred_video_format(rir_encoder_t *encoder, enum video_format format) {}

enum video_format rir_encoder_get_preferred_video_format(const rir_encoder_t *encoder)
{
    return {};
}

bool rir_encoder_set_frame_rate_divisor(rir_encoder_t *encoder, uint32_t divisor)
{
    return {};
}

void rir_encoder_set_request_keyframe(rir_encoder_t *encoder, bool request) {}

bool rir_encoder_get_extra_data(const rir_encoder_t *encoder, uint8_t **extra_data, size_t *size)
{
    if (extra_data)
        *extra_data = nullptr;
    if (size)
        *size = {};
    return {};
}

void rir_encoder_packet_ref(struct encoder_packet *dst, struct encoder_packet *src) {}

void rir_encoder_packet_release(struct encoder_packet *packet) {}

rir_encoder_group_t *rir_encoder_group_create(void)
{
    return nullptr;
}

bool rir_encoder_set_group(rir_encoder_t *encoder, rir_encoder_group_t *group)
{
    return {};
}

void rir_encoder_group_destroy(rir_encoder_group_t *group) {}

bool rir_enum_encoder_types(size_t idx, const char **id)
{
    if (id)
        *id = nullptr;
    return {};
}

const char *rir_get_encoder_codec(const char *id)
{
    return nullptr;
}

enum rir_encoder_type rir_get_encoder_type(const char *id)
{
    return {};
}

uint32_t rir_get_encoder_caps(const char *id)
{
    return {};
}

rir_properties_t *rir_get_encoder_properties(const char *id)
{
    return nullptr;
}

const char *rir_encoder_get_display_name(const char *id)
{
    return nullptr;
}
