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
VEX_AVX2_INLINE void chroma16(const int16_t *const *lines, const __m256i *weights, int x, __m256i &lo, __m256i &hi)
{
    if (Taps == 1) {
        // (4096 c + 512 - 2^26) >> 10 is 4 c - 2^16.
        const __m256i a = load(lines[0] + x), sign = _mm256_srai_epi16(a, 15), centre = _mm256_set1_epi32(1 << 16);
        lo = _mm256_sub_epi32(_mm256_slli_epi32(_mm256_unpacklo_epi16(a, sign), 2), centre);
        hi = _mm256_sub_epi32(_mm256_slli_epi32(_mm256_unpackhi_epi16(a, sign), 2), centre);
        return;
    }
    const __m256i bias = _mm256_set1_epi32(512 - (128 << 19));
    lo = hi = bias;
    for (int j = 0; j < Taps; j += 2) {
        const __m256i a = load(lines[j] + x), b = load(lines[j + 1] + x);
        lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), weights[j / 2]));
        hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), weights[j / 2]));
    }
    lo = _mm256_srai_epi32(lo, 10);
    hi = _mm256_srai_epi32(hi, 10);
}

// One colour channel of 8 pixels: the luma term plus the chroma products taken down.
VEX_AVX2_INLINE __m256i channel(__m256i a, __m256i chroma, __m128i shift, __m128i down)
{
    return _mm256_sra_epi32(_mm256_add_epi32(a, _mm256_sra_epi32(chroma, shift)), down);
}

// Two taps of 8 outputs of the horizontal filter, taken down.
VEX_AVX2_INLINE __m256i two_pairs(__m256i a, __m256i b, __m256i wa, __m256i wb, __m128i shift)
{
    return _mm256_sra_epi32(_mm256_add_epi32(_mm256_madd_epi16(a, wa), _mm256_madd_epi16(b, wb)), shift);
}

} // namespace

template <int Taps> VEX_AVX2 int line_taps(const Line &in, int x0, int x1, uint8_t *bgra)
{
    __m256i u_weights[(Taps + 1) / 2], v_weights[(Taps + 1) / 2];
    for (int j = 0; j + 1 < Taps; j += 2) {
        u_weights[j / 2] = pair(in.u.weight[j], in.u.weight[j + 1]);
        v_weights[j / 2] = pair(in.v.weight[j], in.v.weight[j + 1]);
    }
    const __m128i shift = _mm_cvtsi32_si128(in.shift), down = _mm_cvtsi32_si128(22 - in.shift);
    const __m128i y_down = _mm_cvtsi32_si128(in.y_down);
    const __m256i y_offset = _mm256_set1_epi16(int16_t(in.y_offset));
    const __m256i y_coeff = pair(in.y_coeff, in.y_round);
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i opaque = _mm256_set1_epi16(255);
    const __m256i v_to_r = _mm256_set1_epi32(in.v_to_r), v_to_g = _mm256_set1_epi32(in.v_to_g);
    const __m256i u_to_g = _mm256_set1_epi32(in.u_to_g), u_to_b = _mm256_set1_epi32(in.u_to_b);
    int x = x0;
    for (; x + 16 <= x1; x += 16) {
        __m256i u_lo, u_hi, v_lo, v_hi;
        chroma16<Taps>(in.u.line, u_weights, x, u_lo, u_hi);
        chroma16<Taps>(in.v.line, v_weights, x, v_lo, v_hi);
        __m256i y;
        if (in.ten_bit)
            y = _mm256_srl_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(in.y + 2 * x)), y_down);
        else
            y = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in.y + x)));
        y = _mm256_sub_epi16(y, y_offset);
        const __m256i a_lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(y, ones), y_coeff);
        const __m256i a_hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(y, ones), y_coeff);
        const __m256i r = _mm256_packs_epi32(channel(a_lo, _mm256_mullo_epi32(v_lo, v_to_r), shift, down),
                                             channel(a_hi, _mm256_mullo_epi32(v_hi, v_to_r), shift, down));
        const __m256i g = _mm256_packs_epi32(
            channel(a_lo, _mm256_add_epi32(_mm256_mullo_epi32(v_lo, v_to_g), _mm256_mullo_epi32(u_lo, u_to_g)), shift,
                    down),
            channel(a_hi, _mm256_add_epi32(_mm256_mullo_epi32(v_hi, v_to_g), _mm256_mullo_epi32(u_hi, u_to_g)), shift,
                    down));
        const __m256i b = _mm256_packs_epi32(channel(a_lo, _mm256_mullo_epi32(u_lo, u_to_b), shift, down),
                                             channel(a_hi, _mm256_mullo_epi32(u_hi, u_to_b), shift, down));
        // Bytes B G R A, pixel by pixel.
        const __m256i br = _mm256_packus_epi16(b, r), ga = _mm256_packus_epi16(g, opaque);
        const __m256i bg = _mm256_unpacklo_epi8(br, ga), ra = _mm256_unpackhi_epi8(br, ga);
        const __m256i p0 = _mm256_unpacklo_epi16(bg, ra), p1 = _mm256_unpackhi_epi16(bg, ra);
        auto *out = reinterpret_cast<__m256i *>(bgra + 4 * x);
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(p0, p1, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(p0, p1, 0x31));
    }
    return x;
}

VEX_AVX2 int line_avx2(const Line &in, int x0, int x1, uint8_t *bgra)
{
    switch (in.u.count) {
    case 2:
        if (in.u.weight[0] == 1 << 12 && in.u.weight[1] == 0 && in.u.line[0] == in.u.line[1])
            return line_taps<1>(in, x0, x1, bgra);
        return line_taps<2>(in, x0, x1, bgra);
    case 4:
        return line_taps<4>(in, x0, x1, bgra);
    case 6:
        return line_taps<6>(in, x0, x1, bgra);
    case 8:
        return line_taps<8>(in, x0, x1, bgra);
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

VEX_AVX2 int phases_avx2(const int16_t *s, int k0, int k1, const int weights[2][4], int shift, int16_t *out)
{
    const __m128i count = _mm_cvtsi32_si128(shift);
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
        const __m256i even_at_even = two_pairs(m2, c0, even01, even23, count); // outputs 2(k + 2i)
        const __m256i even_at_odd = two_pairs(m1, p1, even01, even23, count);  // outputs 2(k + 2i + 1)
        const __m256i odd_at_even = two_pairs(m1, p1, odd01, odd23, count);    // outputs 2(k + 2i) + 1
        const __m256i odd_at_odd = two_pairs(c0, p2, odd01, odd23, count);     // outputs 2(k + 2i + 1) + 1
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

} // namespace vex::media::rows
