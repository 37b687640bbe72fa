#pragma once
// Log modules of the output handlers.
#include <liblog.h>

#define OUTPUT_MODULE "main/output"
#define OUTPUT_LOG_INFO(fmt, ...) VEX_LOG_INFO(OUTPUT_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define OUTPUT_LOG_WARN(fmt, ...) VEX_LOG_WARN(OUTPUT_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
