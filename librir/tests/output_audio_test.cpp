// Recordings carry the mixer's audio: a tone played by a source reaches the AAC track at its level,
// a silent mix stays silent, and a track the source does not feed stays silent.
#include "support/audio-test-support.h"
#include "support/output-environments.h"

#include "../src/encoder/encoder-internal.h"

#include <rir/rir-encoder.h>

#include <QRegularExpression>

#include <cmath>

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
