// The product's property kinds: constructors, item lists and readers over the one property record.
#include "properties/properties-internal.h"

using vex::rir::optional_text;
using vex::rir::property_add;
using vex::rir::property_item;

namespace {

bool is_product_kind(uint32_t type)
{
    // 0x6AF8001F is not a kind.
    return type >= VEX_PROPERTY_MOBILE_GUIDER && type <= VEX_PROPERTY_CAPTURE_GUIDE && type != 0x6AF8001F;
}

bool is_type(rir_property *p, uint32_t type)
{
    return p && p->type == type;
}

bool is_custom_group(rir_property *p)
{
    return is_type(p, VEX_PROPERTY_CUSTOM_GROUP) || is_type(p, VEX_PROPERTY_VISUALIZER_CUSTOM_GROUP);
}

rir_property_item *item_of(rir_property *p, uint32_t type, size_t idx)
{
    return is_type(p, type) ? property_item(p, idx) : nullptr;
}

size_t count_of(rir_property *p, uint32_t type)
{
    return is_type(p, type) ? p->items.size() : 0;
}

size_t push_item(rir_property *p, rir_property_item item)
{
    p->items.push_back(std::move(item));
    return p->items.size() - 1;
}

std::string text_of(const char *s)
{
    return s ? std::string(s) : std::string();
}

bool group_clicked(rir_property *p, uint32_t type, void *obj, size_t idx)
{
    rir_property_item *item = item_of(p, type, idx);
    if (!item || !item->clicked)
        return false;
    return item->clicked(p->parent, p, obj, static_cast<int>(idx));
}

bool property_clicked(rir_property *p, void *obj)
{
    if (!p || !p->clicked)
        return false;
    return p->clicked(p->parent, p, p->clicked_priv ? p->clicked_priv : obj);
}

// Slider limits of the property, or the kind's own range when it carries none.
void limits_for(rir_property *p, int kind, int *min, int *max, int *step)
{
    if (p && p->int_max > p->int_min) {
        *min = p->int_min;
        *max = p->int_max;
        *step = p->int_step > 0 ? p->int_step : 1;
        return;
    }
    if (kind == VEX_PROPERTY_TM_MOTION) {
        *min = 1, *max = 10, *step = 1;
    } else {
        *min = 12, *max = 100, *step = 1;
    }
}

} // namespace

rir_property_t *vex_properties_create(rir_properties_t *props, enum vex_property_type type, const char *name,
                                      const char *description)
{
    if (!is_product_kind(static_cast<uint32_t>(type)))
        return nullptr;
    return property_add(props, static_cast<uint32_t>(type), name, description);
}

rir_property_t *vex_properties_add_tips(rir_properties_t *props, const char *name, const char *description)
{
    return vex_properties_create(props, VEX_PROPERTY_TIPS, name, description);
}

rir_property_t *vex_properties_bgm_add_tips(rir_properties_t *props, const char *name, const char *description)
{
    rir_property *p = vex_properties_create(props, VEX_PROPERTY_TIPS, name, description);
    if (p)
        p->vex_flags |= VEX_PROPERTY_FLAG_TIPS_NOT_ELIDED;
    return p;
}

rir_property_t *vex_properties_bgm_add_list(rir_properties_t *props, const char *name, const char *description)
{
    return vex_properties_create(props, VEX_PROPERTY_BGM_MUSIC_LIST, name, description);
}

rir_property_t *vex_properties_tm_add_tab(rir_properties_t *props, const char *name, const char *description)
{
    return vex_properties_create(props, VEX_PROPERTY_TM_TAB, name, description);
}

rir_property_t *vex_properties_add_image_group(rir_properties_t *props, const char *name, const char *description,
                                               int rows, int columns, enum vex_image_style_type style)
{
    rir_property *p = vex_properties_create(props, VEX_PROPERTY_IMAGE_GROUP, name, description);
    if (p) {
        p->rows = rows;
        p->columns = columns;
        p->style = style;
    }
    return p;
}

rir_property_t *vex_properties_add_bool_group(rir_properties_t *props, const char *name, const char *description)
{
    return vex_properties_create(props, VEX_PROPERTY_BOOL_GROUP, name, description);
}

rir_property_t *vex_properties_add_button_group(rir_properties_t *props, const char *name, const char *description)
{
    return vex_properties_create(props, VEX_PROPERTY_BUTTON_GROUP, name, description);
}

rir_property_t *vex_properties_add_custom_group(rir_properties_t *props, const char *name, const char *description,
                                                int row, int column)
{
    rir_property *p = vex_properties_create(props, VEX_PROPERTY_CUSTOM_GROUP, name, description);
    if (p) {
        p->rows = row;
        p->columns = column;
    }
    return p;
}

rir_property_t *vex_properties_add_visualizer_custom_group(rir_properties_t *props, const char *name,
                                                           const char *description, int first, int columns)
{
    rir_property *p = vex_properties_create(props, VEX_PROPERTY_VISUALIZER_CUSTOM_GROUP, name, description);
    if (p) {
        p->rows = first;
        p->columns = columns;
    }
    return p;
}

rir_property_t *vex_properties_add_line(rir_properties_t *props, const char *name, const char *description)
{
    return vex_properties_create(props, VEX_PROPERTY_H_LINE, name, description);
}

rir_property_t *vex_properties_add_font_simple(rir_properties_t *props, const char *name, const char *description)
{
    return vex_properties_create(props, VEX_PROPERTY_FONT_SIMPLE, name, description);
}

rir_property_t *vex_properties_add_color_checkbox(rir_properties_t *props, const char *name, const char *description)
{
    return vex_properties_create(props, VEX_PROPERTY_COLOR_CHECKBOX, name, description);
}

rir_property_t *vex_properties_virtual_background_add_resource(rir_properties_t *props, const char *name,
                                                               const char *description)
{
    return vex_properties_create(props, VEX_PROPERTY_VIRTUAL_BACKGROUND_RESOURCE, name, description);
}

void vex_property_bgm_list_clear(rir_property_t *p)
{
    if (is_type(p, VEX_PROPERTY_BGM_MUSIC_LIST))
        p->items.clear();
}

size_t vex_property_bgm_list_add_item(rir_property_t *p, const char *name, const char *producer, const char *url,
                                      int duration, int duration_type, int flags)
{
    if (!is_type(p, VEX_PROPERTY_BGM_MUSIC_LIST))
        return 0;
    rir_property_item item;
    item.name = text_of(name);
    item.desc = text_of(producer);
    item.url = text_of(url);
    item.duration = duration;
    item.duration_type = duration_type;
    item.flags = flags;
    return push_item(p, std::move(item));
}

size_t vex_property_image_group_add_item(rir_property_t *p, const char *name, const char *url, long long val)
{
    if (!is_type(p, VEX_PROPERTY_IMAGE_GROUP))
        return 0;
    rir_property_item item;
    item.name = text_of(name);
    item.url = text_of(url);
    item.int_value = val;
    return push_item(p, std::move(item));
}

size_t vex_property_bool_group_add_item(rir_property_t *p, const char *name, const char *tooltip, bool enabled,
                                        vex_property_group_clicked_t callback)
{
    if (!is_type(p, VEX_PROPERTY_BOOL_GROUP))
        return 0;
    rir_property_item item;
    item.desc = text_of(name);
    item.tooltip = text_of(tooltip);
    item.enabled = enabled;
    item.clicked = callback;
    return push_item(p, std::move(item));
}

size_t vex_property_button_group_add_item(rir_property_t *p, const char *name, const char *desc, bool enabled,
                                          vex_property_group_clicked_t callback)
{
    if (!is_type(p, VEX_PROPERTY_BUTTON_GROUP))
        return 0;
    rir_property_item item;
    item.name = text_of(name);
    item.desc = text_of(desc);
    item.enabled = enabled;
    item.clicked = callback;
    return push_item(p, std::move(item));
}

void vex_property_button_group_set_item_highlight(rir_property_t *p, size_t idx, bool highlight)
{
    if (rir_property_item *item = item_of(p, VEX_PROPERTY_BUTTON_GROUP, idx))
        item->highlight = highlight;
}

void vex_property_button_group_set_item_desc(rir_property_t *p, size_t idx, const char *desc)
{
    if (rir_property_item *item = item_of(p, VEX_PROPERTY_BUTTON_GROUP, idx))
        item->desc = text_of(desc);
}

void vex_property_button_group_set_item_enabled(rir_property_t *p, size_t idx, bool enabled)
{
    if (rir_property_item *item = item_of(p, VEX_PROPERTY_BUTTON_GROUP, idx))
        item->enabled = enabled;
}

void vex_property_bool_group_set_item_enabled(rir_property_t *p, size_t idx, bool enabled)
{
    if (rir_property_item *item = item_of(p, VEX_PROPERTY_BOOL_GROUP, idx))
        item->enabled = enabled;
}

size_t vex_property_custom_group_add_int(rir_property_t *p, const char *name, const char *sub_label, int min, int max,
                                         int step)
{
    if (!is_custom_group(p))
        return 0;
    rir_property_item item;
    item.type = VEX_CUSTOM_GROUP_INT;
    item.name = text_of(name);
    item.desc = text_of(sub_label);
    item.min = min;
    item.max = max;
    item.step = step;
    return push_item(p, std::move(item));
}

size_t vex_property_visualizer_custom_group_add_int(rir_property_t *p, const char *setting, const char *label, int min,
                                                    int max, int step, const char *suffix)
{
    if (!is_type(p, VEX_PROPERTY_VISUALIZER_CUSTOM_GROUP))
        return 0;
    rir_property_item item;
    item.type = VEX_CUSTOM_GROUP_INT;
    item.name = text_of(setting);
    item.desc = text_of(label);
    item.suffix = text_of(suffix);
    item.min = min;
    item.max = max;
    item.step = step;
    return push_item(p, std::move(item));
}

size_t vex_property_visualizer_custom_group_add_end(rir_property_t *p)
{
    if (!is_type(p, VEX_PROPERTY_VISUALIZER_CUSTOM_GROUP))
        return 0;
    rir_property_item item;
    item.type = VEX_CUSTOM_GROUP_END;
    return push_item(p, std::move(item));
}

void vex_property_set_clicked_callback(rir_property_t *p, rir_property_clicked_t callback)
{
    if (p)
        p->clicked = callback;
}

void vex_property_set_flags(rir_property_t *p, uint32_t flags)
{
    if (p)
        p->vex_flags = flags;
}

void vex_property_set_length_limit(rir_property_t *p, int max_length)
{
    if (p)
        p->length_limit = max_length;
}

void vex_property_set_placeholder(rir_property_t *p, const char *placeholder)
{
    if (p)
        p->placeholder = placeholder ? std::optional<std::string>(placeholder) : std::nullopt;
}

void vex_property_set_text_content(rir_property_t *p, const char *content)
{
    if (p)
        p->text_content = content ? std::optional<std::string>(content) : std::nullopt;
}

void vex_property_set_capture_guide_url(rir_property_t *p, const char *url)
{
    if (p)
        p->capture_guide_url = url ? std::optional<std::string>(url) : std::nullopt;
}

uint32_t vex_property_get_flags(rir_property_t *p)
{
    return p ? p->vex_flags : 0;
}

const char *vex_property_get_placeholder(rir_property_t *p)
{
    return p ? optional_text(p->placeholder) : nullptr;
}

const char *vex_property_get_text_content(rir_property_t *p)
{
    return p ? optional_text(p->text_content) : nullptr;
}

const char *vex_property_get_capture_guide_url(rir_property_t *p)
{
    return p ? optional_text(p->capture_guide_url) : nullptr;
}

int vex_property_get_length_limit(rir_property_t *p)
{
    return p ? p->length_limit : 0;
}

size_t vex_property_bool_group_item_count(rir_property_t *p)
{
    return count_of(p, VEX_PROPERTY_BOOL_GROUP);
}

const char *vex_property_bool_group_item_desc(rir_property_t *p, size_t idx)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_BOOL_GROUP, idx);
    return item ? item->desc.c_str() : nullptr;
}

bool vex_property_bool_group_item_enabled(rir_property_t *p, size_t idx)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_BOOL_GROUP, idx);
    return item && item->enabled;
}

const char *vex_property_bool_group_item_tooltip(rir_property_t *p, size_t idx)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_BOOL_GROUP, idx);
    return item && !item->tooltip.empty() ? item->tooltip.c_str() : nullptr;
}

bool vex_property_bool_group_clicked(rir_property_t *p, void *obj, size_t idx)
{
    return group_clicked(p, VEX_PROPERTY_BOOL_GROUP, obj, idx);
}

size_t vex_property_button_group_item_count(rir_property_t *p)
{
    return count_of(p, VEX_PROPERTY_BUTTON_GROUP);
}

const char *vex_property_button_group_item_desc(rir_property_t *p, size_t idx)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_BUTTON_GROUP, idx);
    return item ? item->desc.c_str() : nullptr;
}

bool vex_property_button_group_item_enabled(rir_property_t *p, size_t idx)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_BUTTON_GROUP, idx);
    return item && item->enabled;
}

bool vex_property_button_group_item_highlight(rir_property_t *p, size_t idx)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_BUTTON_GROUP, idx);
    return item && item->highlight;
}

bool vex_property_button_group_clicked(rir_property_t *p, void *obj, size_t idx)
{
    return group_clicked(p, VEX_PROPERTY_BUTTON_GROUP, obj, idx);
}

size_t vex_property_custom_group_item_count(rir_property_t *p)
{
    return count_of(p, VEX_PROPERTY_CUSTOM_GROUP);
}

int vex_property_custom_group_item_type(rir_property_t *p, size_t idx)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_CUSTOM_GROUP, idx);
    return item ? item->type : VEX_CUSTOM_GROUP_END;
}

bool vex_property_custom_group_item_params(rir_property_t *p, size_t idx, const char **setting, const char **sub_label)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_CUSTOM_GROUP, idx);
    if (!item)
        return false;
    if (setting)
        *setting = item->name.c_str();
    if (sub_label)
        *sub_label = item->desc.c_str();
    return true;
}

bool vex_property_custom_group_item_int_params(rir_property_t *p, size_t idx, int *min, int *max, int *step)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_CUSTOM_GROUP, idx);
    if (!item || item->type != VEX_CUSTOM_GROUP_INT)
        return false;
    if (min)
        *min = item->min;
    if (max)
        *max = item->max;
    if (step)
        *step = item->step;
    return true;
}

void vex_property_visualizer_custom_group_params(rir_property_t *p, int *first, int *columns)
{
    bool ok = is_type(p, VEX_PROPERTY_VISUALIZER_CUSTOM_GROUP);
    if (first)
        *first = ok ? p->rows : 0;
    if (columns)
        *columns = ok ? p->columns : 0;
}

size_t vex_property_visualizer_custom_group_item_count(rir_property_t *p)
{
    return count_of(p, VEX_PROPERTY_VISUALIZER_CUSTOM_GROUP);
}

int vex_property_visualizer_custom_group_item_type(rir_property_t *p, size_t idx)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_VISUALIZER_CUSTOM_GROUP, idx);
    return item ? item->type : VEX_CUSTOM_GROUP_END;
}

bool vex_property_visualizer_custom_group_item_params(rir_property_t *p, size_t idx, const char **setting,
                                                      const char **label)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_VISUALIZER_CUSTOM_GROUP, idx);
    if (!item)
        return false;
    if (setting)
        *setting = item->name.c_str();
    if (label)
        *label = item->desc.c_str();
    return true;
}

bool vex_property_visualizer_custom_group_item_int_params(rir_property_t *p, int *min, int *max, int *step, size_t idx)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_VISUALIZER_CUSTOM_GROUP, idx);
    if (!item || item->type != VEX_CUSTOM_GROUP_INT)
        return false;
    if (min)
        *min = item->min;
    if (max)
        *max = item->max;
    if (step)
        *step = item->step;
    return true;
}

const char *vex_property_visualizer_custom_group_item_int_suffix(rir_property_t *p, size_t idx)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_VISUALIZER_CUSTOM_GROUP, idx);
    if (!item)
        return nullptr;
    if (!item->suffix.empty())
        return item->suffix.c_str();
    return p->suffix.empty() ? nullptr : p->suffix.c_str();
}

void vex_property_image_group_params(rir_property_t *p, int *rows, int *columns, enum vex_image_style_type *style)
{
    bool ok = is_type(p, VEX_PROPERTY_IMAGE_GROUP);
    if (rows)
        *rows = ok ? p->rows : 0;
    if (columns)
        *columns = ok ? p->columns : 0;
    if (style)
        *style = ok ? static_cast<enum vex_image_style_type>(p->style) : VEX_IMAGE_STYLE_TYPE_0;
}

size_t vex_property_image_group_item_count(rir_property_t *p)
{
    return count_of(p, VEX_PROPERTY_IMAGE_GROUP);
}

const char *vex_property_image_group_item_url(rir_property_t *p, size_t idx)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_IMAGE_GROUP, idx);
    return item ? item->url.c_str() : nullptr;
}

const char *vex_property_image_group_item_name(rir_property_t *p, size_t idx)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_IMAGE_GROUP, idx);
    return item ? item->name.c_str() : nullptr;
}

bool vex_property_image_group_clicked(rir_property_t *p, void *obj, size_t checked_id)
{
    if (!item_of(p, VEX_PROPERTY_IMAGE_GROUP, checked_id))
        return false;
    return property_clicked(p, obj);
}

size_t vex_property_bgm_list_item_count(rir_property_t *p)
{
    return count_of(p, VEX_PROPERTY_BGM_MUSIC_LIST);
}

const char *vex_property_bgm_list_item_name(rir_property_t *p, size_t idx)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_BGM_MUSIC_LIST, idx);
    return item ? item->name.c_str() : nullptr;
}

const char *vex_property_bgm_list_item_producer(rir_property_t *p, size_t idx)
{
    rir_property_item *item = item_of(p, VEX_PROPERTY_BGM_MUSIC_LIST, idx);
    return item ? item->desc.c_str() : nullptr;
}

// A mobile name row: the value is the text content, the button's text the long description.
const char *vex_property_mobile_name_value(rir_property_t *p)
{
    return is_type(p, VEX_PROPERTY_MOBILE_NAME) ? optional_text(p->text_content) : nullptr;
}

const char *vex_property_mobile_name_button_desc(rir_property_t *p)
{
    return is_type(p, VEX_PROPERTY_MOBILE_NAME) ? p->long_description.c_str() : nullptr;
}

bool vex_property_mobile_name_button_enabled(rir_property_t *p)
{
    return is_type(p, VEX_PROPERTY_MOBILE_NAME) && p->enabled;
}

bool vex_property_mobile_name_button_clicked(rir_property_t *p, void *obj)
{
    return is_type(p, VEX_PROPERTY_MOBILE_NAME) && property_clicked(p, obj);
}

// A mobile state row: the value is the text content, the image the capture-guide address.
const char *vex_property_mobile_state_value(rir_property_t *p)
{
    return is_type(p, VEX_PROPERTY_MOBILE_STATUS) ? optional_text(p->text_content) : nullptr;
}

const char *vex_property_mobile_state_image_url(rir_property_t *p)
{
    return is_type(p, VEX_PROPERTY_MOBILE_STATUS) ? optional_text(p->capture_guide_url) : nullptr;
}

int vex_property_chat_font_size_min(rir_property_t *p)
{
    int min = 0, max = 0, step = 0;
    limits_for(p, VEX_PROPERTY_CHAT_FONT_SIZE, &min, &max, &step);
    return min;
}

int vex_property_chat_font_size_max(rir_property_t *p)
{
    int min = 0, max = 0, step = 0;
    limits_for(p, VEX_PROPERTY_CHAT_FONT_SIZE, &min, &max, &step);
    return max;
}

int vex_property_chat_font_size_step(rir_property_t *p)
{
    int min = 0, max = 0, step = 0;
    limits_for(p, VEX_PROPERTY_CHAT_FONT_SIZE, &min, &max, &step);
    return step;
}

int vex_property_tm_text_min(rir_property_t *p, int kind)
{
    int min = 0, max = 0, step = 0;
    limits_for(p, kind, &min, &max, &step);
    return min;
}

int vex_property_tm_text_max(rir_property_t *p, int kind)
{
    int min = 0, max = 0, step = 0;
    limits_for(p, kind, &min, &max, &step);
    return max;
}

int vex_property_tm_text_step(rir_property_t *p, int kind)
{
    int min = 0, max = 0, step = 0;
    limits_for(p, kind, &min, &max, &step);
    return step;
}
