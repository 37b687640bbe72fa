#pragma once

// Displays inside the core: what the render thread and the window presenter share.

#include "core/display-render.h"
#include "rir/rir-display.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace vex::core {

// The finished frame of a display and what its presenters need; shared with presents still
// queued on the main thread, so that it outlives the display.
struct DisplayFrame
{
    std::mutex mutex;
    QImage image;        // the newest finished frame
    uint64_t serial = 0; // of `image`
    uint64_t taken = 0;  // serial of the last frame presented
    bool closed = false; // the display is gone

    uint64_t window = 0;
    std::atomic<bool> present_queued{false};
    std::atomic<uint64_t> presented{0};
    std::atomic<uint64_t> unchanged{0};  // presented without being put again
    std::atomic<uint64_t> present_ns{0}; // total

    // The window presenter's graphics context in the window (main thread only).
    uint32_t gc = 0;
    uint8_t depth = 0;
    bool checked = false; // gc and depth looked up
    bool usable = false;
    // Memory shared with the X server that frames are put from (main thread only).
    void *shm = nullptr;
    size_t shm_size = 0;
    uint32_t shm_segment = 0;
    // A request sent after the last put from it, whose reply says the server has read it.
    unsigned int shm_read_sequence = 0;
    bool shm_read_pending = false;
};

std::shared_ptr<DisplayFrame> frame_of(rir_display_t *display);

// The window presenter (X11): whether it can run here, the callback it installs, and the end
// of a display's window resources.
bool window_presenter_available();
void window_present_ready(void *param, rir_display_t *display);
void window_presenter_release(DisplayFrame &frame);
// A display target's image in memory that the window's server reads frames from without a copy;
// null where it shares none with the program. Any thread.
QImage window_shared_target(int width, int height);
// Whether a window display's target image should be replaced by a shared one.
bool window_wants_shared_target(const QImage &image);

// Counts a presented frame and its main-thread time.
void count_present(DisplayFrame &frame, uint64_t serial, uint64_t ns);

} // namespace vex::core
