#pragma once

// Shared pieces of the audio filters. Filters see the mixer's planar float audio at its rate
// and layout; they run on the thread that delivers the source's audio.

#include "rir/rir-source-info.h"
#include "rir/rir-source.h"
#include "rir/rir-video.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vex::audio_filters {

// The mixer's channel count and rate (2 and 48000 before audio is set up).
size_t mixer_channels();
uint32_t mixer_rate();

float db_to_mul(double db);
double mul_to_db(float mul);

// Coefficient of a one-pole follower that moves 63 % of the way in ms milliseconds.
float time_coefficient(double ms, uint32_t rate);

// Planar float buffers a filter hands back when its output differs in length from its input.
struct PlanarBuffer
{
    std::vector<std::vector<float>> planes;
    rir_audio_data out{};

    // Points out at the planes with frames of audio.
    rir_audio_data *result(uint32_t frames, uint64_t timestamp);
};

// A filter's common fields in its rir_source_info (audio flag, name from the locale key).
rir_source_info audio_filter_info(const char *id, const char *name_key);

// Registers filter type F, which has:
//   static void defaults(rir_data_t *); static rir_properties_t *properties();
//   void update(rir_data_t *); rir_audio_data *process(rir_audio_data *);
// and a constructor taking the filter source.
template <class F>
void register_filter(const char *id, const char *name_key, uint32_t version = 0, const char *unversioned_id = nullptr)
{
    rir_source_info info = audio_filter_info(id, name_key);
    info.version = version;
    info.unversioned_id = unversioned_id;
    info.create = [](rir_data_t *settings, rir_source_t *source) -> void * {
        auto *f = new F(source);
        f->update(settings);
        return f;
    };
    info.destroy = [](void *data) { delete static_cast<F *>(data); };
    info.update = [](void *data, rir_data_t *settings) { static_cast<F *>(data)->update(settings); };
    info.get_defaults = F::defaults;
    info.get_properties = [](void *) { return F::properties(); };
    info.filter_audio = [](void *data, rir_audio_data *audio) { return static_cast<F *>(data)->process(audio); };
    // Filters of asynchronous video as well.
    if constexpr (requires(F f, rir_source_frame * frame) { f.process_video(frame); }) {
        info.output_flags |= RIR_SOURCE_ASYNC_VIDEO;
        info.filter_video = [](void *data, rir_source_frame *frame) {
            return static_cast<F *>(data)->process_video(frame);
        };
    }
    rir_register_source(&info);
}

void register_dynamics_filters();
void register_delay_filter();
void register_noise_suppress_filters();
void register_sound_touch_filter();
void register_vst_filter();

} // namespace vex::audio_filters
