#pragma once
// Log lines of the platform layer.
#include <liblog.h>

#define PLATFORM_MODULE "PlatformService"
#define PLATFORM_INFO(fmt, ...) VEX_LOG_INFO(PLATFORM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define PLATFORM_WARN(fmt, ...) VEX_LOG_WARN(PLATFORM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define PLATFORM_ERROR(fmt, ...) VEX_LOG_ERROR(PLATFORM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define PLATFORM_DEBUG(fmt, ...) VEX_LOG_DEBUG(PLATFORM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
