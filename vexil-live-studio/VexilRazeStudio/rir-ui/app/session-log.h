#pragma once
// The session's log file in the user folder's "logs": every line the logging
// library writes while it is open, through the log bridge's line hook. The
// log viewer and the log upload read it by its name. Callable from any thread.
#include <QString>

// Opens a new file named after the local time ("yyyyMMddhhmmss.txt", a
// suffix when that name is taken) in the folder, which is made when missing;
// the newest log already there becomes the previous one. False with an error
// text when the file cannot be made; the names are then left as they were.
bool vex_open_session_log(const QString &folder, QString *error = nullptr);
// The line the hook writes for a line of the logging library (librir level).
void vex_session_log_line(int level, const char *module, const char *text);
// Stops writing and closes the file (after the logging library has closed).
void vex_close_session_log();

// File names, not paths; empty while there is none.
QString vex_session_log_name();
QString vex_previous_log_name();
