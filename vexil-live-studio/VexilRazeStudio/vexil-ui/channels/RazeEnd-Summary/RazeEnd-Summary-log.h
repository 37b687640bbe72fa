#pragma once
// Log lines of the live-end summary.
#include <liblog.h>

#define RAZE_END_MODULE "main/end"
#define RAZE_END_INFO(fmt, ...) VEX_LOG_INFO(RAZE_END_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define RAZE_END_WARN(fmt, ...) VEX_LOG_WARN(RAZE_END_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
