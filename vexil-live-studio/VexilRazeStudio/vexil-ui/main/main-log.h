#pragma once
// Log modules of the product's start and main frame.
#include <app-log.h>

#define VEXAPP_MODULE "VEXAPP"
#define MAIN_LOG_INFO(fmt, ...) VEX_LOG_INFO(APP_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define MAIN_LOG_WARN(fmt, ...) VEX_LOG_WARN(APP_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define MAIN_LOG_ERROR(fmt, ...) VEX_LOG_ERROR(APP_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define MAIN_LOG_DEBUG(fmt, ...) VEX_LOG_DEBUG(APP_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
