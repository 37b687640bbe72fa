// Item records inside a scene's "items": writing them and loading what the scene's own load leaves out.
#include "save/save-internal.h"

#include "hotkey/hotkey-internal.h"

#include "scene/scene-internal.h"
#include "vertical/vertical-internal.h"

#include "rir/base.h"
#include "rir/rir-vertical.h"

#include <algorithm>

namespace {

void set_vec2(rir_data_t *data, const char *name, vec2 v)
{
    rir_data_t *obj = rir_data_create();
    rir_data_set_double(obj, "x", v.x);
    rir_data_set_double(obj, "y", v.y);
    rir_data_set_obj(data, name, obj);
    rir_data_release(obj);
}

bool has_transition(rir_sceneitem_t *item, bool show)
{
    std::lock_guard lock(vex::core::scene_mutex());
    return show ? item->show_transition || item->show_record : item->hide_transition || item->hide_record;
}

rir_source_t *record_source(rir_data_t *record)
{
    const char *uuid = rir_data_get_string(record, "source_uuid");
    if (*uuid)
        if (rir_source_t *s = rir_get_source_by_uuid(uuid))
            return s;
    const char *name = rir_data_get_string(record, "name");
    if (rir_source_t *s = rir_get_source_by_name(name))
        return s;
    return vex::vertical::private_vertical_scene_named(name);
}

} // namespace

namespace vex::save {

rir_scene_t *scene_of(rir_source_t *source)
{
    if (!source)
        return nullptr;
    if (rir_scene_t *scene = rir_scene_from_source(source))
        return scene;
    return rir_group_from_source(source);
}

std::vector<rir_sceneitem_t *> scene_items(rir_scene_t *scene)
{
    std::vector<rir_sceneitem_t *> items;
    if (!scene)
        return items;
    std::lock_guard lock(scene->mutex);
    items = scene->items;
    for (rir_sceneitem_t *item : items)
        rir_sceneitem_addref(item);
    return items;
}

void save_scene_settings(rir_scene_t *scene, rir_data_t *settings)
{
    rir_data_array_t *array = rir_data_array_create();
    for (rir_sceneitem_t *item : scene_items(scene)) {
        rir_data_t *record = rir_data_create();
        vex_scene_save_item(record, item);
        rir_data_array_push_back(array, record);
        rir_data_release(record);
        rir_sceneitem_release(item);
    }
    rir_data_set_array(settings, "items", array);
    rir_data_array_release(array);

    std::lock_guard lock(scene->mutex);
    rir_data_set_int(settings, "id_counter", scene->id_counter);
    rir_data_set_bool(settings, "custom_size", scene->custom_size);
    if (scene->is_group) {
        rir_data_set_int(settings, "cx", scene->cx);
        rir_data_set_int(settings, "cy", scene->cy);
    }
}

void load_item_extras(rir_scene_t *scene, rir_data_t *settings)
{
    rir_data_array_t *records = rir_data_get_array(settings, "items");
    if (!records)
        return;
    std::vector<rir_sceneitem_t *> items = scene_items(scene);
    size_t next = 0;
    for (size_t i = 0, n = rir_data_array_count(records); i < n; ++i) {
        rir_data_t *record = rir_data_array_item(records, i);
        rir_source_t *source = record_source(record);
        // Records whose source is missing were skipped by the scene; the others follow in order.
        rir_sceneitem_t *item = nullptr;
        if (source && next < items.size() && items[next]->source == source)
            item = items[next++];
        if (item) {
            for (bool show : {true, false}) {
                const char *key = show ? "show_transition" : "hide_transition";
                if (rir_data_t *tr = rir_data_get_obj(record, key)) {
                    rir_sceneitem_transition_load(item, tr, show);
                    std::lock_guard lock(scene->mutex);
                    (show ? item->show_record : item->hide_record) = true;
                    rir_data_release(tr);
                }
            }
        }
        rir_source_release(source);
        rir_data_release(record);
    }
    for (rir_sceneitem_t *item : items)
        rir_sceneitem_release(item);
    rir_data_array_release(records);
}

} // namespace vex::save

extern "C" void vex_scene_save_item(rir_data_t *data, rir_sceneitem_t *item)
{
    if (!data || !item)
        return;
    rir_source_t *source = item->source;
    rir_data_set_string(data, "name", rir_source_get_name(source));
    rir_data_set_string(data, "source_uuid", rir_source_get_uuid(source));
    {
        std::lock_guard lock(vex::core::scene_mutex());
        rir_data_set_int(data, "id", item->id);
        rir_data_set_bool(data, "visible", item->visible);
        rir_data_set_bool(data, "locked", item->locked);
        set_vec2(data, "pos", item->pos);
        set_vec2(data, "scale", item->scale);
        rir_data_set_double(data, "rot", item->rot);
        rir_data_set_int(data, "align", item->align);
        rir_data_set_int(data, "bounds_type", item->bounds_type);
        rir_data_set_int(data, "bounds_align", item->bounds_align);
        set_vec2(data, "bounds", item->bounds);
        rir_data_set_bool(data, "crop_to_bounds", item->crop_to_bounds);
        rir_data_set_int(data, "crop_left", item->crop.left);
        rir_data_set_int(data, "crop_top", item->crop.top);
        rir_data_set_int(data, "crop_right", item->crop.right);
        rir_data_set_int(data, "crop_bottom", item->crop.bottom);
        rir_data_set_int(data, "scale_filter", item->scale_filter);
        rir_data_set_int(data, "blend_method", item->blend_method);
        rir_data_set_int(data, "blend_type", item->blend_type);
        rir_data_set_bool(data, "group_item_backup", item->group_item_backup);
    }
    for (bool show : {true, false}) {
        if (!has_transition(item, show))
            continue;
        rir_data_t *tr = rir_sceneitem_transition_save(item, show);
        rir_data_set_obj(data, show ? "show_transition" : "hide_transition", tr);
        rir_data_release(tr);
    }
    rir_data_t *priv = rir_data_create();
    rir_data_apply(priv, item->private_settings);
    rir_data_set_obj(data, "private_settings", priv);
    rir_data_release(priv);
}

namespace vex::save {

void save_vertical_items(rir_scene_t *scene, rir_data_t *settings)
{
    rir_scene_t *vertical = vex::vertical::bound_vertical(scene->source);
    if (!vertical)
        return;
    rir_data_array_t *array = rir_data_array_create();
    for (rir_sceneitem_t *item : scene_items(vertical)) {
        rir_data_t *record = rir_data_create();
        vex_scene_save_item(record, item);
        rir_data_array_push_back(array, record);
        rir_data_release(record);
        rir_sceneitem_release(item);
    }
    rir_data_set_array(settings, "vertical_items", array);
    rir_data_array_release(array);
    rir_source_release(vertical->source);
}

void load_vertical_items(rir_scene_t *scene, rir_data_t *settings)
{
    if (!scene)
        return;
    rir_data_array_t *records = rir_data_get_array(settings, "vertical_items");
    if (!records)
        return;
    if (rir_scene_t *bound = vex::vertical::bound_vertical(scene->source)) {
        // The vertical scene's own record already gave the items.
        rir_source_release(bound->source);
        rir_data_array_release(records);
        return;
    }
    std::string name = std::string(rir_source_get_name(scene->source)) + "_vertical";
    rir_scene_t *vertical = vex_create_vertical_scene(name.c_str());
    vex_bind_vertical_scene(scene, vertical);
    std::vector<rir_sceneitem_t *> horizontal = scene_items(scene);
    for (size_t i = 0, n = rir_data_array_count(records); i < n; ++i) {
        rir_data_t *record = rir_data_array_item(records, i);
        rir_source_t *source = record_source(record);
        if (!source) {
            blog(LOG_WARNING, "Scene '%s': the vertical item '%s' has no source and was skipped",
                 rir_source_get_name(scene->source), rir_data_get_string(record, "name"));
            rir_data_release(record);
            continue;
        }
        rir_data_t *priv = rir_data_get_obj(record, "private_settings");
        const std::string uuid = priv ? rir_data_get_string(priv, "uuid") : "";
        rir_data_release(priv);
        rir_sceneitem_t *twin = nullptr;
        for (rir_sceneitem_t *item : horizontal) {
            std::lock_guard lock(scene->mutex);
            if (!twin && !uuid.empty() && uuid == rir_data_get_string(item->private_settings, "uuid"))
                twin = item;
        }
        rir_sceneitem_t *item = vex_scene_load_item(vertical, record, source, twin);
        if (item && rir_data_has_user_value(record, "id")) {
            const int64_t id = rir_data_get_int(record, "id");
            rir_sceneitem_set_id(item, id);
            vex::hotkey::item_id_changed(item);
            std::lock_guard lock(scene->mutex);
            scene->id_counter = std::max(scene->id_counter, id);
        }
        rir_source_release(source);
        rir_data_release(record);
    }
    for (rir_sceneitem_t *item : horizontal)
        rir_sceneitem_release(item);
    rir_data_array_release(records);
    rir_scene_release(vertical);
}

} // namespace vex::save
