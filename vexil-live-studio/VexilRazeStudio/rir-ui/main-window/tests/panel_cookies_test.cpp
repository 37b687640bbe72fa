// The browser panels' cookie stores with the real browser module: the cookie
// id, one store per panel made on the first request with the maker's portal
// and account cookies injected from the cookie configuration and the signed-in
// account, a panel key that cannot name a folder, deletion, teardown with a
// profile change, and the cookie id a duplicated profile carries.
#include "vex-test-x11.h"
#include "vex-browser-test-env.h"

#include "preview-test-support.h"

#include "RIRBasic.h"
#include "browser-panel.h"

#include <IAccountService.h>
#include <RIRApp.h>
#include <vex-browser-main.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>

#include <rir-browser-qcef.h>
#include <rir/bmem.h>
#include <rir/config-file.h>
#include <rir/platform.h>
#include <rir/rir-module.h>

#include <vex-studio-config.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <set>

namespace {

QCef *startBrowser()
{
    static QCef *factory = nullptr;
    if (factory)
        return factory;
    previewtest::StartCore(320, 180);
    if (!rir_get_module("rir-browser") && !previewtest::OpenBuiltinModule("rir-browser"))
        return nullptr;
    void *lib = rir_get_module_lib(rir_get_module("rir-browser"));
    auto create = reinterpret_cast<rir_browser_create_qcef_t>(os_dlsym(lib, "rir_browser_create_qcef"));
    factory = create ? create() : nullptr;
    if (factory)
        factory->init_browser();
    return factory;
}

// The signed-in account as the product layer gives it.
class Account : public IAccountService
{
public:
    QString token() const override { return {}; }
    QString email() const override { return {}; }
    QString profileThumbnailUrl() const override { return {}; }
    QString nickname() const override { return {}; }
    QString userCode() const override { return {}; }
    QByteArray sessionCookie() const override { return session; }
    QString businessServiceName() const override { return {}; }
    QVariantMap policyCommon() const override { return {}; }
    QMap<QString, QString> policyCallbackUrls() const override { return {}; }
    std::tuple<QString, QString, QString, QString> policyConnection() const override
    {
        return {QStringLiteral("https://gateway.example.test"), {}, {}, {}};
    }
    void fetchNewNotice(const QObject *, const QString &, const QString &,
                        const std::function<void(const QVariantMap &)> &) override
    {
    }
    QByteArray session = "ZEO_SES=account-session";
};

// name -> value of every cookie of the store, once it has read its folder.
std::optional<std::map<std::string, std::string>> cookiesOf(QCefCookieManager *store)
{
    auto *readable = dynamic_cast<VEXQCefCookieManager *>(store);
    if (!readable)
        return std::nullopt;
    auto list = std::make_shared<std::optional<VEXQCefCookieManager::CookieList>>();
    readable->ReadAllCookies([list](const VEXQCefCookieManager::CookieList &cookies) { *list = cookies; });
    if (!QTest::qWaitFor([&] { return list->has_value(); }, 10000))
        return std::nullopt;
    std::map<std::string, std::string> found;
    for (const auto &cookie : **list)
        found[cookie.name] = cookie.value + "@" + cookie.domain;
    return found;
}

class PanelCookies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The maker's hosts and cookie domain, over the bundle's settings.
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        QFile bundled(vex_deployment_file_path());
        ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
        QJsonObject settings = QJsonDocument::fromJson(bundled.readAll()).object();
        QJsonObject hosts = settings.value("hosts").toObject();
        hosts.insert("tavikWeb", QStringLiteral("https://www.tavik.example.test"));
        hosts.insert("portalCookieDomain", QStringLiteral(".example.test"));
        settings.insert("hosts", hosts);
        QFile file(folder.filePath("deployment.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(settings).toJson());
        file.close();
        qputenv("VEXIL_DEPLOYMENT_FILE", file.fileName().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();

        path = folder.filePath("global.ini");
        ASSERT_TRUE(vex::test::openGlobalConfig(global, path));
        module = startBrowser();
        ASSERT_NE(module, nullptr);
        cef = module;
        SetAccountService(&account);
        window = std::make_unique<RIRBasic>();
        cookies = static_cast<config_t *>(vex_get_global_cookie_config());
        ASSERT_NE(cookies, nullptr);
        config_remove_value(cookies, "orbinCookie", "OID_SES");
        config_remove_value(cookies, "TavikCookie", "OID_SES");
    }

    void TearDown() override
    {
        DestroyPanelCookieManager();
        // The window lets go of the module it was given; the module stays for the next test.
        cef = nullptr;
        window.reset();
        SetAccountService(nullptr);
        vex::test::closeGlobalConfig(global);
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    void fillPortal(const char *section, const char *tag)
    {
        for (const char *name : {"OID_SES", "OID_AUT", "oid_inf"})
            config_set_string(cookies, section, name, (std::string(tag) + "-" + name).c_str());
    }

    QTemporaryDir folder;
    QString path;
    config_t *global = nullptr;
    config_t *cookies = nullptr;
    QCef *module = nullptr;
    Account account;
    std::unique_ptr<RIRBasic> window;
};

} // namespace

TEST_F(PanelCookies, TheCookieIdIsSixteenBlankPaddedDigitsMadeOnce)
{
    struct Case
    {
        uint64_t value;
        const char *id;
    };
    const Case cases[] = {
        {0, "               0"},          {1, "               1"},
        {0xABULL, "              AB"},    {0x0123456789ABCDEFULL, " 123456789ABCDEF"},
        {UINT64_MAX, "FFFFFFFFFFFFFFFF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(vex_format_cookie_id(c.value), QByteArray(c.id));
        // A small number's id keeps its blanks, also through the file, and is not replaced.
        config_set_string(global, "Panels", "CookieId", vex_format_cookie_id(c.value).constData());
        ASSERT_EQ(config_save(global), CONFIG_SUCCESS);
        config_t *reread = nullptr;
        ASSERT_EQ(config_open(&reread, path.toUtf8().constData(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
        EXPECT_EQ(QString::fromUtf8(config_get_string(reread, "Panels", "CookieId")), QLatin1String(c.id));
        config_close(reread);
        EXPECT_EQ(vex_panel_cookie_id(), QLatin1String(c.id));
    }
    EXPECT_TRUE(QRegularExpression("^ *[0-9A-F]+$").match(QString::fromLatin1(GenId())).hasMatch());
    EXPECT_EQ(GenId().size(), 16);

    // None stored: one is made and saved at once; present: nothing changes.
    config_remove_value(global, "Panels", "CookieId");
    CheckExistingCookieId();
    const QString made = QString::fromUtf8(config_get_string(global, "Panels", "CookieId"));
    EXPECT_EQ(made.size(), 16);
    config_t *reread = nullptr;
    ASSERT_EQ(config_open(&reread, path.toUtf8().constData(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
    EXPECT_EQ(QString::fromUtf8(config_get_string(reread, "Panels", "CookieId")), made);
    config_close(reread);
    CheckExistingCookieId();
    EXPECT_EQ(QString::fromUtf8(config_get_string(global, "Panels", "CookieId")), made);
}

TEST_F(PanelCookies, PanelStoresGetTheirLoginCookiesOnTheFirstRequest)
{
    config_set_string(global, "Panels", "CookieId", "00000000000000AB");
    fillPortal("orbinCookie", "orbin");

    QCefCookieManager *orbin = getBrowserPannelCookieMgr(QStringLiteral("ORBIN TV"));
    ASSERT_NE(orbin, nullptr);
    EXPECT_EQ(getBrowserPannelCookieMgr(QStringLiteral("ORBIN TV")), orbin) << "one store per panel";
    QCefCookieManager *tavik = getBrowserPannelCookieMgr(QStringLiteral("TAVIK"));
    QCefCookieManager *business = getBrowserPannelCookieMgr(QStringLiteral("ORBIN Cloud B2B"));
    QCefCookieManager *allChat = getBrowserPannelCookieMgr(QStringLiteral("ALL CHAT PAGE"));
    QCefCookieManager *other = getBrowserPannelCookieMgr(QStringLiteral("Other"));
    const std::set<QCefCookieManager *> distinct{orbin, tavik, business, allChat, other};
    EXPECT_EQ(distinct.size(), 5u);

    using Cookies = std::map<std::string, std::string>;
    struct Case
    {
        const char *name;
        QCefCookieManager *store;
        Cookies expected;
    };
    const std::vector<Case> stores = {
        {"ORBIN TV",
         orbin,
         {{"OID_SES", "orbin-OID_SES@.example.test"},
          {"OID_AUT", "orbin-OID_AUT@.example.test"},
          {"oid_inf", "orbin-oid_inf@.example.test"}}},
        {"TAVIK without its section", tavik, {}},
        {"ORBIN Cloud B2B", business, {{"ZEO_SES", "account-session@.example.test"}}},
        {"ALL CHAT PAGE",
         allChat,
         {{"OID_SES", "orbin-OID_SES@.example.test"},
          {"OID_AUT", "orbin-OID_AUT@.example.test"},
          {"oid_inf", "orbin-oid_inf@.example.test"},
          {"ZEO_SES", "account-session@.example.test"}}},
        {"another panel", other, {}},
    };
    for (const Case &c : stores) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.store, nullptr);
        EXPECT_EQ(cookiesOf(c.store).value_or(Cookies{{"?", "?"}}), c.expected);
    }

    // The Tavik login filled later: a manual injection brings it; unknown names do nothing.
    fillPortal("TavikCookie", "tavik");
    setManualPannelCookies(QStringLiteral("TAVIK"));
    setManualPannelCookies(QStringLiteral("tavik"));
    EXPECT_EQ(cookiesOf(tavik).value_or(Cookies{}).size(), 3u);
    // A sign-out: the section loses OID_SES and the panel is left logged out.
    config_remove_value(cookies, "TavikCookie", "OID_SES");
    setManualPannelCookies(QStringLiteral("TAVIK"));
    EXPECT_EQ(cookiesOf(tavik).value_or(Cookies{{"?", "?"}}), Cookies{});
    // An account cookie of nothing but its name is removed and not set.
    account.session = "ZEO_SES=";
    setManualPannelCookies(QStringLiteral("ORBIN Cloud B2B"));
    EXPECT_EQ(cookiesOf(business).value_or(Cookies{{"?", "?"}}), Cookies{});

    // Deleting a panel's cookies: a panel without a store gets one first.
    delPannelCookies(QStringLiteral("ORBIN TV"));
    EXPECT_EQ(cookiesOf(orbin).value_or(Cookies{{"?", "?"}}), Cookies{});
    delPannelCookies(QStringLiteral("Fresh"));
    EXPECT_NE(getBrowserPannelCookieMgr(QStringLiteral("Fresh")), nullptr);
}

TEST_F(PanelCookies, APanelKeyThatCannotNameAFolderGetsNoStore)
{
    config_set_string(global, "Panels", "CookieId", "00000000000000CD");
    char *root = module->get_cookie_path("vexil_profile_cookies");
    const QString cookieFolder = QString::fromUtf8(root);
    bfree(root);
    for (const char *key : {"/../../../outside", "a/b", "x\\..\\y", "..", ""}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(getBrowserPannelCookieMgr(QString::fromLatin1(key)), nullptr);
    }
    EXPECT_FALSE(QDir(cookieFolder + QStringLiteral("/../outside")).exists());
    EXPECT_NE(getBrowserPannelCookieMgr(QStringLiteral("Panel name_1.2-x")), nullptr);
}

TEST_F(PanelCookies, TeardownAndADuplicatedProfile)
{
    config_set_string(global, "Panels", "CookieId", "00000000000000EF");
    RIRBasic::InitBrowserPanelSafeBlock();
    ASSERT_NE(panel_cookies, nullptr);
    fillPortal("orbinCookie", "orbin");
    ASSERT_NE(getBrowserPannelCookieMgr(QStringLiteral("ORBIN TV")), nullptr);

    // The generic store's cookies are deleted with a removed profile; panels keep theirs.
    auto *generic = dynamic_cast<VEXQCefCookieManager *>(panel_cookies);
    ASSERT_NE(generic, nullptr);
    generic->SetCookie("https://gateway.example.test/", "kept", "1", "", "/", false);
    DeleteCookies();
    EXPECT_EQ(cookiesOf(panel_cookies).value_or(std::map<std::string, std::string>{{"?", "?"}}).size(), 0u);

    DestroyPanelCookieManager();
    EXPECT_EQ(panel_cookies, nullptr);
    // A later request makes the store again and injects again.
    QCefCookieManager *again = getBrowserPannelCookieMgr(QStringLiteral("ORBIN TV"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(cookiesOf(again).value_or(std::map<std::string, std::string>{}).count("OID_SES"), 1u);

    // A duplicate: its configuration keeps the old id, the program takes a new
    // one that starts from the generic store's files.
    char *oldFolder = module->get_cookie_path("vexil_profile_cookies/00000000000000EF");
    const QString source = QString::fromUtf8(oldFolder);
    bfree(oldFolder);
    QDir().mkpath(source);
    QFile marker(source + QStringLiteral("/marker"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("x");
    marker.close();
    config_t *copy = config_create(folder.filePath("copy.ini").toUtf8().constData());
    DuplicateCurrentCookieProfile(copy);
    EXPECT_STREQ(config_get_string(copy, "Panels", "CookieId"), "00000000000000EF");
    const QString fresh = QString::fromUtf8(config_get_string(global, "Panels", "CookieId"));
    EXPECT_NE(fresh, QStringLiteral("00000000000000EF"));
    EXPECT_EQ(fresh.size(), 16);
    char *newFolder = module->get_cookie_path(("vexil_profile_cookies/" + fresh).toStdString());
    EXPECT_TRUE(QFile::exists(QString::fromUtf8(newFolder) + QStringLiteral("/marker")));
    bfree(newFolder);
    config_close(copy);
}

TEST_F(PanelCookies, TheWindowsConfigurationStartMakesTheCookieIdBeforeAnyStore)
{
    config_set_string(global, "Basic", "Profile", "Untitled");
    config_set_string(global, "Basic", "ProfileDir", "Untitled");
    config_remove_value(global, "Panels", "CookieId");
    ASSERT_TRUE(window->InitBasicConfig());
    const QString made = QString::fromUtf8(config_get_string(global, "Panels", "CookieId"));
    EXPECT_EQ(made.size(), 16);
    EXPECT_EQ(panel_cookies, nullptr) << "no store yet";
    // The stores made later take that id.
    RIRBasic::InitBrowserPanelSafeBlock();
    EXPECT_EQ(vex_panel_cookie_id(), made);
    EXPECT_EQ(get_channel_cookie_path(QStringLiteral("ORBIN TV")),
              QStringLiteral("vexil_profile_cookies/") + made + QStringLiteral("ORBIN TV"));
}

TEST_F(PanelCookies, ProfileCopiesAndNewProfilesTearTheStoresDown)
{
    config_set_string(global, "Basic", "Profile", "Untitled");
    config_set_string(global, "Basic", "ProfileDir", "Untitled");
    config_set_string(global, "Panels", "CookieId", "0000000000000A11");
    char profile[512];
    ASSERT_GT(GetAppConfigPath(profile, sizeof(profile), "VexilRazeStudio/basic/profiles/Untitled"), 0);
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(profile)));
    QFile ini(QString::fromUtf8(profile) + QStringLiteral("/basic.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nName=Untitled\n");
    ini.close();
    ASSERT_TRUE(window->InitBasicConfig());

    RIRBasic::InitBrowserPanelSafeBlock();
    ASSERT_NE(panel_cookies, nullptr);
    ASSERT_NE(getBrowserPannelCookieMgr(QStringLiteral("ORBIN TV")), nullptr);

    // A copy of the profile: the stores go, the copy keeps the old id, the program takes a new one.
    ASSERT_TRUE(window->DuplicateProfile(QStringLiteral("Copy")));
    EXPECT_EQ(panel_cookies, nullptr);
    const QString fresh = QString::fromUtf8(config_get_string(global, "Panels", "CookieId"));
    EXPECT_NE(fresh, QStringLiteral("0000000000000A11"));
    char copy[512];
    ASSERT_GT(GetAppConfigPath(copy, sizeof(copy), "VexilRazeStudio/basic/profiles/Copy/basic.ini"), 0);
    config_t *copied = nullptr;
    ASSERT_EQ(config_open(&copied, copy, CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
    EXPECT_STREQ(config_get_string(copied, "Panels", "CookieId"), "0000000000000A11");
    config_close(copied);

    // A new profile: the stores made since go too, the id stays.
    RIRBasic::InitBrowserPanelSafeBlock();
    ASSERT_NE(panel_cookies, nullptr);
    ASSERT_TRUE(window->NewProfile(QStringLiteral("Fresh")));
    EXPECT_EQ(panel_cookies, nullptr);
    EXPECT_EQ(QString::fromUtf8(config_get_string(global, "Panels", "CookieId")), fresh);
}

TEST_F(PanelCookies, PlugInsDeleteAndReinjectAPanelsCookiesThroughTheFrontendTable)
{
    config_set_string(global, "Panels", "CookieId", "0000000000000B22");
    fillPortal("orbinCookie", "orbin");
    QCefCookieManager *orbin = getBrowserPannelCookieMgr(QStringLiteral("ORBIN TV"));
    ASSERT_NE(orbin, nullptr);
    using Cookies = std::map<std::string, std::string>;
    ASSERT_EQ(cookiesOf(orbin).value_or(Cookies{}).size(), 3u);

    del_pannel_cookies(QStringLiteral("ORBIN TV"));
    EXPECT_EQ(cookiesOf(orbin).value_or(Cookies{{"?", "?"}}), Cookies{});
    vex_set_manual_cookies(QStringLiteral("ORBIN TV"));
    EXPECT_EQ(cookiesOf(orbin).value_or(Cookies{}).size(), 3u);
    EXPECT_EQ(get_channel_cookie_path(QStringLiteral("ORBIN TV")),
              QStringLiteral("vexil_profile_cookies/0000000000000B22ORBIN TV"));
}

// The web view library outlives the module's release (browser widgets of other windows may still
// use it) and goes with its own clean-up, which leaves a library someone else started alone.
TEST_F(PanelCookies, TheWebViewLibraryGoesAfterTheModuleAndOnlyWhenTheWindowsStartStartedIt)
{
    // A window's end releases the module it names; this one stays for the next tests.
    cef = nullptr;
    // Started by someone else (a test suite): it stays for that starter's later windows.
    ASSERT_TRUE(vex::browser::init());
    vex_release_browser_module();
    vex_cleanup_web_view_library();
    EXPECT_NE(vex::browser::newCookieManager(QString()), nullptr);
    vex::browser::cleanup();

    // Started by the window's start: the module's release keeps it, its clean-up ends it.
    ASSERT_TRUE(vex_start_web_view_library());
    vex_release_browser_module();
    EXPECT_NE(vex::browser::newCookieManager(QString()), nullptr) << "kept past the module's release";
    vex_cleanup_web_view_library();
    EXPECT_EQ(vex::browser::newCookieManager(QString()), nullptr);
}
