#pragma once
// The export's worker on the node manager's copy thread: copies media into
// the package folder and zips it. It touches no manager state; its requests
// arrive queued, in order, and each ends with a signal.
#include <QObject>
#include <QString>

class CopyFileWorker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void doCopyFile(const QString &src, const QString &dest);
    // Copies the folder tree; the source is never moved or removed.
    void doCopyDir(const QString &src, const QString &dest);
    // Zips stagingDir/curName into a temporary archive beside archivePath and
    // renames it over archivePath only when complete.
    void doZip(const QString &stagingDir, const QString &curName, const QString &archivePath);

signals:
    void copyFinished();
    void zipFinished(bool ok);
};
