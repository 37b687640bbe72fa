#pragma once
// Log modules of the platform channel handlers and the custom channel sync.
#include <log-bridge.h>

#include <liblog.h>

#define HANDLERS_MODULE "Channels"
#define HANDLERS_LOG_INFO(fmt, ...) VEX_LOG_INFO(HANDLERS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define HANDLERS_LOG_WARN(fmt, ...) VEX_LOG_WARN(HANDLERS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define HANDLERS_LOG_ERROR(fmt, ...) VEX_LOG_ERROR(HANDLERS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)

// A flow line of a channel operation: module "Channels", the event named.
#define HANDLERS_FLOW(level, flow, fmt, ...)                                                                           \
    vex_flow_log(false, level, HANDLERS_MODULE, flow, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__),              \
                 fmt __VA_OPT__(, ) __VA_ARGS__)
