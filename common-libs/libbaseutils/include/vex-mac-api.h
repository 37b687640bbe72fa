#pragma once

// The platform layer of the utility library. The names are those of the macOS
// layer; behind them stand the Linux equivalents:
//   bundle            the install folder (bin/, lib/, plugins/, data/)
//   bundle identity   <bundle>/data/bundle-info.json, written by the build
//   installed apps    <id>.desktop files in the XDG application folders
//   running apps      /proc, a process belongs to the bundle around its executable
//   user defaults     an INI file per bundle identifier in the user's config folder
//   notifications     D-Bus signals on the session bus (a logged no-op without one)
//   single instance   a QLockFile plus a per-user QLocalServer

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <cstdint>
#include <optional>
#include <string>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

// Operating-system version of the running system.
struct vex_mac_os_version_t
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    std::string build;
};

// Local date and time; the seventh field is in nanoseconds.
struct vex_mac_datetime_t
{
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t nanosecond = 0;
    int32_t offset = 0; // seconds east of UTC
};

// Identity of an application bundle.
struct vex_bundle_info_t
{
    QString identifier;
    QString version;
};

// File-error codes of vex_libutil_api_mac::vex_copy_file.
enum vex_file_error_code : int {
    VEX_FILE_ERROR_NO_SUCH_FILE = 4,
    VEX_FILE_ERROR_READ_UNKNOWN = 256,
    VEX_FILE_ERROR_WRITE_UNKNOWN = 512,
    VEX_FILE_ERROR_NO_PERMISSION = 513,
    VEX_FILE_ERROR_INVALID_NAME = 514,
    VEX_FILE_ERROR_FILE_EXISTS = 516,
    VEX_FILE_ERROR_OUT_OF_SPACE = 640,
    VEX_FILE_ERROR_READ_ONLY_VOLUME = 642,
};

// One window of a running application.
struct VEXMacWindowInfo
{
    QString windowName;
    QString ownerName;
    qint64 windowPID = 0;
    qint64 windowLayer = 0; // 1 kept above the others, -1 kept below, 0 a normal window
    qint64 windowNumber = 0;
    bool onscreen = false;
};

// 0 not running (or no id), 1 running without windows (or no window list),
// 2 only hidden windows, 3 a window on screen.
struct VEXMacWindowDetectionResult
{
    QString bundleID;
    qint64 state = 0;
    QList<qint64> pids;
    QList<VEXMacWindowInfo> visibleWindows;
    QList<VEXMacWindowInfo> nonVisibleWindows;
};

// A running application of this user's desktop session.
struct VEXRunningApplication
{
    qint64 processIdentifier = 0;
    QString bundleIdentifier; // empty when its executable is in no bundle
    QString executablePath;
    QString localizedName;    // the kernel's command name
    double launchSeconds = 0; // seconds since 1970, 0 when unknown
};

// Bounds of an archive's unpacking: entries and unpacked bytes (0: no bound).
struct VexUnzipLimits
{
    qint64 maxEntries = 0;
    qint64 maxBytes = 0;
};

class vex_libutil_api_mac
{
public:
    // Build settings.
    static QString vex_main_bundle_identifier();
    static QString vex_lens_bundle_identifier();
    static QString vex_lens_output_notification_name();

    // Text conversion (wchar_t holds UTF-32).
    static std::wstring vex_utf8_to_unicode(const char *text);
    static std::string vex_unicode_to_utf8(const wchar_t *text);

    // Bundle paths; nothing is created or tested for existence.
    static QString vex_get_app_executable_dir();
    static QString vex_get_app_resource_dir();
    static QString vex_get_mac_app_data_dir();
    static QString vex_get_app_content_dir();
    static QString vex_get_app_plugin_dir();
    static QString vex_get_app_macos_dir();
    static QString vex_get_bundle_dir();
    static QString vex_get_dll_dir(const QString &name);
    static QString vex_get_app_pn();
    // The outermost folder ending in ".app" (any case) on the path, or empty.
    static QString findFirstAppPathRobust(const QString &path);
    // The identity written into a bundle; empty fields when it has none.
    static vex_bundle_info_t vex_read_bundle_info(const QString &bundlePath);
    static vex_bundle_info_t vex_main_bundle_info();

    // Installed applications.
    static bool vex_is_install_app(const QString &bundleId, QString &path);
    static void vex_get_install_app_list(const QString &bundleId, QList<QString> &paths);
    static QString vex_get_app_version_by_identifier(const char *bundleId);

    // Downloaded bundles.
    static QStringList getBundleList(const QString &folder, const QString &extension);
    static QString vex_get_existed_downloaded_mac_app(const QString &folder, const QString &version, bool remove);
    static bool vex_remove_all_downloaded_mac_app_small_equal_version(const QString &folder, const QString &version);
    static bool isLargeVersion(const QString &a, const QString &b);

    // Process table.
    static bool vex_is_process_running(int pid, char *name, int length);
    static bool vex_is_process_running(const char *name, int &pid);
    static bool vex_is_process_running(unsigned pid);
    static int vex_current_process_id();
    // The running application with that process id; none when no process of this user's desktop has it.
    static std::optional<VEXRunningApplication> vex_current_user_proccess(unsigned pid);
    static QList<QString> vex_cmdlines();
    // Process ids of the running applications with that bundle identifier.
    static QList<qint64> vex_running_app_pids(const QString &bundleId);

    // Activation.
    static bool vex_activiate_app_pid(int pid);
    static bool vex_activiate_app();
    static bool vex_activiate_mac_app_except_self();
    static bool vex_activiate_app_bundle_id(const char *bundleId);
    static void vex_activate_vexil_as_active_app();

    // Running and launching.
    static bool vex_is_app_running(const char *bundleId);
    static bool vex_launch_app(const char *bundleId, const char *name);

    // Single instance: true when another instance of the program runs; that
    // instance is then woken with this process's arguments.
    static bool vex_check_mac_app_is_existed(const wchar_t *name);

    // Restart and update hand-over.
    static bool vex_restart_mac_app(const QList<QString> &arguments);
    static bool install_mac_package(const QString &sourceBundle, const QString &destBundle, const std::string &session,
                                    const std::string &gcc, const char *version);

    // Runs a command (program and arguments), through pkexec when `admin` is set. Empty on success,
    // else "Failed to install <command>, error is <error>", a non-zero exit status included.
    static QString runCommandAndReturnErrorWithAdminPrivilege(const QStringList &command, bool admin);

    // Camera-effects application (outside the system: never installed here).
    static bool vex_is_lens_has_run();
    static bool vex_lens_needs_reboot();

    // Windows.
    static VEXMacWindowDetectionResult detectWindowStateForBundleID(const QString &bundleId);
    static QList<VEXMacWindowInfo> detectWindowsForBundleID(const QString &bundleId);
    // Brings every window of another process forward, the first with the focus (X11).
    static bool vex_activate_windows_of_pid(qint64 pid);
    static void vex_set_current_lens(int index);
    static void bring_mac_window_to_front(unsigned long long windowId);

    // Files and archives.
    // A refused or failed archive puts its reason into `error`.
    static bool unZip(const QString &destFolder, const QString &zipPath, QString *error = nullptr);
    // The same, refusing an archive of more entries or more unpacked bytes than the limits (0: no limit).
    static bool unZip(const QString &destFolder, const QString &zipPath, const VexUnzipLimits &limits,
                      QString *error = nullptr);
    static bool zip(const QString &zipPath, const QString &item, const QString &folder);
    static bool vex_copy_file(const QString &from, const QString &to, bool overwrite, int &errorCode);
    static bool vex_file_is_existed(const QString &path);

    // System queries.
    static vex_mac_os_version_t vex_get_mac_systerm_ver();
    static std::string vex_get_system_version();
    static std::string vex_get_machine_hardware_name();
    static std::string vex_get_cpu_name();
    static QString vex_get_system_identifier();
    static QString vex_get_current_system_language_id();
    static QString vex_get_system_language();
    static void vex_get_current_datetime(vex_mac_datetime_t &dt);
    static bool vex_is_mouse_pressed_by_mac(Qt::MouseButton button);
    static void vex_application_show_dock_icon(bool show);
    static bool vex_get_is_app_quitting_by_dock();
    static bool vex_open_url_mac(const QString &url);
    static bool vex_is_dev_environment();
    static bool vex_save_local_log();
};

// The bundle of the running program: $VEX_BUNDLE_DIR when set (tests run
// outside the bundle), else the parent of the executable's folder.
QString vex_bundle_dir_of_process();

VEX_BASEUTILS_END_EXPORTS
