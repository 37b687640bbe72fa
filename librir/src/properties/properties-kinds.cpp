// Kind-specific accessors of the stock property kinds.
#include "properties/properties-internal.h"

using vex::rir::property_item;

namespace {

bool is_type(rir_property *p, uint32_t type)
{
    return p && p->type == type;
}

const char *text_or_null(const std::string &s)
{
    return s.empty() ? nullptr : s.c_str();
}

rir_property_item *list_item(rir_property *p, size_t idx)
{
    return is_type(p, RIR_PROPERTY_LIST) ? property_item(p, idx) : nullptr;
}

size_t list_add(rir_property *p, const char *name, int format, rir_property_item item)
{
    if (!is_type(p, RIR_PROPERTY_LIST) || p->list_format != format)
        return 0;
    item.name = name ? name : "";
    p->items.push_back(std::move(item));
    return p->items.size() - 1;
}

} // namespace

int rir_property_int_min(rir_property_t *p)
{
    return p ? p->int_min : 0;
}

int rir_property_int_max(rir_property_t *p)
{
    return p ? p->int_max : 0;
}

int rir_property_int_step(rir_property_t *p)
{
    return p ? p->int_step : 0;
}

enum rir_number_type rir_property_int_type(rir_property_t *p)
{
    return p ? static_cast<enum rir_number_type>(p->number_type) : RIR_NUMBER_SCROLLER;
}

const char *rir_property_int_suffix(rir_property_t *p)
{
    return p ? text_or_null(p->suffix) : nullptr;
}

void rir_property_int_set_limits(rir_property_t *p, int min, int max, int step)
{
    if (!p)
        return;
    p->int_min = min;
    p->int_max = max;
    p->int_step = step;
}

void rir_property_int_set_suffix(rir_property_t *p, const char *suffix)
{
    if (p)
        p->suffix = suffix ? suffix : "";
}

double rir_property_float_min(rir_property_t *p)
{
    return p ? p->float_min : 0.0;
}

double rir_property_float_max(rir_property_t *p)
{
    return p ? p->float_max : 0.0;
}

double rir_property_float_step(rir_property_t *p)
{
    return p ? p->float_step : 0.0;
}

enum rir_number_type rir_property_float_type(rir_property_t *p)
{
    return p ? static_cast<enum rir_number_type>(p->number_type) : RIR_NUMBER_SCROLLER;
}

const char *rir_property_float_suffix(rir_property_t *p)
{
    return p ? text_or_null(p->suffix) : nullptr;
}

void rir_property_float_set_limits(rir_property_t *p, double min, double max, double step)
{
    if (!p)
        return;
    p->float_min = min;
    p->float_max = max;
    p->float_step = step;
}

void rir_property_float_set_suffix(rir_property_t *p, const char *suffix)
{
    if (p)
        p->suffix = suffix ? suffix : "";
}

enum rir_text_type rir_property_text_type(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_TEXT) ? static_cast<enum rir_text_type>(p->sub_type) : RIR_TEXT_DEFAULT;
}

bool rir_property_text_monospace(rir_property_t *p)
{
    return p && p->monospace;
}

void rir_property_text_set_monospace(rir_property_t *p, bool monospace)
{
    if (p)
        p->monospace = monospace;
}

enum rir_text_info_type rir_property_text_info_type(rir_property_t *p)
{
    return p ? static_cast<enum rir_text_info_type>(p->info_type) : RIR_TEXT_INFO_NORMAL;
}

void rir_property_text_set_info_type(rir_property_t *p, enum rir_text_info_type type)
{
    if (p)
        p->info_type = type;
}

bool rir_property_text_info_word_wrap(rir_property_t *p)
{
    return p && p->word_wrap;
}

void rir_property_text_set_info_word_wrap(rir_property_t *p, bool word_wrap)
{
    if (p)
        p->word_wrap = word_wrap;
}

enum rir_path_type rir_property_path_type(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_PATH) ? static_cast<enum rir_path_type>(p->sub_type) : RIR_PATH_FILE;
}

const char *rir_property_path_filter(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_PATH) ? text_or_null(p->filter) : nullptr;
}

const char *rir_property_path_default_path(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_PATH) ? text_or_null(p->default_path) : nullptr;
}

enum rir_combo_type rir_property_list_type(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_LIST) ? static_cast<enum rir_combo_type>(p->sub_type) : RIR_COMBO_TYPE_INVALID;
}

enum rir_combo_format rir_property_list_format(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_LIST) ? static_cast<enum rir_combo_format>(p->list_format)
                                         : RIR_COMBO_FORMAT_INVALID;
}

void rir_property_list_clear(rir_property_t *p)
{
    if (is_type(p, RIR_PROPERTY_LIST))
        p->items.clear();
}

size_t rir_property_list_add_string(rir_property_t *p, const char *name, const char *val)
{
    rir_property_item item;
    item.text = val ? val : "";
    return list_add(p, name, RIR_COMBO_FORMAT_STRING, std::move(item));
}

size_t rir_property_list_add_int(rir_property_t *p, const char *name, long long val)
{
    rir_property_item item;
    item.int_value = val;
    return list_add(p, name, RIR_COMBO_FORMAT_INT, std::move(item));
}

size_t rir_property_list_add_float(rir_property_t *p, const char *name, double val)
{
    rir_property_item item;
    item.float_value = val;
    return list_add(p, name, RIR_COMBO_FORMAT_FLOAT, std::move(item));
}

size_t rir_property_list_add_bool(rir_property_t *p, const char *name, bool val)
{
    rir_property_item item;
    item.bool_value = val;
    return list_add(p, name, RIR_COMBO_FORMAT_BOOL, std::move(item));
}

void rir_property_list_insert_string(rir_property_t *p, size_t idx, const char *name, const char *val)
{
    if (!is_type(p, RIR_PROPERTY_LIST) || p->list_format != RIR_COMBO_FORMAT_STRING)
        return;
    rir_property_item item;
    item.name = name ? name : "";
    item.text = val ? val : "";
    idx = std::min(idx, p->items.size());
    p->items.insert(p->items.begin() + static_cast<std::ptrdiff_t>(idx), std::move(item));
}

void rir_property_list_item_remove(rir_property_t *p, size_t idx)
{
    if (list_item(p, idx))
        p->items.erase(p->items.begin() + static_cast<std::ptrdiff_t>(idx));
}

size_t rir_property_list_item_count(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_LIST) ? p->items.size() : 0;
}

void rir_property_list_item_disable(rir_property_t *p, size_t idx, bool disabled)
{
    if (rir_property_item *item = list_item(p, idx))
        item->disabled = disabled;
}

bool rir_property_list_item_disabled(rir_property_t *p, size_t idx)
{
    rir_property_item *item = list_item(p, idx);
    return item && item->disabled;
}

const char *rir_property_list_item_name(rir_property_t *p, size_t idx)
{
    rir_property_item *item = list_item(p, idx);
    return item ? item->name.c_str() : nullptr;
}

const char *rir_property_list_item_string(rir_property_t *p, size_t idx)
{
    rir_property_item *item = list_item(p, idx);
    return item && p->list_format == RIR_COMBO_FORMAT_STRING ? item->text.c_str() : nullptr;
}

long long rir_property_list_item_int(rir_property_t *p, size_t idx)
{
    rir_property_item *item = list_item(p, idx);
    return item && p->list_format == RIR_COMBO_FORMAT_INT ? item->int_value : 0;
}

double rir_property_list_item_float(rir_property_t *p, size_t idx)
{
    rir_property_item *item = list_item(p, idx);
    return item && p->list_format == RIR_COMBO_FORMAT_FLOAT ? item->float_value : 0.0;
}

bool rir_property_list_item_bool(rir_property_t *p, size_t idx)
{
    rir_property_item *item = list_item(p, idx);
    return item && p->list_format == RIR_COMBO_FORMAT_BOOL && item->bool_value;
}

enum rir_editable_list_type rir_property_editable_list_type(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_EDITABLE_LIST) ? static_cast<enum rir_editable_list_type>(p->sub_type)
                                                  : RIR_EDITABLE_LIST_TYPE_STRINGS;
}

const char *rir_property_editable_list_filter(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_EDITABLE_LIST) ? text_or_null(p->filter) : nullptr;
}

const char *rir_property_editable_list_default_path(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_EDITABLE_LIST) ? text_or_null(p->default_path) : nullptr;
}

void rir_property_frame_rate_clear(rir_property_t *p)
{
    rir_property_frame_rate_options_clear(p);
    rir_property_frame_rate_fps_ranges_clear(p);
}

void rir_property_frame_rate_options_clear(rir_property_t *p)
{
    if (is_type(p, RIR_PROPERTY_FRAME_RATE))
        p->frame_rate_options.clear();
}

void rir_property_frame_rate_fps_ranges_clear(rir_property_t *p)
{
    if (is_type(p, RIR_PROPERTY_FRAME_RATE))
        p->frame_rate_ranges.clear();
}

size_t rir_property_frame_rate_option_add(rir_property_t *p, const char *name, const char *description)
{
    if (!is_type(p, RIR_PROPERTY_FRAME_RATE))
        return 0;
    p->frame_rate_options.emplace_back(name ? name : "", description ? description : "");
    return p->frame_rate_options.size() - 1;
}

size_t rir_property_frame_rate_fps_range_add(rir_property_t *p, const struct media_frames_per_second *min,
                                             const struct media_frames_per_second *max)
{
    if (!is_type(p, RIR_PROPERTY_FRAME_RATE) || !min || !max)
        return 0;
    p->frame_rate_ranges.emplace_back(*min, *max);
    return p->frame_rate_ranges.size() - 1;
}

size_t rir_property_frame_rate_options_count(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_FRAME_RATE) ? p->frame_rate_options.size() : 0;
}

const char *rir_property_frame_rate_option_name(rir_property_t *p, size_t idx)
{
    if (idx >= rir_property_frame_rate_options_count(p))
        return nullptr;
    return p->frame_rate_options[idx].first.c_str();
}

const char *rir_property_frame_rate_option_description(rir_property_t *p, size_t idx)
{
    if (idx >= rir_property_frame_rate_options_count(p))
        return nullptr;
    return p->frame_rate_options[idx].second.c_str();
}

size_t rir_property_frame_rate_fps_ranges_count(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_FRAME_RATE) ? p->frame_rate_ranges.size() : 0;
}

bool rir_property_frame_rate_fps_range_min(rir_property_t *p, size_t idx, struct media_frames_per_second *out)
{
    if (!out || idx >= rir_property_frame_rate_fps_ranges_count(p))
        return false;
    *out = p->frame_rate_ranges[idx].first;
    return true;
}

bool rir_property_frame_rate_fps_range_max(rir_property_t *p, size_t idx, struct media_frames_per_second *out)
{
    if (!out || idx >= rir_property_frame_rate_fps_ranges_count(p))
        return false;
    *out = p->frame_rate_ranges[idx].second;
    return true;
}

enum rir_group_type rir_property_group_type(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_GROUP) ? static_cast<enum rir_group_type>(p->sub_type) : RIR_COMBO_INVALID;
}

rir_properties_t *rir_property_group_content(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_GROUP) ? p->group.get() : nullptr;
}

enum rir_button_type rir_property_button_type(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_BUTTON) ? static_cast<enum rir_button_type>(p->sub_type) : RIR_BUTTON_DEFAULT;
}

const char *rir_property_button_url(rir_property_t *p)
{
    return is_type(p, RIR_PROPERTY_BUTTON) ? text_or_null(p->url) : nullptr;
}

void rir_property_button_set_type(rir_property_t *p, enum rir_button_type type)
{
    if (is_type(p, RIR_PROPERTY_BUTTON))
        p->sub_type = type;
}

void rir_property_button_set_url(rir_property_t *p, const char *url)
{
    if (is_type(p, RIR_PROPERTY_BUTTON))
        p->url = url ? url : "";
}
