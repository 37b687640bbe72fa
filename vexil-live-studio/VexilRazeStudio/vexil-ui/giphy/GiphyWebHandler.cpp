/*
 * Fetches pages of stickers over HTTP, one request at a time, and turns the JSON answers into
 * records for the view. Get() passes a request to the handler's own thread, where GiphyFetch()
 * queues it and StartNextRequest() sends it. The reply is copied and passed back to that thread,
 * which emits a result or an error and, unless it timed out, starts the next request. An empty URL
 * in currentTask means that nothing is running; Get() reads that field from other threads, so it
 * is guarded by the mutex, while the queue needs no lock.
 */
#include "GiphyWebHandler.h"

#include "giphy-log.h"

#include <liblog.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-http-log.h>
#include <vex-http-request.h>

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Ten seconds per request; running out of it leads to RequestTimedOut().
constexpr int kRequestTimeoutMs = 10000;

// Reads a size that the service sends as a string: "200" gives 200. A missing value, a text that
// is no number, or a plain JSON number gives 0, because toString() returns an empty string for
// anything but a JSON string.
int sizeValue(const QJsonValue &value)
{
    bool ok = false;
    const int number = value.toString().toInt(&ok, 10);
    return ok ? number : 0;
}

// Request URLs carry the API key: they reach the log only masked.
QByteArray logged(const QUrl &url)
{
    return vex::http::maskSecrets(QString::fromUtf8(url.toEncoded())).toUtf8();
}

} // namespace

GiphyWebHandler::GiphyWebHandler()
{
    // Needed for the signals to carry these types across threads.
    qRegisterMetaType<RequestTaskData>("RequestTaskData");
    qRegisterMetaType<ResponData>("ResponData");
    qRegisterMetaType<RequestErrorInfo>("RequestErrorInfo");
}

QString GiphyWebHandler::RequestUrl(const QString &endpoint, int limit, int offset, const QString &language,
                                    const QString &keyword)
{
    // Values are percent-encoded one by one, so a keyword "a&b" becomes "q=a%26b" instead of
    // starting a new parameter.
    auto item = [](const QString &key, const QString &value) {
        return key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    QStringList query{item(QStringLiteral("api_key"), vex_deployment_value(QStringLiteral("keys.giphyApiKey"))),
                      item(QStringLiteral("limit"), QString::number(limit)),
                      item(QStringLiteral("rating"), QStringLiteral("G")),
                      item(QStringLiteral("offset"), QString::number(offset)), item(QStringLiteral("lang"), language)};
    // For any other endpoint the keyword is ignored. A search for "cat" with limit 25, offset 50
    // and language "en" ends in "limit=25&rating=G&offset=50&lang=en&q=cat".
    if (endpoint == QLatin1String("search"))
        query.append(item(QStringLiteral("q"), keyword));
    return vex_deployment_value(QStringLiteral("hosts.giphyApi")) + QStringLiteral("/v1/stickers/") + endpoint +
           QLatin1Char('?') + query.join(QLatin1Char('&'));
}

void GiphyWebHandler::Get(const RequestTaskData &task)
{
    {
        QMutexLocker lock(&mutex);
        // Compares with the running request only; repeats among the waiting ones are handled in
        // GiphyFetch(). While idle the current URL is empty, so a task with an empty URL is
        // dropped here as well.
        if (task.url == currentTask.url)
            return;
    }
    vex::QObjectPtr<GiphyWebHandler> self(this);
    vex_async_call(self, [self, task] { self.get()->GiphyFetch(task); });
}

void GiphyWebHandler::DiscardTask()
{
    // The clearing is itself a queued call on the handler's thread, so the queue is not touched
    // from the caller's. A request already sent goes on and still reports its outcome.
    vex::QObjectPtr<GiphyWebHandler> self(this);
    vex_async_call(self, [self] { self.get()->ClearTask(); });
}

void GiphyWebHandler::GiphyFetch(const RequestTaskData &task)
{
    // The start runs after the calls already queued here, so an equal request queued behind this
    // one still finds it waiting first and is dropped.
    if (requestQueue.isEmpty()) {
        // Only the step from empty to non-empty schedules a start. With A, A and B queued in a
        // row, the first A schedules it, the second is dropped, B waits behind, and the start then
        // sends A. If a request is running when the start comes, it does nothing, and the end of
        // that request picks up the queue.
        vex::QObjectPtr<GiphyWebHandler> self(this);
        vex_async_call(self, [self] { self.get()->StartIfIdle(); });
    }
    const QUrl url = QUrl::fromEncoded(task.url.toUtf8(), QUrl::TolerantMode);
    // A request equal to the first waiting one is dropped; one further back is queued again.
    if (!requestQueue.isEmpty() && requestQueue.first().first == url)
        return;
    requestQueue.append({url, task});
}

void GiphyWebHandler::StartIfIdle()
{
    // The flag is read under the lock but acted on after it, since StartNextRequest() takes the
    // same mutex.
    bool idle = false;
    {
        QMutexLocker lock(&mutex);
        idle = currentTask.url.isEmpty();
    }
    // One request at a time: the next starts when the current one has ended.
    if (idle)
        StartNextRequest();
}

void GiphyWebHandler::ClearTask()
{
    requestQueue.clear();
}

void GiphyWebHandler::StartNextRequest()
{
    if (requestQueue.isEmpty()) {
        QMutexLocker lock(&mutex);
        // Marks the handler as idle, which lets a later Get() start again and accept the URL that
        // ran last.
        currentTask = RequestTaskData();
        return;
    }
    const QPair<QUrl, RequestTaskData> next = requestQueue.takeFirst();
    {
        QMutexLocker lock(&mutex);
        currentUrl = next.first;
        currentTask = next.second;
    }
    // Emitted with the mutex released, so a directly connected slot may call Get() without a
    // deadlock.
    emit LoadingVisible(next.second, true);
    vex::QObjectPtr<GiphyWebHandler> self(this);
    // The callback keeps its own copy of the task, because currentTask may have changed by the
    // time the answer is handled.
    const RequestTaskData task = next.second;
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Get)
                           .timeout(kRequestTimeoutMs)
                           .hmacUrl(next.first, QByteArray())
                           .receiver(QCoreApplication::instance())
                           .result([self, task](const vex::http::Reply &reply) {
                               if (vex_get_app_exiting())
                                   return;
                               // The needed fields are copied by value, as the reply is only a
                               // reference here and the handling happens later on another thread.
                               Answer answer;
                               answer.timeout = reply.isTimeout();
                               answer.error = int(reply.error());
                               answer.errors = reply.errors();
                               answer.status = reply.statusCode();
                               answer.url = reply.url();
                               answer.body = reply.data();
                               // The answer is handled on the handler's own thread.
                               vex_async_call(self, [self, task, answer] {
                                   if (answer.timeout)
                                       self.get()->RequestTimedOut(task);
                                   else
                                       self.get()->RequestFinished(task, answer);
                               });
                           }));
}

// Ends the request and, unlike RequestFinished(), drops everything still waiting instead of
// starting the next one. No signal is sent for the dropped requests; the next Get() finds an empty
// queue and an idle handler and starts afresh.
void GiphyWebHandler::RequestTimedOut(const RequestTaskData &task)
{
    emit LoadingVisible(task, false);
    VEX_LOG_ERROR(MAIN_GIPHY_STICKER_MODULE, "http request time out! url = %s",
                  logged(QUrl::fromEncoded(task.url.toUtf8())).constData());
    RequestErrorInfo error;
    error.errorType = 0;
    error.networkError = 0;
    error.errorMsg = QStringLiteral("Request time out.");
    emit FetchError(task, error);
    requestQueue.clear();
    QMutexLocker lock(&mutex);
    // Clearing the URL alone is enough to count as idle, as StartIfIdle() and Get() look at
    // nothing else.
    currentTask.url.clear();
}

void GiphyWebHandler::RequestFinished(const RequestTaskData &task, const Answer &reply)
{
    // Comes first, so the loading sign is taken away whichever branch follows.
    emit LoadingVisible(task, false);
    RequestErrorInfo error;
    error.errorType = 1;
    error.networkError = reply.error;
    // The order matters: a body is parsed only when there was neither a network error nor a
    // redirect. The error texts are masked, as they can contain the request URL.
    if (reply.error != QNetworkReply::NoError) {
        const QByteArray errors = vex::http::maskSecrets(reply.errors).toUtf8();
        VEX_LOG_ERROR(MAIN_GIPHY_STICKER_MODULE, "http response failed! url = %s, error info = %s\n",
                      logged(reply.url).constData(), errors.constData());
        error.errorMsg = vex::http::maskSecrets(reply.errors);
        emit FetchError(task, error);
    } else if (isHttpRedirect(reply.status)) {
        VEX_LOG_ERROR(MAIN_GIPHY_STICKER_MODULE, "Request was redirected.\n");
        error.errorMsg = QStringLiteral("Request was redirected.");
        emit FetchError(task, error);
    } else {
        // Keyword, URL and list area are copied from the request, so the view can tell which page
        // and which list the stickers are for.
        ResponData answer;
        answer.keyword = task.keyword;
        answer.url = task.url;
        answer.listArea = task.listArea;
        if (!DealResponData(reply.body, answer)) {
            VEX_LOG_ERROR(MAIN_GIPHY_STICKER_MODULE, "parse sticker list json data error.");
            error.errorMsg = QStringLiteral("parse sticker list json data error.");
            emit FetchError(task, error);
        } else {
            // An answer whose "meta"."status" is not 200 comes as a result with that status and no stickers.
            emit FetchResult(answer);
        }
    }
    // Reached from each branch above, so a failed request does not hold up the ones behind it.
    StartNextRequest();
}

bool GiphyWebHandler::isHttpRedirect(int status)
{
    // Other 3xx codes, such as 304, are not counted and go on to the parser.
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

void GiphyWebHandler::GetImageInfo(const QJsonObject &images, GiphyData &data)
{
    // Takes the first of three renditions that is present and not empty. If all are missing, the
    // URL is empty and the size is 0 x 0, not the record's default of -1 x -1.
    QJsonObject preview = images.value(QStringLiteral("fixed_width_downsampled")).toObject();
    if (preview.isEmpty())
        preview = images.value(QStringLiteral("preview_gif")).toObject();
    if (preview.isEmpty())
        preview = images.value(QStringLiteral("fixed_width_still")).toObject();
    data.previewUrl = preview.value(QStringLiteral("url")).toString();
    data.previewSize =
        QSize(sizeValue(preview.value(QStringLiteral("width"))), sizeValue(preview.value(QStringLiteral("height"))));
    const QJsonObject original = images.value(QStringLiteral("original")).toObject();
    data.originalUrl = original.value(QStringLiteral("url")).toString();
    qDebug() << "obj_original: " << original;
    data.originalSize =
        QSize(sizeValue(original.value(QStringLiteral("width"))), sizeValue(original.value(QStringLiteral("height"))));
}

// Fills a record that the caller provides fresh: stickers are appended, not replaced.
bool GiphyWebHandler::DealResponData(const QByteArray &body, ResponData &out)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return false;
    // A document whose top level is an array gives an empty object here and so fails the test for
    // "meta".
    const QJsonObject root = document.object();
    if (!root.contains(QStringLiteral("meta")))
        return false;
    const QJsonObject meta = root.value(QStringLiteral("meta")).toObject();
    if (!meta.contains(QStringLiteral("status")))
        return false;
    // A status that is not a JSON number reads as 0, so it takes the path of a status other than
    // 200: true is returned, with no stickers.
    out.status = meta.value(QStringLiteral("status")).toInt();
    out.msg = meta.value(QStringLiteral("msg")).toString();
    out.responseId = meta.value(QStringLiteral("response_id")).toString();
    if (out.status != 200)
        return true;
    // Optional: without it the counts and the offset keep their defaults of 0.
    if (root.contains(QStringLiteral("pagination"))) {
        const QJsonObject pagination = root.value(QStringLiteral("pagination")).toObject();
        out.totalCount = pagination.value(QStringLiteral("total_count")).toInt();
        out.count = pagination.value(QStringLiteral("count")).toInt();
        out.offset = pagination.value(QStringLiteral("offset")).toInt();
    }
    const QJsonValue data = root.value(QStringLiteral("data"));
    // Anything but an array leaves the list empty and still counts as success. Elements are not
    // checked, so one without an id or images still adds a record with empty fields.
    if (data.isArray()) {
        for (const QJsonValue &element : data.toArray()) {
            const QJsonObject sticker = element.toObject();
            GiphyData record;
            record.id = sticker.value(QStringLiteral("id")).toString();
            record.type = sticker.value(QStringLiteral("type")).toString();
            record.title = sticker.value(QStringLiteral("title")).toString();
            record.rating = sticker.value(QStringLiteral("rating")).toString();
            GetImageInfo(sticker.value(QStringLiteral("images")).toObject(), record);
            out.stickers.append(record);
        }
    }
    return true;
}
