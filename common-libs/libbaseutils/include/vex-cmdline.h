#pragma once

// The process's own command line and the option names that the programs of
// the system share when they start each other ("--name=value").

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

namespace shared_values {
extern const QString errorContent;
extern const QString errorTitle;
extern const QString errorTime;
extern const QString k_launcher_command_type;
extern const QString k_launcher_command_normal;
extern const QString k_launcher_command_restart;
extern const QString k_launcher_command_update;
extern const QString k_launcher_command_launcher;
extern const QString k_launcher_command_daemon;
extern const QString k_launcher_command_update_file;
extern const QString k_launcher_command_update_version;
extern const QString k_launcher_command_update_gcc;
extern const QString k_launcher_command_log_vexil_session;
extern const QString k_launcher_command_running_path;
extern const QString k_launcher_command_log_sub_vexil_session;
extern const QString vexil_user_image_path;
extern const QString k_launcher_command_restarted_session;
extern const QString k_launcher_command_log_process_ids;
extern const QString k_launcher_command_vexil_pid;
extern const QString k_launcher_command_loading_app_pid;
extern const QString k_launcher_vexil_version;
extern const QString k_launcher_command_locale;
extern const QString k_launcher_command_parent_geometry;
extern const QString k_daemon_limit_retry_count;
extern const QString k_daemon_parent_is_debugger;
extern const QString k_auth2_apple_id_callback;
extern const QString k_daemon_sm_key;
constexpr int32_t k_task_crash_return_code = 2;
} // namespace shared_values

// Stores the vector (not copied) and its arguments as texts; logs each one.
void vex_set_cmdline_args(int argc, char **argv);
std::pair<int, char **> vex_get_cmdline_args();
QStringList vex_cmdline_args();

// The text after the prefix of the first matching argument; the vector form
// skips the program path, the list form does not.
std::optional<const char *> vex_cmdline_get_arg(int argc, char **argv, const char *prefix);
std::optional<QString> vex_cmdline_get_arg(const QStringList &args, const QString &prefix);

// Present whenever the prefix is found; 0 when the text does not convert or fit.
std::optional<int16_t> vex_cmdline_get_int16_arg(const QStringList &args, const QString &prefix);
std::optional<uint16_t> vex_cmdline_get_uint16_arg(const QStringList &args, const QString &prefix);
std::optional<int32_t> vex_cmdline_get_int32_arg(const QStringList &args, const QString &prefix);
std::optional<uint32_t> vex_cmdline_get_uint32_arg(const QStringList &args, const QString &prefix);
std::optional<int64_t> vex_cmdline_get_int64_arg(const QStringList &args, const QString &prefix);
std::optional<uint64_t> vex_cmdline_get_uint64_arg(const QStringList &args, const QString &prefix);

VEX_BASEUTILS_END_EXPORTS
