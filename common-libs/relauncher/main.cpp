// VexilRelaunch <program> <pid> [arguments...]
//
// Waits until no process with <pid> runs (checked every 2 seconds), waits one
// more second and starts <program> with all of its own arguments in order: its
// own path, the program path, the process id and the further ones.
// Exit code 1 when the program could not be started (or the arguments are
// missing), else 0.

#include "vex-mac-api.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: VexilRelaunch <program> <pid> [arguments...]\n");
        return 1;
    }
    bool ok = false;
    const unsigned pid = QString::fromLocal8Bit(argv[2]).toUInt(&ok);
    if (ok) {
        while (vex_libutil_api_mac::vex_is_process_running(pid))
            QThread::sleep(2);
    }
    QThread::sleep(1);

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QProcess process;
    process.setProgram(QString::fromLocal8Bit(argv[1]));
    process.setArguments(arguments);
    if (!process.startDetached()) {
        std::fprintf(stderr, "VexilRelaunch: starting the program failed: %s\n", qPrintable(process.errorString()));
        return 1;
    }
    return 0;
}
