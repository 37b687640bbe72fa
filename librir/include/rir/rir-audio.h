/* Audio settings, the audio pipeline handle, volume meters, faders and monitoring. */
#pragma once

#include "rir-defs.h"
#include "rir-video.h"

RIR_C_BEGIN

#define MAX_AUDIO_MIXES 6
#define MAX_AUDIO_CHANNELS 8
#define AUDIO_OUTPUT_FRAMES 1024

enum audio_format {
    AUDIO_FORMAT_UNKNOWN = 0,
    AUDIO_FORMAT_U8BIT = 1,
    AUDIO_FORMAT_16BIT = 2,
    AUDIO_FORMAT_32BIT = 3,
    AUDIO_FORMAT_FLOAT = 4,
    AUDIO_FORMAT_U8BIT_PLANAR = 5,
    AUDIO_FORMAT_16BIT_PLANAR = 6,
    AUDIO_FORMAT_32BIT_PLANAR = 7,
    AUDIO_FORMAT_FLOAT_PLANAR = 8,
};

enum speaker_layout {
    SPEAKERS_UNKNOWN = 0,
    SPEAKERS_MONO = 1,
    SPEAKERS_STEREO = 2,
    SPEAKERS_2POINT1 = 3,
    SPEAKERS_4POINT0 = 4,
    SPEAKERS_4POINT1 = 5,
    SPEAKERS_5POINT1 = 6,
    SPEAKERS_7POINT1 = 8,
};

struct rir_audio_info
{
    uint32_t samples_per_sec;
    enum speaker_layout speakers;
};

struct rir_audio_info2
{
    uint32_t samples_per_sec;
    enum speaker_layout speakers;
    uint32_t max_buffering_ms;
    bool fixed_buffering;
};

struct audio_data
{
    uint8_t *data[MAX_AV_PLANES];
    uint32_t frames;
    uint64_t timestamp;
};

typedef bool (*audio_input_callback_t)(void *param, uint64_t start_ts, uint64_t end_ts, uint64_t *new_ts,
                                       uint32_t active_mixers, struct audio_data *mixes);

struct audio_output_info
{
    const char *name;
    uint32_t samples_per_sec;
    enum audio_format format;
    enum speaker_layout speakers;
    audio_input_callback_t input_callback;
    void *input_param;
};

/* Audio handed to the core by a source. */
struct rir_source_audio
{
    const uint8_t *data[MAX_AV_PLANES];
    uint32_t frames;
    enum speaker_layout speakers;
    enum audio_format format;
    uint32_t samples_per_sec;
    uint64_t timestamp;
};

EXPORT bool rir_reset_audio(const struct rir_audio_info *oai);
EXPORT bool rir_reset_audio2(const struct rir_audio_info2 *oai);
EXPORT bool rir_get_audio_info(struct rir_audio_info *oai);
EXPORT audio_t *rir_get_audio(void);

EXPORT size_t audio_output_get_channels(const audio_t *audio);
EXPORT uint32_t audio_output_get_sample_rate(const audio_t *audio);
EXPORT const struct audio_output_info *audio_output_get_info(const audio_t *audio);
EXPORT bool audio_output_active(const audio_t *audio);

/* Receives one mixed track each audio tick: float planar, audio_output_get_channels planes, on the audio thread. */
typedef void (*audio_output_callback_t)(void *param, size_t mix_idx, struct audio_data *data);
EXPORT bool audio_output_connect(audio_t *audio, size_t mix_idx, audio_output_callback_t callback, void *param);
EXPORT void audio_output_disconnect(audio_t *audio, size_t mix_idx, audio_output_callback_t callback, void *param);

/* Levels. */
EXPORT float rir_db_to_mul(float db);
EXPORT float rir_mul_to_db(float mul);

enum rir_fader_type {
    RIR_FADER_CUBIC = 0,
    RIR_FADER_IEC = 1,
    RIR_FADER_LOG = 2,
};

enum rir_peak_meter_type {
    SAMPLE_PEAK_METER = 0,
    TRUE_PEAK_METER = 1,
};

typedef void (*rir_fader_changed_t)(void *param, float db);
typedef void (*rir_volmeter_updated_t)(void *param, const float magnitude[MAX_AUDIO_CHANNELS],
                                       const float peak[MAX_AUDIO_CHANNELS],
                                       const float input_peak[MAX_AUDIO_CHANNELS]);

EXPORT rir_fader_t *rir_fader_create(enum rir_fader_type type);
EXPORT void rir_fader_destroy(rir_fader_t *fader);
EXPORT bool rir_fader_set_db(rir_fader_t *fader, const float db);
EXPORT float rir_fader_get_db(rir_fader_t *fader);
EXPORT bool rir_fader_set_deflection(rir_fader_t *fader, const float def);
EXPORT float rir_fader_get_deflection(rir_fader_t *fader);
EXPORT bool rir_fader_set_mul(rir_fader_t *fader, const float mul);
EXPORT float rir_fader_get_mul(rir_fader_t *fader);
EXPORT bool rir_fader_attach_source(rir_fader_t *fader, rir_source_t *source);
EXPORT void rir_fader_detach_source(rir_fader_t *fader);
EXPORT void rir_fader_add_callback(rir_fader_t *fader, rir_fader_changed_t callback, void *param);
EXPORT void rir_fader_remove_callback(rir_fader_t *fader, rir_fader_changed_t callback, void *param);

EXPORT rir_volmeter_t *rir_volmeter_create(enum rir_fader_type type);
EXPORT void rir_volmeter_destroy(rir_volmeter_t *volmeter);
EXPORT bool rir_volmeter_attach_source(rir_volmeter_t *volmeter, rir_source_t *source);
EXPORT void rir_volmeter_detach_source(rir_volmeter_t *volmeter);
EXPORT void rir_volmeter_set_update_interval(rir_volmeter_t *volmeter, const unsigned int ms);
EXPORT unsigned int rir_volmeter_get_update_interval(rir_volmeter_t *volmeter);
EXPORT void rir_volmeter_set_peak_meter_type(rir_volmeter_t *volmeter, enum rir_peak_meter_type peak_meter_type);
EXPORT int rir_volmeter_get_nr_channels(rir_volmeter_t *volmeter);
EXPORT void rir_volmeter_add_callback(rir_volmeter_t *volmeter, rir_volmeter_updated_t callback, void *param);
EXPORT void rir_volmeter_remove_callback(rir_volmeter_t *volmeter, rir_volmeter_updated_t callback, void *param);

/* Monitoring. */
typedef bool (*rir_enum_audio_device_cb)(void *data, const char *name, const char *id);

EXPORT bool rir_audio_monitoring_available(void);
EXPORT void rir_enum_audio_monitoring_devices(rir_enum_audio_device_cb cb, void *data);
EXPORT bool rir_set_audio_monitoring_device(const char *name, const char *id);
EXPORT void rir_get_audio_monitoring_device(const char **name, const char **id);

RIR_C_END
