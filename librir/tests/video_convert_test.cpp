// BGRA into 4:2:0 YUV: the vector and plain paths agree, and both follow the BT.601/BT.709 formulas.
#include "../src/core/bgra-yuv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace vex::core;

namespace {

// The picture is tightly packed, four bytes per pixel in the order B, G, R, A, so its stride is cx
// * 4. The same size and seed give the same bytes, so a failing case can be run again exactly.
struct Frame
{
    uint32_t cx, cy;
    std::vector<uint8_t> bgra;

    Frame(uint32_t w, uint32_t h, uint32_t seed) : cx(w), cy(h), bgra(size_t(w) * h * 4)
    {
        // A linear congruential step that wraps modulo 2^32. The sample comes from the top byte
        // because the low bits of such a generator repeat after short periods.
        for (uint8_t &b : bgra) {
            seed = seed * 1664525u + 1013904223u;
            b = uint8_t(seed >> 24);
        }
        for (size_t i = 3; i < bgra.size(); i += 4)
            bgra[i] = 255;
    }
    const uint8_t *px(uint32_t x, uint32_t y) const { return &bgra[(size_t(y) * cx + x) * 4]; }
};

struct Output
{
    // With nv12, `u` holds Cb and Cr interleaved and `v` stays empty. `planes` points into these
    // vectors, so they must keep their size after construction, and a copied Output would still
    // write into the original's memory.
    std::vector<uint8_t> y, u, v;
    Yuv420Planes planes;

    // `fill`: what the planes hold before the conversion, which must write every sample (the
    // encoders' frames are not cleared first).
    Output(uint32_t cx, uint32_t cy, bool nv12, uint8_t fill = 0)
    {
        // Chroma sizes round up so that an odd last column or row still gets a sample: 17x3 gives
        // 9x2 chroma samples, and an nv12 chroma row is then 18 bytes.
        const uint32_t ccx = (cx + 1) / 2, ccy = (cy + 1) / 2;
        y.assign(size_t(cx) * cy, fill);
        planes.y = y.data();
        planes.y_stride = cx;
        planes.nv12 = nv12;
        if (nv12) {
            u.assign(size_t(ccx) * 2 * ccy, fill);
            planes.c_stride = ccx * 2;
        } else {
            u.assign(size_t(ccx) * ccy, fill);
            v.assign(size_t(ccx) * ccy, fill);
            planes.v = v.data();
            planes.c_stride = ccx;
        }
        planes.u = u.data();
    }
    // i and j count chroma samples, not pixels; sample (i, j) covers the pixels from (2i, 2j) on.
    uint8_t cb(uint32_t i, uint32_t j) const
    {
        return planes.nv12 ? u[j * planes.c_stride + 2 * i] : u[j * planes.c_stride + i];
    }
    uint8_t cr(uint32_t i, uint32_t j) const
    {
        return planes.nv12 ? u[j * planes.c_stride + 2 * i + 1] : v[j * planes.c_stride + i];
    }
};

// The formulas in floating point, with green's weight being what kr and kb leave of 1. In partial
// range white becomes 255 * 219 / 255 + 16 = 235 and black 16.
struct Reference
{
    double kr, kb, ys, cs, off;
    Reference(bool bt601, bool full)
        : kr(bt601 ? 0.299 : 0.2126), kb(bt601 ? 0.114 : 0.0722), ys(full ? 1.0 : 219.0 / 255.0),
          cs(full ? 1.0 : 224.0 / 255.0), off(full ? 0.0 : 16.0)
    {
    }
    double luma(double r, double g, double b) const { return (kr * r + (1 - kr - kb) * g + kb * b) * ys + off; }
    double cb(double r, double g, double b) const
    {
        // Dividing by 2 * (1 - kb) scales the blue difference to half the range on each side of
        // 128. Pure blue in full range gives 128 + 127.5 = 255.5, which is why callers clamp the
        // result.
        return 128.0 + (b - (kr * r + (1 - kr - kb) * g + kb * b)) / (2 * (1 - kb)) * cs;
    }
    double cr(double r, double g, double b) const
    {
        return 128.0 + (r - (kr * r + (1 - kr - kb) * g + kb * b)) / (2 * (1 - kr)) * cs;
    }
};

double clamp255(double v)
{
    return std::fmin(255.0, std::fmax(0.0, v));
}

TEST(VideoConvert, VectorAndPlainPathsMatchTheFormulasForEverySizeAndMatrix)
{
    // Apart from 64, no width here is a multiple of 8, so a loop taking 8, 16 or 32 pixels at a
    // time has a remainder to handle. Odd widths and heights exercise the chroma edge.
    const uint32_t sizes[][2] = {{1, 1}, {2, 2}, {3, 5}, {7, 2}, {17, 3}, {33, 9}, {64, 4}, {95, 7}};
    for (const auto &size : sizes)
        for (int variant = 0; variant < 8; ++variant) {
            // Each bit of the variant switches one option, so 0 to 7 covers the combinations: 5 is
            // BT.601, partial range, nv12.
            const bool bt601 = variant & 1, full = variant & 2, nv12 = variant & 4;
            SCOPED_TRACE(testing::Message()
                         << size[0] << "x" << size[1] << " bt601=" << bt601 << " full=" << full << " nv12=" << nv12);
            const Frame frame(size[0], size[1], uint32_t(variant * 131 + size[0]));
            const YuvMatrix m = yuv_matrix(bt601, full);
            // The two fills differ, so a sample that both paths leave unwritten shows up as a
            // mismatch instead of passing unseen.
            Output fast(frame.cx, frame.cy, nv12, 0xA5), plain(frame.cx, frame.cy, nv12, 0x5A);
            bgra_to_yuv420(frame.bgra.data(), frame.cx * 4, frame.cx, 0, frame.cy, m, fast.planes);
            bgra_to_yuv420_scalar(frame.bgra.data(), frame.cx * 4, frame.cx, 0, frame.cy, m, plain.planes);
            ASSERT_EQ(fast.y, plain.y);
            ASSERT_EQ(fast.u, plain.u);
            ASSERT_EQ(fast.v, plain.v);

            const Reference ref(bt601, full);
            for (uint32_t y = 0; y < frame.cy; ++y)
                for (uint32_t x = 0; x < frame.cx; ++x) {
                    const uint8_t *p = frame.px(x, y);
                    ASSERT_NEAR(fast.y[y * frame.cx + x], clamp255(ref.luma(p[2], p[1], p[0])), 1.0)
                        << "luma at " << x << "," << y;
                }
            for (uint32_t j = 0; j < (frame.cy + 1) / 2; ++j)
                for (uint32_t i = 0; i < (frame.cx + 1) / 2; ++i) {
                    // The 2x2 block's average; a missing last column or row repeats the one before.
                    double sum[3] = {};
                    for (uint32_t dy = 0; dy < 2; ++dy)
                        for (uint32_t dx = 0; dx < 2; ++dx) {
                            // In a frame 3 wide, i = 1 asks for columns 2 and 3; the second is
                            // held at 2, so that column counts twice.
                            const uint8_t *p =
                                frame.px(std::min(2 * i + dx, frame.cx - 1), std::min(2 * j + dy, frame.cy - 1));
                            for (int c = 0; c < 3; ++c)
                                sum[c] += p[c] / 4.0;
                        }
                    // `sum` is in B, G, R order, hence the reversed indices. The tolerance of 1
                    // leaves room for rounding to whole samples.
                    ASSERT_NEAR(fast.cb(i, j), clamp255(ref.cb(sum[2], sum[1], sum[0])), 1.0) << i << "," << j;
                    ASSERT_NEAR(fast.cr(i, j), clamp255(ref.cr(sum[2], sum[1], sum[0])), 1.0) << i << "," << j;
                }
        }
}

TEST(VideoConvert, BlackAndWhiteLandOnTheRangeLimits)
{
    struct Case
    {
        bool full;
        uint8_t value;
        uint8_t luma;
    } cases[] = {{false, 0, 16}, {false, 255, 235}, {true, 0, 0}, {true, 255, 255}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "full=" << c.full << " value=" << int(c.value));
        // The value also fills the alpha bytes, so black arrives with alpha 0 and must still give
        // the same luma as opaque black.
        std::vector<uint8_t> bgra(32 * 2 * 4, c.value);
        // With nv12, `out.u` carries both chroma components, so one loop checks that grey is
        // neutral in Cb and Cr.
        Output out(32, 2, true);
        bgra_to_yuv420(bgra.data(), 32 * 4, 32, 0, 2, yuv_matrix(false, c.full), out.planes);
        for (uint8_t y : out.y)
            ASSERT_EQ(y, c.luma);
        for (uint8_t uv : out.u)
            ASSERT_EQ(uv, 128);
    }
}

TEST(VideoConvert, BandsConvertedSeparatelyEqualTheWholeFrame)
{
    const Frame frame(40, 12, 7);
    const YuvMatrix m = yuv_matrix(false, false);
    Output whole(40, 12, false), bands(40, 12, false);
    bgra_to_yuv420(frame.bgra.data(), 40 * 4, 40, 0, 12, m, whole.planes);
    // The lower band goes first to show that order doesn't matter. Both calls get pointers to the
    // whole frame and whole planes, and the row range selects the part. Row 6 is even, so no
    // chroma row is shared: rows 6 to 11 fill chroma rows 3 to 5.
    bgra_to_yuv420(frame.bgra.data(), 40 * 4, 40, 6, 12, m, bands.planes);
    bgra_to_yuv420(frame.bgra.data(), 40 * 4, 40, 0, 6, m, bands.planes);
    EXPECT_EQ(whole.y, bands.y);
    EXPECT_EQ(whole.u, bands.u);
    EXPECT_EQ(whole.v, bands.v);
}

} // namespace
