#pragma once

// Private structures of scenes, groups and scene items.

#include "source/source-internal.h"

#include "rir/rir-scene.h"

#include <cfloat>
#include <cmath>
#include <mutex>
#include <vector>

namespace vex::core {
// One lock for every scene and group: nested groups and the render thread never wait on
// each other in opposite orders. Nothing may take the graphics context while holding it. It also
// guards the items, those held by reference after leaving their scene (parent null) among them.
std::recursive_mutex &scene_mutex();
} // namespace vex::core

struct rir_scene
{
    rir_source_t *source = nullptr; // the scene's own source owns the scene
    bool is_group = false;
    // Guards the item lists and every item's transform; the render thread holds it while drawing.
    std::recursive_mutex &mutex = vex::core::scene_mutex();
    std::vector<rir_sceneitem_t *> items; // bottom to top
    int64_t id_counter = 0;
    // Groups: the size of the children's box, unless set by hand.
    bool custom_size = false;
    uint32_t cx = 0;
    uint32_t cy = 0;
    bool resizing = false;
    rir_sceneitem_t *group_item = nullptr; // the item that shows this group (weak)
};

struct rir_scene_item
{
    std::atomic<long> refs{1};
    rir_scene *parent = nullptr;
    rir_source_t *source = nullptr;
    int64_t id = 0;
    bool visible = true;
    bool selected = false;
    bool locked = false;
    bool cropping = false;

    vec2 pos{0, 0};
    vec2 scale{1, 1};
    float rot = 0.0f;
    uint32_t align = RIR_ALIGN_TOP | RIR_ALIGN_LEFT;
    rir_bounds_type bounds_type = RIR_BOUNDS_NONE;
    uint32_t bounds_align = RIR_ALIGN_CENTER;
    vec2 bounds{0, 0};
    bool crop_to_bounds = false;
    rir_sceneitem_crop crop{0, 0, 0, 0};
    rir_scale_type scale_filter = RIR_SCALE_DISABLE;
    rir_blending_method blend_method = RIR_BLEND_METHOD_DEFAULT;
    rir_blending_type blend_type = RIR_BLEND_NORMAL;

    // Derived by the transform update.
    matrix4 draw_transform{};
    matrix4 box_transform{};
    vec2 box_scale{1, 1};
    rir_sceneitem_crop bounds_crop{0, 0, 0, 0};
    uint32_t last_cx = 0;
    uint32_t last_cy = 0;

    int defer_update = 0;
    bool update_pending = false;
    int defer_group_resize = 0;

    rir_data_t *private_settings = nullptr;
    rir_source_t *show_transition = nullptr;
    rir_source_t *hide_transition = nullptr;
    uint32_t show_duration = 300;
    uint32_t hide_duration = 300;
    // A loaded show/hide record with no transition (only a duration) is written again.
    bool show_record = false;
    bool hide_record = false;
    bool group_item_backup = false;             // kept for the importers' files
    rir_source_t *running_transition = nullptr; // a show or hide transition in progress
    bool hiding = false;
};

namespace vex::core {

// A saved transform number as a float; `fallback` for one that is not finite or does not fit (a
// hand-edited file), which would be saved as null and come back as 0.
inline float saved_float(double value, float fallback = 0.0f)
{
    return std::isfinite(value) && std::fabs(value) <= FLT_MAX ? float(value) : fallback;
}

// Recomputes the item's matrices from its settings and its source's size (scene lock held).
void update_item_transform(rir_sceneitem_t *item);
// Recomputes a group's size from its children and keeps them in place on the canvas (scene lock held).
void update_group_size(rir_scene *group);
// Raises a scene signal with (scene, item) and optional extra values.
void scene_item_signal(rir_scene *scene, const char *signal, rir_sceneitem_t *item);
// Moves an item to the end of another scene's list, keeping its placement.
void move_item_to(rir_sceneitem_t *item, rir_scene *to);
// Draws the scene's items (graphics context).
void render_scene(rir_scene *scene);
// The item whose source is `source` inside the scene's top level, or null.
rir_sceneitem_t *find_item_locked(rir_scene *scene, const std::function<bool(rir_sceneitem_t *)> &match);

} // namespace vex::core
