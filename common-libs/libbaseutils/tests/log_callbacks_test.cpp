/*
 * Checks that the logging macros can be used with or without callbacks, and that the levels are
 * stored. Callbacks and levels are process-wide, so the first test puts the callbacks back.
 */
#include "vex-log-callbacks.h"

#include "support/info_lines.h"

#include <gtest/gtest.h>

using vex::test::recordInfoLine;

TEST(LogCallbacks, NoOpsUntilInstalledAndAfterReset)
{
    // Logging before anything is installed must be harmless.
    VEX_UTIL_INFO("libbaseutils", "value %d", 1);
    EXPECT_NE(vex::log_warn_cb(), nullptr);
    EXPECT_NE(vex::logex_cb(), nullptr);

    std::vector<std::string> &lines = vex::test::infoLines();
    lines.clear();
    // The third slot takes the info lines. A null leaves its slot a no-op, so the callers need no
    // check.
    vex::set_log_cbs(nullptr, nullptr, recordInfoLine, nullptr, nullptr);
    VEX_UTIL_INFO("sharememory", "a %s b %d", "x", 7);
    VEX_UTIL_INFO("cmdline", "plain");
    VEX_UTIL_WARN("cmdline", "dropped %d", 1); // warn slot stays a no-op
    ASSERT_EQ(lines.size(), 2u);
    // The middle field matches the number of format arguments: two here, none for "plain".
    EXPECT_EQ(lines[0], "sharememory|2|a x b 7");
    EXPECT_EQ(lines[1], "cmdline|0|plain");

    vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr);
    VEX_UTIL_INFO("cmdline", "after reset");
    EXPECT_EQ(lines.size(), 2u);
}

TEST(LogCallbacks, LevelsAreStored)
{
    // This reads the initial level and so has to come before set_log_levels().
    EXPECT_EQ(vex::log_debug_lvl(), 0);
    vex::set_log_levels(0, 1, 2, 3);
    EXPECT_EQ(vex::log_error_lvl(), 0);
    EXPECT_EQ(vex::log_warn_lvl(), 1);
    EXPECT_EQ(vex::log_info_lvl(), 2);
    EXPECT_EQ(vex::log_debug_lvl(), 3);
}
