// Neutral answers for the rir-audio interface until its engine is in place.
#include "rir-audio.h"

#include <cmath>
#include <cstring>

bool rir_reset_audio(const struct rir_audio_info *oai)
{
    return {};
}

bool rir_reset_audio2(const struct rir_audio_info2 *oai)
{
    return {};
}

bool rir_get_audio_info(struct rir_audio_info *oai)
{
    if (oai)
        std::memset(oai, 0, sizeof(*oai));
    return {};
}

audio_t *rir_get_audio(void)
{
    return nullptr;
}

size_t audio_output_get_channels(const audio_t *audio)
{
    return {};
}

uint32_t audio_output_get_sample_rate(const audio_t *audio)
{
    return {};
}

const struct audio_output_info *audio_output_get_info(const audio_t *audio)
{
    return nullptr;
}

bool audio_output_active(const audio_t *audio)
{
    return {};
}

float rir_db_to_mul(float db)
{
    return std::isfinite(db) ? std::pow(10.0f, db / 20.0f) : 0.0f;
}

float rir_mul_to_db(float mul)
{
    return mul > 0.0f ? 20.0f * std::log10(mul) : -INFINITY;
}

rir_fader_t *rir_fader_create(enum rir_fader_type type)
{
    return nullptr;
}

void rir_fader_destroy(rir_fader_t *fader) {}

bool rir_fader_set_db(rir_fader_t *fader, const float db)
{
    return {};
}

float rir_fader_get_db(rir_fader_t *fader)
{
    return {};
}

bool rir_fader_set_deflection(rir_fader_t *fader, const float def)
{
    return {};
}

float rir_fader_get_deflection(rir_fader_t *fader)
{
    return {};
}

bool rir_fader_set_mul(rir_fader_t *fader, const float mul)
{
    return {};
}

float rir_fader_get_mul(rir_fader_t *fader)
{
    return {};
}

bool rir_fader_attach_source(rir_fader_t *fader, rir_source_t *source)
{
    return {};
}

void rir_fader_detach_source(rir_fader_t *fader) {}

void rir_fader_add_callback(rir_fader_t *fader, rir_fader_changed_t callback, void *param) {}

void rir_fader_remove_callback(rir_fader_t *fader, rir_fader_changed_t callback, void *param) {}

rir_volmeter_t *rir_volmeter_create(enum rir_fader_type type)
{
    return nullptr;
}

void rir_volmeter_destroy(rir_volmeter_t *volmeter) {}

bool rir_volmeter_attach_source(rir_volmeter_t *volmeter, rir_source_t *source)
{
    return {};
}

void rir_volmeter_detach_source(rir_volmeter_t *volmeter) {}

void rir_volmeter_set_update_interval(rir_volmeter_t *volmeter, const unsigned int ms) {}

unsigned int rir_volmeter_get_update_interval(rir_volmeter_t *volmeter)
{
    return {};
}

void rir_volmeter_set_peak_meter_type(rir_volmeter_t *volmeter, enum rir_peak_meter_type peak_meter_type) {}

int rir_volmeter_get_nr_channels(rir_volmeter_t *volmeter)
{
    return {};
}

void rir_volmeter_add_callback(rir_volmeter_t *volmeter, rir_volmeter_updated_t callback, void *param) {}

void rir_volmeter_remove_callback(rir_volmeter_t *volmeter, rir_volmeter_updated_t callback, void *param) {}

bool rir_audio_monitoring_available(void)
{
    return {};
}

void rir_enum_audio_monitoring_devices(rir_enum_audio_device_cb cb, void *data) {}

bool rir_set_audio_monitoring_device(const char *name, const char *id)
{
    return {};
}

void rir_get_audio_monitoring_device(const char **name, const char **id)
{
    if (name)
        *name = nullptr;
    if (id)
        *id = nullptr;
}
