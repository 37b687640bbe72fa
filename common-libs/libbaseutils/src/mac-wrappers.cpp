/*
 * Implements the free vex_ functions by handing their arguments to static members of
 * vex_libutil_api_mac and returning the answer unchanged. No state is kept here, so any order of
 * calls that matters is set by that class. The two text converters add a null and empty check
 * before forwarding. Showing a path in the file manager does its own work with Qt and D-Bus, and
 * two small functions at the end answer with fixed values or arithmetic.
 */
#include "vex-mac-wrappers.h"

#include "vex-path.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using api = vex_libutil_api_mac;

vex_mac_os_version_t vex_get_mac_systerm_ver()
{
    return api::vex_get_mac_systerm_ver();
}

bool vex_unZipFile(const QString &destFolder, const QString &zipPath, QString *error)
{
    return api::unZip(destFolder, zipPath, error);
}

// Differs from the overload above only in passing the caller's limits on to unZip; the two share
// no code here, so a change to one has to be repeated in the other.
bool vex_unZipFile(const QString &destFolder, const QString &zipPath, const VexUnzipLimits &limits, QString *error)
{
    return api::unZip(destFolder, zipPath, limits, error);
}

bool vex_zipFile(const QString &zipPath, const QString &item, const QString &folder)
{
    return api::zip(zipPath, item, folder);
}

bool vex_copy_file_with_error_code(const QString &from, const QString &to, bool overwrite, int &errorCode)
{
    return api::vex_copy_file(from, to, overwrite, errorCode);
}

QString vex_get_system_identifier()
{
    return api::vex_get_system_identifier();
}

bool vex_file_is_existed(const QString &path)
{
    return api::vex_file_is_existed(path);
}

bool vex_install_mac_package(const QString &sourceBundle, const QString &destBundle, const std::string &session,
                             const std::string &gcc, const char *version)
{
    return api::install_mac_package(sourceBundle, destBundle, session, gcc, version);
}

bool vex_restart_mac_app(const QList<QString> &arguments)
{
    return api::vex_restart_mac_app(arguments);
}

QString vex_get_existed_downloaded_mac_app(const QString &folder, const QString &version, bool remove)
{
    return api::vex_get_existed_downloaded_mac_app(folder, version, remove);
}

bool vex_remove_all_downloaded_mac_app_small_equal_version(const QString &folder, const QString &version)
{
    return api::vex_remove_all_downloaded_mac_app_small_equal_version(folder, version);
}

void vex_bring_mac_window_to_front(unsigned long long windowId)
{
    api::bring_mac_window_to_front(windowId);
}

QString vex_get_app_plugin_dir()
{
    return api::vex_get_app_plugin_dir();
}

QString vex_get_app_macos_dir()
{
    return api::vex_get_app_macos_dir();
}

QString vex_get_bundle_dir()
{
    return api::vex_get_bundle_dir();
}

bool vex_is_install_app(const QString &bundleId, QString &path)
{
    return api::vex_is_install_app(bundleId, path);
}

void vex_get_install_app_list(const QString &bundleId, QList<QString> &paths)
{
    api::vex_get_install_app_list(bundleId, paths);
}

bool vex_check_mac_app_is_existed(const wchar_t *name)
{
    return api::vex_check_mac_app_is_existed(name);
}

bool vex_activiate_mac_app()
{
    return api::vex_activiate_app();
}

// Overload resolution alone decides between this and the version without arguments, so any int
// passed, even 0, is taken as a process id.
bool vex_activiate_mac_app(int pid)
{
    return api::vex_activiate_app_pid(pid);
}

bool vex_activiate_mac_app_except_self()
{
    return api::vex_activiate_mac_app_except_self();
}

QString vex_get_mac_app_data_dir()
{
    return api::vex_get_mac_app_data_dir();
}

void vex_application_show_dock_icon(bool show)
{
    api::vex_application_show_dock_icon(show);
}

QString vex_get_app_content_dir()
{
    return api::vex_get_app_content_dir();
}

bool vex_is_app_running(const char *bundleId)
{
    return api::vex_is_app_running(bundleId);
}

bool vex_launch_app(const char *bundleId, const char *name)
{
    return api::vex_launch_app(bundleId, name);
}

QString vex_get_current_system_language_id()
{
    return api::vex_get_current_system_language_id();
}

std::wstring vex_utf8_to_unicode(const char *text)
{
    // The null test has to come first, since *text reads the first character. Null and empty text
    // both give an empty string, so the api receives at least one character.
    if (!text || !*text)
        return {};
    return api::vex_utf8_to_unicode(text);
}

std::string vex_unicode_to_utf8(const wchar_t *text)
{
    // Same guard as in the opposite conversion: null and empty input cannot be told apart from the
    // result.
    if (!text || !*text)
        return {};
    return api::vex_unicode_to_utf8(text);
}

bool vex_is_process_running(const char *name, int &pid)
{
    return api::vex_is_process_running(name, pid);
}

std::string vex_get_cpu_name()
{
    return api::vex_get_cpu_name();
}

bool vex_is_mouse_pressed(Qt::MouseButton button)
{
    return api::vex_is_mouse_pressed_by_mac(button);
}

void vex_set_current_lens(int index)
{
    api::vex_set_current_lens(index);
}

bool vex_open_url(const QString &url)
{
    return api::vex_open_url_mac(url);
}

bool vex_lens_needs_reboot()
{
    return api::vex_lens_needs_reboot();
}

// Returns false only when a missing path could not be created. True does not tell that a window
// opened, as the request goes out without waiting for an answer.
bool vex_show_in_graphical_shell(const QString &path)
{
    // A missing path is created as a file, because canonicalFilePath() below gives an empty string
    // for something that does not exist.
    if (!QFileInfo::exists(path)) {
        // The folder is empty for a bare name such as a.txt and for /a.txt, so a missing path of
        // either form ends in false here.
        const QString folder = vex_remove_path_file_name(path);
        if (folder.isEmpty() || !vex_mkdir(folder))
            return false;
        // Append creates the file but does not cut off content if another process has made it
        // since the check. Leaving the block closes the file, which writes the line out before the
        // bus call.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            return false;
        file.write("\n");
    }
    // The desktop's file manager, asked over the session bus without waiting.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // ShowItems takes a list of URIs and a startup id, here left empty. The canonical path
        // makes a relative path absolute and resolves symbolic links before it becomes a file URL.
        call << QStringList{QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()).toString()} << QString();
        bus.send(call);
    }
    return true;
}

// Takes a fixed 40 off the height, so 600 becomes 560; the result is not clamped.
int vex_get_platform_window_height_by_windows_height(int height)
{
    return height - 40;
}

bool vex_is_os_sys_macos()
{
    return true;
}
