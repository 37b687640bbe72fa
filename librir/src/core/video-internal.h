#pragma once

// Video outputs inside the core: the main one and the extra ones (views, the vertical canvas) that the
// render thread draws into their own textures on each tick of the main clock.

#include "rir/graphics.h"
#include "rir/rir-source.h"
#include "rir/rir-video.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace vex::core {

// Draws the content of an extra video into the current target of base size cx x cy.
using VideoRenderFn = void (*)(void *param, uint32_t cx, uint32_t cy);

} // namespace vex::core

struct video_output
{
    video_output_info info{};
    std::atomic<uint32_t> total_frames{0};
    std::atomic<uint32_t> skipped_frames{0};
    std::atomic<int> users{0};     // encoders and raw sinks fed from it
    std::atomic<bool> live{false}; // rendered on each tick (the main one: while video is set up)
    // Its owner (a view) is gone: the last user to leave frees it. Guarded by the graphics lock.
    bool orphaned = false;

    // Extra videos only; guarded by the graphics lock.
    gs_texture_t *texture = nullptr;
    uint32_t base_cx = 0, base_cy = 0;
    bool follow_main = false; // base and output size follow the main canvas
    vex::core::VideoRenderFn render = nullptr;
    void *param = nullptr;
};

namespace vex::core {

// The main video output, whether or not video is set up.
video_t *main_video();

// Starts (or resizes) an extra video: with `ovi` at its base and output size, without one at the main
// canvas's sizes (following later resets); the frame rate is always the main one. A live video that
// an encoder or sink uses keeps its size: a different size is refused (null). Takes the graphics lock.
video_t *start_extra_video(video_t *video, const rir_video_info *ovi, VideoRenderFn render, void *param,
                           const char *name);
// Stops rendering it and frees its texture; its counters stay. Takes the graphics lock.
void stop_extra_video(video_t *video);

// The texture the video's frames are read from, or null when it is not rendered. Graphics lock held.
gs_texture_t *video_texture(video_t *video);

// Called on the render thread after every video of the tick is rendered, with the graphics lock held.
// Add and remove with the graphics lock held.
using FrameCallback = void (*)(void *param);
void add_frame_callback(FrameCallback callback, void *param);
// One tick in which a source could not deliver its new picture in time.
void count_late_source_frame();
void remove_frame_callback(FrameCallback callback, void *param);
// The frame slot of the tick whose frame callbacks run now: slots of the canvas rate counted since
// video was set up, so that a slot the render thread missed leaves its gap (with the graphics lock
// held, in a frame callback).
uint64_t frame_slot();

// Draws the video sources of a channel table (the main canvas's or a view's) in channel order; the
// table is read under `mutex`, the sources are drawn outside it.
void render_channel_table(rir_source_t *const *sources, std::mutex &mutex);

// Encoders and sinks that take frames of `video` (null: the main one) join and leave with these,
// with the graphics lock held. The last to leave an orphaned video frees it.
void video_use(video_t *video, int delta);

// Frees a heap video whose owner goes now, or leaves it to its last user. Takes the graphics lock.
void release_orphaned_video(video_t *video);

} // namespace vex::core
