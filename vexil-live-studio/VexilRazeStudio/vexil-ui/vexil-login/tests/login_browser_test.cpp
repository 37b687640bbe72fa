// The login window's pages that show web pages, on the real browser module: the
// platform buttons' embedded-browser sign-ins against the OAuth providers' stand-in
// (the provider redirects to the callback address, the code is exchanged and the
// account joined) and the update tip's release notes from a loopback page.
#include "vex-browser-test-env.h"

#include "login_window_support.h"

#include <VEXUpdateTipView.h>
#include <vex-browser-main.h>
#include <vex-browser.h>
#include <vex-modal-answer.h>
#include <vex-http-api-func.h>
#include <vex-test-log-lines.h>

#include <rir/rir.h>

#include <QPointer>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace vex::test;

namespace {

// An upper bound, not a delay: qWaitFor returns as soon as its condition holds.
constexpr int kBrowserWaitMs = 60000;

Reply html(const QByteArray &body)
{
    return Reply::text(body).header("Content-Type", "text/html; charset=utf-8");
}

// Matches the dynamic "name" property, not the object name, and the comparison is case-sensitive.
// Gives null when no button matches, so callers assert the result before clicking.
QPushButton *platformButton(VEXLoginMainView *login, const QString &name)
{
    for (QPushButton *button : login->findChildren<QPushButton *>())
        if (button->property("name").toString() == name)
            return button;
    return nullptr;
}

// A dialog with a parent is still a top-level widget, so one opened over the login window is found
// here too. Hidden dialogs are passed over, which lets a null result mean that no browser is
// showing.
vex::browser::BrowserDialog *openBrowserDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<vex::browser::BrowserDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

class LoginBrowser : public LoginWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        // Static suite hooks are not virtual: this one hides the base's, which therefore has to be
        // called by hand.
        LoginWindowTest::SetUpTestSuite();
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "login-browser");
        LogLines::install();
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(vex::browser::init()) << "the browser module binds";
    }
    static void TearDownTestSuite()
    {
        vex::browser::cleanup();
        // Runs the event loop for a moment after the browser's cleanup, so that events still
        // pending are handled before rir and the log go down. The teardown runs in the reverse
        // order of the setup.
        QTest::qWait(200);
        rir_shutdown();
        vex_log_cleanup();
    }
};

} // namespace

TEST_F(LoginBrowser, TwitchAndFacebookSignInThroughTheEmbeddedBrowser)
{
    struct Case
    {
        const char *name;
        QByteArray authorizePath;
        QByteArray tokenPath;
        const char *scope;
        const char *authType;
    };
    // The scope keeps its plus signs because QUrlQuery does not turn them into spaces, even when
    // fully decoded. An empty expected value also matches a parameter that is absent, since
    // queryItemValue returns an empty string for it.
    const Case cases[] = {
        {"Twitch", OAuthStandIn::twitchAuthorizePath(), OAuthStandIn::twitchTokenPath(),
         "channel_read+chat_login+channel_editor", ""},
        {"Facebook", OAuthStandIn::facebookDialogPath(), OAuthStandIn::facebookTokenPath(), "", "rerequest"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The user information is a singleton: without this, the Twitch sign-in would still count
        // as logged in during the Facebook turn and its check could pass by itself.
        VEXLoginUserInfo::getInstance()->clearVexilLoginInfo();
        const qsizetype joinsBefore = requestsTo(services.server(), ProductStandIn::joinLoginPath()).size();
        const qsizetype tokensBefore = providers.tokenRequests().size();
        LogLines log;
        // The window deletes itself later once finished: the waits for log lines below may see it go.
        QPointer<VEXLoginMainView> login = openLogin();
        // The spy has to exist before the click, because the whole sign-in may finish before
        // mouseClick returns.
        QSignalSpy finished(login, &QDialog::finished);
        QPushButton *button = platformButton(login, QLatin1String(c.name));
        ASSERT_TRUE(button);
        // The sign-in runs inside the click: the browser dialog is modal.
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, kBrowserWaitMs));
        EXPECT_EQ(finished.first().first().toInt(), 1) << "signed in";
        EXPECT_TRUE(VEXLoginUserInfo::getInstance()->isVexilLogined());

        const QList<RecordedRequest> asked = requestsTo(providers.server(), c.authorizePath);
        ASSERT_FALSE(asked.isEmpty()) << "the browser opened the provider's authorise page";
        // The most recent request is the one this click caused, should the list hold more than
        // one.
        const QUrlQuery query(QString::fromUtf8(asked.last().query));
        EXPECT_EQ(query.queryItemValue("response_type"), "code");
        EXPECT_EQ(query.queryItemValue("force_verify"), "true");
        EXPECT_EQ(query.queryItemValue("scope", QUrl::FullyDecoded), QLatin1String(c.scope));
        EXPECT_EQ(query.queryItemValue("auth_type", QUrl::FullyDecoded), QLatin1String(c.authType));
        EXPECT_FALSE(query.hasQueryItem("client_secret")) << "the secret stays out of the address";
        // Kept for the exchange below: OAuth wants the token request to repeat the redirect
        // address of the authorise request exactly.
        const QUrl redirect(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        EXPECT_EQ(redirect.host(), "127.0.0.1");

        // The code of the provider's redirect is exchanged once, then the account joins.
        const QList<RecordedRequest> tokens = providers.tokenRequests();
        // Has to stop the test on a mismatch, as the lines below read the last token request as
        // this turn's.
        ASSERT_EQ(tokens.size(), tokensBefore + 1);
        EXPECT_EQ(tokens.last().path, c.tokenPath);
        const QUrlQuery form(QString::fromUtf8(tokens.last().body));
        EXPECT_EQ(form.queryItemValue("code", QUrl::FullyDecoded), providers.issuedCodes().last());
        EXPECT_EQ(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), redirect.toString());
        EXPECT_EQ(requestsTo(services.server(), ProductStandIn::joinLoginPath()).size(), joinsBefore + 1);
        EXPECT_EQ(openBrowserDialog(), nullptr) << "the browser dialog closed with the sign-in";
        // The start is logged with the gateway alone: neither the client id nor the code.
        EXPECT_EQ(log.count("start request sns login url = " + vex_http_api_func::getVexilAuthGateWay()), 1);
        for (const QString &secret : {QStringLiteral("client_id="), providers.issuedCodes().last()})
            EXPECT_TRUE(log.matching(secret).isEmpty()) << log.matching(secret).join('\n').toStdString();
        // If the window has already deleted itself the QPointer is null, and deleting null does
        // nothing.
        delete login.data();
    }
}

TEST_F(LoginBrowser, ClosingTheBrowserBeforeTheCallbackLeavesTheButtonUsable)
{
    AlertAnswers alerts;
    VEXLoginMainView *login = openLogin();
    QSignalSpy finished(login, &QDialog::finished);
    QPushButton *twitch = platformButton(login, "Twitch");
    ASSERT_TRUE(twitch);
    // Has to come before the click: with the provider's answer held, no redirect can complete the
    // sign-in before the dialog is closed.
    providers.holdNext();
    // The provider's page shows and waits; the user closes the dialog.
    bool closed = false;
    // The click below does not return while the modal dialog is open, so the closing has to come
    // from a timer, which keeps firing inside the dialog's own event loop.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, login, [&] {
        vex::browser::BrowserDialog *dialog = openBrowserDialog();
        if (!dialog || closed)
            return;
        // Set before the wait below, which runs the event loop and lets this timer fire again; the
        // nested call then returns at once instead of closing the dialog a second time.
        closed = true;
        EXPECT_TRUE(twitch->signalsBlocked()) << "a second click is dropped while the browser is open";
        EXPECT_EQ(dialog->parentWidget(), login) << "the browser opens over the login window";
        QTest::qWait(500);
        screenshot(dialog, QStringLiteral("login-browser-provider-page"));
        dialog->close();
    });
    watch.start(100);
    QTest::mouseClick(twitch, Qt::LeftButton);
    watch.stop();
    ASSERT_TRUE(closed) << "the provider's page was shown";
    // Once the dialog is closed the button's signals pass again, so the user can retry. The window
    // itself has not finished and no code was exchanged.
    EXPECT_FALSE(twitch->signalsBlocked());
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(VEXLoginUserInfo::getInstance()->isVexilLogined());
    EXPECT_TRUE(providers.tokenRequests().isEmpty());
    EXPECT_TRUE(alerts.texts().isEmpty());
    EXPECT_EQ(currentLoginPage(login)->objectName(), "LoginBackgroundView");
}

TEST_F(LoginBrowser, AnOfferedUpdateShowsItsReleaseNotes)
{
    services.offerRelease("2.0.3", "VexilRazeStudio_2.0.3.280.zip", QByteArray(4096, 'p'));
    // Both language pages are served because the test does not fix which one the tip asks for; the
    // sum at the end checks that it was exactly one.
    for (const QByteArray &path : {QByteArray("/notes/en"), QByteArray("/notes/kr")})
        services.server().route("GET", path,
                                html("<html><head><title>Release notes</title></head>"
                                     "<body style=\"color:#fff\"><h1>2.0.3</h1><ul><li>Faster start</li></ul>"
                                     "</body></html>"));
    bool done = false;
    // The answer arrives asynchronously, and the update result is read only after the callback has
    // run. The offered 2.0.3 is above the running 2.0.2, so an update is reported.
    VEXLoginDataHandler::instance()->getAppInitDataFromRemote([&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    ASSERT_EQ(VEXLoginDataHandler::instance()->getUpdateResult(), 1);

    VEXLoginMainView *login = VEXLoginMainView::instance();
    login->show();
    bool shown = false;
    // Registered before updateTipHandler, which shows the modal tip and waits for it. An ASSERT in
    // this lambda leaves only the lambda, so a failure before the flag is set also shows up as
    // "shown" still being false after the handler returns.
    answerNextModal<VEXUpdateTipView>([&](VEXUpdateTipView *tip) {
        auto *notes = tip->findChild<vex::browser::BrowserWidget *>();
        ASSERT_NE(notes, nullptr) << "the notes' browser sits in the tip";
        // It shows once its page has loaded.
        ASSERT_TRUE(QTest::qWaitFor([&] { return notes->isVisible(); }, kBrowserWaitMs));
        shown = true;
        EXPECT_EQ(QUrl(notes->url()).host(), "127.0.0.1");
        EXPECT_TRUE(QUrl(notes->url()).path().startsWith("/notes/")) << notes->url().toStdString();
        QTest::qWait(500);
        screenshot(tip, QStringLiteral("login-update-tip-notes"));
        // Answers the tip, which lets the waiting updateTipHandler return.
        QTest::mouseClick(tip->nextButton(), Qt::LeftButton);
    });
    login->updateTipHandler();
    EXPECT_TRUE(shown);
    const qsizetype asked =
        requestsTo(services.server(), "/notes/en").size() + requestsTo(services.server(), "/notes/kr").size();
    EXPECT_EQ(asked, 1) << "the notes page of one language was loaded";
    EXPECT_EQ(login->windowType(), 7);
}
