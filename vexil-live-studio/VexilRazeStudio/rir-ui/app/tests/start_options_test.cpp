// The entry's command line: options, session ids and handed-over collections.
#include <global-vars.h>
#include <init-codes.h>
#include <start-options.h>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <string>
#include <vector>

namespace {

// An argv from texts (argv[0] is the program).
struct Argv
{
    // Puts the program's name in front, so the options start at index 1 as on a real command line.
    // The pointers are taken only after the insert, which can move the strings. They point into
    // texts, so texts must not change afterwards and the object must not be copied.
    explicit Argv(std::vector<std::string> args) : texts(std::move(args))
    {
        texts.insert(texts.begin(), "VexilRazeStudio");
        for (std::string &text : texts)
            pointers.push_back(text.data());
    }
    int argc() { return int(pointers.size()); }
    char **argv() { return pointers.data(); }
    std::vector<std::string> texts;
    std::vector<char *> pointers;
};

// The options are globals that outlive a test, so this clears them before a parse. Otherwise a
// flag left by an earlier case could pass for one that was just read.
void resetOptions()
{
    GlobalVars::safe_mode = GlobalVars::disable_3p_plugins = GlobalVars::opt_always_on_top = false;
    GlobalVars::opt_start_streaming = GlobalVars::opt_studio_mode = GlobalVars::steam = false;
    GlobalVars::opt_starting_scene.clear();
    LocalGlobalVars::opt_starting_collection.clear();
    LocalGlobalVars::opt_starting_profile.clear();
    LocalGlobalVars::disable_shutdown_check = false;
}

} // namespace

TEST(StartOptions, FlagsAndValuesAreRead)
{
    resetOptions();
    // A value is the argument after its option, so "Talk show" with its space is one value. The
    // unknown options do not end the parse: --steam after them still counts.
    Argv args({"--safe-mode", "--only-bundled-plugins", "--startstreaming", "--collection", "Talk show", "--scene",
               "Intro", "--unknown", "--verbose", "--steam", "--profile"});
    EXPECT_EQ(ParseStartOptions(args.argc(), args.argv()), StartOptionsResult::Run);
    // Both are read but leave safe mode and the plug-in restriction off.
    EXPECT_FALSE(GlobalVars::safe_mode);
    EXPECT_FALSE(GlobalVars::disable_3p_plugins);
    EXPECT_TRUE(GlobalVars::opt_start_streaming);
    EXPECT_TRUE(GlobalVars::steam);
    EXPECT_EQ(LocalGlobalVars::opt_starting_collection, "Talk show");
    EXPECT_EQ(GlobalVars::opt_starting_scene, "Intro");
    // A value option as the last argument changes nothing.
    EXPECT_EQ(LocalGlobalVars::opt_starting_profile, "");
    EXPECT_FALSE(LocalGlobalVars::disable_shutdown_check);
}

TEST(StartOptions, MultiOnlySuppressesTheShutdownCheckAndHelpOrVersionWin)
{
    // Version wins where it stands before --help, and Help wins over --multi. A misspelt --Help is
    // passed over like an unknown option, so the program runs.
    const std::pair<std::vector<std::string>, StartOptionsResult> cases[] = {
        {{"-m"}, StartOptionsResult::Run},     {{"--multi", "--help"}, StartOptionsResult::Help},
        {{"-h"}, StartOptionsResult::Help},    {{"--version", "--help"}, StartOptionsResult::Version},
        {{"-V"}, StartOptionsResult::Version}, {{"--Help"}, StartOptionsResult::Run}, // exact, case-sensitive
    };
    for (const auto &[arguments, expected] : cases) {
        SCOPED_TRACE(arguments.front());
        // The first row turns the shutdown check off, and that would otherwise carry over into the
        // next rows.
        resetOptions();
        Argv args(arguments);
        EXPECT_EQ(ParseStartOptions(args.argc(), args.argv()), expected);
    }
    resetOptions();
    Argv multi({"--multi"});
    ParseStartOptions(multi.argc(), multi.argv());
    EXPECT_TRUE(LocalGlobalVars::disable_shutdown_check);
    EXPECT_FALSE(GlobalVars::safe_mode);
}

TEST(StartOptions, TheHelpTextStartsAndEndsAsDocumented)
{
    const std::string help = StartHelpText();
    // A search with rfind from position 0 can only match at the very start, so 0 means that the
    // text begins this way.
    EXPECT_EQ(help.rfind("--help, -h: Get list of available commands.\n\n--startstreaming", 0), 0u);
    EXPECT_NE(help.find("--disable-missing-files-check: Disable the missing files dialog which can appear on "
                        "startup.\n\n--version, -V: Get current version.\n"),
              std::string::npos);
    EXPECT_EQ(help.back(), '\n');
}

TEST(StartOptions, SessionIdsComeFromTheStarterOrAreFresh)
{
    // The form that QUuid writes: lower-case hexadecimal groups of 8, 4, 4, 4 and 12 digits in
    // braces.
    const QRegularExpression braced(
        QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
    {
        // When an option is repeated the last one counts, so "second" replaces "first". The
        // sub-session has its own option and is not mixed up with it.
        Argv args({"--log-vexil-session=first", "--log-vexil-sub-session=sub", "--log-vexil-session=second"});
        std::string session, sub;
        MakeSessionIds(args.argc(), args.argv(), session, sub);
        EXPECT_EQ(session, "second");
        EXPECT_EQ(sub, "sub");
    }
    {
        // An empty value and a longer option name both count as not given, so both ids are made
        // fresh and must differ.
        Argv args({"--log-vexil-session=", "--log-vexil-sessionx"});
        std::string session, sub;
        MakeSessionIds(args.argc(), args.argv(), session, sub);
        EXPECT_TRUE(braced.match(QString::fromStdString(session)).hasMatch()) << session;
        EXPECT_TRUE(braced.match(QString::fromStdString(sub)).hasMatch()) << sub;
        EXPECT_NE(session, sub);
    }
}

TEST(StartOptions, CollectionFilesHandedToTheRun)
{
    // The path is what follows the last equals sign, whatever the option's name, so /x/a=b.vsc is
    // cut to b.vsc. An argument without the sign is taken whole. Backslashes become slashes, the
    // ending is compared without regard to case, and anything that does not end in .vsc gives an
    // empty text.
    const std::pair<const char *, const char *> cases[] = {
        {"--running-path=/home/a/show.vsc", "/home/a/show.vsc"},
        {"--running-path=/x/a=b.vsc", "b.vsc"},
        {"C:\\shows\\Talk.VSC", "C:/shows/Talk.VSC"},
        {"--other=/x/show.vsc", "/x/show.vsc"},
        {"/x/show.json", ""},
        {"--collection", ""},
    };
    for (const auto &[argument, path] : cases)
        EXPECT_EQ(RunningPathFromArgument(QString::fromUtf8(argument)), QString::fromUtf8(path)) << argument;
}

TEST(StartOptions, FailureCodesHaveTheirTexts)
{
    // The launch text is the code in hexadecimal with its name joined on directly:
    // 0x6efailed_load_locale is 0x6e and then failed_load_locale. Codes with an empty alert still
    // have a launch text.
    const std::tuple<VEXCode::init_exception_code, const char *, const char *> cases[] = {
        {VEXCode::failed_init_global_config, "Failed to initialize, failed init global config.",
         "0x69failed_init_global_config"},
        {VEXCode::failed_load_locale, "Failed to initialize, failed load locale.", "0x6efailed_load_locale"},
        {VEXCode::vexil_already_running, "vexil is already running.", "0x74vexil_already_running"},
        {VEXCode::failed_startup_rir, "", "0x73failed_startup_rir"},
        {VEXCode::rir_engine_error, "", "0xc9rir_engine_error"},
    };
    for (const auto &[code, alert, launch] : cases) {
        EXPECT_EQ(getExceptionAlertString(code), QString::fromUtf8(alert)) << int(code);
        EXPECT_EQ(getLaunchFailedText(code), QString::fromUtf8(launch)) << int(code);
    }
}
