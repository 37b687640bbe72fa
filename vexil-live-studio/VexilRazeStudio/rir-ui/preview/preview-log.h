#pragma once
// Log modules of the displays, the preview and the multiview.
#include <liblog.h>

#define PREVIEW_MODULE "main/preview"
#define PREVIEW_LOG_INFO(fmt, ...) VEX_LOG_INFO(PREVIEW_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define PREVIEW_LOG_WARN(fmt, ...) VEX_LOG_WARN(PREVIEW_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
