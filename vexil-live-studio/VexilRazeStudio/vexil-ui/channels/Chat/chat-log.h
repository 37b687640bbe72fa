/*
 * Ties each log macro to a fixed module name; __VA_OPT__ adds the comma only when arguments
 * follow, so a message without any still compiles.
 */
#pragma once
// Log lines of the chat window and its helper.
#include <liblog.h>

#define VEX_CHAT_MODULE "VEXChat"
#define CHAT_HELPER_MODULE "chatHelper"

#define VEX_CHAT_INFO(fmt, ...) VEX_LOG_INFO(VEX_CHAT_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_CHAT_WARN(fmt, ...) VEX_LOG_WARN(VEX_CHAT_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_CHAT_KR_INFO(fmt, ...) VEX_LOG_KR_INFO(VEX_CHAT_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define CHAT_HELPER_INFO(fmt, ...) VEX_LOG_INFO(CHAT_HELPER_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
