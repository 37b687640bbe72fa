// Must not compile: the logging macros check argument types against the format.
#include <liblog.h>

void probe()
{
    VEX_LOG_INFO("probe", "a number %d", "not a number");
}
