/*
 * Tags the resolution guide's log lines with one module name; __VA_OPT__ drops the comma when a
 * format comes without arguments.
 */
#pragma once
// Log module of the resolution guide.
#include <liblog.h>

#define RESOLUTION_MODULE "ResolutionGuide"
#define RESOLUTION_LOG_INFO(fmt, ...) VEX_LOG_INFO(RESOLUTION_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define RESOLUTION_LOG_WARN(fmt, ...) VEX_LOG_WARN(RESOLUTION_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define RESOLUTION_LOG_ERROR(fmt, ...) VEX_LOG_ERROR(RESOLUTION_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
