#pragma once

// Counters of the main video output that the encoder pipeline feeds.

#include "rir/rir-video.h"

RIR_C_BEGIN

// One rendered frame that an encoder skipped (its queue was full).
void vex_video_output_count_skipped(video_t *video);

// Whether the render loop counts its lagged frames (off while the program pauses it).
bool vex_render_drop_enabled(void);

RIR_C_END
