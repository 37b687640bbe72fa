/*
 * Turns the argument list into DaemonOptions: the process id is required and checked first, and
 * the other values fall back to an empty text, the default limit or false. On failure options is
 * left untouched and error, when given, says why.
 */
#include "daemon-options.h"

#include <vex-cmdline.h>

bool daemon_parse_options(const QStringList &arguments, DaemonOptions *options, QString *error)
{
    using namespace shared_values;
    const std::optional<QString> pid = vex_cmdline_get_arg(arguments, k_launcher_command_vexil_pid);
    bool ok = false;
    // ok stays false when the argument is missing, and toUInt() takes no trailing text, so "12ab"
    // fails too.
    const uint32_t value = pid ? pid->toUInt(&ok) : 0;
    if (!ok || value == 0) {
        if (error)
            *error = pid ? QStringLiteral("the value of %1 is not a process id").arg(k_launcher_command_vexil_pid)
                         : QStringLiteral("%1 is missing").arg(k_launcher_command_vexil_pid);
        return false;
    }
    options->vexilPid = value;
    options->gcc = vex_cmdline_get_arg(arguments, k_launcher_command_update_gcc).value_or(QString());
    options->session = vex_cmdline_get_arg(arguments, k_launcher_command_log_vexil_session).value_or(QString());
    options->subSession = vex_cmdline_get_arg(arguments, k_launcher_command_log_sub_vexil_session).value_or(QString());
    options->version = vex_cmdline_get_arg(arguments, k_launcher_vexil_version).value_or(QString());
    // A limit that is not a number, or negative, keeps the default.
    const std::optional<QString> limit = vex_cmdline_get_arg(arguments, k_daemon_limit_retry_count);
    bool limitOk = false;
    const int limitValue = limit ? limit->toInt(&limitOk) : 0;
    // "0" is kept and allows no restart, while "-1" parses but is negative and gives 3.
    options->retryLimit = limitOk && limitValue >= 0 ? limitValue : kDefaultRetryLimit;
    options->parentIsDebugger = arguments.contains(k_daemon_parent_is_debugger);
    return true;
}
