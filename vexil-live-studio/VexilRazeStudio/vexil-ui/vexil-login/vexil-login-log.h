#pragma once
// Log module of the account state and its API client.
#include <liblog.h>

#define LOGIN_MODULE "main/main-frame"
#define LOGIN_LOG_INFO(fmt, ...) VEX_LOG_INFO(LOGIN_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define LOGIN_LOG_WARN(fmt, ...) VEX_LOG_WARN(LOGIN_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define LOGIN_LOG_ERROR(fmt, ...) VEX_LOG_ERROR(LOGIN_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)

// The login windows' own module names.
#define LOGIN_PAGE_MODULE "launcher/login"
#define LOGIN_INIT_MODULE "launcher/init"
#define LOGIN_PAGE_INFO(fmt, ...) VEX_LOG_INFO(LOGIN_PAGE_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define LOGIN_PAGE_WARN(fmt, ...) VEX_LOG_WARN(LOGIN_PAGE_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define LOGIN_PAGE_ERROR(fmt, ...) VEX_LOG_ERROR(LOGIN_PAGE_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define LOGIN_PAGE_STEP(control) VEX_UI_STEP(LOGIN_PAGE_MODULE, control, "Click")
