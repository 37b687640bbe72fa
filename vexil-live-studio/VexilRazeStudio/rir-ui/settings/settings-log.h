#pragma once
// Log module of the settings dialog.
#include <liblog.h>

#define SETTINGS_MODULE "setting"
#define SETTINGS_LOG_INFO(fmt, ...) VEX_LOG_INFO(SETTINGS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define SETTINGS_LOG_WARN(fmt, ...) VEX_LOG_WARN(SETTINGS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
// The encoder lists' errors about output types belong to the outputs' module.
#define SETTINGS_OUTPUT_MODULE "main/output"
#define SETTINGS_LOG_OUTPUT_ERROR(fmt, ...) VEX_LOG_ERROR(SETTINGS_OUTPUT_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
