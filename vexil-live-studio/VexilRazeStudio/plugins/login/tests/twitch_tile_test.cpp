// The product window adds a Twitch channel as a user does: the add-channel
// window's Twitch tile, the Twitch login plug-in's authorise page in the browser
// dialog against the OAuth stand-in, and the channel in the bar with the account
// that the Twitch API stand-in knows.
#include "vex-browser-test-env.h"

#include "product-window-fixture.h"

#include <ChannelCapsule.h>
#include <ChannelCommandFunctions.h>
#include <ChannelsAddWin.h>
#include <VEXBrowserView.h>
#include <VEXChannelDataAPI.h>
#include <VEXChannelsArea.h>
#include <channel-data.h>
#include <platform-handlers.h>
#include <vex-async.h>
#include <vex-net-url-values.h>
#include <vex-oauth-stand-in.h>
#include <vex-platform-api-stand-in.h>
#include <vex_channel_const.h>

#include <browser-panel.h>
#include <rir-browser-qcef.h>
#include <rir/platform.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

extern VEXQCef *vexCef;

using namespace channel_data;
using vex::test::OAuthStandIn;
using vex::test::PlatformApiStandIn;

namespace {

class TwitchTile : public vex::test::ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        ASSERT_TRUE(vex::test::openBundleModule("rir-browser"));
        void *lib = rir_get_module_lib(rir_get_module("rir-browser"));
        auto create = reinterpret_cast<rir_browser_create_qcef_t>(os_dlsym(lib, "rir_browser_create_qcef"));
        ASSERT_NE(create, nullptr);
        module = vexCef = dynamic_cast<VEXQCef *>(create());
        ASSERT_NE(vexCef, nullptr);
        vexCef->init_browser();
        vexCef->wait_for_browser_init();
    }
    static void TearDownTestSuite()
    {
        // The window's shut-down forgets the module (vexCef) but leaves it to its maker.
        vex_release_browser_module();
        delete module;
        module = nullptr;
        ProductWindowFixture::TearDownTestSuite();
    }

    static inline VEXQCef *module = nullptr;

    void SetUp() override
    {
        // The platforms' hosts go into the deployment before the window reads it.
        ASSERT_TRUE(platforms.start());
        ASSERT_TRUE(providers.start());
        ProductWindowFixture::SetUp();
        // The browser as a real start leaves it: the main window's browser object, started.
        cef = vexCef = module;
        ASSERT_TRUE(cef->init_browser());
        ASSERT_TRUE(platforms.pointDeploymentAt(services.deploymentFile()));
        ASSERT_TRUE(providers.pointDeploymentAt(services.deploymentFile()));
        vex_deployment_reload();
        vex_net_values_reload();
        // What the identity service hands out, the API takes.
        providers.onTokensIssued(
            [this](const QString &access, const QString &refresh) { platforms.acceptTwitchTokens(access, refresh); });
        ASSERT_TRUE(vex::test::openBundleModule("twitch-auth"));
        vex::test::removeAllChannels();
        // The platforms' handlers, as a sign-in registers them.
        vex_sync_invoke(VEXChannelDataAPI::getInstance(), [] { registerAllPlatforms(); });
        basic->mainViewIsShown();
        area = frame->channelsArea()->findChild<VEXChannelsArea *>();
        ASSERT_NE(area, nullptr);
    }

    void TearDown() override
    {
        EXPECT_TRUE(QTest::qWaitFor([] { return VEXChannelDataAPI::getInstance()->isEmptyToAcquire(); }, 20000));
        vex::test::removeAllChannels();
        // The window's shut-down releases its browser object; this suite made the module and deletes it.
        cef = nullptr;
        ProductWindowFixture::TearDown();
        vex_net_values_reload();
    }

    QString twitchChannel() const
    {
        const QList<QVariantMap> found =
            VEXChannelDataAPI::getInstance()->getChanelInfosByPlatformName(QStringLiteral("Twitch"), ChannelType);
        return found.isEmpty() ? QString() : getInfo(found.first(), g_channelUUID, QString());
    }

    PlatformApiStandIn platforms;
    OAuthStandIn providers;
    VEXChannelsArea *area = nullptr;
};

TEST_F(TwitchTile, SignsInThroughThePluginAndTheChannelJoinsTheBar)
{
    // The user opens the add-channel window and clicks the Twitch tile.
    bool tileClicked = false;
    QTimer::singleShot(0, area, [&] {
        vex::test::answerNextModal<ChannelsAddWin>([&](ChannelsAddWin *window) {
            QToolButton *twitch = window->tile(QStringLiteral("Twitch"));
            ASSERT_NE(twitch, nullptr);
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(twitch, &enter);
            QToolButton *overlay = twitch->findChild<QToolButton *>();
            ASSERT_NE(overlay, nullptr);
            ASSERT_TRUE(overlay->isVisible());
            vex::test::saveScreenScreenshot(QStringLiteral("login-plugins_twitch-tile_add-window"));
            QTest::mouseClick(overlay, Qt::LeftButton);
            tileClicked = true;
        });
        area->showChannelsAdd();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return tileClicked; }, 20000));

    // The authorise page answers at once: the dialog closes on the redirect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !providers.issuedCodes().isEmpty(); }, 60000))
        << "the plug-in's authorise page was asked";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !twitchChannel().isEmpty(); }, 30000)) << "the login adds the channel";
    const QString uuid = twitchChannel();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->getValueOfChannel(uuid, g_userName, QString()) == PlatformApiStandIn::twitchLogin(); },
        30000))
        << "the handler's refresh fills the account";
    EXPECT_EQ(store->getChannelStatus(uuid), int(Valid));
    EXPECT_TRUE(store->getValueOfChannel(uuid, g_channelToken, QString()).startsWith(QStringLiteral("access-")));

    // The code went to the identity service in a form body, exchanged once.
    const QList<vex::test::RecordedRequest> tokens = providers.tokenRequests();
    ASSERT_FALSE(tokens.isEmpty());
    const QUrlQuery exchange(QString::fromUtf8(tokens.first().body));
    EXPECT_EQ(exchange.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
    EXPECT_EQ(exchange.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), providers.issuedCodes().first());
    EXPECT_TRUE(tokens.first().query.isEmpty());

    ChannelCapsule *capsule = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (capsule = area->capsule(uuid)) != nullptr; }, 10000))
        << "the channel shows in the bar";
    QTest::qWait(500);
    ASSERT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("login-plugins_twitch-tile_channel-in-bar")));
}

} // namespace
