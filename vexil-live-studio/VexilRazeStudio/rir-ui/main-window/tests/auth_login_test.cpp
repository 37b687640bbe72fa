// The sign-in dialog on the real browser module against a loopback provider:
// the provider's page sends the browser to the redirect address, the dialog
// takes the code there, the token exchange completes with it; redirects with
// a forged state or outside the redirect address are refused.
#include "vex-browser-test-env.h"

#include "preview-test-support.h"

#include "auth.h"
#include "browser-panel.h"

#include <vex-stand-in-server.h>

#include <rir-browser-qcef.h>
#include <rir/platform.h>
#include <rir/rir-module.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace {

using vex::test::Reply;
using vex::test::StandInServer;

Reply html(const QByteArray &body)
{
    return Reply::withStatus(200, body).header("Content-Type", "text/html; charset=utf-8");
}

// A page that sends the browser on to the target after a moment.
Reply redirectPage(const QString &target)
{
    return html("<html><body style=\"background:#1d3557;color:white;font:22px sans-serif\">Sign in to Provider"
                "<script>setTimeout(function () { location.replace('" +
                target.toUtf8() + "'); }, 800);</script></body></html>");
}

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

class ProviderAuth : public OAuth
{
public:
    ProviderAuth() : OAuth(Def{"Provider", Type::None, false, false}) {}
    bool RequestNewLogin() override { return false; }
};

} // namespace

// The dialog connects to the page's signals by name (the page's meta-object lives in
// the browser module): each name must exist on the real classes.
TEST(OAuthLoginDialog, ThePageSignalsAndDialogSlotsItConnectsByNameExist)
{
    QCef *factory = startBrowser();
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<QCefWidget> page(factory->create_widget(nullptr, "about:blank"));
    ASSERT_NE(page, nullptr);
    for (const char *signal : {"titleChanged(QString)", "urlChanged(QString)"})
        EXPECT_GE(page->metaObject()->indexOfSignal(signal), 0) << signal;
    for (const char *slot : {"setWindowTitle(QString)", "urlChanged(QString)"})
        EXPECT_GE(OAuthLogin::staticMetaObject.indexOfSlot(slot), 0) << slot;
}

TEST(OAuthLoginDialog, WithoutTheBrowserModuleItEndsAtOnce)
{
    QCef *kept = cef;
    cef = nullptr;
    OAuthLogin login(nullptr, "http://127.0.0.1:9/authorize", false);
    EXPECT_EQ(login.browserWidget(), nullptr);
    EXPECT_FALSE(login.failed());
    EXPECT_EQ(login.exec(), QDialog::Rejected);
    cef = kept;
}

TEST(OAuthLoginDialog, TheProvidersRedirectSignsInAndForgedRedirectsAreRefused)
{
    cef = startBrowser();
    ASSERT_NE(cef, nullptr);
    StandInServer provider;
    ASSERT_TRUE(provider.start());
    OAuthLogin::SetRedirectPrefix(provider.url(QStringLiteral("/oauth/redirect/")).toString());
    provider.route("GET", "/oauth/redirect/", html("<html><body>signed in</body></html>"));
    provider.route("GET", "/oauth/redirect-elsewhere/", html("<html><body>elsewhere</body></html>"));
    provider.route("POST", "/token",
                   Reply::json(R"({"access_token": "access-9", "refresh_token": "refresh-9", "expires_in": 600})"));

    struct Case
    {
        const char *name;
        QString target;
        bool signsIn;
    };
    const QString redirect = provider.url(QStringLiteral("/oauth/redirect/")).toString();
    const Case cases[] = {
        {"code first, then the state", redirect + QStringLiteral("?code=c0de-1&state=s7&scope=live"), true},
        {"code last", redirect + QStringLiteral("?state=s7&code=c0de-1"), true},
        {"forged state", redirect + QStringLiteral("?code=c0de-1&state=forged"), false},
        {"state twice", redirect + QStringLiteral("?code=c0de-1&state=s7&state=forged"), false},
        {"no state", redirect + QStringLiteral("?code=c0de-1"), false},
        {"outside the redirect address",
         provider.url(QStringLiteral("/oauth/redirect-elsewhere/")).toString() +
             QStringLiteral("?code=c0de-1&state=s7"),
         false},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray start = "/authorize/" + QByteArray::number(index++);
        provider.route("GET", start, redirectPage(c.target));
        provider.clearRequests();

        OAuthLogin login(nullptr, provider.url(QString::fromLatin1(start)).toString().toStdString(), false);
        ASSERT_NE(login.browserWidget(), nullptr);
        ASSERT_NE(panel_cookies, nullptr) << "the dialog's page uses the panel cookie store";
        login.SetExpectedState(QStringLiteral("s7"));
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &login, [&login] { login.done(-7); });
        guard.start(90000);
        const QUrl target(c.target);
        bool screenshotTaken = index != 1;
        // A refused redirect leaves the dialog open on the page: the user cancels.
        QElapsedTimer sinceRedirect;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &login, [&] {
            // The provider's page, before it sends the browser on.
            if (!screenshotTaken && login.isVisible() && provider.requestCount() > 0) {
                screenshotTaken = true;
                previewtest::SaveScreenshot(login.screen()->grabWindow(login.winId()).toImage(),
                                            "main-window-oauth-login");
            }
            if (!sinceRedirect.isValid()) {
                for (const vex::test::RecordedRequest &request : provider.requests())
                    if (QString::fromLatin1(request.path) == target.path())
                        sinceRedirect.start();
                return;
            }
            // Time enough for a wrong accept to show.
            if (!c.signsIn && sinceRedirect.elapsed() > 1500 && login.isVisible())
                login.findChild<QPushButton *>(QStringLiteral("oauthCancel"))->click();
        });
        watch.start(200);
        const int result = login.exec();
        watch.stop();
        EXPECT_EQ(result, c.signsIn ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(login.browserWidget(), nullptr) << "the page is torn down when the dialog ends";
        if (!c.signsIn) {
            EXPECT_TRUE(login.GetCode().isEmpty());
            continue;
        }
        EXPECT_EQ(login.GetCode(), QStringLiteral("c0de-1"));

        // The provider's token exchange with the code completes the sign-in.
        ProviderAuth auth;
        const std::string tokenUrl = provider.url(QStringLiteral("/token")).toString().toStdString();
        ASSERT_TRUE(auth.GetToken(tokenUrl.c_str(), "client", 1, login.GetCode().toStdString(), true));
        EXPECT_EQ(auth.accessToken(), "access-9");
        EXPECT_EQ(auth.refreshTokenValue(), "refresh-9");
        EXPECT_EQ(QUrlQuery(QString::fromLatin1(provider.lastRequest().body)).queryItemValue(QStringLiteral("code")),
                  QStringLiteral("c0de-1"));
    }
    DestroyPanelCookieManager();
}
