#include "vex-mac-api.h"

#include "vex-cross-process-notification.h"
#include "vex-log-callbacks.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

VEXMacWindowDetectionResult vex_libutil_api_mac::detectWindowStateForBundleID(const QString &bundleId)
{
    VEXMacWindowDetectionResult result;
    result.bundleID = bundleId;
    if (bundleId.isEmpty()) {
        VEX_UTIL_INFO("libbaseutils", "%s", "Bundle ID is nil or empty");
        return result;
    }
    result.pids = vex_running_app_pids(bundleId);
    if (result.pids.isEmpty()) {
        VEX_UTIL_INFO("libbaseutils", "No running applications found for bundle ID: %s", qPrintable(bundleId));
        return result;
    }
    // Only this process's own windows can be listed here.
    const qint64 self = vex_current_process_id();
    if (!result.pids.contains(self) || !qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        VEX_UTIL_INFO("libbaseutils", "%s", "Failed to get window list");
        result.state = 1;
        return result;
    }
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        VEXMacWindowInfo info;
        info.windowName = window->title();
        info.ownerName = vex_get_app_pn();
        info.windowPID = self;
        info.windowNumber = static_cast<qint64>(window->winId());
        info.onscreen = window->isVisible() && window->windowState() != Qt::WindowMinimized;
        (info.onscreen ? result.visibleWindows : result.nonVisibleWindows).append(info);
    }
    result.state = !result.visibleWindows.isEmpty() ? 3 : (!result.nonVisibleWindows.isEmpty() ? 2 : 1);
    return result;
}

QList<VEXMacWindowInfo> vex_libutil_api_mac::detectWindowsForBundleID(const QString &bundleId)
{
    return detectWindowStateForBundleID(bundleId).visibleWindows;
}

void vex_libutil_api_mac::vex_set_current_lens(int index)
{
    CrossProcessNotification *notification = CrossProcessNotification::defaultInstance();
    if (!notification->isStarted())
        notification->start();
    if (notification->isStarted() && static_cast<unsigned>(index) < 3)
        notification->setState(static_cast<uint64_t>(index));
}

void vex_libutil_api_mac::bring_mac_window_to_front(unsigned long long windowId)
{
    if (windowId == 0 || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (static_cast<unsigned long long>(window->winId()) != windowId)
            continue;
        QWindow *top = window;
        while (top->parent())
            top = top->parent();
        top->raise();
        top->requestActivate();
        return;
    }
}
