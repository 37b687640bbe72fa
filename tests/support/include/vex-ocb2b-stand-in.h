#pragma once

// A loopback stand-in of the cloud business platform behind the API gateway
// (target vex_ocb2b_stand_in), installed on the server that stands in for the
// gateway:
//
// - POST "/vexil_pc/vexil-auth-api/oauth/ocp/refresh?serviceId=" with
//   {"refreshToken"}: the refresh token it issued last gives new tokens
//   {"access_token", "refresh_token", "expires_in": 3600}; another gets 401.
// - Below "/vexil_pc/vexil-api/partner/ocp/service/{serviceId}", with
//   "X-vexil-access-token" equal to the access token it issued last (else 401):
//   GET "/channel/list" {"channels": [...]}, GET "/{channelId}/lives?status=
//   RESERVED" {"lives": [...]}, POST "/{channelId}/raze" a new live whose
//   "rtmpPath" is the ingest of setIngest and a key of its own, PUT and GET
//   "/raze/{razeId}" {"raze": {...}}.
//
//     vex::test::Ocb2bStandIn ocb2b(gateway);
//     ocb2b.setTokens("access-1", "refresh-1");

#include "vex-stand-in-server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace vex::test {

class Ocb2bStandIn
{
public:
    explicit Ocb2bStandIn(StandInServer &gateway);
    ~Ocb2bStandIn();
    Ocb2bStandIn(const Ocb2bStandIn &) = delete;
    Ocb2bStandIn &operator=(const Ocb2bStandIn &) = delete;

    static QByteArray refreshPath();
    static QByteArray servicePath(); // below the gateway, with the service id
    static QString serviceId();      // "ocp-service-7"
    static QString channelId();      // "ocp-channel-1"
    static QString channelName();

    // The tokens it takes, as if issued earlier.
    void setTokens(const QString &accessToken, const QString &refreshToken);
    QString accessToken() const;
    QString refreshToken() const;
    // The reserved lives it lists: now + the offsets (seconds), titled "Reserved <n>".
    void setReservedLives(const QList<qint64> &offsets);
    void setIngest(const QString &rtmpServer);
    // Requests of the method whose path starts with the prefix (a full path)
    // get this answer instead; cleared by clearAnswers().
    void answer(const QByteArray &method, const QByteArray &pathPrefix, const Reply &reply);
    void clearAnswers();

    QList<RecordedRequest> requests(const QByteArray &method = {}, const QByteArray &pathPrefix = {}) const;
    int livesCreated() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
