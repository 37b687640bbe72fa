/*
 * Gives the wizard's log lines one shared module name over the liblog macros.
 */
#pragma once
#include <liblog.h>

#define WIDZARD_MODULE "WizardView"
/* __VA_OPT__ adds the comma only when arguments follow, so a message without any compiles too. */
#define WIDZARD_LOG_ERROR(fmt, ...) VEX_LOG_ERROR(WIDZARD_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define WIDZARD_LOG_INFO(fmt, ...) VEX_LOG_INFO(WIDZARD_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define WIDZARD_LOG_DEBUG(fmt, ...) VEX_LOG_DEBUG(WIDZARD_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define WIDZARD_STATS(name)                                                                                            \
    vex::performance::VEXFunctionStats stats_##__LINE__(vex::performance::VEXStats::top(), name, __FILE__, __LINE__, "")
