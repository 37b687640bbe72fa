#pragma once
// The YouTube Data API and Google token requests of the YouTube platform
// (static, no state). Each request carries the bearer token of the YouTube
// channel, refreshes it first when asked, and hands the raw reply to its
// callbacks on the main thread while its receiver lives; failures are
// logged under the request's log name. Inputs come from the YouTube
// platform's records (the selected broadcast and the one being saved).
#include "VEXYoutubeLiveinfoData.h"

#include <vex-http-request.h>

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QString>

#include <functional>

class VEXAPIYoutube : public QObject
{
    Q_OBJECT
public:
    // Whether the token is refreshed before the request.
    enum RefreshType { RefreshNever = 0, RefreshIfExpired = 1, RefreshAlways = 2 };

    using OkCallback = std::function<void(const QByteArray &body)>;
    using FailCallback = std::function<void(int statusCode, const QByteArray &body, QNetworkReply::NetworkError error)>;
    using Continuation = std::function<void()>;

    explicit VEXAPIYoutube(QObject *parent = nullptr) : QObject(parent) {}

    // ---- shared by every request
    static void configDefaultRequest(const vex::http::Request &request, const QObject *receiver, const OkCallback &ok,
                                     const FailCallback &fail, const QByteArray &logName, bool json);
    static void addCommonCookieAndUserKey(const vex::http::Request &request);
    // The address as a log line may show it: the "key" parameter's value hidden.
    static QString maskKey(const QString &url);
    // Runs the continuation once the token is fresh (at once when no refresh
    // is needed); without one, ok gets the token reply (or an empty body).
    static void refreshYoutubeTokenBeforeRequest(RefreshType refreshType, const Continuation &continuation,
                                                 const QObject *receiver, const OkCallback &ok,
                                                 const FailCallback &fail);
    static void showFailedLog(const QString &logName, const vex::http::Reply &reply);
    // The token form, every value form-encoded.
    static QByteArray tokenForm(const QString &refreshToken);

    // ---- broadcasts and streams
    static void requestRazeBroadcastsInsert(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                            RefreshType refreshType);
    static void requestRazeStreamsInsert(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                         RefreshType refreshType);
    static void requestRazeBroadcastsBindOrUnbind(const QObject *receiver, const VEXYoutubeLiveinfoData &record,
                                                  bool bind, const OkCallback &ok, const FailCallback &fail,
                                                  RefreshType refreshType);
    static void requestTestRaze(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                RefreshType refreshType);
    static void requestStopRaze(const QObject *receiver, const std::function<void()> &done);
    static void requestRazeBroadcastStatus(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                           RefreshType refreshType);
    static void requestVideoStatus(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                   RefreshType refreshType);
    static void requestDeleteStream(const QObject *receiver, const QString &streamId, const OkCallback &ok,
                                    const FailCallback &fail, RefreshType refreshType);
    static void setLatency(QJsonObject &object, VEXYoutubeLiveinfoData::Latency latency);
    static void getLatency(const QJsonObject &object, VEXYoutubeLiveinfoData::Latency &latency);
    static QString latencyText(VEXYoutubeLiveinfoData::Latency latency);

    // ---- lists, updates and the thumbnail
    static void requestRazeBroadcastsUpdate(const QObject *receiver, const VEXYoutubeStart &start, const OkCallback &ok,
                                            const FailCallback &fail, RefreshType refreshType);
    static void requestCategoryID(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                  RefreshType refreshType, const QString &videoId);
    static void requestCategoryList(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                    RefreshType refreshType);
    static void requestScheduleList(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                    RefreshType refreshType);
    static void requestCurrentSelectData(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                         RefreshType refreshType);
    static void requestRazeStream(const QList<QString> &streamIds, const QObject *receiver, const OkCallback &ok,
                                  const FailCallback &fail, RefreshType refreshType, const QString &part,
                                  const QByteArray &logName);
    static void requestUpdateVideoData(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                       RefreshType refreshType, const VEXYoutubeLiveinfoData &record);
    static void uploadImage(const QObject *receiver, const QString &imagePath,
                            const std::function<void(bool ok, const QString &url)> &done, const FailCallback &fail);
    static bool dealUploadImageSucceed(const QByteArray &reply, QString &url);

    // The bodies, built from the records as the requests send them.
    static QJsonObject broadcastInsertBody(const VEXYoutubeLiveinfoData &record, qint64 nowStamp);
    static QJsonObject streamInsertBody(const VEXYoutubeLiveinfoData &record,
                                        VEXYoutubeLiveinfoData::IngestionType ingestion);
    static QJsonObject broadcastUpdateBody(const VEXYoutubeLiveinfoData &record, const VEXYoutubeStart &start);
    static QJsonObject videoUpdateBody(const VEXYoutubeLiveinfoData &record);
};
