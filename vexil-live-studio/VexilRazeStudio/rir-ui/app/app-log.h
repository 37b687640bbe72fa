#pragma once
// Log modules of the application start-up and the flow-line helpers.
#include "log-bridge.h"

#include <liblog.h>

#define APP_MODULE "main/main-frame"
#define APP_LOG_INFO(fmt, ...) VEX_LOG_INFO(APP_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define APP_LOG_WARN(fmt, ...) VEX_LOG_WARN(APP_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define APP_LOG_ERROR(fmt, ...) VEX_LOG_ERROR(APP_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define APP_LOG_DEBUG(fmt, ...) VEX_LOG_DEBUG(APP_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)

// A flow line of the start: module "main/main-frame", event "AppInit".
#define APP_FLOW_INFO(fmt, ...)                                                                                        \
    vex_flow_log(false, VEX_LOG_LEVEL_INFO, APP_MODULE, "AppInit", __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__), \
                 fmt __VA_OPT__(, ) __VA_ARGS__)
