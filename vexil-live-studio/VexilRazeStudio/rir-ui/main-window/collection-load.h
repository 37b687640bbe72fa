#pragma once
// Pieces of loading a scene collection that the main window applies: the
// previews' lock and scaling, the virtual camera's configuration, and the log
// of the loaded scenes.
#include <output-host.h>

#include <rir/rir-data.h>
#include <rir/rir-source.h>

#include <string>
#include <vector>

// The lock and fixed scaling of one preview as the collection file keeps them.
struct VEXPreviewLayout
{
    bool locked = false;
    bool scalingEnabled = false;
    int scalingLevel = 0;
    float scrollX = 0.0f;
    float scrollY = 0.0f;
};

// The horizontal preview's keys ("preview_locked", "scaling_*") or the
// vertical preview's ("vertical_preview_locked", "vertical_scaling_*").
VEXPreviewLayout vex_collection_preview_layout(rir_data_t *data, bool vertical);
void vex_collection_set_preview_layout(rir_data_t *data, const VEXPreviewLayout &layout, bool vertical);

// "virtual-camera": the output type is "type2", else the older "type", else
// the older "internal" (0 the program view, 1 the preview output).
VCamConfig vex_collection_vcam_config(rir_data_t *data);
void vex_collection_set_vcam_config(rir_data_t *data, const VCamConfig &config);

// Logs the scenes of the list (by name, in that order) with their items,
// the items' filters and transitions, and the scenes' filters.
void vex_collection_log_scenes(const std::vector<std::string> &scenes);
// Logs the source's filters, each as "- filter: 'name' (id)" at four spaces per indent level.
void vex_collection_log_filters(rir_source_t *source, int indentLevel);
