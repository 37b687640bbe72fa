// The OAuth base against a loopback provider: the redirect listener takes
// the code only from the expected path with the expected state, and the
// token exchange posts an encoded form and keeps what the provider answers.
#include "auth.h"

#include <vex-stand-in-server.h>

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <chrono>

namespace {

class ProviderAuth : public OAuth
{
public:
    ProviderAuth() : OAuth(Def{"Provider", Type::None, false, false}) {}
    bool RequestNewLogin() override
    {
        ++newLogins;
        return false;
    }
    int newLogins = 0;
};

QByteArray rawRequest(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(socket.waitForConnected(5000));
    socket.write(request);
    socket.flush();
    QByteArray answer;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000));
    return answer + socket.readAll();
}

uint64_t now()
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

} // namespace

TEST(OAuthFlow, SignInThroughTheListenerAndTheTokenExchangeCompletes)
{
    vex::test::StandInServer provider;
    ASSERT_TRUE(provider.start());
    provider.route(
        "POST", "/token",
        vex::test::Reply::json(R"({"access_token": "access-1", "refresh_token": "refresh-1", "expires_in": 3600})"));

    AuthListener listener(nullptr, QStringLiteral("/callback"));
    ASSERT_NE(listener.GetPort(), 0);
    const QString state = QStringLiteral("st&te=1 x");
    listener.SetState(state);
    QSignalSpy ok(&listener, &AuthListener::ok);
    QSignalSpy failed(&listener, &AuthListener::fail);

    // The browser follows the provider's redirect to the listener.
    QUrl redirect(QStringLiteral("http://127.0.0.1:%1/callback").arg(listener.GetPort()));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
    query.addQueryItem(QStringLiteral("code"),
                       QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("c/o+de&1"))));
    redirect.setQuery(query);
    QNetworkAccessManager browser;
    QNetworkReply *page = browser.get(QNetworkRequest(redirect));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isFinished(); }, 10000));
    ASSERT_EQ(ok.count(), 1);
    EXPECT_EQ(failed.count(), 0);
    const QString code = ok.front().front().toString();
    EXPECT_EQ(code, QStringLiteral("c/o+de&1"));
    page->deleteLater();

    ProviderAuth auth;
    const std::string tokenUrl = provider.url(QStringLiteral("/token")).toString().toStdString();
    ASSERT_TRUE(auth.GetToken(tokenUrl.c_str(), "client id", "se&cret=", redirect.toString().toStdString(), 2,
                              code.toStdString(), true));
    EXPECT_EQ(auth.accessToken(), "access-1");
    EXPECT_EQ(auth.refreshTokenValue(), "refresh-1");
    EXPECT_EQ(auth.scopeVersion(), 2);
    EXPECT_GE(auth.expireTime(), now() + 3590);

    ASSERT_EQ(provider.requestCount(), 1);
    const vex::test::RecordedRequest exchange = provider.lastRequest();
    EXPECT_EQ(exchange.header("Content-Type"), "application/x-www-form-urlencoded");
    const QUrlQuery form(QString::fromLatin1(exchange.body));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded), QStringLiteral("client id"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded), QStringLiteral("se&cret="));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), QStringLiteral("c/o+de&1"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
    EXPECT_EQ(form.queryItems().size(), 6) << exchange.body.toStdString();

    // A fresh token needs no request; an expired one is refreshed with the refresh token.
    ASSERT_TRUE(auth.GetToken(tokenUrl.c_str(), "client id", 2, {}, true));
    EXPECT_EQ(provider.requestCount(), 1);
    auth.setTokens("access-1", "refresh-1", now() + 4);
    provider.route("POST", "/token", vex::test::Reply::json(R"({"access_token": "access-2", "expires_in": 60})"));
    ASSERT_TRUE(auth.GetToken(tokenUrl.c_str(), "client id", 2, {}, true));
    EXPECT_EQ(auth.accessToken(), "access-2");
    EXPECT_EQ(auth.refreshTokenValue(), "refresh-1") << "a refresh without a new refresh token keeps the old one";
    EXPECT_EQ(
        QUrlQuery(QString::fromLatin1(provider.lastRequest().body)).queryItemValue(QStringLiteral("refresh_token")),
        QStringLiteral("refresh-1"));
}

TEST(OAuthFlow, ForgedCallbacksAreRefused)
{
    AuthListener listener(nullptr, QStringLiteral("/callback"));
    ASSERT_NE(listener.GetPort(), 0);
    listener.SetState(QStringLiteral("expected"));
    struct Case
    {
        const char *name;
        QByteArray request;
    } cases[] = {
        {"wrong state", "GET /callback?state=other&code=abc HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"wrong path", "GET /elsewhere?state=expected&code=abc HTTP/1.1\r\n\r\n"},
        {"path with more", "GET /callback/x?state=expected&code=abc HTTP/1.1\r\n\r\n"},
        {"no state", "GET /callback?code=abc HTTP/1.1\r\n\r\n"},
        {"state twice", "GET /callback?state=other&state=expected&code=abc HTTP/1.1\r\n\r\n"},
        {"state last takes the rest", "GET /callback?code=abc&state=expected HTTP/1.1 junk\r\n\r\n"},
        {"code twice", "GET /callback?state=expected&code=abc&code=def HTTP/1.1\r\n\r\n"},
        {"no code", "GET /callback?state=expected HTTP/1.1\r\n\r\n"},
        {"empty code", "GET /callback?state=expected&code= HTTP/1.1\r\n\r\n"},
        {"not a GET", "POST /callback?state=expected&code=abc HTTP/1.1\r\n\r\n"},
        {"absolute target elsewhere", "GET http://evil.example/callback?state=expected&code=abc HTTP/1.1\r\n\r\n"},
        {"not HTTP", "state=expected&code=abc\r\n\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy ok(&listener, &AuthListener::ok);
        QSignalSpy failed(&listener, &AuthListener::fail);
        const QByteArray answer = rawRequest(listener.GetPort(), c.request);
        EXPECT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, 5000));
        EXPECT_EQ(ok.count(), 0);
        EXPECT_TRUE(answer.startsWith("HTTP/1.0 200 OK\n"));
        EXPECT_TRUE(answer.contains("YouTube.Auth.NoCode")) << answer.toStdString();
    }
    // The right request still works after all of them.
    QSignalSpy ok(&listener, &AuthListener::ok);
    rawRequest(listener.GetPort(), "GET /callback?state=expected&code=abc HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok.count() == 1; }, 5000));
    EXPECT_EQ(ok.front().front().toString(), QStringLiteral("abc"));
}

TEST(OAuthFlow, ProviderErrorsFailTheExchangeAndKeepTheTokens)
{
    vex::test::StandInServer provider;
    ASSERT_TRUE(provider.start());
    const std::string url = provider.url(QStringLiteral("/token")).toString().toStdString();
    struct Case
    {
        const char *name;
        vex::test::Reply reply;
        bool withCode;
    } cases[] = {
        {"error member", vex::test::Reply::json(R"({"error": "invalid_grant", "error_description": "no"})"), false},
        {"not json", vex::test::Reply::text("<html>"), false},
        {"empty body", vex::test::Reply::withStatus(200), false},
        {"server error", vex::test::Reply::withStatus(500, "{}"), false},
        {"no access token", vex::test::Reply::json(R"({"expires_in": 10})"), false},
        {"code without refresh token", vex::test::Reply::json(R"({"access_token": "a", "expires_in": 10})"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        provider.route("POST", "/token", c.reply);
        ProviderAuth auth;
        auth.setTokens("", "old-refresh", 0);
        EXPECT_FALSE(auth.GetToken(url.c_str(), "id", 1, c.withCode ? "code" : "", true));
        EXPECT_EQ(auth.refreshTokenValue(), "old-refresh");
        EXPECT_EQ(auth.newLogins, 0) << "a retry never asks for a new sign-in";
    }
}

TEST(OAuthFlow, TokensExpireFiveSecondsEarlyAndRedirectCodesComeOnlyFromThePrefix)
{
    ProviderAuth auth;
    auth.setTokens("t", "r", now() + 4);
    EXPECT_TRUE(auth.TokenExpired());
    auth.setTokens("t", "r", now() + 7);
    EXPECT_FALSE(auth.TokenExpired());
    auth.setTokens("", "r", now() + 100);
    EXPECT_TRUE(auth.TokenExpired());
    // A stored expire time near the epoch (a damaged or zeroed record) is long past.
    for (const uint64_t early : {uint64_t(0), uint64_t(3), uint64_t(4)}) {
        auth.setTokens("t", "r", early);
        EXPECT_TRUE(auth.TokenExpired()) << early;
    }

    const QString prefix = QStringLiteral("https://auth.example/redirect/");
    EXPECT_EQ(vex_oauth_code_from_redirect(prefix + "?code=abc&x=1", prefix, false), QStringLiteral("abc"));
    EXPECT_EQ(vex_oauth_code_from_redirect(prefix + "?x=1&code=abc", prefix, false), QStringLiteral("abc"));
    EXPECT_EQ(vex_oauth_code_from_redirect("https://other.example/?code=abc", prefix, false), QString());
    EXPECT_EQ(vex_oauth_code_from_redirect(prefix + "#access_token=tok&s=1", prefix, true), QStringLiteral("tok"));
}
