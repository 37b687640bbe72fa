#pragma once

// The crash record the launch wizard shows once at the next start: written
// when the studio's main program ended without its quit record.

#include <QString>

namespace vex::logger {

// The program whose unexpected end is recorded.
inline constexpr char kStudioProgram[] = "VexilRazeStudio";

// The program name of a running process ("" when it cannot be read).
QString process_name(const QString &pid);

// <per-user data>/VexilRazeStudio/crashDump, where the studio reads them
QString crash_record_folder();

// Writes "dumpInfo-<ms>.json" ({"location", "context", "timestamp"}) into the
// folder; returns its path, or an empty text with *error.
QString write_crash_record(const QString &folder, const QString &location, const QString &context, qint64 ms,
                           QString *error);

} // namespace vex::logger
