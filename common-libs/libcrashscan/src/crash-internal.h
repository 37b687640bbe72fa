#pragma once

// Helpers shared by the sources of the library.

#include "vex-crashscan.h"

#include <QByteArray>
#include <QString>

namespace vex::crash {

// One report-folder component from outside text: characters outside
// [A-Za-z0-9._-] become '_', and a name of dots only becomes '_'.
std::string safe_component(const std::string &text);
// The user's caches and application-support folders.
QString caches_folder();
QString app_support_folder();
// Logs through the current log function; nothing without one.
void log(const std::string &message);
// The kind word of a dump type ("UI Block", "Crash", "Disappear"), empty for others.
std::string kind_word(int dump_type);
QString to_qstring(const std::string &text);
std::string to_std(const QString &text);
// Whether the description's on-demand report path lies inside its own report folder.
bool dump_path_allowed(const ProcessInfo &info);
// The latest qualifying report file of the description's "Reports" folder; empty when none.
std::string latest_report_file(const ProcessInfo &info);
// Everything the reader takes from the bytes of one report; false when they are no report.
bool read_report(const QByteArray &data, const std::string &process, std::string &report_text, std::string &location,
                 std::string &stack_text, ModuleSet &modules);

} // namespace vex::crash
