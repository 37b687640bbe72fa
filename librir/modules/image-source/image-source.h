#pragma once

#include "rir/rir-source-info.h"

namespace vex::modules {

// "image_source": a still or animated picture from a file.
void register_image_source();

} // namespace vex::modules
