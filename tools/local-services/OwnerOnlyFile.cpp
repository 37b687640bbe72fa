/*
 * Reads and writes JSON state files that only their owner may open. Writing goes to a temporary
 * file that replaces the old one at commit, so a failed write leaves the earlier state in place.
 */
#include "OwnerOnlyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace vex::localsvc {

bool readStateFile(const QString &path, QJsonObject &out, QString *error)
{
    QFile file(path);
    // A missing file is a first run, not an error: the caller gets an empty object. On failure,
    // out keeps what it held.
    if (!file.exists()) {
        out = {};
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        *error = QStringLiteral("%1 is no state file: %2").arg(path, parse.errorString());
        return false;
    }
    out = document.object();
    return true;
}

bool writeStateFile(const QString &path, const QJsonObject &content, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // The temporary file is owner-only before the first byte goes in.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        *error = QStringLiteral("cannot restrict %1 to its owner").arg(path);
        return false;
    }
    file.write(QJsonDocument(content).toJson());
    // QSaveFile remembers a failed write, so checking commit() also covers the unchecked write()
    // before it.
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace vex::localsvc
