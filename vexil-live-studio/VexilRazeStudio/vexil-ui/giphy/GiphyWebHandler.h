#pragma once
// Pages of Giphy stickers for the GIF sticker view. The handler lives on a worker
// thread of its view and sends its queued requests one at a time; replies are
// handled on that same thread, so the queue and the current request are only
// touched there (the mutex guards the current request against Get's check).
#include "GiphyData.h"

#include <vex-http-reply.h>

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QUrl>

class ScrollAreaWithNoDataTip;

struct RequestTaskData
{
    QString keyword;
    QString url;
    ScrollAreaWithNoDataTip *listArea = nullptr;
};
Q_DECLARE_METATYPE(RequestTaskData)

struct ResponData
{
    QString keyword;
    QString url;
    ScrollAreaWithNoDataTip *listArea = nullptr;
    QList<GiphyData> stickers;
    qint32 status = 0;
    QString msg;
    QString responseId;
    qint32 totalCount = 0;
    qint32 count = 0;
    qint32 offset = 0;
};
Q_DECLARE_METATYPE(ResponData)

struct RequestErrorInfo
{
    qint32 errorType = 1; // 0 a time-out, 1 any other failure
    qint32 networkError = 0;
    QString errorMsg;
};
Q_DECLARE_METATYPE(RequestErrorInfo)

class GiphyWebHandler : public QObject
{
    Q_OBJECT
public:
    GiphyWebHandler();

    // Any thread: queues the request unless it is the one in flight.
    void Get(const RequestTaskData &task);
    // Any thread: forgets the requests not yet sent.
    void DiscardTask();

    // False when the body is not JSON or lacks "meta"."status".
    static bool DealResponData(const QByteArray &body, ResponData &out);
    static void GetImageInfo(const QJsonObject &images, GiphyData &data);
    static bool isHttpRedirect(int status);
    // The request URL of a page: the API base, "/v1/stickers/", the endpoint and the query
    // (the keyword percent-encoded as a query value).
    static QString RequestUrl(const QString &endpoint, int limit, int offset, const QString &language,
                              const QString &keyword = {});

signals:
    void FetchResult(const ResponData &data);
    void FetchError(const RequestTaskData &task, const RequestErrorInfo &error);
    void LoadingVisible(const RequestTaskData &task, bool visible);

private:
    void GiphyFetch(const RequestTaskData &task);
    void ClearTask();
    void StartNextRequest();
    // The scheduled start of a request that came to an empty queue.
    void StartIfIdle();
    // What a reply said, copied on the thread that delivered it.
    struct Answer
    {
        bool timeout = false;
        int error = 0;
        QString errors;
        int status = 0;
        QUrl url;
        QByteArray body;
    };
    // The answer belongs to the request it was sent for, whatever was queued since.
    void RequestFinished(const RequestTaskData &task, const Answer &reply);
    void RequestTimedOut(const RequestTaskData &task);

    QList<QPair<QUrl, RequestTaskData>> requestQueue;
    QUrl currentUrl;
    RequestTaskData currentTask;
    mutable QMutex mutex;
};
