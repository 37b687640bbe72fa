#pragma once
// Log lines of the Tavik platform and its gateway requests.
#include <liblog.h>

#define TAVIK_MODULE "Platform/Tavik"
#define TAVIK_INFO(fmt, ...) VEX_LOG_INFO(TAVIK_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define TAVIK_WARN(fmt, ...) VEX_LOG_WARN(TAVIK_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define TAVIK_ERROR(fmt, ...) VEX_LOG_ERROR(TAVIK_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
