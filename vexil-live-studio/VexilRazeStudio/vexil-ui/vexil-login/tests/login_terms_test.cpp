// Completing a sign-in against the product stand-in: a signed-in account is stored (kept for
// the run when its cache cannot be written) and its session shared with the business panel; a reply that asks for the
// terms opens the terms dialog, where agreeing sends the agreement and stores the account and declining stores nothing.
#include "../../../rir-ui/app/tests/fake-frontend-host.h"
#include "login_test_paths.h"

#include <VEXLoginDataHandler.h>
#include <VEXLoginUserInfo.h>
#include <VEXCheckBox.h>
#include <VEXTermsOfAgreeView.h>

#include <RIRStudioAPI.h>

#include <vex-deployment.h>
#include <vex-http-client.h>
#include <vex-modal-answer.h>
#include <vex-net-url-values.h>
#include <vex-product-stand-in.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPushButton>
#include <QTest>

namespace {

// The main window's panels, as far as a sign-in reaches them.
class PanelWindow : public FakeFrontendWindow
{
public:
    // One entry for each call, so a test can check how often the session was shared as well as
    // under which name.
    QStringList manualCookies;
    void SetManualPanelCookies(const QString &name) override { manualCookies << name; }
};

using vex::test::ProductStandIn;
using vex::test::RecordedRequest;
using vex::test::Reply;

const QByteArray kSignInPath = "/vexil_pc/vexil-auth-api/auth/email/v2/simple/login";

// Every test starts with a service that answers the sign-in with the request for the terms. A test
// that needs another answer sets its own route after SetUp.
class LoginTerms : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex::test::installTestConfigPath();
        vex::http::Initializer::startup();
    }
    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        // The address of this test's server has to be in place before the reloads, or the join
        // request would go by the previous deployment.
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
        VEXLoginUserInfo::getInstance()->clearVexilLoginInfo();
        // The service asks for the terms first (its error code for "agree to the terms").
        services.server().route("POST", kSignInPath, Reply::json(R"({"errorCode":"2004","param":{"x":1}})", 400));
        // The handler keeps the name from test to test, and the last test below changes it several
        // times, so it is set anew here.
        VEXLoginDataHandler::instance()->setLoginName("email");
    }
    void TearDown() override
    {
        VEXLoginUserInfo::getInstance()->clearVexilLoginInfo();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        vex_net_values_reload();
    }

    // Returns only when the sign-in has ended, including any terms dialog it opens. An answer for
    // the dialog therefore has to be arranged before this call.
    bool signIn(const QString &url)
    {
        return VEXLoginDataHandler::instance()->getVexilUserInfoFromRemote({QNetworkCookie("browser", "b-1")}, url,
                                                                           QByteArrayLiteral("POST"));
    }
    // Requests that reached the join route; an empty list shows that no agreement was sent.
    QList<RecordedRequest> joins()
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : services.server().requests()) {
            if (request.path == ProductStandIn::joinLoginPath())
                found.append(request);
        }
        return found;
    }

    ProductStandIn services;
};

} // namespace

TEST_F(LoginTerms, ASignedInAccountIsStoredAndItsSessionSharedWithTheBusinessPanel)
{
    // Stands in for both arguments of the API table. The table is released at the end of the test,
    // while the window still exists.
    PanelWindow window;
    RIRStudioAPI *table = InitializeAPIInterface(&window, &window);
    // Takes the place of the terms reply that SetUp put on the same path.
    services.server().route("POST", kSignInPath,
                            Reply::json(R"({"token":"signed-token","userCode":"U-5"})")
                                .header("Set-Cookie", "ZEO_SES=signed-session; Path=/"));
    const QString url = services.server().baseUrl() + QString::fromLatin1(kSignInPath);
    EXPECT_TRUE(signIn(url));
    EXPECT_EQ(window.manualCookies, QStringList{"ORBIN Cloud B2B"});
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getToken(), "signed-token");
    // Only the name and value are stored; the "Path=/" attribute of the Set-Cookie header is
    // dropped.
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getVexilCookie(), "ZEO_SES=signed-session");

    // An account whose cache cannot be written is still signed in for this run, with its session
    // shared, and the account in the store is the new one.
    VEXLoginUserInfo::getInstance()->clearVexilLoginInfo();
    // Emptied so that the check below counts the second sign-in alone.
    window.manualCookies.clear();
    services.server().route("POST", kSignInPath,
                            Reply::json(R"({"token":"unstored-token","userCode":"U-6"})")
                                .header("Set-Cookie", "ZEO_SES=unstored-session; Path=/"));
    // A folder at the cache's path makes it impossible to write a file there. mkpath works only
    // because the account was cleared just before: a cache file still in that place would make it
    // fail.
    ASSERT_TRUE(QDir().mkpath(VEXLoginUserInfo::cachePath()));
    EXPECT_TRUE(signIn(url));
    EXPECT_EQ(window.manualCookies, QStringList{"ORBIN Cloud B2B"});
    // These values are read without loading the cache again, since there is no file to load; they
    // come from memory.
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getToken(), "unstored-token");
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getUserCode(), "U-6");
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getVexilCookie(), "ZEO_SES=unstored-session");
    EXPECT_TRUE(QFileInfo(VEXLoginUserInfo::cachePath()).isDir()) << "nothing was written in the cache's place";
    // The folder would keep later tests from storing an account, so it must not outlive this one.
    ASSERT_TRUE(QDir(VEXLoginUserInfo::cachePath()).removeRecursively());
    ReleaseAPIInterface(table);
}

TEST_F(LoginTerms, AgreeingSendsTheAgreementToJoinLoginAndStoresTheAccount)
{
    // A starting value that no dialog reports. The email path expects an empty variant, so an
    // empty start would also pass if the dialog never opened.
    QString variant = QStringLiteral("unset");
    // Arranged ahead of signIn(), which does not return while the dialog is open.
    vex::test::answerNextModal<VEXTermsOfAgreeView>([&variant](VEXTermsOfAgreeView *view) {
        variant = view->variant();
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        // Grabbed before the clicks, so the picture shows the dialog as it opens.
        view->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/login-terms-dialog.png"));
        QTest::mouseClick(view->termsBox(), Qt::LeftButton);
        QTest::mouseClick(view->ageBox(), Qt::LeftButton);
        QTest::mouseClick(view->findChild<QPushButton *>("agreeButton"), Qt::LeftButton);
    });
    // The fragment must neither be taken for a variant nor keep the request from reaching its
    // route.
    EXPECT_TRUE(signIn(services.server().baseUrl() + QString::fromLatin1(kSignInPath) + "#fragment"));
    EXPECT_EQ(variant, QString());

    const QList<RecordedRequest> sent = joins();
    ASSERT_EQ(sent.size(), 1);
    // An e-mail sign-in sends the reply's parameters unchanged, with the sign-in's cookies.
    EXPECT_EQ(QJsonDocument::fromJson(sent.first().body).object(),
              (QJsonObject{{"errorCode", "2004"}, {"param", QJsonObject{{"x", 1}}}}));
    EXPECT_TRUE(sent.first().header("Cookie").contains("browser=b-1"));
    // The terms reply held no token, so this one can only come from the join request.
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getToken(), "joined-token");
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getVexilCookie(), "ZEO_SES=joined-session");
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getLoginPlatformName(), "email");
    EXPECT_TRUE(VEXLoginUserInfo::getInstance()->isVexilLogined());
}

TEST_F(LoginTerms, DecliningStoresNothingAndTheVariantFollowsTheUrl)
{
    QString variant;
    vex::test::answerNextModal<VEXTermsOfAgreeView>([&variant](VEXTermsOfAgreeView *view) {
        variant = view->variant();
        // Leaves by the back button without ticking a box, which makes signIn() return false.
        QTest::mouseClick(view->findChild<QPushButton *>("backButton"), Qt::LeftButton);
    });
    // The same error code on another path, so only the address can account for the different
    // variant.
    services.server().route("POST", "/revavevuve/login", Reply::json(R"({"errorCode":"2004"})", 400));
    EXPECT_FALSE(signIn(services.server().baseUrl() + "/revavevuve/login"));
    EXPECT_EQ(variant, "revavevuve");
    EXPECT_TRUE(joins().isEmpty());
    EXPECT_FALSE(VEXLoginUserInfo::getInstance()->isVexilLogined());
}

TEST_F(LoginTerms, SignInParametersByPlatform)
{
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    handler->setLoginName("Line");
    // The platform name is sent in lower case, and the agreement starts as false.
    EXPECT_EQ(handler->getSNSLoginParams(), (QJsonObject{{"snsCd", "line"}, {"agreement", false}}));
    handler->setLoginName("Twitch");
    // Clears a token reply an earlier test may have left in the handler, so the access token is
    // expected to be empty.
    handler->setTokenReply({});
    EXPECT_EQ(handler->getSNSLoginParams().value("accessToken").toString(), QString());
    EXPECT_EQ(handler->getSNSLoginParams().value("snsCd").toString(), "twitch");
    handler->setLoginName("Apple");
    handler->setAppleAuthCode("apple-code");
    // Apple signs in with the authorization code, under snsCode, where Twitch uses an access
    // token.
    EXPECT_EQ(handler->getSNSLoginParams().value("snsCode").toString(), "apple-code");

    QJsonObject target{{"a", 1}, {"b", 2}};
    // Merges the second object into the first in place, and the second wins on a shared key: b
    // goes from 2 to 3, c is added and a stays 1.
    VEXLoginDataHandler::getAppleIDAgreementParams(target, QJsonObject{{"b", 3}, {"c", 4}});
    EXPECT_EQ(target, (QJsonObject{{"a", 1}, {"b", 3}, {"c", 4}}));
}
