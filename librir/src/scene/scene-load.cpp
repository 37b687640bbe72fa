// Scenes and groups read their items from the "items" of their settings.
#include "scene/scene-internal.h"

#include "hotkey/hotkey-internal.h"
#include "vertical/vertical-internal.h"

#include "rir/base.h"
#include "rir/rir-data.h"
#include "rir/rir-vertical.h"

namespace vex::core {
namespace {

vec2 read_vec2(rir_data_t *data, const char *name, vec2 fallback)
{
    rir_data_t *obj = rir_data_get_obj(data, name);
    if (!obj)
        return fallback;
    vec2 v{saved_float(rir_data_get_double(obj, "x"), fallback.x),
           saved_float(rir_data_get_double(obj, "y"), fallback.y)};
    rir_data_release(obj);
    return v;
}

rir_source_t *item_source(rir_data_t *record)
{
    const char *uuid = rir_data_get_string(record, "source_uuid");
    if (*uuid)
        if (rir_source_t *s = rir_get_source_by_uuid(uuid))
            return s;
    // An item without a name names no source (a nameless record must not bind to a nameless one).
    const char *name = rir_data_get_string(record, "name");
    return *name ? rir_get_source_by_name(name) : nullptr;
}

void load_item(rir_scene *scene, rir_data_t *record)
{
    rir_source_t *source = item_source(record);
    // An item of a vertical scene may show a private vertical scene, which no name lookup finds.
    if (!source && vex_is_vertical_scene(scene))
        source = vex::vertical::private_vertical_scene_named(rir_data_get_string(record, "name"));
    if (!source) {
        blog(LOG_WARNING, "Scene '%s': the item '%s' has no source and was skipped", rir_source_get_name(scene->source),
             rir_data_get_string(record, "name"));
        return;
    }
    // Transitions are saved apart from the sources, so an item shown on one would be lost at the
    // next load: such an item is refused here, and the collection saves as it loaded.
    if (rir_source_get_type(source) == RIR_SOURCE_TYPE_TRANSITION) {
        blog(LOG_WARNING, "Scene '%s': the item '%s' names a transition and was skipped",
             rir_source_get_name(scene->source), rir_data_get_string(record, "name"));
        rir_source_release(source);
        return;
    }
    rir_sceneitem_t *item = rir_scene_add(scene, source);
    rir_source_release(source);
    if (!item)
        return;
    {
        std::lock_guard lock(scene->mutex);
        if (rir_data_has_user_value(record, "id")) {
            rir_sceneitem_set_id(item, rir_data_get_int(record, "id"));
            vex::hotkey::item_id_changed(item);
        }
        item->locked = rir_data_get_bool(record, "locked");
        item->pos = read_vec2(record, "pos", {0, 0});
        item->scale = read_vec2(record, "scale", {1, 1});
        item->rot = saved_float(rir_data_get_double(record, "rot"));
        item->align = rir_data_has_user_value(record, "align") ? uint32_t(rir_data_get_int(record, "align"))
                                                               : (RIR_ALIGN_TOP | RIR_ALIGN_LEFT);
        const long long bounds_type = rir_data_get_int(record, "bounds_type");
        item->bounds_type =
            bounds_type >= 0 && bounds_type <= RIR_BOUNDS_MAX_ONLY ? rir_bounds_type(bounds_type) : RIR_BOUNDS_NONE;
        item->bounds_align = uint32_t(rir_data_get_int(record, "bounds_align"));
        item->bounds = read_vec2(record, "bounds", {0, 0});
        item->crop_to_bounds = rir_data_get_bool(record, "crop_to_bounds");
        item->crop = {std::max(0, int(rir_data_get_int(record, "crop_left"))),
                      std::max(0, int(rir_data_get_int(record, "crop_top"))),
                      std::max(0, int(rir_data_get_int(record, "crop_right"))),
                      std::max(0, int(rir_data_get_int(record, "crop_bottom")))};
        item->scale_filter = rir_scale_type(rir_data_get_int(record, "scale_filter"));
        item->blend_method = rir_blending_method(rir_data_get_int(record, "blend_method"));
        const long long blend = rir_data_get_int(record, "blend_type");
        item->blend_type = blend >= 0 && blend <= RIR_BLEND_DARKEN ? rir_blending_type(blend) : RIR_BLEND_NORMAL;
        item->group_item_backup = rir_data_get_bool(record, "group_item_backup");
        if (rir_data_t *priv = rir_data_get_obj(record, "private_settings")) {
            rir_data_apply(item->private_settings, priv);
            rir_data_release(priv);
        }
        update_item_transform(item);
    }
    if (rir_data_has_user_value(record, "visible"))
        rir_sceneitem_set_visible(item, rir_data_get_bool(record, "visible"));
}

} // namespace

void scene_load(void *data, rir_data_t *settings)
{
    auto *scene = static_cast<rir_scene *>(data);
    // Loading replaces what the scene held.
    std::vector<rir_sceneitem_t *> old;
    {
        std::lock_guard lock(scene->mutex);
        old = scene->items;
        for (rir_sceneitem_t *item : old)
            rir_sceneitem_addref(item);
    }
    // A removed group item takes its group with it; the groups the loaded items show again stay,
    // and only those left out go once the items are in.
    std::vector<rir_source_t *> groups;
    for (rir_sceneitem_t *item : old) {
        rir_scene *group = rir_group_from_source(item->source);
        if (!group)
            continue;
        std::lock_guard lock(scene->mutex);
        if (group->group_item == item) {
            group->group_item = nullptr;
            rir_source_addref(group->source);
            groups.push_back(group->source);
        }
    }
    for (rir_sceneitem_t *item : old) {
        rir_sceneitem_remove(item);
        rir_sceneitem_release(item);
    }
    if (scene->is_group && rir_data_get_bool(settings, "custom_size")) {
        std::lock_guard lock(scene->mutex);
        scene->custom_size = true;
        scene->cx = uint32_t(std::max(0LL, rir_data_get_int(settings, "cx")));
        scene->cy = uint32_t(std::max(0LL, rir_data_get_int(settings, "cy")));
    }
    // A group's box is taken once all its children are in: taken child by child, each move of the
    // children would undo what those before them needed.
    if (scene->is_group) {
        std::lock_guard lock(scene->mutex);
        scene->resizing = true;
    }
    if (rir_data_array_t *items = rir_data_get_array(settings, "items")) {
        for (size_t i = 0, n = rir_data_array_count(items); i < n; ++i) {
            rir_data_t *record = rir_data_array_item(items, i);
            load_item(scene, record);
            rir_data_release(record);
        }
        rir_data_array_release(items);
    }
    for (rir_source_t *group : groups) {
        bool shown = false;
        {
            std::lock_guard lock(scene->mutex);
            shown = group->scene->group_item != nullptr;
        }
        if (!shown)
            rir_source_remove(group);
        rir_source_release(group);
    }
    if (scene->is_group) {
        {
            std::lock_guard lock(scene->mutex);
            scene->resizing = false;
        }
        update_group_size(scene);
    }
    {
        std::lock_guard lock(scene->mutex);
        if (rir_data_has_user_value(settings, "id_counter"))
            scene->id_counter = std::max<int64_t>(scene->id_counter, rir_data_get_int(settings, "id_counter"));
        if (scene->is_group && !scene->custom_size) {
            // Saved children are already relative to the group's box.
            uint32_t cx = uint32_t(std::max(0LL, rir_data_get_int(settings, "cx")));
            uint32_t cy = uint32_t(std::max(0LL, rir_data_get_int(settings, "cy")));
            if (cx && cy) {
                scene->cx = cx;
                scene->cy = cy;
            }
        }
    }
    {
        calldata_t cd;
        calldata_init(&cd);
        calldata_set_ptr(&cd, "scene", scene);
        signal_handler_signal(scene->source->signals, "refresh", &cd);
        calldata_free(&cd);
    }
}

} // namespace vex::core
