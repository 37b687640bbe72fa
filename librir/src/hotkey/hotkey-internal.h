// The hotkey registry: hotkeys, their bindings and the pressed state.
#pragma once

#include "rir/rir-hotkey.h"

#include <map>
#include <mutex>
#include <string>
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
    // Item hotkeys: the item's id in the registering scene, and its canvas (1 vertical).
    bool item_hotkey = false;
    int64_t item_id = -1;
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

} // namespace vex::hotkey
