/* Property sets that describe a settings form. */
#pragma once

#include "rir-data.h"
#include "rir-defs.h"

RIR_C_BEGIN

/* Rebuild the form only after an edit is finished. */
#define RIR_PROPERTIES_DEFER_UPDATE (1 << 0)

enum rir_property_type {
    RIR_PROPERTY_INVALID = 0,
    RIR_PROPERTY_BOOL = 1,
    RIR_PROPERTY_INT = 2,
    RIR_PROPERTY_FLOAT = 3,
    RIR_PROPERTY_TEXT = 4,
    RIR_PROPERTY_PATH = 5,
    RIR_PROPERTY_LIST = 6,
    RIR_PROPERTY_COLOR = 7,
    RIR_PROPERTY_BUTTON = 8,
    RIR_PROPERTY_FONT = 9,
    RIR_PROPERTY_EDITABLE_LIST = 10,
    RIR_PROPERTY_FRAME_RATE = 11,
    RIR_PROPERTY_GROUP = 12,
    RIR_PROPERTY_COLOR_ALPHA = 13,
    /* Values above this are product kinds (enum vex_property_type) carried in the same field. */
    RIR_PROPERTY_PRODUCT_BASE = 0x6AF80000,
};

enum rir_combo_format {
    RIR_COMBO_FORMAT_INVALID = 0,
    RIR_COMBO_FORMAT_INT = 1,
    RIR_COMBO_FORMAT_FLOAT = 2,
    RIR_COMBO_FORMAT_STRING = 3,
    RIR_COMBO_FORMAT_BOOL = 4,
};

enum rir_combo_type {
    RIR_COMBO_TYPE_INVALID = 0,
    RIR_COMBO_TYPE_EDITABLE = 1,
    RIR_COMBO_TYPE_LIST = 2,
    RIR_COMBO_TYPE_RADIO = 3,
};

enum rir_editable_list_type {
    RIR_EDITABLE_LIST_TYPE_STRINGS = 0,
    RIR_EDITABLE_LIST_TYPE_FILES = 1,
    RIR_EDITABLE_LIST_TYPE_FILES_AND_URLS = 2,
};

enum rir_path_type {
    RIR_PATH_FILE = 0,
    RIR_PATH_FILE_SAVE = 1,
    RIR_PATH_DIRECTORY = 2,
};

enum rir_text_type {
    RIR_TEXT_DEFAULT = 0,
    RIR_TEXT_PASSWORD = 1,
    RIR_TEXT_MULTILINE = 2,
    RIR_TEXT_INFO = 3,
};

enum rir_text_info_type {
    RIR_TEXT_INFO_NORMAL = 0,
    RIR_TEXT_INFO_WARNING = 1,
    RIR_TEXT_INFO_ERROR = 2,
};

enum rir_number_type {
    RIR_NUMBER_SCROLLER = 0,
    RIR_NUMBER_SLIDER = 1,
};

enum rir_group_type {
    RIR_COMBO_INVALID = 0,
    RIR_GROUP_NORMAL = 1,
    RIR_GROUP_CHECKABLE = 2,
};

enum rir_button_type {
    RIR_BUTTON_DEFAULT = 0,
    RIR_BUTTON_URL = 1,
};

/* Callbacks return true when the form must be rebuilt. */
typedef bool (*rir_property_clicked_t)(rir_properties_t *props, rir_property_t *property, void *data);
typedef bool (*rir_property_modified_t)(rir_properties_t *props, rir_property_t *property, rir_data_t *settings);
typedef bool (*rir_property_modified2_t)(void *priv, rir_properties_t *props, rir_property_t *property,
                                         rir_data_t *settings);

/* Sets. */
EXPORT rir_properties_t *rir_properties_create(void);
EXPORT rir_properties_t *rir_properties_create_param(void *param, void (*destroy)(void *param));
EXPORT void rir_properties_destroy(rir_properties_t *props);
EXPORT void rir_properties_set_flags(rir_properties_t *props, uint32_t flags);
EXPORT uint32_t rir_properties_get_flags(rir_properties_t *props);
EXPORT void rir_properties_set_param(rir_properties_t *props, void *param, void (*destroy)(void *param));
EXPORT void *rir_properties_get_param(rir_properties_t *props);
EXPORT rir_property_t *rir_properties_first(rir_properties_t *props);
EXPORT rir_property_t *rir_properties_get(rir_properties_t *props, const char *property);
EXPORT rir_properties_t *rir_properties_get_parent(rir_properties_t *props);
EXPORT void rir_properties_remove_by_name(rir_properties_t *props, const char *property);
EXPORT void rir_properties_apply_settings(rir_properties_t *props, rir_data_t *settings);

/* Adding properties. */
EXPORT rir_property_t *rir_properties_add_bool(rir_properties_t *props, const char *name, const char *description);
EXPORT rir_property_t *rir_properties_add_int(rir_properties_t *props, const char *name, const char *description,
                                              int min, int max, int step);
EXPORT rir_property_t *rir_properties_add_float(rir_properties_t *props, const char *name, const char *description,
                                                double min, double max, double step);
EXPORT rir_property_t *rir_properties_add_int_slider(rir_properties_t *props, const char *name, const char *description,
                                                     int min, int max, int step);
EXPORT rir_property_t *rir_properties_add_float_slider(rir_properties_t *props, const char *name,
                                                       const char *description, double min, double max, double step);
EXPORT rir_property_t *rir_properties_add_text(rir_properties_t *props, const char *name, const char *description,
                                               enum rir_text_type type);
EXPORT rir_property_t *rir_properties_add_path(rir_properties_t *props, const char *name, const char *description,
                                               enum rir_path_type type, const char *filter, const char *default_path);
EXPORT rir_property_t *rir_properties_add_list(rir_properties_t *props, const char *name, const char *description,
                                               enum rir_combo_type type, enum rir_combo_format format);
EXPORT rir_property_t *rir_properties_add_color(rir_properties_t *props, const char *name, const char *description);
EXPORT rir_property_t *rir_properties_add_color_alpha(rir_properties_t *props, const char *name,
                                                      const char *description);
EXPORT rir_property_t *rir_properties_add_button(rir_properties_t *props, const char *name, const char *text,
                                                 rir_property_clicked_t callback);
EXPORT rir_property_t *rir_properties_add_button2(rir_properties_t *props, const char *name, const char *text,
                                                  rir_property_clicked_t callback, void *priv);
EXPORT rir_property_t *rir_properties_add_font(rir_properties_t *props, const char *name, const char *description);
EXPORT rir_property_t *rir_properties_add_editable_list(rir_properties_t *props, const char *name,
                                                        const char *description, enum rir_editable_list_type type,
                                                        const char *filter, const char *default_path);
EXPORT rir_property_t *rir_properties_add_frame_rate(rir_properties_t *props, const char *name,
                                                     const char *description);
EXPORT rir_property_t *rir_properties_add_group(rir_properties_t *props, const char *name, const char *description,
                                                enum rir_group_type type, rir_properties_t *group);

/* Property state. */
EXPORT void rir_property_set_modified_callback(rir_property_t *p, rir_property_modified_t modified);
EXPORT void rir_property_set_modified_callback2(rir_property_t *p, rir_property_modified2_t modified, void *priv);
EXPORT bool rir_property_modified(rir_property_t *p, rir_data_t *settings);
EXPORT bool rir_property_button_clicked(rir_property_t *p, void *obj);
EXPORT void rir_property_set_visible(rir_property_t *p, bool visible);
EXPORT void rir_property_set_enabled(rir_property_t *p, bool enabled);
EXPORT void rir_property_set_description(rir_property_t *p, const char *description);
EXPORT void rir_property_set_long_description(rir_property_t *p, const char *long_description);
EXPORT const char *rir_property_name(rir_property_t *p);
EXPORT const char *rir_property_description(rir_property_t *p);
EXPORT const char *rir_property_long_description(rir_property_t *p);
EXPORT enum rir_property_type rir_property_get_type(rir_property_t *p);
EXPORT bool rir_property_enabled(rir_property_t *p);
EXPORT bool rir_property_visible(rir_property_t *p);
EXPORT bool rir_property_next(rir_property_t **p);

/* Kind-specific accessors. */
EXPORT int rir_property_int_min(rir_property_t *p);
EXPORT int rir_property_int_max(rir_property_t *p);
EXPORT int rir_property_int_step(rir_property_t *p);
EXPORT enum rir_number_type rir_property_int_type(rir_property_t *p);
EXPORT const char *rir_property_int_suffix(rir_property_t *p);
EXPORT void rir_property_int_set_limits(rir_property_t *p, int min, int max, int step);
EXPORT void rir_property_int_set_suffix(rir_property_t *p, const char *suffix);
EXPORT double rir_property_float_min(rir_property_t *p);
EXPORT double rir_property_float_max(rir_property_t *p);
EXPORT double rir_property_float_step(rir_property_t *p);
EXPORT enum rir_number_type rir_property_float_type(rir_property_t *p);
EXPORT const char *rir_property_float_suffix(rir_property_t *p);
EXPORT void rir_property_float_set_limits(rir_property_t *p, double min, double max, double step);
EXPORT void rir_property_float_set_suffix(rir_property_t *p, const char *suffix);
EXPORT enum rir_text_type rir_property_text_type(rir_property_t *p);
EXPORT bool rir_property_text_monospace(rir_property_t *p);
EXPORT void rir_property_text_set_monospace(rir_property_t *p, bool monospace);
EXPORT enum rir_text_info_type rir_property_text_info_type(rir_property_t *p);
EXPORT void rir_property_text_set_info_type(rir_property_t *p, enum rir_text_info_type type);
EXPORT bool rir_property_text_info_word_wrap(rir_property_t *p);
EXPORT void rir_property_text_set_info_word_wrap(rir_property_t *p, bool word_wrap);
EXPORT enum rir_path_type rir_property_path_type(rir_property_t *p);
EXPORT const char *rir_property_path_filter(rir_property_t *p);
EXPORT const char *rir_property_path_default_path(rir_property_t *p);
EXPORT enum rir_combo_type rir_property_list_type(rir_property_t *p);
EXPORT enum rir_combo_format rir_property_list_format(rir_property_t *p);
EXPORT void rir_property_list_clear(rir_property_t *p);
EXPORT size_t rir_property_list_add_string(rir_property_t *p, const char *name, const char *val);
EXPORT size_t rir_property_list_add_int(rir_property_t *p, const char *name, long long val);
EXPORT size_t rir_property_list_add_float(rir_property_t *p, const char *name, double val);
EXPORT size_t rir_property_list_add_bool(rir_property_t *p, const char *name, bool val);
EXPORT void rir_property_list_insert_string(rir_property_t *p, size_t idx, const char *name, const char *val);
EXPORT void rir_property_list_item_remove(rir_property_t *p, size_t idx);
EXPORT size_t rir_property_list_item_count(rir_property_t *p);
EXPORT void rir_property_list_item_disable(rir_property_t *p, size_t idx, bool disabled);
EXPORT bool rir_property_list_item_disabled(rir_property_t *p, size_t idx);
EXPORT const char *rir_property_list_item_name(rir_property_t *p, size_t idx);
EXPORT const char *rir_property_list_item_string(rir_property_t *p, size_t idx);
EXPORT long long rir_property_list_item_int(rir_property_t *p, size_t idx);
EXPORT double rir_property_list_item_float(rir_property_t *p, size_t idx);
EXPORT bool rir_property_list_item_bool(rir_property_t *p, size_t idx);
EXPORT enum rir_editable_list_type rir_property_editable_list_type(rir_property_t *p);
EXPORT const char *rir_property_editable_list_filter(rir_property_t *p);
EXPORT const char *rir_property_editable_list_default_path(rir_property_t *p);
EXPORT void rir_property_frame_rate_clear(rir_property_t *p);
EXPORT void rir_property_frame_rate_options_clear(rir_property_t *p);
EXPORT void rir_property_frame_rate_fps_ranges_clear(rir_property_t *p);
EXPORT size_t rir_property_frame_rate_option_add(rir_property_t *p, const char *name, const char *description);
EXPORT size_t rir_property_frame_rate_fps_range_add(rir_property_t *p, const struct media_frames_per_second *min,
                                                    const struct media_frames_per_second *max);
EXPORT size_t rir_property_frame_rate_options_count(rir_property_t *p);
EXPORT const char *rir_property_frame_rate_option_name(rir_property_t *p, size_t idx);
EXPORT const char *rir_property_frame_rate_option_description(rir_property_t *p, size_t idx);
EXPORT size_t rir_property_frame_rate_fps_ranges_count(rir_property_t *p);
EXPORT bool rir_property_frame_rate_fps_range_min(rir_property_t *p, size_t idx, struct media_frames_per_second *out);
EXPORT bool rir_property_frame_rate_fps_range_max(rir_property_t *p, size_t idx, struct media_frames_per_second *out);
EXPORT enum rir_group_type rir_property_group_type(rir_property_t *p);
EXPORT rir_properties_t *rir_property_group_content(rir_property_t *p);
EXPORT enum rir_button_type rir_property_button_type(rir_property_t *p);
EXPORT const char *rir_property_button_url(rir_property_t *p);
EXPORT void rir_property_button_set_type(rir_property_t *p, enum rir_button_type type);
EXPORT void rir_property_button_set_url(rir_property_t *p, const char *url);

RIR_C_END
