#pragma once

// The weights of one axis of a placed picture, shared by the BGRA and the YUV resampling.

#include "gs-resample.h"

#include <vector>

namespace vex::gs {

// Output i reads `count[i]` source pixels from `first[i]` (relative to the source rectangle's
// start, always inside it), weighted `weights[offset[i] ...]`; the weights sum to the pixel's coverage.
struct AxisWeights
{
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> offset; // into weights
    std::vector<float> weights;
    std::vector<float> coverage;
    bool full = true; // every output pixel fully covered
};

// The weights of the target pixels [boxStart, boxStart + boxLength) for a source of `length`
// pixels placed by p, with the filter widened to the footprint when shrinking.
AxisWeights axis_weights(int length, const AxisPlacement &p, int boxStart, int boxLength, ScaleFilter filter);

} // namespace vex::gs
