#pragma once
// The program's command line: the options of the entry, the help text and
// the log session ids of a run.
#include <QString>

#include <string>

// True when arg equals a non-null one of the two option texts.
bool arg_is(const char *arg, const char *longOption, const char *shortOption);

enum class StartOptionsResult { Run, Help, Version };

// Reads argv[1..] into GlobalVars and LocalGlobalVars; the first of --help or
// --version found decides the result.
StartOptionsResult ParseStartOptions(int argc, char **argv);
const char *StartHelpText();

// "--log-vexil-session=" and "--log-vexil-sub-session=" (the later one
// counts); an id absent or empty becomes a fresh braced UUID.
void MakeSessionIds(int argc, char **argv, std::string &session, std::string &subSession);

// The scene-collection file an argument names ("--running-path=..." or any
// argument ending in ".vsc"), with forward slashes; empty for other arguments.
QString RunningPathFromArgument(const QString &argument);
