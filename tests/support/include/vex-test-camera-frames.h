#pragma once
// The pictures of a test camera: what a camera source's thread sends until it is told to stop.

#include <rir/platform.h>
#include <rir/rir-source.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace vex::test {

// Sends a 64x48 BGRA picture of one colour (R 220, G 160, B 40) to the source about 30 times a second
// until stop is set.
inline void sendCameraFrames(rir_source_t *source, const std::atomic<bool> &stop)
{
    std::vector<uint8_t> pixels(64 * 48 * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 40;      // B
        pixels[i + 1] = 160; // G
        pixels[i + 2] = 220; // R
        pixels[i + 3] = 255;
    }
    while (!stop) {
        rir_source_frame frame{};
        frame.data[0] = pixels.data();
        frame.linesize[0] = 64 * 4;
        frame.width = 64;
        frame.height = 48;
        frame.format = VIDEO_FORMAT_BGRA;
        frame.timestamp = os_gettime_ns();
        rir_source_output_video(source, &frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
}

} // namespace vex::test
