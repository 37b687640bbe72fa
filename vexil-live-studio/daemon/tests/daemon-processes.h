// The bundle's processes as the daemon's program tests see them through /proc: which
// is a daemon, what a process was started with, and who a studio's daemon or a
// restarted studio is.
#pragma once
#include <vex-studio-run.h>

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace vex::test {

inline QStringList commandLine(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList parts;
    for (const QByteArray &part : file.readAll().split('\0'))
        if (!part.isEmpty())
            parts.append(QString::fromUtf8(part));
    return parts;
}

inline bool isDaemon(qint64 pid)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).endsWith(QLatin1String("/VexilDaemon"));
}

inline QList<qint64> daemonsOf(qint64 studioPid)
{
    QList<qint64> found;
    for (const qint64 pid : StudioRun::bundleProcessesWith(QStringLiteral("--vexil-pid=%1").arg(studioPid)))
        if (isDaemon(pid))
            found.append(pid);
    return found;
}

// The studios a daemon started again in the session.
inline QList<qint64> restartedStudios(const QString &session)
{
    QList<qint64> found;
    for (const qint64 pid : StudioRun::bundleProcessesWith(QStringLiteral("--log-vexil-session=") + session))
        if (!isDaemon(pid) && commandLine(pid).contains(QStringLiteral("--from-type=daemon")))
            found.append(pid);
    return found;
}

} // namespace vex::test
