// The hotkey registry: hotkeys, their bindings and the pressed state.
#pragma once

#include "rir/rir-hotkey.h"
#include "rir/rir-scene.h"

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct rir_hotkey
{
    rir_hotkey_id id = RIR_INVALID_HOTKEY_ID;
    std::string name;
    std::string description;
    rir_hotkey_func func = nullptr;
    void *data = nullptr;
    rir_hotkey_registerer_t registerer_type = RIR_HOTKEY_REGISTERER_FRONTEND;
    void *registerer = nullptr;
    rir_hotkey_id partner = RIR_INVALID_HOTKEY_ID;
    rir_hotkey_pair_id pair = RIR_INVALID_HOTKEY_PAIR_ID;
    rir_hotkey_active_func pair_func = nullptr;
    // Item hotkeys: the item (not owned; matched by address, never read once it left every scene), its id,
    // whether the key shows or hides it, and its canvas (1 vertical).
    bool item_hotkey = false;
    rir_sceneitem_t *item = nullptr;
    int64_t item_id = -1;
    bool item_show = false;
    int canvas = 0;
    int pressed = 0;
};

struct rir_hotkey_binding
{
    rir_key_combination_t combination{};
    rir_hotkey_id hotkey_id = RIR_INVALID_HOTKEY_ID;
    bool pressed = false;
};

namespace vex::hotkey {

struct Registry
{
    std::recursive_mutex mutex;
    rir_hotkey_id next_id = 0;
    rir_hotkey_pair_id next_pair = 0;
    std::map<rir_hotkey_id, rir_hotkey> hotkeys;
    // The show and hide hotkeys of each item, so that an item's keys are found without a walk over all keys.
    std::unordered_map<const rir_sceneitem_t *, std::vector<rir_hotkey_id>> item_hotkeys;
    std::vector<rir_hotkey_binding> bindings;
    std::map<rir_hotkey_pair_id, std::pair<rir_hotkey_id, rir_hotkey_id>> pairs;
    bool strict_modifiers = true;
    bool background_press = false;
    bool rerouting = false;
    rir_hotkey_callback_router_func router = nullptr;
    void *router_data = nullptr;
    uint32_t held_modifiers = 0;
};

Registry &registry();
rir_hotkey_id register_hotkey(rir_hotkey_registerer_t type, void *registerer, const char *name, const char *description,
                              rir_hotkey_func func, void *data);
void raise(const char *signal, rir_hotkey_t *key);
// The text of the core's own hotkeys.
std::string audio_description(int which, const char *source_name);
std::string item_description(bool show, const char *source_name);

// Gives the items of a private vertical scene (and of its groups) their show/hide hotkeys; the scene source
// registers them. Safe to call again for the same scene.
void watch_vertical_scene(rir_source_t *scene_source);
// Hands an item's show/hide hotkeys to the scene (registering them there when the item has none).
void move_item_hotkeys(rir_scene_t *scene, rir_sceneitem_t *item);
// The item's show and hide hotkey ids, -1 for each it lacks.
void item_hotkey_ids(const rir_sceneitem_t *item, int64_t ids[2]);
// The ids of an item's hotkeys (registry mutex held).
std::vector<rir_hotkey_id> item_hotkeys_locked(Registry &r, const rir_sceneitem_t *item);
// Renames an item's hotkeys after its id changed.
void item_id_changed(rir_sceneitem_t *item);

} // namespace vex::hotkey
