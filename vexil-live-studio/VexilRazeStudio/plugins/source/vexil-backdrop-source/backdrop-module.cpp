// The plug-in "vexil-backdrop-source": the background-template source type.
#include "backdrop-source-constants.h"

#include "rir/rir-module.h"

namespace vex::backdrop {
// Connects the source type to the host: rir_module_load registers it before reporting success, and
// the module's name and description both return kModuleName, which therefore also labels the
// plug-in's log lines.
void register_background_template_source();
}

RIR_DECLARE_MODULE()
RIR_MODULE_USE_DEFAULT_LOCALE("vexil-backdrop-source", "en-US")

MODULE_EXPORT bool rir_is_internal_module(void)
{
    return true;
}

MODULE_EXPORT const char *rir_module_description(void)
{
    return vex::backdrop::kModuleName;
}

MODULE_EXPORT const char *rir_module_name(void)
{
    return vex::backdrop::kModuleName;
}

bool rir_module_load(void)
{
    vex::backdrop::register_background_template_source();
    return true;
}
