#pragma once
// The log module of the login plug-ins.
#include <liblog.h>

#define LOGIN_PLUGIN_MODULE "plugins/login"
#define LOGIN_PLUGIN_INFO(fmt, ...) VEX_LOG_INFO(LOGIN_PLUGIN_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define LOGIN_PLUGIN_WARN(fmt, ...) VEX_LOG_WARN(LOGIN_PLUGIN_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
