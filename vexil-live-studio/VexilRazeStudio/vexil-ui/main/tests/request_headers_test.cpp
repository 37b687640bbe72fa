// The product's request headers: every one of them reaches the product's own
// services, none reaches a platform's host or any other address.
#include <vex-main-helpers.h>

#include <VEXLoginDataHandler.h>
#include <VEXLoginUserInfo.h>
#include <VEXUiApp.h>
#include <global-vars.h>
#include <vex-deployment.h>
#include <QJsonObject>
#include <QTemporaryDir>
#include <vex-json.h>
#include <vex-http-request.h>
#include <vex-product-stand-in.h>
#include <vex-stand-in-server.h>

#include <gtest/gtest.h>

#include <QTest>
#include <QUrl>

using vex::test::ProductStandIn;
using vex::test::StandInServer;

namespace {

class RequestHeaders : public testing::Test
{
protected:
    static void SetUpTestSuite() { vex::ui::runAppStartHooks(); }
    static void TearDownTestSuite() { vex::ui::runAppStopHooks(); }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        ASSERT_TRUE(platform.start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        services.server().route("GET", "/probe", vex::test::Reply::text("ok"));
        platform.route("GET", "/probe", vex::test::Reply::text("ok"));
        vex_install_product_request_headers();
    }

    void TearDown() override
    {
        vex::http::setDefaultRequestHeadersFactory({});
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    // Sends one GET through the HTTP client and returns what the server got.
    static vex::test::RecordedRequest send(StandInServer &server, const QUrl &url)
    {
        server.clearRequests();
        vex::http::request(vex::http::Request().url(url));
        EXPECT_TRUE(server.waitForRequests(1, 10000));
        return server.lastRequest();
    }

    ProductStandIn services;
    StandInServer platform;
};

} // namespace

TEST_F(RequestHeaders, TheProductHeadersGoOnlyToTheProductsOwnServices)
{
    QMap<QString, QVariant> expected;
    httpRequestHead(expected, true);
    ASSERT_EQ(expected.size(), 8);

    QMap<QString, QVariant> withoutCountry;
    httpRequestHead(withoutCountry, false);
    EXPECT_EQ(withoutCountry.size(), 7);
    EXPECT_FALSE(withoutCountry.contains(QStringLiteral("X-vexil-cc")));

    // The factory is replaced on the client's thread: wait until requests carry it.
    ASSERT_TRUE(QTest::qWaitFor([] { return vex::http::Request()->m_request.hasRawHeader("X-vexil-device"); }, 5000));

    struct Case
    {
        const char *name;
        StandInServer *server;
        QUrl url;
        bool productHeaders;
    };
    const QString gateway = vex_deployment_value(QStringLiteral("hosts.gateway"));
    const Case cases[] = {
        {"the product's gateway", &services.server(), QUrl(gateway + QStringLiteral("/probe")), true},
        {"the product's stand-in by its address", &services.server(), services.server().url(QStringLiteral("/probe")),
         true},
        {"a platform's host on the same machine", &platform, platform.url(QStringLiteral("/probe")), false},
        {"a platform's host by name", &platform, QUrl(QStringLiteral("http://localhost:%1/probe").arg(platform.port())),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const vex::test::RecordedRequest got = send(*c.server, c.url);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const QByteArray name = it.key().toUtf8();
            const QByteArray value = it.value().toString().toUtf8();
            if (!c.productHeaders) {
                // Qt adds its own language and agent headers; the product's values never go.
                if (got.hasHeader(name)) {
                    EXPECT_NE(got.header(name), value);
                }
                EXPECT_FALSE(name.startsWith("X-vexil") && got.hasHeader(name));
            } else if (!value.isEmpty()) {
                EXPECT_EQ(got.header(name), value);
            }
        }
    }
}

TEST_F(RequestHeaders, OnlyTheProductsHostsCountAsItsServices)
{
    const QUrl gateway(vex_deployment_value(QStringLiteral("hosts.gateway")));
    QUrl otherPort = gateway;
    otherPort.setPort(platform.port());
    QUrl otherScheme = gateway;
    otherScheme.setScheme(QStringLiteral("https"));
    struct Case
    {
        QUrl url;
        bool product;
    };
    const Case cases[] = {
        {gateway, true},
        {gateway.resolved(QUrl(QStringLiteral("/a/b?c=d"))), true},
        {otherPort, false},
        {otherScheme, false},
        {QUrl(QStringLiteral("https://www.twitch.tv/")), false},
        {QUrl(), false},
        {QUrl(QStringLiteral("file:///tmp/x")), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vex_is_product_service_url(c.url), c.product) << c.url.toString().toStdString();
}

// The maker's own platforms are the product's services too: the Tribu lives and the Orbin TV open API
// get the product's headers, a third party's API on the same machine does not.
TEST_F(RequestHeaders, TheMakersPlatformsGetTheProductHeaders)
{
    StandInServer tribu;
    StandInServer orbinTv;
    ASSERT_TRUE(tribu.start());
    ASSERT_TRUE(orbinTv.start());
    tribu.route("POST", "/live/create", vex::test::Reply::json("{}"));
    orbinTv.route("GET", "/open/v1/channels", vex::test::Reply::json("{}"));
    QJsonObject deployment;
    ASSERT_TRUE(vex_read_json(deployment, services.deploymentFile()));
    QJsonObject hosts = deployment.value("hosts").toObject();
    hosts.insert("tribuApi", tribu.baseUrl());
    hosts.insert("orbinTvApi", orbinTv.baseUrl());
    hosts.insert("facebookGraph", platform.baseUrl());
    deployment.insert("hosts", hosts);
    QTemporaryDir dir;
    const QString file = dir.filePath("deployment.json");
    ASSERT_TRUE(vex_write_json(file, deployment));
    qputenv("VEXIL_DEPLOYMENT_FILE", file.toUtf8());
    vex_deployment_reload();
    ASSERT_TRUE(QTest::qWaitFor([] { return vex::http::Request()->m_request.hasRawHeader("X-vexil-device"); }, 5000));

    QMap<QString, QVariant> expected;
    httpRequestHead(expected, true);
    tribu.clearRequests();
    vex::http::request(vex::http::Request().method(vex::http::Method::Post).url(tribu.url("/live/create")));
    ASSERT_TRUE(tribu.waitForRequests(1, 10000));
    EXPECT_EQ(tribu.lastRequest().header("X-vexil-device"), expected.value("X-vexil-device").toString().toUtf8());
    EXPECT_EQ(tribu.lastRequest().header("X-vexil-os"), expected.value("X-vexil-os").toString().toUtf8());
    const vex::test::RecordedRequest openApi = send(orbinTv, orbinTv.url("/open/v1/channels"));
    EXPECT_EQ(openApi.header("X-vexil-appversion"), expected.value("X-vexil-appversion").toString().toUtf8());
    EXPECT_EQ(openApi.header("X-vexil-os"), expected.value("X-vexil-os").toString().toUtf8());
    const vex::test::RecordedRequest graph = send(platform, platform.url("/probe"));
    EXPECT_FALSE(graph.hasHeader("X-vexil-device")) << "a third party's API gets none of them";
}

// The user code the product's services get is the one the logs carry: taken when the account handler
// starts and whenever the user is saved, not what the user information holds in between.
TEST_F(RequestHeaders, TheUserCodeIsTheOneKeptForTheLogs)
{
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    const QString kept = QString::fromStdString(GlobalVars::logUserID);
    const auto sentCode = [this] {
        return QString::fromUtf8(
            send(services.server(), services.server().url(QStringLiteral("/probe"))).header("X-vexil-usercode"));
    };
    ASSERT_TRUE(QTest::qWaitFor([] { return vex::http::Request()->m_request.hasRawHeader("X-vexil-device"); }, 5000));
    VEXLoginUserInfo::getInstance()->setUserData(QJsonObject{{"userCode", "U-unsaved"}});
    ASSERT_EQ(VEXLoginUserInfo::getInstance()->getUserCode(), QStringLiteral("U-unsaved"));
    EXPECT_EQ(sentCode(), kept);

    handler->saveVexilUserInfo(QJsonObject{{"token", "t-5"}, {"userCode", "U-5"}, {"hashedUserCode", "H-5"}}, {});
    EXPECT_EQ(sentCode(), QStringLiteral("U-5"));
    QMap<QString, QVariant> headers;
    httpRequestHead(headers, false);
    EXPECT_EQ(headers.value(QStringLiteral("X-vexil-usercode")).toString(), QStringLiteral("U-5"));
}
