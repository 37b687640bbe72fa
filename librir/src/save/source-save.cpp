// Source records: writing sources, scenes and filters, and loading whole collections of records.
#include "save/save-internal.h"

#include "scene/scene-internal.h"
#include "source/source-internal.h"
#include "vertical/vertical-internal.h"

#include "rir/base.h"
#include "rir/platform.h"
#include "rir/rir-hotkey.h"
#include "rir/rir-vertical.h"

#include <cstring>
#include <string>

namespace {

// Matches by type id, so "group" counts as a scene kind whatever value the type's info carries.
// is_saved relies on this to let groups through.
bool is_scene_kind(rir_source_t *source)
{
    return source->id == "scene" || source->id == "group";
}

// Sources a collection file holds: public inputs, scenes and groups that are not removed.
bool is_saved(rir_source_t *source)
{
    // A filter is left out here because save_record nests it in the "filters" array of the source
    // it belongs to; listing it too would write it twice.
    if (source->is_private || source->removed.load() || source->filter_parent)
        return false;
    const rir_source_type type = source->type->info.type;
    return type == RIR_SOURCE_TYPE_INPUT || type == RIR_SOURCE_TYPE_SCENE || is_scene_kind(source);
}

// A private vertical scene bound to a horizontal one is saved by the full save only.
bool is_private_vertical_scene(rir_source_t *source)
{
    // Tests the id directly instead of calling is_scene_kind, so a private group never passes.
    if (!source->is_private || source->removed.load() || source->id != "scene")
        return false;
    // private_settings is read under the source's mutex, the same lock save_record holds when it
    // copies that object.
    std::lock_guard lock(source->mutex);
    return source->private_settings && rir_data_get_bool(source->private_settings, "vertical_scene");
}

// Gathers references first, so that callers do their slow work after the enumeration has ended.
// The caller must release every entry. A source that yields no reference is skipped.
std::vector<rir_source_t *> all_sources()
{
    std::vector<rir_source_t *> list;
    rir_enum_all_sources(
        [](void *param, rir_source_t *source) {
            if (rir_source_t *ref = rir_source_get_ref(source))
                static_cast<std::vector<rir_source_t *> *>(param)->push_back(ref);
            return true;
        },
        &list);
    return list;
}

// Gives the caller a new object to release, empty when `data` is null. Working on a copy lets
// save_record add and erase keys without touching the live settings.
rir_data_t *copy_of(rir_data_t *data)
{
    rir_data_t *copy = rir_data_create();
    if (data)
        rir_data_apply(copy, data);
    return copy;
}

// The callback can veto a source but not add one: it is asked just about sources that already
// passed the tests here. A null callback accepts them all. The caller releases the array.
rir_data_array_t *save_list(bool with_vertical, rir_save_source_filter_cb cb, void *data)
{
    rir_data_array_t *array = rir_data_array_create();
    for (rir_source_t *source : all_sources()) {
        bool wanted = is_saved(source) || (with_vertical && is_private_vertical_scene(source));
        if (wanted && cb && !cb(data, source))
            wanted = false;
        if (wanted) {
            rir_data_t *record = vex::save::save_record(source, with_vertical);
            rir_data_array_push_back(array, record);
            rir_data_release(record);
        }
        // Gives back the reference from all_sources, for sources that were not wanted as well.
        rir_source_release(source);
    }
    return array;
}

} // namespace

namespace vex::save {

// Builds a new record the caller releases, and calls itself for the filters. `source` must not be
// null; the exported functions test that before they call.
rir_data_t *save_record(rir_source_t *source, bool with_vertical)
{
    // Must run before the settings are copied below, so that what the type writes into them now
    // still reaches the record. It runs without the source's mutex held.
    if (source->type->info.save && source->context)
        source->type->info.save(source->context, source->settings);

    rir_data_t *record = rir_data_create();
    rir_data_t *settings;
    rir_data_t *priv;
    {
        // One lock covers the names, ids and both settings copies, so the record can't mix values
        // from before and after a change made under this mutex. Everything slower happens after
        // the lock is gone.
        std::lock_guard lock(source->mutex);
        rir_data_set_string(record, "id", source->unversioned_id.c_str());
        rir_data_set_string(record, "versioned_id", source->id.c_str());
        rir_data_set_string(record, "name", source->name.c_str());
        rir_data_set_string(record, "uuid", source->uuid.c_str());
        settings = copy_of(source->settings);
        priv = copy_of(source->private_settings);
    }
    if (rir_scene_t *scene = scene_of(source)) {
        save_scene_settings(scene, settings);
        // The copied settings may still hold a list from the record the scene was loaded from.
        // Erasing it first means the key is present just when it is freshly written below.
        rir_data_erase(settings, "vertical_items");
        if (with_vertical && !vex_is_vertical_scene(scene))
            vex::save::save_vertical_items(scene, settings);
    }
    // Attached after the scene keys are in place. The record holds its own reference, so both
    // local ones are dropped right away.
    rir_data_set_obj(record, "settings", settings);
    rir_data_set_obj(record, "private_settings", priv);
    rir_data_release(settings);
    rir_data_release(priv);

    // From here on the values are atomics read one at a time without the mutex, so two of them may
    // come from different moments.
    rir_data_set_double(record, "volume", source->volume.load());
    rir_data_set_double(record, "balance", source->balance.load());
    rir_data_set_int(record, "sync", source->sync_offset.load());
    rir_data_set_int(record, "mixers", source->mixers.load());
    rir_data_set_bool(record, "muted", source->muted.load());
    rir_data_set_bool(record, "enabled", source->enabled.load());
    // The placeholder mark belongs to this run, not to the file.
    rir_data_set_int(record, "flags", source->flags.load() & ~uint32_t(RIR_SOURCE_FLAG_UNREGISTERED_TYPE));
    rir_data_set_int(record, "monitoring_type", source->monitoring.load());
    rir_data_set_bool(record, "push-to-mute", source->push_to_mute.load());
    rir_data_set_int(record, "push-to-mute-delay", int64_t(source->push_to_mute_delay.load()));
    rir_data_set_bool(record, "push-to-talk", source->push_to_talk.load());
    rir_data_set_int(record, "push-to-talk-delay", int64_t(source->push_to_talk_delay.load()));
    rir_data_set_int(record, "deinterlace_mode", source->deinterlace_mode.load());
    rir_data_set_int(record, "deinterlace_field_order", source->deinterlace_order.load());

    rir_data_t *hotkeys = save_source_hotkeys(source);
    rir_data_set_obj(record, "hotkeys", hotkeys);
    rir_data_release(hotkeys);

    std::vector<rir_source_t *> filters;
    {
        // Copies the list and takes references under the lock, then writes the records outside it.
        // A filter removed in the meantime stays alive until its record is done, and no filter is
        // saved while its owner's mutex is held.
        std::lock_guard lock(source->mutex);
        filters = source->filters;
        for (rir_source_t *f : filters)
            rir_source_addref(f);
    }
    rir_data_array_t *array = rir_data_array_create();
    for (rir_source_t *filter : filters) {
        // A filter gets a full record of its own, filters included. The array keeps the order of
        // source->filters.
        rir_data_t *filter_record = save_record(filter, with_vertical);
        rir_data_array_push_back(array, filter_record);
        rir_data_release(filter_record);
        rir_source_release(filter);
    }
    rir_data_set_array(record, "filters", array);
    rir_data_array_release(array);
    return record;
}

} // namespace vex::save

extern "C" {

// Leaves "vertical_items" out; vex_save_source_smart with its flag set writes them. Null in gives
// null out.
rir_data_t *rir_save_source(rir_source_t *source)
{
    return source ? vex::save::save_record(source, false) : nullptr;
}

rir_data_array_t *rir_save_sources(void)
{
    return save_list(false, nullptr, nullptr);
}

rir_data_array_t *rir_save_sources_filtered(rir_save_source_filter_cb cb, void *data)
{
    return save_list(false, cb, data);
}

// Unlike the other two list functions, this also lists private vertical scenes and writes
// "vertical_items" into horizontal ones.
rir_data_array_t *vex_save_sources_filtered_all(rir_save_source_filter_cb cb, void *data)
{
    return save_list(true, cb, data);
}

rir_data_t *vex_save_source_smart(rir_source_t *source, bool flag)
{
    // flag: also write the vertical content of a dual-output scene.
    return source ? vex::save::save_record(source, flag) : nullptr;
}

// Covers everything all_sources yields, without the is_saved test.
void rir_reset_source_uuids(void)
{
    for (rir_source_t *source : all_sources()) {
        char *uuid = os_generate_uuid();
        vex::core::set_source_uuid(source, uuid ? uuid : "");
        bfree(uuid);
        rir_source_release(source);
    }
}

void rir_load_sources(rir_data_array_t *array, rir_load_source_cb cb, void *private_data)
{
    // The callback passed on takes one data pointer, so the caller's callback and its data travel
    // together in this struct. It may live on the stack because vex_load_sources makes its calls
    // before it returns.
    struct Stock
    {
        rir_load_source_cb cb;
        void *data;
    } stock{cb, private_data};
    vex_load_sources(
        array, nullptr, nullptr,
        [](void *data, rir_source_t *source) {
            auto *s = static_cast<Stock *>(data);
            if (s->cb)
                s->cb(s->data, source);
            // vex_load_sources ignores this result, so loading can't be stopped from the callback.
            return true;
        },
        &stock);
}

// Works in passes over the whole collection, since a later pass needs what the earlier ones built
// for all records: create, bind, load items, add vertical items, load hotkeys, report. A null
// array ends it without a callback.
void vex_load_sources(rir_data_array_t *array, vex_load_source_collect_cb collect, void *collect_data,
                      vex_load_source_cb cb, void *cb_data)
{
    if (!array)
        return;
    // Create every source first: scenes find their items' sources by uuid or name.
    std::vector<std::pair<rir_source_t *, rir_data_t *>> loaded;
    for (size_t i = 0, n = rir_data_array_count(array); i < n; ++i) {
        rir_data_t *record = rir_data_array_item(array, i);
        // A vertical scene is the private twin of a horizontal scene.
        rir_data_t *priv = rir_data_get_obj(record, "private_settings");
        const bool vertical = priv && rir_data_get_bool(priv, "vertical_scene");
        rir_data_release(priv);
        // A vertical twin comes back as a private source, which is what is_private_vertical_scene
        // looks for at the next full save.
        rir_source_t *source = vertical ? rir_load_private_source(record) : rir_load_source(record);
        // A record that yields no source is dropped and the others still load; neither callback
        // hears of it.
        if (!source) {
            rir_data_release(record);
            continue;
        }
        // A placeholder keeps the type id its record names.
        if (source->placeholder && *rir_data_get_string(record, "id"))
            source->unversioned_id = rir_data_get_string(record, "id");
        // Holds one reference to the source and one to its record until the last loop.
        loaded.emplace_back(source, record);
        // `collect` sees a source that exists but has no items or hotkeys loaded yet; `cb` runs
        // after all passes.
        if (collect)
            collect(collect_data, source);
    }
    // Vertical scenes join the horizontal scenes they name.
    for (auto &[source, record] : loaded)
        if (source->is_private && source->id == "scene")
            vex::vertical::bind_loaded(source);
    // Groups first, so that a scene's group items find their size.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto &[source, record] : loaded) {
            // Pass 0 takes the groups and pass 1 the rest, so each source is loaded once.
            if (rir_source_is_group(source) != (pass == 0))
                continue;
            // Has to come before load_item_extras, which fills in items that this call creates.
            rir_source_load2(source);
            if (rir_scene_t *scene = vex::save::scene_of(source)) {
                rir_data_t *settings = rir_data_get_obj(record, "settings");
                vex::save::load_item_extras(scene, settings);
                rir_data_release(settings);
            }
        }
    }
    // A scene record that carries its vertical items but has no vertical scene of its own gets one.
    for (auto &[source, record] : loaded) {
        // Passes horizontal scenes only. Private scenes are the vertical ones, and groups have
        // another id.
        if (source->is_private || source->id != "scene")
            continue;
        rir_data_t *settings = rir_data_get_obj(record, "settings");
        vex::save::load_vertical_items(vex::save::scene_of(source), settings);
        rir_data_release(settings);
    }
    for (auto &[source, record] : loaded) {
        rir_data_t *hotkeys = rir_data_get_obj(record, "hotkeys");
        vex::save::load_source_hotkeys(source, hotkeys);
        rir_data_release(hotkeys);
    }
    for (auto &[source, record] : loaded) {
        if (cb)
            cb(cb_data, source);
        // The callback's source is borrowed: this drops the loader's reference, so a callback that
        // keeps the pointer must take its own.
        rir_source_release(source);
        rir_data_release(record);
    }
}

} // extern "C"
