/* Scenes, scene items and groups. */
#pragma once

#include "rir-defs.h"
#include "rir-source.h"
#include "graphics.h"
#include "rir-video.h"

RIR_C_BEGIN

#define RIR_ALIGN_CENTER (0)
#define RIR_ALIGN_LEFT (1 << 0)
#define RIR_ALIGN_RIGHT (1 << 1)
#define RIR_ALIGN_TOP (1 << 2)
#define RIR_ALIGN_BOTTOM (1 << 3)

enum rir_bounds_type {
    RIR_BOUNDS_NONE = 0,
    RIR_BOUNDS_STRETCH = 1,
    RIR_BOUNDS_SCALE_INNER = 2,
    RIR_BOUNDS_SCALE_OUTER = 3,
    RIR_BOUNDS_SCALE_TO_WIDTH = 4,
    RIR_BOUNDS_SCALE_TO_HEIGHT = 5,
    RIR_BOUNDS_MAX_ONLY = 6,
};

enum rir_blending_method {
    RIR_BLEND_METHOD_DEFAULT = 0,
    RIR_BLEND_METHOD_SRGB_OFF = 1,
};

enum rir_blending_type {
    RIR_BLEND_NORMAL = 0,
    RIR_BLEND_ADDITIVE = 1,
    RIR_BLEND_SUBTRACT = 2,
    RIR_BLEND_SCREEN = 3,
    RIR_BLEND_MULTIPLY = 4,
    RIR_BLEND_LIGHTEN = 5,
    RIR_BLEND_DARKEN = 6,
};

/* Kinds of rir_scene_duplicate. */
enum rir_scene_duplicate_type {
    RIR_SCENE_DUP_REFS = 0,
    RIR_SCENE_DUP_COPY = 1,
    RIR_SCENE_DUP_PRIVATE_REFS = 2,
    RIR_SCENE_DUP_PRIVATE_COPY = 3,
};

struct rir_transform_info
{
    struct vec2 pos;
    float rot;
    struct vec2 scale;
    uint32_t alignment;
    enum rir_bounds_type bounds_type;
    uint32_t bounds_alignment;
    struct vec2 bounds;
    bool crop_to_bounds;
};

struct rir_sceneitem_crop
{
    int left;
    int top;
    int right;
    int bottom;
};

struct rir_sceneitem_order_info
{
    rir_sceneitem_t *group;
    rir_sceneitem_t *item;
};

typedef bool (*rir_scene_enum_item_cb)(rir_scene_t *scene, rir_sceneitem_t *item, void *param);
typedef void (*rir_scene_atomic_update_func)(void *data, rir_scene_t *scene);
typedef void (*rir_scene_add_sources_cb)(void *data, rir_sceneitem_t *item);

/* Scenes. */
EXPORT rir_scene_t *rir_scene_create(const char *name);
EXPORT rir_scene_t *rir_scene_create_private(const char *name);
EXPORT rir_scene_t *rir_scene_duplicate(rir_scene_t *scene, const char *name, enum rir_scene_duplicate_type type);
EXPORT void rir_scene_addref(rir_scene_t *scene);
EXPORT void rir_scene_release(rir_scene_t *scene);
EXPORT rir_scene_t *rir_scene_get_ref(rir_scene_t *scene);
EXPORT rir_source_t *rir_scene_get_source(const rir_scene_t *scene);
EXPORT rir_scene_t *rir_scene_from_source(const rir_source_t *source);
EXPORT rir_scene_t *rir_group_from_source(const rir_source_t *source);
EXPORT rir_sceneitem_t *rir_scene_add(rir_scene_t *scene, rir_source_t *source);
EXPORT void rir_scene_enum_items(rir_scene_t *scene, rir_scene_enum_item_cb callback, void *param);
EXPORT rir_sceneitem_t *rir_scene_find_source(rir_scene_t *scene, const char *name);
EXPORT rir_sceneitem_t *rir_scene_find_source_recursive(rir_scene_t *scene, const char *name);
EXPORT rir_sceneitem_t *rir_scene_find_sceneitem_by_id(rir_scene_t *scene, int64_t id);
EXPORT rir_sceneitem_t *rir_scene_get_group(rir_scene_t *scene, const char *name);
EXPORT rir_sceneitem_t *rir_scene_add_group(rir_scene_t *scene, const char *name);
EXPORT rir_sceneitem_t *rir_scene_insert_group(rir_scene_t *scene, const char *name, rir_sceneitem_t **items,
                                               size_t count);
EXPORT bool rir_scene_is_group(const rir_scene_t *scene);
EXPORT bool rir_scene_reorder_items(rir_scene_t *scene, rir_sceneitem_t *const *item_order, size_t item_order_size);
EXPORT bool rir_scene_reorder_items2(rir_scene_t *scene, struct rir_sceneitem_order_info *item_order,
                                     size_t item_order_size);
EXPORT void rir_scene_prune_sources(rir_scene_t *scene);
EXPORT void rir_scene_atomic_update(rir_scene_t *scene, rir_scene_atomic_update_func func, void *data);
EXPORT void rir_scene_load_transform_states(const char *state);
EXPORT rir_data_t *rir_scene_save_transform_states(rir_scene_t *scene, bool all_items);
EXPORT void rir_sceneitems_add(rir_scene_t *scene, rir_source_t **sources, size_t count, rir_scene_add_sources_cb cb,
                               void *data);

/* Items. */
EXPORT void rir_sceneitem_addref(rir_sceneitem_t *item);
EXPORT void rir_sceneitem_release(rir_sceneitem_t *item);
EXPORT void rir_sceneitem_remove(rir_sceneitem_t *item);
EXPORT rir_scene_t *rir_sceneitem_get_scene(const rir_sceneitem_t *item);
EXPORT rir_source_t *rir_sceneitem_get_source(const rir_sceneitem_t *item);
EXPORT int64_t rir_sceneitem_get_id(const rir_sceneitem_t *item);
EXPORT void rir_sceneitem_set_id(rir_sceneitem_t *item, int64_t id);
EXPORT void rir_sceneitem_select(rir_sceneitem_t *item, bool select);
EXPORT bool rir_sceneitem_selected(const rir_sceneitem_t *item);
EXPORT bool rir_sceneitem_locked(const rir_sceneitem_t *item);
EXPORT bool rir_sceneitem_set_locked(rir_sceneitem_t *item, bool lock);
EXPORT bool rir_sceneitem_visible(const rir_sceneitem_t *item);
EXPORT bool rir_sceneitem_set_visible(rir_sceneitem_t *item, bool visible);
EXPORT void rir_sceneitem_set_order(rir_sceneitem_t *item, enum rir_order_movement movement);
EXPORT void rir_sceneitem_set_order_position(rir_sceneitem_t *item, int position);
EXPORT int rir_sceneitem_get_order_position(rir_sceneitem_t *item);
EXPORT rir_sceneitem_t *rir_sceneitem_get_group(rir_scene_t *scene, rir_sceneitem_t *item);
EXPORT bool rir_sceneitem_is_group(rir_sceneitem_t *item);
EXPORT rir_scene_t *rir_sceneitem_group_get_scene(const rir_sceneitem_t *group);
EXPORT void rir_sceneitem_group_enum_items(rir_sceneitem_t *group, rir_scene_enum_item_cb callback, void *param);
EXPORT void rir_sceneitem_group_add_item(rir_sceneitem_t *group, rir_sceneitem_t *item);
EXPORT void rir_sceneitem_group_remove_item(rir_sceneitem_t *group, rir_sceneitem_t *item);
EXPORT void rir_sceneitem_group_ungroup(rir_sceneitem_t *group);
EXPORT rir_data_t *rir_sceneitem_get_private_settings(rir_sceneitem_t *item);

/* Geometry. */
EXPORT void rir_sceneitem_set_pos(rir_sceneitem_t *item, const struct vec2 *pos);
EXPORT void rir_sceneitem_get_pos(const rir_sceneitem_t *item, struct vec2 *pos);
EXPORT void rir_sceneitem_set_rot(rir_sceneitem_t *item, float rot_deg);
EXPORT float rir_sceneitem_get_rot(const rir_sceneitem_t *item);
EXPORT void rir_sceneitem_set_scale(rir_sceneitem_t *item, const struct vec2 *scale);
EXPORT void rir_sceneitem_get_scale(const rir_sceneitem_t *item, struct vec2 *scale);
EXPORT void rir_sceneitem_set_alignment(rir_sceneitem_t *item, uint32_t alignment);
EXPORT uint32_t rir_sceneitem_get_alignment(const rir_sceneitem_t *item);
EXPORT void rir_sceneitem_set_bounds_type(rir_sceneitem_t *item, enum rir_bounds_type type);
EXPORT enum rir_bounds_type rir_sceneitem_get_bounds_type(const rir_sceneitem_t *item);
EXPORT void rir_sceneitem_set_bounds_alignment(rir_sceneitem_t *item, uint32_t alignment);
EXPORT uint32_t rir_sceneitem_get_bounds_alignment(const rir_sceneitem_t *item);
EXPORT void rir_sceneitem_set_bounds(rir_sceneitem_t *item, const struct vec2 *bounds);
EXPORT void rir_sceneitem_get_bounds(const rir_sceneitem_t *item, struct vec2 *bounds);
EXPORT void rir_sceneitem_set_bounds_crop(rir_sceneitem_t *item, bool crop);
EXPORT bool rir_sceneitem_get_bounds_crop(const rir_sceneitem_t *item);
EXPORT void rir_sceneitem_set_crop(rir_sceneitem_t *item, const struct rir_sceneitem_crop *crop);
EXPORT void rir_sceneitem_get_crop(const rir_sceneitem_t *item, struct rir_sceneitem_crop *crop);
EXPORT void rir_sceneitem_set_info2(rir_sceneitem_t *item, const struct rir_transform_info *info);
EXPORT void rir_sceneitem_get_info2(const rir_sceneitem_t *item, struct rir_transform_info *info);
EXPORT void rir_sceneitem_set_scale_filter(rir_sceneitem_t *item, enum rir_scale_type filter);
EXPORT enum rir_scale_type rir_sceneitem_get_scale_filter(rir_sceneitem_t *item);
EXPORT void rir_sceneitem_set_blending_method(rir_sceneitem_t *item, enum rir_blending_method method);
EXPORT enum rir_blending_method rir_sceneitem_get_blending_method(rir_sceneitem_t *item);
EXPORT void rir_sceneitem_set_blending_mode(rir_sceneitem_t *item, enum rir_blending_type type);
EXPORT enum rir_blending_type rir_sceneitem_get_blending_mode(rir_sceneitem_t *item);
EXPORT void rir_sceneitem_get_box_transform(const rir_sceneitem_t *item, struct matrix4 *transform);
EXPORT void rir_sceneitem_get_draw_transform(const rir_sceneitem_t *item, struct matrix4 *transform);
EXPORT void rir_sceneitem_get_box_scale(const rir_sceneitem_t *item, struct vec2 *scale);
EXPORT void rir_sceneitem_force_update_transform(rir_sceneitem_t *item);

/* Batching. */
EXPORT void rir_sceneitem_defer_update_begin(rir_sceneitem_t *item);
EXPORT void rir_sceneitem_defer_update_end(rir_sceneitem_t *item);
EXPORT void rir_sceneitem_defer_group_resize_begin(rir_sceneitem_t *item);
EXPORT void rir_sceneitem_defer_group_resize_end(rir_sceneitem_t *item);

/* Show and hide transitions of an item. */
EXPORT void rir_sceneitem_set_transition(rir_sceneitem_t *item, bool show, rir_source_t *transition);
EXPORT rir_source_t *rir_sceneitem_get_transition(rir_sceneitem_t *item, bool show);
EXPORT void rir_sceneitem_set_transition_duration(rir_sceneitem_t *item, bool show, uint32_t duration_ms);
EXPORT uint32_t rir_sceneitem_get_transition_duration(rir_sceneitem_t *item, bool show);
EXPORT void rir_sceneitem_do_transition(rir_sceneitem_t *item, bool visible);
EXPORT rir_data_t *rir_sceneitem_transition_save(rir_sceneitem_t *item, bool show);
EXPORT void rir_sceneitem_transition_load(rir_sceneitem_t *item, rir_data_t *data, bool show);

RIR_C_END
