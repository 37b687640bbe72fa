// The account API client against the product stand-in on 127.0.0.1: the session
// refresh and its one expiry rule, the start-up batch with the policy copies, the
// country code and the update result, the product's request headers.
#include "login_test_paths.h"

#include <VEXKdalData.h>
#include <VEXLoginDataHandler.h>
#include <VEXLoginUserInfo.h>

#include <global-vars.h>
#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-http-client.h>
#include <vex-http-request.h>
#include <vex-json.h>
#include <vex-net-url-values.h>
#include <vex-product-stand-in.h>
#include <vex-test-log-lines.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <limits>
#include <optional>

namespace {

using vex::test::ProductStandIn;
using vex::test::RecordedRequest;
using vex::test::Reply;

QList<RecordedRequest> requestsTo(ProductStandIn &services, const QByteArray &path)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : services.server().requests()) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

// The login handler, the account store, the policy and the URL values are process-wide, so SetUp
// and TearDown both put them back. A test that changes other shared state, such as the token
// reply, has to reset it itself.
class LoginHandler : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex::test::installTestConfigPath();
        vex::http::Initializer::startup();
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "login-handler");
        vex::test::LogLines::install();
    }
    static void TearDownTestSuite() { vex_log_cleanup(); }

    // A failed ASSERT here returns from SetUp; googletest then skips the test body but still runs
    // TearDown, so the environment variable and the account are reset in that case too.
    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        // The stand-in's deployment with a signing key of the test's own, so that signatures can be checked.
        QJsonObject deployment;
        ASSERT_TRUE(vex_read_json(deployment, services.deploymentFile()));
        // toObject() returns a copy, so the changed keys have to be inserted back into the
        // deployment before it is written.
        QJsonObject keys = deployment.value("keys").toObject();
        keys.insert("gatewayHmacKey", QString(64, QLatin1Char('k')));
        deployment.insert("keys", keys);
        ASSERT_TRUE(vex_write_json(signedDeployment.filePath("deployment.json"), deployment));
        // The order matters: first the variable that names the file, then the deployment, then the
        // URL values, whose signing key the tests pass to checkSignature. Reloading before the
        // variable is set would leave the previous deployment in force.
        qputenv("VEXIL_DEPLOYMENT_FILE", signedDeployment.filePath("deployment.json").toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
        VEXLoginUserInfo::getInstance()->clearVexilLoginInfo();
    }
    void TearDown() override
    {
        VEXLoginUserInfo::getInstance()->clearVexilLoginInfo();
        // Drops the header factory that the start-up test installs. It would otherwise stay in
        // place for the tests that run after it in this process.
        vex::http::setDefaultRequestHeadersFactory({});
        // The variable goes away before the two reloads, so that they no longer read the file in
        // this test's temporary folder.
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        vex_net_values_reload();
    }

    // Saves the account and then reads it back, so a test starts from what the cache holds. It
    // returns void because ASSERT macros need that; a failure ends this helper only, not the
    // calling test. A null user code gives an account with a token but no user.
    static void storeSignIn(const QString &userCode)
    {
        ASSERT_TRUE(VEXLoginUserInfo::getInstance()->saveAccount(
            QJsonObject{{"token", "t1"}, {"userCode", userCode}, {"ZEO_SES", "ZEO_SES=ses-1"}}));
        ASSERT_TRUE(VEXLoginUserInfo::getInstance()->getUserLoginInfo());
    }

    // Turns the callback into a return value. An empty optional means that no callback came within
    // the timeout, which keeps "never answered" apart from the answer false.
    static std::optional<bool> refresh(int timeoutMs = 30000)
    {
        std::optional<bool> answer;
        VEXLoginDataHandler::instance()->refreshVexilToken([&](bool usable) { answer = usable; });
        (void)QTest::qWaitFor([&] { return answer.has_value(); }, timeoutMs);
        return answer;
    }

    // googletest builds a new fixture object for each test, so every test has its own server,
    // routes and request record.
    ProductStandIn services;
    // Removed with the fixture object, which is after TearDown, so the deployment file exists for
    // as long as the variable points to it.
    QTemporaryDir signedDeployment;
};

// Returns the cache file's bytes as they are on disk, without going through the account store. A
// file that cannot be opened gives an empty array.
QByteArray rawCache()
{
    QFile file(VEXLoginUserInfo::cachePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Runs the refresh through its outcomes in turn: renewed, failed but kept, rejected, and not
// attempted. Each step stores the account again, because the step before may have changed or
// deleted it.
TEST_F(LoginHandler, ASignedSessionRefreshRenewsTheTokenAndOnly401EndsTheSession)
{
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    EXPECT_TRUE(handler->isNeedLogin()) << "no user information before the refresh";

    // Differs from the "t1" that storeSignIn saves, so the renewed token can be told from the old
    // one.
    services.setSessionToken("t2");
    storeSignIn("U-1");
    ASSERT_EQ(refresh(), std::optional<bool>(true));
    const QList<RecordedRequest> sent = requestsTo(services, ProductStandIn::sessionPath());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().method, "GET");
    EXPECT_TRUE(sent.first().header("Cookie").contains("ZEO_SES=ses-1"));
    QString why;
    EXPECT_TRUE(vex::test::StandInServer::checkSignature(sent.first(), VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT, &why))
        << why.toStdString() << " " << sent.first().url.toStdString();
    EXPECT_FALSE(handler->isNeedLogin());
    // Reads the cache again before the token is checked. Without this, "t2" could come from memory
    // alone and would not show that the file was rewritten.
    ASSERT_TRUE(VEXLoginUserInfo::getInstance()->getUserLoginInfo());
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getToken(), "t2") << "the renewed token is what a restart reads";
    // storeSignIn saves no such cookie, so this value can only have come with the refresh.
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getSessionCookie(), "ZEO_CHK=stand-in-check");
    const QByteArray raw = rawCache();
    // Neither the old nor the renewed values may appear as plain text in the file.
    for (const char *secret : {"t1", "t2", "ses-1", "stand-in-check"})
        EXPECT_FALSE(raw.contains(secret)) << secret;

    // Server errors and stalls keep the session and the cache as they were.
    struct Case
    {
        const char *name;
        Reply reply;
    };
    // One server that answers with an error and one that does not answer. Both must report true,
    // so the client has to give up on a stalled request by itself within the 30 seconds that
    // refresh() waits.
    const Case keeping[] = {{"500", Reply::json(R"({"code":500})", 500)}, {"stall", Reply::stalled()}};
    for (const Case &c : keeping) {
        SCOPED_TRACE(c.name);
        services.setSessionReply(c.reply);
        storeSignIn("U-1");
        // Taken after the account is stored again, so the comparison below covers just what the
        // failed refresh did to the file.
        const QByteArray before = rawCache();
        EXPECT_EQ(refresh(), std::optional<bool>(true));
        EXPECT_FALSE(handler->isNeedLogin());
        EXPECT_EQ(rawCache(), before);
    }

    // 401 signs the user out.
    services.setSessionReply(Reply::json(R"({"code":401})", 401));
    // Puts a cache file in place first; otherwise the check that it is gone would prove nothing.
    storeSignIn("U-1");
    EXPECT_EQ(refresh(), std::optional<bool>(false));
    EXPECT_FALSE(QFile::exists(VEXLoginUserInfo::cachePath()));
    EXPECT_TRUE(handler->isNeedLogin());
    EXPECT_TRUE(VEXLoginUserInfo::getInstance()->getToken().isEmpty());

    // A token without a user code is no session: false at once, nothing sent.
    services.server().clearRequests();
    storeSignIn(QString());
    // One second is enough because no request is involved. The record was cleared above, so the
    // earlier refreshes do not count in the next check.
    EXPECT_EQ(refresh(1000), std::optional<bool>(false));
    EXPECT_TRUE(requestsTo(services, ProductStandIn::sessionPath()).isEmpty());
    EXPECT_TRUE(handler->isNeedLogin());
}

// Runs the whole start-up batch twice, first with every service answering and then with the policy
// route failing. Each remote value differs from the starting one, so that a check cannot pass on a
// leftover.
TEST_F(LoginHandler, TheStartUpBatchStoresThePolicyTheCountryCodeAndTheUpdateResult)
{
    storeSignIn("U-9");
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    // The argument true asks for the header set with the country code. The factory covers requests
    // that set no such headers themselves, and TearDown removes it.
    vex::http::setDefaultRequestHeadersFactory([handler] { return handler->getRequestApiDefaultHeader(true); });
    services.offerPolicy(12, {"Google", "Twitch"});
    services.offerRelease("2.0.3", "VexilRazeStudio_2.0.3.300.zip", "package");
    // Empty input loads the built-in policy, whatever an earlier test left in the singleton.
    VEXKdalData::instance()->getKdalData(QByteArray());
    // With the user copy gone, a file found at this path after the batch must have been written by
    // the batch.
    QFile::remove(VEXLoginDataHandler::userKdalPath());
    // Starts from a country other than the "US" expected below, so the change has to come from the
    // batch.
    vex_set_gcc(QStringLiteral("KR"));
    // Created before the batch starts, since the lines it counts are logged while the batch runs.
    vex::test::LogLines lines;

    bool done = false;
    VEXLoginDataHandler::instance()->getAppInitDataFromRemote([&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));

    // Each of the four routes must be asked exactly once, with a valid signature and the common
    // headers. A retry or a doubled start would make the size check fail.
    for (const QByteArray &path : {ProductStandIn::policyPath(), ProductStandIn::appInitPath(),
                                   ProductStandIn::appUpdatePath(), ProductStandIn::noticePath()}) {
        SCOPED_TRACE(path.toStdString());
        const QList<RecordedRequest> sent = requestsTo(services, path);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().method, "GET");
        EXPECT_TRUE(vex::test::StandInServer::checkSignature(sent.first(), VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT));
        for (const char *header : {"Accept-Language", "X-vexil-appversion", "X-vexil-device", "User-Agent",
                                   "X-vexil-usercode", "X-vexil-os"})
            EXPECT_TRUE(sent.first().hasHeader(header)) << header;
    }
    // The policy is asked for with the three-part version and the update check with all four
    // parts. The two forms are not interchangeable.
    EXPECT_EQ(requestsTo(services, ProductStandIn::policyPath()).first().queryValue("appVersion"), "2.0.2");
    EXPECT_EQ(requestsTo(services, ProductStandIn::appUpdatePath()).first().queryValue("version"), "2.0.2.271");
    EXPECT_EQ(requestsTo(services, ProductStandIn::noticePath()).first().header("X-vexil-apptype"), "RAZE_STUDIO");
    EXPECT_EQ(requestsTo(services, ProductStandIn::appInitPath()).first().header("X-vexil-usercode"), "U-9");

    // The newer remote policy is stored and answers the policy queries.
    QJsonObject stored;
    ASSERT_TRUE(vex_read_json(stored, VEXLoginDataHandler::userKdalPath()));
    EXPECT_EQ(VEXLoginDataHandler::kdalVersion(QJsonDocument(stored)), 12);
    EXPECT_EQ(VEXKdalData::instance()->getLoginList(), (QList<QString>{"Google", "Twitch"}));
    // The built-in policy says 10, so 7 shows that the remote policy is in use in memory and not
    // just stored on disk.
    EXPECT_EQ(VEXKdalData::instance()->getUIBlockingTimeS(), 7);
    EXPECT_EQ(vex_get_gcc(), "US");
    EXPECT_EQ(lines.count(QStringLiteral("version: 2.0.2.271, processId: %1, vexilSession: ")
                              .arg(QCoreApplication::applicationPid())),
              1);
    // The line has to carry the new country, so it may only be logged once the country code has
    // been taken over from the reply.
    EXPECT_EQ(lines.count("currentRunEnvironment:Rel, gcc:US;"), 1) << "the start's flow line";
    EXPECT_EQ(VEXLoginDataHandler::instance()->getRequestApiDefaultHeader(true).value("X-vexil-cc").toString(), "US");

    // 1 stands for an update on offer: 2.0.3 is above the running 2.0.2.271. The failed checks in
    // the next test give 2 or 3.
    EXPECT_EQ(VEXLoginDataHandler::instance()->getUpdateResult(), 1);
    EXPECT_EQ(VEXLoginDataHandler::instance()->getUpdateVersion(), "2.0.3");
    EXPECT_TRUE(VEXLoginDataHandler::instance()->getInstallFileUrl().endsWith("VexilRazeStudio_2.0.3.300.zip"));
    EXPECT_FALSE(VEXLoginDataHandler::instance()->isForceVexilAppUpdate());

    // A failed policy route falls back to the local copy: the built-in one without a user copy.
    QFile::remove(VEXLoginDataHandler::userKdalPath());
    services.setPolicyReply(Reply::json(R"({"code":500})", 500));
    done = false;
    VEXLoginDataHandler::instance()->getAppInitDataFromRemote([&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    // The first batch left 7 here. Getting 10 shows that the fallback replaced the remote policy
    // in memory.
    EXPECT_EQ(VEXKdalData::instance()->getUIBlockingTimeS(), 10);
    // Seven entries tell the built-in copy from the remote list of two, and from the six names
    // that stand in when a policy has no login list.
    EXPECT_EQ(VEXKdalData::instance()->getLoginList().size(), 7) << "the built-in copy's login list";
    // The fallback is used but not saved, so it cannot later pass for a downloaded policy.
    EXPECT_FALSE(QFile::exists(VEXLoginDataHandler::userKdalPath()));
}

// The update result is set once per run, so each failed check runs in a process of its own.
TEST_F(LoginHandler, AFailedUpdateCheckAnswersNoUpdateOrAFailedCheckAndStartUpGoesOn)
{
    // In this style the child process runs the binary again from the start up to the death test,
    // with its own SetUp and server, instead of continuing from a fork of a process that may have
    // threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char *name;
        Reply reply;
        int result;
    };
    // Only the service's own error code 2005 counts as "no update" (2). A plain server error and a
    // missing answer are both a failed check (3).
    const Case cases[] = {
        {"the service's no-update error", Reply::json(R"({"errorCode":"2005","message":"no update"})", 400), 2},
        {"a server error", Reply::json(R"({"code":500})", 500), 3},
        {"no answer", Reply::stalled(), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The exit code carries the update result out of the child. 100 marks a batch that did not
        // finish and cannot be confused with a result. _Exit ends the process without running
        // static destructors, and the empty pattern accepts whatever is written to stderr.
        EXPECT_EXIT(
            {
                services.server().route("GET", ProductStandIn::appUpdatePath(), c.reply);
                bool done = false;
                VEXLoginDataHandler::instance()->getAppInitDataFromRemote([&] { done = true; });
                const bool finished = QTest::qWaitFor([&] { return done; }, 30000);
                const int result = VEXLoginDataHandler::instance()->getUpdateResult();
                std::_Exit(finished ? result : 100);
            },
            testing::ExitedWithCode(c.result), "");
    }
}

TEST_F(LoginHandler, TheSignInSaveRecordsThePlatformTheTokenReplyAndOnlyTheSessionCookie)
{
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    struct Case
    {
        const char *name;
        QJsonObject tokenReply;
        QList<QNetworkCookie> cookies;
        // The "name=value" text expected in the store; empty when no session cookie should be
        // saved.
        QString session;
        qint64 expiresIn;
    };
    // In the first case two cookies are named ZEO_SES and the first one wins, giving
    // "ZEO_SES=s-1". In the second, ZEO_SESSION only begins like the right name and must not be
    // taken. Its token reply is empty too, so the lifetime counts as 0.
    const Case cases[] = {
        {"Twitch",
         {{"access_token", "sns-a"}, {"refresh_token", "sns-r"}, {"token_type", "bearer"}, {"expires_in", 3600}},
         {QNetworkCookie("other", "o"), QNetworkCookie("ZEO_SES", "s-1"), QNetworkCookie("ZEO_SES", "s-2")},
         "ZEO_SES=s-1",
         3600},
        {"email", {}, {QNetworkCookie("ZEO_SESSION", "x")}, QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The name and the token reply are kept in the handler and not passed to the save, so both
        // have to be set before it.
        handler->setLoginName(c.name);
        handler->setTokenReply(c.tokenReply);
        // The clock may tick during the save, so the expiry is checked against a range. With 1000
        // before, 1001 after and a lifetime of 3600, anything from 4600 to 4601 passes.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        ASSERT_TRUE(
            handler->saveVexilUserInfo(QJsonObject{{"token", "t-save"}, {"userCode", "U-7"}, {"hashedUserCode", "H-7"}},
                                       QVariant::fromValue(c.cookies)));
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        EXPECT_EQ(GlobalVars::logUserID, "U-7");
        EXPECT_EQ(GlobalVars::maskingLogUserID, "H-7");

        // What a restart reads.
        ASSERT_TRUE(VEXLoginUserInfo::getInstance()->getUserLoginInfo());
        const QJsonObject account = VEXLoginUserInfo::getInstance()->getDataObj();
        EXPECT_EQ(account.value("login_name").toString(), c.name);
        EXPECT_EQ(account.value("token").toString(), "t-save");
        EXPECT_EQ(account.value("sns_access_token").toString(), c.tokenReply.value("access_token").toString());
        EXPECT_EQ(account.value("sns_refresh_token").toString(), c.tokenReply.value("refresh_token").toString());
        EXPECT_EQ(account.value("sns_token_type").toString(), c.tokenReply.value("token_type").toString());
        const qint64 expires = account.value("sns_expires_in").toVariant().toLongLong();
        EXPECT_GE(expires, before + c.expiresIn);
        EXPECT_LE(expires, after + c.expiresIn);
        // Without a session cookie the key must be missing altogether, not present with an empty
        // value.
        EXPECT_EQ(account.contains("ZEO_SES"), !c.session.isEmpty());
        EXPECT_EQ(QString::fromUtf8(VEXLoginUserInfo::getInstance()->getVexilCookie()), c.session);
        // The sign-in reply above has no such field, yet the key is expected in the stored
        // account.
        EXPECT_TRUE(account.contains("OCP_service_id"));
        EXPECT_FALSE(rawCache().contains("sns-a")) << "the platform token stays out of the cache";
    }
    // TearDown does not touch the handler's token reply, so it is emptied here for the tests that
    // follow.
    handler->setTokenReply({});
}

TEST_F(LoginHandler, ATokenLifetimeIsCountedFromTheSaveAndHeldWithin64Bits)
{
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    struct Case
    {
        const char *name;
        QJsonValue lifetime;
        std::optional<qint64> held; // else now plus "fromNow"
        qint64 fromNow;
    };
    // Now plus the highest value would overflow, so the expiry stops at the highest value. Now
    // plus the lowest value still fits in 64 bits and is kept as a plain sum. 1e300 fits no qint64
    // and counts as a lifetime of 0, so the token expires at the moment of the save.
    const Case cases[] = {
        {"seconds", 3600, std::nullopt, 3600},
        {"seconds as text", "3600", std::nullopt, 3600},
        {"the longest whole number", QJsonValue(highest), highest, 0},
        {"the most negative whole number", QJsonValue(lowest), std::nullopt, lowest},
        {"a number no 64 bits hold", 1e300, std::nullopt, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        handler->setTokenReply({{"access_token", "sns-a"}, {"expires_in", c.lifetime}});
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        ASSERT_TRUE(handler->saveVexilUserInfo(QJsonObject{{"token", "t"}, {"userCode", "U-8"}}, QVariant()));
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        const qint64 expires = VEXLoginUserInfo::getInstance()->getSNSPlatformExpiresTime();
        if (c.held) {
            EXPECT_EQ(expires, *c.held);
        } else {
            // Neither sum can overflow here: the current time is positive, and fromNow is at most
            // 3600 whenever "held" is empty.
            EXPECT_GE(expires, before + c.fromNow);
            EXPECT_LE(expires, after + c.fromNow);
        }
    }
    handler->setTokenReply({});
}

TEST(LoginHandlerRules, UpdateVersionsAndTheHeaderSet)
{
    struct Case
    {
        const char *api;
        const char *fileUrl;
        bool update;
    };
    const Case cases[] = {
        {"2.0.3", "https://cdn.example/VexilRazeStudio_2.0.3.300.zip", true},
        {"2.0.3", "https://cdn.example/VexilRazeStudio_2.0.4.1.zip", false},
        {"2.0.2", "https://cdn.example/VexilRazeStudio_2.0.2.271.zip", false},
        {"2.0.3", "https://cdn.example/VexilRazeStudio.zip", false},
        {"", "https://cdn.example/VexilRazeStudio_2.1.0.1.zip", true},
    };
    for (const Case &c : cases) {
        const QString file = VEXLoginDataHandler::getVersionFromFileUrl(QString::fromLatin1(c.fileUrl));
        EXPECT_EQ(VEXLoginDataHandler::isHasUpdate(QString::fromLatin1(c.api), file), c.update)
            << c.api << " " << c.fileUrl;
    }
    EXPECT_EQ(VEXLoginDataHandler::getVersionFromFileUrl("https://x/a_1.2.3.4_5.6.7.8.zip"), "1.2.3.4")
        << "the first version in the name";

    // The argument decides on one header only, X-vexil-cc, which makes the difference between 7
    // and 8.
    const QMap<QString, QVariant> without = VEXLoginDataHandler::instance()->getRequestApiDefaultHeader(false);
    const QMap<QString, QVariant> with = VEXLoginDataHandler::instance()->getRequestApiDefaultHeader(true);
    EXPECT_EQ(without.size(), 7);
    EXPECT_EQ(with.size(), 8);
    EXPECT_FALSE(without.contains("X-vexil-cc"));
    EXPECT_EQ(with.value("X-vexil-appversion").toString(), "2.0.2.271");
    EXPECT_EQ(with.value("X-vexil-device").toString(), "Mac OS");
    EXPECT_TRUE(with.value("User-Agent").toString().startsWith("VEXIL Raze Studio/2.0.2.271 (Windows "));
    EXPECT_TRUE(with.value("X-vexil-os").toString().startsWith("MacOS "));
    EXPECT_EQ(VEXLoginDataHandler::instance()->getBrowserDefaultHeader().size(), 8);
}

TEST(PolicyData, TheBuiltInCopyAndTheDefaultsStandBehindEveryValue)
{
    VEXKdalData *policy = VEXKdalData::instance();
    // Resets the shared policy to the built-in copy, so the test does not depend on what ran
    // before it.
    policy->getKdalData(QByteArray());
    const VEXKdalData::Common common = policy->getCommon();
    EXPECT_EQ(common.stage, "real");
    EXPECT_EQ(common.regionCode, "");
    EXPECT_EQ(common.deviceType, "mac");
    EXPECT_EQ(common.uiBlockingTimeS, 10);
    EXPECT_EQ(common.duplicateCrashLimit, 2);

    // Valid JSON without any known part does not bring the built-in copy back. Each value falls
    // back to its own default, which is why the login list has six names here and not the built-in
    // seven.
    policy->getKdalData(R"({"other": {}})");
    EXPECT_EQ(policy->getLoginList(), (QList<QString>{"Facebook", "Google", "Twitch", "ORBIN", "LINE", "Apple"}));
    EXPECT_EQ(policy->getUIBlockingTimeS(), 10);
    EXPECT_EQ(policy->getSnscallbackUrls().size(), 0);

    policy->getKdalData(R"({"snsCallbackUrls": {"google": "https://g.example/cb"},
                            "optional": {"common": {"uiBlockingTimeS": 0, "deviceType": "mac"},
                                         "supportedPlatforms": {"channel": ["Twitch", "acme"]}}})");
    EXPECT_EQ(policy->getSnscallbackUrls().value("google").url, "https://g.example/cb");
    // getCommon() returns the 0 just as the policy has it, while getUIBlockingTimeS() treats 0 as
    // not set and gives the default of 10.
    EXPECT_EQ(policy->getCommon().uiBlockingTimeS, 0);
    EXPECT_EQ(policy->getUIBlockingTimeS(), 10);
    // The platform is passed as "Google" while the policy's key is "google", so the lookup must
    // not depend on the case of the name.
    EXPECT_EQ(VEXLoginDataHandler::instance()->getSnsCallbackUrl("Google"), "https://g.example/cb");
    EXPECT_TRUE(VEXLoginDataHandler::instance()->getSnsCallbackUrl("Twitch").endsWith("/auth/sns/twitch/callback"))
        << "missing from the policy: the default";
    EXPECT_TRUE(policy->getConnection().url.isEmpty());
    EXPECT_FALSE(policy->getConnection().ssl.isEmpty());

    // The signed-in business service leads the channel list once, unless listed in any case.
    VEXLoginUserInfo::getInstance()->setUserData(QJsonObject{{"OCP_service_name", "Acme"}});
    // "Acme" matches the listed "acme" without regard to case, so nothing is added and the
    // policy's spelling and order stay.
    EXPECT_EQ(policy->getChannelList(), (QList<QString>{"Twitch", "acme"}));
    VEXLoginUserInfo::getInstance()->setUserData(QJsonObject{{"OCP_service_name", "Shop"}});
    // This first call is there for its possible side effect: if the name were inserted into the
    // stored list, the next call would return "Shop" twice.
    policy->getChannelList();
    EXPECT_EQ(policy->getChannelList(), (QList<QString>{"Shop", "Twitch", "acme"}));
    policy->getKdalData(R"({"optional": {"supportedPlatforms": {"channel": []}}})");
    // The service name alone makes the list non-empty, so the defaults are not added to it.
    EXPECT_EQ(policy->getChannelList(), (QList<QString>{"Shop"}));
    VEXLoginUserInfo::getInstance()->setUserData({});
    // The policy still has its empty channel list. Without a service name nothing is left, and
    // only then do the nine defaults step in.
    EXPECT_EQ(policy->getChannelList().size(), 9) << "the default channel list";
}
