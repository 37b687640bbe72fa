#pragma once

// The logger program as a child process of the logging process.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

#include <sys/types.h>

namespace vex::log {

class LoggerProcess
{
public:
    // Starts program with arguments; extraEnvironment is added to (and replaces
    // the same names in) this process's environment. Null when it cannot start.
    static LoggerProcess *start(const QString &program, const QStringList &arguments,
                                const QList<QPair<QByteArray, QByteArray>> &extraEnvironment);

    pid_t pid() const { return m_pid; }
    // 1 when the process has ended, 0 when it still runs after timeoutMs (or
    // when keepWaiting answered false earlier).
    int wait(int timeoutMs, const std::function<bool()> &keepWaiting = {});

private:
    explicit LoggerProcess(pid_t pid) : m_pid(pid) {}
    bool reap();

    pid_t m_pid;
    std::mutex m_mutex;
    bool m_ended = false;
};

} // namespace vex::log
