// The bundle's processes as the daemon's program tests see them through /proc: which
// is a daemon, what a process was started with, and who a studio's daemon or a
// restarted studio is.
#pragma once
#include <vex-studio-run.h>

#include <QFile>
#include <QList>
#include <QMap>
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

// The logger processes of a session, by the pid of the process each one serves.
inline QMap<qint64, qint64> loggersOf(const QString &session)
{
    QMap<qint64, qint64> found;
    for (const qint64 pid : StudioRun::bundleProcessesWith(session)) {
        if (!QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).endsWith(QLatin1String("/VexilLogger")))
            continue;
        // VexilLogger <project> <token> <kr project> <kr token> <version> <source> <parent pid> ...,
        // the tokens empty.
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const QList<QByteArray> arguments =
            file.open(QIODevice::ReadOnly) ? file.readAll().split('\0') : QList<QByteArray>();
        found.insert(pid, arguments.size() > 7 ? arguments.at(7).toLongLong() : 0);
    }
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
