// Vertical twins of scenes: each horizontal scene may own one private vertical scene.
#pragma once

#include "rir/rir-scene.h"

namespace vex::vertical {

// The vertical scene bound to a horizontal scene source, with a reference; null when none.
rir_scene_t *bound_vertical(rir_source_t *horizontal);
// The private vertical scene of a name, with a reference; null when none. Items of vertical
// scenes may show one (the reference scene of a group on the vertical canvas of dual output).
rir_source_t *private_vertical_scene_named(const char *name);
// A renamed scene or group's vertical scene names it by its new name (saved as "bound_scene").
void follow_rename(rir_source_t *horizontal);
// Binds the loaded vertical scenes to the horizontal scenes their "bound_scene" names.
void bind_loaded(rir_source_t *vertical_source);
// The program's channel-0 source drawn with the vertical item lists into the current target.
void render_program();
// Releases the vertical scene bound to a horizontal scene that goes away. Private scenes send
// no global "source_destroy", so their scene's own destroy calls this too.
void forget_twin(rir_source_t *horizontal);
// Drops the reference-scene records that name this scene, as reference or as the scene showing it.
void forget_shown(rir_source_t *scene_source);
// Drops the drawing layers of a scene that goes away (the scene's address may be reused).
void forget_canvases(const rir_scene_t *scene);

} // namespace vex::vertical
