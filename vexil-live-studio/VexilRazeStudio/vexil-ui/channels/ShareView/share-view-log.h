/*
 * Gives the dialog's info, warning and error lines one module name; __VA_OPT__ drops the comma
 * when a call passes just a format.
 */
#pragma once
// Log lines of the share dialog.
#include <liblog.h>

#define SHARE_VIEW_MODULE "VEXShareSourceItem"
#define SHARE_VIEW_INFO(fmt, ...) VEX_LOG_INFO(SHARE_VIEW_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define SHARE_VIEW_WARN(fmt, ...) VEX_LOG_WARN(SHARE_VIEW_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define SHARE_VIEW_ERROR(fmt, ...) VEX_LOG_ERROR(SHARE_VIEW_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
