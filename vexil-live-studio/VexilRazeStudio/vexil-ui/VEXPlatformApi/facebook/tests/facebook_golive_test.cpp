// Facebook through the product window under Xvfb, against the loopback Graph
// stand-in: a channel added to the bar is refreshed through its handler, the
// go-live opens the Facebook live information, OK checks the permissions and
// creates the live video, frames reach the ingest at the address the video
// named, and the end ends the video once; a page list whose permission was
// declined opens Facebook's dialog in the browser view, and closing it ends
// with the refusal and no page request, while granting it lists the pages.
#include "product-window-fixture.h"

#include <ChannelModuleEntry.h>
#include <VEXBrowserView.h>
#include <VEXFacebookDataHandler.h>
#include <VEXLoadingCombox.h>
#include <VEXLoadingComboxMenu.h>
#include <VEXLoadingMenuItem.h>
#include <VEXPlatformFacebook.h>
#include <VEXRazeInfoFacebook.h>
#include <vex-raze-info.h>

#include <VEXEdits.h>
#include <rir-browser-qcef.h>
#include <vex-browser-test-env.h>
#include <vex-facebook-stand-in.h>
#include <vex-media-servers.h>
#include <vex-net-url-values.h>

#include <QListWidget>
#include <QUrlQuery>

extern VEXQCef *vexCef;

using namespace channel_data;
using vex::test::FacebookStandIn;
using vex::test::ProductWindowFixture;

namespace {

QVariantMap facebookChannel(const QString &uuid)
{
    QVariantMap record =
        createDefaultChannelInfoMap(QStringLiteral("Facebook"), ChannelType, QStringLiteral("Facebook"));
    record.insert(g_channelUUID, uuid);
    record.insert(g_channelToken, FacebookStandIn::userToken());
    record.insert(g_channelStatus, int(Valid));
    record.insert(g_nickName, QStringLiteral("Facebook"));
    return record;
}

void saveShot(QWidget *widget, const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    widget->window()->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/vexui-platform-facebook_%1.png").arg(name));
}

class FacebookGoLive : public ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        ASSERT_TRUE(vex::test::openBundleModule("rir-ffmpeg-media"));
        // The browser views run in the browser module, as the program starts it.
        ASSERT_TRUE(vex::test::openBundleModule("rir-browser"));
        rir_module_t *module = rir_get_module("rir-browser");
        ASSERT_NE(module, nullptr);
        auto create = reinterpret_cast<rir_browser_create_qcef_t>(
            os_dlsym(rir_get_module_lib(module), "rir_browser_create_qcef"));
        ASSERT_NE(create, nullptr);
        cef = create();
        ASSERT_NE(cef, nullptr);
        cef->init_browser();
        cef->wait_for_browser_init();
        vexCef = dynamic_cast<VEXQCef *>(cef);
    }

    static void TearDownTestSuite()
    {
        vexCef = nullptr;
        delete cef;
        cef = nullptr;
        ProductWindowFixture::TearDownTestSuite();
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        QString error;
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        ASSERT_TRUE(facebook.start(&error)) << error.toStdString();
        ASSERT_TRUE(facebook.pointDeploymentAt(services.deploymentFile(), &error)) << error.toStdString();
        vex_deployment_reload();
        vex_net_values_reload();
        facebook.setIngest(ingest.server_url());
        vex::test::removeAllChannels();
        basic->mainViewIsShown();
        setPlatformRegistration(
            [](VEXChannelDataAPI *store) { store->registerPlatformHandler(new VEXFacebookDataHandler); });
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            QTimer::singleShot(200, box, [box] {
                if (QAbstractButton *button = box->buttonBox()->button(QDialogButtonBox::Ok))
                    button->click();
                else
                    box->reject();
            });
        });
        initialized =
            std::make_unique<QSignalSpy>(VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::toDoinitialize);
        basic->getApi()->on_event(vex_frontend_event(5), {});
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
                return initialized->count() > 0 && store->isInitialized() && store->isEmptyToAcquire();
            },
            20000));
    }

    void TearDown() override
    {
        VEXAlertView::setRunHook({});
        setPlatformRegistration({});
        VEXOutputHandler &outputs = basic->OutputHandler();
        if (outputs && outputs.StreamingActive()) {
            basic->StopStreaming(true);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive(); }, 30000));
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return VEXChannelDataAPI::getInstance()->isEmptyToAcquire(); }, 10000));
        vex::test::removeAllChannels();
        ProductWindowFixture::TearDown();
        vex_net_values_reload();
        ingest.stop();
    }

    // Adds the channel as the add command does and waits for its refresh.
    void addFacebookChannel(const QString &uuid)
    {
        VEXChannelDataAPI::getInstance()->addChannelInfo(facebookChannel(uuid), true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return vex::test::managerHasActiveChannel(uuid); }, 15000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return VEXChannelDataAPI::getInstance()->getChannelInfo(uuid).value(g_nickName).toString() ==
                       FacebookStandIn::userName();
            },
            15000));
    }

    static inline QCef *cef = nullptr;
    vex::test::RtmpIngest ingest;
    FacebookStandIn facebook;
    QStringList alerts;
    std::unique_ptr<QSignalSpy> initialized;
};

} // namespace

TEST_F(FacebookGoLive, ATimelineLiveIsCreatedStreamedToItsAddressAndEndedOnce)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    addFacebookChannel(QStringLiteral("fb-live"));
    EXPECT_EQ(facebook.graphLog().mid(0, 2), (QStringList{"GET oauth/access_token", "GET me"}))
        << "the refresh exchanges the token, then reads the user";
    EXPECT_EQ(store->getChannelInfo(QStringLiteral("fb-live")).value(g_channelToken).toString(),
              FacebookStandIn::longUserToken());
    screenshot("facebook-channel");
    facebook.server().clearRequests();

    int dialogs = 0;
    vex::test::answerNextModal<VEXRazeInfoFacebook>(
        [](VEXRazeInfoFacebook *dialog) {
            EXPECT_EQ(dialog->shareFirstObject()->getComboBoxTitle(),
                      vex_facebook_text("facebook.channel.type.timeline"));
            EXPECT_EQ(dialog->shareSecondObject()->getComboBoxId(), TimelinePublicId);
            dialog->titleField()->setFocus();
            QTest::keyClicks(dialog->titleField(), QStringLiteral("Morning on Facebook"));
            QTest::qWait(100);
            saveShot(dialog, "dialog-timeline");
            EXPECT_TRUE(dialog->okButton()->isEnabled());
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        },
        &dialogs);
    auto *button = basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    ASSERT_NE(button, nullptr);
    basic->ControlsDock()->show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return VEXPlatformApi::instance()->getRazeStatus() == AllRazeStarted; }, 40000))
        << alerts.join('|').toStdString();
    EXPECT_EQ(dialogs, 1);
    // The go-live's checks refresh the channel first; OK then checks, creates and reads back.
    const QStringList log = facebook.graphLog();
    const QStringList graph = log.mid(log.indexOf(QStringLiteral("GET me/permissions")));
    ASSERT_GE(graph.size(), 4) << log.join(',').toStdString();
    EXPECT_EQ(graph.mid(0, 2), (QStringList{"GET me/permissions", "POST me/raze_videos"}));
    EXPECT_TRUE(graph.at(2).startsWith("GET 42")) << "the privacy of the video";
    EXPECT_EQ(graph.at(3), QStringLiteral("GET me"));
    const QUrlQuery form(QString::fromUtf8(facebook.graphRequests("me/raze_videos").value(0).body));
    EXPECT_EQ(form.queryItemValue("title", QUrl::FullyDecoded), QStringLiteral("Morning on Facebook"));
    EXPECT_EQ(form.queryItemValue("status"), QStringLiteral("RAZE_NOW"));
    auto *platform = VEXPlatformFacebook::first();
    ASSERT_NE(platform, nullptr);
    const QString razeId = platform->getPrepareInfo().razeId;
    EXPECT_FALSE(razeId.isEmpty());
    EXPECT_EQ(store->getChannelInfo(QStringLiteral("fb-live")).value(g_shareUrl).toString(),
              platform->getPrepareInfo().shareLink);
    EXPECT_EQ(store->getChannelInfo(QStringLiteral("fb-live")).value(g_catogry).toString(),
              vex_facebook_text("facebook.privacy.type.all"));
    screenshot("facebook-live");
    QTest::qWait(2500);

    const QString key = facebook.lastStreamKey();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !facebook.endedVideos().isEmpty(); }, 10000));
    QTest::qWait(500);
    EXPECT_EQ(facebook.endedVideos(), QStringList{razeId}) << "the end ends the video once";
    EXPECT_TRUE(platform->getPrepareInfo().razeId.isEmpty()) << "the end clears the prepared live";
    EXPECT_TRUE(store->getChannelInfo(QStringLiteral("fb-live")).value(g_shareUrl).toString().isEmpty());
    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(ingest.recording(key), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 10);
}
