// Going live on Orbin TV through the product window: a saved sign-in's login
// cookies give the account's channels at sign-in, the go-live opens the
// channel's live-information dialog, OK creates the live on the service with
// its title and uploaded thumbnail, the frames reach the ingest the service
// named, and the end closes the live.
#include "orbintv-window-fixture.h"

#include <VEXChannelsArea.h>
#include <main-window-text.h>

#include <QAction>

using namespace channel_data;
using namespace orbintv_test;
using vex::test::OrbinTvStandIn;

TEST_F(OrbinTvGoLive, SignInFromTheCookiesGoesLiveWithANewLiveAndClosesIt)
{
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    signInWithChannels();

    // The sign-in: authorise with the cookies, one followed script redirect, the token, the list.
    const QList<vex::test::RecordedRequest> authorize = orbin->requests("GET", "/oauth2.0/authorize");
    ASSERT_EQ(authorize.size(), 1);
    EXPECT_EQ(authorize.first().queryValue("client_id"), OrbinTvStandIn::clientId());
    EXPECT_EQ(authorize.first().queryValue("redirect_url"), services.server().baseUrl() + "/");
    EXPECT_EQ(orbin->requests("GET", "/oauth2.0/confirm").size(), 1);
    const QList<vex::test::RecordedRequest> tokens = orbin->requests("GET", "/oauth2.0/token");
    ASSERT_EQ(tokens.size(), 1);
    EXPECT_EQ(tokens.first().queryValue("client_secret"), OrbinTvStandIn::clientSecret());
    EXPECT_FALSE(orbin->requests("GET", "/api/open/raze/infra/broadcaster/channels/auth").isEmpty());

    const QVariantMap first = storedChannel("ORBIN TV", OrbinTvStandIn::firstChannelId());
    const QVariantMap second = storedChannel("ORBIN TV", OrbinTvStandIn::secondChannelId());
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(first.value(g_channelStatus).toInt(), int(Valid));
    EXPECT_TRUE(first.value(g_channelToken).toString().startsWith("otv-access-"));
    EXPECT_TRUE(QFileInfo::exists(first.value(g_userIconCachePath).toString()));
    EXPECT_EQ(first.value(g_viewersPix).toString(), g_orbinTvViewersIcon);
    screenshot("orbintv-channels-refreshed");

    const QString thumbnail = folder.filePath("orbintv-thumbnail.png");
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    ASSERT_TRUE(picture.save(thumbnail));

    int dialogs = 0;
    vex::test::answerNextModal<VEXRazeInfoOrbinTV>(
        [&](VEXRazeInfoOrbinTV *dialog) {
            auto *ok = dialog->findChild<QPushButton *>("okButton");
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(ok->property("prepareRaze").toBool()) << "the dialog is the go-live's step";
            EXPECT_EQ(dialog->selectedOliveId(), -1) << "a new live";
            QLineEdit *title = dialog->titleEdit();
            EXPECT_TRUE(title->isEnabled());
            title->selectAll();
            QTest::keyClicks(title, QStringLiteral("Orbin window live"));
            dialog->thumbnailButton()->setImagePath(thumbnail);
            QTest::qWait(200);
            vex::test::saveScreenshot(dialog, QStringLiteral("orbintv-golive-dialog"));
            QTest::mouseClick(ok, Qt::LeftButton);
        },
        &dialogs);
    ASSERT_TRUE(clickStreamUntilLive());
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();

    ASSERT_EQ(orbin->requests("POST", "/api/open/raze/infra/broadcaster/channels/otv-ch-1/uploadImage").size(), 1);
    const QList<QJsonObject> starts = orbin->quickStarts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts.first().value("title").toString(), "Orbin window live");
    EXPECT_EQ(starts.first().value("rehearsalYn").toString(), "N");
    EXPECT_TRUE(starts.first().value("thumbnailImageUrl").toString().contains("/orbintv-images/upload-"));
    for (const vex::test::RecordedRequest &request : orbin->requests({}, "/vexil_pc/orblive"))
        EXPECT_EQ(request.signature, vex::test::RecordedRequest::Signature::Valid) << request.path.toStdString();

    auto *platform = qobject_cast<VEXPlatformOrbinTV *>(
        VEXPlatformApi::instance()->getExistedPlatformById(first.value(g_channelUUID).toString()));
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(QString::fromStdString(platform->data().streamKey), OrbinTvStandIn::streamKey("otv-ch-1"));
    EXPECT_EQ(QString::fromStdString(platform->data().streamServer), ingest.server_url());
    EXPECT_TRUE(store->getChannelInfo(first.value(g_channelUUID).toString())
                    .value(g_shareUrl)
                    .toString()
                    .endsWith(QStringLiteral("/lives/%1").arg(platform->getRazeId())));
    QTest::qWait(3000);
    screenshot("orbintv-live");

    QTest::mouseClick(streamButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !orbin->requests("POST", "/vexil_pc/orblive/lives/").isEmpty(); }, 10000));
    EXPECT_TRUE(orbin->requests("POST", "/vexil_pc/orblive/lives/").last().path.endsWith("/close"));
    ingest.stop();
    const vex::test::ProbeResult probe =
        vex::test::probe_media(ingest.recording(OrbinTvStandIn::streamKey("otv-ch-1")), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 10);
}

// "Refresh" of the channels bar's menu (agreed to) drops the Orbin TV live
// information entered so far; the store's ordinary refresh keeps it.
TEST_F(OrbinTvGoLive, OnlyTheRefreshMenuClearsTheOrbinTvLiveInformation)
{
    signInWithChannels();
    const QString uuid = storedChannel("ORBIN TV", OrbinTvStandIn::firstChannelId()).value(g_channelUUID).toString();
    // The platform object follows the store's queued channel-added signal.
    VEXPlatformOrbinTV *platform = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            platform = qobject_cast<VEXPlatformOrbinTV *>(VEXPlatformApi::instance()->getExistedPlatformById(uuid));
            return platform != nullptr;
        },
        10000));
    auto *area = frame->channelsArea()->findChild<VEXChannelsArea *>();
    ASSERT_NE(area, nullptr);
    QAction *refreshAll = nullptr;
    for (QAction *action : area->findChildren<QAction *>())
        if (action->text() == QTStr("Channels.RefreshChannels"))
            refreshAll = action;
    ASSERT_NE(refreshAll, nullptr);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();

    struct Case
    {
        const char *name;
        bool fromMenu;
        bool cleared;
    };
    for (const Case &c : {Case{"the store's refresh", false, false}, Case{"the menu's refresh", true, true}}) {
        SCOPED_TRACE(c.name);
        platform->getRazeInfo()->title = QStringLiteral("Typed before the refresh");
        const qsizetype listed = orbin->requests("GET", "/api/open/raze/infra/broadcaster/channels/auth").size();
        alerts.clear();
        if (c.fromMenu)
            refreshAll->trigger();
        else
            emit store->sigRefreshAllChannels();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return orbin->requests("GET", "/api/open/raze/infra/broadcaster/channels/auth").size() > listed &&
                       store->isEmptyToAcquire() && !store->isUserRefresh;
            },
            20000));
        EXPECT_EQ(alerts.size(), c.fromMenu ? 1 : 0) << "the menu asks first: " << alerts.join('|').toStdString();
        EXPECT_EQ(platform->getRazeInfo()->title == QStringLiteral("Typed before the refresh"), !c.cleared);
    }
    screenshot("orbintv-refreshed-all");
}
