// The text source.
#include "text-source.h"

#include "rir/rir-module.h"

RIR_DECLARE_MODULE()
RIR_MODULE_USE_DEFAULT_LOCALE("rir-text", "en-US")

MODULE_EXPORT const char *rir_module_description(void)
{
    return "Text source drawn with Qt fonts";
}

// Registers both ids of the text source; the registration returns nothing, so loading always
// reports success.
bool rir_module_load(void)
{
    vex::modules::register_text_sources();
    return true;
}
