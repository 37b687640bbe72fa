#pragma once
// Log lines of the business service's browser-dock settings.
#include <liblog.h>

#define OCB2B_DOCKS_MODULE "VEXOCB2bBrowserSettings"
#define OCB2B_DOCKS_INFO(fmt, ...) VEX_LOG_INFO(OCB2B_DOCKS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define OCB2B_DOCKS_WARN(fmt, ...) VEX_LOG_WARN(OCB2B_DOCKS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
