#pragma once

// The render loop's frames into encoders and raw-frame outputs (video-pipeline.cpp).

#include "rir/rir-encoder.h"
#include "rir/rir-output.h"
#include "rir/rir-video.h"

#include <cstddef>

namespace vex::output {

// The render loop's frames into encoders: conversion, frame-rate divisor and timestamps.
void pipeline_add(rir_encoder_t *const *video, size_t video_count, rir_encoder_t *const *audio, size_t audio_count);
void pipeline_remove(rir_encoder_t *const *encoders, size_t count);

// Raw frames for outputs that encode themselves: each rendered frame of `video` (null: the main video),
// converted to `info`'s format and size (zero: the video's own), handed to `callback` on the render thread.
// The frame's planes are valid only during the call; its timestamp is in nanoseconds.
using RawVideoCallback = void (*)(void *param, rir_video_data *frame);
void pipeline_add_raw_video(video_t *video, const video_scale_info &info, RawVideoCallback callback, void *param);
// Returns once no call of `callback` with `param` runs any more.
void pipeline_remove_raw_video(RawVideoCallback callback, void *param);

} // namespace vex::output
