// Separable resampling: per output pixel, a row of weights over the source pixels its filter
// reaches (widened to the footprint when shrinking), first along rows, then along columns, in
// floats on premultiplied channels.
#include "gs-resample.h"

#include "gs-axis-weights.h"
#include "gs-internal.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace vex::gs {
namespace {

constexpr double kSnap = 1e-3;

double snapped(double v)
{
    const double r = std::round(v);
    return std::fabs(v - r) < kSnap ? r : v;
}

double sinc(double x)
{
    if (std::fabs(x) < 1e-9)
        return 1.0;
    const double px = M_PI * x;
    return std::sin(px) / px;
}

double kernel(ScaleFilter filter, double x)
{
    x = std::fabs(x);
    switch (filter) {
    case ScaleFilter::Bicubic: {
        // Mitchell-Netravali with B = 0, C = 0.6, as swscale's bicubic.
        constexpr double B = 0.0, C = 0.6;
        if (x < 1.0)
            return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0;
        if (x < 2.0)
            return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) /
                   6.0;
        return 0.0;
    }
    case ScaleFilter::Lanczos:
        return x < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
    default: // bilinear
        return x < 1.0 ? 1.0 - x : 0.0;
    }
}

double radius(ScaleFilter filter)
{
    switch (filter) {
    case ScaleFilter::Bicubic:
        return 2.0;
    case ScaleFilter::Lanczos:
        return 3.0;
    default:
        return 1.0;
    }
}

} // namespace

AxisWeights axis_weights(int length, const AxisPlacement &p, int boxStart, int boxLength, ScaleFilter filter)
{
    AxisWeights out;
    out.first.resize(size_t(boxLength));
    out.count.resize(size_t(boxLength));
    out.offset.resize(size_t(boxLength));
    out.coverage.resize(size_t(boxLength));
    const double scale = p.scale;
    const double inv = 1.0 / scale;
    const double left = snapped(p.offset);
    const double right = snapped(p.offset + length * scale);
    // Area and the default enlarge bilinearly.
    if (filter == ScaleFilter::Default || (filter == ScaleFilter::Area && scale >= 1.0 - 1e-9))
        filter = scale < 1.0 - 1e-9 ? ScaleFilter::Area : ScaleFilter::Bilinear;
    const double widen = scale < 1.0 ? inv : 1.0;
    std::vector<std::pair<int, double>> taps;
    for (int i = 0; i < boxLength; ++i) {
        const double X = boxStart + i;
        double cov = std::clamp(std::min(X + 1.0, right) - std::max(X, left), 0.0, 1.0);
        if (cov > 1.0 - kSnap)
            cov = 1.0;
        if (cov < 1.0)
            out.full = false;
        out.coverage[size_t(i)] = float(cov);
        taps.clear();
        const double u = (X + 0.5 - p.offset) * inv; // the pixel's centre in source edge coordinates
        if (filter == ScaleFilter::Point) {
            // Shrinking, a centre exactly between two pixels takes the first, as swscale does.
            taps.emplace_back(int(std::floor(scale < 1.0 ? u - 1e-7 : u)), 1.0);
        } else if (filter == ScaleFilter::Area) {
            const double u0 = std::clamp((X - p.offset) * inv, 0.0, double(length));
            const double u1 = std::clamp((X + 1.0 - p.offset) * inv, 0.0, double(length));
            if (u1 - u0 < 1e-9) {
                taps.emplace_back(int(std::floor(u)), 1.0);
            } else {
                for (int j = int(std::floor(u0)); j < int(std::ceil(u1)); ++j)
                    taps.emplace_back(j, std::min(u1, j + 1.0) - std::max(u0, double(j)));
            }
        } else {
            const double c = u - 0.5;
            const double support = radius(filter) * widen;
            for (int j = int(std::ceil(c - support)); j <= int(std::floor(c + support)); ++j) {
                const double w = kernel(filter, (j - c) / widen);
                if (w != 0.0)
                    taps.emplace_back(j, w);
            }
            if (taps.empty())
                taps.emplace_back(int(std::lround(c)), 1.0);
        }
        // Taps outside the picture read its edge pixels.
        double sum = 0.0;
        for (auto &[j, w] : taps) {
            j = std::clamp(j, 0, length - 1);
            sum += w;
        }
        const int first = taps.front().first;
        const int last = taps.back().first;
        out.first[size_t(i)] = first;
        out.count[size_t(i)] = last - first + 1;
        out.offset[size_t(i)] = int(out.weights.size());
        out.weights.resize(out.weights.size() + size_t(last - first + 1), 0.0f);
        float *w = out.weights.data() + out.offset[size_t(i)];
        const double norm = sum != 0.0 ? cov / sum : 0.0;
        for (const auto &[j, weight] : taps)
            w[j - first] += float(weight * norm);
    }
    return out;
}

namespace {

inline __m128 load_pixel(uint32_t p)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i v = _mm_cvtsi32_si128(int(p));
    v = _mm_unpacklo_epi8(v, zero);
    v = _mm_unpacklo_epi16(v, zero);
    return _mm_cvtepi32_ps(v);
}

inline uint32_t store_pixel(__m128 v, bool opaque)
{
    __m128i i = _mm_cvtps_epi32(v);
    i = _mm_packs_epi32(i, i);
    i = _mm_packus_epi16(i, i);
    uint32_t p = uint32_t(_mm_cvtsi128_si32(i));
    if (opaque)
        return p | 0xFF000000u;
    // Premultiplied: no channel above alpha.
    const uint32_t a = p >> 24;
    uint32_t b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
    b = std::min(b, a);
    g = std::min(g, a);
    r = std::min(r, a);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// One axis's weights with the same number of taps for every output pixel (the missing ones weigh
// 0 and read zeros), each weight in all four lanes: the pixel loops then run a fixed count, which
// the processor predicts, and a zero tap adds nothing to the sum.
struct Taps
{
    int taps = 1;
    std::vector<float> weights; // output i's tap k at (i * taps + k) * 4
};

Taps padded(const AxisWeights &a)
{
    Taps out;
    for (const int n : a.count)
        out.taps = std::max(out.taps, n);
    out.weights.assign(a.count.size() * size_t(out.taps) * 4, 0.0f);
    for (size_t i = 0; i < a.count.size(); ++i)
        for (int k = 0; k < a.count[i]; ++k)
            std::fill_n(out.weights.data() + (i * size_t(out.taps) + size_t(k)) * 4, 4,
                        a.weights[size_t(a.offset[i] + k)]);
    return out;
}

// The sum of `taps` pixels `step` floats apart, each times its weight, in tap order.
template <int Fixed> inline __m128 weighted(const float *p, size_t step, const float *w, int taps)
{
    const int n = Fixed > 0 ? Fixed : taps;
    __m128 acc = _mm_setzero_ps();
    for (int k = 0; k < n; ++k)
        acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(p + size_t(k) * step), _mm_loadu_ps(w + size_t(k) * 4)));
    return acc;
}

// A row of 8-bit pixels as four floats each (the channels' own values).
void to_floats(const uint32_t *pixels, int count, float *out)
{
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + i));
        const __m128i low = _mm_unpacklo_epi8(p, zero);
        const __m128i high = _mm_unpackhi_epi8(p, zero);
        _mm_storeu_ps(out + size_t(i) * 4, _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)));
        _mm_storeu_ps(out + size_t(i) * 4 + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)));
        _mm_storeu_ps(out + size_t(i) * 4 + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)));
        _mm_storeu_ps(out + size_t(i) * 4 + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero)));
    }
    for (; i < count; ++i)
        _mm_storeu_ps(out + size_t(i) * 4, load_pixel(pixels[i]));
}

// The same, two pixels per step, where the processor has AVX2.
__attribute__((target("avx2"))) void to_floats_avx2(const uint32_t *pixels, int count, float *out)
{
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pixels + i));
        _mm256_storeu_ps(out + size_t(i) * 4, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(two)));
    }
    for (; i < count; ++i)
        _mm_storeu_ps(out + size_t(i) * 4, load_pixel(pixels[i]));
}

// Filters one source row (as floats) along x into `width` pixels.
template <int Fixed>
void filter_row(const float *line, const std::vector<int> &first, int colFirst, const Taps &tx, int width, float *dst)
{
    for (int i = 0; i < width; ++i) {
        const float *p = line + size_t(first[size_t(i)] - colFirst) * 4;
        const float *w = tx.weights.data() + size_t(i) * size_t(tx.taps) * 4;
        _mm_storeu_ps(dst + size_t(i) * 4, weighted<Fixed>(p, 4, w, tx.taps));
    }
}

// Filters rows filtered along x (`stride` floats apart) along y into one output row.
template <int Fixed>
void filter_column(const float *base, size_t stride, const float *w, int taps, int width, bool opaque, uint32_t *out)
{
    for (int i = 0; i < width; ++i)
        out[i] = store_pixel(weighted<Fixed>(base + size_t(i) * 4, stride, w, taps), opaque);
}

// The same sums for two pixels at once in the eight lanes of AVX (no fused multiply-add, so every
// lane rounds as the four-lane path does), where the processor has it.
bool have_avx()
{
    static const bool avx = __builtin_cpu_supports("avx") && !qEnvironmentVariableIsSet("VEX_GS_NO_AVX");
    return avx;
}

bool have_avx2()
{
    static const bool avx2 = have_avx() && __builtin_cpu_supports("avx2");
    return avx2;
}

// Output i's weights beside output i + 1's: pair j's tap k at (j * taps + k) * 8.
std::vector<float> paired(const Taps &t, int width)
{
    const size_t taps = size_t(t.taps);
    std::vector<float> out(size_t(width / 2) * taps * 8);
    for (size_t j = 0; j < size_t(width / 2); ++j)
        for (size_t k = 0; k < taps; ++k) {
            std::copy_n(t.weights.data() + ((2 * j) * taps + k) * 4, 4, out.data() + (j * taps + k) * 8);
            std::copy_n(t.weights.data() + ((2 * j + 1) * taps + k) * 4, 4, out.data() + (j * taps + k) * 8 + 4);
        }
    return out;
}

template <int Fixed>
__attribute__((target("avx"))) void filter_row_avx(const float *line, const std::vector<int> &first, int colFirst,
                                                   const Taps &tx, const std::vector<float> &pairs, int width,
                                                   float *dst)
{
    const int n = Fixed > 0 ? Fixed : tx.taps;
    int i = 0;
    for (; i + 2 <= width; i += 2) {
        const float *p0 = line + size_t(first[size_t(i)] - colFirst) * 4;
        const float *p1 = line + size_t(first[size_t(i) + 1] - colFirst) * 4;
        const float *w = pairs.data() + size_t(i / 2) * size_t(tx.taps) * 8;
        __m256 acc = _mm256_setzero_ps();
        for (int k = 0; k < n; ++k) {
            const __m256 v = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p0 + size_t(k) * 4)),
                                                  _mm_loadu_ps(p1 + size_t(k) * 4), 1);
            acc = _mm256_add_ps(acc, _mm256_mul_ps(v, _mm256_loadu_ps(w + size_t(k) * 8)));
        }
        _mm256_storeu_ps(dst + size_t(i) * 4, acc);
    }
    for (; i < width; ++i) {
        const float *p = line + size_t(first[size_t(i)] - colFirst) * 4;
        const float *w = tx.weights.data() + size_t(i) * size_t(tx.taps) * 4;
        _mm_storeu_ps(dst + size_t(i) * 4, weighted<Fixed>(p, 4, w, tx.taps));
    }
}

template <int Fixed>
__attribute__((target("avx"))) void filter_column_avx(const float *base, size_t stride, const float *w, int taps,
                                                      int width, bool opaque, uint32_t *out)
{
    const int n = Fixed > 0 ? Fixed : taps;
    int i = 0;
    for (; i + 2 <= width; i += 2) {
        const float *p = base + size_t(i) * 4;
        __m256 acc = _mm256_setzero_ps();
        for (int k = 0; k < n; ++k) {
            const __m256 weight = _mm256_broadcast_ps(reinterpret_cast<const __m128 *>(w + size_t(k) * 4));
            acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_loadu_ps(p + size_t(k) * stride), weight));
        }
        out[i] = store_pixel(_mm256_castps256_ps128(acc), opaque);
        out[i + 1] = store_pixel(_mm256_extractf128_ps(acc, 1), opaque);
    }
    for (; i < width; ++i)
        out[i] = store_pixel(weighted<Fixed>(base + size_t(i) * 4, stride, w, taps), opaque);
}

// Runs fn with the tap count as a constant for the common counts (0: any other).
template <typename Fn> void by_taps(int taps, Fn &&fn)
{
    switch (taps) {
    case 1:
        fn(std::integral_constant<int, 1>{});
        break;
    case 2:
        fn(std::integral_constant<int, 2>{});
        break;
    case 3:
        fn(std::integral_constant<int, 3>{});
        break;
    case 4:
        fn(std::integral_constant<int, 4>{});
        break;
    default:
        fn(std::integral_constant<int, 0>{});
        break;
    }
}

// Output pixel i averages source pixels first[0] + 2i and the next one, in full coverage.
bool halves(const AxisWeights &w)
{
    if (!w.full)
        return false;
    for (size_t i = 0; i < w.first.size(); ++i) {
        const float *weight = w.weights.data() + w.offset[i];
        if (w.count[i] != 2 || w.first[i] != w.first[0] + 2 * int(i) || weight[0] != 0.5f || weight[1] != 0.5f)
            return false;
    }
    return true;
}

// The four sums of two pixels' channels, rounded as the float path rounds a quarter of them (to the
// nearest, halves to even), packed to 8 bits.
inline __m128i quarter_rounded(__m128i sums)
{
    const __m128i one = _mm_set1_epi16(1);
    const __m128i odd = _mm_and_si128(_mm_srli_epi16(sums, 2), one);
    return _mm_srli_epi16(_mm_add_epi16(sums, _mm_add_epi16(one, odd)), 2);
}

// Halving both ways, the commonest shrink (a 1080p canvas in a 540p preview): each output pixel is
// the mean of a 2 x 2 block, in integers, equal to what the general path gives.
void halve(const QImage &image, const QRect &src, const AxisWeights &wx, const AxisWeights &wy, QImage &out)
{
    const int width = out.width();
    run_bands(QRect(0, 0, width, out.height()), qint64(width) * out.height(), [&](const QRect &band) {
        const __m128i zero = _mm_setzero_si128();
        for (int r = band.top(); r <= band.bottom(); ++r) {
            const int top = src.top() + wy.first[size_t(r)];
            const auto *a = reinterpret_cast<const uint32_t *>(image.constScanLine(top)) + src.left() + wx.first[0];
            const auto *b = reinterpret_cast<const uint32_t *>(image.constScanLine(top + 1)) + src.left() + wx.first[0];
            auto *line = reinterpret_cast<uint32_t *>(out.scanLine(r));
            int i = 0;
            for (; i + 2 <= width; i += 2) {
                const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + 2 * i));
                const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 2 * i));
                const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero));
                const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero));
                const __m128i sums = _mm_unpacklo_epi64(_mm_add_epi16(low, _mm_srli_si128(low, 8)),
                                                        _mm_add_epi16(high, _mm_srli_si128(high, 8)));
                const __m128i packed = _mm_packus_epi16(quarter_rounded(sums), zero);
                _mm_storel_epi64(reinterpret_cast<__m128i *>(line + i), packed);
            }
            for (; i < width; ++i) {
                const uint32_t p[4] = {a[2 * i], a[2 * i + 1], b[2 * i], b[2 * i + 1]};
                uint32_t pixel = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    uint32_t sum = 0;
                    for (const uint32_t q : p)
                        sum += (q >> shift) & 0xFF;
                    pixel |= ((sum + 1 + ((sum >> 2) & 1)) >> 2) << shift;
                }
                line[i] = pixel;
            }
        }
    });
}

// Filters without negative weights (point, bilinear, area) also run in fixed point: weights
// of 14 bits whose sum keeps the pixel's coverage exactly, rows filtered along x into 16 bits
// with 7 bits of fraction, kept in a ring of the few rows the next output row reads (so the
// intermediate rows stay in the cache). Within one level per channel of the float path.
constexpr int kWeightBits = 14;
constexpr int kFractionBits = 7;
constexpr int kMaxFixedTaps = 16; // beyond, the rounding of the weights could reach a level

// One output pixel's weights in units of 2^-14, summing to its coverage's rounded count of them.
void quantize(const float *w, int count, int16_t *out)
{
    double sum = 0.0;
    int total = 0, largest = 0;
    for (int k = 0; k < count; ++k) {
        sum += w[k];
        out[k] = int16_t(std::lround(double(w[k]) * (1 << kWeightBits)));
        total += out[k];
        if (out[k] > out[largest])
            largest = k;
    }
    out[largest] = int16_t(out[largest] + int(std::lround(sum * (1 << kWeightBits))) - total);
}

bool fixed_point_fits(const AxisWeights &w)
{
    for (const int n : w.count)
        if (n > kMaxFixedTaps)
            return false;
    for (const float v : w.weights)
        if (v < 0.0f)
            return false;
    return true;
}

// Along x: output i's taps in pairs, each pair's two weights repeated for the four channels.
struct FixedRow
{
    int pairs = 1;
    std::vector<int16_t> weights; // output i, pair j: 8 values at (i * pairs + j) * 8
    std::vector<int16_t> plain;   // output i's tap k at i * pairs * 2 + k (for the row's end)
    std::vector<int16_t> twin;    // outputs 2m and 2m + 1, pair j: 16 values at (m * pairs + j) * 16
};

FixedRow fixed_row(const AxisWeights &a)
{
    FixedRow out;
    int taps = 1;
    for (const int n : a.count)
        taps = std::max(taps, n);
    out.pairs = (taps + 1) / 2;
    const size_t n = a.count.size(), perPixel = size_t(out.pairs) * 2;
    out.plain.assign(n * perPixel, 0);
    out.weights.assign(n * perPixel * 4, 0);
    for (size_t i = 0; i < n; ++i) {
        int16_t *q = out.plain.data() + i * perPixel;
        quantize(a.weights.data() + a.offset[i], a.count[i], q);
        for (size_t k = 0; k < perPixel; ++k)
            for (size_t c = 0; c < 4; ++c)
                out.weights[(i * perPixel + (k & ~size_t(1))) * 4 + c * 2 + (k & 1)] = q[k];
    }
    if (have_avx2()) {
        const size_t pairs = size_t(out.pairs);
        out.twin.assign(n / 2 * pairs * 16, 0);
        for (size_t m = 0; m < n / 2; ++m)
            for (size_t j = 0; j < pairs; ++j) {
                std::copy_n(out.weights.data() + ((2 * m) * pairs + j) * 8, 8, out.twin.data() + (m * pairs + j) * 16);
                std::copy_n(out.weights.data() + ((2 * m + 1) * pairs + j) * 8, 8,
                            out.twin.data() + (m * pairs + j) * 16 + 8);
            }
    }
    return out;
}

// One row of source pixels filtered along x into four 16-bit channels per output pixel.
void fixed_filter_row(const uint32_t *pixels, int pixelsLeft, const std::vector<int> &first, const FixedRow &fx,
                      int width, int16_t *dst, int from = 0)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(1 << (kWeightBits - kFractionBits - 1));
    const int pairs = fx.pairs;
    auto sums = [&](int i) {
        const uint32_t *p = pixels + first[size_t(i)];
        const auto *w = reinterpret_cast<const __m128i *>(fx.weights.data() + size_t(i) * size_t(pairs) * 8);
        __m128i acc = half;
        for (int j = 0; j < pairs; ++j) {
            __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + 2 * j));
            v = _mm_unpacklo_epi8(_mm_unpacklo_epi8(v, _mm_srli_si128(v, 4)), zero);
            acc = _mm_add_epi32(acc, _mm_madd_epi16(v, _mm_loadu_si128(w + j)));
        }
        return _mm_srai_epi32(acc, kWeightBits - kFractionBits);
    };
    // Pairs read up to 2 * pairs pixels from first[i]; the last outputs may have fewer left.
    int safe = width;
    while (safe > 0 && first[size_t(safe - 1)] + 2 * pairs > pixelsLeft)
        --safe;
    int i = from;
    for (; i + 2 <= safe; i += 2)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + size_t(i) * 4), _mm_packs_epi32(sums(i), sums(i + 1)));
    for (; i < width; ++i) {
        const uint32_t *p = pixels + first[size_t(i)];
        const int16_t *q = fx.plain.data() + size_t(i) * size_t(pairs) * 2;
        for (int c = 0; c < 4; ++c) {
            int acc = 1 << (kWeightBits - kFractionBits - 1);
            for (int k = 0; k < 2 * pairs && first[size_t(i)] + k < pixelsLeft; ++k)
                acc += int((p[k] >> (8 * c)) & 0xFF) * q[k];
            dst[size_t(i) * 4 + size_t(c)] = int16_t(acc >> (kWeightBits - kFractionBits));
        }
    }
}

// The same with AVX2, two outputs at once: four pixels of each output loaded at once and spread
// into channel pairs by one shuffle per two taps. Outputs i and i + 1 as 32-bit sums.
template <int Pairs>
__attribute__((target("avx2"), always_inline)) inline __m256i two_sums_avx2(const uint32_t *pixels, const int *first,
                                                                            const int16_t *twin)
{
    const __m256i tapsLow = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1, 0, -1, 4, -1, 1,
                                             -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m256i tapsHigh = _mm256_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1, 8, -1, 12,
                                              -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    const auto *w = reinterpret_cast<const __m256i *>(twin);
    __m256i acc = _mm256_set1_epi32(1 << (kWeightBits - kFractionBits - 1));
    for (int j = 0; j < Pairs; j += 2) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + first[0] + 2 * j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + first[1] + 2 * j));
        const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
        acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_shuffle_epi8(v, tapsLow), _mm256_loadu_si256(w + j)));
        if (j + 1 < Pairs)
            acc = _mm256_add_epi32(acc,
                                   _mm256_madd_epi16(_mm256_shuffle_epi8(v, tapsHigh), _mm256_loadu_si256(w + j + 1)));
    }
    return _mm256_srai_epi32(acc, kWeightBits - kFractionBits);
}

template <int Pairs>
__attribute__((target("avx2"))) void fixed_filter_row_avx2(const uint32_t *pixels, int pixelsLeft,
                                                           const std::vector<int> &first, const FixedRow &fx, int width,
                                                           int16_t *dst, const uint32_t *ahead)
{
    // Each output reads four pixels per two pairs from first[i].
    constexpr int kReach = 4 * ((Pairs + 1) / 2);
    int safe = width;
    while (safe > 0 && first[size_t(safe - 1)] + kReach > pixelsLeft)
        --safe;
    const int16_t *twin = fx.twin.data();
    int i = 0;
    for (; i + 4 <= safe; i += 4) {
        // The next source row comes in from memory while this one is filtered.
        if (ahead)
            _mm_prefetch(reinterpret_cast<const char *>(ahead + first[size_t(i)]), _MM_HINT_T0);
        const __m256i a = two_sums_avx2<Pairs>(pixels, first.data() + i, twin + size_t(i / 2) * Pairs * 16);
        const __m256i b = two_sums_avx2<Pairs>(pixels, first.data() + i + 2, twin + size_t(i / 2 + 1) * Pairs * 16);
        // Packing works per lane: outputs i, i + 2, i + 1, i + 3, put back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
        _mm256_store_si256(reinterpret_cast<__m256i *>(dst + size_t(i) * 4), packed);
    }
    fixed_filter_row(pixels, pixelsLeft, first, fx, width, dst, i);
}

// One row along x on the fastest path there is for its number of taps.
void fixed_filter_row_any(const uint32_t *pixels, int pixelsLeft, const std::vector<int> &first, const FixedRow &fx,
                          int width, int16_t *dst, bool avx2, const uint32_t *ahead = nullptr)
{
    if (avx2) {
        switch (fx.pairs) {
        case 1:
            return fixed_filter_row_avx2<1>(pixels, pixelsLeft, first, fx, width, dst, ahead);
        case 2:
            return fixed_filter_row_avx2<2>(pixels, pixelsLeft, first, fx, width, dst, ahead);
        case 3:
            return fixed_filter_row_avx2<3>(pixels, pixelsLeft, first, fx, width, dst, ahead);
        case 4:
            return fixed_filter_row_avx2<4>(pixels, pixelsLeft, first, fx, width, dst, ahead);
        case 5:
            return fixed_filter_row_avx2<5>(pixels, pixelsLeft, first, fx, width, dst, ahead);
        case 6:
            return fixed_filter_row_avx2<6>(pixels, pixelsLeft, first, fx, width, dst, ahead);
        case 7:
            return fixed_filter_row_avx2<7>(pixels, pixelsLeft, first, fx, width, dst, ahead);
        case 8:
            return fixed_filter_row_avx2<8>(pixels, pixelsLeft, first, fx, width, dst, ahead);
        default:
            break;
        }
    }
    fixed_filter_row(pixels, pixelsLeft, first, fx, width, dst);
}

// Rows filtered along x, weighted along y into one output row of 8-bit pixels.
// `rows` holds one row more than `count` when that is odd (its weight is 0).
void fixed_filter_column(const int16_t *const *rows, const int16_t *weights, int count, int width, bool opaque,
                         uint32_t *out, int from = 0)
{
    constexpr int kShift = kWeightBits + kFractionBits;
    const __m128i half = _mm_set1_epi32(1 << (kShift - 1));
    const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
    auto two = [&](int x) {
        __m128i low = half, high = half;
        for (int k = 0; k < count; k += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k] + size_t(x) * 4));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k + 1] + size_t(x) * 4));
            const __m128i w =
                _mm_set1_epi32(int(uint32_t(uint16_t(weights[k])) | (uint32_t(uint16_t(weights[k + 1])) << 16)));
            low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w));
            high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), w));
        }
        __m128i v = _mm_packs_epi32(_mm_srai_epi32(low, kShift), _mm_srai_epi32(high, kShift));
        if (!opaque) {
            // Premultiplied: no channel above alpha.
            const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
            v = _mm_min_epi16(v, alpha);
        }
        return v;
    };
    int x = from;
    for (; x + 4 <= width; x += 4) {
        __m128i p = _mm_packus_epi16(two(x), two(x + 2));
        if (opaque)
            p = _mm_or_si128(p, alphaBits);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), p);
    }
    for (; x < width; ++x) {
        uint32_t pixel = 0;
        int values[4];
        for (int c = 0; c < 4; ++c) {
            int acc = 1 << (kShift - 1);
            for (int k = 0; k < count; ++k)
                acc += int(rows[k][size_t(x) * 4 + size_t(c)]) * weights[k];
            values[c] = std::clamp(acc >> kShift, 0, 255);
        }
        if (opaque)
            values[3] = 255;
        for (int c = 0; c < 4; ++c)
            pixel |= uint32_t(std::min(values[c], values[3])) << (8 * c);
        out[x] = pixel;
    }
}

// Four pixels of an output row along y with AVX2, as 16-bit channels.
__attribute__((target("avx2"), always_inline)) inline __m256i
four_pixels_avx2(const int16_t *const *rows, const __m256i *w, int count, size_t at, bool opaque)
{
    constexpr int kShift = kWeightBits + kFractionBits;
    __m256i low = _mm256_set1_epi32(1 << (kShift - 1)), high = low;
    for (int k = 0; k < count; k += 2) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[k] + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[k + 1] + at));
        low = _mm256_add_epi32(low, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w[k / 2]));
        high = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w[k / 2]));
    }
    __m256i v = _mm256_packs_epi32(_mm256_srai_epi32(low, kShift), _mm256_srai_epi32(high, kShift));
    if (!opaque)
        v = _mm256_min_epi16(v, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF));
    return v;
}

// The column filter, eight pixels a step with AVX2.
// streaming: the row goes out with streaming stores (a target larger than the caches).
__attribute__((target("avx2"))) void fixed_filter_column_avx2(const int16_t *const *rows, const int16_t *weights,
                                                              int count, int width, bool opaque, bool streaming,
                                                              uint32_t *out)
{
    const __m256i alphaBits = _mm256_set1_epi32(int(0xFF000000u));
    __m256i w[kMaxFixedTaps / 2];
    for (int k = 0; k < count; k += 2)
        w[k / 2] = _mm256_set1_epi32(int(uint32_t(uint16_t(weights[k])) | (uint32_t(uint16_t(weights[k + 1])) << 16)));
    // The first pixels up to a 32-byte boundary of the output go the narrower way: stores that
    // straddle cache lines cost more.
    const int head = std::min(width, int((32 - (reinterpret_cast<uintptr_t>(out) & 31)) & 31) / 4);
    fixed_filter_column(rows, weights, count, head, opaque, out);
    int x = head;
    for (; x + 8 <= width; x += 8) {
        const __m256i a = four_pixels_avx2(rows, w, count, size_t(x) * 4, opaque);
        const __m256i b = four_pixels_avx2(rows, w, count, size_t(x + 4) * 4, opaque);
        // Packing works per lane: pixels 0-1, 4-5, 2-3, 6-7, put back in order.
        __m256i p = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
        if (opaque)
            p = _mm256_or_si256(p, alphaBits);
        if (streaming)
            _mm256_stream_si256(reinterpret_cast<__m256i *>(out + x), p);
        else
            _mm256_store_si256(reinterpret_cast<__m256i *>(out + x), p);
    }
    fixed_filter_column(rows, weights, count, width, opaque, out, x);
}

// What the fixed-point path derives from an axis pair: x's weights in pairs, y's per output row.
struct FixedPlan
{
    FixedRow fx;
    std::vector<int16_t> qy; // output r's weights from r * kMaxFixedTaps
    int rowsPerOutput = 1;
};

FixedPlan fixed_plan(const AxisWeights &wx, const AxisWeights &wy)
{
    FixedPlan plan;
    plan.fx = fixed_row(wx);
    plan.qy.assign(wy.count.size() * kMaxFixedTaps, 0);
    for (size_t r = 0; r < wy.count.size(); ++r) {
        quantize(wy.weights.data() + wy.offset[r], wy.count[r], plan.qy.data() + r * kMaxFixedTaps);
        plan.rowsPerOutput = std::max(plan.rowsPerOutput, wy.count[r]);
    }
    return plan;
}

// A band thread's ring of filtered rows and their tags, kept from frame to frame.
struct RowRing
{
    std::vector<int16_t> memory;
    std::vector<int> tags;
};

void resample_fixed(const QImage &image, const QRect &src, const AxisWeights &wx, const AxisWeights &wy,
                    const FixedPlan &plan, const QRect &box, bool opaque, bool streaming, QImage &out)
{
    const int width = box.width();
    const FixedRow &fx = plan.fx;
    const std::vector<int16_t> &qy = plan.qy;
    const int rowsPerOutput = plan.rowsPerOutput;
    const int pixelsLeft = image.width() - src.left();
    const qint64 work = qint64(width) * box.height() * 4;
    run_bands(QRect(0, 0, width, box.height()), work, [&](const QRect &band) {
        // A ring of source rows filtered along x, tagged with their row.
        const int ringRows = rowsPerOutput;
        // Rows start on 32-byte boundaries.
        const size_t stride = (size_t(width) * 4 + 15) & ~size_t(15);
        thread_local RowRing kept;
        if (kept.memory.size() < size_t(ringRows) * stride + 16)
            kept.memory.resize(size_t(ringRows) * stride + 16);
        int16_t *ring = kept.memory.data() + ((32 - (reinterpret_cast<uintptr_t>(kept.memory.data()) & 31)) & 31) / 2;
        std::vector<int> &tags = kept.tags;
        tags.assign(size_t(ringRows), -1);
        const int16_t *rows[kMaxFixedTaps + 1];
        const bool avx2 = have_avx2();
        for (int r = band.top(); r <= band.bottom(); ++r) {
            const int count = wy.count[size_t(r)];
            for (int k = 0; k < count; ++k) {
                const int row = wy.first[size_t(r)] + k;
                const size_t slot = size_t(row % ringRows);
                int16_t *line = ring + slot * stride;
                if (tags[slot] != row) {
                    const auto *pixels =
                        reinterpret_cast<const uint32_t *>(image.constScanLine(src.top() + row)) + src.left();
                    const int next = src.top() + row + 1;
                    const auto *ahead = next < src.top() + src.height()
                                            ? reinterpret_cast<const uint32_t *>(image.constScanLine(next)) + src.left()
                                            : nullptr;
                    fixed_filter_row_any(pixels, pixelsLeft, wx.first, fx, width, line, avx2, ahead);
                    tags[slot] = row;
                }
                rows[k] = line;
            }
            rows[count] = rows[count - 1]; // weighs 0 when count is odd
            const int16_t *weights = qy.data() + size_t(r) * kMaxFixedTaps;
            auto *dst = reinterpret_cast<uint32_t *>(out.scanLine(r));
            if (avx2)
                fixed_filter_column_avx2(rows, weights, count, width, opaque, streaming, dst);
            else
                fixed_filter_column(rows, weights, count, width, opaque, dst);
        }
        if (streaming)
            end_streaming();
    });
}

} // namespace

QRect placed_box(const QRect &src, const AxisPlacement &x, const AxisPlacement &y)
{
    const double x0 = snapped(x.offset), x1 = snapped(x.offset + src.width() * x.scale);
    const double y0 = snapped(y.offset), y1 = snapped(y.offset + src.height() * y.scale);
    const int left = int(std::floor(std::min(x0, x1))), right = int(std::ceil(std::max(x0, x1)));
    const int top = int(std::floor(std::min(y0, y1))), bottom = int(std::ceil(std::max(y0, y1)));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

namespace {

// Writes the box-sized result into out.
void resample_with(const QImage &image, const QRect &src, const AxisWeights &wx, const AxisWeights &wy,
                   const QRect &box, bool opaque, QImage &out, bool inFloats = false, bool streaming = false,
                   const FixedPlan *plan = nullptr)
{
    const bool premultiplied =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    if (premultiplied && halves(wx) && halves(wy)) {
        halve(image, src, wx, wy, out);
        return;
    }
    if (premultiplied && !inFloats && fixed_point_fits(wx) && fixed_point_fits(wy)) {
        resample_fixed(image, src, wx, wy, plan ? *plan : fixed_plan(wx, wy), box, opaque, streaming, out);
        return;
    }
    const int width = box.width();
    const Taps tx = padded(wx);
    const Taps ty = padded(wy);
    const bool avx = have_avx();
    const bool avx2 = have_avx2();
    const std::vector<float> xPairs = avx ? paired(tx, width) : std::vector<float>();
    // The source columns any output pixel reads (padding taps included).
    int colFirst = wx.first[0], colLast = colFirst;
    for (int i = 0; i < width; ++i) {
        colFirst = std::min(colFirst, wx.first[size_t(i)]);
        colLast = std::max(colLast, wx.first[size_t(i)] + wx.count[size_t(i)] - 1);
    }
    const int cols = colLast - colFirst + 1;
    const int lineLength = std::max(colLast, wx.first.back() + tx.taps - 1) - colFirst + 1;
    const qint64 work = qint64(width) * box.height() * 4;
    run_bands(QRect(0, 0, width, box.height()), work, [&](const QRect &band) {
        const int r0 = band.top(), r1 = band.bottom();
        int rowFirst = wy.first[size_t(r0)], rowLast = rowFirst, rowEnd = rowFirst;
        for (int r = r0; r <= r1; ++r) {
            rowFirst = std::min(rowFirst, wy.first[size_t(r)]);
            rowLast = std::max(rowLast, wy.first[size_t(r)] + wy.count[size_t(r)] - 1);
            rowEnd = std::max(rowEnd, wy.first[size_t(r)] + ty.taps - 1);
        }
        const int rows = rowLast - rowFirst + 1;
        const int allRows = std::max(rowLast, rowEnd) - rowFirst + 1;
        // Rows of the source, filtered along x, as four floats per pixel; the rows that only
        // padding taps reach hold zeros.
        const size_t stride = size_t(width) * 4;
        std::unique_ptr<float[]> across(new float[size_t(allRows) * stride]);
        std::fill(across.get() + size_t(rows) * stride, across.get() + size_t(allRows) * stride, 0.0f);
        std::unique_ptr<float[]> line(new float[size_t(lineLength) * 4]);
        std::fill(line.get() + size_t(cols) * 4, line.get() + size_t(lineLength) * 4, 0.0f);
        by_taps(tx.taps, [&](auto fixed) {
            constexpr int kTaps = decltype(fixed)::value;
            for (int r = 0; r < rows; ++r) {
                const auto *pixels = reinterpret_cast<const uint32_t *>(image.constScanLine(src.top() + rowFirst + r)) +
                                     src.left() + colFirst;
                if (avx2)
                    to_floats_avx2(pixels, cols, line.get());
                else
                    to_floats(pixels, cols, line.get());
                float *dst = across.get() + size_t(r) * stride;
                if (avx)
                    filter_row_avx<kTaps>(line.get(), wx.first, colFirst, tx, xPairs, width, dst);
                else
                    filter_row<kTaps>(line.get(), wx.first, colFirst, tx, width, dst);
            }
        });
        by_taps(ty.taps, [&](auto fixed) {
            constexpr int kTaps = decltype(fixed)::value;
            for (int r = r0; r <= r1; ++r) {
                const float *base = across.get() + size_t(wy.first[size_t(r)] - rowFirst) * stride;
                const float *w = ty.weights.data() + size_t(r) * size_t(ty.taps) * 4;
                auto *dst = reinterpret_cast<uint32_t *>(out.scanLine(r));
                if (avx)
                    filter_column_avx<kTaps>(base, stride, w, ty.taps, width, opaque, dst);
                else
                    filter_column<kTaps>(base, stride, w, ty.taps, width, opaque, dst);
            }
        });
    });
}

} // namespace

namespace {

QImage resample_to_image(const QImage &image, const QRect &src, const AxisPlacement &x, const AxisPlacement &y,
                         const QRect &box, ScaleFilter filter, bool inFloats)
{
    if (box.isEmpty() || src.isEmpty() || x.scale <= 0 || y.scale <= 0)
        return QImage();
    const AxisWeights wx = axis_weights(src.width(), x, box.left(), box.width(), filter);
    const AxisWeights wy = axis_weights(src.height(), y, box.top(), box.height(), filter);
    const bool opaque = image.format() == QImage::Format_RGB32 && wx.full && wy.full;
    QImage out = new_image(box.size(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (!out.isNull())
        resample_with(image, src, wx, wy, box, opaque, out, inFloats);
    return out;
}

} // namespace

QImage resample(const QImage &image, const QRect &src, const AxisPlacement &x, const AxisPlacement &y, const QRect &box,
                ScaleFilter filter)
{
    return resample_to_image(image, src, x, y, box, filter, false);
}

QImage resample_in_floats(const QImage &image, const QRect &src, const AxisPlacement &x, const AxisPlacement &y,
                          const QRect &box, ScaleFilter filter)
{
    return resample_to_image(image, src, x, y, box, filter, true);
}

bool resample_opaque_into(const QImage &image, const QRect &src, const AxisPlacement &x, const AxisPlacement &y,
                          const QRect &box, ScaleFilter filter, const std::function<QImage()> &target, bool streaming)
{
    if (box.isEmpty() || src.isEmpty() || x.scale <= 0 || y.scale <= 0 || image.format() != QImage::Format_RGB32)
        return false;
    // A changing picture is resampled at the same place frame after frame: its weights are made
    // once and kept (by the thread that draws, a few places at a time).
    struct Kept
    {
        QRect src, box;
        double xs, xo, ys, yo;
        ScaleFilter filter;
        AxisWeights wx, wy;
        std::optional<FixedPlan> plan;
        uint64_t used = 0;
    };
    constexpr size_t kKeptPlaces = 4;
    thread_local std::vector<Kept> kept;
    thread_local uint64_t uses = 0;
    Kept *entry = nullptr;
    for (Kept &k : kept)
        if (k.src == src && k.box == box && k.xs == x.scale && k.xo == x.offset && k.ys == y.scale &&
            k.yo == y.offset && k.filter == filter)
            entry = &k;
    if (!entry) {
        if (kept.size() >= kKeptPlaces)
            kept.erase(std::min_element(kept.begin(), kept.end(),
                                        [](const Kept &a, const Kept &b) { return a.used < b.used; }));
        Kept made{src, box, x.scale, x.offset, y.scale, y.offset, filter, {}, {}, {}, 0};
        made.wx = axis_weights(src.width(), x, box.left(), box.width(), filter);
        made.wy = axis_weights(src.height(), y, box.top(), box.height(), filter);
        if (made.wx.full && made.wy.full && fixed_point_fits(made.wx) && fixed_point_fits(made.wy))
            made.plan = fixed_plan(made.wx, made.wy);
        kept.push_back(std::move(made));
        entry = &kept.back();
    }
    entry->used = ++uses;
    if (!entry->wx.full || !entry->wy.full)
        return false;
    QImage out = target();
    if (out.size() != box.size())
        return false;
    resample_with(image, src, entry->wx, entry->wy, box, true, out, false, streaming,
                  entry->plan ? &*entry->plan : nullptr);
    return true;
}

} // namespace vex::gs
