#pragma once

// What the render loop calls to draw the displays (kept free of Qt headers).

#include <cstddef>
#include <cstdint>

namespace vex::core {

// Renders every enabled display with a size; the graphics lock is held. With a deadline
// (os_gettime_ns), a frame that has run past it leaves the displays out (never two in a row).
void render_displays(uint64_t deadline_ns);

// At shut-down: takes every display still open off the render list, drops its callbacks (their
// modules are about to go) and its targets, and closes its frame. The owner's later
// rir_display_destroy only frees it. Returns how many were open.
size_t close_open_displays();

} // namespace vex::core
