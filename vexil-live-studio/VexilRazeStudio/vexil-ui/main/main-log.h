#pragma once
// Log modules of the product's start and main frame.
#include <app-log.h>

#define VEXAPP_MODULE "VEXAPP"
#define MAIN_PROPERTY_MODULE "main/property"
#define MAIN_LOG_INFO(fmt, ...) VEX_LOG_INFO(APP_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define MAIN_LOG_WARN(fmt, ...) VEX_LOG_WARN(APP_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define MAIN_LOG_ERROR(fmt, ...) VEX_LOG_ERROR(APP_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define MAIN_LOG_DEBUG(fmt, ...) VEX_LOG_DEBUG(APP_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define APP_SINGLETON_MODULE "app/singleton"
#define AUDIO_MIXER_MODULE "audio-mixer"
#define CHATHELPER_MODULE "chatHelper"
#define CHAT_SOURCE_MODULE "Chat-Source"
#define LAUNCHER_LOGIN_MODULE "launcher/login"
#define MAIN_DRAWPEN_MODULE "main/drawpen"
#define MAIN_FRAME_MODULE "main/main-frame"
#define MAIN_HOTKEYS_MODULE "main/hotkeys"
#define MAIN_GIPHY_STICKER_MODULE "main/giphy-sticker"
#define MAIN_MENU_MODULE "main/main-menu"
#define MAIN_NOTICE_MODULE "main/notice"
#define MAIN_SCENE_MODULE "main/scene"
#define MAIN_SOURCE_MODULE "main/source"
#define MAIN_UPDATE_MODULE "main/update"
#define MAIN_VEXIL_STICKER_MODULE "main/vexil-sticker"
#define OUTRO_MODULE "main/vexil-outro"
#define RESTARTAPP_MODULE "RestartApp"
#define VEXCHAT_MODULE "VEXChat"
#define VIEWCOUNT_SOURCE_MODULE "ViewCount-Source"
#define MAIN_KAMVIO_MODULE "main/kamVio"
