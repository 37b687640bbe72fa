/*
 * Gives the pen's log messages one module name; __VA_OPT__ drops the comma when a format has no
 * arguments.
 */
#pragma once
// Log module of the drawing pen.
#include <liblog.h>

#define DRAWPEN_MODULE "main/drawpen"
#define DRAWPEN_LOG_INFO(fmt, ...) VEX_LOG_INFO(DRAWPEN_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define DRAWPEN_LOG_WARN(fmt, ...) VEX_LOG_WARN(DRAWPEN_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define DRAWPEN_LOG_DEBUG(fmt, ...) VEX_LOG_DEBUG(DRAWPEN_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
