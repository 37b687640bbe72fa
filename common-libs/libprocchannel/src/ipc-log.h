/*
 * Gives the channel's log lines one common module name on top of the liblog macros.
 */
#pragma once

#include <liblog.h>

#include <QByteArray>
#include <QString>

#define IPC_MODULE "libipc"

#define IPC_INFO(fmt, ...) VEX_LOG_INFO(IPC_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define IPC_WARN(fmt, ...) VEX_LOG_WARN(IPC_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define IPC_ERROR(fmt, ...) VEX_LOG_ERROR(IPC_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define IPC_KR_INFO(fmt, ...) VEX_LOG_KR_INFO(IPC_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)

/* The pointer dies with the full expression, so use it only as a call argument. */
#define IPC_STR(text) (text).toUtf8().constData()
