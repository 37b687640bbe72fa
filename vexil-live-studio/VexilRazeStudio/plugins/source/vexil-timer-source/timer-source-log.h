/*
 * Wraps the shared log calls in macros that add the module name, file, line and argument count, so
 * a caller passes just a printf-style format and its values.
 */
#pragma once
// Log lines of the timer plug-in, under its fixed module name.
#include "liblog.h"
#include "timer-source-constants.h"

// __VA_OPT__ emits the comma only when values follow the format, so a plain message compiles too.
// A %s needs a char pointer, hence toUtf8().constData() at the callers.
#define TIMER_INFO(fmt, ...)                                                                                           \
    vex_info(false, vex::timer::kModuleName, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__),                       \
             fmt __VA_OPT__(, ) __VA_ARGS__)
#define TIMER_WARN(fmt, ...)                                                                                           \
    vex_warn(false, vex::timer::kModuleName, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__),                       \
             fmt __VA_OPT__(, ) __VA_ARGS__)
#define TIMER_ERROR(fmt, ...)                                                                                          \
    vex_error(false, vex::timer::kModuleName, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__),                      \
              fmt __VA_OPT__(, ) __VA_ARGS__)
