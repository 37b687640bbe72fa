#pragma once

// Raising this program's own top-level windows.

#include <QGuiApplication>
#include <QWindow>

namespace vex::own_windows {

// Raises the window, then its visible tool windows (a floating dock, a palette) over it. A window
// manager and the Mac keep a window's tool windows in front of it; on an X server without one, the
// window raised alone covers them.
inline void raiseWithToolWindows(QWindow *window)
{
    if (!window)
        return;
    window->raise();
    for (QWindow *tool : QGuiApplication::topLevelWindows()) {
        if (tool == window || !tool->isVisible() || tool->type() != Qt::Tool)
            continue;
        for (const QWindow *owner = tool->transientParent(); owner; owner = owner->transientParent()) {
            if (owner == window) {
                tool->raise();
                break;
            }
        }
    }
}

} // namespace vex::own_windows
