/*
 * Does the export's slow file work: media copies first, then packing the folder into one archive.
 * Each slot runs to its end before it emits its signal, so queued requests finish in the order
 * they were sent.
 */
#include "CopyFileWorker.h"

#include "scene-templates-log.h"

#include <vex-path.h>
#include <vex-rsm-paths.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

// copyFinished is emitted after a failed copy too and carries no result; the failure appears only
// in the log.
void CopyFileWorker::doCopyFile(const QString &src, const QString &dest)
{
    QString error;
    if (!vex_copy_file(src, dest, &error))
        VEX_LOG_DEBUG(NODE_MANAGER_MODULE, "copy %s to %s failed : %s.", src.toUtf8().constData(),
                      dest.toUtf8().constData(), error.toUtf8().constData());
    emit copyFinished();
}

void CopyFileWorker::doCopyDir(const QString &src, const QString &dest)
{
    // The source folder stays where it is: it may be the user's own.
    if (!vex_copy_dir(src, dest))
        VEX_LOG_DEBUG(NODE_MANAGER_MODULE, "copy %s to %s failed : %s.", src.toUtf8().constData(),
                      dest.toUtf8().constData(), "");
    emit copyFinished();
}

void CopyFileWorker::doZip(const QString &stagingDir, const QString &curName, const QString &archivePath)
{
    const QString folder = QDir(stagingDir).filePath(curName);
    // With stagingDir "/x/s" and curName "A", the folder "/x/s/A" is packed into "/x/s/A.overlay".
    // An existing archive at archivePath is untouched until the rename.
    const QString partial = QDir(stagingDir).filePath(curName + QStringLiteral(".overlay"));
    QString error;
    bool ok = vex::rsm::zip(folder, partial, &error) && QFileInfo(partial).isFile();
    if (!ok) {
        VEX_LOG_WARN(NODE_MANAGER_MODULE, "zip failed : %s.", error.toUtf8().constData());
    } else if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(archivePath).constData()) != 0) {
        // The staging folder lies beside the archive, so this rename replaces it at once.
        VEX_LOG_WARN(NODE_MANAGER_MODULE, "zip failed : %s.", "the archive cannot be put in place");
        ok = false;
    }
    // The package folder is removed on success and on failure alike, and before the signal, so a
    // listener finds it already gone.
    vex_remove_dir(folder);
    emit zipFinished(ok);
}
