/*
 * Checks the URL, id and key values built from the deployment settings, along with a few device
 * helpers. The fixture writes a settings file full of loopback hosts, points an environment
 * variable at it and reloads the values, so expected URLs can be written out exactly. The values
 * are global and the development switch overwrites the current ones, which is why the reload is
 * repeated afterwards. The last pair of tests covers the values as they stand at program load,
 * using a copy of this program run as a child.
 */
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>
#include <vex-app-info.h>
#include <vex-mac-api.h>
#include <vex-path.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Every host aimed at loopback, with planted ids and keys.
class NetValues : public ::testing::Test
{
protected:
    // The variable has to be set and the file closed before the reload, which otherwise would read
    // the old settings or an incomplete file.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Every host of the bundle's settings, at loopback.
        QFile shipped(QStringLiteral(STUDIOAPI_DATA_DIR) + "/deployment.json");
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QJsonObject hosts;
        // Taking the names from the bundle's own file means that a host added there is redirected
        // here too.
        const QStringList names = QJsonDocument::fromJson(shipped.readAll()).object().value("hosts").toObject().keys();
        ASSERT_TRUE(names.contains("gateway"));
        for (const QString &name : names)
            hosts.insert(name, QStringLiteral("http://127.0.0.1:9/") + name);
        // Replaces the URL set by the loop, because this entry is a bare host name that ends up
        // inside a pattern.
        hosts.insert("exclusiveRtmp", "rtmp.localhost");
        // Production and development entries get different texts, so a mix-up shows in the
        // comparison.
        QJsonObject ids{{"twitchClientId", "twitch-prod"},
                        {"twitchClientIdDev", "twitch-dev"},
                        {"youtubeClientId", "yt-prod"},
                        {"youtubeClientIdDev", "yt-dev"}};
        QJsonObject keys{{"gatewayHmacKey", "hmac-prod"}, {"gatewayHmacKeyDev", "hmac-dev"}};
        const QString path = dir.filePath("deployment.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"hosts", hosts}, {"ids", ids}, {"keys", keys}}).toJson());
        file.close();
        qputenv("VEXIL_DEPLOYMENT_FILE", path.toUtf8());
        vex_net_values_reload();
    }
    // Unsets the variable first, so the reload no longer sees the planted file. Tests that expect
    // production values also rely on this reload to undo the development switch.
    void TearDown() override
    {
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_net_values_reload();
    }
    QTemporaryDir dir;
};

TEST_F(NetValues, TheSwitchCopiesEveryDevelopmentValueAndLeavesTheOthers)
{
    using namespace VEXNetUrlValues;
    // The %1 is still a placeholder at this stage; the caller fills in the gateway.
    EXPECT_EQ(VEX_CATEGORY_ACT, "%1/vexil_pc/vexil-sync-api/resource/v3/latest/categories");
    EXPECT_EQ(VEX_CATEGORY_DEV, "%1/vexil_pc/sync-api/resource/v3/latest/categories");
    EXPECT_EQ(VEX_PC_HMAC_KEY_ACT, "hmac-prod");
    EXPECT_EQ(TWITCH_CLIENT_ID_ACT, "twitch-prod");
    EXPECT_EQ(TWITCH_REDIRECT_URI_ACT, "http://127.0.0.1:9/gateway/vexil/auth-api/oauth/twitch");
    EXPECT_EQ(CHAT_SOURCE_URL_ACT, "http://127.0.0.1:9/widget/template/pc.html");
    // Copies taken before the switch, to be compared with the live values afterwards.
    const QString apiBase = VEXIL_API_BASE_ACT;
    const QString orbinOpen = CHANNEL_ORBINTV_OPEN_ACT;

// The value lists are macros that apply a given macro to each entry. Here they declare one before_
// copy per value, so entries added to a list are covered without changes to this test.
#define KEEP_PRODUCTION(name, value) const QString before_##name = name##_ACT;
    VEX_NET_PRODUCTION_VALUES(KEEP_PRODUCTION)
#undef KEEP_PRODUCTION
#define KEEP_FIXED(name, value) const QString before_##name = ::name;
    VEX_NET_FIXED_VALUES(KEEP_FIXED)
#undef KEEP_FIXED

    vex_load_dev_server();
    // The second call must change nothing further; the checks below see the state after both.
    vex_load_dev_server();
#define CHECK_PRODUCTION(name, value) EXPECT_EQ(name##_ACT, before_##name) << #name;
    VEX_NET_PRODUCTION_VALUES(CHECK_PRODUCTION)
#undef CHECK_PRODUCTION
#define CHECK_FIXED(name, value) EXPECT_EQ(::name, before_##name) << #name;
    VEX_NET_FIXED_VALUES(CHECK_FIXED)
#undef CHECK_FIXED
#define CHECK_SWITCHED(name, dev, prod) EXPECT_EQ(name##_ACT, ::name##_DEV) << #name;
    VEX_NET_SWITCHED_VALUES(CHECK_SWITCHED)
#undef CHECK_SWITCHED
    EXPECT_EQ(VEX_PC_HMAC_KEY_ACT, "hmac-dev");
    EXPECT_EQ(MQTT_SERVER_WEB_ACT, "dev");
    EXPECT_EQ(VEXIL_API_BASE_ACT, apiBase);
    EXPECT_EQ(CHANNEL_ORBINTV_OPEN_ACT, orbinOpen);
    EXPECT_EQ(VEXIL_NET_REQUEST_TIMEOUT, 15000);
    EXPECT_EQ(VEXIL_NET_DOWNLOAD_TIMEOUT, 30000);
}

TEST_F(NetValues, EveryValueIsBuiltAndTheTwinsDifferWhereTheServersDo)
{
    using namespace VEXNetUrlValues;
    // Twins may be equal where both servers share a path, so the test asks for at least one
    // difference, not for a difference in each pair.
    int differing = 0;
#define CHECK_BUILT(name, dev, prod) differing += ::name##_DEV != name##_ACT ? 1 : 0;
    VEX_NET_SWITCHED_VALUES(CHECK_BUILT)
#undef CHECK_BUILT
    EXPECT_GT(differing, 0);
#define CHECK_FIXED_BUILT(name, value) EXPECT_FALSE(::name.isEmpty()) << #name;
    VEX_NET_FIXED_VALUES(CHECK_FIXED_BUILT)
#undef CHECK_FIXED_BUILT
    // Hosts and client ids follow the deployment settings.
    EXPECT_EQ(CHANNEL_TRIBU_USER_PROFILE_ACT, "http://127.0.0.1:9/tribuApi/v2/profile");
    // The Dev twin is built from a host entry of its own, not from a changed path on the
    // production host.
    EXPECT_EQ(CHANNEL_TRIBU_USER_PROFILE_DEV, "http://127.0.0.1:9/tribuApiDev/v2/profile");
    EXPECT_TRUE(YOUTUBE_CLIENT_URL_ACT.contains("client_id=yt-prod&"));
    EXPECT_TRUE(YOUTUBE_CLIENT_URL_DEV.contains("client_id=yt-dev&"));
    // The return address is nested unescaped, and its %1 stays open for the caller.
    EXPECT_EQ(CHANNEL_ORBIN_VUDIZARA_RAZE_MERCAVO_LOGIN_ACT,
              "http://127.0.0.1:9/mercavoSeller/#/member/auth?interlockType=livecommerce&returnUrl="
              "http://127.0.0.1:9/vudizaraWeb/bridge/mercavo-auth/%1");
    EXPECT_EQ(CHANNEL_AFREECA_LOGIN, "http://127.0.0.1:9/afreecaLogin/afreeca/login.php?szFrom=full&request_uri="
                                     "http://127.0.0.1:9/afreecaWeb");
}

TEST_F(NetValues, PathsAndPlaceholders)
{
    using namespace VEXNetUrlValues;
    EXPECT_EQ(VEX_RTMP_MODIFY_ACT, VEX_RTMP_DELETE_ACT);
    EXPECT_EQ(VEX_RTMP_MODIFY_V2_ACT, VEX_RTMP_DELETE_V2_ACT);
    EXPECT_EQ(VEX_RTMP_ADD_V2_ACT, VEX_RTMP_LIST_V2_ACT);
    // Two arguments fill %1 with the gateway and %2 with the id.
    EXPECT_EQ(VEX_RTMP_MODIFY_ACT.arg("https://gw.test", "42"),
              "https://gw.test/vexil_pc/vexil-auth-api/publisher/rtmp/42");
    EXPECT_EQ(VEX_TOKEN_SESSION_URL_DEV, "%1/vexil_pc/auth-api/auth/session");

    EXPECT_EQ(g_vexYoutubeShareUrl, "http://127.0.0.1:9/youtubeWeb/watch?v=%2");
    // QString::arg replaces the lowest-numbered placeholder left. With the host already filled in
    // that is %2, so a single argument lands on the video id.
    EXPECT_EQ(g_vexYoutubeShareUrl.arg("abc"), "http://127.0.0.1:9/youtubeWeb/watch?v=abc");
    EXPECT_EQ(g_vexYoutubeAPIHost, "http://127.0.0.1:9/googleApi/youtube/v3");
    EXPECT_EQ(g_vexTwitchChatUrl.arg("chan"), "http://127.0.0.1:9/twitchWeb/popout/chan/chat?darkpopout");
    EXPECT_EQ(g_vexAppleIDCallbackUrl, "applesigninvexilpc://request_token");

    // The chat sign-in page is a printf format with the video id first and the page id second.
    const QString chat = QString::asprintf(g_vexYoutubeChatUrl.toUtf8().constData(), "VID", "PAGE");
    const QUrl url(chat);
    const QUrlQuery query(url);
    // The next address has its own ? and & signs, so it must be encoded inside the outer query.
    // Full decoding gives back the inner URL.
    EXPECT_EQ(query.queryItemValue("next", QUrl::FullyDecoded),
              "http://127.0.0.1:9/youtubeWeb/live_chat?is_popout=1&v=VID&dark_theme=1");
    EXPECT_EQ(query.queryItemValue("pageId"), "PAGE");
    EXPECT_EQ(query.queryItemValue("skip_identity_prompt"), "True");

    EXPECT_EQ(CHANNEL_ORBIN_VUDIZARA_RAZE_STOP_LIVING_ACT.arg("7", "true"),
              "/v2/broadcast/7/offair?needVideoSave=true");
    // No slash is added between the parts, so the domain value must end with one.
    EXPECT_EQ(FACEBOOK_AUTH_TOKEN_URL, FACEBOOK_GRAPHA_DOMAIN + "oauth/access_token");
    EXPECT_EQ(g_youtubeBroadcast, g_youtubeV3 + "/razeBroadcasts");
    EXPECT_EQ(ZEO_SESKEY, "ZEO_SESKEY");
    EXPECT_TRUE(RTMP_CHANNEL_ORBINTV_DEFAULT_URL.contains(":11935/raze/"));
}

// The planted host is rtmp.localhost. The cases accept a dot or a hyphen after "rtmp" but not an
// x, so the dot must not act as a wildcard, and port 1935 is refused where 8080 matches.
TEST_F(NetValues, TheDedicatedIngestPatternMatchesHostAndPort)
{
    const QRegularExpression pattern(g_exclusiveRtmpUrl);
    // An invalid expression matches nothing, which would let the negative cases pass for the wrong
    // reason.
    ASSERT_TRUE(pattern.isValid()) << g_exclusiveRtmpUrl.toStdString();
    const struct
    {
        const char *url;
        bool matches;
    } cases[] = {
        {"rtmp://rtmp.localhost:8080/raze", true},   {"rtmp://rtmp-localhost:8080/raze", true},
        {"rtmp://rtmpxlocalhost:8080/raze", false},  {"rtmp://rtmp.localhost:1935/raze", false},
        {"rtmp://other.localhost:8080/raze", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pattern.match(c.url).hasMatch(), c.matches) << c.url;
}

TEST(DeviceHelpers, DigestDeviceIdAndSwitches)
{
    const QString longText(300, QLatin1Char('x'));
    // Only the first 256 characters enter the digest: 300 and 256 of them give the same result.
    EXPECT_EQ(vex_get_md5(longText), vex_get_md5(longText.left(256)));
    EXPECT_EQ(vex_get_md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    // The total is 36 characters, four more than the 32 hex digits of a plain MD5.
    EXPECT_EQ(vex_get_md5("abc", "dev").size(), 3 + 33);

    const QString id = vex_get_orbinshopping_deviceId();
    EXPECT_EQ(id.size(), 32);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch());
    // Asking again must give the same id.
    EXPECT_EQ(vex_get_orbinshopping_deviceId(), id);

    QSettings store(QStringLiteral("ORBIN Corporation"), QStringLiteral("Vexil Raze Studio"));
    // This first read fixes the value for the process, so it has to come before the store is
    // changed.
    const bool testMode = vex_is_test_mode();
    store.setValue("TestMode", !testMode);
    store.setValue("ImmersiveAudio", true);
    // Writes the change out, so that code reading the store through another object can see it.
    store.sync();
    EXPECT_EQ(vex_is_test_mode(), testMode) << "read once per process";
    EXPECT_TRUE(vex_is_immersive_audio());
    store.setValue("ImmersiveAudio", false);
    store.sync();
    // Unlike the test mode, this switch follows the store within the same process.
    EXPECT_FALSE(vex_is_immersive_audio());
}

// The development switch is the value read at the first call: a later change of
// "DevServer" does not move some callers to the other gateway.
TEST(DeviceHelpers, TheDevelopmentSwitchIsReadOncePerProcess)
{
    // Must run before the store is changed, so that the value is already fixed when the opposite
    // one is written.
    const bool atStart = vex_is_dev_server();
    const QString defaults = vex_get_user_folder(VexUserFolder::Config) + "/vexillive/" +
                             vex_libutil_api_mac::vex_main_bundle_identifier() + ".conf";
    QSettings store(defaults, QSettings::IniFormat);
    store.setValue("DevServer", !atStart);
    store.sync();
    // The uncached reader sees the new value. Without this check the next two lines would also
    // pass if the write had gone to the wrong file.
    ASSERT_EQ(vex_libutil_api_mac::vex_is_dev_environment(), !atStart) << "the store holds the change";
    EXPECT_EQ(vex_is_dev_server(), atStart);
    EXPECT_EQ(vex_vexil_is_dev(), atStart);
    // Removes the key, so the next run does not start with the changed switch.
    store.remove("DevServer");
    store.sync();
}

} // namespace

// Run inside a copied program: prints what the values were at load, before anyone reloaded them.
TEST(NetValuesAtLoad, ChildPrintsTheValuesBuiltAtLoad)
{
    // In an ordinary run the variable is missing and the test skips itself.
    if (qEnvironmentVariableIsEmpty("VEX_NET_VALUES_AT_LOAD_CHILD"))
        GTEST_SKIP() << "runs only as the child of the test below";
    // The parent searches the child's output for these prefixes, so the two must be changed
    // together.
    printf("value=%s\n", qPrintable(VEXNetUrlValues::TWITCH_REDIRECT_URI_ACT));
    printf("key=%s\n", qPrintable(VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT));
}

TEST(NetValuesAtLoad, AProgramStartedFromItsBundleHasItsHostsAndKeysFromTheStart)
{
    // A bundle of our own: the program in bin/, its settings in data/deployment.json.
    QTemporaryDir bundle;
    ASSERT_TRUE(bundle.isValid());
    ASSERT_TRUE(QDir(bundle.path()).mkpath("bin"));
    ASSERT_TRUE(QDir(bundle.path()).mkpath("data"));
    const QString program = bundle.filePath("bin/net-values-child");
    // The program copies itself into bin/, so the bundle can be found from where the program lies.
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    QFile settings(bundle.filePath("data/deployment.json"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QJsonDocument(QJsonObject{{"hosts", QJsonObject{{"gateway", "http://127.0.0.1:9/gw"}}},
                                             {"keys", QJsonObject{{"gatewayHmacKey", "bundle-key"}}}})
                       .toJson());
    settings.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Either variable inherited from the caller could point the child at other settings than the
    // ones in its bundle.
    env.remove("VEXIL_DEPLOYMENT_FILE");
    env.remove("VEX_BUNDLE_DIR");
    env.insert("VEX_NET_VALUES_AT_LOAD_CHILD", "1");
    QProcess child;
    child.setProcessEnvironment(env);
    // The filter limits the child to the printing test; without it the child would run the whole
    // suite, this test included.
    child.start(program, {"--gtest_filter=NetValuesAtLoad.ChildPrintsTheValuesBuiltAtLoad"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("value=http://127.0.0.1:9/gw/vexil/auth-api/oauth/twitch")) << out.toStdString();
    EXPECT_TRUE(out.contains("key=bundle-key")) << out.toStdString();
}
