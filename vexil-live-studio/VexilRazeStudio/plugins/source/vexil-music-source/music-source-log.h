#pragma once
// Log lines of the music plug-in, under the plug-in's own module name.
#include "liblog.h"
#include "music-source-constants.h"

#define BGM_INFO(count, ...) vex_info(false, vex::music::kModuleName, __FILE__, __LINE__, count, __VA_ARGS__)
#define BGM_WARN(count, ...) vex_warn(false, vex::music::kModuleName, __FILE__, __LINE__, count, __VA_ARGS__)
