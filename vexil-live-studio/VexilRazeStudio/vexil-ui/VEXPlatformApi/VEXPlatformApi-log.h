#pragma once
// Log lines of the platform manager and the policy-sync manager.
#include <platform-common-log.h>

#define PLATFORM_API_INFO(fmt, ...) VEX_LOG_INFO(PLATFORM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define PLATFORM_API_WARN(fmt, ...) VEX_LOG_WARN(PLATFORM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define PLATFORM_API_ERROR(fmt, ...) VEX_LOG_ERROR(PLATFORM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)

class QByteArray;
class QString;

// A flow line of a broadcast ("RazeStatus"), keyed by the video sequence
// text; region selects the second log-collection project. An empty
// sequence means the own live service's current one.
void vex_platform_flow_log(bool region, const QString &line, const QByteArray &videoSeq);
void vex_platform_flow_log(bool region, const QString &line);

#define SYNC_MODULE "SyncServer"
#define SYNC_INFO(fmt, ...) VEX_LOG_INFO(SYNC_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define SYNC_WARN(fmt, ...) VEX_LOG_WARN(SYNC_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define SYNC_ERROR(fmt, ...) VEX_LOG_ERROR(SYNC_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
