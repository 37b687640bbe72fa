#pragma once

// Pictures kept as 8-bit 4:2:0 YUV (the media frames of an asynchronous source). Drawn scaled, they
// are resampled as YUV at the place they are drawn and converted there, so only the drawn pixels
// are converted; every other draw or read gets their BGRA, made once when first needed.

#include "gs-resample.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>

namespace vex::gs {

struct YuvPicture
{
    int width = 0, height = 0;
    // The luma plane, and the U and V planes (v null: NV12, U and V interleaved in u).
    const uint8_t *y = nullptr, *u = nullptr, *v = nullptr;
    qsizetype yStride = 0, uStride = 0, vStride = 0;
    // The colour in levels, u and v taken as their distance from 128:
    // b = gain * (y - offset) + uToB * u, g = gain * (y - offset) + uToG * u + vToG * v,
    // r = gain * (y - offset) + vToR * v.
    float lumaOffset = 16.0f, lumaGain = 1.0f;
    float vToR = 0.0f, uToG = 0.0f, vToG = 0.0f, uToB = 0.0f;
    // Chroma brought up to full size: full-size column x is the sum over k < hTaps of chroma column
    // hFirst[x] + k times hWeight[x * hTaps + k] (the weights sum to 1); rows likewise. The tables
    // depend on the picture's size alone and stay put while a picture of that size is shown.
    const int32_t *hFirst = nullptr, *vFirst = nullptr;
    const float *hWeight = nullptr, *vWeight = nullptr;
    int hTaps = 0, vTaps = 0;
    // The whole picture as opaque BGRA rows `stride` bytes apart; false when it could not be made.
    std::function<bool(uchar *bgra, qsizetype stride)> toBgra;
    // Runs when the picture is let go of (its planes are no longer read).
    std::function<void()> release;

    YuvPicture() = default;
    YuvPicture(const YuvPicture &) = delete;
    YuvPicture &operator=(const YuvPicture &) = delete;
    ~YuvPicture();

    int chromaWidth() const { return (width + 1) / 2; }
    int chromaHeight() const { return (height + 1) / 2; }
    // Planes, tables and conversion all given, within the sizes drawn.
    bool valid() const;
};

// Resamples `src` of the picture into the target pixels `box` with the weights resample_opaque_into
// gives its BGRA: the same on luma and, composed with the upsampling, on chroma; converted after.
// False, with `target` not called, where the placed picture does not cover every pixel of the box,
// and for the point filter, whose pixels are those of the BGRA exactly. `target` gives a box-sized
// RGB32 or ARGB32_Premultiplied image that is written where its pixels lie (a view, not a shared copy).
bool resample_yuv_into(const YuvPicture &picture, const QRect &src, const AxisPlacement &x, const AxisPlacement &y,
                       const QRect &box, ScaleFilter filter, const std::function<QImage()> &target);

} // namespace vex::gs
