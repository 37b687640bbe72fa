#pragma once
#include <liblog.h>

#define WIDZARD_MODULE "main/widzard"
#define WIDZARD_LOG_INFO(fmt, ...) VEX_LOG_INFO(WIDZARD_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
