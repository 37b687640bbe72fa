// Sources: mute, volume, balance, sync offset, monitoring, mixers, push-to-mute/talk, and the audio
// sources put out to the mixer and to capture callbacks.
#include "source/source-internal.h"
#include "audio/audio-internal.h"

#include "rir/base.h"

using namespace vex::core;

namespace {

void signal_value(rir_source_t *source, const char *signal, const char *key, long long value)
{
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_int(&cd, key, value);
    signal_handler_signal(source->signals, signal, &cd);
    calldata_free(&cd);
}

void signal_bool(rir_source_t *source, const char *signal, const char *key, bool value)
{
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_bool(&cd, key, value);
    signal_handler_signal(source->signals, signal, &cd);
    calldata_free(&cd);
}

void signal_float(rir_source_t *source, const char *signal, const char *key, double value)
{
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_float(&cd, key, value);
    signal_handler_signal(source->signals, signal, &cd);
    calldata_free(&cd);
}

} // namespace

extern "C" {

bool rir_source_muted(const rir_source_t *source)
{
    return source && source->muted.load();
}

void rir_source_set_muted(rir_source_t *source, bool muted)
{
    if (!source || source->muted.exchange(muted) == muted)
        return;
    signal_bool(source, "mute", "muted", muted);
}

float rir_source_get_volume(const rir_source_t *source)
{
    return source ? source->volume.load() : 0.0f;
}

void rir_source_set_volume(rir_source_t *source, float volume)
{
    if (!source || volume < 0.0f || volume != volume)
        return;
    source->volume.store(volume);
    signal_float(source, "volume", "volume", volume);
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_float(&cd, "volume", volume);
    if (!source->is_private)
        signal_handler_signal(rir_get_signal_handler(), "source_volume", &cd);
    calldata_free(&cd);
}

float rir_source_get_balance_value(const rir_source_t *source)
{
    return source ? source->balance.load() : 0.5f;
}

void rir_source_set_balance_value(rir_source_t *source, float balance)
{
    if (!source || balance != balance)
        return;
    balance = std::clamp(balance, 0.0f, 1.0f);
    source->balance.store(balance);
    signal_float(source, "audio_balance", "balance", balance);
}

int64_t rir_source_get_sync_offset(const rir_source_t *source)
{
    return source ? source->sync_offset.load() : 0;
}

void rir_source_set_sync_offset(rir_source_t *source, int64_t offset)
{
    if (!source)
        return;
    source->sync_offset.store(offset);
    signal_value(source, "audio_sync", "offset", offset);
}

enum rir_monitoring_type rir_source_get_monitoring_type(const rir_source_t *source)
{
    return source ? rir_monitoring_type(source->monitoring.load()) : RIR_MONITORING_TYPE_NONE;
}

void rir_source_set_monitoring_type(rir_source_t *source, enum rir_monitoring_type type)
{
    if (!source || source->monitoring.exchange(int(type)) == int(type))
        return;
    signal_value(source, "audio_monitoring", "type", type);
}

uint32_t rir_source_get_audio_mixers(const rir_source_t *source)
{
    if (!source || !(source->type->info.output_flags & RIR_SOURCE_AUDIO))
        return 0;
    return source->mixers.load();
}

void rir_source_set_audio_mixers(rir_source_t *source, uint32_t mixers)
{
    if (!source || !(source->type->info.output_flags & RIR_SOURCE_AUDIO))
        return;
    if (source->mixers.exchange(mixers) == mixers)
        return;
    signal_value(source, "audio_mixers", "mixers", mixers);
}

enum speaker_layout rir_source_get_speaker_layout(rir_source_t *source)
{
    return source && (source->type->info.output_flags & RIR_SOURCE_AUDIO) ? SPEAKERS_STEREO : SPEAKERS_UNKNOWN;
}

bool rir_source_audio_active(const rir_source_t *source)
{
    return source && (source->type->info.output_flags & RIR_SOURCE_AUDIO) && source->audio_active.load();
}

void rir_source_set_audio_active(rir_source_t *source, bool show)
{
    if (!source || source->audio_active.exchange(show) == show)
        return;
    source_signal(source, show ? "audio_activate" : "audio_deactivate",
                  show ? "source_audio_activate" : "source_audio_deactivate");
}

void rir_source_enable_push_to_mute(rir_source_t *source, bool enabled)
{
    if (!source || source->push_to_mute.exchange(enabled) == enabled)
        return;
    signal_bool(source, "push_to_mute_changed", "enabled", enabled);
}

bool rir_source_push_to_mute_enabled(rir_source_t *source)
{
    return source && source->push_to_mute.load();
}

uint64_t rir_source_get_push_to_mute_delay(rir_source_t *source)
{
    return source ? source->push_to_mute_delay.load() : 0;
}

void rir_source_set_push_to_mute_delay(rir_source_t *source, uint64_t delay)
{
    if (!source)
        return;
    source->push_to_mute_delay.store(delay);
    signal_value(source, "push_to_mute_delay", "delay", static_cast<long long>(delay));
}

void rir_source_enable_push_to_talk(rir_source_t *source, bool enabled)
{
    if (!source || source->push_to_talk.exchange(enabled) == enabled)
        return;
    signal_bool(source, "push_to_talk_changed", "enabled", enabled);
}

bool rir_source_push_to_talk_enabled(rir_source_t *source)
{
    return source && source->push_to_talk.load();
}

uint64_t rir_source_get_push_to_talk_delay(rir_source_t *source)
{
    return source ? source->push_to_talk_delay.load() : 0;
}

void rir_source_set_push_to_talk_delay(rir_source_t *source, uint64_t delay)
{
    if (!source)
        return;
    source->push_to_talk_delay.store(delay);
    signal_value(source, "push_to_talk_delay", "delay", static_cast<long long>(delay));
}

void rir_source_add_audio_capture_callback(rir_source_t *source, rir_source_audio_capture_t callback, void *param)
{
    if (!source || !callback)
        return;
    std::lock_guard lock(source->mutex);
    source->audio_captures.add(callback, param);
}

void rir_source_remove_audio_capture_callback(rir_source_t *source, rir_source_audio_capture_t callback, void *param)
{
    if (!source)
        return;
    std::lock_guard lock(source->mutex);
    source->audio_captures.remove(callback, param);
}

void rir_source_add_raw_audio_capture_callback(rir_source_t *source, rir_source_raw_audio_capture_t callback,
                                               void *param)
{
    if (!source || !callback)
        return;
    std::lock_guard lock(source->mutex);
    source->raw_audio_captures.add(callback, param);
}

void rir_source_remove_raw_audio_capture_callback(rir_source_t *source, rir_source_raw_audio_capture_t callback,
                                                  void *param)
{
    if (!source)
        return;
    std::lock_guard lock(source->mutex);
    source->raw_audio_captures.remove(callback, param);
}

void rir_source_output_audio(rir_source_t *source, const struct rir_source_audio *audio)
{
    if (!source || !audio)
        return;
    vex::audio::push_source_audio(source, audio);
    rir_audio_data data{};
    for (int i = 0; i < MAX_AV_PLANES; ++i)
        data.data[i] = const_cast<uint8_t *>(audio->data[i]);
    data.frames = audio->frames;
    data.timestamp = audio->timestamp;
    std::vector<vex::core::Callback<rir_source_audio_capture_t>> captures;
    std::vector<vex::core::Callback<rir_source_raw_audio_capture_t>> rawCaptures;
    {
        std::lock_guard lock(source->mutex);
        captures = source->audio_captures.snapshot();
        rawCaptures = source->raw_audio_captures.snapshot();
    }
    const bool muted = source->muted.load();
    for (const auto &c : captures)
        c.fn(c.param, source, &data, muted);
    for (const auto &c : rawCaptures)
        c.fn(c.param, source, audio, muted);
}

} // extern "C"
