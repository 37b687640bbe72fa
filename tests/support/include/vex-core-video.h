#pragma once
// The small canvas most tests render: the core's CPU renderer at 30 fps, BGRA.
#include <rir/rir-video.h>

#include <cstdint>

namespace vex::test {

// rir_reset_video's result for a cx x cy canvas whose output is the same size.
inline int resetCpuVideo(uint32_t cx, uint32_t cy)
{
    rir_video_info ovi{};
    ovi.graphics_module = "cpu";
    ovi.fps_num = 30;
    ovi.fps_den = 1;
    ovi.base_width = ovi.output_width = cx;
    ovi.base_height = ovi.output_height = cy;
    ovi.output_format = VIDEO_FORMAT_BGRA;
    return rir_reset_video(&ovi);
}

} // namespace vex::test
