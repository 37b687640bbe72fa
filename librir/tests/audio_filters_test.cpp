// The audio filter module on a source's filter chain, measured on the mixer's track 1: tones
// through gain, limiter, gate, compressor, expander, delay, polarity, pitch and noise
// suppression; video frames through the delay; the plug-in host stand-in passes audio and
// answers its queries.
#include "support/audio-test-support.h"
#include "support/modules-test-support.h"

#include <QTest>

#include <cmath>
#include <mutex>
#include <random>
#include <string>

using namespace audio_test;

namespace {

class AudioFilterEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(start_audio_core());
        ASSERT_TRUE(rirtest::open_builtin_module("rir-audio-filters"));
    }
    void TearDown() override { rir_shutdown(); }
};
const auto *g_env = ::testing::AddGlobalTestEnvironment(new AudioFilterEnvironment);

constexpr int kRate = 48000;

// A stereo sine of `db` dBFS; every sample of both channels, from phase 0.
Wav sine(double db, double seconds, double hz = 1000.0)
{
    Wav wav;
    wav.channels = 2;
    wav.rate = kRate;
    const double a = std::pow(10.0, db / 20.0);
    const size_t n = size_t(seconds * kRate);
    wav.planes.assign(2, std::vector<float>(n));
    for (size_t i = 0; i < n; ++i)
        wav.planes[0][i] = wav.planes[1][i] = float(a * std::sin(2.0 * M_PI * hz * double(i) / kRate));
    return wav;
}

Wav noise(double db, double seconds)
{
    Wav wav;
    wav.channels = 2;
    wav.rate = kRate;
    std::mt19937 rng(7);
    std::normal_distribution<float> dist(0.0f, float(std::pow(10.0, db / 20.0)));
    wav.planes.assign(2, std::vector<float>(size_t(seconds * kRate)));
    for (auto &plane : wav.planes)
        for (float &v : plane)
            v = dist(rng);
    return wav;
}

struct Recording
{
    std::mutex mutex;
    std::vector<float> left;
};

void on_track(void *param, size_t mix, audio_data *data)
{
    auto *r = static_cast<Recording *>(param);
    if (mix != 0)
        return;
    std::lock_guard lock(r->mutex);
    const float *p = reinterpret_cast<const float *>(data->data[0]);
    r->left.insert(r->left.end(), p, p + data->frames);
}

// Plays `input` through a source on track 1 with the filters of `chain` (id, settings JSON)
// and returns the left channel of track 1 from the moment the source's audio begins.
std::vector<float> play_through(const std::vector<std::pair<const char *, std::string>> &chain, const Wav &input,
                                size_t *onset = nullptr)
{
    rir_source_t *source = rir_source_create_private("audio_test_player", "filtered", nullptr);
    rir_source_set_audio_mixers(source, 1);
    std::vector<rir_source_t *> filters;
    for (const auto &[id, settings] : chain) {
        rir_data_t *s = rir_data_create_from_json(settings.c_str());
        rir_source_t *f = rir_source_create_private(id, nullptr, s);
        rir_data_release(s);
        EXPECT_NE(f, nullptr) << id;
        rir_source_filter_add(source, f);
        filters.push_back(f);
    }
    rir_source_inc_active(source);
    Recording rec;
    audio_t *audio = rir_get_audio();
    EXPECT_TRUE(audio_output_connect(audio, 0, on_track, &rec));
    // The tracks' silence before the first block marks where the source's audio begins.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(rec.mutex);
            return rec.left.size() >= 2048;
        },
        10000));
    size_t start = 0;
    {
        std::lock_guard lock(rec.mutex);
        start = rec.left.size();
    }
    play_wav(source, input);
    const size_t wanted = start + input.planes[0].size();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(rec.mutex);
            return rec.left.size() >= wanted;
        },
        20000));
    audio_output_disconnect(audio, 0, on_track, &rec);
    rir_source_dec_active(source);
    for (rir_source_t *f : filters) {
        rir_source_filter_remove(source, f);
        rir_source_release(f);
    }
    rir_source_release(source);
    std::lock_guard lock(rec.mutex);
    // The source's blocks join the mix at the tick after they arrive: from the first sound on
    // (or from where it was played when nothing sounds).
    size_t first = start;
    while (first < rec.left.size() && std::fabs(rec.left[first]) < 1e-6f)
        ++first;
    if (onset)
        *onset = first - start;
    if (first >= rec.left.size() || first > start + size_t(kRate))
        first = start;
    return std::vector<float>(rec.left.begin() + std::ptrdiff_t(first), rec.left.end());
}

// Peak in dBFS of samples [from_s, to_s) seconds; -inf when silent.
double peak_db(const std::vector<float> &s, double from_s, double to_s)
{
    float peak = 0.0f;
    for (size_t i = size_t(from_s * kRate); i < std::min(s.size(), size_t(to_s * kRate)); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak > 0.0f ? 20.0 * std::log10(peak) : -INFINITY;
}

double rms_db(const std::vector<float> &s, double from_s, double to_s)
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = size_t(from_s * kRate); i < std::min(s.size(), size_t(to_s * kRate)); ++i, ++n)
        sum += double(s[i]) * s[i];
    return n && sum > 0.0 ? 10.0 * std::log10(sum / double(n)) : -INFINITY;
}

// Upward zero crossings a second over [from_s, to_s): the frequency of a clean tone.
double frequency(const std::vector<float> &s, double from_s, double to_s)
{
    int crossings = 0;
    const size_t a = size_t(from_s * kRate), b = std::min(s.size(), size_t(to_s * kRate));
    for (size_t i = a + 1; i < b; ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f)
            ++crossings;
    return b > a ? crossings / (double(b - a) / kRate) : 0.0;
}

TEST(AudioFilters, LevelFiltersChangeTheToneAsTheirSettingsSay)
{
    // Each case: a tone of in_db, the chain, and the peak expected over the steady part.
    struct Case
    {
        const char *name;
        double in_db;
        std::vector<std::pair<const char *, std::string>> chain;
        double expected_db; // -inf for silence
        double tolerance;
    } cases[] = {
        {"gain up", -12.0, {{"gain_filter", R"({"db": 6.0})"}}, -6.0, 0.3},
        {"gain down", -6.0, {{"gain_filter", R"({"db": -10.0})"}}, -16.0, 0.3},
        {"limiter ceiling", -3.0, {{"limiter_filter", R"({"threshold": -12.0, "release_time": 60})"}}, -12.0, 0.3},
        {"limiter below its ceiling", -20.0, {{"limiter_filter", R"({"threshold": -12.0})"}}, -20.0, 0.3},
        {"gate open above its threshold",
         -10.0,
         {{"noise_gate_filter", R"({"open_threshold": -20.0, "close_threshold": -26.0})"}},
         -10.0,
         0.3},
        {"gate closed below its threshold",
         -30.0,
         {{"noise_gate_filter", R"({"open_threshold": -20.0, "close_threshold": -26.0})"}},
         -INFINITY,
         0.0},
        // 12 dB over the threshold at 4:1 comes out 3 dB over it.
        {"compressor", -8.0, {{"compressor_filter", R"({"ratio": 4.0, "threshold": -20.0})"}}, -17.0, 1.0},
        {"compressor output gain",
         -30.0,
         {{"compressor_filter", R"({"ratio": 4.0, "threshold": -20.0, "output_gain": 5.0})"}},
         -25.0,
         0.5},
        // The RMS of the tone is 3 dB under its peak: 13 dB under the threshold at 2:1
        // becomes 26 dB under it.
        {"expander", -30.0, {{"expander_filter", R"({"ratio": 2.0, "threshold": -20.0})"}}, -43.0, 1.5},
        {"expander above its threshold",
         -10.0,
         {{"expander_filter", R"({"ratio": 2.0, "threshold": -20.0})"}},
         -10.0,
         0.5},
        {"plug-in host stand-in passes through",
         -6.0,
         {{"vst_filter", R"({"plugin_path": "/no/such.vst"})"}},
         -6.0,
         0.3},
        {"chain in order: gain then limiter",
         -12.0,
         {{"gain_filter", R"({"db": 10.0})"}, {"limiter_filter", R"({"threshold": -6.0})"}},
         -6.0,
         0.3},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> out = play_through(c.chain, sine(c.in_db, 1.0));
        ASSERT_GE(out.size(), size_t(kRate * 0.9));
        const double measured = peak_db(out, 0.5, 0.9);
        if (std::isinf(c.expected_db))
            EXPECT_LT(measured, -80.0);
        else
            EXPECT_NEAR(measured, c.expected_db, c.tolerance);
        if (std::string(c.name) == "limiter ceiling") {
            // Not one sample above the ceiling, from the first on.
            EXPECT_LE(peak_db(out, 0.0, 0.9), -12.0 + 0.01);
        }
    }
}

TEST(AudioFilters, DisabledFilterLetsTheToneThroughUnchanged)
{
    std::vector<float> out;
    {
        rir_data_t *s = rir_data_create_from_json(R"({"db": 12.0})");
        rir_source_t *gain = rir_source_create_private("gain_filter", nullptr, s);
        rir_data_release(s);
        rir_source_set_enabled(gain, false);
        rir_source_t *src = rir_source_create_private("audio_test_player", "src", nullptr);
        rir_source_set_audio_mixers(src, 1);
        rir_source_filter_add(src, gain);
        rir_source_inc_active(src);
        Recording rec;
        ASSERT_TRUE(audio_output_connect(rir_get_audio(), 0, on_track, &rec));
        play_wav(src, sine(-12.0, 1.0));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                std::lock_guard lock(rec.mutex);
                return rec.left.size() >= size_t(kRate);
            },
            20000));
        audio_output_disconnect(rir_get_audio(), 0, on_track, &rec);
        rir_source_dec_active(src);
        rir_source_filter_remove(src, gain);
        rir_source_release(gain);
        rir_source_release(src);
        out = rec.left;
    }
    EXPECT_NEAR(peak_db(out, 0.0, 1.0), -12.0, 0.3);
}

TEST(AudioFilters, DelayPolarityPitchAndNoiseSuppression)
{
    size_t plain_onset = 0, delayed_onset = 0;
    const std::vector<float> plain = play_through({}, sine(-6.0, 1.0), &plain_onset);
    play_through({{"async_delay_filter", R"({"delay_ms": 300})"}}, sine(-6.0, 1.0), &delayed_onset);
    EXPECT_NEAR(double(delayed_onset) - double(plain_onset), 0.3 * kRate, 0.02 * kRate) << "the sound starts later";

    // Inverted, the first half period of the tone is negative.
    const std::vector<float> inverted = play_through({{"invert_polarity_filter", "{}"}}, sine(-6.0, 1.0));
    ASSERT_GT(inverted.size(), 20u);
    ASSERT_GT(plain.size(), 20u);
    EXPECT_GT(plain[10], 0.05f);
    EXPECT_LT(inverted[10], -0.05f);

    // An octave up doubles the frequency and keeps the length.
    const std::vector<float> shifted =
        play_through({{"sound_touch_filter", R"({"pitch": 12.0})"}}, sine(-6.0, 2.0, 440.0));
    ASSERT_GT(shifted.size(), size_t(kRate * 1.5));
    EXPECT_NEAR(frequency(shifted, 0.6, 1.4), 880.0, 15.0);

    // Steady noise loses most of its level once the suppressor has learnt it.
    for (const char *id : {"noise_suppress_filter", "noise_suppress_filter_rnnoise"}) {
        SCOPED_TRACE(id);
        const std::vector<float> before = play_through({}, noise(-30.0, 2.0));
        const std::vector<float> after = play_through({{id, R"({"suppress_level": -30})"}}, noise(-30.0, 2.0));
        EXPECT_LT(rms_db(after, 1.2, 1.9), rms_db(before, 1.2, 1.9) - 10.0);
    }
}

TEST(AudioFilters, AsyncDelayHoldsVideoFramesBackByTheirTimes)
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        rir_source_info info{};
        info.id = "async_test_player";
        info.type = RIR_SOURCE_TYPE_INPUT;
        info.output_flags = RIR_SOURCE_ASYNC_VIDEO;
        info.get_name = [](void *) { return "Async test player"; };
        info.create = [](rir_data_t *, rir_source_t *source) -> void * { return source; };
        info.destroy = [](void *) {};
        rir_register_source(&info);
    }
    rir_source_t *source = rir_source_create_private("async_test_player", "frames", nullptr);
    rir_data_t *s = rir_data_create_from_json(R"({"delay_ms": 150})");
    rir_source_t *delay = rir_source_create_private("async_delay_filter", nullptr, s);
    rir_data_release(s);
    rir_source_filter_add(source, delay);

    // 4x2 BGRA frames, 100 ms apart; each frame shows the one from 150 ms or more before it.
    struct Step
    {
        uint32_t bgra;
        uint64_t ms;
        const char *shown; // "r,g,b,a" of the picture afterwards, "outside" before any
    } steps[] = {
        {0xFFFF0000u, 0, "outside"}, // red
        {0xFF00FF00u, 100, "outside"},     {0xFF0000FFu, 200, "255,0,0,255"},
        {0xFFFFFFFFu, 300, "0,255,0,255"}, {0xFF000000u, 250, "0,255,0,255"}, // time ran back: the delay starts again
    };
    std::vector<uint32_t> pixels(8);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.ms);
        std::fill(pixels.begin(), pixels.end(), step.bgra);
        rir_source_frame frame{};
        frame.data[0] = reinterpret_cast<uint8_t *>(pixels.data());
        frame.linesize[0] = 16;
        frame.width = 4;
        frame.height = 2;
        frame.format = VIDEO_FORMAT_BGRA;
        frame.timestamp = step.ms * 1000000ULL;
        rir_source_output_video(source, &frame);
        const QImage image = rirtest::render(source, 4, 2);
        if (std::string(step.shown) == "outside")
            EXPECT_EQ(rir_source_get_width(source), 0u) << "nothing yet";
        else
            EXPECT_EQ(rirtest::px(image, 1, 1), step.shown);
    }
    rir_source_filter_remove(source, delay);
    rir_source_release(delay);
    rir_source_release(source);
}

TEST(AudioFilters, PlugInHostStandInReportsThatNoPlugInLoads)
{
    struct Seen
    {
        int state = -1;
        std::string path;
        int messages = 0;
        std::string plugin;
    } seen;
    signal_callback_t on_message = [](void *param, calldata_t *cd) {
        auto *s = static_cast<Seen *>(param);
        if (calldata_int(cd, "event_type") != 12)
            return;
        ++s->messages;
        s->plugin = rir_data_get_string(static_cast<rir_data_t *>(calldata_ptr(cd, "msg_data")), "vstPlugin");
    };
    signal_handler_connect(rir_get_signal_handler(), "source_message", on_message, &seen);
    rir_source_t *vst = rir_source_create_private("vst_filter", "vst", nullptr);
    ASSERT_NE(vst, nullptr);
    signal_handler_connect(
        rir_source_get_signal_handler(vst), "vst_state_changed",
        [](void *param, calldata_t *cd) {
            auto *s = static_cast<Seen *>(param);
            s->state = int(calldata_int(cd, "vst_state"));
            s->path = calldata_string(cd, "vst_path");
        },
        &seen);
    rirtest::update(vst, R"({"plugin_path": "/plugins/Reverb.vst", "open_when_active_vst_settings": true})");
    EXPECT_EQ(seen.state, 107);
    EXPECT_EQ(seen.path, "/plugins/Reverb.vst");
    EXPECT_EQ(seen.messages, 1);
    EXPECT_EQ(seen.plugin, "/plugins/Reverb.vst");

    rir_data_t *query = rir_data_create_from_json(R"({"method": "get_vst_state"})");
    vex_source_get_private_data(vst, query);
    EXPECT_STREQ(rir_data_get_string(query, "vst_path"), "/plugins/Reverb.vst");
    EXPECT_EQ(rir_data_get_int(query, "vst_state"), 107);
    rir_data_release(query);

    // The properties say why, and keep the interface button the product presses.
    rir_properties_t *props = rir_source_properties(vst);
    rir_property_t *info = rir_properties_get(props, "vst_host_info");
    ASSERT_NE(info, nullptr);
    EXPECT_NE(std::string(rir_property_description(info)).find("Linux"), std::string::npos);
    EXPECT_NE(rir_properties_get(props, "open_vst_settings"), nullptr);
    rir_properties_destroy(props);

    signal_handler_disconnect(rir_get_signal_handler(), "source_message", on_message, &seen);
    rir_source_release(vst);
}

TEST(AudioFilters, AllMuteSilencesTheTracksAndLiftsAgain)
{
    vex_set_all_mute(true);
    const std::vector<float> muted = play_through({}, sine(-6.0, 0.5));
    vex_set_all_mute(false);
    const std::vector<float> heard = play_through({}, sine(-6.0, 0.5));
    EXPECT_LT(peak_db(muted, 0.0, 0.5), -120.0);
    EXPECT_NEAR(peak_db(heard, 0.0, 0.45), -6.0, 0.3);
}

} // namespace
