#pragma once
// Fixed values of the channel commands.

namespace channels_constants {
// The "both outputs" side of a stop request.
constexpr int kStopBothOutputs = 2;
} // namespace channels_constants
