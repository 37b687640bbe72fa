// The one property record behind every stock and product property kind.
#pragma once

#include <rir/rir-properties-vex.h>
#include <rir/rir-properties.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct rir_property_item
{
    std::string name;
    std::string desc;
    std::string text;
    std::string url;
    std::string tooltip;
    std::string suffix;
    long long int_value = 0;
    double float_value = 0.0;
    bool bool_value = false;
    bool enabled = true;
    bool disabled = false;
    bool highlight = false;
    int type = 0;
    int min = 0;
    int max = 0;
    int step = 1;
    int duration = 0;
    int duration_type = 0;
    int flags = 0;
    vex_property_group_clicked_t clicked = nullptr;
};

struct rir_property
{
    rir_properties *parent = nullptr;
    uint32_t type = RIR_PROPERTY_INVALID;
    std::string name;
    std::string description;
    std::string long_description;
    bool enabled = true;
    bool visible = true;

    rir_property_modified_t modified = nullptr;
    rir_property_modified2_t modified2 = nullptr;
    void *modified_priv = nullptr;
    rir_property_clicked_t clicked = nullptr;
    void *clicked_priv = nullptr;

    // Numbers.
    int int_min = 0, int_max = 0, int_step = 1;
    double float_min = 0.0, float_max = 0.0, float_step = 1.0;
    int number_type = RIR_NUMBER_SCROLLER;
    std::string suffix;

    // The kind's sub-type: text, path, combo, editable-list, group or button type.
    int sub_type = 0;
    int list_format = RIR_COMBO_FORMAT_INVALID;
    bool monospace = false;
    int info_type = RIR_TEXT_INFO_NORMAL;
    bool word_wrap = true;
    std::string filter;
    std::string default_path;
    std::string url;
    std::unique_ptr<rir_properties, void (*)(rir_properties *)> group{nullptr, rir_properties_destroy};

    std::vector<rir_property_item> items;
    std::vector<std::pair<std::string, std::string>> frame_rate_options;
    std::vector<std::pair<media_frames_per_second, media_frames_per_second>> frame_rate_ranges;

    // Product additions.
    uint32_t vex_flags = 0;
    int length_limit = 0;
    std::optional<std::string> placeholder;
    std::optional<std::string> text_content;
    std::optional<std::string> capture_guide_url;
    int rows = 0;
    int columns = 0;
    int style = 0;
};

struct rir_properties
{
    std::vector<std::unique_ptr<rir_property>> list;
    uint32_t flags = 0;
    void *param = nullptr;
    void (*destroy_param)(void *) = nullptr;
    rir_properties *parent = nullptr;
    ~rir_properties()
    {
        if (destroy_param)
            destroy_param(param);
    }
};

namespace vex::rir {
// Adds a property of any kind; null when the set is null, the name is empty or already used in the set's tree.
rir_property *property_add(rir_properties *props, uint32_t type, const char *name, const char *description);
rir_property_item *property_item(rir_property *p, size_t idx);
const char *optional_text(const std::optional<std::string> &text);
} // namespace vex::rir
