// A stand-in of the studio for the daemon's tests. Each start appends one line to
// the file named by VEX_WATCHED_RECORD: its process id and its arguments, tab
// separated. SIGUSR1 ends it as a normal quit does (the exit stage "over" first);
// SIGUSR2 ends it with code 0 but without the exit stage; SIGTERM ends it with the
// code VEX_WATCHED_EXIT_CODE names, recorded in its exit stage first.
#include <vex-cmdline.h>
#include <vex-daemon-key.h>
#include <vex-process.h>
#include <vex-shm.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>

#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_end = 0;

void onSignal(int signal)
{
    g_end = signal;
}
} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGUSR1, onSignal);
    std::signal(SIGUSR2, onSignal);
    std::signal(SIGTERM, onSignal);
    QByteArray line = QByteArray::number(qint64(::getpid()));
    for (int i = 1; i < argc; ++i)
        line += '\t' + QByteArray(argv[i]);
    QFile record(qEnvironmentVariable("VEX_WATCHED_RECORD"));
    if (!record.open(QIODevice::Append))
        return 5;
    record.write(line + '\n');
    record.close();
    while (!g_end)
        ::usleep(20000);
    if (g_end == SIGUSR1 && !vex_set_temp_sharememory(vex_daemon_exit_key(vex_current_process_id()), "over"))
        return 6;
    if (g_end == SIGTERM) {
        const int code = qEnvironmentVariableIntValue("VEX_WATCHED_EXIT_CODE");
        return vex_record_daemon_exit_code(code) ? code : 6;
    }
    return 0;
}
