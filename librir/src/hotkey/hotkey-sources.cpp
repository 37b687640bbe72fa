// The core's own hotkeys: mute and push-to-talk of audio sources, show and hide of scene items,
// and a source's "hotkeys" object in its saved record.
#include "hotkey/hotkey-internal.h"

#include "audio/audio-internal.h"

#include "save/save-internal.h"
#include "scene/scene-internal.h"
#include "source/source-internal.h"
#include "vertical/vertical-internal.h"

#include "rir/calldata.h"
#include "rir/rir-data.h"
#include "rir/rir-scene.h"
#include "rir/rir-source.h"
#include "rir/rir-vertical.h"
#include "rir/signal.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>

using namespace vex::hotkey;

namespace {

// Registers hotkeys for audio sources and scene items, carries out their presses and keeps
// bindings through a source's saved record. A static object connects to the global create and
// destroy signals; scenes and groups then get item handlers, other sources with audio get four
// keys. Private vertical scenes must be handed to watch_vertical_scene, which connects the same
// kind of handlers on the scene itself. Item keys are tied to an item's address in the shared
// registry, so they can be moved, renamed or dropped with it. Loading gives entries to registered
// hotkeys and keeps the rest for the next save.
const char *const k_audio_names[] = {"librir.mute", "librir.unmute", "librir.push-to-mute", "librir.push-to-talk"};
const char k_show_prefix[] = "librir.show_scene_item.";
const char k_hide_prefix[] = "librir.hide_scene_item.";
const char k_vertical_show_prefix[] = "librir.show_vertical_scene_item.";
const char k_vertical_hide_prefix[] = "librir.hide_vertical_scene_item.";

// Entries of loaded "hotkeys" objects that no registered hotkey took; saved again unchanged.
struct Kept
{
    // Guards `entries`. Each stored object is a reference owned by the map, released when a later
    // load replaces it or when its source is destroyed.
    std::mutex mutex;
    std::map<rir_source_t *, rir_data_t *> entries;
};

Kept &kept()
{
    static Kept k;
    return k;
}

void audio_pressed(void *data, rir_hotkey_id, rir_hotkey_t *key, bool pressed)
{
    auto *source = static_cast<rir_source_t *>(data);
    // One callback serves all four keys and tells them apart by name. Mute and unmute act on the
    // press alone, while the two push keys also pass on the release, which ends their effect.
    const std::string &name = key->name;
    if (name == k_audio_names[0] && pressed)
        rir_source_set_muted(source, true);
    else if (name == k_audio_names[1] && pressed)
        rir_source_set_muted(source, false);
    // Push-to-mute and push-to-talk gate the sound in the mixer; the source's own mute stays as the user set it.
    else if (name == k_audio_names[2])
        vex::audio::set_push_to_mute_pressed(source, pressed);
    else if (name == k_audio_names[3])
        vex::audio::set_push_to_talk_pressed(source, pressed);
}

// Whether the item is still in the scene, one of its groups, or (for a horizontal scene) its vertical twin.
bool reaches(rir_scene_t *scene, const rir_sceneitem_t *item, bool with_vertical)
{
    bool found = false;
    // The loop runs on after a match because each listed item carries a reference that has to be
    // released. `item` is compared by address and never read, so it may already be gone. Groups
    // are searched without their vertical twin, which is looked up once for the outermost scene.
    for (rir_sceneitem_t *child : vex::save::scene_items(scene)) {
        if (!found && (child == item || reaches(rir_group_from_source(child->source), item, false)))
            found = true;
        rir_sceneitem_release(child);
    }
    if (!found && with_vertical && scene && !vex_is_vertical_scene(scene)) {
        if (rir_scene_t *vertical = vex::vertical::bound_vertical(scene->source)) {
            found = reaches(vertical, item, false);
            // Gives back the reference that came with the bound scene, after the search is done
            // with it.
            rir_source_release(vertical->source);
        }
    }
    return found;
}

void item_pressed(void *, rir_hotkey_id, rir_hotkey_t *key, bool pressed)
{
    if (!pressed)
        return;
    rir_sceneitem_t *item = nullptr;
    rir_source_t *owner = nullptr;
    bool show = false;
    {
        // The fields are copied under the lock, then the lock is dropped before the scenes are
        // walked. The reference on the owner keeps that scene alive during the walk; without an
        // owner nothing is shown or hidden.
        Registry &r = registry();
        std::lock_guard lock(r.mutex);
        item = key->item;
        show = key->item_show;
        owner = rir_source_get_ref(static_cast<rir_source_t *>(key->registerer));
    }
    // The item is only touched while it can still be found from the scene that owns the key.
    if (owner && reaches(vex::save::scene_of(owner), item, true))
        rir_sceneitem_set_visible(item, show);
    rir_source_release(owner);
}

std::string item_hotkey_name_for(bool show, int canvas, int64_t id)
{
    // Canvas 0, show and id 7 give "librir.show_scene_item.7"; canvas 1 and hide give
    // "librir.hide_vertical_scene_item.7". Saved bindings are found by this name, so changing the
    // form loses them.
    const char *prefix =
        canvas ? (show ? k_vertical_show_prefix : k_vertical_hide_prefix) : (show ? k_show_prefix : k_hide_prefix);
    return prefix + std::to_string(id);
}

void register_item_hotkeys(rir_source_t *scene_source, rir_sceneitem_t *item, int canvas)
{
    const int64_t id = rir_sceneitem_get_id(item);
    const char *source_name = rir_source_get_name(rir_sceneitem_get_source(item));
    Registry &r = registry();
    // Held until both keys are filled in, so no other thread taking the lock sees a key without
    // its item. Keys the item may already have are not looked for; that is up to the caller.
    std::lock_guard lock(r.mutex);
    for (bool show : {true, false}) {
        std::string name = item_hotkey_name_for(show, canvas, id);
        std::string description = item_description(show, source_name);
        rir_hotkey_id hotkey = register_hotkey(RIR_HOTKEY_REGISTERER_SOURCE, scene_source, name.c_str(),
                                               description.c_str(), item_pressed, scene_source);
        auto it = r.hotkeys.find(hotkey);
        if (it != r.hotkeys.end()) {
            it->second.item_hotkey = true;
            it->second.item = item;
            // The index by item has to agree with the key's own `item`: moving, renaming and
            // removal find an item's keys through the index alone.
            r.item_hotkeys[item].push_back(hotkey);
            it->second.item_id = id;
            it->second.item_show = show;
            it->second.canvas = canvas;
        }
    }
}

void unregister_where(const std::function<bool(const rir_hotkey &)> &match)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // Ids are gathered first, because unregistering inside the walk could erase the entry the loop
    // stands on. `match` runs with the registry locked.
    std::vector<rir_hotkey_id> ids;
    for (auto &[id, key] : r.hotkeys)
        if (match(key))
            ids.push_back(id);
    for (rir_hotkey_id id : ids)
        rir_hotkey_unregister(id);
}

void on_item_add(void *data, calldata_t *cd)
{
    if (auto *item = static_cast<rir_sceneitem_t *>(calldata_ptr(cd, "item")))
        register_item_hotkeys(static_cast<rir_source_t *>(data), item, 0);
}

// An item's keys go with it wherever they were moved to.
void on_item_remove(void *, calldata_t *cd)
{
    auto *item = static_cast<rir_sceneitem_t *>(calldata_ptr(cd, "item"));
    if (!item)
        return;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // Iterates over a copy of the id list, so unregistering a key cannot disturb the loop.
    for (rir_hotkey_id id : item_hotkeys_locked(r, item))
        rir_hotkey_unregister(id);
}

// Private scenes raise no global signals; the vertical ones (and their groups) are watched one by one.
struct Watched
{
    std::mutex mutex;
    // Scenes whose signals are already connected, by address. An entry has to go when its scene is
    // destroyed, or a new scene at the same address would pass for watched and get no keys.
    std::set<rir_source_t *> sources;
};

Watched &watched()
{
    static Watched w;
    return w;
}

// Declared ahead because adding a private group to a watched scene starts watching that group too.
void watch_private_scene(rir_source_t *scene_source);

void on_vertical_item_add(void *data, calldata_t *cd)
{
    auto *item = static_cast<rir_sceneitem_t *>(calldata_ptr(cd, "item"));
    if (!item)
        return;
    register_item_hotkeys(static_cast<rir_source_t *>(data), item, 1);
    // A group raises its own item signals, so items added inside it later would get no keys unless
    // it were watched itself.
    rir_source_t *source = rir_sceneitem_get_source(item);
    if (rir_source_is_group(source) && source->is_private)
        watch_private_scene(source);
}

// A scene going away frees its items without removing them one by one: their keys go first, wherever
// they were moved to, together with every key the scene registered.
void unregister_scene_keys(rir_source_t *source)
{
    // Only addresses are kept, for comparison, so the items can be released at once. They are
    // needed because a key moved to another scene no longer has this source as its registerer.
    std::set<const rir_sceneitem_t *> items;
    for (rir_sceneitem_t *item : vex::save::scene_items(vex::save::scene_of(source))) {
        items.insert(item);
        rir_sceneitem_release(item);
    }
    unregister_where([&](const rir_hotkey &key) {
        return (key.registerer_type == RIR_HOTKEY_REGISTERER_SOURCE && key.registerer == source) ||
               (key.item_hotkey && items.count(key.item));
    });
}

void on_private_scene_destroy(void *data, calldata_t *)
{
    auto *source = static_cast<rir_source_t *>(data);
    // Done before the lock below is taken, so the registry and watched mutexes are not held
    // together.
    unregister_scene_keys(source);
    Watched &w = watched();
    std::lock_guard lock(w.mutex);
    w.sources.erase(source);
}

void watch_private_scene(rir_source_t *scene_source)
{
    {
        // The lock ends with this block, since the function calls itself for nested groups and the
        // mutex is not recursive. The insert doubles as the test: a scene already in the set
        // returns here and its handlers are not connected twice.
        Watched &w = watched();
        std::lock_guard lock(w.mutex);
        if (!w.sources.insert(scene_source).second)
            return;
    }
    // Connected before the existing items are walked, so that an item added from here on reaches
    // the handler.
    signal_handler_t *signals = rir_source_get_signal_handler(scene_source);
    signal_handler_connect(signals, "item_add", on_vertical_item_add, scene_source);
    signal_handler_connect(signals, "item_remove", on_item_remove, scene_source);
    signal_handler_connect(signals, "destroy", on_private_scene_destroy, scene_source);
    // Items already there get their keys now.
    for (rir_sceneitem_t *item : vex::save::scene_items(vex::save::scene_of(scene_source))) {
        bool has_keys = false;
        {
            // Items that already have keys, for example ones moved from another scene, keep them
            // and do not get a second pair.
            Registry &r = registry();
            std::lock_guard lock(r.mutex);
            has_keys = !item_hotkeys_locked(r, item).empty();
        }
        if (!has_keys)
            register_item_hotkeys(scene_source, item, 1);
        rir_source_t *source = rir_sceneitem_get_source(item);
        if (rir_source_is_group(source) && source->is_private)
            watch_private_scene(source);
        rir_sceneitem_release(item);
    }
}

void on_source_create(void *, calldata_t *cd)
{
    auto *source = static_cast<rir_source_t *>(calldata_ptr(cd, "source"));
    if (!source)
        return;
    // Scenes and groups get no keys of their own here; theirs come with each item. The early
    // return also keeps them from receiving the audio keys.
    if (source->id == "scene" || source->id == "group") {
        signal_handler_t *signals = rir_source_get_signal_handler(source);
        signal_handler_connect(signals, "item_add", on_item_add, source);
        signal_handler_connect(signals, "item_remove", on_item_remove, source);
        return;
    }
    if (rir_source_get_output_flags(source) & RIR_SOURCE_AUDIO) {
        // The same index picks the name and the description, so both lists must keep one order.
        for (int i = 0; i < 4; ++i) {
            std::string description = audio_description(i, rir_source_get_name(source));
            rir_hotkey_register_source(source, k_audio_names[i], description.c_str(), audio_pressed, source);
        }
    }
}

void on_source_destroy(void *, calldata_t *cd)
{
    // Also connected to a private source's own "destroy" signal when load_source_hotkeys keeps
    // entries for it.
    auto *source = static_cast<rir_source_t *>(calldata_ptr(cd, "source"));
    if (!source)
        return;
    // For an audio source the registerer match removes its four keys.
    unregister_scene_keys(source);
    Kept &k = kept();
    std::lock_guard lock(k.mutex);
    auto it = k.entries.find(source);
    if (it != k.entries.end()) {
        rir_data_release(it->second);
        k.entries.erase(it);
    }
}

// Connected when the library loads, so that every source created afterwards gets its hotkeys.
struct Hooks
{
    Hooks()
    {
        signal_handler_t *global = rir_get_signal_handler();
        signal_handler_connect(global, "source_create", on_source_create, nullptr);
        signal_handler_connect(global, "source_destroy", on_source_destroy, nullptr);
    }
} hooks;

// The item a "show/hide" name points at: an item id, or (as some importers write) a source name.
std::string item_hotkey_name(rir_source_t *scene_source, const std::string &name)
{
    // Names without one of these two prefixes, the vertical ones included, are returned unchanged.
    for (const char *prefix : {k_show_prefix, k_hide_prefix}) {
        const size_t len = std::strlen(prefix);
        if (name.compare(0, len, prefix) != 0)
            continue;
        std::string rest = name.substr(len);
        char *end = nullptr;
        // Only the end position matters: if the whole rest reads as a number, it is taken for an
        // item id and the name stands. "librir.show_scene_item.12" is kept, while
        // "librir.show_scene_item.Camera" goes on to the search by source name.
        std::strtoll(rest.c_str(), &end, 10);
        if (!rest.empty() && end && *end == '\0')
            return name;
        rir_scene_t *scene = vex::save::scene_of(scene_source);
        for (rir_sceneitem_t *item : vex::save::scene_items(scene)) {
            // With Camera's item having id 4, the name becomes "librir.show_scene_item.4". `rest`
            // then holds the id, so a second item of the same source does not replace it. Without
            // a match the name comes out as it went in.
            if (rest == rir_source_get_name(rir_sceneitem_get_source(item)))
                rest = std::to_string(rir_sceneitem_get_id(item));
            rir_sceneitem_release(item);
        }
        return prefix + rest;
    }
    return name;
}

rir_hotkey_id find_source_hotkey(rir_source_t *source, const std::string &name)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // The registerer has to match as well as the name, since every audio source has a
    // "librir.mute" of its own.
    for (auto &[id, key] : r.hotkeys)
        if (key.registerer_type == RIR_HOTKEY_REGISTERER_SOURCE && key.registerer == source && key.name == name)
            return id;
    return RIR_INVALID_HOTKEY_ID;
}

bool rir_data_first_item_exists(rir_data_t *data)
{
    // The first item comes with a reference, which is released again once it has served the test.
    rir_data_item_t *item = rir_data_first(data);
    const bool exists = item != nullptr;
    rir_data_item_release(&item);
    return exists;
}

} // namespace

namespace vex::save {

rir_data_t *save_source_hotkeys(rir_source_t *source)
{
    // The caller owns the returned object, which is created even when the source has no hotkeys.
    rir_data_t *data = rir_data_create();
    {
        Kept &k = kept();
        std::lock_guard lock(k.mutex);
        auto it = k.entries.find(source);
        if (it != k.entries.end())
            rir_data_apply(data, it->second);
    }
    // Applied after the kept entries, so the current bindings of a registered hotkey go over a
    // kept entry of the same name.
    if (rir_data_t *registered = rir_hotkeys_save_source(source)) {
        rir_data_apply(data, registered);
        rir_data_release(registered);
    }
    return data;
}

void load_source_hotkeys(rir_source_t *source, rir_data_t *hotkeys)
{
    if (!source || !hotkeys)
        return;
    // Collects the entries no registered hotkey takes. Hotkeys have to be registered before this
    // runs to receive their bindings; this function does not hand kept entries to hotkeys
    // registered later.
    rir_data_t *rest = rir_data_create();
    for (rir_data_item_t *item = rir_data_first(hotkeys); item; rir_data_item_next(&item)) {
        // Resolved before the lookup, so an entry written with a source name is also kept under
        // its id when no hotkey takes it.
        const std::string name = item_hotkey_name(source, rir_data_item_get_name(item));
        rir_data_array_t *array = rir_data_item_get_array(item);
        rir_hotkey_id id = find_source_hotkey(source, name);
        if (id != RIR_INVALID_HOTKEY_ID)
            rir_hotkey_load(id, array);
        else if (array)
            rir_data_set_array(rest, name.c_str(), array);
        rir_data_array_release(array);
    }
    const bool empty = !rir_data_first_item_exists(rest);
    bool kept_any = false;
    {
        Kept &k = kept();
        std::lock_guard lock(k.mutex);
        auto it = k.entries.find(source);
        // A new load replaces what was kept before instead of adding to it, even when nothing is
        // left over this time.
        if (it != k.entries.end()) {
            rir_data_release(it->second);
            k.entries.erase(it);
        }
        if (!empty) {
            kept_any = true;
            k.entries[source] = rest;
            // The map owns the object now; clearing the pointer keeps the release below from
            // dropping the map's reference.
            rest = nullptr;
        }
    }
    rir_data_release(rest);
    // Private sources raise no global "source_destroy": drop the kept entries on the source's own signal.
    if (kept_any && source->is_private)
        signal_handler_connect(rir_source_get_signal_handler(source), "destroy", on_source_destroy, nullptr);
}

} // namespace vex::save

namespace vex::hotkey {

void watch_vertical_scene(rir_source_t *scene_source)
{
    // Sources that are not scenes are ignored. Repeated calls end at the watched set.
    if (scene_source && vex::save::scene_of(scene_source))
        watch_private_scene(scene_source);
}

void move_item_hotkeys(rir_scene_t *scene, rir_sceneitem_t *item)
{
    if (!scene || !item)
        return;
    bool moved = false;
    {
        Registry &r = registry();
        std::lock_guard lock(r.mutex);
        for (rir_hotkey_id id : item_hotkeys_locked(r, item)) {
            rir_hotkey &key = r.hotkeys.at(id);
            // The key changes its owner in place, so its id, and with it the bindings that refer
            // to the id, stay valid. `registerer` and `data` change together, as registration sets
            // both to the scene's source.
            key.registerer = scene->source;
            key.data = scene->source;
            moved = true;
        }
    }
    // An item with no keys yet gets a pair under the new scene, provided it is in a scene at all.
    if (!moved && item->parent)
        register_item_hotkeys(scene->source, item, vex_is_vertical_sceneitem(item) ? 1 : 0);
}

void item_hotkey_ids(const rir_sceneitem_t *item, int64_t ids[2])
{
    ids[0] = ids[1] = -1;
    if (!item)
        return;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // Slot 0 is the show key and slot 1 the hide key; an item with just a hide key of id 9 gives
    // {-1, 9}.
    for (rir_hotkey_id id : item_hotkeys_locked(r, item))
        ids[r.hotkeys.at(id).item_show ? 0 : 1] = int64_t(id);
}

std::vector<rir_hotkey_id> item_hotkeys_locked(Registry &r, const rir_sceneitem_t *item)
{
    // Returns a copy, so callers may unregister keys while looping over it. The item is used as an
    // address and never read, and an unknown one gives an empty list.
    auto found = r.item_hotkeys.find(item);
    return found == r.item_hotkeys.end() ? std::vector<rir_hotkey_id>() : found->second;
}

void item_id_changed(rir_sceneitem_t *item)
{
    if (!item)
        return;
    const int64_t id = rir_sceneitem_get_id(item);
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    for (rir_hotkey_id hotkey : item_hotkeys_locked(r, item)) {
        rir_hotkey &key = r.hotkeys.at(hotkey);
        if (key.item_id == id)
            continue;
        key.item_id = id;
        // The name contains the item id and is what loading searches by, so both change together:
        // from id 4 to 9, "librir.show_scene_item.4" becomes "librir.show_scene_item.9". The
        // canvas selects the prefix again, and the hotkey's own id is untouched.
        key.name = item_hotkey_name_for(key.item_show, key.canvas, id);
    }
}

} // namespace vex::hotkey
