/*
 * Turns a map of relative paths and contents into a zipped policy library and offers it through a
 * ProductStandIn. The files are first written to a temporary folder and packed from there, and
 * only the archive's bytes leave the function.
 */
#include "vex-policy-library-stand-in.h"

#include <vex-rsm-paths.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace vex::test {

QByteArray policyLibraryArchive(const QMap<QString, QByteArray> &files, QString *error)
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        if (error)
            *error = QStringLiteral("no temporary folder");
        return {};
    }
    const QString root = folder.filePath(QStringLiteral("Library_Policy_PC"));
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = QDir(root).filePath(it.key());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A short write counts as a failure too, so a truncated policy file never gets into the
        // archive.
        if (!file.open(QIODevice::WriteOnly) || file.write(*it) != it->size()) {
            if (error)
                *error = QStringLiteral("cannot write ") + path;
            return {};
        }
    }
    // Needed when the map is empty, since no file has created the root folder by then.
    QDir().mkpath(root);
    const QString zipPath = folder.filePath(QStringLiteral("Library_Policy_PC.zip"));
    if (!vex::rsm::zip(root, zipPath, error))
        return {};
    // The bytes are read before returning because the temporary folder is deleted with its
    // QTemporaryDir.
    QFile zip(zipPath);
    return zip.open(QIODevice::ReadOnly) ? zip.readAll() : QByteArray();
}

// If no archive could be built, services is not touched and whatever it offered before stays in
// place.
bool offerPolicyFiles(ProductStandIn &services, const QMap<QString, QByteArray> &files, int itemVersion, QString *error)
{
    const QByteArray archive = policyLibraryArchive(files, error);
    if (archive.isEmpty())
        return false;
    services.offerPolicyLibrary(archive, itemVersion);
    return true;
}

QByteArray policyFile(const QJsonObject &json)
{
    return QJsonDocument(json).toJson();
}

} // namespace vex::test
