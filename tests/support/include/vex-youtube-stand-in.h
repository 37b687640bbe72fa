#pragma once

// A loopback stand-in of the YouTube Data API and the Google token endpoint
// (target vex_youtube_stand_in), for the YouTube platform's requests:
//
// - POST "/token" (form): "refresh_token=<issued>&grant_type=refresh_token"
//   answers a new access token with "expires_in" 3599; an unknown refresh
//   token 400 {"error":"invalid_grant"}; setTokenReply replaces the answer.
// - "/youtube/v3/razeBroadcasts": POST creates a broadcast ("bc-new-N"), PUT
//   updates one (its latency as asked, unless setLatencyTaken), GET lists the
//   upcoming ones ("broadcastStatus=upcoming") or the broadcasts of "id";
//   "/bind" binds a stream, "/transition" moves the life cycle.
// - "/youtube/v3/razeStreams": POST creates a stream whose ingestion address is
//   setIngestUrl's, GET answers streams by "id" with their stream and health
//   status, DELETE removes one; an "hls" stream's address is setHlsIngestUrl's.
// - "/youtube/v3/videos" (GET by id, PUT), "/youtube/v3/videoCategories", and
//   "/upload/youtube/v3/thumbnails/set" with "/thumbs/<id>.jpg".
// Every Data API request must carry "Authorization: Bearer <a token it
// issued>", else 401 with the reason "authError".
//
//     vex::test::YoutubeStandIn youtube;
//     ASSERT_TRUE(youtube.start());
//     youtube.setIngestUrl(ingest.server_url());
//     youtube.acceptTokens("access", "refresh/with+chars");

#include "vex-stand-in-server.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace vex::test {

class YoutubeStandIn
{
public:
    YoutubeStandIn();
    ~YoutubeStandIn();

    bool start(QString *error = nullptr);
    void stop() { m_server.stop(); }
    StandInServer &server() { return m_server; }
    QString baseUrl() const { return m_server.baseUrl(); }

    // Tokens the endpoints take, as if issued earlier.
    void acceptTokens(const QString &accessToken, const QString &refreshToken);
    // Every token request is answered so.
    void setTokenReply(const Reply &reply);
    // The RTMP address new streams are given (their key is "yt-key-N").
    void setIngestUrl(const QString &url);
    // The HLS upload address of "hls" streams, given to each as YouTube does:
    // "<uploadUrl>?cid=<key>&copy=0&file=".
    void setHlsIngestUrl(const QString &uploadUrl);

    // An upcoming broadcast with a bound stream (empty: none), starting
    // startOffsetSeconds from now.
    void addUpcoming(const QString &id, const QString &title, const QString &streamId, qint64 startOffsetSeconds,
                     const QString &privacy = QStringLiteral("public"), bool isDefault = false);
    // A stream with its status ("inactive", "ready", "active"), ingestion type and health.
    void addStream(const QString &id, const QString &streamStatus,
                   const QString &ingestionType = QStringLiteral("rtmp"),
                   const QString &health = QStringLiteral("good"));
    void setStreamStatus(const QString &id, const QString &streamStatus, const QString &health = QString());
    void setLifeCycle(const QString &broadcastId, const QString &status);
    // A broadcast update answers this latency instead of the one asked for.
    void setLatencyTaken(const QString &latency);
    // The next request of the method and path (below "/youtube/v3") is answered so.
    void answerNext(const QByteArray &method, const QByteArray &path, const Reply &reply);

    QString lifeCycle(const QString &broadcastId) const;
    // The API requests that arrived, in order: "METHOD /path".
    QStringList calls() const;
    QList<RecordedRequest> requestsTo(const QByteArray &method, const QByteArray &path) const;
    QString accessToken() const; // the newest one issued
    QString streamKeyOf(const QString &streamId) const;

    struct State;

private:
    StandInServer m_server;
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
