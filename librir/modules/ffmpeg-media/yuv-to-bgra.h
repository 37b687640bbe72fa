#pragma once

// YUV media frames to BGRA, the way swscale's accurate conversion does it (bicubic chroma brought
// up to full size first, exact rounding), at the cost of its fast path: AVX2 where the processor
// has it, portable code otherwise. 4:2:0, 4:2:2 and 4:4:4 planar of 8 and 10 bits, NV12 and
// P010, any matrix swscale knows, limited or full range.
//
// One converter belongs to one thread; prepare() once per layout, then convert() each frame.

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vex::media {

// The fixed-point colour of one matrix and range, as swscale derives it from its coefficient table.
struct YuvColour
{
    int y_offset = 0; // in 1/512 of a level
    int y_coeff = 0;  // 13-bit fractions
    int v_to_r = 0;
    int u_to_g = 0;
    int v_to_g = 0;
    int u_to_b = 0;
};

YuvColour yuv_colour(int sws_matrix, bool full_range);

// One output position of a separable filter: which input lines it reads, with what weights.
struct FilterTaps
{
    int first = 0; // first input index, taps at first, first + 1, ... (already inside the input)
    std::vector<int> weights;
};

// swscale's bicubic upscaling filter (B = 0, C = 0.6, chroma sited in the middle), from `in`
// samples to `out`, with weights summing to `one`; taps that fall outside are folded onto the edge.
std::vector<FilterTaps> upscale_filter(int in, int out, int one);

// What a frame of one layout needs to be resampled as YUV and converted after (8-bit 4:2:0 planar
// and NV12): the colour in levels and the chroma upsampling per full-size column and row, in floats.
struct YuvLayout
{
    float luma_offset = 0, luma_gain = 0, v_to_r = 0, u_to_g = 0, v_to_g = 0, u_to_b = 0;
    std::vector<int32_t> h_first, v_first;
    std::vector<float> h_weight, v_weight; // x * h_taps + k, y * v_taps + k
    uint32_t h_taps = 0, v_taps = 0;
};

class YuvToBgra
{
public:
    enum class Code { Automatic, Portable };

    // Whether this converter takes frames of the format (otherwise swscale does).
    static bool handles(AVPixelFormat format);
    // Whether the processor runs the AVX2 rows (and VEX_MEDIA_NO_AVX2 is not set).
    static bool avx2_available();

    explicit YuvToBgra(Code code = Code::Automatic);

    // Sets up the filters for frames of this layout and colour; false for a format or size not handled.
    bool prepare(AVPixelFormat format, int width, int height, int sws_matrix, bool full_range);
    bool prepared_for(AVPixelFormat format, int width, int height, int sws_matrix, bool full_range) const;
    // Converts one frame into rows of width * 4 bytes, `stride` apart; every pixel opaque.
    void convert(const uint8_t *const data[], const int linesize[], uint8_t *bgra, ptrdiff_t stride);
    bool uses_avx2() const { return avx2_; }
    // The layout of the frames prepared for, where they are 8-bit 4:2:0 (null otherwise); the same
    // object until the next prepare.
    std::shared_ptr<const YuvLayout> layout() const { return layout_; }

private:
    // The filtered chroma line `line` (U at [0], V at [1]), made when not in the ring yet.
    const int16_t *chroma(const uint8_t *const data[], const int linesize[], int line);
    void filter_line(const int16_t *samples, int16_t *out) const;
    std::shared_ptr<const YuvLayout> make_layout() const;

    bool avx2_ = false;
    AVPixelFormat format_ = AV_PIX_FMT_NONE;
    int width_ = 0, height_ = 0, matrix_ = -1;
    bool full_ = false;
    int log2_cw_ = 0, log2_ch_ = 0, depth_ = 8;
    bool interleaved_ = false;
    int chroma_w_ = 0, chroma_h_ = 0;
    YuvColour colour_;
    std::vector<FilterTaps> hfilter_, vfilter_;
    std::shared_ptr<const YuvLayout> layout_;
    int phase_weights_[2][4] = {};        // even and odd outputs of the inner run
    int inner_begin_ = 0, inner_end_ = 0; // chroma samples k whose outputs 2k, 2k+1 use the phases
    std::vector<int16_t> samples_;        // one chroma line of U and of V, as integers of their depth
    size_t samples_stride_ = 0;
    static constexpr int kRing = 8;
    std::vector<int16_t> ring_; // filtered chroma lines, U and V, kRing of them
    int ring_line_[kRing] = {};
    size_t ring_stride_ = 0;
};

} // namespace vex::media
