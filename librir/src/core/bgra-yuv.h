#pragma once

// BGRA frames into 4:2:0 YUV (NV12 or I420) at the same size, the common case of the video pipeline:
// BT.601 or BT.709, partial or full range, chroma as the average of each 2x2 block.

#include <cstddef>
#include <cstdint>

namespace vex::core {

struct YuvMatrix
{
    // 14 fractional bits.
    int16_t yb, yg, yr;
    int16_t ub, ug, ur;
    int16_t vb, vg, vr;
    int32_t y_offset;
};

YuvMatrix yuv_matrix(bool bt601, bool full_range);

struct Yuv420Planes
{
    uint8_t *y = nullptr;
    uint8_t *u = nullptr; // NV12: the interleaved UV plane
    uint8_t *v = nullptr; // I420 only
    size_t y_stride = 0;
    size_t c_stride = 0;
    bool nv12 = true;
};

// Converts rows [y0, y1) of a cx-wide frame; y0 must be even. Rows of different calls may run on
// different threads at the same time.
void bgra_to_yuv420(const uint8_t *bgra, size_t stride, uint32_t cx, uint32_t y0, uint32_t y1, const YuvMatrix &m,
                    const Yuv420Planes &out);

// The same without vector instructions, for checking.
void bgra_to_yuv420_scalar(const uint8_t *bgra, size_t stride, uint32_t cx, uint32_t y0, uint32_t y1,
                           const YuvMatrix &m, const Yuv420Planes &out);

} // namespace vex::core
