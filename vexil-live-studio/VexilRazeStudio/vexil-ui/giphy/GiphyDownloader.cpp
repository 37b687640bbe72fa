/*
 * Runs sticker downloads through the shared downloader and reports each outcome with one signal,
 * downloadResult, which carries the task back so that requesters can find their own. A task enters
 * by Get() or the excuteTask slot, is listed by URL while it runs, and ends in downloadFinished()
 * or downloadTimeout(). Failed tasks that ask for it wait in a second queue until the network
 * monitor reports a connection. One mutex guards both containers; it is not recursive, so it is
 * released before calling anything that locks it again.
 */
#include "GiphyDownloader.h"
#include "giphy-log.h"

#include <liblog.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-rsm-downloader.h>

#include <QDebug>
#include <QFileInfo>
#include <QPointer>

namespace {
// Only logs the start; the thread's work is done by its event loop, which delivers the queued
// calls.
void GiphyDownloaderThread()
{
    VEX_LOG_INFO(MAIN_GIPHY_STICKER_MODULE, "[%s] Thread started.", "GiphyDownloaderThread");
}
} // namespace

GiphyDownloader *GiphyDownloader::instance()
{
    // Built on the first call, which C++ makes thread-safe, and destroyed at program exit.
    static GiphyDownloader downloader;
    return &downloader;
}

GiphyDownloader::GiphyDownloader()
{
    // Queued connections copy their arguments through the meta-type system, so both records are
    // registered before a receiver can connect.
    qRegisterMetaType<DownloadTaskData>("DownloadTaskData");
    qRegisterMetaType<TaskResponData>("TaskResponData");
    QPointer<GiphyDownloader> self(this);
    // The monitor may call back late, so the callback gives up once the application is exiting or
    // the downloader is gone.
    vex_network_state_monitor([self](bool available) {
        if (vex_get_app_exiting() || !self)
            return;
        self->performBackgroundNetworkCheck(available);
    });
}

GiphyDownloader::~GiphyDownloader()
{
    // The thread is a member and must have ended before it is destroyed; waiting also means that
    // no queued task is still running when the list is cleared. If Start() was never called, both
    // calls return at once.
    m_thread.quit();
    m_thread.wait();
    ClearTask();
}

void GiphyDownloader::Start()
{
    // A second call does nothing, which also keeps the started signal from being connected twice.
    if (m_running)
        return;
    m_running = true;
    // Moved before the thread starts, so calls queued from here on wait for the new event loop. Qt
    // lets an object be pushed only from the thread it lives in, so Start() has to be called
    // there.
    moveToThread(&m_thread);
    // The QThread object itself belongs to the thread that created it; the direct connection makes
    // the function run on the new thread, where started is emitted.
    connect(&m_thread, &QThread::started, &m_thread, GiphyDownloaderThread, Qt::DirectConnection);
    m_thread.start(QThread::InheritPriority);
}

void GiphyDownloader::Get(const DownloadTaskData &task)
{
    // The lambda holds its own copy of the task, so the caller's may go away at once.
    QMetaObject::invokeMethod(
        this, [this, task] { excuteTask(task); }, Qt::QueuedConnection);
}

void GiphyDownloader::ClearTask()
{
    // Forgets only the record of running downloads: none is cancelled here, and the retry queue
    // keeps its tasks.
    QMutexLocker lock(&m_mutex);
    m_downloadTasks.clear();
}

int GiphyDownloader::retryTaskCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_tasksRetry.size());
}

QString GiphyDownloader::saveFileName(const QUrl &url, const QString &itemId, const QString &suffix)
{
    // The id comes from the sticker service: a separator in it must not lead out of the cache.
    if (!itemId.isEmpty()) {
        QString id = itemId;
        // An id "a/b" with the suffix "thumbnail" gives "a_b_thumbnail".
        id.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
        return id + QLatin1Char('_') + suffix;
    }
    // The path is decoded before the last part is cut off, so an encoded slash counts as a
    // separator too. "." and ".." name folders and become an empty name, which excuteTask()
    // refuses.
    const QString name = QFileInfo(url.path(QUrl::FullyDecoded)).fileName();
    return name == QLatin1String("..") || name == QLatin1String(".") ? QString() : name;
}

QString GiphyDownloader::cacheFolder()
{
    return vex_get_user_path(QStringLiteral("VexilRazeStudio/sticker/cache"));
}

void GiphyDownloader::excuteTask(const DownloadTaskData &task)
{
    const QUrl url = QUrl::fromEncoded(task.url.toLocal8Bit(), QUrl::TolerantMode);
    QString suffix;
    // The suffix keeps the preview and the original of one sticker in separate files.
    if (task.fileType == Thumbnail)
        suffix = QStringLiteral("thumbnail");
    else if (task.fileType == Original)
        suffix = QStringLiteral("original");
    const QString fileName = saveFileName(url, task.itemId, suffix);
    const QString folder = cacheFolder();
    if (folder.isEmpty() || fileName.isEmpty()) {
        // Without the user folder or a file name nothing is saved: never below the working folder.
        VEX_LOG_ERROR(MAIN_GIPHY_STICKER_MODULE, "Failed to download '%s': no user folder or file name.",
                      url.toEncoded().constData());
        // This refusal happens before the task is listed and does not queue it for a retry, since
        // a returning network would not change the outcome.
        TaskResponData response;
        response.resultCode = 1;
        response.taskData = task;
        response.errorMsg = QStringLiteral("Failed to download '%1'.").arg(QString::fromUtf8(url.toEncoded()));
        emit downloadResult(response);
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        // Listed before the download starts, so its callback finds the entry to remove and a lost
        // network can move it to the retry queue.
        m_downloadTasks.insert(url, task);
    }
    vex::rsm::UrlAndHowSave description;
    description.keyPrefix(QStringLiteral("giphy-") + fileName)
        .fileName(fileName)
        .saveDir(folder)
        .url(url)
        .done([](const vex::rsm::UrlAndHowSave &d, bool ok, const QString &, vex::rsm::PathFrom, bool) {
            VEX_LOG_INFO(MAIN_GIPHY_STICKER_MODULE, "Download '%s' done. result: %s", qUtf8Printable(d.fileName()),
                         ok ? "Succeeded" : "Failed");
        });
    QPointer<GiphyDownloader> self(this);
    vex::rsm::getDownloader()->download(description, [self, url, task](const vex::rsm::DownloadResult &result) {
        if (vex_get_app_exiting() || !self)
            return;
        {
            // The inner scope ends the lock before the handlers below run, as addRetryTask() takes
            // the same mutex.
            QMutexLocker lock(&self->m_mutex);
            self->m_downloadTasks.remove(url);
        }
        if (result.timeout)
            self->downloadTimeout(task);
        else
            self->downloadFinished(result, task);
    });
}

void GiphyDownloader::downloadFinished(const vex::rsm::DownloadResult &result, const DownloadTaskData &task)
{
    TaskResponData response;
    response.taskData = task;
    if (result.state == vex::rsm::State::Ok) {
        response.filePath = result.urlAndHowSave.savedFilePath();
        emit downloadResult(response);
        return;
    }
    const QByteArray url = result.urlAndHowSave.url().toEncoded();
    VEX_LOG_ERROR(MAIN_GIPHY_STICKER_MODULE, "Failed to download '%s'.", url.constData());
    response.resultCode = 1;
    response.errorMsg = QStringLiteral("Failed to download '%1'.").arg(QString::fromUtf8(url));
    // Queued before the signal goes out, so a receiver that reads retryTaskCount() already sees
    // this task counted.
    addRetryTask(task);
    emit downloadResult(response);
}

void GiphyDownloader::downloadTimeout(const DownloadTaskData &task)
{
    addRetryTask(task);
    TaskResponData response;
    response.resultCode = 1;
    response.taskData = task;
    response.errorMsg = QStringLiteral("Request was timeout.");
    // Type 0 is what tells receivers a time-out from other failures, whose type stays at the
    // default 1.
    response.errorType = 0;
    emit downloadResult(response);
}

void GiphyDownloader::addRetryTask(const DownloadTaskData &task)
{
    QMutexLocker lock(&m_mutex);
    // Tasks with needRetry off are dropped here, so callers need not check the flag.
    if (task.needRetry)
        m_tasksRetry.enqueue(task);
    qDebug("Retry status: Network is not ok, add task to retry list, current retry task size is:%llu",
           static_cast<unsigned long long>(m_tasksRetry.size()));
}

void GiphyDownloader::performBackgroundNetworkCheck(bool available)
{
    // Tasks to restart are collected under the lock and started after it, because excuteTask()
    // locks the mutex itself. With three tasks waiting, all three move here in order and the queue
    // is left empty; one that fails again goes back to wait for the next report of a connection.
    QList<DownloadTaskData> again;
    {
        QMutexLocker lock(&m_mutex);
        if (available) {
            if (m_tasksRetry.isEmpty())
                return;
            qDebug("Retry status: retry task size=%d, GiphyDownloader::performBackgroundNetworkCheck retry download...",
                   int(m_tasksRetry.size()));
            while (!m_tasksRetry.isEmpty())
                again.append(m_tasksRetry.dequeue());
        } else {
            qDebug("Retry status: download task size=%d, tasksRetry task size=%d, "
                   "GiphyDownloader::performBackgroundNetworkCheck retry download...",
                   int(m_downloadTasks.size()), int(m_tasksRetry.size()));
            // The network is gone: running tasks that want a retry are copied to the queue, and
            // the list is emptied as a whole, so those without the flag are forgotten here.
            for (auto it = m_downloadTasks.cbegin(); it != m_downloadTasks.cend(); ++it) {
                if (it.value().needRetry)
                    m_tasksRetry.enqueue(it.value());
            }
            m_downloadTasks.clear();
        }
    }
    for (const DownloadTaskData &task : again)
        excuteTask(task);
}
