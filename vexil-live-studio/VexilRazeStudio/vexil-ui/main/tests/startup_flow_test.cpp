// The start-up requests against the product's stand-in services, and the
// Twitch ingest list read from its cache file.
#include <VEXInitApiFlow.h>

#include <RIRApp.h>
#include <RIRBasic.h>
#include <VEXLoginDataHandler.h>
#include <VEXLoginUserInfo.h>
#include <VEXUiApp.h>
#include <liblog.h>
#include <vex-deployment.h>
#include <vex-frontend-paths.h>
#include <vex-http-request.h>
#include <vex-json.h>
#include <vex-product-stand-in.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QTest>
#include <vex-test-log-lines.h>

using vex::test::ProductStandIn;
using vex::test::RecordedRequest;
using vex::test::Reply;

namespace {

constexpr char kOcpService[] = "partner-one";

QStringList lines()
{
    return vex::test::LogLines::matching(QString());
}

// Index of the first captured line holding the text, -1 when none does.
int lineIndex(const QString &text)
{
    // One snapshot is searched, so the index stays right while further lines arrive. Indexes of
    // separate calls can be compared as long as the lines are not cleared in between.
    const QStringList all = lines();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).contains(text))
            return i;
    }
    return -1;
}

// Builds an ingest list in the shape the flow reads. Both lists must be equally long, since the
// names set the loop's length and the templates are read at the same index. The ids count from 0,
// and _total is the number of names.
QJsonObject ingestDocument(const QStringList &names, const QStringList &templates)
{
    QJsonArray ingests;
    for (int i = 0; i < names.size(); ++i)
        ingests.append(QJsonObject{{QStringLiteral("_id"), i},
                                   {QStringLiteral("name"), names.at(i)},
                                   {QStringLiteral("url_template"), templates.at(i)}});
    return QJsonObject{{QStringLiteral("ingests"), ingests}, {QStringLiteral("_total"), names.size()}};
}

// Built on the first call and shared from then on, so the document written to the cache file and
// the one the tests compare with are the same.
const QJsonObject &cachedDocument()
{
    static const QJsonObject document =
        ingestDocument({QStringLiteral("US West: San Francisco, CA"), QStringLiteral("EU: Frankfurt, DE"),
                        QStringLiteral("Asia: Seoul, KR")},
                       {QStringLiteral("rtmp://sfo.contribute.live-video.net/app/{stream_key}"),
                        QStringLiteral("rtmp://fra.contribute.live-video.net/app/{stream_key}"),
                        QStringLiteral("rtmp://sel.contribute.live-video.net/app/{stream_key}")});
    return document;
}

// Picks the recorded requests whose path matches exactly, in the order the server lists them. An
// empty list means that none has arrived yet, so callers wait before they call first() on it.
QList<RecordedRequest> requestsTo(const ProductStandIn &services, const QByteArray &path)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : const_cast<ProductStandIn &>(services).server().requests()) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

class StartupFlow : public testing::Test
{
protected:
    // The cache file must be in place before any test calls VEXInitApiFlow::instance(). The line
    // capture is installed before logging starts, so the first lines can be caught as well.
    static void SetUpTestSuite()
    {
        vex::ui::runAppStartHooks();
        vex_set_config_path(GetAppConfigPath);
        // The flow reads the cache once, when it is first used.
        ASSERT_TRUE(vex_write_json(VEXInitApiFlow::twitchIngestCachePath(), cachedDocument()));
        vex::test::LogLines::install();
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "startup-flow");
    }
    // Takes things down in the reverse order: logging ends before its handler is reset, and the
    // application hooks stop last.
    static void TearDownTestSuite()
    {
        vex_log_cleanup();
        vex_reset_log_handler();
        vex::ui::runAppStopHooks();
    }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        services.offerBusinessService(QString::fromLatin1(kOcpService), QStringLiteral("Thanks"), "outro-bytes",
                                      "watermark-bytes");
        services.offerPicture("/profile/me.png", QSize(40, 30));
    }

    // The reload has to follow the unset. Otherwise the deployment read in SetUp would stay in
    // force and name services that go away with this fixture.
    void TearDown() override
    {
        // The refresh wrote the renewed session to the user cache: it goes with the account.
        VEXLoginUserInfo::getInstance()->clearVexilLoginInfo();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    ProductStandIn services;
};

} // namespace

TEST_F(StartupFlow, TheStartRequestsGoOutInOrderAndNothingWaitsForThem)
{
    // These values make a signed-in user with a session cookie, a token, a profile picture and a
    // service. The next test sets none of them and expects no session request and neither picture
    // request.
    VEXLoginUserInfo::getInstance()->setUserData(
        QJsonObject{{"userCode", "U-1"}, {"ZEO_SES", "ZEO_SES=session-cookie"}});
    VEXLoginUserInfo::getInstance()->setToken(QStringLiteral("session-token"));
    VEXLoginUserInfo::getInstance()->setProfileThumbnailUrl(services.server().baseUrl() +
                                                            QStringLiteral("/profile/me.png"));
    VEXLoginUserInfo::getInstance()->setOCPServiceId(QString::fromLatin1(kOcpService));
    const QString profileImage = vex_get_user_path(QStringLiteral("VexilRazeStudio/user/vexilThumbnail.png"));
    // The service's configuration is stored and its pictures downloaded.
    const QString ocpImage =
        VEXLoginDataHandler::getFilePath(QString::fromLatin1(kOcpService) + QStringLiteral("_service_watermark.png"));
    // Files left by an earlier run would satisfy the wait for the downloads further down before
    // anything was downloaded. A file that is not there is no error here.
    QFile::remove(profileImage);
    QFile::remove(ocpImage);

    VEXInitApiFlow &flow = VEXInitApiFlow::instance();
    flow.startInitApisFlow();
    // Returned before any reply was handled: the replies need the event loop.
    EXPECT_FALSE(flow.appInitDone());

    const QByteArray ocpPath = ProductStandIn::businessServicePath(QString::fromLatin1(kOcpService));
    // This shows only that the requests have reached the server, not that their replies were
    // handled. The completion flag and the two files are therefore waited for separately.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !requestsTo(services, ProductStandIn::sessionPath()).isEmpty() &&
                   !requestsTo(services, ProductStandIn::appInitPath()).isEmpty() &&
                   !requestsTo(services, ProductStandIn::noticePath()).isEmpty() &&
                   !requestsTo(services, ocpPath).isEmpty() && !requestsTo(services, "/profile/me.png").isEmpty();
        },
        20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.appInitDone(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(profileImage) && QFileInfo::exists(ocpImage); }, 10000))
        << lines().join(QLatin1Char('\n')).toStdString();

    // Each request once, the session refresh with its cookie, the logo with it too.
    EXPECT_EQ(requestsTo(services, ProductStandIn::sessionPath()).size(), 1);
    EXPECT_EQ(requestsTo(services, ProductStandIn::appInitPath()).size(), 1);
    EXPECT_EQ(requestsTo(services, ProductStandIn::noticePath()).size(), 1);
    EXPECT_EQ(requestsTo(services, ProductStandIn::sessionPath()).first().method, "GET");
    EXPECT_TRUE(requestsTo(services, ProductStandIn::sessionPath())
                    .first()
                    .header("Cookie")
                    .contains("ZEO_SES=session-cookie"));
    EXPECT_TRUE(requestsTo(services, ocpPath).first().header("Cookie").contains("ZEO_SES=session-cookie"));
    EXPECT_EQ(requestsTo(services, ocpPath).first().method, "GET");
    EXPECT_EQ(VEXLoginDataHandler::instance()->getOCB2BServiceConnfigRes().value("serviceOutroText").toString(),
              QStringLiteral("Thanks"));
    QFile picture(ocpImage);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    // These bytes are no real picture, so the file can only match if the download was stored as
    // received, without decoding.
    EXPECT_EQ(picture.readAll(), QByteArray("watermark-bytes"));

    // The ingest list is only built: nothing asks Twitch.
    EXPECT_TRUE(requestsTo(services, "/ingests").isEmpty());
    ASSERT_TRUE(flow.twitchServiceRequest().has_value());

    QFile saved(profileImage);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The offered picture is 40 by 30, so the square has the shorter side, 30, and loses (40 - 30)
    // / 2 = 5 pixels at the left and the right. The file holds text and must be decoded from
    // Base64 before the PNG can be read.
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(saved.readAll()), "PNG").size(), QSize(30, 30))
        << "the picture's centred square, as Base64 text";

    // The flow's steps in their order, the group's requests in theirs.
    ASSERT_TRUE(QTest::qWaitFor([] { return lineIndex(QStringLiteral("All init api have returned")) >= 0; }, 10000));
    ASSERT_TRUE(vex::test::LogLines::settle()); // every step's line logged by now has arrived
    const int started = lineIndex(QStringLiteral("start init api flow"));
    const int ocp = lineIndex(QStringLiteral("add ocpThumbnail request"));
    const int user = lineIndex(QStringLiteral("add userThumbnail request"));
    const int returned = lineIndex(QStringLiteral("All init api have returned"));
    // Only the first index needs its own check. A missing line gives -1, which cannot be greater
    // than an index of 0 or more, so the chain of comparisons below also fails when a step was not
    // logged at all.
    ASSERT_GE(started, 0);
    EXPECT_LT(started, ocp);
    EXPECT_LT(ocp, user);
    EXPECT_LT(user, returned);
}

TEST_F(StartupFlow, WithoutASignedInUserOnlyTheStartUpBatchGoesOut)
{
    // The capture is shared by the suite. Lines left by the test before would end the wait below
    // at once and break the checks that expect -1.
    vex::test::LogLines::clear();
    VEXInitApiFlow &flow = VEXInitApiFlow::instance();
    flow.startInitApisFlow();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !requestsTo(services, ProductStandIn::appInitPath()).isEmpty() &&
                   !requestsTo(services, ProductStandIn::noticePath()).isEmpty() &&
                   lineIndex(QStringLiteral("All init api have returned")) >= 0;
        },
        20000));
    // The lines looked for (and those that must not be there) were logged by now: let them arrive.
    ASSERT_TRUE(vex::test::LogLines::settle());
    EXPECT_TRUE(requestsTo(services, ProductStandIn::sessionPath()).isEmpty());
    EXPECT_GE(lineIndex(QStringLiteral("vexil token is invalid need login")), 0);
    EXPECT_EQ(lineIndex(QStringLiteral("add ocpThumbnail request")), -1);
    EXPECT_EQ(lineIndex(QStringLiteral("add userThumbnail request")), -1);
    // The start-up batch alone (policy, app initialisation, update check and notices) and the
    // action record of the app initialisation's success, which follows its reply.
    const QByteArray actionPath("/vexil_pc/vexil-log-api/log/action");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requestsTo(services, actionPath).isEmpty(); }, 20000));
    // Gives a surplus request time to arrive before the total is taken; a count made at once could
    // miss it.
    QTest::qWait(200);
    QStringList paths;
    for (const RecordedRequest &request : services.server().requests())
        paths << QString::fromLatin1(request.method + ' ' + request.path);
    // Four requests of the batch and one action record make 5. The checks below pin three of them
    // to one each, and the wait above saw at least one app initialisation and one notice request,
    // so those two also went out exactly once.
    EXPECT_EQ(services.server().requests().size(), 5) << paths.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(requestsTo(services, actionPath).size(), 1);
    EXPECT_EQ(requestsTo(services, ProductStandIn::policyPath()).size(), 1);
    EXPECT_EQ(requestsTo(services, ProductStandIn::appUpdatePath()).size(), 1);
}

TEST_F(StartupFlow, TheIngestListComesFromTheCacheWithTheFirstEntryAsTheAutomaticChoice)
{
    VEXInitApiFlow &flow = VEXInitApiFlow::instance();
    // Holds while the shared flow still has the document read from the cache. The ingest request
    // test below replaces it and ends with an empty one, so this test has to run first, as it does
    // in gtest's default order.
    EXPECT_EQ(flow.getTwitchServiceList(), cachedDocument());
    const QString automatic = QTStr("setting.output.server.auto");
    ASSERT_FALSE(automatic.isEmpty());

    // The last path segment, here the stream key placeholder, is cut from each template with its
    // slash. The first entry shows the translated automatic label in place of its own name.
    const QList<QPair<QString, QString>> expected{
        {automatic, QStringLiteral("rtmp://sfo.contribute.live-video.net/app")},
        {QStringLiteral("EU: Frankfurt, DE"), QStringLiteral("rtmp://fra.contribute.live-video.net/app")},
        {QStringLiteral("Asia: Seoul, KR"), QStringLiteral("rtmp://sel.contribute.live-video.net/app")},
    };
    EXPECT_EQ(flow.getTwitchServer(), expected);
    // The document itself keeps the first ingest's own name.
    EXPECT_EQ(flow.getTwitchServiceList()
                  .value(QStringLiteral("ingests"))
                  .toArray()
                  .first()
                  .toObject()
                  .value(QStringLiteral("name"))
                  .toString(),
              QStringLiteral("US West: San Francisco, CA"));

    struct Case
    {
        const char *what;
        QJsonObject document;
        QList<QPair<QString, QString>> servers;
    };
    const Case cases[] = {
        {"no ingests key", QJsonObject{{QStringLiteral("_total"), 0}}, {}},
        {"ingests not an array", QJsonObject{{QStringLiteral("ingests"), QStringLiteral("rtmp://x/app")}}, {}},
        {"empty array", QJsonObject{{QStringLiteral("ingests"), QJsonArray()}}, {}},
        {"template without a slash stays whole",
         ingestDocument({QStringLiteral("one")}, {QStringLiteral("plain-host")}),
         {{automatic, QStringLiteral("plain-host")}}},
        {"only the last segment goes",
         ingestDocument({QStringLiteral("a"), QStringLiteral("b")},
                        {QStringLiteral("rtmp://h/app/sub/{stream_key}"), QStringLiteral("rtmp://h2/app/")}),
         {{automatic, QStringLiteral("rtmp://h/app/sub")}, {QStringLiteral("b"), QStringLiteral("rtmp://h2/app")}}},
    };
    // The function is static and works on the document passed in, so these cases leave the flow's
    // own list alone.
    for (const Case &c : cases)
        EXPECT_EQ(VEXInitApiFlow::twitchServersOf(c.document), c.servers) << c.what;
}

TEST_F(StartupFlow, TheIngestRequestRefreshesTheCacheAndAFailureReloadsIt)
{
    VEXInitApiFlow &flow = VEXInitApiFlow::instance();
    const QJsonObject fresh = ingestDocument(
        {QStringLiteral("Fresh A"), QStringLiteral("Fresh B")},
        {QStringLiteral("rtmp://a.example/app/{stream_key}"), QStringLiteral("rtmp://b.example/app/{stream_key}")});
    services.server().route("GET", "/ingests", Reply::json(QJsonDocument(fresh).toJson()));
    // This prepares the request without sending it; vex::http::request below does that. The flow
    // outlives each test's services, so the request is built again after SetUp has loaded the new
    // deployment.
    flow.requestTwitchServiceData();
    ASSERT_TRUE(flow.twitchServiceRequest().has_value());
    vex::http::request(*flow.twitchServiceRequest());
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.getTwitchServiceList() == fresh; }, 15000));
    // The cache file is written before the document is replaced.
    QJsonObject cached;
    ASSERT_TRUE(vex_read_json(cached, VEXInitApiFlow::twitchIngestCachePath()));
    EXPECT_EQ(cached, fresh);
    // Index 1 is the first entry that keeps its own name, since index 0 carries the automatic
    // label.
    EXPECT_EQ(flow.getTwitchServer().at(1),
              qMakePair(QStringLiteral("Fresh B"), QStringLiteral("rtmp://b.example/app")));

    // A failed request keeps what the cache holds.
    services.server().route("GET", "/ingests", Reply::json(R"({"error":"down"})", 503));
    flow.requestTwitchServiceData();
    // The file now differs from the document in memory, which is still the fresh one. The match
    // awaited below can therefore only come from reading the file again, not from leaving the
    // memory as it was.
    ASSERT_TRUE(vex_write_json(VEXInitApiFlow::twitchIngestCachePath(), cachedDocument()));
    vex::http::request(*flow.twitchServiceRequest());
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.getTwitchServiceList() == cachedDocument(); }, 15000));
    // Captured lines can arrive later than the change they report, so the line has its own wait
    // after the document's.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return lineIndex(QStringLiteral("get twitch service info failed.statusCode = 503")) >= 0; }, 5000));
    EXPECT_GE(lineIndex(QStringLiteral("read local twitch service json is success")), 0);

    // Without a cache file the failure leaves an empty document and list.
    QFile::remove(VEXInitApiFlow::twitchIngestCachePath());
    // The 503 route is still in place and the request built above is sent again. The document in
    // memory is not empty at this point, so the wait shows that it is really replaced.
    vex::http::request(*flow.twitchServiceRequest());
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.getTwitchServiceList().isEmpty(); }, 15000));
    EXPECT_TRUE(flow.getTwitchServer().isEmpty());
    // The text must match the logged line letter for letter, so a change to the message has to be
    // made here as well.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return lineIndex(QStringLiteral("read local twitch service json is falied")) >= 0; }, 5000));
}
