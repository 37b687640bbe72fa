#pragma once
// Log module of the background music: the dock, the library and the context-bar player.
#include <liblog.h>
#define MAIN_BGM_MODULE "main/bgm"
#define BGM_LOG_INFO(fmt, ...) VEX_LOG_INFO(MAIN_BGM_MODULE, fmt, ##__VA_ARGS__)
#define BGM_LOG_WARN(fmt, ...) VEX_LOG_WARN(MAIN_BGM_MODULE, fmt, ##__VA_ARGS__)
