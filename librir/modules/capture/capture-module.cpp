// Audio, camera, screen and window capture (PulseAudio, V4L2, X11).
#include "capture-common.h"

#include "rir/rir-module.h"

// Registers the audio, camera, screen and unavailable capture sources in turn when the module is
// loaded; none of these calls returns a result, so loading reports success.
RIR_DECLARE_MODULE()
RIR_MODULE_USE_DEFAULT_LOCALE("rir-capture", "en-US")

MODULE_EXPORT const char *rir_module_description(void)
{
    return "Audio, camera, screen and window capture";
}

bool rir_module_load(void)
{
    vex::capture::register_audio_capture();
    vex::capture::register_camera_capture();
    vex::capture::register_screen_capture();
    vex::capture::register_unavailable_captures();
    return true;
}
