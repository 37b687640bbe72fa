// Compiles: the same call with a matching argument.
#include <liblog.h>

void probe()
{
    VEX_LOG_INFO("probe", "a number %d", 42);
}
