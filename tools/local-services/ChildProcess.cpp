#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <vector>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vex::localsvc {

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::start(const QString &program, const QStringList &arguments, const QString &logFile, QString *error)
{
    if (running()) {
        *error = QStringLiteral("%1 runs already").arg(program);
        return false;
    }
    QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    // Servers install to sbin, which a user's PATH may lack.
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (path.isEmpty()) {
        *error = QStringLiteral("%1 is not installed").arg(program);
        return false;
    }
    // Everything the child needs is made before the fork: it only calls what is safe there.
    std::vector<QByteArray> bytes{QFile::encodeName(path)};
    for (const QString &argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &item : bytes)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    const int log = ::open(QFile::encodeName(logFile).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0) {
        *error = QStringLiteral("cannot open the log %1").arg(logFile);
        return false;
    }
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(nothing, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(log);
    ::close(nothing);
    if (child < 0) {
        *error = QStringLiteral("cannot start %1").arg(program);
        return false;
    }
    m_pid = child;
    m_status = -1;
    return true;
}

bool ChildProcess::reap(bool block)
{
    if (!m_pid)
        return true;
    int status = 0;
    const pid_t done = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    if (done == m_pid || (done < 0 && errno == ECHILD)) {
        m_status = status;
        m_pid = 0;
        return true;
    }
    return false;
}

bool ChildProcess::running()
{
    return m_pid && !reap(false);
}

void ChildProcess::stop(int graceMs)
{
    if (!running())
        return;
    ::kill(m_pid, SIGTERM);
    const QDeadlineTimer deadline(graceMs);
    while (!reap(false)) {
        if (deadline.hasExpired()) {
            ::kill(m_pid, SIGKILL);
            reap(true);
            return;
        }
        QThread::msleep(20);
    }
}

} // namespace vex::localsvc
