/*
 * Renders the picture beneath a filter off-screen and, for filters that work on the CPU, carries
 * its pixels to memory and back. The render helpers share one routine that clears the target and
 * isolates matrix and blend state, and they return null when nothing could be drawn. CpuPass
 * builds on them: read_input measures, renders and reads back the input, the caller changes pixels
 * in place, and draw_output uploads and draws them. draw_output relies on the size and pixels left
 * by a read_input that returned true. The GPU objects are created on first use and kept between
 * passes until release.
 */
#include "filter-common.h"

#include "rir/rir-display.h"
#include "rir/rir-source.h"

#include <algorithm>
#include <cstring>

namespace vex::modules {

// Leaves 0 x 0 when the walk runs out of targets, which read_input takes as no input. The parent
// ends the walk even if it is disabled, and its base size is used.
void filter_input_size(rir_source_t *filter, uint32_t *cx, uint32_t *cy)
{
    *cx = *cy = 0;
    rir_source_t *parent = rir_filter_get_parent(filter);
    rir_source_t *target = rir_filter_get_target(filter);
    // Disabled filters below pass their input through.
    while (target && target != parent && !rir_source_enabled(target))
        target = rir_filter_get_target(target);
    if (!target)
        return;
    if (target == parent) {
        *cx = rir_source_get_base_width(parent);
        *cy = rir_source_get_base_height(parent);
    } else {
        *cx = rir_source_get_width(target);
        *cy = rir_source_get_height(target);
    }
}

namespace {

// Renders `draw` into the cleared texrender with an identity matrix and the default blending.
template <typename Draw> gs_texture_t *render_cleared(gs_texrender_t *texrender, uint32_t cx, uint32_t cy, Draw draw)
{
    if (!texrender || cx == 0 || cy == 0)
        return nullptr;
    gs_texrender_reset(texrender);
    // Both early returns come before any push, so a failed begin leaves the matrix and blend
    // stacks balanced.
    if (!gs_texrender_begin(texrender, cx, cy))
        return nullptr;
    vec4 clear;
    vec4_set(&clear, 0.0f, 0.0f, 0.0f, 0.0f);
    gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
    gs_matrix_push();
    gs_matrix_identity();
    gs_blend_state_push();
    gs_reset_blend_state();
    draw();
    gs_blend_state_pop();
    gs_matrix_pop();
    gs_texrender_end(texrender);
    return gs_texrender_get_texture(texrender);
}

} // namespace

gs_texture_t *filter_render_input(rir_source_t *filter, gs_texrender_t *texrender, uint32_t cx, uint32_t cy)
{
    return render_cleared(texrender, cx, cy, [&] {
        rir_source_process_filter_begin(filter, GS_RGBA, 0);
        rir_source_process_filter_end(filter, rir_get_base_effect(RIR_EFFECT_DEFAULT), cx, cy);
    });
}

gs_texture_t *filter_render_input_part(rir_source_t *filter, gs_texrender_t *texrender, int x, int y, uint32_t cx,
                                       uint32_t cy)
{
    return render_cleared(texrender, cx, cy, [&] {
        // The shift is applied on top of the identity matrix set by render_cleared, so picture
        // pixel (x, y) lands at (0, 0): x = 100 and cx = 50 give columns 100 to 149.
        gs_matrix_translate3f(-float(x), -float(y), 0.0f);
        rir_source_skip_video_filter(filter);
    });
}

void draw_clipped(gs_texture_t *tex, int x, int y, uint32_t cx, uint32_t cy)
{
    if (!tex)
        return;
    const int tw = int(gs_texture_get_width(tex));
    const int th = int(gs_texture_get_height(tex));
    // The part of the texture that lands inside the rectangle.
    const int sx = std::max(0, -x);
    const int sy = std::max(0, -y);
    // With tw = 100, x = -30 and cx = 50, sx is 30 and ex is 80, so 50 columns are drawn from
    // position 0.
    const int ex = std::min(tw, int(cx) - x);
    const int ey = std::min(th, int(cy) - y);
    if (ex <= sx || ey <= sy)
        return;
    gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
    gs_matrix_push();
    gs_matrix_translate3f(float(x + sx), float(y + sy), 0.0f);
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), tex);
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite_subregion(tex, 0, uint32_t(sx), uint32_t(sy), uint32_t(ex - sx), uint32_t(ey - sy));
    gs_matrix_pop();
}

bool CpuPass::read_input(rir_source_t *filter)
{
    filter_input_size(filter, &cx, &cy);
    if (cx == 0 || cy == 0)
        return false;
    if (!texrender)
        texrender = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    gs_texture_t *input = filter_render_input(filter, texrender, cx, cy);
    if (!input)
        return false;
    // A staging surface has a fixed size, so a changed input size needs a new one.
    if (stage && (gs_stagesurface_get_width(stage) != cx || gs_stagesurface_get_height(stage) != cy)) {
        gs_stagesurface_destroy(stage);
        stage = nullptr;
    }
    if (!stage)
        stage = gs_stagesurface_create(cx, cy, GS_BGRA);
    gs_stage_texture(stage, input);
    uint8_t *mapped = nullptr;
    uint32_t linesize = 0;
    if (!gs_stagesurface_map(stage, &mapped, &linesize))
        return false;
    pixels.resize(size_t(cx) * cy * 4);
    // Mapped rows may be longer than cx * 4 bytes, so each row is copied on its own to drop the
    // padding.
    for (uint32_t y = 0; y < cy; ++y)
        std::memcpy(pixels.data() + size_t(y) * cx * 4, mapped + size_t(y) * linesize, size_t(cx) * 4);
    gs_stagesurface_unmap(stage);
    return true;
}

void CpuPass::draw_output()
{
    if (output && (gs_texture_get_width(output) != cx || gs_texture_get_height(output) != cy)) {
        gs_texture_destroy(output);
        output = nullptr;
    }
    if (!output) {
        const uint8_t *planes[] = {pixels.data()};
        output = gs_texture_create(cx, cy, GS_BGRA, 1, planes, GS_DYNAMIC);
    } else {
        gs_texture_set_image(output, pixels.data(), cx * 4, false);
    }
    draw_clipped(output, 0, 0, cx, cy);
}

void CpuPass::release()
{
    gs_texrender_destroy(texrender);
    gs_stagesurface_destroy(stage);
    gs_texture_destroy(output);
    // Null pointers let a later read_input or draw_output create the objects afresh.
    texrender = nullptr;
    stage = nullptr;
    output = nullptr;
}

} // namespace vex::modules
