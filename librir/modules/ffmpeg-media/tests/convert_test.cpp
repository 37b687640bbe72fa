// YuvToBgra against swscale's accurate conversion (bicubic full chroma, exact rounding) over noise
// and smooth pictures of every layout, matrix and range, on both its row codes; and colours far
// beyond white, which swscale's sum overflows into black.
#include "yuv-to-bgra.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using vex::media::YuvToBgra;

namespace {

struct FrameFree
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
using Frame = std::unique_ptr<AVFrame, FrameFree>;

// Sample value (at the plane's depth) of plane 0 (Y), 1 (U) or 2 (V) at a sample position.
using Fill = std::function<int(int plane, int x, int y)>;

Frame make_frame(AVPixelFormat format, int width, int height, const Fill &fill)
{
    Frame f(av_frame_alloc());
    f->format = format;
    f->width = width;
    f->height = height;
    if (av_frame_get_buffer(f.get(), 0) < 0)
        return nullptr;
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(format);
    const int cw = -((-width) >> d->log2_chroma_w), ch = -((-height) >> d->log2_chroma_h);
    const bool interleaved = format == AV_PIX_FMT_NV12 || format == AV_PIX_FMT_P010LE;
    const bool words = d->comp[0].depth > 8;
    const auto put = [&](int plane, int index, int y, int value) {
        uint8_t *line = f->data[plane] + ptrdiff_t(y) * f->linesize[plane];
        if (words)
            reinterpret_cast<uint16_t *>(line)[index] = uint16_t(value << d->comp[0].shift);
        else
            line[index] = uint8_t(value);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put(0, x, y, fill(0, x, y));
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            for (int c = 1; c <= 2; ++c) {
                if (interleaved)
                    put(1, 2 * x + c - 1, y, fill(c, x, y));
                else
                    put(c, x, y, fill(c, x, y));
            }
    return f;
}

std::vector<uint8_t> swscale_accurate(const AVFrame *f, int matrix, bool full)
{
    std::vector<uint8_t> out(size_t(f->width) * f->height * 4);
    SwsContext *s = sws_getContext(f->width, f->height, AVPixelFormat(f->format), f->width, f->height, AV_PIX_FMT_BGRA,
                                   SWS_BICUBIC | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!s)
        return {};
    const int *c = sws_getCoefficients(matrix);
    sws_setColorspaceDetails(s, c, full ? 1 : 0, c, 1, 0, 1 << 16, 1 << 16);
    uint8_t *dst[4] = {out.data(), nullptr, nullptr, nullptr};
    int lines[4] = {f->width * 4, 0, 0, 0};
    sws_scale(s, f->data, f->linesize, 0, f->height, dst, lines);
    sws_freeContext(s);
    return out;
}

std::vector<uint8_t> ours(const AVFrame *f, int matrix, bool full, YuvToBgra::Code code)
{
    YuvToBgra converter(code);
    std::vector<uint8_t> out(size_t(f->width) * f->height * 4, 0x55);
    if (!converter.prepare(AVPixelFormat(f->format), f->width, f->height, matrix, full))
        return {};
    converter.convert(f->data, f->linesize, out.data(), ptrdiff_t(f->width) * 4);
    return out;
}

// The largest difference of any channel, with where the first one of that size is.
std::string worst_difference(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b, int width, int *worst)
{
    *worst = a.size() == b.size() ? 0 : 256;
    std::string at;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        if (d > *worst) {
            *worst = d;
            at = "pixel " + std::to_string(i / 4 % size_t(width)) + "," + std::to_string(i / 4 / size_t(width)) +
                 " channel " + std::to_string(i % 4) + ": " + std::to_string(a[i]) + " against " + std::to_string(b[i]);
        }
    }
    return at;
}

const AVPixelFormat kFormats[] = {AV_PIX_FMT_YUV420P,     AV_PIX_FMT_YUVJ420P,   AV_PIX_FMT_YUV422P,
                                  AV_PIX_FMT_YUVJ422P,    AV_PIX_FMT_YUV444P,    AV_PIX_FMT_YUVJ444P,
                                  AV_PIX_FMT_NV12,        AV_PIX_FMT_P010LE,     AV_PIX_FMT_YUV420P10LE,
                                  AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV444P10LE};

// Noise with luma up to 150 (in 8-bit terms): any chroma there stays inside swscale's 32-bit sum.
Fill noise(AVPixelFormat format, unsigned seed)
{
    const int depth = av_pix_fmt_desc_get(format)->comp[0].depth;
    auto random = std::make_shared<std::mt19937>(seed);
    return [=](int plane, int, int) {
        const int top = plane == 0 ? 150 : 255;
        return int((*random)() % unsigned(top + 1)) << (depth - 8);
    };
}

// A luma ramp over the video range under slowly turning chroma (also of the video range), with
// the ramp's fine steps.
Fill smooth(AVPixelFormat format)
{
    const int scale = 1 << (av_pix_fmt_desc_get(format)->comp[0].depth - 8);
    return [=](int plane, int x, int y) {
        if (plane == 0)
            return 16 * scale + (x * 7 + y * 3) % (219 * scale + 1);
        const double a = (plane == 1 ? 0.11 : 0.07) * x + 0.05 * y;
        return int(std::lround((128 + 112 * std::sin(a)) * scale));
    };
}

bool full_range_format(AVPixelFormat format)
{
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
}

TEST(YuvToBgra, MatchesSwscalesAccurateConversion)
{
    const struct
    {
        int width, height;
        int tolerance; // odd widths place chroma by a step that swscale rounds its own way
    } sizes[] = {{1920, 1080, 0}, {64, 48, 0}, {66, 46, 0}, {67, 45, 1}};
    const struct
    {
        const char *name;
        std::function<Fill(AVPixelFormat)> fill;
    } pictures[] = {{"noise", [](AVPixelFormat f) { return noise(f, 11); }}, {"smooth", smooth}};
    for (const auto &size : sizes)
        for (const auto &picture : pictures)
            for (const AVPixelFormat format : kFormats)
                for (const int matrix : {SWS_CS_ITU601, SWS_CS_ITU709})
                    for (const bool full : {false, true}) {
                        // The old "J" layouts are full range by definition.
                        if (full_range_format(format) && !full)
                            continue;
                        // The big size once per format: swscale takes a while there.
                        if (size.width == 1920 && (matrix != SWS_CS_ITU709 || full != (format == AV_PIX_FMT_P010LE)))
                            continue;
                        SCOPED_TRACE(std::string(av_get_pix_fmt_name(format)) + " " + picture.name + " " +
                                     std::to_string(size.width) + "x" + std::to_string(size.height) +
                                     (matrix == SWS_CS_ITU709 ? " BT.709" : " BT.601") + (full ? " full" : " limited"));
                        const Frame f = make_frame(format, size.width, size.height, picture.fill(format));
                        ASSERT_TRUE(f);
                        const std::vector<uint8_t> reference = swscale_accurate(f.get(), matrix, full);
                        ASSERT_FALSE(reference.empty());
                        const std::vector<uint8_t> portable = ours(f.get(), matrix, full, YuvToBgra::Code::Portable);
                        int worst = 0;
                        std::string at = worst_difference(portable, reference, size.width, &worst);
                        EXPECT_LE(worst, size.tolerance) << "portable rows, " << at;
                        // The AVX2 rows give the portable rows' bytes exactly.
                        if (YuvToBgra::avx2_available()) {
                            at = worst_difference(ours(f.get(), matrix, full, YuvToBgra::Code::Automatic), portable,
                                                  size.width, &worst);
                            EXPECT_EQ(worst, 0) << "AVX2 rows, " << at;
                        }
                    }
}

// Chroma at its extremes in a pattern that the bicubic filter overshoots, under bright luma: the
// exact colour is far beyond full red and blue, which is what must come out (swscale's 32-bit
// sum wraps there and shows black).
TEST(YuvToBgra, ColoursBeyondWhiteStayAtTheTop)
{
    for (const AVPixelFormat format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_NV12, AV_PIX_FMT_P010LE, AV_PIX_FMT_YUV420P10LE})
        for (const YuvToBgra::Code code : {YuvToBgra::Code::Portable, YuvToBgra::Code::Automatic}) {
            SCOPED_TRACE(std::string(av_get_pix_fmt_name(format)) +
                         (code == YuvToBgra::Code::Portable ? " portable" : " automatic"));
            const int depth = av_pix_fmt_desc_get(format)->comp[0].depth;
            // Chroma samples 0, 255, 255, 0, ... both ways.
            const auto high = [](int x, int y) { return (x + 1) % 4 >= 2 && (y + 1) % 4 >= 2; };
            const Frame f = make_frame(format, 64, 32, [&](int plane, int x, int y) {
                return (plane == 0 ? 235 : high(x, y) ? 255 : 0) << (depth - 8);
            });
            ASSERT_TRUE(f);
            const std::vector<uint8_t> out = ours(f.get(), SWS_CS_ITU709, false, code);
            ASSERT_EQ(out.size(), size_t(64 * 32 * 4));
            int checked = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 64; ++x) {
                    if (!high(x / 2, y / 2))
                        continue;
                    const uint8_t *p = out.data() + (size_t(y) * 64 + size_t(x)) * 4;
                    ASSERT_EQ(p[2], 255) << "red at " << x << "," << y;
                    ASSERT_EQ(p[0], 255) << "blue at " << x << "," << y;
                    ++checked;
                }
            EXPECT_GT(checked, 0);
        }
}

TEST(YuvToBgra, TakesTheUsualLayoutsAndLeavesTheRestToSwscale)
{
    YuvToBgra converter;
    for (const AVPixelFormat format : kFormats)
        EXPECT_TRUE(converter.prepare(format, 1280, 720, SWS_CS_ITU709, false)) << av_get_pix_fmt_name(format);
    // Alpha, other depths and RGB are swscale's; so are pictures too small for the filters' shape.
    for (const AVPixelFormat format : {AV_PIX_FMT_YUVA420P, AV_PIX_FMT_YUV420P12LE, AV_PIX_FMT_YUV420P10BE,
                                       AV_PIX_FMT_RGB24, AV_PIX_FMT_GBRP, AV_PIX_FMT_NV21})
        EXPECT_FALSE(converter.prepare(format, 1280, 720, SWS_CS_ITU709, false)) << av_get_pix_fmt_name(format);
    EXPECT_FALSE(converter.prepare(AV_PIX_FMT_YUV420P, 8, 8, SWS_CS_ITU709, false));
    // A converter set up for one layout says so, and a new colour or size needs setting up again.
    ASSERT_TRUE(converter.prepare(AV_PIX_FMT_NV12, 640, 360, SWS_CS_ITU601, false));
    EXPECT_TRUE(converter.prepared_for(AV_PIX_FMT_NV12, 640, 360, SWS_CS_ITU601, false));
    EXPECT_FALSE(converter.prepared_for(AV_PIX_FMT_NV12, 640, 360, SWS_CS_ITU709, false));
    EXPECT_FALSE(converter.prepared_for(AV_PIX_FMT_NV12, 640, 360, SWS_CS_ITU601, true));
    EXPECT_FALSE(converter.prepared_for(AV_PIX_FMT_NV12, 640, 362, SWS_CS_ITU601, false));
}

} // namespace
