#pragma once
// Log module of the program's desktop layer.
#include <liblog.h>

#define STUDIO_PLATFORM_MODULE "main/platform"
#define STUDIO_PLATFORM_INFO(fmt, ...) VEX_LOG_INFO(STUDIO_PLATFORM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define STUDIO_PLATFORM_DEBUG(fmt, ...) VEX_LOG_DEBUG(STUDIO_PLATFORM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
