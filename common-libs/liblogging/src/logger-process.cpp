#include "logger-process.h"

#include "vex-thread.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace vex::log {

LoggerProcess *LoggerProcess::start(const QString &program, const QStringList &arguments,
                                    const QList<QPair<QByteArray, QByteArray>> &extraEnvironment)
{
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> argStore;
    argStore.push_back(path);
    for (const QString &a : arguments)
        argStore.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<QByteArray> envStore;
    for (char **e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        bool replaced = false;
        for (const auto &extra : extraEnvironment)
            replaced = replaced || entry.startsWith(extra.first + '=');
        if (!replaced)
            envStore.push_back(entry);
    }
    for (const auto &extra : extraEnvironment)
        envStore.push_back(extra.first + '=' + extra.second);
    std::vector<char *> envp;
    for (QByteArray &e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The logger keeps only the standard output and error of this process.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return nullptr;
    return new LoggerProcess(pid);
}

bool LoggerProcess::reap()
{
    if (m_ended)
        return true;
    int status = 0;
    const pid_t rc = ::waitpid(m_pid, &status, WNOHANG);
    // ECHILD: already collected elsewhere (or children are not kept).
    if (rc == m_pid || (rc < 0 && errno == ECHILD))
        m_ended = true;
    return m_ended;
}

int LoggerProcess::wait(int timeoutMs, const std::function<bool()> &keepWaiting)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (reap())
                return 1;
        }
        if (std::chrono::steady_clock::now() >= deadline || (keepWaiting && !keepWaiting()))
            return 0;
        vex_sleep_ms(10);
    }
}

} // namespace vex::log
