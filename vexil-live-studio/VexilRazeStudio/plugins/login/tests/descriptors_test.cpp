// The nine login plug-ins as the program loads them: the descriptors they
// register, the redirects their sign-ins accept, the afreecaTV cookie text and
// the sign-ins that are not available yet.
#include <VEXAfreecaTVLoginInfo.h>
#include <login-flows.h>

#include <RIRStudioAPI.h>
#include <VEXAlertView.h>
#include <VEXLoginInfo.h>
#include <vex-bundle-module.h>
#include <vex-frontend-api.h>
#include <vex-network-info.h>
#include <vex_channel_const.h>

#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

namespace {

struct Expected
{
    const char *module;
    const char *name;
    int platform;
    int use;
};

// In the order the program loads them; the names are the channel handlers' platform names.
const Expected kPlugins[] = {
    {"tavik-auth", "TAVIK", 10, VEXLoginInfo::Channel},
    {"orbin-shopping-auth", "Orbin Vudizara RAZE", 8, VEXLoginInfo::Channel | VEXLoginInfo::OrbinShoppingStore},
    {"orbintv-auth", "ORBIN TV", 5, VEXLoginInfo::Channel},
    {"afreecatv-auth", "afreecaTV", 7, VEXLoginInfo::Channel},
    {"youtube-auth", "YouTube", 2, VEXLoginInfo::Channel},
    {"tribu-auth", "TRIBU", 6, VEXLoginInfo::Channel},
    {"facebook-auth", "Facebook", 3, VEXLoginInfo::Channel},
    {"twitch-auth", "Twitch", 1, VEXLoginInfo::Channel},
    {"ocb2b-auth", "ORBIN Cloud B2B", 11, VEXLoginInfo::Channel},
};

VEXLoginInfo *descriptorNamed(const QString &name)
{
    for (int i = 0; i < vex_get_login_info_count(); ++i)
        if (vex_get_login_info(i)->name() == name)
            return vex_get_login_info(i);
    return nullptr;
}

class LoginPlugins : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static RIRStudioAPI *api = InitializeAPIInterface(nullptr, nullptr);
        (void)api;
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        // The sign-ins ask the network state the application watches.
        ASSERT_TRUE(vex::network_state_start());
        ASSERT_TRUE(QTest::qWaitFor([] { return vex::NetworkState::instance()->isAvailable(); }, 10000));
        for (const Expected &plugin : kPlugins)
            ASSERT_TRUE(vex::test::openBundleModule(plugin.module)) << plugin.module;
    }
    static void TearDownTestSuite()
    {
        vex::network_state_stop();
        rir_shutdown();
    }
};

TEST_F(LoginPlugins, EachRegistersItsPlatformInLoadOrder)
{
    ASSERT_EQ(vex_get_login_info_count(), int(std::size(kPlugins)));
    for (int i = 0; i < int(std::size(kPlugins)); ++i) {
        const Expected &expected = kPlugins[i];
        VEXLoginInfo *info = vex_get_login_info(i);
        ASSERT_NE(info, nullptr) << expected.module;
        EXPECT_EQ(info->name(), QString::fromUtf8(expected.name)) << expected.module;
        EXPECT_EQ(info->platform(), expected.platform) << expected.module;
        EXPECT_EQ(int(info->useFor()), expected.use) << expected.module;
        EXPECT_TRUE(QFileInfo::exists(info->icon(VEXLoginInfo::Channel))) << expected.module << ": its icon";
        EXPECT_EQ(info->channelSupport(), 0) << expected.module;
    }
    EXPECT_EQ(descriptorNamed("YouTube")->loginWithAccountImplementType(), 1) << "YouTube signs in asynchronously";
    EXPECT_EQ(descriptorNamed("Twitch")->loginWithAccountImplementType(), 0);
}

TEST_F(LoginPlugins, ARedirectGrantsOnlyAtTheRedirectAddressWithItsState)
{
    const QUrl redirect(QStringLiteral("https://api.vexillive.example/vexil/auth-api/oauth/twitch"));
    struct Case
    {
        const char *name;
        QString address;
        RedirectCarries carries;
        RedirectOutcome::Kind kind;
        QString code;
        QString token;
    };
    const QString base = redirect.toString();
    const Case cases[] = {
        {"the code, encoded on the way",
         base + "?code=code%2F1%2Bx&state=S1&scope=a",
         RedirectCarries::Code,
         RedirectOutcome::Granted,
         "code/1+x",
         {}},
        {"another state", base + "?code=c&state=S2", RedirectCarries::Code, RedirectOutcome::WrongState, {}, {}},
        {"no state", base + "?code=c", RedirectCarries::Code, RedirectOutcome::WrongState, {}, {}},
        {"the user said no",
         base + "?error=access_denied&state=S1",
         RedirectCarries::Code,
         RedirectOutcome::Refused,
         {},
         {}},
        {"a code with an error",
         base + "?code=c&error=x&state=S1",
         RedirectCarries::Code,
         RedirectOutcome::Refused,
         {},
         {}},
        {"a page on the way",
         "https://api.vexillive.example/login?code=c&state=S1",
         RedirectCarries::Code,
         RedirectOutcome::NotTheRedirect,
         {},
         {}},
        {"a longer path", base + "x?code=c&state=S1", RedirectCarries::Code, RedirectOutcome::NotTheRedirect, {}, {}},
        {"another host",
         "https://api.vexillive.example.other/vexil/auth-api/oauth/twitch?code=c&state=S1",
         RedirectCarries::Code,
         RedirectOutcome::NotTheRedirect,
         {},
         {}},
        {"plain http",
         "http://api.vexillive.example/vexil/auth-api/oauth/twitch?code=c&state=S1",
         RedirectCarries::Code,
         RedirectOutcome::NotTheRedirect,
         {},
         {}},
        {"a token in the fragment",
         base + "#access_token=EAAB%2Bz&expires_in=5183944&state=S1",
         RedirectCarries::FragmentToken,
         RedirectOutcome::Granted,
         {},
         "EAAB+z"},
        {"a token in the query only",
         base + "?access_token=t&state=S1",
         RedirectCarries::FragmentToken,
         RedirectOutcome::WrongState,
         {},
         {}},
    };
    for (const Case &c : cases) {
        const RedirectOutcome outcome =
            vex_login_read_redirect(QUrl(c.address), redirect, QStringLiteral("S1"), c.carries);
        EXPECT_EQ(outcome.kind, c.kind) << c.name;
        EXPECT_EQ(outcome.values.value(channel_data::g_channelCode).toString(), c.code) << c.name;
        EXPECT_EQ(outcome.values.value(channel_data::g_channelToken).toString(), c.token) << c.name;
        if (outcome.kind != RedirectOutcome::Granted) {
            EXPECT_TRUE(outcome.values.isEmpty()) << c.name;
        }
    }
    const RedirectOutcome token =
        vex_login_read_redirect(QUrl(base + "#access_token=t&expires_in=60&state=S1"), redirect, QStringLiteral("S1"),
                                RedirectCarries::FragmentToken);
    EXPECT_EQ(token.values.value(channel_data::g_expires_in).toLongLong(), 60) << "the token's lifetime";
    // Every sign-in has a state of its own.
    EXPECT_NE(vex_login_new_state(), vex_login_new_state());
    EXPECT_GE(vex_login_new_state().size(), 32);
}

TEST_F(LoginPlugins, TheAuthoriseAddressEncodesEachItem)
{
    const QUrl url =
        vex_login_url_with_query(QUrl(QStringLiteral("https://id.example/oauth2/authorize")),
                                 {{QStringLiteral("redirect_uri"), QStringLiteral("https://a.example/cb?x=1&y=2")},
                                  {QStringLiteral("scope"), QStringLiteral("a:b c+d")}});
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
              QStringLiteral("https://a.example/cb?x=1&y=2"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), QStringLiteral("a:b c+d"));
    EXPECT_EQ(query.queryItems().size(), 2) << "the redirect's own query stays inside its item";
}

TEST_F(LoginPlugins, AfreecaTvCookiesAreNamePairsInNameOrder)
{
    struct Case
    {
        const char *name;
        QMap<QString, QString> cookies;
        QString text;
    };
    const Case cases[] = {
        {"none", {}, QString()},
        {"one", {{"PdboxTicket", "t1"}}, QStringLiteral("PdboxTicket=t1")},
        {"in name order, no blank", {{"b", "2"}, {"a", "1"}, {"C", "3"}}, QStringLiteral("C=3;a=1;b=2")},
        {"values kept as they are", {{"k", "a=b"}, {"e", ""}}, QStringLiteral("e=;k=a=b")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VEXAfreecaTVLoginInfo::getCookies(c.cookies), c.text) << c.name;
}

// The bundle's English text of the one key, as the program's locale gives it.
const char *notAvailableText(const char *key)
{
    if (qstrcmp(key, "LoginPlugin.NotAvailable") == 0)
        return "Signing in to %1 is not available in this version.";
    if (qstrcmp(key, "LoginPlugin.StoreLoginUnavailable") == 0)
        return "The store's sign-in page could not be found.";
    return "";
}

TEST_F(LoginPlugins, ASignInThatIsNotAvailableSaysSoAndAddsNothing)
{
    vex_set_translate_cb(notAvailableText);
    // The shopping live sign-in asks its service for the store's page: without a shopping live
    // client in this program the page stays unknown, and it says so.
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {{"TAVIK", QStringLiteral("Signing in to TAVIK is not available in this version.")},
                 {"ORBIN TV", QStringLiteral("Signing in to ORBIN TV is not available in this version.")},
                 {"Orbin Vudizara RAZE", QStringLiteral("The store's sign-in page could not be found.")}};
    for (const auto &c : cases) {
        const char *name = c.name;
        int alerts = 0;
        QString text;
        VEXAlertView::setRunHook([&](VEXAlertView *alert) {
            ++alerts;
            QTimer::singleShot(100, alert, [alert, &text] {
                text = alert->messageLabel()->text();
                alert->done(QDialogButtonBox::Ok);
            });
        });
        bool called = false;
        bool ok = true;
        QHash<QString, QVariant> values{{"untouched", 1}};
        vex_channel_login_async(
            [&](bool success, const QHash<QString, QVariant> &result) {
                called = true;
                ok = success;
                values = result;
            },
            QString::fromUtf8(name), nullptr);
        VEXAlertView::setRunHook({});
        EXPECT_TRUE(called) << name;
        EXPECT_FALSE(ok) << name;
        EXPECT_TRUE(values.isEmpty()) << name;
        EXPECT_EQ(alerts, 1) << name;
        EXPECT_EQ(text, c.text);
    }
    vex_set_translate_cb(nullptr);
}

} // namespace
