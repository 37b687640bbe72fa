// Neutral answers for the rir-source-info interface until its engine is in place.
#include "rir-source-info.h"

#include <cstring>

void rir_register_source_s(const struct rir_source_info *info, size_t size) {}

bool rir_enum_source_types(size_t idx, const char **id)
{
    if (id)
        *id = nullptr;
    return {};
}

bool rir_enum_input_types(size_t idx, const char **id)
{
    if (id)
        *id = nullptr;
    return {};
}

bool rir_enum_input_types2(size_t idx, const char **id, const char **unversioned_id)
{
    if (id)
        *id = nullptr;
    if (unversioned_id)
        *unversioned_id = nullptr;
    return {};
}

bool rir_enum_filter_types(size_t idx, const char **id)
{
    if (id)
        *id = nullptr;
    return {};
}

bool rir_enum_transition_types(size_t idx, const char **id)
{
    if (id)
        *id = nullptr;
    return {};
}

const char *rir_get_latest_input_type_id(const char *unversioned_id)
{
    return nullptr;
}

uint32_t rir_get_source_output_flags(const char *id)
{
    return {};
}

const char *rir_source_get_display_name(const char *id)
{
    return nullptr;
}

enum rir_icon_type rir_source_get_icon_type(const char *id)
{
    return {};
}

bool rir_is_source_configurable(const char *id)
{
    return {};
}

rir_properties_t *rir_get_source_properties(const char *id)
{
    return nullptr;
}

rir_data_t *rir_get_source_defaults(const char *id)
{
    return nullptr;
}

void register_vex_source_info(const struct rir_source_info *info, const struct vex_source_info *ext) {}

void vex_source_set_private_data(rir_source_t *source, rir_data_t *data) {}

void vex_source_get_private_data(rir_source_t *source, rir_data_t *data) {}

void vex_source_properties_edit_start(rir_source_t *source) {}

void vex_source_properties_edit_end(rir_source_t *source, bool accepted) {}

void vex_plugin_set_private_data(const char *type_id, rir_data_t *data) {}

void vex_source_send_notify(rir_source_t *source, int message, int sub_code) {}

void vex_source_update_extern_params_json(rir_source_t *source, const char *json, int sub_code) {}

void vex_source_dispatch_cef_js(rir_source_t *browser_source, const char *event, const char *text) {}

void vex_source_properties_view_ok_button_enable(rir_source_t *source, bool enable) {}

bool vex_source_context_data_valid(rir_source_t *source)
{
    return {};
}

int vex_source_get_failed_status_sub_code(rir_source_t *source)
{
    return {};
}

int rir_source_failed_status_sub_code(rir_source_t *source)
{
    return {};
}
