// Pieces of loading a scene collection: preview layouts, the virtual camera's
// configuration and the log of the loaded scenes.
#include "collection-load.h"

#include <rir/base.h>
#include <algorithm>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>

namespace {

// The two types that vex_collection_vcam_config puts in place of the older "internal" values: 0
// becomes 3 and 1 becomes 4.
constexpr int kVirtualCamProgram = 3;
constexpr int kVirtualCamPreviewOutput = 4;

// With vertical set, "scaling_level" becomes "vertical_scaling_level". The string is returned by
// value, so a caller's c_str() pointer lasts only to the end of the full expression that calls
// this.
std::string key(bool vertical, const char *name)
{
    return vertical ? std::string("vertical_") + name : std::string(name);
}

void logFilters(rir_source_t *source, const std::string &indent)
{
    // The callback captures nothing, so the indent reaches it through the void pointer. The
    // const_cast only satisfies the parameter's type, as the callback just reads the string.
    rir_source_enum_filters(
        source,
        [](rir_source_t *, rir_source_t *filter, void *param) {
            blog(LOG_INFO, "%s- filter: '%s' (%s)", static_cast<std::string *>(param)->c_str(),
                 rir_source_get_name(filter), rir_source_get_id(filter));
        },
        const_cast<std::string *>(&indent));
}

// param points to the item's depth as an int: depth 1 indents by four spaces, depth 2 by eight. A
// group calls this function again for its own items, so nested items are logged below their group.
bool logItem(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    const int depth = *static_cast<int *>(param);
    const std::string indent(size_t(depth) * 4, ' ');
    rir_source_t *source = rir_sceneitem_get_source(item);
    blog(LOG_INFO, "%s- source: '%s' (%s)", indent.c_str(), rir_source_get_name(source), rir_source_get_id(source));
    const rir_monitoring_type monitoring = rir_source_get_monitoring_type(source);
    if (monitoring != RIR_MONITORING_TYPE_NONE)
        blog(LOG_INFO, "    %s- monitoring: %s", indent.c_str(),
             monitoring == RIR_MONITORING_TYPE_MONITOR_ONLY ? "monitor only" : "monitor and output");
    // One level deeper than the item, in line with the four extra blanks that the monitoring and
    // transition lines carry in their format strings.
    logFilters(source, std::string(size_t(depth + 1) * 4, ' '));
    for (bool show : {true, false}) {
        rir_source_t *transition = rir_sceneitem_get_transition(item, show);
        if (transition)
            blog(LOG_INFO, "    %s- %s: '%s' (%s)", indent.c_str(), show ? "show" : "hide",
                 rir_source_get_name(transition), rir_source_get_id(transition));
    }
    if (rir_sceneitem_is_group(item)) {
        // The group's items get a new variable instead of a changed param, so the items that
        // follow the group keep their own depth.
        int inner = depth + 1;
        rir_sceneitem_group_enum_items(item, logItem, &inner);
    }
    return true;
}

} // namespace

void vex_collection_log_filters(rir_source_t *source, int indentLevel)
{
    // A negative level is raised to 0. Converted to size_t it would be a huge length, and building
    // the string would throw.
    logFilters(source, std::string(size_t(std::max(indentLevel, 0)) * 4, ' '));
}

// Without data the result is the default layout: unlocked, no fixed scaling, level and scroll 0.
// The keys must stay the same as in vex_collection_set_preview_layout, or a saved layout is not
// found again.
VEXPreviewLayout vex_collection_preview_layout(rir_data_t *data, bool vertical)
{
    VEXPreviewLayout layout;
    if (!data)
        return layout;
    layout.locked = rir_data_get_bool(data, (vertical ? "vertical_preview_locked" : "preview_locked"));
    layout.scalingEnabled = rir_data_get_bool(data, key(vertical, "scaling_enabled").c_str());
    layout.scalingLevel = int(rir_data_get_int(data, key(vertical, "scaling_level").c_str()));
    layout.scrollX = float(rir_data_get_double(data, key(vertical, "scaling_off_x").c_str()));
    layout.scrollY = float(rir_data_get_double(data, key(vertical, "scaling_off_y").c_str()));
    return layout;
}

void vex_collection_set_preview_layout(rir_data_t *data, const VEXPreviewLayout &layout, bool vertical)
{
    if (!data)
        return;
    rir_data_set_bool(data, vertical ? "vertical_preview_locked" : "preview_locked", layout.locked);
    rir_data_set_bool(data, key(vertical, "scaling_enabled").c_str(), layout.scalingEnabled);
    rir_data_set_int(data, key(vertical, "scaling_level").c_str(), layout.scalingLevel);
    rir_data_set_double(data, key(vertical, "scaling_off_x").c_str(), double(layout.scrollX));
    rir_data_set_double(data, key(vertical, "scaling_off_y").c_str(), double(layout.scrollY));
}

VCamConfig vex_collection_vcam_config(rir_data_t *data)
{
    VCamConfig config;
    rir_data_t *saved = data ? rir_data_get_obj(data, "virtual-camera") : nullptr;
    if (!saved)
        return config;
    // A stored 0 counts as not set, so the next older key is asked. For example, "type2" 0, "type"
    // 0 and "internal" 1 give type 4, while "type2" 2 is taken at once.
    int type = int(rir_data_get_int(saved, "type2"));
    if (type == 0)
        type = int(rir_data_get_int(saved, "type"));
    if (type == 0) {
        // The older key: 0 the program, 1 the preview; anything else stays invalid (0).
        const long long internal = rir_data_get_int(saved, "internal");
        type = internal == 0 ? kVirtualCamProgram : internal == 1 ? kVirtualCamPreviewOutput : 0;
    }
    config.type = type;
    const char *scene = rir_data_get_string(saved, "scene");
    const char *source = rir_data_get_string(saved, "source");
    // A null pointer must not be assigned to a std::string, so it becomes an empty one. The copies
    // are made before saved is released.
    config.scene = scene ? scene : "";
    config.source = source ? source : "";
    rir_data_release(saved);
    return config;
}

void vex_collection_set_vcam_config(rir_data_t *data, const VCamConfig &config)
{
    if (!data)
        return;
    // A new object takes the place of the old one, so the older "type" and "internal" are not
    // carried over. Only the name that fits the type is stored: type 1 keeps the scene, type 2 the
    // source, other types neither.
    rir_data_t *saved = rir_data_create();
    rir_data_set_int(saved, "type2", config.type);
    if (config.type == 1)
        rir_data_set_string(saved, "scene", config.scene.c_str());
    else if (config.type == 2)
        rir_data_set_string(saved, "source", config.source.c_str());
    rir_data_set_obj(data, "virtual-camera", saved);
    rir_data_release(saved);
}

void vex_collection_log_scenes(const std::vector<std::string> &scenes)
{
    blog(LOG_INFO, "------------------------------------------------");
    blog(LOG_INFO, "Loaded scenes:");
    for (const std::string &name : scenes) {
        // The scene is taken from this source, so the source is released only after the items and
        // filters are logged. A name that gives no scene adds no line to the log.
        rir_source_t *source = rir_get_source_by_name(name.c_str());
        rir_scene_t *scene = rir_scene_from_source(source);
        if (scene) {
            blog(LOG_INFO, "- scene '%s':", name.c_str());
            int depth = 1;
            rir_scene_enum_items(scene, logItem, &depth);
            logFilters(source, std::string(4, ' '));
        }
        rir_source_release(source);
    }
    blog(LOG_INFO, "------------------------------------------------");
}
