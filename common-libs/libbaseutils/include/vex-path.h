#pragma once

// Folders of the bundle and of the user, small file operations, tree walks and
// path strings. Every per-user path of the system is derived from
// vex_get_user_folder().

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

// The user's base folders (XDG on Linux). Relative XDG values are ignored.
enum class VexUserFolder {
    Config,  // $XDG_CONFIG_HOME or ~/.config: the user's application-support folder
    Cache,   // $XDG_CACHE_HOME or ~/.cache
    Data,    // $XDG_DATA_HOME or ~/.local/share
    State,   // $XDG_STATE_HOME or ~/.local/state
    Runtime, // $XDG_RUNTIME_DIR, or a per-user folder in the temporary folder
};
QString vex_get_user_folder(VexUserFolder kind);

// Bundle folders.
QString vex_get_app_resource_dir();
QString vex_get_app_data_path(const QString &name = QString());
QString vex_get_app_data_path_pn(const QString &name = QString());
QString vex_get_app_user_data_dir_path(const QString &name = QString(), bool create = true);
QString vex_get_app_user_data_file_path(const QString &name, bool create = true);
QString vex_get_app_user_data_dir_path_pn(const QString &name = QString(), bool create = true);
QString vex_get_app_user_data_file_path_pn(const QString &name, bool create = true);
QString vex_get_temp_dir(const QString &name = QString());
QString vex_get_dll_dir(const QString &name);
QString vex_get_installed_rir_version();

// The joining rule of the folder builders: base, base+name when name starts
// with "/", base + "/" + name otherwise. Nothing is normalised.
QString vex_join_path(const QString &base, const QString &name);

// Folder creation and opening.
bool vex_mkdir(const QDir &dir);
bool vex_mkdir(const QString &path);
bool vex_mkfiledir(const QString &filePath);
bool vex_open_file(std::optional<QFile> &file, const QString &path, QIODevice::OpenMode mode, QString &error);
bool vex_open_file(std::optional<QFile> &file, const QString &path, QIODevice::OpenMode mode);

// File and folder operations.
bool vex_remove_file(const QString &path, QString *error = nullptr);
bool vex_remove_dir(const QString &path, QString *error = nullptr);
bool vex_rename_file(const QString &from, const QString &to, QString *error = nullptr);
bool vex_copy_file(const QString &from, const QString &to, QString *error = nullptr);
bool vex_copy_dir(const QString &from, const QString &to, QString *error = nullptr);

// Writes the bytes through a temporary file in the same folder and a rename,
// so a reader sees the old content or the new one. The folder is created.
bool vex_save_file(const QString &path, const QByteArray &data, QString *error = nullptr);
// The same for a file that only its owner may read (an account cache, a secret store): the
// file is 0600 before any byte goes in, the folders this call makes are 0700 and the file's
// own folder is made owner-only too, so a rewrite never leaves a wider mode behind.
bool vex_save_private_file(const QString &path, const QByteArray &data, QString *error = nullptr);

// Tree walks. The callbacks get the entry's folder relative to the walked
// folder ("" at the top, "a/b" deeper) and the entry.
using vex_enum_callback_t = std::function<bool(const QString &, const QFileInfo &)>;
using vex_enum_name_filter_t = std::function<bool(const QString &, const QString &)>;
bool vex_enum_dir(const QString &path, const vex_enum_callback_t &visitor, const vex_enum_callback_t &filter,
                  bool recursive, QDir::Filters filters = QDir::NoFilter, QDir::SortFlags sort = QDir::NoSort);
QStringList vex_enum_dirs(const QString &path, const vex_enum_name_filter_t &filter = nullptr, bool recursive = false,
                          bool relative = false);
QStringList vex_enum_files(const QString &path, const vex_enum_name_filter_t &filter = nullptr, bool recursive = false,
                           bool relative = false);
std::optional<QString> vex_find_subdir_contains_spec_file(const QString &dir, const QString &fileName,
                                                          Qt::CaseSensitivity cs = Qt::CaseSensitive);
std::optional<QString> vex_find_subdir_contains_spec_filename(const QString &dir, const QString &part,
                                                              Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Path strings.
bool vex_is_abs_path(const QString &path);
QString vex_to_abs_path(const QString &path);
bool vex_is_path_sep(char c);
bool vex_is_path_sep(wchar_t c);
const char *vex_get_path_file_name(const char *path);
const wchar_t *vex_get_path_file_name(const wchar_t *path);
QString vex_get_path_file_name(const QString &path);
QString vex_get_path_file_suffix(const QString &path);
QString vex_remove_path_file_name(const QString &path);

VEX_BASEUTILS_END_EXPORTS
