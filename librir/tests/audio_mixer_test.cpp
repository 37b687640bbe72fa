// The audio thread, meters and faders, with tone files made by the ffmpeg command and a
// track recording measured by sox.
#include "support/audio-test-support.h"
#include "../src/audio/audio-internal.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>

using namespace audio_test;

namespace {

// Runs one audio core for the whole test program and checks its mixing, metering, faders,
// monitoring choice and reset against levels worked out by hand. The core is started before the
// first test and shut down after the last, so a test that changes its format must put it back.
// Tone tests push a WAV into private sources; meter and track callbacks then collect results on
// the audio thread into a record guarded by a mutex, while the test polls that record with a time
// limit. Callbacks are connected before the tone is played and disconnected before the record
// leaves the stack.
class AudioEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(start_audio_core()); }
    void TearDown() override { rir_shutdown(); }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, which is why nothing here deletes it.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new AudioEnvironment);

struct MeterRecord
{
    // Guards the fields below: the meter callback writes them while the test thread polls calls.
    std::mutex mutex;
    int calls = 0;
    // Starting at minus infinity lets the first finite reading win the maximum, and leaves a
    // silent channel far below the -100 dB limit used for silence.
    float max_peak[2] = {-INFINITY, -INFINITY};
    float max_input[2] = {-INFINITY, -INFINITY};
    float max_magnitude[2] = {-INFINITY, -INFINITY};
};

// Keeps the running maximum of the first two channels. The tone is stereo, so the other entries of
// the arrays are not looked at.
void on_levels(void *param, const float magnitude[MAX_AUDIO_CHANNELS], const float peak[MAX_AUDIO_CHANNELS],
               const float input_peak[MAX_AUDIO_CHANNELS])
{
    auto *r = static_cast<MeterRecord *>(param);
    std::lock_guard lock(r->mutex);
    ++r->calls;
    for (int c = 0; c < 2; ++c) {
        r->max_peak[c] = std::max(r->max_peak[c], peak[c]);
        r->max_input[c] = std::max(r->max_input[c], input_peak[c]);
        r->max_magnitude[c] = std::max(r->max_magnitude[c], magnitude[c]);
    }
}

class Audio : public ::testing::Test
{
protected:
    // A new directory for each test of the fixture, deleted with its content when the fixture is
    // destroyed.
    QTemporaryDir dir;
    Wav tone; // -6 dBFS, 1 kHz, 1 s, stereo

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("tone-6db.wav");
        // -6 dBFS as a linear amplitude: 10^(-6/20) is about 0.501 of full scale.
        ASSERT_TRUE(make_tone(path, std::pow(10.0, -6.0 / 20.0), 1.0));
        ASSERT_TRUE(read_wav(path, &tone));
        // The expected levels and frame counts below rest on two channels at 48000 Hz. A fatal
        // failure here keeps the test body from running.
        ASSERT_EQ(tone.channels, 2);
        ASSERT_EQ(tone.rate, 48000);
    }
    // Runs after the test body and before the fixture's members are destroyed, so that sources
    // released by one test are not still queued for destruction when the next one starts.
    void TearDown() override { rir_wait_for_destroy_queue(); }

    // Plays the tone through a new source with a meter and waits for most of it.
    void meter_tone(rir_source_t *source, MeterRecord *record, rir_peak_meter_type type = SAMPLE_PEAK_METER)
    {
        // The peak type, the source and the callback are all in place before the tone is played,
        // so that its first blocks are already measured in the wanted way.
        rir_volmeter_t *meter = rir_volmeter_create(RIR_FADER_LOG);
        rir_volmeter_set_peak_meter_type(meter, type);
        ASSERT_TRUE(rir_volmeter_attach_source(meter, source));
        rir_volmeter_add_callback(meter, on_levels, record);
        play_wav(source, tone);
        // Polls while events are processed, for at most 15 s. A timeout is a non-fatal failure, so
        // the clean-up below still runs.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                std::lock_guard lock(record->mutex);
                return record->calls >= 40;
            },
            15000));
        EXPECT_EQ(rir_volmeter_get_nr_channels(meter), 2);
        // Removal takes the same function and pointer as the registration. It must come before the
        // return, because record lives on the caller's stack.
        rir_volmeter_remove_callback(meter, on_levels, record);
        rir_volmeter_destroy(meter);
    }
};

// Each case plays the same tone through a new source and compares two readings: the input peak,
// which stays at -6 dB whatever the controls do, and the peak after volume, mute, balance and push
// keys. The unchanged input peak also proves that sound did arrive in the cases that expect
// silence.
TEST_F(Audio, MeterReadsTheToneLevelAfterVolumeMuteAndBalance)
{
    struct Case
    {
        const char *name;
        float volume;
        bool muted;
        float balance;
        float left_db, right_db; // expected peaks; NAN for silence
    };
    // Volume 0.5 takes off 6.02 dB, so -6 becomes about -12. Balance 0.5 leaves both sides alone;
    // at 0.75 the left side is halved to -12 dB and the right stays at -6, and at 0 the right side
    // is silent.
    const Case cases[] = {
        {"unity", 1.0f, false, 0.5f, -6.0f, -6.0f},
        {"half volume", 0.5f, false, 0.5f, -12.0f, -12.0f},
        {"muted", 1.0f, true, 0.5f, NAN, NAN},
        {"balance left", 1.0f, false, 0.0f, -6.0f, NAN},
        {"balance quarter right", 1.0f, false, 0.75f, -12.0f, -6.0f},
        {"push to talk not held", 1.0f, false, 0.5f, NAN, NAN},
        {"push to mute not held", 1.0f, false, 0.5f, -6.0f, -6.0f},
        {"push to talk held", 1.0f, false, 0.5f, -6.0f, -6.0f},
        {"push to mute held", 1.0f, false, 0.5f, NAN, NAN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rir_source_t *source = rir_source_create_private("audio_test_player", c.name, nullptr);
        ASSERT_TRUE(source);
        rir_source_set_volume(source, c.volume);
        rir_source_set_muted(source, c.muted);
        rir_source_set_balance_value(source, c.balance);
        const std::string name = c.name;
        // The case's name selects the push mode by its prefix, so renaming a row in the table
        // changes what it tests.
        rir_source_enable_push_to_talk(source, name.rfind("push to talk", 0) == 0);
        rir_source_enable_push_to_mute(source, name.rfind("push to mute", 0) == 0);
        // The two "held" rows differ from their "not held" rows only by this key state: holding
        // opens a push-to-talk source and silences a push-to-mute one.
        if (name == "push to talk held")
            vex::audio::set_push_to_talk_pressed(source, true);
        if (name == "push to mute held")
            vex::audio::set_push_to_mute_pressed(source, true);
        MeterRecord record;
        meter_tone(source, &record);
        const float expected[2] = {c.left_db, c.right_db};
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_NEAR(record.max_input[ch], -6.0f, 0.5f) << "input peak of channel " << ch;
            // NAN compares unequal to everything, itself included, so silence has to be recognised
            // with isnan rather than with a comparison.
            if (std::isnan(expected[ch]))
                EXPECT_LT(record.max_peak[ch], -100.0f) << "channel " << ch;
            else
                EXPECT_NEAR(record.max_peak[ch], expected[ch], 0.5f) << "channel " << ch;
        }
        if (std::string(c.name) == "unity") {
            EXPECT_NEAR(record.max_magnitude[0], -9.0f, 0.5f); // RMS of a sine is 3 dB under its peak
        }
        rir_source_release(source);
    }
}

TEST_F(Audio, TruePeakIsNeverBelowTheSamplePeak)
{
    rir_source_t *source = rir_source_create_private("audio_test_player", "true peak", nullptr);
    MeterRecord record;
    meter_tone(source, &record, TRUE_PEAK_METER);
    EXPECT_NEAR(record.max_peak[0], -6.0f, 0.5f);
    // Both figures come from the same run on a source whose volume is left untouched, so they can
    // be compared directly; 0.01 dB is left for rounding.
    EXPECT_GE(record.max_peak[0], record.max_input[0] - 0.01f);
    rir_source_release(source);
}

// Four sources play the same tone and only one may reach track 1. It should peak at -6 - 6 = -12
// dB; a leak would show clearly, since volume 1.9 lifts the tone to about -0.4 dB and the inactive
// source would add its full 0.5 amplitude to the expected 0.25.
TEST_F(Audio, TrackOneRecordingHoldsOnlyItsSourcesAtTheirLevel)
{
    // On track 1 at -6 dB of volume; a loud source only on track 2; an inactive source and a
    // loud monitor-only source on track 1.
    rir_source_t *monitored = rir_source_create_private("audio_test_player", "monitor only", nullptr);
    // The mixers value is a bit mask: bit 0 is mix index 0, called track 1 here, and bit 1 is
    // track 2.
    rir_source_set_audio_mixers(monitored, 1 << 0);
    rir_source_set_volume(monitored, 1.9f);
    rir_source_set_monitoring_type(monitored, RIR_MONITORING_TYPE_MONITOR_ONLY);
    rir_source_inc_active(monitored);
    rir_source_t *quiet = rir_source_create_private("audio_test_player", "track one", nullptr);
    rir_source_t *loud = rir_source_create_private("audio_test_player", "track two", nullptr);
    rir_source_t *idle = rir_source_create_private("audio_test_player", "inactive", nullptr);
    rir_source_set_audio_mixers(quiet, 1 << 0);
    rir_source_set_audio_mixers(loud, 1 << 1);
    rir_source_set_audio_mixers(idle, 1 << 0);
    rir_source_set_volume(quiet, 0.5f);
    rir_source_set_volume(loud, 1.9f);
    // The inactive source gets no such call, and therefore no matching decrement at the end of the
    // test either.
    rir_source_inc_active(quiet);
    rir_source_inc_active(loud);

    struct Recording
    {
        std::mutex mutex;
        Wav wav;
    } rec;
    rec.wav.channels = 2;
    rec.wav.rate = 48000;
    rec.wav.planes.resize(2);
    // A lambda without captures converts to the plain function pointer the output expects, so the
    // recording travels through param. Samples arrive as one float array per channel and are
    // appended to the matching plane.
    auto on_track = [](void *param, size_t mix, audio_data *data) {
        auto *r = static_cast<Recording *>(param);
        if (mix != 0)
            return;
        std::lock_guard lock(r->mutex);
        for (int c = 0; c < 2; ++c) {
            const float *p = reinterpret_cast<const float *>(data->data[c]);
            r->wav.planes[size_t(c)].insert(r->wav.planes[size_t(c)].end(), p, p + data->frames);
        }
    };
    audio_t *audio = rir_get_audio();
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio_output_get_channels(audio), 2u);
    EXPECT_EQ(audio_output_get_sample_rate(audio), 48000u);
    ASSERT_TRUE(audio_output_connect(audio, 0, on_track, &rec));
    // Mix indexes run from 0 to MAX_AUDIO_MIXES - 1, so this is the first one out of range. It is
    // refused, and so needs no disconnect.
    EXPECT_FALSE(audio_output_connect(audio, MAX_AUDIO_MIXES, on_track, &rec));
    play_wav(quiet, tone);
    play_wav(loud, tone);
    play_wav(idle, tone);
    play_wav(monitored, tone);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(rec.mutex);
            // 72000 frames are 1.5 s: the 1 s tone plus half a second for the silence before it
            // and the delay on its way to the track.
            return rec.wav.planes[0].size() >= 48000 * 3 / 2;
        },
        20000));
    audio_output_disconnect(audio, 0, on_track, &rec);
    const QString path = dir.filePath("track1.wav");
    {
        std::lock_guard lock(rec.mutex);
        ASSERT_TRUE(write_wav(path, rec.wav));
    }

    QString out;
    ASSERT_EQ(run_tool("sox", {path, "-n", "stats"}, &out), 0) << out.toStdString();
    // Takes the first number on the peak line, which in sox's stats is the overall column. A
    // silent recording is reported as -inf, which the pattern does not match, so it fails at the
    // next check.
    const auto m = QRegularExpression(R"(Pk lev dB\s+(-?[0-9.]+))").match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), -12.0, 0.5) << out.toStdString();

    rir_source_dec_active(quiet);
    rir_source_dec_active(loud);
    rir_source_release(quiet);
    rir_source_release(loud);
    rir_source_release(idle);
    rir_source_dec_active(monitored);
    rir_source_release(monitored);
}

TEST_F(Audio, AReceiverDisconnectedWhileABlockIsMixedGetsNoMoreBlocks)
{
    // The meter of a playing source holds the audio thread inside a block, after its mixing and
    // before its hand-over, while the receiver disconnects; the block then goes on.
    struct Race
    {
        std::mutex mutex;
        std::condition_variable wake;
        // Makes the meter callback block once only: it is cleared before the wait, so later calls
        // pass straight through.
        bool armed = false;
        bool held = false;
        bool disconnected = false;
        int meter_calls = 0;
        int blocks = 0;
        int blocks_after_disconnect = 0;
    } race;
    // Counts the call before it may block, so the held call is already part of meter_calls.
    // Waiting on the condition variable gives up the mutex, which lets the test thread see held
    // and set disconnected.
    auto on_levels = [](void *param, const float *, const float *, const float *) {
        auto *r = static_cast<Race *>(param);
        std::unique_lock lock(r->mutex);
        ++r->meter_calls;
        if (!r->armed)
            return;
        r->armed = false;
        r->held = true;
        r->wake.notify_all();
        // Bounded so that a failing test cannot hang the audio thread.
        r->wake.wait_for(lock, std::chrono::seconds(20), [r] { return r->disconnected; });
    };
    auto on_track = [](void *param, size_t, audio_data *) {
        auto *r = static_cast<Race *>(param);
        std::lock_guard lock(r->mutex);
        ++r->blocks;
        // The flag is set only after audio_output_disconnect has returned, so a block counted here
        // was delivered after the disconnect was complete.
        if (r->disconnected)
            ++r->blocks_after_disconnect;
    };
    auto locked = [&race](auto read) {
        std::lock_guard lock(race.mutex);
        return read();
    };

    audio_t *audio = rir_get_audio();
    ASSERT_TRUE(audio);
    ASSERT_TRUE(audio_output_connect(audio, 0, on_track, &race));
    // Shows that the receiver does get blocks while connected; without this, the zero expected at
    // the end would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return locked([&] { return race.blocks > 0; }); }, 10000));

    rir_source_t *source = rir_source_create_private("audio_test_player", "held meter", nullptr);
    ASSERT_TRUE(source);
    rir_volmeter_t *meter = rir_volmeter_create(RIR_FADER_LOG);
    ASSERT_TRUE(rir_volmeter_attach_source(meter, source));
    rir_volmeter_add_callback(meter, on_levels, &race);
    {
        std::lock_guard lock(race.mutex);
        race.armed = true;
    }
    play_wav(source, tone);
    // The outcome is stored and asserted later, because leaving the test here could keep the audio
    // thread waiting on race.
    const bool held = QTest::qWaitFor([&] { return locked([&] { return race.held; }); }, 10000);

    audio_output_disconnect(audio, 0, on_track, &race);
    int calls_at_release = 0;
    {
        std::lock_guard lock(race.mutex);
        race.disconnected = true;
        // Read under the same lock that releases the held call. If that call was number 5, the
        // wait below needs number 6, which can only come from a later block.
        calls_at_release = race.meter_calls;
        race.wake.notify_all();
    }
    ASSERT_TRUE(held) << "the meter never ran";
    // A later block's meter call: the held block has been handed over by then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return locked([&] { return race.meter_calls > calls_at_release; }); }, 10000));
    EXPECT_EQ(locked([&] { return race.blocks_after_disconnect; }), 0);

    rir_volmeter_remove_callback(meter, on_levels, &race);
    rir_volmeter_destroy(meter);
    rir_source_release(source);
}

// The two sources go to separate tracks, and the first audible frame of each is located by
// counting frames per track. An offset of 200000000 ns at 48000 Hz is 9600 frames, checked to
// within 48 frames, or 1 ms.
TEST_F(Audio, SyncOffsetDelaysASourceAgainstAnother)
{
    // Both sources get the tone at the same moment; the second plays 200 ms later on its track.
    rir_source_t *plain = rir_source_create_private("audio_test_player", "plain", nullptr);
    rir_source_t *late = rir_source_create_private("audio_test_player", "late", nullptr);
    rir_source_set_audio_mixers(plain, 1 << 2);
    rir_source_set_audio_mixers(late, 1 << 3);
    rir_source_set_sync_offset(late, 200000000);
    rir_source_inc_active(plain);
    rir_source_inc_active(late);
    struct Onsets
    {
        std::mutex mutex;
        long long frames[2] = {0, 0};
        long long onset[2] = {-1, -1};
    } on;
    auto cb = [](void *param, size_t mix, audio_data *data) {
        auto *o = static_cast<Onsets *>(param);
        // Only mixes 2 and 3 are connected with this callback, so anything other than 2 is the
        // late source's track.
        const int k = mix == 2 ? 0 : 1;
        std::lock_guard lock(o->mutex);
        const float *p = reinterpret_cast<const float *>(data->data[0]);
        // The search ends at the first sample above 0.01 and is skipped once an onset is known.
        // frames still holds the count before this block, so adding i gives the position in the
        // track; it must be advanced after the loop.
        for (uint32_t i = 0; i < data->frames && o->onset[k] < 0; ++i)
            if (std::fabs(p[i]) > 0.01f)
                o->onset[k] = o->frames[k] + i;
        o->frames[k] += data->frames;
    };
    audio_t *audio = rir_get_audio();
    ASSERT_TRUE(audio_output_connect(audio, 2, cb, &on));
    ASSERT_TRUE(audio_output_connect(audio, 3, cb, &on));
    // Connected before the tone arrives, so both tracks count frames from the same tick.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(on.mutex);
            return on.frames[0] > 0 && on.frames[0] == on.frames[1];
        },
        10000));
    {
        // The callback needs this mutex, so no block can be counted between the two play calls.
        std::lock_guard lock(on.mutex);
        play_wav(plain, tone);
        play_wav(late, tone);
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(on.mutex);
            return on.onset[0] >= 0 && on.onset[1] >= 0;
        },
        10000));
    audio_output_disconnect(audio, 2, cb, &on);
    audio_output_disconnect(audio, 3, cb, &on);
    // Puts both onsets on one count: when the first track has counted n frames more than the
    // second, its onset is moved back by n. With equal counts it stays as it is.
    const long long base = on.onset[0] - (on.frames[0] - on.frames[1]);
    EXPECT_NEAR(double(on.onset[1] - base), 48000 * 0.2, 48.0);
    rir_source_dec_active(plain);
    rir_source_dec_active(late);
    rir_source_release(plain);
    rir_source_release(late);
}

// For each curve, a level is turned into a deflection and that deflection is fed back, which must
// give the level again within 0.01 dB. The levels are listed from loud to quiet because the loop
// also checks that deflection falls strictly from one to the next.
TEST(Fader, DbAndDeflectionRoundTripForEveryCurve)
{
    const rir_fader_type types[] = {RIR_FADER_CUBIC, RIR_FADER_IEC, RIR_FADER_LOG};
    const float dbs[] = {0.0f, -0.5f, -6.0f, -9.0f, -20.0f, -35.0f, -59.0f, -80.0f};
    for (rir_fader_type type : types) {
        SCOPED_TRACE(int(type));
        rir_fader_t *fader = rir_fader_create(type);
        ASSERT_TRUE(fader);
        // Above the full deflection of 1, so that the first level passes the falling check.
        float last_def = 2.0f;
        for (float db : dbs) {
            ASSERT_TRUE(rir_fader_set_db(fader, db));
            const float def = rir_fader_get_deflection(fader);
            EXPECT_LT(def, last_def) << "deflection falls with the level at " << db;
            last_def = def;
            ASSERT_TRUE(rir_fader_set_deflection(fader, def));
            EXPECT_NEAR(rir_fader_get_db(fader), db, 0.01f) << db;
        }
        // The ends: full deflection is 0 dB, none is silence; above 0 dB is clamped and reported.
        rir_fader_set_deflection(fader, 1.0f);
        EXPECT_FLOAT_EQ(rir_fader_get_db(fader), 0.0f);
        rir_fader_set_deflection(fader, 0.0f);
        EXPECT_TRUE(std::isinf(rir_fader_get_db(fader)));
        // The check before accepts infinity of either sign; a multiplier of 0 settles that it
        // means silence.
        EXPECT_FLOAT_EQ(rir_fader_get_mul(fader), 0.0f);
        // False reports that 6 dB was out of range, although the fader has still moved, to the 0
        // dB limit.
        EXPECT_FALSE(rir_fader_set_db(fader, 6.0f));
        EXPECT_FLOAT_EQ(rir_fader_get_db(fader), 0.0f);
        rir_fader_destroy(fader);
    }
}

// Follows the link in both directions: the fader sets the source's volume, then a volume set on
// the source moves the fader. Volume 0.25 is 20 * log10(0.25), about -12.04 dB.
TEST(Fader, DrivesAndFollowsTheAttachedSourceVolume)
{
    rir_source_t *source = rir_source_create_private("audio_test_player", "fader", nullptr);
    rir_fader_t *fader = rir_fader_create(RIR_FADER_CUBIC);
    ASSERT_TRUE(rir_fader_attach_source(fader, source));
    std::atomic<int> changes{0};
    rir_fader_add_callback(
        fader, [](void *p, float) { static_cast<std::atomic<int> *>(p)->fetch_add(1); }, &changes);

    rir_fader_set_db(fader, -6.0f);
    EXPECT_NEAR(rir_source_get_volume(source), rir_db_to_mul(-6.0f), 1e-5f);
    rir_source_set_volume(source, 0.25f);
    EXPECT_NEAR(rir_fader_get_db(fader), -12.04f, 0.01f);
    // One notification for each of the two changes, so a level set through the fader is not
    // reported a second time when the source's volume follows. The count is read without waiting,
    // so the callbacks must have run before the setters return.
    EXPECT_EQ(changes.load(), 2);

    rir_fader_detach_source(fader);
    rir_source_set_volume(source, 1.0f);
    // Still the level from before the detach: the source's new volume of 1.0 would have shown as 0
    // dB.
    EXPECT_NEAR(rir_fader_get_db(fader), -12.04f, 0.01f);
    rir_fader_destroy(fader);
    rir_source_release(source);
}

TEST(Levels, DbAndMultiplierConversions)
{
    EXPECT_FLOAT_EQ(rir_db_to_mul(0.0f), 1.0f);
    EXPECT_NEAR(rir_db_to_mul(-6.0206f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(rir_db_to_mul(-INFINITY), 0.0f);
    EXPECT_NEAR(rir_mul_to_db(2.0f), 6.0206f, 1e-4f);
    // The sign is checked too, because isinf alone would also accept plus infinity.
    EXPECT_TRUE(std::isinf(rir_mul_to_db(0.0f)) && rir_mul_to_db(0.0f) < 0);
}

TEST(Monitoring, WithoutAServerNoDevicesAreListedAndTheChoiceIsKept)
{
    // The expected count of 0 holds only where no sound server answers, so elsewhere the test is
    // skipped rather than failed.
    if (rir_audio_monitoring_available())
        GTEST_SKIP() << "a sound server answers here";
    int devices = 0;
    rir_enum_audio_monitoring_devices(
        [](void *p, const char *, const char *) {
            ++*static_cast<int *>(p);
            // Returning true asks for the next device, so the counter would see the whole list.
            return true;
        },
        &devices);
    EXPECT_EQ(devices, 0);
    EXPECT_TRUE(rir_set_audio_monitoring_device("Speakers", "alsa_output.speakers"));
    // An empty id is refused and must leave the earlier choice in place, which the read-back below
    // confirms.
    EXPECT_FALSE(rir_set_audio_monitoring_device("Nothing", ""));
    const char *name = nullptr, *id = nullptr;
    rir_get_audio_monitoring_device(&name, &id);
    EXPECT_STREQ(name, "Speakers");
    EXPECT_STREQ(id, "alsa_output.speakers");
}

// Invalid requests come first, then a valid one that is refused only because a receiver is
// connected, then the same one accepted after the disconnect.
TEST(AudioReset, RejectsLayoutsAndRatesItCannotMix)
{
    rir_audio_info2 bad{48000, SPEAKERS_UNKNOWN, 1000, false};
    EXPECT_FALSE(rir_reset_audio2(&bad));
    bad = {0, SPEAKERS_STEREO, 1000, false};
    EXPECT_FALSE(rir_reset_audio2(&bad));
    EXPECT_FALSE(rir_reset_audio2(nullptr));
    // Not while a receiver holds the output.
    auto nothing = [](void *, size_t, audio_data *) {};
    audio_t *audio = rir_get_audio();
    ASSERT_TRUE(audio_output_connect(audio, 0, nothing, nullptr));
    rir_audio_info2 mono{44100, SPEAKERS_MONO, 1000, false};
    EXPECT_FALSE(rir_reset_audio2(&mono));
    // A refused reset must leave the running output as it was, not replace it with another.
    EXPECT_EQ(rir_get_audio(), audio);
    audio_output_disconnect(audio, 0, nothing, nullptr);
    ASSERT_TRUE(rir_reset_audio2(&mono));
    // The output is fetched again, since the pointer taken earlier belongs to the time before the
    // reset.
    EXPECT_EQ(audio_output_get_channels(rir_get_audio()), 1u);
    // Goes back to 48000 Hz stereo, because the core is shared by the whole program and the tone
    // tests count on that format.
    rir_audio_info2 stereo{48000, SPEAKERS_STEREO, 1000, false};
    ASSERT_TRUE(rir_reset_audio2(&stereo));
    rir_audio_info info{};
    ASSERT_TRUE(rir_get_audio_info(&info));
    EXPECT_EQ(info.samples_per_sec, 48000u);
    EXPECT_EQ(info.speakers, SPEAKERS_STEREO);
}

} // namespace
