#include "exit-watch-daemon.h"

#include "app-log.h"
#include "global-vars.h"

#include <vex-app-info.h>
#include <vex-cmdline.h>
#include <vex-debug.h>
#include <vex-frontend-api.h>
#include <vex-process.h>

QStringList vex_exit_watch_daemon_arguments(bool underDebugger)
{
    using namespace shared_values;
    QStringList arguments{k_launcher_command_vexil_pid + QString::number(vex_current_process_id()),
                          k_launcher_command_update_gcc + vex_get_gcc_data(),
                          k_launcher_command_log_vexil_session + QString::fromStdString(GlobalVars::vexilSession),
                          k_launcher_command_log_sub_vexil_session +
                              QString::fromStdString(GlobalVars::vexilSubSession),
                          k_launcher_vexil_version + QStringLiteral("2.0.2.271")};
    if (underDebugger)
        arguments.append(k_daemon_parent_is_debugger);
    return arguments;
}

bool vex_start_exit_watch_daemon(const QString &folder)
{
    const QString program = (folder.isEmpty() ? vex_get_app_dir() : folder) + QStringLiteral("/VexilDaemon");
    vex_process_t *process =
        vex_process_create(program, vex_exit_watch_daemon_arguments(vex_is_debugger_present(-1)), QString(), false);
    if (!process) {
        APP_LOG_ERROR("create daemon process failed, error: %d", int(vex_last_error()));
        return false;
    }
    APP_LOG_INFO("create daemon process succeed");
    // The daemon keeps running on its own.
    vex_process_destroy(process);
    return true;
}
