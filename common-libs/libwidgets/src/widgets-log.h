#pragma once

// The one place through which the widget library logs. Lines go through the
// utility library's callback table, which the logging library fills when it
// loads.

#include <list>
#include <utility>

#include <vex-log-callbacks.h>

#define VEXW_INFO(module, fmt, ...) VEX_UTIL_INFO(module, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEXW_WARN(module, fmt, ...) VEX_UTIL_WARN(module, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEXW_ERROR(module, fmt, ...) VEX_UTIL_ERROR(module, fmt __VA_OPT__(, ) __VA_ARGS__)

// Information-level line with extra key/value fields (C strings, borrowed for the call).
#define VEXW_INFO_FIELDS(module, fields, fmt, ...)                                                                     \
    vex::logex_cb()(false, 2, module, __FILE__, __LINE__, fields, VEX_UTIL_ARG_COUNT(__VA_ARGS__),                     \
                    fmt __VA_OPT__(, ) __VA_ARGS__)

// A UI step: "UI: [UI STEP] <control> <action>" with the field "ui-step" = "all".
#define VEXW_UI_STEP(module, control, action)                                                                          \
    do {                                                                                                               \
        const vex_log_fields_t vexw_fields_{{"ui-step", "all"}};                                                       \
        vex::logex_cb()(false, 2, module, __FILE__, __LINE__, vexw_fields_, 2, "UI: [UI STEP] %s %s", control,         \
                        action);                                                                                       \
    } while (false)
