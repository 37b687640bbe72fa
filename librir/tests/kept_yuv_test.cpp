// Kept YUV frames: scaled as YUV where they are drawn scaled (within a level of scaling their BGRA,
// without ever making it), converted once where the whole picture is drawn or read, and given back
// once no longer shown.
#include "rir/base.h"
#include "rir/rir-core.h"
#include "rir/rir-display.h"
#include "rir/rir-scene.h"
#include "rir/rir-source.h"
#include "rir/rir-transition.h"
#include "rir/rir-video.h"

#include "graphics/gs-resample.h"
#include "graphics/gs-yuv.h"
#include "kept-yuv-frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using kept_yuv::Frame;
using vex::gs::AxisPlacement;
using vex::gs::ScaleFilter;

// The largest difference of any channel between two opaque pictures of one size.
int largest_difference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int j = 0; j < a.height(); ++j)
        for (int i = 0; i < a.width(); ++i) {
            const QRgb p = a.pixel(i, j), q = b.pixel(i, j);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

// Every filter but point, shrunk and enlarged, cropped, at fractional places whose box every
// pixel of the picture covers, in part of the box (a clipped draw) and whole, planar and NV12,
// even and odd sizes, chroma brought up bilinear and cubic: within a level of the BGRA scaled with
// the same filter.
TEST(KeptYuv, ScaledAsYuvStaysWithinALevelOfTheScaledBgra)
{
    const ScaleFilter filters[] = {ScaleFilter::Default, ScaleFilter::Bilinear, ScaleFilter::Bicubic,
                                   ScaleFilter::Lanczos, ScaleFilter::Area};
    const struct
    {
        int width, height;
        QRect src;
        double scaleX, scaleY;
        bool clipped;
        int chromaTaps;
    } places[] = {
        {320, 180, QRect(0, 0, 320, 180), 0.45, 0.45, false, 2},
        {320, 180, QRect(40, 20, 240, 150), 0.4, 0.5, false, 2},
        {333, 187, QRect(3, 5, 301, 171), 1.7, 1.3, false, 2},
        {333, 187, QRect(3, 5, 301, 171), 1.7, 1.3, false, 4},
        {333, 187, QRect(0, 0, 333, 187), 0.3, 0.3, true, 2},
        {64, 48, QRect(10, 6, 44, 36), 2.5, 0.75, true, 4},
        {1920, 1080, QRect(240, 0, 1440, 1080), 0.4444, 0.4444, false, 4},
    };
    int n = 0;
    for (const auto &place : places)
        for (const bool nv12 : {false, true})
            for (const ScaleFilter filter : filters) {
                SCOPED_TRACE(testing::Message() << place.width << "x" << place.height << " src " << place.src.x() << ","
                                                << place.src.y() << " scale " << place.scaleX << " chroma taps "
                                                << place.chromaTaps << " nv12 " << nv12 << " filter " << int(filter));
                Frame frame(place.width, place.height, nv12, uint32_t(++n), place.chromaTaps);
                const auto picture = frame.picture();
                // Placed so that its box's edges are whole pixels.
                const double width = std::round(place.src.width() * place.scaleX);
                const double height = std::round(place.src.height() * place.scaleY);
                const AxisPlacement px{width / place.src.width(), 7.0}, py{height / place.src.height(), 3.0};
                const QRect whole = vex::gs::placed_box(place.src, px, py);
                const QRect box = place.clipped ? whole.adjusted(whole.width() / 3, 2, -1, -whole.height() / 4) : whole;
                QImage ours(box.size(), QImage::Format_RGB32);
                ours.fill(Qt::magenta);
                ASSERT_TRUE(vex::gs::resample_yuv_into(*picture, place.src, px, py, box, filter, [&] {
                    return QImage(ours.bits(), ours.width(), ours.height(), ours.bytesPerLine(), ours.format());
                }));
                const QImage bgra = vex::gs::resample(frame.bgra(), place.src, px, py, box, filter);
                ASSERT_EQ(bgra.size(), ours.size());
                EXPECT_LE(largest_difference(ours, bgra), 1);
                EXPECT_EQ(frame.conversions.load(), 0);
            }
}

// Where scaling as YUV would not give the draw's pixels, it leaves them to the BGRA: the point
// filter (the BGRA's own pixels), a box the picture covers only in part, a source rectangle outside
// the picture.
TEST(KeptYuv, LeavesToTheBgraWhatItCannotDrawExactly)
{
    Frame frame(64, 48, false, 5);
    const auto picture = frame.picture();
    const QRect src(0, 0, 64, 48);
    bool asked = false;
    const auto target = [&] {
        asked = true;
        return QImage(32, 24, QImage::Format_RGB32);
    };
    const AxisPlacement half{0.5, 0.0};
    EXPECT_FALSE(
        vex::gs::resample_yuv_into(*picture, src, half, half, QRect(0, 0, 32, 24), ScaleFilter::Point, target));
    const AxisPlacement offPixel{0.5, 0.25};
    EXPECT_FALSE(vex::gs::resample_yuv_into(*picture, src, offPixel, half, vex::gs::placed_box(src, offPixel, half),
                                            ScaleFilter::Bilinear, target));
    EXPECT_FALSE(vex::gs::resample_yuv_into(*picture, QRect(40, 0, 32, 48), half, half, QRect(20, 0, 16, 24),
                                            ScaleFilter::Bilinear, target));
    EXPECT_FALSE(asked);
}

// The test source: an asynchronous video source the test feeds with kept YUV frames.
struct YuvSourceType
{
    static void register_once()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        static rir_source_info info{};
        info.id = "kept_yuv_test_source";
        info.type = RIR_SOURCE_TYPE_INPUT;
        info.output_flags = RIR_SOURCE_ASYNC_VIDEO;
        info.get_name = [](void *) { return "Kept YUV"; };
        info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
        info.destroy = [](void *data) { delete static_cast<int *>(data); };
        rir_register_source(&info);
    }
};

class KeptYuvSource : public ::testing::Test
{
protected:
    static constexpr int kCanvasW = 640, kCanvasH = 360;

    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        YuvSourceType::register_once();
        rir_video_info ovi{};
        ovi.graphics_module = "cpu";
        ovi.fps_num = 30;
        ovi.fps_den = 1;
        ovi.base_width = ovi.output_width = kCanvasW;
        ovi.base_height = ovi.output_height = kCanvasH;
        ovi.output_format = VIDEO_FORMAT_BGRA;
        ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
        ASSERT_TRUE(vex_render_frames_offline(0));
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    static void show(rir_source_t *source, Frame &frame)
    {
        const vex_source_yuv_frame view = frame.view();
        vex_source_output_video_yuv(
            source, &view, [](void *param) { static_cast<Frame *>(param)->releases.fetch_add(1); }, &frame);
    }

    static QImage canvas()
    {
        QImage out;
        rir_enter_graphics();
        gs_stagesurf_t *stage = gs_stagesurface_create(kCanvasW, kCanvasH, GS_BGRA);
        gs_stage_texture(stage, rir_get_main_texture());
        uint8_t *data = nullptr;
        uint32_t linesize = 0;
        if (gs_stagesurface_map(stage, &data, &linesize)) {
            out = QImage(data, kCanvasW, kCanvasH, int(linesize), QImage::Format_ARGB32_Premultiplied)
                      .convertToFormat(QImage::Format_RGB32);
            gs_stagesurface_unmap(stage);
        }
        gs_stagesurface_destroy(stage);
        rir_leave_graphics();
        return out;
    }
};

// As a scene draws it: scaled, the frame is never converted and the canvas shows its YUV scaled
// within a level of its BGRA scaled; drawn 1:1, it is converted once and shown exactly; each frame
// is given back once the next one has replaced it on the canvas, the last when the source goes.
TEST_F(KeptYuvSource, AFrameDrawnScaledIsNeverConvertedAndEveryFrameIsGivenBack)
{
    rir_source_t *source = rir_source_create_private("kept_yuv_test_source", "kept", nullptr);
    ASSERT_NE(source, nullptr);
    rir_scene_t *scene = rir_scene_create_private("kept yuv");
    rir_sceneitem_t *item = rir_scene_add(scene, source);
    rir_set_output_source(0, rir_scene_get_source(scene));
    rir_sceneitem_set_scale_filter(item, RIR_SCALE_BILINEAR);
    const vec2 half{0.5f, 0.5f}, at{100.0f, 50.0f};
    rir_sceneitem_set_scale(item, &half);
    rir_sceneitem_set_pos(item, &at);

    Frame first(320, 180, false, 11), second(320, 180, true, 12);
    show(source, first);
    ASSERT_TRUE(vex_render_frames_offline(1));
    const QRect src(0, 0, 320, 180);
    const AxisPlacement px{0.5, 100.0}, py{0.5, 50.0};
    const QRect box = vex::gs::placed_box(src, px, py);
    const QImage expected = vex::gs::resample(first.bgra(), src, px, py, box, ScaleFilter::Bilinear);
    EXPECT_LE(largest_difference(canvas().copy(box), expected), 1);
    EXPECT_EQ(first.conversions.load(), 0);
    EXPECT_EQ(first.releases.load(), 0) << "given back while on show";

    show(source, second);
    ASSERT_TRUE(vex_render_frames_offline(1));
    EXPECT_EQ(first.releases.load(), 1);
    EXPECT_EQ(second.conversions.load(), 0);

    const vec2 one{1.0f, 1.0f};
    rir_sceneitem_set_scale(item, &one);
    ASSERT_TRUE(vex_render_frames_offline(1));
    EXPECT_EQ(second.conversions.load(), 1);
    EXPECT_EQ(largest_difference(canvas().copy(QRect(100, 50, 320, 180)), second.bgra()), 0);
    ASSERT_TRUE(vex_render_frames_offline(1));
    EXPECT_EQ(second.conversions.load(), 1) << "the same frame converted again";

    rir_set_output_source(0, nullptr);
    rir_scene_release(scene);
    rir_source_release(source);
    rir_wait_for_destroy_queue();
    EXPECT_EQ(first.releases.load(), 1);
    EXPECT_EQ(second.releases.load(), 1);
}

} // namespace
