// Audio filters: gain, dynamics, delay, noise suppression, pitch and the plug-in host stand-in.
#include "audio-filter.h"

#include "rir/rir-module.h"

RIR_DECLARE_MODULE()
RIR_MODULE_USE_DEFAULT_LOCALE("rir-audio-filters", "en-US")

MODULE_EXPORT const char *rir_module_description(void)
{
    return "Audio filters";
}

bool rir_module_load(void)
{
    vex::audio_filters::register_dynamics_filters();
    vex::audio_filters::register_delay_filter();
    vex::audio_filters::register_noise_suppress_filters();
    vex::audio_filters::register_sound_touch_filter();
    vex::audio_filters::register_vst_filter();
    return true;
}
