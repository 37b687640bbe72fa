// "ffmpeg_output" with a running mixer: each mixer of the mask is its own stream, carrying only what
// that mixer plays, and the audio stays with the video from the first frame to the last.
#include "support/audio-test-support.h"
#include "support/output-environments.h"

#include <rir/rir-audio.h>
#include <rir/rir-data.h>

#include <QRegularExpression>

#include <cmath>

using namespace output_test;

namespace {

// Registered before main runs, so the environment is set up before the test, which uses
// rir_get_video() and rir_get_audio() without starting either itself.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new AudioOutputEnvironment);

// The loudest sample of one audio stream in dBFS, as volumedetect reads it.
bool max_volume(const QString &file, int stream, double *db, QString *error)
{
    QString log;
    // volumedetect reports through the log at info level, so a quieter -v would hide the result.
    // The null muxer decodes the stream without writing a file.
    const int rc =
        audio_test::run_tool("ffmpeg",
                             {"-v", "info", "-nostats", "-i", file, "-map", QStringLiteral("0:a:%1").arg(stream), "-af",
                              "volumedetect", "-f", "null", "-"},
                             &log);
    // Captures "-6.0" from "max_volume: -6.0 dB". Digital silence may be printed as "-inf", which
    // becomes -INFINITY and so still passes a "quieter than" check.
    const QRegularExpressionMatch m = QRegularExpression("max_volume: (-?[0-9.]+|-inf) dB").match(log);
    // Both a zero exit code and a match are required; otherwise the tool's log becomes the error
    // and *db is left untouched.
    if (rc != 0 || !m.hasMatch()) {
        *error = log;
        return false;
    }
    *db = m.captured(1) == "-inf" ? -INFINITY : m.captured(1).toDouble();
    return true;
}

// Where the latest packet of `stream` ("v:0", "a:1") ends in presentation time, in seconds.
double stream_end(const QString &file, const QString &stream)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), stream,
                   QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time,duration_time"),
                   QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    // A timeout or a failed start yields 0.0, which the test's lower bound of two seconds turns
    // into a failure.
    if (!process.waitForFinished(120000))
        return 0.0;
    const QStringList lines =
        QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    double end = 0.0;
    for (const QString &line : lines) {
        const QStringList fields = line.trimmed().split(QLatin1Char(','));
        // Packets come in decoding order, so the last line need not end latest; the maximum over
        // all lines is taken. "1.96,0.04" ends at 2.0, and a missing or non-numeric field counts
        // as 0.
        end = std::max(end, fields.value(0).toDouble() + fields.value(1).toDouble());
    }
    return end;
}

class FFmpegOutputAudio : public OutputTest
{
};

TEST_F(FFmpegOutputAudio, EachMixerIsAStreamInStepWithTheVideo)
{
    const QString wav = path(QStringLiteral("tone.wav"));
    ASSERT_TRUE(audio_test::make_tone(wav, 0.5, 1.0));
    audio_test::Wav tone;
    ASSERT_TRUE(audio_test::read_wav(wav, &tone));
    rir_source_t *player = rir_source_create("audio_test_player", "tone player", nullptr, nullptr);
    ASSERT_NE(player, nullptr);
    // A bit mask: 1 is bit 0, so the tone goes to the first mixer. The output below takes 0x3,
    // bits 0 and 1, which gives streams a:0 and a:1.
    rir_source_set_audio_mixers(player, 1); // the first mixer only
    rir_set_output_source(1, player);

    const QString file = path(QStringLiteral("mixers.avi"));
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "url", file.toUtf8().constData());
    rir_data_set_string(settings, "format_name", "avi");
    // A lossless video codec and plain PCM: no lossy coding shifts the peak level or pads the
    // audio, either of which would blur the checks below.
    rir_data_set_string(settings, "video_encoder", "utvideo");
    rir_data_set_string(settings, "audio_encoder", "pcm_s16le");
    rir_output_t *output = rir_output_create("ffmpeg_output", "mixer recording", settings, nullptr);
    rir_data_release(settings);
    ASSERT_NE(output, nullptr);
    rir_output_set_media(output, rir_get_video(), rir_get_audio());
    rir_output_set_mixers(output, 0x3);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(log.wait_for("start")) << log.last_error;
    // Played only after "start", so that the tone falls inside the recording.
    audio_test::play_wav(player, tone);
    // Two seconds of the running render loop and mixer.
    EXPECT_TRUE(wait_total_frames(output, 60));
    rir_output_stop(output);
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS) << log.last_error;
    log.detach(output);
    rir_output_release(output);
    // The channel is cleared before the player is released, so the global output no longer refers
    // to it.
    rir_set_output_source(1, nullptr);
    rir_source_release(player);

    double db = 0;
    QString error;
    ASSERT_TRUE(max_volume(file, 0, &db, &error)) << error.toStdString();
    // Half of full scale is 20 * log10(0.5), about -6.02 dBFS, which fits the 0.5 passed to
    // make_tone.
    EXPECT_NEAR(db, -6.0, 0.5) << "the tone of the first mixer";
    ASSERT_TRUE(max_volume(file, 1, &db, &error)) << error.toStdString();
    EXPECT_LT(db, -80.0) << "the second mixer plays nothing";
    const double video_end = stream_end(file, QStringLiteral("v:0"));
    EXPECT_GE(video_end, 2.0);
    // The silent stream must last as long as the video too: with a video end of 2.10 s, both audio
    // streams have to end between 2.05 and 2.15 s.
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(stream_end(file, QStringLiteral("a:%1").arg(i)), video_end, 0.05) << i;
}

} // namespace
