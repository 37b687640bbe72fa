// A Twitch channel goes live through the product window: the stream button
// opens the live-information dialog with Twitch's stream manager page (a
// loopback stand-in) in the browser, OK makes the page save, the token
// refresh, stream key and channel requests follow, the dialog closes and the
// frames reach the nginx ingest under the stream key. An expired token
// closes the dialog after its alert and streams nothing; a page that never
// binds shows the load failure and leaves the dialog open.
#include <vex-browser-test-env.h>

#include "product-channels.h"
#include "product-window-fixture.h"

#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformLookups.h>
#include <VEXPlatformTwitch.h>
#include <VEXPlatformVexil.h>
#include <VEXSyncServerManager.h>
#include <twitch/VEXRazeInfoTwitch.h>
#include <twitch/VEXRazeInfoTwitch-script.h>
#include <platform-handlers.h>
#include <vex-browser.h>
#include <vex-net-url-values.h>
#include <vex-raze-info.h>
#include <vex_channel_const.h>

#include <vex-media-servers.h>
#include <vex-policy-library-stand-in.h>
#include <vex-twitch-stand-in.h>

#include <liblog.h>

#include <cstdio>
#include <optional>
#include <vex-frontend-masking.h>
#include <vex-frontend-paths.h>
#include <vex-rsm-manager.h>

#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QPointer>
#include <QMutex>
#include <QPushButton>
#include <vex-test-log-lines.h>

using namespace channel_data;
using vex::test::PlatformApiStandIn;
using vex::test::ProductWindowFixture;
using vex::test::Reply;
using vex::test::TwitchStandIn;

namespace {

const QString kChannel = QStringLiteral("twitch-channel");
// A refresh token with the characters a form body must encode.
const QString kOldAccess = QStringLiteral("twitch-access-old");
const QString kOldRefresh = QStringLiteral("old+refresh/=&token%");

using vex::test::LogLines;

class TwitchGoLiveWindow : public ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "twitch");
        LogLines::install();
        ProductWindowFixture::SetUpTestSuite();
        ASSERT_TRUE(vex::test::openBundleModule("rir-ffmpeg-media"));
        ASSERT_TRUE(vex::browser::init());
        vex::rsm::startup();
        vex_set_config_path(GetAppConfigPath);
    }
    static void TearDownTestSuite()
    {
        vex::browser::cleanup();
        QTest::qWait(200);
        ProductWindowFixture::TearDownTestSuite();
        vex_log_cleanup();
    }

    void SetUp() override
    {
        ASSERT_TRUE(twitch.start());
        ProductWindowFixture::SetUp();
        QString error;
        ASSERT_TRUE(twitch.pointDeploymentAt(services.deploymentFile(), QString(), &error)) << error.toStdString();
        vex_net_values_reload();
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        // The start-up ingest list names the local ingest.
        vex::test::writeFile(
            vex::test::userPath("VexilRazeStudio/plugin_config/rtmp-services/twitch_ingests.json"),
            QStringLiteral(R"({"ingests": [{"_id": 1, "name": "Local", "url_template": "%1/{stream_key}"}]})")
                .arg(ingest.server_url())
                .toUtf8());
        twitch.platforms().acceptTwitchTokens(kOldAccess, kOldRefresh);
        basic->mainViewIsShown();
        registerAllPlatforms();
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            QTimer::singleShot(300, box, [box] {
                if (QAbstractButton *ok = box->buttonBox()->button(QDialogButtonBox::Ok))
                    ok->click();
                else
                    box->reject();
            });
        });
    }

    void TearDown() override
    {
        if (HasFailure())
            for (const QString &line : LogLines::joined().split(QLatin1Char('\n')))
                if (line.contains("twitch", Qt::CaseInsensitive) || line.contains("browser", Qt::CaseInsensitive) ||
                    line.contains("page", Qt::CaseInsensitive))
                    std::printf("log: %s\n", qUtf8Printable(line));
        // The case's alert answers hold through the waits below.
        VEXOutputHandler &outputs = basic->OutputHandler();
        if (outputs && outputs.StreamingActive()) {
            basic->StopStreaming(true);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive(); }, 30000));
        }
        // A live ends after the output stops: the platform's end requests run on, and the next case's
        // click would find the store still ending this one.
        EXPECT_TRUE(QTest::qWaitFor([] { return liveEnded(); }, 30000))
            << "broadcast state " << VEXChannelDataAPI::getInstance()->currentBroadcastState() << ", live status "
            << VEXPlatformApi::instance()->getRazeStatus();
        EXPECT_TRUE(QTest::qWaitFor([] { return VEXChannelDataAPI::getInstance()->isEmptyToAcquire(); }, 10000));
        ProductWindowFixture::TearDown();
        ingest.stop();
        twitch.stop();
    }

    // The signed-in Twitch channel, filled in by its handler from the stand-in.
    void addTwitchChannel()
    {
        const QVariantMap record{{g_channelUUID, kChannel},
                                 {g_data_type, int(ChannelType)},
                                 {g_channelName, QStringLiteral("Twitch")},
                                 {g_fixPlatformName, QStringLiteral("Twitch")},
                                 {g_channelToken, kOldAccess},
                                 {g_refreshToken, kOldRefresh},
                                 {g_expires_in, QDateTime::currentSecsSinceEpoch() + 3600},
                                 {g_createTime, QDateTime::currentDateTime()},
                                 {g_channelStatus, int(Valid)},
                                 {g_isLeader, true}};
        VEXChannelDataAPI::getInstance()->addChannelInfo(record, true);
        ASSERT_TRUE(QTest::qWaitFor([] { return vex::test::managerHasActiveChannel(kChannel); }, 20000))
            << "the channel was added and selected";
        ASSERT_EQ(channelValue(g_broadcastID), PlatformApiStandIn::twitchUserId());
        ASSERT_EQ(channelValue(g_userName), PlatformApiStandIn::twitchLogin());
        // The stream button answers once the store's refresh of the new channel has ended.
        ASSERT_TRUE(QTest::qWaitFor([] { return VEXChannelDataAPI::getInstance()->isEmptyToAcquire(); }, 10000));
        QTest::qWait(1000);
    }

    static QString channelValue(const QString &key)
    {
        return VEXChannelDataAPI::getInstance()->getValueOfChannel(kChannel, key, QString());
    }

    QPushButton *streamButton()
    {
        basic->ControlsDock()->show();
        return basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    }

    // No live is starting, running or ending: the store takes a click on the stream button.
    static bool liveEnded()
    {
        return VEXChannelDataAPI::getInstance()->currentBroadcastState() == 0 &&
               VEXPlatformApi::instance()->getRazeStatus() == Normal;
    }

    // The store drops a start asked while a live is still ending: the click waits until it can start one.
    void clickToGoLive()
    {
        QPushButton *button = streamButton();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return liveEnded() && button->isEnabled(); }, 30000))
            << "broadcast state " << VEXChannelDataAPI::getInstance()->currentBroadcastState() << ", live status "
            << VEXPlatformApi::instance()->getRazeStatus();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The paths of the Twitch requests that arrived, in order.
    QList<QByteArray> twitchPaths()
    {
        QList<QByteArray> paths;
        for (const auto &request : twitch.server().requests())
            paths << request.path;
        return paths;
    }

    TwitchStandIn twitch;
    vex::test::RtmpIngest ingest;
    QStringList alerts;
};

// Waits inside the dialog's own loop until the page has bound (the overlay is gone).
bool waitForPage(VEXRazeInfoTwitch *dialog)
{
    return QTest::qWaitFor([dialog] { return dialog->isVisible() && !dialog->isLoading(); }, 60000);
}

// A dialog that is still open after the wait is cancelled, so that the test goes on.
bool closesWithin(VEXRazeInfoTwitch *dialog, int ms)
{
    const QPointer<VEXRazeInfoTwitch> alive(dialog);
    if (QTest::qWaitFor([alive] { return !alive || !alive->isVisible(); }, ms))
        return true;
    if (alive)
        alive->reject();
    return false;
}

TEST_F(TwitchGoLiveWindow, GoingLiveSavesThePageFetchesTheKeyAndStreamsToTheIngest)
{
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    addTwitchChannel();
    twitch.server().clearRequests();

    bool pageShown = false;
    bool closed = false;
    QString script;
    vex::test::answerNextModal<VEXRazeInfoTwitch>([&](VEXRazeInfoTwitch *dialog) {
        pageShown = waitForPage(dialog);
        script = dialog->script();
        if (!pageShown)
            return dialog->reject();
        screenshot("twitch_liveinfo_page");
        // The button bar sits flush with the page above it and the dialog's bottom edge.
        if (auto *bar = dialog->findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout")))
            EXPECT_EQ(bar->contentsMargins(), QMargins(30, 0, 30, 0));
        else
            ADD_FAILURE() << "no button bar";
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        screenshot("twitch_liveinfo_saving");
        closed = closesWithin(dialog, 30000);
    });
    ASSERT_NO_FATAL_FAILURE(clickToGoLive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->OutputHandler().StreamingActive(); }, 60000))
        << alerts.join('|').toStdString();
    EXPECT_TRUE(pageShown) << "the page bound and the overlay went";
    EXPECT_TRUE(closed) << "the dialog closed by itself";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();
    EXPECT_EQ(twitch.savedTitles(), QStringList{"Building a studio"}) << "OK made the page save";

    // The save, then the forced refresh, the key and the channel, in that order.
    const QList<QByteArray> paths = twitchPaths();
    const QList<QByteArray> expected{"/stand-in/stream-info", "/oauth2/token", "/helix/streams/key", "/helix/channels"};
    QList<QByteArray> seen;
    for (const QByteArray &path : paths)
        if (expected.contains(path))
            seen << path;
    EXPECT_EQ(seen, expected);
    const QList<vex::test::RecordedRequest> refreshes = twitch.requestsTo("/oauth2/token");
    ASSERT_EQ(refreshes.size(), 1);
    EXPECT_EQ(refreshes.first().answeredStatus, 200) << "the form carried the refresh token intact";
    EXPECT_TRUE(refreshes.first().header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    const QString newAccess = channelValue(g_channelToken);
    EXPECT_NE(newAccess, kOldAccess) << "the refreshed token is stored";
    EXPECT_EQ(twitch.requestsTo("/helix/streams/key").first().header("Authorization"), "Bearer " + newAccess.toUtf8());

    // The page got no token: not in its script, its address or its headers.
    for (const QString &secret : {kOldAccess, kOldRefresh, newAccess})
        EXPECT_FALSE(script.contains(secret));
    for (const auto &request : twitch.server().requests()) {
        if (!request.path.startsWith("/popout/") && request.path != "/stand-in/stream-info")
            continue;
        EXPECT_FALSE(request.hasHeader("Authorization")) << request.target.toStdString();
        EXPECT_FALSE(request.target.contains(newAccess.toUtf8()));
    }

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return VEXPlatformApi::instance()->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        30000));
    EXPECT_EQ(channelValue(g_displayLine2), PlatformApiStandIn::twitchCategory()) << "the capsule shows the category";

    // The own live service (or the chat page) asks for the Twitch token while live: the platform's
    // check refreshes it, forced, and the new token is posted to the service.
    VEXPlatformBase *relayPlatform = VEXPlatformApi::instance()->getExistedPlatformById(kChannel);
    ASSERT_NE(relayPlatform, nullptr);
    const qsizetype refreshesBefore = twitch.requestsTo("/oauth2/token").size();
    std::optional<bool> relayed;
    VEXPlatformVexil::instance()->mqttRequestRefreshToken(relayPlatform, [&relayed](bool ok) { relayed = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return relayed.has_value(); }, 15000));
    EXPECT_TRUE(*relayed);
    EXPECT_EQ(twitch.requestsTo("/oauth2/token").size(), refreshesBefore + 1) << "the relay forces the refresh";
    const QString relayedToken = channelValue(g_channelToken);
    EXPECT_NE(relayedToken, newAccess);
    EXPECT_NE(VEXChannelDataAPI::getInstance()->getChannelStatus(kChannel), 5) << "the channel is not marked expired";
    QJsonObject post;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const vex::test::RecordedRequest &request : services.server().requests())
                if (request.method == "POST" && request.path.endsWith("/token") && request.path.contains("/raze/"))
                    post = QJsonDocument::fromJson(request.body).object();
            return !post.isEmpty();
        },
        10000));
    EXPECT_EQ(post.value("razePlatform").toString(), "TWITCH");
    EXPECT_EQ(post.value("accessToken").toString(), relayedToken) << "the new token is relayed";
    EXPECT_EQ(VEXPlatformApi::instance()->getRazeStatus(), AllRazeStarted) << "still live";
    QTest::qWait(3000);
    screenshot("twitch_live");

    QTest::mouseClick(streamButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().StreamingActive(); }, 30000));
    // A direct broadcast reads its stored video at the end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !twitch.requestsTo("/helix/videos").isEmpty(); }, 15000));
    EXPECT_EQ(twitch.requestsTo("/helix/videos").first().queryValue("user_id"), PlatformApiStandIn::twitchUserId());
    VEXPlatformTwitch *platform = VEXPlatformApi::instance()->getPlatformTwitch();
    ASSERT_NE(platform, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform->getServiceRazeLink() == twitch.videoUrl(); }, 10000));

    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(ingest.recording(TwitchStandIn::streamKey()), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 10);

    // No secret reached the log in clear.
    const QString log = LogLines::joined();
    for (const QString &secret : {kOldAccess, kOldRefresh, newAccess, channelValue(g_refreshToken),
                                  PlatformApiStandIn::twitchClientSecret(), TwitchStandIn::streamKey()})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
    // The key and channel requests are logged with the masked broadcaster id as it reads, not percent-encoded.
    const QString masked = vex_masking_person_info(PlatformApiStandIn::twitchUserId());
    ASSERT_TRUE(masked.contains(QLatin1Char('*')));
    for (const char *path : {"/helix/streams/key?broadcaster_id=", "/helix/channels?broadcaster_id="})
        EXPECT_TRUE(log.contains(QLatin1String(path) + masked)) << path;
    EXPECT_FALSE(log.contains(QStringLiteral("broadcaster_id=") + masked.left(masked.indexOf('*')) + "%2A"));
}

TEST_F(TwitchGoLiveWindow, AnExpiredTokenClosesTheDialogAfterItsAlertAndStreamsNothing)
{
    addTwitchChannel();
    // The refresh fails: the key is still asked for, with the old token.
    twitch.platforms().setTwitchRefreshReply(Reply::json(R"({"error":"invalid_grant"})", 400));
    twitch.setStreamKeyReply(Reply::json(R"({"error":"Unauthorized","status":401})", 401));
    QSignalSpy expired(VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::channelExpired);
    int result = -1;
    vex::test::answerNextModal<VEXRazeInfoTwitch>([&](VEXRazeInfoTwitch *dialog) {
        if (!waitForPage(dialog))
            return dialog->reject();
        QObject::connect(dialog, &QDialog::finished, [&result](int code) { result = code; });
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        closesWithin(dialog, 30000);
    });
    ASSERT_NO_FATAL_FAILURE(clickToGoLive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return result != -1; }, 60000)) << alerts.join('|').toStdString();
    EXPECT_EQ(result, int(QDialog::Rejected)) << "the alert's OK closed the dialog";
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_TRUE(alerts.first().contains("Twitch") && alerts.first().contains("expired"))
        << alerts.first().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return expired.count() > 0; }, 5000));
    EXPECT_EQ(expired.first().first().toString(), kChannel);
    const QList<vex::test::RecordedRequest> keys = twitch.requestsTo("/helix/streams/key");
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.first().header("Authorization"), "Bearer " + kOldAccess.toUtf8());
    ASSERT_EQ(twitch.requestsTo("/oauth2/token").size(), 1);
    EXPECT_EQ(twitch.requestsTo("/oauth2/token").first().answeredStatus, 400);
    QTest::qWait(1000);
    EXPECT_FALSE(basic->OutputHandler().StreamingActive());
    EXPECT_EQ(VEXPlatformApi::instance()->getRazeStatus(), 0);
}

TEST_F(TwitchGoLiveWindow, ARefreshAnsweredWithoutTokensKeepsTheStoredOnesAndCountsAsFailed)
{
    addTwitchChannel();
    // The refresh is answered 200 but carries no token; the key is then refused.
    twitch.platforms().setTwitchRefreshReply(Reply::json(R"({"scope":[]})", 200));
    twitch.setStreamKeyReply(Reply::json(R"({"error":"Unauthorized","status":401})", 401));
    int result = -1;
    vex::test::answerNextModal<VEXRazeInfoTwitch>([&](VEXRazeInfoTwitch *dialog) {
        if (!waitForPage(dialog))
            return dialog->reject();
        QObject::connect(dialog, &QDialog::finished, [&result](int code) { result = code; });
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        closesWithin(dialog, 30000);
    });
    ASSERT_NO_FATAL_FAILURE(clickToGoLive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return result != -1; }, 60000)) << alerts.join('|').toStdString();
    ASSERT_EQ(twitch.requestsTo("/oauth2/token").size(), 1);
    EXPECT_EQ(twitch.requestsTo("/oauth2/token").first().answeredStatus, 200);
    // The expired channel is removed once its alert is answered; while it is there it keeps the old tokens.
    if (VEXChannelDataAPI::getInstance()->isChannelInfoExists(kChannel)) {
        const QString access = channelValue(g_channelToken);
        const QString refresh = channelValue(g_refreshToken);
        if (VEXChannelDataAPI::getInstance()->isChannelInfoExists(kChannel)) {
            EXPECT_EQ(access, kOldAccess) << "no empty token is written";
            EXPECT_EQ(refresh, kOldRefresh);
        }
    }
    const QList<vex::test::RecordedRequest> keys = twitch.requestsTo("/helix/streams/key");
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.first().header("Authorization"), "Bearer " + kOldAccess.toUtf8());
    QTest::qWait(1000);
    EXPECT_FALSE(basic->OutputHandler().StreamingActive());
}

TEST_F(TwitchGoLiveWindow, APageThatNeverBindsShowsTheLoadFailureAndTheDialogStaysOpen)
{
    addTwitchChannel();
    twitch.setPageBinds(false);
    bool openAfterAlert = false;
    vex::test::answerNextModal<VEXRazeInfoTwitch>([&](VEXRazeInfoTwitch *dialog) {
        EXPECT_TRUE(dialog->isLoading());
        if (!QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 20000))
            return dialog->reject();
        QTest::qWait(500);
        openAfterAlert = dialog->isVisible();
        screenshot("twitch_liveinfo_timeout");
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(clickToGoLive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([] { return VEXPlatformApi::instance()->getRazeStatus() == 0; }, 10000));
    EXPECT_TRUE(alerts.first().startsWith(
        "Failed to load the live information. Please check your network connection and try again"))
        << alerts.first().toStdString();
    EXPECT_TRUE(openAfterAlert);
    EXPECT_FALSE(basic->OutputHandler().StreamingActive());
}

TEST_F(TwitchGoLiveWindow, OutsideAGoLiveOkAsksOnlyForTheChannelAndAccepts)
{
    addTwitchChannel();
    // A downloaded script the library's catalogue does not vouch for is not run.
    const QByteArray foreign = "window.vexilBrowser.send('twitch', JSON.stringify({data: 'pageShow'}));";
    ASSERT_TRUE(vex::test::offerPolicyFiles(services, {{QStringLiteral("twitch.js"), foreign}}, 4));
    QSignalSpy done(VEXSyncServerManager::instance(), &VEXSyncServerManager::libraryUpdateDone);
    vex::rsm::downloadAll({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() >= 1; }, 30000));
    const QString downloaded = vex_twitch_downloaded_script_path();
    ASSERT_EQ(vex::test::readFile(downloaded), foreign) << downloaded.toStdString();
    twitch.server().clearRequests();
    QString script;
    vex::test::answerNextModal<VEXRazeInfoTwitch>([&](VEXRazeInfoTwitch *dialog) {
        script = dialog->script();
        if (!waitForPage(dialog))
            return dialog->reject();
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        closesWithin(dialog, 30000);
    });
    const int result = vex_exec_raze_Info_of_channel(kChannel, frame);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(script.contains("edit-stream-info-buttons")) << "the bundled script ran";
    EXPECT_EQ(twitch.requestsTo("/helix/channels").size(), 1);
    EXPECT_TRUE(twitch.requestsTo("/oauth2/token").isEmpty()) << "a valid token is not refreshed";
    EXPECT_TRUE(twitch.requestsTo("/helix/streams/key").isEmpty());
    EXPECT_TRUE(LogLines::waitFor("the bundled script is used"));
}

} // namespace
