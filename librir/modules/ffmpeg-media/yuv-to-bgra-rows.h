#pragma once

// The row code behind YuvToBgra, portable and AVX2, with one arithmetic: both give the same bytes.

#include "yuv-to-bgra.h"

namespace vex::media::rows {

// Vertical taps of one output line: filtered chroma lines and their 12-bit weights (an even count).
struct ChromaTaps
{
    static constexpr int kMax = 8;
    const int16_t *line[kMax] = {};
    int weight[kMax] = {};
    int count = 0;
};

// One output line: luma, the chroma taps of U and V, and the colour in the line's fixed point.
struct Line
{
    const uint8_t *y = nullptr; // bytes, or 16-bit words of 10 bits (at the top in P010)
    bool ten_bit = false;
    int y_down = 0; // the words' shift down to their 10 bits
    ChromaTaps u, v;
    int y_offset = 0; // in luma units
    int y_coeff = 0;
    int y_round = 0; // the 2^21 rounding of the product, in the sum's units
    int shift = 9;   // chroma products are taken down by this, then the sum by 22 - shift
    int v_to_r = 0, u_to_g = 0, v_to_g = 0, u_to_b = 0;
};

// Pixels [x0, x1) of an output line.
void line_portable(const Line &in, int x0, int x1, uint8_t *bgra);
// As many pixels from x0 as whole blocks of 16 up to x1 cover; returns the first pixel not done.
int line_avx2(const Line &in, int x0, int x1, uint8_t *bgra);
// The same for two lines at once whose chroma taps read the same four lines (U and V
// weighted alike), which are then read once for both; returns x0 for lines it does not take.
int two_lines_avx2(const Line &a, const Line &b, int x0, int x1, uint8_t *bgra_a, uint8_t *bgra_b);

// Chroma samples of one line as integers of their depth: a plane of bytes or of 16-bit words (10
// bits at the bottom), or U and V interleaved (bytes, or 16-bit words with 10 bits at the top).
enum class SampleLayout { Planar8, Planar10, Interleaved8, Interleaved10 };
// Samples [x0, count) shifted up by `up` (of U alone for a plane; `v` is written only for
// interleaved lines).
void samples_portable(const uint8_t *line, SampleLayout layout, int x0, int count, int up, int16_t *u, int16_t *v);
// As many from x0 as whole blocks of 16 up to count cover; returns the first sample not done.
int samples_avx2(const uint8_t *line, SampleLayout layout, int x0, int count, int up, int16_t *u, int16_t *v);

// Outputs 2k and 2k + 1 for k in [k0, k1) of the two-phase filter (weights of taps k-2..k+1 for
// even outputs, k-1..k+2 for odd ones), taken down by `shift` and held below 2^15, into out[2k].
void phases_portable(const int16_t *s, int k0, int k1, const int weights[2][4], int shift, int16_t *out);
// The same over whole blocks of 16 k from k0 up to k1; returns the first k not done.
int phases_avx2(const int16_t *s, int k0, int k1, const int weights[2][4], int shift, int16_t *out);

} // namespace vex::media::rows
