#pragma once

// A loopback stand-in of Facebook (target vex_facebook_stand_in): the Graph API
// under "/v18.0/" and the web host's authorisation dialog, answering from the
// fixture files in tests/support/fixtures/facebook.
//
// - GET "oauth/access_token" (client_id, client_secret, grant_type
//   "fb_exchange_token", fb_exchange_token): the long-lived token for a user
//   token it knows; anything else gets a Graph error with code 190.
// - GET "me" (name, picture), "me/permissions", "me/groups", "me/accounts" (the
//   pages with their page tokens), "search?type=game&q=": with a token it
//   issued, else code 190. "me/permissions" grants everything but the names
//   given to declinePermission.
// - POST "<target>/raze_videos" creates a live video whose secure_stream_url is
//   the ingest address given to setIngest plus a key of its own; GET "<id>"
//   answers the fields asked (title, description, privacy, name, picture);
//   POST "<id>" updates it, or with end_raze_video=true ends it.
// - failNext(path, reply) answers the next request of that path (after
//   "/v18.0/") with the reply instead.
// - Web host: GET "/v18.0/dialog/oauth" shows a page that, after
//   setGrantOnRerequest(true), moves on to the redirect address with
//   "granted_scopes" set to the scope asked; GET "/connect/login_success.html"
//   is that redirect page.
// - GET "/avatars/<name>.png": the pictures the replies name.
//
//     vex::test::FacebookStandIn facebook;
//     ASSERT_TRUE(facebook.start());
//     ASSERT_TRUE(facebook.pointDeploymentAt(services.deploymentFile()));
//     facebook.setIngest(ingest.server_url());

#include "vex-stand-in-server.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace vex::test {

class FacebookStandIn
{
public:
    FacebookStandIn();
    ~FacebookStandIn();

    bool start(QString *error = nullptr);
    void stop();
    StandInServer &server() { return m_server; }
    QString baseUrl() const { return m_server.baseUrl(); }

    static QString appId();
    static QString appSecret();
    static QString userToken();     // the token a Facebook sign-in left in the channel record
    static QString longUserToken(); // what the exchange answers for it
    static QString userName();      // "Vexil Facebook"
    static QString userId();        // "10158000000000001"
    static QString pageId();        // the first page of me/accounts
    static QString pageToken();     // its page token

    // Rewrites "facebookGraph", "facebookWeb" and "facebookDevelopers" of a
    // deployment file to this server and sets the app id and secret above.
    bool pointDeploymentAt(const QString &deploymentFile, QString *error = nullptr) const;

    // Where the created live videos stream to, e.g. "rtmp://127.0.0.1:1935/live".
    void setIngest(const QString &serverUrl);
    void declinePermission(const QString &name);
    void setGrantOnRerequest(bool grant);
    // The privacy value Facebook reports for the live videos ("EVERYONE" ...);
    // empty: the one the video was created with.
    void setReportedPrivacy(const QString &value);
    // The game search answers after this many milliseconds.
    void setSearchDelay(int ms);
    void failNext(const QByteArray &graphPath, const Reply &reply);

    // The requests of a Graph path (after "/v18.0/") that arrived, in order.
    QList<RecordedRequest> graphRequests(const QByteArray &graphPath) const;
    // Every Graph request, in order, as "METHOD path".
    QStringList graphLog() const;
    // The stream key of the last live video created.
    QString lastStreamKey() const;
    // The live videos ended so far (their ids).
    QStringList endedVideos() const;

    struct State;

private:
    StandInServer m_server;
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
