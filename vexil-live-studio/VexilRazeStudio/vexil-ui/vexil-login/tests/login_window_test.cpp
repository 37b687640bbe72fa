// The login window driven as a user would, against the product's and the OAuth
// providers' stand-ins on loopback: its pages, the quit command, e-mail sign-in,
// sign-up with the terms, the policy's login buttons and the system-browser sign-ins.
#include "login_window_support.h"

#include <ILoginPolicy.h>
#include <LoginBackgroundView.h>
#include <LoginCustomButton.h>
#include <LoginPasswordLineEdit.h>
#include <LoginWithEmailView.h>
#include <SignupWithEmailView.h>
#include <vex-studio-screenshot.h>
#include <VEXCheckBox.h>
#include <VEXEdits.h>
#include <VEXLoginFunc.h>
#include <vex-deployment.h>
#include <VEXProgressView.h>
#include <VEXResetPasswordEmailView.h>
#include <VEXTermsOfAgreeView.h>
#include <vex-frontend-paths.h>
#include <vex-modal-answer.h>
#include <vex-test-log-lines.h>

#include <QFile>
#include <QHostAddress>
#include <QMovie>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QTranslator>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QVBoxLayout>

using namespace vex::test;

namespace {

// Expected texts come from the same lookup the window uses, so they hold in whichever language is
// installed. Without a translation Qt returns the key itself, which still tells one message from
// another.
QString text(const char *context, const char *key)
{
    return QCoreApplication::translate(context, key);
}

// Replaces the whole content with real key events, so length limits and edit handlers act as they
// do for a user. On an empty field the Delete key changes nothing.
void typeInto(QLineEdit *edit, const QString &value)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, value);
}

// Buttons are found by their "name" property, not by object name. The sign-up page's icon buttons
// carry the same property, so the first match in child order is returned, or null when there is
// none.
QPushButton *platformButton(VEXLoginMainView *login, const QString &name)
{
    for (QPushButton *button : login->findChildren<QPushButton *>())
        if (button->property("name").toString() == name)
            return button;
    return nullptr;
}

class LoginWindow : public LoginWindowTest
{
};

} // namespace

TEST_F(LoginWindow, ChangeViewPicksThePageOfTheWindowType)
{
    struct Case
    {
        int type;
        const char *page; // after the call
    };
    // The order counts: 42 is no known type, so the window stores it but stays on the page it was
    // on. That is the progress page only because type 5 comes directly before.
    const Case cases[] = {{3, "noticeView"}, {7, "loginView"}, {5, "progressView"}, {42, "progressView"}};
    VEXLoginMainView *login = VEXLoginMainView::instance();
    EXPECT_EQ(login->stackedWidget()->currentWidget()->objectName(), "noticeView");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        login->changeView(c.type);
        EXPECT_EQ(login->windowType(), c.type);
        EXPECT_EQ(login->stackedWidget()->currentWidget()->objectName(), QLatin1String(c.page));
    }
}

TEST_F(LoginWindow, CtrlQAndClosingFinishWithZeroAndANewWindowFollows)
{
    // The second round reuses the window that the end of the first one created, so a window that
    // follows a closed one is also driven, not just constructed.
    for (const bool byShortcut : {true, false}) {
        SCOPED_TRACE(byShortcut ? "Ctrl+Q" : "close");
        // A guarded pointer, since the window deletes itself after closing and the pointer turning
        // null is the proof.
        QPointer<VEXLoginMainView> login = openLogin();
        QSignalSpy finished(login.data(), &QDialog::finished);
        if (byShortcut) {
            // The e-mail page is current: the shortcut acts whichever page of the login stack shows.
            QTest::mouseClick(login->findChild<QPushButton *>("defaultLoginWithEmailBtn"), Qt::LeftButton);
            QTest::keyClick(login.data(), Qt::Key_Q, Qt::ControlModifier);
        } else {
            login->close();
        }
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.first().first().toInt(), 0);
        QTest::qWait(0);
        // A `deleteLater` event may wait for an outer event loop the case never returns to, so the
        // pending deletions are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(login.isNull()) << "the window is deleted once closed";
        VEXLoginMainView *next = VEXLoginMainView::instance();
        // A new window already reports type 7 while its stack is still at the first page;
        // `openLogin` calls `changeView(7)` to bring up the login page.
        EXPECT_EQ(next->windowType(), 7);
        EXPECT_EQ(next->stackedWidget()->currentIndex(), 0);
    }
}

TEST_F(LoginWindow, CtrlQDoesNothingOnTheEmptyPage)
{
    // `openLogin` is left out on purpose here: without a `changeView` call the window stays on its
    // first page.
    VEXLoginMainView *login = VEXLoginMainView::instance();
    login->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
    QSignalSpy finished(login, &QDialog::finished);
    QTest::keyClick(login, Qt::Key_Q, Qt::ControlModifier);
    // Key events are delivered within the call, so nothing has to be waited for before looking at
    // the signal.
    EXPECT_TRUE(finished.isEmpty());
}

TEST_F(LoginWindow, WithoutNetworkTheButtonsWarnAndChangeNothing)
{
    AlertAnswers alerts;
    VEXLoginMainView *login = openLogin();
    // The window opens with the network up and loses it afterwards, so it is the click handlers
    // that have to notice.
    setNetwork(false);
    QTest::mouseClick(login->findChild<QPushButton *>("defaultLoginWithEmailBtn"), Qt::LeftButton);
    QTest::mouseClick(login->findChild<QToolButton *>("defaultSignupBtn"), Qt::LeftButton);
    QTest::mouseClick(platformButton(login, "Google"), Qt::LeftButton);
    // One alert for each of the three clicks. The count is read without waiting because an alert
    // runs, and is answered, inside its click.
    EXPECT_EQ(alerts.texts().size(), 3);
    EXPECT_EQ(currentLoginPage(login)->objectName(), "LoginBackgroundView");
    EXPECT_TRUE(platformButton(login, "Google")->isEnabled());
}

TEST_F(LoginWindow, EmailSignInChecksTheAddressAlertsOnceAndSignsIn)
{
    AlertAnswers alerts;
    VEXLoginMainView *login = openLogin();
    screenshot(login, "login-window-platforms");
    QSignalSpy finished(login, &QDialog::finished);
    QTest::mouseClick(login->findChild<QPushButton *>("defaultLoginWithEmailBtn"), Qt::LeftButton);
    // The cast gives null when the click did not change the page, and the assertion below then
    // stops the case.
    auto *email = qobject_cast<LoginWithEmailView *>(currentLoginPage(login));
    ASSERT_TRUE(email);
    EXPECT_EQ(login->windowTitle(), text("VEXSelectLoginPlatformView", "login.login.with.email"));
    QPushButton *button = email->loginButton();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->shortcut(), QKeySequence(Qt::Key_Return));

    // An address that is not one: the tip, and nothing is sent (Return runs the check too).
    typeInto(email->emailEdit(), "ann.example.com");
    EXPECT_FALSE(button->isEnabled());
    typeInto(email->passwordEdit(), "Secret-123");
    // The button only asks for both fields to be filled. "ann.example.com" is enough to enable it;
    // the form of the address is looked at on the click.
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->property("status").toString(), "enable");
    // Return is the button's own shortcut: the button shows its press, then clicks.
    QTest::keyClick(email->passwordEdit(), Qt::Key_Return);
    EXPECT_TRUE(button->isDown()) << "the shortcut presses the button as a click does";
    // The shortcut's click comes when the button is released a moment later, so the tip must not
    // be read before that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isDown(); }, 2000));
    EXPECT_EQ(email->tipsLabel()->text(), text("LoginWithEmailView", "login.vexil.error.invalid.email"));
    EXPECT_TRUE(requestsTo(services.server(), ProductStandIn::emailLoginPath()).isEmpty());
    screenshot(login, "login-window-email-invalid");

    // A wrong password: exactly one alert, the fields stay, the button works again.
    typeInto(email->emailEdit(), "ann@example.com");
    typeInto(email->passwordEdit(), "Wrong-123");
    QTest::mouseClick(button, Qt::LeftButton);
    // The button is blocked by muting its signals, not by disabling it. The next click still
    // presses it but reaches no handler, which is why only one request is counted below.
    EXPECT_TRUE(button->signalsBlocked()) << "a request in flight blocks further clicks";
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts().isEmpty() && !button->signalsBlocked(); }, 20000));
    // A second alert would come late, if at all; the pause gives it time to be counted.
    QTest::qWait(200);
    ASSERT_EQ(alerts.texts().size(), 1);
    EXPECT_TRUE(alerts.texts().first().contains("do not match")) << alerts.texts().first().toStdString();
    EXPECT_EQ(requestsTo(services.server(), ProductStandIn::emailLoginPath()).size(), 1);
    EXPECT_EQ(email->emailEdit()->text(), "ann@example.com");
    EXPECT_EQ(email->passwordEdit()->text(), "Wrong-123");
    EXPECT_TRUE(finished.isEmpty());

    // The right one signs in: the window finishes with 1 and the account is stored.
    typeInto(email->passwordEdit(), "Secret-123");
    screenshot(login, "login-window-email-filled");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(finished.first().first().toInt(), 1);
    EXPECT_TRUE(VEXLoginUserInfo::getInstance()->isVexilLogined());
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getLoginPlatformName(), "email");
    EXPECT_TRUE(VEXLoginUserInfo::getInstance()->getVexilCookie().startsWith("ZEO_SES="));
    // The last request is the one with the right password; the wrong one was recorded before it.
    const RecordedRequest sent = requestsTo(services.server(), ProductStandIn::emailLoginPath()).last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.signature, RecordedRequest::Signature::Valid) << "the address is signed";
    EXPECT_FALSE(sent.header("X-vexil-cc").isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(sent.body).object(),
              (QJsonObject{{"email", "ann@example.com"}, {"password", "Secret-123"}}));
}

// The messages of the error table: a blocked account names the support address, any other
// refusal the default text.
TEST_F(LoginWindow, EmailSignInRefusalsShowTheTablesMessages)
{
    VEXLoginMainView *login = openLogin();
    QTest::mouseClick(login->findChild<QPushButton *>("defaultLoginWithEmailBtn"), Qt::LeftButton);
    auto *email = qobject_cast<LoginWithEmailView *>(currentLoginPage(login));
    ASSERT_TRUE(email);
    // The address is read from the deployment and not written out here, so the expected text
    // follows the file the window reads.
    const QString support = vex_deployment_value("contacts.supportEmail");
    ASSERT_FALSE(support.isEmpty());
    // Each alert is kept with its text and, as the user sees it over the login window, the screen.
    QStringList texts;
    QString shot;
    // `AlertAnswers` would answer at once. This hook leaves the alert up for 300 ms, so that it is
    // painted when the screen is grabbed.
    VEXAlertView::setRunHook([&](VEXAlertView *view) {
        texts.append(view->messageLabel() ? view->messageLabel()->text() : QString());
        QPointer<VEXAlertView> box(view);
        QTimer::singleShot(300, view, [box, &shot] {
            if (!box)
                return;
            if (!shot.isEmpty())
                QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(VEX_SCREENSHOT_DIR "/") + shot);
            box->done(QDialogButtonBox::Ok);
        });
    });
    // The hook refers to the two locals above. The guard is declared after them and so runs before
    // they go, also when an assertion ends the case early.
    const auto unhook = qScopeGuard([] { VEXAlertView::setRunHook({}); });
    struct Case
    {
        const char *name;
        QByteArray body;
        int status;
        QString expected;
        QString shot;
    };
    // One code the table knows, one it does not know, and a body that is no JSON at all; the last
    // two must end in the same default text.
    const Case cases[] = {
        {"blocked", R"({"code":"1120"})", 403, "This account is blocked. Please contact " + support + ".",
         "login-window-account-blocked-screen.png"},
        {"unknown code", R"({"code":"7777"})", 400, "Failed to login. Please try again.", QString()},
        {"not json", "<html>down</html>", 502, "Failed to login. Please try again.", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        texts.clear();
        // Set before the click, because the hook reads the name by reference while the alert is
        // up.
        shot = c.shot;
        services.server().route("POST", ProductStandIn::emailLoginPath(), Reply::withStatus(c.status, c.body));
        typeInto(email->emailEdit(), "ann@example.com");
        typeInto(email->passwordEdit(), "Secret-123");
        QTest::mouseClick(email->loginButton(), Qt::LeftButton);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !texts.isEmpty() && !email->loginButton()->signalsBlocked(); }, 20000));
        // Longer than the 300 ms an alert stays open, so a second alert following the first would
        // be in the list by now.
        QTest::qWait(400);
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts.first(), c.expected);
    }
}

// Business mode: the service name leads to one lookup and one browser sign-in however often
// the button is clicked or Return is pressed; a failed lookup alerts and the button works again.
TEST_F(LoginWindow, BusinessModeLooksTheServiceUpOnceAndAFailureFreesTheButton)
{
    AlertAnswers alerts;
    services.offerBusinessSignIn("MyShop", "svc-1", services.server().baseUrl() + "/ocp-authorize");
    // The lookup answers late enough for every press below, Return's animated one too, to meet it in flight.
    services.server().route("GET", ProductStandIn::businessServiceIdPath("MyShop"), Reply::text("svc-1").delayed(400));
    // The policy comes first, then the cached login list is dropped, then the window is built.
    // With another order the window would show the buttons of an older list.
    VEXKdalData::instance()->getKdalData(policyWithLogins({"ORBIN Cloud B2B"}));
    VEXSelectLoginPlatformView::resetLoginParamInfo();
    VEXLoginMainView *login = openLogin();
    QPushButton *business = platformButton(login, "ORBIN Cloud B2B");
    ASSERT_TRUE(business);
    QTest::mouseClick(business, Qt::LeftButton);
    auto *email = qobject_cast<LoginWithEmailView *>(currentLoginPage(login));
    ASSERT_TRUE(email);
    QSignalSpy browserSignIns(email, &LoginWithEmailView::getOCB2BAuthUrl);
    QPushButton *button = email->loginButton();
    typeInto(email->emailEdit(), "MyShop");
    // The service name alone enables the button; in this mode no password is asked for.
    ASSERT_TRUE(button->isEnabled());
    screenshot(login, "login-window-business-name");

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->signalsBlocked()) << "the lookup in flight blocks the button";
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(email->emailEdit(), Qt::Key_Return);
    EXPECT_TRUE(button->isDown()) << "Return presses the button as a click does";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isDown(); }, 2000));
    QTest::mouseClick(button, Qt::LeftButton);
    // `wait` sees only a signal emitted from here on. The 400 ms delay of the lookup keeps the
    // answer from arriving during the presses above.
    ASSERT_TRUE(browserSignIns.wait(20000));
    QTest::qWait(300);
    EXPECT_EQ(browserSignIns.size(), 1);
    // Four presses, one of them by Return, make one lookup and one authorize request.
    EXPECT_EQ(requestsTo(services.server(), ProductStandIn::businessServiceIdPath("MyShop")).size(), 1);
    EXPECT_EQ(requestsTo(services.server(), ProductStandIn::businessAuthorizePath("svc-1")).size(), 1);

    // An unknown service: one alert, and the button takes the next try.
    services.server().route("GET", ProductStandIn::businessServiceIdPath("Gone1"),
                            Reply::json(R"({"code":"1022"})", 404));
    // Alerts are counted from here, as the first half of the case may have shown some of its own.
    const int shownBefore = alerts.texts().size();
    typeInto(email->emailEdit(), "Gone1");
    QTest::mouseClick(button, Qt::LeftButton);
    // This press falls into the running lookup and must add neither a request nor an alert.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return alerts.texts().size() > shownBefore && !button->signalsBlocked(); }, 20000));
    EXPECT_EQ(alerts.texts().size(), shownBefore + 1);
    EXPECT_EQ(requestsTo(services.server(), ProductStandIn::businessServiceIdPath("Gone1")).size(), 1);
    // The third press comes after the failure was reported, so it has to send the second request
    // for this name.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return requestsTo(services.server(), ProductStandIn::businessServiceIdPath("Gone1")).size() == 2; },
        20000));
    // That try's alert shows within this case, not in the next one's window.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return alerts.texts().size() == shownBefore + 2 && !button->signalsBlocked(); }, 20000));
    // Still the one from the first service: a failed lookup asks for no browser sign-in.
    EXPECT_EQ(browserSignIns.size(), 1);
}

namespace {

// Log lines reach the collector once logging runs; started once per process.
void startLogging()
{
    // The static's initializer runs at the first call only, so any case may call this without
    // starting the log twice.
    static const bool logging = [] {
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "login-window");
        return true;
    }();
    Q_UNUSED(logging);
}

} // namespace

// A business entry the policy lists under its own name: the name typed on the e-mail page
// leads to the business browser sign-in of that entry, not to an unknown login.
TEST_F(LoginWindow, ABusinessEntryUnderItsOwnNameReachesTheBusinessSignIn)
{
    startLogging();
    struct RenamedBusiness : ILoginPolicy
    {
        // The key is the name on the button, the "platform" value is the sign-in it stands for.
        // The code under test has to go by the value, as "Cloud Shop" itself is no known login.
        QJsonObject loginObject() override { return {{"Cloud Shop", QJsonObject{{"platform", "ORBIN Cloud B2B"}}}}; }
    } policy;
    VEXSelectLoginPlatformView::setLoginPolicy(&policy);
    // The policy is a local object known to the view by its address. The guard is declared after
    // it, so the view lets go of it before it is destroyed.
    const auto restore = qScopeGuard([] { VEXSelectLoginPlatformView::setLoginPolicy(nullptr); });
    AlertAnswers alerts;
    services.offerBusinessSignIn("MyShop", "svc-1", services.server().baseUrl() + "/ocp-authorize");
    VEXKdalData::instance()->getKdalData(policyWithLogins({"Cloud Shop"}));
    VEXSelectLoginPlatformView::resetLoginParamInfo();
    VEXLoginMainView *login = openLogin();
    QPushButton *business = platformButton(login, "Cloud Shop");
    ASSERT_TRUE(business);
    QTest::mouseClick(business, Qt::LeftButton);
    auto *email = qobject_cast<LoginWithEmailView *>(currentLoginPage(login));
    ASSERT_TRUE(email);
    QSignalSpy browserSignIns(email, &LoginWithEmailView::getOCB2BAuthUrl);
    // Collected from here on, so lines written while the window was opened do not count.
    LogLines log;
    typeInto(email->emailEdit(), "MyShop");
    QTest::mouseClick(email->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(browserSignIns.wait(20000));
    // No browser module in this test: the business sign-in gets as far as opening it.
    EXPECT_EQ(log.count("init login browser error"), 1);
    EXPECT_TRUE(log.matching("invaild login button").isEmpty());
    // The entry keeps its own name as the login name, although the sign-in of another platform was
    // used.
    EXPECT_EQ(VEXLoginDataHandler::instance()->getLoginName(), "Cloud Shop");
}

TEST_F(LoginWindow, ThePasswordFieldShowsAndHidesItsText)
{
    LoginPasswordLineEdit field;
    EXPECT_EQ(field.echoMode(), QLineEdit::Password);
    // The field starts hidden, so the clicks show, hide and show the text. The button's "password"
    // property holds the text "true" while the characters are hidden and "false" while they can be
    // read.
    for (const auto &[mode, picture] : {std::pair{QLineEdit::Normal, "false"}, std::pair{QLineEdit::Password, "true"},
                                        std::pair{QLineEdit::Normal, "false"}}) {
        QTest::mouseClick(field.stateButton(), Qt::LeftButton);
        EXPECT_EQ(field.echoMode(), mode);
        EXPECT_EQ(field.stateButton()->property("password").toString(), QLatin1String(picture));
    }
}

TEST_F(LoginWindow, PasswordResetMailsKnownAddressesAndKeepsTheFieldOnAFailure)
{
    AlertAnswers alerts;
    VEXLoginMainView *login = openLogin();
    QTest::mouseClick(login->findChild<QPushButton *>("defaultLoginWithEmailBtn"), Qt::LeftButton);
    // The whole talk with the dialog sits in this callback, because the click on the
    // forgot-password button below returns only after the dialog has ended.
    answerNextModal<VEXResetPasswordEmailView>([&](VEXResetPasswordEmailView *reset) {
        EXPECT_FALSE(reset->okButton()->isEnabled());
        typeInto(reset->emailEdit(), "nobody@example.com");
        EXPECT_TRUE(reset->okButton()->isEnabled());
        screenshot(reset, "login-password-reset");
        QTest::mouseClick(reset->okButton(), Qt::LeftButton);
        QTest::mouseClick(reset->okButton(), Qt::LeftButton); // a second quick click sends nothing more
        // Waiting here runs a nested event loop inside the modal dialog, so the reply and its
        // alert can arrive.
        EXPECT_TRUE(QTest::qWaitFor([&] { return alerts.texts().size() == 1; }, 20000));
        // The button is freed only after the alert has been answered; clicking sooner would be
        // ignored.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !reset->okButton()->signalsBlocked(); }, 5000));
        EXPECT_TRUE(alerts.texts().first().contains("not found")) << alerts.texts().first().toStdString();
        EXPECT_EQ(reset->emailEdit()->text(), "nobody@example.com");
        EXPECT_TRUE(reset->isVisible());
        typeInto(reset->emailEdit(), "ann@example.com");
        // Nothing is waited for after this click: on success the dialog closes by itself, and that
        // lets the outer click return.
        QTest::mouseClick(reset->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(login->findChild<QToolButton *>("loginForgotPasswordBtn"), Qt::LeftButton);
    // One request for the unknown address and one for the known one; the quick second click adds
    // none.
    EXPECT_EQ(requestsTo(services.server(), ProductStandIn::passwordResetPath()).size(), 2);
    EXPECT_EQ(services.passwordResetMails(), QStringList{"ann@example.com"});
    EXPECT_EQ(alerts.texts().size(), 2) << "the sent-link notice";
    const RecordedRequest sent = requestsTo(services.server(), ProductStandIn::passwordResetPath()).last();
    EXPECT_EQ(sent.queryValue("email"), "ann@example.com");
    EXPECT_EQ(sent.signature, RecordedRequest::Signature::Valid) << "the signature covers the query";
}

TEST_F(LoginWindow, TermsEnableAgreeOnlyWithBothBoxesAndTheSpaceTermsComeSecond)
{
    struct Case
    {
        const char *type;
        int agreesNeeded;
    };
    // An empty type shows one set of terms, "revavevuve" adds a second stage, so agree has to be
    // clicked twice there.
    for (const Case &c : {Case{"", 1}, Case{"revavevuve", 2}}) {
        SCOPED_TRACE(c.type);
        VEXTermsOfAgreeView terms;
        terms.initUi(QLatin1String(c.type));
        terms.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&terms));
        EXPECT_TRUE(terms.agreementText().contains("Terms of Use"));
        EXPECT_TRUE(terms.privacyText().contains("Privacy Policy"));
        QSignalSpy finished(&terms, &QDialog::finished);
        for (int round = 0; round < c.agreesNeeded; ++round) {
            EXPECT_FALSE(terms.agreeButton()->isEnabled());
            if (!terms.termsBox()->isChecked())
                QTest::mouseClick(terms.termsBox(), Qt::LeftButton);
            // With the terms box ticked, the age box alone decides. In round 0 it starts clear, so
            // agree must still be disabled; were it ticked already, agree would have to be
            // enabled.
            EXPECT_EQ(terms.agreeButton()->isEnabled(), terms.ageBox()->isChecked());
            if (!terms.ageBox()->isChecked())
                QTest::mouseClick(terms.ageBox(), Qt::LeftButton);
            EXPECT_TRUE(terms.agreeButton()->isEnabled());
            // Unticked once and ticked again, so the box is set when agree is clicked further
            // down.
            QTest::mouseClick(terms.termsBox(), Qt::LeftButton);
            EXPECT_FALSE(terms.agreeButton()->isEnabled()) << "unticking either box disables it again";
            QTest::mouseClick(terms.termsBox(), Qt::LeftButton);
            // An empty type has a terminating zero as its first character and is saved as
            // "standard": the pictures are named login-terms-standard-0, login-terms-revavevuve-0
            // and login-terms-revavevuve-1.
            screenshot(&terms, QStringLiteral("login-terms-%1-%2").arg(c.type[0] ? c.type : "standard").arg(round));
            QTest::mouseClick(terms.agreeButton(), Qt::LeftButton);
            // Only an agree that is not the last one keeps the dialog open. With two needed, round
            // 0 checks the change of stage and round 1 ends with the result 1.
            if (round + 1 < c.agreesNeeded) {
                EXPECT_TRUE(finished.isEmpty());
                EXPECT_TRUE(terms.isSecondStage());
                EXPECT_FALSE(terms.termsBox()->isChecked());
                EXPECT_FALSE(terms.ageBox()->isVisible());
                EXPECT_TRUE(terms.agreementText().contains("Drava Space"));
            }
        }
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.first().first().toInt(), 1);
    }
}

TEST_F(LoginWindow, TermsBackFromTheSecondStageShowsTheStandardTermsThenRejects)
{
    VEXTermsOfAgreeView terms;
    terms.initUi(QStringLiteral("revavevuve"));
    terms.show();
    QSignalSpy finished(&terms, &QDialog::finished);
    QTest::mouseClick(terms.termsBox(), Qt::LeftButton);
    QTest::mouseClick(terms.ageBox(), Qt::LeftButton);
    QTest::mouseClick(terms.agreeButton(), Qt::LeftButton);
    ASSERT_TRUE(terms.isSecondStage());
    // Going back has to restore the first stage with its ticks, so that the user can agree again
    // without repeating them.
    QTest::mouseClick(terms.backButton(), Qt::LeftButton);
    EXPECT_FALSE(terms.isSecondStage());
    EXPECT_TRUE(terms.termsBox()->isChecked());
    EXPECT_TRUE(terms.ageBox()->isChecked());
    EXPECT_TRUE(terms.agreeButton()->isEnabled());
    EXPECT_TRUE(terms.agreementText().contains("Terms of Use"));
    // The three gaps come back at rows 7, 9 and 11: the privacy text follows the policy row
    // directly and the gaps stand around the agree button.
    const auto *rows = terms.findChild<QVBoxLayout *>("verticalLayout_1");
    ASSERT_NE(rows, nullptr);
    // These positions depend on the gaps being put back one by one in the right places: 5 is the
    // privacy text, 6 the age box, 7 a gap and 8 the agree button. A gap inserted too early would
    // shift all that follow.
    EXPECT_EQ(rows->indexOf(terms.findChild<QWidget *>("textEdit_privacy_en")), 5);
    EXPECT_EQ(rows->indexOf(terms.ageBox()), 6);
    EXPECT_EQ(rows->indexOf(terms.agreeButton()), 8);
    for (int row : {7, 9, 11})
        EXPECT_NE(rows->itemAt(row)->spacerItem(), nullptr) << row;
    EXPECT_TRUE(finished.isEmpty());
    // The same button means something else in the first stage: there it ends the dialog with 0.
    QTest::mouseClick(terms.backButton(), Qt::LeftButton);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), 0);
}

TEST_F(LoginWindow, TermsDocumentsFollowTheLocaleAndTheirSizesAreReplaced)
{
    // In both samples the digits stay and "pt" turns into "5px", so 11pt reads 115px and 1pt reads
    // 15px. The change is made in the text; no number is calculated.
    EXPECT_EQ(VEXTermsOfAgreeView::getInfoByDpiChange("font-size:11pt; x:1pt"), "font-size:115px; x:15px");
    VEXTermsOfAgreeView terms;
    terms.initUi(QString());
    EXPECT_EQ(terms.locale(), "en-US");
    EXPECT_TRUE(terms.agreementText().contains("VexilRazeStudio Terms of Use"));
}

TEST_F(LoginWindow, SignUpInKoreaShowsTheTermsFirstAndEndsSignedIn)
{
    AlertAnswers alerts;
    VEXLoginMainView *login = openLogin();
    QSignalSpy finished(login, &QDialog::finished);
    bool termsShown = false;
    // Registered before the click on sign-up, because the terms open and are answered inside that
    // click. The flag proves that they came at all, as an unused callback would go unnoticed.
    answerNextModal<VEXTermsOfAgreeView>([&](VEXTermsOfAgreeView *terms) {
        termsShown = true;
        EXPECT_FALSE(terms->agreeButton()->isEnabled());
        QTest::mouseClick(terms->termsBox(), Qt::LeftButton);
        EXPECT_FALSE(terms->agreeButton()->isEnabled());
        QTest::mouseClick(terms->ageBox(), Qt::LeftButton);
        EXPECT_TRUE(terms->agreeButton()->isEnabled());
        QTest::mouseClick(terms->agreeButton(), Qt::LeftButton);
    });
    QTest::mouseClick(login->findChild<QToolButton *>("defaultSignupBtn"), Qt::LeftButton);
    EXPECT_TRUE(termsShown);
    auto *signup = qobject_cast<SignupWithEmailView *>(currentLoginPage(login));
    ASSERT_TRUE(signup);
    EXPECT_EQ(login->windowTitle(), text("VEXSelectLoginPlatformView", "login.sign.up.with.email"));

    typeInto(signup->emailEdit(), "new@example.com");
    typeInto(signup->nicknameEdit(), "newbie");
    EXPECT_FALSE(signup->createButton()->isEnabled());
    // "password1" is enough to enable the button but not to pass the check on the click, so the
    // tip appears and no request is sent.
    typeInto(signup->passwordEdit(), "password1");
    EXPECT_TRUE(signup->createButton()->isEnabled());
    QTest::mouseClick(signup->createButton(), Qt::LeftButton);
    EXPECT_EQ(signup->tipsLabel()->text(), text("SignupWithEmailView", "login.vexil.error.invalid.password"));
    EXPECT_TRUE(requestsTo(services.server(), ProductStandIn::emailJoinPath()).isEmpty());
    typeInto(signup->passwordEdit(), "New-pass-1");
    screenshot(login, "login-window-signup");
    QTest::mouseClick(signup->createButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(finished.first().first().toInt(), 1);
    EXPECT_TRUE(services.accountStore()->find("new@example.com"));
    // A sign-up is stored under "sign email", whereas signing in by e-mail stores "email".
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getLoginPlatformName(), "sign email");
    EXPECT_TRUE(alerts.texts().isEmpty());
}

TEST_F(LoginWindow, SignUpClosingTheTermsInKoreaKeepsThePlatformPage)
{
    VEXLoginMainView *login = openLogin();
    // Closing the terms counts as not agreeing, so the click on sign-up must leave the current
    // page alone.
    answerNextModal<VEXTermsOfAgreeView>([](VEXTermsOfAgreeView *terms) { terms->close(); });
    QTest::mouseClick(login->findChild<QToolButton *>("defaultSignupBtn"), Qt::LeftButton);
    EXPECT_EQ(currentLoginPage(login)->objectName(), "LoginBackgroundView");
}

TEST_F(LoginWindow, SignUpNicknameAndPasswordAreCutAtTwentyCharacters)
{
    // Overrides the "KR" of the set-up and has to come before the window is opened; the next
    // case's set-up puts it back.
    vex_set_gcc(QStringLiteral("US"));
    VEXLoginMainView *login = openLogin();
    QTest::mouseClick(login->findChild<QToolButton *>("defaultSignupBtn"), Qt::LeftButton);
    auto *signup = qobject_cast<SignupWithEmailView *>(currentLoginPage(login));
    ASSERT_TRUE(signup) << "outside Korea the terms come with the request";
    typeInto(signup->emailEdit(), "a@example.com");
    typeInto(signup->passwordEdit(), "Pass-word-1");
    // The nickname is typed last because editing a field clears the tip. Of 25 characters 20 are
    // kept, and the tip tells the user so.
    typeInto(signup->nicknameEdit(), QString(25, 'n'));
    EXPECT_EQ(signup->nicknameEdit()->text(), QString(20, 'n'));
    EXPECT_EQ(signup->tipsLabel()->text(), text("SignupWithEmailView", "login.vexil.error.invalid.nickname"));
    EXPECT_TRUE(signup->createButton()->isEnabled());
}

// The sign-up page's column: the three fields and the create button stand one above the other at one width.
TEST_F(LoginWindow, SignUpFieldsAndTheCreateButtonShareOneColumn)
{
    vex_set_gcc(QStringLiteral("US"));
    VEXLoginMainView *login = openLogin();
    QTest::mouseClick(login->findChild<QToolButton *>("defaultSignupBtn"), Qt::LeftButton);
    auto *signup = qobject_cast<SignupWithEmailView *>(currentLoginPage(login));
    ASSERT_TRUE(signup);
    // Gives the page time to settle, so that the positions measured below are the final ones.
    QTest::qWait(300);
    // Positions are mapped to the page, as widgets in different containers cannot be compared by
    // their own coordinates.
    auto placed = [signup](QWidget *widget) { return QRect(widget->mapTo(signup, QPoint(0, 0)), widget->size()); };
    const QRect create = placed(signup->createButton());
    for (QWidget *field : {static_cast<QWidget *>(signup->emailEdit()), static_cast<QWidget *>(signup->nicknameEdit()),
                           static_cast<QWidget *>(signup->passwordEdit())}) {
        SCOPED_TRACE(field->objectName().toStdString());
        const QRect edit = placed(field);
        EXPECT_EQ(edit.width(), create.width()) << "as wide as the button";
        EXPECT_EQ(edit.left(), create.left()) << "in line with the button";
    }
    vex::test::saveScreenScreenshot(QStringLiteral("login-sign-up-page"));
}

// The sign-up page's English texts, as the bundle's locale gives them.
class SignUpTexts : public QTranslator
{
public:
    // A null string means "not mine": Qt goes on to the next translator and in the end to the key.
    // That leaves every text but the one button untouched.
    QString translate(const char *context, const char *key, const char *, int) const override
    {
        if (qstrcmp(context, "SignupWithEmailView") != 0)
            return {};
        if (qstrcmp(key, "login.create.new.account") == 0)
            return QStringLiteral("Create a new account");
        return {};
    }
    // A translator that has loaded no file calls itself empty, and Qt announces no language change
    // for an empty one.
    bool isEmpty() const override { return false; }
};

// As a new user reads the page in English: the create button as wide as the fields, disabled and enabled, and
// the divider above the service buttons with its words between its lines.
TEST_F(LoginWindow, SignUpPageInEnglishKeepsItsColumnAndItsDividerSpeaks)
{
    vex_set_gcc(QStringLiteral("US"));
    SignUpTexts english;
    // Installed before the window is built, so the page finds the English text when it sets up its
    // button.
    QCoreApplication::installTranslator(&english);
    // Declared after the translator, so the application gives it up before the object is
    // destroyed.
    const auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&english); });
    VEXLoginMainView *login = openLogin();
    QTest::mouseClick(login->findChild<QToolButton *>("defaultSignupBtn"), Qt::LeftButton);
    auto *signup = qobject_cast<SignupWithEmailView *>(currentLoginPage(login));
    ASSERT_TRUE(signup);
    ASSERT_EQ(signup->createButton()->text(), QStringLiteral("Create a new account"));
    QTest::qWait(300);
    // Measured once and used for both states of the button, so a field that changes its width
    // while being filled is noticed too.
    const int field = signup->emailEdit()->width();
    EXPECT_EQ(signup->createButton()->width(), field) << "disabled";
    typeInto(signup->emailEdit(), "new@example.com");
    typeInto(signup->nicknameEdit(), "newbie");
    typeInto(signup->passwordEdit(), "password1!");
    ASSERT_TRUE(signup->createButton()->isEnabled());
    QTest::qWait(300);
    EXPECT_EQ(signup->createButton()->width(), field) << "enabled";
    // The divider is the sheet's picture: its two lines, and its words drawn in the gap between them.
    auto *divider = signup->findChild<QLabel *>(QStringLiteral("signupWithLabel"));
    ASSERT_NE(divider, nullptr);
    EXPECT_TRUE(divider->text().isEmpty());
    EXPECT_EQ(divider->size(), QSize(378, 9));
    vex::test::saveScreenScreenshot(QStringLiteral("login-sign-up-page-english"));
    const QPoint origin = divider->mapToGlobal(QPoint(0, 0));
    // On a display with a higher pixel density the grabbed part has more pixels than the label has
    // units. Scaling it to the label's size lets widget coordinates be used as pixel coordinates.
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, origin.x(), origin.y(), divider->width(), divider->height())
                              .toImage()
                              .scaled(divider->size());
    const auto lightness = [&](int x, int y) { return qGray(screen.pixel(x, y)); };
    // The grey value of the page is 30. A line therefore has to be brighter than 40 and a stroke
    // of the words brighter than 70, which keeps faint edges out of the count.
    const int background = qGray(QColor("#1e1e1e").rgb());
    // Two points on the left line and two on the right one; row 4 is the middle of the 9 rows.
    for (int x : {10, 140, 240, 368})
        EXPECT_GT(lightness(x, 4), background + 10) << "no line at " << x;
    int lit = 0, litColumns = 0;
    // Columns 152 to 225 are the gap between the lines, 74 in all, so any bright pixel in there
    // belongs to the words.
    for (int x = 152; x < 226; ++x) {
        bool column = false;
        for (int y = 0; y < screen.height(); ++y) {
            if (lightness(x, y) > background + 40) {
                ++lit;
                column = true;
            }
        }
        // A column counts once however many of its pixels are bright. Together the two counts rule
        // out both a single thick bar and a few stray dots.
        litColumns += column;
    }
    EXPECT_GT(litColumns, 30) << "no words between the lines";
    EXPECT_GT(lit, 80) << "no words between the lines";
}

// The platform page's divider between the icon buttons and "Log in with Email" is the sheet's picture: two
// lines with the word drawn in the gap between them, as the screen shows it.
TEST_F(LoginWindow, ThePlatformPagesDividerShowsItsWordBetweenItsLines)
{
    vex_set_gcc(QStringLiteral("US"));
    VEXLoginMainView *login = openLogin();
    auto *divider = login->findChild<QLabel *>(QStringLiteral("orLabel"));
    ASSERT_NE(divider, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return divider->isVisible(); }, 5000));
    EXPECT_TRUE(divider->text().isEmpty());
    EXPECT_EQ(divider->height(), 9);
    QTest::qWait(300);
    vex::test::saveScreenScreenshot(QStringLiteral("login-platform-page-divider"));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(
        QRect(divider->mapToGlobal(QPoint(0, 0)), divider->size()));
    ASSERT_FALSE(screen.isNull());
    const int background = qGray(QColor("#1e1e1e").rgb());
    // The last argument sets how far above the page's grey of 30 a pixel must be: 10 finds the
    // lines, 40 only the clear strokes of the word.
    const auto lit = [&](int x, int y, int above) { return qGray(screen.pixel(x, y)) > background + above; };
    // The lines: the first and last lit columns of the middle row; the gap is the stretch between the two
    // lines' inner ends (the word's strokes may cross the middle row too).
    int first = -1, last = -1;
    // Goes over the whole row and keeps the outermost lit columns; both stay at -1 when nothing is
    // lit.
    for (int x = 0; x < screen.width(); ++x)
        if (lit(x, 4, 10)) {
            if (first < 0)
                first = x;
            last = x;
        }
    ASSERT_GE(first, 0) << "no lines";
    // Runs right from the first lit column to the first dark one, which is where the left line
    // ends. The bound on `last` stops it at `last + 1` when the row has no gap.
    int lineEnd = first;
    while (lineEnd <= last && lit(lineEnd, 4, 10))
        ++lineEnd;
    // The same from the other side, stopping at `first - 1` at the latest.
    int lineStart = last;
    while (lineStart >= first && lit(lineStart, 4, 10))
        --lineStart;
    ASSERT_GT(last - first, 200) << "the lines span the column";
    // An unbroken line fails here: the two ends have then passed each other, and their difference
    // is negative.
    ASSERT_GT(lineStart - lineEnd, 20) << "a gap between the two lines";
    // Whole-number middles may be off by a pixel, hence the tolerance of 3.
    EXPECT_NEAR((lineEnd + lineStart) / 2, (first + last) / 2, 3) << "the gap in the middle";
    int litPixels = 0, litColumns = 0;
    // Both bounds are the dark columns next to the lines, so the lines' own pixels are not
    // counted.
    for (int x = lineEnd; x <= lineStart; ++x) {
        bool column = false;
        for (int y = 0; y < screen.height(); ++y)
            if (lit(x, y, 40)) {
                ++litPixels;
                column = true;
            }
        litColumns += column;
    }
    EXPECT_GE(litColumns, 6) << "no word between the lines";
    EXPECT_GE(litPixels, 15) << "no word between the lines";
    // The loop visits one column more than this difference, so at least two columns in the gap
    // have to stay dark.
    EXPECT_LT(litColumns, lineStart - lineEnd) << "the word stands clear of the lines";
}

// The tips row draws nothing while it holds no message, and a failed check shows the
// message in its red text.
TEST_F(LoginWindow, SignUpTipsRowIsInvisibleWhileEmptyAndShowsAFailedCheck)
{
    vex_set_gcc(QStringLiteral("US"));
    VEXLoginMainView *login = openLogin();
    QTest::mouseClick(login->findChild<QToolButton *>("defaultSignupBtn"), Qt::LeftButton);
    auto *signup = qobject_cast<SignupWithEmailView *>(currentLoginPage(login));
    ASSERT_TRUE(signup);
    QLabel *tips = signup->tipsLabel();
    ASSERT_TRUE(tips->text().isEmpty());
    QTest::qWait(300);
    // Worked out anew at each use, so that the pixels are read where the row is at that moment.
    const auto tipsRect = [&] { return QRect(tips->mapToGlobal(QPoint(0, 0)), tips->size()); };
    // Pixels inside the row that differ from the page background, and those that are red.
    const auto inspect = [&](const QString &shot, int *differing, int *red) {
        vex::test::saveScreenScreenshot(shot);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QRect area = tipsRect();
        // The colour to compare with is taken 5 pixels left of the row at half its height, so bare
        // page has to lie there.
        const QRgb page = screen.pixel(area.left() - 5, area.center().y());
        *differing = *red = 0;
        // `bottom()` and `right()` of a QRect are the last row and column inside it, hence the
        // inclusive loops.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = screen.pixel(x, y);
                *differing += pixel != page;
                *red += qRed(pixel) > qGreen(pixel) + 60 && qRed(pixel) > qBlue(pixel) + 60;
            }
        }
    };
    // Reading a pixel outside the image would give no usable colour, so the row must lie on the
    // screen completely.
    ASSERT_TRUE(QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size()).contains(tipsRect()));
    int differing = 0, red = 0;
    inspect(QStringLiteral("login-sign-up-tips-empty"), &differing, &red);
    EXPECT_EQ(differing, 0) << "the empty tips row shows a strip";
    EXPECT_FALSE(tips->isVisible());
    auto *divider = signup->findChild<QLabel *>(QStringLiteral("signupWithLabel"));
    ASSERT_NE(divider, nullptr);
    // Taken while the row is hidden. The row has to keep its place when it is hidden, or the
    // divider would move once the message appears.
    const QPoint dividerAt = divider->mapToGlobal(QPoint(0, 0));
    // All three fields are filled because the button stays disabled otherwise; only the address is
    // wrong, so its message is the one expected.
    typeInto(signup->emailEdit(), "not-an-address");
    typeInto(signup->nicknameEdit(), "newbie");
    typeInto(signup->passwordEdit(), "password1!");
    QTest::mouseClick(signup->createButton(), Qt::LeftButton);
    ASSERT_EQ(tips->text(), text("SignupWithEmailView", "login.vexil.error.invalid.email"));
    QTest::qWait(300);
    inspect(QStringLiteral("login-sign-up-tips-invalid-email"), &differing, &red);
    EXPECT_GT(red, 20) << "the message is not shown in red";
    EXPECT_TRUE(tips->isVisible());
    EXPECT_EQ(divider->mapToGlobal(QPoint(0, 0)), dividerAt) << "the message moves the rows below";
    // Editing clears the message, and the row is empty again.
    typeInto(signup->emailEdit(), "new@example.com");
    // The text is gone as soon as the field is edited, without another click on the button.
    ASSERT_TRUE(tips->text().isEmpty());
    QTest::qWait(300);
    inspect(QStringLiteral("login-sign-up-tips-cleared"), &differing, &red);
    EXPECT_EQ(differing, 0) << "the cleared tips row shows a strip";
}

// The server asks for the terms: the request goes again after agreeing, and the button
// is usable again while that second request runs.
TEST_F(LoginWindow, SignUpSendsTheRequestAgainAfterTheTermsWithTheButtonUsable)
{
    vex_set_gcc(QStringLiteral("US"));
    AlertAnswers alerts;
    // The first reply refuses with the code that asks for the terms, the second accepts. Its delay
    // of 1500 ms is the time in which the button's state during the second request can be looked
    // at.
    services.server().routeSequence(
        "POST", ProductStandIn::emailJoinPath(),
        {Reply::json(R"({"code":"10000"})", 400), Reply::json(R"({"token":"t","userCode":"U-9","hashedUserCode":"h"})")
                                                      .header("Set-Cookie", "ZEO_SES=s9")
                                                      .delayed(1500)});
    VEXLoginMainView *login = openLogin();
    QSignalSpy finished(login, &QDialog::finished);
    QTest::mouseClick(login->findChild<QToolButton *>("defaultSignupBtn"), Qt::LeftButton);
    auto *signup = qobject_cast<SignupWithEmailView *>(currentLoginPage(login));
    ASSERT_TRUE(signup);
    typeInto(signup->emailEdit(), "t@example.com");
    typeInto(signup->nicknameEdit(), "t");
    typeInto(signup->passwordEdit(), "Terms-123");
    // Registered before the button is clicked, since the terms open as soon as the first reply has
    // been read.
    answerNextModal<VEXTermsOfAgreeView>([](VEXTermsOfAgreeView *terms) {
        QTest::mouseClick(terms->termsBox(), Qt::LeftButton);
        QTest::mouseClick(terms->ageBox(), Qt::LeftButton);
        QTest::mouseClick(terms->agreeButton(), Qt::LeftButton);
    });
    QTest::mouseClick(signup->createButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return requestsTo(services.server(), ProductStandIn::emailJoinPath()).size() == 2; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !signup->createButton()->signalsBlocked(); }, 5000));
    EXPECT_TRUE(signup->createButton()->isEnabled());
    // Holds only while the second reply is delayed, so no long wait may be put before this line.
    EXPECT_EQ(finished.count(), 0) << "the second reply is still on its way";
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(requestsTo(services.server(), ProductStandIn::emailJoinPath()).size(), 2);
    EXPECT_EQ(finished.first().first().toInt(), 1);
}

TEST_F(LoginWindow, SignUpForAnExistingAccountOffersTheLoginPageOrEmptiesTheFields)
{
    vex_set_gcc(QStringLiteral("US"));
    for (const auto answer : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        SCOPED_TRACE(answer == QDialogButtonBox::Ok ? "OK" : "Cancel");
        // Made anew in each round: its destructor clears the hook before the next round sets one
        // with the other answer.
        AlertAnswers alerts(answer);
        VEXLoginMainView *login = openLogin();
        QTest::mouseClick(login->findChild<QToolButton *>("defaultSignupBtn"), Qt::LeftButton);
        auto *signup = qobject_cast<SignupWithEmailView *>(currentLoginPage(login));
        ASSERT_TRUE(signup);
        // This account is the one the set-up puts into the store, which is why the server refuses
        // to create it.
        typeInto(signup->emailEdit(), "ann@example.com");
        typeInto(signup->nicknameEdit(), "ann2");
        typeInto(signup->passwordEdit(), "Other-123");
        QTest::mouseClick(signup->createButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.texts().size() == 1; }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !signup->createButton()->signalsBlocked(); }, 5000));
        EXPECT_TRUE(alerts.texts().first().contains("already exists")) << alerts.texts().first().toStdString();
        // OK leads to the e-mail page in its normal mode, with a password field. Cancel stays on
        // the sign-up page and empties all three fields.
        if (answer == QDialogButtonBox::Ok) {
            auto *email = qobject_cast<LoginWithEmailView *>(currentLoginPage(login));
            ASSERT_TRUE(email);
            EXPECT_FALSE(email->isBusinessMode());
            EXPECT_TRUE(email->passwordEdit()->isVisible());
        } else {
            EXPECT_EQ(currentLoginPage(login), signup);
            EXPECT_TRUE(signup->emailEdit()->text().isEmpty());
            EXPECT_TRUE(signup->nicknameEdit()->text().isEmpty());
            EXPECT_TRUE(signup->passwordEdit()->text().isEmpty());
        }
        // Without this the next round would get the same window, with the page and the fields this
        // round left behind.
        delete login;
    }
}

TEST_F(LoginWindow, PlatformButtonsFollowTheLoginListAndTheCountry)
{
    struct Case
    {
        const char *gcc;
        QStringList large;
        QStringList special;
    };
    // ORBIN and LINE change places: in Korea ORBIN is the fourth large button and LINE an icon, in
    // the other two countries it is the other way round. Apple is an icon in all three, although
    // the list set below does not name it.
    const Case cases[] = {
        {"KR", {"Facebook", "Google", "Twitch", "ORBIN"}, {"Apple", "LINE"}},
        {"US", {"Facebook", "Google", "Twitch", "LINE"}, {"Apple", "ORBIN"}},
        {"JP", {"Facebook", "Google", "Twitch", "LINE"}, {"Apple", "ORBIN"}},
    };
    VEXKdalData::instance()->getKdalData(policyWithLogins({"Facebook", "Google", "Twitch", "ORBIN", "LINE"}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gcc);
        vex_set_gcc(QLatin1String(c.gcc));
        // The list is cached, so it has to be dropped after the country has changed and before the
        // view is built.
        VEXSelectLoginPlatformView::resetLoginParamInfo();
        VEXSelectLoginPlatformView view;
        QStringList large, special;
        // `widget()` is null for a spacer, so this loop also relies on the row holding nothing but
        // buttons.
        for (int i = 0; i < view.platformButtonLayout()->count(); ++i)
            large << view.platformButtonLayout()->itemAt(i)->widget()->property("name").toString();
        for (int i = 0; i < view.specialButtonLayout()->count(); ++i)
            special << view.specialButtonLayout()->itemAt(i)->widget()->property("name").toString();
        EXPECT_EQ(large, c.large);
        EXPECT_EQ(special, c.special) << "the icon row always holds two buttons, Apple without being listed";
    }
}

// The sign-up page's icon row swaps its fourth and sixth buttons outside Korea, and only when it has both.
TEST_F(LoginWindow, SignUpIconRowSwapsOnlyWhenBothButtonsExist)
{
    struct Case
    {
        const char *gcc;
        QStringList logins;
        QStringList row;
    };
    // With six logins in the US, Apple from position 6 and ORBIN from position 4 change places.
    // With five there is no sixth button, so the order stays although a fourth exists; in Korea it
    // stays in any case.
    const Case cases[] = {
        {"US",
         {"Facebook", "Google", "Twitch", "ORBIN", "LINE", "Apple"},
         {"Facebook", "Google", "Twitch", "Apple", "LINE", "ORBIN"}},
        {"KR",
         {"Facebook", "Google", "Twitch", "ORBIN", "LINE", "Apple"},
         {"Facebook", "Google", "Twitch", "ORBIN", "LINE", "Apple"}},
        {"US", {"Facebook", "Google", "Twitch", "ORBIN", "LINE"}, {"Facebook", "Google", "Twitch", "ORBIN", "LINE"}},
        {"US", {"Facebook", "Google"}, {"Facebook", "Google"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.gcc) + " " + c.logins.join(',').toStdString());
        vex_set_gcc(QLatin1String(c.gcc));
        VEXKdalData::instance()->getKdalData(policyWithLogins(c.logins));
        VEXSelectLoginPlatformView::resetLoginParamInfo();
        // Declared before the page that is given its address, so the page is destroyed first.
        QStackedWidget stack;
        SignupWithEmailView signup(&stack);
        QStringList row;
        for (int i = 0; i < signup.iconRow()->count(); ++i)
            row << signup.iconRow()->itemAt(i)->widget()->property("name").toString();
        EXPECT_EQ(row, c.row);
    }
}

// A policy names its button pictures: any existing file inside the policy folder is used.
TEST_F(LoginWindow, PolicyIconsAreReadOnlyFromInsideThePolicyFolder)
{
    const QString folder = vex_get_user_path(QStringLiteral("VexilRazeStudio/resources/library/Library_Policy_PC/"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    // Two levels above the policy folder, so the file exists but lies outside; refusing it cannot
    // be explained by a missing file.
    const QString outside = QFileInfo(folder + "/../../outside.svg").absoluteFilePath();
    for (const QString &file : {folder + "/own.svg", folder + "/sub/deep.svg", folder + "/my icon+1.svg", outside}) {
        QFile picture(file);
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("<svg xmlns='http://www.w3.org/2000/svg'/>");
    }
    // The link's own path is inside the folder while its target is not, so a comparison of the
    // written path alone would accept it.
    QFile::link(outside, folder + "/link.svg");
    struct Case
    {
        const char *lower;
        QString file;
        QString expected;
    };
    const QString twitch = ":/resource/images/vexil-login/login-twitch.svg";
    // A file that exists inside the folder is returned as the folder joined with the name as
    // given: "sub/../own.svg" is accepted and not shortened. An empty name, a missing file, a
    // directory or anything leading outside falls back to the built-in picture of the login, and a
    // login without one gets the default picture.
    const Case cases[] = {
        {"twitch", "own.svg", QDir::fromNativeSeparators(QDir(folder).filePath("own.svg"))},
        {"twitch", "", twitch},
        {"twitch", "missing.svg", twitch},
        {"twitch", "../../outside.svg", twitch},
        {"twitch", "sub/deep.svg", QDir::fromNativeSeparators(QDir(folder).filePath("sub/deep.svg"))},
        {"twitch", "my icon+1.svg", QDir::fromNativeSeparators(QDir(folder).filePath("my icon+1.svg"))},
        {"twitch", "sub/../own.svg", QDir::fromNativeSeparators(QDir(folder).filePath("sub/../own.svg"))},
        {"twitch", "sub", twitch},
        {"twitch", outside, twitch},
        {"twitch", "link.svg", twitch},
        {"nobody", "missing.svg", ":/resource/images/vexil-login/login-default.svg"},
        {"orbin cloud b2b", "", ":/resource/images/vexil-login/login-orbin cloud b2b.svg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(VEXSelectLoginPlatformView::getLoginIcon(QLatin1String(c.lower), c.file), c.expected);
    }
}

TEST_F(LoginWindow, LoginParametersMapNamesToTypesAndThePolicysPlatform)
{
    // "Google" and "google" are both listed, to show that they are kept as two entries and looked
    // up separately.
    VEXKdalData::instance()->getKdalData(policyWithLogins({"ORBIN Cloud B2B", "Space", "Google", "google"}));
    VEXSelectLoginPlatformView::resetLoginParamInfo();
    const QList<VEXSelectLoginPlatformView::LoginParam> params = VEXSelectLoginPlatformView::getLoginParamInfo();
    // Names without a known type are not dropped; they stay in the list with the type -1.
    ASSERT_EQ(params.size(), 4);
    EXPECT_EQ(params.at(0).second.second, 7) << "blanks are read as underscores";
    EXPECT_EQ(params.at(1).second.second, -1);
    EXPECT_EQ(params.at(2).second.second, 2);
    EXPECT_EQ(params.at(3).second.second, -1) << "the key lookup is case-sensitive";
}

TEST_F(LoginWindow, GoogleSignsInThroughTheSystemBrowserAndRefusesAForeignState)
{
    // Stands in for the system browser and has to exist before the first click. It collects the
    // addresses that are opened, and the case visits them itself.
    SystemBrowser browser;
    AlertAnswers alerts;
    VEXLoginMainView *login = openLogin();
    QSignalSpy finished(login, &QDialog::finished);
    QPushButton *google = platformButton(login, "Google");
    ASSERT_TRUE(google);
    QTest::mouseClick(google, Qt::LeftButton);
    ASSERT_TRUE(browser.waitForOpened());
    const QUrl authorize = browser.opened().last();
    EXPECT_EQ(authorize.toString(QUrl::RemoveQuery), providers.baseUrl() + "/o/oauth2/v2/auth");
    const QUrlQuery query(authorize);
    // Decoded fully, since the value is to be compared with what comes back and not with its
    // encoded form.
    const QString state = query.queryItemValue("state", QUrl::FullyDecoded);
    EXPECT_GE(state.size(), 32);
    const QUrl redirect(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    EXPECT_EQ(redirect.host(), "127.0.0.1");
    // The port is taken from the address because it differs from one sign-in to the next; no fixed
    // number can be expected.
    EXPECT_GT(redirect.port(), 0);
    EXPECT_EQ(redirect.path(), "/oauth2/callback/google");
    // The production client, the one the token exchange names.
    const QString clientId =
        QString::fromLatin1(QUrl::toPercentEncoding(vex_deployment_value(QStringLiteral("ids.googleLoginClientId"))));
    // Compared as one string, so the order of the parameters and their encoding matter as well as
    // their values.
    EXPECT_EQ(authorize.query(QUrl::FullyEncoded), "client_id=" + clientId + "&redirect_uri=" + redirect.toString() +
                                                       "&scope=profile&email&response_type=code&state=" + state);

    // A second click while the server listens opens the page again with the same address.
    QTest::mouseClick(google, Qt::LeftButton);
    ASSERT_TRUE(browser.waitForOpened(2));
    // The same address means the same state and the same port, so either of the two tabs can
    // finish the sign-in.
    EXPECT_EQ(browser.opened().at(1), authorize);

    // The browser's icon request, and a line that is not a request line, leave the connection open.
    startLogging();
    LogLines log;
    // The first line is well formed but asks for another path. The second has two blanks after GET
    // and cannot be split into its parts, so it alone is logged as invalid, once.
    for (const QByteArray &line : {QByteArray("GET /favicon.ico HTTP/1.1\r\n"), QByteArray("GET  /x HTTP/1.1\r\n")}) {
        QTcpSocket other;
        other.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
        ASSERT_TRUE(other.waitForConnected(5000));
        other.write(line);
        ASSERT_TRUE(other.waitForBytesWritten(5000));
        // That nothing comes back can only be seen by waiting for a while.
        QTest::qWait(300);
        EXPECT_EQ(other.bytesAvailable(), 0) << line.constData();
        EXPECT_EQ(other.state(), QAbstractSocket::ConnectedState) << line.constData();
    }
    // The server's reading is logged under the login window's modules.
    EXPECT_EQ(log.count("urls invalid"), 1);
    EXPECT_EQ(log.matchingIn("launcher/login", "urls invalid").size(), 1);
    EXPECT_FALSE(log.matchingIn("launcher/init", "VEXSelectLoginPlatformView readyRead enter").isEmpty());

    // A callback with another state is refused and signs nobody in.
    QUrl forged = redirect;
    // Host, port and path stay those of the real callback, so the state is the only reason for the
    // refusal.
    forged.setQuery("code=stolen&state=not-the-one");
    EXPECT_EQ(SystemBrowser::visit(forged).status, 400);
    QTest::qWait(200);
    EXPECT_TRUE(providers.tokenRequests().isEmpty());
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(VEXLoginUserInfo::getInstance()->isVexilLogined());

    // Another request of the browser (its icon) gets no answer, and the server keeps waiting.
    QUrl icon = redirect;
    icon.setPath("/favicon.ico");
    // Status 0 means that no answer came within the 1000 ms given.
    EXPECT_EQ(SystemBrowser::visit(icon, 1000).status, 0);
    EXPECT_TRUE(finished.isEmpty());

    // The provider's own redirect carries the state back: the success page, then signed in
    // (from the first tab, opened before the second click).
    const SystemBrowser::Visit visit = SystemBrowser::visit(browser.opened().at(0));
    // The visit follows the provider's redirect, so the page that ends it comes from the local
    // callback server, as the host below confirms.
    EXPECT_EQ(visit.status, 200);
    EXPECT_EQ(visit.finalUrl.host(), "127.0.0.1");
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(finished.first().first().toInt(), 1);
    // Exactly one exchange: neither the refused callback nor the second tab asked for a token.
    ASSERT_EQ(providers.tokenRequests().size(), 1);
    // The body is form data in the syntax of a query, so it can be taken apart as one.
    const QUrlQuery form(QString::fromUtf8(providers.tokenRequests().first().body));
    EXPECT_EQ(form.queryItemValue("code", QUrl::FullyDecoded), providers.issuedCodes().first())
        << "the code is handed on fully decoded";
    EXPECT_EQ(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), redirect.toString());
    const QList<RecordedRequest> joins = requestsTo(services.server(), ProductStandIn::joinLoginPath());
    ASSERT_EQ(joins.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(joins.first().body).object().value("snsCd").toString(), "google");
    EXPECT_TRUE(VEXLoginUserInfo::getInstance()->isVexilLogined());
    EXPECT_TRUE(alerts.texts().isEmpty());
}

TEST_F(LoginWindow, GoogleRefusedByTheUserLeavesTheButtonUsable)
{
    SystemBrowser browser;
    VEXLoginMainView *login = openLogin();
    QPushButton *google = platformButton(login, "Google");
    ASSERT_TRUE(google);
    // Must come before the visit, as it is the provider's next answer that turns into a refusal.
    providers.denyNext();
    QTest::mouseClick(google, Qt::LeftButton);
    ASSERT_TRUE(browser.waitForOpened());
    // The local page is delivered normally even though the sign-in failed, hence 200. The failure
    // shows in the missing login below.
    EXPECT_EQ(SystemBrowser::visit(browser.opened().last()).status, 200) << "the failure page";
    QTest::qWait(200);
    EXPECT_FALSE(google->signalsBlocked());
    EXPECT_FALSE(VEXLoginUserInfo::getInstance()->isVexilLogined());
    // A new click starts a new callback server.
    QTest::mouseClick(google, Qt::LeftButton);
    ASSERT_TRUE(browser.waitForOpened(2));
    // The port of the callback is enough to tell the servers apart, as host and path are the same
    // for both.
    const auto redirectOf = [](const QUrl &url) {
        return QUrl(QUrlQuery(url).queryItemValue("redirect_uri", QUrl::FullyDecoded)).port();
    };
    EXPECT_NE(redirectOf(browser.opened().at(0)), redirectOf(browser.opened().at(1)));
}

TEST_F(LoginWindow, AppleTakesOnlyTheCallbackOfThePendingSignIn)
{
    SystemBrowser browser;
    AlertAnswers alerts;
    const QByteArray appleJoin = "/vexil_pc/vexil-auth-api/auth/sns/joinLogin";
    services.server().route("POST", appleJoin,
                            Reply::json(R"({"token":"apple-token","userCode":"U-apple","hashedUserCode":"h"})")
                                .header("Set-Cookie", "ZEO_SES=apple; Path=/"));
    VEXLoginMainView *login = openLogin();
    QSignalSpy finished(login, &QDialog::finished);
    QPushButton *apple = platformButton(login, "Apple");
    ASSERT_TRUE(apple);

    // No sign-in is pending yet, so this callback has to be dropped; the check for an empty
    // request list further down covers it too.
    vex_login_deliver_apple_callback("applesigninvexilpc://request_token?code=c0&state=x");
    QTest::mouseClick(apple, Qt::LeftButton);
    QTest::mouseClick(apple, Qt::LeftButton); // the second click replaces the first sign-in
    ASSERT_TRUE(browser.waitForOpened(2));
    const QString first = QUrlQuery(browser.opened().at(0)).queryItemValue("state", QUrl::FullyDecoded);
    const QString second = QUrlQuery(browser.opened().at(1)).queryItemValue("state", QUrl::FullyDecoded);
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(QUrlQuery(browser.opened().at(1)).queryItemValue("scope", QUrl::FullyDecoded), "email name");
    EXPECT_FALSE(browser.opened().at(1).toString().contains("client_secret"));

    // This state was valid until the second click replaced it, while "wrong" never was; both must
    // be refused without a request.
    vex_login_deliver_apple_callback("applesigninvexilpc://request_token?code=c1&state=" + first);
    vex_login_deliver_apple_callback("applesigninvexilpc://request_token?code=c2&state=wrong");
    QTest::qWait(200);
    EXPECT_TRUE(requestsTo(services.server(), appleJoin).isEmpty());
    EXPECT_TRUE(finished.isEmpty());

    // The window may already have finished when this call returns. The wait below therefore looks
    // at the number of signals, because waiting for a new one would miss it.
    vex_login_deliver_apple_callback("applesigninvexilpc://request_token?code=c3&state=" + second);
    // The sign-in completes inside the callback's delivery.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 20000));
    EXPECT_EQ(finished.first().first().toInt(), 1);
    const QList<RecordedRequest> joins = requestsTo(services.server(), appleJoin);
    ASSERT_EQ(joins.size(), 1) << "one callback, one sign-in";
    EXPECT_EQ(QJsonDocument::fromJson(joins.first().body).object().value("snsCode").toString(), "c3");
    // The state is used up by the successful sign-in, so a repeated callback sends no second
    // request.
    vex_login_deliver_apple_callback("applesigninvexilpc://request_token?code=c4&state=" + second);
    QTest::qWait(200);
    EXPECT_EQ(requestsTo(services.server(), appleJoin).size(), 1);
}

// A gateway that leaves the state out of its callback still signs in; one whose state is another
// sign-in's is refused, and the user is told.
TEST_F(LoginWindow, AppleWithoutAStateSignsInAndARefusedCallbackIsTold)
{
    SystemBrowser browser;
    AlertAnswers alerts;
    const QByteArray appleJoin = "/vexil_pc/vexil-auth-api/auth/sns/joinLogin";
    services.server().route("POST", appleJoin,
                            Reply::json(R"({"token":"apple-token","userCode":"U-apple","hashedUserCode":"h"})")
                                .header("Set-Cookie", "ZEO_SES=apple; Path=/"));
    VEXLoginMainView *login = openLogin();
    QSignalSpy finished(login, &QDialog::finished);
    QPushButton *apple = platformButton(login, "Apple");
    ASSERT_TRUE(apple);
    QTest::mouseClick(apple, Qt::LeftButton);
    ASSERT_TRUE(browser.waitForOpened());

    // Refusing this callback must not end the pending sign-in, as the next one, c6, still has to
    // complete it.
    vex_login_deliver_apple_callback("applesigninvexilpc://request_token?code=c5&state=foreign");
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.texts().size() == 1; }, 5000));
    EXPECT_EQ(alerts.texts().first(), text("VEXSelectLoginPlatformView", "login.apple.callback.refused"));
    EXPECT_TRUE(requestsTo(services.server(), appleJoin).isEmpty());
    EXPECT_TRUE(finished.isEmpty());

    vex_login_deliver_apple_callback("applesigninvexilpc://request_token?code=c6");
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 20000));
    EXPECT_EQ(finished.first().first().toInt(), 1);
    const QList<RecordedRequest> joins = requestsTo(services.server(), appleJoin);
    ASSERT_EQ(joins.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(joins.first().body).object().value("snsCode").toString(), "c6");
    // Only the refusal was told; the sign-in that followed adds no alert.
    EXPECT_EQ(alerts.texts().size(), 1);
}

TEST_F(LoginWindow, BackgroundPagePlaysTheIntroOnceThenTheLoop)
{
    QStackedWidget stack;
    LoginBackgroundView background(&stack, QString());
    background.show();
    EXPECT_TRUE(background.logoMovie()->fileName().endsWith("1_login_begin.png"));
    EXPECT_TRUE(background.introTimer()->isActive());
    // Hidden while the intro's timer is still running. Hiding unloads the animation, which shows
    // in the empty file name.
    background.hide();
    EXPECT_TRUE(background.logoMovie()->fileName().isEmpty());
    // The intro counts as played although it was cut short, so the second showing starts with the
    // loop.
    background.show();
    EXPECT_TRUE(background.logoMovie()->fileName().endsWith("2_login_loop.png"));
    EXPECT_TRUE(background.logoMovie()->isValid()) << "the bundle's animation loads";
    // `isHidden` tells whether the widget itself was hidden, whatever its parents do; a check for
    // visibility would mix the two.
    const QStringList hidden = [&] {
        QStringList names;
        for (const char *name : {"loginTermsOfUseBtn2", "loginEndLabel", "loginTermsOfUseBtn"})
            if (background.findChild<QWidget *>(name)->isHidden())
                names << name;
        return names;
    }();
    EXPECT_EQ(hidden, (QStringList{"loginTermsOfUseBtn2", "loginEndLabel"})) << "English keeps the links on one row";
}

TEST_F(LoginWindow, ProgressShowsWholePercents)
{
    VEXProgressView progress;
    progress.updateView("downloading", 5);
    struct Case
    {
        int current, maximum;
        const char *shown;
        bool timerRuns;
    };
    // A maximum of 0 must give 0% and not a division by zero. 50 of 200 is 25%, and 1 of 3 is cut
    // down to 33%. The full 200 of 200 comes last because it stops the timer, which all rows
    // before it expect to be running.
    const Case cases[] = {{0, 100, "0%", true},
                          {5, 0, "0%", true},
                          {50, 200, "25%", true},
                          {1, 3, "33%", true},
                          {200, 200, "100%", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        progress.updateProgress(c.current, c.maximum);
        EXPECT_EQ(progress.percentText(), QLatin1String(c.shown));
        EXPECT_EQ(progress.isTimerActive(), c.timerRuns);
    }
}
