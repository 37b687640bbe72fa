/*
 * Answers the frontend's questions to the desktop: where data and recordings live, how windows
 * stack, which devices the process can use and which settings program to open. State that outlasts
 * a call sits in function-local statics behind small accessors: the vsync flags, the badge status
 * and the device folder. The permission check probes nodes below that folder, and
 * OpenMacOSPrivacyPreferences starts whatever command DesktopPrivacySettingsCommand picks. Several
 * functions have an empty body or only write a log line.
 */
#include "platform.h"

#include "platform-log.h"

#include <vex-mac-api.h>
#include <vex-path.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <cstdlib>
#include <unistd.h>

void InstallNSApplicationSubclass() {}

void InstallNSThreadLocks() {}

bool isInBundle()
{
    return !vex_libutil_api_mac::vex_main_bundle_info().identifier.isEmpty();
}

// The path is filled in even when the result is false, so a caller can still report which file was
// tried. A null name yields the data folder itself.
bool GetDataFilePath(const char *name, QString &path)
{
    path = vex_get_app_resource_dir() + QStringLiteral("/data/vexil-studio/") + QString::fromUtf8(name ? name : "");
    const QFileInfo info(path);
    return info.exists() && info.isReadable();
}

QString GetDefaultVideoSavePath()
{
    QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (movies.isEmpty())
        return qEnvironmentVariable("HOME");
    // writableLocation only names the folder; it may not exist yet.
    QDir().mkpath(movies);
    return movies;
}

bool IsAlwaysOnTop(QWidget *window)
{
    return window && (window->windowFlags() & Qt::WindowStaysOnTopHint);
}

void SetAlwaysOnTop(QWidget *window, bool enable)
{
    if (!window)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    if (enable)
        flags |= Qt::WindowStaysOnTopHint;
    else
        flags &= ~Qt::WindowStaysOnTopHint;
    // Changing the flags of a visible window makes Qt hide it, hence the show() that follows. A
    // window that was hidden before the call becomes visible too.
    window->setWindowFlags(flags);
    window->show();
}

void disableColorSpaceConversion(QWidget *) {}

void bringWindowToTop(QWidget *window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
    // Comes last so that floating docks, which are windows of their own, end up above the window
    // just raised.
    raiseFloatingDocks(window);
}

void raiseFloatingDocks(QWidget *window)
{
    if (!window)
        return;
    for (QDockWidget *dock : window->findChildren<QDockWidget *>())
        if (dock->isFloating() && dock->isVisible() && dock->window() != window)
            dock->raise();
}

bool SetDisplayAffinitySupported()
{
    return false;
}

namespace {
struct VSyncState
{
    bool initialised = false;
    bool valid = false;
};
VSyncState &vsyncState()
{
    static VSyncState state;
    return state;
}
} // namespace

void EnableOSXVSync(bool enable)
{
    VSyncState &state = vsyncState();
    // Only the first call logs; valid stays false, so the request ends at the check below.
    if (!state.initialised) {
        state.initialised = true;
        state.valid = false;
        STUDIO_PLATFORM_DEBUG("vertical sync switch not available on this desktop");
    }
    if (!state.valid)
        return;
    (void)enable;
}

void EnableOSXDockIcon(bool enable)
{
    STUDIO_PLATFORM_DEBUG("dock icon %s", enable ? "shown" : "hidden");
}

void TaskbarOverlayInit() {}

QString TaskbarOverlayImagePath(TaskbarOverlayStatus status)
{
    const QString name = status == TaskbarOverlayStatusActive ? QStringLiteral("VexilActive_Mac.png")
                                                              : QStringLiteral("VexilDeactive_Mac.png");
    return vex_get_app_resource_dir() + QStringLiteral("/data/vexil-studio/images/") + name;
}

namespace {
TaskbarOverlayStatus &overlayStatus()
{
    static TaskbarOverlayStatus status = TaskbarOverlayStatusInactive;
    return status;
}
} // namespace

void TaskbarOverlaySetStatus(TaskbarOverlayStatus status)
{
    // Any status but active shows the inactive badge.
    const TaskbarOverlayStatus shown =
        status == TaskbarOverlayStatusActive ? TaskbarOverlayStatusActive : TaskbarOverlayStatusInactive;
    // Stored before the image is looked for, so TaskbarOverlayCurrentStatus reports the last
    // status set even when the icon did not change.
    overlayStatus() = shown;
    // The window icon stands in for the badge; a missing image keeps the default icon.
    const QString path = TaskbarOverlayImagePath(shown);
    if (QFileInfo::exists(path))
        QApplication::setWindowIcon(QIcon(path));
}

TaskbarOverlayStatus TaskbarOverlayCurrentStatus()
{
    return overlayStatus();
}

namespace {

// Returned by reference so that SetPermissionDeviceFolder can redirect every later probe.
QString &deviceFolder()
{
    static QString folder = QStringLiteral("/dev");
    return folder;
}

// A node the process may open for reading and writing; one that merely exists is not enough.
bool anyDevice(const char *folder, const char *prefix)
{
    // The parts are joined as plain text, so a subfolder brings its own leading slash: "/dev" and
    // "/snd" give "/dev/snd", while an empty one searches "/dev" itself.
    const QDir dir(deviceFolder() + QString::fromUtf8(folder));
    // QDir::System is what lets device nodes through; they are neither regular files nor folders
    // and would otherwise be left out.
    const QFileInfoList nodes = dir.entryInfoList({QString::fromUtf8(prefix) + QLatin1Char('*')},
                                                  QDir::System | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &node : nodes) {
        if (::access(QFile::encodeName(node.filePath()).constData(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

MacPermissionStatus deviceStatus(bool present)
{
    return present ? kPermissionAuthorized : kPermissionDenied;
}

} // namespace

// The unnamed flag has no effect: the status comes from probing alone, and nothing is asked of the
// user.
MacPermissionStatus CheckPermissionWithPrompt(MacPermissionType type, bool)
{
    MacPermissionStatus status = kPermissionNotDetermined;
    const char *what = nullptr;
    switch (type) {
    case kAudioDeviceAccess:
        what = "audio device access";
        // One of three signs is enough: a usable pcm node, a PULSE_SERVER setting, or the sound
        // server's socket. With XDG_RUNTIME_DIR at /run/user/1000, the socket looked for is
        // /run/user/1000/pulse/native.
        status = deviceStatus(anyDevice("/snd", "pcm") || !qEnvironmentVariable("PULSE_SERVER").isEmpty() ||
                              QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/pulse/native"));
        break;
    case kVideoDeviceAccess:
        what = "video device access";
        status = deviceStatus(anyDevice("", "video"));
        break;
    case kScreenCapture:
        what = "screen capture";
        status = deviceStatus(!qEnvironmentVariable("DISPLAY").isEmpty());
        break;
    case kAccessibility:
        what = "accessibility";
        status = kPermissionAuthorized;
        break;
    default:
        // Returns before the log line, since what is still null here.
        return kPermissionNotDetermined;
    }
    STUDIO_PLATFORM_INFO("[macOS] Permission for %s %s.", what, status == kPermissionAuthorized ? "granted" : "denied");
    return status;
}

void SetPermissionDeviceFolder(const QString &folder)
{
    deviceFolder() = folder;
}

QStringList DesktopPrivacySettingsCommand(const char *pane)
{
    const QString name = QString::fromUtf8(pane ? pane : "");
    // The device's panel of the desktop's settings program, else a sound mixer for the microphone.
    struct Candidate
    {
        const char *program;
        QStringList arguments;
    };
    // Stays empty for a pane that names neither device, which gives an empty command at the end.
    QList<Candidate> candidates;
    if (name.contains(QLatin1String("Microphone")))
        candidates = {{"gnome-control-center", {QStringLiteral("microphone")}},
                      {"systemsettings", {QStringLiteral("kcm_pulseaudio")}},
                      {"pavucontrol", {QStringLiteral("--tab=4")}}};
    else if (name.contains(QLatin1String("Camera")))
        candidates = {{"gnome-control-center", {QStringLiteral("camera")}}};
    // List order is preference: the first program found wins. For a microphone pane where only
    // pavucontrol is installed, the result is its full path followed by "--tab=4".
    for (const Candidate &candidate : candidates) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(candidate.program));
        if (!program.isEmpty())
            return QStringList{program} + candidate.arguments;
    }
    return {};
}

bool OpenMacOSPrivacyPreferences(const char *pane)
{
    QStringList command = DesktopPrivacySettingsCommand(pane);
    if (command.isEmpty()) {
        STUDIO_PLATFORM_INFO("privacy preferences asked for %s: this desktop has no settings window for it",
                             pane ? pane : "");
        return false;
    }
    // Removes the program from the list, leaving just its arguments for startDetached. The check
    // above guarantees there is a first entry to take.
    const QString program = command.takeFirst();
    // Detached, so the settings program lives on if the studio exits. True means that the process
    // started, not that its window showed the right panel.
    const bool started = QProcess::startDetached(program, command);
    STUDIO_PLATFORM_INFO("privacy preferences for %s: %s %s", pane ? pane : "", qUtf8Printable(program),
                         started ? "started" : "did not start");
    return started;
}
