#pragma once
// Log module of the live-information dialogs and their dispatcher.
#include <liblog.h>

#define RAZE_INFO_MODULE "RazeInfo"
#define RAZE_INFO_LOG_INFO(fmt, ...) VEX_LOG_INFO(RAZE_INFO_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define RAZE_INFO_LOG_WARN(fmt, ...) VEX_LOG_WARN(RAZE_INFO_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
