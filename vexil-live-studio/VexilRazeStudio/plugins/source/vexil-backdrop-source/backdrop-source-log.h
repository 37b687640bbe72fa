/*
 * Wraps vex_info and vex_error so that each message carries the file and line of its call.
 */
#pragma once
// Log lines of the background-template plug-in, under the plug-in's own module name.
#include "liblog.h"
#include "rir/rir-module.h"

// __VA_OPT__ drops the comma when no arguments follow the format, so a plain message compiles too.
#define BACKDROP_INFO(fmt, ...)                                                                                        \
    vex_info(false, rir_module_name(), __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__),                             \
             fmt __VA_OPT__(, ) __VA_ARGS__)
#define BACKDROP_ERROR(fmt, ...)                                                                                       \
    vex_error(false, rir_module_name(), __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__),                            \
              fmt __VA_OPT__(, ) __VA_ARGS__)
