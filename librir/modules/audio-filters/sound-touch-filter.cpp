// "sound_touch_filter": SoundTouch's pitch shift by "pitch" semitones with the tempo kept.
// The private-data command {"method": "set_default"} drops what it holds and returns to no
// shift. At no shift the audio passes unchanged.
#include "audio-filter.h"

#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace vex::audio_filters {
namespace {

// A null st means no shift is running. The mutex is held for the whole of process, because
// set_default may destroy the object that process is working with.
struct SoundTouchFilter
{
    std::mutex mutex;
    double pitch = 0.0;
    // True while st doesn't have the present pitch.
    bool changed = true;
    std::unique_ptr<soundtouch::SoundTouch> st;
    // The layout st was made for, compared with the mixer's on each shifted block.
    size_t channels = 0;
    uint32_t rate = 0;
    std::vector<float> interleaved;
    PlanarBuffer buffer;

    explicit SoundTouchFilter(rir_source_t *) {}
    static void defaults(rir_data_t *s) { rir_data_set_default_double(s, "pitch", 0.0); }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        rir_property_t *p =
            rir_properties_add_float_slider(props, "pitch", rir_module_text("SoundTouch.Pitch"), -12.0, 12.0, 0.1);
        rir_property_float_set_suffix(p, " st");
        return props;
    }
    void update(rir_data_t *s)
    {
        double v = rir_data_get_double(s, "pitch");
        // The check comes before the clamp, since NaN would pass through it and then differ from
        // itself in the comparison below, raising the flag on every update.
        v = std::isfinite(v) ? std::clamp(v, -12.0, 12.0) : 0.0;
        std::lock_guard lock(mutex);
        if (v != pitch)
            changed = true;
        pitch = v;
    }
    // Leaves the flag alone: without st, the next shifted block makes a new one and raises it
    // there.
    void set_default()
    {
        std::lock_guard lock(mutex);
        pitch = 0.0;
        st.reset();
    }
    rir_audio_data *process(rir_audio_data *audio)
    {
        std::lock_guard lock(mutex);
        // An exact comparison works here, as 0 is stored as such and not computed. Dropping st
        // also drops the samples inside it; otherwise old sound would come out when a shift is
        // chosen later.
        if (pitch == 0.0) {
            st.reset();
            return audio;
        }
        const size_t ch = std::min<size_t>(mixer_channels(), MAX_AV_PLANES);
        const uint32_t r = mixer_rate();
        // A changed channel count or rate gets a fresh object, because samples held inside the old
        // one have the old layout. Both values must be set before samples are put in.
        if (!st || ch != channels || r != rate) {
            st = std::make_unique<soundtouch::SoundTouch>();
            st->setChannels(unsigned(ch));
            st->setSampleRate(r);
            channels = ch;
            rate = r;
            // The new object starts without a shift, so the pitch has to be sent even if the
            // setting didn't change.
            changed = true;
        }
        if (changed) {
            st->setPitchSemiTones(pitch);
            changed = false;
        }
        // SoundTouch wants the channels interleaved. Filling with zeros first makes a channel
        // without data silent. With two channels, sample 2 of channel 1 goes to 2 * 2 + 1 = 5.
        interleaved.assign(size_t(audio->frames) * ch, 0.0f);
        for (size_t c = 0; c < ch; ++c) {
            const float *p = reinterpret_cast<const float *>(audio->data[c]);
            if (p)
                for (uint32_t i = 0; i < audio->frames; ++i)
                    interleaved[i * ch + c] = p[i];
        }
        st->putSamples(interleaved.data(), audio->frames);
        // SoundTouch collects input before it gives any out, so this can be 0 for the first blocks
        // and then differ from the input length. The count is per channel. The input has been
        // copied in by now, so the same vector can take the output.
        const uint32_t ready = st->numSamples();
        interleaved.assign(size_t(ready) * ch, 0.0f);
        const uint32_t got = ready ? st->receiveSamples(interleaved.data(), ready) : 0;
        buffer.planes.assign(ch, std::vector<float>(got));
        for (size_t c = 0; c < ch; ++c)
            for (uint32_t i = 0; i < got; ++i)
                buffer.planes[c][i] = interleaved[i * ch + c];
        // The length is what was received, not audio->frames, so a block may leave shorter or
        // longer than it came.
        return buffer.result(got, audio->timestamp);
    }
};

} // namespace

void register_sound_touch_filter()
{
    // The callbacks are filled in by hand because the private-data command needs a second
    // structure, registered next to the usual one.
    rir_source_info info = audio_filter_info("sound_touch_filter", "SoundTouch");
    info.create = [](rir_data_t *settings, rir_source_t *source) -> void * {
        auto *f = new SoundTouchFilter(source);
        // The settings are applied before the object is handed over, so the first block already
        // has the stored pitch.
        f->update(settings);
        return f;
    };
    info.destroy = [](void *data) { delete static_cast<SoundTouchFilter *>(data); };
    info.update = [](void *data, rir_data_t *settings) { static_cast<SoundTouchFilter *>(data)->update(settings); };
    info.get_defaults = SoundTouchFilter::defaults;
    info.get_properties = [](void *) { return SoundTouchFilter::properties(); };
    info.filter_audio = [](void *data, rir_audio_data *audio) {
        return static_cast<SoundTouchFilter *>(data)->process(audio);
    };
    vex_source_info ext{};
    ext.set_private_data = [](void *data, rir_data_t *params) {
        // Commands with another method are ignored.
        if (std::string(rir_data_get_string(params, "method")) == "set_default")
            static_cast<SoundTouchFilter *>(data)->set_default();
    };
    register_vex_source_info(&info, &ext);
    rir_register_source(&info);
}

} // namespace vex::audio_filters
