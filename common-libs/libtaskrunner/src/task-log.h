/*
 * Fixes the module name for log calls; TASK_STR's pointer lasts only for the full expression.
 */
#pragma once

#include <liblog.h>

#define TASK_MODULE "libtask"
#define TASK_DEBUG(fmt, ...) VEX_LOG_DEBUG(TASK_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define TASK_WARN(fmt, ...) VEX_LOG_WARN(TASK_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define TASK_STR(text) (text).toUtf8().constData()
