// The update offer before login, against the product stand-in's update check: "remind me"
// remembers the version and opens the login page; "update now" downloads the package with
// progress and ends the window with 200 for a package that unpacks and matches its checksum where
// the update record gives one;
// the progress page keeps repainting while a 200 MB package is checked and unpacked.
#include "login_window_support.h"

#include <VEXLoginFunc.h>
#include <VEXProgressView.h>
#include <VEXUpdateTipView.h>
#include <vexil-login-constants.h>
#include <vex-modal-answer.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>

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

// A zip of an application folder whose payload is that many bytes that do not compress, built in
// a temporary folder that goes when the bytes are read.
QByteArray bigPackageBytes(qint64 size)
{
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    QDir().mkpath(folder.filePath("VexilRazeStudio.app/Contents"));
    QFile payload(folder.filePath("VexilRazeStudio.app/Contents/payload.bin"));
    EXPECT_TRUE(payload.open(QIODevice::WriteOnly));
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    uint64_t state = 0x9e3779b97f4a7c15ull;
    for (qint64 written = 0; written < size; written += chunk.size()) {
        auto *words = reinterpret_cast<uint64_t *>(chunk.data());
        for (qsizetype i = 0; i < chunk.size() / qsizetype(sizeof(uint64_t)); ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            words[i] = state;
        }
        payload.write(chunk);
    }
    payload.close();
    const QString zip = folder.filePath("package.zip");
    EXPECT_TRUE(vex_zipFile(zip, "VexilRazeStudio.app", folder.path()));
    QFile file(zip);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Counts the paint events of a widget and its children.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched) : watched(watched) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(object);
            if (widget && (widget == watched || watched->isAncestorOf(widget)))
                ++paints;
        }
        return false;
    }

private:
    QWidget *watched;
};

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

    // The package goes once unpacked; only the bundle this start prepared is handed to the updater.
    EXPECT_FALSE(QFile::exists(package));
    QTemporaryDir other;
    EXPECT_FALSE(VEXLoginDataHandler::instance()->isInstallPackageVerified(other.path()));
    EXPECT_FALSE(installUpdate(other.path()));
    EXPECT_FALSE(installUpdate(QString()));
}

TEST_F(LoginUpdate, APackageThatMissesItsChecksumIsRefusedAndTheLoginPageOpens)
{
    struct Case
    {
        const char *name;
        QByteArray checksum;
    };
    const Case cases[] = {{"mismatch", QByteArray(64, '0')}, {"not a checksum", "abc123"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlertAnswers alerts;
        services.offerRelease("2.0.3", kPackage, packageBytes(), c.checksum);
        checkForUpdate();
        VEXLoginMainView *login = VEXLoginMainView::instance();
        login->show();
        QSignalSpy finished(login, &QDialog::finished);
        // As the tip's "update now" does (the first case of the program drives the tip), with this
        // case's package address: the update answer of a run is its first check's, whose stand-in
        // is gone by now.
        login->changeView(vexil_login::kWindowTypeUpdate);
        login->startdownloadNewInstallPackage(services.packageUrl(kPackage), vex_get_gcc());
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.texts().size() == 1; }, 30000));
        // Refused for its checksum, not for a failed download: the whole package came.
        ASSERT_FALSE(requestsTo(services.server(), ProductStandIn::packagePrefix() + kPackage).isEmpty());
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

// An update record without a checksum, as the update reply names none: the package is
// downloaded, unpacked and handed to the install, and the window ends with 200.
TEST_F(LoginUpdate, APackageWhoseRecordGivesNoChecksumIsUnpackedForTheInstall)
{
    AlertAnswers alerts;
    services.offerRelease("2.0.3", kPackage, packageBytes(), "none");
    checkForUpdate();
    VEXLoginMainView *login = VEXLoginMainView::instance();
    login->show();
    QSignalSpy finished(login, &QDialog::finished);
    login->changeView(vexil_login::kWindowTypeUpdate);
    login->startdownloadNewInstallPackage(services.packageUrl(kPackage), vex_get_gcc());
    ASSERT_TRUE(finished.count() == 1 || finished.wait(30000));
    EXPECT_EQ(finished.first().first().toInt(), 200);
    EXPECT_TRUE(alerts.texts().isEmpty());
    const QString app = VEXLoginDataHandler::instance()->getInstallPackagePath();
    EXPECT_TRUE(app.endsWith("updates/VexilRazeStudio.app")) << app.toStdString();
    EXPECT_TRUE(QFile::exists(app + "/Contents/payload.bin"));
    EXPECT_TRUE(VEXLoginDataHandler::instance()->isInstallPackageVerified(app));
    EXPECT_FALSE(QFile::exists(VEXLoginFunc::getUserPath("updates", kPackage))) << "the package goes once unpacked";
    delete login;
}

TEST_F(LoginUpdate, TheProgressPageRepaintsWhileABigPackageIsCheckedAndUnpacked)
{
    AlertAnswers alerts;
    constexpr qint64 kPayload = 200ll * 1024 * 1024;
    const char *const kBigPackage = kPackage;
    const QByteArray bytes = bigPackageBytes(kPayload);
    ASSERT_GT(bytes.size(), kPayload) << "the package does not compress";
    services.offerRelease("2.0.3", kBigPackage, bytes);
    checkForUpdate();
    VEXLoginMainView *login = VEXLoginMainView::instance();
    login->show();
    QSignalSpy finished(login, &QDialog::finished);
    // As the tip's "update now" does, with this case's package address: a run keeps the address
    // of its first check.
    login->changeView(vexil_login::kWindowTypeUpdate);
    ASSERT_EQ(login->stackedWidget()->currentWidget()->objectName(), "progressView");

    // Once every byte is on disk the package is checked and unpacked: the page is asked to
    // repaint all along, and a live main thread paints it before the payload is all out.
    const QString package = VEXLoginFunc::getUserPath("updates", kBigPackage);
    const QString unpacked = VEXLoginFunc::getUserPath("updates", "VexilRazeStudio.app/Contents/payload.bin");
    VEXProgressView *page = login->progressView();
    PaintCounter counter(page);
    login->startdownloadNewInstallPackage(services.packageUrl(kBigPackage), vex_get_gcc());
    int ticksWhileUnpacking = 0;
    int paintsWhileUnpacking = 0;
    bool shot = false;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // Downloaded, and the payload not yet all out of it.
        const bool downloaded = QFileInfo(package).size() == bytes.size() || QFileInfo::exists(unpacked);
        if (!downloaded || QFileInfo(unpacked).size() == kPayload || !finished.isEmpty())
            return;
        if (ticksWhileUnpacking++ > 0)
            paintsWhileUnpacking = counter.paints;
        else
            counter.paints = 0;
        page->update();
        if (!shot && QFileInfo::exists(unpacked)) {
            shot = true;
            screenshot(login, "login-update-unpacking");
        }
    });
    tick.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty() || !alerts.texts().isEmpty(); }, 240000));
    tick.stop();
    ASSERT_TRUE(alerts.texts().isEmpty()) << alerts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(finished.first().first().toInt(), 200);
    EXPECT_GT(ticksWhileUnpacking, 1) << "the main thread ran while the package was checked and unpacked";
    EXPECT_GE(paintsWhileUnpacking, 1) << "the progress page was painted meanwhile";
    EXPECT_EQ(QFileInfo(unpacked).size(), kPayload);

    // The updates folder's 400 MB go with the test.
    EXPECT_TRUE(QDir(VEXLoginFunc::getUserPath("updates", QString())).removeRecursively());
}
