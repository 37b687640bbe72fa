// The media source: files and URLs decoded through FFmpeg.
#include "media-source.h"

#include "rir/rir-module.h"

RIR_DECLARE_MODULE()
RIR_MODULE_USE_DEFAULT_LOCALE("rir-ffmpeg-media", "en-US")

MODULE_EXPORT const char *rir_module_description(void)
{
    return "Media source";
}

bool rir_module_load(void)
{
    vex::modules::register_media_source();
    return true;
}
