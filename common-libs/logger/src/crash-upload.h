#pragma once

// The crash reports of the watched process, analysed and uploaded through
// the crash dump analyzer: a crash when the process ended without its quit
// record, a UI block when it names a block dump ("blockDumpPath").

#include "logger-args.h"

#include <QMap>
#include <QString>

#include <vex-crashscan.h>

namespace vex::logger {

// What the logger knows of the process it watches: its command line, the
// global fields the process sent, the user id and its name read at start.
struct WatchedProcess
{
    LoggerArgs args;
    QMap<QString, QString> fields;
    QString userId;
    QString name; // of the running process, read at start (may be empty)
};

// The description of the watched process for an analysis of the given kind
// (2 crash, 1 UI block); its log lines go to the logger's output.
vex::ProcessInfo crash_description(const WatchedProcess &process, int dumpType);

// The logger's own description, and the watched process's sessions told to the analyzer.
void install_crash_description(const LoggerArgs &args);
void follow_global_field(const QString &key, const QString &value);

// The latest report of the watched process, analysed and uploaded (blocks until the upload ended).
bool upload_crash(const WatchedProcess &process);
// The block dump the watched process wrote, analysed and uploaded.
bool upload_block_dump(const WatchedProcess &process, const QString &path);

} // namespace vex::logger
