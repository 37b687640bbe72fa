#pragma once
// Log lines of the own live service's client: the platform layer's module,
// and its flow log of a broadcast, which carries the video sequence.
#include <liblog.h>
#include <log-bridge.h>
#include <platform-common-log.h>

#define VEXIL_FLOW(level, fmt, ...)                                                                                    \
    vex_flow2_log(false, level, PLATFORM_MODULE, "RazeStatus",                                                         \
                  VEXPlatformVexil::instance()->getCharVideoSeq().toUtf8().constData(), __FILE__, __LINE__,            \
                  VEX_LOG_ARG_COUNT(__VA_ARGS__), fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEXIL_FLOW_INFO(fmt, ...) VEXIL_FLOW(VEX_LOG_LEVEL_INFO, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEXIL_FLOW_ERROR(fmt, ...) VEXIL_FLOW(VEX_LOG_LEVEL_ERROR, fmt __VA_OPT__(, ) __VA_ARGS__)
// Lines for the KR log project.
#define VEXIL_KR_INFO(fmt, ...) VEX_LOG_KR_INFO(PLATFORM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
