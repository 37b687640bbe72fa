// Drawing a scene: every visible item through its draw transform, crop and blending.
#include "scene/scene-internal.h"

#include "graphics/gs-item.h"

#include "rir/rir-display.h"
#include "rir/rir-vertical.h"

namespace vex::core {
namespace {

void set_blend(rir_blending_type type)
{
    switch (type) {
    case RIR_BLEND_ADDITIVE:
        gs_blend_function(GS_BLEND_ONE, GS_BLEND_ONE);
        break;
    case RIR_BLEND_MULTIPLY:
        gs_blend_function(GS_BLEND_DSTCOLOR, GS_BLEND_ZERO);
        break;
    default:
        // Screen, subtract, lighten and darken draw as normal for now.
        gs_blend_function(GS_BLEND_ONE, GS_BLEND_INVSRCALPHA);
        break;
    }
}

// Draws only the kept part of the source, moved to the item's origin: its textures are drawn as
// the sub-rectangles that stay, anything else is clipped to the kept rectangle.
void render_cropped(rir_sceneitem_t *item, uint32_t cx, uint32_t cy, const rir_sceneitem_crop &crop)
{
    const int w = int(cx) - crop.left - crop.right;
    const int h = int(cy) - crop.top - crop.bottom;
    if (w <= 0 || h <= 0)
        return;
    gs_matrix_push();
    gs_matrix_translate3f(-float(crop.left), -float(crop.top), 0.0f);
    vex::gs::push_source_clip(QRectF(crop.left, crop.top, w, h));
    rir_source_video_render(item->source);
    vex::gs::pop_source_clip();
    gs_matrix_pop();
}

void render_item(rir_sceneitem_t *item)
{
    const uint32_t cx = rir_source_get_width(item->source);
    const uint32_t cy = rir_source_get_height(item->source);
    if (cx == 0 || cy == 0)
        return;
    if (cx != item->last_cx || cy != item->last_cy)
        update_item_transform(item);
    const rir_sceneitem_crop crop{item->crop.left + item->bounds_crop.left, item->crop.top + item->bounds_crop.top,
                                  item->crop.right + item->bounds_crop.right,
                                  item->crop.bottom + item->bounds_crop.bottom};
    const bool cropped = crop.left || crop.top || crop.right || crop.bottom;
    gs_matrix_push();
    gs_matrix_mul(&item->draw_transform);
    gs_blend_state_push();
    set_blend(item->blend_type);
    vex::gs::push_scale_filter(int(item->scale_filter));
    if (item->running_transition)
        rir_source_video_render(item->running_transition); // a show or hide in progress
    else if (cropped)
        render_cropped(item, cx, cy, crop);
    else
        rir_source_video_render(item->source);
    vex::gs::pop_scale_filter();
    gs_blend_state_pop();
    gs_matrix_pop();
}

} // namespace

// The scene's drawing layer (a pen drawing) over its items, at the texture's own size from the top left.
void render_canvas_layer(gs_texture_t *canvas)
{
    gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
    gs_blend_state_push();
    gs_blend_function(GS_BLEND_ONE, GS_BLEND_INVSRCALPHA);
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), canvas);
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite(canvas, 0, 0, 0);
    gs_blend_state_pop();
}

void render_scene(rir_scene *scene)
{
    // Looked up before the scene lock: the layer table has a lock of its own.
    gs_texture_t *canvas = vex_scene_get_canvas(scene, 0);
    std::lock_guard lock(scene->mutex);
    for (rir_sceneitem_t *item : scene->items) {
        if (!item->visible)
            continue;
        render_item(item);
    }
    if (canvas)
        render_canvas_layer(canvas);
}

} // namespace vex::core
