#pragma once

// Log lines of this library.

#include <liblog.h>

#define NET_MODULE "libnetclient"
#define NET_INFO(fmt, ...) VEX_LOG_INFO(NET_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define NET_WARN(fmt, ...) VEX_LOG_WARN(NET_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define NET_ERROR(fmt, ...) VEX_LOG_ERROR(NET_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
