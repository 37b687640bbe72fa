/*
 * Formats the text once, cut at 2047 characters, and writes that same text to both outputs.
 */
#include "system-log.h"

#include <cstdarg>
#include <cstdio>

#include <syslog.h>

namespace vex::detail {

void system_log(const char *format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Passed as an argument, so percent signs in the text are not expanded again.
    syslog(LOG_NOTICE, "%s", text);
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
}

} // namespace vex::detail
