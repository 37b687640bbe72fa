#pragma once

// The logger program that a process under test started: found among its children.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

namespace vex::test {

// The command line (program first) of the VexilLogger child of the process,
// waited for up to the time given; empty when none shows.
inline QStringList loggerCommandLine(qint64 parentPid, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    do {
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const qsizetype close = text.lastIndexOf(')');
            const QList<QByteArray> fields = close < 0 ? QList<QByteArray>() : text.mid(close + 2).split(' ');
            if (fields.size() < 2 || fields.at(1).toLongLong() != parentPid)
                continue;
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (!cmdline.open(QIODevice::ReadOnly))
                continue;
            QByteArray data = cmdline.readAll();
            if (data.endsWith('\0'))
                data.chop(1);
            QStringList arguments;
            for (const QByteArray &part : data.split('\0'))
                arguments.append(QString::fromUtf8(part));
            if (!arguments.isEmpty() && QFileInfo(arguments.first()).fileName() == QLatin1String("VexilLogger"))
                return arguments;
        }
        QThread::msleep(50);
    } while (timer.elapsed() < timeoutMs);
    return {};
}

} // namespace vex::test
