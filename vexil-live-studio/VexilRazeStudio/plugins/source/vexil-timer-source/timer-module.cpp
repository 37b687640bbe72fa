// The plug-in "vexil-timer-source": the timer source type.
#include "timer-source-constants.h"

#include "rir/rir-module.h"

namespace vex::timer {
// Declared by hand here, so the signature must match the definition.
void RegisterVEXILSTimerSource();
}

RIR_DECLARE_MODULE()
RIR_MODULE_USE_DEFAULT_LOCALE("vexil-timer-source", "en-US")

MODULE_EXPORT bool rir_is_internal_module(void)
{
    return true;
}

MODULE_EXPORT const char *rir_module_description(void)
{
    return vex::timer::kDescription;
}

// Registration returns nothing to test, so loading always reports success.
bool rir_module_load(void)
{
    vex::timer::RegisterVEXILSTimerSource();
    return true;
}
