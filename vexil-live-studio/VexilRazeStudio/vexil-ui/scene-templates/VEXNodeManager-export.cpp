// The export side of the node manager: the package folder, the copy requests
// and the zip on the copy thread.
#include "VEXNodeManager.h"

#include "CopyFileWorker.h"
#include "scene-templates-log.h"

#include <vex-path.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

void VEXNodeManager::createCopyFileThread()
{
    // A second call must not replace the running worker and thread.
    if (worker)
        return;
    // Created without a parent, because an object with a parent cannot be moved to another thread.
    worker = new CopyFileWorker();
    copyThread = new QThread();
    connect(worker, &CopyFileWorker::copyFinished, this, &VEXNodeManager::onCopyFinished, Qt::QueuedConnection);
    connect(
        worker, &CopyFileWorker::zipFinished, this,
        [this](bool ok) {
            // The staging folder goes with whatever the zip left in it.
            staging.reset();
            emit zipFinished(ok);
        },
        Qt::QueuedConnection);
    worker->moveToThread(copyThread);
    copyThread->start(QThread::InheritPriority);
}

void VEXNodeManager::setExportDir(const QString &dir)
{
    // Dropping the staging folder deletes it with its contents, so directory and name must be set
    // before getExportPath() is asked for destinations.
    exportDir = dir;
    staging.reset();
}

void VEXNodeManager::setExportName(const QString &name)
{
    exportName = name;
    staging.reset();
}

QString VEXNodeManager::stagingFolder()
{
    if (!staging) {
        // Beside the archive (one file system for the final rename), hidden,
        // and never a folder of the user's.
        vex_mkdir(exportDir);
        staging = std::make_unique<QTemporaryDir>(
            QDir(exportDir).filePath(QStringLiteral(".") + exportName + QStringLiteral(".overlay-XXXXXX")));
        if (!staging->isValid()) {
            VEX_LOG_WARN(NODE_MANAGER_MODULE, "export folder cannot be made: %s",
                         staging->errorString().toUtf8().constData());
            staging.reset();
            return QString();
        }
    }
    return staging->path();
}

QString VEXNodeManager::getExportPath() const
{
    // The folder is made on first use even through this const getter; an empty result means it
    // could not be made.
    if (!staging)
        const_cast<VEXNodeManager *>(this)->stagingFolder();
    if (!staging)
        return QString();
    return staging->path() + QLatin1Char('/') + exportName + QLatin1Char('/');
}

QString VEXNodeManager::getExportArchivePath() const
{
    // Plain concatenation, so the directory must end in a slash: "/out/" and "Show" give
    // "/out/Show.overlay".
    return exportDir + exportName + QStringLiteral(".overlay");
}

void VEXNodeManager::doCopy(const QString &src, const QString &dest)
{
    const QFileInfo source(src);
    // A missing source is skipped without being counted, so it neither delays nor starts the zip.
    if (src.isEmpty() || !source.exists())
        return;
    // A destination is a name inside the package folder, never beside or above it.
    const QString package = QDir::cleanPath(getExportPath());
    const QString target = QDir::cleanPath(dest);
    // With the package "/out/tmp/Show", a destination "/out/tmp/Show/../x" cleans to "/out/tmp/x"
    // and is refused. The added slash also keeps "/out/tmp/Show2" from matching.
    if (package.isEmpty() || !target.startsWith(package + QLatin1Char('/'))) {
        VEX_LOG_WARN(NODE_MANAGER_MODULE, "copy of %s refused: its place leads outside the package",
                     vex_get_path_file_name(src).toUtf8().constData());
        return;
    }
    // Counted before the request is posted, so the finish report cannot arrive ahead of its count.
    copiesFinished = false;
    ++pendingCopyCount;
    CopyFileWorker *copier = worker;
    if (source.isDir())
        QMetaObject::invokeMethod(
            copier, [copier, src, target] { copier->doCopyDir(src, target); }, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(
            copier, [copier, src, target] { copier->doCopyFile(src, target); }, Qt::QueuedConnection);
}

void VEXNodeManager::onCopyFinished()
{
    // Three requests count 3, 2, 1, 0, and the zip starts at the last report. Reports are queued
    // to this thread, so requests made in one go without returning to the event loop share one
    // zip.
    if (--pendingCopyCount > 0)
        return;
    pendingCopyCount = 0;
    copiesFinished = true;
    doZip(exportName);
}

void VEXNodeManager::doZip(const QString &name)
{
    const QString folder = stagingFolder();
    // Without a folder the failure is signalled directly, before this call returns, not through
    // the worker.
    if (folder.isEmpty()) {
        emit zipFinished(false);
        return;
    }
    CopyFileWorker *copier = worker;
    // The lambda runs later on the copy thread, so it holds copies of the strings and does not
    // touch the manager's members.
    QMetaObject::invokeMethod(
        copier,
        [copier, folder, name, archive = exportDir + name + QStringLiteral(".overlay")] {
            copier->doZip(folder, name, archive);
        },
        Qt::QueuedConnection);
}
