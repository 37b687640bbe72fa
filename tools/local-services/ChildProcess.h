#pragma once

// A program the services start (broker, relays): an argument list, never a shell; its
// output goes to a log file; it ends with the thread that started it, should the
// services die without stopping it.

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace vex::localsvc {

class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess(); // stops
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // program: a path or a name found on PATH.
    bool start(const QString &program, const QStringList &arguments, const QString &logFile, QString *error);
    bool running();
    // SIGTERM, then SIGKILL after graceMs.
    void stop(int graceMs = 5000);
    pid_t pid() const { return m_pid; }
    int exitStatus() const { return m_status; }

private:
    bool reap(bool block);

    pid_t m_pid = 0;
    int m_status = -1;
};

} // namespace vex::localsvc
