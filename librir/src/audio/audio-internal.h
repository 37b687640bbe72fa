#pragma once

// The audio engine's entry points for the rest of the core.

#include "rir/rir-audio.h"
#include "rir/rir-source.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vex::audio {

// Queues audio a source produced for the mixer (any format, rate and layout).
void push_source_audio(rir_source_t *source, const struct rir_source_audio *audio);

// Push-to-mute and push-to-talk key state, as the hotkeys report it.
void set_push_to_mute_pressed(rir_source_t *source, bool pressed);
void set_push_to_talk_pressed(rir_source_t *source, bool pressed);

// Levels of one source for one tick, handed to the meters (audio thread).
struct SourceLevels
{
    size_t channels = 0;
    float magnitude[MAX_AUDIO_CHANNELS];
    float peak[MAX_AUDIO_CHANNELS];
    float true_peak[MAX_AUDIO_CHANNELS];
    float input_peak[MAX_AUDIO_CHANNELS];
};
void volmeters_update(rir_source_t *source, const SourceLevels &levels);

// Hands one tick of monitored sound (planar float) to the monitoring device; dropped where no
// sound server answers.
void monitor_push(const std::vector<std::vector<float>> &planes, uint32_t rate);
// Stops the monitoring thread (at audio reset and shutdown).
void monitor_stop();
// Stops the audio thread (at shutdown); rir_reset_audio starts it again.
void shutdown_audio();

// Channel count of a speaker layout.
size_t speaker_channels(enum speaker_layout layout);

} // namespace vex::audio
