// Going live on Orbin TV through the product window: a saved sign-in's login
// cookies give the account's channels at sign-in, the go-live opens the
// channel's live-information dialog, OK creates the live on the service with
// its title and uploaded thumbnail, the frames reach the ingest the service
// named, and the end closes the live.
#include "partner-window-fixture.h"

#include <ChannelsSettingsWidget.h>
#include <VEXPlatformOrbinTV.h>
#include <VEXSelectImageButton.h>
#include <orbintv/VEXRazeInfoOrbinTV.h>

#include <vex-output-settings-host.h>

#include <vex-orbintv-stand-in.h>

#include <QImage>
#include <QLineEdit>

using namespace channel_data;
using vex::test::OrbinTvStandIn;

namespace {

// The test's application object is no product application, so the stream
// settings host finds no main window of its own: this one answers with the
// test window's profile (whose resolution the platform's policy checks).
class WindowOutputHost : public IVEXOutputSettingsHost
{
public:
    WindowOutputHost(IVEXOutputSettingsHost *next, VEXBasic *window) : next(next), window(window)
    {
        vex_set_output_settings_host(this);
    }
    ~WindowOutputHost() override { vex_set_output_settings_host(next); }
    rir_data_t *loadServiceData() override { return window->LoadServiceData(); }
    void setStreamingService(rir_service_t *service) override { next->setStreamingService(service); }
    void setVerticalService(rir_service_t *service) override { window->setVerticalService(service); }
    config_t *profileConfig() override { return window->ProfileConfig(); }
    void changeOutputCount(int step) override { next->changeOutputCount(step); }

private:
    IVEXOutputSettingsHost *next;
    VEXBasic *window;
};

class OrbinTvGoLive : public vex::test::PartnerWindowFixture
{
protected:
    void SetUp() override
    {
        PartnerWindowFixture::SetUp();
        orbin = std::make_unique<OrbinTvStandIn>(services.server());
        orbin->setIngest(ingest.server_url());
        QString error;
        ASSERT_TRUE(orbin->pointDeploymentAt(QString::fromLocal8Bit(qgetenv("VEXIL_DEPLOYMENT_FILE")), &error))
            << error.toStdString();
        vex_deployment_reload();
        vex_net_values_reload();
        services.server().requireSignature(QString::fromLatin1(kGatewayKey), 401, "/vexil_pc/orblive");
        // Orbin TV's policy takes 640x360 and up.
        config_set_uint(basic->ProfileConfig(), "Video", "OutputCX", 640);
        config_set_uint(basic->ProfileConfig(), "Video", "OutputCY", 360);
        ASSERT_EQ(basic->ResetVideo(), RIR_VIDEO_SUCCESS);
        outputHost = std::make_unique<WindowOutputHost>(vex_output_settings_host(), basic);
    }
    void TearDown() override
    {
        outputHost.reset();
        PartnerWindowFixture::TearDown();
        orbin.reset();
    }

    void saveOrbinChannel()
    {
        QVariantMap record = accountChannel("orbintv", "ORBIN TV", OrbinTvStandIn::firstChannelName());
        record.insert(g_subChannelId, OrbinTvStandIn::firstChannelId());
        record.insert(g_channelCookie, OrbinTvStandIn::cookie());
        saveChannel(record);
    }

    // Signs in; the account's two channels bring the settings window, whose OK keeps them.
    void signInWithChannels()
    {
        saveOrbinChannel();
        int settingsShown = 0;
        vex::test::answerNextModal<ChannelsSettingsWidget>(
            [](ChannelsSettingsWidget *window) {
                vex::test::saveScreenScreenshot(QStringLiteral("orbintv-channels-settings"));
                QTest::mouseClick(window->okButton(), Qt::LeftButton);
            },
            &settingsShown);
        signIn();
    }

    std::unique_ptr<OrbinTvStandIn> orbin;
    std::unique_ptr<WindowOutputHost> outputHost;
};

} // namespace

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
    QPushButton *button = streamButton();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 4; }, 40000))
        << "state " << store->currentBroadcastState() << " alerts " << alerts.join('|').toStdString();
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

    QTest::mouseClick(button, Qt::LeftButton);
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
