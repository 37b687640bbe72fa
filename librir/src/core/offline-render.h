#pragma once

// Rendering without the clock, for tools that need frame N exactly (rir-render): stops the
// render thread and renders `count` frames one after another, each ticking the sources by
// one frame interval (the first by zero). False when the video is not set up.

#include "rir/rir-defs.h"

RIR_C_BEGIN

EXPORT bool vex_render_frames_offline(uint32_t count);

RIR_C_END
