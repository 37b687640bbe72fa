// Vertical twins of scenes: each horizontal scene may own one private vertical scene.
#pragma once

#include "rir/rir-scene.h"

namespace vex::vertical {

// The vertical scene bound to a horizontal scene source, with a reference; null when none.
rir_scene_t *bound_vertical(rir_source_t *horizontal);
// Binds the loaded vertical scenes to the horizontal scenes their "bound_scene" names.
void bind_loaded(rir_source_t *vertical_source);
// The program's channel-0 source drawn with the vertical item lists into the current target.
void render_program();
// Releases the vertical scene bound to a horizontal scene that goes away. Private scenes send
// no global "source_destroy", so their scene's own destroy calls this too.
void forget_twin(rir_source_t *horizontal);
// Drops the drawing layers of a scene that goes away (the scene's address may be reused).
void forget_canvases(const rir_scene_t *scene);

} // namespace vex::vertical
