#pragma once
// The process-wide file downloader of the reaction stickers' thumbnails. Tasks run
// on the caller's thread; the HTTP client answers on the main thread. A task is
// answered from its save folder when the file is there, else fetched; a failed task
// that asks for it is parked and run again when the network returns or on Retry.
// The mutex guards both task maps; no callback or signal runs while it is held.
#include <GiphyData.h>

#include <vex-http-reply.h>

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QUrl>

#include <atomic>

class VEXFileDownloader : public QObject
{
    Q_OBJECT
public:
    using RetryFilter = bool (*)(const DownloadTaskData &task);

    static VEXFileDownloader &instance();
    ~VEXFileDownloader() override;

    void Get(const DownloadTaskData &task, bool forceDownload);
    void Start();
    bool IsRunning() const { return running; }
    void Stop();
    void Retry(RetryFilter filter);

    // The local file name of a task: its fileName with the URL's suffix, else the URL's last segment.
    static QString LocalFileName(const DownloadTaskData &task);
    int retryTaskCount() const;
    // Whether the task's address is being asked for now.
    bool isDownloading(const DownloadTaskData &task) const;

public slots:
    void StopInner();

signals:
    void downloadResult(const TaskResponData &result);
    void downloadProgress(const TaskResponData &result, qint64 bytesReceived, qint64 bytesTotal);

private:
    VEXFileDownloader();

    void excuteTask(const DownloadTaskData &taskData, bool forceDownload);
    void downloadFinished(const vex::http::Reply &reply, const DownloadTaskData &responData);
    void OnNetworkAccessChanged(bool accessible);
    void OnRequestTimeout(const DownloadTaskData &task);

    bool IsDownloadFileExsit(const DownloadTaskData &task, QString &path) const;
    bool UseCacheFile(const DownloadTaskData &task, const QString &path);
    void DownloadFlow(const DownloadTaskData &task);
    void StartRequest(const DownloadTaskData &task);
    void DownloadSuccess(TaskResponData &result, const vex::http::Reply &reply);
    void Finish(const TaskResponData &result, bool withResultCallback);
    void Park(const QUrl &url, const DownloadTaskData &task);
    void ClearTask();
    void MarkRunning();

    QMap<QUrl, DownloadTaskData> downloadTasks;
    QMap<QUrl, DownloadTaskData> tasksRetry;
    mutable QMutex mutex;
    bool running = false;
    std::atomic<bool> stopped{false};
};
