// The plug-in "vexil-music-source": the background-music source type.
#include "bgm-source.h"
#include "music-source-constants.h"

#include "rir/rir-module.h"

RIR_DECLARE_MODULE()
RIR_MODULE_USE_DEFAULT_LOCALE("vexil-music-source", "en-US")

MODULE_EXPORT bool rir_is_internal_module(void)
{
    return true;
}

MODULE_EXPORT const char *rir_module_description(void)
{
    return vex::music::kModuleName;
}

MODULE_EXPORT const char *rir_module_name(void)
{
    return vex::music::kModuleName;
}

// Kept for callers of the plug-in's former interface; there is nothing to release.
MODULE_EXPORT void release_vexil_monitor_data(void) {}

bool rir_module_load(void)
{
    vex::music::registerBgmSource();
    return true;
}
