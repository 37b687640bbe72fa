// Neutral answers for the rir-hotkey interface until its engine is in place.
#include "rir-hotkey.h"

#include <cstring>

namespace {

#define RIR_KEY_NAME_ENTRY(name) "RIR_KEY_" #name,
const char *const key_names[] = {RIR_KEY_LIST(RIR_KEY_NAME_ENTRY)};
#undef RIR_KEY_NAME_ENTRY

const char *key_name(rir_key_t key)
{
    const int index = static_cast<int>(key);
    if (index < 0 || index >= static_cast<int>(RIR_KEY_LAST_VALUE))
        return "RIR_KEY_NONE";
    return key_names[index];
}

rir_key_t key_from_name(const char *name)
{
    if (!name)
        return RIR_KEY_NONE;
    for (int i = 0; i < static_cast<int>(RIR_KEY_LAST_VALUE); ++i) {
        if (std::strcmp(key_names[i], name) == 0)
            return static_cast<rir_key_t>(i);
    }
    return RIR_KEY_NONE;
}

} // namespace

rir_hotkey_id rir_hotkey_register_frontend(const char *name, const char *description, rir_hotkey_func func, void *data)
{
    return RIR_INVALID_HOTKEY_ID;
}

rir_hotkey_id rir_hotkey_register_source(rir_source_t *source, const char *name, const char *description,
                                         rir_hotkey_func func, void *data)
{
    return RIR_INVALID_HOTKEY_ID;
}

rir_hotkey_id rir_hotkey_register_output(rir_output_t *output, const char *name, const char *description,
                                         rir_hotkey_func func, void *data)
{
    return RIR_INVALID_HOTKEY_ID;
}

rir_hotkey_id rir_hotkey_register_encoder(rir_encoder_t *encoder, const char *name, const char *description,
                                          rir_hotkey_func func, void *data)
{
    return RIR_INVALID_HOTKEY_ID;
}

rir_hotkey_id rir_hotkey_register_service(rir_service_t *service, const char *name, const char *description,
                                          rir_hotkey_func func, void *data)
{
    return RIR_INVALID_HOTKEY_ID;
}

void rir_hotkey_unregister(rir_hotkey_id id) {}

rir_hotkey_pair_id rir_hotkey_pair_register_frontend(const char *name0, const char *description0, const char *name1,
                                                     const char *description1, rir_hotkey_active_func func0,
                                                     rir_hotkey_active_func func1, void *data0, void *data1)
{
    return RIR_INVALID_HOTKEY_PAIR_ID;
}

void rir_hotkey_pair_unregister(rir_hotkey_pair_id id) {}

void rir_hotkey_load_bindings(rir_hotkey_id id, rir_key_combination_t *combinations, size_t num) {}

void rir_hotkey_load(rir_hotkey_id id, rir_data_array_t *data) {}

rir_data_array_t *rir_hotkey_save(rir_hotkey_id id)
{
    return nullptr;
}

void rir_hotkey_pair_load(rir_hotkey_pair_id id, rir_data_array_t *data0, rir_data_array_t *data1) {}

void rir_hotkey_pair_save(rir_hotkey_pair_id id, rir_data_array_t **data0, rir_data_array_t **data1)
{
    if (data0)
        *data0 = nullptr;
    if (data1)
        *data1 = nullptr;
}

rir_data_t *rir_hotkeys_save_encoder(rir_encoder_t *encoder)
{
    return nullptr;
}

rir_data_t *rir_hotkeys_save_output(rir_output_t *output)
{
    return nullptr;
}

rir_data_t *rir_hotkeys_save_service(rir_service_t *service)
{
    return nullptr;
}

rir_data_t *rir_hotkeys_save_source(rir_source_t *source)
{
    return nullptr;
}

void rir_hotkey_update_atomic(rir_hotkey_atomic_update_func func, void *data) {}

void rir_hotkey_inject_event(rir_key_combination_t hotkey, bool pressed) {}

void rir_hotkey_enable_background_press(bool enable) {}

void rir_hotkey_enable_strict_modifiers(bool enable) {}

void rir_hotkey_enable_callback_rerouting(bool enable) {}

void rir_hotkey_set_callback_routing_func(rir_hotkey_callback_router_func func, void *data) {}

void rir_hotkey_trigger_routed_callback(rir_hotkey_id id, bool pressed) {}

void rir_enum_hotkeys(rir_hotkey_enum_func func, void *data) {}

void rir_enum_hotkey_bindings(rir_hotkey_binding_enum_func func, void *data) {}

rir_hotkey_id rir_hotkey_get_id(const rir_hotkey_t *key)
{
    return RIR_INVALID_HOTKEY_ID;
}

const char *rir_hotkey_get_name(const rir_hotkey_t *key)
{
    return nullptr;
}

const char *rir_hotkey_get_description(const rir_hotkey_t *key)
{
    return nullptr;
}

rir_hotkey_registerer_t rir_hotkey_get_registerer_type(const rir_hotkey_t *key)
{
    return {};
}

void *rir_hotkey_get_registerer(const rir_hotkey_t *key)
{
    return nullptr;
}

rir_hotkey_id rir_hotkey_get_pair_partner_id(const rir_hotkey_t *key)
{
    return RIR_INVALID_HOTKEY_ID;
}

rir_key_combination_t rir_hotkey_binding_get_key_combination(rir_hotkey_binding_t *binding)
{
    return {};
}

rir_hotkey_id rir_hotkey_binding_get_hotkey_id(rir_hotkey_binding_t *binding)
{
    return RIR_INVALID_HOTKEY_ID;
}

rir_hotkey_t *rir_hotkey_binding_get_hotkey(rir_hotkey_binding_t *binding)
{
    return nullptr;
}

void rir_hotkeys_set_translations_s(struct rir_hotkeys_translations *translations, size_t size) {}

void rir_hotkeys_set_audio_hotkeys_translations(const char *mute, const char *unmute, const char *push_to_mute,
                                                const char *push_to_talk)
{
}

void rir_hotkeys_set_sceneitem_hotkeys_translations(const char *show, const char *hide) {}

const char *rir_key_to_name(rir_key_t key)
{
    return key_name(key);
}

rir_key_t rir_key_from_name(const char *name)
{
    return key_from_name(name);
}

void rir_key_to_str(rir_key_t key, struct dstr *str) {}

void rir_key_combination_to_str(rir_key_combination_t combination, struct dstr *str) {}

rir_key_t rir_key_from_virtual_key(int code)
{
    return {};
}

int rir_key_to_virtual_key(rir_key_t key)
{
    return {};
}

void vex_enum_hotkeys_all(rir_hotkey_enum_func func, void *data) {}

void vex_enum_hotkey_bindings_all(rir_hotkey_binding_enum_func func, void *data) {}

void vex_rir_hotkey_load_bindings(rir_hotkey_id id, rir_key_combination_t *combinations, size_t num) {}

bool vex_is_sceneitem_hotkey_id(rir_hotkey_id id)
{
    return {};
}

bool vex_is_vertical_hotkey_id(rir_hotkey_id id)
{
    return {};
}
