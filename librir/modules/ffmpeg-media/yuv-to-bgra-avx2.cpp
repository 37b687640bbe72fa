// The AVX2 rows of YuvToBgra: 16 pixels at a time, the portable rows' arithmetic exactly. Built
// for AVX2 function by function, so the rest of the build keeps its flags; called only where the
// processor has it.
#include "yuv-to-bgra-rows.h"

#include <immintrin.h>

#define VEX_AVX2 __attribute__((target("avx2")))
#define VEX_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace vex::media::rows {

namespace {

VEX_AVX2_INLINE __m256i pair(int low, int high)
{
    return _mm256_set1_epi32(int((uint32_t(uint16_t(high)) << 16) | uint16_t(low)));
}

VEX_AVX2_INLINE __m256i load(const int16_t *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

// The vertical filter of 16 chroma values: low and high halves in unpack order. Taps 1 is a line
// as it is (one tap of weight 4096, padded with one of 0).
template <int Taps>
VEX_AVX2_INLINE void chroma16(const ChromaTaps &taps, const __m256i *weights, int x, __m256i &lo, __m256i &hi)
{
    if (Taps == 1) {
        // (4096 c + 512 - 2^26) >> 10 is 4 (c - 2^14), which stays in 16 bits for filtered lines.
        const __m256i a = _mm256_sub_epi16(load(taps.line[0] + x), _mm256_set1_epi16(1 << 14));
        const __m256i zero = _mm256_setzero_si256();
        lo = _mm256_srai_epi32(_mm256_unpacklo_epi16(zero, a), 14);
        hi = _mm256_srai_epi32(_mm256_unpackhi_epi16(zero, a), 14);
        return;
    }
    const __m256i bias = _mm256_set1_epi32(512 - (128 << 19));
    lo = hi = bias;
    for (int j = 0; j < Taps; j += 2) {
        const __m256i a = load(taps.line[j] + x), b = load(taps.line[j + 1] + x);
        lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), weights[j / 2]));
        hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), weights[j / 2]));
    }
    lo = _mm256_srai_epi32(lo, 10);
    hi = _mm256_srai_epi32(hi, 10);
}

// Two taps of 8 outputs of the horizontal filter, taken down.
template <int Shift> VEX_AVX2_INLINE __m256i two_pairs(__m256i a, __m256i b, __m256i wa, __m256i wb)
{
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(a, wa), _mm256_madd_epi16(b, wb)), Shift);
}

} // namespace

// Luma of 8 bits (bytes), of 10 bits at the bottom of words or at their top.
enum Luma { Bytes, Low10, High10 };

// The colour of a line in vectors. The luma term comes shifted up by Shift - 6, which puts each
// channel's level in the high 16 bits of its sum (levels of a few hundred beyond 0..255 as well).
struct Colour
{
    __m256i y_offset, y_coeff, twos, opaque, v_to_r, v_to_g, u_to_g, u_to_b, pixels;
};

// Whether (y - offset) * coeff + round, shifted up by Shift - 6, is one multiply-add of 16 bits.
template <Luma L> bool luma_fits(const Line &in)
{
    constexpr int Up = (L == Bytes ? 9 : 7) - 6, Y = L == Bytes ? 3 : 0;
    return (in.y_coeff << (Up - Y)) <= 32767 && (in.y_round << (Up - 1)) <= 32767 && in.y_offset <= 255;
}

template <Luma L> VEX_AVX2_INLINE Colour colour_of(const Line &in)
{
    // (y - offset) << Y times coeff << (Up - Y), plus 2 times round << (Up - 1).
    constexpr int Up = (L == Bytes ? 9 : 7) - 6, Y = L == Bytes ? 3 : 0;
    Colour c;
    c.y_offset = _mm256_set1_epi16(int16_t(in.y_offset));
    c.y_coeff = pair(in.y_coeff << (Up - Y), in.y_round << (Up - 1));
    c.twos = _mm256_set1_epi16(2);
    c.opaque = _mm256_set1_epi32(255 << 16);
    c.v_to_r = _mm256_set1_epi32(in.v_to_r);
    c.v_to_g = _mm256_set1_epi32(in.v_to_g);
    c.u_to_g = _mm256_set1_epi32(in.u_to_g);
    c.u_to_b = _mm256_set1_epi32(in.u_to_b);
    // Bytes B0 G0 B1 G1 B2 G2 B3 G3 R0 A0 R1 A1 R2 A2 R3 A3 of each half into pixels.
    c.pixels = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3, 10, 11, 4, 5,
                                12, 13, 6, 7, 14, 15);
    return c;
}

// One channel of 8 pixels, its level in the high 16 bits: the shifted luma term plus the chroma
// products taken down by 6. Taking the products down by Shift and shifting the sum up by
// Shift - 6 would only clear bits below the level's.
VEX_AVX2_INLINE __m256i level(__m256i luma, __m256i chroma)
{
    return _mm256_add_epi32(luma, _mm256_srai_epi32(chroma, 6));
}

// The high 16 bits of a's lanes and of b's, a's first.
VEX_AVX2_INLINE __m256i high_halves(__m256i a, __m256i b)
{
    return _mm256_blend_epi16(_mm256_srli_epi32(a, 16), b, 0xAA);
}

// Pixels x to x + 15 of a line from its luma and filtered chroma (halves in unpack order).
template <Luma L>
VEX_AVX2_INLINE void pixels16(const Colour &c, const uint8_t *luma, int x, __m256i u_lo, __m256i u_hi, __m256i v_lo,
                              __m256i v_hi, uint8_t *bgra)
{
    __m256i y;
    if (L == Low10)
        y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(luma + 2 * x));
    else if (L == High10)
        y = _mm256_srli_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(luma + 2 * x)), 6);
    else
        y = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(luma + x)));
    y = _mm256_sub_epi16(y, c.y_offset);
    if (L == Bytes)
        y = _mm256_slli_epi16(y, 3);
    const __m256i a_lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(y, c.twos), c.y_coeff);
    const __m256i a_hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(y, c.twos), c.y_coeff);
    // Per half: B G and R A pairs of four pixels, saturated to bytes.
    const __m256i lo =
        _mm256_packus_epi16(high_halves(level(a_lo, _mm256_mullo_epi32(u_lo, c.u_to_b)),
                                        level(a_lo, _mm256_add_epi32(_mm256_mullo_epi32(v_lo, c.v_to_g),
                                                                     _mm256_mullo_epi32(u_lo, c.u_to_g)))),
                            high_halves(level(a_lo, _mm256_mullo_epi32(v_lo, c.v_to_r)), c.opaque));
    const __m256i hi =
        _mm256_packus_epi16(high_halves(level(a_hi, _mm256_mullo_epi32(u_hi, c.u_to_b)),
                                        level(a_hi, _mm256_add_epi32(_mm256_mullo_epi32(v_hi, c.v_to_g),
                                                                     _mm256_mullo_epi32(u_hi, c.u_to_g)))),
                            high_halves(level(a_hi, _mm256_mullo_epi32(v_hi, c.v_to_r)), c.opaque));
    // Into pixel order; halves hold pixels 0-3 | 8-11 and 4-7 | 12-15.
    const __m256i p0 = _mm256_shuffle_epi8(lo, c.pixels), p1 = _mm256_shuffle_epi8(hi, c.pixels);
    auto *out = reinterpret_cast<__m128i *>(bgra + 4 * x);
    _mm_storeu_si128(out, _mm256_castsi256_si128(p0));
    _mm_storeu_si128(out + 1, _mm256_castsi256_si128(p1));
    _mm_storeu_si128(out + 2, _mm256_extracti128_si256(p0, 1));
    _mm_storeu_si128(out + 3, _mm256_extracti128_si256(p1, 1));
}

template <int Taps, Luma L> VEX_AVX2 int line_taps(const Line &in, int x0, int x1, uint8_t *bgra)
{
    __m256i u_weights[(Taps + 1) / 2], v_weights[(Taps + 1) / 2];
    for (int j = 0; j + 1 < Taps; j += 2) {
        u_weights[j / 2] = pair(in.u.weight[j], in.u.weight[j + 1]);
        v_weights[j / 2] = pair(in.v.weight[j], in.v.weight[j + 1]);
    }
    const Colour c = colour_of<L>(in);
    int x = x0;
    for (; x + 16 <= x1; x += 16) {
        __m256i u_lo, u_hi, v_lo, v_hi;
        chroma16<Taps>(in.u, u_weights, x, u_lo, u_hi);
        chroma16<Taps>(in.v, v_weights, x, v_lo, v_hi);
        pixels16<L>(c, in.y, x, u_lo, u_hi, v_lo, v_hi, bgra);
    }
    return x;
}

// The vertical filter of 16 values of one chroma plane for two lines with the same taps, whose
// lines are unpacked once for both.
template <int Taps>
VEX_AVX2_INLINE void chroma16_twice(const int16_t *const *lines, const __m256i *wa, const __m256i *wb, int x,
                                    __m256i &a_lo, __m256i &a_hi, __m256i &b_lo, __m256i &b_hi)
{
    const __m256i bias = _mm256_set1_epi32(512 - (128 << 19));
    a_lo = a_hi = b_lo = b_hi = bias;
    for (int j = 0; j < Taps; j += 2) {
        const __m256i p = load(lines[j] + x), q = load(lines[j + 1] + x);
        const __m256i lo = _mm256_unpacklo_epi16(p, q), hi = _mm256_unpackhi_epi16(p, q);
        a_lo = _mm256_add_epi32(a_lo, _mm256_madd_epi16(lo, wa[j / 2]));
        a_hi = _mm256_add_epi32(a_hi, _mm256_madd_epi16(hi, wa[j / 2]));
        b_lo = _mm256_add_epi32(b_lo, _mm256_madd_epi16(lo, wb[j / 2]));
        b_hi = _mm256_add_epi32(b_hi, _mm256_madd_epi16(hi, wb[j / 2]));
    }
    a_lo = _mm256_srai_epi32(a_lo, 10);
    a_hi = _mm256_srai_epi32(a_hi, 10);
    b_lo = _mm256_srai_epi32(b_lo, 10);
    b_hi = _mm256_srai_epi32(b_hi, 10);
}

// Two lines whose chroma taps read the same lines (U and V with the same weights).
template <int Taps, Luma L>
VEX_AVX2 int two_lines_taps(const Line &a, const Line &b, int x0, int x1, uint8_t *bgra_a, uint8_t *bgra_b)
{
    __m256i wa[Taps / 2], wb[Taps / 2];
    for (int j = 0; j < Taps; j += 2) {
        wa[j / 2] = pair(a.u.weight[j], a.u.weight[j + 1]);
        wb[j / 2] = pair(b.u.weight[j], b.u.weight[j + 1]);
    }
    const Colour c = colour_of<L>(a);
    // Held here: the stores could write over the lines' fields for all the compiler knows.
    const int16_t *u[Taps], *v[Taps];
    for (int j = 0; j < Taps; ++j) {
        u[j] = a.u.line[j];
        v[j] = a.v.line[j];
    }
    const uint8_t *y_a = a.y, *y_b = b.y;
    int x = x0;
    for (; x + 16 <= x1; x += 16) {
        __m256i ua_lo, ua_hi, ub_lo, ub_hi, va_lo, va_hi, vb_lo, vb_hi;
        chroma16_twice<Taps>(u, wa, wb, x, ua_lo, ua_hi, ub_lo, ub_hi);
        chroma16_twice<Taps>(v, wa, wb, x, va_lo, va_hi, vb_lo, vb_hi);
        pixels16<L>(c, y_a, x, ua_lo, ua_hi, va_lo, va_hi, bgra_a);
        pixels16<L>(c, y_b, x, ub_lo, ub_hi, vb_lo, vb_hi, bgra_b);
    }
    return x;
}

template <Luma L> VEX_AVX2 int line_luma(const Line &in, int x0, int x1, uint8_t *bgra)
{
    switch (in.u.count) {
    case 2:
        if (in.u.weight[0] == 1 << 12 && in.u.weight[1] == 0 && in.u.line[0] == in.u.line[1])
            return line_taps<1, L>(in, x0, x1, bgra);
        return line_taps<2, L>(in, x0, x1, bgra);
    case 4:
        return line_taps<4, L>(in, x0, x1, bgra);
    case 6:
        return line_taps<6, L>(in, x0, x1, bgra);
    case 8:
        return line_taps<8, L>(in, x0, x1, bgra);
    default:
        return x0;
    }
}

namespace {

// The luma layout of a line the AVX2 rows take, or -1.
int luma_of(const Line &in)
{
    if (!in.ten_bit && in.shift == 9 && luma_fits<Bytes>(in))
        return Bytes;
    if (in.ten_bit && in.shift == 7 && luma_fits<Low10>(in) && (in.y_down == 0 || in.y_down == 6))
        return in.y_down == 0 ? Low10 : High10;
    return -1;
}

} // namespace

VEX_AVX2 int two_lines_avx2(const Line &a, const Line &b, int x0, int x1, uint8_t *bgra_a, uint8_t *bgra_b)
{
    // The lines share everything but their luma and their vertical weights.
    const int luma = luma_of(a);
    if (luma < 0 || luma != luma_of(b) || a.u.count != 4 || b.u.count != 4 || a.y_offset != b.y_offset ||
        a.y_coeff != b.y_coeff || a.y_round != b.y_round || a.v_to_r != b.v_to_r || a.u_to_g != b.u_to_g ||
        a.v_to_g != b.v_to_g || a.u_to_b != b.u_to_b)
        return x0;
    for (int j = 0; j < a.u.count; ++j)
        if (a.u.line[j] != b.u.line[j] || a.v.line[j] != b.v.line[j] || a.u.weight[j] != a.v.weight[j] ||
            b.u.weight[j] != b.v.weight[j])
            return x0;
    switch (luma) {
    case Bytes:
        return two_lines_taps<4, Bytes>(a, b, x0, x1, bgra_a, bgra_b);
    case Low10:
        return two_lines_taps<4, Low10>(a, b, x0, x1, bgra_a, bgra_b);
    default:
        return two_lines_taps<4, High10>(a, b, x0, x1, bgra_a, bgra_b);
    }
}

VEX_AVX2 int line_avx2(const Line &in, int x0, int x1, uint8_t *bgra)
{
    switch (luma_of(in)) {
    case Bytes:
        return line_luma<Bytes>(in, x0, x1, bgra);
    case Low10:
        return line_luma<Low10>(in, x0, x1, bgra);
    case High10:
        return line_luma<High10>(in, x0, x1, bgra);
    default:
        return x0;
    }
}

VEX_AVX2 int samples_avx2(const uint8_t *line, SampleLayout layout, int x0, int count, int up, int16_t *u, int16_t *v)
{
    const __m128i by = _mm_cvtsi32_si128(up);
    int x = x0;
    switch (layout) {
    case SampleLayout::Planar8:
        for (; x + 16 <= count; x += 16)
            _mm256_storeu_si256(
                reinterpret_cast<__m256i *>(u + x),
                _mm256_sll_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(line + x))),
                                 by));
        break;
    case SampleLayout::Planar10: {
        const auto *words = reinterpret_cast<const uint16_t *>(line);
        for (; x + 16 <= count; x += 16)
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(u + x),
                                _mm256_sll_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(words + x)), by));
        break;
    }
    case SampleLayout::Interleaved8: {
        const __m256i low = _mm256_set1_epi16(0xFF);
        for (; x + 16 <= count; x += 16) {
            const __m256i both = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(line + 2 * x));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(u + x), _mm256_sll_epi16(_mm256_and_si256(both, low), by));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(v + x), _mm256_sll_epi16(_mm256_srli_epi16(both, 8), by));
        }
        break;
    }
    case SampleLayout::Interleaved10: {
        const auto *words = reinterpret_cast<const uint16_t *>(line);
        for (; x + 16 <= count; x += 16) {
            // Words U V U V ...: U in the low half of each 32-bit lane, V in the high one.
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(words + 2 * x));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(words + 2 * x + 16));
            const __m256i ua = _mm256_srli_epi32(_mm256_slli_epi32(a, 16), 22);
            const __m256i ub = _mm256_srli_epi32(_mm256_slli_epi32(b, 16), 22);
            const __m256i va = _mm256_srli_epi32(a, 22), vb = _mm256_srli_epi32(b, 22);
            // packs works within halves: put the quarters back in order.
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(u + x),
                                _mm256_sll_epi16(_mm256_permute4x64_epi64(_mm256_packs_epi32(ua, ub), 0xD8), by));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(v + x),
                                _mm256_sll_epi16(_mm256_permute4x64_epi64(_mm256_packs_epi32(va, vb), 0xD8), by));
        }
        break;
    }
    }
    return x;
}

template <int Shift> VEX_AVX2 int phases_shift(const int16_t *s, int k0, int k1, const int weights[2][4], int16_t *out)
{
    const __m256i even01 = pair(weights[0][0], weights[0][1]), even23 = pair(weights[0][2], weights[0][3]);
    const __m256i odd01 = pair(weights[1][0], weights[1][1]), odd23 = pair(weights[1][2], weights[1][3]);
    // Words e0 e1 e2 e3 o0 o1 o2 o3 of each half into pairs e0 o0 e1 o1 ...
    const __m256i zip = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3, 10, 11,
                                         4, 5, 12, 13, 6, 7, 14, 15);
    int k = k0;
    for (; k + 16 <= k1; k += 16) {
        // 32-bit lane i of load(s + b) holds samples b + 2i and b + 2i + 1.
        const __m256i m2 = load(s + k - 2), m1 = load(s + k - 1), c0 = load(s + k), p1 = load(s + k + 1),
                      p2 = load(s + k + 2);
        const __m256i even_at_even = two_pairs<Shift>(m2, c0, even01, even23); // outputs 2(k + 2i)
        const __m256i even_at_odd = two_pairs<Shift>(m1, p1, even01, even23);  // outputs 2(k + 2i + 1)
        const __m256i odd_at_even = two_pairs<Shift>(m1, p1, odd01, odd23);    // outputs 2(k + 2i) + 1
        const __m256i odd_at_odd = two_pairs<Shift>(c0, p2, odd01, odd23);     // outputs 2(k + 2i + 1) + 1
        // Saturated to 16 bits (the top at 2^15 - 1) and zipped into output pairs.
        const __m256i at_even = _mm256_shuffle_epi8(_mm256_packs_epi32(even_at_even, odd_at_even), zip);
        const __m256i at_odd = _mm256_shuffle_epi8(_mm256_packs_epi32(even_at_odd, odd_at_odd), zip);
        const __m256i lo = _mm256_unpacklo_epi32(at_even, at_odd), hi = _mm256_unpackhi_epi32(at_even, at_odd);
        auto *o = reinterpret_cast<__m256i *>(out + 2 * k);
        _mm256_storeu_si256(o, _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return k;
}

VEX_AVX2 int phases_avx2(const int16_t *s, int k0, int k1, const int weights[2][4], int shift, int16_t *out)
{
    // Lines of 8 bits or of 10.
    if (shift == 7)
        return phases_shift<7>(s, k0, k1, weights, out);
    if (shift == 9)
        return phases_shift<9>(s, k0, k1, weights, out);
    return k0;
}

} // namespace vex::media::rows
