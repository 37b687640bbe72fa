#pragma once

// Scaling of premultiplied pictures with a filter over each output pixel's footprint.

#include <QImage>
#include <QRect>

#include <functional>

namespace vex::gs {

// The filters an item may ask for (RIR_SCALE_* values). Default shrinks by area and enlarges
// bilinearly.
enum class ScaleFilter { Default = 0, Point = 1, Bicubic = 2, Bilinear = 3, Lanczos = 4, Area = 5 };

// How one axis of the source rectangle lands on the target: target = (u - src.left) * scale +
// offset, for u in source pixels.
struct AxisPlacement
{
    double scale = 1.0;
    double offset = 0.0;
};

// Resamples `src` of `image` (ARGB32_Premultiplied or RGB32) into the target pixels `box`, with
// the filter widened to the footprint when shrinking. Pixels only partly covered by the placed
// picture keep that part of it (their alpha). The result is box-sized: RGB32 when the picture is
// opaque and covers every pixel of the box, ARGB32_Premultiplied otherwise. Runs in row bands on
// the band threads when large.
QImage resample(const QImage &image, const QRect &src, const AxisPlacement &x, const AxisPlacement &y, const QRect &box,
                ScaleFilter filter);

// The same in floats for every filter. resample takes a fixed-point path for filters without
// negative weights, within one level per channel of this.
QImage resample_in_floats(const QImage &image, const QRect &src, const AxisPlacement &x, const AxisPlacement &y,
                          const QRect &box, ScaleFilter filter);

// The same pixels as resample, written straight into the box-sized image that `target` gives (a
// view of a render target's pixels), when they are opaque: an opaque picture that covers every
// pixel of the box. False, with `target` not called, otherwise. streaming: rows go out with
// streaming stores (a target larger than the caches).
bool resample_opaque_into(const QImage &image, const QRect &src, const AxisPlacement &x, const AxisPlacement &y,
                          const QRect &box, ScaleFilter filter, const std::function<QImage()> &target,
                          bool streaming = false);

// The target pixels that a placed picture touches (edges within 1/1000 of a pixel snap).
QRect placed_box(const QRect &src, const AxisPlacement &x, const AxisPlacement &y);

} // namespace vex::gs
