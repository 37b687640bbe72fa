// Property sets: creation, lookup, callbacks and the stock kinds.
#include "properties/properties-internal.h"

#include <cstring>

namespace {

bool is_text(const char *s)
{
    return s && *s;
}

std::string text_of(const char *s)
{
    return s ? std::string(s) : std::string();
}

rir_properties *top_of(rir_properties *props)
{
    while (props && props->parent)
        props = props->parent;
    return props;
}

rir_property *find_in_tree(rir_properties *props, const char *name)
{
    if (!props || !name)
        return nullptr;
    for (auto &p : props->list) {
        if (p->name == name)
            return p.get();
        if (p->type == RIR_PROPERTY_GROUP && p->group) {
            if (rir_property *found = find_in_tree(p->group.get(), name))
                return found;
        }
    }
    return nullptr;
}

bool contains_set(rir_properties *tree, rir_properties *wanted)
{
    if (!tree)
        return false;
    if (tree == wanted)
        return true;
    for (auto &p : tree->list) {
        if (p->group && contains_set(p->group.get(), wanted))
            return true;
    }
    return false;
}

void apply_to(rir_properties *props, rir_data_t *settings)
{
    for (auto &p : props->list) {
        rir_property_modified(p.get(), settings);
        if (p->type == RIR_PROPERTY_GROUP && p->group)
            apply_to(p->group.get(), settings);
    }
}

bool is_type(rir_property *p, uint32_t type)
{
    return p && p->type == type;
}

} // namespace

namespace vex::rir {

rir_property *property_add(rir_properties *props, uint32_t type, const char *name, const char *description)
{
    if (!props || !is_text(name))
        return nullptr;
    if (find_in_tree(top_of(props), name))
        return nullptr;
    auto property = std::make_unique<rir_property>();
    property->parent = props;
    property->type = type;
    property->name = name;
    property->description = text_of(description);
    props->list.push_back(std::move(property));
    return props->list.back().get();
}

rir_property_item *property_item(rir_property *p, size_t idx)
{
    if (!p || idx >= p->items.size())
        return nullptr;
    return &p->items[idx];
}

const char *optional_text(const std::optional<std::string> &text)
{
    return text ? text->c_str() : nullptr;
}

} // namespace vex::rir

using vex::rir::property_add;
using vex::rir::property_item;

rir_properties_t *rir_properties_create(void)
{
    return new rir_properties;
}

rir_properties_t *rir_properties_create_param(void *param, void (*destroy)(void *param))
{
    rir_properties *props = new rir_properties;
    rir_properties_set_param(props, param, destroy);
    return props;
}

void rir_properties_destroy(rir_properties_t *props)
{
    delete props;
}

void rir_properties_set_flags(rir_properties_t *props, uint32_t flags)
{
    if (props)
        props->flags = flags;
}

uint32_t rir_properties_get_flags(rir_properties_t *props)
{
    return props ? props->flags : 0;
}

void rir_properties_set_param(rir_properties_t *props, void *param, void (*destroy)(void *param))
{
    if (!props)
        return;
    if (props->destroy_param && props->param != param)
        props->destroy_param(props->param);
    props->param = param;
    props->destroy_param = destroy;
}

void *rir_properties_get_param(rir_properties_t *props)
{
    return props ? props->param : nullptr;
}

rir_property_t *rir_properties_first(rir_properties_t *props)
{
    return props && !props->list.empty() ? props->list.front().get() : nullptr;
}

rir_property_t *rir_properties_get(rir_properties_t *props, const char *property)
{
    return find_in_tree(props, property);
}

rir_properties_t *rir_properties_get_parent(rir_properties_t *props)
{
    return props ? props->parent : nullptr;
}

void rir_properties_remove_by_name(rir_properties_t *props, const char *property)
{
    rir_property *p = find_in_tree(props, property);
    if (!p)
        return;
    auto &list = p->parent->list;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == p) {
            list.erase(it);
            return;
        }
    }
}

void rir_properties_apply_settings(rir_properties_t *props, rir_data_t *settings)
{
    if (props)
        apply_to(props, settings);
}

rir_property_t *rir_properties_add_bool(rir_properties_t *props, const char *name, const char *description)
{
    return property_add(props, RIR_PROPERTY_BOOL, name, description);
}

rir_property_t *rir_properties_add_int(rir_properties_t *props, const char *name, const char *description, int min,
                                       int max, int step)
{
    rir_property *p = property_add(props, RIR_PROPERTY_INT, name, description);
    rir_property_int_set_limits(p, min, max, step);
    return p;
}

rir_property_t *rir_properties_add_float(rir_properties_t *props, const char *name, const char *description, double min,
                                         double max, double step)
{
    rir_property *p = property_add(props, RIR_PROPERTY_FLOAT, name, description);
    rir_property_float_set_limits(p, min, max, step);
    return p;
}

rir_property_t *rir_properties_add_int_slider(rir_properties_t *props, const char *name, const char *description,
                                              int min, int max, int step)
{
    rir_property *p = rir_properties_add_int(props, name, description, min, max, step);
    if (p)
        p->number_type = RIR_NUMBER_SLIDER;
    return p;
}

rir_property_t *rir_properties_add_float_slider(rir_properties_t *props, const char *name, const char *description,
                                                double min, double max, double step)
{
    rir_property *p = rir_properties_add_float(props, name, description, min, max, step);
    if (p)
        p->number_type = RIR_NUMBER_SLIDER;
    return p;
}

rir_property_t *rir_properties_add_text(rir_properties_t *props, const char *name, const char *description,
                                        enum rir_text_type type)
{
    rir_property *p = property_add(props, RIR_PROPERTY_TEXT, name, description);
    if (p)
        p->sub_type = type;
    return p;
}

rir_property_t *rir_properties_add_path(rir_properties_t *props, const char *name, const char *description,
                                        enum rir_path_type type, const char *filter, const char *default_path)
{
    rir_property *p = property_add(props, RIR_PROPERTY_PATH, name, description);
    if (p) {
        p->sub_type = type;
        p->filter = text_of(filter);
        p->default_path = text_of(default_path);
    }
    return p;
}

rir_property_t *rir_properties_add_list(rir_properties_t *props, const char *name, const char *description,
                                        enum rir_combo_type type, enum rir_combo_format format)
{
    // An editable list holds texts only.
    if (type == RIR_COMBO_TYPE_EDITABLE && format != RIR_COMBO_FORMAT_STRING)
        return nullptr;
    rir_property *p = property_add(props, RIR_PROPERTY_LIST, name, description);
    if (p) {
        p->sub_type = type;
        p->list_format = format;
    }
    return p;
}

rir_property_t *rir_properties_add_color(rir_properties_t *props, const char *name, const char *description)
{
    return property_add(props, RIR_PROPERTY_COLOR, name, description);
}

rir_property_t *rir_properties_add_color_alpha(rir_properties_t *props, const char *name, const char *description)
{
    return property_add(props, RIR_PROPERTY_COLOR_ALPHA, name, description);
}

rir_property_t *rir_properties_add_button(rir_properties_t *props, const char *name, const char *text,
                                          rir_property_clicked_t callback)
{
    return rir_properties_add_button2(props, name, text, callback, nullptr);
}

rir_property_t *rir_properties_add_button2(rir_properties_t *props, const char *name, const char *text,
                                           rir_property_clicked_t callback, void *priv)
{
    rir_property *p = property_add(props, RIR_PROPERTY_BUTTON, name, text);
    if (p) {
        p->clicked = callback;
        p->clicked_priv = priv;
    }
    return p;
}

rir_property_t *rir_properties_add_font(rir_properties_t *props, const char *name, const char *description)
{
    return property_add(props, RIR_PROPERTY_FONT, name, description);
}

rir_property_t *rir_properties_add_editable_list(rir_properties_t *props, const char *name, const char *description,
                                                 enum rir_editable_list_type type, const char *filter,
                                                 const char *default_path)
{
    rir_property *p = property_add(props, RIR_PROPERTY_EDITABLE_LIST, name, description);
    if (p) {
        p->sub_type = type;
        p->filter = text_of(filter);
        p->default_path = text_of(default_path);
    }
    return p;
}

rir_property_t *rir_properties_add_frame_rate(rir_properties_t *props, const char *name, const char *description)
{
    return property_add(props, RIR_PROPERTY_FRAME_RATE, name, description);
}

rir_property_t *rir_properties_add_group(rir_properties_t *props, const char *name, const char *description,
                                         enum rir_group_type type, rir_properties_t *group)
{
    // The content must be a free set: not the set itself, not one of its ancestors, not already placed.
    if (!props || !group || group->parent || contains_set(group, top_of(props)))
        return nullptr;
    for (auto &p : group->list) {
        if (find_in_tree(top_of(props), p->name.c_str()))
            return nullptr;
    }
    rir_property *p = property_add(props, RIR_PROPERTY_GROUP, name, description);
    if (!p)
        return nullptr;
    p->sub_type = type;
    group->parent = props;
    p->group.reset(group);
    return p;
}

void rir_property_set_modified_callback(rir_property_t *p, rir_property_modified_t modified)
{
    if (p)
        p->modified = modified;
}

void rir_property_set_modified_callback2(rir_property_t *p, rir_property_modified2_t modified, void *priv)
{
    if (p) {
        p->modified2 = modified;
        p->modified_priv = priv;
    }
}

bool rir_property_modified(rir_property_t *p, rir_data_t *settings)
{
    if (!p)
        return false;
    if (p->modified2)
        return p->modified2(p->modified_priv, p->parent, p, settings);
    if (p->modified)
        return p->modified(p->parent, p, settings);
    return false;
}

bool rir_property_button_clicked(rir_property_t *p, void *obj)
{
    if (!is_type(p, RIR_PROPERTY_BUTTON) || !p->clicked)
        return false;
    return p->clicked(p->parent, p, p->clicked_priv ? p->clicked_priv : obj);
}

void rir_property_set_visible(rir_property_t *p, bool visible)
{
    if (p)
        p->visible = visible;
}

void rir_property_set_enabled(rir_property_t *p, bool enabled)
{
    if (p)
        p->enabled = enabled;
}

void rir_property_set_description(rir_property_t *p, const char *description)
{
    if (p)
        p->description = text_of(description);
}

void rir_property_set_long_description(rir_property_t *p, const char *long_description)
{
    if (p)
        p->long_description = text_of(long_description);
}

const char *rir_property_name(rir_property_t *p)
{
    return p ? p->name.c_str() : nullptr;
}

const char *rir_property_description(rir_property_t *p)
{
    return p ? p->description.c_str() : nullptr;
}

const char *rir_property_long_description(rir_property_t *p)
{
    return p && !p->long_description.empty() ? p->long_description.c_str() : nullptr;
}

enum rir_property_type rir_property_get_type(rir_property_t *p)
{
    return p ? static_cast<enum rir_property_type>(p->type) : RIR_PROPERTY_INVALID;
}

bool rir_property_enabled(rir_property_t *p)
{
    return p && p->enabled;
}

bool rir_property_visible(rir_property_t *p)
{
    return p && p->visible;
}

bool rir_property_next(rir_property_t **p)
{
    if (!p || !*p)
        return false;
    auto &list = (*p)->parent->list;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == *p) {
            *p = i + 1 < list.size() ? list[i + 1].get() : nullptr;
            return *p != nullptr;
        }
    }
    *p = nullptr;
    return false;
}
