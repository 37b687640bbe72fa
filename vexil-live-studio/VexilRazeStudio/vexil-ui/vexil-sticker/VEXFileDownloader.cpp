/*
 * Fetches files over HTTP for tasks that carry their own callbacks, and answers a task from its
 * save folder when the file is already there. Get and Retry lead to excuteTask, which tries the
 * folder unless forced and then goes to DownloadFlow; that either starts a request or, without a
 * network, answers with a failure at once. The reply's handler takes the task out of
 * downloadTasks, parks a failed one that wants a retry in tasksRetry, and only then reports. Both
 * maps are keyed by the parsed address, so one address has at most one entry in each.
 */
#include "VEXFileDownloader.h"

#include "vexil-sticker-log.h"

#include <liblog.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-http-request.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

// Gives the key of both task maps, so lookups must go through here too: a key parsed in another
// way could miss its entry.
QUrl parsedUrl(const DownloadTaskData &task)
{
    return QUrl::fromEncoded(task.url.toLocal8Bit(), QUrl::TolerantMode);
}

// Looks at the path alone, so a query does not reach the file name: ".../a%20b.png?x=1" gives "a
// b.png". An address whose path ends in a slash gives an empty name.
QString lastSegment(const QUrl &url)
{
    return QFileInfo(url.path(QUrl::FullyDecoded)).fileName();
}

} // namespace

VEXFileDownloader &VEXFileDownloader::instance()
{
    static VEXFileDownloader downloader;
    return downloader;
}

VEXFileDownloader::VEXFileDownloader()
{
    qRegisterMetaType<DownloadTaskData>("DownloadTaskData");
    qRegisterMetaType<TaskResponData>("TaskResponData");
    // The monitor's callback can outlive this object, hence the guarded pointer instead of a plain
    // this.
    QPointer<VEXFileDownloader> self(this);
    vex_network_state_monitor([self](bool available) {
        if (vex_get_app_exiting() || !self)
            return;
        self->OnNetworkAccessChanged(available);
    });
}

VEXFileDownloader::~VEXFileDownloader()
{
    stopped = true;
    ClearTask();
}

// With fileName "cat" and an address ending in "x.png" the result is "cat.png". Only the part
// after the last dot counts as the suffix, and an address without one leaves a trailing dot,
// "cat.".
QString VEXFileDownloader::LocalFileName(const DownloadTaskData &task)
{
    const QUrl url = parsedUrl(task);
    if (task.fileName.isEmpty())
        return lastSegment(url);
    return task.fileName + QLatin1Char('.') + QFileInfo(lastSegment(url)).suffix();
}

int VEXFileDownloader::retryTaskCount() const
{
    QMutexLocker lock(&mutex);
    return int(tasksRetry.size());
}

bool VEXFileDownloader::isDownloading(const DownloadTaskData &task) const
{
    QMutexLocker lock(&mutex);
    return downloadTasks.contains(parsedUrl(task));
}

void VEXFileDownloader::MarkRunning()
{
    if (running)
        return;
    running = true;
    stopped = false;
}

// The callbacks can run before Get returns, namely when the file is in the folder or the network
// is down, so the caller must not hold a lock that they need.
void VEXFileDownloader::Get(const DownloadTaskData &task, bool forceDownload)
{
    MarkRunning();
    excuteTask(task, forceDownload);
}

void VEXFileDownloader::Start()
{
    MarkRunning();
}

void VEXFileDownloader::Stop()
{
    StopInner();
}

// Requests under way are not aborted. Their replies still arrive, but OnRequestTimeout and
// downloadFinished see the flag and return without a callback or signal. Parked tasks stay in
// tasksRetry.
void VEXFileDownloader::StopInner()
{
    stopped = true;
    ClearTask();
}

void VEXFileDownloader::ClearTask()
{
    QMutexLocker lock(&mutex);
    downloadTasks.clear();
}

void VEXFileDownloader::Park(const QUrl &url, const DownloadTaskData &task)
{
    QMutexLocker lock(&mutex);
    tasksRetry.insert(url, task);
}

// Runs the parked tasks that the filter accepts, or all of them when it is null. The filter is
// called with the mutex held, so it must not call methods such as isDownloading that lock it
// again.
void VEXFileDownloader::Retry(RetryFilter filter)
{
    QList<DownloadTaskData> taken;
    {
        QMutexLocker lock(&mutex);
        if (tasksRetry.isEmpty())
            return;
        qDebug("Retry status: retry task size=%d, VEXFileDownloader::Retry retry download...", int(tasksRetry.size()));
        for (auto it = tasksRetry.begin(); it != tasksRetry.end();) {
            if (!filter || filter(it.value())) {
                taken.append(it.value());
                it = tasksRetry.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The lock is released by now because excuteTask can reach DownloadFlow and StartRequest,
    // which take the same non-recursive mutex. If the network is still down, a task with needRetry
    // is parked again there.
    for (const DownloadTaskData &task : taken) {
        MarkRunning();
        excuteTask(task, false);
    }
}

bool VEXFileDownloader::IsDownloadFileExsit(const DownloadTaskData &task, QString &path) const
{
    // No separator is added, so saveDir has to end in one: "/t/" and "a.png" give "/t/a.png". The
    // additional slash that DownloadSuccess puts in names the same file.
    path = task.saveDir + LocalFileName(task);
    return QFileInfo(path).isFile();
}

void VEXFileDownloader::excuteTask(const DownloadTaskData &taskData, bool forceDownload)
{
    if (!forceDownload) {
        QString path;
        if (IsDownloadFileExsit(taskData, path) && UseCacheFile(taskData, path))
            return;
    }
    DownloadFlow(taskData);
}

// The task's own callback runs before the signal, so listeners of downloadResult hear of a result
// after its requester did.
void VEXFileDownloader::Finish(const TaskResponData &result, bool withResultCallback)
{
    if (withResultCallback && result.taskData.resultCallback)
        result.taskData.resultCallback(result);
    emit downloadResult(result);
}

bool VEXFileDownloader::UseCacheFile(const DownloadTaskData &task, const QString &path)
{
    TaskResponData result;
    result.resultCode = 0;
    result.taskData = task;
    result.filePath = path;
    if (task.dataCallback) {
        QFile file(path);
        // This check comes before either callback, so a false return means the task is still
        // unanswered and excuteTask can download it without reporting twice.
        if (!file.open(QIODevice::ReadOnly)) {
            VEX_LOG_WARN(MAIN_FILE_DOWNLOADER_MODULE, "Open file: %s failed, redownload it.",
                         qUtf8Printable(task.fileName));
            return false;
        }
        const QByteArray bytes = file.readAll();
        file.close();
        task.dataCallback(bytes, result);
    }
    Finish(result, true);
    return true;
}

void VEXFileDownloader::DownloadFlow(const DownloadTaskData &task)
{
    if (vex_get_network_state()) {
        StartRequest(task);
        return;
    }
    // The task is parked and also told of the failure below. Its callbacks can therefore run
    // twice, first with resultCode 1 and later with the result of the retry.
    if (task.needRetry) {
        QMutexLocker lock(&mutex);
        qDebug("Retry status: Network is not accessible, add task to retry list, current retry task size is:%llu",
               static_cast<unsigned long long>(tasksRetry.size()));
        tasksRetry.insert(parsedUrl(task), task);
    }
    TaskResponData result;
    result.resultCode = 1;
    result.errorMsg = QStringLiteral("Network is not accessible");
    result.serverUnreachable = true;
    result.taskData = task;
    if (task.dataCallback)
        task.dataCallback(QByteArray(), result);
    Finish(result, true);
}

void VEXFileDownloader::StartRequest(const DownloadTaskData &task)
{
    const QUrl url = parsedUrl(task);
    {
        // The entry is made before the request goes out, so that the reply finds it to remove and
        // a network loss can move it to the retry map.
        QMutexLocker lock(&mutex);
        downloadTasks.insert(url, task);
    }
    QPointer<VEXFileDownloader> self(this);
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Get)
                           .hmacUrl(url, QByteArray())
                           .forDownload(false)
                           .withLog(QString())
                           .workInMainThread()
                           .receiver(QCoreApplication::instance())
                           .allowAbort(true)
                           .progress([self, task, url](const vex::http::Reply &reply) {
                               if (!self)
                                   return;
                               TaskResponData result;
                               result.taskData = task;
                               // During progress filePath holds only the last segment of the
                               // address, not a path on disk.
                               result.filePath = lastSegment(url);
                               emit self->downloadProgress(result, reply.downloadedBytes(), reply.downloadTotalBytes());
                           })
                           .result([self, task, url](const vex::http::Reply &reply) {
                               if (!self)
                                   return;
                               {
                                   // The order matters: the entry goes first, then the task is
                                   // parked, then it is reported. A callback that asks
                                   // isDownloading or calls Retry thus sees the finished state,
                                   // and the inner block frees the mutex before any callback runs.
                                   QMutexLocker lock(&self->mutex);
                                   self->downloadTasks.remove(url);
                               }
                               if (task.needRetry && !reply.isOk())
                                   self->Park(url, task);
                               if (reply.isTimeout())
                                   self->OnRequestTimeout(task);
                               else
                                   self->downloadFinished(reply, task);
                           }));
}

void VEXFileDownloader::OnRequestTimeout(const DownloadTaskData &task)
{
    if (stopped)
        return;
    TaskResponData result;
    result.resultCode = 1;
    result.errorType = 0;
    result.serverUnreachable = true;
    result.taskData = task;
    Finish(result, true);
}

// Sorts a reply that did not time out into network error, redirect, other failure or success.
// Parking was already decided in StartRequest, so the failure branches only report. A 404 leaves
// serverUnreachable false, while a status of 0 sets it.
void VEXFileDownloader::downloadFinished(const vex::http::Reply &reply, const DownloadTaskData &responData)
{
    if (stopped)
        return;
    TaskResponData result;
    result.taskData = responData;
    // The address asked for names the download in the log, not the one the reply ended at.
    const QUrl asked = reply.request().url();
    const QByteArray url = (asked.isEmpty() ? reply.url() : asked).toEncoded();
    // Only a network error fails the download here; a redirect without one is told apart.
    if (reply.error() != QNetworkReply::NoError) {
        const QByteArray errors = reply.errors().toUtf8();
        VEX_LOG_ERROR(MAIN_FILE_DOWNLOADER_MODULE, "Download of %s failed: %s\n", url.constData(), errors.constData());
        result.errorMsg =
            QStringLiteral("Download of %1 failed: %2").arg(QString::fromUtf8(url), QString::fromUtf8(errors));
    } else if (isRedirect(reply.statusCode())) {
        VEX_LOG_ERROR(MAIN_FILE_DOWNLOADER_MODULE, "Request was redirected.url=%s", url.constData());
        result.errorMsg = QStringLiteral("Request was redirected.");
    } else if (!reply.isOk()) {
        // Nothing usable came (an aborted reply): no file is made of it.
        const QByteArray errors = reply.errors().toUtf8();
        VEX_LOG_ERROR(MAIN_FILE_DOWNLOADER_MODULE, "Download of %s failed: %s\n", url.constData(), errors.constData());
        result.errorMsg =
            QStringLiteral("Download of %1 failed: %2").arg(QString::fromUtf8(url), QString::fromUtf8(errors));
    } else {
        DownloadSuccess(result, reply);
        return;
    }
    result.resultCode = 1;
    // No status at all: the server never answered.
    result.serverUnreachable = reply.statusCode() <= 0;
    Finish(result, true);
}

void VEXFileDownloader::DownloadSuccess(TaskResponData &result, const vex::http::Reply &reply)
{
    // The name comes from the address asked for, not the one the reply ended at.
    DownloadTaskData named = result.taskData;
    const QUrl asked = reply.request().url();
    if (!asked.isEmpty())
        named.url = QString::fromUtf8(asked.toEncoded());
    const QString name = LocalFileName(named);
    const QByteArray body = reply.data();
    // A missing or unreadable length header skips both size checks. With 1000 bytes announced, 900
    // received are logged and fail, while 3000 received are logged and kept.
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    bool lengthKnown = false;
    const qulonglong expected = length.toULongLong(&lengthKnown);
    if (length.isValid() && lengthKnown && expected != qulonglong(body.size()))
        VEX_LOG_WARN(MAIN_FILE_DOWNLOADER_MODULE,
                     "[FILE-DOWNLOAD]%s download finished. Contentlength: %llu, received size: %d",
                     qUtf8Printable(name), static_cast<unsigned long long>(expected), int(body.size()));
    // A cut body is no file: it fails and comes again when asked for. (A longer one is
    // a body the client unpacked.)
    if (length.isValid() && lengthKnown && expected > qulonglong(body.size())) {
        result.resultCode = 1;
        result.errorMsg = QStringLiteral("Download of %1 was incomplete").arg(name);
        // StartRequest parks only replies that are not ok, and this one was ok, so a cut body has
        // to be parked here.
        if (result.taskData.needRetry)
            Park(parsedUrl(result.taskData), result.taskData);
        Finish(result, true);
        return;
    }
    result.data = body;
    // The body is handed over in memory and nothing is written to disk, so a later Get finds no
    // file from this download.
    if (result.taskData.dataCallback) {
        result.taskData.dataCallback(body, result);
        emit downloadResult(result);
        return;
    }
    const QString folder = result.taskData.saveDir;
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    // A short write counts as a failure just like a failed open. Such a failure is reported but
    // not parked, so the task does not run again by itself.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(body) == body.size()) {
        file.close();
        result.filePath = path;
    } else {
        VEX_LOG_WARN(MAIN_FILE_DOWNLOADER_MODULE, "Could not open %s for writing: %s\n", qUtf8Printable(name),
                     qUtf8Printable(file.errorString()));
        VEX_LOG_ERROR(MAIN_FILE_DOWNLOADER_MODULE, "Save file to disk failed.File name=%s", qUtf8Printable(name));
        result.errorMsg = QStringLiteral("Save file to disk failed");
        result.resultCode = 1;
    }
    Finish(result, true);
}

// On return of the network every parked task runs again; on loss the running ones that want a
// retry are parked in advance, before their replies fail. A failing reply then parks the same key
// once more, which still leaves one entry.
void VEXFileDownloader::OnNetworkAccessChanged(bool accessible)
{
    if (accessible) {
        QList<DownloadTaskData> taken;
        {
            QMutexLocker lock(&mutex);
            if (tasksRetry.isEmpty())
                return;
            qDebug("Retry status: retry task size=%d, VEXFileDownloader::OnNetworkAccessChanged retry download...",
                   int(tasksRetry.size()));
            // The tasks are copied out and the map is emptied under the lock, so a task that fails
            // again during the loop below can be parked anew without being wiped.
            taken = tasksRetry.values();
            tasksRetry.clear();
        }
        for (const DownloadTaskData &task : taken)
            excuteTask(task, false);
        return;
    }
    QMutexLocker lock(&mutex);
    qDebug("Retry status: download task size=%d, tasksRetry task size=%d, VEXFileDownloader::OnNetworkAccessChanged "
           "retry download...",
           int(downloadTasks.size()), int(tasksRetry.size()));
    for (auto it = downloadTasks.cbegin(); it != downloadTasks.cend(); ++it)
        if (it.value().needRetry)
            tasksRetry.insert(it.key(), it.value());
    downloadTasks.clear();
}
