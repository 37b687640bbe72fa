#include "vex-process-identity.h"

#include <QByteArray>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace vex {

namespace {

QByteArray readSmallFile(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096);
}

uint64_t readBootTag()
{
    QByteArray digits;
    for (const char c : readSmallFile("/proc/sys/kernel/random/boot_id")) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))
            digits.append(c);
        if (digits.size() == 16)
            break;
    }
    bool ok = false;
    const uint64_t tag = digits.toULongLong(&ok, 16);
    return ok ? tag : 0;
}

uint64_t readPidNamespace()
{
    struct stat info = {};
    return ::stat("/proc/self/ns/pid", &info) == 0 ? uint64_t(info.st_ino) : 0;
}

// Field 22 of a stat line; the command in parentheses may hold spaces.
std::optional<uint64_t> startTicksOf(const QByteArray &line)
{
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Fields 3 onwards: the start time is the 20th of them.
    if (fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    const uint64_t ticks = fields.at(19).toULongLong(&ok);
    return ok ? std::optional<uint64_t>(ticks) : std::nullopt;
}

// Whether /proc numbers processes as this process's namespace does (a process that
// entered a new PID namespace may still see its parent's /proc).
bool procIsOurs()
{
    char target[32] = {};
    const ssize_t length = ::readlink("/proc/self", target, sizeof target - 1);
    return length > 0 && QByteArray(target, int(length)).toLongLong() == ::getpid();
}

} // namespace

ProcessIdentity currentProcessIdentity()
{
    // Per thread, so that a child forked while another thread reads it finds no lock held.
    thread_local ProcessIdentity cached;
    const pid_t pid = ::getpid();
    if (cached.pid != pid) {
        ProcessIdentity identity;
        identity.pid = pid;
        identity.pidNamespace = readPidNamespace();
        identity.bootTag = readBootTag();
        if (procIsOurs())
            identity.startTicks = startTicksOf(readSmallFile("/proc/self/stat")).value_or(0);
        cached = identity;
    }
    return cached;
}

std::optional<uint64_t> processStartTicks(pid_t pid)
{
    if (pid <= 0 || !procIsOurs())
        return std::nullopt;
    const QByteArray path = "/proc/" + QByteArray::number(pid) + "/stat";
    return startTicksOf(readSmallFile(path.constData()));
}

QString processIdentityTag(uint32_t pid)
{
    const ProcessIdentity self = currentProcessIdentity();
    const uint64_t start = pid == uint32_t(self.pid) ? self.startTicks : processStartTicks(pid_t(pid)).value_or(0);
    return QStringLiteral("%1-%2-%3-%4")
        .arg(self.bootTag, 16, 16, QLatin1Char('0'))
        .arg(self.pidNamespace)
        .arg(pid)
        .arg(start);
}

} // namespace vex
