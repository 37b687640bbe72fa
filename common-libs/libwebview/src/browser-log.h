/*
 * Wraps four liblog levels under the module name "libbrowser"; __VA_OPT__ adds the comma only when
 * arguments follow the format.
 */
#pragma once

#include <liblog.h>

#define BROWSER_MODULE "libbrowser"
#define BROWSER_ERROR(fmt, ...) VEX_LOG_ERROR(BROWSER_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define BROWSER_WARN(fmt, ...) VEX_LOG_WARN(BROWSER_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define BROWSER_INFO(fmt, ...) VEX_LOG_INFO(BROWSER_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define BROWSER_DEBUG(fmt, ...) VEX_LOG_DEBUG(BROWSER_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
