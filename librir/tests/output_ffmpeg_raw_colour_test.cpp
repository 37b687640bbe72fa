// "ffmpeg_output" frames keep their colours, whether the pipeline hands them over in the encoder's own
// format or as BGRA that the output converts: each quadrant of the pattern decoded back from the file.
#include "support/output-test-support.h"

#include <rir/rir-data.h>

#include <QProcess>

using namespace output_test;

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new engine_test::CoreEnvironment);

rir_output_t *raw_output(const QString &file, const char *format_name, const char *video_encoder,
                         const char *audio_encoder)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "url", file.toUtf8().constData());
    rir_data_set_string(settings, "format_name", format_name);
    rir_data_set_string(settings, "video_encoder", video_encoder);
    rir_data_set_string(settings, "audio_encoder", audio_encoder);
    rir_output_t *output = rir_output_create("ffmpeg_output", "colour test output", settings, nullptr);
    if (output)
        rir_output_set_media(output, rir_get_video(), rir_get_audio());
    rir_data_release(settings);
    return output;
}

// The first video frame of a file as 8-bit RGB at the video's size; empty when it cannot be decoded.
QByteArray first_frame_rgb(const QString &file)
{
    QProcess decode;
    decode.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file, QStringLiteral("-map"),
                  QStringLiteral("0:v:0"), QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("rgb24"), QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")});
    if (!decode.waitForFinished(120000) || decode.exitCode() != 0)
        return {};
    return decode.readAllStandardOutput();
}

class FFmpegOutputColours : public OutputTest
{
};

TEST_F(FFmpegOutputColours, EachQuadrantOfThePatternComesBackInItsColour)
{
    struct Case
    {
        const char *video_encoder;
        const char *format_name;
        const char *extension;
        const char *audio_encoder;
    };
    // I420 and I422 straight from the pipeline, planar RGB converted by the output.
    const Case cases[] = {{"libx264", "matroska", "mkv", "aac"},
                          {"huffyuv", "avi", "avi", "pcm_s16le"},
                          {"utvideo", "avi", "avi", "pcm_s16le"}};
    struct Probe
    {
        int x, y;
        int r, g, b;
    };
    const Probe probes[] = {{int(kWidth) / 4, int(kHeight) / 4, 255, 0, 0},
                            {int(kWidth) * 3 / 4, int(kHeight) / 4, 0, 255, 0},
                            {int(kWidth) / 4, int(kHeight) * 3 / 4, 0, 0, 255},
                            {int(kWidth) * 3 / 4, int(kHeight) * 3 / 4, 255, 255, 255}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.video_encoder);
        const QString file =
            path(QStringLiteral("%1.%2").arg(QLatin1String(c.video_encoder), QLatin1String(c.extension)));
        rir_output_t *output = raw_output(file, c.format_name, c.video_encoder, c.audio_encoder);
        ASSERT_NE(output, nullptr);
        SignalLog log;
        log.attach(output);
        ASSERT_TRUE(vex_render_frames_offline(0));
        ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
        ASSERT_TRUE(log.wait_for("start")) << log.last_error;
        ASSERT_TRUE(vex_render_frames_offline(10));
        ASSERT_TRUE(wait_total_frames(output, 10, 60000));
        rir_output_stop(output);
        EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS) << log.last_error;
        log.detach(output);
        rir_output_release(output);

        const QByteArray rgb = first_frame_rgb(file);
        ASSERT_EQ(rgb.size(), qsizetype(kWidth) * kHeight * 3);
        for (const Probe &p : probes) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
            const qsizetype at = (qsizetype(p.y) * kWidth + p.x) * 3;
            EXPECT_NEAR(uchar(rgb[at]), p.r, 40);
            EXPECT_NEAR(uchar(rgb[at + 1]), p.g, 40);
            EXPECT_NEAR(uchar(rgb[at + 2]), p.b, 40);
        }
    }
}

} // namespace
