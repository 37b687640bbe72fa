#pragma once

// The exported forms of the platform layer (vex_libutil_api_mac).

#include "vex-cross-process-notification.h"
#include "vex-mac-api.h"
#include "vex-system-info.h"

#include <QList>
#include <QString>

#include <string>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

vex_mac_os_version_t vex_get_mac_systerm_ver();
// Refuses archives with absolute entries, ".." or links, saying why in `error`;
// existing files are replaced. Files get the archive's permission bits under
// the user's umask.
bool vex_unZipFile(const QString &destFolder, const QString &zipPath, QString *error = nullptr);
// The same within bounds of entries and unpacked bytes: an archive whose directory exceeds them is
// refused before anything is written, and unpacking stops where the data itself exceeds them.
bool vex_unZipFile(const QString &destFolder, const QString &zipPath, const VexUnzipLimits &limits,
                   QString *error = nullptr);
bool vex_zipFile(const QString &zipPath, const QString &item, const QString &folder);
bool vex_copy_file_with_error_code(const QString &from, const QString &to, bool overwrite, int &errorCode);
QString vex_get_system_identifier();
bool vex_file_is_existed(const QString &path);
// Starts the copy tool of the source bundle; true when it could be started.
bool vex_install_mac_package(const QString &sourceBundle, const QString &destBundle, const std::string &session,
                             const std::string &gcc, const char *version);
// True when the relauncher could be started.
bool vex_restart_mac_app(const QList<QString> &arguments);
QString vex_get_existed_downloaded_mac_app(const QString &folder, const QString &version, bool remove);
bool vex_remove_all_downloaded_mac_app_small_equal_version(const QString &folder, const QString &version);
void vex_bring_mac_window_to_front(unsigned long long windowId);
QString vex_get_app_plugin_dir();
QString vex_get_app_macos_dir();
QString vex_get_bundle_dir();
bool vex_is_install_app(const QString &bundleId, QString &path);
void vex_get_install_app_list(const QString &bundleId, QList<QString> &paths);
bool vex_check_mac_app_is_existed(const wchar_t *name);
bool vex_activiate_mac_app();
bool vex_activiate_mac_app(int pid);
bool vex_activiate_mac_app_except_self();
QString vex_get_mac_app_data_dir();
void vex_application_show_dock_icon(bool show);
QString vex_get_app_content_dir();
bool vex_is_app_running(const char *bundleId);
bool vex_launch_app(const char *bundleId, const char *name);
QString vex_get_current_system_language_id();
std::wstring vex_utf8_to_unicode(const char *text);
std::string vex_unicode_to_utf8(const wchar_t *text);
bool vex_is_process_running(const char *name, int &pid);
std::string vex_get_cpu_name();
bool vex_is_mouse_pressed(Qt::MouseButton button);
void vex_set_current_lens(int index);
bool vex_open_url(const QString &url);
bool vex_lens_needs_reboot();

// Creates the file (and its folder) when missing, then shows it in the file manager.
bool vex_show_in_graphical_shell(const QString &path);
int vex_get_platform_window_height_by_windows_height(int height);
// The platform layer built here is the macOS layer's interface.
bool vex_is_os_sys_macos();

VEX_BASEUTILS_END_EXPORTS
