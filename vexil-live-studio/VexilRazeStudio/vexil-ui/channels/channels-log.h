#pragma once
// Log module of the channel commands and widgets.
#include <liblog.h>

#define CHANNELS_MODULE "Channels"
#define CHANNELS_LOG_INFO(fmt, ...) VEX_LOG_INFO(CHANNELS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define CHANNELS_LOG_WARN(fmt, ...) VEX_LOG_WARN(CHANNELS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define CHANNELS_LOG_ERROR(fmt, ...) VEX_LOG_ERROR(CHANNELS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
