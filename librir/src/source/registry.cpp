// The source type registry and the product's extension table.
#include "source/source-internal.h"
#include "util/type-registry.h"

#include "rir/base.h"
#include "rir/rir-data.h"
#include "rir/rir-plugin-data.h"
#include "rir/rir-properties.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace vex::core {
namespace {

struct Registry
{
    TypeRegistry<SourceType> types;
    // Under the types' lock:
    std::map<std::string, vex_source_info> pending_ext;
    std::unique_ptr<SourceType> placeholders[4];

    // The types live as long as the process; their type-wide data goes with them.
    ~Registry()
    {
        std::lock_guard lock(types.mutex());
        types.for_each_locked([](SourceType &type) {
            rir_data_release(type.plugin_data);
            type.plugin_data = nullptr;
        });
    }
};

Registry &registry()
{
    static Registry r;
    return r;
}

std::once_flag core_types_once;

void ensure_core_types()
{
    std::call_once(core_types_once, [] { register_core_types(); });
}

// Enumerates the idx-th type of a kind (all kinds when kind < 0).
const SourceType *nth_type(int kind, size_t idx)
{
    ensure_core_types();
    size_t n = 0;
    const SourceType *found = nullptr;
    registry().types.for_each([&](const SourceType &type) {
        if (found || (kind >= 0 && int(type.info.type) != kind))
            return;
        if (kind == RIR_SOURCE_TYPE_INPUT && (type.info.output_flags & RIR_SOURCE_CAP_DISABLED))
            return;
        if (n++ == idx)
            found = &type;
    });
    return found;
}

} // namespace

const SourceType *find_type(const char *id)
{
    if (!id || !*id)
        return nullptr;
    ensure_core_types();
    return registry().types.find(id);
}

const SourceType *placeholder_type(rir_source_type type)
{
    Registry &r = registry();
    std::lock_guard lock(r.types.mutex());
    const int k = std::clamp(int(type), 0, 3);
    if (!r.placeholders[k]) {
        auto t = std::make_unique<SourceType>();
        t->info.type = rir_source_type(k);
        t->id = "";
        r.placeholders[k] = std::move(t);
    }
    return r.placeholders[k].get();
}

} // namespace vex::core

using namespace vex::core;

extern "C" {

void rir_register_source_s(const struct rir_source_info *info, size_t size)
{
    if (!info || !info->id || !*info->id || size == 0) {
        blog(LOG_ERROR, "rir_register_source: a source type without an id was refused");
        return;
    }
    if (info->type == RIR_SOURCE_TYPE_INPUT && (info->output_flags & RIR_SOURCE_VIDEO) && !info->get_width &&
        !(info->output_flags & RIR_SOURCE_ASYNC)) {
        blog(LOG_ERROR, "rir_register_source: '%s' draws video but has no get_width", info->id);
        return;
    }
    SourceType type;
    type.info = copy_table(info, size);
    const std::string given = info->id;
    const std::string unversioned = size >= offsetof(rir_source_info, unversioned_id) + sizeof(const char *) &&
                                            info->unversioned_id && *info->unversioned_id
                                        ? std::string(info->unversioned_id)
                                        : given;
    uint32_t version = size >= offsetof(rir_source_info, version) + sizeof(uint32_t) ? info->version : 0;
    type.unversioned_id = unversioned;
    type.id = (version > 0 && unversioned == given) ? given + "_v" + std::to_string(version) : given;

    Registry &r = registry();
    std::lock_guard lock(r.types.mutex());
    if (auto it = r.pending_ext.find(given); it != r.pending_ext.end()) {
        type.ext = it->second;
        type.has_ext = true;
    }
    const std::string id = type.id;
    SourceType *added = r.types.add_locked(std::move(type));
    if (!added) {
        blog(LOG_WARNING, "Source type '%s' is already registered", id.c_str());
        return;
    }
    // The table's ids point into the entry, which stays where it is.
    added->info.id = added->id.c_str();
    added->info.unversioned_id = added->unversioned_id.c_str();
}

bool rir_enum_source_types(size_t idx, const char **id)
{
    const SourceType *t = nth_type(-1, idx);
    if (id)
        *id = t ? t->id.c_str() : nullptr;
    return t != nullptr;
}

bool rir_enum_input_types(size_t idx, const char **id)
{
    const SourceType *t = nth_type(RIR_SOURCE_TYPE_INPUT, idx);
    if (id)
        *id = t ? t->id.c_str() : nullptr;
    return t != nullptr;
}

bool rir_enum_input_types2(size_t idx, const char **id, const char **unversioned_id)
{
    const SourceType *t = nth_type(RIR_SOURCE_TYPE_INPUT, idx);
    if (id)
        *id = t ? t->id.c_str() : nullptr;
    if (unversioned_id)
        *unversioned_id = t ? t->unversioned_id.c_str() : nullptr;
    return t != nullptr;
}

bool rir_enum_filter_types(size_t idx, const char **id)
{
    const SourceType *t = nth_type(RIR_SOURCE_TYPE_FILTER, idx);
    if (id)
        *id = t ? t->id.c_str() : nullptr;
    return t != nullptr;
}

bool rir_enum_transition_types(size_t idx, const char **id)
{
    const SourceType *t = nth_type(RIR_SOURCE_TYPE_TRANSITION, idx);
    if (id)
        *id = t ? t->id.c_str() : nullptr;
    return t != nullptr;
}

const char *rir_get_latest_input_type_id(const char *unversioned_id)
{
    if (!unversioned_id)
        return nullptr;
    ensure_core_types();
    const SourceType *best = nullptr;
    registry().types.for_each([&](const SourceType &type) {
        if (type.unversioned_id == unversioned_id && (!best || type.info.version >= best->info.version))
            best = &type;
    });
    return best ? best->id.c_str() : nullptr;
}

uint32_t rir_get_source_output_flags(const char *id)
{
    const SourceType *t = find_type(id);
    return t ? t->info.output_flags : 0;
}

const char *rir_source_get_display_name(const char *id)
{
    const SourceType *t = find_type(id);
    if (!t || !t->info.get_name)
        return nullptr;
    return t->info.get_name(t->info.type_data);
}

enum rir_icon_type rir_source_get_icon_type(const char *id)
{
    const SourceType *t = find_type(id);
    return t ? t->info.icon_type : RIR_ICON_TYPE_UNKNOWN;
}

bool rir_is_source_configurable(const char *id)
{
    const SourceType *t = find_type(id);
    return t && (t->info.get_properties || t->info.get_properties2);
}

rir_properties_t *rir_get_source_properties(const char *id)
{
    const SourceType *t = find_type(id);
    if (!t)
        return nullptr;
    rir_properties_t *props = nullptr;
    if (t->info.get_properties2)
        props = t->info.get_properties2(nullptr, t->info.type_data);
    else if (t->info.get_properties)
        props = t->info.get_properties(nullptr);
    if (props) {
        rir_data_t *defaults = rir_get_source_defaults(id);
        rir_properties_apply_settings(props, defaults);
        rir_data_release(defaults);
    }
    return props;
}

rir_data_t *rir_get_source_defaults(const char *id)
{
    const SourceType *t = find_type(id);
    if (!t)
        return nullptr;
    rir_data_t *settings = rir_data_create();
    if (t->info.get_defaults2)
        t->info.get_defaults2(t->info.type_data, settings);
    else if (t->info.get_defaults)
        t->info.get_defaults(settings);
    return settings;
}

void register_vex_source_info(const struct rir_source_info *info, const struct vex_source_info *ext)
{
    if (!info || !info->id || !ext)
        return;
    Registry &r = registry();
    std::lock_guard lock(r.types.mutex());
    r.pending_ext[info->id] = *ext;
    // A type registered before its table still gets it.
    r.types.for_each_locked([&](SourceType &type) {
        if (type.id == info->id || (type.unversioned_id == info->id && type.info.version == info->version)) {
            type.ext = *ext;
            type.has_ext = true;
        }
    });
}

void vex_source_set_private_data(rir_source_t *source, rir_data_t *data)
{
    if (!source || !data || !source->context || !source->type->has_ext || !source->type->ext.set_private_data)
        return;
    source->type->ext.set_private_data(source->context, data);
}

void vex_source_get_private_data(rir_source_t *source, rir_data_t *data)
{
    if (!source || !data || !source->context || !source->type->has_ext || !source->type->ext.get_private_data)
        return;
    source->type->ext.get_private_data(source->context, data);
}

void vex_source_properties_edit_start(rir_source_t *source)
{
    if (!source || !source->context || !source->type->has_ext || !source->type->ext.properties_edit_start)
        return;
    rir_data_t *settings = rir_source_get_settings(source);
    source->type->ext.properties_edit_start(source->context, settings);
    rir_data_release(settings);
}

void vex_source_properties_edit_end(rir_source_t *source, bool accepted)
{
    if (!source || !source->context || !source->type->has_ext || !source->type->ext.properties_edit_end)
        return;
    rir_data_t *settings = rir_source_get_settings(source);
    source->type->ext.properties_edit_end(source->context, settings, accepted);
    rir_data_release(settings);
}

void vex_plugin_set_private_data(const char *type_id, rir_data_t *data)
{
    const SourceType *t = find_type(type_id);
    if (!t || !data)
        return;
    {
        Registry &r = registry();
        std::lock_guard lock(r.types.mutex());
        auto *type = const_cast<SourceType *>(t);
        if (!type->plugin_data)
            type->plugin_data = rir_data_create();
        rir_data_apply(type->plugin_data, data);
    }
    struct Ctx
    {
        const SourceType *type;
        rir_data_t *data;
    } ctx{t, data};
    rir_enum_all_sources(
        [](void *param, rir_source_t *source) {
            auto *c = static_cast<Ctx *>(param);
            if (source->type == c->type)
                vex_source_set_private_data(source, c->data);
            return true;
        },
        &ctx);
}

void vex_plugin_get_private_data(const char *type_id, rir_data_t *data)
{
    const SourceType *t = find_type(type_id);
    if (!t || !data)
        return;
    Registry &r = registry();
    std::lock_guard lock(r.types.mutex());
    if (t->plugin_data)
        rir_data_apply(data, t->plugin_data);
}

void vex_source_send_notify(rir_source_t *source, int message, int sub_code)
{
    if (!source)
        return;
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_int(&cd, "message", message);
    calldata_set_int(&cd, "sub_code", sub_code);
    signal_handler_signal(rir_get_signal_handler(), "source_notify", &cd);
    calldata_free(&cd);
}

void vex_source_update_extern_params_json(rir_source_t *source, const char *json, int sub_code)
{
    if (!source || !json)
        return;
    rir_data_t *data = rir_data_create_from_json(json);
    if (!data) {
        blog(LOG_WARNING, "Extern parameters of '%s' are not JSON", rir_source_get_name(source));
        return;
    }
    if (!rir_data_has_user_value(data, "sub_code"))
        rir_data_set_int(data, "sub_code", sub_code);
    vex_source_set_private_data(source, data);
    rir_data_release(data);
}

void vex_source_dispatch_cef_js(rir_source_t *browser_source, const char *event, const char *text)
{
    if (!browser_source || !event)
        return;
    // The browser type answers this command through its extension table.
    rir_data_t *data = rir_data_create();
    rir_data_set_string(data, "method", "dispatch_js_event");
    rir_data_set_string(data, "event", event);
    rir_data_set_string(data, "text", text ? text : "");
    vex_source_set_private_data(browser_source, data);
    rir_data_release(data);
}

void vex_source_properties_view_ok_button_enable(rir_source_t *source, bool enable)
{
    if (!source)
        return;
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_bool(&cd, "enable", enable);
    signal_handler_signal(source->signals, "update_properties_ok_button_enable", &cd);
    calldata_free(&cd);
}

bool vex_source_context_data_valid(rir_source_t *source)
{
    return source && !source->destroying.load() && source->context != nullptr;
}

int vex_source_get_failed_status_sub_code(rir_source_t *source)
{
    return source ? source->failed_sub_code.load() : 0;
}

void vex_source_set_failed_status_sub_code(rir_source_t *source, int sub_code)
{
    if (source)
        source->failed_sub_code.store(sub_code);
}

int rir_source_failed_status_sub_code(rir_source_t *source)
{
    return vex_source_get_failed_status_sub_code(source);
}

} // extern "C"
