#pragma once
// The process-wide queue of GIF sticker downloads (previews and originals) into
// the user's sticker cache, on a thread of its own. Failed downloads that ask
// for it start again when the network comes back.
#include "GiphyData.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QThread>
#include <QUrl>

namespace vex::rsm {
class DownloadResult;
}

class GiphyDownloader : public QObject
{
    Q_OBJECT
public:
    static GiphyDownloader *instance();
    ~GiphyDownloader() override;

    void Start();
    bool IsRunning() const { return m_running; }
    // Any thread: the task runs on the downloader's thread.
    void Get(const DownloadTaskData &task);
    void ClearTask();
    // The cache file name: the item id, an underscore and the suffix; the URL's
    // own file name when the id is empty.
    static QString saveFileName(const QUrl &url, const QString &itemId, const QString &suffix);
    static QString cacheFolder();
    void performBackgroundNetworkCheck(bool available);
    int retryTaskCount() const;

public slots:
    void excuteTask(const DownloadTaskData &task);
    void downloadFinished(const vex::rsm::DownloadResult &result, const DownloadTaskData &task);
    void downloadTimeout(const DownloadTaskData &task);

signals:
    void downloadResult(const TaskResponData &result);

private:
    GiphyDownloader();
    void addRetryTask(const DownloadTaskData &task);

    mutable QMutex m_mutex;
    QMap<QUrl, DownloadTaskData> m_downloadTasks;
    QQueue<DownloadTaskData> m_tasksRetry;
    QThread m_thread;
    bool m_running = false;
};
