#pragma once

// A loopback stand-in of the OAuth providers the program signs in with (target
// vex_oauth_stand_in): Google, Facebook, Twitch and Apple authorise pages that
// redirect to the redirect address with a code and the state they were given,
// and token endpoints that exchange an issued code for tokens.
//
//     vex::test::OAuthStandIn providers;
//     ASSERT_TRUE(providers.start());
//     ASSERT_TRUE(providers.pointDeploymentAt(services.deploymentFile()));
//     vex::test::SystemBrowser browser;      // catches QDesktopServices::openUrl
//     ... click the Google button ...
//     ASSERT_TRUE(browser.waitForOpened());
//     const auto visit = vex::test::SystemBrowser::visit(browser.opened().last()); // follows the redirect
//
// Authorise pages (GET, query "redirect_uri", "state", "scope", ...) answer 302 to
// redirect_uri with "code", the same "state" and "scope" (or "error=access_denied"
// after denyNext()). Token endpoints (POST, form body) answer 200 {"access_token",
// "refresh_token", "token_type", "expires_in"} for a code they issued, once; any other
// code gets 400 {"error": "invalid_grant"}. A refresh ("grant_type=refresh_token")
// with a refresh token it issued answers a new access token and the same refresh token.

#include "vex-stand-in-server.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace vex::test {

class OAuthStandIn
{
public:
    OAuthStandIn();
    ~OAuthStandIn();

    bool start(QString *error = nullptr);
    void stop();
    StandInServer &server() { return m_server; }
    QString baseUrl() const { return m_server.baseUrl(); }

    // Rewrites the provider hosts of a deployment file ("googleAccounts", "googleOauth",
    // "facebookWeb", "facebookGraph", "twitchIdentity", "appleId") to this server.
    bool pointDeploymentAt(const QString &deploymentFile, QString *error = nullptr) const;

    static QByteArray googleAuthorizePath(); // "/o/oauth2/v2/auth"
    static QByteArray googleTokenPath();     // "/token"
    static QByteArray facebookDialogPath();  // "/v18.0/dialog/oauth"
    static QByteArray facebookTokenPath();   // "/v18.0/oauth/access_token"
    static QByteArray twitchAuthorizePath(); // "/oauth2/authorize"
    static QByteArray twitchTokenPath();     // "/oauth2/token"
    static QByteArray appleAuthorizePath();  // "/auth/authorize"

    // The next authorise page refuses (the user said no): no code, "error=access_denied".
    void denyNext();
    // The next authorise page shows a sign-in form and does not redirect (the user
    // has not finished yet).
    void holdNext();
    // Called on the server's thread with each access and refresh token it hands out,
    // before the answer leaves (another stand-in can then take them).
    using TokensHook = std::function<void(const QString &access, const QString &refresh)>;
    void onTokensIssued(TokensHook hook);
    // Codes issued so far, in order.
    QStringList issuedCodes() const;
    // The token requests that arrived, in order.
    QList<RecordedRequest> tokenRequests() const;

    struct State;

private:
    StandInServer m_server;
    std::shared_ptr<State> m_state;
};

// The system browser of a test: every http and https address the program hands to
// QDesktopServices::openUrl is recorded instead of opened (while the object lives).
class SystemBrowser : public QObject
{
    Q_OBJECT
public:
    SystemBrowser();
    ~SystemBrowser() override;

    QList<QUrl> opened() const { return m_opened; }
    bool waitForOpened(int count = 1, int timeoutMs = 10000);

    struct Visit
    {
        int status = 0;  // of the last answer
        QByteArray body; // of the last answer
        QUrl finalUrl;   // the address that answered last
    };
    // Loads an address as a browser would, following redirects (the callback on
    // 127.0.0.1 included), with the calling thread's events flowing.
    static Visit visit(const QUrl &url, int timeoutMs = 15000);

public slots:
    void open(const QUrl &url);

private:
    QList<QUrl> m_opened;
};

} // namespace vex::test
