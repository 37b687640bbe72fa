#pragma once
#include <QStringList>
// The program's desktop layer. The names are those of the macOS layer; behind
// them stand the Linux equivalents: the bundle folder (bin/, lib/, data/), the
// window manager's stay-on-top hint, the window icon as the badge, and capture
// permissions answered from the devices this machine offers.
#include <QString>

class QWidget;

enum MacPermissionType : int {
    kAudioDeviceAccess = 0,
    kVideoDeviceAccess = 1,
    kScreenCapture = 2,
    kAccessibility = 3,
};

enum MacPermissionStatus : int {
    kPermissionNotDetermined = 0,
    kPermissionRestricted = 1,
    kPermissionDenied = 2,
    kPermissionAuthorized = 3,
};

enum TaskbarOverlayStatus : int {
    TaskbarOverlayStatusInactive = 0,
    TaskbarOverlayStatusActive = 1,
};

// Nothing to install here: no application class is needed before Qt's.
void InstallNSApplicationSubclass();
// Qt's threads need no set-up on this platform.
void InstallNSThreadLocks();
// True when the program runs inside a bundle that carries an identity.
bool isInBundle();
// <bundle>/data/data/vexil-studio/<name>; true when readable. The path is
// filled in either way.
bool GetDataFilePath(const char *name, QString &path);
QString GetDefaultVideoSavePath();

bool IsAlwaysOnTop(QWidget *window);
void SetAlwaysOnTop(QWidget *window, bool enable);
void disableColorSpaceConversion(QWidget *window);
void bringWindowToTop(QWidget *window);
// Raises the window's visible floating docks over it. A window manager keeps a window's tool windows
// above it; without one, raising the window covered them.
void raiseFloatingDocks(QWidget *window);
bool SetDisplayAffinitySupported();

// The window server here has no vertical-sync switch: looked up once, then a
// no-op, as on a system without the private functions.
void EnableOSXVSync(bool enable);
void EnableOSXDockIcon(bool enable);

void TaskbarOverlayInit();
void TaskbarOverlaySetStatus(TaskbarOverlayStatus status);
// The badge last set (inactive before the first call).
TaskbarOverlayStatus TaskbarOverlayCurrentStatus();
// The bundle image that the badge of a status would show.
QString TaskbarOverlayImagePath(TaskbarOverlayStatus status);

// Camera and microphone count as authorised when one of their device nodes can be opened for reading and writing.
MacPermissionStatus CheckPermissionWithPrompt(MacPermissionType type, bool prompt);
// The folder of the device nodes those answers look in ("/dev" unless changed).
void SetPermissionDeviceFolder(const QString &folder);
// The desktop's own settings window for a privacy pane ("Privacy_Camera",
// "Microphone", ...): its program and arguments, or empty where the desktop
// has none (then the user changes the device's access as the alert says).
QStringList DesktopPrivacySettingsCommand(const char *pane);
// Opens that window; false when there is none or it could not start.
bool OpenMacOSPrivacyPreferences(const char *pane);
