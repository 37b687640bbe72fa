#pragma once
// The one-shot task that unpacks a downloaded lab package on the manager's
// unzip pool and describes it by its download record. The lab's fields and
// use state are taken on the creating (main) thread; the task only unpacks,
// collects and reports. The manager's records belong to the main thread and
// are not guarded: read from the pool they would race with its writes, and a
// blocking hop to the main thread would hang the exit's wait for the pool.
#include <QMap>
#include <QObject>
#include <QRunnable>
#include <QVariant>

class VEXLabDownloadFile : public QObject, public QRunnable
{
    Q_OBJECT
public:
    explicit VEXLabDownloadFile(const QString &labId, QObject *parent = nullptr);
    ~VEXLabDownloadFile() override;

    void run() override;

signals:
    void taskSucceeded(const QMap<QString, QVariant> &downloadMap);
    void taskFailed();
    void taskRelease();

private:
    bool onUncompress(const QString &zipFilePath);
    bool writeDownloadCache();

    QString m_labId;
    QString m_zipFilePath;
    QString m_unzipFolderPath;
    QString m_title;
    QString m_version;
    QString m_type;
    bool m_dllType = false;
    QString m_dllName;
    bool m_useState = false;
    QMap<QString, QVariant> m_downloadMap;
};
