#include "process-record.h"

#include "vex-log-callbacks.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vex::detail {
namespace {

int open_pidfd(uint32_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

// Every record, and one watcher thread that waits on the pidfds of the watched ones.
class process_registry_t
{
public:
    ~process_registry_t()
    {
        if (m_thread.joinable()) {
            const uint64_t one = 1;
            [[maybe_unused]] ssize_t written = ::write(m_wakefd, &one, sizeof one);
            m_thread.join();
        }
        if (m_epfd >= 0)
            ::close(m_epfd);
        if (m_wakefd >= 0)
            ::close(m_wakefd);
    }

    std::mutex mutex;
    std::set<process_record_t *> records;

    // With the mutex held. False when the watcher cannot run.
    bool ensure_watcher()
    {
        if (m_failed)
            return false;
        if (m_thread.joinable())
            return true;
        m_epfd = ::epoll_create1(EPOLL_CLOEXEC);
        m_wakefd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_epfd < 0 || m_wakefd < 0) {
            m_failed = true;
            return false;
        }
        epoll_event wake{};
        wake.events = EPOLLIN;
        wake.data.ptr = nullptr;
        ::epoll_ctl(m_epfd, EPOLL_CTL_ADD, m_wakefd, &wake);
        m_thread = std::thread([this] { run(); });
        return true;
    }

    int epfd() const { return m_epfd; }

private:
    void run()
    {
        epoll_event events[16];
        for (;;) {
            const int count = ::epoll_wait(m_epfd, events, 16, -1);
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            std::lock_guard lock(mutex);
            for (int i = 0; i < count; ++i) {
                auto *record = static_cast<process_record_t *>(events[i].data.ptr);
                if (!record)
                    return; // woken to stop
                if (!records.count(record) || !record->watched)
                    continue; // removed after the event was read
                note_death(record);
            }
        }
    }

    void note_death(process_record_t *record)
    {
        ::epoll_ctl(m_epfd, EPOLL_CTL_DEL, record->pidfd, nullptr);
        record->watched = false;
        if (record->child)
            reap_locked(record);
        else if (record->exit_code.load() == -1)
            record->exit_code.store(0); // not our child: no status to read
        VEX_UTIL_INFO("Process", "mac process status: process died, pid is %d, exit code is %d",
                      static_cast<int>(record->pid), static_cast<int>(record->exit_code.load()));
    }

public:
    // With the mutex held: collects the status of our ended child, if any.
    static void reap_locked(process_record_t *record)
    {
        if (record->reaped)
            return;
        int status = 0;
        const pid_t result = ::waitpid(static_cast<pid_t>(record->pid), &status, WNOHANG);
        if (result == static_cast<pid_t>(record->pid)) {
            record->reaped = true;
            record->exit_code.store(process_decode_status(status));
        } else if (result < 0 && errno == ECHILD) {
            record->reaped = true; // reaped elsewhere; its code is unknown
        }
    }

private:
    int m_epfd = -1;
    int m_wakefd = -1;
    bool m_failed = false;
    std::thread m_thread;
};

process_registry_t &registry()
{
    static process_registry_t s_registry;
    return s_registry;
}

} // namespace

int process_decode_status(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return WTERMSIG(status);
    if (WIFSTOPPED(status))
        return 1;
    return 0;
}

bool process_is_listed(uint32_t pid, std::string *name)
{
    // 0 and ids above the pid_t range would name process groups to kill().
    if (pid == 0 || pid > static_cast<uint32_t>(std::numeric_limits<pid_t>::max()))
        return false;
    // /proc also answers for thread ids: the entry must be a process of its own.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    bool isProcess = false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Name:") && name)
            *name = line.mid(5).trimmed().toStdString();
        if (line.startsWith("Tgid:"))
            isProcess = line.mid(5).trimmed().toUInt() == pid;
    }
    return isProcess;
}

bool process_is_child(uint32_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    return fields.size() > 1 && fields[1].toLongLong() == static_cast<long long>(::getpid());
}

process_record_t *process_record_create(uint32_t pid, bool child)
{
    auto *record = new process_record_t;
    record->pid = pid;
    record->child = child;
    record->pidfd = open_pidfd(pid);
    std::lock_guard lock(registry().mutex);
    registry().records.insert(record);
    return record;
}

void process_record_destroy(process_record_t *record)
{
    {
        process_registry_t &r = registry();
        std::lock_guard lock(r.mutex);
        if (record->watched) {
            ::epoll_ctl(r.epfd(), EPOLL_CTL_DEL, record->pidfd, nullptr);
            record->watched = false;
        }
        r.records.erase(record);
        // An ended child is reaped now, so that it does not linger as a zombie.
        if (record->child && record->pidfd >= 0) {
            pollfd pfd{record->pidfd, POLLIN, 0};
            if (::poll(&pfd, 1, 0) > 0)
                process_registry_t::reap_locked(record);
        }
    }
    if (record->pidfd >= 0)
        ::close(record->pidfd);
    delete record;
}

void process_watch_add(process_record_t *record)
{
    process_registry_t &r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (!record->watched && record->pidfd >= 0 && r.ensure_watcher()) {
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.ptr = record;
            if (::epoll_ctl(r.epfd(), EPOLL_CTL_ADD, record->pidfd, &event) == 0)
                record->watched = true;
        }
    }
    // Every registration is noted, also one the watcher could not take.
    VEX_UTIL_INFO("Process", "mac process status: add observer process exit event, pid is %d",
                  static_cast<int>(record->pid));
}

void process_watch_remove(process_record_t *record)
{
    process_registry_t &r = registry();
    VEX_UTIL_INFO("Process", "mac process status: start remove observer process exit event , pid is %d",
                  static_cast<int>(record->pid));
    {
        std::lock_guard lock(r.mutex);
        if (record->watched) {
            ::epoll_ctl(r.epfd(), EPOLL_CTL_DEL, record->pidfd, nullptr);
            record->watched = false;
        }
    }
    VEX_UTIL_INFO("Process", "mac process status: end remove observer process exit event , pid is %d",
                  static_cast<int>(record->pid));
}

bool process_record_ended(process_record_t *record)
{
    if (record->pidfd < 0)
        return !process_is_listed(record->pid);
    pollfd pfd{record->pidfd, POLLIN, 0};
    if (::poll(&pfd, 1, 0) <= 0)
        return false;
    std::lock_guard lock(registry().mutex);
    if (record->child)
        process_registry_t::reap_locked(record);
    else if (record->watched && record->exit_code.load() == -1)
        record->exit_code.store(0); // what the watcher records, so callers never see it late
    return true;
}

bool process_record_wait_step(process_record_t *record, int timeoutMs)
{
    // A whole step every time, even when the process ends meanwhile: callers count on a
    // running process being waited for at least one step.
    ::usleep(static_cast<useconds_t>(timeoutMs < 0 ? 1000 : timeoutMs) * 1000);
    return process_record_ended(record);
}

bool process_reap_child(uint32_t pid, int &exitCode)
{
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(static_cast<pid_t>(pid), &status, 0);
    } while (result < 0 && errno == EINTR);
    std::lock_guard lock(registry().mutex);
    if (result != static_cast<pid_t>(pid)) {
        // The watcher may have reaped it first: take the code it recorded.
        for (process_record_t *record : registry().records) {
            if (record->pid == pid && record->child && record->reaped && record->exit_code.load() != -1) {
                exitCode = record->exit_code.load();
                return true;
            }
        }
        return false;
    }
    if (!WIFCONTINUED(status))
        exitCode = process_decode_status(status);
    for (process_record_t *record : registry().records) {
        // Also when the watcher already found it gone and could read nothing.
        if (record->pid == pid && record->child && record->exit_code.load() == -1) {
            record->reaped = true;
            record->exit_code.store(process_decode_status(status));
        }
    }
    return true;
}

} // namespace vex::detail
