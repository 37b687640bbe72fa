/*
 * Starts a child program with posix_spawn and lets a thread sleep until that child ends or another
 * thread wakes it. start() builds the argument and environment arrays, spawns, and hands the pid
 * and two descriptors to the object. Both public waits run through waitFor(), which alternates a
 * non-blocking reap() with poll(). The outcome is stored in m_ended and m_exitCode because a child
 * can be collected only once. The destructor closes the descriptors but neither ends nor collects
 * the child.
 */
#include "logger-process.h"

#include <vex-log-callbacks.h>
#include <vex-mac-api.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace vex::log {

namespace {

// Without a process descriptor (old kernels) the wait looks again this often.
constexpr int kReapRetryMs = 10;

// Gives -1 both where the headers lack the call and where the kernel refuses it, so a negative
// value is the only case to test for.
int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

} // namespace

LoggerProcess *LoggerProcess::start(const QString &program, const QStringList &arguments,
                                    const QList<QPair<QByteArray, QByteArray>> &extraEnvironment)
{
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> argStore;
    argStore.push_back(path);
    for (const QString &a : arguments)
        argStore.push_back(a.toUtf8());
    // These pointers reach into argStore, which must stay unchanged until posix_spawn has
    // returned; envp depends on envStore in the same way.
    std::vector<char *> argv;
    for (QByteArray &a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<QByteArray> envStore;
    for (char **e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        bool replaced = false;
        // The '=' makes the whole name match: an extra "AB" replaces "AB=1" but leaves "ABC=1"
        // alone.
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

    // Started like any other process (its own folder as working folder, the same two lines), but here:
    // the tokens travel in its environment, never on its command line, and the watch needs a wait
    // that another thread can wake.
    const QByteArray folder = QFile::encodeName(QFileInfo(program).absolutePath());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    // The logger keeps only the standard output and error of this process.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, which is why rc and not errno goes to strerror
    // below.
    const int rc = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    char name[256] = {};
    const bool listed = rc == 0 && vex_libutil_api_mac::vex_is_process_running(int(pid), name, int(sizeof name));
    VEX_UTIL_INFO("Process",
                  "mac process status: create process with program, pid is %d , program is %s, processName is %s , "
                  "isRunning is %d error:%s",
                  rc == 0 ? int(pid) : 0, program.toUtf8().constData(), name, listed ? 1 : 0,
                  rc == 0 ? "" : std::strerror(rc));
    if (rc != 0)
        return nullptr;
    VEX_UTIL_INFO("Process", "mac process status: add observer process exit event, pid is %d", int(pid));
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without a wake-up descriptor no object is made, so the child is ended and collected here and
    // leaves no zombie.
    if (wakeFd < 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return nullptr;
    }
    return new LoggerProcess(pid, openPidFd(pid), wakeFd);
}

LoggerProcess::~LoggerProcess()
{
    VEX_UTIL_INFO("Process", "mac process status: start remove observer process exit event , pid is %d", int(m_pid));
    if (m_pidFd >= 0)
        ::close(m_pidFd);
    ::close(m_wakeFd);
    VEX_UTIL_INFO("Process", "mac process status: end remove observer process exit event , pid is %d", int(m_pid));
}

// Runs under m_mutex. The early return keeps waitpid away from a pid that the system may have
// reused after collection. An exit with status 3 gives 3 and a death by SIGKILL gives 9, so the
// number alone does not tell an exit from a signal.
bool LoggerProcess::reap()
{
    if (m_ended)
        return true;
    int status = 0;
    const pid_t rc = ::waitpid(m_pid, &status, WNOHANG);
    if (rc == m_pid) {
        m_ended = true;
        if (WIFEXITED(status))
            m_exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            m_exitCode = WTERMSIG(status);
        else if (WIFSTOPPED(status))
            m_exitCode = 1;
        else
            m_exitCode = 0;
    } else if (rc < 0 && errno == ECHILD) {
        // Already collected elsewhere (or children are not kept): the status is unknown.
        m_ended = true;
        m_exitCode = -1;
    }
    if (m_ended)
        VEX_UTIL_INFO("Process", "mac process status: process died, pid is %d, exit code is %d", int(m_pid),
                      m_exitCode);
    return m_ended;
}

int LoggerProcess::waitFor(int timeoutMs, bool wakeable)
{
    using clock = std::chrono::steady_clock;
    // With a negative timeout this moment is already past, but then it is not consulted.
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (reap())
                return 1;
        }
        int waitMs = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            if (left <= 0)
                return 0;
            waitMs = int(left);
        }
        // Without a process descriptor nothing signals the end, so a wait of 25 ms becomes naps of
        // about 10, 10 and 5 ms with a reap() between them.
        if (m_pidFd < 0 && (waitMs < 0 || waitMs > kReapRetryMs))
            waitMs = kReapRetryMs;
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_pidFd, POLLIN, 0}};
        // poll ignores a negative descriptor, so a missing process descriptor turns its entry into
        // a plain sleep.
        const int rc = ::poll(wakeable ? fds : fds + 1, wakeable ? 2 : 1, waitMs);
        if (rc < 0 && errno != EINTR)
            return 0;
        if (wakeable && rc > 0 && (fds[0].revents & POLLIN)) {
            // Reading sets the eventfd back to zero, so several wakes before this point count as
            // one.
            uint64_t count = 0;
            const ssize_t n = ::read(m_wakeFd, &count, sizeof count);
            (void)n;
            return -1;
        }
    }
}

int LoggerProcess::wait(int timeoutMs)
{
    return waitFor(timeoutMs, false) == 1 ? 1 : 0;
}

int LoggerProcess::waitUntilEndedOrWoken()
{
    return waitFor(-1, true) == 1 ? 1 : 0;
}

void LoggerProcess::wake()
{
    // An eventfd takes exactly eight bytes and adds them to its counter, which is how a wake sent
    // before the wait is kept.
    const uint64_t one = 1;
    const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    (void)n;
}

} // namespace vex::log
