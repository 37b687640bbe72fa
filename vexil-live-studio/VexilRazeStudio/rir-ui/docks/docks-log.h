#pragma once
// Log module of the scene dock and its views.
#include <liblog.h>

#define DOCKS_MODULE "main/scene"
#define DOCKS_LOG_INFO(fmt, ...) VEX_LOG_INFO(DOCKS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define DOCKS_LOG_WARN(fmt, ...) VEX_LOG_WARN(DOCKS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
