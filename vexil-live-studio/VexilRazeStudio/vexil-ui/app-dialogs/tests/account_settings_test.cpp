// Settings > General's account block on the real settings dialog and main window: the
// change-password dialog against the product stand-in (the local rule, one signed PUT,
// the error alert that keeps the texts, no password in any log line) and the round
// avatar with its platform badge.
#include "settings-window-fixture.h"

#include <ISettingsHost.h>
#include <LoginPasswordLineEdit.h>
#include <VEXChangePasswordView.h>
#include <VEXComplexHeaderIcon.h>
#include <VEXLoginDataHandler.h>
#include <VEXLoginUserInfo.h>
#include <VEXSettingGeneralView.h>

#include <liblog.h>
#include <vex-deployment.h>
#include <vex-frontend-paths.h>
#include <vex-http-client.h>
#include <vex-net-url-values.h>
#include <vex-product-stand-in.h>

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QMutex>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>

#include <algorithm>
#include <vex-test-log-lines.h>

using namespace vex::test;

namespace {

const char kGatewayKey[] = "account-block-gateway-signing-key-0123456789abcdefghijklmnopqrstuv";
const char kCurrent[] = "Old-pass-77!";
// This one passes the dialog's local rule, unlike the letters-only "abcdefgh" typed first. Both
// passwords are unusual enough that finding one in a log line means it was really logged.
const char kNew[] = "abc12345!";

QStringList lines()
{
    return vex::test::LogLines::matching(QString());
}

// The smallest host that lets the real settings dialog show the account block. Changes are
// allowed, and the output parts answer with empty values.
class AccountHost : public ISettingsHost
{
public:
    bool settingsCanChange() override { return true; }
    QString outputActivityText() override { return {}; }
    // The callback is dropped, so the dialog never hears of an output change in these tests.
    QMetaObject::Connection connectOutputStateChanged(QObject *, std::function<void()>) override { return {}; }
    QWidget *createAccountView(QWidget *parent) override { return new VEXSettingGeneralView(parent); }
    void setAccountViewWidth(QWidget *view, int width) override
    {
        // A widget of another type is ignored, because the cast then gives null.
        if (auto *account = qobject_cast<VEXSettingGeneralView *>(view))
            account->setNickNameWidth(width);
    }
};

class AccountSettings : public SettingsWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        SettingsWindowFixture::SetUpTestSuite();
        vex_set_config_path(GetAppConfigPath);
        vex::test::LogLines::install();
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "account-settings");
        vex::http::Initializer::startup();
    }
    static void TearDownTestSuite()
    {
        // The shutdown mirrors the start: HTTP ends while the log still runs, and the base fixture
        // goes last.
        vex::http::Initializer::cleanup();
        vex_log_cleanup();
        vex_reset_log_handler();
        SettingsWindowFixture::TearDownTestSuite();
    }

    void SetUp() override
    {
        SettingsWindowFixture::SetUp();
        QDir().mkpath(vex_get_user_path(QStringLiteral("VexilRazeStudio/user")));
        ASSERT_TRUE(services.start());
        QFile in(services.deploymentFile());
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QJsonObject deployment = QJsonDocument::fromJson(in.readAll()).object();
        in.close();
        QJsonObject keys = deployment.value("keys").toObject();
        keys.insert("gatewayHmacKey", QLatin1String(kGatewayKey));
        deployment.insert("keys", keys);
        QFile out(services.deploymentFile());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(deployment).toJson());
        // Closing flushes the text; without it the reload below could read an incomplete file.
        out.close();
        services.server().requireSignature(QLatin1String(kGatewayKey), 401, "/vexil_pc/vexil-auth-api/auth/email");
        // The variable has to be set before the two reloads, which make the running process take
        // up this test's deployment.
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
    }

    void TearDown() override
    {
        // The account is dropped so that the next test does not start signed in. Once the variable
        // is unset, the reloads bring back the values used without this test's file.
        VEXLoginUserInfo::getInstance()->clearVexilLoginInfo();
        SettingsWindowFixture::TearDown();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        vex_net_values_reload();
    }

    // Stores the account and then loads it back, so the login state comes from what was saved.
    // Call it before openDialog(), because the account block reads the account as the dialog
    // opens. A failed ASSERT here leaves only this helper, not the test that called it.
    static void signIn(const QJsonObject &account)
    {
        ASSERT_TRUE(VEXLoginUserInfo::getInstance()->saveAccount(account));
        ASSERT_TRUE(VEXLoginUserInfo::getInstance()->getUserLoginInfo());
    }

    // Filters by path alone, so a request with a wrong method or signature is counted too and
    // cannot slip past the size checks.
    QList<RecordedRequest> changes()
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : services.server().requests())
            if (request.path == ProductStandIn::changePasswordPath())
                found.append(request);
        return found;
    }

    // Replaces the text by key presses instead of setText(), so the edit reacts as it does to a
    // user. Selecting everything first lets one Backspace empty it, whatever was typed before.
    static void type(LoginPasswordLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    static void shot(QWidget *widget, const char *name)
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        // Gives pending layout and paint events time to run before the widget is grabbed.
        QTest::qWait(50);
        widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/account-%1.png").arg(QLatin1String(name)));
    }

    // GoogleTest makes a new fixture object for each test, so recorded requests and prepared
    // replies do not carry over.
    ProductStandIn services;
    AccountHost host;
};

} // namespace

TEST_F(AccountSettings, ChangePasswordChecksLocallySendsOnePutAndClosesTheSettings)
{
    signIn({{"token", "session-token"},
            {"userCode", "U-42"},
            {"email", "ann@example.com"},
            {"nickname", "Ann"},
            {"authType", "email"}});
    openWindow();
    openDialog(&host);
    // The spy has to exist before the click, because the settings dialog may finish while that
    // click is still being handled.
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    auto *changeButton = child<QPushButton>("pushButton_change_pwd");
    ASSERT_TRUE(changeButton && changeButton->isVisible());
    screenshot("account_block_email");

    bool ran = false;
    // This only arms the answer. The body runs inside the modal loop that the click on the change
    // button starts further down, and `ran` proves that it did run.
    answerNextModal<VEXChangePasswordView>([&](VEXChangePasswordView *view) {
        ran = true;
        EXPECT_EQ(view->windowTitle(), QCoreApplication::translate("VEXChangePasswordView", "login.change.password"));
        EXPECT_FALSE(view->okButton()->isEnabled());
        EXPECT_FALSE(view->okButton()->property("status").toBool());
        // The disabled OK is dark grey, the enabled one the yellow of the login pages.
        const auto okColor = [&] {
            QPushButton *ok = view->okButton();
            // A point 6 px from the left edge at half height lies beside the centred text, so it
            // reads the background colour.
            return ok->grab().toImage().pixelColor(6, ok->height() / 2);
        };
        EXPECT_EQ(okColor(), QColor(0x36, 0x36, 0x36));
        type(view->currentPasswordEdit(), kCurrent);
        EXPECT_FALSE(view->okButton()->isEnabled()) << "one field is still empty";
        // Eight letters break the password rule, yet OK becomes enabled: the button depends only
        // on both fields being filled, and the rule is checked on the click.
        type(view->newPasswordEdit(), "abcdefgh");
        EXPECT_TRUE(view->okButton()->isEnabled());
        EXPECT_TRUE(view->okButton()->property("status").toBool());
        EXPECT_EQ(okColor(), QColor(0xef, 0xfc, 0x35));
        QTest::qWait(100);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral(VEX_SCREENSHOT_DIR "/account-change-password-ready-screen.png")));
        EXPECT_EQ(
            view->findChild<QLabel *>(QStringLiteral("changePasswordLabel"))->palette().color(QPalette::WindowText),
            QColor(0xf1, 0xfd, 0x56));

        // Against the rule: the tip, and nothing is sent.
        QTest::mouseClick(view->okButton(), Qt::LeftButton);
        EXPECT_EQ(view->tipsLabel()->text(),
                  QCoreApplication::translate("VEXChangePasswordView", "login.vexil.error.invalid.password"));
        // A request sent by mistake would need a moment to arrive, so the check for none waits
        // first.
        QTest::qWait(200);
        EXPECT_TRUE(changes().isEmpty());
        shot(view, "change-password-invalid");

        // A server error and a 200 that is not JSON: the alert, the texts stay, OK works again.
        type(view->newPasswordEdit(), kNew);
        const Reply refusals[] = {Reply::json(R"({"code":"1210"})", 400), Reply::text("<html>changed</html>")};
        int expected = 0;
        for (const Reply &reply : refusals) {
            services.setChangePasswordReply(reply);
            // The answer is armed again for each round, since each refusal brings up its own
            // alert. `alerts` keeps growing, so the first round waits for a size of 1 and the
            // second for 2.
            answerAlerts({QDialogButtonBox::Ok});
            QTest::mouseClick(view->okButton(), Qt::LeftButton);
            ++expected;
            EXPECT_TRUE(QTest::qWaitFor([&] { return alerts.size() == expected; }, 20000));
            // The button's signals are blocked while a request is under way. Without this wait the
            // next click could be swallowed and no further request would be sent.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !view->okButton()->signalsBlocked(); }, 5000));
            EXPECT_TRUE(view->isVisible());
            EXPECT_EQ(view->currentPasswordEdit()->text(), kCurrent);
            EXPECT_EQ(view->newPasswordEdit()->text(), kNew);
            EXPECT_EQ(view->tipsLabel()->text(),
                      QCoreApplication::translate("VEXChangePasswordView", "login.vexil.error.invalid.password"))
                << "sending a valid password leaves the tip as it was";
        }
        // Two refused replies mean two requests; the attempt that broke the local rule added none.
        EXPECT_EQ(changes().size(), 2);
        shot(view, "change-password-error");

        // Accepted: one PUT (a second quick click sends nothing more), the dialog ends with 1.
        services.server().clearRequests();
        services.offerChangePassword();
        QTest::mouseClick(view->okButton(), Qt::LeftButton);
        QTest::mouseClick(view->okButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 20000));
        EXPECT_EQ(view->result(), 1);
    });
    // The click returns only after the password dialog has closed, so everything in the armed body
    // has happened by the next line.
    QTest::mouseClick(changeButton, Qt::LeftButton);
    ASSERT_TRUE(ran);
    // The signal may already have been emitted during the click. wait() looks only for a new
    // emission and would then time out, so the count is checked first.
    ASSERT_TRUE(finished.count() == 1 || finished.wait(5000));
    EXPECT_EQ(finished.first().first().toInt(), int(RIRBasicSettings::LogOut)) << "the settings close with 3";

    const QList<RecordedRequest> sent = changes();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().method, "PUT");
    EXPECT_EQ(sent.first().signature, RecordedRequest::Signature::Valid);
    // The session cookie must carry the token that signIn() stored.
    EXPECT_TRUE(sent.first().header("Cookie").contains("ZEO_SES=session-token"));
    const QJsonObject body = QJsonDocument::fromJson(sent.first().body).object();
    EXPECT_EQ(body.value("oldPw").toString(), kCurrent);
    EXPECT_EQ(body.value("newPw").toString(), kNew);
    // The body's line comes from the log thread; once it is there, every earlier line is too.
    EXPECT_TRUE(vex::test::LogLines::waitFor(QStringLiteral("oldPw"))) << "the request's body is logged, masked";
    ASSERT_TRUE(vex::test::LogLines::settle());
    // The wait for "oldPw" has shown that the body did reach the log, so finding neither password
    // means masking and not a missing line.
    const QStringList logged = lines();
    for (const QString &line : logged) {
        EXPECT_FALSE(line.contains(QLatin1String(kCurrent))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String(kNew))) << line.toStdString();
    }
}

TEST_F(AccountSettings, CancelKeepsTheSettingsOpen)
{
    // The change button is shown for e-mail logins, hence this authType.
    signIn({{"token", "session-token"}, {"userCode", "U-42"}, {"authType", "email"}, {"email", "ann@example.com"}});
    openWindow();
    openDialog(&host);
    answerNextModal<VEXChangePasswordView>([](VEXChangePasswordView *view) {
        shot(view, "change-password");
        QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>("pushButton_change_pwd"), Qt::LeftButton);
    // Leaves time for a late close or request to show itself before both are ruled out.
    QTest::qWait(100);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(changes().isEmpty());
}

TEST_F(AccountSettings, APlatformAccountShowsItsRoundStoredAvatarWithTheBadge)
{
    // A stored avatar of a red field: the block shows it round at 110 x 110.
    QImage red(300, 300, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Stored before the dialog opens, since the block picks its avatar while it is being built.
    ASSERT_TRUE(
        VEXLoginDataHandler::instance()->saveThumbnail(QPixmap::fromImage(red), VEXLoginDataHandler::thumbnailPath()));
    // The profile picture's address is a local port where no server is started, so a red centre
    // has to come from the stored thumbnail.
    signIn({{"token", "session-token"},
            {"userCode", "U-7"},
            {"authType", "twitch"},
            {"login_name", "Twitch"},
            {"profileThumbnailUrl", "http://127.0.0.1:9/me.png"}});
    openWindow();
    openDialog(&host);
    auto *block = dialog->findChild<VEXSettingGeneralView *>();
    ASSERT_TRUE(block);
    // The block reads the sign-in platform from the account: its badge shows as the dialog opens.
    EXPECT_EQ(VEXSettingGeneralView::Account::current().loginPlatformName, QStringLiteral("Twitch"));
    VEXComplexHeaderIcon *icon = block->userIcon();
    const QImage shown = icon->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(110, 110));
    // The circle has a radius of 55 px around the middle of the picture. The corner is about 78 px
    // away from there and so lies outside it.
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "transparent corners";
    EXPECT_EQ(QColor(shown.pixel(55, 55)), QColor(Qt::red)) << "the stored thumbnail, not the path's file";
    // The diagonal crosses the circle's edge near d = 16 (55 - 55 / 1.414). A hard-edged mask
    // would give only alpha 0 and 255 along it, so one value in between is enough to show
    // smoothing.
    bool antialiased = false;
    for (int d = 0; d < 55; ++d)
        antialiased = antialiased || (qAlpha(shown.pixel(d, d)) > 0 && qAlpha(shown.pixel(d, d)) < 255);
    EXPECT_TRUE(antialiased) << "the edge is smooth";
    EXPECT_TRUE(icon->platformLabel()->isVisible());
    screenshot("account_block_platform");

    // A capital SVG extension is drawn as SVG; a badge stays visible once set.
    QTemporaryDir folder;
    QFile file(folder.filePath("avatar.SVG"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#0000ff"/></svg>)");
    file.close();
    VEXComplexHeaderIcon svg;
    // `svg` itself is never shown, so isVisible() would be false for the badge in either state.
    // isVisibleTo() tells whether it would show along with its parent.
    EXPECT_FALSE(svg.platformLabel()->isVisibleTo(&svg));
    svg.setPixmap(file.fileName(), QSize(40, 40));
    const QImage drawn = svg.pixmap().toImage();
    ASSERT_EQ(drawn.size(), QSize(40, 40));
    // The centre is inside the round mask, so it keeps the picture's own colour.
    EXPECT_EQ(QColor(drawn.pixel(20, 20)), QColor(Qt::blue));
    svg.setPlatformPixmap(QPixmap(10, 10));
    EXPECT_TRUE(svg.platformLabel()->isVisibleTo(&svg));
}

// The badge keeps exactly the size it was drawn at and sits in the lower right corner, 13 px from the
// right edge; setting the avatar leaves the label at the size its layout gives it.
TEST_F(AccountSettings, TheBadgeKeepsItsOwnSizeAtTheLowerRightAndTheAvatarLabelIsNotFixed)
{
    QTemporaryDir folder;
    // Writes a one-colour SVG and returns its path. The file is closed as the lambda returns, so
    // the text is on disk before the path is used. It expects instead of asserting, because ASSERT
    // cannot be used where a value is returned.
    const auto svgFile = [&folder](const char *name, const char *colour) {
        QFile file(folder.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" )"
                              R"(height="10" fill=")") +
                   colour + R"("/></svg>)");
        return file.fileName();
    };
    VEXComplexHeaderIcon icon;
    icon.move(40, 40);
    icon.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&icon));
    icon.setPixmap(svgFile("avatar.svg", "#0000ff"), QSize(110, 110));
    EXPECT_EQ(icon.pixmap().size(), QSize(110, 110));
    // A label given a fixed size would have equal minimum and maximum sizes.
    EXPECT_NE(icon.minimumSize(), icon.maximumSize()) << "the avatar label is not fixed to the display size";
    EXPECT_EQ(icon.size(), QSize(345, 163));

    // The 60 x 40 badge would reveal a size that was squared or swapped, and the last case moves
    // the corner by resizing the label. The badge of that last case, 30 x 30, is the one measured
    // on the screen afterwards.
    const struct
    {
        QSize size;
        QSize labelSize;
    } cases[] = {{QSize(24, 24), QSize(345, 163)}, {QSize(60, 40), QSize(345, 163)}, {QSize(30, 30), QSize(200, 120)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " in " << c.labelSize.width()
                                        << "x" << c.labelSize.height());
        icon.resize(c.labelSize);
        icon.setPlatformPixmap(svgFile("badge.svg", "#00ff00"), c.size);
        QTest::qWait(50);
        QLabel *badge = icon.platformLabel();
        EXPECT_EQ(badge->pixmap().size(), c.size);
        EXPECT_EQ(badge->size(), c.size);
        // QRect's right() and bottom() name the last pixel inside, hence the extra 1. In a label
        // of 345 x 163 the badge ends at x = 331 and y = 162.
        EXPECT_EQ(badge->geometry().right(), icon.width() - 13 - 1);
        EXPECT_EQ(badge->geometry().bottom(), icon.height() - 1);
    }
    screenScreenshot("account_avatar_badge");
    // On the screen the badge's square is all green, its corner 13 px left of the label's lower right corner.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect shown(icon.platformLabel()->mapToGlobal(QPoint(0, 0)), icon.platformLabel()->size());
    // The inclusive corner again: in the 200 x 120 label the badge ends at (186, 119), and adding
    // (14, 1) gives (200, 120), the label's outer corner.
    EXPECT_EQ(shown.bottomRight() + QPoint(14, 1), icon.mapToGlobal(QPoint(icon.width(), icon.height())));
    int green = 0;
    for (int y = shown.top(); y <= shown.bottom(); ++y)
        for (int x = shown.left(); x <= shown.right(); ++x)
            green += QColor(screen.pixel(x, y)) == QColor(0, 255, 0) ? 1 : 0;
    // 810 of the 900 pixels are enough, which leaves some room at the edges.
    EXPECT_GE(green, 30 * 30 * 9 / 10);
}

// The account row's buttons are 27 px high and at least 116 px wide in the settings dialog, with 12 px
// texts that each shows whole ("Change Password" was cut to "hange Passwor" at a fixed 116 px).
TEST_F(AccountSettings, TheAccountButtonsShowTheirWholeTexts)
{
    signIn({{"token", "session-token"},
            {"userCode", "U-43"},
            {"email", "ann@example.com"},
            {"nickname", "Ann"},
            {"authType", "email"}});
    openWindow();
    openDialog(&host);
    QTest::qWait(50);
    for (const char *name : {"pushButton_logout", "pushButton_del_account", "pushButton_change_pwd"}) {
        auto *button = child<QPushButton>(name);
        ASSERT_TRUE(button && button->isVisible()) << name;
        EXPECT_EQ(button->height(), 27) << name;
        EXPECT_GE(button->width(), 116) << name;
        EXPECT_EQ(button->font().pixelSize(), 12) << name;
        // The room inside the button's frame and padding holds the whole text.
        QStyleOptionButton option;
        // initFrom() copies the widget's general state but not its text, so that is set by hand.
        // The style then returns the area left inside frame and padding.
        option.initFrom(button);
        option.text = button->text();
        const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        // A button can satisfy the minimum width and still cut its text, so the text's advance is
        // compared with the inner room.
        EXPECT_GE(room, button->fontMetrics().horizontalAdvance(button->text()))
            << name << ": " << button->text().toStdString();
    }
    // The block's own look: 112 px high, the nickname large and bold.
    auto *block = dialog->findChild<VEXSettingGeneralView *>();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->height(), 112);
    auto *nick = child<QLabel>("nickName");
    ASSERT_TRUE(nick);
    EXPECT_EQ(nick->font().pixelSize(), 20);
    EXPECT_TRUE(nick->font().bold());
    screenshot("account_block_buttons");
    screenScreenshot("account_block_buttons_screen");
}
