#pragma once
// Log lines of the platform manager and the policy-sync manager.
#include <platform-common-log.h>

#define PLATFORM_API_INFO(fmt, ...) VEX_LOG_INFO(PLATFORM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define PLATFORM_API_WARN(fmt, ...) VEX_LOG_WARN(PLATFORM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define PLATFORM_API_ERROR(fmt, ...) VEX_LOG_ERROR(PLATFORM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)

#define SYNC_MODULE "SyncServer"
#define SYNC_INFO(fmt, ...) VEX_LOG_INFO(SYNC_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define SYNC_WARN(fmt, ...) VEX_LOG_WARN(SYNC_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define SYNC_ERROR(fmt, ...) VEX_LOG_ERROR(SYNC_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
