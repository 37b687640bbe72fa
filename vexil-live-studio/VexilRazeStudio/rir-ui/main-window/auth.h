#pragma once
// Authentication of a profile's streaming account (main thread): the registry
// of providers by stream-service name, the per-profile binding, and the OAuth
// base providers build on (token exchange and refresh, the sign-in dialog and
// the loopback listener of the authorisation redirect). No provider registers
// in this program, so Load finds none and Save only drops a stale binding.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QTcpServer;
class QWidget;

class Auth : public QObject
{
    Q_OBJECT
public:
    enum class Type { None = 0 };
    struct Def
    {
        std::string service;
        Type type = Type::None;
        bool externalOAuth = false;
        bool usesBroadcastFlow = false;
    };
    struct ErrorInfo
    {
        std::string message;
        std::string error;
    };
    using CreateFunction = std::function<std::shared_ptr<Auth>()>;

    explicit Auth(const Def &d) : def(d) {}
    ~Auth() override = default;

    const std::string &service() const { return def.service; }
    Type type() const { return def.type; }
    bool external() const { return def.externalOAuth; }
    bool broadcastFlow() const { return def.usesBroadcastFlow; }

    virtual void LoadUI() {}
    virtual void OnStreamConfig() {}

    static void RegisterAuth(const Def &d, CreateFunction create);
    static std::shared_ptr<Auth> Create(const std::string &service);
    static Type AuthType(const std::string &service);
    static bool External(const std::string &service);
    static void Load();
    static void Save();

    virtual void SaveInternal() = 0;
    virtual bool LoadInternal() = 0;

protected:
    Def def;
};

class OAuth : public Auth
{
    Q_OBJECT
public:
    using Auth::Auth;
    using LoginFunction = std::function<std::shared_ptr<Auth>(QWidget *, const std::string &service)>;
    using DeleteCookiesFunction = std::function<void()>;

    static void RegisterOAuth(const Def &d, CreateFunction create, LoginFunction login,
                              DeleteCookiesFunction deleteCookies);
    static std::shared_ptr<Auth> Login(QWidget *parent, const std::string &service);
    static void DeleteCookies(const std::string &service);

    void SaveInternal() override;
    bool LoadInternal() override;
    virtual bool RequestNewLogin() = 0;

    bool TokenExpired() const;
    bool GetToken(const char *url, const std::string &clientId, const std::string &secret,
                  const std::string &redirectUri, int scopeVersion, const std::string &authCode = {},
                  bool retry = false);
    bool GetToken(const char *url, const std::string &clientId, int scopeVersion, const std::string &authCode = {},
                  bool retry = false);

    const std::string &accessToken() const { return token; }
    const std::string &refreshTokenValue() const { return refreshToken; }
    uint64_t expireTime() const { return expire_time; }
    int scopeVersion() const { return currentScopeVer; }
    void setTokens(const std::string &access, const std::string &refresh, uint64_t expires)
    {
        token = access;
        refreshToken = refresh;
        expire_time = expires;
    }
    // The form body of an exchange, every value percent-encoded.
    static QByteArray TokenRequestBody(const std::string &clientId, const std::string &secret,
                                       const std::string &redirectUri, const std::string &authCode,
                                       const std::string &refreshToken);

protected:
    std::string refreshToken;
    std::string token;
    bool implicit = false;
    uint64_t expire_time = 0;
    int currentScopeVer = 0;

private:
    bool GetTokenInternal(const char *url, const std::string &clientId, const std::string &secret,
                          const std::string &redirectUri, int scopeVersion, const std::string &authCode, bool retry);
};

class OAuthStreamKey : public OAuth
{
    Q_OBJECT
public:
    using OAuth::OAuth;
    void OnStreamConfig() override;

protected:
    std::string key_;
};

// A loopback listener for one authorisation redirect. Only a GET of the
// expected path whose query holds exactly one state equal to the expected
// state and exactly one non-empty code is taken; everything else fails.
class AuthListener : public QObject
{
    Q_OBJECT
public:
    explicit AuthListener(QObject *parent = nullptr, const QString &expectedPath = QStringLiteral("/"));
    quint16 GetPort() const;
    void SetState(const QString &state) { expectedState = state; }

signals:
    void ok(const QString &code);
    void fail();

private slots:
    void NewConnection();

private:
    void Handle(class QTcpSocket *socket, const QByteArray &request);
    QTcpServer *server = nullptr;
    QString expectedState;
    QString path;
};

// The sign-in dialog of a provider: the provider's page in the browser
// module, with the panel cookie store. The dialog ends accepted once the page
// reaches the redirect prefix with a code (or, in token mode, an access
// token); with an expected state set, only a redirect that carries exactly
// that state counts.
class OAuthLogin : public QDialog
{
    Q_OBJECT
public:
    OAuthLogin(QWidget *parent, const std::string &url, bool token);
    ~OAuthLogin() override;

    // 0 (rejected) at once when there is no page.
    int exec() override;
    void accept() override;
    void reject() override;

    const QString &GetCode() const { return code; }
    bool failed() const { return fail; }
    // The page widget (a QCefWidget) while the dialog runs; null after it.
    QWidget *browserWidget() const { return cefWidget; }
    void SetExpectedState(const QString &state) { expectedState = state; }

    // The prefix redirects must start with: the redirect host of the
    // authorisation service, an https address ending in a slash.
    static void SetRedirectPrefix(const QString &prefix);
    static QString RedirectPrefix();

public slots:
    void urlChanged(const QString &url);

private:
    void dropBrowser();
    QPointer<QWidget> cefWidget;
    QString code;
    QString expectedState;
    bool get_token = false;
    bool fail = false;
};

// The code (or the access token) of an authorisation redirect URL, taken
// only from a URL under redirectPrefix; empty otherwise.
QString vex_oauth_code_from_redirect(const QString &url, const QString &redirectPrefix, bool tokenMode);
