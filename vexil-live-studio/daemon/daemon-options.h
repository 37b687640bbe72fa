#pragma once
// The daemon's command line: what the studio passes when it starts the daemon.
#include <QString>
#include <QStringList>

#include <cstdint>

struct DaemonOptions
{
    uint32_t vexilPid = 0;
    QString gcc;
    QString session;
    QString subSession;
    QString version;
    // How often a crashed studio is started again.
    int retryLimit = 3;
    bool parentIsDebugger = false;
};

inline constexpr int kDefaultRetryLimit = 3;

// False with the reason when the pid is missing or not a process id.
bool daemon_parse_options(const QStringList &arguments, DaemonOptions *options, QString *error);
