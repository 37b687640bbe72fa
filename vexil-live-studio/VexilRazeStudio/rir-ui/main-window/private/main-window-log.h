#pragma once
// Log modules of the main window. Most topics log as the main frame; the
// menus, the scene list, the source list, the scene collections, the outro,
// the watermark and the authentication have modules of their own.
#include <liblog.h>

#define MAIN_FRAME_MODULE "main/main-frame"
#define MAIN_MENU_MODULE "main/main-menu"
#define MAIN_WINDOW_MODULE "main/main-window"
#define MAIN_SCENE_MODULE "main/scene"
#define MAIN_SOURCE_MODULE "main/source"
#define MAIN_COLLECTIONS_MODULE "main/scene-collection"
#define MAIN_OUTRO_MODULE "main/vexil-outro"
#define MAIN_WATERMARK_MODULE "watermark"
#define MAIN_AUTH_MODULE "main/auth"

#define MAIN_LOG_INFO(fmt, ...) VEX_LOG_INFO(MAIN_FRAME_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define MAIN_LOG_WARN(fmt, ...) VEX_LOG_WARN(MAIN_FRAME_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define MAIN_LOG_ERROR(fmt, ...) VEX_LOG_ERROR(MAIN_FRAME_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
