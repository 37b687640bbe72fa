// The account API client's sign-ins against the loopback stand-ins: the business service
// name to its id and authorisation page, its token exchange at the gateway only, the
// platforms' code exchanges with their secrets in the body, and the Google sign-in
// with its terms step.
#include "login_window_support.h"

#include <VEXTermsOfAgreeView.h>
#include <vex-modal-answer.h>

#include <VEXCheckBox.h>

#include <QDateTime>
#include <QSignalSpy>
#include <QUrlQuery>

#include <optional>

using namespace vex::test;

namespace {

class AccountSignIn : public LoginWindowTest
{
protected:
    void SetUp() override
    {
        LoginWindowTest::SetUp();
        services.server().requireSignature(QLatin1String(kGatewayKey), 401, "/vexil_pc/vexil-api/partner");
    }

    // Records which callback ran. The optionals tell "never called" apart from "called with an
    // empty address or status 0", and failSecond starts at -1 so that an expected 0 proves the
    // value really came from the fail callback.
    struct Outcome
    {
        std::optional<QString> authUrl;
        std::optional<int> failStatus;
        int failSecond = -1;
    };
    // Turns the callback-based lookup into a plain call by running the event loop until either
    // callback has fired, for at most 20 seconds. On a timeout both optionals stay empty, so
    // callers assert has_value() before they dereference one.
    Outcome serviceIdChain(const QString &name)
    {
        Outcome outcome;
        VEXLoginDataHandler::instance()->getOCPServiceId(
            name, [&](const QString &url) { outcome.authUrl = url; },
            [&](int status, int second) {
                outcome.failStatus = status;
                outcome.failSecond = second;
            });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.authUrl || outcome.failStatus; }, 20000));
        return outcome;
    }

    // A code the provider issued, from its authorise page's redirect.
    QString issuedCode(const QByteArray &authorizePath)
    {
        // The redirect address is percent-encoded before it goes into the query, so its own ":"
        // and "/" travel as data, and StrictMode takes the finished query as already encoded.
        QUrl authorize = providers.server().url(QString::fromLatin1(authorizePath));
        QUrlQuery query;
        query.addQueryItem("redirect_uri",
                           QString::fromLatin1(QUrl::toPercentEncoding(services.server().baseUrl() + "/redirected")));
        authorize.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
        const SystemBrowser::Visit visit = SystemBrowser::visit(authorize);
        // The code is read from the address the visit ended on, fully decoded so that it can be
        // compared or sent on as plain text. If the redirect carried no code the result is an
        // empty string, which callers can check for.
        return QUrlQuery(visit.finalUrl).queryItemValue("code", QUrl::FullyDecoded);
    }

    // Ticks both boxes before pressing agree. The clicks are real mouse events on the dialog's
    // widgets, so the dialog's own handlers run as they would for a user.
    static void agreeToTerms(VEXTermsOfAgreeView *terms)
    {
        QTest::mouseClick(terms->termsBox(), Qt::LeftButton);
        QTest::mouseClick(terms->ageBox(), Qt::LeftButton);
        screenshot(terms, "account-google-terms");
        QTest::mouseClick(terms->agreeButton(), Qt::LeftButton);
    }
};

} // namespace

TEST_F(AccountSignIn, TheBusinessServiceNameLeadsToItsIdAndItsAuthorisationPage)
{
    services.offerBusinessSignIn("My Shop", "svc-1", "https://accounts.example/authorize?client=svc-1");
    VEXLoginDataHandler::instance()->setLoginName("ORBIN Cloud B2B");
    const Outcome outcome = serviceIdChain("My Shop");
    ASSERT_TRUE(outcome.authUrl.has_value());
    EXPECT_EQ(*outcome.authUrl, "https://accounts.example/authorize?client=svc-1");
    EXPECT_EQ(VEXLoginDataHandler::instance()->getOCPServiceIdValue(), "svc-1");
    EXPECT_EQ(VEXLoginDataHandler::instance()->getOCPServiceName(), "My Shop");
    // The recorded path is in its encoded form: the space in "My Shop" has to arrive as %20,
    // within a single path segment.
    const QList<RecordedRequest> byName =
        requestsTo(services.server(), "/vexil_pc/vexil-api/partner/ocp/name/My%20Shop");
    ASSERT_EQ(byName.size(), 1);
    EXPECT_EQ(byName.first().method, "GET");
    EXPECT_EQ(byName.first().signature, RecordedRequest::Signature::Valid);
    const QList<RecordedRequest> authorize =
        requestsTo(services.server(), ProductStandIn::businessAuthorizePath("svc-1"));
    ASSERT_EQ(authorize.size(), 1);
    QString why;
    EXPECT_TRUE(StandInServer::checkSignature(authorize.first(), QLatin1String(kGatewayKey), &why))
        << why.toStdString();
}

// The id becomes a path segment of the next request, so a reply that could change that address
// must stop the chain. "svc/../../admin" would climb out of the partner path, ".." would drop a
// segment, and "svc?x=1" would start a query.
TEST_F(AccountSignIn, AnIdReplyThatIsNotAPlainNameIsRefusedWithAnAlertAndNothingMoreIsSent)
{
    struct Case
    {
        const char *name;
        QByteArray reply;
    };
    const Case cases[] = {{"slash", "svc/../../admin"}, {"dot dot", ".."}, {"query", "svc?x=1"}};
    // The alert recorder is built anew and the request log cleared on each pass, so the expected
    // counts of one alert and one request belong to a single case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlertAnswers alerts;
        services.server().clearRequests();
        services.offerBusinessSignIn("Shop", c.reply, "https://accounts.example/authorize");
        const Outcome outcome = serviceIdChain("Shop");
        EXPECT_FALSE(outcome.authUrl.has_value());
        ASSERT_TRUE(outcome.failStatus.has_value());
        // The HTTP reply itself succeeded, so fail receives 200. Callers therefore cannot take a
        // 200 in the fail callback as a sign of success.
        EXPECT_EQ(*outcome.failStatus, 200);
        EXPECT_EQ(outcome.failSecond, 0);
        EXPECT_EQ(alerts.texts().size(), 1);
        // Fail may be reported before a stray request reaches the server. The short wait gives
        // such a request time to be recorded before the log is checked.
        QTest::qWait(200);
        for (const RecordedRequest &request : services.server().requests())
            EXPECT_FALSE(request.path.contains("/oauth/partner/")) << request.target.toStdString();
        EXPECT_EQ(services.server().requestCount(), 1) << "only the name was asked";
    }
}

// An empty id is treated differently from a malformed one: it raises no alert, and the chain goes
// on with an empty path segment, which shows as the double slash in the expected path.
TEST_F(AccountSignIn, AnEmptyIdReplyIsStoredAndTheAuthorisationPageIsStillAsked)
{
    AlertAnswers alerts;
    services.offerBusinessSignIn("Shop", "", "unused");
    const QByteArray emptySegment = "/vexil_pc/vexil-auth-api/oauth/partner//authorize";
    // This route answers the address with the empty segment explicitly. Its reply differs from the
    // "unused" address above, so the final comparison shows which route served the request.
    services.server().route("GET", emptySegment,
                            Reply::json(R"({"oauthAuthorizeUrl":"https://accounts.example/authorize?empty=1"})"));
    VEXLoginDataHandler::instance()->setLoginName("ORBIN Cloud B2B");
    const Outcome outcome = serviceIdChain("Shop");
    ASSERT_TRUE(outcome.authUrl.has_value());
    EXPECT_EQ(*outcome.authUrl, "https://accounts.example/authorize?empty=1");
    EXPECT_TRUE(VEXLoginDataHandler::instance()->getOCPServiceIdValue().isEmpty());
    const QList<RecordedRequest> authorize = requestsTo(services.server(), emptySegment);
    ASSERT_EQ(authorize.size(), 1);
    QString why;
    EXPECT_TRUE(StandInServer::checkSignature(authorize.first(), QLatin1String(kGatewayKey), &why))
        << why.toStdString();
    EXPECT_TRUE(alerts.texts().isEmpty());
}

// Fail gets the HTTP status, 404, as its first argument and 0 as its second. The "1022" in the
// reply body is not passed on through either of them.
TEST_F(AccountSignIn, AFailedLookupShowsTheBusinessAlertAndCallsFailWithItsStatus)
{
    AlertAnswers alerts;
    services.server().route("GET", ProductStandIn::businessServiceIdPath("Gone"),
                            Reply::json(R"({"code":"1022"})", 404));
    VEXLoginDataHandler::instance()->setLoginName("ORBIN Cloud B2B");
    const Outcome outcome = serviceIdChain("Gone");
    ASSERT_TRUE(outcome.failStatus.has_value());
    EXPECT_EQ(*outcome.failStatus, 404);
    EXPECT_EQ(outcome.failSecond, 0);
    EXPECT_EQ(alerts.texts().size(), 1);
}

TEST_F(AccountSignIn, TheTokenRedirectIsAskedOnlyOfTheGatewayAndStoresTheTokens)
{
    services.offerBusinessSignIn("Shop", "svc-1", "https://accounts.example/authorize");
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    // Taken before the call to give a lower bound. With expires_in 3600 and a clock reading of
    // 1000 here, the stored expiry must be at least 4600; a second that ticks over during the call
    // only makes it larger, hence GE and not EQ.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(handler->getOCPAccessToken(services.server().baseUrl() + ProductStandIn::businessTokenPath() +
                                           "?code=ocp-code&state=s"));
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getSNSPlatformToken(), "ocp-access");
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getSNSPlatformRefreshToken(), "ocp-refresh");
    EXPECT_GE(VEXLoginUserInfo::getInstance()->getSNSPlatformExpiresTime(), before + 3600);
    EXPECT_EQ(handler->getTokenReply().value("access_token").toString(), "ocp-access");
    const QList<RecordedRequest> sent = requestsTo(services.server(), ProductStandIn::businessTokenPath());
    ASSERT_EQ(sent.size(), 1);
    // The token path lies outside the prefix the server enforces, so the record says NotChecked.
    // The signature is verified by hand below, since a missing one would otherwise go unnoticed.
    EXPECT_EQ(sent.first().signature, RecordedRequest::Signature::NotChecked);
    QString why;
    EXPECT_TRUE(StandInServer::checkSignature(sent.first(), QLatin1String(kGatewayKey), &why)) << why.toStdString();

    // A browser page that ended elsewhere gets neither the signed request nor the tokens.
    struct Case
    {
        const char *name;
        QString url;
    };
    // Each address departs from the gateway's in its port, host, scheme or user info. The
    // localhost case matters because it can reach the same machine and port, yet it is still
    // refused: the host is compared as written, not by where it resolves.
    const Case refused[] = {
        {"another port", providers.baseUrl() + QLatin1String(ProductStandIn::businessTokenPath()) + "?code=ocp-code"},
        {"another host", "http://localhost:" + QString::number(services.server().port()) +
                             QLatin1String(ProductStandIn::businessTokenPath()) + "?code=ocp-code"},
        {"another scheme", "https://127.0.0.1:" + QString::number(services.server().port()) + "/x?code=ocp-code"},
        {"user info", "http://evil@127.0.0.1:" + QString::number(services.server().port()) + "/x?code=ocp-code"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        AlertAnswers alerts;
        services.server().clearRequests();
        providers.server().clearRequests();
        EXPECT_FALSE(handler->getOCPAccessToken(c.url));
        EXPECT_EQ(alerts.texts().size(), 1);
        EXPECT_EQ(services.server().requestCount(), 0);
        EXPECT_EQ(providers.server().requestCount(), 0);
    }

    // A token reply the gateway refuses, one that is not JSON, or one without an access token fails with
    // the alert.
    for (const Reply &reply : {Reply::json(R"({"code":"1301"})", 400), Reply::text("<html>ok</html>"),
                               Reply::json(R"({"refresh_token":"r","expires_in":3600})")}) {
        AlertAnswers alerts;
        // Each pass replaces the route's reply. The second and third replies do not set an error
        // status, so they show that the body is examined too: it must parse as JSON and hold an
        // access_token.
        services.server().route("GET", ProductStandIn::businessTokenPath(), reply);
        EXPECT_FALSE(
            handler->getOCPAccessToken(services.server().baseUrl() + ProductStandIn::businessTokenPath() + "?code=x"));
        EXPECT_EQ(alerts.texts().size(), 1);
    }
}

// getSnsAuthUrl returns the finished address directly, so its query can be inspected without any
// server. The secret is passed in for Twitch precisely to show that it does not come out again.
TEST_F(AccountSignIn, AuthorisationAddressesCarryNoSecretAndAppleGetsAFreshState)
{
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    handler->setLoginName("Twitch");
    const QUrl twitch = handler->getSnsAuthUrl("https://id.example/oauth2/authorize?old=1", "cid", "the-secret",
                                               "https://cb.example/", "channel_read+chat_login", QString());
    const QUrlQuery query(twitch);
    EXPECT_EQ(query.queryItems().size(), 6) << twitch.toString().toStdString();
    EXPECT_FALSE(query.hasQueryItem("old")) << "the address's own query goes";
    EXPECT_FALSE(query.hasQueryItem("client_secret"));
    EXPECT_FALSE(twitch.toString().contains("the-secret"));
    // QUrlQuery leaves "+" as it is and does not turn it into a space, so this compares the scope
    // separator exactly as it stands in the address.
    EXPECT_EQ(query.queryItemValue("scope"), "channel_read+chat_login");

    handler->setLoginName("Apple");
    const QUrlQuery first(
        handler->getSnsAuthUrl("https://apple.example/auth", "cid", QString(), "https://cb/", "email name", QString()));
    // Same arguments as the first call, so a difference in state can only come from a value made
    // anew per call.
    const QUrlQuery second(
        handler->getSnsAuthUrl("https://apple.example/auth", "cid", QString(), "https://cb/", "email name", QString()));
    EXPECT_EQ(first.queryItems().size(), 8);
    EXPECT_EQ(first.queryItemValue("response_mode"), "form_post");
    EXPECT_FALSE(first.queryItemValue("state").isEmpty());
    EXPECT_NE(first.queryItemValue("state"), second.queryItemValue("state"));
}

TEST_F(AccountSignIn, ACodeExchangeSendsTheSecretInTheBodyAndStoresTheTokens)
{
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    handler->setLoginName("Facebook");
    const QString code = issuedCode(OAuthStandIn::twitchAuthorizePath());
    ASSERT_FALSE(code.isEmpty());
    const QString tokenUrl = providers.baseUrl() + QLatin1String(OAuthStandIn::twitchTokenPath());
    ASSERT_TRUE(handler->getSNSAccessToken(tokenUrl, "cid", "the-secret", "https://cb.example/", code));
    ASSERT_EQ(providers.tokenRequests().size(), 1);
    const RecordedRequest exchange = providers.tokenRequests().first();
    EXPECT_TRUE(exchange.query.isEmpty()) << "nothing in the address: " << exchange.target.toStdString();
    const QUrlQuery form(QString::fromUtf8(exchange.body));
    EXPECT_EQ(form.queryItemValue("client_secret"), "the-secret");
    EXPECT_EQ(form.queryItemValue("code", QUrl::FullyDecoded), code);
    EXPECT_EQ(form.queryItemValue("grant_type"), "authorization_code");
    EXPECT_FALSE(VEXLoginUserInfo::getInstance()->getSNSPlatformToken().isEmpty())
        << "a Facebook exchange stores its tokens as the business one does";
    // The reply object kept by the handler and the token stored in VEXLoginUserInfo must agree,
    // since both can be read after a sign-in.
    EXPECT_EQ(handler->getTokenReply().value("access_token").toString(),
              VEXLoginUserInfo::getInstance()->getSNSPlatformToken());

    // A code the provider never issued: false and the alert.
    AlertAnswers alerts;
    EXPECT_FALSE(handler->getSNSAccessToken(tokenUrl, "cid", "the-secret", "https://cb.example/", "made-up"));
    EXPECT_EQ(alerts.texts().size(), 1);
}

namespace {

class GoogleSignIn : public AccountSignIn
{
protected:
    // Runs the whole Google sign-in and waits for its callback, including any terms dialog that
    // opens on the way. A test that expects a dialog must arm answerNextModal before calling this.
    // A timeout returns false like a failed sign-in, but the failed expectation marks it.
    bool run(const QString &code)
    {
        std::optional<bool> ok;
        // Starts non-empty on purpose: the later isEmpty() check then proves that the callback ran
        // and delivered an empty object, on success as well as on failure.
        QJsonObject passed{{"unset", true}};
        VEXLoginDataHandler::instance()->vex_google_user_info(
            [&](bool result, const QJsonObject &object) {
                ok = result;
                passed = object;
            },
            services.server().baseUrl() + "/oauth2/callback/google", code);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ok.has_value(); }, 30000));
        EXPECT_TRUE(passed.isEmpty());
        return ok.value_or(false);
    }
    QString googleCode() { return issuedCode(OAuthStandIn::googleAuthorizePath()); }
};

} // namespace

// The 201 reply carries a usable access token, so it is the status alone that makes the exchange
// fail. The sign-in stops there, and the join request is not sent.
TEST_F(GoogleSignIn, ATokenReplyOtherThan200IsAFailureWithTheAlert)
{
    AlertAnswers alerts;
    providers.server().route("POST", OAuthStandIn::googleTokenPath(),
                             Reply::json(R"({"access_token":"g-access","expires_in":60})", 201));
    // No issued code is needed, because the fixed route answers the token request whatever code it
    // holds.
    EXPECT_FALSE(run("any"));
    ASSERT_EQ(alerts.texts().size(), 1);
    EXPECT_EQ(alerts.texts().first(), "Failed to login. Please try again.");
    EXPECT_TRUE(requestsTo(services.server(), ProductStandIn::joinLoginPath()).isEmpty());
    // The exchange names the production client whatever the server kind.
    ASSERT_EQ(providers.tokenRequests().size(), 1);
    const QUrlQuery form(QString::fromUtf8(providers.tokenRequests().first().body));
    EXPECT_EQ(form.queryItemValue("client_id", QUrl::FullyDecoded),
              vex_deployment_value(QStringLiteral("ids.googleLoginClientId")));
}

TEST_F(GoogleSignIn, A202AsksForTheTermsAndTheAgreedSignInSavesTheAccount)
{
    // The replies are served in order. The 202 with code 10000 asks for the terms and sets a
    // cookie; the second, sent after agreement, carries the account.
    const QList<Reply> joins = {Reply::json(R"({"code":10000})", 202).header("Set-Cookie", "ZEO_PRE=pending; Path=/"),
                                Reply::json(R"({"token":"g-token","userCode":"U-google","hashedUserCode":"H-google"})")
                                    .header("Set-Cookie", "ZEO_SES=google-session; Path=/; HttpOnly")};
    services.server().routeSequence("POST", ProductStandIn::joinLoginPath(), joins);
    int termsShown = 0;
    // Armed before run(), because the dialog opens while run() is waiting. The counter shows that
    // the terms were asked for once.
    answerNextModal<VEXTermsOfAgreeView>([](VEXTermsOfAgreeView *terms) { agreeToTerms(terms); }, &termsShown);
    const QString code = googleCode();
    ASSERT_FALSE(code.isEmpty());
    EXPECT_TRUE(run(code));
    EXPECT_EQ(termsShown, 1);
    ASSERT_EQ(providers.tokenRequests().size(), 1);
    const RecordedRequest exchange = providers.tokenRequests().first();
    EXPECT_TRUE(exchange.query.isEmpty()) << "code and secret in the body only";
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(exchange.body)).queryItemValue("code", QUrl::FullyDecoded), code);
    const QList<RecordedRequest> sent = requestsTo(services.server(), ProductStandIn::joinLoginPath());
    ASSERT_EQ(sent.size(), 2);
    const QJsonObject firstBody = QJsonDocument::fromJson(sent.at(0).body).object();
    const QJsonObject secondBody = QJsonDocument::fromJson(sent.at(1).body).object();
    EXPECT_EQ(firstBody.value("snsCd").toString(), "google");
    EXPECT_FALSE(firstBody.contains("agreement"));
    // QJsonValue("true") is a string and does not equal the boolean true, so sending a JSON
    // boolean here would fail the test.
    EXPECT_EQ(secondBody.value("agreement"), QJsonValue("true")) << "the agreement is a text";
    // The second join reuses the access token from the first. The code is exchanged once, which
    // the single token request above confirms.
    EXPECT_EQ(secondBody.value("accessToken"), firstBody.value("accessToken"));
    EXPECT_TRUE(sent.at(1).header("Cookie").contains("ZEO_PRE=pending")) << "the first reply's cookies go along";
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getUserCode(), "U-google");
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getLoginPlatformName(), "Google");
}

TEST_F(GoogleSignIn, DecliningTheTermsOrAnother202CodeStoresNothing)
{
    const QList<Reply> joins = {
        Reply::json(R"({"code":10000})", 202),
        Reply::json(R"({"token":"g-token","userCode":"U-google","hashedUserCode":"H-google"})")};
    // The second reply would complete the sign-in if it were asked for. A join count of one and an
    // empty user code show that going back ends the flow before that.
    services.server().routeSequence("POST", ProductStandIn::joinLoginPath(), joins);
    answerNextModal<VEXTermsOfAgreeView>(
        [](VEXTermsOfAgreeView *terms) { QTest::mouseClick(terms->backButton(), Qt::LeftButton); });
    EXPECT_FALSE(run(googleCode()));
    EXPECT_EQ(requestsTo(services.server(), ProductStandIn::joinLoginPath()).size(), 1);
    EXPECT_TRUE(VEXLoginUserInfo::getInstance()->getUserCode().isEmpty());

    // Another code with 202 reports false at once: no terms dialog holds the callback.
    services.server().clearRequests();
    // The same status with 10001 in place of 10000: the body's code, not the 202 alone, decides
    // whether the terms are shown. No dialog answer is armed for this run.
    services.server().route("POST", ProductStandIn::joinLoginPath(), Reply::json(R"({"code":10001})", 202));
    EXPECT_FALSE(run(googleCode()));
    EXPECT_EQ(requestsTo(services.server(), ProductStandIn::joinLoginPath()).size(), 1);
    EXPECT_TRUE(VEXLoginUserInfo::getInstance()->getUserCode().isEmpty());
}
