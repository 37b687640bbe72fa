// The image slide show.
#include "slideshow.h"

#include "rir/rir-module.h"

// Announces the module to the host and registers the slide show source when it is loaded.
RIR_DECLARE_MODULE()
RIR_MODULE_USE_DEFAULT_LOCALE("rir-slideshow", "en-US")

MODULE_EXPORT const char *rir_module_description(void)
{
    return "Image slide show";
}

bool rir_module_load(void)
{
    vex::modules::register_slideshow();
    return true;
}
