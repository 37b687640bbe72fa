// Transform states of a scene's items (for undo): saved as JSON data and restored exactly.
#include "save/save-internal.h"

#include "scene/scene-internal.h"
#include "vertical/vertical-internal.h"

#include "rir/base.h"
#include "rir/rir-vertical.h"

#include <string>

namespace {

// Stores the vector as a nested object with "x" and "y", the form get_vec2 reads back.
void set_vec2(rir_data_t *data, const char *name, vec2 v)
{
    rir_data_t *obj = rir_data_create();
    rir_data_set_double(obj, "x", v.x);
    rir_data_set_double(obj, "y", v.y);
    rir_data_set_obj(data, name, obj);
    rir_data_release(obj);
}

// Both numbers go through saved_float, as the rotation does in restore, before they reach an item.
vec2 get_vec2(rir_data_t *data, const char *name)
{
    rir_data_t *obj = rir_data_get_obj(data, name);
    vec2 v{vex::core::saved_float(rir_data_get_double(obj, "x")),
           vex::core::saved_float(rir_data_get_double(obj, "y"))};
    rir_data_release(obj);
    return v;
}

// Returns a copy made while the scene lock is held, so the text outlives a later change of the
// settings. An item without private settings gives an empty string, which find_item treats as
// "look up by id alone".
std::string item_uuid(rir_sceneitem_t *item)
{
    std::lock_guard lock(vex::core::scene_mutex());
    return item->private_settings ? rir_data_get_string(item->private_settings, "uuid") : "";
}

// Returns a new object for the caller to release. `canvas` is 1 for items of a vertical scene and
// 0 otherwise, and a group hands its own value down to its children.
rir_data_t *item_state(rir_sceneitem_t *item, int canvas)
{
    rir_data_t *state = rir_data_create();
    rir_data_set_int(state, "id", rir_sceneitem_get_id(item));
    rir_data_set_string(state, "uuid", item_uuid(item).c_str());
    rir_data_set_int(state, "canvas", canvas);
    rir_transform_info info{};
    rir_sceneitem_get_info2(item, &info);
    rir_sceneitem_crop crop{};
    // The transform info holds the crop_to_bounds switch but not the four crop amounts, so these
    // are read, and later restored, by a second call.
    rir_sceneitem_get_crop(item, &crop);
    set_vec2(state, "pos", info.pos);
    rir_data_set_double(state, "rot", info.rot);
    set_vec2(state, "scale", info.scale);
    rir_data_set_int(state, "align", info.alignment);
    rir_data_set_int(state, "bounds_type", info.bounds_type);
    rir_data_set_int(state, "bounds_align", info.bounds_alignment);
    set_vec2(state, "bounds", info.bounds);
    rir_data_set_int(state, "crop_left", crop.left);
    rir_data_set_int(state, "crop_top", crop.top);
    rir_data_set_int(state, "crop_right", crop.right);
    rir_data_set_int(state, "crop_bottom", crop.bottom);
    rir_data_set_bool(state, "crop_to_bounds", info.crop_to_bounds);
    // Children are nested in the group's state instead of joining the flat list, because restore
    // has to look up their ids in the group's scene. All of them are stored, selected or not.
    if (rir_sceneitem_is_group(item)) {
        rir_data_array_t *children = rir_data_array_create();
        for (rir_sceneitem_t *child : vex::save::scene_items(rir_sceneitem_group_get_scene(item))) {
            rir_data_t *child_state = item_state(child, canvas);
            rir_data_array_push_back(children, child_state);
            rir_data_release(child_state);
            rir_sceneitem_release(child);
        }
        rir_data_set_array(state, "group_items", children);
        rir_data_array_release(children);
    }
    return state;
}

// The selection test applies to the items of `scene` itself; a group that passes brings its
// children along through item_state.
void add_items(rir_data_array_t *array, rir_scene_t *scene, bool all_items, int canvas)
{
    for (rir_sceneitem_t *item : vex::save::scene_items(scene)) {
        if (all_items || rir_sceneitem_selected(item)) {
            rir_data_t *state = item_state(item, canvas);
            rir_data_array_push_back(array, state);
            rir_data_release(state);
        }
        rir_sceneitem_release(item);
    }
}

// With all_items, a horizontal scene of two items whose twin has three gives five entries, with
// canvas values 0, 0, 1, 1, 1. A null scene gives null.
rir_data_t *save_states(rir_scene_t *scene, bool all_items, bool with_vertical)
{
    if (!scene)
        return nullptr;
    rir_data_t *data = rir_data_create();
    // Names the scene that was passed in, also for entries taken from its twin. Loading reaches
    // the twin through this scene.
    rir_data_set_string(data, "scene_uuid", rir_source_get_uuid(scene->source));
    rir_data_array_t *items = rir_data_array_create();
    add_items(items, scene, all_items, vex_is_vertical_scene(scene) ? 1 : 0);
    if (with_vertical && !vex_is_vertical_scene(scene)) {
        // bound_vertical hands over a reference on the twin's source, released once its items are
        // added.
        if (rir_scene_t *vertical = vex::vertical::bound_vertical(scene->source)) {
            add_items(items, vertical, all_items, 1);
            rir_source_release(vertical->source);
        }
    }
    rir_data_set_array(data, "items_info", items);
    rir_data_array_release(items);
    return data;
}

rir_sceneitem_t *find_item(rir_scene_t *scene, rir_data_t *state)
{
    const std::string uuid = rir_data_get_string(state, "uuid");
    const int64_t id = rir_data_get_int(state, "id");
    // An item saved without a uuid is found by its id in the scene it was saved from.
    if (uuid.empty())
        return rir_scene_find_sceneitem_by_id(scene, id);
    // With a uuid at hand both keys go into the lookup.
    return vex_scene_find_sceneitem_by_id_uuid(scene, id, uuid.c_str());
}

// Puts each state back on its item in `scene`. An item that no longer exists costs a warning and
// its own state, children included; the rest are still restored.
void restore(rir_scene_t *scene, rir_data_array_t *states)
{
    for (size_t i = 0, n = rir_data_array_count(states); i < n; ++i) {
        rir_data_t *state = rir_data_array_item(states, i);
        rir_sceneitem_t *item = find_item(scene, state);
        if (!item) {
            blog(LOG_WARNING, "Transform state: scene '%s' has no item %lld", rir_source_get_name(scene->source),
                 rir_data_get_int(state, "id"));
            rir_data_release(state);
            continue;
        }
        rir_transform_info info{};
        info.pos = get_vec2(state, "pos");
        info.rot = vex::core::saved_float(rir_data_get_double(state, "rot"));
        info.scale = get_vec2(state, "scale");
        info.alignment = uint32_t(rir_data_get_int(state, "align"));
        // Checked as a wide integer before the cast, so a value outside the enum, such as -1,
        // becomes RIR_BOUNDS_NONE and never reaches the item.
        const long long bounds_type = rir_data_get_int(state, "bounds_type");
        info.bounds_type =
            bounds_type >= 0 && bounds_type <= RIR_BOUNDS_MAX_ONLY ? rir_bounds_type(bounds_type) : RIR_BOUNDS_NONE;
        info.bounds_alignment = uint32_t(rir_data_get_int(state, "bounds_align"));
        info.bounds = get_vec2(state, "bounds");
        info.crop_to_bounds = rir_data_get_bool(state, "crop_to_bounds");
        rir_sceneitem_crop crop{int(rir_data_get_int(state, "crop_left")), int(rir_data_get_int(state, "crop_top")),
                                int(rir_data_get_int(state, "crop_right")),
                                int(rir_data_get_int(state, "crop_bottom"))};
        // Both setters then just mark the item as pending, and the end call computes the matrices
        // and signals once. Without the pair, "item_transform" would also go out for a state with
        // the new position but the old crop.
        rir_sceneitem_defer_update_begin(item);
        rir_sceneitem_set_info2(item, &info);
        rir_sceneitem_set_crop(item, &crop);
        rir_sceneitem_defer_update_end(item);
        if (rir_data_array_t *children = rir_data_get_array(state, "group_items")) {
            // The children's ids belong to the group's own scene, so the recursion switches to it.
            // If the item is not a group now, its children are skipped.
            if (rir_scene_t *group = rir_sceneitem_group_get_scene(item))
                restore(group, children);
            rir_data_array_release(children);
        }
        rir_data_release(state);
    }
}

} // namespace

extern "C" {

// Covers the given scene alone, without its vertical twin. The caller releases the result.
rir_data_t *rir_scene_save_transform_states(rir_scene_t *scene, bool all_items)
{
    return save_states(scene, all_items, false);
}

rir_data_t *vex_scene_save_transform_states_all(rir_scene_t *scene, bool all_items)
{
    return save_states(scene, all_items, true);
}

// Takes the JSON text of what the save functions return. Null or text that doesn't parse changes
// nothing.
void rir_scene_load_transform_states(const char *state)
{
    rir_data_t *data = state ? rir_data_create_from_json(state) : nullptr;
    if (!data)
        return;
    // This reference is held to the end of the function and released on the warning path too.
    rir_source_t *source = rir_get_source_by_uuid(rir_data_get_string(data, "scene_uuid"));
    rir_scene_t *scene = rir_scene_from_source(source);
    if (!scene) {
        blog(LOG_WARNING, "Transform state: no scene with uuid '%s'", rir_data_get_string(data, "scene_uuid"));
    } else {
        rir_data_array_t *items = rir_data_get_array(data, "items_info");
        rir_data_array_t *horizontal = rir_data_array_create();
        rir_data_array_t *vertical = rir_data_array_create();
        for (size_t i = 0, n = rir_data_array_count(items); i < n; ++i) {
            rir_data_t *item = rir_data_array_item(items, i);
            // Any value other than 1 counts as horizontal, including a missing key that reads as
            // 0.
            rir_data_array_push_back(rir_data_get_int(item, "canvas") == 1 ? vertical : horizontal, item);
            rir_data_release(item);
        }
        restore(scene, horizontal);
        if (rir_data_array_count(vertical)) {
            // A vertical scene saved on its own marks its items with 1 as well, so for such a
            // scene no twin is looked up and the states go back to the scene itself.
            rir_scene_t *twin = vex_is_vertical_scene(scene) ? nullptr : vex::vertical::bound_vertical(source);
            restore(twin ? twin : scene, vertical);
            if (twin)
                rir_source_release(twin->source);
        }
        rir_data_array_release(horizontal);
        rir_data_array_release(vertical);
        rir_data_array_release(items);
    }
    rir_source_release(source);
    rir_data_release(data);
}

} // extern "C"
