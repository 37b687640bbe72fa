#include <gtest/gtest.h>

#include "vex-cmdline.h"
#include "vex-daemon-key.h"
#include "vex-log-callbacks.h"

#include <cstdarg>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_logged;

void recordInfo(bool region, const char *module, const char *, int, int count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char buffer[256];
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    g_logged.push_back(std::string(region ? "kr " : "") + module + ":" + std::to_string(count) + ":" + buffer);
}

} // namespace

TEST(CommandLine, StoresArgumentsAndLogsEachOne)
{
    char a0[] = "/opt/bundle/bin/VexilRazeStudio";
    char a1[] = "--vexil-pid=1234";
    char a2[] = "--locale=ko-KR";
    char *argv[] = {a0, a1, a2, nullptr};
    vex::set_log_cbs(nullptr, nullptr, &recordInfo, nullptr, nullptr);
    vex_set_cmdline_args(3, argv);
    vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(vex_cmdline_args(), (QStringList{a0, a1, a2}));
    EXPECT_EQ(vex_get_cmdline_args().first, 3);
    EXPECT_EQ(vex_get_cmdline_args().second, argv);
    ASSERT_EQ(g_logged.size(), 3u);
    EXPECT_EQ(g_logged[1], "cmdline:1:cmd = --vexil-pid=1234");
}

TEST(CommandLine, VectorFormSkipsTheProgramPath)
{
    char a0[] = "--locale=program";
    char a1[] = "--locale=first";
    char a2[] = "--locale=second";
    char *argv[] = {a0, a1, a2};
    EXPECT_STREQ(*vex_cmdline_get_arg(3, argv, "--locale="), "first");
    EXPECT_FALSE(vex_cmdline_get_arg(1, argv, "--locale=").has_value());
    const QStringList list{a0, a1, a2};
    EXPECT_EQ(*vex_cmdline_get_arg(list, "--locale="), "program");
}

TEST(CommandLine, TypedValues)
{
    const QStringList args{"prog",
                           "--vexil-pid=1234",
                           "--letters=abc",
                           "--big=40000",
                           "--neg=-5",
                           "--huge=4294967296",
                           shared_values::k_daemon_parent_is_debugger};
    EXPECT_EQ(vex_cmdline_get_uint32_arg(args, shared_values::k_launcher_command_vexil_pid), 1234u);
    EXPECT_EQ(vex_cmdline_get_uint32_arg(args, "--letters="), 0u);
    EXPECT_FALSE(vex_cmdline_get_uint32_arg(args, "--absent=").has_value());
    EXPECT_EQ(vex_cmdline_get_int16_arg(args, "--big="), int16_t(0));
    EXPECT_EQ(vex_cmdline_get_uint16_arg(args, "--big="), uint16_t(40000));
    EXPECT_EQ(vex_cmdline_get_int32_arg(args, "--neg="), -5);
    EXPECT_EQ(vex_cmdline_get_uint32_arg(args, "--neg="), 0u);
    EXPECT_EQ(vex_cmdline_get_uint32_arg(args, "--huge="), 0u);
    EXPECT_EQ(vex_cmdline_get_int64_arg(args, "--huge="), 4294967296ll);
    EXPECT_EQ(vex_cmdline_get_uint64_arg(args, "--huge="), 4294967296ull);
    EXPECT_EQ(vex_cmdline_get_arg(args, shared_values::k_daemon_parent_is_debugger), QString(""));
}

TEST(CommandLine, SharedNames)
{
    EXPECT_EQ(shared_values::k_launcher_command_update_version, "--update--version=");
    EXPECT_EQ(shared_values::k_launcher_command_type + shared_values::k_launcher_command_restart,
              "--from-type=restart");
    EXPECT_EQ(shared_values::k_daemon_sm_key, "vexil_daemon_exit_key");
    EXPECT_EQ(shared_values::k_task_crash_return_code, 2);
}

TEST(CommandLine, ExitStagesTellTheExitCode)
{
    struct Case
    {
        QString stage;
        std::optional<int> code;
    };
    const Case cases[] = {
        {QStringLiteral("over"), 0},
        {vex_daemon_exit_code_stage(116), 116},
        {vex_daemon_exit_code_stage(153), 153},
        {vex_daemon_exit_code_stage(-1), -1},
        {QString(), std::nullopt},
        {QStringLiteral("exit:"), std::nullopt},
        {QStringLiteral("exit:12ab"), std::nullopt},
        {QStringLiteral("Over"), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vex_daemon_exit_code_of_stage(c.stage), c.code) << c.stage.toStdString();
    EXPECT_EQ(vex_daemon_exit_code_stage(201), QStringLiteral("exit:201"));
}
