// Neutral answers for the rir-scene interface until its engine is in place.
#include "rir-scene.h"

#include <cstring>

rir_scene_t *rir_scene_create(const char *name)
{
    return nullptr;
}

rir_scene_t *rir_scene_create_private(const char *name)
{
    return nullptr;
}

rir_scene_t *rir_scene_duplicate(rir_scene_t *scene, const char *name, enum rir_scene_duplicate_type type)
{
    return nullptr;
}

void rir_scene_addref(rir_scene_t *scene) {}

void rir_scene_release(rir_scene_t *scene) {}

rir_scene_t *rir_scene_get_ref(rir_scene_t *scene)
{
    return nullptr;
}

rir_source_t *rir_scene_get_source(const rir_scene_t *scene)
{
    return nullptr;
}

rir_scene_t *rir_scene_from_source(const rir_source_t *source)
{
    return nullptr;
}

rir_scene_t *rir_group_from_source(const rir_source_t *source)
{
    return nullptr;
}

rir_sceneitem_t *rir_scene_add(rir_scene_t *scene, rir_source_t *source)
{
    return nullptr;
}

void rir_scene_enum_items(rir_scene_t *scene, rir_scene_enum_item_cb callback, void *param) {}

rir_sceneitem_t *rir_scene_find_source(rir_scene_t *scene, const char *name)
{
    return nullptr;
}

rir_sceneitem_t *rir_scene_find_source_recursive(rir_scene_t *scene, const char *name)
{
    return nullptr;
}

rir_sceneitem_t *rir_scene_find_sceneitem_by_id(rir_scene_t *scene, int64_t id)
{
    return nullptr;
}

rir_sceneitem_t *rir_scene_get_group(rir_scene_t *scene, const char *name)
{
    return nullptr;
}

rir_sceneitem_t *rir_scene_add_group(rir_scene_t *scene, const char *name)
{
    return nullptr;
}

rir_sceneitem_t *rir_scene_insert_group(rir_scene_t *scene, const char *name, rir_sceneitem_t **items, size_t count)
{
    if (items)
        *items = nullptr;
    return nullptr;
}

bool rir_scene_is_group(const rir_scene_t *scene)
{
    return {};
}

bool rir_scene_reorder_items(rir_scene_t *scene, rir_sceneitem_t *const *item_order, size_t item_order_size)
{
    return {};
}

bool rir_scene_reorder_items2(rir_scene_t *scene, struct rir_sceneitem_order_info *item_order, size_t item_order_size)
{
    return {};
}

void rir_scene_prune_sources(rir_scene_t *scene) {}

void rir_scene_atomic_update(rir_scene_t *scene, rir_scene_atomic_update_func func, void *data) {}

void rir_scene_load_transform_states(const char *state) {}

rir_data_t *rir_scene_save_transform_states(rir_scene_t *scene, bool all_items)
{
    return nullptr;
}

void rir_sceneitems_add(rir_scene_t *scene, rir_source_t **sources, size_t count, rir_scene_add_sources_cb cb,
                        void *data)
{
    if (sources)
        *sources = nullptr;
}

void rir_sceneitem_addref(rir_sceneitem_t *item) {}

void rir_sceneitem_release(rir_sceneitem_t *item) {}

void rir_sceneitem_remove(rir_sceneitem_t *item) {}

rir_scene_t *rir_sceneitem_get_scene(const rir_sceneitem_t *item)
{
    return nullptr;
}

rir_source_t *rir_sceneitem_get_source(const rir_sceneitem_t *item)
{
    return nullptr;
}

int64_t rir_sceneitem_get_id(const rir_sceneitem_t *item)
{
    return {};
}

void rir_sceneitem_set_id(rir_sceneitem_t *item, int64_t id) {}

void rir_sceneitem_select(rir_sceneitem_t *item, bool select) {}

bool rir_sceneitem_selected(const rir_sceneitem_t *item)
{
    return {};
}

bool rir_sceneitem_locked(const rir_sceneitem_t *item)
{
    return {};
}

bool rir_sceneitem_set_locked(rir_sceneitem_t *item, bool lock)
{
    return {};
}

bool rir_sceneitem_visible(const rir_sceneitem_t *item)
{
    return {};
}

bool rir_sceneitem_set_visible(rir_sceneitem_t *item, bool visible)
{
    return {};
}

void rir_sceneitem_set_order(rir_sceneitem_t *item, enum rir_order_movement movement) {}

void rir_sceneitem_set_order_position(rir_sceneitem_t *item, int position) {}

int rir_sceneitem_get_order_position(rir_sceneitem_t *item)
{
    return {};
}

rir_sceneitem_t *rir_sceneitem_get_group(rir_scene_t *scene, rir_sceneitem_t *item)
{
    return nullptr;
}

bool rir_sceneitem_is_group(rir_sceneitem_t *item)
{
    return {};
}

rir_scene_t *rir_sceneitem_group_get_scene(const rir_sceneitem_t *group)
{
    return nullptr;
}

void rir_sceneitem_group_enum_items(rir_sceneitem_t *group, rir_scene_enum_item_cb callback, void *param) {}

void rir_sceneitem_group_add_item(rir_sceneitem_t *group, rir_sceneitem_t *item) {}

void rir_sceneitem_group_remove_item(rir_sceneitem_t *group, rir_sceneitem_t *item) {}

void rir_sceneitem_group_ungroup(rir_sceneitem_t *group) {}

rir_data_t *rir_sceneitem_get_private_settings(rir_sceneitem_t *item)
{
    return nullptr;
}

void rir_sceneitem_set_pos(rir_sceneitem_t *item, const struct vec2 *pos) {}

void rir_sceneitem_get_pos(const rir_sceneitem_t *item, struct vec2 *pos)
{
    if (pos)
        std::memset(pos, 0, sizeof(*pos));
}

void rir_sceneitem_set_rot(rir_sceneitem_t *item, float rot_deg) {}

float rir_sceneitem_get_rot(const rir_sceneitem_t *item)
{
    return {};
}

void rir_sceneitem_set_scale(rir_sceneitem_t *item, const struct vec2 *scale) {}

void rir_sceneitem_get_scale(const rir_sceneitem_t *item, struct vec2 *scale)
{
    if (scale)
        std::memset(scale, 0, sizeof(*scale));
}

void rir_sceneitem_set_alignment(rir_sceneitem_t *item, uint32_t alignment) {}

uint32_t rir_sceneitem_get_alignment(const rir_sceneitem_t *item)
{
    return {};
}

void rir_sceneitem_set_bounds_type(rir_sceneitem_t *item, enum rir_bounds_type type) {}

enum rir_bounds_type rir_sceneitem_get_bounds_type(const rir_sceneitem_t *item)
{
    return {};
}

void rir_sceneitem_set_bounds_alignment(rir_sceneitem_t *item, uint32_t alignment) {}

uint32_t rir_sceneitem_get_bounds_alignment(const rir_sceneitem_t *item)
{
    return {};
}

void rir_sceneitem_set_bounds(rir_sceneitem_t *item, const struct vec2 *bounds) {}

void rir_sceneitem_get_bounds(const rir_sceneitem_t *item, struct vec2 *bounds)
{
    if (bounds)
        std::memset(bounds, 0, sizeof(*bounds));
}

void rir_sceneitem_set_bounds_crop(rir_sceneitem_t *item, bool crop) {}

bool rir_sceneitem_get_bounds_crop(const rir_sceneitem_t *item)
{
    return {};
}

void rir_sceneitem_set_crop(rir_sceneitem_t *item, const struct rir_sceneitem_crop *crop) {}

void rir_sceneitem_get_crop(const rir_sceneitem_t *item, struct rir_sceneitem_crop *crop)
{
    if (crop)
        std::memset(crop, 0, sizeof(*crop));
}

void rir_sceneitem_set_info2(rir_sceneitem_t *item, const struct rir_transform_info *info) {}

void rir_sceneitem_get_info2(const rir_sceneitem_t *item, struct rir_transform_info *info)
{
    if (info)
        std::memset(info, 0, sizeof(*info));
}

void rir_sceneitem_set_scale_filter(rir_sceneitem_t *item, enum rir_scale_type filter) {}

enum rir_scale_type rir_sceneitem_get_scale_filter(rir_sceneitem_t *item)
{
    return {};
}

void rir_sceneitem_set_blending_method(rir_sceneitem_t *item, enum rir_blending_method method) {}

enum rir_blending_method rir_sceneitem_get_blending_method(rir_sceneitem_t *item)
{
    return {};
}

void rir_sceneitem_set_blending_mode(rir_sceneitem_t *item, enum rir_blending_type type) {}

enum rir_blending_type rir_sceneitem_get_blending_mode(rir_sceneitem_t *item)
{
    return {};
}

void rir_sceneitem_get_box_transform(const rir_sceneitem_t *item, struct matrix4 *transform)
{
    if (transform)
        std::memset(transform, 0, sizeof(*transform));
}

void rir_sceneitem_get_draw_transform(const rir_sceneitem_t *item, struct matrix4 *transform)
{
    if (transform)
        std::memset(transform, 0, sizeof(*transform));
}

void rir_sceneitem_get_box_scale(const rir_sceneitem_t *item, struct vec2 *scale)
{
    if (scale)
        std::memset(scale, 0, sizeof(*scale));
}

void rir_sceneitem_force_update_transform(rir_sceneitem_t *item) {}

void rir_sceneitem_defer_update_begin(rir_sceneitem_t *item) {}

void rir_sceneitem_defer_update_end(rir_sceneitem_t *item) {}

void rir_sceneitem_defer_group_resize_begin(rir_sceneitem_t *item) {}

void rir_sceneitem_defer_group_resize_end(rir_sceneitem_t *item) {}

void rir_sceneitem_set_transition(rir_sceneitem_t *item, bool show, rir_source_t *transition) {}

rir_source_t *rir_sceneitem_get_transition(rir_sceneitem_t *item, bool show)
{
    return nullptr;
}

void rir_sceneitem_set_transition_duration(rir_sceneitem_t *item, bool show, uint32_t duration_ms) {}

uint32_t rir_sceneitem_get_transition_duration(rir_sceneitem_t *item, bool show)
{
    return {};
}

void rir_sceneitem_do_transition(rir_sceneitem_t *item, bool visible) {}

rir_data_t *rir_sceneitem_transition_save(rir_sceneitem_t *item, bool show)
{
    return nullptr;
}

void rir_sceneitem_transition_load(rir_sceneitem_t *item, rir_data_t *data, bool show) {}
