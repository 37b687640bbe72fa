#pragma once
// Log modules of the custom server editor: the channel module's user steps
// and the editor's own lines. No line carries a stream key or a password.
#include <liblog.h>

#define RTMP_CHANNEL_STEP_MODULE "Channels"
#define RTMP_CHANNEL_MODULE "VEXRtmpChannelView"
#define RTMP_CHANNEL_LOG_INFO(fmt, ...) VEX_LOG_INFO(RTMP_CHANNEL_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define RTMP_CHANNEL_LOG_WARN(fmt, ...) VEX_LOG_WARN(RTMP_CHANNEL_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define RTMP_CHANNEL_LOG_ERROR(fmt, ...) VEX_LOG_ERROR(RTMP_CHANNEL_STEP_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
