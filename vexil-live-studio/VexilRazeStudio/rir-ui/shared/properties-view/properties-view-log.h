#pragma once
// Log module of the properties forms.
#include <liblog.h>

#define PROPERTY_MODULE "main/property"
#define PROPERTY_LOG_INFO(fmt, ...) VEX_LOG_INFO(PROPERTY_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define PROPERTY_LOG_WARN(fmt, ...) VEX_LOG_WARN(PROPERTY_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
