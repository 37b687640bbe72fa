/*
 * Turns the command line into global settings, log session ids and a scene-collection path.
 * ParseStartOptions matches each argument against a table of flags, then a table of options with a
 * value, and writes through the pointers those tables hold. MakeSessionIds and
 * RunningPathFromArgument read their own arguments separately, which ParseStartOptions passes over
 * like any other text it does not know.
 */
#include "start-options.h"

#include "global-vars.h"

#include <QUuid>

#include <cstring>

// Compares whole strings and case, so "-V" and "-v" differ. A null argument matches nothing, and a
// null option text is skipped, which lets the tables leave out the short form.
bool arg_is(const char *arg, const char *longOption, const char *shortOption)
{
    if (!arg)
        return false;
    if (longOption && std::strcmp(arg, longOption) == 0)
        return true;
    return shortOption && std::strcmp(arg, shortOption) == 0;
}

const char *StartHelpText()
{
    return "--help, -h: Get list of available commands.\n\n"
           "--startstreaming: Automatically start streaming.\n"
           "--startrecording: Automatically start recording.\n"
           "--startreplaybuffer: Start replay buffer.\n"
           "--startvirtualcam: Start virtual camera (if available).\n\n"
           "--collection <string>: Use specific scene collection.\n"
           "--profile <string>: Use specific profile.\n"
           "--scene <string>: Start with specific scene.\n\n"
           "--studio-mode: Enable studio mode.\n"
           "--minimize-to-tray: Minimize to system tray.\n"
           "--multi, -m: Don't warn when launching multiple instances.\n\n"
           "--safe-mode: Run in Safe Mode (disables third-party plugins, scripting, and WebSockets).\n"
           "--only-bundled-plugins: Only load included (first-party) plugins\n"
           "--disable-shutdown-check: Disable unclean shutdown detection.\n"
           "--verbose: Make log more verbose.\n"
           "--always-on-top: Start in 'always on top' mode.\n\n"
           "--unfiltered_log: Make log unfiltered.\n\n"
           "--disable-updater: Disable built-in updater (Windows/Mac only)\n\n"
           "--disable-missing-files-check: Disable the missing files dialog which can appear on startup.\n\n"
           "--version, -V: Get current version.\n";
}

namespace {

// A null flag means the option is recognised but sets nothing. Flags are only ever set to true, so
// an option that is absent leaves the variable's earlier value in place.
struct FlagOption
{
    const char *longOption;
    const char *shortOption;
    bool *flag;
};

struct ValueOption
{
    const char *option;
    std::string *value;
};

} // namespace

StartOptionsResult ParseStartOptions(int argc, char **argv)
{
    using namespace GlobalVars;
    // Accepted without effect: "--verbose", "--unfiltered_log"; "--safe-mode" and "--only-bundled-plugins" are
    // read but leave their flags off.
    const FlagOption flags[] = {
        {"--multi", "-m", &LocalGlobalVars::disable_shutdown_check},
        {"--safe-mode", nullptr, nullptr},
        {"--only-bundled-plugins", nullptr, nullptr},
        {"--disable-shutdown-check", nullptr, &LocalGlobalVars::disable_shutdown_check},
        {"--always-on-top", nullptr, &opt_always_on_top},
        {"--startstreaming", nullptr, &opt_start_streaming},
        {"--startrecording", nullptr, &opt_start_recording},
        {"--startreplaybuffer", nullptr, &opt_start_replaybuffer},
        {"--startvirtualcam", nullptr, &opt_start_virtualcam},
        {"--minimize-to-tray", nullptr, &opt_minimize_tray},
        {"--studio-mode", nullptr, &opt_studio_mode},
        {"--allow-opengl", nullptr, &opt_allow_opengl},
        {"--disable-updater", nullptr, &opt_disable_updater},
        {"--disable-missing-files-check", nullptr, &opt_disable_missing_files_check},
        {"--steam", nullptr, &steam},
    };
    const ValueOption values[] = {
        {"--collection", &LocalGlobalVars::opt_starting_collection},
        {"--profile", &LocalGlobalVars::opt_starting_profile},
        {"--scene", &opt_starting_scene},
    };

    // Starts at 1 because argv[0] is the program itself. Help or version returns at once: settings
    // from earlier arguments are already stored, later arguments are not read.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (arg_is(arg, "--help", "-h"))
            return StartOptionsResult::Help;
        if (arg_is(arg, "--version", "-V"))
            return StartOptionsResult::Version;
        bool matched = false;
        for (const FlagOption &option : flags) {
            if (arg_is(arg, option.longOption, option.shortOption)) {
                if (option.flag)
                    *option.flag = true;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        for (const ValueOption &option : values) {
            if (arg_is(arg, option.option, nullptr)) {
                // The next argument is taken as the value whatever it looks like, and ++i keeps
                // the outer loop from reading it again. "--scene Intro" stores "Intro"; "--scene"
                // as the last argument changes nothing.
                if (i + 1 < argc)
                    *option.value = argv[++i];
                break;
            }
        }
    }
    return StartOptionsResult::Run;
}

// Strings the caller passes in non-empty are kept when no argument replaces them, since a UUID is
// made only for a string that is still empty at the end.
void MakeSessionIds(int argc, char **argv, std::string &session, std::string &subSession)
{
    static const char sessionPrefix[] = "--log-vexil-session=";
    static const char subSessionPrefix[] = "--log-vexil-sub-session=";
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (!arg)
            continue;
        // sizeof counts the terminating zero, so the minus one compares just the prefix and then
        // skips exactly its length: "--log-vexil-session=abc" gives "abc".
        if (std::strncmp(arg, sessionPrefix, sizeof(sessionPrefix) - 1) == 0)
            session = arg + sizeof(sessionPrefix) - 1;
        else if (std::strncmp(arg, subSessionPrefix, sizeof(subSessionPrefix) - 1) == 0)
            subSession = arg + sizeof(subSessionPrefix) - 1;
    }
    // Also covers an argument with nothing after the "=", which sets the string to empty, even
    // over an id given earlier.
    if (session.empty())
        session = QUuid::createUuid().toString().toStdString();
    if (subSession.empty())
        subSession = QUuid::createUuid().toString().toStdString();
}

// The prefix must match in case, while the ".vsc" ending may be in either case. A prefixed
// argument is accepted with any ending.
QString RunningPathFromArgument(const QString &argument)
{
    if (!argument.startsWith(QLatin1String("--running-path=")) &&
        !argument.endsWith(QLatin1String(".vsc"), Qt::CaseInsensitive))
        return {};
    // Without a "=", lastIndexOf gives -1 and mid(0) keeps the whole argument.
    // "--running-path=C:\a\b.vsc" becomes "C:/a/b.vsc".
    QString path = argument.mid(argument.lastIndexOf(QLatin1Char('=')) + 1);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}
