/*
 * Follows one studio process at a time and decides, from the code left in its exit stage, whether
 * to launch it again. start() opens the stage and the watch; the watch's end signal leads to
 * onEnded(), which either finishes or goes through restart() to onRestarted(), where a new stage
 * and watch close the loop. The same m_stage and m_watch serve each process in turn, while
 * m_restarts counts over the daemon's whole life. Every way out after a successful start goes
 * through finish().
 */
#include "VEXExitWatchDaemon.h"

#include "daemon-log.h"

#include <vex-app-info.h>
#include <vex-cmdline.h>
#include <vex-daemon-key.h>
#include <vex-exit-codes.h>
#include <vex-process.h>

#include <QUuid>

VEXExitWatchDaemon::VEXExitWatchDaemon(const DaemonOptions &options, QObject *parent)
    : QObject(parent), m_options(options)
{
    connect(&m_watch, &VEXProcessEndWatch::ended, this, &VEXExitWatchDaemon::onEnded);
}

VEXExitWatchDaemon::~VEXExitWatchDaemon()
{
    m_stage.close();
}

bool VEXExitWatchDaemon::start(QString *error)
{
    QString reason;
    if (!m_stage.create(m_options.vexilPid, &reason)) {
        if (error)
            *error = QStringLiteral("the exit stage of vexil %1 cannot be created (another daemon may watch it): %2")
                         .arg(m_options.vexilPid)
                         .arg(reason);
        return false;
    }
    // The stage is already open here, so a failed watch closes it again before returning.
    if (!m_watch.watch(m_options.vexilPid, &reason)) {
        m_stage.close();
        if (error)
            *error = reason;
        return false;
    }
    m_program = m_watch.executable();
    DAEMON_LOG_INFO("watching vexil pid %u (%s), retry limit %d, parent is debugger: %s, pidfd: %s", m_options.vexilPid,
                    qUtf8Printable(m_program), m_options.retryLimit, m_options.parentIsDebugger ? "YES" : "NO",
                    m_watch.usesPidfd() ? "YES" : "NO");
    return true;
}

// The session stays the same over all restarts while the sub-session is new for each; key and
// value are joined into one argument.
QStringList VEXExitWatchDaemon::restartArguments(const DaemonOptions &options, int remaining, const QString &subSession)
{
    using namespace shared_values;
    return {k_launcher_command_type + k_launcher_command_daemon, k_launcher_command_log_vexil_session + options.session,
            k_launcher_command_log_sub_vexil_session + subSession,
            k_daemon_limit_retry_count + QString::number(remaining), k_launcher_command_update_gcc + options.gcc};
}

void VEXExitWatchDaemon::onEnded(uint32_t pid)
{
    // Read before close(), since the exit code is taken from this text.
    const QString stage = m_stage.read();
    m_stage.close();
    // An end the studio said nothing about is a crash.
    const std::optional<int> told = vex_daemon_exit_code_of_stage(stage);
    const int code = told.value_or(int(VEXCode::crashed_exit_code));
    if (code == 0) {
        DAEMON_LOG_INFO("vexil %u ended normally (exit stage \"%s\")", pid, qUtf8Printable(stage));
        finish(NormalEnd);
        return;
    }
    // The studio's logger has ended with it: what we log about its end goes through our own.
    vex_log_start_logger();
    QString name = vex_get_init_exit_code_str(VEXCode::init_exception_code(code));
    if (name.isEmpty())
        name = QStringLiteral("unnamed");
    if (told)
        DAEMON_LOG_WARN("vexil %u ended with exit code %d (%s)", pid, code, qUtf8Printable(name));
    else
        DAEMON_LOG_WARN("vexil %u ended without its exit stage (stage \"%s\"): exit code %d (%s)", pid,
                        qUtf8Printable(stage), code, qUtf8Printable(name));
    // The order of the checks picks the outcome: a code that asks for no restart gives
    // NotRestarted even under a debugger.
    if (!vex_is_repull_exit_code(code)) {
        DAEMON_LOG_INFO("no restart after exit code %d (%s)", code, qUtf8Printable(name));
        finish(NotRestarted);
        return;
    }
    if (m_options.parentIsDebugger) {
        DAEMON_LOG_INFO("no restart: vexil ran under a debugger");
        finish(UnderDebugger);
        return;
    }
    // With a limit of 3, ends seen at counts 0, 1 and 2 restart, and the one at 3 finishes; a
    // limit of 0 never restarts.
    if (m_restarts >= m_options.retryLimit) {
        DAEMON_LOG_WARN("no restart: the limit of %d restarts is reached", m_options.retryLimit);
        finish(LimitReached);
        return;
    }
    restart();
}

void VEXExitWatchDaemon::restart()
{
    if (m_program.isEmpty()) {
        DAEMON_LOG_WARN("no restart: the executable of vexil is unknown");
        finish(RestartFailed);
        return;
    }
    // Counted before the launch, so with a limit of 3 the first restart passes on 2 remaining.
    ++m_restarts;
    const int remaining = m_options.retryLimit - m_restarts;
    const QString subSession = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QStringList arguments = restartArguments(m_options, remaining, subSession);
    DAEMON_LOG_INFO("restart %d of %d: %s %s", m_restarts, m_options.retryLimit, qUtf8Printable(m_program),
                    qUtf8Printable(arguments.join(QLatin1Char(' '))));
    // The lambda captures nothing; the daemon travels as the context pointer and the work goes on
    // in onRestarted().
    vex_mac_create_process_with_not_inherit(m_program, arguments, this, [](void *context, bool success, int pid) {
        static_cast<VEXExitWatchDaemon *>(context)->onRestarted(success, pid);
    });
}

void VEXExitWatchDaemon::onRestarted(bool success, int pid)
{
    // A launch result that comes after finish() must not open a stage or watch again.
    if (m_finished)
        return;
    // Checking the pid here also keeps a negative one from turning into a huge value in the
    // uint32_t casts below.
    if (!success || pid <= 0) {
        DAEMON_LOG_WARN("restart %d failed, error: %u", m_restarts, vex_last_error());
        finish(RestartFailed);
        return;
    }
    // A studio started by the daemon starts no daemon of its own: this one watches it.
    QString error;
    if (!m_stage.create(uint32_t(pid), &error)) {
        DAEMON_LOG_WARN("the exit stage of vexil %d cannot be created: %s", pid, qUtf8Printable(error));
        finish(CannotWatch);
        return;
    }
    if (!m_watch.watch(uint32_t(pid), &error)) {
        // It ended before the watch began: judge it as any other end.
        DAEMON_LOG_WARN("vexil %d ended at once: %s", pid, qUtf8Printable(error));
        // This end counts against the limit too, so a studio that keeps ending at once cannot
        // restart forever.
        onEnded(uint32_t(pid));
        return;
    }
    DAEMON_LOG_INFO("watching the restarted vexil pid %d", pid);
}

void VEXExitWatchDaemon::finish(Outcome outcome)
{
    // Makes the first outcome final, so finished is emitted at most once.
    if (m_finished)
        return;
    m_finished = true;
    m_stage.close();
    emit finished(int(outcome));
}
