#pragma once
// Log lines of the Facebook platform: the Graph client and the platform object
// write under the dialog's module name, the channel handler under its own.
#include <liblog.h>

#define FACEBOOK_MODULE "VEXRazeInfoFacebook"
#define FACEBOOK_HANDLER_MODULE "Platform/Facebook"
#define FACEBOOK_INFO(fmt, ...) VEX_LOG_INFO(FACEBOOK_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define FACEBOOK_WARN(fmt, ...) VEX_LOG_WARN(FACEBOOK_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define FACEBOOK_ERROR(fmt, ...) VEX_LOG_ERROR(FACEBOOK_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
