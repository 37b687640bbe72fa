// Going live on the cloud business platform through the product window: a
// saved sign-in's business channel is refreshed from the service, the go-live
// opens the channel's live-information dialog, the user picks one of the
// reserved lives, and the broadcast reaches the ingest of that live.
#include "partner-window-fixture.h"

#include <ChannelsSettingsWidget.h>
#include <VEXLoginDataHandler.h>
#include <VEXLoginUserInfo.h>
#include <VEXPlatformOCB2B.h>
#include <VEXSyncServerManager.h>
#include <ocb2b/VEXRazeInfoOCB2B.h>
#include <VEXScheduleCombox.h>
#include <VEXScheduleComboxMenu.h>

#include <vex-ocb2b-stand-in.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>

using namespace channel_data;
using vex::test::Ocb2bStandIn;

namespace {

// The policy's platform list, the saved record and each storedChannel lookup use this one text, so
// they have to agree letter for letter.
const QString kPlatform = QStringLiteral("ORBIN Cloud B2B");

// Puts a business account, its policy and its service pictures in place around the base fixture.
// Much of that state lives in process-wide singletons and on disk, so whatever SetUp adds there
// needs its counterpart in TearDown, or it leaks into later tests.
class Ocb2bGoLive : public vex::test::PartnerWindowFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below use its services and its ingest.
        PartnerWindowFixture::SetUp();
        ocb2b = std::make_unique<Ocb2bStandIn>(services.server());
        ocb2b->setIngest(ingest.server_url());
        ocb2b->setTokens("access-0", "refresh-0");
        // The lives are numbered from 1 in this order, so the third offset, 3600, belongs to
        // reserved-3, the live the test picks and whose key is reservedkey3.
        ocb2b->setReservedLives({-3600, 7200, 3600});
        services.server().requireSignature(QString::fromLatin1(kGatewayKey), 401, Ocb2bStandIn::servicePath());
        // The account of the service; its token is due, so the first request refreshes it.
        VEXLoginUserInfo::getInstance()->setUserData(
            QJsonObject{{"OCP_service_id", Ocb2bStandIn::serviceId()},
                        {"OCP_service_name", "Acme"},
                        {"ZEO_SES", "ZEO_SES=account-session"},
                        {"sns_access_token", "access-0"},
                        {"sns_refresh_token", "refresh-0"},
                        {"sns_expires_in", QDateTime::currentSecsSinceEpoch() + 100}});
        // The account's policy lists the business platform, as a business sign-in's does.
        VEXSyncServerManager *policy = VEXSyncServerManager::instance();
        // The source is a set of callbacks, not a fixed list, and updateSupportedPlatforms follows
        // each change of it, here and in TearDown.
        policy->setAccountSource({[] {
                                      return QStringList{"Custom RTMP", kPlatform};
                                  },
                                  {},
                                  [] { return kPlatform; },
                                  [] { return QStringLiteral("Acme"); },
                                  {}});
        policy->updateSupportedPlatforms();
        // The service's outro and watermark as their download leaves them: a
        // business live needs them.
        VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
        // The configuration is in place before the two picture paths are asked for. TearDown asks
        // for the paths again before it clears the configuration, so both sides work with the same
        // one.
        handler->setOCB2BServiceConfig({{"serviceId", Ocb2bStandIn::serviceId()}, {"serviceOutroText", "Thanks"}});
        QImage picture(200, 100, QImage::Format_ARGB32);
        picture.fill(Qt::darkGreen);
        for (const QString &path : {handler->getOCB2BServiceOutro(), handler->getOCB2BServiceWatermark()}) {
            // QImage::save does not create folders, so the picture's folder has to exist first.
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(picture.save(path)) << path.toStdString();
        }
    }
    void TearDown() override
    {
        PartnerWindowFixture::TearDown();
        VEXSyncServerManager::instance()->setAccountSource({});
        VEXSyncServerManager::instance()->updateSupportedPlatforms();
        VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
        // The pictures are removed while the service configuration is still set, and the
        // configuration is cleared only afterwards.
        QFile::remove(handler->getOCB2BServiceOutro());
        QFile::remove(handler->getOCB2BServiceWatermark());
        handler->setOCB2BServiceConfig({});
        VEXLoginUserInfo::getInstance()->setUserData({});
        ocb2b.reset();
    }

    std::unique_ptr<Ocb2bStandIn> ocb2b;
};

} // namespace

TEST_F(Ocb2bGoLive, AReservedLiveOfTheRefreshedChannelGoesLiveToItsIngest)
{
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    QVariantMap record = accountChannel("ocb2b", kPlatform, Ocb2bStandIn::channelName());
    record.insert(g_subChannelId, Ocb2bStandIn::channelId());
    saveChannel(record);
    // The answer is registered before signIn(): a modal window runs its own event loop, so nothing
    // after the call could press OK for it.
    vex::test::answerNextModal<ChannelsSettingsWidget>(
        [](ChannelsSettingsWidget *window) { QTest::mouseClick(window->okButton(), Qt::LeftButton); });
    signIn();

    // The refresh filled the channel from the service's list, after one token refresh.
    const QVariantMap channel = storedChannel(kPlatform, Ocb2bStandIn::channelId());
    ASSERT_FALSE(channel.isEmpty());
    EXPECT_EQ(channel.value(g_channelStatus).toInt(), int(Valid));
    EXPECT_EQ(channel.value(g_nickName).toString(), Ocb2bStandIn::channelName());
    // The account's token had 100 seconds left, which counts as due. One refresh has to serve all
    // requests of the sign-in.
    EXPECT_EQ(ocb2b->requests("POST", Ocb2bStandIn::refreshPath()).size(), 1);
    for (const vex::test::RecordedRequest &request : ocb2b->requests("GET"))
        EXPECT_EQ(request.signature, vex::test::RecordedRequest::Signature::Valid) << request.path.toStdString();
    screenshot("ocb2b-channel-refreshed");

    int dialogs = 0;
    QString chosenTitle;
    vex::test::answerNextModal<VEXRazeInfoOCB2B>(
        [&](VEXRazeInfoOCB2B *dialog) {
            // A failed ASSERT in this lambda leaves only the lambda; the test body goes on after
            // clickStreamUntilLive.
            ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isLoading(); }, 10000));
            auto *ok = dialog->findChild<QPushButton *>("okButton");
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(ok->property("prepareRaze").toBool()) << "the dialog is the go-live's step";
            auto *button = dialog->findChild<VEXScheduleCombox *>("sPushButton");
            // The user clicks in the dialog's own window: it is the active one, so the drop-down stays.
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 5000));
            QTest::mouseClick(button, Qt::LeftButton);
            QListWidget *menu = button->listWidget();
            // The row's record is read anew on each call, because the loading row gives way to the
            // lives while the test waits.
            const auto entry = [menu](int row) {
                return menu->item(row)->data(Qt::UserRole).value<VEXScheComboxItemData>();
            };
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    // The count is checked before entry(0), as item() gives null for a row that
                    // does not exist. Three rows are the three reserved lives; the new live is
                    // currently chosen and takes no row.
                    return button->menu()->isVisible() && menu->count() == 3 && entry(0).type != VEXScheItemLoading;
                },
                10000))
                << menu->count();
            vex::test::saveScreenScreenshot(QStringLiteral("ocb2b-golive-schedules"));
            // The service's order (the new live is the one shown).
            EXPECT_EQ(entry(2).id, "reserved-3");
            // An item view takes its mouse input on the viewport, and visualItemRect is in
            // viewport coordinates, so the click goes there and not to the list itself.
            QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualItemRect(menu->item(2)).center());
            // The title is read before OK is clicked, since the click may close the dialog.
            chosenTitle = dialog->findChild<QLineEdit *>("lineEditTitle")->text();
            vex::test::saveScreenshot(dialog, QStringLiteral("ocb2b-golive-reserved-chosen"));
            QTest::mouseClick(ok, Qt::LeftButton);
        },
        &dialogs);
    // The dialog's answer runs inside this call, so dialogs and chosenTitle have their final
    // values only once it returns.
    ASSERT_TRUE(clickStreamUntilLive());
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(chosenTitle, "Reserved 3");
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();
    EXPECT_EQ(ocb2b->livesCreated(), 0) << "a reserved live is not created again";

    // The platform object is found by the channel's UUID, which the stored record supplies. The
    // cast gives null for a missing object as well as for another class, and the check below
    // covers both.
    auto *platform = qobject_cast<VEXPlatformOCB2B *>(VEXPlatformApi::instance()->getExistedPlatformById(
        storedChannel(kPlatform, Ocb2bStandIn::channelId()).value(g_channelUUID).toString()));
    ASSERT_NE(platform, nullptr);
    // The key ties three places together: the chosen live, the address streamed to, and the
    // ingest's recording, which is fetched by the same key at the end.
    EXPECT_EQ(platform->data().streamKey, "reservedkey3");
    EXPECT_EQ(QString::fromStdString(platform->data().streamServer), ingest.server_url());
    const QJsonObject start = platform->getRazeStartParams();
    EXPECT_EQ(start.value("ocpRazeId").toString(), "reserved-3");
    EXPECT_EQ(start.value("serviceId").toString(), Ocb2bStandIn::serviceId());
    // Compared with the service's current token, not with access-0, so a start that still carried
    // the token from before the refresh would fail here.
    EXPECT_EQ(start.value("accessToken").toString(), ocb2b->accessToken());
    // Three seconds on air give the recording enough video for the frame check at the end.
    QTest::qWait(3000);
    screenshot("ocb2b-live");

    QTest::mouseClick(streamButton(), Qt::LeftButton);
    // Both have to hold: the broadcast state back at 0 and the output stopped. Waiting for one
    // alone could let the checks below run in the middle of the shutdown.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));
    EXPECT_EQ(ownService.service.starts().size(), 1) << "the own live service registered the live";
    // The ended broadcast leaves the channel's next live-information dialog on a new live.
    EXPECT_TRUE(platform->getSelectData().razeId.isEmpty()) << platform->getSelectData().razeId.toStdString();
    EXPECT_TRUE(platform->getSelectData().isNormalRaze);
    // The ingest stops before the probe, so the recording is not being written while it is read.
    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(ingest.recording("reservedkey3"), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 10);
}
