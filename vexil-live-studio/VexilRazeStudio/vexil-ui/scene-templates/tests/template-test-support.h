/*
 * Registers placeholder source types with librir, so that tests can name product source ids
 * without loading the plug-ins behind them. registerStandInTypes walks a fixed id list, skips ids
 * that already have a display name and gives the others one shared set of callbacks. It has to run
 * after librir has started and before a test relies on one of the ids.
 */
#pragma once
// Source types the template tests need librir to know.
#include <rir/rir-source-info.h>

#include <string>
#include <vector>

namespace templatetest {

// Has to be non-null: the display name is how registerStandInTypes tells a known id from an
// unknown one.
inline const char *standInName(void *)
{
    return "stand-in";
}
inline void *standInCreate(rir_data_t *, rir_source_t *)
{
    // All instances share this one static byte block, which is why standInDestroy has nothing to
    // free.
    static int data;
    return &data;
}
inline void standInDestroy(void *) {}
inline uint32_t standInSize(void *)
{
    return 0;
}

// The product's own source types are plug-ins not built here: each id that
// librir does not know yet gets a type that shows nothing. "vexil_lens_mobile"
// stays unknown.
inline void registerStandInTypes()
{
    static std::vector<std::string> ids;
    // info.id points into these strings, and growing the vector would move them. The 31 ids below
    // fit in 64 slots, so no reallocation happens while they are added.
    ids.reserve(64);
    for (const char *id : {"syphon-input",
                           "screen_capture",
                           "window_capture",
                           "display_capture",
                           "vexil_region_source",
                           "coreaudio_input_capture",
                           "coreaudio_output_capture",
                           "sck_audio_capture",
                           "wasapi_process_output_capture",
                           "spout_capture",
                           "image_source",
                           "slideshow",
                           "text_ft2_source_v2",
                           "av_capture_input",
                           "macos-avcapture",
                           "macos-avcapture-fast",
                           "ffmpeg_source",
                           "vlc_source",
                           "browser_source",
                           "vexil_chat_source",
                           "vexil_chatv2_source",
                           "vexil_background_template_source",
                           "vexil_bgm_source",
                           "color_source_v3",
                           "vexil_timer_source",
                           "vexil_text_motion_source",
                           "vexil_viewer_count_source",
                           "vexil_audio_visualizer_source",
                           "vexil_lens",
                           "vexil_sticker_reaction",
                           "vexil_sticker_source"}) {
        if (rir_source_get_display_name(id))
            continue;
        ids.emplace_back(id);
        rir_source_info info{};
        info.id = ids.back().c_str();
        info.type = RIR_SOURCE_TYPE_INPUT;
        info.output_flags = RIR_SOURCE_VIDEO;
        info.get_name = standInName;
        info.create = standInCreate;
        info.destroy = standInDestroy;
        info.get_width = standInSize;
        info.get_height = standInSize;
        rir_register_source(&info);
    }
}

} // namespace templatetest
