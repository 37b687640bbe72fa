// The sticker sources: reaction stickers first, then GIF stickers.
#include "sticker-sources.h"

#include "rir/rir-module.h"

RIR_DECLARE_MODULE()
RIR_MODULE_USE_DEFAULT_LOCALE("vexil-sticker-source", "en-US")

MODULE_EXPORT bool rir_is_internal_module(void)
{
    return true;
}

MODULE_EXPORT const char *rir_module_description(void)
{
    return "VEXIL sticker source which can play GIF animations";
}

MODULE_EXPORT const char *rir_module_name(void)
{
    return "VEXIL sticker source which can play GIF animations";
}

// Both calls return nothing, so the load is reported as successful without a check. The two
// sticker ids can be used to create sources only after this has run.
bool rir_module_load(void)
{
    vex::modules::register_reaction_sticker_source();
    vex::modules::register_giphy_sticker_source();
    return true;
}
