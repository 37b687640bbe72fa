/*
 * Builds a repeatable video frame from a seed and offers the same samples three ways: as exact
 * BGRA, as the struct a source outputs and as the picture the scaler reads. The constructor fills
 * the planes, then calls upsampling once per axis, and the conversion and both views work from
 * those planes and tables. The views hold pointers, not samples, so the Frame must outlive them
 * and its vectors must not be resized. Two counters let a test see how often the frame was
 * converted and given back.
 */
#pragma once

// A kept 4:2:0 test frame: planar or NV12 planes of ramps with grain, the tables that bring its
// chroma up to full size, its exact BGRA, and its views as a source's frame and as a picture.
#include "rir/rir-source.h"

#include "graphics/gs-yuv.h"

#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace kept_yuv {

// BT.709, limited range, in levels.
constexpr float kGain = 255.0f / 219.0f;
// Chroma spans 224 levels, 16 to 240, so its factors are stretched by 255/224, where luma with its
// 219 levels takes 255/219.
constexpr float kVToR = 1.5748f * 255.0f / 224.0f, kUToG = -0.1873f * 255.0f / 224.0f;
constexpr float kVToG = -0.4681f * 255.0f / 224.0f, kUToB = 1.8556f * 255.0f / 224.0f;

// Upsampling from chroma sited between each pair of pixels: full-size index i reads chroma
// first[i] + k, k < taps, with weight[i * taps + k]. Two taps are bilinear (past the edge the
// second weighs nothing); four are a cubic whose taps near the edges are moved inside the plane.
inline void upsampling(int full, int chroma, int taps, std::vector<int32_t> &first, std::vector<float> &weight)
{
    first.assign(size_t(full), 0);
    weight.assign(size_t(full) * size_t(taps), 0.0f);
    for (int i = 0; i < full; ++i) {
        // Centre of pixel i in chroma samples: i = 1 gives 0.25 and i = 2 gives 0.75, so bilinear
        // weights alternate between 0.75/0.25 and 0.25/0.75.
        const double at = (i + 0.5) / 2.0 - 0.5;
        float *w = weight.data() + size_t(i) * size_t(taps);
        if (taps == 4) {
            // The first tap is held between 0 and chroma - 4, so all four stay inside a plane of
            // at least four samples. The weights are then taken from the moved taps' real
            // distances, not from their place in the group.
            const int f = std::clamp(int(std::floor(at)) - 1, 0, std::max(chroma - 4, 0));
            const auto cubic = [](double d) {
                d = std::fabs(d);
                return d < 1.0 ? 1.5 * d * d * d - 2.5 * d * d + 1.0
                               : (d < 2.0 ? -0.5 * d * d * d + 2.5 * d * d - 4.0 * d + 2.0 : 0.0);
            };
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += cubic(f + k - at);
            // Dividing by the sum keeps flat chroma flat where the kernel is cut off at an edge.
            // For i = 0, at is -0.25 and the taps 0 to 3 weigh about 0.867, -0.070, 0 and 0; over
            // their sum 0.797 they become 1.088, -0.088, 0 and 0.
            for (int k = 0; k < 4; ++k)
                w[k] = float(cubic(f + k - at) / sum);
            first[size_t(i)] = f;
            continue;
        }
        int f = int(std::floor(at));
        double frac = at - f;
        if (f < 0) {
            f = 0;
            frac = 0.0;
        } else if (f >= chroma - 1) {
            f = chroma - 1;
            frac = 0.0;
        }
        first[size_t(i)] = std::min(f, chroma - 1);
        w[0] = float(1.0 - frac);
        w[1] = f == chroma - 1 ? 0.0f : float(frac);
    }
}

// A 4:2:0 frame within the colours YUV can show as RGB (no conversion clamps): ramps with grain.
struct Frame
{
    int width = 0, height = 0;
    bool nv12 = false;
    std::vector<uint8_t> y, u, v; // u holds U and V interleaved for NV12
    std::vector<int32_t> hFirst, vFirst;
    std::vector<float> hWeight, vWeight;
    int taps = 2;
    // Raised by the callback that view() installs; bgra() and the picture's toBgra call to_bgra
    // directly and leave it alone. The atomic members also make a Frame neither copyable nor
    // movable, so its views cannot be left pointing at a moved one.
    std::atomic<int> conversions{0};
    std::atomic<int> releases{0};

    Frame(int w, int h, bool interleaved, uint32_t seed, int chromaTaps = 2)
        : width(w), height(h), nv12(interleaved), taps(chromaTaps)
    {
        // One generator serves all samples in a fixed order, luma first, then U and V in turn, so
        // a seed gives the same picture in either layout, and a change in the order of calls
        // changes it.
        QRandomGenerator random(seed);
        const int cw = (w + 1) / 2, ch = (h + 1) / 2;
        y.resize(size_t(w) * size_t(h));
        // Luma stays between 60 and 199 (60 + 89 + 39 + 11), inside the 16 to 235 of limited range
        // and with room for the chroma below.
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                y[size_t(j) * size_t(w) + size_t(i)] = uint8_t(60 + (i * 90) / w + (j * 40) / h + random.bounded(12));
        std::vector<uint8_t> us(size_t(cw) * size_t(ch)), vs(us.size());
        for (int j = 0; j < ch; ++j)
            for (int i = 0; i < cw; ++i) {
                us[size_t(j) * size_t(cw) + size_t(i)] = uint8_t(112 + (i * 24) / cw + random.bounded(6));
                vs[size_t(j) * size_t(cw) + size_t(i)] = uint8_t(140 - (j * 20) / ch + random.bounded(6));
            }
        if (nv12) {
            u.resize(us.size() * 2);
            for (size_t k = 0; k < us.size(); ++k) {
                u[2 * k] = us[k];
                u[2 * k + 1] = vs[k];
            }
        } else {
            u = std::move(us);
            v = std::move(vs);
        }
        upsampling(w, cw, taps, hFirst, hWeight);
        upsampling(h, ch, taps, vFirst, vWeight);
    }

    int chromaWidth() const { return (width + 1) / 2; }
    uint8_t chroma(int plane, int i, int j) const
    {
        const size_t at = size_t(j) * size_t(chromaWidth()) + size_t(i);
        return nv12 ? u[2 * at + size_t(plane)] : (plane == 0 ? u : v)[at];
    }
    // Sums taps * taps products. min keeps the index in the plane where first + b runs past it:
    // the last column's second bilinear tap, or cubic taps on a chroma side shorter than four.
    float upsampled(int plane, int x, int row) const
    {
        float sum = 0.0f;
        for (int a = 0; a < taps; ++a)
            for (int b = 0; b < taps; ++b)
                sum += vWeight[size_t(row) * size_t(taps) + size_t(a)] * hWeight[size_t(x) * size_t(taps) + size_t(b)] *
                       chroma(plane, std::min(hFirst[size_t(x)] + b, chromaWidth() - 1),
                              std::min(vFirst[size_t(row)] + a, (height + 1) / 2 - 1));
        return sum;
    }
    // The whole frame as opaque BGRA, rounded once.
    void to_bgra(uint8_t *out, qsizetype stride) const
    {
        const auto level = [](float f) { return uint8_t(std::clamp(int(std::nearbyint(f)), 0, 255)); };
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                const float yy = kGain * (float(y[size_t(j) * size_t(width) + size_t(i)]) - 16.0f);
                const float cu = upsampled(0, i, j) - 128.0f, cv = upsampled(1, i, j) - 128.0f;
                uint8_t *p = out + j * stride + i * 4;
                p[0] = level(yy + kUToB * cu);
                p[1] = level(yy + kUToG * cu + kVToG * cv);
                p[2] = level(yy + kVToR * cv);
                p[3] = 255;
            }
    }
    QImage bgra() const
    {
        QImage image(width, height, QImage::Format_RGB32);
        to_bgra(image.bits(), image.bytesPerLine());
        return image;
    }

    vex_source_yuv_frame view()
    {
        vex_source_yuv_frame f{};
        f.data[0] = y.data();
        f.data[1] = u.data();
        f.data[2] = nv12 ? nullptr : v.data();
        f.linesize[0] = uint32_t(width);
        f.linesize[1] = uint32_t(nv12 ? 2 * chromaWidth() : chromaWidth());
        f.linesize[2] = nv12 ? 0 : uint32_t(chromaWidth());
        f.width = uint32_t(width);
        f.height = uint32_t(height);
        f.luma_offset = 16.0f;
        f.luma_gain = kGain;
        f.v_to_r = kVToR;
        f.u_to_g = kUToG;
        f.v_to_g = kVToG;
        f.u_to_b = kUToB;
        f.h_first = hFirst.data();
        f.h_weight = hWeight.data();
        f.h_taps = uint32_t(taps);
        f.v_first = vFirst.data();
        f.v_weight = vWeight.data();
        f.v_taps = uint32_t(taps);
        // Without captures the lambda converts to a plain function pointer, so the Frame has to
        // arrive through param; view() itself sets none.
        f.to_bgra = [](void *param, uint8_t *bgra, uint32_t linesize) {
            auto *frame = static_cast<Frame *>(param);
            frame->conversions.fetch_add(1);
            frame->to_bgra(bgra, qsizetype(linesize));
            return true;
        };
        return f;
    }

    std::unique_ptr<vex::gs::YuvPicture> picture()
    {
        auto p = std::make_unique<vex::gs::YuvPicture>();
        const vex_source_yuv_frame f = view();
        p->width = width;
        p->height = height;
        p->y = f.data[0];
        p->u = f.data[1];
        p->v = f.data[2];
        p->yStride = f.linesize[0];
        p->uStride = f.linesize[1];
        p->vStride = f.linesize[2];
        p->lumaOffset = f.luma_offset;
        p->lumaGain = f.luma_gain;
        p->vToR = f.v_to_r;
        p->uToG = f.u_to_g;
        p->vToG = f.v_to_g;
        p->uToB = f.u_to_b;
        p->hFirst = f.h_first;
        p->hWeight = f.h_weight;
        p->hTaps = taps;
        p->vFirst = f.v_first;
        p->vWeight = f.v_weight;
        p->vTaps = taps;
        p->toBgra = [this](uchar *bgra, qsizetype stride) {
            to_bgra(bgra, stride);
            return true;
        };
        return p;
    }
};

} // namespace kept_yuv
