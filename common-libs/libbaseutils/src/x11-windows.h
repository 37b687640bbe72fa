#pragma once

// Top-level windows of other programs on the X server, and their activation.

#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace vex::x11 {

struct ClientWindow
{
    uint32_t id = 0;
    qint64 pid = 0; // _NET_WM_PID, 0 when the window does not say
    QString title;
    QString className; // the class part of WM_CLASS
    bool viewable = false;
    // The stacking layer the window asks for (_NET_WM_STATE): 1 kept above, -1 kept below, 0 normal.
    qint64 layer = 0;
};

// The client windows in the window manager's order (_NET_CLIENT_LIST), or the
// top-level windows when no window manager keeps that list; nothing without a display.
std::optional<QList<ClientWindow>> clientWindows();

// Brings the windows forward and gives the first one the focus: through the window
// manager (_NET_ACTIVE_WINDOW) when it supports that, else directly. False when no
// window could be reached.
bool activateWindows(const QList<uint32_t> &windows);

// The client windows of the given processes.
QList<ClientWindow> windowsOf(const QList<ClientWindow> &windows, const QSet<qint64> &pids);

} // namespace vex::x11
