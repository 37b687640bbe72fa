// The sign-ins of the login plug-ins for real: the Twitch authorise page in the
// product's browser dialog against the OAuth stand-in (granted, refused, closed,
// forged), YouTube through the system browser and the loopback redirect, and the
// shopping live store's sign-in page that the shopping live service names.
#include "vex-browser-test-env.h"

#include "preview-test-support.h"

#include <RIRStudioAPI.h>
#include <VEXAlertView.h>
#include <VEXBrowserView.h>
#include <login-flows.h>
#include <vex-browser-view-runner.h>

#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-http-client.h>
#include <vex-network-info.h>
#include <vex-net-url-values.h>
#include <vex-oauth-stand-in.h>
#include <vex-product-stand-in.h>
#include <vex-studio-screenshot.h>
#include <vex-vudizara-stand-in.h>
#include <vex_channel_const.h>

#include <browser-panel.h>
#include <rir-browser-qcef.h>
#include <rir/platform.h>
#include <rir/rir-module.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSaveFile>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

extern VEXQCef *vexCef;

namespace {

using vex::test::OAuthStandIn;
using vex::test::ProductStandIn;
using vex::test::RecordedRequest;
using vex::test::Reply;

struct Login
{
    bool called = false;
    int calls = 0;
    bool ok = false;
    QHash<QString, QVariant> values;
};

bool setHost(const QString &deploymentFile, const char *key, const QString &value)
{
    QFile in(deploymentFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QJsonObject deployment = QJsonDocument::fromJson(in.readAll()).object();
    QJsonObject hosts = deployment.value(QStringLiteral("hosts")).toObject();
    hosts.insert(QLatin1String(key), value);
    deployment.insert(QStringLiteral("hosts"), hosts);
    QSaveFile out(deploymentFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(deployment).toJson());
    return out.commit();
}

class SignIn : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static RIRStudioAPI *api = InitializeAPIInterface(nullptr, nullptr);
        // The shopping live sign-in asks its service for the store's page through the HTTP client.
        vex::http::Initializer::startup();
        (void)api;
        previewtest::StartCore(320, 180);
        ASSERT_TRUE(previewtest::OpenBuiltinModule("rir-browser"));
        void *lib = rir_get_module_lib(rir_get_module("rir-browser"));
        auto create = reinterpret_cast<rir_browser_create_qcef_t>(os_dlsym(lib, "rir_browser_create_qcef"));
        ASSERT_NE(create, nullptr);
        vexCef = dynamic_cast<VEXQCef *>(create());
        ASSERT_NE(vexCef, nullptr);
        vexCef->init_browser();
        vexCef->wait_for_browser_init();
        // The main window's browser: the sign-in dialogs read the cookies of its panel stores.
        cef = vexCef;
        vex_install_browser_view();
        // The sign-ins ask the network state the application watches.
        ASSERT_TRUE(vex::network_state_start());
        ASSERT_TRUE(QTest::qWaitFor([] { return vex::NetworkState::instance()->isAvailable(); }, 10000));
        for (const char *module : {"twitch-auth", "youtube-auth", "afreecatv-auth", "orbin-shopping-auth"})
            ASSERT_TRUE(previewtest::OpenBuiltinModule(module)) << module;
    }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        ASSERT_TRUE(providers.start());
        ASSERT_TRUE(providers.pointDeploymentAt(services.deploymentFile()));
        pointAtDeployment();
    }

    static void TearDownTestSuite()
    {
        // The panels' cookie stores go before the module, which this suite made and deletes.
        DestroyPanelCookieManager();
        cef = nullptr;
        VEXQCef *own = vexCef;
        vex_release_browser_module();
        delete own;
        vex::http::Initializer::cleanup();
    }

    void TearDown() override
    {
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        vex_net_values_reload();
    }

    void pointAtDeployment()
    {
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
    }

    // The sign-in as the channel handlers start it; returns once it has answered.
    static Login signIn(const QString &platform)
    {
        Login login;
        vex_channel_login_async(
            [&login](bool ok, const QHash<QString, QVariant> &values) {
                login.called = true;
                ++login.calls;
                login.ok = ok;
                login.values = values;
            },
            platform, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return login.called; }, 60000)) << platform.toStdString();
        return login;
    }

    // The Twitch authorise requests that reached a server, decoded.
    static QUrlQuery authoriseQuery(const QList<RecordedRequest> &requests)
    {
        for (const RecordedRequest &request : requests)
            if (request.path == OAuthStandIn::twitchAuthorizePath())
                return QUrlQuery(QString::fromUtf8(request.query));
        return {};
    }

    ProductStandIn services;
    vex::test::VudizaraStandIn shopping{services.server()};
    OAuthStandIn providers;
};

TEST_F(SignIn, TwitchGivesTheCodeOfItsRedirectOnlyForItsOwnState)
{
    const Login granted = signIn(QStringLiteral("Twitch"));
    ASSERT_TRUE(granted.ok);
    ASSERT_EQ(providers.issuedCodes().size(), 1);
    EXPECT_EQ(granted.values.value(channel_data::g_channelCode).toString(), providers.issuedCodes().first())
        << "the code as issued, its escapes undone";
    EXPECT_EQ(granted.calls, 1);
    const QUrlQuery asked = authoriseQuery(providers.server().requests());
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
              VEXNetUrlValues::TWITCH_REDIRECT_URI_ACT);
    EXPECT_GE(asked.queryItemValue(QStringLiteral("state")).size(), 32);

    // The user says no on the platform's page.
    providers.denyNext();
    const Login refused = signIn(QStringLiteral("Twitch"));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.values.isEmpty());
    EXPECT_EQ(providers.issuedCodes().size(), 1);
}

TEST_F(SignIn, TwitchRefusesARedirectWithAnotherStateAndAClosedDialog)
{
    // A page that answers with a code of its own under a forged state, and one that waits.
    vex::test::StandInServer pages;
    pages.route("GET", "/forged/oauth2/authorize", [](const RecordedRequest &request) {
        QUrl back(QUrlQuery(QString::fromUtf8(request.query)).queryItemValue("redirect_uri", QUrl::FullyDecoded));
        back.setQuery(QStringLiteral("code=planted&state=forged"));
        return Reply::withStatus(302).header("Location", back.toEncoded());
    });
    pages.route("GET", "/waiting/oauth2/authorize",
                Reply::withStatus(200, "<html><body style=\"font:24px sans-serif\">Sign in to Twitch</body></html>")
                    .header("Content-Type", "text/html; charset=utf-8"));
    ASSERT_TRUE(pages.start());

    ASSERT_TRUE(setHost(services.deploymentFile(), "twitchIdentity", pages.baseUrl() + "/forged"));
    pointAtDeployment();
    const Login forged = signIn(QStringLiteral("Twitch"));
    EXPECT_FALSE(forged.ok) << "a code under another state is not taken";
    EXPECT_TRUE(forged.values.isEmpty());

    ASSERT_TRUE(setHost(services.deploymentFile(), "twitchIdentity", pages.baseUrl() + "/waiting"));
    pointAtDeployment();
    // The user looks at the page and closes the dialog.
    QTimer closer;
    bool shot = false;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto *view = qobject_cast<VEXBrowserView *>(QApplication::activeModalWidget());
        if (!view || pages.requests().isEmpty())
            return;
        closer.stop();
        QTimer::singleShot(1500, view, [&shot, view] {
            shot = vex::test::saveScreenshot(view, QStringLiteral("login-plugins_twitch-authorise"));
            view->close();
        });
    });
    closer.start(50);
    const Login closed = signIn(QStringLiteral("Twitch"));
    EXPECT_TRUE(shot);
    EXPECT_FALSE(closed.ok);
    EXPECT_TRUE(closed.values.isEmpty());
    EXPECT_EQ(closed.calls, 1);
}

TEST_F(SignIn, YoutubeAnswersThroughTheLoopbackRedirectAfterTheCallHasReturned)
{
    vex::test::SystemBrowser browser;
    Login login;
    // The caller's function goes right after the call, as a handler's temporary does.
    vex_login_done_fn callback = [&login](bool ok, const QHash<QString, QVariant> &values) {
        login.called = true;
        ++login.calls;
        login.ok = ok;
        login.values = values;
    };
    vex_channel_login_async(callback, QStringLiteral("YouTube"), nullptr);
    callback = nullptr;
    ASSERT_TRUE(browser.waitForOpened());
    const QUrl authorise = browser.opened().last();
    EXPECT_EQ(authorise.path(), QString::fromLatin1(OAuthStandIn::googleAuthorizePath()));
    const QUrlQuery asked(authorise);
    const QUrl redirect(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    EXPECT_EQ(redirect.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(redirect.path(), QStringLiteral("/oauth2/callback/google"));
    EXPECT_FALSE(login.called) << "the sign-in waits for the browser";

    const auto visit = vex::test::SystemBrowser::visit(authorise);
    EXPECT_EQ(visit.status, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return login.called; }, 10000));
    EXPECT_TRUE(login.ok);
    EXPECT_EQ(login.calls, 1);
    // Qt's client, standing in for the browser, now and then sends the page's request twice on its connection
    // when the machine is loaded (two codes issued); the sign-in takes the code of the redirect it followed.
    const QStringList codes = providers.issuedCodes();
    EXPECT_TRUE(codes.size() == 1 || codes.size() == 2) << codes.join(' ').toStdString();
    EXPECT_TRUE(codes.contains(login.values.value(channel_data::g_channelCode).toString()))
        << codes.join(' ').toStdString();
    EXPECT_EQ(login.values.value(QStringLiteral("__goole_redirect_uri")).toString(), redirect.toString())
        << "the exchange names the same redirect address";
}

TEST_F(SignIn, AfreecaTVKeepsTheCookiesOfItsSignInPageOnceTheStartPageIsReached)
{
    // The sign-in page sets the account's cookies and, signed in, sends the browser on to the start page it was
    // given.
    vex::test::StandInServer pages;
    pages.route("GET", "/login/", [](const RecordedRequest &request) {
        const QString start =
            QUrlQuery(QString::fromUtf8(request.query)).queryItemValue("request_uri", QUrl::FullyDecoded);
        const QByteArray page = "<html><body style=\"font:24px sans-serif\">SOOP sign-in<script>setTimeout(function()"
                                "{location.href='" +
                                start.toUtf8() + "';}, 1500);</script></body></html>";
        return Reply::withStatus(200, page)
            .header("Content-Type", "text/html; charset=utf-8")
            .header("Set-Cookie", "PdboxUser=uid%3Dsoop; Path=/")
            .header("Set-Cookie", "PdboxTicket=t1ck3t; Path=/");
    });
    pages.route("GET", "/web/",
                Reply::withStatus(200, "<html><body style=\"font:24px sans-serif\">SOOP start page</body></html>")
                    .header("Content-Type", "text/html; charset=utf-8"));
    ASSERT_TRUE(pages.start());
    ASSERT_TRUE(setHost(services.deploymentFile(), "afreecaLogin", pages.baseUrl() + "/login"));
    ASSERT_TRUE(setHost(services.deploymentFile(), "afreecaWeb", pages.baseUrl() + "/web"));
    pointAtDeployment();

    QTimer shooter;
    bool shot = false;
    QObject::connect(&shooter, &QTimer::timeout, [&] {
        auto *view = qobject_cast<VEXBrowserView *>(QApplication::activeModalWidget());
        if (!view || pages.requests().isEmpty())
            return;
        shooter.stop();
        QTimer::singleShot(700, view, [&shot, view] {
            shot = vex::test::saveScreenshot(view, QStringLiteral("login-plugins_afreecatv-sign-in"));
        });
    });
    shooter.start(50);
    const Login login = signIn(QStringLiteral("afreecaTV"));
    EXPECT_TRUE(shot);
    ASSERT_TRUE(login.ok);
    EXPECT_EQ(login.calls, 1);
    // Every cookie the browser holds, by name, joined without blanks.
    EXPECT_EQ(login.values.value(channel_data::g_channelCookie).toString(), "PdboxTicket=t1ck3t;PdboxUser=uid%3Dsoop");
    bool sawLogin = false;
    for (const RecordedRequest &request : pages.requests())
        if (request.path == "/login/")
            sawLogin = QUrlQuery(QString::fromUtf8(request.query)).queryItemValue("request_uri", QUrl::FullyDecoded) ==
                       pages.baseUrl() + "/web/";
    EXPECT_TRUE(sawLogin) << "the sign-in page is told where to go back to";
}

// The shopping live sign-in asks the service for the store's login page, opens it in the browser
// dialog and keeps the cookies once the store sends the browser back to the live commerce bridge page.
TEST_F(SignIn, TheShoppingLiveSignInOpensTheStoreLoginPageTheServiceNames)
{
    vex::test::StandInServer pages;
    pages.route("GET", "/store/login", [](const RecordedRequest &request) {
        const QString back =
            QUrlQuery(QString::fromUtf8(request.query)).queryItemValue("returnUrl", QUrl::FullyDecoded);
        const QByteArray page = "<html><body style=\"font:24px sans-serif\">Store sign-in<script>setTimeout("
                                "function(){location.href='" +
                                back.toUtf8() + "';}, 1500);</script></body></html>";
        return Reply::withStatus(200, page)
            .header("Content-Type", "text/html; charset=utf-8")
            .header("Set-Cookie", "NID_SES=store-session; Path=/")
            .header("Set-Cookie", "NID_AUT=store-auth; Path=/");
    });
    pages.route("GET", "/web/bridge/mercavo-auth/b-1004",
                Reply::withStatus(200, "<html><body style=\"font:24px sans-serif\">Bridge</body></html>")
                    .header("Content-Type", "text/html; charset=utf-8"));
    ASSERT_TRUE(pages.start());
    ASSERT_TRUE(setHost(services.deploymentFile(), "vudizaraWeb", pages.baseUrl() + "/web"));
    ASSERT_TRUE(vex::test::VudizaraStandIn::pointDeploymentAt(services.deploymentFile()));
    pointAtDeployment();
    const QString bridge = pages.baseUrl() + "/web/bridge/mercavo-auth/b-1004";
    shopping.setStoreLoginUrl(
        vex_login_url_with_query(QUrl(pages.baseUrl() + "/store/login"), {{"returnUrl", bridge}}).toString());

    QTimer shooter;
    bool shot = false;
    QObject::connect(&shooter, &QTimer::timeout, [&] {
        auto *view = qobject_cast<VEXBrowserView *>(QApplication::activeModalWidget());
        if (!view || pages.requests().isEmpty())
            return;
        shooter.stop();
        QTimer::singleShot(700, view, [&shot] {
            shot = vex::test::saveScreenScreenshot(QStringLiteral("login-plugins_shopping-store-sign-in"));
        });
    });
    shooter.start(50);
    const Login login = signIn(QStringLiteral("Orbin Vudizara RAZE"));
    shooter.stop();
    EXPECT_TRUE(shot);
    ASSERT_TRUE(login.ok);
    EXPECT_EQ(login.calls, 1);
    EXPECT_EQ(login.values.value(channel_data::g_channelCookie).toString(), "NID_AUT=store-auth;NID_SES=store-session");
    EXPECT_FALSE(shopping.requestsTo(vex::test::VudizaraStandIn::path("/v1/configurations")).isEmpty());
    bool sawBridge = false;
    for (const RecordedRequest &request : pages.requests())
        sawBridge = sawBridge || request.path == "/web/bridge/mercavo-auth/b-1004";
    EXPECT_TRUE(sawBridge);
}

// A service that names no store login page ends the shopping live sign-in with an alert that carries
// the service's words, escaped; no page opens.
TEST_F(SignIn, TheShoppingLiveSignInWithoutAStoreLoginPageShowsTheServicesWords)
{
    ASSERT_TRUE(vex::test::VudizaraStandIn::pointDeploymentAt(services.deploymentFile()));
    pointAtDeployment();
    shopping.failNext("GET", "/v1/configurations", Reply::json(R"({"code": 1031, "message": "no <b>store</b>"})", 500));
    QStringList alerts;
    VEXAlertView::setRunHook([&alerts](VEXAlertView *view) {
        alerts << view->messageLabel()->text();
        QTimer::singleShot(300, view, [view] {
            vex::test::saveScreenScreenshot(QStringLiteral("login-plugins_shopping-store-sign-in-failed"));
            view->done(int(QDialogButtonBox::Ok));
        });
    });
    const Login refused = signIn(QStringLiteral("Orbin Vudizara RAZE"));
    VEXAlertView::setRunHook({});
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.values.isEmpty());
    ASSERT_EQ(alerts.size(), 1);
    // The product's own line, then the service's message as plain text.
    EXPECT_EQ(alerts.first(), QStringLiteral("<qt>%1<br>no &lt;b&gt;store&lt;/b&gt;</qt>")
                                  .arg(vex_translate_qstr("LoginPlugin.StoreLoginUnavailable").toHtmlEscaped()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no sign-in page opened";
    EXPECT_FALSE(shopping.requestsTo(vex::test::VudizaraStandIn::path("/v1/configurations")).isEmpty());
}

} // namespace
