#pragma once

// Counters of the main video output that the encoder pipeline feeds.

#include "rir/rir-video.h"

RIR_C_BEGIN

// One rendered frame that an encoder skipped (its queue was full).
void vex_video_output_count_skipped(video_t *video);

RIR_C_END
