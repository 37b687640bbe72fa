/*
 * Turns the live scene collection into a rir_data object and a JSON file, and turns such a file
 * back into sources and a VEXCollectionState. Saving runs vex_collection_build and then
 * vex_collection_write; loading runs vex_collection_read and then vex_collection_apply, which
 * leaves a reference to the loaded sources in the caller's held list. Keys that the state has no
 * field for travel in state.kept from one load to the next build. When a file has a dualOutput
 * object, loading reads that copy instead of the outer one. vex_collection_clear_sources takes the
 * old sources down, and vex_collection_remaining_sources names what is still there.
 */
#include "collection-file.h"
#include "collection-load.h"

#include <rir/base.h>
#include <rir/rir-scene.h>
#include <rir/rir-transition.h>

#include <rir/rir-source-info.h>
#include <rir/rir-vertical.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

// Indexed by output channel minus one, so channel 1 is DesktopAudioDevice1 and channel 3 is
// AuxAudioDevice1. Saving and loading share the table, and the strings are keys in the file: a
// renamed or reordered entry no longer matches the devices in files already written.
const char *const vexGlobalAudioDeviceKeys[6] = {"DesktopAudioDevice1", "DesktopAudioDevice2", "AuxAudioDevice1",
                                                 "AuxAudioDevice2",     "AuxAudioDevice3",     "AuxAudioDevice4"};

namespace {

// The parameter of keep_source. One filter serves two passes, with groups switched over in
// between.
struct SaveFilter
{
    // Counted references, taken and released by the function that owns the filter. They must stay
    // held until both passes are done, since they are compared by pointer.
    std::vector<rir_source_t *> globalAudio;
    // False selects the ordinary sources, true selects groups and nothing else.
    bool groups = false;
};

bool is_global_audio(const SaveFilter &filter, rir_source_t *source)
{
    for (rir_source_t *audio : filter.globalAudio)
        if (audio == source)
            return true;
    return false;
}

// Decides whether a source goes into the array being written. As the two settings of groups
// exclude each other, a source ends up in "sources" or in "groups" but not in both, and a global
// audio device stays out of "sources" because it has a key of its own.
bool keep_source(void *param, rir_source_t *source)
{
    auto *filter = static_cast<SaveFilter *>(param);
    if (filter->groups)
        return rir_source_is_group(source);
    return !rir_source_is_group(source) && !is_global_audio(*filter, source);
}

// Stores a pair as an object, so 1920 by 1080 becomes {"x": 1920, "y": 1080}; read_size is the
// counterpart.
void set_size(rir_data_t *data, const char *key, const std::pair<uint32_t, uint32_t> &size)
{
    rir_data_t *obj = rir_data_create();
    rir_data_set_int(obj, "x", size.first);
    rir_data_set_int(obj, "y", size.second);
    rir_data_set_obj(data, key, obj);
    rir_data_release(obj);
}

bool file_exists(const std::string &path)
{
    // With an error_code, exists returns false on a failed lookup instead of throwing, so such a
    // path counts as absent.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The keys carried over unchanged from a loaded file. The list governs only what is kept at load:
// vex_collection_build writes them back by name, so a key added here alone is lost at the next
// save.
const char *const keptKeys[] = {"transitions",
                                "mixer_order",
                                "sceneitemMaps",
                                "chatTemplate",
                                "virtual-camera",
                                "vertical_preview_locked",
                                "vertical_scaling_enabled",
                                "vertical_scaling_level",
                                "vertical_scaling_off_x",
                                "vertical_scaling_off_y"};

// Copies one key with its type intact. A key that is absent, or that has only a default value, is
// not created in the target, so the target can still tell "not set" from zero or false.
void copyKept(rir_data_t *from, rir_data_t *to, const char *key)
{
    rir_data_item_t *item = rir_data_item_byname(from, key);
    if (!item)
        return;
    if (!rir_data_item_has_user_value(item)) {
        rir_data_item_release(&item);
        return;
    }
    switch (rir_data_item_gettype(item)) {
    case RIR_DATA_STRING:
        rir_data_set_string(to, key, rir_data_item_get_string(item));
        break;
    // Integers and doubles are kept apart, so that a whole number is not written back as a
    // floating-point one.
    case RIR_DATA_NUMBER:
        if (rir_data_item_numtype(item) == RIR_DATA_NUM_INT)
            rir_data_set_int(to, key, rir_data_item_get_int(item));
        else
            rir_data_set_double(to, key, rir_data_item_get_double(item));
        break;
    case RIR_DATA_BOOLEAN:
        rir_data_set_bool(to, key, rir_data_item_get_bool(item));
        break;
    case RIR_DATA_OBJECT:
        // The getter hands out a reference of its own, which is released once the target has the
        // object; the array case works the same way.
        if (rir_data_t *obj = rir_data_item_get_obj(item)) {
            rir_data_set_obj(to, key, obj);
            rir_data_release(obj);
        }
        break;
    case RIR_DATA_ARRAY:
        if (rir_data_array_t *array = rir_data_item_get_array(item)) {
            rir_data_set_array(to, key, array);
            rir_data_array_release(array);
        }
        break;
    default:
        break;
    }
    rir_data_item_release(&item);
}

} // namespace

// Takes over the caller's reference, which must not be released again afterwards. The check in the
// deleter covers a holder made from null.
VEXDataRef vex_data_ref(rir_data_t *data)
{
    return VEXDataRef(data, [](rir_data_t *d) {
        if (d)
            rir_data_release(d);
    });
}

// Returns a new array that the caller releases.
rir_data_array_t *vex_collection_save_projectors(const std::vector<SavedProjectorInfo> &projectors)
{
    rir_data_array_t *array = rir_data_array_create();
    for (const SavedProjectorInfo &info : projectors) {
        rir_data_t *record = rir_data_create();
        // Types 0 and 1 are the ones saved with a name; records of other types have no "name" key
        // and load with an empty name.
        if (info.type < 2)
            rir_data_set_string(record, "name", info.name.c_str());
        rir_data_set_int(record, "monitor", info.monitor);
        rir_data_set_int(record, "type", info.type);
        rir_data_set_string(record, "geometry", info.geometry.c_str());
        // The value matters only together with the override, so it is left out otherwise and then
        // reads back as false.
        if (info.alwaysOnTopOverridden)
            rir_data_set_bool(record, "alwaysOnTop", info.alwaysOnTop);
        rir_data_set_bool(record, "alwaysOnTopOverridden", info.alwaysOnTopOverridden);
        rir_data_array_push_back(array, record);
        rir_data_release(record);
    }
    return array;
}

// Accepts null and returns an empty list for it, which is the case of a file without
// "saved_projectors". Missing strings become empty ones, missing numbers 0.
std::vector<SavedProjectorInfo> vex_collection_load_projectors(rir_data_array_t *array)
{
    std::vector<SavedProjectorInfo> list;
    for (size_t i = 0; array && i < rir_data_array_count(array); ++i) {
        rir_data_t *record = rir_data_array_item(array, i);
        SavedProjectorInfo info;
        info.monitor = int(rir_data_get_int(record, "monitor"));
        info.type = int(rir_data_get_int(record, "type"));
        const char *geometry = rir_data_get_string(record, "geometry");
        info.geometry = geometry ? geometry : "";
        const char *name = rir_data_get_string(record, "name");
        info.name = name ? name : "";
        info.alwaysOnTop = rir_data_get_bool(record, "alwaysOnTop");
        info.alwaysOnTopOverridden = rir_data_get_bool(record, "alwaysOnTopOverridden");
        list.push_back(info);
        rir_data_release(record);
    }
    return list;
}

// Gathers the running sources and the given state into one object, which the caller releases.
// moduleData and recentColors may be null, and their keys are then left out.
rir_data_t *vex_collection_build(const VEXCollectionState &state, rir_data_t *moduleData, rir_data_t *recentColors,
                                 bool dualOutput)
{
    rir_data_t *data = rir_data_create();
    SaveFilter filter;

    for (uint32_t channel = 1; channel <= 6; ++channel) {
        rir_source_t *source = rir_get_output_source(channel);
        // An empty channel writes no key, and load_audio_device in turn skips a key that is
        // missing.
        if (!source)
            continue;
        // The reference from rir_get_output_source is kept here rather than released; the loop at
        // the end of the function gives it back.
        filter.globalAudio.push_back(source);
        rir_data_t *saved = rir_save_source(source);
        rir_data_set_obj(data, vexGlobalAudioDeviceKeys[channel - 1], saved);
        rir_data_release(saved);
    }

    // Has to follow the channel loop: with globalAudio still unfilled, the audio devices would be
    // written a second time among the sources.
    rir_data_array_t *sources = rir_save_sources_filtered(keep_source, &filter);
    filter.groups = true;
    rir_data_array_t *groups = rir_save_sources_filtered(keep_source, &filter);

    rir_data_array_t *order = rir_data_array_create();
    // The order is an array of objects with a single "name", the form that vex_collection_apply
    // reads.
    for (const std::string &name : state.sceneOrder) {
        rir_data_t *entry = rir_data_create();
        rir_data_set_string(entry, "name", name.c_str());
        rir_data_array_push_back(order, entry);
        rir_data_release(entry);
    }

    // The transition on output channel 0, "" when there is none there.
    std::string transition;
    // Channel 0 can hold something other than a transition, so the type is checked before its name
    // is taken.
    if (rir_source_t *active = rir_get_output_source(0)) {
        if (rir_source_get_type(active) == RIR_SOURCE_TYPE_TRANSITION && rir_source_get_name(active))
            transition = rir_source_get_name(active);
        rir_source_release(active);
    }

    // One empty array stands in for a missing "transitions", "mixer_order", "sceneitemMaps" or
    // inner "chatTemplate", so these keys are present in the result even without kept data. It is
    // released only at the end, after its last use.
    rir_data_array_t *empty = rir_data_array_create();
    rir_data_set_string(data, "current_scene", state.currentScene.c_str());
    // Without a separate program scene the current scene is written for both, so with current
    // scene "A" and an empty program scene both keys read "A".
    rir_data_set_string(data, "current_program_scene",
                        (state.programScene.empty() ? state.currentScene : state.programScene).c_str());
    rir_data_set_array(data, "scene_order", order);
    rir_data_set_string(data, "name", state.name.c_str());
    rir_data_set_array(data, "sources", sources);
    rir_data_set_array(data, "groups", groups);
    rir_data_array_t *transitions = state.kept ? rir_data_get_array(state.kept.get(), "transitions") : nullptr;
    rir_data_set_array(data, "transitions", transitions ? transitions : empty);
    if (transitions)
        rir_data_array_release(transitions);
    rir_data_array_t *projectors = vex_collection_save_projectors(state.savedProjectors);
    rir_data_set_array(data, "saved_projectors", projectors);
    rir_data_array_release(projectors);
    if (recentColors)
        rir_data_set_obj(data, "source_recent_color_config", recentColors);
    rir_data_set_string(data, "current_transition", transition.c_str());
    rir_data_set_int(data, "transition_duration", state.transitionDuration);
    rir_data_array_t *mixerOrder = state.kept ? rir_data_get_array(state.kept.get(), "mixer_order") : nullptr;
    rir_data_set_array(data, "mixer_order", mixerOrder ? mixerOrder : empty);
    if (mixerOrder)
        rir_data_array_release(mixerOrder);
    rir_data_set_bool(data, "preview_locked", state.previewLocked);
    rir_data_set_bool(data, "scaling_enabled", state.scalingEnabled);
    rir_data_set_int(data, "scaling_level", state.scalingLevel);
    rir_data_set_double(data, "scaling_off_x", double(state.scalingOffX));
    rir_data_set_double(data, "scaling_off_y", double(state.scalingOffY));
    // Unlike the array keys, these get no substitute: one that was not in the loaded file stays
    // out of the saved one.
    if (state.kept) {
        for (const char *key : {"vertical_preview_locked", "vertical_scaling_enabled", "vertical_scaling_level",
                                "vertical_scaling_off_x", "vertical_scaling_off_y", "virtual-camera"})
            copyKept(state.kept.get(), data, key);
    }
    if (moduleData)
        rir_data_set_obj(data, "modules", moduleData);
    if (state.lastOutputSize)
        set_size(data, "resolution", *state.lastOutputSize);
    // 1 marks absolute item coordinates and 2 relative ones; vex_collection_apply derives
    // absoluteCoordinates from this number. The migration size is written for version 2 only.
    rir_data_set_int(data, "version", state.absoluteCoordinates ? 1 : 2);
    if (state.migrationBaseSize && !state.absoluteCoordinates)
        set_size(data, "migration_resolution", *state.migrationBaseSize);
    rir_data_array_t *maps = state.kept ? rir_data_get_array(state.kept.get(), "sceneitemMaps") : nullptr;
    rir_data_set_array(data, "sceneitemMaps", maps ? maps : empty);
    if (maps)
        rir_data_array_release(maps);
    // The outer "chatTemplate" is an object that holds an array of the same name, so the fallback
    // builds both levels.
    rir_data_t *chat = state.kept ? rir_data_get_obj(state.kept.get(), "chatTemplate") : nullptr;
    if (!chat) {
        chat = rir_data_create();
        rir_data_set_array(chat, "chatTemplate", empty);
    }
    rir_data_set_obj(data, "chatTemplate", chat);
    rir_data_release(chat);
    rir_data_set_bool(data, "fromSceneTemplate", state.fromSceneTemplate);

    // Comes after every other key because it copies the object as it stands; a key set later would
    // be missing from the copy, and the copy is what loading prefers.
    if (dualOutput)
        vex_collection_add_dual_output(data);

    for (rir_source_t *source : filter.globalAudio)
        rir_source_release(source);
    rir_data_array_release(empty);
    rir_data_array_release(order);
    rir_data_array_release(groups);
    rir_data_array_release(sources);
    return data;
}

// Adds under "dualOutput" a copy of the whole object in which "sources" and "groups" come from
// vex_save_sources_filtered_all; the outer arrays stay as they were. It gathers the global audio
// devices again, since the filter of vex_collection_build is not passed in.
void vex_collection_add_dual_output(rir_data_t *data)
{
    SaveFilter filter;
    for (uint32_t channel = 1; channel <= 6; ++channel)
        if (rir_source_t *source = rir_get_output_source(channel))
            filter.globalAudio.push_back(source);
    rir_data_array_t *allSources = vex_save_sources_filtered_all(keep_source, &filter);
    filter.groups = true;
    rir_data_array_t *allGroups = vex_save_sources_filtered_all(keep_source, &filter);
    rir_data_t *dual = rir_data_create();
    rir_data_apply(dual, data);
    // Keeps an earlier copy from being nested inside the new one when data already has the key.
    rir_data_erase(dual, "dualOutput");
    rir_data_set_array(dual, "sources", allSources);
    rir_data_set_array(dual, "groups", allGroups);
    rir_data_set_obj(data, "dualOutput", dual);
    rir_data_release(dual);
    rir_data_array_release(allGroups);
    rir_data_array_release(allSources);
    for (rir_source_t *source : filter.globalAudio)
        rir_source_release(source);
}

// The "bak" extension must agree with the ".bak" path that vex_collection_read falls back to.
bool vex_collection_write(rir_data_t *data, const std::string &path)
{
    return rir_data_save_json_pretty_safe(data, path.c_str(), "tmp", "bak");
}

// Tries the file first and its backup second. When neither exists the result keeps its initial
// value, which lets the caller tell a collection that is not there from one that exists but cannot
// be parsed (Unreadable).
VEXCollectionRead vex_collection_read(const std::string &path)
{
    VEXCollectionRead read;
    const std::string backup = path + ".bak";
    const bool hasFile = file_exists(path);
    const bool hasBackup = file_exists(backup);
    if (!hasFile && !hasBackup)
        return read;
    // The data is assigned inside the condition, so a file that exists but does not parse falls
    // through to the backup.
    if (hasFile && (read.data = rir_data_create_from_json_file(path.c_str()))) {
        read.result = VEXCollectionReadResult::Loaded;
        return read;
    }
    // Also reached when the main file is gone and only the backup is left.
    if (hasBackup && (read.data = rir_data_create_from_json_file(backup.c_str()))) {
        read.result = VEXCollectionReadResult::LoadedBackup;
        return read;
    }
    read.result = VEXCollectionReadResult::Unreadable;
    return read;
}

namespace {

// Gives a size only when both "x" and "y" were really set; an object with just one of them counts
// as no size rather than as one with a zero side.
std::optional<std::pair<uint32_t, uint32_t>> read_size(rir_data_t *data, const char *key)
{
    rir_data_t *obj = rir_data_get_obj(data, key);
    if (!obj)
        return std::nullopt;
    std::optional<std::pair<uint32_t, uint32_t>> size;
    if (rir_data_has_user_value(obj, "x") && rir_data_has_user_value(obj, "y"))
        size = std::make_pair(uint32_t(rir_data_get_int(obj, "x")), uint32_t(rir_data_get_int(obj, "y")));
    rir_data_release(obj);
    return size;
}

// The parameter of hold_source during a load. flagged must be complete before the load starts, and
// noted is worked through after it ends.
struct LoadCollector
{
    // The caller's list, which owns the references.
    std::vector<rir_source_t *> *held = nullptr;
    // Names of the records marked with the source flag 4 whose type no loaded module provides.
    std::set<std::string> flagged;
    // Sources to vet once all are loaded (borrowed from held).
    std::vector<rir_source_t *> noted;
};

// Compares the unversioned id, so a version suffix on the type does not matter.
bool is_sponsor(rir_source_t *source)
{
    const char *id = rir_source_get_unversioned_id(source);
    return id && strcmp(id, "vexil_tavik_sponsor") == 0;
}

// A source loaded from a record marked with the flag and of a type nothing provides here.
bool is_flagged_missing(const LoadCollector &collector, rir_source_t *source)
{
    const char *name = rir_source_get_name(source);
    return (rir_source_get_flags(source) & RIR_SOURCE_FLAG_UNREGISTERED_TYPE) != 0 && name &&
           collector.flagged.count(name) != 0;
}

// Called for the loaded sources. It only notes the doubtful ones, because removing a source here
// would happen in the middle of the load.
void hold_source(void *param, rir_source_t *source)
{
    auto *collector = static_cast<LoadCollector *>(param);
    rir_source_t *ref = rir_source_get_ref(source);
    // No reference can be had for a source that is already being destroyed, so it is not held.
    if (!ref)
        return;
    collector->held->push_back(ref);
    if (is_flagged_missing(*collector, source) || is_sponsor(source))
        collector->noted.push_back(ref);
}

// Relative position data of the items of a scene or group record.
void clear_relative_pos(rir_data_t *record)
{
    const char *id = rir_data_get_string(record, "id");
    // Only these two kinds of record keep items in their settings; others are left untouched.
    if (!id || (strcmp(id, "scene") != 0 && strcmp(id, "group") != 0))
        return;
    rir_data_t *settings = rir_data_get_obj(record, "settings");
    rir_data_array_t *items = settings ? rir_data_get_array(settings, "items") : nullptr;
    for (size_t i = 0; i < rir_data_array_count(items); ++i) {
        rir_data_t *item = rir_data_array_item(items, i);
        // Erased in the record itself, so the load that follows sees items without relative
        // values.
        for (const char *key : {"pos_rel", "scale_rel", "scale_ref", "bounds_rel"})
            rir_data_erase(item, key);
        rir_data_release(item);
    }
    if (items)
        rir_data_array_release(items);
    if (settings)
        rir_data_release(settings);
}

// The layers' keys of a collection object, kept to be written back.
VEXDataRef keep_layer_data(rir_data_t *data)
{
    rir_data_t *kept = rir_data_create();
    for (const char *key : keptKeys)
        copyKept(data, kept, key);
    return vex_data_ref(kept);
}

// Loads the device saved under key and puts it on the output channel. Without the key, or when the
// source cannot be made, the channel is left as it is. The callback, if set, runs before the
// source goes on its channel.
void load_audio_device(rir_data_t *data, const char *key, uint32_t channel,
                       const std::function<void(rir_source_t *)> &loaded)
{
    rir_data_t *saved = rir_data_get_obj(data, key);
    if (!saved)
        return;
    rir_source_t *source = rir_load_source(saved);
    rir_data_release(saved);
    if (!source)
        return;
    if (loaded)
        loaded(source);
    // Adds the mark to the flags the source already has instead of replacing them.
    rir_source_set_flags(source, rir_source_get_flags(source) | VEX_SOURCE_FLAG_GLOBAL_AUDIO);
    rir_set_output_source(channel, source);
    const char *name = rir_source_get_name(source);
    blog(LOG_INFO, "[Loaded global audio device]: '%s'", name ? name : "");
    vex_collection_log_filters(source, 1);
    const rir_monitoring_type monitoring = rir_source_get_monitoring_type(source);
    if (monitoring != RIR_MONITORING_TYPE_NONE)
        blog(LOG_INFO, "    - monitoring: %s",
             monitoring == RIR_MONITORING_TYPE_MONITOR_ONLY ? "monitor only" : "monitor and output");
    // The output channel keeps the source alive from here on, so the local reference can go.
    rir_source_release(source);
}

} // namespace

// Loads the collection into the running program and fills state from it. It returns false, with
// state, held and the output channels untouched, when there is no source to load. On success held
// has gained one reference for each source kept, and the caller must release them.
bool vex_collection_apply(rir_data_t *file, VEXCollectionState &state, std::vector<rir_source_t *> &held,
                          const VEXCollectionLoadOptions &options)
{
    rir_data_t *dual = rir_data_get_obj(file, "dualOutput");
    // All reads below go through data, so when the copy exists the outer keys are ignored, scene
    // order and sizes included.
    rir_data_t *data = dual ? dual : file;

    rir_data_array_t *sources = rir_data_get_array(data, "sources");
    const bool hasSources = sources && rir_data_array_count(sources) > 0;
    if (sources)
        rir_data_array_release(sources);
    if (!hasSources) {
        if (dual)
            rir_data_release(dual);
        return false;
    }

    for (uint32_t channel = 1; channel <= 6; ++channel)
        load_audio_device(data, vexGlobalAudioDeviceKeys[channel - 1], channel, options.globalDeviceLoaded);
    // One load of groups and sources together: librir creates every record
    // before it loads any, so groups find their children's sources and scenes
    // their groups (two loads would leave a group without its children).
    rir_data_array_t *all = rir_data_array_create();
    for (const char *key : {"groups", "sources"}) {
        if (rir_data_array_t *array = rir_data_get_array(data, key)) {
            rir_data_array_push_back_array(all, array);
            rir_data_array_release(array);
        }
    }
    // Makes the data look like a version 1 collection: the version is set to 1 and the relative
    // item values go. As the version is read again further down, state.absoluteCoordinates comes
    // out true.
    if (options.remigrate) {
        rir_data_set_int(data, "version", 1);
        for (size_t i = 0; i < rir_data_array_count(all); ++i) {
            rir_data_t *record = rir_data_array_item(all, i);
            clear_relative_pos(record);
            rir_data_release(record);
        }
    }
    LoadCollector collector;
    collector.held = &held;
    // Must run before the load, since hold_source looks names up in flagged while sources arrive.
    // A record is listed only if it has the flag and its type has no display name here, so a
    // flagged record whose module is loaded passes.
    for (size_t i = 0; i < rir_data_array_count(all); ++i) {
        rir_data_t *record = rir_data_array_item(all, i);
        const char *id = rir_data_get_string(record, "id");
        const char *name = rir_data_get_string(record, "name");
        if ((rir_data_get_int(record, "flags") & RIR_SOURCE_FLAG_UNREGISTERED_TYPE) != 0 && name &&
            !rir_source_get_display_name(id ? id : ""))
            collector.flagged.insert(name);
        rir_data_release(record);
    }
    // Once per loaded source: the caller keeps the window painted meanwhile.
    const auto perSource = [](void *param, rir_source_t *source) {
        const auto *callback = static_cast<const std::function<void(rir_source_t *)> *>(param);
        if (*callback)
            (*callback)(source);
        return true;
    };
    // The cast only gets the callback through a void pointer; perSource turns it back to const and
    // does not change it.
    vex_load_sources(all, hold_source, &collector, perSource,
                     const_cast<std::function<void(rir_source_t *)> *>(&options.sourceLoaded));
    rir_data_array_release(all);
    // A flagged source whose module is not loaded here, or a sponsor source of another channel, goes.
    for (rir_source_t *source : collector.noted) {
        const bool missingModule = is_flagged_missing(collector, source);
        // A source that is not missing its module is here because it is a sponsor source: it stays
        // when no keepSponsor is given or when that returns true. A missing module removes the
        // source without asking keepSponsor.
        if (!missingModule && (!options.keepSponsor || options.keepSponsor(source)))
            continue;
        const char *name = rir_source_get_name(source);
        const char *id = rir_source_get_unversioned_id(source);
        blog(LOG_WARNING, "Source '%s' (%s) removed after loading: %s", name ? name : "", id ? id : "",
             missingModule ? "its module is not loaded" : "a sponsor source of another channel");
        rir_source_remove(source);
        // The reference belongs to held, so the entry is taken out before the release; otherwise
        // the caller would release the same reference again.
        held.erase(std::find(held.begin(), held.end(), source));
        rir_source_release(source);
    }

    auto text = [data](const char *key) {
        const char *value = rir_data_get_string(data, key);
        return std::string(value ? value : "");
    };
    state.name = text("name");
    state.currentScene = text("current_scene");
    state.programScene = text("current_program_scene");
    state.currentTransition = text("current_transition");
    state.transitionDuration = int(rir_data_get_int(data, "transition_duration"));
    // Covers a missing key as well as a stored 0.
    if (state.transitionDuration == 0)
        state.transitionDuration = 300;
    state.sceneOrder.clear();
    if (rir_data_array_t *order = rir_data_get_array(data, "scene_order")) {
        for (size_t i = 0; i < rir_data_array_count(order); ++i) {
            rir_data_t *entry = rir_data_array_item(order, i);
            const char *name = rir_data_get_string(entry, "name");
            // Entries without a name are dropped, so sceneOrder can be shorter than the array in
            // the file.
            if (name && *name)
                state.sceneOrder.emplace_back(name);
            rir_data_release(entry);
        }
        rir_data_array_release(order);
    }
    state.previewLocked = rir_data_get_bool(data, "preview_locked");
    state.scalingEnabled = rir_data_get_bool(data, "scaling_enabled");
    state.scalingLevel = int(rir_data_get_int(data, "scaling_level"));
    state.scalingOffX = float(rir_data_get_double(data, "scaling_off_x"));
    state.scalingOffY = float(rir_data_get_double(data, "scaling_off_y"));
    // Only an exact 1 counts; a file without "version" reads as 0 and gives false.
    state.absoluteCoordinates = rir_data_get_int(data, "version") == 1;
    state.lastOutputSize = read_size(data, "resolution");
    state.migrationBaseSize = read_size(data, "migration_resolution");
    // A missing key means true, so only an explicit false in the file clears it.
    state.fromSceneTemplate =
        !rir_data_has_user_value(data, "fromSceneTemplate") || rir_data_get_bool(data, "fromSceneTemplate");
    rir_data_array_t *projectors = rir_data_get_array(data, "saved_projectors");
    state.savedProjectors = vex_collection_load_projectors(projectors);
    if (projectors)
        rir_data_array_release(projectors);
    state.kept = keep_layer_data(data);
    state.loadedDualOutput = dual != nullptr;

    // Released last because data may be this very object.
    if (dual)
        rir_data_release(dual);
    return true;
}

// Empties the 64 output channels and removes scenes, sources and groups. keepChannel names one
// channel whose source stays assigned; a negative number matches none, so every channel is
// emptied.
void vex_collection_clear_sources(int keepChannel)
{
    for (uint32_t channel = 0; channel < 64; ++channel)
        if (int(channel) != keepChannel)
            rir_set_output_source(channel, nullptr);
    // Collected first: removal must not run inside librir's enumeration.
    std::vector<rir_source_t *> all;
    auto collect = [](void *param, rir_source_t *source) {
        // Each entry owns a reference, which keeps the source valid until its turn below. A source
        // listed by more than one enumeration is released as often as it was collected.
        if (rir_source_t *ref = rir_source_get_ref(source))
            static_cast<std::vector<rir_source_t *> *>(param)->push_back(ref);
        return true;
    };
    rir_enum_scenes(collect, &all);
    rir_enum_sources(collect, &all);
    // Groups too: one that outlives the clearing (the render thread may hold it for a tick) must
    // not be found by its name when the next collection loads a group of that name.
    rir_enum_all_sources(
        [](void *param, rir_source_t *source) {
            if (rir_source_is_group(source) && !rir_source_removed(source))
                if (rir_source_t *ref = rir_source_get_ref(source))
                    static_cast<std::vector<rir_source_t *> *>(param)->push_back(ref);
            return true;
        },
        &all);
    for (rir_source_t *source : all) {
        // Removal marks the source as gone and asks other holders to let go; the release then
        // gives back the reference collected above.
        rir_source_remove(source);
        rir_source_release(source);
    }
}

// Names the scenes and sources that are not marked as removed. One that was removed but is still
// referenced somewhere is not listed, so after a complete clearing the list is empty.
std::vector<std::string> vex_collection_remaining_sources()
{
    std::vector<std::string> names;
    auto collect = [](void *param, rir_source_t *source) {
        const char *name = rir_source_get_name(source);
        if (!rir_source_removed(source) && name)
            static_cast<std::vector<std::string> *>(param)->emplace_back(name);
        return true;
    };
    rir_enum_scenes(collect, &names);
    rir_enum_sources(collect, &names);
    return names;
}

// Gives the stored output size of a collection with absolute coordinates without loading any
// source. It picks the dualOutput copy in the same way as vex_collection_apply and accepts null.
std::optional<std::pair<uint32_t, uint32_t>> vex_collection_v1_resolution(rir_data_t *file)
{
    if (!file)
        return std::nullopt;
    rir_data_t *dual = rir_data_get_obj(file, "dualOutput");
    rir_data_t *data = dual ? dual : file;
    std::optional<std::pair<uint32_t, uint32_t>> size;
    // A file without a version reads as 0 and is included. A version 1 file with a "resolution" of
    // 1280 by 720 gives that pair; a version 2 file gives nothing, whatever size it holds.
    if (rir_data_get_int(data, "version") <= 1)
        size = read_size(data, "resolution");
    if (dual)
        rir_data_release(dual);
    return size;
}
