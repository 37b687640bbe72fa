// The update offer before login, against the product stand-in's update check: "remind me"
// remembers the version and opens the login page; "update now" downloads the package with
// progress and ends the window with 200 only for a package that matches its checksum and unpacks.
#include "login_window_support.h"

#include <VEXLoginFunc.h>
#include <VEXProgressView.h>
#include <VEXUpdateTipView.h>
#include <vex-modal-answer.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <vex-mac-wrappers.h>

using namespace vex::test;

namespace {

const char kPackage[] = "VexilRazeStudio_2.0.3.280.zip";

// A zip of the application folder, padded so that the download shows progress.
QByteArray packageBytes()
{
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath("VexilRazeStudio.app/Contents"));
    QFile payload(folder.filePath("VexilRazeStudio.app/Contents/payload.bin"));
    EXPECT_TRUE(payload.open(QIODevice::WriteOnly));
    for (int i = 0; i < 400 * 1024; ++i)
        payload.putChar(char(i * 31 % 251));
    payload.close();
    const QString zip = folder.filePath("package.zip");
    EXPECT_TRUE(vex_zipFile(zip, "VexilRazeStudio.app", folder.path()));
    QFile file(zip);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

class LoginUpdate : public LoginWindowTest
{
protected:
    void checkForUpdate()
    {
        bool done = false;
        VEXLoginDataHandler::instance()->getAppInitDataFromRemote([&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
        ASSERT_EQ(VEXLoginDataHandler::instance()->getUpdateResult(), 1);
    }
};

} // namespace

TEST_F(LoginUpdate, RemindMeKeepsTheVersionAndUpdateNowEndsWithAVerifiedPackage)
{
    services.offerRelease("2.0.3", kPackage, packageBytes());
    checkForUpdate();
    VEXLoginMainView *login = VEXLoginMainView::instance();
    login->show();

    // Remind me: the version is remembered and the login page opens.
    answerNextModal<VEXUpdateTipView>([](VEXUpdateTipView *tip) {
        EXPECT_TRUE(tip->nextButton()->isVisible());
        EXPECT_EQ(tip->nowButton()->text(),
                  QCoreApplication::translate("VEXUpdateTipView", "Update.Bottom.Force.Button.Text"));
        screenshot(tip, "login-update-tip");
        QTest::mouseClick(tip->nextButton(), Qt::LeftButton);
    });
    login->updateTipHandler();
    EXPECT_EQ(login->windowType(), 7);
    EXPECT_EQ(login->stackedWidget()->currentWidget()->objectName(), "loginView");
    EXPECT_EQ(VEXLoginFunc::getUpdateInfo({"UpdateNextVersionInfo"}).value("UpdateNextVersionInfo").toString(),
              "2.0.3");

    // Update now: the progress page, then 200 with the verified package to install.
    QSignalSpy finished(login, &QDialog::finished);
    answerNextModal<VEXUpdateTipView>(
        [](VEXUpdateTipView *tip) { QTest::mouseClick(tip->nowButton(), Qt::LeftButton); });
    login->updateTipHandler();
    EXPECT_EQ(login->stackedWidget()->currentWidget()->objectName(), "progressView");
    screenshot(login, "login-update-progress");
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(finished.first().first().toInt(), 200);
    EXPECT_EQ(login->progressView()->percentText(), "100%");
    const QString app = VEXLoginDataHandler::instance()->getInstallPackagePath();
    ASSERT_FALSE(app.isEmpty());
    EXPECT_TRUE(app.endsWith("updates/VexilRazeStudio.app")) << app.toStdString();
    EXPECT_TRUE(VEXLoginDataHandler::instance()->isInstallPackageVerified(app));
    const QString package = VEXLoginFunc::getUserPath("updates", kPackage);
    const RecordedRequest download = requestsTo(services.server(), ProductStandIn::packagePrefix() + kPackage).last();
    EXPECT_EQ(download.header("gcc"), vex_get_gcc().toUtf8()) << "the country code goes with the download";

    // A package changed after its check is never handed to the updater.
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("tampered");
    file.close();
    EXPECT_FALSE(VEXLoginDataHandler::instance()->isInstallPackageVerified(app));
    EXPECT_FALSE(installUpdate(app));
    EXPECT_FALSE(installUpdate(QString()));
}

TEST_F(LoginUpdate, APackageThatMissesItsChecksumIsRefusedAndTheLoginPageOpens)
{
    struct Case
    {
        const char *name;
        QByteArray checksum;
    };
    const Case cases[] = {{"mismatch", QByteArray(64, '0')}, {"no checksum", "none"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlertAnswers alerts;
        services.offerRelease("2.0.3", kPackage, packageBytes(), c.checksum);
        checkForUpdate();
        VEXLoginMainView *login = VEXLoginMainView::instance();
        login->show();
        QSignalSpy finished(login, &QDialog::finished);
        answerNextModal<VEXUpdateTipView>(
            [](VEXUpdateTipView *tip) { QTest::mouseClick(tip->nowButton(), Qt::LeftButton); });
        login->updateTipHandler();
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.texts().size() == 1; }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return login->windowType() == 7; }, 10000));
        EXPECT_EQ(alerts.texts().first(),
                  QCoreApplication::translate("VEXLoginDataHandler", "main.download.text.update.error"));
        EXPECT_EQ(login->stackedWidget()->currentWidget()->objectName(), "loginView") << "a login is still needed";
        EXPECT_TRUE(finished.isEmpty());
        EXPECT_TRUE(VEXLoginDataHandler::instance()->getInstallPackagePath().isEmpty());
        EXPECT_FALSE(QFile::exists(VEXLoginFunc::getUserPath("updates", kPackage)));
        delete login;
    }
}
