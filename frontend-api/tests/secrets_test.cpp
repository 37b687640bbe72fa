// Secrets handed out by the frontend forwarders: a plug-in module gets only
// the cookie store of the platform whose login it registered; the program
// itself gets everything.
#include "studioapi-test-support.h"

#include <vex-frontend-oauth.h>

#include <rir/rir-module.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

// Mirrors the test module's record.
struct StudioapiTestSecrets
{
    QString token;
    QByteArray cookie;
    QByteArray cookieValue;
    QString ownCookiePath;
    QString otherCookiePath;
    void *cookieConfig = nullptr;
    bool otherBrowserView = true;
    bool b2bToken = true;
};

namespace {

int g_cookieConfig = 0;

struct SecretMainTable : studioapi_test::RegistryMainTable
{
    QString get_channel_cookie_path(const QString &name) override { return "/cookies/" + name; }
    void *vex_get_global_cookie_config() override { return &g_cookieConfig; }
    using RegistryMainTable::vex_browser_view;
    bool vex_browser_view(QVariantHash &, const QUrl &, const vex_std_header_map &, const QString &,
                          const std::string &, vex_page_check_fn, QWidget *, bool) override
    {
        return true;
    }
    bool vex_get_b2b_acctoken(const QString &) override { return true; }
};

struct SecretGeneralTable : studioapi_test::NeutralGeneralTable
{
    QString vex_get_vexil_token() override { return "account-token"; }
    QByteArray vex_get_vexil_cookie() override { return "lang=en; ZEO_SES=session-cookie"; }
};

} // namespace

TEST(Secrets, AModuleGetsOnlyItsOwnPlatformsCookieStore)
{
    studioapi_test::startCapture();
    SecretMainTable table;
    vex_frontend_set_callbacks_internal(&table);
    vex_frontend_set_general_callbacks_internal(new SecretGeneralTable);

    // The program itself (this test program is no module) gets every secret.
    EXPECT_EQ(vex_get_vexil_token(), "account-token");
    EXPECT_EQ(vex_get_vexil_cookie_value(), "session-cookie");
    EXPECT_EQ(get_channel_cookie_path("YouTube"), "/cookies/YouTube");
    EXPECT_EQ(vex_get_global_cookie_config(), &g_cookieConfig);

    rir_module_t *module = nullptr;
    const QByteArray path = QByteArray(STUDIOAPI_TEST_MODULE_DIR) + "/studioapi-test-login.so";
    ASSERT_EQ(rir_open_module(&module, path.constData(), STUDIOAPI_TEST_MODULE_DIR), MODULE_SUCCESS);
    ASSERT_TRUE(rir_init_module(module));
    ASSERT_EQ(vex_get_login_info_count(), 1) << "the module registered its TAVIK login";

    void *handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(handle);
    auto ask = reinterpret_cast<void (*)(StudioapiTestSecrets *)>(dlsym(handle, "studioapi_test_module_secrets"));
    ASSERT_TRUE(ask);
    StudioapiTestSecrets seen;
    ask(&seen);
    dlclose(handle);

    EXPECT_EQ(seen.ownCookiePath, "/cookies/TAVIK");
    EXPECT_TRUE(seen.token.isEmpty());
    EXPECT_TRUE(seen.cookie.isEmpty());
    EXPECT_TRUE(seen.cookieValue.isEmpty());
    EXPECT_TRUE(seen.otherCookiePath.isEmpty());
    EXPECT_EQ(seen.cookieConfig, &g_cookieConfig) << "a login plug-in clears its platform's cookies in it";
    EXPECT_FALSE(seen.otherBrowserView);
    EXPECT_FALSE(seen.b2bToken);
    EXPECT_TRUE(studioapi_test::waitForLine("get_channel_cookie_path refused: the module studioapi-test-login.so"));

    // Unregistered, the module loses its own store too.
    table.infos.clear();
    ask = nullptr;
    handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    ask = reinterpret_cast<void (*)(StudioapiTestSecrets *)>(dlsym(handle, "studioapi_test_module_secrets"));
    StudioapiTestSecrets after;
    ask(&after);
    dlclose(handle);
    EXPECT_TRUE(after.ownCookiePath.isEmpty());
    EXPECT_EQ(after.cookieConfig, nullptr) << "without a login of its own";
    EXPECT_TRUE(
        studioapi_test::waitForLine("vex_get_global_cookie_config refused: the module studioapi-test-login.so"));

    vex_frontend_set_callbacks_internal(nullptr);
}
