// Views and the vertical canvas's video: their own video outputs on the main clock, their channels and
// item lists, counters, and recordings and raw frames taken from them.
#include "../src/encoder/video-pipeline.h"
#include "../src/output/output-internal.h"
#include "support/output-test-support.h"

#include <rir/rir-encoder.h>
#include <rir/rir-vertical.h>
#include <rir/rir-view.h>

#include <QProcess>

#include <vector>

using namespace output_test;

namespace {

// Registered during static initialisation, before the tests run. googletest takes ownership of the
// environment, so nothing here deletes it.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new engine_test::CoreEnvironment);

// Colours are 0xAARRGGBB, the layout of QRgb, so they can be compared directly with
// QImage::pixel().
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// Passing 0x0 as the output size is allowed and means the base size; several tests below rely on
// that.
rir_video_info vertical_info(uint32_t base_cx, uint32_t base_cy, uint32_t out_cx, uint32_t out_cy)
{
    rir_video_info ovi{};
    ovi.fps_num = 30;
    ovi.fps_den = 1;
    ovi.base_width = base_cx;
    ovi.base_height = base_cy;
    ovi.output_width = out_cx;
    ovi.output_height = out_cy;
    ovi.output_format = VIDEO_FORMAT_NV12;
    ovi.colorspace = VIDEO_CS_709;
    ovi.range = VIDEO_RANGE_PARTIAL;
    return ovi;
}

// The last BGRA frame a raw sink received, as a picture.
struct RawSink
{
    // Null stands for the main video, which on_frame then looks up through rir_get_video().
    video_t *video = nullptr;
    QImage last;
    int frames = 0;

    // `this` is registered as the callback's parameter, so a sink must stay at its address until
    // it is destroyed. The tests leave cx and cy at 0 and expect frames at the video's own output
    // size.
    explicit RawSink(video_t *v, uint32_t cx = 0, uint32_t cy = 0) : video(v)
    {
        video_scale_info info{};
        info.format = VIDEO_FORMAT_BGRA;
        info.width = cx;
        info.height = cy;
        vex::output::pipeline_add_raw_video(video, info, on_frame, this);
    }
    // Removal needs the same callback and parameter pair as registration. Doing it here ties the
    // registration to the scope, so the tests use blocks to decide when a video loses its
    // consumer.
    ~RawSink() { vex::output::pipeline_remove_raw_video(on_frame, this); }
    static void on_frame(void *param, rir_video_data *frame)
    {
        auto *sink = static_cast<RawSink *>(param);
        const uint32_t cx = video_output_get_width(sink->video ? sink->video : rir_get_video());
        const uint32_t cy = video_output_get_height(sink->video ? sink->video : rir_get_video());
        // The QImage constructor only wraps the frame's memory, with the row stride taken from
        // linesize. copy() takes the pixels out, so `last` stays valid after the callback returns.
        // Format_ARGB32 is B, G, R, A in memory on little-endian machines.
        sink->last = QImage(frame->data[0], int(cx), int(cy), int(frame->linesize[0]), QImage::Format_ARGB32).copy();
        sink->frames++;
    }
};

// The first decoded frame of a recording, and its size through ffprobe.
QImage first_frame(const QString &file, const QString &png)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), file,
                  QStringLiteral("-frames:v"), QStringLiteral("1"), png});
    // A missing ffmpeg, a run of over 60 seconds or a failing exit code gives a null image, so
    // callers check isNull() before reading pixels.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return QImage(png);
}

QString probed_size(const QString &file)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=width,height"),
                 QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    // On a timeout or when ffprobe can't be started the result is empty, which then fails the
    // caller's comparison. Otherwise the csv output without its section name reads like "180,320",
    // and trimming drops the line end.
    if (!probe.waitForFinished(60000))
        return {};
    return QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
}

// Near a colour after the trip through 4:2:0 and back.
::testing::AssertionResult near_color(QRgb got, QRgb want, int tolerance = 40)
{
    // The distance is the largest difference of a single channel, with alpha ignored. Against pure
    // green, (30, 220, 10) differs by 30, 35 and 10, so d is 35 and passes the default of 40.
    const int d = std::max(
        {std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)), std::abs(qBlue(got) - qBlue(want))});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << QColor(got).name().toStdString() << " is not near "
                                         << QColor(want).name().toStdString();
}

rir_output_t *file_output(const QString &file, const char *name)
{
    // The settings reference is dropped once the output exists. The output itself belongs to the
    // caller, who releases it.
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", file.toUtf8().constData());
    rir_output_t *output = rir_output_create("ffmpeg_muxer", name, settings, nullptr);
    rir_data_release(settings);
    return output;
}

// A program scene shown green on the main canvas; its vertical list holds a red item only.
class ViewVideos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reset_video());
        ASSERT_TRUE(dir.isValid());
        green = engine_test::make_pattern("view green", kWidth, kHeight, kGreen);
        red = engine_test::make_pattern("view red", 360, 640, kRed);
        scene = rir_scene_create("View program");
        ASSERT_NE(rir_scene_add(scene, green), nullptr);
        // The scene keeps this item in a list apart from the one rir_scene_add fills. Giving the
        // lists different colours lets a single pixel tell which one a video rendered.
        ASSERT_NE(vex_vertical_scene_add(scene, red, nullptr, nullptr), nullptr);
        rir_set_output_source(0, rir_scene_get_source(scene));
    }
    void TearDown() override
    {
        // Runs after a failed test as well, so no vertical view leaks into the next one. Some
        // tests have already removed the view by now, so the call has to accept that there is
        // none.
        vex_vertical_view_remove();
        rir_set_output_source(0, nullptr);
        rir_source_remove(rir_scene_get_source(scene));
        rir_scene_release(scene);
        rir_source_release(green);
        rir_source_release(red);
        // Sources may be destroyed later than their last release; waiting here keeps that work
        // from running into the next test.
        rir_wait_for_destroy_queue();
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    rir_source_t *green = nullptr;
    rir_source_t *red = nullptr;
    rir_scene_t *scene = nullptr;
};

TEST_F(ViewVideos, VerticalVideoExistsFromAddToRemoveAndCountsItsFrames)
{
    EXPECT_EQ(vex_get_vertical_video_t(), nullptr);
    rir_video_info none{};
    EXPECT_FALSE(vex_get_vertical_video_info(&none)) << "no vertical canvas before the view";
    rir_video_info ovi = vertical_info(360, 640, 180, 320);
    video_t *vertical = vex_vertical_view_add(&ovi);
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vex_get_vertical_video_t(), vertical);
    EXPECT_EQ(video_output_get_width(vertical), 180u);
    EXPECT_EQ(video_output_get_height(vertical), 320u);
    EXPECT_DOUBLE_EQ(video_output_get_frame_rate(vertical), 30.0);
    rir_video_info got{};
    ASSERT_TRUE(vex_get_vertical_video_info(&got));
    EXPECT_EQ(got.base_width, 360u);
    EXPECT_EQ(got.base_height, 640u);

    ASSERT_TRUE(vex_render_frames_offline(0));
    // The counters are read as a baseline and later checks use differences, so frames counted
    // before this point don't matter.
    const uint32_t main_before = video_output_get_total_frames(rir_get_video());
    const uint32_t before = video_output_get_total_frames(vertical);
    ASSERT_TRUE(vex_render_frames_offline(7));
    EXPECT_EQ(video_output_get_total_frames(vertical) - before, 7u) << "one frame per tick of the main clock";
    EXPECT_EQ(video_output_get_total_frames(rir_get_video()) - main_before, 7u);
    EXPECT_EQ(video_output_get_skipped_frames(vertical), 0u);

    // Adding again with another size resizes the same video while nothing takes its frames.
    ovi = vertical_info(720, 1280, 0, 0);
    // The same pointer must come back, so whoever holds the video from the first call can keep
    // using it after the resize.
    EXPECT_EQ(vex_vertical_view_add(&ovi), vertical);
    EXPECT_EQ(video_output_get_width(vertical), 720u) << "no output size: the base size";

    vex_vertical_view_remove();
    EXPECT_EQ(vex_get_vertical_video_t(), nullptr);
    // The pointer is still read after the view's removal, so the video object has to outlive the
    // view for its counters to be checked.
    const uint32_t stopped = video_output_get_total_frames(vertical);
    ASSERT_TRUE(vex_render_frames_offline(3));
    EXPECT_EQ(video_output_get_total_frames(vertical), stopped) << "a removed vertical view renders nothing";
    EXPECT_FALSE(vex_get_vertical_video_info(&got)) << "no vertical canvas any more";
    // `got` held 360 from the earlier query, so the zero shows that the failed call cleared the
    // struct.
    EXPECT_EQ(got.base_width, 0u);
    // Vertical scene sizes fall back to the main canvas turned upright.
    EXPECT_EQ(vex_source_get_vertical_width(rir_scene_get_source(scene)), kHeight);
    EXPECT_EQ(vex_source_get_vertical_height(rir_scene_get_source(scene)), kWidth);

    // A zero base width must be refused without leaving a half-made vertical video behind.
    rir_video_info bad = vertical_info(0, 640, 0, 0);
    EXPECT_EQ(vex_vertical_view_add(&bad), nullptr);
    EXPECT_EQ(vex_get_vertical_video_t(), nullptr);
}

TEST_F(ViewVideos, RawFramesOfEachVideoShowItsOwnItemList)
{
    rir_video_info ovi = vertical_info(360, 640, 180, 320);
    video_t *vertical = vex_vertical_view_add(&ovi);
    ASSERT_NE(vertical, nullptr);
    ASSERT_TRUE(vex_render_frames_offline(0));
    {
        // The block ends both sinks before the last check, which expects video to be inactive once
        // nothing takes frames.
        RawSink main_sink(nullptr);
        RawSink vertical_sink(vertical);
        EXPECT_TRUE(rir_video_active()) << "sinks take frames";
        ASSERT_TRUE(vex_render_frames_offline(2));
        ASSERT_EQ(main_sink.frames, 2);
        ASSERT_EQ(vertical_sink.frames, 2);
        ASSERT_EQ(main_sink.last.size(), QSize(int(kWidth), int(kHeight)));
        ASSERT_EQ(vertical_sink.last.size(), QSize(180, 320)) << "scaled to the vertical output size";
        // The tolerance is 2 instead of the default 40 because these frames arrive as BGRA and
        // haven't been through a recording.
        EXPECT_TRUE(near_color(main_sink.last.pixel(160, 90), kGreen, 2));
        EXPECT_TRUE(near_color(vertical_sink.last.pixel(90, 160), kRed, 2));
        // The far corner shows that the 360x640 picture was scaled to half and fills the output,
        // rather than being cut or placed in part of it.
        EXPECT_TRUE(near_color(vertical_sink.last.pixel(179, 319), kRed, 2));

        // While something takes its frames the vertical video keeps its size, and video keeps its settings.
        rir_video_info other = vertical_info(540, 960, 0, 0);
        // Unlike the resize in the test above, this one meets a sink taking frames. It must return
        // null and leave the existing video as it was.
        EXPECT_EQ(vex_vertical_view_add(&other), nullptr);
        EXPECT_EQ(video_output_get_width(vertical), 180u);
        rir_video_info main_ovi{};
        ASSERT_TRUE(rir_get_video_info(&main_ovi));
        // Even the settings already in force are refused while sinks are attached.
        EXPECT_EQ(rir_reset_video(&main_ovi), RIR_VIDEO_CURRENTLY_ACTIVE);

        // A removed vertical view gives its sink no frames, and nothing breaks.
        vex_vertical_view_remove();
        ASSERT_TRUE(vex_render_frames_offline(2));
        // Two more ticks pass: the vertical count stays at 2 while the main count goes from 2 to
        // 4.
        EXPECT_EQ(vertical_sink.frames, 2);
        EXPECT_EQ(main_sink.frames, 4);
    }
    EXPECT_FALSE(rir_video_active());
}

TEST_F(ViewVideos, ViewDeliversItsOwnChannelWhileTheMainVideoShowsTheProgram)
{
    // The pattern is smaller than the view, so pixel (10, 10) falls inside it and (100, 100)
    // outside, where the background shows.
    rir_source_t *blue = engine_test::make_pattern("view blue", 64, 32, kBlue);
    rir_view_t *view = rir_view_create();
    ASSERT_NE(view, nullptr);
    rir_view_set_source(view, 0, blue);
    rir_source_t *got = rir_view_get_source(view, 0);
    EXPECT_EQ(got, blue);
    // The getter hands out a reference of its own, which has to be released apart from the one
    // held in `blue`.
    rir_source_release(got);
    EXPECT_EQ(rir_view_get_source(view, 1), nullptr);
    // MAX_CHANNELS is one past the last valid index and must give null, just like the empty
    // channel 1.
    EXPECT_EQ(rir_view_get_source(view, MAX_CHANNELS), nullptr);
    EXPECT_TRUE(rir_source_showing(blue));
    EXPECT_FALSE(rir_source_active(blue)) << "only the program makes a source active";

    rir_video_info info{};
    EXPECT_FALSE(rir_view_get_video_info(view, &info)) << "not added yet";
    video_t *video = rir_view_add(view);
    ASSERT_NE(video, nullptr);
    // Adding a view that is already added returns its existing video instead of making a second
    // one.
    EXPECT_EQ(rir_view_add(view), video);
    ASSERT_TRUE(rir_view_get_video_info(view, &info));
    EXPECT_EQ(info.base_width, kWidth) << "the main base size";
    EXPECT_EQ(info.base_height, kHeight);
    EXPECT_EQ(video_output_get_width(video), kWidth);

    ASSERT_TRUE(vex_render_frames_offline(0));
    {
        RawSink main_sink(nullptr);
        RawSink view_sink(video);
        ASSERT_TRUE(vex_render_frames_offline(1));
        ASSERT_EQ(view_sink.frames, 1);
        EXPECT_TRUE(near_color(view_sink.last.pixel(10, 10), kBlue, 2));
        EXPECT_TRUE(near_color(view_sink.last.pixel(100, 100), 0xFF000000u, 2)) << "outside the source: black";
        // Both the view and the main canvas use channel 0. Different colours at the same pixel
        // prove that their channels are separate.
        EXPECT_TRUE(near_color(main_sink.last.pixel(10, 10), kGreen, 2));
    }

    rir_view_remove(view);
    EXPECT_FALSE(rir_view_get_video_info(view, &info));
    // A second removal must be harmless, and so must destroying the view once it has been removed.
    rir_view_remove(view);
    rir_view_destroy(view);
    // `blue` still holds the test's own reference, so the source can be queried after the view is
    // gone.
    EXPECT_FALSE(rir_source_showing(blue)) << "the destroyed view let go of its source";
    // Null views are accepted by destroy, set_source and add; the last of these answers with null.
    rir_view_destroy(nullptr);
    rir_view_set_source(nullptr, 0, blue);
    EXPECT_EQ(rir_view_add(nullptr), nullptr);
    rir_source_release(blue);
}

TEST_F(ViewVideos, ViewDestroyedUnderASinkEndsItsFramesAndNothingElse)
{
    rir_view_t *view = rir_view_create();
    rir_view_set_source(view, 0, green);
    video_t *video = rir_view_add(view);
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(vex_render_frames_offline(0));
    RawSink main_sink(nullptr);
    {
        RawSink view_sink(video);
        ASSERT_TRUE(vex_render_frames_offline(1));
        EXPECT_EQ(view_sink.frames, 1);
        // The view goes away while its sink is still registered. The sink unregisters itself at
        // the end of the block, after the view's destruction, so the pipeline has to cope with
        // that order.
        rir_view_destroy(view);
        ASSERT_TRUE(vex_render_frames_offline(2));
        EXPECT_EQ(view_sink.frames, 1) << "no frames from a view that is gone";
        EXPECT_EQ(video_output_get_width(video), kWidth) << "its video is still readable";
    }
    // One tick before the destruction and two after it: the main sink gets all 3.
    EXPECT_EQ(main_sink.frames, 3);
}

TEST_F(ViewVideos, ViewWithItsOwnSettingsRendersAtItsSize)
{
    rir_view_t *view = rir_view_create();
    // A scene put on a view's channel is drawn from its horizontal list, so green is expected here
    // and not the red of the vertical list.
    rir_view_set_source(view, 0, rir_scene_get_source(scene));
    rir_video_info ovi = vertical_info(160, 90, 0, 0);
    // A rate other than the main one is asked for on purpose. Both the video and the reported info
    // must answer 30, because views tick with the main clock.
    ovi.fps_num = 60; // the main clock stays
    video_t *video = rir_view_add2(view, &ovi);
    ASSERT_NE(video, nullptr);
    EXPECT_DOUBLE_EQ(video_output_get_frame_rate(video), 30.0);
    rir_video_info info{};
    ASSERT_TRUE(rir_view_get_video_info(view, &info));
    EXPECT_EQ(info.base_width, 160u);
    EXPECT_EQ(info.fps_num, 30u);
    ASSERT_TRUE(vex_render_frames_offline(0));
    {
        RawSink sink(video);
        ASSERT_TRUE(vex_render_frames_offline(1));
        ASSERT_EQ(sink.last.size(), QSize(160, 90));
        EXPECT_TRUE(near_color(sink.last.pixel(150, 80), kGreen, 2)) << "the horizontal list, cut at 160x90";
    }
    rir_view_destroy(view);
}

TEST_F(ViewVideos, RecordingsOfTheMainAndTheVerticalVideoHaveTheirSizesAndPictures)
{
    rir_video_info ovi = vertical_info(360, 640, 180, 320);
    video_t *vertical = vex_vertical_view_add(&ovi);
    ASSERT_NE(vertical, nullptr);
    Encoders main_encoders(1, 0);
    Encoders vertical_encoders(1, 0);
    const QString main_file = path(QStringLiteral("main.mkv"));
    const QString vertical_file = path(QStringLiteral("vertical.mkv"));
    rir_output_t *main_output = file_output(main_file, "main recording");
    rir_output_t *vertical_output = file_output(vertical_file, "vertical recording");
    main_encoders.attach(main_output);
    vertical_encoders.attach(vertical_output);
    // Set before the start so that the output and its encoder take the vertical video. The main
    // output gets no such call and records the main video. Both files share the same audio.
    rir_output_set_media(vertical_output, vertical, rir_get_audio());

    ASSERT_TRUE(vex_render_frames_offline(0));
    // Both outputs start before the first counted tick, so each recording can hold all 30 frames.
    ASSERT_TRUE(rir_output_start(main_output)) << rir_output_get_last_error(main_output);
    ASSERT_TRUE(rir_output_start(vertical_output)) << rir_output_get_last_error(vertical_output);
    EXPECT_EQ(rir_encoder_video(vertical_encoders.video), vertical);
    const uint32_t before = video_output_get_total_frames(vertical);
    // Frames are rendered in batches of 10, and the test waits until both encoders have caught up:
    // 10, 20, then 30 encoded frames. Without the wait, offline rendering could run ahead of the
    // encoders, and the checks for 30 frames and no skipped ones would depend on the machine's
    // speed.
    for (uint32_t done = 0; done < 30; done += 10) {
        ASSERT_TRUE(vex_render_frames_offline(10));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return rir_encoder_get_encoded_frames(main_encoders.video) >= done + 10 &&
                       rir_encoder_get_encoded_frames(vertical_encoders.video) >= done + 10;
            },
            30000));
    }
    // The files are probed further down, once both outputs have been stopped and released.
    rir_output_stop(main_output);
    rir_output_stop(vertical_output);
    EXPECT_EQ(video_output_get_total_frames(vertical) - before, 30u);
    EXPECT_EQ(video_output_get_skipped_frames(vertical), 0u);
    rir_output_release(main_output);
    rir_output_release(vertical_output);

    EXPECT_EQ(probed_size(main_file), QStringLiteral("%1,%2").arg(kWidth).arg(kHeight));
    EXPECT_EQ(probed_size(vertical_file), QStringLiteral("180,320"));
    const vex::test::ProbeResult probe = vex::test::probe_media(vertical_file, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    // Counts the frames found in the file itself, matching the three batches of 10; the counters
    // above speak for the video output alone.
    EXPECT_EQ(probe.video_frames, 30);
    EXPECT_EQ(probe.audio_codec, QStringLiteral("aac"));

    const QImage horizontal = first_frame(main_file, path(QStringLiteral("main.png")));
    const QImage upright = first_frame(vertical_file, path(QStringLiteral("vertical.png")));
    ASSERT_FALSE(horizontal.isNull());
    ASSERT_FALSE(upright.isNull());
    // The default tolerance of 40 applies here because the pictures were encoded and decoded
    // again. The points are well inside the picture, away from its edges.
    EXPECT_TRUE(near_color(horizontal.pixel(160, 90), kGreen));
    EXPECT_TRUE(near_color(upright.pixel(90, 160), kRed));
}

} // namespace
