#pragma once

// A loopback stand-in of the streaming platforms' web APIs that the channel
// handlers call (target vex_platform_api_stand_in), answering from the fixture
// files in tests/support/fixtures/platforms:
//
// - Twitch identity: POST "/oauth2/token" with a form body (grant_type
//   "authorization_code" with a code given to acceptTwitchCode, or
//   "refresh_token" with a refresh token it issued) answers 200 {"access_token",
//   "refresh_token", "expires_in", "scope", "token_type"}; a wrong client id or
//   secret, an unknown code or a request that carries the code, the secret or
//   the refresh token in its address gets 400 {"error": "invalid_grant"}; an
//   unknown refresh token gets 401 (or the reply of setTwitchRefreshReply).
// - Twitch Helix: GET "/helix/users" and "/helix/channels?broadcaster_id=" with
//   "client-id" and "Authorization: Bearer <token it issued>", else 401.
// - Google: POST "/token" as the Twitch one (the YouTube client id and secret).
// - YouTube Data API: GET "/youtube/v3/channels?part=snippet&mine=true" with
//   "Authorization: Bearer <token>": the account's channel, or an empty "items"
//   list after setYoutubeHasChannel(false).
// - The account pictures the replies name: GET "/avatars/<name>.png".
//
//     vex::test::PlatformApiStandIn platforms;
//     ASSERT_TRUE(platforms.start());
//     ASSERT_TRUE(platforms.pointDeploymentAt(services.deploymentFile()));
//     platforms.acceptTwitchCode("abc");

#include "vex-stand-in-server.h"

#include <QList>
#include <QString>

#include <memory>

namespace vex::test {

class PlatformApiStandIn
{
public:
    PlatformApiStandIn();
    ~PlatformApiStandIn();

    bool start(QString *error = nullptr);
    void stop();
    StandInServer &server() { return m_server; }
    QString baseUrl() const { return m_server.baseUrl(); }

    // The client ids and secrets it expects (and writes into the deployment file).
    static QString twitchClientId();
    static QString twitchClientSecret();
    static QString youtubeClientId();
    static QString youtubeClientSecret();
    // The user and channel of the fixtures.
    static QString twitchLogin();        // "vexilstreamer"
    static QString twitchDisplayName();  // "VexilStreamer"
    static QString twitchUserId();       // "141981764"
    static QString twitchCategory();     // "Science & Technology"
    static QString youtubeChannelId();   // "UCvexilStandInChannel01"
    static QString youtubeChannelName(); // "Vexil Tube"

    // Rewrites the platform API hosts of a deployment file ("twitchIdentity",
    // "twitchApi", "googleOauth", "googleApi") to this server and sets the ids
    // and secrets above.
    bool pointDeploymentAt(const QString &deploymentFile, QString *error = nullptr) const;

    // An authorization code the token endpoints take once.
    void acceptTwitchCode(const QString &code);
    void acceptGoogleCode(const QString &code);
    // Access and refresh tokens the APIs take, as if issued earlier.
    void acceptTwitchTokens(const QString &accessToken, const QString &refreshToken);
    void acceptGoogleTokens(const QString &accessToken, const QString &refreshToken);
    // Every Twitch refresh is answered so (status and body).
    void setTwitchRefreshReply(const Reply &reply);
    void setYoutubeHasChannel(bool hasChannel);
    // True for a Twitch access token the endpoints issued or were given.
    bool isTwitchAccessToken(const QString &token) const;

    // The requests of a path that arrived, in order.
    QList<RecordedRequest> requestsTo(const QByteArray &path) const;

    struct State;

private:
    StandInServer m_server;
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
