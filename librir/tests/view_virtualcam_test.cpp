// The virtual camera fed by a view: its frames are the view's channel 0, not the program.
#include "support/modules-test-support.h"
#include "support/output-environments.h"

#include <rir/rir-view.h>

#include <QFile>

using namespace output_test;

namespace {

// GoogleTest owns the environment and sets it up before the first test runs, so registering it
// from a namespace-level constant is enough.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new VirtualCamEnvironment);

class ViewVirtualCam : public OutputTest
{
};

TEST_F(ViewVirtualCam, FramesShowTheViewsSourceWhileTheProgramShowsAnother)
{
    rir_source_t *blue = engine_test::make_pattern("vcam blue", kWidth, kHeight, 0xFF0000FFu);
    rir_view_t *view = rir_view_create();
    rir_view_set_source(view, 0, blue);

    const QString file = path(QStringLiteral("view.yuv"));
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", file.toUtf8().constData());
    rir_output_t *output = rir_output_create("virtualcam_output", "virtualcam_output", settings, nullptr);
    rir_data_release(settings);
    ASSERT_NE(output, nullptr);
    video_t *video = rir_view_add(view);
    ASSERT_NE(video, nullptr);
    rir_output_set_media(output, video, rir_get_audio());

    // A count of 0 renders nothing but takes rendering off the clock, so no stray frame can spoil
    // the exact counts checked below.
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    rir_encoder_t *frames = rir_output_get_video_encoder(output);
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(rir_encoder_video(frames), video);
    // The totals are compared as differences, since both videos may have put out frames before
    // this point.
    const uint32_t main_before = video_output_get_total_frames(rir_get_video());
    const uint32_t view_before = video_output_get_total_frames(video);
    ASSERT_TRUE(render_frames(frames, 4));
    ASSERT_TRUE(wait_total_frames(output, 4));
    EXPECT_EQ(video_output_get_total_frames(video) - view_before, 4u);
    EXPECT_EQ(video_output_get_total_frames(rir_get_video()) - main_before, 4u) << "one clock for both";
    rir_output_stop(output);
    rir_output_release(output);

    // The view's video goes only after the output that reads it is released. Channel 0 then lets
    // go of the source before the view is destroyed and the test drops its own reference.
    rir_view_remove(view);
    rir_view_set_source(view, 0, nullptr);
    rir_view_destroy(view);
    rir_source_release(blue);

    // The first I420 frame: BT.709 partial-range blue, where the program (the pattern) is red at the top left.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray frame = raw.read(qint64(kWidth) * kHeight * 3 / 2);
    ASSERT_EQ(frame.size(), qint64(kWidth) * kHeight * 3 / 2);
    // Luma pixel (10, 10) shares U sample (5, 5), and the U plane starts after width x height luma
    // bytes. For pure blue, Y is 16 + 219 x 0.0722, about 32, and U reaches its upper limit of
    // 240; the margin of 3 allows for rounding.
    const auto y = uint8_t(frame[10 * int(kWidth) + 10]);
    const auto u = uint8_t(frame[int(kWidth * kHeight) + 5 * int(kWidth / 2) + 5]);
    EXPECT_NEAR(y, 32, 3);
    EXPECT_NEAR(u, 240, 3);
}

} // namespace
