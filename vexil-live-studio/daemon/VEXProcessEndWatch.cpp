/*
 * Watches one process by its id and reports its end through the ended signal. watch() drops the
 * previous watch, opens a pidfd, checks that the process runs, then arms the notifier on that
 * descriptor or, without one, the timer. Both paths meet in onEnded(), which clears the watch
 * before it emits.
 */
#include "VEXProcessEndWatch.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int openPidfd(uint32_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

// Alive and not a zombie: a studio that ended but was not reaped yet counts as ended.
bool isRunning(uint32_t pid)
{
    // Signal 0 delivers nothing and only tests the id; EPERM still means that the process exists,
    // under another user.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name stands in parentheses and may hold a ')' itself, so the last one counts: in
    // "7 (a) b) Z 1" the state is two characters after it.
    const int close = line.lastIndexOf(')');
    return close < 0 || line.size() < close + 3 || line.at(close + 2) != 'Z';
}

} // namespace

VEXProcessEndWatch::VEXProcessEndWatch(QObject *parent) : QObject(parent)
{
    m_poll.setInterval(500);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        if (!isRunning(m_pid))
            onEnded();
    });
}

VEXProcessEndWatch::~VEXProcessEndWatch()
{
    stop();
}

void VEXProcessEndWatch::stop()
{
    m_poll.stop();
    // The notifier goes before its descriptor is closed, so it never watches a closed number.
    m_notifier.reset();
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    m_pidfd = -1;
}

bool VEXProcessEndWatch::watch(uint32_t processId, QString *error)
{
    stop();
    m_pid = processId;
    m_executable.clear();
    if (processId == 0 || pid_t(processId) <= 0) {
        if (error)
            *error = QStringLiteral("no process id");
        return false;
    }
    // The pidfd first: from then on it names this process, even if the id is reused.
    m_pidfd = openPidfd(processId);
    const int openError = m_pidfd < 0 ? errno : 0;
    // Other failures, such as ENOSYS, fall through to polling.
    if (m_pidfd < 0 && openError == ESRCH) {
        if (error)
            *error = QStringLiteral("process %1 does not run").arg(processId);
        return false;
    }
    if (!isRunning(processId)) {
        stop();
        if (error)
            *error = QStringLiteral("process %1 does not run").arg(processId);
        return false;
    }
    m_executable = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(processId));
    if (m_pidfd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_pidfd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &VEXProcessEndWatch::onEnded);
    } else {
        m_poll.start();
    }
    return true;
}

void VEXProcessEndWatch::onEnded()
{
    const uint32_t pid = m_pid;
    stop();
    emit ended(pid);
}
