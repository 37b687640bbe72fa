/*
 * Finds the windows of an application, sorts them into on-screen and hidden ones, and raises or
 * activates windows. This process's windows come from Qt and those of other processes from the X
 * server, so asking about this process alone needs no X display. Detection turns a bundle
 * identifier into process ids, collects both kinds of window in one result and derives a state
 * from the two lists. A separate function passes the chosen lens index to the cross-process
 * notification object.
 */
#include "vex-mac-api.h"

#include "own-windows.h"
#include "system-log.h"
#include "vex-cross-process-notification.h"
#include "vex-log-callbacks.h"
#include "x11-windows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSet>
#include <QWindow>

namespace {

// This process's own windows, as Qt knows them (also without an X server).
void addOwnWindows(VEXMacWindowDetectionResult &result)
{
    // Programs without a GUI application object have no Qt windows to list, and the result stays
    // as it was.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const qint64 self = vex_libutil_api_mac::vex_current_process_id();
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        VEXMacWindowInfo info;
        info.windowName = window->title();
        info.ownerName = vex_libutil_api_mac::vex_get_app_pn();
        info.windowPID = self;
        // winId() creates the native window if there is none yet, so listing a window that was
        // never shown has that side effect.
        info.windowNumber = static_cast<qint64>(window->winId());
        // The on-top flag is tested first and wins if both are set.
        const Qt::WindowFlags flags = window->flags();
        info.windowLayer = flags.testFlag(Qt::WindowStaysOnTopHint)      ? 1
                           : flags.testFlag(Qt::WindowStaysOnBottomHint) ? -1
                                                                         : 0;
        // Qt still calls a minimised window visible, so the window state has to be tested as well.
        info.onscreen = window->isVisible() && window->windowState() != Qt::WindowMinimized;
        (info.onscreen ? result.visibleWindows : result.nonVisibleWindows).append(info);
    }
}

} // namespace

VEXMacWindowDetectionResult vex_libutil_api_mac::detectWindowStateForBundleID(const QString &bundleId)
{
    VEXMacWindowDetectionResult result;
    result.bundleID = bundleId;
    // This return and the one for no running process leave the state at the value the result type
    // starts with; the states set below are for an application that runs.
    if (bundleId.isEmpty()) {
        vex::detail::system_log("Bundle ID is nil or empty");
        return result;
    }
    result.pids = vex_running_app_pids(bundleId);
    if (result.pids.isEmpty()) {
        vex::detail::system_log("No running applications found for bundle ID: %s", qPrintable(bundleId));
        return result;
    }
    vex::detail::system_log("Found %lld running instances of %s", static_cast<long long>(result.pids.size()),
                            qPrintable(bundleId));
    const qint64 self = vex_current_process_id();
    QSet<qint64> others(result.pids.cbegin(), result.pids.cend());
    // Taking this process out of the set keeps its windows from being listed twice, once by Qt and
    // once by the X server.
    const bool ownIncluded = others.remove(self);
    if (ownIncluded)
        addOwnWindows(result);
    if (!others.isEmpty()) {
        const std::optional<QList<vex::x11::ClientWindow>> windows = vex::x11::clientWindows();
        if (!windows) {
            vex::detail::system_log("Failed to get window list");
            result.state = 1;
            return result;
        }
        for (const vex::x11::ClientWindow &window : vex::x11::windowsOf(*windows, others)) {
            VEXMacWindowInfo info;
            info.windowName = window.title;
            info.ownerName = window.className;
            info.windowPID = window.pid;
            info.windowNumber = window.id;
            info.windowLayer = window.layer;
            info.onscreen = window.viewable;
            (info.onscreen ? result.visibleWindows : result.nonVisibleWindows).append(info);
        }
    }
    // 3 means at least one window on screen, 2 only hidden ones, 1 none at all. One visible and
    // two hidden windows give 3; two hidden ones alone give 2.
    result.state = !result.visibleWindows.isEmpty() ? 3 : (!result.nonVisibleWindows.isEmpty() ? 2 : 1);
    vex::detail::system_log("Found %lld visible and %lld non-visible windows for bundle ID %s (state: %lld)",
                            static_cast<long long>(result.visibleWindows.size()),
                            static_cast<long long>(result.nonVisibleWindows.size()), qPrintable(bundleId),
                            static_cast<long long>(result.state));
    return result;
}

// vex_activiate_app_pid() comes here for a process it could not reach through Qt or the
// single-instance server.
bool vex_libutil_api_mac::vex_activate_windows_of_pid(qint64 pid)
{
    const std::optional<QList<vex::x11::ClientWindow>> windows = vex::x11::clientWindows();
    if (!windows)
        return false;
    QList<uint32_t> ids;
    for (const vex::x11::ClientWindow &window : vex::x11::windowsOf(*windows, {pid}))
        ids.append(window.id);
    return vex::x11::activateWindows(ids);
}

QList<VEXMacWindowInfo> vex_libutil_api_mac::detectWindowsForBundleID(const QString &bundleId)
{
    // An empty list does not tell a hidden application from one that is not running; the state and
    // pids of the full result do.
    return detectWindowStateForBundleID(bundleId).visibleWindows;
}

void vex_libutil_api_mac::vex_set_current_lens(int index)
{
    CrossProcessNotification *notification = CrossProcessNotification::defaultInstance();
    // Started on first use. The second check is needed because starting can fail, and the index is
    // then dropped without a report.
    if (!notification->isStarted())
        notification->start();
    // The cast folds both bounds into one test: -1 becomes 4294967295 and is refused like 3, so
    // just 0, 1 and 2 pass.
    if (notification->isStarted() && static_cast<unsigned>(index) < 3)
        notification->setState(static_cast<uint64_t>(index));
}

void vex_libutil_api_mac::bring_mac_window_to_front(unsigned long long windowId)
{
    if (windowId == 0 || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Child windows are searched too, so the id of an embedded window also finds its top-level
    // window.
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (static_cast<unsigned long long>(window->winId()) != windowId)
            continue;
        // Activation works on top-level windows, so the parents are climbed until there is none.
        QWindow *top = window;
        while (top->parent())
            top = top->parent();
        vex::own_windows::raiseWithToolWindows(top);
        top->requestActivate();
        return;
    }
}
