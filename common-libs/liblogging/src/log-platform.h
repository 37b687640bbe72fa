#pragma once

// What the logging library needs of the running process and the user's setup.

#include "vex-log-record.h"

#include <QString>

namespace vex::log::platform {

// Local date and time; the time-zone rules are read once a second, not per call.
void current_datetime(RecordTime *time);
uint32_t current_thread_id();
// Folder of the running executable.
QString app_dir();
// File name of the running executable.
QString app_pn();
// Per-user application-support folder.
QString app_data_dir();
// The developer or the save-local-log switch is on; asked once.
bool local_log_enabled();
// A debugger or tracer is attached; asked once.
bool debugger_present();
// The part after the last '/', or the whole path.
const char *path_file_name(const char *path);

} // namespace vex::log::platform
