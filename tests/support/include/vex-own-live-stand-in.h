#pragma once

// A loopback stand-in of the product's own live service (on the stand-in HTTP server): the
// relayed and direct starts, the direct heartbeat, the single-channel stop, both end routes
// and the action log, below the API gateway's base. A relayed start answers the publish
// address it was given (an nginx ingest's "rtmp://127.0.0.1:P/live/KEY"), a direct start
// its channel's simulcast number; what arrived is kept for the test to read.
//
//     vex::test::OwnLiveServiceStandIn service;
//     ASSERT_TRUE(service.start());
//     service.setPublishUrl(ingest.server_url() + "/relaykey");
//     ... point the deployment's hosts.gateway at service.baseUrl() ...
//     ASSERT_TRUE(service.waitFor([&] { return service.heartbeats(1) >= 3; }, 31000));

#include "vex-stand-in-server.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace vex::test {

class OwnLiveServiceStandIn
{
public:
    OwnLiveServiceStandIn();
    ~OwnLiveServiceStandIn();

    bool start(QString *error = nullptr);
    // The start, heartbeat, stop and end routes also on another server (the
    // product services' stand-in), kept in this stand-in's records.
    void installRazeRoutes(StandInServer &server);
    void stop() { m_server.stop(); }
    StandInServer &server() { return m_server; }
    QString baseUrl() const { return m_server.baseUrl(); }

    // Every request below the gateway's base must be signed with the key (else 401).
    void requireSignature(const QString &key);
    // The "publishUrl" of relayed starts: relay address, stream server and key.
    void setPublishUrl(const QString &url);
    // The next start is answered so instead; queued in order, per route (a
    // start takes its route's answer first, else one of either route).
    enum class Route { Either, Relayed, Direct };
    void answerNextStart(const Reply &reply, Route route = Route::Either);
    // The next single-channel stop, or heartbeat, is answered so instead.
    void answerNextSimulcastStop(const Reply &reply);
    void answerNextHeartbeat(const Reply &reply);

    // The paths below the gateway.
    static QByteArray basePath();      // "/vexil_pc/vexil-api"
    static QByteArray actionLogPath(); // "/vexil_pc/vexil-log-api/log/action"

    struct Start
    {
        bool relayed = false;
        QJsonObject body;
        int videoSeq = 0; // 0: answered otherwise
    };
    struct End
    {
        bool relayed = false; // "/raze/N/end", else "/raze/direct/v2/N/end"
        int videoSeq = 0;
        QString reason;
    };
    QList<Start> starts() const;
    QList<End> ends() const;
    QList<QJsonObject> simulcastStops() const;
    QList<QJsonObject> actionRecords() const;
    int heartbeats(int videoSeq) const;
    int heartbeatCount() const;
    QList<RecordedRequest> requests() const { return m_server.requests(); }

    // Waits until the test holds, keeping the calling thread's events flowing.
    static bool waitFor(const std::function<bool()> &test, int timeoutMs);

    struct State;

private:
    StandInServer m_server;
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
