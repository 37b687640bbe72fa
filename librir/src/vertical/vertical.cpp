// The vertical canvas of dual output: the switch, its video, item marks and lookups.
#include "core/video-internal.h"
#include "hotkey/hotkey-internal.h"
#include "save/save-internal.h"
#include "scene/scene-internal.h"
#include "vertical/vertical-internal.h"

#include "rir/rir-display.h"
#include "rir/rir-graphics-lock.h"
#include "rir/rir-vertical.h"
#include "rir/rir-video.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>

namespace {

struct VerticalState
{
    std::mutex mutex; // info, has_info, canvases; taken after the graphics lock
    std::atomic<bool> dual_output{false};
    rir_video_info info{};
    std::string graphics_module; // info's, owned here
    bool has_info = false;
    std::map<std::pair<rir_scene_t *, int>, gs_texture_t *> canvases;

    std::mutex view_mutex; // adding and removing the vertical view; never taken by the render thread
    video_output video;
};

VerticalState &state()
{
    static VerticalState s;
    return s;
}

void render_vertical(void *, uint32_t, uint32_t)
{
    vex::vertical::render_program();
}

// Draws the vertical video's last frame into the current target; false when there is none.
bool draw_vertical_texture(gs_blend_type dest)
{
    rir_enter_graphics();
    gs_texture_t *texture = vex::core::video_texture(&state().video);
    if (texture) {
        gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
        gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), texture);
        gs_blend_state_push();
        gs_blend_function(GS_BLEND_ONE, dest);
        while (gs_effect_loop(effect, "Draw"))
            gs_draw_sprite(texture, 0, 0, 0);
        gs_blend_state_pop();
    }
    rir_leave_graphics();
    return texture != nullptr;
}

bool private_flag(rir_source_t *source, const char *name)
{
    std::lock_guard lock(source->mutex);
    return source->private_settings && rir_data_get_bool(source->private_settings, name);
}

} // namespace

namespace vex::vertical {

void forget_canvases(const rir_scene_t *scene)
{
    VerticalState &s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.canvases, [scene](const auto &entry) { return entry.first.first == scene; });
}

} // namespace vex::vertical

extern "C" {

void vex_set_dual_output_on(bool on)
{
    state().dual_output.store(on);
}

bool vex_is_dual_output_on(void)
{
    return state().dual_output.load();
}

bool vex_get_vertical_video_info(struct rir_video_info *ovi)
{
    if (!ovi)
        return false;
    VerticalState &s = state();
    std::lock_guard lock(s.mutex);
    if (s.has_info) {
        *ovi = s.info;
        return true;
    }
    std::memset(ovi, 0, sizeof(*ovi));
    return false;
}

bool vex_is_vertical_scene(const rir_scene_t *scene)
{
    return scene && scene->source && private_flag(scene->source, "vertical_scene");
}

int vex_is_vertical_sceneitem(const rir_sceneitem_t *item)
{
    return item && vex_is_vertical_scene(item->parent) ? 1 : 0;
}

namespace {
// The item with that id whose "uuid" is the given one; none for a null or empty uuid.
rir_sceneitem_t *find_in_list(rir_scene_t *scene, int64_t id, const char *uuid)
{
    rir_sceneitem_t *found = nullptr;
    for (rir_sceneitem_t *item : vex::save::scene_items(scene)) {
        if (!found && uuid && *uuid && item->id == id) {
            std::lock_guard lock(scene->mutex);
            const char *own = item->private_settings ? rir_data_get_string(item->private_settings, "uuid") : "";
            if (own && std::strcmp(own, uuid) == 0)
                found = item;
        }
        rir_sceneitem_release(item);
    }
    return found;
}
} // namespace

// The scene's item of either canvas (its vertical items lie in the bound vertical scene).
rir_sceneitem_t *vex_scene_find_sceneitem_by_id_uuid(rir_scene_t *scene, int64_t id, const char *uuid)
{
    if (!scene)
        return nullptr;
    if (rir_sceneitem_t *found = find_in_list(scene, id, uuid))
        return found;
    if (vex_is_vertical_scene(scene))
        return nullptr;
    rir_scene_t *vertical = vex::vertical::bound_vertical(scene->source);
    if (!vertical)
        return nullptr;
    rir_sceneitem_t *found = find_in_list(vertical, id, uuid);
    rir_source_release(vertical->source);
    return found;
}

void vex_get_sceneitem_hotkey_ids(const rir_sceneitem_t *item, int64_t ids[2])
{
    if (ids)
        vex::hotkey::item_hotkey_ids(item, ids);
}

void vex_sceneitem_set_cropping(rir_sceneitem_t *item, bool cropping)
{
    if (!item)
        return;
    std::lock_guard lock(vex::core::scene_mutex());
    item->cropping = cropping;
}

bool vex_sceneitem_get_cropping(const rir_sceneitem_t *item)
{
    if (!item)
        return false;
    std::lock_guard lock(vex::core::scene_mutex());
    return item->cropping;
}

video_t *vex_get_vertical_video_t(void)
{
    VerticalState &s = state();
    return s.video.live.load() ? &s.video : nullptr;
}

// The vertical video: the program rendered with the vertical item lists at the vertical base size.
video_t *vex_vertical_view_add(struct rir_video_info *ovi)
{
    if (!ovi || !ovi->base_width || !ovi->base_height)
        return nullptr;
    VerticalState &s = state();
    std::lock_guard view(s.view_mutex);
    rir_video_info previous{};
    std::string previous_module;
    bool had_info = false;
    {
        // The canvas size is in place before the first frame renders.
        std::lock_guard lock(s.mutex);
        previous = s.info;
        previous_module = s.graphics_module;
        had_info = s.has_info;
        s.graphics_module = ovi->graphics_module ? ovi->graphics_module : "";
        s.info = *ovi;
        s.info.graphics_module = s.graphics_module.c_str();
        s.has_info = true;
    }
    video_t *video = vex::core::start_extra_video(&s.video, ovi, render_vertical, nullptr, "vertical");
    if (!video) {
        std::lock_guard lock(s.mutex);
        s.graphics_module = previous_module;
        s.info = previous;
        s.info.graphics_module = s.graphics_module.c_str();
        s.has_info = had_info;
    }
    return video;
}

int vex_vertical_view_remove(void)
{
    VerticalState &s = state();
    std::lock_guard view(s.view_mutex);
    vex::core::stop_extra_video(&s.video);
    std::lock_guard lock(s.mutex);
    const bool had_view = s.has_info;
    s.has_info = false;
    return had_view ? 0 : -1;
}

// Both canvases inside the group: its own items, then the vertical items kept in the vertical scene
// bound to the group's scene.
void vex_sceneitem_group_enum_items_all(rir_sceneitem_t *group, rir_scene_enum_item_cb callback, void *param)
{
    if (!group || !callback)
        return;
    vex_scene_enum_items_all(rir_sceneitem_group_get_scene(group), callback, param);
}

rir_sceneitem_t *vex_vertical_sceneitem_get_parent_group(rir_scene_t *scene, rir_sceneitem_t *item)
{
    return rir_sceneitem_get_group(scene, item);
}

// An item from its record, in the scene (or, with a horizontal twin, in the scene's vertical twin).
rir_sceneitem_t *vex_scene_load_item(rir_scene_t *scene, rir_data_t *data, rir_source_t *source,
                                     rir_sceneitem_t *horizontal_item)
{
    if (!scene || !data || !source)
        return nullptr;
    rir_data_t *priv = rir_data_get_obj(data, "private_settings");
    rir_sceneitem_t *item =
        horizontal_item ? vex_vertical_scene_add(scene, source, horizontal_item, priv) : rir_scene_add(scene, source);
    if (item && priv && !horizontal_item) {
        std::lock_guard lock(scene->mutex);
        rir_data_apply(item->private_settings, priv);
    }
    rir_data_release(priv);
    if (!item)
        return nullptr;
    auto vec = [data](const char *name, vec2 fallback) {
        rir_data_t *obj = rir_data_get_obj(data, name);
        if (!obj)
            return fallback;
        vec2 v{vex::core::saved_float(rir_data_get_double(obj, "x"), fallback.x),
               vex::core::saved_float(rir_data_get_double(obj, "y"), fallback.y)};
        rir_data_release(obj);
        return v;
    };
    rir_transform_info info{};
    info.pos = vec("pos", {0, 0});
    info.scale = vec("scale", {1, 1});
    info.rot = vex::core::saved_float(rir_data_get_double(data, "rot"));
    info.alignment = rir_data_has_user_value(data, "align") ? uint32_t(rir_data_get_int(data, "align"))
                                                            : uint32_t(RIR_ALIGN_TOP | RIR_ALIGN_LEFT);
    const long long bounds_type = rir_data_get_int(data, "bounds_type");
    info.bounds_type =
        bounds_type >= 0 && bounds_type <= RIR_BOUNDS_MAX_ONLY ? rir_bounds_type(bounds_type) : RIR_BOUNDS_NONE;
    info.bounds_alignment = uint32_t(rir_data_get_int(data, "bounds_align"));
    info.bounds = vec("bounds", {0, 0});
    info.crop_to_bounds = rir_data_get_bool(data, "crop_to_bounds");
    rir_sceneitem_crop crop{std::max(0, int(rir_data_get_int(data, "crop_left"))),
                            std::max(0, int(rir_data_get_int(data, "crop_top"))),
                            std::max(0, int(rir_data_get_int(data, "crop_right"))),
                            std::max(0, int(rir_data_get_int(data, "crop_bottom")))};
    rir_sceneitem_defer_update_begin(item);
    rir_sceneitem_set_info2(item, &info);
    rir_sceneitem_set_crop(item, &crop);
    rir_sceneitem_defer_update_end(item);
    rir_sceneitem_set_locked(item, rir_data_get_bool(data, "locked"));
    if (rir_data_has_user_value(data, "visible"))
        rir_sceneitem_set_visible(item, rir_data_get_bool(data, "visible"));
    return item;
}

// A vertical item joins the group's own vertical canvas (the group scene's
// bound vertical scene), so that it stays an item of the vertical canvas.
void vex_rir_sceneitem_group_add_item(rir_sceneitem_t *group, rir_sceneitem_t *item, rir_sceneitem_t *)
{
    rir_scene_t *inner = rir_sceneitem_group_get_scene(group);
    if (!inner || !item)
        return;
    if (!vex_is_vertical_sceneitem(item) || vex_is_vertical_scene(group->parent)) {
        rir_sceneitem_group_add_item(group, item);
        return;
    }
    rir_scene_t *vertical = vex::vertical::bound_vertical(inner->source);
    if (!vertical) {
        const std::string name = std::string(rir_source_get_name(inner->source)) + "_vertical";
        rir_scene_t *created = vex_create_vertical_scene(name.c_str());
        vex_bind_vertical_scene(inner, created);
        rir_scene_release(created);
        vertical = vex::vertical::bound_vertical(inner->source);
    }
    if (!vertical)
        return;
    if (item->parent != vertical) {
        vex::core::move_item_to(item, vertical);
        // Ids of a group's two canvases come from the group's counter.
        int64_t id = 0;
        {
            std::lock_guard lock(inner->mutex);
            id = ++inner->id_counter;
        }
        rir_sceneitem_set_id(item, id);
        vex::hotkey::item_id_changed(item);
    }
    rir_source_release(vertical->source);
}

void vex_sceneitem_group_ungroup(rir_sceneitem_t *group)
{
    rir_sceneitem_group_ungroup(group);
}

// The item's show/hide hotkeys now belong to the scene (a group's scene the item moved into).
void vex_rir_sceneitem_move_hotkeys(rir_scene_t *scene, rir_sceneitem_t *item)
{
    vex::hotkey::move_item_hotkeys(scene, item);
}

// The drawing layer of a scene: kept per scene; the caller owns the texture.
void vex_scene_update_canvas(rir_scene_t *scene, gs_texture_t *texture, int flags)
{
    if (!scene)
        return;
    VerticalState &s = state();
    std::lock_guard lock(s.mutex);
    if (texture)
        s.canvases[{scene, flags}] = texture;
    else
        s.canvases.erase({scene, flags});
}

gs_texture_t *vex_scene_get_canvas(rir_scene_t *scene, int flags)
{
    VerticalState &s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.canvases.find({scene, flags});
    return it == s.canvases.end() ? nullptr : it->second;
}

void vex_render_vertical_main_texture(void)
{
    if (!draw_vertical_texture(GS_BLEND_INVSRCALPHA))
        vex::vertical::render_program();
}

void vex_render_vertical_main_texture_src_color_only(void)
{
    if (!draw_vertical_texture(GS_BLEND_ZERO))
        vex::vertical::render_program();
}

} // extern "C"
