#pragma once
// Log lines of the Tribu platform.
#include <liblog.h>

#define TRIBU_MODULE "Platform/Tribu"
#define TRIBU_INFO(fmt, ...) VEX_LOG_INFO(TRIBU_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define TRIBU_ERROR(fmt, ...) VEX_LOG_ERROR(TRIBU_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
