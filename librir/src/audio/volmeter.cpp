// Volume meters: levels of an attached source, once per audio tick on the audio thread.
#include "audio/audio-internal.h"
#include "util/callback-list.h"

#include "rir/calldata.h"
#include "rir/signal.h"

#include <algorithm>
#include <mutex>
#include <vector>

// Hands a source's levels to the callbacks of the meters attached to it. Meters join a global list
// on creation, and volmeters_update walks it, picks those paired with the given source and calls
// them with per-channel arrays. Where both locks are needed, g_meters_mutex is taken before the
// meter's own. The callbacks run with both held, and neither is recursive, so a callback must not
// call functions here that lock them. A destroy signal from the source detaches the meter.
struct rir_volmeter
{
    std::mutex mutex; // everything below, and the callbacks while they run
    rir_fader_type type = RIR_FADER_CUBIC;
    rir_source_t *source = nullptr;
    unsigned int update_ms = 50;
    rir_peak_meter_type peak_type = SAMPLE_PEAK_METER;
    int channels = 0;
    vex::core::CallbackList<rir_volmeter_updated_t> callbacks;
};

namespace {

std::mutex g_meters_mutex;
std::vector<rir_volmeter_t *> g_meters;

void source_destroyed(void *data, calldata_t *)
{
    rir_volmeter_detach_source(static_cast<rir_volmeter_t *>(data));
}

} // namespace

namespace vex::audio {

void volmeters_update(rir_source_t *source, const SourceLevels &levels)
{
    std::lock_guard all(g_meters_mutex);
    for (rir_volmeter_t *m : g_meters) {
        std::lock_guard lock(m->mutex);
        if (m->source != source)
            continue;
        m->channels = int(levels.channels);
        // The arrays have a fixed size, so levels.channels must not exceed MAX_AUDIO_CHANNELS.
        // Channels the source lacks keep a value near the lowest float: with 2 channels, entries
        // from index 2 up stay at -3.4e38.
        float magnitude[MAX_AUDIO_CHANNELS];
        float peak[MAX_AUDIO_CHANNELS];
        float input_peak[MAX_AUDIO_CHANNELS];
        std::fill(magnitude, magnitude + MAX_AUDIO_CHANNELS, -3.4e38f);
        std::fill(peak, peak + MAX_AUDIO_CHANNELS, -3.4e38f);
        std::fill(input_peak, input_peak + MAX_AUDIO_CHANNELS, -3.4e38f);
        for (size_t c = 0; c < levels.channels; ++c) {
            magnitude[c] = levels.magnitude[c];
            peak[c] = m->peak_type == TRUE_PEAK_METER ? levels.true_peak[c] : levels.peak[c];
            input_peak[c] = levels.input_peak[c];
        }
        for (const auto &cb : m->callbacks)
            cb.fn(cb.param, magnitude, peak, input_peak);
    }
}

} // namespace vex::audio

rir_volmeter_t *rir_volmeter_create(enum rir_fader_type type)
{
    auto *m = new rir_volmeter;
    m->type = type;
    std::lock_guard all(g_meters_mutex);
    g_meters.push_back(m);
    return m;
}

// The order matters: detaching removes the signal handler that holds this pointer, and erasing
// under g_meters_mutex waits for a running update to finish. After that the list no longer leads
// to the meter and it can be deleted.
void rir_volmeter_destroy(rir_volmeter_t *volmeter)
{
    if (!volmeter)
        return;
    rir_volmeter_detach_source(volmeter);
    {
        std::lock_guard all(g_meters_mutex);
        std::erase(g_meters, volmeter);
    }
    delete volmeter;
}

// Detaches first, so a meter follows one source at a time and its destroy handler is connected
// once. The channel count stays 0 until the next update for the new source.
bool rir_volmeter_attach_source(rir_volmeter_t *volmeter, rir_source_t *source)
{
    if (!volmeter || !source)
        return false;
    rir_volmeter_detach_source(volmeter);
    signal_handler_connect(rir_source_get_signal_handler(source), "destroy", source_destroyed, volmeter);
    std::lock_guard all(g_meters_mutex);
    std::lock_guard lock(volmeter->mutex);
    volmeter->source = source;
    volmeter->channels = 0;
    return true;
}

// Takes the pointer under the locks and disconnects after releasing them. A second call finds null
// and skips the disconnect.
void rir_volmeter_detach_source(rir_volmeter_t *volmeter)
{
    if (!volmeter)
        return;
    rir_source_t *source;
    {
        std::lock_guard all(g_meters_mutex);
        std::lock_guard lock(volmeter->mutex);
        source = volmeter->source;
        volmeter->source = nullptr;
        volmeter->channels = 0;
    }
    if (source)
        signal_handler_disconnect(rir_source_get_signal_handler(source), "destroy", source_destroyed, volmeter);
}

void rir_volmeter_set_update_interval(rir_volmeter_t *volmeter, const unsigned int ms)
{
    // An interval of zero is refused and the earlier one stays.
    if (!volmeter || ms == 0)
        return;
    std::lock_guard lock(volmeter->mutex);
    volmeter->update_ms = ms;
}

unsigned int rir_volmeter_get_update_interval(rir_volmeter_t *volmeter)
{
    if (!volmeter)
        return 0;
    std::lock_guard lock(volmeter->mutex);
    return volmeter->update_ms;
}

void rir_volmeter_set_peak_meter_type(rir_volmeter_t *volmeter, enum rir_peak_meter_type peak_meter_type)
{
    if (!volmeter)
        return;
    std::lock_guard lock(volmeter->mutex);
    volmeter->peak_type = peak_meter_type;
}

int rir_volmeter_get_nr_channels(rir_volmeter_t *volmeter)
{
    if (!volmeter)
        return 0;
    std::lock_guard lock(volmeter->mutex);
    return volmeter->channels;
}

void rir_volmeter_add_callback(rir_volmeter_t *volmeter, rir_volmeter_updated_t callback, void *param)
{
    if (!volmeter || !callback)
        return;
    std::lock_guard lock(volmeter->mutex);
    volmeter->callbacks.add(callback, param);
}

void rir_volmeter_remove_callback(rir_volmeter_t *volmeter, rir_volmeter_updated_t callback, void *param)
{
    if (!volmeter)
        return;
    std::lock_guard lock(volmeter->mutex);
    volmeter->callbacks.remove_all(callback, param);
}
