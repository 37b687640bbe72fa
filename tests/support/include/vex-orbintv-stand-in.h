#pragma once

// A loopback stand-in of Orbin TV (target vex_orbintv_stand_in), installed on
// a server whose address the deployment gives to the account service, the
// Orbin TV open API and the API gateway alike (as the product services'
// stand-in does for every host):
//
// Account service
// - GET "/oauth2.0/authorize?client_id=&response_type=code&redirect_url=R":
//   a script page "location.replace('<base>/oauth2.0/confirm?next=R')"; the
//   confirm page redirects with "location.replace('R?code=C&state=orbintv')".
//   Both need the login cookie "OID_AUT" (cookie()), else a page without a
//   redirect; client_id must be clientId().
// - GET "/oauth2.0/token?code=C&grant_type=authorization_code&client_id=&
//   client_secret=": {"access_token", "refresh_token", "token_type",
//   "expires_in": "3600"} once per code it issued, else 401.
// - GET "/getProfile.orb?svc=orbin_tv": {"nick_name", "image_url"} (needs a "Referer").
// Open API, below "/api/open/raze/infra/broadcaster"
// - GET "/channels/auth": {"meta": [{"channelId", "channelName",
//   "channelEmblem"}, ...]}: two channels (or setChannels()).
// - GET "/lives/{id}/commentOptions": the live's chat identifiers.
// - POST "/channels/{id}/uploadImage" (multipart "imageFile"): {"imageUrl"}.
// Gateway, below "/vexil_pc/orblive"
// - GET "/channels/{id}/lives?fromDate=&toDate=": {"meta": setLives()}.
// - GET "/channels/{id}": {"streamKey": "otv-key-{id}", "serverUrl": the
//   ingest of setIngest(), "publishing"} (publishing from setPublishing()).
// - POST "/channels/{id}/quickstart": a new live {"razeCommentOptions",
//   "oliveModel": {"id", "link": {"pcRazeUrl", "mobileRazeUrl"}}}.
// - POST "/lives/{id}/open", "/lives/{id}/close", "/lives/{id}/modify";
//   GET "/lives/{id}/status" ("ONAIR", or "CLOSED" after setClosed()).
// - GET "/orbintv-images/<name>": a PNG picture.
// Every open API and gateway request needs the login cookie, else 401 (which
// the error table reads as an expired login). answer() replaces a route.
//
//     vex::test::OrbinTvStandIn orbin(server);
//     orbin.setIngest(ingest.server_url());
//     ASSERT_TRUE(orbin.pointDeploymentAt(deploymentFile));

#include "vex-stand-in-server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace vex::test {

class OrbinTvStandIn
{
public:
    explicit OrbinTvStandIn(StandInServer &server);
    ~OrbinTvStandIn();
    OrbinTvStandIn(const OrbinTvStandIn &) = delete;
    OrbinTvStandIn &operator=(const OrbinTvStandIn &) = delete;

    static QString clientId();
    static QString clientSecret();
    // The login cookies of a signed-in channel record ("cookie"), one per line.
    static QString cookie();
    static QString firstChannelId();  // "otv-ch-1"
    static QString secondChannelId(); // "otv-ch-2"
    static QString firstChannelName();
    static QString nickName();
    static QString streamKey(const QString &channelId);

    // Writes clientId() and clientSecret() into a deployment file.
    bool pointDeploymentAt(const QString &deploymentFile, QString *error = nullptr) const;

    void setIngest(const QString &rtmpServer);
    void setChannels(const QJsonArray &channels);
    // Scheduled lives: objects with "oliveId", "title", "startDate" (ms), ...
    void setLives(const QJsonArray &lives);
    // The stream-information replies' "publishing", in turn; the last repeats.
    void setPublishing(const QList<bool> &states);
    void setClosed(bool closed);
    // Every request of the method whose path starts with the prefix gets this
    // answer instead; clearAnswers() drops them.
    void answer(const QByteArray &method, const QByteArray &pathPrefix, const Reply &reply);
    void clearAnswers();

    // Requests of the method (empty: any) whose path starts with the prefix.
    QList<RecordedRequest> requests(const QByteArray &method = {}, const QByteArray &pathPrefix = {}) const;
    // The bodies of the quick starts, in order.
    QList<QJsonObject> quickStarts() const;
    int livesCreated() const;
    // How many stream-information requests arrived.
    int streamInfoRequests() const;

    struct State;

private:
    StandInServer &m_server;
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
