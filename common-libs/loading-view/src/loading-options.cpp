/*
 * Turns the launch arguments into a LoadingOptions value. The four texts are optional and become
 * empty strings when absent; only the parent process id can make parsing fail.
 */
#include "loading-options.h"

#include <vex-cmdline.h>

bool loading_parse_options(const QStringList &arguments, LoadingOptions *options, QString *error)
{
    // Filled in locally and copied out at the end, so a failure leaves the caller's options
    // untouched.
    LoadingOptions parsed;
    parsed.locale = vex_cmdline_get_arg(arguments, shared_values::k_launcher_command_locale).value_or(QString());
    parsed.session =
        vex_cmdline_get_arg(arguments, shared_values::k_launcher_command_log_vexil_session).value_or(QString());
    parsed.subSession =
        vex_cmdline_get_arg(arguments, shared_values::k_launcher_command_log_sub_vexil_session).value_or(QString());
    parsed.version = vex_cmdline_get_arg(arguments, shared_values::k_launcher_vexil_version).value_or(QString());

    const auto pidText = vex_cmdline_get_arg(arguments, shared_values::k_launcher_command_vexil_pid);
    if (!pidText) {
        if (error)
            *error = QStringLiteral("missing %1").arg(shared_values::k_launcher_command_vexil_pid);
        return false;
    }
    bool ok = false;
    const uint pid = pidText->toUInt(&ok);
    // "12ab", "-5" and an empty text fail the conversion; "0" converts, so it needs its own test.
    if (!ok || pid == 0) {
        if (error)
            *error = QStringLiteral("bad parent process id \"%1\"").arg(*pidText);
        return false;
    }
    parsed.parentPid = pid;
    // A null pointer is allowed and only checks the arguments.
    if (options)
        *options = parsed;
    return true;
}
