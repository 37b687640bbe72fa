// Neutral answers for the rir-properties-vex interface until its engine is in place.
#include "rir-properties-vex.h"

#include <cstring>

rir_property_t *vex_properties_create(rir_properties_t *props, enum vex_property_type type, const char *name,
                                      const char *description)
{
    return nullptr;
}

rir_property_t *vex_properties_add_tips(rir_properties_t *props, const char *name, const char *description)
{
    return nullptr;
}

rir_property_t *vex_properties_bgm_add_tips(rir_properties_t *props, const char *name, const char *description)
{
    return nullptr;
}

rir_property_t *vex_properties_bgm_add_list(rir_properties_t *props, const char *name, const char *description)
{
    return nullptr;
}

rir_property_t *vex_properties_tm_add_tab(rir_properties_t *props, const char *name, const char *description)
{
    return nullptr;
}

rir_property_t *vex_properties_add_image_group(rir_properties_t *props, const char *name, const char *description,
                                               int rows, int columns, enum vex_image_style_type style)
{
    return nullptr;
}

rir_property_t *vex_properties_add_bool_group(rir_properties_t *props, const char *name, const char *description)
{
    return nullptr;
}

rir_property_t *vex_properties_add_button_group(rir_properties_t *props, const char *name, const char *description)
{
    return nullptr;
}

rir_property_t *vex_properties_add_custom_group(rir_properties_t *props, const char *name, const char *description,
                                                int row, int column)
{
    return nullptr;
}

rir_property_t *vex_properties_add_line(rir_properties_t *props, const char *name, const char *description)
{
    return nullptr;
}

rir_property_t *vex_properties_add_font_simple(rir_properties_t *props, const char *name, const char *description)
{
    return nullptr;
}

rir_property_t *vex_properties_add_color_checkbox(rir_properties_t *props, const char *name, const char *description)
{
    return nullptr;
}

rir_property_t *vex_properties_virtual_background_add_resource(rir_properties_t *props, const char *name,
                                                               const char *description)
{
    return nullptr;
}

void vex_property_bgm_list_clear(rir_property_t *p) {}

size_t vex_property_bgm_list_add_item(rir_property_t *p, const char *name, const char *producer, const char *url,
                                      int duration, int duration_type, int flags)
{
    return {};
}

size_t vex_property_image_group_add_item(rir_property_t *p, const char *name, const char *url, long long val)
{
    return {};
}

size_t vex_property_bool_group_add_item(rir_property_t *p, const char *name, const char *tooltip, bool enabled,
                                        vex_property_group_clicked_t callback)
{
    return {};
}

size_t vex_property_button_group_add_item(rir_property_t *p, const char *name, const char *desc, bool enabled,
                                          vex_property_group_clicked_t callback)
{
    return {};
}

void vex_property_button_group_set_item_highlight(rir_property_t *p, size_t idx, bool highlight) {}

size_t vex_property_custom_group_add_int(rir_property_t *p, const char *name, const char *sub_label, int min, int max,
                                         int step)
{
    return {};
}

void vex_property_set_flags(rir_property_t *p, uint32_t flags) {}

void vex_property_set_length_limit(rir_property_t *p, int max_length) {}

void vex_property_set_placeholder(rir_property_t *p, const char *placeholder) {}

void vex_property_set_text_content(rir_property_t *p, const char *content) {}

void vex_property_set_capture_guide_url(rir_property_t *p, const char *url) {}

uint32_t vex_property_get_flags(rir_property_t *p)
{
    return {};
}

const char *vex_property_get_placeholder(rir_property_t *p)
{
    return nullptr;
}

const char *vex_property_get_text_content(rir_property_t *p)
{
    return nullptr;
}

const char *vex_property_get_capture_guide_url(rir_property_t *p)
{
    return nullptr;
}

int vex_property_get_length_limit(rir_property_t *p)
{
    return {};
}

size_t vex_property_bool_group_item_count(rir_property_t *p)
{
    return {};
}

const char *vex_property_bool_group_item_desc(rir_property_t *p, size_t idx)
{
    return nullptr;
}

bool vex_property_bool_group_item_enabled(rir_property_t *p, size_t idx)
{
    return {};
}

const char *vex_property_bool_group_item_tooltip(rir_property_t *p, size_t idx)
{
    return nullptr;
}

bool vex_property_bool_group_clicked(rir_property_t *p, void *obj, size_t idx)
{
    return {};
}

size_t vex_property_button_group_item_count(rir_property_t *p)
{
    return {};
}

const char *vex_property_button_group_item_desc(rir_property_t *p, size_t idx)
{
    return nullptr;
}

bool vex_property_button_group_item_enabled(rir_property_t *p, size_t idx)
{
    return {};
}

bool vex_property_button_group_item_highlight(rir_property_t *p, size_t idx)
{
    return {};
}

bool vex_property_button_group_clicked(rir_property_t *p, void *obj, size_t idx)
{
    return {};
}

size_t vex_property_custom_group_item_count(rir_property_t *p)
{
    return {};
}

int vex_property_custom_group_item_type(rir_property_t *p, size_t idx)
{
    return {};
}

bool vex_property_custom_group_item_params(rir_property_t *p, size_t idx, const char **setting, const char **sub_label)
{
    if (setting)
        *setting = nullptr;
    if (sub_label)
        *sub_label = nullptr;
    return {};
}

bool vex_property_custom_group_item_int_params(rir_property_t *p, size_t idx, int *min, int *max, int *step)
{
    if (min)
        *min = {};
    if (max)
        *max = {};
    if (step)
        *step = {};
    return {};
}

void vex_property_visualizer_custom_group_params(rir_property_t *p, int *first, int *columns)
{
    if (first)
        *first = {};
    if (columns)
        *columns = {};
}

size_t vex_property_visualizer_custom_group_item_count(rir_property_t *p)
{
    return {};
}

int vex_property_visualizer_custom_group_item_type(rir_property_t *p, size_t idx)
{
    return {};
}

bool vex_property_visualizer_custom_group_item_params(rir_property_t *p, size_t idx, const char **setting,
                                                      const char **label)
{
    if (setting)
        *setting = nullptr;
    if (label)
        *label = nullptr;
    return {};
}

bool vex_property_visualizer_custom_group_item_int_params(rir_property_t *p, int *min, int *max, int *step, size_t idx)
{
    if (min)
        *min = {};
    if (max)
        *max = {};
    if (step)
        *step = {};
    return {};
}

const char *vex_property_visualizer_custom_group_item_int_suffix(rir_property_t *p, size_t idx)
{
    return nullptr;
}

void vex_property_image_group_params(rir_property_t *p, int *rows, int *columns, enum vex_image_style_type *style)
{
    if (rows)
        *rows = {};
    if (columns)
        *columns = {};
    if (style)
        *style = {};
}

size_t vex_property_image_group_item_count(rir_property_t *p)
{
    return {};
}

const char *vex_property_image_group_item_url(rir_property_t *p, size_t idx)
{
    return nullptr;
}

const char *vex_property_image_group_item_name(rir_property_t *p, size_t idx)
{
    return nullptr;
}

bool vex_property_image_group_clicked(rir_property_t *p, void *obj, size_t checked_id)
{
    return {};
}

size_t vex_property_bgm_list_item_count(rir_property_t *p)
{
    return {};
}

const char *vex_property_bgm_list_item_name(rir_property_t *p, size_t idx)
{
    return nullptr;
}

const char *vex_property_bgm_list_item_producer(rir_property_t *p, size_t idx)
{
    return nullptr;
}

const char *vex_property_mobile_name_value(rir_property_t *p)
{
    return nullptr;
}

const char *vex_property_mobile_name_button_desc(rir_property_t *p)
{
    return nullptr;
}

bool vex_property_mobile_name_button_enabled(rir_property_t *p)
{
    return {};
}

bool vex_property_mobile_name_button_clicked(rir_property_t *p, void *obj)
{
    return {};
}

const char *vex_property_mobile_state_value(rir_property_t *p)
{
    return nullptr;
}

const char *vex_property_mobile_state_image_url(rir_property_t *p)
{
    return nullptr;
}

int vex_property_chat_font_size_min(rir_property_t *p)
{
    return {};
}

int vex_property_chat_font_size_max(rir_property_t *p)
{
    return {};
}

int vex_property_chat_font_size_step(rir_property_t *p)
{
    return {};
}

int vex_property_tm_text_min(rir_property_t *p, int kind)
{
    return {};
}

int vex_property_tm_text_max(rir_property_t *p, int kind)
{
    return {};
}

int vex_property_tm_text_step(rir_property_t *p, int kind)
{
    return {};
}
