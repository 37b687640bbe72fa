// Neutral answers for the rir-properties interface until its engine is in place.
#include "rir-properties.h"

#include <cstring>

rir_properties_t *rir_properties_create(void)
{
    return nullptr;
}

rir_properties_t *rir_properties_create_param(void *param, void (*destroy)(void *param))
{
    return nullptr;
}

void rir_properties_destroy(rir_properties_t *props) {}

void rir_properties_set_flags(rir_properties_t *props, uint32_t flags) {}

uint32_t rir_properties_get_flags(rir_properties_t *props)
{
    return {};
}

void rir_properties_set_param(rir_properties_t *props, void *param, void (*destroy)(void *param)) {}

void *rir_properties_get_param(rir_properties_t *props)
{
    return nullptr;
}

rir_property_t *rir_properties_first(rir_properties_t *props)
{
    return nullptr;
}

rir_property_t *rir_properties_get(rir_properties_t *props, const char *property)
{
    return nullptr;
}

rir_properties_t *rir_properties_get_parent(rir_properties_t *props)
{
    return nullptr;
}

void rir_properties_remove_by_name(rir_properties_t *props, const char *property) {}

void rir_properties_apply_settings(rir_properties_t *props, rir_data_t *settings) {}

rir_property_t *rir_properties_add_bool(rir_properties_t *props, const char *name, const char *description)
{
    return nullptr;
}

rir_property_t *rir_properties_add_int(rir_properties_t *props, const char *name, const char *description, int min,
                                       int max, int step)
{
    return nullptr;
}

rir_property_t *rir_properties_add_float(rir_properties_t *props, const char *name, const char *description, double min,
                                         double max, double step)
{
    return nullptr;
}

rir_property_t *rir_properties_add_int_slider(rir_properties_t *props, const char *name, const char *description,
                                              int min, int max, int step)
{
    return nullptr;
}

rir_property_t *rir_properties_add_float_slider(rir_properties_t *props, const char *name, const char *description,
                                                double min, double max, double step)
{
    return nullptr;
}

rir_property_t *rir_properties_add_text(rir_properties_t *props, const char *name, const char *description,
                                        enum rir_text_type type)
{
    return nullptr;
}

rir_property_t *rir_properties_add_path(rir_properties_t *props, const char *name, const char *description,
                                        enum rir_path_type type, const char *filter, const char *default_path)
{
    return nullptr;
}

rir_property_t *rir_properties_add_list(rir_properties_t *props, const char *name, const char *description,
                                        enum rir_combo_type type, enum rir_combo_format format)
{
    return nullptr;
}

rir_property_t *rir_properties_add_color(rir_properties_t *props, const char *name, const char *description)
{
    return nullptr;
}

rir_property_t *rir_properties_add_color_alpha(rir_properties_t *props, const char *name, const char *description)
{
    return nullptr;
}

rir_property_t *rir_properties_add_button(rir_properties_t *props, const char *name, const char *text,
                                          rir_property_clicked_t callback)
{
    return nullptr;
}

rir_property_t *rir_properties_add_button2(rir_properties_t *props, const char *name, const char *text,
                                           rir_property_clicked_t callback, void *priv)
{
    return nullptr;
}

rir_property_t *rir_properties_add_font(rir_properties_t *props, const char *name, const char *description)
{
    return nullptr;
}

rir_property_t *rir_properties_add_editable_list(rir_properties_t *props, const char *name, const char *description,
                                                 enum rir_editable_list_type type, const char *filter,
                                                 const char *default_path)
{
    return nullptr;
}

rir_property_t *rir_properties_add_frame_rate(rir_properties_t *props, const char *name, const char *description)
{
    return nullptr;
}

rir_property_t *rir_properties_add_group(rir_properties_t *props, const char *name, const char *description,
                                         enum rir_group_type type, rir_properties_t *group)
{
    return nullptr;
}

void rir_property_set_modified_callback(rir_property_t *p, rir_property_modified_t modified) {}

void rir_property_set_modified_callback2(rir_property_t *p, rir_property_modified2_t modified, void *priv) {}

bool rir_property_modified(rir_property_t *p, rir_data_t *settings)
{
    return {};
}

bool rir_property_button_clicked(rir_property_t *p, void *obj)
{
    return {};
}

void rir_property_set_visible(rir_property_t *p, bool visible) {}

void rir_property_set_enabled(rir_property_t *p, bool enabled) {}

void rir_property_set_description(rir_property_t *p, const char *description) {}

void rir_property_set_long_description(rir_property_t *p, const char *long_description) {}

const char *rir_property_name(rir_property_t *p)
{
    return nullptr;
}

const char *rir_property_description(rir_property_t *p)
{
    return nullptr;
}

const char *rir_property_long_description(rir_property_t *p)
{
    return nullptr;
}

enum rir_property_type rir_property_get_type(rir_property_t *p)
{
    return {};
}

bool rir_property_enabled(rir_property_t *p)
{
    return {};
}

bool rir_property_visible(rir_property_t *p)
{
    return {};
}

bool rir_property_next(rir_property_t **p)
{
    if (p)
        *p = nullptr;
    return {};
}

int rir_property_int_min(rir_property_t *p)
{
    return {};
}

int rir_property_int_max(rir_property_t *p)
{
    return {};
}

int rir_property_int_step(rir_property_t *p)
{
    return {};
}

enum rir_number_type rir_property_int_type(rir_property_t *p)
{
    return {};
}

const char *rir_property_int_suffix(rir_property_t *p)
{
    return nullptr;
}

void rir_property_int_set_limits(rir_property_t *p, int min, int max, int step) {}

void rir_property_int_set_suffix(rir_property_t *p, const char *suffix) {}

double rir_property_float_min(rir_property_t *p)
{
    return {};
}

double rir_property_float_max(rir_property_t *p)
{
    return {};
}

double rir_property_float_step(rir_property_t *p)
{
    return {};
}

enum rir_number_type rir_property_float_type(rir_property_t *p)
{
    return {};
}

const char *rir_property_float_suffix(rir_property_t *p)
{
    return nullptr;
}

void rir_property_float_set_limits(rir_property_t *p, double min, double max, double step) {}

void rir_property_float_set_suffix(rir_property_t *p, const char *suffix) {}

enum rir_text_type rir_property_text_type(rir_property_t *p)
{
    return {};
}

bool rir_property_text_monospace(rir_property_t *p)
{
    return {};
}

void rir_property_text_set_monospace(rir_property_t *p, bool monospace) {}

enum rir_text_info_type rir_property_text_info_type(rir_property_t *p)
{
    return {};
}

void rir_property_text_set_info_type(rir_property_t *p, enum rir_text_info_type type) {}

bool rir_property_text_info_word_wrap(rir_property_t *p)
{
    return {};
}

void rir_property_text_set_info_word_wrap(rir_property_t *p, bool word_wrap) {}

enum rir_path_type rir_property_path_type(rir_property_t *p)
{
    return {};
}

const char *rir_property_path_filter(rir_property_t *p)
{
    return nullptr;
}

const char *rir_property_path_default_path(rir_property_t *p)
{
    return nullptr;
}

enum rir_combo_type rir_property_list_type(rir_property_t *p)
{
    return {};
}

enum rir_combo_format rir_property_list_format(rir_property_t *p)
{
    return {};
}

void rir_property_list_clear(rir_property_t *p) {}

size_t rir_property_list_add_string(rir_property_t *p, const char *name, const char *val)
{
    return {};
}

size_t rir_property_list_add_int(rir_property_t *p, const char *name, long long val)
{
    return {};
}

size_t rir_property_list_add_float(rir_property_t *p, const char *name, double val)
{
    return {};
}

size_t rir_property_list_add_bool(rir_property_t *p, const char *name, bool val)
{
    return {};
}

void rir_property_list_insert_string(rir_property_t *p, size_t idx, const char *name, const char *val) {}

void rir_property_list_item_remove(rir_property_t *p, size_t idx) {}

size_t rir_property_list_item_count(rir_property_t *p)
{
    return {};
}

void rir_property_list_item_disable(rir_property_t *p, size_t idx, bool disabled) {}

bool rir_property_list_item_disabled(rir_property_t *p, size_t idx)
{
    return {};
}

const char *rir_property_list_item_name(rir_property_t *p, size_t idx)
{
    return nullptr;
}

const char *rir_property_list_item_string(rir_property_t *p, size_t idx)
{
    return nullptr;
}

long long rir_property_list_item_int(rir_property_t *p, size_t idx)
{
    return {};
}

double rir_property_list_item_float(rir_property_t *p, size_t idx)
{
    return {};
}

bool rir_property_list_item_bool(rir_property_t *p, size_t idx)
{
    return {};
}

enum rir_editable_list_type rir_property_editable_list_type(rir_property_t *p)
{
    return {};
}

const char *rir_property_editable_list_filter(rir_property_t *p)
{
    return nullptr;
}

const char *rir_property_editable_list_default_path(rir_property_t *p)
{
    return nullptr;
}

void rir_property_frame_rate_clear(rir_property_t *p) {}

void rir_property_frame_rate_options_clear(rir_property_t *p) {}

void rir_property_frame_rate_fps_ranges_clear(rir_property_t *p) {}

size_t rir_property_frame_rate_option_add(rir_property_t *p, const char *name, const char *description)
{
    return {};
}

size_t rir_property_frame_rate_fps_range_add(rir_property_t *p, const struct media_frames_per_second *min,
                                             const struct media_frames_per_second *max)
{
    return {};
}

size_t rir_property_frame_rate_options_count(rir_property_t *p)
{
    return {};
}

const char *rir_property_frame_rate_option_name(rir_property_t *p, size_t idx)
{
    return nullptr;
}

const char *rir_property_frame_rate_option_description(rir_property_t *p, size_t idx)
{
    return nullptr;
}

size_t rir_property_frame_rate_fps_ranges_count(rir_property_t *p)
{
    return {};
}

bool rir_property_frame_rate_fps_range_min(rir_property_t *p, size_t idx, struct media_frames_per_second *out)
{
    if (out)
        std::memset(out, 0, sizeof(*out));
    return {};
}

bool rir_property_frame_rate_fps_range_max(rir_property_t *p, size_t idx, struct media_frames_per_second *out)
{
    if (out)
        std::memset(out, 0, sizeof(*out));
    return {};
}

enum rir_group_type rir_property_group_type(rir_property_t *p)
{
    return {};
}

rir_properties_t *rir_property_group_content(rir_property_t *p)
{
    return nullptr;
}

enum rir_button_type rir_property_button_type(rir_property_t *p)
{
    return {};
}

const char *rir_property_button_url(rir_property_t *p)
{
    return nullptr;
}

void rir_property_button_set_type(rir_property_t *p, enum rir_button_type type) {}

void rir_property_button_set_url(rir_property_t *p, const char *url) {}
