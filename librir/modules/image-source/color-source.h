#pragma once

#include "rir/rir-source-info.h"

namespace vex::modules {

// The three versions of the colour source type ("color_source", "color_source_v2", "color_source_v3").
void register_color_sources();

} // namespace vex::modules
