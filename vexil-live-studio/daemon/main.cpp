// VexilDaemon --vexil-pid=<pid> [--gcc=] [--log-vexil-session=] [--log-vexil-sub-session=]
//             [--vexil-version=] [--vexil-daemon-limit-retry-count=] [--vexil-daemon-parent-is-debugger]
//
// The exit-watch daemon: started by the studio, it watches the studio's process
// and starts it again when it crashed or ended with an exit code that asks for a
// restart. Exit codes: 0 a normal end, 1 nothing to watch, 2 the restart limit
// reached, 3 a restart failed, 4 no restart under a debugger, 5 no restart after
// the studio's exit code (a start-up failure, a time-out, a kill).
#include "VEXExitWatchDaemon.h"
#include "daemon-log.h"
#include "daemon-options.h"

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-cmdline.h>

#include <QCoreApplication>

#include <csignal>

int main(int argc, char **argv)
{
    // Standard output is the studio's, which may be a pipe that ends with it.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    vex_set_cmdline_args(argc, argv);

    DaemonOptions options;
    QString error;
    const bool parsed = daemon_parse_options(QCoreApplication::arguments(), &options, &error);
    const QByteArray version = (options.version.isEmpty() ? vex_get_vexil_version_string() : options.version).toUtf8();
    const QByteArray session = options.session.toUtf8();
    // One logger per logging process: ours starts now, beside the studio's.
    vex_vexil_log_init(version.constData(), "vexil-daemon", session.constData());
    if (!session.isEmpty())
        vex_add_global_field("vexilSession", session.constData(), VEX_SET_TAG_BOTH);
    if (!parsed) {
        DAEMON_LOG_WARN("not started: %s", qUtf8Printable(error));
        vex_log_cleanup();
        return VEXExitWatchDaemon::CannotWatch;
    }

    VEXExitWatchDaemon daemon(options);
    QObject::connect(&daemon, &VEXExitWatchDaemon::finished, &app, [](int outcome) {
        DAEMON_LOG_INFO("daemon ends with %d", outcome);
        QCoreApplication::exit(outcome);
    });
    if (!daemon.start(&error)) {
        DAEMON_LOG_WARN("not started: %s", qUtf8Printable(error));
        vex_log_cleanup();
        return VEXExitWatchDaemon::CannotWatch;
    }
    const int code = app.exec();
    vex_log_cleanup();
    return code;
}
