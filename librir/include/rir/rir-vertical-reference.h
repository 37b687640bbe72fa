/* Reference scenes of the vertical canvas: the private scene that holds a group's vertical twin is
 * shown by an item of another scene's vertical canvas; these record which scene shows it. */
#pragma once

#include "rir-defs.h"
#include "rir-scene.h"

RIR_C_BEGIN

/* Records that scene shows the private reference scene through an item of its vertical canvas; the
 * scene's own vertical canvas stays as it is bound (vex_bind_vertical_scene). A later call for the
 * same reference scene replaces the scene recorded for it. */
EXPORT void vex_bind_vertical_reference_scene(rir_scene_t *scene, rir_scene_t *reference_scene);
/* The scene recorded as showing reference_scene, with a new reference; null when there is none or it is gone. */
EXPORT rir_source_t *vex_vertical_reference_scene_owner(rir_scene_t *reference_scene);

RIR_C_END
