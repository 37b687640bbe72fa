#pragma once

// A loopback stand-in of the Tavik service behind the API gateway's partner
// paths (target vex_tavik_stand_in), installed on the server that stands in
// for the gateway. Below "/vexil_pc/vexil-api/partner/orbin/service/tavik":
//
// - GET "/channel/list": {"channels": [...]}: two enabled channels and one
//   with "channelEnabled" false (or the list of setChannels).
// - GET "/channel/{id}": {"channel": {...}}, the channel's defaults.
// - GET "/raze/{id}": {"raze": {...}} for a live it created or was given,
//   else {"raze": {}, "channel": {...}} for a channel id.
// - PUT "/raze/{id}": changes the live's title, category and extra fields.
// - GET "/search/categories?keyword=": the categories whose name holds it.
// - POST "/{channelId}/raze": a new live whose "rtmpPath" is the ingest given
//   to setIngest followed by "/" and a key of its own.
// - POST and DELETE "/raze/{id}/thumbnail": the upload answers
//   {"thumbnailUrl"} (an address on the server), the delete {}.
//
// Every request must carry "X-vexil-access-token" equal to accessToken(),
// else 401 with the gateway's error body; a route's answer can be replaced.
//
//     vex::test::TavikStandIn tavik(gateway);
//     tavik.setIngest(ingest.server_url());

#include "vex-stand-in-server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace vex::test {

class TavikStandIn
{
public:
    explicit TavikStandIn(StandInServer &gateway);
    ~TavikStandIn();
    TavikStandIn(const TavikStandIn &) = delete;
    TavikStandIn &operator=(const TavikStandIn &) = delete;

    static QByteArray basePath();
    // The channel's access token the routes take (the channel record's "cookie").
    static QString accessToken();
    // The enabled channels of the default list, in order.
    static QString firstChannelId();  // "tk-channel-1"
    static QString secondChannelId(); // "tk-channel-2"
    static QString firstChannelName();
    static QString categoryName(); // the first channel's default category

    // The stream server of the lives it creates (an RTMP ingest's URL).
    void setIngest(const QString &rtmpServer);
    void setChannels(const QJsonArray &channels);
    // Another access token, so that every request is refused with 401.
    void setAccessToken(const QString &token);
    // Every request of the method whose path (after basePath()) starts with
    // the prefix gets this answer instead; an empty prefix clears them.
    void answer(const QByteArray &method, const QByteArray &pathPrefix, const Reply &reply);
    void clearAnswers();

    // The requests below basePath() that arrived, in order, with the method
    // and path prefix (after basePath()) given; empty: all.
    QList<RecordedRequest> requests(const QByteArray &method = {}, const QByteArray &pathPrefix = {}) const;
    // The lives it created, by id.
    QJsonObject live(const QString &razeId) const;
    int livesCreated() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
