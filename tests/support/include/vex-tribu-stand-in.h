#pragma once

// A loopback stand-in of Tribu's OAuth and open API (target vex_tribu_stand_in):
//
// - GET "/oauth2/token?grant_type=authorization_code&code=C" and
//   "/oauth2/token?refresh_token=R&grant_type=refresh_token", both with
//   "Authorization: Basic base64(clientId():clientSecret())": {"access_token",
//   "refresh_token", "expires_in": 3600} for a code given to acceptCode (once)
//   or a refresh token it issued; else 401. setRefreshReply() answers every
//   refresh otherwise.
// - GET "/v2.1/tribus?filter=create_raze&access_token=T": {"result": {"tribus":
//   [...]}} with the communities of setCommunities() (three by default), each
//   {"tribu_key", "name", "cover": base + "/covers/<key>/cover.png"}; 401 for a token
//   it did not issue.
// - POST "/v2/tribu/raze/create?tribu_key=&description=&access_token=": 200
//   {"result_code": 1, "result_data": {"raze_id", "stream_key",
//   "publish_url_without_stream_key", "max_running_time_mins"}}, or the reply of
//   setCreateReply(); "/v2/tribu/raze/off?tribu_key=&raze_id=&access_token=":
//   200 {"result_code": 1}.
// - GET "/covers/<key>/cover.png": a PNG picture (the same file name for every community).
//
//     vex::test::TribuStandIn tribu;
//     ASSERT_TRUE(tribu.start());
//     ASSERT_TRUE(tribu.pointDeploymentAt(deploymentFile));
//     tribu.setPublishUrl(ingest.server_url());

#include "vex-stand-in-server.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <memory>

namespace vex::test {

class TribuStandIn
{
public:
    TribuStandIn();
    ~TribuStandIn();

    bool start(QString *error = nullptr);
    void stop();
    StandInServer &server() { return m_server; }
    QString baseUrl() const { return m_server.baseUrl(); }

    static QString clientId();
    static QString clientSecret();
    static QString streamKey(); // "tribu-live-key"
    static int razeId();        // 4242

    // Rewrites "hosts.tribuAuth", "hosts.tribuApi", "ids.tribuClientId" and
    // "keys.tribuClientSecret" of a deployment file.
    bool pointDeploymentAt(const QString &deploymentFile, QString *error = nullptr) const;

    void acceptCode(const QString &code);
    void acceptTokens(const QString &accessToken, const QString &refreshToken);
    void setRefreshReply(const Reply &reply);
    // Communities as {"tribu_key", "name"} objects; the cover is added.
    void setCommunities(const QJsonArray &communities);
    void setCreateReply(const Reply &reply);
    // The ingest address of created lives.
    void setPublishUrl(const QString &url);

    QList<RecordedRequest> requestsTo(const QByteArray &path) const;

    struct State;

private:
    StandInServer m_server;
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
