/*
 * Fixes three decisions made from a process exit code: whether it belongs to the start-up range,
 * which name it has, and whether the process is to be started again. Each test is a table of
 * numbers around the borders of those rules.
 */
#include "vex-exit-codes.h"

#include <gtest/gtest.h>

namespace {

VEXCode::init_exception_code code(int value)
{
    return static_cast<VEXCode::init_exception_code>(value);
}

} // namespace

TEST(ExitCodes, StartUpRangeExcludesItsBounds)
{
    // 100 and 150 are the bounds and lie outside; 101 and 149 are the nearest values inside.
    const std::pair<int, bool> cases[] = {{99, false}, {100, false}, {101, true},  {116, true},
                                          {149, true}, {150, false}, {151, false}, {202, false}};
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(vex_is_init_exit_code(code(value)), expected) << value;
}

TEST(ExitCodes, NamesComeFromTheFirstEnumeratorOfAValue)
{
    // The bounds have names although they are not start-up codes themselves. A number without an
    // enumerator, such as 99 or 160, gives an empty string.
    const std::pair<int, const char *> cases[] = {
        {116, "vexil_already_running"},
        {150, "init_code_max"},
        {100, "init_code_min"},
        {111, "failed_init_application_bunndle"},
        {202, "crashed_exit_code"},
        {99, ""},
        {160, ""},
    };
    for (const auto &[value, name] : cases)
        EXPECT_EQ(vex_get_init_exit_code_str(code(value)), QString::fromLatin1(name)) << value;
}

TEST(ExitCodes, RestartAfterEverythingButNormalKillStartUpAndTimeouts)
{
    // The group without a restart is wider than the start-up range: 150, 153 and 199 belong to it
    // as well. 100 and 200, on either side, do restart, as do negative and large unknown codes.
    const std::pair<int, bool> cases[] = {
        {0, false}, {9, false},  {101, false}, {150, false}, {153, false}, {199, false}, {1, true},    {8, true},
        {10, true}, {100, true}, {200, true},  {201, true},  {202, true},  {-1, true},   {1000, true},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(vex_is_repull_exit_code(value), expected) << value;
}
