#pragma once

// The logger program as a child process of the logging process.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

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
    ~LoggerProcess();
    LoggerProcess(const LoggerProcess &) = delete;
    LoggerProcess &operator=(const LoggerProcess &) = delete;

    pid_t pid() const { return m_pid; }
    // Once ended: the exit status, the signal that ended it, or -1 when unknown.
    int exitCode() const { return m_exitCode; }
    // 1 when the process has ended, 0 when it still runs after timeoutMs.
    int wait(int timeoutMs);
    // Sleeps until the process ends (1) or wake() is called (0). A wake() before
    // the call counts: the next call returns at once.
    int waitUntilEndedOrWoken();
    // Wakes waitUntilEndedOrWoken, from any thread.
    void wake();

private:
    LoggerProcess(pid_t pid, int pidFd, int wakeFd) : m_pid(pid), m_pidFd(pidFd), m_wakeFd(wakeFd) {}
    bool reap();
    // Polls the process's descriptor (and the wake-up one when given) up to
    // timeoutMs (negative: without limit): 1 ended, 0 not, -1 woken.
    int waitFor(int timeoutMs, bool wakeable);

    pid_t m_pid;
    int m_pidFd;  // readable once the process has ended; -1 where the kernel has none
    int m_wakeFd; // an eventfd
    std::mutex m_mutex;
    bool m_ended = false;
    int m_exitCode = 0;
};

} // namespace vex::log
