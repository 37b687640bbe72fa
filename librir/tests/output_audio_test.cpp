// Recordings carry the mixer's audio: a tone played by a source reaches the AAC track at its level,
// a silent mix stays silent, and a track the source does not feed stays silent.
#include "support/audio-test-support.h"
#include "support/output-environments.h"

#include "../src/encoder/encoder-internal.h"

#include <rir/rir-encoder.h>
#include <rir/rir-scene.h>
#include <rir/rir-transition.h>
#include <rir/rir-video.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

using namespace output_test;

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new AudioOutputEnvironment);

// The loudest sample of a file's audio in dBFS, as the ffmpeg command's volumedetect reads it.
bool max_volume(const QString &file, double *db, QString *error)
{
    QString log;
    const int rc = audio_test::run_tool(
        "ffmpeg", {"-v", "info", "-nostats", "-i", file, "-vn", "-af", "volumedetect", "-f", "null", "-"}, &log);
    const QRegularExpressionMatch m = QRegularExpression("max_volume: (-?[0-9.]+|-inf) dB").match(log);
    if (rc != 0 || !m.hasMatch()) {
        *error = log;
        return false;
    }
    *db = m.captured(1) == "-inf" ? -INFINITY : m.captured(1).toDouble();
    return true;
}

class AudioRecording : public OutputTest
{
protected:
    // Records about two seconds in real time from the mixer track `track`, while `tone` (when given)
    // plays through a source on output channel 1.
    void record(const QString &file, const audio_test::Wav *tone, size_t track)
    {
        rir_source_t *player = rir_source_create("audio_test_player", "tone player", nullptr, nullptr);
        ASSERT_NE(player, nullptr);
        rir_source_set_audio_mixers(player, 1); // the first track only
        rir_set_output_source(1, player);
        Encoders encoders;
        rir_encoder_release(encoders.audio);
        encoders.audio = rir_audio_encoder_create("ffmpeg_aac", "track audio", nullptr, track, nullptr);
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "path", file.toUtf8().constData());
        rir_output_t *output = rir_output_create("ffmpeg_muxer", "audio recording", settings, nullptr);
        rir_data_release(settings);
        ASSERT_NE(output, nullptr);
        rir_output_set_video_encoder(output, encoders.video);
        rir_output_set_audio_encoder(output, encoders.audio, 0);
        ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
        if (tone)
            audio_test::play_wav(player, *tone);
        EXPECT_TRUE(wait_total_frames(output, 60));
        rir_output_stop(output);
        rir_output_release(output);
        rir_set_output_source(1, nullptr);
        rir_source_release(player);
    }
};

TEST_F(AudioRecording, ToneFromTheMixerReachesTheAacTrackAtItsLevel)
{
    struct Case
    {
        double db;
    };
    const Case cases[] = {{-6.0}, {-20.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.db);
        const QString wav = path(QStringLiteral("tone%1.wav").arg(int(-c.db)));
        ASSERT_TRUE(audio_test::make_tone(wav, std::pow(10.0, c.db / 20.0), 1.0));
        audio_test::Wav tone;
        ASSERT_TRUE(audio_test::read_wav(wav, &tone));
        const QString file = path(QStringLiteral("tone%1.mp4").arg(int(-c.db)));
        record(file, &tone, 0);

        const vex::test::ProbeResult probe = vex::test::probe_media(file, true);
        ASSERT_TRUE(probe.ok) << probe.error.toStdString();
        EXPECT_EQ(probe.audio_codec, QStringLiteral("aac"));
        double db = 0;
        QString error;
        ASSERT_TRUE(max_volume(file, &db, &error)) << error.toStdString();
        EXPECT_NEAR(db, c.db, 1.5);
    }
}

TEST_F(AudioRecording, SilentMixAndUnfedTrackRecordSilence)
{
    const QString wav = path(QStringLiteral("tone.wav"));
    ASSERT_TRUE(audio_test::make_tone(wav, 0.5, 1.0));
    audio_test::Wav tone;
    ASSERT_TRUE(audio_test::read_wav(wav, &tone));
    struct Case
    {
        const char *name;
        bool play;
        size_t track;
    };
    // The player feeds the first track only, so the second gets none of it.
    const Case cases[] = {{"nothing playing", false, 0}, {"another track", true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("silent-%1.mp4").arg(c.track));
        record(file, c.play ? &tone : nullptr, c.track);
        double db = 0;
        QString error;
        ASSERT_TRUE(max_volume(file, &db, &error)) << error.toStdString();
        EXPECT_LT(db, -80.0);
    }
}

TEST_F(AudioRecording, TimingDumpHoldsTheStagesWhileActive)
{
    Encoders encoders;
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", path(QStringLiteral("timed.mkv")).toUtf8().constData());
    rir_output_t *output = rir_output_create("ffmpeg_muxer", "timed recording", settings, nullptr);
    rir_data_release(settings);
    ASSERT_NE(output, nullptr);
    encoders.attach(output);
    vex_statistics_dump dump{};
    dump.totalAvgTs = 1;
    EXPECT_FALSE(vex_statistics_get_dump(output, &dump)); // not active
    EXPECT_EQ(dump.totalAvgTs, 0);
    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    EXPECT_TRUE(wait_total_frames(output, 30));
    ASSERT_TRUE(vex_statistics_get_dump(output, &dump));
    EXPECT_GT(dump.encoderAvgTs, 0);
    EXPECT_GE(dump.encodingEndTs, dump.encoderAvgTs / 2); // both averages; the wait adds to the encode
    EXPECT_GT(dump.interleaveAvgTs, 0);
    EXPECT_GE(dump.totalAvgTs, dump.encodingEndTs + dump.interleaveAvgTs);
    EXPECT_GE(vex_output_avg_send_time_ms(output), 0);
    rir_output_stop(output);
    EXPECT_FALSE(vex_statistics_get_dump(output, &dump));
    EXPECT_EQ(dump.encoderAvgTs, 0);
    EXPECT_EQ(vex_output_avg_send_time_ms(output), 0);
    rir_output_release(output);
}

// Where a file's video or audio ("v", "a") begins and ends, in seconds, from its packets.
struct Span
{
    double first = 0.0, end = 0.0;
    int packets = 0;
    double length() const { return end - first; }
};

Span span_of(const QString &file, const char *stream)
{
    QString log;
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("%1:0").arg(QLatin1String(stream)), QStringLiteral("-show_entries"),
                 QStringLiteral("packet=pts_time,duration_time"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                 file});
    Span span;
    if (!probe.waitForFinished(60000))
        return span;
    for (const QString &line : QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.trimmed().split(QLatin1Char(','));
        bool ok = false;
        const double pts = fields.value(0).toDouble(&ok);
        if (!ok)
            continue;
        const double end = pts + fields.value(1).toDouble();
        span.first = span.packets++ == 0 ? pts : std::min(span.first, pts);
        span.end = std::max(span.end, end);
    }
    return span;
}

// A render thread held up on every sixth tick for 150 ms: it misses about a third of its slots.
struct SlowTicks
{
    std::atomic<int> ticks{0};
    static void tick(void *param, float)
    {
        if (static_cast<SlowTicks *>(param)->ticks.fetch_add(1) % 6 == 5)
            QThread::msleep(150);
    }
};

TEST_F(AudioRecording, RecordingAndReplayKeepTheirTimeAndSoundWhileTheRenderThreadMissesSlots)
{
    Encoders encoders(1, 2);
    rir_data_t *settings = rir_data_create();
    const QString file = path(QStringLiteral("lagging.mp4"));
    rir_data_set_string(settings, "path", file.toUtf8().constData());
    rir_output_t *recording = rir_output_create("ffmpeg_muxer", "lagging recording", settings, nullptr);
    rir_data_release(settings);
    settings = rir_data_create();
    rir_data_set_string(settings, "directory", dir.path().toUtf8().constData());
    rir_data_set_string(settings, "format", "Lagging replay");
    rir_data_set_int(settings, "max_time_sec", 3);
    rir_output_t *replay = rir_output_create("replay_buffer", "lagging replay", settings, nullptr);
    rir_data_release(settings);
    ASSERT_NE(recording, nullptr);
    ASSERT_NE(replay, nullptr);
    encoders.attach(recording);
    encoders.attach(replay);
    SignalLog log;
    log.attach(replay);

    SlowTicks slow;
    rir_add_tick_callback(SlowTicks::tick, &slow);
    const uint32_t lagged_before = rir_get_lagged_frames();
    QElapsedTimer ran;
    ran.start();
    ASSERT_TRUE(rir_output_start(recording)) << rir_output_get_last_error(recording);
    ASSERT_TRUE(rir_output_start(replay)) << rir_output_get_last_error(replay);
    QTest::qWait(5000);
    uint8_t stack[256];
    calldata_t params;
    calldata_init_fixed(&params, stack, sizeof(stack));
    ASSERT_TRUE(proc_handler_call(rir_output_get_proc_handler(replay), "save", &params));
    const double seconds = double(ran.elapsed()) / 1000.0;
    rir_output_stop(recording);
    EXPECT_TRUE(log.wait_for("saved"));
    rir_output_stop(replay);
    rir_remove_tick_callback(SlowTicks::tick, &slow);
    const uint32_t lagged = rir_get_lagged_frames() - lagged_before;
    log.detach(replay);
    rir_output_release(recording);
    rir_output_release(replay);

    // The missed slots stay counted as lagged, and leave no trace in the files' time.
    EXPECT_GT(lagged, 30u);
    const Span video = span_of(file, "v"), audio = span_of(file, "a");
    EXPECT_NEAR(video.length(), seconds, 0.35) << "lagged " << lagged;
    EXPECT_NEAR(audio.length(), seconds, 0.35) << "lagged " << lagged;
    // The saved replay holds the seconds it names (from a key frame, one a second), with its sound
    // over the same span.
    const QString saved = dir.filePath(QStringLiteral("Lagging replay.mkv"));
    const Span replay_video = span_of(saved, "v"), replay_audio = span_of(saved, "a");
    EXPECT_GE(replay_video.length(), 2.6)
        << replay_video.first << " " << replay_video.end << " audio " << replay_audio.first << " " << replay_audio.end
        << " rec " << video.first << " " << video.end;
    EXPECT_LE(replay_video.length(), 4.2);
    EXPECT_NEAR(replay_audio.first, replay_video.first, 0.1);
    EXPECT_NEAR(replay_audio.end, replay_video.end, 0.1);
}

// The mixer's first track, block by block: when each block came and how loud it was (RMS of the left channel).
struct MixLevels
{
    std::mutex mutex;
    std::vector<std::pair<uint64_t, float>> blocks;
    static void take(void *param, size_t, audio_data *data)
    {
        auto *levels = static_cast<MixLevels *>(param);
        const auto *left = reinterpret_cast<const float *>(data->data[0]);
        double sum = 0.0;
        for (uint32_t i = 0; left && i < data->frames; ++i)
            sum += double(left[i]) * left[i];
        std::lock_guard lock(levels->mutex);
        levels->blocks.emplace_back(os_gettime_ns(), float(std::sqrt(sum / std::max<uint32_t>(data->frames, 1))));
    }
    // The mean level of the blocks that came between `from` and `to` (ns).
    float between(uint64_t from, uint64_t to)
    {
        std::lock_guard lock(mutex);
        double sum = 0.0;
        int n = 0;
        for (const auto &[at, rms] : blocks)
            if (at >= from && at < to) {
                sum += rms;
                ++n;
            }
        return n ? float(sum / n) : -1.0f;
    }
};

TEST_F(AudioRecording, StudioModeFadeFadesTheSoundOfBothScenes)
{
    // A tone in the first scene, nothing in the second: over a 2 s fade the tone falls away
    // instead of holding and stopping when the fade ends.
    const QString wav = path(QStringLiteral("long-tone.wav"));
    ASSERT_TRUE(audio_test::make_tone(wav, 0.5, 6.0));
    audio_test::Wav tone;
    ASSERT_TRUE(audio_test::read_wav(wav, &tone));
    rir_source_t *player = rir_source_create("audio_test_player", "fade player", nullptr, nullptr);
    rir_scene_t *first = rir_scene_create("fade first");
    rir_scene_t *second = rir_scene_create("fade second");
    ASSERT_NE(rir_scene_add(first, player), nullptr);
    rir_source_t *fade = rir_source_create_private("fade_transition", "test fade", nullptr);
    ASSERT_NE(fade, nullptr);
    rir_transition_set(fade, rir_scene_get_source(first));
    rir_set_output_source(0, fade);
    MixLevels levels;
    ASSERT_TRUE(audio_output_connect(rir_get_audio(), 0, MixLevels::take, &levels));
    // The tone is played in real time, a block at its time.
    std::atomic<bool> playing{true};
    std::thread feeder([&] {
        const uint32_t block = 1024;
        const uint64_t began = os_gettime_ns();
        for (size_t at = 0; playing.load() && at + block <= tone.planes[0].size(); at += block) {
            rir_source_audio a{};
            for (int c = 0; c < tone.channels && c < MAX_AV_PLANES; ++c)
                a.data[c] = reinterpret_cast<const uint8_t *>(tone.planes[size_t(c)].data() + at);
            a.frames = block;
            a.speakers = SPEAKERS_STEREO;
            a.format = AUDIO_FORMAT_FLOAT_PLANAR;
            a.samples_per_sec = uint32_t(tone.rate);
            a.timestamp = began + uint64_t(at) * 1000000000ULL / uint64_t(tone.rate);
            rir_source_output_audio(player, &a);
            const uint64_t next = began + uint64_t(at + block) * 1000000000ULL / uint64_t(tone.rate);
            const uint64_t now = os_gettime_ns();
            if (next > now)
                std::this_thread::sleep_for(std::chrono::nanoseconds(next - now));
        }
    });
    QTest::qWait(1000);
    const uint64_t start = os_gettime_ns();
    EXPECT_TRUE(rir_transition_start(fade, RIR_TRANSITION_MODE_AUTO, 2000, rir_scene_get_source(second)));
    QTest::qWait(2600);
    playing.store(false);
    feeder.join();
    audio_output_disconnect(rir_get_audio(), 0, MixLevels::take, &levels);
    rir_set_output_source(0, nullptr);

    const uint64_t ms = 1000000;
    const float full = levels.between(start - 600 * ms, start);
    const float early = levels.between(start + 300 * ms, start + 700 * ms);   // about 3/4
    const float middle = levels.between(start + 800 * ms, start + 1200 * ms); // about 1/2
    const float late = levels.between(start + 1300 * ms, start + 1700 * ms);  // about 1/4
    const float after = levels.between(start + 2200 * ms, start + 2500 * ms);
    ASSERT_GT(full, 0.1f);
    EXPECT_NEAR(early / full, 0.75f, 0.15f);
    EXPECT_NEAR(middle / full, 0.5f, 0.15f);
    EXPECT_NEAR(late / full, 0.25f, 0.15f);
    EXPECT_LT(after / full, 0.05f);
    rir_source_release(fade);
    rir_scene_release(first);
    rir_scene_release(second);
    rir_source_release(player);
}

// Last in this file: it stops the render clock.
TEST_F(AudioRecording, FramesAnEncoderSkipsCountInTheVideoOutput)
{
    rir_data_t *vs = rir_data_create();
    // Far slower than rendering, so its queue fills: a static picture is otherwise skipped through so
    // cheaply that even a slow preset on several threads keeps up with a sanitized render loop.
    rir_data_set_string(vs, "preset", "placebo");
    rir_data_set_string(vs, "x264opts", "threads=1 fast-pskip=0");
    rir_data_set_int(vs, "bitrate", 2000);
    rir_encoder_t *video = rir_video_encoder_create("rir_x264", "slow video", vs, nullptr);
    rir_data_release(vs);
    rir_encoder_t *audio = rir_audio_encoder_create("ffmpeg_aac", "slow audio", nullptr, 0, nullptr);
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", path(QStringLiteral("skipped.mkv")).toUtf8().constData());
    rir_output_t *output = rir_output_create("ffmpeg_muxer", "skipping recording", settings, nullptr);
    rir_data_release(settings);
    ASSERT_NE(output, nullptr);
    rir_output_set_video_encoder(output, video);
    rir_output_set_audio_encoder(output, audio, 0);
    ASSERT_TRUE(vex_render_frames_offline(0));
    const uint32_t skipped_before = video_output_get_skipped_frames(rir_get_video());
    const uint32_t total_before = video_output_get_total_frames(rir_get_video());
    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    // Rendering runs as fast as it can; how soon the encoder falls behind depends on the machine's load,
    // so frames are rendered in batches until it has skipped some.
    uint32_t rendered = 0;
    while (video->skipped_frames.load() == 0 && rendered < 3000) {
        if (!vex_render_frames_offline(50)) {
            ADD_FAILURE() << "no offline rendering"; // not ASSERT: the output still runs
            break;
        }
        rendered += 50;
    }
    const uint32_t encoder_skipped = video->skipped_frames.load();
    rir_output_stop(output);
    EXPECT_GT(encoder_skipped, 0u) << "after " << rendered << " frames";
    EXPECT_EQ(video_output_get_skipped_frames(rir_get_video()) - skipped_before, encoder_skipped);
    EXPECT_EQ(video_output_get_total_frames(rir_get_video()) - total_before, rendered);
    rir_output_release(output);
    rir_encoder_release(video);
    rir_encoder_release(audio);
}

} // namespace
