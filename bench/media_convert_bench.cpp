// YUV-to-BGRA of one 1080p media frame on one core: the media decoder's converter (AVX2 and
// portable rows) against swscale's accurate conversion (what the decoder asked swscale for) and
// its fast paths, in one run, with how far each picture is from the accurate one. Then the
// encoder's direction: a 1080p BGRA canvas into NV12 and I420 by the video pipeline's rows against
// swscale's accurate conversion with area-averaged chroma (the pipeline averages each 2x2 block).
//
//   vex-bench-media-convert [--frames N] [--width W --height H] [--layout NAME] [--ours]
//
// Prints one line per layout and path: the best and the median time of N frames in ms, the
// largest channel difference to swscale's accurate picture and the share of channels equal to it.
// Exits with 1 when a converter is more than one level from the accurate picture. --layout
// times one layout only (a pixel format name); --ours leaves out swscale's fast paths.
#include "core/bgra-yuv.h"
#include "yuv-to-bgra.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using vex::media::YuvToBgra;

struct Timing
{
    double best = 0, median = 0;
};

Timing time_frames(int frames, const std::function<void()> &convert)
{
    convert(); // warm: pages, tables, caches
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        convert();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

// A picture like a video frame: smooth gradients, edges and some grain, at the layout's depth.
AVFrame *make_frame(AVPixelFormat format, int width, int height)
{
    AVFrame *f = av_frame_alloc();
    f->format = format;
    f->width = width;
    f->height = height;
    if (av_frame_get_buffer(f, 0) < 0) {
        av_frame_free(&f);
        return nullptr;
    }
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(format);
    const int depth = d->comp[0].depth;
    const bool interleaved = format == AV_PIX_FMT_NV12 || format == AV_PIX_FMT_P010LE;
    std::mt19937 random(3);
    const auto put = [&](int plane, int index, int y, double value) {
        const int v = std::clamp(int(std::lround(value * (1 << (depth - 8)))), 0, (1 << depth) - 1);
        uint8_t *line = f->data[plane] + ptrdiff_t(y) * f->linesize[plane];
        if (depth > 8)
            reinterpret_cast<uint16_t *>(line)[index] = uint16_t(v << d->comp[0].shift);
        else
            line[index] = uint8_t(v);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double edge = (x / 64 + y / 64) % 2 ? 40 : 0;
            put(0, x, y, 16 + std::fmod(x * 0.1 + y * 0.05, 180) + edge + int(random() % 9) - 4);
        }
    const int cw = -((-width) >> d->log2_chroma_w), ch = -((-height) >> d->log2_chroma_h);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            for (int c = 1; c <= 2; ++c) {
                const double value = 128 + 100 * std::sin((c == 1 ? 0.013 : 0.021) * x + 0.017 * y);
                if (interleaved)
                    put(1, 2 * x + c - 1, y, value);
                else
                    put(c, x, y, value);
            }
    return f;
}

struct Difference
{
    int worst = 0;
    double equal = 0; // share of channels
};

Difference compare(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    Difference d;
    size_t same = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        d.worst = std::max(d.worst, std::abs(int(a[i]) - int(b[i])));
        same += a[i] == b[i];
    }
    d.equal = a.empty() ? 0 : double(same) / double(a.size());
    return d;
}

void print_line(const char *layout, const char *path, const Timing &t, const Difference &d)
{
    std::printf("%-11s %-36s %9.3f %9.3f %6d %7.3f%%\n", layout, path, t.best, t.median, d.worst, 100.0 * d.equal);
    std::fflush(stdout);
}

// The canvas the encoder gets (the accurate BGRA picture of a frame) into 4:2:0 by the pipeline's rows
// and by swscale (BT.709, limited range). Returns false when the rows are more than one level off.
bool encoder_direction(const std::vector<uint8_t> &bgra, int width, int height, int frames)
{
    const int *c = sws_getCoefficients(SWS_CS_ITU709);
    bool within_one_level = true;
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    for (const AVPixelFormat format : {AV_PIX_FMT_NV12, AV_PIX_FMT_YUV420P}) {
        const bool nv12 = format == AV_PIX_FMT_NV12;
        std::vector<uint8_t> y(size_t(width) * height), chroma(size_t(cw) * ch * 2);
        std::vector<uint8_t> y_ref(y.size()), chroma_ref(chroma.size());
        uint8_t *ref_planes[4] = {y_ref.data(), chroma_ref.data(), nv12 ? nullptr : chroma_ref.data() + size_t(cw) * ch,
                                  nullptr};
        const int ref_lines[4] = {width, nv12 ? cw * 2 : cw, nv12 ? 0 : cw, 0};
        SwsContext *s =
            sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, format,
                           SWS_AREA | SWS_ACCURATE_RND | SWS_BITEXACT | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
        sws_setColorspaceDetails(s, c, 1, c, 0, 0, 1 << 16, 1 << 16);
        const uint8_t *const src[4] = {bgra.data(), nullptr, nullptr, nullptr};
        const int src_lines[4] = {width * 4, 0, 0, 0};
        const Timing t_ref =
            time_frames(frames, [&] { sws_scale(s, src, src_lines, 0, height, ref_planes, ref_lines); });
        sws_freeContext(s);

        vex::core::Yuv420Planes planes;
        planes.y = y.data();
        planes.u = chroma.data();
        planes.v = nv12 ? nullptr : chroma.data() + size_t(cw) * ch;
        planes.y_stride = size_t(width);
        planes.c_stride = size_t(nv12 ? cw * 2 : cw);
        planes.nv12 = nv12;
        const vex::core::YuvMatrix matrix = vex::core::yuv_matrix(false, false);
        const Timing t = time_frames(frames, [&] {
            vex::core::bgra_to_yuv420(bgra.data(), size_t(width) * 4, uint32_t(width), 0, uint32_t(height), matrix,
                                      planes);
        });
        y.insert(y.end(), chroma.begin(), chroma.end());
        y_ref.insert(y_ref.end(), chroma_ref.begin(), chroma_ref.end());
        const Difference d = compare(y, y_ref);
        within_one_level = within_one_level && d.worst <= 1;
        const std::string layout = std::string("to ") + av_get_pix_fmt_name(format);
        print_line(layout.c_str(), "swscale accurate (area chroma)", t_ref, Difference{0, 1.0});
        print_line(layout.c_str(), "ours, the video pipeline's rows", t, d);
    }
    return within_one_level;
}

} // namespace

int main(int argc, char **argv)
{
    int frames = 60, width = 1920, height = 1080;
    bool ours_only = false;
    AVPixelFormat only = AV_PIX_FMT_NONE;
    for (int i = 1; i < argc; ++i) {
        const char *value = i + 1 < argc ? argv[i + 1] : "";
        if (!std::strcmp(argv[i], "--ours")) {
            ours_only = true;
            continue;
        }
        if (!std::strcmp(argv[i], "--layout")) {
            only = av_get_pix_fmt(value);
            if (only == AV_PIX_FMT_NONE) {
                std::fprintf(stderr, "unknown layout %s\n", value);
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--frames"))
            frames = std::max(1, std::atoi(value));
        else if (!std::strcmp(argv[i], "--width"))
            width = std::atoi(value);
        else if (!std::strcmp(argv[i], "--height"))
            height = std::atoi(value);
        ++i;
    }
    // One core: the one this started on.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof(one), &one);

    std::printf("%dx%d, %d frames a path, one core; converter rows: %s\n", width, height, frames,
                YuvToBgra::avx2_available() ? "AVX2" : "portable");
    std::printf("%-11s %-36s %9s %9s %6s %8s\n", "layout", "path", "best ms", "median", "worst", "equal");
    bool within_one_level = true;
    const AVPixelFormat formats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_NV12,        AV_PIX_FMT_YUV422P,
                                     AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_P010LE};
    for (const AVPixelFormat format : formats) {
        if (only != AV_PIX_FMT_NONE && format != only)
            continue;
        AVFrame *f = make_frame(format, width, height);
        if (!f)
            return 2;
        const size_t size = size_t(width) * height * 4;
        const int matrix = SWS_CS_ITU709;
        std::vector<uint8_t> accurate(size), out(size);
        uint8_t *dst[4] = {nullptr, nullptr, nullptr, nullptr};
        int lines[4] = {width * 4, 0, 0, 0};
        const auto report = [&](const char *path, const Timing &t, const Difference &d) {
            print_line(av_get_pix_fmt_name(format), path, t, d);
        };
        const auto swscale = [&](const char *name, int flags, std::vector<uint8_t> &into) {
            SwsContext *s =
                sws_getContext(width, height, format, width, height, AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr);
            const int *c = sws_getCoefficients(matrix);
            sws_setColorspaceDetails(s, c, 0, c, 1, 0, 1 << 16, 1 << 16);
            dst[0] = into.data();
            const Timing t = time_frames(frames, [&] { sws_scale(s, f->data, f->linesize, 0, height, dst, lines); });
            sws_freeContext(s);
            report(name, t, compare(into, accurate));
        };
        swscale("swscale accurate", SWS_BICUBIC | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, accurate);
        for (const auto code : {YuvToBgra::Code::Automatic, YuvToBgra::Code::Portable}) {
            YuvToBgra converter(code);
            if (!converter.prepare(format, width, height, matrix, false))
                return 2;
            const Timing t = time_frames(code == YuvToBgra::Code::Portable ? std::max(1, frames / 10) : frames,
                                         [&] { converter.convert(f->data, f->linesize, out.data(), width * 4); });
            const Difference d = compare(out, accurate);
            within_one_level = within_one_level && d.worst <= 1;
            report(converter.uses_avx2() ? "ours, AVX2 rows" : "ours, portable rows", t, d);
        }
        if (!ours_only) {
            swscale("swscale fast (bicubic, full chroma)", SWS_BICUBIC | SWS_FULL_CHR_H_INT, out);
            swscale("swscale fast (bilinear)", SWS_BILINEAR, out);
        }
        if (format == AV_PIX_FMT_YUV420P && !encoder_direction(accurate, width, height, frames))
            within_one_level = false;
        av_frame_free(&f);
    }
    std::printf("%s\n", within_one_level ? "converter within one level of the accurate conversion"
                                         : "converter MORE than one level from the accurate conversion");
    return within_one_level ? 0 : 1;
}
