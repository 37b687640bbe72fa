#pragma once
// Log module of the settings dialog.
#include <liblog.h>

#define SETTINGS_MODULE "setting"
#define SETTINGS_LOG_INFO(fmt, ...) VEX_LOG_INFO(SETTINGS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define SETTINGS_LOG_WARN(fmt, ...) VEX_LOG_WARN(SETTINGS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
