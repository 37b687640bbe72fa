// The side-by-side scene's clip layer drawn scaled: the middle 1440x1080 of a 1080p 4:2:0 frame
// into 640x480, resampled from its planes where it is drawn, against resampling its BGRA (the
// frame's conversion to BGRA is timed by vex-bench-media-convert). One band thread, as a render
// tick on one core.
#include "graphics/gs-resample.h"
#include "graphics/gs-yuv.h"
#include "kept-yuv-frame.h"
#include "rir/graphics.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <memory>
#include <vector>

namespace {

using vex::gs::AxisPlacement;
using vex::gs::ScaleFilter;

const QRect kSrc(240, 0, 1440, 1080);
const AxisPlacement kX{640.0 / 1440.0, 1200.0}, kY{480.0 / 1080.0, 560.0};

QRect box()
{
    return vex::gs::placed_box(kSrc, kX, kY);
}

ScaleFilter filter_of(int64_t arg)
{
    return arg == 0 ? ScaleFilter::Bicubic : ScaleFilter::Bilinear;
}

// The clip layer drawn from the picture's planes into out; false, with the benchmark skipped, where
// it was not.
bool draw_layer(benchmark::State &state, const vex::gs::YuvPicture &picture, ScaleFilter filter, QImage &out)
{
    const bool drawn = vex::gs::resample_yuv_into(picture, kSrc, kX, kY, box(), filter, [&] {
        return QImage(out.bits(), out.width(), out.height(), out.bytesPerLine(), out.format());
    });
    if (!drawn)
        state.SkipWithError("not drawn from the planes");
    benchmark::DoNotOptimize(out.constBits());
    return drawn;
}

// Arg 0: bicubic, 1: the default filter (area when shrinking, as the scene draws its clip);
// second arg 1: NV12.
void BM_ClipLayerFromYuv(benchmark::State &state)
{
    kept_yuv::Frame frame(1920, 1080, state.range(1) != 0, 1, 4);
    const auto picture = frame.picture();
    QImage out(box().size(), QImage::Format_RGB32);
    const ScaleFilter filter = filter_of(state.range(0));
    for (auto _ : state) {
        if (!draw_layer(state, *picture, filter, out))
            break;
    }
}
BENCHMARK(BM_ClipLayerFromYuv)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

// The same with a new frame each time, its planes out of the caches, as a decoder hands them on:
// 24 frames of 3 MB, more than the last-level cache holds. They share their tables, as the frames
// of one video do.
void BM_ClipLayerFromYuvCold(benchmark::State &state)
{
    constexpr int kFrames = 24;
    std::vector<std::unique_ptr<kept_yuv::Frame>> frames;
    for (int i = 0; i < kFrames; ++i)
        frames.push_back(std::make_unique<kept_yuv::Frame>(1920, 1080, state.range(1) != 0, uint32_t(i + 1), 4));
    const auto picture = frames.front()->picture();
    QImage out(box().size(), QImage::Format_RGB32);
    const ScaleFilter filter = filter_of(state.range(0));
    int next = 0;
    for (auto _ : state) {
        const kept_yuv::Frame &frame = *frames[size_t(next)];
        next = (next + 1) % kFrames;
        picture->y = frame.y.data();
        picture->u = frame.u.data();
        picture->v = frame.nv12 ? nullptr : frame.v.data();
        if (!draw_layer(state, *picture, filter, out))
            break;
    }
}
BENCHMARK(BM_ClipLayerFromYuvCold)->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMillisecond);

void BM_ClipLayerFromBgra(benchmark::State &state)
{
    kept_yuv::Frame frame(1920, 1080, false, 1, 4);
    const QImage bgra = frame.bgra();
    QImage out(box().size(), QImage::Format_RGB32);
    const ScaleFilter filter = filter_of(state.range(0));
    for (auto _ : state) {
        vex::gs::resample_opaque_into(
            bgra, kSrc, kX, kY, box(), filter,
            [&] { return QImage(out.bits(), out.width(), out.height(), out.bytesPerLine(), out.format()); }, false);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_ClipLayerFromBgra)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    vex_gs_set_band_limit(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
