#pragma once
// Log lines of the shopping live client, its data manager and its platform.
#include <liblog.h>

#define VUDIZARA_API_MODULE "Platform/OrbinVudizaraRAZE"
#define VUDIZARA_DATA_MODULE "OrbinVudizaraRAZE/DataManager"
#define VUDIZARA_INFO(fmt, ...) VEX_LOG_INFO(VUDIZARA_API_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VUDIZARA_ERROR(fmt, ...) VEX_LOG_ERROR(VUDIZARA_API_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VUDIZARA_DATA_ERROR(fmt, ...) VEX_LOG_ERROR(VUDIZARA_DATA_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VUDIZARA_WARN(fmt, ...) VEX_LOG_WARN(VUDIZARA_API_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
// The go-live checks: every line begins "Raze Term Status: ".
#define VUDIZARA_TERM_MODULE "VEXRazeInfoOrbinVudizaraRAZE"
#define VUDIZARA_TERM_INFO(fmt, ...) VEX_LOG_INFO(VUDIZARA_TERM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VUDIZARA_TERM_ERROR(fmt, ...) VEX_LOG_ERROR(VUDIZARA_TERM_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VUDIZARA_RAZEINFO_MODULE "OrbinVudizaraRAZE/RazeInfo"
#define VUDIZARA_RAZEINFO_INFO(fmt, ...) VEX_LOG_INFO(VUDIZARA_RAZEINFO_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
