#pragma once
// Log modules of the product picker and of the live-information product rows.
#include <liblog.h>

#define PICKER_MODULE "VEXOrbinVudizaraRAZE/ProductManager"
#define PICKER_RAZE_INFO_MODULE "OrbinVudizaraRAZE/RazeInfo"
#define PICKER_WARN(fmt, ...) VEX_LOG_WARN(PICKER_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
