// YUV to BGRA: filters, colour and the portable rows.
#include "yuv-to-bgra.h"
#include "yuv-to-bgra-rows.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vex::media {

namespace {

// Takes a value with 16 fraction bits to the nearest integer, halves going up, and saturates it at
// the int16 range. yuv_colour scales by 2^13 first, so a gain of 76309/65536 becomes 76309 * 8192
// / 65536 = 9538.6, kept as 9539.
int64_t round_to_int16(int64_t v)
{
    return std::clamp<int64_t>((v + (1 << 15)) >> 16, -32768, 32767);
}

// The weight of one tap at distance d (d in 1/2^30 of a sample), in units of 6 * 2^54.
int64_t bicubic_weight(int64_t d)
{
    // With B = 0 and C = 0.6 this is a cubic that is negative between one and two samples away.
    // Relative to a weight of 1 at distance 0, distances of 1/4, 3/4, 5/4 and 7/4 give 0.8719,
    // 0.2406, -0.0844 and -0.0281, which add up to 1.
    constexpr int64_t B = 0;
    const auto C = int64_t(0.6 * (1 << 24));
    if (d >= int64_t(1) << 31)
        return 0;
    // The early return keeps d below 2^31, so d * d stays below 2^62 and dd * d below 2^63. Both
    // fit in int64_t before they are shifted back to 30 fraction bits.
    const int64_t dd = (d * d) >> 30;
    const int64_t ddd = (dd * d) >> 30;
    if (d < int64_t(1) << 30)
        return (12 * (1 << 24) - 9 * B - 6 * C) * ddd + (-18 * (1 << 24) + 12 * B + 6 * C) * dd +
               (6 * (1 << 24) - 2 * B) * (int64_t(1) << 30);
    return (-B - 6 * C) * ddd + (6 * B + 30 * C) * dd + (-12 * B - 48 * C) * d + (8 * B + 24 * C) * (int64_t(1) << 30);
}

int64_t rounded_div(int64_t a, int64_t b)
{
    // Rounds to nearest with halves away from zero, so negative taps are treated as the mirror of
    // positive ones. The divisor has to be positive.
    return a >= 0 ? (a + b / 2) / b : (a - b / 2) / b;
}

bool is_full_range_format(AVPixelFormat format)
{
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
}

} // namespace

// Turns swscale's 16.16 matrix row into the integers the rows use: gains in units of 1/8192 and
// the luma offset in 1/512 of an 8-bit level. The two green terms are stored negative, so the rows
// add all products.
YuvColour yuv_colour(int sws_matrix, bool full_range)
{
    const int *table = sws_getCoefficients(sws_matrix);
    int64_t crv = table[0], cbu = table[1], cgu = -table[2], cgv = -table[3];
    int64_t cy = 1 << 16, oy = 0;
    if (!full_range) {
        // Limited range luma spans 219 levels from 16, so it is stretched by 255/219. White at 235
        // then gives (219 * 9539 + 4096) >> 13 = 255.
        cy = (cy * 255) / 219;
        oy = 16 << 16;
    } else {
        // The table's chroma gains are for 224 levels of limited range. Full range chroma spans
        // 255, so the gains shrink by that ratio.
        crv = (crv * 224) / 255;
        cbu = (cbu * 224) / 255;
        cgu = (cgu * 224) / 255;
        cgv = (cgv * 224) / 255;
    }
    YuvColour c;
    c.y_offset = int(round_to_int16(oy * (1 << 9)));
    c.y_coeff = int(round_to_int16(cy * (1 << 13)));
    c.v_to_r = int(round_to_int16(crv * (1 << 13)));
    c.u_to_g = int(round_to_int16(cgu * (1 << 13)));
    c.v_to_g = int(round_to_int16(cgv * (1 << 13)));
    c.u_to_b = int(round_to_int16(cbu * (1 << 13)));
    return c;
}

// Builds, for each of the out positions, the first input sample and the weights from there on, in
// units where one is a gain of 1. Samples beyond an edge are replaced by the edge sample. A size
// of zero or less gives empty taps or no entries at all.
std::vector<FilterTaps> upscale_filter(int in, int out, int one)
{
    std::vector<FilterTaps> taps(size_t(std::max(out, 0)));
    if (in <= 0 || out <= 0)
        return taps;
    if (in == out) {
        for (int i = 0; i < out; ++i)
            taps[size_t(i)] = FilterTaps{i, {one}};
        return taps;
    }
    // The input step per output in 16.16, rounded. Doubling the size gives 32768, so the first
    // position is 32768 - 65536 = -32768, a quarter sample left of sample 0, and the following
    // ones advance by half a sample.
    const int64_t step = ((int64_t(in) << 16) + (out >> 1)) / out;
    const int size = std::max(std::min(5, in - 2), 1);
    // Positions in 1/2^17 of an input sample; both sidings are the middle of a sample pair.
    int64_t at = ((128 * step) >> 7) - ((128 * 0x10000LL) >> 7);
    int64_t raw[5] = {};
    for (int i = 0; i < out; ++i, at += 2 * step) {
        // Truncated towards zero, as the reference does, also left of the first sample.
        const int first = int((at - int64_t(size - 2) * (1 << 16)) / (1 << 17));
        int64_t sum = 0;
        for (int j = 0; j < size; ++j) {
            // The distance goes from 1/2^17 to the 1/2^30 of a sample that bicubic_weight expects,
            // hence the shift by 13.
            raw[j] = bicubic_weight(std::llabs(int64_t(first + j) * (1 << 17) - at) << 13);
            sum += raw[j];
        }
        // The sum becomes the raw amount worth one unit of weight, and is held at 1 or more
        // because it is the divisor below.
        sum = std::max<int64_t>((sum + one / 2) / one, 1);
        // Quantised with the error carried along, then folded onto the edges.
        int index[5] = {}, weight[5] = {};
        // Carrying the rounding error into the next tap keeps the total at one. For one = 4096,
        // exact weights -115.2, 985.6, 3571.2, -345.6 become -115, 985, 3572, -346, which add up
        // to 4096; rounding each alone gives 3571 and 986 instead.
        int64_t error = 0;
        int lo = in, hi = -1;
        for (int j = 0; j < size; ++j) {
            const int64_t v = raw[j] + error;
            weight[j] = int(rounded_div(v, sum));
            error = v - int64_t(weight[j]) * sum;
            index[j] = std::clamp(first + j, 0, in - 1);
            // Taps that round to zero do not widen the range. When doubling, the five candidates
            // therefore shrink to four inside the picture, the shape prepare looks for.
            if (weight[j] != 0) {
                lo = std::min(lo, index[j]);
                hi = std::max(hi, index[j]);
            }
        }
        FilterTaps &t = taps[size_t(i)];
        t.first = hi < 0 ? 0 : lo;
        if (hi >= 0) {
            t.weights.assign(size_t(hi - lo + 1), 0);
            // Several taps can land on one edge sample, so weights are added, not assigned. For
            // output 0 of a doubling at one = 4096, taps 959 and 3473 both fall on sample 0 and
            // become 4432, next to -336 on sample 1.
            for (int j = 0; j < size; ++j)
                if (weight[j] != 0)
                    t.weights[size_t(index[j] - lo)] += weight[j];
        }
    }
    return taps;
}

bool YuvToBgra::handles(AVPixelFormat format)
{
    // The rest of the class relies on this list: 8 or 10 bits, little-endian words, and
    // interleaved chroma just for NV12 and P010. A new format has to fit those layouts or bring
    // its own.
    switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_NV12:
    case AV_PIX_FMT_P010LE:
    case AV_PIX_FMT_YUV420P10LE:
    case AV_PIX_FMT_YUV422P10LE:
    case AV_PIX_FMT_YUV444P10LE:
        return true;
    default:
        return false;
    }
}

bool YuvToBgra::avx2_available()
{
    // Evaluated once per process, so a change to the environment variable after the first call has
    // no effect.
    static const bool avx2 = __builtin_cpu_supports("avx2") && !std::getenv("VEX_MEDIA_NO_AVX2");
    return avx2;
}

YuvToBgra::YuvToBgra(Code code) : avx2_(code == Code::Automatic && avx2_available()) {}

bool YuvToBgra::prepared_for(AVPixelFormat format, int width, int height, int sws_matrix, bool full_range) const
{
    // The range is compared after the same J-format rule prepare applies; otherwise a J format
    // passed with full_range false would never match.
    return format == format_ && width == width_ && height == height_ && sws_matrix == matrix_ &&
           (full_range || is_full_range_format(format)) == full_;
}

bool YuvToBgra::prepare(AVPixelFormat format, int width, int height, int sws_matrix, bool full_range)
{
    // The format is cleared first and set last, so a prepare that returns false leaves convert
    // doing nothing.
    format_ = AV_PIX_FMT_NONE;
    layout_.reset();
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(format);
    // Tiny pictures have filters of their own shape: swscale keeps them.
    if (!handles(format) || !desc || width < 16 || height < 16 || width > (1 << 14) || height > (1 << 14))
        return false;
    log2_cw_ = desc->log2_chroma_w;
    log2_ch_ = desc->log2_chroma_h;
    depth_ = desc->comp[0].depth;
    interleaved_ = format == AV_PIX_FMT_NV12 || format == AV_PIX_FMT_P010LE;
    full_ = full_range || is_full_range_format(format);
    width_ = width;
    height_ = height;
    matrix_ = sws_matrix;
    // Negating around the shift rounds up: a width of 17 gives -((-17) >> 1) = 9 chroma samples,
    // covering the odd last column.
    chroma_w_ = -((-width) >> log2_cw_);
    chroma_h_ = -((-height) >> log2_ch_);
    colour_ = yuv_colour(sws_matrix, full_);
    hfilter_ = upscale_filter(chroma_w_, width, 1 << 14);
    vfilter_ = upscale_filter(chroma_h_, height, 1 << 12);

    // The inner run: outputs 2k and 2k + 1 with the filter's two phases and every tap inside.
    inner_begin_ = inner_end_ = 0;
    // The width must be even so that output 2k + 1 exists for the last chroma sample too. Without
    // an inner run both bounds stay 0 and filter_line takes each pixel through the general path.
    if (log2_cw_ == 1 && width % 2 == 0) {
        const int mid = chroma_w_ / 2;
        const FilterTaps &even = hfilter_[size_t(2 * mid)], &odd = hfilter_[size_t(2 * mid + 1)];
        if (even.first == mid - 2 && even.weights.size() == 4 && odd.first == mid - 1 && odd.weights.size() == 4) {
            std::copy(even.weights.begin(), even.weights.end(), phase_weights_[0]);
            std::copy(odd.weights.begin(), odd.weights.end(), phase_weights_[1]);
            const auto inner = [&](int k) {
                const FilterTaps &e = hfilter_[size_t(2 * k)], &o = hfilter_[size_t(2 * k + 1)];
                return e.first == k - 2 && o.first == k - 1 && e.weights == even.weights && o.weights == odd.weights;
            };
            // Grows outwards from the middle while the taps keep the same weights and relative
            // position. A width of 16 has 8 chroma samples and ends with [2, 6): at k = 1 and k =
            // 6 some taps are already folded onto an edge.
            int b = mid, e = mid + 1;
            while (b > 0 && inner(b - 1))
                --b;
            while (e < chroma_w_ && inner(e))
                ++e;
            inner_begin_ = b;
            inner_end_ = e;
        }
    }
    layout_ = depth_ == 8 && log2_cw_ == 1 && log2_ch_ == 1 ? make_layout() : nullptr;
    samples_stride_ = (size_t(chroma_w_) + 15) & ~size_t(15);
    samples_.assign(samples_stride_ * 2, 0);
    ring_stride_ = (size_t(width) + 15) & ~size_t(15);
    ring_.assign(ring_stride_ * 2 * kRing, 0);
    std::fill(std::begin(ring_line_), std::end(ring_line_), -1);
    format_ = format;
    return true;
}

std::shared_ptr<const YuvLayout> YuvToBgra::make_layout() const
{
    auto layout = std::make_shared<YuvLayout>();
    // The rows' arithmetic for 8 bits: ((y - offset) * y_coeff + products of chroma in 1/512 of a level
    // times their coefficients, taken down by 9) in units of 2^-13.
    constexpr float kUnit = 1.0f / 8192.0f;
    layout->luma_offset = float(colour_.y_offset >> 9);
    layout->luma_gain = float(colour_.y_coeff) * kUnit;
    layout->v_to_r = float(colour_.v_to_r) * kUnit;
    layout->u_to_g = float(colour_.u_to_g) * kUnit;
    layout->v_to_g = float(colour_.v_to_g) * kUnit;
    layout->u_to_b = float(colour_.u_to_b) * kUnit;
    // Flattens taps of varying length into rows of the longest length, padded with weight 0. The
    // padding can index past the plane: for width 16 the last output starts at sample 6 with two
    // real taps, so its padded ones stand at 8 and 9.
    const auto spread = [](const std::vector<FilterTaps> &taps, float one, std::vector<int32_t> &first,
                           std::vector<float> &weight, uint32_t &count) {
        size_t most = 1;
        for (const FilterTaps &t : taps)
            most = std::max(most, t.weights.size());
        count = uint32_t(most);
        first.assign(taps.size(), 0);
        weight.assign(taps.size() * most, 0.0f);
        for (size_t i = 0; i < taps.size(); ++i) {
            first[i] = taps[i].first;
            for (size_t k = 0; k < taps[i].weights.size(); ++k)
                weight[i * most + k] = float(taps[i].weights[k]) / one;
        }
    };
    spread(hfilter_, float(1 << 14), layout->h_first, layout->h_weight, layout->h_taps);
    spread(vfilter_, float(1 << 12), layout->v_first, layout->v_weight, layout->v_taps);
    return layout;
}

void YuvToBgra::filter_line(const int16_t *s, int16_t *out) const
{
    // Weights of 14 bits on samples of depth_ bits, shifted down by depth_ - 1, leave 15 bits at
    // either depth: 255 * 16384 >> 7 = 32640.
    const int shift = depth_ - 1;
    const auto one = [&](int x) {
        const FilterTaps &t = hfilter_[size_t(x)];
        int sum = 0;
        for (size_t j = 0; j < t.weights.size(); ++j)
            sum += s[t.first + int(j)] * t.weights[j];
        // Overshoot next to a sharp edge can pass 32767 and would wrap to a negative number, so
        // the top is held. Undershoot stays far above -32768 and needs no limit.
        out[x] = int16_t(std::min(sum >> shift, 32767));
    };
    int k = inner_begin_;
    if (avx2_) {
        k = rows::phases_avx2(s, inner_begin_, inner_end_, phase_weights_, shift, out);
        // The rest as one more block over the end of the last one.
        if (k < inner_end_ && inner_end_ - inner_begin_ >= 16)
            k = rows::phases_avx2(s, inner_end_ - 16, inner_end_, phase_weights_, shift, out);
    }
    // Does whatever the blocks left, or nothing. For an inner run of [2, 30) the first call covers
    // 2 to 17 and the second 14 to 29; recomputing the overlap is harmless because s and out are
    // separate buffers.
    rows::phases_portable(s, k, inner_end_, phase_weights_, shift, out);
    for (int x = 0; x < 2 * inner_begin_; ++x)
        one(x);
    for (int x = 2 * inner_end_; x < width_; ++x)
        one(x);
}

// Returns the filtered U line, with V ring_stride_ values after it, computing them on the first
// request in a picture. The pointer holds until a line a multiple of kRing away takes the slot, so
// the lines used together must fit in kRing consecutive ones.
const int16_t *YuvToBgra::chroma(const uint8_t *const data[], const int linesize[], int line)
{
    const int slot = line % kRing;
    int16_t *out = ring_.data() + size_t(slot) * 2 * ring_stride_;
    if (ring_line_[slot] == line)
        return out;
    // Full-width chroma is its own filtered line: the samples go straight into the ring.
    const bool whole = log2_cw_ == 0;
    // Unfiltered samples are shifted to the same 15 bits filter_line produces, 255 << 7 = 32640,
    // so the vertical filter needs no separate case.
    const int up = whole ? 15 - depth_ : 0;
    int16_t *u = whole ? out : samples_.data();
    int16_t *v = whole ? out + ring_stride_ : samples_.data() + samples_stride_;
    const auto extract = [&](const uint8_t *p, rows::SampleLayout layout, int16_t *a, int16_t *b) {
        int done = 0;
        if (avx2_) {
            done = rows::samples_avx2(p, layout, 0, chroma_w_, up, a, b);
            if (done < chroma_w_ && chroma_w_ >= 16)
                done = rows::samples_avx2(p, layout, chroma_w_ - 16, chroma_w_, up, a, b);
        }
        rows::samples_portable(p, layout, done, chroma_w_, up, a, b);
    };
    if (interleaved_) {
        // The offset is computed as ptrdiff_t, which keeps large planes from overflowing int and
        // lets a negative linesize work.
        extract(data[1] + ptrdiff_t(line) * linesize[1],
                depth_ > 8 ? rows::SampleLayout::Interleaved10 : rows::SampleLayout::Interleaved8, u, v);
    } else if (depth_ > 8 && !whole) {
        // 10-bit words are the filter's integers as they are.
        filter_line(reinterpret_cast<const int16_t *>(data[1] + ptrdiff_t(line) * linesize[1]), out);
        filter_line(reinterpret_cast<const int16_t *>(data[2] + ptrdiff_t(line) * linesize[2]), out + ring_stride_);
        ring_line_[slot] = line;
        return out;
    } else {
        const rows::SampleLayout layout = depth_ > 8 ? rows::SampleLayout::Planar10 : rows::SampleLayout::Planar8;
        extract(data[1] + ptrdiff_t(line) * linesize[1], layout, u, nullptr);
        extract(data[2] + ptrdiff_t(line) * linesize[2], layout, v, nullptr);
    }
    if (!whole) {
        filter_line(u, out);
        filter_line(v, out + ring_stride_);
    }
    ring_line_[slot] = line;
    return out;
}

void YuvToBgra::convert(const uint8_t *const data[], const int linesize[], uint8_t *bgra, ptrdiff_t stride)
{
    if (format_ == AV_PIX_FMT_NONE)
        return;
    // New pictures: the ring's lines are of the last one.
    std::fill(std::begin(ring_line_), std::end(ring_line_), -1);
    rows::Line line;
    line.ten_bit = depth_ > 8;
    line.y_down = interleaved_ && line.ten_bit ? 6 : 0;
    line.shift = line.ten_bit ? 7 : 9;
    // Shifting by line.shift puts the offset in the samples' own units: 8192 becomes 16 for 8 bits
    // and 64 for 10.
    line.y_offset = colour_.y_offset >> line.shift;
    line.y_coeff = colour_.y_coeff;
    // Half of the final divisor 2^(22 - shift): for 8 bits 4096, before the sum is taken down by
    // 13.
    line.y_round = (1 << 21) >> line.shift;
    line.v_to_r = colour_.v_to_r;
    line.u_to_g = colour_.u_to_g;
    line.v_to_g = colour_.v_to_g;
    line.u_to_b = colour_.u_to_b;
    const auto set_up = [&](rows::Line &l, int y) {
        const FilterTaps &taps = vfilter_[size_t(y)];
        const int count = int(taps.weights.size());
        // The AVX2 rows multiply taps in pairs, so the count is made even.
        l.u.count = l.v.count = (count + 1) & ~1;
        for (int j = 0; j < l.u.count; ++j) {
            // An odd count gets a tap of weight 0 on its last line.
            const int index = std::min(j, count - 1);
            const int16_t *c = chroma(data, linesize, taps.first + index);
            const int weight = j < count ? taps.weights[size_t(j)] : 0;
            l.u.line[j] = c;
            l.v.line[j] = c + ring_stride_;
            l.u.weight[j] = l.v.weight[j] = weight;
        }
        l.y = data[0] + ptrdiff_t(y) * linesize[0];
    };
    // The rest of a line after the AVX2 rows' first `done` pixels.
    const auto finish = [&](const rows::Line &l, int done, uint8_t *out) {
        // The rest as one more block over the end of the last one.
        if (avx2_ && done < width_ && width_ >= 16)
            done = rows::line_avx2(l, width_ - 16, width_, out);
        rows::line_portable(l, done, width_, out);
    };
    rows::Line next = line;
    for (int y = 0; y < height_;) {
        set_up(line, y);
        uint8_t *out = bgra + ptrdiff_t(y) * stride;
        // Two lines between the same chroma lines (inside a 4:2:0 picture) read them once.
        if (avx2_ && y + 1 < height_ && vfilter_[size_t(y + 1)].first == vfilter_[size_t(y)].first &&
            vfilter_[size_t(y + 1)].weights.size() == vfilter_[size_t(y)].weights.size()) {
            set_up(next, y + 1);
            uint8_t *out_next = out + stride;
            const int done = rows::two_lines_avx2(line, next, 0, width_, out, out_next);
            if (done > 0) {
                finish(line, done, out);
                finish(next, done, out_next);
                y += 2;
                continue;
            }
        }
        // Also reached when the pair was refused with done = 0; line still describes y, and line y
        // + 1 is set up again on the next turn.
        finish(line, avx2_ ? rows::line_avx2(line, 0, width_, out) : 0, out);
        ++y;
    }
}

namespace rows {

void line_portable(const Line &in, int x0, int x1, uint8_t *bgra)
{
    // The 15-bit chroma times 12-bit weights puts neutral 128 at 128 << 19, which is subtracted
    // here along with adding 512 to round the shift by 10. Neutral chroma gives 512 >> 10 = 0, and
    // the result is in 1/512 of a level.
    constexpr int kChromaBias = 512 - (128 << 19);
    const int down = 22 - in.shift;
    const auto clamp = [](int v) { return uint8_t(std::clamp(v, 0, 255)); };
    for (int x = x0; x < x1; ++x) {
        const int y = in.ten_bit ? reinterpret_cast<const uint16_t *>(in.y)[x] >> in.y_down : in.y[x];
        int u = kChromaBias, v = kChromaBias;
        for (int j = 0; j < in.u.count; ++j) {
            u += in.u.line[j][x] * in.u.weight[j];
            v += in.v.line[j][x] * in.v.weight[j];
        }
        u >>= 10;
        v >>= 10;
        const int a = (y - in.y_offset) * in.y_coeff + in.y_round;
        uint8_t *o = bgra + 4 * x;
        o[0] = clamp((a + ((u * in.u_to_b) >> in.shift)) >> down);
        // Both green products are added before the one shift. Shifting each alone would floor
        // twice and could come out one lower than the AVX2 rows.
        o[1] = clamp((a + ((v * in.v_to_g + u * in.u_to_g) >> in.shift)) >> down);
        o[2] = clamp((a + ((v * in.v_to_r) >> in.shift)) >> down);
        o[3] = 255;
    }
}

void samples_portable(const uint8_t *line, SampleLayout layout, int x0, int count, int up, int16_t *u, int16_t *v)
{
    switch (layout) {
    case SampleLayout::Planar8:
        for (int x = x0; x < count; ++x)
            u[x] = int16_t(line[x] << up);
        break;
    case SampleLayout::Planar10: {
        const auto *words = reinterpret_cast<const uint16_t *>(line);
        for (int x = x0; x < count; ++x)
            u[x] = int16_t(words[x] << up);
        break;
    }
    case SampleLayout::Interleaved8:
        for (int x = x0; x < count; ++x) {
            u[x] = int16_t(line[2 * x] << up);
            v[x] = int16_t(line[2 * x + 1] << up);
        }
        break;
    case SampleLayout::Interleaved10: {
        const auto *words = reinterpret_cast<const uint16_t *>(line);
        for (int x = x0; x < count; ++x) {
            // P010 keeps its 10 bits at the top of the word, so they come down by 6 before
            // scaling.
            u[x] = int16_t((words[2 * x] >> 6) << up);
            v[x] = int16_t((words[2 * x + 1] >> 6) << up);
        }
        break;
    }
    }
}

void phases_portable(const int16_t *s, int k0, int k1, const int weights[2][4], int shift, int16_t *out)
{
    // Reads s[k - 2] to s[k + 2], so k0 must be at least 2 and k1 at most two short of the line's
    // length. The inner run found in prepare guarantees this, since its taps are not folded.
    for (int k = k0; k < k1; ++k) {
        const int even =
            s[k - 2] * weights[0][0] + s[k - 1] * weights[0][1] + s[k] * weights[0][2] + s[k + 1] * weights[0][3];
        const int odd =
            s[k - 1] * weights[1][0] + s[k] * weights[1][1] + s[k + 1] * weights[1][2] + s[k + 2] * weights[1][3];
        out[2 * k] = int16_t(std::min(even >> shift, 32767));
        out[2 * k + 1] = int16_t(std::min(odd >> shift, 32767));
    }
}

} // namespace rows

} // namespace vex::media
