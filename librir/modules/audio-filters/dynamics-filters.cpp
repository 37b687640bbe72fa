// Level filters: "gain_filter" ("db"), "invert_polarity_filter", "noise_gate_filter"
// ("open_threshold", "close_threshold", "attack_time", "hold_time", "release_time"),
// "compressor_filter" and "expander_filter" ("ratio", "threshold", "attack_time",
// "release_time", "output_gain"; the expander also "detector" RMS or peak and "presets"),
// and "limiter_filter" ("threshold" as the ceiling, "release_time").
#include "audio-filter.h"

#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

namespace vex::audio_filters {
namespace {

// NaN and infinity take the fallback, while finite values are clamped. The test has to come first,
// because std::clamp hands NaN back unchanged and it would then stay in the filter's state. With
// the range -30 to 30, 45 becomes 30, but infinity becomes the fallback and not 30.
double finite_or(double v, double lo, double hi, double fallback)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// Reads one channel's plane as 32-bit float samples. The pointer may be null for a channel without
// data, so callers test audio->data[c] before they index the result.
float *plane(rir_audio_data *audio, size_t c)
{
    return reinterpret_cast<float *>(audio->data[c]);
}

// Loudest channel of one frame.
float frame_peak(rir_audio_data *audio, size_t channels, uint32_t i)
{
    // Starting at zero makes a frame without planes read as silence. A NaN sample is passed over
    // too, because std::max keeps its first argument when the comparison fails. Samples of -0.5
    // and 0.3 give 0.5.
    float peak = 0.0f;
    for (size_t c = 0; c < channels; ++c)
        if (audio->data[c])
            peak = std::max(peak, std::fabs(plane(audio, c)[i]));
    return peak;
}

// One gain for the whole frame keeps the balance between channels. With a gain per channel, a loud
// sound on one side would shift the stereo image.
void scale_frame(rir_audio_data *audio, size_t channels, uint32_t i, float gain)
{
    for (size_t c = 0; c < channels; ++c)
        if (audio->data[c])
            plane(audio, c)[i] *= gain;
}

// The cap keeps the index c within MAX_AV_PLANES when audio->data is read, whatever channel count
// the mixer reports.
size_t channels_of()
{
    return std::min<size_t>(mixer_channels(), MAX_AV_PLANES);
}

struct Gain
{
    std::mutex mutex;
    // Linear multiplier, not dB; 1 leaves the audio as it is. Guarded by the mutex.
    float mul = 1.0f;

    explicit Gain(rir_source_t *) {}
    static void defaults(rir_data_t *s) { rir_data_set_default_double(s, "db", 0.0); }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        rir_property_t *p = rir_properties_add_float_slider(props, "db", rir_module_text("Gain.Db"), -30.0, 30.0, 0.1);
        rir_property_float_set_suffix(p, " dB");
        return props;
    }
    void update(rir_data_t *s)
    {
        std::lock_guard lock(mutex);
        // The conversion to a multiplier is done here, once per settings change, so process has
        // only a multiplication per sample. A value that isn't finite counts as 0 dB.
        mul = db_to_mul(finite_or(rir_data_get_double(s, "db"), -30.0, 30.0, 0.0));
    }
    rir_audio_data *process(rir_audio_data *audio)
    {
        float g;
        {
            // The multiplier is copied and the lock dropped before the sample loop, so update
            // doesn't wait for a block to finish and the whole block gets one gain.
            std::lock_guard lock(mutex);
            g = mul;
        }
        const size_t channels = channels_of();
        for (size_t c = 0; c < channels; ++c)
            if (audio->data[c])
                for (uint32_t i = 0; i < audio->frames; ++i)
                    plane(audio, c)[i] *= g;
        return audio;
    }
};

// Flips the sign of the samples in place, so two of these in a row give back the input. There is
// no setting and no state between blocks, which is why update is empty and process takes no lock.
struct InvertPolarity
{
    explicit InvertPolarity(rir_source_t *) {}
    static void defaults(rir_data_t *) {}
    static rir_properties_t *properties() { return rir_properties_create(); }
    void update(rir_data_t *) {}
    rir_audio_data *process(rir_audio_data *audio)
    {
        const size_t channels = channels_of();
        for (size_t c = 0; c < channels; ++c)
            if (audio->data[c])
                for (uint32_t i = 0; i < audio->frames; ++i)
                    plane(audio, c)[i] = -plane(audio, c)[i];
        return audio;
    }
};

// The gate follows the loudest channel's peak (falling by half every 10 ms); it opens above
// the open threshold and, below the close threshold, closes after the hold time. The gain
// moves to 1 over the attack time and to 0 over the release time.
struct NoiseGate
{
    // What update writes and process reads, grouped so that one assignment under the lock hands
    // over a matching set. The thresholds are linear amplitudes, ready to compare with the level,
    // and the times are in milliseconds.
    struct Params
    {
        float open = 0.0f, close = 0.0f;
        double attack_ms = 25, hold_ms = 200, release_ms = 150;
    };
    std::mutex mutex;
    Params params;
    // From here down is the running state, which process alone touches and therefore uses without
    // the lock. It carries over from block to block. The gate starts closed at gain 0, so the
    // first sound fades in over the attack time.
    float level = 0.0f, gain = 0.0f;
    bool open = false;
    // Time since the gate closed. It advances only while the gate is closed.
    double held_ms = 0.0;

    explicit NoiseGate(rir_source_t *) {}
    static void defaults(rir_data_t *s)
    {
        rir_data_set_default_double(s, "open_threshold", -26.0);
        rir_data_set_default_double(s, "close_threshold", -32.0);
        rir_data_set_default_int(s, "attack_time", 25);
        rir_data_set_default_int(s, "hold_time", 200);
        rir_data_set_default_int(s, "release_time", 150);
    }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        rir_properties_add_float_slider(props, "close_threshold", rir_module_text("Gate.CloseThreshold"), -96.0, 0.0,
                                        1.0);
        rir_properties_add_float_slider(props, "open_threshold", rir_module_text("Gate.OpenThreshold"), -96.0, 0.0,
                                        1.0);
        rir_properties_add_int(props, "attack_time", rir_module_text("AttackTime"), 0, 10000, 1);
        rir_properties_add_int(props, "hold_time", rir_module_text("Gate.HoldTime"), 0, 10000, 1);
        rir_properties_add_int(props, "release_time", rir_module_text("ReleaseTime"), 0, 10000, 1);
        return props;
    }
    void update(rir_data_t *s)
    {
        // The settings are read and converted into a local first, so the lock covers no more than
        // the copy of the struct.
        Params p;
        p.open = db_to_mul(finite_or(rir_data_get_double(s, "open_threshold"), -96.0, 0.0, -26.0));
        p.close = db_to_mul(finite_or(rir_data_get_double(s, "close_threshold"), -96.0, 0.0, -32.0));
        p.attack_ms = double(std::clamp<long long>(rir_data_get_int(s, "attack_time"), 0, 10000));
        p.hold_ms = double(std::clamp<long long>(rir_data_get_int(s, "hold_time"), 0, 10000));
        p.release_ms = double(std::clamp<long long>(rir_data_get_int(s, "release_time"), 0, 10000));
        std::lock_guard lock(mutex);
        params = p;
    }
    rir_audio_data *process(rir_audio_data *audio)
    {
        Params p;
        {
            std::lock_guard lock(mutex);
            p = params;
        }
        const uint32_t rate = mixer_rate();
        const size_t channels = channels_of();
        // Factor per frame that halves the level in 10 ms. At 48000 Hz that is 480 frames, so the
        // factor is 0.5 to the power 1/480, about 0.99856. Working from the rate keeps the fall
        // time the same at other rates.
        const float fall = std::pow(0.5f, 1.0f / (0.010f * float(rate)));
        // Gain change per frame for a straight ramp between 0 and 1. An attack of 25 ms at 48000
        // Hz gives 1000 / (25 * 48000), about 0.00083, so the ramp takes 1200 frames. A time of 0
        // would divide by zero; the step of 1 makes the full move in one frame.
        const float attack_step = p.attack_ms > 0 ? float(1000.0 / (p.attack_ms * rate)) : 1.0f;
        const float release_step = p.release_ms > 0 ? float(1000.0 / (p.release_ms * rate)) : 1.0f;
        const double ms_per_frame = 1000.0 / rate;
        for (uint32_t i = 0; i < audio->frames; ++i) {
            // The level jumps up with a peak and falls slowly, so the zero crossings inside a
            // waveform don't look like silence and close the gate.
            level = std::max(frame_peak(audio, channels, i), level * fall);
            // Between the two thresholds neither branch is taken and the gate keeps its state.
            // With the defaults of -26 and -32 dB, a level of -29 dB leaves an open gate open and
            // a closed one closed, which stops it from chattering around a single threshold.
            if (!open && level > p.open) {
                open = true;
                held_ms = 0.0;
            } else if (open && level < p.close) {
                open = false;
                // The hold is counted anew from each closing.
                held_ms = 0.0;
            }
            if (open) {
                // A gate that reopens goes on from the present gain, not from 0. If it reopens
                // during the hold, the gain hasn't dropped yet and no dip is heard.
                gain = std::min(1.0f, gain + attack_step);
            } else {
                // During the hold the gain stays where it was, even if the attack hadn't reached
                // 1. With the defaults it stays for 200 ms, then falls from 1 to 0 in 150 ms.
                held_ms += ms_per_frame;
                if (held_ms > p.hold_ms)
                    gain = std::max(0.0f, gain - release_step);
            }
            scale_frame(audio, channels, i, gain);
        }
        return audio;
    }
};

// Compressor and expander: a level follower (peak or RMS) with attack and release, and a
// gain computed in dB from the threshold and ratio.
struct Dynamics
{
    // The threshold and output gain stay in dB here, since run_dynamics does its gain computation
    // in dB. The times are in milliseconds. The flag rms can be true only for the expander.
    struct Params
    {
        double ratio = 10, threshold = -18, attack_ms = 6, release_ms = 60, output_db = 0;
        bool rms = false;
    };
    std::mutex mutex;
    Params params;
    // Picks the gain curve in run_dynamics. It is set in the Expander constructor and not changed
    // afterwards, so it is read without the lock.
    bool expander = false;
    // A peak amplitude with the peak detector, but a mean square with the RMS detector, so its
    // scale depends on params.rms. Together with gain_db it belongs to run_dynamics and is kept
    // between blocks.
    float envelope = 0.0f;
    // Gain in dB before the output gain is added. It stays at 0 or below, because both curves only
    // reduce.
    float gain_db = 0.0f;
};

// Builds the controls common to both filters. The ranges here repeat the limits in read_dynamics,
// for instance a ratio up to 20 for the expander and 32 for the compressor, so a change to one
// needs the same change in the other.
void dynamics_properties(rir_properties_t *props, bool expander)
{
    if (expander) {
        // The preset isn't read by read_dynamics; it acts through Expander::defaults, which picks
        // its numbers by it.
        rir_property_t *presets = rir_properties_add_list(props, "presets", rir_module_text("Expander.Presets"),
                                                          RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
        rir_property_list_add_string(presets, rir_module_text("Expander.Presets.Expander"), "expander");
        rir_property_list_add_string(presets, rir_module_text("Expander.Presets.Gate"), "gate");
    }
    rir_properties_add_float_slider(props, "ratio", rir_module_text("Ratio"), 1.0, expander ? 20.0 : 32.0, 0.5);
    rir_properties_add_float_slider(props, "threshold", rir_module_text("Threshold"), -60.0, 0.0, 0.1);
    rir_properties_add_int_slider(props, "attack_time", rir_module_text("AttackTime"), 1, 100, 1);
    rir_properties_add_int_slider(props, "release_time", rir_module_text("ReleaseTime"), 1, 1000, 1);
    rir_properties_add_float_slider(props, "output_gain", rir_module_text("OutputGain"), -32.0, 32.0, 0.1);
    if (expander) {
        rir_property_t *detector = rir_properties_add_list(props, "detector", rir_module_text("Expander.Detector"),
                                                           RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
        // The second string is the stored value. read_dynamics compares it with "peak" exactly,
        // including case.
        rir_property_list_add_string(detector, "RMS", "RMS");
        rir_property_list_add_string(detector, "Peak", "peak");
    }
}

// Brings stored settings into range even if they didn't come from the sliders. The lower limit of
// 1 for the ratio matters to run_dynamics: it divides by the ratio, and a ratio below 1 would turn
// the slope negative.
Dynamics::Params read_dynamics(rir_data_t *s, bool expander)
{
    Dynamics::Params p;
    p.ratio = finite_or(rir_data_get_double(s, "ratio"), 1.0, expander ? 20.0 : 32.0, expander ? 2.0 : 10.0);
    p.threshold = finite_or(rir_data_get_double(s, "threshold"), -60.0, 0.0, expander ? -40.0 : -18.0);
    p.attack_ms = double(std::clamp<long long>(rir_data_get_int(s, "attack_time"), 1, 100));
    p.release_ms = double(std::clamp<long long>(rir_data_get_int(s, "release_time"), 1, 1000));
    p.output_db = finite_or(rir_data_get_double(s, "output_gain"), -32.0, 32.0, 0.0);
    // Whatever isn't exactly "peak" counts as RMS, an unknown value included. The compressor
    // ignores the setting and works on peaks.
    p.rms = expander && std::string(rir_data_get_string(s, "detector")) != "peak";
    return p;
}

// The peak detector follows the level with the attack and release times. The RMS detector
// averages the square over 10 ms evenly, and the attack and release then shape the gain.
rir_audio_data *run_dynamics(Dynamics &d, rir_audio_data *audio)
{
    Dynamics::Params p;
    {
        std::lock_guard lock(d.mutex);
        p = d.params;
    }
    const uint32_t rate = mixer_rate();
    const size_t channels = channels_of();
    // These coefficients say how much of the distance to the target is left after one frame: 0
    // would jump there at once, and a value near 1 moves slowly.
    const float attack = time_coefficient(p.attack_ms, rate);
    const float release = time_coefficient(p.release_ms, rate);
    const float window = time_coefficient(10.0, rate);
    // Gain change in dB for each dB beyond the threshold. A compressor at ratio 10 gets 1 - 1/10 =
    // 0.9 and an expander at ratio 2 gets 1. Ratio 1 gives 0 for both, which leaves the level
    // alone.
    const float slope = d.expander ? float(p.ratio - 1.0) : float(1.0 - 1.0 / p.ratio);
    const float threshold = float(p.threshold);
    const float output = db_to_mul(p.output_db);
    for (uint32_t i = 0; i < audio->frames; ++i) {
        const float x = frame_peak(audio, channels, i);
        float level;
        if (p.rms) {
            // The average runs over squares, so the root is taken only for the level; envelope
            // itself must stay squared for the next frame.
            d.envelope = x * x + window * (d.envelope - x * x);
            level = std::sqrt(d.envelope);
        } else {
            // A rising level uses the attack and a falling one the release, so the envelope can
            // catch a peak fast and let go of it slowly.
            const float k = x > d.envelope ? attack : release;
            d.envelope = x + k * (d.envelope - x);
            level = d.envelope;
        }
        // The logarithm of 0 is minus infinity, which would spoil the smoothed gain. Silence
        // counts as -200 dB, below the lowest threshold of -60.
        const float level_db = level > 0.0f ? 20.0f * std::log10(level) : -200.0f;
        // A level on the quiet side of the compressor's threshold, or the loud side of the
        // expander's, keeps a target of 0 dB. Compressor at -18 dB, ratio 10: a level of -8 gives
        // -10 * 0.9 = -9, so it leaves at -17. Expander at -40 dB, ratio 2: a level of -50 gives
        // -10, so it leaves at -60. The expander's reduction stops at -120 dB.
        float target = 0.0f;
        if (!d.expander && level_db > threshold)
            target = (threshold - level_db) * slope;
        else if (d.expander && level_db < threshold)
            target = std::max(-120.0f, (level_db - threshold) * slope);
        if (p.rms) {
            // More reduction comes in at the attack time, less at the release time.
            const float k = target < d.gain_db ? attack : release;
            d.gain_db = target + k * (d.gain_db - target);
        } else {
            // In peak mode the envelope already carries the attack and release, and smoothing the
            // gain as well would apply them twice.
            d.gain_db = target;
        }
        // The gain goes onto the very frame it was measured from, so there is no delay. The output
        // gain comes after the curve and doesn't influence the detector.
        scale_frame(audio, channels, i, std::pow(10.0f, d.gain_db / 20.0f) * output);
    }
    return audio;
}

// Leaves the expander flag at false, so run_dynamics reduces what is above the threshold.
struct Compressor : Dynamics
{
    explicit Compressor(rir_source_t *) {}
    static void defaults(rir_data_t *s)
    {
        rir_data_set_default_double(s, "ratio", 10.0);
        rir_data_set_default_double(s, "threshold", -18.0);
        rir_data_set_default_int(s, "attack_time", 6);
        rir_data_set_default_int(s, "release_time", 60);
        rir_data_set_default_double(s, "output_gain", 0.0);
        rir_data_set_default_string(s, "sidechain_source", "none");
    }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        dynamics_properties(props, false);
        return props;
    }
    void update(rir_data_t *s)
    {
        const Params p = read_dynamics(s, false);
        std::lock_guard lock(mutex);
        params = p;
    }
    rir_audio_data *process(rir_audio_data *audio) { return run_dynamics(*this, audio); }
};

// Shares the follower and the loop with the compressor; the flag set in the constructor turns the
// curve round, so that levels below the threshold are reduced.
struct Expander : Dynamics
{
    explicit Expander(rir_source_t *) { expander = true; }
    static void defaults(rir_data_t *s)
    {
        // "gate" raises the default ratio from 2 to 10 and the default release from 50 to 125 ms.
        // A preset with another value takes the expander's numbers.
        const bool gate = std::string(rir_data_get_string(s, "presets")) == "gate";
        rir_data_set_default_string(s, "presets", "expander");
        rir_data_set_default_double(s, "ratio", gate ? 10.0 : 2.0);
        rir_data_set_default_double(s, "threshold", -40.0);
        rir_data_set_default_int(s, "attack_time", 10);
        rir_data_set_default_int(s, "release_time", gate ? 125 : 50);
        rir_data_set_default_double(s, "output_gain", 0.0);
        rir_data_set_default_string(s, "detector", "RMS");
    }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        dynamics_properties(props, true);
        return props;
    }
    void update(rir_data_t *s)
    {
        const Params p = read_dynamics(s, true);
        std::lock_guard lock(mutex);
        params = p;
    }
    rir_audio_data *process(rir_audio_data *audio) { return run_dynamics(*this, audio); }
};

// The limiter's follower rises at once to every peak, so no sample leaves above the ceiling;
// it falls over the release time.
struct Limiter
{
    std::mutex mutex;
    // Linear amplitude; 0.5 is about -6 dB, which agrees with the default threshold.
    float ceiling = 0.5f;
    double release_ms = 60;
    // Used by process alone and kept between blocks, so a release goes on across block borders.
    float envelope = 0.0f;

    explicit Limiter(rir_source_t *) {}
    static void defaults(rir_data_t *s)
    {
        rir_data_set_default_double(s, "threshold", -6.0);
        rir_data_set_default_int(s, "release_time", 60);
    }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        rir_properties_add_float_slider(props, "threshold", rir_module_text("Threshold"), -60.0, 0.0, 0.1);
        rir_properties_add_int_slider(props, "release_time", rir_module_text("ReleaseTime"), 1, 1000, 1);
        return props;
    }
    void update(rir_data_t *s)
    {
        const float c = db_to_mul(finite_or(rir_data_get_double(s, "threshold"), -60.0, 0.0, -6.0));
        const double r = double(std::clamp<long long>(rir_data_get_int(s, "release_time"), 1, 1000));
        std::lock_guard lock(mutex);
        ceiling = c;
        release_ms = r;
    }
    rir_audio_data *process(rir_audio_data *audio)
    {
        float c;
        double r;
        {
            // Both values are taken under one lock, so a block can't mix a new ceiling with an old
            // release.
            std::lock_guard lock(mutex);
            c = ceiling;
            r = release_ms;
        }
        const size_t channels = channels_of();
        const float release = time_coefficient(r, mixer_rate());
        for (uint32_t i = 0; i < audio->frames; ++i) {
            const float x = frame_peak(audio, channels, i);
            // The envelope is never below the present peak, so x * c / envelope can't exceed c.
            // With a ceiling of 0.5 and a peak of 1.0 the gain is 0.5; a following frame at 0.2
            // still gets roughly 0.5, since the envelope has barely fallen.
            envelope = std::max(x, envelope * release);
            // Frames are left untouched while the envelope is at or below the ceiling, and a
            // silent start never gets to the division.
            if (envelope > c)
                scale_frame(audio, channels, i, c / envelope);
        }
        return audio;
    }
};

} // namespace

// The filter types sit in an unnamed namespace, so this function is how code elsewhere gets at
// them. The id strings are how each type is registered.
void register_dynamics_filters()
{
    register_filter<Gain>("gain_filter", "Gain");
    register_filter<InvertPolarity>("invert_polarity_filter", "InvertPolarity");
    register_filter<NoiseGate>("noise_gate_filter", "NoiseGate");
    register_filter<Compressor>("compressor_filter", "Compressor");
    register_filter<Expander>("expander_filter", "Expander");
    register_filter<Limiter>("limiter_filter", "Limiter");
}

} // namespace vex::audio_filters
