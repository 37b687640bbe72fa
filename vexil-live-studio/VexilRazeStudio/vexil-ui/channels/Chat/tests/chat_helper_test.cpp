// The chat helper: the tab of a channel, the pages' addresses (outside names
// encoded into them), the start-up scripts, the font scale it stores and sends
// to the pages, the tab images, and which local pages the platform manager
// treats as the product's chat pages.
#include <VEXChatHelper.h>
#include <VEXPlatformApi.h>
#include <main-window-text.h>
#include <chat-constants.h>
#include <chat-page-bridge.h>
#include <chat-resources.h>

#include <RIRApp.h>
#include <VEXChannelDataAPI.h>
#include <VEXLoginUserInfo.h>
#include <VEXSyncServerManager.h>
#include <vex_channel_const.h>

#include <rir-frontend-api.h>
#include <rir/config-file.h>
#include <vex-frontend-paths.h>
#include <vex-net-url-values.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <string>
#include <vector>

using namespace channel_data;

namespace {

// Events the frontend would have dispatched to the pages, as (event name, JSON text) pairs. SetUp
// empties the list, and tests clear it again right before the step whose events they count.
std::vector<std::pair<std::string, std::string>> g_events;

void recordEvent(const char *event, const char *json)
{
    g_events.emplace_back(event, json);
}

// Builds a channel record of data type 1 in which the platform's name serves as both the fixed
// name and the channel name.
QVariantMap platformRecord(const QString &platform, const QVariantMap &extra = {})
{
    QVariantMap record{{g_data_type, 1}, {g_fixPlatformName, platform}, {g_channelName, platform}};
    // The extras go in last, and insert replaces an existing key, so a test can override a default
    // as well as add a field.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// The helper is a singleton that outlives a test, so isolation comes from what surrounds it: a
// fresh config file in a temporary folder and a recording callback in place of the browser pages.
class ChatHelper : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is new for each test, so the config starts without a stored font scale. If
        // opening fails, the test body is skipped, but TearDown still runs.
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
        vex_set_config_path(&GetAppConfigPath);
        g_events.clear();
        // From here dispatched events land in g_events, which lets the tests read the exact JSON
        // without a browser.
        vex_frontend_set_dispatch_js_event_cb(&recordEvent);
    }
    void TearDown() override
    {
        // The callback and the global config pointer are withdrawn before the config is closed, so
        // nothing can reach the closed config through them.
        vex_frontend_set_dispatch_js_event_cb(nullptr);
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    VEXChatHelper *helper = VEXChatHelper::instance();
    QTemporaryDir folder;
    config_t *global = nullptr;
};

} // namespace

TEST_F(ChatHelper, AChannelGoesToTheTabOfItsPlatform)
{
    struct Case
    {
        QVariantMap record;
        int index;
    };
    // Data type 1 looks the platform up by name, while type 2 gives 11 even for a known name. A
    // name without a type gives 1, yet a wholly empty record gives 11, so a missing type alone
    // does not lead to the fallback tab.
    const std::vector<Case> cases{
        {{}, 11},
        {{{g_fixPlatformName, "Twitch"}}, 1}, // no data type: a custom server channel
        {platformRecord("Twitch"), 2},
        {platformRecord("twitch"), 11}, // names are compared as they are written
        {platformRecord("YouTube"), 3},
        {platformRecord("Facebook"), 4},
        {platformRecord("TAVIK"), 5},
        {platformRecord("ORBIN TV"), 6},
        {platformRecord("KASTO"), 7},
        {platformRecord("afreecaTV"), 8},
        {platformRecord("Orbin Vudizara RAZE"), 9},
        {platformRecord("ORBIN Cloud B2B"), 10},
        {{{g_data_type, 2}, {g_fixPlatformName, "Twitch"}}, 11},
        {{{g_data_type, 4}, {g_fixPlatformName, "SRT"}}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(helper->getIndexFromInfo(c.record), c.index)
            << c.record.value(g_fixPlatformName).toString().toStdString();

    // The second argument picks the form: false gives the display name, true the lower-case name
    // without spaces that object names are built from. Tab 9's display name is also shorter than
    // the fixed name its record carries, so the two are not interchangeable.
    EXPECT_EQ(helper->getString(9, false), QStringLiteral("Orbin Vudizara"));
    EXPECT_EQ(helper->getString(9, true), QStringLiteral("orbinvudizara"));
    // The shopping tab's button, named after its platform, is the one the dialog's style widens.
    vex_chat_init_resources();
    // A ":/" path is looked up among the registered Qt resources, hence the registration call
    // before it.
    QFile css(QStringLiteral(":/resource/css/VEXChatDialog.css"));
    ASSERT_TRUE(css.open(QIODevice::ReadOnly));
    // The expected selector is "VEXChatDialog #orbinvudizarabtn {". If the name conversion or the
    // style sheet changes alone, the rule silently stops matching the button.
    EXPECT_TRUE(css.readAll().contains(("VEXChatDialog #" + helper->getString(9, true) + "btn {").toUtf8()));
    EXPECT_EQ(helper->getString(6, true), QStringLiteral("orbintv"));
    // An index that belongs to no tab falls back to "Other".
    EXPECT_EQ(helper->getString(42, false), QStringLiteral("Other"));
    EXPECT_EQ(helper->getPlatformNameFromIndex(5), QStringLiteral("TAVIK"));
    // Tabs 0, 4 and 6 to 10 load a local HTML file, while 2, 3 and 5 load a web address. Tabs 1
    // and 11 have no browser page at all.
    for (int index : {0, 4, 6, 7, 8, 9, 10})
        EXPECT_TRUE(helper->isLocalHtmlPage(index)) << index;
    for (int index : {2, 3, 5})
        EXPECT_TRUE(helper->isRemoteHtmlPage(index)) << index;
    EXPECT_FALSE(helper->isCefWidgetIndex(1));
    EXPECT_FALSE(helper->isCefWidgetIndex(11));
}

TEST_F(ChatHelper, PageAddressesComeFromTheLibraryThenTheBundleAndEncodeOutsideNames)
{
    // "No page" is a single space, not an empty string, so a caller that tests for emptiness would
    // take it for an address.
    const std::string space = " ";
    EXPECT_EQ(helper->getChatUrlWithIndex(2, platformRecord("Twitch")), space) << "no user name, no page";
    EXPECT_EQ(helper->getChatUrlWithIndex(3, {}), space);
    EXPECT_EQ(helper->getChatUrlWithIndex(1, platformRecord("Twitch")), space);
    EXPECT_EQ(helper->getChatUrlWithIndex(5, platformRecord("TAVIK")), space);

    // A user name or sub-channel id stays one path segment of the address.
    const QString twitch =
        QString::fromStdString(helper->getChatUrlWithIndex(2, platformRecord("Twitch", {{g_userName, "a b/../x?y"}})));
    // "a b/../x?y" becomes "a%20b%2F..%2Fx%3Fy". Left as they are, the slashes would add path
    // segments, ".." could climb out of the folder and "?" would start the query.
    EXPECT_EQ(twitch, QString(g_vexTwitchChatUrl).arg(QStringLiteral("a%20b%2F..%2Fx%3Fy")));
    EXPECT_EQ(QUrl(twitch).path(QUrl::FullyEncoded), QStringLiteral("/popout/a%20b%2F..%2Fx%3Fy/chat"));
    const QString tavik =
        QString::fromStdString(helper->getChatUrlWithIndex(5, platformRecord("TAVIK", {{g_subChannelId, "7/../8"}})));
    // TAVIK's address is built from the sub-channel id instead of the user name, with the same
    // encoding.
    EXPECT_EQ(tavik, QString(g_vexTavikApiHost) + QStringLiteral("/raze/7%2F..%2F8/chat"));

    // The all-chats page: the bundle's until the downloaded library has one.
    const QUrl bundled(QString::fromStdString(helper->getChatUrlWithIndex(0, {})));
    EXPECT_TRUE(bundled.isLocalFile());
    EXPECT_EQ(bundled.toLocalFile(), QDir(VEXChatHelper::bundleChatFolder()).filePath("all.html"));
    EXPECT_EQ(bundled.query(), QStringLiteral("lang=en"));
    EXPECT_TRUE(QFile::exists(bundled.toLocalFile())) << "the bundle carries its chat pages";
    ASSERT_TRUE(QDir().mkpath(VEXChatHelper::libraryChatFolder()));
    const QString library = QDir(VEXChatHelper::libraryChatFolder()).filePath("mqtt.html");
    QFile file(library);
    // An empty file is enough, since the choice between library and bundle does not depend on the
    // page's content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Facebook's tab uses the shared mqtt.html, and the platform parameter in the query tells that
    // page whose chat to show.
    const QUrl facebook(QString::fromStdString(helper->getChatUrlWithIndex(4, {})));
    EXPECT_EQ(facebook.toLocalFile(), library);
    EXPECT_EQ(facebook.query(), QStringLiteral("lang=en&platform=FACEBOOK"));
    // Removed again so that a later lookup of mqtt.html does not find this empty page in the
    // library folder.
    QFile::remove(library);
}

TEST_F(ChatHelper, AChatPageThatHasLoadedGetsTheStoredFontScale)
{
    // The dispatcher must be installed before the request below, because it is what answers the
    // page's message.
    vex_chat_install_page_dispatcher();
    config_set_int(global, "VEXChatFontZoom", "scale", 150);
    // Cleared after the setup, so the single event expected below can only be the answer to
    // chatPageLoaded.
    g_events.clear();
    VEXPlatformApi::instance()->doWebRequest(QStringLiteral(R"({"type": "chatPageLoaded"})"));
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].first, "vexil_events");
    const QJsonObject event = QJsonDocument::fromJson(QByteArray::fromStdString(g_events[0].second)).object();
    EXPECT_EQ(event.value("type").toString(), QStringLiteral("scale"));
    // The config holds a percentage and the page receives a factor: 150 is sent as 1.5.
    EXPECT_DOUBLE_EQ(event.value("data").toObject().value("scaleSize").toDouble(), 1.5);
}

TEST_F(ChatHelper, ProductPagesGetTheReadyScriptAndYouTubeTheLoginScriptOnlyOnTheWeb)
{
    for (int index : {0, 4, 10})
        EXPECT_EQ(VEXChatHelper::getDispatchJS(index, QString()),
                  QStringLiteral("sendToVexil('{\"type\":\"onReady\", \"data\": {}}')"));
    EXPECT_EQ(VEXChatHelper::getDispatchJS(11, QString()), QString());
    // The login script is left out for a YouTube page loaded from a file, although the tab index
    // is the same.
    EXPECT_EQ(VEXChatHelper::getDispatchJS(3, QStringLiteral("file:///chat/youtube.html")), QString());
    // The address holds "?", "&" and a space on purpose, as these are characters the encoding has
    // to change.
    const QString url = QStringLiteral("https://studio.example/raze_chat?is_popout=1&v=a b");
    const QString script = VEXChatHelper::getDispatchJS(3, url);
    ASSERT_FALSE(script.isEmpty()) << "the bundle's login-button script";
    EXPECT_FALSE(script.contains(QStringLiteral("%%LOGIN_BTN%%")));
    EXPECT_FALSE(script.contains(QStringLiteral("<-redirect-url->")));
    EXPECT_TRUE(script.contains(QStringLiteral("button.textContent = '%1'").arg(QTStr("login.login_cap"))));
    // Encoded twice, a space turns into "%20" and then "%2520", and "&" into "%26" and then
    // "%2526". The address therefore survives two rounds of decoding before it is used as a
    // redirect target.
    const QString twice = QString::fromUtf8(QUrl::toPercentEncoding(QString::fromUtf8(QUrl::toPercentEncoding(url))));
    EXPECT_TRUE(script.contains(twice));
}

TEST_F(ChatHelper, TheFontScaleIsStoredAndSentToThePagesStepByStep)
{
    // With nothing stored, the scale is 100 percent.
    EXPECT_EQ(VEXChatHelper::getFontScaleSize(), 100);
    struct Case
    {
        int sent;
        int stored;
        double scaleSize;
    };
    // The value 2 is taken as a factor and stored as 200, whereas 150 and 115 are taken as
    // percentages and stored unchanged. In all three cases the page is sent the factor.
    for (const Case &c : {Case{2, 200, 2.0}, Case{150, 150, 1.5}, Case{115, 115, 1.15}}) {
        g_events.clear();
        VEXChatHelper::sendWebChatFontSizeChanged(c.sent);
        EXPECT_EQ(VEXChatHelper::getFontScaleSize(), c.stored);
        ASSERT_EQ(g_events.size(), 1u);
        EXPECT_EQ(g_events[0].first, "vexil_events");
        const QJsonObject event = QJsonDocument::fromJson(QByteArray::fromStdString(g_events[0].second)).object();
        EXPECT_EQ(event.value("type").toString(), QStringLiteral("scale"));
        EXPECT_DOUBLE_EQ(event.value("data").toObject().value("scaleSize").toDouble(), c.scaleSize);
    }
    // A second handle reads the file from disk, which the first handle's values in memory could
    // not prove. CONFIG_OPEN_EXISTING makes the open fail if no file was written.
    config_t *saved = nullptr;
    ASSERT_EQ(config_open(&saved, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_EXISTING),
              CONFIG_SUCCESS);
    EXPECT_EQ(config_get_int(saved, "VEXChatFontZoom", "scale"), 115) << "saved with each step";
    config_close(saved);

    // The loop left 115 stored. Asking for the next step does not store it, so the call after this
    // one still counts from 115 and gives 100.
    EXPECT_EQ(helper->getNextScaleSize(true), 125);
    EXPECT_EQ(helper->getNextScaleSize(false), 100);
    config_set_int(global, "VEXChatFontZoom", "scale", 500);
    EXPECT_EQ(helper->getNextScaleSize(true), 500);
    // The status says which end is reached: 1 at the largest step, 2 at the smallest and 0 in
    // between.
    EXPECT_EQ(helper->getFontBtnStatus(500), 1);
    config_set_int(global, "VEXChatFontZoom", "scale", 75);
    EXPECT_EQ(helper->getNextScaleSize(false), 75);
    EXPECT_EQ(helper->getFontBtnStatus(75), 2);
    EXPECT_EQ(helper->getFontBtnStatus(100), 0);
    // A scale outside the steps zooms in to the second step and stays when zooming out.
    config_set_int(global, "VEXChatFontZoom", "scale", 42);
    EXPECT_EQ(helper->getNextScaleSize(true), 85);
    EXPECT_EQ(helper->getNextScaleSize(false), 42);
}

TEST_F(ChatHelper, TabButtonsTakeTheDefaultImagesWithoutAPolicyIcon)
{
    const QString css =
        helper->getTabButtonCss(QStringLiteral("tavikbtn"), QStringLiteral("tavik"), QStringLiteral("Tavik"));
    // The selector's start is the same for every state of the button, so this counts the rules:
    // ten in all. The images differ by "off" or "on", where "on" goes with status=select, and by
    // normal, click, disable and the like.
    EXPECT_EQ(css.count(QStringLiteral("VEXChatDialog #tavikbtn")), 10);
    EXPECT_TRUE(css.startsWith(QStringLiteral(
        "VEXChatDialog #tavikbtn {image:url(\":/resource/images/chat/btn-tab-default-off-normal.svg\");}")));
    EXPECT_TRUE(css.contains(QStringLiteral("VEXChatDialog #tavikbtn:disabled {image:url(\":/resource/images/chat/"
                                            "btn-tab-default-off-disable.svg\");}")));
    EXPECT_TRUE(css.contains(QStringLiteral("VEXChatDialog #tavikbtn[status=select]:pressed {image:url(\":/resource/"
                                            "images/chat/btn-tab-default-on-click.svg\");}")));
}

TEST_F(ChatHelper, OnlyFilesOfTheChatFoldersCountAsTheProductsChatPages)
{
    // A folder counts as the product's only once it is registered, so this comes before the
    // checks.
    VEXPlatformApi::addLocalChatPageFolder(VEXChatHelper::bundleChatFolder());
    const QString bundle = VEXChatHelper::bundleChatFolder();
    // The three refusals below cover a path that begins with the folder but leaves it through
    // "..", a sibling folder whose name merely starts the same, which a plain prefix comparison
    // would accept, and an unrelated file.
    EXPECT_TRUE(VEXPlatformApi::isProductChatPage(QUrl::fromLocalFile(QDir(bundle).filePath("all.html"))));
    EXPECT_FALSE(
        VEXPlatformApi::isProductChatPage(QUrl::fromLocalFile(QDir(bundle).filePath("../webpage/login.html"))));
    EXPECT_FALSE(VEXPlatformApi::isProductChatPage(QUrl::fromLocalFile(QDir::cleanPath(bundle) + "-other/all.html")));
    EXPECT_FALSE(VEXPlatformApi::isProductChatPage(QUrl(QStringLiteral("file:///tmp/chat.html"))));
}

TEST_F(ChatHelper, TheCloudBusinessTabTakesTheNameThePolicyGivesTheSignedInService)
{
    VEXSyncServerManager *sync = VEXSyncServerManager::instance();
    VEXSyncServerManager::AccountSource account;
    account.channelList = [] { return QStringList{"Acme Live"}; };
    // The service's own channel is described only for a sign-in through the business platform.
    account.loginPlatformName = [] { return QStringLiteral("ORBIN Cloud B2B"); };
    sync->setAccountSource(account);
    VEXLoginUserInfo::getInstance()->setUserData(QJsonObject{{"OCP_service_name", "Acme"}});
    // These singletons outlive the test, so the guard resets them however the body ends. Otherwise
    // the next test would find tab 10 under the name "Acme Live".
    const auto restore = qScopeGuard([sync] {
        sync->setAccountSource({});
        sync->resetParsedValues();
        VEXLoginUserInfo::getInstance()->setUserData(QJsonObject{});
    });
    // The policy entry applies because its serviceName equals the OCP_service_name set above, and
    // its key is among the account's channels.
    sync->initSupportedPlatforms(QJsonDocument::fromJson(R"({"supportedPlatforms": {"resolutionGuide": [],
        "channel": {"Acme Live": {"name": "Acme Live", "platform": "ORBIN Cloud B2B", "serviceName": "Acme"}}}})")
                                     .object());

    EXPECT_EQ(helper->getString(10, false), QStringLiteral("Acme Live"));
    EXPECT_EQ(helper->getString(10, true), QStringLiteral("acmelive"));
    EXPECT_EQ(helper->getPlatformNameFromIndex(10), QStringLiteral("Acme Live"));
    // The channel record still names the platform by its fixed name.
    EXPECT_EQ(helper->getIndexFromInfo(platformRecord("ORBIN Cloud B2B")), 10);
    const QUrl page(QString::fromStdString(helper->getChatUrlWithIndex(10, {})));
    // The policy's name also reaches the page as sub_name. The query is compared fully decoded
    // because the name contains a space.
    EXPECT_EQ(page.query(QUrl::FullyDecoded), QStringLiteral("lang=en&platform=OCP&sub_name=Acme Live"));

    // Only the user data changes and the policy is not parsed again, so the name has to follow the
    // current sign-in rather than a result kept from before.
    VEXLoginUserInfo::getInstance()->setUserData(QJsonObject{{"OCP_service_name", "Other"}});
    EXPECT_EQ(helper->getString(10, false), QStringLiteral("ORBIN Cloud B2B")) << "another service keeps the name";
}
