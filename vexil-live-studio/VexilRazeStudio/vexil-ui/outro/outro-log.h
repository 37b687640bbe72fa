/*
 * Defines the outro's warning and info log macros, tied to one module name.
 */
#pragma once
#include <liblog.h>

#define OUTRO_MODULE "main/vexil-outro"
#define OUTRO_LOG_WARN(fmt, ...) VEX_LOG_WARN(OUTRO_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define OUTRO_LOG_INFO(fmt, ...) VEX_LOG_INFO(OUTRO_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
