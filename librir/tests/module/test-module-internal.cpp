// A module for the loader tests, written in C++, that says it ships with the application.
#include <rir/rir-module.h>

RIR_DECLARE_MODULE()
RIR_MODULE_USE_DEFAULT_LOCALE("rir-test-internal", "en-US")

bool rir_module_load(void)
{
    return true;
}

const char *rir_module_description(void)
{
    return "RIR built-in test module";
}

bool rir_is_internal_module(void)
{
    return true;
}
