#pragma once

// What the render loop calls to draw the displays (kept free of Qt headers).

#include <cstdint>

namespace vex::core {

// Renders every enabled display with a size; the graphics lock is held. With a deadline
// (os_gettime_ns), a frame that has run past it leaves the displays out (never two in a row).
void render_displays(uint64_t deadline_ns);

} // namespace vex::core
