// Shared helpers of saving and loading source, scene and item records.
#pragma once

#include "rir/rir-data.h"
#include "rir/rir-scene.h"
#include "rir/rir-source.h"

#include <functional>
#include <vector>

namespace vex::save {

// The scene or group behind a scene-kind source, or null.
rir_scene_t *scene_of(rir_source_t *source);
// The items of a scene, bottom to top, each with a reference the caller releases.
std::vector<rir_sceneitem_t *> scene_items(rir_scene_t *scene);
// Writes "items", "id_counter" and the group size keys into a scene's settings copy.
void save_scene_settings(rir_scene_t *scene, rir_data_t *settings);
// "vertical_items": the items of the scene's vertical twin, written and read back.
void save_vertical_items(rir_scene_t *scene, rir_data_t *settings);
void load_vertical_items(rir_scene_t *scene, rir_data_t *settings);
// After a scene loaded its items: the parts of the item records the scene's own load leaves out.
void load_item_extras(rir_scene_t *scene, rir_data_t *settings);
// A source record as the collection file keeps it; `with_vertical` also writes the vertical content.
rir_data_t *save_record(rir_source_t *source, bool with_vertical);
// Hooks of the hotkey module: the source's "hotkeys" object, and loading it back.
rir_data_t *save_source_hotkeys(rir_source_t *source);
void load_source_hotkeys(rir_source_t *source, rir_data_t *hotkeys);

} // namespace vex::save
