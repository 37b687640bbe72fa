#pragma once
// Log lines of the cloud business platform and its gateway requests.
#include <liblog.h>

#define OCB2B_MODULE "Platform/ocb2b"
#define OCB2B_INFO(fmt, ...) VEX_LOG_INFO(OCB2B_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define OCB2B_WARN(fmt, ...) VEX_LOG_WARN(OCB2B_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define OCB2B_ERROR(fmt, ...) VEX_LOG_ERROR(OCB2B_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
