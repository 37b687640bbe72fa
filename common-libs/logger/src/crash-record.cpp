/*
 * Looks up a running process's name and saves crash records as small JSON files. The name can be
 * read only while the process lives, so it has to be fetched early, while the record is written
 * after the end.
 */
#include "crash-record.h"

#include <vex-cmdline.h>
#include <vex-mac-api.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace vex::logger {

QString process_name(const QString &pid)
{
    // The file ends in a newline, which trimmed() drops, and Linux cuts the name to 15 characters,
    // so a longer program name has to be compared by its first 15.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(comm.readAll()).trimmed();
}

QString crash_record_folder()
{
    return vex_libutil_api_mac::vex_get_mac_app_data_dir() + QStringLiteral("/VexilRazeStudio/crashDump");
}

QString write_crash_record(const QString &folder, const QString &location, const QString &context, qint64 ms,
                           QString *error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(folder);
        return QString();
    }
    // An ms of 1709615229042 gives dumpInfo-1709615229042.json; an existing file of that name is
    // replaced.
    const QString path = QDir(folder).filePath(QStringLiteral("dumpInfo-%1.json").arg(ms));
    QSaveFile file(path);
    const QJsonObject record{{shared_values::errorTitle, location},
                             {shared_values::errorContent, context},
                             {shared_values::errorTime, QString::number(ms)}};
    // QSaveFile writes to a temporary file and renames it in commit(), so a failure at any of the
    // three steps leaves no partial record under the final name.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(record).toJson()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return QString();
    }
    return path;
}

} // namespace vex::logger
