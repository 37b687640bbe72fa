// A module that registers the engine tests' pattern source, for the rir-render tests.
#include "../support/engine-pattern.h"
#include <rir/rir-module.h>

RIR_DECLARE_MODULE()

bool rir_module_load(void)
{
    engine_test::register_pattern_type();
    return true;
}
