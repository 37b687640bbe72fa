#pragma once

// Helpers shared by the video filters. Callers hold the graphics context.

#include "rir/graphics.h"
#include "rir/rir-defs.h"

#include <cstdint>
#include <vector>

namespace vex::modules {

// The size of the picture the filter receives (the enabled filter below it, or its source).
void filter_input_size(rir_source_t *filter, uint32_t *cx, uint32_t *cy);

// Renders the picture beneath the filter into texrender at cx x cy; null when there is none.
gs_texture_t *filter_render_input(rir_source_t *filter, gs_texrender_t *texrender, uint32_t cx, uint32_t cy);

// Renders the cx x cy part of that picture from (x, y) on, drawn straight into texrender (no
// render of the whole picture first); null when there is none.
gs_texture_t *filter_render_input_part(rir_source_t *filter, gs_texrender_t *texrender, int x, int y, uint32_t cx,
                                       uint32_t cy);

// Draws tex with its top-left corner at (x, y), clipped to the rectangle (0, 0)-(cx, cy).
void draw_clipped(gs_texture_t *tex, int x, int y, uint32_t cx, uint32_t cy);

// A filter that works on the picture's pixels on the CPU: the input is rendered, read back as
// premultiplied BGRA rows without padding, changed, uploaded and drawn. Graphics context only.
struct CpuPass
{
    gs_texrender_t *texrender = nullptr;
    gs_stagesurf_t *stage = nullptr;
    gs_texture_t *output = nullptr;
    std::vector<uint8_t> pixels;
    uint32_t cx = 0, cy = 0;

    // False when there is no picture beneath the filter.
    bool read_input(rir_source_t *filter);
    void draw_output();
    void release();
};

} // namespace vex::modules
