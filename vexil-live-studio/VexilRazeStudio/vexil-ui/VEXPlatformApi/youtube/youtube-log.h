#pragma once
// Log lines of the YouTube platform: the platform layer's module.
#include <platform-common-log.h>

#define YOUTUBE_INFO(fmt, ...) PLATFORM_INFO(fmt __VA_OPT__(, ) __VA_ARGS__)
#define YOUTUBE_WARN(fmt, ...) PLATFORM_WARN(fmt __VA_OPT__(, ) __VA_ARGS__)
#define YOUTUBE_ERROR(fmt, ...) PLATFORM_ERROR(fmt __VA_OPT__(, ) __VA_ARGS__)
