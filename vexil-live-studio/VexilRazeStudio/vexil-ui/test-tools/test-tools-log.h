/*
 * Logs under one fixed module name; __VA_OPT__ drops the comma when no arguments follow.
 */
#pragma once
#include <liblog.h>

#define TEST_TOOLS_MODULE "main/test-tools"
#define TEST_TOOLS_LOG_INFO(fmt, ...) VEX_LOG_INFO(TEST_TOOLS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define TEST_TOOLS_LOG_WARN(fmt, ...) VEX_LOG_WARN(TEST_TOOLS_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
