/* The vertical canvas of dual output: twin item lists, vertical scenes, views and rendering. */
#pragma once

#include "rir-defs.h"
#include "rir-scene.h"
#include "rir-video.h"

RIR_C_BEGIN

typedef bool (*vex_enum_scene_cb)(void *param, rir_source_t *source);
/* The collector sees every created source; the per-source callback runs once per source. */
typedef void (*vex_load_source_collect_cb)(void *data, rir_source_t *source);
typedef bool (*vex_load_source_cb)(void *data, rir_source_t *source);

/* Switches and queries. */
EXPORT void vex_set_dual_output_on(bool on);
EXPORT bool vex_is_dual_output_on(void);
EXPORT bool vex_get_vertical_video_info(struct rir_video_info *ovi);
EXPORT video_t *vex_get_vertical_video_t(void);
EXPORT video_t *vex_vertical_view_add(struct rir_video_info *ovi);
/* 0 when a vertical view was removed, -1 when there was none. */
EXPORT int vex_vertical_view_remove(void);

/* Enumeration; items handed out are borrowed. */
EXPORT bool vex_is_vertical_scene(const rir_scene_t *scene);
EXPORT int vex_is_vertical_sceneitem(const rir_sceneitem_t *item);
EXPORT void vex_enum_all_scenes(vex_enum_scene_cb callback, void *param);
EXPORT void vex_enum_vertical_scenes(vex_enum_scene_cb callback, void *param);
EXPORT void vex_scene_enum_items_all(rir_scene_t *scene, rir_scene_enum_item_cb callback, void *param);
EXPORT void vex_sceneitem_group_enum_items_all(rir_sceneitem_t *group, rir_scene_enum_item_cb callback, void *param);
EXPORT rir_sceneitem_t *vex_vertical_sceneitem_get_parent_group(rir_scene_t *scene, rir_sceneitem_t *item);
EXPORT rir_sceneitem_t *vex_scene_find_sceneitem_by_id_uuid(rir_scene_t *scene, int64_t id, const char *uuid);

/* Creation and moves. */
EXPORT rir_scene_t *vex_create_vertical_scene(const char *name);
EXPORT void vex_bind_vertical_scene(rir_scene_t *scene, rir_scene_t *vertical_scene);
EXPORT rir_sceneitem_t *vex_vertical_scene_add(rir_scene_t *scene, rir_source_t *source,
                                               rir_sceneitem_t *horizontal_item, rir_data_t *private_settings);
EXPORT void vex_scene_save_item(rir_data_t *data, rir_sceneitem_t *item);
EXPORT rir_sceneitem_t *vex_scene_load_item(rir_scene_t *scene, rir_data_t *data, rir_source_t *source,
                                            rir_sceneitem_t *horizontal_item);
EXPORT void vex_rir_sceneitem_group_add_item(rir_sceneitem_t *group, rir_sceneitem_t *item,
                                             rir_sceneitem_t *horizontal_item);
EXPORT void vex_sceneitem_group_ungroup(rir_sceneitem_t *group);

/* Hotkeys of items. */
EXPORT void vex_rir_sceneitem_move_hotkeys(rir_scene_t *scene, rir_sceneitem_t *item);
EXPORT void vex_get_sceneitem_hotkey_ids(const rir_sceneitem_t *item, int64_t ids[2]);

/* Sizes and rendering. */
EXPORT uint32_t vex_source_get_vertical_width(rir_source_t *source);
EXPORT uint32_t vex_source_get_vertical_height(rir_source_t *source);
EXPORT void vex_source_video_render_vertical(rir_source_t *source);
EXPORT void vex_source_video_render_landscape(rir_source_t *source);
EXPORT void vex_render_vertical_main_texture(void);
EXPORT void vex_render_vertical_main_texture_src_color_only(void);

/* Saving and loading with the vertical content. */
EXPORT rir_data_t *vex_scene_save_transform_states_all(rir_scene_t *scene, bool all_items);
EXPORT rir_data_t *vex_save_source_smart(rir_source_t *source, bool flag);
EXPORT rir_data_array_t *vex_save_sources_filtered_all(rir_save_source_filter_cb cb, void *data);
EXPORT void vex_load_sources(rir_data_array_t *array, vex_load_source_collect_cb collect, void *collect_data,
                             vex_load_source_cb cb, void *cb_data);

/* Interactive crop mark and the drawing layer of a scene. */
EXPORT void vex_sceneitem_set_cropping(rir_sceneitem_t *item, bool cropping);
EXPORT bool vex_sceneitem_get_cropping(const rir_sceneitem_t *item);
EXPORT void vex_scene_update_canvas(rir_scene_t *scene, gs_texture_t *texture, int flags);
EXPORT gs_texture_t *vex_scene_get_canvas(rir_scene_t *scene, int flags);

RIR_C_END
