#pragma once

// The logger's command line: ten positional texts.

#include <QString>

namespace vex::logger {

struct LoggerArgs
{
    QString projectName;
    QString projectToken; // from the environment when the argument is empty
    QString krProjectName;
    QString krProjectToken;
    QString version;
    QString logSource;
    QString parentPid;
    QString uuid;
    QString session; // always a plain name: a fresh id replaces anything else
    QString spillPath;
    bool sessionReplaced = false;
    QString originalSession;
};

constexpr int kArgumentCount = 10;

// Null when fewer than ten arguments follow the program name.
bool parse_logger_args(int argc, const char *const *argv, LoggerArgs *out);

QString logger_channel_name(const LoggerArgs &args);

} // namespace vex::logger
