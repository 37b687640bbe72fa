// The product stand-in's e-mail account routes, spoken to over loopback HTTP, and the
// account store behind them.
#include "vex-product-stand-in.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

using vex::test::MemoryAccountStore;
using vex::test::ProductStandIn;
using vex::test::StandInAccount;

namespace {

// What is left of an HTTP answer once its reply object is gone. Status 0 means no HTTP answer
// came; a body that is not a JSON object reads as an empty one.
struct Answer
{
    int status = 0;
    QJsonObject body;
    QByteArray cookie;
};

// Sends one request and blocks in a local event loop until it ends. The body is used only for
// methods other than GET, which all go out as POST; the query is given in its percent-encoded
// form.
Answer send(ProductStandIn &services, const QByteArray &method, const QByteArray &path, const QJsonObject &body,
            const QString &query = QString())
{
    // A manager for each call has its own cookie jar, so the session cookie of one sign-in is not
    // sent with the next request.
    QNetworkAccessManager manager;
    QUrl url = services.server().url(QString::fromUtf8(path));
    if (!query.isEmpty())
        url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply *reply = method == "GET" ? manager.get(request)
                                           : manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait after 10 s when no answer comes; the status then stays 0 and the caller's
    // expectation fails.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = QJsonDocument::fromJson(reply->readAll()).object();
    answer.cookie = reply->rawHeader("Set-Cookie");
    reply->deleteLater();
    return answer;
}

QJsonObject credentials(const QString &email, const QString &password)
{
    return QJsonObject{{"email", email}, {"password", password}};
}

// GoogleTest builds a new fixture for each test, so every test starts with its own services and
// with ann as the account added here. Wrong passwords counted in one test do not reach another.
class AccountRoutes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server has to run before send() asks it for an address. A failed assertion here
        // keeps the test body from running.
        ASSERT_TRUE(services.start());
        ASSERT_TRUE(services.accountStore()->add(StandInAccount::make("ann@example.com", "Secret-123", "ann")));
    }
    ProductStandIn services;
};

TEST_F(AccountRoutes, SignInAnswersTheAccountOrTheGatewaysCode)
{
    // The password is right for this account, so the 1120 expected below can come only from the
    // block.
    StandInAccount blocked = StandInAccount::make("bob@example.com", "Secret-123", "bob");
    blocked.blocked = true;
    ASSERT_TRUE(services.accountStore()->add(blocked));

    struct Case
    {
        const char *email;
        const char *password;
        int status;
        const char *code;
    };
    // The codes tell the refusals apart: 1210 for a wrong password, 1110 for an unknown address,
    // 1120 for a blocked account. Ann gets one wrong password here, well below the five that lock
    // her account.
    const Case cases[] = {
        {"ann@example.com", "Secret-123", 200, ""},
        {"ANN@example.com", "Secret-123", 200, ""}, // addresses compare without case
        {"ann@example.com", "wrong-123", 400, "1210"},
        {"nobody@example.com", "Secret-123", 400, "1110"},
        {"bob@example.com", "Secret-123", 400, "1120"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.email) + " / " + c.password);
        const Answer answer =
            send(services, "POST", ProductStandIn::emailLoginPath(), credentials(c.email, c.password));
        EXPECT_EQ(answer.status, c.status);
        // A missing "code" reads as an empty string, which is what the rows with status 200
        // expect.
        EXPECT_EQ(answer.body.value("code").toString(), QLatin1String(c.code));
        if (c.status == 200) {
            EXPECT_TRUE(answer.cookie.startsWith("ZEO_SES="));
            EXPECT_FALSE(answer.body.value("token").toString().isEmpty());
            EXPECT_FALSE(answer.body.value("userCode").toString().isEmpty());
            EXPECT_EQ(answer.body.value("email").toString(), "ann@example.com");
        }
    }
}

TEST_F(AccountRoutes, TheFifthWrongPasswordLocksTheAccountEvenForTheRightOne)
{
    // Four wrong passwords still get the plain answer 1210; the fifth, sent after the loop, is the
    // first to get 1220.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(send(services, "POST", ProductStandIn::emailLoginPath(), credentials("ann@example.com", "x"))
                      .body.value("code")
                      .toString(),
                  "1210");
    EXPECT_EQ(send(services, "POST", ProductStandIn::emailLoginPath(), credentials("ann@example.com", "x"))
                  .body.value("code")
                  .toString(),
              "1220");
    // The right password gets 1220 too, so the lock is looked at before a matching password can
    // help.
    EXPECT_EQ(send(services, "POST", ProductStandIn::emailLoginPath(), credentials("ann@example.com", "Secret-123"))
                  .body.value("code")
                  .toString(),
              "1220");
}

TEST_F(AccountRoutes, SignUpCreatesAnAccountThatCanSignIn)
{
    struct Case
    {
        const char *email;
        const char *password;
        int status;
        const char *code;
    };
    // The rows depend on their order. The third creates the account, which is why the same request
    // in the fourth is refused with 2120, the code for a taken address. The second, refused with
    // 2400, must leave the address free for the third.
    const Case cases[] = {
        {"ann@example.com", "Other-123", 400, "2120"},
        {"new@example.com", "password1", 400, "2400"}, // no symbol
        {"new@example.com", "New-pass-1", 200, ""},
        {"new@example.com", "New-pass-1", 400, "2120"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.email) + " / " + c.password);
        QJsonObject body = credentials(c.email, c.password);
        body.insert("nickname", "newbie");
        body.insert("agreement", true);
        const Answer answer = send(services, "POST", ProductStandIn::emailJoinPath(), body);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body.value("code").toString(), QLatin1String(c.code));
    }
    // Signing in proves that the account was stored with its password, and the nickname that the
    // other fields of the join request were kept.
    const Answer signIn =
        send(services, "POST", ProductStandIn::emailLoginPath(), credentials("new@example.com", "New-pass-1"));
    EXPECT_EQ(signIn.status, 200);
    EXPECT_EQ(signIn.body.value("nickname").toString(), "newbie");
}

TEST_F(AccountRoutes, TermsAreDemandedOnceWhenAsked)
{
    // Holds for one join only: the first request below gets 10000, the same request sent again
    // passes.
    services.requireTermsOnNextJoin();
    const QJsonObject body{
        {"email", "t@example.com"}, {"password", "Terms-123"}, {"nickname", "t"}, {"agreement", true}};
    EXPECT_EQ(send(services, "POST", ProductStandIn::emailJoinPath(), body).body.value("code").toString(), "10000");
    // The demand for terms comes before the account is made, so nothing may be stored yet.
    EXPECT_FALSE(services.accountStore()->find("t@example.com"));
    EXPECT_EQ(send(services, "POST", ProductStandIn::emailJoinPath(), body).status, 200);
    EXPECT_TRUE(services.accountStore()->find("t@example.com"));
}

TEST_F(AccountRoutes, ResetMailGoesOnlyToKnownAddresses)
{
    EXPECT_EQ(send(services, "GET", ProductStandIn::passwordResetPath(), {}, "email=nobody%40example.com")
                  .body.value("code")
                  .toString(),
              "9010");
    EXPECT_EQ(send(services, "GET", ProductStandIn::passwordResetPath(), {}, "email=ann%40example.com").status, 200);
    // The list holds one entry, so the unknown address before it caused no mail. The address is
    // kept decoded, with "@" for %40.
    EXPECT_EQ(services.passwordResetMails(), QStringList{"ann@example.com"});
}

// A store of the caller's own replaces the in-memory one for every route.
TEST_F(AccountRoutes, APluggedStoreServesTheRoutes)
{
    auto store = std::make_shared<MemoryAccountStore>();
    ASSERT_TRUE(store->add(StandInAccount::make("own@example.com", "Own-pass-1", "own")));
    services.setAccountStore(store);
    EXPECT_EQ(
        send(services, "POST", ProductStandIn::emailLoginPath(), credentials("own@example.com", "Own-pass-1")).status,
        200);
    // SetUp() added ann to the store that was replaced. She is now unknown, 1110, and not merely
    // refused for her password, 1210.
    EXPECT_EQ(send(services, "POST", ProductStandIn::emailLoginPath(), credentials("ann@example.com", "Secret-123"))
                  .body.value("code")
                  .toString(),
              "1110");
    // Compares pointers: the services use this very store, not a copy of it.
    EXPECT_EQ(services.accountStore(), store);
}

} // namespace
