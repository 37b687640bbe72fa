/* Encoders: creation, settings, the packets they produce and encoder groups. */
#pragma once

#include "rir-defs.h"
#include "rir-audio.h"
#include "rir-video.h"

RIR_C_BEGIN

enum rir_encoder_type {
    RIR_ENCODER_AUDIO = 0,
    RIR_ENCODER_VIDEO = 1,
};

#define RIR_ENCODER_CAP_DEPRECATED (1 << 0)
#define RIR_ENCODER_CAP_PASS_TEXTURE (1 << 1)
#define RIR_ENCODER_CAP_DYN_BITRATE (1 << 2)
#define RIR_ENCODER_CAP_INTERNAL (1 << 3)
#define RIR_ENCODER_CAP_ROI (1 << 4)
#define RIR_ENCODER_CAP_SCALING (1 << 5)

struct encoder_packet
{
    uint8_t *data;
    size_t size;
    int64_t pts;
    int64_t dts;
    int32_t timebase_num;
    int32_t timebase_den;
    enum rir_encoder_type type;
    bool keyframe;
    int64_t dts_usec;
    int64_t sys_dts_usec;
    int priority;
    int drop_priority;
    size_t track_idx;
    rir_encoder_t *encoder;
};

/* Timing of one packet: composition (cts), frame encode request (fer), its completion (ferc),
 * packet interleave (pir), all in nanoseconds of os_gettime_ns. */
struct encoder_packet_time
{
    int64_t pts;
    uint64_t cts;
    uint64_t fer;
    uint64_t ferc;
    uint64_t pir;
};

struct encoder_frame
{
    uint8_t *data[MAX_AV_PLANES];
    uint32_t linesize[MAX_AV_PLANES];
    uint32_t frames;
    int64_t pts;
};

struct audio_convert_info
{
    uint32_t samples_per_sec;
    enum audio_format format;
    enum speaker_layout speakers;
    bool allow_clipping;
};

struct video_scale_info
{
    enum video_format format;
    uint32_t width;
    uint32_t height;
    enum video_range_type range;
    enum video_colorspace colorspace;
};

/* An encoder type. Each callback's comment says which thread calls it and who owns what it is handed.
 * "Data" is what create returned; settings handed to a callback are the encoder's own and stay its. */
struct rir_encoder_info
{
    const char *id;
    enum rir_encoder_type type;
    const char *codec;
    /* Any thread; the text stays the type's. */
    const char *(*get_name)(void *type_data);
    /* The thread starting the first output that uses the encoder; the data returned is the type's until destroy. */
    void *(*create)(rir_data_t *settings, rir_encoder_t *encoder);
    /* The thread stopping the last output that uses the encoder, or of the last rir_encoder_release. */
    void (*destroy)(void *data);
    /* The encoder's own thread; the frame is lent (null: flush); the packet's data stays the encoder's. */
    bool (*encode)(void *data, struct encoder_frame *frame, struct encoder_packet *packet, bool *received_packet);
    /* The render thread and the outputs' writer threads, while the encoder runs. */
    size_t (*get_frame_size)(void *data);
    /* The creating or asking thread; fills the settings it is handed. */
    void (*get_defaults)(rir_data_t *settings);
    /* The asking thread; the caller destroys the properties. */
    rir_properties_t *(*get_properties)(void *data);
    /* The thread of rir_encoder_update, while the encoder runs. */
    bool (*update)(void *data, rir_data_t *settings);
    /* Any thread; the bytes stay the encoder's. */
    bool (*get_extra_data)(void *data, uint8_t **extra_data, size_t *size);
    /* Not called by this core. */
    bool (*get_sei_data)(void *data, uint8_t **sei_data, size_t *size);
    /* The render thread and the outputs' writer threads, while the encoder runs; fills the info it is handed. */
    void (*get_audio_info)(void *data, struct audio_convert_info *info);
    /* The render thread, once a frame, while the encoder runs; fills the info it is handed. */
    void (*get_video_info)(void *data, struct video_scale_info *info);
    /* The type's own, handed to get_name. */
    void *type_data;
    /* Not called by this core: the type data lives as long as the process. */
    void (*free_type_data)(void *type_data);
    uint32_t caps;
};

EXPORT void rir_register_encoder_s(const struct rir_encoder_info *info, size_t size);
#define rir_register_encoder(info) rir_register_encoder_s(info, sizeof(struct rir_encoder_info))

EXPORT rir_encoder_t *rir_video_encoder_create(const char *id, const char *name, rir_data_t *settings,
                                               rir_data_t *hotkey_data);
EXPORT rir_encoder_t *rir_audio_encoder_create(const char *id, const char *name, rir_data_t *settings, size_t mixer_idx,
                                               rir_data_t *hotkey_data);
EXPORT void rir_encoder_release(rir_encoder_t *encoder);
EXPORT rir_encoder_t *rir_encoder_get_ref(rir_encoder_t *encoder);
EXPORT void rir_encoder_set_name(rir_encoder_t *encoder, const char *name);
EXPORT const char *rir_encoder_get_name(const rir_encoder_t *encoder);
EXPORT const char *rir_encoder_get_id(const rir_encoder_t *encoder);
EXPORT enum rir_encoder_type rir_encoder_get_type(const rir_encoder_t *encoder);
EXPORT const char *rir_encoder_get_codec(const rir_encoder_t *encoder);
EXPORT void rir_encoder_update(rir_encoder_t *encoder, rir_data_t *settings);
EXPORT rir_data_t *rir_encoder_get_settings(const rir_encoder_t *encoder);
EXPORT rir_data_t *rir_encoder_get_defaults(const rir_encoder_t *encoder);
EXPORT rir_data_t *rir_encoder_defaults(const char *id);
EXPORT rir_properties_t *rir_encoder_properties(const rir_encoder_t *encoder);
EXPORT void rir_encoder_set_video(rir_encoder_t *encoder, video_t *video);
EXPORT void rir_encoder_set_audio(rir_encoder_t *encoder, audio_t *audio);
EXPORT video_t *rir_encoder_video(const rir_encoder_t *encoder);
EXPORT audio_t *rir_encoder_audio(const rir_encoder_t *encoder);
EXPORT bool rir_encoder_active(const rir_encoder_t *encoder);
EXPORT uint32_t rir_encoder_get_width(const rir_encoder_t *encoder);
EXPORT uint32_t rir_encoder_get_height(const rir_encoder_t *encoder);
EXPORT uint32_t rir_encoder_get_sample_rate(const rir_encoder_t *encoder);
EXPORT uint32_t rir_encoder_get_encoded_frames(const rir_encoder_t *encoder);
EXPORT void rir_encoder_set_scaled_size(rir_encoder_t *encoder, uint32_t width, uint32_t height);
EXPORT void rir_encoder_set_gpu_scale_type(rir_encoder_t *encoder, enum rir_scale_type gpu_scale_type);
EXPORT void rir_encoder_set_preferred_video_format(rir_encoder_t *encoder, enum video_format format);
EXPORT enum video_format rir_encoder_get_preferred_video_format(const rir_encoder_t *encoder);
EXPORT bool rir_encoder_set_frame_rate_divisor(rir_encoder_t *encoder, uint32_t divisor);
EXPORT void rir_encoder_set_request_keyframe(rir_encoder_t *encoder, bool request);
EXPORT bool rir_encoder_get_extra_data(const rir_encoder_t *encoder, uint8_t **extra_data, size_t *size);
EXPORT void rir_encoder_packet_ref(struct encoder_packet *dst, struct encoder_packet *src);
EXPORT void rir_encoder_packet_release(struct encoder_packet *packet);

EXPORT rir_encoder_group_t *rir_encoder_group_create(void);
EXPORT bool rir_encoder_set_group(rir_encoder_t *encoder, rir_encoder_group_t *group);
EXPORT void rir_encoder_group_destroy(rir_encoder_group_t *group);

/* Types. */
EXPORT bool rir_enum_encoder_types(size_t idx, const char **id);
EXPORT const char *rir_get_encoder_codec(const char *id);
EXPORT enum rir_encoder_type rir_get_encoder_type(const char *id);
EXPORT uint32_t rir_get_encoder_caps(const char *id);
EXPORT rir_properties_t *rir_get_encoder_properties(const char *id);
EXPORT const char *rir_encoder_get_display_name(const char *id);

RIR_C_END
