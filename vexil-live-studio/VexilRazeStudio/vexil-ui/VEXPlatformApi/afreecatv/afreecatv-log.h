#pragma once
// Log lines of the AfreecaTV platform.
#include <liblog.h>

#define AFREECATV_MODULE "Platform/afreecaTV"
#define AFREECATV_INFO(fmt, ...) VEX_LOG_INFO(AFREECATV_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define AFREECATV_ERROR(fmt, ...) VEX_LOG_ERROR(AFREECATV_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
