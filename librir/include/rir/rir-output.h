/* Outputs: streams, recordings, replay buffer; their signals, statistics and packet callbacks. */
#pragma once

#include "rir-defs.h"
#include "rir-encoder.h"

RIR_C_BEGIN

#define MAX_OUTPUT_AUDIO_ENCODERS 6
#define MAX_OUTPUT_VIDEO_ENCODERS 10

/* Output type flags. */
#define RIR_OUTPUT_VIDEO (1 << 0)
#define RIR_OUTPUT_AUDIO (1 << 1)
#define RIR_OUTPUT_AV (RIR_OUTPUT_VIDEO | RIR_OUTPUT_AUDIO)
#define RIR_OUTPUT_ENCODED (1 << 2)
#define RIR_OUTPUT_SERVICE (1 << 3)
#define RIR_OUTPUT_MULTI_TRACK (1 << 4)
#define RIR_OUTPUT_CAN_PAUSE (1 << 5)

/* rir_output_set_delay flags: packets held back survive a reconnect. */
#define RIR_OUTPUT_DELAY_PRESERVE (1 << 0)

/* "stop" codes. */
#define RIR_OUTPUT_SUCCESS 0
#define RIR_OUTPUT_BAD_PATH -1
#define RIR_OUTPUT_CONNECT_FAILED -2
#define RIR_OUTPUT_INVALID_STREAM -3
#define RIR_OUTPUT_ERROR -4
#define RIR_OUTPUT_DISCONNECTED -5
#define RIR_OUTPUT_UNSUPPORTED -6
#define RIR_OUTPUT_NO_SPACE -7
#define RIR_OUTPUT_ENCODE_ERROR -8
#define RIR_OUTPUT_HDR_DISABLED -9

/* Output timing statistics, in nanoseconds. */
struct vex_statistics_dump
{
    int64_t encoderAvgTs;
    int64_t interleaveAvgTs;
    int64_t encodingEndTs;
    int64_t rtmpSendAvgTs;
    int64_t totalAvgTs;
};
typedef struct vex_statistics_dump vex_statistics_dump;

struct rir_video_data
{
    uint8_t *data[MAX_AV_PLANES];
    uint32_t linesize[MAX_AV_PLANES];
    uint64_t timestamp;
};

/* An output type. Each callback's comment says which thread calls it and who owns what it is handed.
 * "Data" is what create returned; settings handed to a callback are the output's own and stay its. */
struct rir_output_info
{
    const char *id;
    uint32_t flags;
    /* Any thread; the text stays the type's. */
    const char *(*get_name)(void *type_data);
    /* The thread of rir_output_create; the data returned is the type's until destroy. */
    void *(*create)(rir_data_t *settings, rir_output_t *output);
    /* The thread of the last rir_output_release; frees what create returned. */
    void (*destroy)(void *data);
    /* The thread of rir_output_start; false refuses the start (with the last error set). */
    bool (*start)(void *data);
    /* The thread of rir_output_stop or rir_output_force_stop, or the core's when the output fails.
     * ts 0: stop at once (forced); otherwise a normal stop at that time, which may send what is held back. */
    void (*stop)(void *data, uint64_t ts);
    /* Not called by this core. */
    void (*raw_video)(void *data, struct rir_video_data *frame);
    /* Not called by this core. */
    void (*raw_audio)(void *data, struct audio_data *frames);
    /* The encoder's thread; the packet is lent for the call (rir_encoder_packet_ref keeps it). */
    void (*encoded_packet)(void *data, struct encoder_packet *packet);
    /* The thread of rir_output_update. */
    void (*update)(void *data, rir_data_t *settings);
    /* The creating or asking thread; fills the settings it is handed. */
    void (*get_defaults)(rir_data_t *settings);
    /* The asking thread (data is null when asked for the type); the caller destroys the properties. */
    rir_properties_t *(*get_properties)(void *data);
    /* Any thread, while the output exists. */
    uint64_t (*get_total_bytes)(void *data);
    /* Any thread, while the output exists. */
    int (*get_dropped_frames)(void *data);
    /* The type's own, handed to get_name. */
    void *type_data;
    /* Not called by this core: the type data lives as long as the process. */
    void (*free_type_data)(void *type_data);
    /* Any thread, while the output exists. */
    float (*get_congestion)(void *data);
    /* Any thread, while the output exists. */
    int (*get_connect_time_ms)(void *data);
    const char *encoded_video_codecs;
    const char *encoded_audio_codecs;
    /* Not called by this core. */
    void (*raw_audio2)(void *data, size_t idx, struct audio_data *frames);
    const char *protocols;
};

typedef void (*rir_encoded_packet_cb)(rir_output_t *output, struct encoder_packet *packet,
                                      struct encoder_packet_time *packet_time, void *param);

EXPORT void rir_register_output_s(const struct rir_output_info *info, size_t size);
#define rir_register_output(info) rir_register_output_s(info, sizeof(struct rir_output_info))

/* Life cycle. */
EXPORT rir_output_t *rir_output_create(const char *id, const char *name, rir_data_t *settings, rir_data_t *hotkey_data);
EXPORT void rir_output_addref(rir_output_t *output);
EXPORT void rir_output_release(rir_output_t *output);
EXPORT rir_output_t *rir_output_get_ref(rir_output_t *output);
EXPORT rir_weak_output_t *rir_output_get_weak_output(rir_output_t *output);
EXPORT rir_output_t *rir_weak_output_get_output(rir_weak_output_t *weak);
EXPORT void rir_weak_output_addref(rir_weak_output_t *weak);
EXPORT void rir_weak_output_release(rir_weak_output_t *weak);
EXPORT const char *rir_output_get_name(const rir_output_t *output);
EXPORT const char *rir_output_get_id(const rir_output_t *output);
EXPORT void rir_output_update(rir_output_t *output, rir_data_t *settings);
EXPORT rir_data_t *rir_output_get_settings(const rir_output_t *output);
EXPORT rir_properties_t *rir_output_properties(const rir_output_t *output);
EXPORT uint32_t rir_output_get_flags(const rir_output_t *output);

/* Running. */
EXPORT bool rir_output_start(rir_output_t *output);
EXPORT void rir_output_stop(rir_output_t *output);
EXPORT void rir_output_force_stop(rir_output_t *output);
EXPORT bool rir_output_active(const rir_output_t *output);
EXPORT bool rir_output_reconnecting(const rir_output_t *output);
EXPORT bool rir_output_can_pause(const rir_output_t *output);
EXPORT bool rir_output_pause(rir_output_t *output, bool pause);
EXPORT bool rir_output_paused(const rir_output_t *output);
EXPORT const char *rir_output_get_last_error(rir_output_t *output);
EXPORT void rir_output_set_last_error(rir_output_t *output, const char *message);

/* Wiring. */
EXPORT void rir_output_set_media(rir_output_t *output, video_t *video, audio_t *audio);
EXPORT video_t *rir_output_video(const rir_output_t *output);
EXPORT audio_t *rir_output_audio(const rir_output_t *output);
EXPORT void rir_output_set_mixer(rir_output_t *output, size_t mixer_idx);
EXPORT size_t rir_output_get_mixer(const rir_output_t *output);
EXPORT void rir_output_set_mixers(rir_output_t *output, size_t mixers);
EXPORT size_t rir_output_get_mixers(const rir_output_t *output);
EXPORT void rir_output_set_video_encoder(rir_output_t *output, rir_encoder_t *encoder);
EXPORT void rir_output_set_video_encoder2(rir_output_t *output, rir_encoder_t *encoder, size_t idx);
EXPORT void rir_output_set_audio_encoder(rir_output_t *output, rir_encoder_t *encoder, size_t idx);
EXPORT rir_encoder_t *rir_output_get_video_encoder(const rir_output_t *output);
EXPORT rir_encoder_t *rir_output_get_video_encoder2(const rir_output_t *output, size_t idx);
EXPORT rir_encoder_t *rir_output_get_audio_encoder(const rir_output_t *output, size_t idx);
EXPORT void rir_output_set_service(rir_output_t *output, rir_service_t *service);
EXPORT rir_service_t *rir_output_get_service(const rir_output_t *output);
EXPORT void rir_output_set_delay(rir_output_t *output, uint32_t delay_sec, uint32_t flags);
EXPORT uint32_t rir_output_get_delay(const rir_output_t *output);
EXPORT uint32_t rir_output_get_active_delay(const rir_output_t *output);
EXPORT void rir_output_set_reconnect_settings(rir_output_t *output, int retry_count, int retry_sec);
EXPORT void rir_output_add_packet_callback(rir_output_t *output, rir_encoded_packet_cb packet_cb, void *param);
EXPORT void rir_output_remove_packet_callback(rir_output_t *output, rir_encoded_packet_cb packet_cb, void *param);

/* Signals, procedures and statistics. */
EXPORT signal_handler_t *rir_output_get_signal_handler(const rir_output_t *output);
EXPORT proc_handler_t *rir_output_get_proc_handler(const rir_output_t *output);
EXPORT uint64_t rir_output_get_total_bytes(const rir_output_t *output);
EXPORT int rir_output_get_frames_dropped(const rir_output_t *output);
EXPORT int rir_output_get_total_frames(const rir_output_t *output);
EXPORT float rir_output_get_congestion(rir_output_t *output);
EXPORT int rir_output_get_connect_time_ms(rir_output_t *output);

/* Types. */
EXPORT bool rir_enum_output_types(size_t idx, const char **id);
EXPORT bool rir_enum_output_types_with_protocol(const char *protocol, void *data,
                                                bool (*enum_cb)(void *data, const char *id));
EXPORT bool rir_is_output_protocol_registered(const char *protocol);
EXPORT uint32_t rir_get_output_flags(const char *id);
EXPORT rir_properties_t *rir_get_output_properties(const char *id);
EXPORT rir_data_t *rir_output_defaults(const char *id);
EXPORT const char *rir_get_output_supported_video_codecs(const char *id);
EXPORT const char *rir_get_output_supported_audio_codecs(const char *id);

/* Product additions. */
EXPORT void rir_output_set_orbin_vudizara(rir_output_t *output, bool active);
EXPORT bool rir_output_get_orbin_vudizara(const rir_output_t *output);
EXPORT void vex_update_stream_frames(int total_frames, int dropped_frames);
EXPORT bool vex_statistics_get_dump(rir_output_t *output, struct vex_statistics_dump *dump);
EXPORT int64_t vex_output_avg_send_time_ms(rir_output_t *output);
/* Marks an output made by the main window's output handlers: the two calls
 * below count and name only the other active outputs. */
EXPORT void vex_output_set_main_handler(rir_output_t *output, bool owned);
EXPORT int vex_get_active_output_count(void);
EXPORT const char *vex_get_active_output_name(int idx);

RIR_C_END
