/* Hotkeys: registration, bindings, injected presses and routing. */
#pragma once

#include "rir-defs.h"
#include "rir-hotkey-keys.h"
#include "rir-interaction.h"

/* Declares how keys reach actions. A hotkey or a pair is registered for the frontend or for a
   source, output, encoder or service, and the returned id is the handle for its later calls:
   loading and saving bindings, renaming, unregistering. Bindings tie key combinations to a hotkey
   id, and injected presses are given as the same kind of combination. Presses can also be
   rerouted: a router callback gets the id and pressed state, which are the two values
   rir_hotkey_trigger_routed_callback takes. */
RIR_C_BEGIN

struct dstr;

typedef size_t rir_hotkey_id;
/* Both id types are plain size_t, so the compiler accepts a pair id where a hotkey id is expected
   and the reverse; keep them apart by hand. */
typedef size_t rir_hotkey_pair_id;

/* All bits set, the largest size_t. Zero is therefore not the invalid id, and testing an id for
   truth does not tell whether it is valid. */
#define RIR_INVALID_HOTKEY_ID (~(rir_hotkey_id)0)
#define RIR_INVALID_HOTKEY_PAIR_ID (~(rir_hotkey_pair_id)0)

/* Each name in the key list becomes one enumerator with its own trailing comma, so NONE turns into
   "RIR_KEY_NONE,". */
#define RIR_KEY_ENUM_ENTRY(name) RIR_KEY_##name,
/* The entries carry no explicit values, so they number upwards from 0 in list order and
   RIR_KEY_LAST_VALUE ends one past the last key. Inserting a name in the middle of the list shifts
   the value of every key after it, which breaks code built against the old order. */
enum rir_key { RIR_KEY_LIST(RIR_KEY_ENUM_ENTRY) RIR_KEY_LAST_VALUE };
#undef RIR_KEY_ENUM_ENTRY
typedef enum rir_key rir_key_t;

/* Goes with rir_hotkey_get_registerer, which returns an untyped pointer: the kind tells what sort
   of owner registered the hotkey. */
enum rir_hotkey_registerer_type {
    RIR_HOTKEY_REGISTERER_FRONTEND = 0,
    RIR_HOTKEY_REGISTERER_SOURCE = 1,
    RIR_HOTKEY_REGISTERER_OUTPUT = 2,
    RIR_HOTKEY_REGISTERER_ENCODER = 3,
    RIR_HOTKEY_REGISTERER_SERVICE = 4,
};
typedef enum rir_hotkey_registerer_type rir_hotkey_registerer_t;

/* modifiers: INTERACT_SHIFT_KEY, INTERACT_CONTROL_KEY, INTERACT_ALT_KEY, INTERACT_COMMAND_KEY. */
struct rir_key_combination
{
    /* Flags are combined with OR: shift (2) and control (4) together give 6. */
    uint32_t modifiers;
    rir_key_t key;
};
typedef struct rir_key_combination rir_key_combination_t;

/* Both parts must be unset. Shift alone (modifiers 2, key RIR_KEY_NONE) is not empty, and neither
   is a key without modifiers. */
static inline bool rir_key_combination_is_empty(rir_key_combination_t combo)
{
    return !combo.modifiers && combo.key == RIR_KEY_NONE;
}

/* Passed together with its size, so the order of the fields is part of the binary interface:
   reordering them would make a caller built earlier hand over texts under the wrong names. */
struct rir_hotkeys_translations
{
    const char *insert;
    const char *del;
    const char *home;
    const char *end;
    const char *page_up;
    const char *page_down;
    const char *num_lock;
    const char *scroll_lock;
    const char *caps_lock;
    const char *backspace;
    const char *tab;
    const char *print;
    const char *pause;
    const char *left;
    const char *right;
    const char *up;
    const char *down;
    const char *shift;
    const char *alt;
    const char *control;
    const char *meta;
    const char *menu;
    const char *space;
    const char *numpad_num;
    const char *numpad_divide;
    const char *numpad_multiply;
    const char *numpad_minus;
    const char *numpad_plus;
    const char *numpad_decimal;
    const char *apple_keypad_num;
    const char *apple_keypad_divide;
    const char *apple_keypad_multiply;
    const char *apple_keypad_add;
    const char *apple_keypad_minus;
    const char *apple_keypad_decimal;
    const char *apple_keypad_equal;
    const char *mouse_num;
    const char *escape;
};

typedef void (*rir_hotkey_func)(void *data, rir_hotkey_id id, rir_hotkey_t *hotkey, bool pressed);
/* Differs from rir_hotkey_func in two ways: the id is that of the pair, not of the single hotkey,
   and the callback returns a bool. */
typedef bool (*rir_hotkey_active_func)(void *data, rir_hotkey_pair_id id, rir_hotkey_t *hotkey, bool pressed);
typedef bool (*rir_hotkey_enum_func)(void *data, rir_hotkey_id id, rir_hotkey_t *key);
typedef bool (*rir_hotkey_binding_enum_func)(void *data, size_t idx, rir_hotkey_binding_t *binding);
/* Gets no hotkey pointer, only values that can be copied to another thread and passed on from
   there. */
typedef void (*rir_hotkey_callback_router_func)(void *data, rir_hotkey_id id, bool pressed);
typedef void (*rir_hotkey_atomic_update_func)(void *data);

/* Registration. */
EXPORT rir_hotkey_id rir_hotkey_register_frontend(const char *name, const char *description, rir_hotkey_func func,
                                                  void *data);
EXPORT rir_hotkey_id rir_hotkey_register_source(rir_source_t *source, const char *name, const char *description,
                                                rir_hotkey_func func, void *data);
EXPORT rir_hotkey_id rir_hotkey_register_output(rir_output_t *output, const char *name, const char *description,
                                                rir_hotkey_func func, void *data);
EXPORT rir_hotkey_id rir_hotkey_register_encoder(rir_encoder_t *encoder, const char *name, const char *description,
                                                 rir_hotkey_func func, void *data);
EXPORT rir_hotkey_id rir_hotkey_register_service(rir_service_t *service, const char *name, const char *description,
                                                 rir_hotkey_func func, void *data);
EXPORT void rir_hotkey_unregister(rir_hotkey_id id);
/* Renames a registered hotkey and raises "hotkey_description_changed"; false for an unknown id
   (a null description is empty). Text read earlier with rir_hotkey_get_description is no longer valid. */
EXPORT bool rir_hotkey_set_description(rir_hotkey_id id, const char *description);
/* One id covers both hotkeys. The arguments ending in 0 describe the first and those ending in 1
   the second, each with its own callback and data pointer. */
EXPORT rir_hotkey_pair_id rir_hotkey_pair_register_frontend(const char *name0, const char *description0,
                                                            const char *name1, const char *description1,
                                                            rir_hotkey_active_func func0, rir_hotkey_active_func func1,
                                                            void *data0, void *data1);
EXPORT void rir_hotkey_pair_unregister(rir_hotkey_pair_id id);

/* Bindings. */
EXPORT void rir_hotkey_load_bindings(rir_hotkey_id id, rir_key_combination_t *combinations, size_t num);
EXPORT void rir_hotkey_load(rir_hotkey_id id, rir_data_array_t *data);
EXPORT rir_data_array_t *rir_hotkey_save(rir_hotkey_id id);
EXPORT void rir_hotkey_pair_load(rir_hotkey_pair_id id, rir_data_array_t *data0, rir_data_array_t *data1);
/* Hands back one array per hotkey through the two out pointers, in the order rir_hotkey_pair_load
   takes them. */
EXPORT void rir_hotkey_pair_save(rir_hotkey_pair_id id, rir_data_array_t **data0, rir_data_array_t **data1);
EXPORT rir_data_t *rir_hotkeys_save_encoder(rir_encoder_t *encoder);
EXPORT rir_data_t *rir_hotkeys_save_output(rir_output_t *output);
EXPORT rir_data_t *rir_hotkeys_save_service(rir_service_t *service);
EXPORT rir_data_t *rir_hotkeys_save_source(rir_source_t *source);
EXPORT void rir_hotkey_update_atomic(rir_hotkey_atomic_update_func func, void *data);

/* Presses and routing. */
EXPORT void rir_hotkey_inject_event(rir_key_combination_t hotkey, bool pressed);
EXPORT void rir_hotkey_enable_background_press(bool enable);
EXPORT void rir_hotkey_enable_strict_modifiers(bool enable);
EXPORT void rir_hotkey_enable_callback_rerouting(bool enable);
EXPORT void rir_hotkey_set_callback_routing_func(rir_hotkey_callback_router_func func, void *data);
EXPORT void rir_hotkey_trigger_routed_callback(rir_hotkey_id id, bool pressed);

/* Enumeration and queries. */
EXPORT void rir_enum_hotkeys(rir_hotkey_enum_func func, void *data);
EXPORT void rir_enum_hotkey_bindings(rir_hotkey_binding_enum_func func, void *data);
EXPORT rir_hotkey_id rir_hotkey_get_id(const rir_hotkey_t *key);
EXPORT const char *rir_hotkey_get_name(const rir_hotkey_t *key);
EXPORT const char *rir_hotkey_get_description(const rir_hotkey_t *key);
EXPORT rir_hotkey_registerer_t rir_hotkey_get_registerer_type(const rir_hotkey_t *key);
/* Untyped; check rir_hotkey_get_registerer_type before casting the result. */
EXPORT void *rir_hotkey_get_registerer(const rir_hotkey_t *key);
EXPORT rir_hotkey_id rir_hotkey_get_pair_partner_id(const rir_hotkey_t *key);
/* Returned by value, so changing the result does not alter the binding; new combinations go in
   through the load calls. */
EXPORT rir_key_combination_t rir_hotkey_binding_get_key_combination(rir_hotkey_binding_t *binding);
EXPORT rir_hotkey_id rir_hotkey_binding_get_hotkey_id(rir_hotkey_binding_t *binding);
EXPORT rir_hotkey_t *rir_hotkey_binding_get_hotkey(rir_hotkey_binding_t *binding);

/* Translations of key names and of the core's own hotkeys. */
EXPORT void rir_hotkeys_set_translations_s(struct rir_hotkeys_translations *translations, size_t size);
/* Takes the size where the caller is compiled, so the core is told the struct layout that the
   caller knows. */
#define rir_hotkeys_set_translations(translations)                                                                     \
    rir_hotkeys_set_translations_s(translations, sizeof(struct rir_hotkeys_translations))
/* All four texts have the same type, so a swapped pair compiles without a warning and shows up
   only as wrong labels. */
EXPORT void rir_hotkeys_set_audio_hotkeys_translations(const char *mute, const char *unmute, const char *push_to_mute,
                                                       const char *push_to_talk);
EXPORT void rir_hotkeys_set_sceneitem_hotkeys_translations(const char *show, const char *hide);

/* Keys. */
EXPORT const char *rir_key_to_name(rir_key_t key);
EXPORT rir_key_t rir_key_from_name(const char *name);
/* The text goes into a dstr that the caller provides. The struct is only forward-declared here, so
   callers need its full definition to make one. */
EXPORT void rir_key_to_str(rir_key_t key, struct dstr *str);
EXPORT void rir_key_combination_to_str(rir_key_combination_t combination, struct dstr *str);
/* X11 keysyms on this platform. */
EXPORT rir_key_t rir_key_from_virtual_key(int code);
EXPORT int rir_key_to_virtual_key(rir_key_t key);

/* Product additions: both canvases. */
EXPORT void vex_enum_hotkeys_all(rir_hotkey_enum_func func, void *data);
EXPORT void vex_enum_hotkey_bindings_all(rir_hotkey_binding_enum_func func, void *data);
/* Replaces the bindings; raises "hotkey_bindings_changed" before it returns. */
EXPORT void vex_rir_hotkey_load_bindings(rir_hotkey_id id, rir_key_combination_t *combinations, size_t num);
EXPORT bool vex_is_sceneitem_hotkey_id(rir_hotkey_id id);
EXPORT bool vex_is_vertical_hotkey_id(rir_hotkey_id id);

RIR_C_END
