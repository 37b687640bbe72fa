// "noise_suppress_filter" and "noise_suppress_filter_rnnoise": the Speex preprocessor's noise
// suppression per channel down to "suppress_level" dB, in 10 ms frames (10 ms of latency).
// No RNNoise library is packaged here, so the RNNoise type uses the same suppressor.
#include "audio-filter.h"

#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"

#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <string>

namespace vex::audio_filters {
namespace {

// Blocks come in at any length, but the preprocessor takes fixed frames of 16-bit samples. Samples
// therefore queue in "in", go through pcm one frame at a time, and wait in "out" until a block
// collects them. The states are raw pointers owned by this object.
struct NoiseSuppress
{
    std::mutex mutex;
    int suppress_db = -30;
    // Tells prepare that the preprocessors don't have the present level yet. It starts true so
    // that the first ones get it.
    bool changed = true;
    uint32_t rate = 0;
    // Samples per channel in 10 ms, set by prepare from the rate.
    size_t frame = 0;
    std::vector<SpeexPreprocessState *> states;
    std::vector<std::deque<float>> in, out;
    std::vector<spx_int16_t> pcm;
    // A member and not a local, because process returns what this buffer hands out.
    PlanarBuffer buffer;

    explicit NoiseSuppress(rir_source_t *) {}
    ~NoiseSuppress() { reset(); }

    // The vector holds plain pointers, so each state is destroyed before the list is cleared. The
    // queued samples go as well. The fields rate and frame are left as they are, and prepare sets
    // them again.
    void reset()
    {
        for (SpeexPreprocessState *s : states)
            speex_preprocess_state_destroy(s);
        states.clear();
        in.clear();
        out.clear();
    }

    static void defaults(rir_data_t *s)
    {
        rir_data_set_default_int(s, "suppress_level", -30);
        rir_data_set_default_string(s, "method", "speex");
    }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        rir_property_t *method = rir_properties_add_list(props, "method", rir_module_text("NoiseSuppress.Method"),
                                                         RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
        rir_property_list_add_string(method, rir_module_text("NoiseSuppress.Method.Speex"), "speex");
        rir_property_list_add_string(method, rir_module_text("NoiseSuppress.Method.RNNoise"), "rnnoise");
        rir_property_t *level = rir_properties_add_int_slider(
            props, "suppress_level", rir_module_text("NoiseSuppress.SuppressLevel"), -60, 0, 1);
        rir_property_int_set_suffix(level, " dB");
        return props;
    }
    void update(rir_data_t *s)
    {
        const int level = int(std::clamp<long long>(rir_data_get_int(s, "suppress_level"), -60, 0));
        std::lock_guard lock(mutex);
        // Only the flag is raised here. The preprocessors are spoken to in prepare, on the next
        // block, and may not even exist yet.
        if (level != suppress_db)
            changed = true;
        suppress_db = level;
    }

    // (Re)makes one preprocessor per channel for the mixer's layout; the output starts one
    // frame of silence ahead so that every block comes out at its own length.
    void prepare(size_t channels, uint32_t mixer)
    {
        // The first block always lands here, since rate starts at 0. A later change of layout
        // drops the samples still queued, as they belong to the old rate or channels.
        if (states.size() != channels || rate != mixer) {
            reset();
            rate = mixer;
            // 48000 Hz gives 480 samples and 44100 Hz gives 441.
            frame = rate / 100;
            for (size_t c = 0; c < channels; ++c)
                states.push_back(speex_preprocess_state_init(int(frame), int(rate)));
            in.assign(channels, {});
            // After each block, in and out together hold exactly one frame per channel, so out
            // can't run short. At 480 samples a frame, a block of 1024 turns two frames into 960
            // samples; with the 480 of silence there are 1440, of which 1024 leave and 416 stay,
            // while 64 wait in "in".
            out.assign(channels, std::deque<float>(frame, 0.0f));
            pcm.resize(frame);
            // New preprocessors know nothing of the settings, even if the level is the same as
            // before.
            changed = true;
        }
        if (changed) {
            for (SpeexPreprocessState *s : states) {
                int on = 1;
                int level = suppress_db;
                // Speex takes the values by pointer to int, hence the local variables.
                speex_preprocess_ctl(s, SPEEX_PREPROCESS_SET_DENOISE, &on);
                speex_preprocess_ctl(s, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &level);
            }
            changed = false;
        }
    }

    rir_audio_data *process(rir_audio_data *audio)
    {
        std::lock_guard lock(mutex);
        const size_t channels = std::min<size_t>(mixer_channels(), MAX_AV_PLANES);
        prepare(channels, mixer_rate());
        buffer.planes.resize(channels);
        for (size_t c = 0; c < channels; ++c) {
            const float *src = reinterpret_cast<const float *>(audio->data[c]);
            // A channel without data is fed silence. If it were skipped, its queues would fall out
            // of step with the other channels.
            if (src)
                in[c].insert(in[c].end(), src, src + audio->frames);
            else
                in[c].insert(in[c].end(), audio->frames, 0.0f);
            while (in[c].size() >= frame) {
                // The clamp comes before the conversion, as a sample beyond full scale wouldn't
                // fit in 16 bits. 1.0 becomes 32767 and -1.0 becomes -32767.
                for (size_t i = 0; i < frame; ++i)
                    pcm[i] = spx_int16_t(std::lround(std::clamp(in[c][i], -1.0f, 1.0f) * 32767.0f));
                in[c].erase(in[c].begin(), in[c].begin() + std::ptrdiff_t(frame));
                // Works in place: pcm holds the cleaned frame afterwards.
                speex_preprocess_run(states[c], pcm.data());
                for (size_t i = 0; i < frame; ++i)
                    out[c].push_back(float(pcm[i]) / 32768.0f);
            }
            const size_t n = std::min<size_t>(audio->frames, out[c].size());
            buffer.planes[c].assign(out[c].begin(), out[c].begin() + std::ptrdiff_t(n));
            // Keeps the plane at the block's length, which the result below announces, even if the
            // queue had fewer samples.
            buffer.planes[c].resize(audio->frames, 0.0f);
            out[c].erase(out[c].begin(), out[c].begin() + std::ptrdiff_t(n));
        }
        return buffer.result(audio->frames, audio->timestamp);
    }
};

// The RNNoise type: the same suppressor, with its own method in the settings.
struct NoiseSuppressRNNoise : NoiseSuppress
{
    using NoiseSuppress::NoiseSuppress;
    static void defaults(rir_data_t *s)
    {
        // The base defaults come first, because they set "method" to "speex" and the next line has
        // to replace that.
        NoiseSuppress::defaults(s);
        rir_data_set_default_string(s, "method", "rnnoise");
    }
};

} // namespace

void register_noise_suppress_filters()
{
    register_filter<NoiseSuppress>("noise_suppress_filter", "NoiseSuppress");
    register_filter<NoiseSuppressRNNoise>("noise_suppress_filter_rnnoise", "NoiseSuppressRNNoise");
}

} // namespace vex::audio_filters
