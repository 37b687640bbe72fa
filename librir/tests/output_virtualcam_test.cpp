// The virtual camera output: raw frames of its video into a file, and "not available" without one.
#include "support/modules-test-support.h"
#include "support/output-environments.h"

#include <rir/rir-properties.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <atomic>

using namespace output_test;

namespace {

// These tests drive the output through the library's own calls: create it, start it, let frames
// arrive, stop it, then judge the run by the signals, the counters and the size of the file. Two
// tests cover starts that must fail. The environment is registered during static initialisation,
// before the tests run, and GoogleTest owns and deletes it.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new VirtualCamEnvironment);

// One full-size luma plane plus two quarter-size chroma planes: 1.5 bytes a pixel, so 640x360
// would take 345600 bytes.
constexpr qint64 kI420FrameSize = qint64(kWidth) * kHeight * 3 / 2;

// The caller owns the returned output and has to release it; only the reference to the settings is
// dropped here.
rir_output_t *virtual_camera(const QString &file)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", file.toUtf8().constData());
    rir_output_t *output = rir_output_create("virtualcam_output", "virtualcam_output", settings, nullptr);
    rir_data_release(settings);
    return output;
}

// Renders `count` frames and waits until the output has taken each of them.
bool render_to(rir_output_t *output, uint32_t count)
{
    // `count` is compared with the output's total, not with an increase, so the second run's wait
    // for 3 relies on the total starting over.
    rir_encoder_t *frames = rir_output_get_video_encoder(output);
    return frames && render_frames(frames, count) && wait_total_frames(output, int(count));
}

class VirtualCam : public OutputTest
{
};

TEST_F(VirtualCam, WritesEveryFrameAtTheCanvasSize)
{
    const QString file = path(QStringLiteral("frames.yuv"));
    rir_output_t *output = virtual_camera(file);
    ASSERT_NE(output, nullptr);
    SignalLog log;
    log.attach(output);
    // Zero frames rendered, but from here on frames come only from the offline renderer, which
    // makes exact counts possible.
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    ASSERT_TRUE(render_to(output, 12));
    rir_output_stop(output);
    // The whole sequence is compared, so a missing, repeated or misplaced signal fails too.
    EXPECT_EQ(log.snapshot(),
              (std::vector<std::string>{"starting", "activate", "start", "stopping", "stop", "deactivate"}));
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS);
    EXPECT_EQ(rir_output_get_total_frames(output), 12);
    EXPECT_EQ(rir_output_get_total_bytes(output), uint64_t(12 * kI420FrameSize));
    EXPECT_EQ(QFileInfo(file).size(), 12 * kI420FrameSize);

    // A second run starts a fresh file.
    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    ASSERT_TRUE(render_to(output, 3));
    rir_output_stop(output);
    // Appending would leave 15 frames here, and overwriting without truncating would leave 12.
    EXPECT_EQ(QFileInfo(file).size(), 3 * kI420FrameSize);
    log.detach(output);
    rir_output_release(output);

    // The frames are the canvas: ffprobe reads the file as raw video of that size.
    QProcess probe;
    // Raw video has no header, so the pixel format and size must be given; only the frame count is
    // found from the data.
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                 QStringLiteral("-pixel_format"), QStringLiteral("yuv420p"), QStringLiteral("-video_size"),
                 QStringLiteral("%1x%2").arg(kWidth).arg(kHeight), QStringLiteral("-count_frames"),
                 QStringLiteral("-show_entries"), QStringLiteral("stream=width,height,nb_read_frames"),
                 QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(),
              QStringLiteral("%1,%2,3").arg(kWidth).arg(kHeight));
}

TEST_F(VirtualCam, KeepsItsFrameRateWhileTheRenderThreadMissesSlots)
{
    // The render thread is held up 150 ms on every sixth tick and misses about a third of its slots:
    // the camera's frames still come at the canvas rate, the missed ones filled in.
    struct SlowTicks
    {
        std::atomic<int> ticks{0};
        static void tick(void *param, float)
        {
            // fetch_add returns the old value, so the calls that see 5, 11, 17 and so on sleep. At
            // 30 fps 150 ms is 4.5 slots, which loses roughly 30 of the 90 slots in three seconds.
            if (static_cast<SlowTicks *>(param)->ticks.fetch_add(1) % 6 == 5)
                QThread::msleep(150);
        }
    } slow;
    const QString file = path(QStringLiteral("lagging.yuv"));
    rir_output_t *output = virtual_camera(file);
    ASSERT_NE(output, nullptr);
    rir_add_tick_callback(SlowTicks::tick, &slow);
    // The counter is not reset for the test, so only its growth counts.
    const uint32_t lagged_before = rir_get_lagged_frames();
    QElapsedTimer ran;
    ran.start();
    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    QTest::qWait(3000);
    rir_output_stop(output);
    const double seconds = double(ran.elapsed()) / 1000.0;
    rir_remove_tick_callback(SlowTicks::tick, &slow);
    rir_output_release(output);
    EXPECT_GT(rir_get_lagged_frames() - lagged_before, 20u);
    const double frames = double(QFileInfo(file).size()) / double(kI420FrameSize);
    // For 3 seconds this allows 90 frames give or take about 11; without the missed third filled
    // in there would be about 60.
    EXPECT_NEAR(frames, seconds * 30.0, seconds * 30.0 * 0.12);
}

TEST_F(VirtualCam, WithoutAFileOrDeviceItSaysNotAvailable)
{
    // Creation succeeds even without settings; the missing target shows only at the start.
    rir_output_t *output = rir_output_create("virtualcam_output", "virtualcam_output", nullptr, nullptr);
    ASSERT_NE(output, nullptr);
    SignalLog log;
    log.attach(output);
    EXPECT_FALSE(rir_output_start(output));
    EXPECT_NE(std::string(rir_output_get_last_error(output)).find("not available"), std::string::npos);
    EXPECT_FALSE(rir_output_active(output));
    EXPECT_EQ(log.count("start"), 0);

    // The properties can still be listed after a failed start, so a path can be chosen then.
    rir_properties_t *props = rir_output_properties(output);
    ASSERT_NE(props, nullptr);
    EXPECT_NE(rir_properties_get(props, "path"), nullptr);
    rir_properties_destroy(props);
    log.detach(output);
    rir_output_release(output);
}

TEST_F(VirtualCam, AFileThatCannotBeOpenedFailsTheStart)
{
    // The test never creates these folders. The different error text shows that the path was
    // tried, not ignored.
    rir_output_t *output = virtual_camera(path(QStringLiteral("missing/folder/frames.yuv")));
    ASSERT_NE(output, nullptr);
    EXPECT_FALSE(rir_output_start(output));
    EXPECT_NE(std::string(rir_output_get_last_error(output)).find("cannot be written"), std::string::npos);
    EXPECT_FALSE(rir_output_active(output));
    rir_output_release(output);
}

} // namespace
