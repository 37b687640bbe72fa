#pragma once
// The run test's first live, driven through the main window after the sign-up.
#include <QJsonObject>

#include <functional>

// Starts watching for the main window; the steps go into the report, written by write().
void vex_local_probe_start_golive(QJsonObject *report, std::function<void()> write);
void vex_local_probe_stop_golive();
