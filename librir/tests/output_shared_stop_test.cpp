// Stopping one of two recordings that share their encoders: the stopped file keeps every frame rendered
// before the stop (and the audio up to there), the other recording goes on untouched.
#include "support/output-test-support.h"

#include <QProcess>

#include <algorithm>
#include <thread>

using namespace output_test;

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new engine_test::CoreEnvironment);

constexpr double kFrame = 1.0 / 30.0;

rir_output_t *recording(const QString &file, const char *name)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", file.toUtf8().constData());
    rir_output_t *output = rir_output_create("ffmpeg_muxer", name, settings, nullptr);
    rir_data_release(settings);
    return output;
}

// Where the last packet of the file's first stream of `kind` ("v" or "a") ends, in seconds; -1 on failure.
double stream_end(const QString &file, const char *kind)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("%1:0").arg(QLatin1String(kind)), QStringLiteral("-show_entries"),
                 QStringLiteral("packet=pts_time,duration_time"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                 file});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return -1.0;
    double end = -1.0;
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() < 2)
            continue;
        bool pts_ok = false, duration_ok = false;
        const double pts = fields[0].toDouble(&pts_ok);
        const double duration = fields[1].toDouble(&duration_ok);
        if (pts_ok)
            end = std::max(end, pts + (duration_ok ? duration : 0.0));
    }
    return end;
}

class SharedStop : public OutputTest
{
protected:
    // Starts both recordings on one encoder pair and renders `before` frames; then stops the first on a
    // thread of its own (the render loop is driven from here) and renders `after` more frames meanwhile.
    void record(int before, int after, int tail)
    {
        first = recording(path(QStringLiteral("first.mkv")), "first recording");
        second = recording(path(QStringLiteral("second.mkv")), "second recording");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        encoders.attach(first);
        encoders.attach(second);
        ASSERT_TRUE(vex_render_frames_offline(0)); // frames come only from here
        ASSERT_TRUE(rir_output_start(first)) << rir_output_get_last_error(first);
        ASSERT_TRUE(rir_output_start(second)) << rir_output_get_last_error(second);
        ASSERT_TRUE(render_frames(encoders.video, uint32_t(before)));
        log.attach(first);
        std::thread stopper([this] { rir_output_stop(first); });
        const bool stopping = log.wait_for("stopping");
        const bool rendered = stopping && render_frames(encoders.video, uint32_t(after));
        stopper.join();
        log.detach(first);
        ASSERT_TRUE(stopping);
        ASSERT_TRUE(rendered);
        EXPECT_FALSE(rir_output_active(first));
        EXPECT_TRUE(rir_output_active(second));
        ASSERT_TRUE(render_frames(encoders.video, uint32_t(tail)));
        rir_output_stop(second);
    }
    void TearDown() override
    {
        rir_output_release(first);
        rir_output_release(second);
        OutputTest::TearDown();
    }

    Encoders encoders{1, 2};
    SignalLog log;
    rir_output_t *first = nullptr;
    rir_output_t *second = nullptr;
};

TEST_F(SharedStop, TheStoppedRecordingKeepsTheFramesRenderedBeforeItsStop)
{
    const int before = 45;
    ASSERT_NO_FATAL_FAILURE(record(before, 30, 15));
    const std::vector<std::string> names = log.snapshot();
    const auto stopping = std::find(names.begin(), names.end(), "stopping");
    const auto stop = std::find(names.begin(), names.end(), "stop");
    EXPECT_TRUE(stopping < stop && stop != names.end()) << "\"stopping\" comes before \"stop\"";
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS);

    const QString file = path(QStringLiteral("first.mkv"));
    const vex::test::ProbeResult probe = vex::test::probe_media(file, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_NEAR(probe.video_frames, before, 1);
    EXPECT_EQ(probe.video_frames, rir_output_get_total_frames(first));
    const double video_end = stream_end(file, "v");
    const double audio_end = stream_end(file, "a");
    EXPECT_NEAR(video_end, before * kFrame, 2 * kFrame);
    // The audio ends with the frames (one AAC frame of 1024 samples is the audio's step).
    EXPECT_NEAR(audio_end, before * kFrame, 2 * kFrame + 1024.0 / 48000.0);

    const vex::test::ProbeResult other = vex::test::probe_media(path(QStringLiteral("second.mkv")), true);
    ASSERT_TRUE(other.ok) << other.error.toStdString();
    EXPECT_EQ(other.video_frames, 90) << "the other recording has every frame";
    EXPECT_EQ(rir_output_get_total_frames(second), 90);
}

TEST_F(SharedStop, AStalledEncoderDoesNotHoldTheStop)
{
    // No frame is rendered while the first recording stops: what the encoder still holds cannot come out,
    // and the stop ends anyway with a readable file.
    ASSERT_NO_FATAL_FAILURE(record(45, 0, 30));
    EXPECT_EQ(log.count("stop"), 1);
    const vex::test::ProbeResult probe = vex::test::probe_media(path(QStringLiteral("first.mkv")), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 0);
    EXPECT_LE(probe.video_frames, 45);
    const vex::test::ProbeResult other = vex::test::probe_media(path(QStringLiteral("second.mkv")), true);
    ASSERT_TRUE(other.ok) << other.error.toStdString();
    EXPECT_EQ(other.video_frames, 75);
}

} // namespace
