#include "vex-log-callbacks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_lines;

void recordInfo(bool region, const char *module, const char *, int, int argc, const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_lines.push_back(std::string(module) + "|" + std::to_string(argc) + "|" + text + (region ? "|kr" : ""));
}

} // namespace

TEST(LogCallbacks, NoOpsUntilInstalledAndAfterReset)
{
    // Logging before anything is installed must be harmless.
    VEX_UTIL_INFO("libbaseutils", "value %d", 1);
    EXPECT_NE(vex::log_warn_cb(), nullptr);
    EXPECT_NE(vex::logex_cb(), nullptr);

    vex::set_log_cbs(nullptr, nullptr, recordInfo, nullptr, nullptr);
    VEX_UTIL_INFO("sharememory", "a %s b %d", "x", 7);
    VEX_UTIL_INFO("cmdline", "plain");
    VEX_UTIL_WARN("cmdline", "dropped %d", 1); // warn slot stays a no-op
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], "sharememory|2|a x b 7");
    EXPECT_EQ(g_lines[1], "cmdline|0|plain");

    vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr);
    VEX_UTIL_INFO("cmdline", "after reset");
    EXPECT_EQ(g_lines.size(), 2u);
}

TEST(LogCallbacks, LevelsAreStored)
{
    EXPECT_EQ(vex::log_debug_lvl(), 0);
    vex::set_log_levels(0, 1, 2, 3);
    EXPECT_EQ(vex::log_error_lvl(), 0);
    EXPECT_EQ(vex::log_warn_lvl(), 1);
    EXPECT_EQ(vex::log_info_lvl(), 2);
    EXPECT_EQ(vex::log_debug_lvl(), 3);
}
