// Hotkey registration, bindings, saving and loading, injected presses and routing.
#include "hotkey/hotkey-internal.h"

#include "rir/calldata.h"
#include "rir/rir-data.h"
#include "rir/rir-interaction.h"
#include "rir/signal.h"

#include <algorithm>

namespace vex::hotkey {

// Keeps one process-wide table of hotkeys, pairs and key bindings, and turns injected key events
// into callbacks. Registration creates a record and loading attaches key combinations to it;
// rir_hotkey_inject_event then matches events against the bindings, collects presses and releases
// under the lock, and delivers them after letting it go, directly or through a router. The state
// is reached through registry() and guarded by its mutex, which has to allow a thread to lock it
// again, because functions here call each other while holding it. Signals and enumeration
// callbacks run under that lock, so a slow one holds up other threads.
Registry &registry()
{
    static Registry r;
    return r;
}

// The record travels as a bare pointer under "key", so listeners gain no ownership of it. The
// callers below hold the registry mutex, which stops another thread from erasing the record while
// listeners read it.
void raise(const char *signal, rir_hotkey_t *key)
{
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "key", key);
    signal_handler_signal(rir_get_signal_handler(), signal, &cd);
    calldata_free(&cd);
}

// The frontend, source, output, encoder and service entry points all end here. The name must be
// non-empty, since save_registerer uses it as the key for the saved bindings; a null description
// becomes empty text.
rir_hotkey_id register_hotkey(rir_hotkey_registerer_t type, void *registerer, const char *name, const char *description,
                              rir_hotkey_func func, void *data)
{
    if (!name || !*name)
        return RIR_INVALID_HOTKEY_ID;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // operator[] creates the record inside the map, and the counter advances only once the id is
    // stored: with next_id at 7 the record sits under 7, holds id 7 and leaves 8 for the next
    // call.
    rir_hotkey &key = r.hotkeys[r.next_id];
    key.id = r.next_id++;
    key.name = name;
    key.description = description ? description : "";
    key.func = func;
    key.data = data;
    key.registerer_type = type;
    key.registerer = registerer;
    // Raised after every field above is filled, so listeners can read the name, description and
    // registerer.
    raise("hotkey_register", &key);
    return key.id;
}

} // namespace vex::hotkey

using namespace vex::hotkey;

namespace {

// The caller must hold the mutex, and the pointer is good only while the record stays in the map.
// An unknown id, including the invalid one, gives nullptr.
rir_hotkey *find(Registry &r, rir_hotkey_id id)
{
    auto it = r.hotkeys.find(id);
    return it == r.hotkeys.end() ? nullptr : &it->second;
}

// A press or release already decided on but not yet delivered. It holds an id instead of a
// pointer, so a hotkey that disappears before delivery is noticed by a lookup.
struct Call
{
    rir_hotkey_id id;
    bool pressed;
};

// Runs a hotkey's callback, or hands it to the router; never with the registry locked.
void fire(const Call &call)
{
    Registry &r = registry();
    rir_hotkey_callback_router_func router = nullptr;
    void *router_data = nullptr;
    {
        std::lock_guard lock(r.mutex);
        // A callback fired earlier in the same batch may have unregistered this hotkey.
        if (!find(r, call.id))
            return;
        // Routing needs both the switch and a function; with either missing, the callback runs
        // directly. Function and data are copied together under the lock, so they belong to the
        // same rir_hotkey_set_callback_routing_func call.
        if (r.rerouting && r.router) {
            router = r.router;
            router_data = r.router_data;
        }
    }
    if (router) {
        router(router_data, call.id, call.pressed);
        return;
    }
    rir_hotkey_trigger_routed_callback(call.id, call.pressed);
}

// Compares only the four modifier bits in the mask. With Control wanted and Control plus Shift
// held, the loose test passes because the wanted bits are all present, while the strict test
// fails. A binding that wants no modifiers passes the loose test whatever is held.
bool modifiers_match(const Registry &r, uint32_t wanted, uint32_t held)
{
    const uint32_t mask = INTERACT_SHIFT_KEY | INTERACT_CONTROL_KEY | INTERACT_ALT_KEY | INTERACT_COMMAND_KEY;
    wanted &= mask;
    held &= mask;
    return r.strict_modifiers ? wanted == held : (wanted & held) == wanted;
}

// Both load paths end here. The new list replaces the old one completely, so an empty list leaves
// the hotkey without bindings; an unknown id changes nothing and raises no signal.
void replace_bindings(rir_hotkey_id id, const std::vector<rir_key_combination_t> &combinations)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    rir_hotkey *key = find(r, id);
    if (!key)
        return;
    std::erase_if(r.bindings, [id](const rir_hotkey_binding &b) { return b.hotkey_id == id; });
    // The count must go back to zero along with the bindings it counted. If it stayed at 1 after a
    // held binding was removed, the next press would take it to 2 and fire nothing. No release
    // callback is sent for the dropped press.
    key->pressed = 0;
    for (const rir_key_combination_t &combination : combinations) {
        if (rir_key_combination_is_empty(combination))
            continue;
        rir_hotkey_binding binding;
        binding.combination = combination;
        binding.hotkey_id = id;
        r.bindings.push_back(binding);
    }
    // Raised even when the new list equals the old one or is empty.
    raise("hotkey_bindings_changed", key);
}

// Reads the format that rir_hotkey_save writes: a key name plus one flag for each modifier. Items
// are not filtered here; empty combinations are dropped later by replace_bindings.
std::vector<rir_key_combination_t> combinations_of(rir_data_array_t *data)
{
    std::vector<rir_key_combination_t> list;
    for (size_t i = 0, n = rir_data_array_count(data); i < n; ++i) {
        rir_data_t *item = rir_data_array_item(data, i);
        rir_key_combination_t combination{};
        combination.key = rir_key_from_name(rir_data_get_string(item, "key"));
        if (rir_data_get_bool(item, "shift"))
            combination.modifiers |= INTERACT_SHIFT_KEY;
        if (rir_data_get_bool(item, "control"))
            combination.modifiers |= INTERACT_CONTROL_KEY;
        if (rir_data_get_bool(item, "alt"))
            combination.modifiers |= INTERACT_ALT_KEY;
        if (rir_data_get_bool(item, "command"))
            combination.modifiers |= INTERACT_COMMAND_KEY;
        list.push_back(combination);
        rir_data_release(item);
    }
    return list;
}

// The caller must hold the mutex. An id that is already gone is ignored, which lets pair removal
// and failed pair registration pass ids without checking them first.
void unregister_locked(Registry &r, rir_hotkey_id id)
{
    auto it = r.hotkeys.find(id);
    if (it == r.hotkeys.end())
        return;
    // Has to come before the erase below, so listeners can still read the record.
    raise("hotkey_unregister", &it->second);
    std::erase_if(r.bindings, [id](const rir_hotkey_binding &b) { return b.hotkey_id == id; });
    // Scene item hotkeys are also listed by item. The id is taken out of that list, and the list
    // itself goes once it is empty, so no entry remains for an item without hotkeys.
    if (it->second.item_hotkey) {
        auto keys = r.item_hotkeys.find(it->second.item);
        if (keys != r.item_hotkeys.end()) {
            std::erase(keys->second, id);
            if (keys->second.empty())
                r.item_hotkeys.erase(keys);
        }
    }
    r.hotkeys.erase(it);
}

} // namespace

extern "C" {

// Frontend hotkeys have no registerer pointer, so save_registerer never selects them; their
// bindings are saved one by one through rir_hotkey_save.
rir_hotkey_id rir_hotkey_register_frontend(const char *name, const char *description, rir_hotkey_func func, void *data)
{
    return register_hotkey(RIR_HOTKEY_REGISTERER_FRONTEND, nullptr, name, description, func, data);
}

// A null source is refused because saving picks hotkeys by comparing this pointer. The output,
// encoder and service versions follow the same rule.
rir_hotkey_id rir_hotkey_register_source(rir_source_t *source, const char *name, const char *description,
                                         rir_hotkey_func func, void *data)
{
    if (!source)
        return RIR_INVALID_HOTKEY_ID;
    return register_hotkey(RIR_HOTKEY_REGISTERER_SOURCE, source, name, description, func, data);
}

rir_hotkey_id rir_hotkey_register_output(rir_output_t *output, const char *name, const char *description,
                                         rir_hotkey_func func, void *data)
{
    if (!output)
        return RIR_INVALID_HOTKEY_ID;
    return register_hotkey(RIR_HOTKEY_REGISTERER_OUTPUT, output, name, description, func, data);
}

rir_hotkey_id rir_hotkey_register_encoder(rir_encoder_t *encoder, const char *name, const char *description,
                                          rir_hotkey_func func, void *data)
{
    if (!encoder)
        return RIR_INVALID_HOTKEY_ID;
    return register_hotkey(RIR_HOTKEY_REGISTERER_ENCODER, encoder, name, description, func, data);
}

rir_hotkey_id rir_hotkey_register_service(rir_service_t *service, const char *name, const char *description,
                                          rir_hotkey_func func, void *data)
{
    if (!service)
        return RIR_INVALID_HOTKEY_ID;
    return register_hotkey(RIR_HOTKEY_REGISTERER_SERVICE, service, name, description, func, data);
}

// Returns false only for an unknown id. Setting the text it already has counts as success but
// raises no signal, so listeners hear about real changes only. Null is treated as empty text.
bool rir_hotkey_set_description(rir_hotkey_id id, const char *description)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    rir_hotkey *key = find(r, id);
    if (!key)
        return false;
    const std::string text = description ? description : "";
    if (key->description == text)
        return true;
    key->description = text;
    raise("hotkey_description_changed", key);
    return true;
}

void rir_hotkey_unregister(rir_hotkey_id id)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    unregister_locked(r, id);
}

rir_hotkey_pair_id rir_hotkey_pair_register_frontend(const char *name0, const char *description0, const char *name1,
                                                     const char *description1, rir_hotkey_active_func func0,
                                                     rir_hotkey_active_func func1, void *data0, void *data1)
{
    Registry &r = registry();
    // Held across both registrations and the linking, so other threads never see one half without
    // the other. The calls below lock the same mutex again.
    std::lock_guard lock(r.mutex);
    // Each half is registered with a null plain callback; its function goes into pair_func further
    // down, which rir_hotkey_trigger_routed_callback checks first.
    rir_hotkey_id id0 = rir_hotkey_register_frontend(name0, description0, nullptr, data0);
    rir_hotkey_id id1 = rir_hotkey_register_frontend(name1, description1, nullptr, data1);
    // A bad name makes one half invalid. The other may already exist, so both ids are unregistered
    // and the invalid one is simply not found.
    if (id0 == RIR_INVALID_HOTKEY_ID || id1 == RIR_INVALID_HOTKEY_ID) {
        rir_hotkey_unregister(id0);
        rir_hotkey_unregister(id1);
        return RIR_INVALID_HOTKEY_PAIR_ID;
    }
    rir_hotkey_pair_id pair = r.next_pair++;
    r.pairs[pair] = {id0, id1};
    rir_hotkey *k0 = find(r, id0);
    rir_hotkey *k1 = find(r, id1);
    // Both "hotkey_register" signals have gone out by now, so listeners to them run before partner
    // and pair are filled in.
    k0->partner = id1;
    k1->partner = id0;
    k0->pair = k1->pair = pair;
    k0->pair_func = func0;
    k1->pair_func = func1;
    return pair;
}

// Removes both halves under one lock. A half that was unregistered on its own earlier is skipped
// by unregister_locked.
void rir_hotkey_pair_unregister(rir_hotkey_pair_id id)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.pairs.find(id);
    if (it == r.pairs.end())
        return;
    unregister_locked(r, it->second.first);
    unregister_locked(r, it->second.second);
    r.pairs.erase(it);
}

// A null array gives an empty list and so clears the bindings. Otherwise num must not exceed the
// length of the array.
void rir_hotkey_load_bindings(rir_hotkey_id id, rir_key_combination_t *combinations, size_t num)
{
    std::vector<rir_key_combination_t> list;
    if (combinations)
        list.assign(combinations, combinations + num);
    replace_bindings(id, list);
}

void vex_rir_hotkey_load_bindings(rir_hotkey_id id, rir_key_combination_t *combinations, size_t num)
{
    // "hotkey_bindings_changed" is raised synchronously by the replacement.
    rir_hotkey_load_bindings(id, combinations, num);
}

void rir_hotkey_load(rir_hotkey_id id, rir_data_array_t *data)
{
    replace_bindings(id, combinations_of(data));
}

// Returns nullptr for an unknown id but an empty array for a hotkey without bindings. The caller
// owns the array and must release it, as save_registerer does.
rir_data_array_t *rir_hotkey_save(rir_hotkey_id id)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    if (!find(r, id))
        return nullptr;
    rir_data_array_t *array = rir_data_array_create();
    for (const rir_hotkey_binding &b : r.bindings) {
        if (b.hotkey_id != id)
            continue;
        rir_data_t *item = rir_data_create();
        const uint32_t m = b.combination.modifiers;
        // Only modifiers that are set get written, under the same names that combinations_of
        // reads.
        if (m & INTERACT_SHIFT_KEY)
            rir_data_set_bool(item, "shift", true);
        if (m & INTERACT_CONTROL_KEY)
            rir_data_set_bool(item, "control", true);
        if (m & INTERACT_ALT_KEY)
            rir_data_set_bool(item, "alt", true);
        if (m & INTERACT_COMMAND_KEY)
            rir_data_set_bool(item, "command", true);
        rir_data_set_string(item, "key", rir_key_to_name(b.combination.key));
        rir_data_array_push_back(array, item);
        rir_data_release(item);
    }
    return array;
}

// The ids are copied under the lock, then each half is loaded under its own lock. Another thread
// can get in between the two loads; wrap the call in rir_hotkey_update_atomic where both must
// change together.
void rir_hotkey_pair_load(rir_hotkey_pair_id id, rir_data_array_t *data0, rir_data_array_t *data1)
{
    std::pair<rir_hotkey_id, rir_hotkey_id> ids;
    {
        Registry &r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.pairs.find(id);
        if (it == r.pairs.end())
            return;
        ids = it->second;
    }
    rir_hotkey_load(ids.first, data0);
    rir_hotkey_load(ids.second, data1);
}

// Either output may be null to skip that half. For an unknown pair the given outputs are set to
// nullptr, so they are never left untouched.
void rir_hotkey_pair_save(rir_hotkey_pair_id id, rir_data_array_t **data0, rir_data_array_t **data1)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.pairs.find(id);
    if (data0)
        *data0 = it == r.pairs.end() ? nullptr : rir_hotkey_save(it->second.first);
    if (data1)
        *data1 = it == r.pairs.end() ? nullptr : rir_hotkey_save(it->second.second);
}

// Builds one object with an array per hotkey of this registerer, keyed by hotkey name, so names
// need to be distinct within a registerer. Null yields nullptr, while a registerer without hotkeys
// yields an empty object. The caller releases the result.
static rir_data_t *save_registerer(rir_hotkey_registerer_t type, void *registerer)
{
    if (!registerer)
        return nullptr;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    rir_data_t *data = rir_data_create();
    for (auto &[id, key] : r.hotkeys) {
        // Type and pointer must both match.
        if (key.registerer_type != type || key.registerer != registerer)
            continue;
        rir_data_array_t *array = rir_hotkey_save(id);
        rir_data_set_array(data, key.name.c_str(), array);
        rir_data_array_release(array);
    }
    return data;
}

rir_data_t *rir_hotkeys_save_encoder(rir_encoder_t *encoder)
{
    return save_registerer(RIR_HOTKEY_REGISTERER_ENCODER, encoder);
}

rir_data_t *rir_hotkeys_save_output(rir_output_t *output)
{
    return save_registerer(RIR_HOTKEY_REGISTERER_OUTPUT, output);
}

rir_data_t *rir_hotkeys_save_service(rir_service_t *service)
{
    return save_registerer(RIR_HOTKEY_REGISTERER_SERVICE, service);
}

rir_data_t *rir_hotkeys_save_source(rir_source_t *source)
{
    return save_registerer(RIR_HOTKEY_REGISTERER_SOURCE, source);
}

// Runs func with the registry locked, so calls it makes on the same thread appear to other threads
// as one change. Waiting in func for a thread that needs the registry would deadlock.
void rir_hotkey_update_atomic(rir_hotkey_atomic_update_func func, void *data)
{
    if (!func)
        return;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    func(data);
}

// Each binding remembers whether it is down, and each hotkey counts its bindings that are down.
// With two bindings on one hotkey, pressing both takes the count 0, 1, 2 and fires once at the
// first; letting both go takes it 2, 1, 0 and fires once at the last.
void rir_hotkey_inject_event(rir_key_combination_t hotkey, bool pressed)
{
    Registry &r = registry();
    std::vector<Call> calls;
    {
        std::lock_guard lock(r.mutex);
        r.held_modifiers = hotkey.modifiers;
        for (rir_hotkey_binding &b : r.bindings) {
            const bool key_matches = b.combination.key == hotkey.key;
            // Requiring !b.pressed drops key repeat: a second press of a held key with matching
            // modifiers reaches neither branch.
            if (pressed && key_matches && !b.pressed && modifiers_match(r, b.combination.modifiers, hotkey.modifiers)) {
                b.pressed = true;
                rir_hotkey *key = find(r, b.hotkey_id);
                if (key && key->pressed++ == 0)
                    calls.push_back({b.hotkey_id, true});
            } else if (b.pressed &&
                       (!pressed ? key_matches : !modifiers_match(r, b.combination.modifiers, hotkey.modifiers))) {
                // A release of the key, or a modifier let go while the key is held.
                b.pressed = false;
                // A release of the key ends the binding whatever modifiers are held by then, so
                // letting go of Control before the letter cannot leave it stuck. The check for a
                // count above zero keeps it from going negative.
                rir_hotkey *key = find(r, b.hotkey_id);
                if (key && key->pressed > 0 && --key->pressed == 0)
                    calls.push_back({b.hotkey_id, false});
            }
        }
    }
    // Firing waits until the lock is released and the loop over the bindings is over, so a
    // callback may load bindings or unregister hotkeys without disturbing that loop.
    for (const Call &call : calls)
        fire(call);
}

void rir_hotkey_enable_background_press(bool enable)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.background_press = enable;
}

// Takes effect from the next injected event; bindings already down are not re-evaluated here.
void rir_hotkey_enable_strict_modifiers(bool enable)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.strict_modifiers = enable;
}

// Can be switched on before a router is set; until one exists, fire keeps calling the callbacks
// directly.
void rir_hotkey_enable_callback_rerouting(bool enable)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.rerouting = enable;
}

// Passing a null func removes the router. The data pointer is only stored, so it must stay valid
// for as long as the router can be called.
void rir_hotkey_set_callback_routing_func(rir_hotkey_callback_router_func func, void *data)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.router = func;
    r.router_data = data;
}

// Delivers to the hotkey's own callback without looking at the rerouting switch, so a router can
// call it to pass an event on without being called again itself.
void rir_hotkey_trigger_routed_callback(rir_hotkey_id id, bool pressed)
{
    Registry &r = registry();
    rir_hotkey_func func = nullptr;
    rir_hotkey_active_func pair_func = nullptr;
    void *data = nullptr;
    rir_hotkey_pair_id pair = RIR_INVALID_HOTKEY_PAIR_ID;
    rir_hotkey *key;
    {
        std::lock_guard lock(r.mutex);
        key = find(r, id);
        if (!key)
            return;
        // Copied under the lock and called after it, so the callback does not run with the lock
        // taken here.
        func = key->func;
        pair_func = key->pair_func;
        pair = key->pair;
        data = key->data;
    }
    // The registry keeps the record in place until it is unregistered.
    if (pair_func)
        pair_func(data, pair, key, pressed);
    else if (func)
        func(data, id, key, pressed);
}

// Lists only hotkeys whose canvas is 0; vex_enum_hotkeys_all lists the rest as well. The callback
// stops the walk by returning false, and it must not unregister hotkeys, since that would erase
// entries under the running loop.
void rir_enum_hotkeys(rir_hotkey_enum_func func, void *data)
{
    if (!func)
        return;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    for (auto &[id, key] : r.hotkeys) {
        if (key.canvas != 0)
            continue;
        if (!func(data, id, &key))
            break;
    }
}

void vex_enum_hotkeys_all(rir_hotkey_enum_func func, void *data)
{
    if (!func)
        return;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    for (auto &[id, key] : r.hotkeys)
        if (!func(data, id, &key))
            break;
}

// The index handed to func is the position in the full list, so it can jump: if the second of
// three bindings belongs to another canvas, the filtered walk reports 0 and 2. A binding whose
// hotkey is not found is still reported.
static void enum_bindings(rir_hotkey_binding_enum_func func, void *data, bool all)
{
    if (!func)
        return;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    for (size_t i = 0; i < r.bindings.size(); ++i) {
        rir_hotkey *key = find(r, r.bindings[i].hotkey_id);
        if (!all && key && key->canvas != 0)
            continue;
        if (!func(data, i, &r.bindings[i]))
            break;
    }
}

void rir_enum_hotkey_bindings(rir_hotkey_binding_enum_func func, void *data)
{
    enum_bindings(func, data, false);
}

void vex_enum_hotkey_bindings_all(rir_hotkey_binding_enum_func func, void *data)
{
    enum_bindings(func, data, true);
}

rir_hotkey_id rir_hotkey_get_id(const rir_hotkey_t *key)
{
    return key ? key->id : RIR_INVALID_HOTKEY_ID;
}

// The text belongs to the record, so copy it if it has to outlive the hotkey.
const char *rir_hotkey_get_name(const rir_hotkey_t *key)
{
    return key ? key->name.c_str() : nullptr;
}

// The pointer can also go stale when rir_hotkey_set_description changes the text.
const char *rir_hotkey_get_description(const rir_hotkey_t *key)
{
    return key ? key->description.c_str() : nullptr;
}

// A null key also answers frontend, so this value alone does not prove that the key exists.
rir_hotkey_registerer_t rir_hotkey_get_registerer_type(const rir_hotkey_t *key)
{
    return key ? key->registerer_type : RIR_HOTKEY_REGISTERER_FRONTEND;
}

void *rir_hotkey_get_registerer(const rir_hotkey_t *key)
{
    return key ? key->registerer : nullptr;
}

rir_hotkey_id rir_hotkey_get_pair_partner_id(const rir_hotkey_t *key)
{
    return key ? key->partner : RIR_INVALID_HOTKEY_ID;
}

rir_key_combination_t rir_hotkey_binding_get_key_combination(rir_hotkey_binding_t *binding)
{
    return binding ? binding->combination : rir_key_combination_t{0, RIR_KEY_NONE};
}

rir_hotkey_id rir_hotkey_binding_get_hotkey_id(rir_hotkey_binding_t *binding)
{
    return binding ? binding->hotkey_id : RIR_INVALID_HOTKEY_ID;
}

// Looks the hotkey up by id on each call, so a missing one gives nullptr. The lock ends on return
// and does not protect the pointer afterwards.
rir_hotkey_t *rir_hotkey_binding_get_hotkey(rir_hotkey_binding_t *binding)
{
    if (!binding)
        return nullptr;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    return find(r, binding->hotkey_id);
}

bool vex_is_sceneitem_hotkey_id(rir_hotkey_id id)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    rir_hotkey *key = find(r, id);
    return key && key->item_hotkey;
}

// True for canvas 1 only, whereas the filtered enumerations leave out every canvas other than 0.
bool vex_is_vertical_hotkey_id(rir_hotkey_id id)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    rir_hotkey *key = find(r, id);
    return key && key->canvas == 1;
}

} // extern "C"
