// The AfreecaTV platform against a loopback stand-in of AfreecaTV's pages:
// the page readers, the requests' headers, the channel refresh's outcomes,
// the dashboard load, save and stream-key read, the login redirect, the live
// parameters, the channel handlers of AfreecaTV and Tribu, and the title cut
// of the live-information dialog.
#include "../../tests/golive-test-support.h"

#include <VEXAPIAfreecaTV.h>
#include <VEXAfreecaTVDataHandler.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXEdits.h>
#include <VEXErrorHandler.h>
#include <VEXPlatformAfreecaTV.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformTribu.h>
#include <VEXTribuDataHandler.h>
#include <afreecatv/VEXRazeInfoAfreecaTV.h>
#include <channel-data.h>
#include <vex-platform-registry.h>
#include <vex_channel_const.h>

#include <vex-afreeca-stand-in.h>
#include <vex-tribu-stand-in.h>
#include <vex-studio-screenshot.h>

#include <libnetclient.h>
#include <liblog.h>
#include <rir/rir.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vex-test-log-lines.h>

using namespace channel_data;
using vex::test::AfreecaStandIn;
using vex::test::Reply;

namespace {

const QString kChannel = QStringLiteral("afreeca-caster");

using vex::test::LogLines;

QVariantMap signedInRecord()
{
    return {{g_channelUUID, kChannel},
            {g_data_type, 1},
            {g_channelName, QStringLiteral("afreecaTV")},
            {g_fixPlatformName, QStringLiteral("afreecaTV")},
            {g_channelCookie, AfreecaStandIn::cookie()},
            {g_channelStatus, int(UnInitialized)}};
}

class AfreecaPlatform : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "afreeca");
        LogLines::install();
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
        vex::http::Initializer::startup();
    }
    static void TearDownTestSuite()
    {
        vex::http::Initializer::cleanup();
        vex_log_cleanup();
        rir_shutdown();
    }

    void SetUp() override
    {
        ASSERT_TRUE(afreeca.start());
        const QString base = afreeca.baseUrl();
        deployment =
            std::make_unique<vex::test::TestDeployment>(std::initializer_list<std::pair<const char *, QString>>{
                {"hosts.afreecaWeb", base},
                {"hosts.afreecaLogin", base},
                {"hosts.afreecaChannel", base + QStringLiteral("/station")},
                {"hosts.afreecaPlayer", base + QStringLiteral("/play")},
                {"hosts.afreecaChannelApi", base},
                {"hosts.afreecaDashboard", base},
                {"hosts.afreecaLive", base}});
        afreeca.setRtmpServer(QStringLiteral("rtmp://127.0.0.1:1935/live"));
        // A product header for every address: it must never reach AfreecaTV.
        vex::http::setDefaultRequestHeadersFactory([] {
            return QMap<QString, QVariant>{{QStringLiteral("X-vexil-appversion"), QStringLiteral("2.0.2")}};
        });
        VEXAlertView::setRunHook([this](VEXAlertView *view) {
            alerts << view->messageLabel()->text();
            QTimer::singleShot(0, view, [view] { view->done(int(QDialogButtonBox::Ok)); });
        });
        platform.reset(static_cast<VEXPlatformAfreecaTV *>(vex_create_platform(VEXServiceType::AfreecaTV)));
        ASSERT_NE(platform, nullptr);
        store->setChannelData(kChannel, signedInRecord());
        platform->setInitData(signedInRecord());
    }

    void TearDown() override
    {
        if (HasFailure())
            for (const QString &line : LogLines::joined(LogLines::Scope::GeneralOnly).split(QLatin1Char('\n')))
                std::printf("log: %s\n", qUtf8Printable(line));
        VEXAlertView::setRunHook({});
        vex::http::setDefaultRequestHeadersFactory({});
        platform.reset();
        VEXPlatformApi::instance()->onClearChannel();
        store->clearAll();
        deployment.reset();
        afreeca.stop();
    }

    QVariantMap refresh()
    {
        std::optional<QList<QVariantMap>> answer;
        platform->requestChannelInfo(signedInRecord(),
                                     [&answer](const QList<QVariantMap> &records) { answer = records; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
        EXPECT_EQ(answer.value_or(QList<QVariantMap>()).size(), 1);
        return answer.value_or(QList<QVariantMap>{{}}).value(0);
    }

    bool run(const std::function<void(const VEXPlatformAfreecaTV::Callback &)> &step)
    {
        std::optional<bool> answer;
        step([&answer](bool ok) { answer = ok; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
        return answer.value_or(false);
    }

    bool loadDashboard()
    {
        return run([this](const auto &done) { platform->requestDashborad(done, platform.get(), false); });
    }

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    AfreecaStandIn afreeca;
    std::unique_ptr<vex::test::TestDeployment> deployment;
    std::unique_ptr<VEXPlatformAfreecaTV> platform;
    QStringList alerts;
};

TEST(AfreecaPages, StreamKeyAndPasswordComeFromTheDashboardPagesScriptVariables)
{
    struct Case
    {
        const char *page;
        const char *key;
        const char *password;
    };
    const Case cases[] = {
        // The last statement before the closing tag keeps the quotes inside its value.
        {"<script>var STREAMKEY = 'k1';\nvar BROADPW = 'pa'ss';</script>", "k1", "pa'ss"},
        // Without a blank after the equals sign, up to the first inner quote.
        {"<script>var BROADPW='abc';var X = '1';", "", "abc"},
        // With a blank and no closing tag: nothing.
        {"<script>var BROADPW = 'abc';var X='1';", "", ""},
        // With a blank and a closing tag later: up to the quote before that tag.
        {"<script>var BROADPW = 'abc';var X='1';</script>", "", "abc';var X='1"},
        {"<script>var STREAMKEY='only';</script>", "only", ""},
    };
    for (const Case &item : cases) {
        QString key = QStringLiteral("old");
        QString password = QStringLiteral("old");
        VEXAPIAfreecaTV::getStreamKeyAndPassword(QString::fromUtf8(item.page), key, password);
        EXPECT_EQ(key, QString::fromUtf8(item.key)) << item.page;
        EXPECT_EQ(password, QString::fromUtf8(item.password)) << item.page;
    }
    QString key = QStringLiteral("old");
    QString password = QStringLiteral("pw");
    VEXAPIAfreecaTV::getStreamKeyAndPassword(QString(), key, password);
    EXPECT_EQ(key, QStringLiteral("old"));
    EXPECT_EQ(password, QStringLiteral("pw"));
}

TEST(AfreecaPages, TheOnlineTestAndTheFormReaders)
{
    int number = -1;
    EXPECT_TRUE(VEXAPIAfreecaTV::getIsRemoteOnline(QStringLiteral("var nBroadNo = 123456; var x = 1;"), number));
    EXPECT_EQ(number, 123456);
    for (const char *page : {"var nBroadNo = 0;", "no broadcast here", "var nBroadNo = 99999999999;"}) {
        number = -1;
        EXPECT_FALSE(VEXAPIAfreecaTV::getIsRemoteOnline(QString::fromLatin1(page), number)) << page;
        EXPECT_EQ(number, 0) << page;
    }
    EXPECT_EQ(VEXAPIAfreecaTV::getValue(QStringLiteral("<input value=\"\" ><input value=\"7\">"), "value"),
              QStringLiteral("7"));
    EXPECT_EQ(VEXAPIAfreecaTV::getValueOfList(QStringLiteral("<option value=\"1\" selected></option>"
                                                             "<option value=\"2\"></option>"
                                                             "<option value=\"3\" selected></option>")),
              QStringLiteral("3"));
    EXPECT_TRUE(VEXAPIAfreecaTV::getIsCheck(QStringLiteral("<label for=\"hid\" class=\"on\">Hidden</label>"),
                                            QStringLiteral("<input id=\"hid\" type=\"checkbox\">")));
    EXPECT_EQ(VEXAPIAfreecaTV::decodeHtmlContent(QStringLiteral("<b>Tom &amp; Jerry</b>")),
              QStringLiteral("Tom & Jerry"));
}

TEST_F(AfreecaPlatform, TheCategoryTreeParsesOnlyAWholeScriptAndAPathIsFoundInPreOrder)
{
    VEXAPIAfreecaTV::parseCategory(AfreecaStandIn::categoryScript() + QStringLiteral(";;"));
    ASSERT_EQ(platform->m_categoryList.size(), 2u);
    EXPECT_EQ(VEXAPIAfreecaTV::getSelectCategoryString(QStringLiteral("00130001")), QStringLiteral("Talk > Chat"));
    // A parent whose number matches is the answer; its children are not searched.
    EXPECT_EQ(VEXAPIAfreecaTV::getSelectCategoryString(QStringLiteral("00130000")), QStringLiteral("Talk"));
    EXPECT_EQ(VEXAPIAfreecaTV::getSelectCategoryString(QStringLiteral("404")), QString());

    // Text before "var", no JSON, or no category: the tree stays.
    for (const QString &script : {QStringLiteral(" ") + AfreecaStandIn::categoryScript(), QStringLiteral("var x = 1;"),
                                  QStringLiteral("var szBroadCategory = {\"CHANNEL\":{\"BROAD_CATEGORY\":[]}}")}) {
        VEXAPIAfreecaTV::parseCategory(script);
        EXPECT_EQ(VEXAPIAfreecaTV::getSelectCategoryString(QStringLiteral("00130001")), QStringLiteral("Talk > Chat"))
            << qUtf8Printable(script);
    }
    // No trailing semicolon, a number met twice (the first in pre-order wins), a numeric display.
    VEXAPIAfreecaTV::parseCategory(QStringLiteral(
        "var szBroadCategory={\"CHANNEL\":{\"BROAD_CATEGORY\":[{\"cate_name\":\"A\",\"cate_no\":\"1\",\"display\":1,"
        "\"child\":[{\"cate_name\":\"B\",\"cate_no\":\"9\"}]},{\"cate_name\":\"C\",\"cate_no\":\"9\"}]}}"));
    ASSERT_EQ(platform->m_categoryList.size(), 2u);
    EXPECT_EQ(platform->m_categoryList.front().display, QString());
    EXPECT_EQ(VEXAPIAfreecaTV::getSelectCategoryString(QStringLiteral("9")), QStringLiteral("A > B"));
    const VEXAfreecaTVCategory copy = platform->m_categoryList.front();
    ASSERT_EQ(copy.children.size(), 1u);
    EXPECT_EQ(copy.children.front().cateName, QStringLiteral("B"));
}

TEST_F(AfreecaPlatform, RequestsCarryTheCookieAloneAndTheLanguageTheirKindAsks)
{
    EXPECT_TRUE(loadDashboard());
    const auto dashboard = afreeca.requestsTo("GET", "/api/app_info.php");
    const auto categories = afreeca.server().requests();
    ASSERT_EQ(dashboard.size(), 1);
    EXPECT_EQ(dashboard.first().header("Accept-Language"), QByteArray("ko;q=0.9,en;q=0.8,zh;q=0.7,ja;q=0.6"));
    bool sawCategories = false;
    for (const auto &request : categories) {
        EXPECT_EQ(request.header("Cookie"), AfreecaStandIn::cookie().toUtf8()) << request.target.constData();
        EXPECT_FALSE(request.hasHeader("X-vexil-appversion")) << request.target.constData();
        if (request.path.startsWith("/script/locale/")) {
            sawCategories = true;
            // The interface is English: the English tree, in the interface's language.
            EXPECT_EQ(request.path, QByteArray("/script/locale/en_US/broad_category.js"));
            EXPECT_NE(request.header("Accept-Language"), QByteArray("ko;q=0.9,en;q=0.8,zh;q=0.7,ja;q=0.6"));
        }
    }
    EXPECT_TRUE(sawCategories);
}

TEST_F(AfreecaPlatform, WithoutAnAfreecaPlatformNothingIsSentAndTheFailureIsReported)
{
    platform.reset();
    QObject receiver;
    std::optional<int> failed;
    bool succeeded = false;
    VEXAPIAfreecaTV::requestDashboradData(
        &receiver, [&succeeded](const QByteArray &) { succeeded = true; },
        [&failed](int status, const QByteArray &, QNetworkReply::NetworkError) { failed = status; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.has_value(); }, 5000));
    EXPECT_EQ(*failed, VEXAPIAfreecaTV::kNoPlatformStatus);
    EXPECT_FALSE(succeeded);
    QTest::qWait(200);
    EXPECT_TRUE(afreeca.server().requests().isEmpty());
}

TEST_F(AfreecaPlatform, ARefreshReadsTheUserThePictureAndTheStationsNickname)
{
    const QVariantMap record = refresh();
    EXPECT_EQ(record.value(g_channelStatus).toInt(), int(Valid));
    EXPECT_EQ(record.value(g_subChannelId).toString(), AfreecaStandIn::userId());
    EXPECT_FALSE(record.contains(QStringLiteral("user_id")));
    EXPECT_EQ(record.value(g_nickName).toString(), AfreecaStandIn::stationNick());
    EXPECT_EQ(record.value(g_userName).toString(), AfreecaStandIn::stationNick());
    EXPECT_EQ(record.value(g_userProfileImg).toString(), afreeca.baseUrl() + QStringLiteral("/avatar/me.png"));
    EXPECT_TRUE(QFileInfo::exists(record.value(g_userIconCachePath).toString()));
    EXPECT_EQ(record.value(g_shareUrl).toString(), afreeca.baseUrl() + QStringLiteral("/station/soopcaster"));
    EXPECT_EQ(record.value(g_viewers).toString(), QStringLiteral("0"));
    // The user id reaches the request, never the log.
    ASSERT_EQ(afreeca.requestsTo("GET", "/api/soopcaster/station").size(), 1);
    ASSERT_TRUE(LogLines::settle()); // every line of the requests has arrived
    EXPECT_FALSE(LogLines::joined(LogLines::Scope::GeneralOnly).contains(QLatin1String("/api/soopcaster/station")));

    // A scheme-less address gets https and loses its "?dummy" part; a failed picture does not stop the refresh.
    afreeca.setReply("GET", "/api/authentication",
                     Reply::json(R"({"user_id":"soopcaster","profile_image":"//127.0.0.1:1/me.png?dummy=3"})"));
    const QVariantMap noPicture = refresh();
    EXPECT_EQ(noPicture.value(g_userProfileImg).toString(), QStringLiteral("https://127.0.0.1:1/me.png"));
    EXPECT_FALSE(noPicture.contains(g_userIconCachePath));
    EXPECT_EQ(noPicture.value(g_channelStatus).toInt(), int(Valid));
}

TEST_F(AfreecaPlatform, ARefreshThatFailsTellsWhyInTheRecord)
{
    struct Case
    {
        const char *name;
        QByteArray path;
        std::optional<Reply> reply;
        int status;
        int code;
        bool loginFailedText;
    };
    const QByteArray auth = "/api/authentication";
    const QByteArray station = "/api/soopcaster/station";
    const Case cases[] = {
        {"authentication 515", auth, Reply::json("{}", 515), int(Expired), 10003, true},
        {"authentication 401", auth, Reply::json("{}", 401), int(Expired), 10003, true},
        {"authentication 403", auth, Reply::json("{}", 403), int(Error), 10004, true},
        {"authentication 500", auth, Reply::json("{}", 500), int(Error), 0, true},
        {"station 515", station, Reply::json("{}", 515), int(Expired), 10003, false},
        {"station without nickname", station, Reply::json(R"({"station":{}})"), int(Empty), 0, false},
        {"authentication without user", auth, Reply::json(R"({"nickname":"x"})"), int(Empty), 0, true},
    };
    for (const Case &item : cases) {
        afreeca.setReply("GET", item.path, *item.reply);
        const QVariantMap record = refresh();
        EXPECT_EQ(record.value(g_channelStatus).toInt(), item.status) << item.name;
        if (item.code) {
            const auto error = record.value(g_errorRetdata).value<VEXErrorHandler::RetData>();
            EXPECT_EQ(int(error.vexilCode), item.code) << item.name;
            EXPECT_FALSE(record.value(g_errorString).toString().isEmpty()) << item.name;
        }
        EXPECT_EQ(record.contains(g_channelSreLoginFailed), item.loginFailedText) << item.name;
        if (item.path == station) {
            EXPECT_EQ(record.value(g_subChannelId).toString(), AfreecaStandIn::userId()) << item.name;
        }
        afreeca.clearReplies();
    }
    EXPECT_EQ(refresh().value(g_channelSreLoginFailed).toString(), QString());
    afreeca.setReply("GET", auth, Reply::json("{}", 515));
    EXPECT_EQ(refresh().value(g_channelSreLoginFailed).toString(), QStringLiteral("Get Channel List Failed, code:515"));

    // No answer at all: a network error.
    afreeca.stop();
    const QVariantMap offline = refresh();
    EXPECT_EQ(offline.value(g_channelStatus).toInt(), int(Error));
    EXPECT_EQ(int(offline.value(g_errorRetdata).value<VEXErrorHandler::RetData>().vexilCode), 10000);
}

TEST_F(AfreecaPlatform, TheDashboardLoadFillsTheSelectionAndTheCategoryTreeIsLoadedOnce)
{
    ASSERT_TRUE(loadDashboard());
    const VEXAfreecaTVLiveinfoData &data = platform->getSelectData();
    EXPECT_EQ(data.title, QStringLiteral("Morning talk"));
    EXPECT_EQ(data.categoryPath, QStringLiteral("Talk > Chat"));
    EXPECT_EQ(data.userId, AfreecaStandIn::userId());
    EXPECT_EQ(data.broadTuneOut, QStringLiteral("1"));
    ASSERT_TRUE(loadDashboard());
    int categoryRequests = 0;
    for (const auto &request : afreeca.server().requests())
        categoryRequests += request.path.startsWith("/script/locale/") ? 1 : 0;
    EXPECT_EQ(categoryRequests, 1);
    EXPECT_EQ(afreeca.requestsTo("GET", "/api/app_info.php").size(), 2);

    // "result" sent as a string is no success; the record keeps what it had.
    afreeca.setReply("GET", "/api/app_info.php",
                     Reply::json(R"({"result":"1","data":{"title":"other","user_id":"x"}})"));
    EXPECT_FALSE(loadDashboard());
    EXPECT_EQ(platform->getSelectData().title, QStringLiteral("Morning talk"));
    ASSERT_TRUE(LogLines::settle()); // the failure's line has arrived
    EXPECT_TRUE(LogLines::joined(LogLines::Scope::GeneralOnly)
                    .contains(QLatin1String("dealRequestDashborad failed, result is 0")));
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(AfreecaPlatform, ASaveReadsTheKeyAndPostsOnlyAChangedTitle)
{
    ASSERT_TRUE(loadDashboard());
    // Unchanged outside a go-live: nothing is sent.
    EXPECT_TRUE(run([this](const auto &done) { platform->saveSettings(done, QStringLiteral("Morning talk")); }));
    EXPECT_TRUE(afreeca.requestsTo("GET", "/").isEmpty());

    afreeca.setPassword(QStringLiteral("se'cret"));
    EXPECT_TRUE(run([this](const auto &done) { platform->saveSettings(done, QStringLiteral("Night + day = 100%")); }));
    EXPECT_EQ(platform->getSelectData().title, QStringLiteral("Night + day = 100%"));
    EXPECT_EQ(platform->getSelectData().streamKey, AfreecaStandIn::publishedName());
    EXPECT_TRUE(platform->getSelectData().containFrmAccess);
    EXPECT_EQ(platform->getSelectData().accessCode, QStringLiteral("se'cret"));
    const QMap<QString, QString> form = afreeca.lastSavedForm();
    EXPECT_EQ(form.value(QStringLiteral("work")), QStringLiteral("setDashboardInfo"));
    EXPECT_EQ(form.value(QStringLiteral("title")), QStringLiteral("Night + day = 100%"));
    EXPECT_EQ(form.value(QStringLiteral("broad_pwd_chk")), QStringLiteral("1"));
    EXPECT_EQ(form.value(QStringLiteral("access_code")), QStringLiteral("se'cret"));
    EXPECT_EQ(form.value(QStringLiteral("hashtags")), QStringLiteral("talk,chat"));
    EXPECT_EQ(afreeca.title(), QStringLiteral("Night + day = 100%"));

    // A broadcast with a password keeps its chat private; the start carries the cookie, not a token.
    EXPECT_TRUE(platform->getWebChatParams().value(QStringLiteral("isPrivate")).toBool());
    const QJsonObject start = platform->getRazeStartParams();
    EXPECT_EQ(start.keys(), (QStringList{"channelId", "cookie", "simulcastChannel"}));
    EXPECT_EQ(start.value(QStringLiteral("cookie")).toString(), AfreecaStandIn::cookie());

    // A refused save keeps the old title.
    afreeca.setReply("POST", "/api/app_info.php", Reply::json(R"({"result":-1})"));
    EXPECT_FALSE(run([this](const auto &done) { platform->saveSettings(done, QStringLiteral("Refused")); }));
    EXPECT_EQ(platform->getSelectData().title, QStringLiteral("Night + day = 100%"));
    EXPECT_TRUE(platform->m_lastApiError.startsWith(QLatin1String("updateAPI-")));
    ASSERT_TRUE(LogLines::settle()); // every line of the saves has arrived
    EXPECT_FALSE(LogLines::joined(LogLines::Scope::GeneralOnly).contains(QLatin1String("se'cret")));
    EXPECT_FALSE(LogLines::joined(LogLines::Scope::GeneralOnly).contains(AfreecaStandIn::streamKey()));
}

TEST_F(AfreecaPlatform, TheLoginPageInPlaceOfTheDashboardIsAnExpiredLogin)
{
    ASSERT_TRUE(loadDashboard());
    afreeca.setLoginRedirect(true);
    QSignalSpy closes(platform.get(), &VEXPlatformAfreecaTV::closeDialogByExpired);
    QSignalSpy expired(store, &VEXChannelDataAPI::channelExpired);
    EXPECT_FALSE(run([this](const auto &done) { platform->saveSettings(done, QStringLiteral("New title")); }));
    EXPECT_EQ(closes.size(), 1);
    ASSERT_EQ(expired.size(), 1);
    EXPECT_EQ(expired.first().first().toString(), kChannel);
    EXPECT_EQ(platform->m_lastApiError, QStringLiteral("requestStreamKeyAndPassword-token expired-code:10002"));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains(QLatin1String("SOOP"))) << alerts.first().toStdString();
    EXPECT_TRUE(afreeca.requestsTo("POST", "/api/app_info.php").isEmpty());
}

TEST_F(AfreecaPlatform, TheShareLinkFollowsTheBroadcast)
{
    QVariantMap record = signedInRecord();
    record.insert(g_subChannelId, AfreecaStandIn::userId());
    store->setChannelData(kChannel, record);
    platform->setActive(true);
    platform->onAlRazeStarted(false);
    EXPECT_EQ(store->getChannelInfo(kChannel).value(g_shareUrl).toString(), QString());
    platform->onAlRazeStarted(true);
    EXPECT_EQ(platform->getServiceRazeLink(), afreeca.baseUrl() + QStringLiteral("/play/soopcaster"));
    platform->onRazeEnded();
    EXPECT_EQ(platform->getServiceRazeLink(), afreeca.baseUrl() + QStringLiteral("/station/soopcaster"));
    EXPECT_FALSE(platform->getShareUrlEnc().contains(AfreecaStandIn::userId()));
    platform->setActive(false);
}

TEST_F(AfreecaPlatform, TheHandlersAnswerEveryRefreshOnceEvenWithoutAPlatform)
{
    platform.reset();
    VEXAfreecaTVDataHandler afreecaHandler;
    VEXTribuDataHandler tribuHandler;
    EXPECT_TRUE(tribuHandler.isMultiChildren());
    // A record no AfreecaTV (or Tribu) platform serves.
    QVariantMap other = signedInRecord();
    other.insert(g_channelUUID, QStringLiteral("twitch-channel"));
    other.insert(g_fixPlatformName, QStringLiteral("Twitch"));
    for (ChannelDataBaseHandler *handler :
         std::initializer_list<ChannelDataBaseHandler *>{&afreecaHandler, &tribuHandler}) {
        QList<QList<QVariantMap>> answers;
        EXPECT_FALSE(
            handler->tryToUpdate(other, [&answers](const QList<QVariantMap> &records) { answers << records; }));
        ASSERT_EQ(answers.size(), 1);
        ASSERT_EQ(answers.first().size(), 1);
        const QVariantMap answer = answers.first().first();
        EXPECT_EQ(answer.value(g_channelStatus).toInt(), int(Error));
        EXPECT_EQ(int(answer.value(g_errorRetdata).value<VEXErrorHandler::RetData>().vexilCode), 10004);
        EXPECT_FALSE(answer.value(g_errorString).toString().isEmpty());
    }
    EXPECT_TRUE(afreeca.server().requests().isEmpty());

    // A platform that goes while its refresh waits for AfreecaTV still answers the store, once.
    afreeca.setReply("GET", "/api/authentication", Reply::json("{}").delayed(1500));
    QList<QList<QVariantMap>> answers;
    ASSERT_TRUE(afreecaHandler.tryToUpdate(signedInRecord(),
                                           [&answers](const QList<QVariantMap> &records) { answers << records; }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !afreeca.server().requests().isEmpty(); }, 10000));
    VEXPlatformApi::instance()->onClearChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 5000));
    QTest::qWait(2000);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first().first().value(g_channelStatus).toInt(), int(Error));
}

TEST_F(AfreecaPlatform, ATribuSignInThroughItsHandlerBecomesOneChannelPerCommunity)
{
    vex::test::TribuStandIn tribu;
    ASSERT_TRUE(tribu.start());
    const vex::test::TestDeployment hosts{{"hosts.tribuAuth", tribu.baseUrl()},
                                          {"hosts.tribuApi", tribu.baseUrl()},
                                          {"ids.tribuClientId", vex::test::TribuStandIn::clientId()},
                                          {"keys.tribuClientSecret", vex::test::TribuStandIn::clientSecret()}};
    tribu.acceptCode(QStringLiteral("first-code"));
    // A present but empty token is a first sign-in too.
    const QVariantMap record{{g_channelUUID, QStringLiteral("tribu-signin")},
                             {g_data_type, 1},
                             {g_channelName, QStringLiteral("TRIBU")},
                             {g_fixPlatformName, QStringLiteral("TRIBU")},
                             {g_channelToken, QString()},
                             {g_channelCode, QStringLiteral("first-code")}};
    VEXTribuDataHandler handler;
    std::optional<QList<QVariantMap>> answer;
    ASSERT_TRUE(handler.tryToUpdate(record, [&answer](const QList<QVariantMap> &records) { answer = records; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
    ASSERT_EQ(answer->size(), 3);
    const auto tokens = tribu.requestsTo("/oauth2/token");
    ASSERT_FALSE(tokens.isEmpty());
    EXPECT_EQ(tokens.first().queryValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
    EXPECT_EQ(tokens.first().header("Authorization").left(6), QByteArray("Basic "));
    EXPECT_EQ(tribu.requestsTo("/v2.1/tribus").size(), 1);
    for (const QVariantMap &community : *answer) {
        EXPECT_EQ(community.value(g_channelStatus).toInt(), int(Valid));
        EXPECT_FALSE(community.value(g_channelToken).toString().isEmpty());
    }
    tribu.stop();
}

// A refresh the channels' Refresh menu started clears the Tribu live title
// before its first request; an ordinary refresh keeps it.
TEST_F(AfreecaPlatform, OnlyARefreshFromTheRefreshMenuClearsTheTribuLiveTitle)
{
    vex::test::TribuStandIn tribu;
    ASSERT_TRUE(tribu.start());
    const vex::test::TestDeployment hosts{{"hosts.tribuAuth", tribu.baseUrl()},
                                          {"hosts.tribuApi", tribu.baseUrl()},
                                          {"ids.tribuClientId", vex::test::TribuStandIn::clientId()},
                                          {"keys.tribuClientSecret", vex::test::TribuStandIn::clientSecret()}};
    const QVariantMap record{{g_channelUUID, QStringLiteral("tribu-refresh")},
                             {g_data_type, 1},
                             {g_channelName, QStringLiteral("TRIBU")},
                             {g_fixPlatformName, QStringLiteral("TRIBU")},
                             {g_channelToken, QStringLiteral("stored-token")}};
    auto *platform = qobject_cast<VEXPlatformTribu *>(
        VEXPlatformApi::instance()->getPlatformById(record.value(g_channelUUID).toString(), record));
    ASSERT_NE(platform, nullptr);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXTribuDataHandler handler;
    for (const bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "from the menu" : "ordinary");
        platform->setTitle("Evening live");
        store->isUserRefresh = fromMenu;
        bool answered = false;
        ASSERT_TRUE(handler.tryToUpdate(record, [&answered](const QList<QVariantMap> &) { answered = true; }));
        store->isUserRefresh = false;
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000));
        EXPECT_EQ(platform->title, fromMenu ? std::string() : std::string("Evening live"));
    }
    VEXPlatformApi::instance()->onClearChannel();
    tribu.stop();
}

TEST_F(AfreecaPlatform, TheDialogCutsALongTitleOnACharacterBoundaryAndNeedsAVisibleOne)
{
    VEXRazeInfoAfreecaTV dialog(platform.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.titleEdit()->text().isEmpty(); }, 15000));
    EXPECT_EQ(dialog.categoryEdit()->text(), QStringLiteral("Talk > Chat"));
    EXPECT_FALSE(dialog.categoryEdit()->isEnabled());
    // The dialog's own style: the read-only category in grey, the separator a line.
    EXPECT_TRUE(dialog.content()->styleSheet().contains("#lineEditCategory:disabled"));
    EXPECT_EQ(dialog.categoryEdit()->palette().color(QPalette::Disabled, QPalette::Text).name(), "#666666");
    EXPECT_EQ(dialog.findChild<QWidget *>("lineView")->height(), 1);
    EXPECT_TRUE(vex::test::saveScreenshot(&dialog, QStringLiteral("afreecatv_liveinfo_loaded")));

    // 74 letters and an emoji of two units: a cut at 75 units would split the pair.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    dialog.titleEdit()->setText(QString(74, QLatin1Char('a')) + emoji + QStringLiteral("tail"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 1; }, 5000));
    EXPECT_EQ(dialog.titleEdit()->text(), QString(74, QLatin1Char('a')));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    QTest::qWait(200);
    EXPECT_EQ(alerts.size(), 1);

    dialog.titleEdit()->setText(QStringLiteral("   "));
    QTest::qWait(100);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(vex::test::saveScreenshot(&dialog, QStringLiteral("afreecatv_liveinfo_blank_title")));
    dialog.reject();
}

TEST_F(AfreecaPlatform, OutsideAGoLiveAFailedLoadClosesTheDialogAndAnUnchangedTitleClosesItAtOnce)
{
    afreeca.setReply("GET", "/api/app_info.php", Reply::json("{}", 500));
    {
        VEXRazeInfoAfreecaTV dialog(platform.get());
        QTimer::singleShot(10000, &dialog, [&dialog] { dialog.done(-1); });
        EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
        EXPECT_EQ(alerts.size(), 1);
    }
    afreeca.clearReplies();
    VEXRazeInfoAfreecaTV dialog(platform.get());
    std::optional<int> result;
    QTimer::singleShot(0, &dialog, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 10000));
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    QTimer::singleShot(10000, &dialog, [&dialog] { dialog.done(-1); });
    result = dialog.exec();
    EXPECT_EQ(*result, int(QDialog::Accepted));
    EXPECT_TRUE(afreeca.requestsTo("GET", "/").isEmpty()) << "no stream key outside a go-live";
    EXPECT_TRUE(afreeca.requestsTo("POST", "/api/app_info.php").isEmpty());
}

} // namespace
