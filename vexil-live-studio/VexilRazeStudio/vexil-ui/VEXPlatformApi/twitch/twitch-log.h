/*
 * Wraps the liblog macros so that these lines carry one module name.
 */
#pragma once
// Log lines of the Twitch platform.
#include <liblog.h>

#define TWITCH_MODULE "Platform/twitch"
// __VA_OPT__ adds the comma only when arguments follow fmt.
#define TWITCH_INFO(fmt, ...) VEX_LOG_INFO(TWITCH_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define TWITCH_WARN(fmt, ...) VEX_LOG_WARN(TWITCH_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define TWITCH_ERROR(fmt, ...) VEX_LOG_ERROR(TWITCH_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
