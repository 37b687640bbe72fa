#pragma once
// Log module of the account state and its API client.
#include <liblog.h>

#define LOGIN_MODULE "main/main-frame"
#define LOGIN_LOG_INFO(fmt, ...) VEX_LOG_INFO(LOGIN_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define LOGIN_LOG_WARN(fmt, ...) VEX_LOG_WARN(LOGIN_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define LOGIN_LOG_ERROR(fmt, ...) VEX_LOG_ERROR(LOGIN_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
