#pragma once

#include <QString>

namespace vex::logger {

// True while a process with this id runs (a zombie counts as ended; so does a thread of another process).
bool is_process_running(const QString &pid);

} // namespace vex::logger
