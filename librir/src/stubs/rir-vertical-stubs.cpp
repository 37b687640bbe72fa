// Neutral answers for the rir-vertical interface until its engine is in place.
#include "rir-vertical.h"

#include <cstring>

// Gives constant answers for the vertical output, its scenes and its items, and keeps no state
// between calls. Pointers come back as nullptr, flags and sizes as false or 0, and enumerators and
// loaders return without running a callback. Two functions also write to memory of the caller: the
// video info is zeroed and the hotkey ids are set to -1, so neither is left uninitialised.
void vex_set_dual_output_on(bool on) {}

// Stays false after vex_set_dual_output_on(true), since that call stores nothing.
bool vex_is_dual_output_on(void)
{
    return {};
}

bool vex_get_vertical_video_info(struct rir_video_info *ovi)
{
    // Zeroes the whole struct, so a caller that overlooks the false result reads zeros and not
    // indeterminate values. A null ovi is allowed and only skips the write.
    if (ovi)
        std::memset(ovi, 0, sizeof(*ovi));
    return {};
}

video_t *vex_get_vertical_video_t(void)
{
    return nullptr;
}

video_t *vex_vertical_view_add(struct rir_video_info *ovi)
{
    return nullptr;
}

void vex_vertical_view_remove(void) {}

bool vex_is_vertical_scene(const rir_scene_t *scene)
{
    return {};
}

// Returns int where the scene test returns bool; 0 still reads as false in a condition.
int vex_is_vertical_sceneitem(const rir_sceneitem_t *item)
{
    return {};
}

void vex_enum_all_scenes(vex_enum_scene_cb callback, void *param) {}

void vex_enum_vertical_scenes(vex_enum_scene_cb callback, void *param) {}

void vex_scene_enum_items_all(rir_scene_t *scene, rir_scene_enum_item_cb callback, void *param) {}

void vex_sceneitem_group_enum_items_all(rir_sceneitem_t *group, rir_scene_enum_item_cb callback, void *param) {}

rir_sceneitem_t *vex_vertical_sceneitem_get_parent_group(rir_scene_t *scene, rir_sceneitem_t *item)
{
    return nullptr;
}

rir_sceneitem_t *vex_scene_find_sceneitem_by_id_uuid(rir_scene_t *scene, int64_t id, const char *uuid)
{
    return nullptr;
}

rir_scene_t *vex_create_vertical_scene(const char *name)
{
    return nullptr;
}

void vex_bind_vertical_scene(rir_scene_t *scene, rir_scene_t *vertical_scene) {}

// No item is made, so source and private_settings gain no reference and stay the caller's to
// release.
rir_sceneitem_t *vex_vertical_scene_add(rir_scene_t *scene, rir_source_t *source, rir_sceneitem_t *horizontal_item,
                                        rir_data_t *private_settings)
{
    return nullptr;
}

void vex_scene_save_item(rir_data_t *data, rir_sceneitem_t *item) {}

rir_sceneitem_t *vex_scene_load_item(rir_scene_t *scene, rir_data_t *data, rir_source_t *source,
                                     rir_sceneitem_t *horizontal_item)
{
    return nullptr;
}

void vex_rir_sceneitem_group_add_item(rir_sceneitem_t *group, rir_sceneitem_t *item, rir_sceneitem_t *horizontal_item)
{
}

void vex_sceneitem_group_ungroup(rir_sceneitem_t *group) {}

void vex_rir_sceneitem_move_hotkeys(rir_scene_t *scene, rir_sceneitem_t *item) {}

void vex_get_sceneitem_hotkey_ids(const rir_sceneitem_t *item, int64_t ids[2])
{
    // An array parameter is really a pointer, so it can be null. Otherwise the caller must provide
    // room for two entries.
    if (ids) {
        // With no return value, -1 in both entries is the only sign that there are no ids.
        ids[0] = -1;
        ids[1] = -1;
    }
}

uint32_t vex_source_get_vertical_width(rir_source_t *source)
{
    return {};
}

uint32_t vex_source_get_vertical_height(rir_source_t *source)
{
    return {};
}

void vex_source_video_render_vertical(rir_source_t *source) {}

void vex_source_video_render_landscape(rir_source_t *source) {}

void vex_render_vertical_main_texture(void) {}

void vex_render_vertical_main_texture_src_color_only(void) {}

rir_data_t *vex_scene_save_transform_states_all(rir_scene_t *scene, bool all_items)
{
    return nullptr;
}

rir_data_t *vex_save_source_smart(rir_source_t *source, bool flag)
{
    return nullptr;
}

rir_data_array_t *vex_save_sources_filtered_all(rir_save_source_filter_cb cb, void *data)
{
    return nullptr;
}

// Neither callback runs, so collect_data and cb_data stay as the caller left them.
void vex_load_sources(rir_data_array_t *array, vex_load_source_collect_cb collect, void *collect_data,
                      vex_load_source_cb cb, void *cb_data)
{
}

void vex_sceneitem_set_cropping(rir_sceneitem_t *item, bool cropping) {}

bool vex_sceneitem_get_cropping(const rir_sceneitem_t *item)
{
    return {};
}

void vex_scene_update_canvas(rir_scene_t *scene, gs_texture_t *texture, int flags) {}

gs_texture_t *vex_scene_get_canvas(rir_scene_t *scene, int flags)
{
    return nullptr;
}
