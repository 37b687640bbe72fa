#pragma once

// Helpers shared by the video filters. Callers hold the graphics context.

#include "rir/graphics.h"
#include "rir/rir-defs.h"

#include <cstdint>

namespace vex::modules {

// The size of the picture the filter receives (the enabled filter below it, or its source).
void filter_input_size(rir_source_t *filter, uint32_t *cx, uint32_t *cy);

// Renders the picture beneath the filter into texrender at cx x cy; null when there is none.
gs_texture_t *filter_render_input(rir_source_t *filter, gs_texrender_t *texrender, uint32_t cx, uint32_t cy);

// Draws tex with its top-left corner at (x, y), clipped to the rectangle (0, 0)-(cx, cy).
void draw_clipped(gs_texture_t *tex, int x, int y, uint32_t cx, uint32_t cy);

} // namespace vex::modules
