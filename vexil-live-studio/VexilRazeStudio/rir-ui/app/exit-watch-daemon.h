#pragma once
// The start of the exit-watch daemon, VexilDaemon, which starts this studio
// again when it ends without its exit stage.
#include <QString>
#include <QStringList>

// The daemon's arguments for this process, in the order the daemon reads them.
QStringList vex_exit_watch_daemon_arguments(bool underDebugger);
// Starts the daemon from the folder (the program's own by default) and releases
// its handle; a failure is logged and returned, and the start goes on without it.
bool vex_start_exit_watch_daemon(const QString &folder = QString());
