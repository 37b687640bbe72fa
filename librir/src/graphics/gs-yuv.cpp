// YUV pictures resampled where they are drawn. Eight output rows at a time: each plane is filtered
// along y into columns of eight sums (one per output row), in fixed point (exact integer sums of
// 14-bit weights), those along x in float, and the three sums of each output pixel converted to
// BGRA. Along y the AVX2 code and the portable code give the same sums; along x and in the
// conversion the AVX2 code fuses each multiply and add, so their pixels may differ in the last
// rounding.
#include "gs-yuv.h"

#include "gs-axis-weights.h"
#include "gs-internal.h"

#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace vex::gs {

YuvPicture::~YuvPicture()
{
    if (release)
        release();
}

bool YuvPicture::valid() const
{
    const int cw = chromaWidth();
    return width >= 2 && height >= 2 && width <= 16384 && height <= 16384 && y && u && yStride >= width &&
           uStride >= (v ? cw : 2 * cw) && (!v || vStride >= cw) && hFirst && vFirst && hWeight && vWeight &&
           hTaps > 0 && vTaps > 0 && bool(toBgra);
}

namespace {

constexpr int kLanes = 8; // output rows filtered together

using TapList = std::vector<std::pair<int, float>>; // (plane index, weight), by index

// One axis as its outputs read it: the same number of taps each (missing ones weigh 0), all inside
// the plane: output i reads first[i] .. first[i] + taps - 1.
struct Padded
{
    int taps = 1;
    std::vector<int> first;
    std::vector<float> weights; // output i's tap k at i * taps + k (along x: times 2^-14, see make_plan)
    // Along y: the weights in units of 2^-14 (output i's tap k at i * taps + k), and as pairs of
    // taps 2j, 2j + 1 packed low and high in one word (at i * pairs + j; a last odd tap's pair
    // weighs nothing on its second).
    std::vector<int16_t> fixed;
    std::vector<int32_t> pairs;
    int pairCount = 0;
};

constexpr int kWeightBits = 14;
constexpr float kFixedScale = 1.0f / float(1 << kWeightBits);
// Each weight is off by 2^-15 at most, the largest by the others' sum: beyond, the rounding could
// come near half a level. Longer filters (great shrinks) leave the picture to its BGRA.
constexpr int kMaxFixedTaps = 32;

// The weights of the axis along y in fixed point: each output's rounded to sum to its own sum
// rounded, its rounding put on its largest weight. False where a weight does not fit 16 bits.
bool make_fixed(Padded &a)
{
    if (a.taps > kMaxFixedTaps)
        return false;
    const size_t outputs = a.first.size(), taps = size_t(a.taps);
    a.fixed.assign(outputs * taps, 0);
    a.pairCount = (a.taps + 1) / 2;
    a.pairs.assign(outputs * size_t(a.pairCount), 0);
    for (size_t i = 0; i < outputs; ++i) {
        const float *w = a.weights.data() + i * taps;
        int16_t *q = a.fixed.data() + i * taps;
        double sum = 0.0;
        int total = 0;
        size_t largest = 0;
        for (size_t k = 0; k < taps; ++k) {
            const long v = std::lround(double(w[k]) * (1 << kWeightBits));
            if (v > SHRT_MAX || v < SHRT_MIN)
                return false;
            q[k] = int16_t(v);
            sum += w[k];
            total += q[k];
            if (std::abs(q[k]) > std::abs(q[largest]))
                largest = k;
        }
        const long adjusted = long(q[largest]) + std::lround(sum * (1 << kWeightBits)) - total;
        if (adjusted > SHRT_MAX || adjusted < SHRT_MIN)
            return false;
        q[largest] = int16_t(adjusted);
        for (int j = 0; j < a.pairCount; ++j) {
            const uint16_t low = uint16_t(q[2 * j]);
            const uint16_t high = 2 * j + 1 < a.taps ? uint16_t(q[2 * j + 1]) : 0;
            a.pairs[i * size_t(a.pairCount) + size_t(j)] = int32_t(uint32_t(low) | (uint32_t(high) << 16));
        }
    }
    return true;
}

bool pad(const std::vector<TapList> &lists, int length, Padded &out)
{
    int most = 1;
    for (const TapList &l : lists) {
        if (l.empty())
            return false;
        most = std::max(most, l.back().first - l.front().first + 1);
    }
    if (most > length || lists.empty())
        return false;
    out.taps = most;
    out.first.assign(lists.size(), 0);
    out.weights.assign(lists.size() * size_t(most), 0.0f);
    for (size_t i = 0; i < lists.size(); ++i) {
        // Near the end, the padding goes before the first tap.
        const int first = std::min(lists[i].front().first, length - most);
        out.first[i] = first;
        for (const auto &[index, weight] : lists[i])
            out.weights[i * size_t(most) + size_t(index - first)] += weight;
    }
    return true;
}

// The luma taps of each output, as plane indices.
std::vector<TapList> luma_taps(const AxisWeights &a, int start)
{
    std::vector<TapList> out(a.first.size());
    for (size_t i = 0; i < a.first.size(); ++i) {
        for (int k = 0; k < a.count[i]; ++k)
            if (const float w = a.weights[size_t(a.offset[i] + k)]; w != 0.0f)
                out[i].emplace_back(start + a.first[i] + k, w);
        if (out[i].empty())
            out[i].emplace_back(start + a.first[i], 0.0f);
    }
    return out;
}

// The chroma taps of each output: its luma taps, each through the upsampling's taps of that index.
std::vector<TapList> chroma_taps(const std::vector<TapList> &luma, const int32_t *upFirst, const float *upWeight,
                                 int upTaps, int chromaLength)
{
    std::vector<TapList> out(luma.size());
    TapList all;
    for (size_t i = 0; i < luma.size(); ++i) {
        all.clear();
        for (const auto &[index, weight] : luma[i])
            for (int m = 0; m < upTaps; ++m) {
                const float w = upWeight[size_t(index) * size_t(upTaps) + size_t(m)];
                if (w != 0.0f)
                    all.emplace_back(std::clamp(upFirst[index] + m, 0, chromaLength - 1), weight * w);
            }
        std::stable_sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[index, weight] : all) {
            if (!out[i].empty() && out[i].back().first == index)
                out[i].back().second += weight;
            else
                out[i].emplace_back(index, weight);
        }
        if (out[i].empty())
            out[i].emplace_back(std::clamp(upFirst[luma[i].front().first], 0, chromaLength - 1), 0.0f);
    }
    return out;
}

struct Plan
{
    Padded lx, ly, cx, cy; // luma and chroma, along x and y
};

std::optional<Plan> make_plan(const YuvPicture &p, const QRect &src, const AxisPlacement &x, const AxisPlacement &y,
                              const QRect &box, ScaleFilter filter)
{
    const AxisWeights wx = axis_weights(src.width(), x, box.left(), box.width(), filter);
    const AxisWeights wy = axis_weights(src.height(), y, box.top(), box.height(), filter);
    if (!wx.full || !wy.full)
        return std::nullopt;
    const std::vector<TapList> lx = luma_taps(wx, src.left()), ly = luma_taps(wy, src.top());
    Plan plan;
    if (!pad(lx, p.width, plan.lx) || !pad(ly, p.height, plan.ly) ||
        !pad(chroma_taps(lx, p.hFirst, p.hWeight, p.hTaps, p.chromaWidth()), p.chromaWidth(), plan.cx) ||
        !pad(chroma_taps(ly, p.vFirst, p.vWeight, p.vTaps, p.chromaHeight()), p.chromaHeight(), plan.cy) ||
        !make_fixed(plan.ly) || !make_fixed(plan.cy))
        return std::nullopt;
    // The sums along y are left in units of 2^-14, and the weights along x take that unit instead:
    // scaling by a power of two is exact, so the products are the same to the last bit.
    for (Padded *a : {&plan.lx, &plan.cx})
        for (float &w : a->weights)
            w *= kFixedScale;
    return plan;
}

// A picture is drawn at the same place frame after frame: its plan is made once and kept (per
// drawing thread, a few places at a time).
const Plan *kept_plan(const YuvPicture &p, const QRect &src, const AxisPlacement &x, const AxisPlacement &y,
                      const QRect &box, ScaleFilter filter)
{
    struct Kept
    {
        QRect src, box;
        double xs, xo, ys, yo;
        ScaleFilter filter;
        int width, height;
        const void *tables[4];
        int hTaps, vTaps;
        std::optional<Plan> plan;
        uint64_t used = 0;

        bool same(const Kept &o) const
        {
            return src == o.src && box == o.box && xs == o.xs && xo == o.xo && ys == o.ys && yo == o.yo &&
                   filter == o.filter && width == o.width && height == o.height &&
                   std::equal(std::begin(tables), std::end(tables), std::begin(o.tables)) && hTaps == o.hTaps &&
                   vTaps == o.vTaps;
        }
    };
    constexpr size_t kKeptPlaces = 4;
    thread_local std::vector<Kept> kept;
    thread_local uint64_t uses = 0;
    Kept key{src,      box,     x.scale, x.offset, y.scale,
             y.offset, filter,  p.width, p.height, {p.hFirst, p.vFirst, p.hWeight, p.vWeight},
             p.hTaps,  p.vTaps, {},      0};
    Kept *entry = nullptr;
    for (Kept &k : kept)
        if (k.same(key))
            entry = &k;
    if (!entry) {
        if (kept.size() >= kKeptPlaces)
            kept.erase(std::min_element(kept.begin(), kept.end(),
                                        [](const Kept &a, const Kept &b) { return a.used < b.used; }));
        key.plan = make_plan(p, src, x, y, box, filter);
        kept.push_back(std::move(key));
        entry = &kept.back();
    }
    entry->used = ++uses;
    return entry->plan ? &*entry->plan : nullptr;
}

bool yuv_avx2()
{
    static const bool avx2 =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && !qEnvironmentVariableIsSet("VEX_GS_NO_AVX");
    return avx2;
}

// The plane filtered along y for output rows rows[0..7] over its columns [from, hi), into tmp:
// column c's eight sums (one per row, in units of 2^-14) at (c - lo) * 8.
void vertical_portable(const uint8_t *plane, qsizetype stride, const Padded &a, const int *rows, int lo, int from,
                       int hi, float *tmp)
{
    for (int l = 0; l < kLanes; ++l) {
        const uint8_t *base = plane + qsizetype(a.first[size_t(rows[l])]) * stride;
        const int16_t *w = a.fixed.data() + size_t(rows[l]) * size_t(a.taps);
        for (int c = from; c < hi; ++c) {
            int32_t acc = 0;
            for (int k = 0; k < a.taps; ++k)
                acc += int32_t(w[k]) * int32_t(base[qsizetype(k) * stride + c]);
            tmp[size_t(c - lo) * kLanes + size_t(l)] = float(acc);
        }
    }
}

__attribute__((target("avx2"), always_inline)) inline void transpose8(__m256 r[8])
{
    const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
    const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
    const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
    const __m256 s0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
    r[0] = _mm256_permute2f128_ps(s0, s4, 0x20);
    r[1] = _mm256_permute2f128_ps(s1, s5, 0x20);
    r[2] = _mm256_permute2f128_ps(s2, s6, 0x20);
    r[3] = _mm256_permute2f128_ps(s3, s7, 0x20);
    r[4] = _mm256_permute2f128_ps(s0, s4, 0x31);
    r[5] = _mm256_permute2f128_ps(s1, s5, 0x31);
    r[6] = _mm256_permute2f128_ps(s2, s6, 0x31);
    r[7] = _mm256_permute2f128_ps(s3, s7, 0x31);
}

// Plane rows the next group of output rows reads first: fetched into the caches while this group
// is filtered, a cache line of each at each column the sweep passes, so that the next sweep finds
// them there (a decoder's new frame is in no cache).
struct RowsAhead
{
    const uint8_t *first = nullptr;
    int count = 0;
};

// The same for whole blocks of sixteen columns from lo; returns the first column not done.
__attribute__((target("avx2"))) int vertical_avx2(const uint8_t *plane, qsizetype stride, const Padded &a,
                                                  const int *rows, int lo, int hi, float *tmp, RowsAhead ahead)
{
    const int taps = a.taps, pairs = a.pairCount;
    const uint8_t *base[kLanes];
    const int32_t *w[kLanes];
    for (int l = 0; l < kLanes; ++l) {
        base[l] = plane + qsizetype(a.first[size_t(rows[l])]) * stride;
        w[l] = a.pairs.data() + size_t(rows[l]) * size_t(pairs);
    }
    int c = lo;
    for (; c + 16 <= hi; c += 16) {
        if (((c - lo) & 63) == 0)
            for (int r = 0; r < ahead.count; ++r)
                _mm_prefetch(reinterpret_cast<const char *>(ahead.first + qsizetype(r) * stride + c), _MM_HINT_T0);
        __m256 left[kLanes], right[kLanes];
        // Four rows at a time, tap pair by tap pair, so that their sums' chains overlap.
        for (int g = 0; g < kLanes; g += 4) {
            // Sums of columns 0-3 and 8-11 (low), 4-7 and 12-15 (high), as the pairs interleave.
            __m256i low[4], high[4];
#pragma GCC unroll 4
            for (int q = 0; q < 4; ++q)
                low[q] = high[q] = _mm256_setzero_si256();
            for (int j = 0; j < pairs; ++j) {
                const qsizetype at0 = qsizetype(2 * j) * stride + c;
                // A last odd tap pairs with itself and weighs nothing the second time.
                const qsizetype at1 = 2 * j + 1 < taps ? at0 + stride : at0;
#pragma GCC unroll 4
                for (int q = 0; q < 4; ++q) {
                    const uint8_t *b = base[g + q];
                    const __m256i p0 =
                        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(b + at0)));
                    const __m256i p1 =
                        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(b + at1)));
                    const __m256i weight = _mm256_set1_epi32(w[g + q][j]);
                    low[q] = _mm256_add_epi32(low[q], _mm256_madd_epi16(_mm256_unpacklo_epi16(p0, p1), weight));
                    high[q] = _mm256_add_epi32(high[q], _mm256_madd_epi16(_mm256_unpackhi_epi16(p0, p1), weight));
                }
            }
#pragma GCC unroll 4
            for (int q = 0; q < 4; ++q) {
                left[g + q] = _mm256_cvtepi32_ps(_mm256_permute2x128_si256(low[q], high[q], 0x20));
                right[g + q] = _mm256_cvtepi32_ps(_mm256_permute2x128_si256(low[q], high[q], 0x31));
            }
        }
        transpose8(left);
        transpose8(right);
        for (int j = 0; j < kLanes; ++j) {
            _mm256_storeu_ps(tmp + size_t(c - lo + j) * kLanes, left[j]);
            _mm256_storeu_ps(tmp + size_t(c - lo + 8 + j) * kLanes, right[j]);
        }
    }
    return c;
}

void vertical(bool avx2, const uint8_t *plane, qsizetype stride, const Padded &a, const int *rows, int lo, int hi,
              float *tmp, RowsAhead ahead)
{
    const int done = avx2 ? vertical_avx2(plane, stride, a, rows, lo, hi, tmp, ahead) : lo;
    vertical_portable(plane, stride, a, rows, lo, done, hi, tmp);
}

// Where the sums of a plane filtered along y lie: plane column c's eight at
// tmp + ((c - lo) * step + offset) * 8 (step 2 for the U and V of an interleaved plane).
struct Sums
{
    const float *tmp = nullptr;
    int lo = 0;
    int step = 1;
    int offset = 0;
};

inline uint32_t level(float f)
{
    return uint32_t(std::clamp(int(std::nearbyint(f)), 0, 255));
}

// Output columns [0, width) of the eight rows: filtered along x, converted, stored in out[0..rows).
void columns_portable(const YuvPicture &p, const Plan &plan, const Sums &ys, const Sums &us, const Sums &vs, int width,
                      int rows, uint32_t *const *out)
{
    const auto sum = [](const Sums &s, const Padded &a, int i, int l) {
        const float *w = a.weights.data() + size_t(i) * size_t(a.taps);
        const float *t = s.tmp + (size_t(a.first[size_t(i)] - s.lo) * size_t(s.step) + size_t(s.offset)) * kLanes;
        float acc = 0.0f;
        for (int k = 0; k < a.taps; ++k)
            acc += w[k] * t[size_t(k) * size_t(s.step) * kLanes + size_t(l)];
        return acc;
    };
    const float bias = -p.lumaGain * p.lumaOffset;
    for (int i = 0; i < width; ++i)
        for (int l = 0; l < rows; ++l) {
            const float yy = p.lumaGain * sum(ys, plan.lx, i, l) + bias;
            const float cu = sum(us, plan.cx, i, l) - 128.0f;
            const float cv = sum(vs, plan.cx, i, l) - 128.0f;
            const float b = yy + p.uToB * cu;
            const float g = (yy + p.uToG * cu) + p.vToG * cv;
            const float r = yy + p.vToR * cv;
            out[l][i] = 0xFF000000u | (level(r) << 16) | (level(g) << 8) | level(b);
        }
}

__attribute__((target("avx2,fma"), always_inline)) inline __m256 sum_avx2(const Sums &s, const Padded &a, int i)
{
    const float *w = a.weights.data() + size_t(i) * size_t(a.taps);
    const float *t = s.tmp + (size_t(a.first[size_t(i)] - s.lo) * size_t(s.step) + size_t(s.offset)) * kLanes;
    const size_t step = size_t(s.step) * kLanes;
    __m256 acc = _mm256_setzero_ps();
    for (int k = 0; k < a.taps; ++k)
        acc = _mm256_fmadd_ps(_mm256_set1_ps(w[k]), _mm256_loadu_ps(t + size_t(k) * step), acc);
    return acc;
}

// The sums of eight output columns from i0 at once, tap by tap, so that their chains overlap.
__attribute__((target("avx2,fma"), always_inline)) inline void sums8_avx2(const Sums &s, const Padded &a, int i0,
                                                                          __m256 out[8])
{
    const size_t taps = size_t(a.taps), step = size_t(s.step) * kLanes;
    const float *w = a.weights.data() + size_t(i0) * taps;
    const float *t[8];
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j)
        t[j] = s.tmp + (size_t(a.first[size_t(i0 + j)] - s.lo) * size_t(s.step) + size_t(s.offset)) * kLanes;
    __m256 acc0 = _mm256_setzero_ps(), acc1 = acc0, acc2 = acc0, acc3 = acc0, acc4 = acc0, acc5 = acc0, acc6 = acc0,
           acc7 = acc0;
    for (size_t k = 0; k < taps; ++k) {
        const size_t at = k * step;
        acc0 = _mm256_fmadd_ps(_mm256_broadcast_ss(w + k), _mm256_loadu_ps(t[0] + at), acc0);
        acc1 = _mm256_fmadd_ps(_mm256_broadcast_ss(w + taps + k), _mm256_loadu_ps(t[1] + at), acc1);
        acc2 = _mm256_fmadd_ps(_mm256_broadcast_ss(w + 2 * taps + k), _mm256_loadu_ps(t[2] + at), acc2);
        acc3 = _mm256_fmadd_ps(_mm256_broadcast_ss(w + 3 * taps + k), _mm256_loadu_ps(t[3] + at), acc3);
        acc4 = _mm256_fmadd_ps(_mm256_broadcast_ss(w + 4 * taps + k), _mm256_loadu_ps(t[4] + at), acc4);
        acc5 = _mm256_fmadd_ps(_mm256_broadcast_ss(w + 5 * taps + k), _mm256_loadu_ps(t[5] + at), acc5);
        acc6 = _mm256_fmadd_ps(_mm256_broadcast_ss(w + 6 * taps + k), _mm256_loadu_ps(t[6] + at), acc6);
        acc7 = _mm256_fmadd_ps(_mm256_broadcast_ss(w + 7 * taps + k), _mm256_loadu_ps(t[7] + at), acc7);
    }
    out[0] = acc0;
    out[1] = acc1;
    out[2] = acc2;
    out[3] = acc3;
    out[4] = acc4;
    out[5] = acc5;
    out[6] = acc6;
    out[7] = acc7;
}

// The U and V sums of four output columns from i0 at once: the two planes share their weights.
// u and v lie in one block of sums.
__attribute__((target("avx2,fma"), always_inline)) inline void
sums_uv4_avx2(const Sums &u, const Sums &v, const Padded &a, int i0, __m256 cu[4], __m256 cv[4])
{
    const size_t taps = size_t(a.taps), step = size_t(u.step) * kLanes;
    const float *w = a.weights.data() + size_t(i0) * taps;
    const float *t[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j)
        t[j] = u.tmp + (size_t(a.first[size_t(i0 + j)] - u.lo) * size_t(u.step) + size_t(u.offset)) * kLanes;
    const std::ptrdiff_t toV = (v.tmp - u.tmp) + std::ptrdiff_t(v.offset - u.offset) * kLanes;
    __m256 u0 = _mm256_setzero_ps(), u1 = u0, u2 = u0, u3 = u0, v0 = u0, v1 = u0, v2 = u0, v3 = u0;
    for (size_t k = 0; k < taps; ++k) {
        const size_t at = k * step;
        __m256 wk = _mm256_broadcast_ss(w + k);
        u0 = _mm256_fmadd_ps(wk, _mm256_loadu_ps(t[0] + at), u0);
        v0 = _mm256_fmadd_ps(wk, _mm256_loadu_ps(t[0] + at + toV), v0);
        wk = _mm256_broadcast_ss(w + taps + k);
        u1 = _mm256_fmadd_ps(wk, _mm256_loadu_ps(t[1] + at), u1);
        v1 = _mm256_fmadd_ps(wk, _mm256_loadu_ps(t[1] + at + toV), v1);
        wk = _mm256_broadcast_ss(w + 2 * taps + k);
        u2 = _mm256_fmadd_ps(wk, _mm256_loadu_ps(t[2] + at), u2);
        v2 = _mm256_fmadd_ps(wk, _mm256_loadu_ps(t[2] + at + toV), v2);
        wk = _mm256_broadcast_ss(w + 3 * taps + k);
        u3 = _mm256_fmadd_ps(wk, _mm256_loadu_ps(t[3] + at), u3);
        v3 = _mm256_fmadd_ps(wk, _mm256_loadu_ps(t[3] + at + toV), v3);
    }
    cu[0] = u0;
    cu[1] = u1;
    cu[2] = u2;
    cu[3] = u3;
    cv[0] = v0;
    cv[1] = v1;
    cv[2] = v2;
    cv[3] = v3;
}

// Eight pixels' luma, U and V sums as their opaque BGRA, in the order of the lanes.
struct Colour
{
    __m256 gain, bias, mid, uToB, uToG, vToG, vToR;
    __m256i alpha, order;

    __attribute__((target("avx2,fma"))) explicit Colour(const YuvPicture &p)
        : gain(_mm256_set1_ps(p.lumaGain)), bias(_mm256_set1_ps(-p.lumaGain * p.lumaOffset)),
          mid(_mm256_set1_ps(128.0f)), uToB(_mm256_set1_ps(p.uToB)), uToG(_mm256_set1_ps(p.uToG)),
          vToG(_mm256_set1_ps(p.vToG)), vToR(_mm256_set1_ps(p.vToR)), alpha(_mm256_set1_epi32(255)),
          // Within each half: the four B, four G, four R and four A bytes into four BGRA pixels.
          order(_mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6,
                                 10, 14, 3, 7, 11, 15))
    {
    }

    __attribute__((target("avx2,fma"), always_inline)) inline __m256i pixel(__m256 yy, __m256 cu, __m256 cv) const
    {
        yy = _mm256_fmadd_ps(gain, yy, bias);
        cu = _mm256_sub_ps(cu, mid);
        cv = _mm256_sub_ps(cv, mid);
        const __m256 b = _mm256_fmadd_ps(uToB, cu, yy);
        const __m256 g = _mm256_fmadd_ps(vToG, cv, _mm256_fmadd_ps(uToG, cu, yy));
        const __m256 r = _mm256_fmadd_ps(vToR, cv, yy);
        // Rounded to the nearest level and saturated to 0..255 by the packs.
        const __m256i bg = _mm256_packs_epi32(_mm256_cvtps_epi32(b), _mm256_cvtps_epi32(g));
        const __m256i ra = _mm256_packs_epi32(_mm256_cvtps_epi32(r), alpha);
        return _mm256_shuffle_epi8(_mm256_packus_epi16(bg, ra), order);
    }
};

__attribute__((target("avx2,fma"))) void columns_avx2(const YuvPicture &p, const Plan &plan, const Sums &ys,
                                                      const Sums &us, const Sums &vs, int width, int rows,
                                                      uint32_t *const *out)
{
    const Colour colour(p);
    for (int i0 = 0; i0 < width; i0 += 8) {
        const int n = std::min(8, width - i0);
        // Eight sums of a plane: output column i0 + j's sums of the eight rows in sums[j].
        if (n == 8) {
            __m256 yy[8], cu[8], cv[8];
            sums8_avx2(ys, plan.lx, i0, yy);
            sums_uv4_avx2(us, vs, plan.cx, i0, cu, cv);
            sums_uv4_avx2(us, vs, plan.cx, i0 + 4, cu + 4, cv + 4);
            __m256 px[8];
            for (int j = 0; j < 8; ++j)
                px[j] = _mm256_castsi256_ps(colour.pixel(yy[j], cu[j], cv[j]));
            transpose8(px);
            for (int l = 0; l < rows; ++l)
                _mm256_storeu_ps(reinterpret_cast<float *>(out[l] + i0), px[l]);
        } else {
            alignas(32) uint32_t lanes[kLanes];
            for (int j = 0; j < n; ++j) {
                const int i = i0 + j;
                _mm256_store_si256(
                    reinterpret_cast<__m256i *>(lanes),
                    colour.pixel(sum_avx2(ys, plan.lx, i), sum_avx2(us, plan.cx, i), sum_avx2(vs, plan.cx, i)));
                for (int l = 0; l < rows; ++l)
                    out[l][i] = lanes[l];
            }
        }
    }
}

// Plane columns [lo, hi) of a plane `limit` columns wide, widened to whole blocks of sixteen where
// the plane has room for them, so that the AVX2 code filters all of them.
std::pair<int, int> whole_blocks(int lo, int hi, int limit)
{
    const int width = (hi - lo + 15) & ~15;
    if (width > limit)
        return {lo, hi};
    const int end = std::min(lo + width, limit);
    return {end - width, end};
}

// Output rows [r0, r1) of the box, `width` columns.
void draw_rows(const YuvPicture &p, const Plan &plan, int width, int r0, int r1, uchar *bits, qsizetype bpl)
{
    const bool avx2 = yuv_avx2();
    const bool interleaved = !p.v;
    const int chromaStep = interleaved ? 2 : 1;
    // The plane columns the outputs read; chroma in the plane's own columns (NV12: U and V side by side).
    std::pair<int, int> luma{plan.lx.first.front(), plan.lx.first.back() + plan.lx.taps};
    std::pair<int, int> chroma{chromaStep * plan.cx.first.front(), chromaStep * (plan.cx.first.back() + plan.cx.taps)};
    if (avx2) {
        luma = whole_blocks(luma.first, luma.second, p.width);
        chroma = whole_blocks(chroma.first, chroma.second, chromaStep * p.chromaWidth());
    }
    // The U sums, and the V sums after them (NV12: interleaved with them).
    thread_local std::vector<float> tmpY, tmpC;
    const size_t chromaSums = size_t(chroma.second - chroma.first) * kLanes;
    tmpY.resize(size_t(luma.second - luma.first) * kLanes);
    tmpC.resize(interleaved ? chromaSums : 2 * chromaSums);
    float *const tmpU = tmpC.data(), *const tmpV = interleaved ? nullptr : tmpC.data() + chromaSums;
    const int chromaLo = chroma.first / chromaStep;
    const Sums ys{tmpY.data(), luma.first, 1, 0};
    const Sums us{tmpU, chromaLo, chromaStep, 0};
    const Sums vs = interleaved ? Sums{tmpU, chromaLo, 2, 1} : Sums{tmpV, chromaLo, 1, 0};
    // The rows of the next group that this one does not read, up to a bound (a great shrink reads
    // many rows a group, and only the first ones would stay in the caches).
    const auto rowsAhead = [&](const uint8_t *plane, qsizetype stride, const Padded &a, int g) {
        constexpr int kMaxRowsAhead = 24;
        const int next = g + kLanes;
        if (!avx2 || next >= r1)
            return RowsAhead{};
        const int end = a.first[size_t(std::min(g + kLanes - 1, r1 - 1))] + a.taps;
        const int from = std::max(end, a.first[size_t(next)]);
        const int to = std::min(a.first[size_t(std::min(next + kLanes - 1, r1 - 1))] + a.taps, from + kMaxRowsAhead);
        return RowsAhead{plane + qsizetype(from) * stride, std::max(0, to - from)};
    };
    for (int g = r0; g < r1; g += kLanes) {
        const int rows = std::min(kLanes, r1 - g);
        // A last group of fewer rows repeats its last one in the lanes left.
        int lanes[kLanes];
        for (int l = 0; l < kLanes; ++l)
            lanes[l] = g + std::min(l, rows - 1);
        vertical(avx2, p.y, p.yStride, plan.ly, lanes, luma.first, luma.second, tmpY.data(),
                 rowsAhead(p.y, p.yStride, plan.ly, g));
        vertical(avx2, p.u, p.uStride, plan.cy, lanes, chroma.first, chroma.second, tmpU,
                 rowsAhead(p.u, p.uStride, plan.cy, g));
        if (!interleaved)
            vertical(avx2, p.v, p.vStride, plan.cy, lanes, chroma.first, chroma.second, tmpV,
                     rowsAhead(p.v, p.vStride, plan.cy, g));
        uint32_t *rowsOut[kLanes] = {};
        for (int l = 0; l < rows; ++l)
            rowsOut[l] = reinterpret_cast<uint32_t *>(bits + qsizetype(g + l) * bpl);
        if (avx2)
            columns_avx2(p, plan, ys, us, vs, width, rows, rowsOut);
        else
            columns_portable(p, plan, ys, us, vs, width, rows, rowsOut);
    }
}

} // namespace

bool resample_yuv_into(const YuvPicture &picture, const QRect &src, const AxisPlacement &x, const AxisPlacement &y,
                       const QRect &box, ScaleFilter filter, const std::function<QImage()> &target)
{
    if (box.isEmpty() || src.isEmpty() || x.scale <= 0 || y.scale <= 0 || filter == ScaleFilter::Point ||
        !picture.valid() || !QRect(0, 0, picture.width, picture.height).contains(src))
        return false;
    const Plan *plan = kept_plan(picture, src, x, y, box, filter);
    if (!plan)
        return false;
    QImage out = target();
    if (out.size() != box.size() ||
        (out.format() != QImage::Format_RGB32 && out.format() != QImage::Format_ARGB32_Premultiplied))
        return false;
    // Rows are written where the target's pixels lie (a view is not detached by this).
    uchar *bits = out.bits();
    const qsizetype bpl = out.bytesPerLine();
    const int width = box.width();
    run_bands(QRect(0, 0, width, box.height()), qint64(width) * box.height() * 4,
              [&](const QRect &band) { draw_rows(picture, *plan, width, band.top(), band.bottom() + 1, bits, bpl); });
    return true;
}

} // namespace vex::gs
