// BGRA into 4:2:0 YUV in fixed point; SSE2 for the bulk of each row, plain code for the tails.
#include "core/bgra-yuv.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vex::core {
namespace {

// Fraction bits of the matrix weights. 1.0 becomes 16384, which fits the signed 16-bit lanes used
// by madd; with 15 bits it would be 32768 and no longer fit.
constexpr int kBits = 14;

inline uint8_t clamp8(int32_t v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

// Adding half a unit before the shift rounds to nearest. For white in limited-range BT.709 the
// weights add up to 14071, so 255 * 14071 + 8192 shifted by 14 gives 219, and the offset of 16
// makes it 235.
inline uint8_t luma(const YuvMatrix &m, const uint8_t *px)
{
    return clamp8(((m.yb * px[0] + m.yg * px[1] + m.yr * px[2] + (1 << (kBits - 1))) >> kBits) + m.y_offset);
}

// From the sums of four pixels: two more fractional bits.
inline uint8_t chroma(int16_t cb, int16_t cg, int16_t cr, int32_t b, int32_t g, int32_t r)
{
    // The two extra bits of shift divide the four-pixel sum by 4. Full-range pure blue has a sum
    // of 1020 and a weight of 8192, which gives 128 + 128 = 256, so the clamp to 255 is needed.
    return clamp8(((cb * b + cg * g + cr * r + (1 << (kBits + 1))) >> (kBits + 2)) + 128);
}

void luma_tail(const YuvMatrix &m, const uint8_t *row, uint32_t from, uint32_t cx, uint8_t *out)
{
    for (uint32_t x = from; x < cx; ++x)
        out[x] = luma(m, row + 4 * x);
}

// Chroma samples [from, to) of a row pair; a last odd column counts twice.
void chroma_tail(const YuvMatrix &m, const uint8_t *r0, const uint8_t *r1, uint32_t from, uint32_t cx,
                 const Yuv420Planes &out, uint8_t *u, uint8_t *v)
{
    const uint32_t samples = (cx + 1) / 2;
    for (uint32_t i = from; i < samples; ++i) {
        // With a width of 5 there are three samples, and the last one has x0 = 4 and x1 = min(5,
        // 4) = 4. This keeps the read inside the row.
        const uint32_t x0 = 2 * i, x1 = std::min(2 * i + 1, cx - 1);
        int32_t s[3];
        for (int c = 0; c < 3; ++c)
            s[c] = r0[4 * x0 + c] + r0[4 * x1 + c] + r1[4 * x0 + c] + r1[4 * x1 + c];
        const uint8_t cu = chroma(m.ub, m.ug, m.ur, s[0], s[1], s[2]);
        const uint8_t cv = chroma(m.vb, m.vg, m.vr, s[0], s[1], s[2]);
        if (out.nv12) {
            u[2 * i] = cu;
            u[2 * i + 1] = cv;
        } else {
            u[i] = cu;
            v[i] = cv;
        }
    }
}

#if defined(__SSE2__)

// Four pixels' weighted sums (b*wb + g*wg + r*wr) as 32-bit lanes, from two madd results.
inline __m128i pair_sums(__m128i lo, __m128i hi)
{
    // madd leaves two lanes per pixel, b*wb + g*wg and r*wr + a*0. Adding the even lanes to the
    // odd ones completes each pixel. The float casts only allow the two-source shuffle and convert
    // nothing.
    const __m128 a = _mm_castsi128_ps(lo), b = _mm_castsi128_ps(hi);
    const __m128i evens = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i odds = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    return _mm_add_epi32(evens, odds);
}

// Widens the bytes to 16 bits for madd, then applies the same rounding, shift and offset as luma,
// leaving the clamp to the caller's packing.
inline __m128i luma4(__m128i px, __m128i weights, __m128i round, __m128i offset)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi8(px, zero), weights);
    const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi8(px, zero), weights);
    return _mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(pair_sums(lo, hi), round), kBits), offset);
}

uint32_t luma_simd(const YuvMatrix &m, const uint8_t *row, uint32_t cx, uint8_t *out, const uint8_t *ahead)
{
    // _mm_set_epi16 takes the highest lane first, so in memory order this is b, g, r, 0, matching
    // the pixels and ignoring alpha.
    const __m128i weights = _mm_set_epi16(0, m.yr, m.yg, m.yb, 0, m.yr, m.yg, m.yb);
    const __m128i round = _mm_set1_epi32(1 << (kBits - 1));
    const __m128i offset = _mm_set1_epi32(m.y_offset);
    uint32_t x = 0;
    // Only whole groups of 16 pixels are converted, so no load passes the end of the row. A width
    // of 20 returns 16 and leaves four pixels to luma_tail. Each pass reads 64 bytes, hence one
    // prefetch per pass.
    for (; x + 16 <= cx; x += 16) {
        const uint8_t *p = row + 4 * x;
        // A row of the next pair comes in from memory while this one is converted.
        if (ahead)
            _mm_prefetch(reinterpret_cast<const char *>(ahead + 4 * x), _MM_HINT_T0);
        const __m128i a = luma4(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), weights, round, offset);
        const __m128i b = luma4(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)), weights, round, offset);
        const __m128i c = luma4(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 32)), weights, round, offset);
        const __m128i d = luma4(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 48)), weights, round, offset);
        // The two packs saturate, first to signed 16 bits and then to 0..255, which gives the same
        // result as clamp8.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), bytes);
    }
    return x;
}

// The per-channel sums of two horizontally adjacent pixels over both rows, for two samples, as 16-bit
// lanes [b g r a | b g r a].
inline __m128i block_sums(const uint8_t *p0, const uint8_t *p1)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p0));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p1));
    const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    // Moving the upper pixel down by 8 bytes adds it to its left neighbour. Just the low half is
    // meaningful afterwards, and the unpack below joins the two low halves. A sum is at most 4 *
    // 255 = 1020, well within 16 bits.
    const __m128i lo2 = _mm_add_epi16(lo, _mm_srli_si128(lo, 8));
    const __m128i hi2 = _mm_add_epi16(hi, _mm_srli_si128(hi, 8));
    return _mm_unpacklo_epi64(lo2, hi2);
}

// Four chroma samples (eight pixels) at a time; returns the first sample left for the tail.
uint32_t chroma_simd(const YuvMatrix &m, const uint8_t *r0, const uint8_t *r1, uint32_t cx, const Yuv420Planes &out,
                     uint8_t *u, uint8_t *v)
{
    const __m128i wu = _mm_set_epi16(0, m.ur, m.ug, m.ub, 0, m.ur, m.ug, m.ub);
    const __m128i wv = _mm_set_epi16(0, m.vr, m.vg, m.vb, 0, m.vr, m.vg, m.vb);
    const __m128i round = _mm_set1_epi32(1 << (kBits + 1));
    const __m128i centre = _mm_set1_epi32(128);
    uint32_t i = 0;
    for (; 2 * i + 8 <= cx; i += 4) {
        // Sample i starts at pixel 2 * i, and each pixel takes 4 bytes, hence 8 * i.
        const uint8_t *p0 = r0 + 8 * i, *p1 = r1 + 8 * i;
        const __m128i s01 = block_sums(p0, p1);
        const __m128i s23 = block_sums(p0 + 16, p1 + 16);
        __m128i cu = pair_sums(_mm_madd_epi16(s01, wu), _mm_madd_epi16(s23, wu));
        __m128i cv = pair_sums(_mm_madd_epi16(s01, wv), _mm_madd_epi16(s23, wv));
        cu = _mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(cu, round), kBits + 2), centre);
        cv = _mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(cv, round), kBits + 2), centre);
        if (out.nv12) {
            // Interleaves to u0 v0 u1 v1 and u2 v2 u3 v3 before packing, so the low eight bytes
            // are already in NV12 order.
            const __m128i words = _mm_packs_epi32(_mm_unpacklo_epi32(cu, cv), _mm_unpackhi_epi32(cu, cv));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(u + 2 * i), _mm_packus_epi16(words, words));
        } else {
            const __m128i words = _mm_packs_epi32(cu, cv);
            const __m128i bytes = _mm_packus_epi16(words, words);
            // After packing, the low four bytes are the u samples and the next four the v samples.
            // Copying 4 bytes to each plane avoids writing past the samples of this pass.
            const uint64_t both = uint64_t(_mm_cvtsi128_si64(bytes));
            std::memcpy(u + i, &both, 4);
            std::memcpy(v + i, reinterpret_cast<const uint8_t *>(&both) + 4, 4);
        }
    }
    return i;
}

#endif

// Works through the band in row pairs, luma for each row and then one chroma row for the pair. y0
// should be even, as y / 2 picks the chroma row, and y1 should be even unless it is the image's
// last row. The source and plane pointers refer to row 0, not to y0.
template <bool Simd>
void convert_rows(const uint8_t *bgra, size_t stride, uint32_t cx, uint32_t y0, uint32_t y1, const YuvMatrix &m,
                  const Yuv420Planes &out)
{
    for (uint32_t y = y0; y < y1; y += 2) {
        const uint8_t *r0 = bgra + size_t(y) * stride;
        const bool pair = y + 1 < y1;
        // A last row without a partner is paired with itself, so the chroma sums still hold four
        // pixels. For rows 0 to 4, row 4 is used twice.
        const uint8_t *r1 = pair ? r0 + stride : r0;
        uint8_t *u = out.u + size_t(y / 2) * out.c_stride;
        // In NV12 both chroma components go through u, and out.v is not read.
        uint8_t *v = out.nv12 ? nullptr : out.v + size_t(y / 2) * out.c_stride;
        for (int row = 0; row < (pair ? 2 : 1); ++row) {
            const uint8_t *src = row ? r1 : r0;
            // Two rows down is the same row of the next pair; null past the band's end turns the
            // prefetch off.
            const uint8_t *ahead = y + 2 + uint32_t(row) < y1 ? src + 2 * stride : nullptr;
            uint8_t *dst = out.y + size_t(y + row) * out.y_stride;
            // Stays 0 when the vector path is left out, and the tail then converts the entire row.
            uint32_t done = 0;
#if defined(__SSE2__)
            if constexpr (Simd)
                done = luma_simd(m, src, cx, dst, ahead);
#endif
            luma_tail(m, src, done, cx, dst);
        }
        uint32_t done = 0;
#if defined(__SSE2__)
        if constexpr (Simd)
            done = chroma_simd(m, r0, r1, cx, out, u, v);
#endif
        chroma_tail(m, r0, r1, done, cx, out, u, v);
    }
}

} // namespace

// Derives the weights from the red and blue shares of luma, with green as the rest up to 1. cb and
// cr scale the colour differences to span -0.5 to 0.5, so the blue weight of U and the red weight
// of V are 0.5 in full range, or 8192 in fixed point.
YuvMatrix yuv_matrix(bool bt601, bool full_range)
{
    const double kr = bt601 ? 0.299 : 0.2126, kb = bt601 ? 0.114 : 0.0722, kg = 1.0 - kr - kb;
    // Limited range squeezes luma into 219 steps and chroma into 224; the offset of 16 below then
    // places luma at 16 to 235.
    const double ys = full_range ? 1.0 : 219.0 / 255.0, cs = full_range ? 1.0 : 224.0 / 255.0;
    const double cb = 0.5 / (1.0 - kb), cr = 0.5 / (1.0 - kr);
    auto q = [](double v) { return int16_t(std::lround(v * (1 << kBits))); };
    YuvMatrix m{};
    m.yb = q(kb * ys);
    m.yg = q(kg * ys);
    m.yr = q(kr * ys);
    m.ub = q((1.0 - kb) * cb * cs);
    m.ug = q(-kg * cb * cs);
    m.ur = q(-kr * cb * cs);
    m.vb = q(-kb * cr * cs);
    m.vg = q(-kg * cr * cs);
    m.vr = q((1.0 - kr) * cr * cs);
    m.y_offset = full_range ? 0 : 16;
    return m;
}

void bgra_to_yuv420(const uint8_t *bgra, size_t stride, uint32_t cx, uint32_t y0, uint32_t y1, const YuvMatrix &m,
                    const Yuv420Planes &out)
{
    convert_rows<true>(bgra, stride, cx, y0, y1, m, out);
}

// Takes the plain path for whole rows, with the same rounding and clamping as the vector one, so
// the two can be compared byte for byte.
void bgra_to_yuv420_scalar(const uint8_t *bgra, size_t stride, uint32_t cx, uint32_t y0, uint32_t y1,
                           const YuvMatrix &m, const Yuv420Planes &out)
{
    convert_rows<false>(bgra, stride, cx, y0, y1, m, out);
}

} // namespace vex::core
