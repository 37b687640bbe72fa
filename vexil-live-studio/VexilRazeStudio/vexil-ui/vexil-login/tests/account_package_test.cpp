// The update package download against the product stand-in's release: unpacked only
// after its checksum matched where the release gives one, used as it came where it gives
// none, with the reported states, the failure alert, the stop and the reuse of a bundle or a
// package already there.
#include "login_window_support.h"

#include <VEXLoginFunc.h>
#include <vex-mac-api.h>
#include <vex-mac-wrappers.h>
#include <vex-async.h>
#include <vex-path.h>
#include <vex-test-log-lines.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace vex::test;

namespace {

// Used both in the server's route and as the file name in the updates folder, since the handler
// names the file after the last part of the URL.
const char kPackage[] = "VexilRazeStudio_2.0.3.280.zip";

// A zip of "VexilRazeStudio.app" of this program's bundle identifier and a version, padded so that
// the download takes several reads.
QByteArray packageZip(qsizetype paddingBytes = 300 * 1024, const QString &version = QStringLiteral("2.0.3"))
{
    // The folder is deleted when the function returns, which is why the zip is handed back as
    // bytes and not as a path.
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath("VexilRazeStudio.app/Contents"));
    QDir().mkpath(folder.filePath("VexilRazeStudio.app/data"));
    QFile info(folder.filePath("VexilRazeStudio.app/Contents/Info.plist"));
    EXPECT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("<plist><dict><key>CFBundleShortVersionString</key><string>2.0.3</string></dict></plist>");
    // Closed before zipping, like the other two files, so that buffered bytes are on disk when the
    // zip is made.
    info.close();
    QFile bundle(folder.filePath("VexilRazeStudio.app/data/bundle-info.json"));
    EXPECT_TRUE(bundle.open(QIODevice::WriteOnly));
    bundle.write(QJsonDocument(QJsonObject{{"CFBundleIdentifier", vex_libutil_api_mac::vex_main_bundle_identifier()},
                                           {"CFBundleShortVersionString", version}})
                     .toJson());
    bundle.close();
    QFile padding(folder.filePath("VexilRazeStudio.app/Contents/payload.bin"));
    EXPECT_TRUE(padding.open(QIODevice::WriteOnly));
    // Random bytes hardly compress, so the zip stays about as large as the padding; zeros would
    // shrink to almost nothing and arrive in one read. The count rounds up to whole 4-byte words:
    // 5 bytes need (5 + 3) / 4 = 2 words, of which the write below takes 5 bytes.
    QList<quint32> noise((paddingBytes + 3) / 4);
    QRandomGenerator::global()->fillRange(noise.data(), noise.size());
    padding.write(reinterpret_cast<const char *>(noise.constData()), paddingBytes);
    padding.close();
    const QString zip = folder.filePath("package.zip");
    EXPECT_TRUE(vex_zipFile(zip, "VexilRazeStudio.app", folder.path()));
    QFile file(zip);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The values of one call of the download's callback. The tests expect state 3 for progress, 1 for
// ready, 2 for failed and 4 for cancelled. After a download that succeeded, the final "received"
// is the package size; for a reused bundle and for a failure it is 1, so the state has to be read
// and not the size.
struct Report
{
    qint64 received;
    qint64 total;
    int state;
};

// Fixture for the package tests: offer() makes a release known to the handler, and download() then
// runs one transfer to its end. The handler is one instance for the process, so files and its
// knowledge of a release can carry over from test to test.
class AccountPackage : public LoginWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        LoginWindowTest::SetUpTestSuite();
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "account-package");
        LogLines::install();
    }
    static void TearDownTestSuite() { vex_log_cleanup(); }

    void SetUp() override
    {
        LoginWindowTest::SetUp();
        // Otherwise a bundle, package or checksum record of an earlier test could be used again,
        // and the expected download would not take place.
        vex_remove_dir(updates());
    }
    static QString updates() { return VEXLoginFunc::getUserPath("updates", QString()); }
    static QString unpacked() { return updates() + "/VexilRazeStudio.app"; }

    void offer(const QByteArray &bytes, const QByteArray &checksum = {})
    {
        // The tests leave the checksum empty for a package that is to match, pass "none" for a
        // release without one, and pass other text for one that must be refused.
        services.offerRelease("2.0.3", kPackage, bytes, checksum);
        bool done = false;
        // The handler learns of the release from this reply, so the wait has to end before a test
        // starts a download. A failed ASSERT here leaves offer() alone; the test itself goes on.
        VEXLoginDataHandler::instance()->getAppInitDataFromRemote([&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
        ASSERT_EQ(VEXLoginDataHandler::instance()->getUpdateResult(), 1);
    }
    // Starts the download and collects the reports until a final one (or the time is up).
    QList<Report> download(const std::function<void(const QList<Report> &)> &meanwhile = {})
    {
        // Shared with the callback, so that a report arriving after a time-out still has a list to
        // go to.
        auto reports = std::make_shared<QList<Report>>();
        VEXLoginDataHandler::instance()->startDownloadNewPackage(
            [reports](qint64 received, qint64 total, int state) {
                reports->append({received, total, state});
            },
            services.packageUrl(kPackage), "KR");
        // Final is whatever is not progress, so success, failure and cancelling all end the wait.
        const auto final = [reports] { return !reports->isEmpty() && reports->last().state != 3; };
        if (meanwhile) {
            // Waits until the package request has reached the server, and a little longer, so that
            // the action hits a running transfer. A test that passes an action clears the recorded
            // requests first, or an earlier one would satisfy this wait.
            EXPECT_TRUE(services.server().waitForRequests(1, 20000));
            QTest::qWait(300);
            meanwhile(*reports);
        }
        EXPECT_TRUE(QTest::qWaitFor(final, 30000));
        QTest::qWait(100); // nothing follows a final report
        return *reports;
    }
};

} // namespace

// First in this program: the start's update reply is not in yet when the start in update
// mode ("--from-type=3") asks for the package; the download waits for it and goes ahead.
TEST_F(AccountPackage, AnUpdateModeStartWaitsForTheUpdateReplyAndDownloadsThePackage)
{
    AlertAnswers alerts;
    const QByteArray zip = packageZip();
    services.offerRelease("2.0.3", kPackage, zip);
    // Not waited for, unlike in offer(): the download below has to be asked for while this reply
    // is still on its way.
    VEXLoginDataHandler::instance()->getAppInitDataFromRemote({});
    VEXLoginMainView *login = VEXLoginMainView::instance();
    // Watching begins before the start, so an early end of the dialog is not missed.
    QSignalSpy finished(login, &QDialog::finished);
    login->changeView(5);
    login->startdownloadNewInstallPackage(services.packageUrl(kPackage), "KR");
    login->show();
    // wait() returns true just for a signal that comes during the wait; one already recorded has
    // to be looked for first.
    ASSERT_TRUE(finished.count() == 1 || finished.wait(30000));
    EXPECT_EQ(finished.first().first().toInt(), 200) << "the package is ready to install";
    EXPECT_TRUE(alerts.texts().isEmpty());
    // Waiting for the reply must not lead to a second transfer of the same package.
    EXPECT_EQ(requestsTo(services.server(), ProductStandIn::packagePrefix() + kPackage).size(), 1);
    EXPECT_EQ(VEXLoginDataHandler::instance()->getInstallPackagePath(), unpacked());
    EXPECT_TRUE(VEXLoginDataHandler::instance()->isInstallPackageVerified(unpacked()));
}

// The login window is the download's receiver: once it is gone, a failed download shows
// no alert and reports nothing.
TEST_F(AccountPackage, AFailedDownloadAfterTheLoginWindowWentShowsNothing)
{
    AlertAnswers alerts;
    const QByteArray zip = packageZip();
    offer(zip);
    // Replaces the good package that offer() set up. The half second of delay leaves time to
    // delete the window before the failure arrives.
    services.server().route("GET", ProductStandIn::packagePrefix() + kPackage,
                            Reply::withStatus(500, "broken").delayed(500));
    // Drops what was recorded so far, so that the wait below is for the package request.
    services.server().clearRequests();
    QList<Report> reports;
    VEXLoginDataHandler::instance()->startDownloadNewPackage(
        [&reports](qint64 received, qint64 total, int state) {
            reports.append({received, total, state});
        },
        services.packageUrl(kPackage), "KR");
    ASSERT_TRUE(VEXLoginMainView::existing());
    // Deleted right after the start, while the request is still open.
    delete VEXLoginMainView::existing();
    EXPECT_TRUE(services.server().waitForRequests(1, 20000));
    // The reply is 500 ms late; the remaining second gives a wrong report or alert time to show
    // up.
    QTest::qWait(1500);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(alerts.texts().isEmpty());
}

// A download that fails while the application exits still writes its failure line; only
// the report and the alert are left out.
TEST_F(AccountPackage, AFailedDownloadWhileTheApplicationExitsIsLoggedButNotReported)
{
    AlertAnswers alerts;
    offer(packageZip());
    services.server().route("GET", ProductStandIn::packagePrefix() + kPackage,
                            Reply::withStatus(500, "broken").delayed(500));
    services.server().clearRequests();
    LogLines::clear();
    QList<Report> reports;
    VEXLoginDataHandler::instance()->startDownloadNewPackage(
        [&reports](qint64 received, qint64 total, int state) {
            reports.append({received, total, state});
        },
        services.packageUrl(kPackage), "KR");
    // Set after the start and ahead of the delayed reply, so the request goes out normally and its
    // failure meets an exiting application.
    vex_set_app_exiting(true);
    // Puts the flag back on every way out of the test; the tests after it run in the same process
    // and would otherwise count as exiting.
    const auto back = qScopeGuard([] { vex_set_app_exiting(false); });
    EXPECT_TRUE(services.server().waitForRequests(1, 20000));
    EXPECT_EQ(LogLines::count("APP INIT STATUS: download install exe file failed"), 1);
    QTest::qWait(500);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(alerts.texts().isEmpty());
}

// Follows one release through the ways a start can go: a full download, reuse of the unpacked
// bundle, unpacking of a package left on disk, and a new download when the bundle's record does
// not fit. The steps build on each other's files, so their order matters.
TEST_F(AccountPackage, AMatchingPackageIsUnpackedAfterItsProgressAndUsedAgainWithoutADownload)
{
    AlertAnswers alerts;
    const QByteArray zip = packageZip();
    offer(zip);
    const QList<Report> reports = download();
    // At least one progress report and the final one.
    ASSERT_GE(reports.size(), 2);
    // Leaves out the last report: of four, those at 0, 1 and 2 must be progress.
    for (int i = 0; i + 1 < reports.size(); ++i)
        EXPECT_EQ(reports.at(i).state, 3) << i;
    EXPECT_EQ(reports.last().state, 1);
    EXPECT_EQ(reports.last().received, zip.size());
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    EXPECT_EQ(handler->getInstallPackagePath(), unpacked());
    EXPECT_TRUE(QFile::exists(unpacked() + "/Contents/Info.plist"));
    EXPECT_FALSE(QFile::exists(updates() + "/" + kPackage)) << "the package goes once unpacked";
    EXPECT_TRUE(handler->isInstallPackageVerified(unpacked()));
    EXPECT_TRUE(alerts.texts().isEmpty());

    // Each start below is reported before it returns, once, and sends no request.
    const auto startAgain = [&] {
        // Cleared at each start, so that the count below covers this start alone.
        services.server().clearRequests();
        QList<Report> again;
        // The callback writes to a local list, which works because these starts report before the
        // lambda returns. The short wait after it lets a second report or a stray request come to
        // light.
        handler->startDownloadNewPackage(
            [&again](qint64 received, qint64 total, int state) {
                again.append({received, total, state});
            },
            services.packageUrl(kPackage), "KR");
        QTest::qWait(100);
        EXPECT_EQ(services.server().requestCount(), 0);
        return again;
    };
    // The bundle of this version is used again; a bundle of another version goes.
    const QString older = updates() + "/Older.app";
    // Same bundle identifier but version 2.0.1, so the version alone decides that this bundle is
    // removed.
    ASSERT_TRUE(QDir().mkpath(older + "/data"));
    QFile olderInfo(older + "/data/bundle-info.json");
    ASSERT_TRUE(olderInfo.open(QIODevice::WriteOnly));
    olderInfo.write(QJsonDocument(QJsonObject{{"CFBundleIdentifier", vex_libutil_api_mac::vex_main_bundle_identifier()},
                                              {"CFBundleShortVersionString", "2.0.1"}})
                        .toJson());
    olderInfo.close();
    QList<Report> again = startAgain();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.first().state, 1);
    EXPECT_EQ(again.first().received, 1);
    EXPECT_FALSE(QFileInfo::exists(older)) << "the bundle of another version stays";
    EXPECT_EQ(handler->getInstallPackagePath(), unpacked());
    EXPECT_TRUE(handler->isInstallPackageVerified(unpacked()));

    // A package left by an earlier run, with no bundle yet, is checked, unpacked and kept.
    vex_remove_dir(unpacked());
    // Written by hand under the name a download would use, with the release's exact bytes, so its
    // checksum matches.
    QFile left(updates() + "/" + kPackage);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write(zip);
    left.close();
    again = startAgain();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.first().state, 1);
    EXPECT_TRUE(QFile::exists(unpacked() + "/Contents/Info.plist"));
    EXPECT_TRUE(QFile::exists(updates() + "/" + kPackage));
    EXPECT_TRUE(handler->isInstallPackageVerified(unpacked()));

    // A bundle of this version that no check of this package made is not used: it is downloaded again.
    QFile::remove(updates() + "/" + kPackage);
    // The checksum record lies next to the bundle. Sixty-four times "b" has the form of a SHA-256
    // in hex but is not this package's, so the bundle is turned down for the value and not for the
    // format.
    QFile record(unpacked() + ".sha256");
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(QByteArray(64, 'b'));
    record.close();
    const QList<Report> fresh = download();
    ASSERT_FALSE(fresh.isEmpty());
    EXPECT_EQ(fresh.last().state, 1);
    // The last startAgain() cleared the requests, so this one belongs to the new download.
    EXPECT_EQ(requestsTo(services.server(), ProductStandIn::packagePrefix() + kPackage).size(), 1);
    EXPECT_TRUE(handler->isInstallPackageVerified(unpacked()));
    EXPECT_TRUE(alerts.texts().isEmpty());
}

// The update reply names no checksum: a release that gives none has its package downloaded,
// unpacked and handed to the install, and its bundle used again at the next start.
TEST_F(AccountPackage, APackageWhoseReleaseGivesNoChecksumIsUnpackedAndUsedAgain)
{
    AlertAnswers alerts;
    const QByteArray zip = packageZip();
    // With "none" there is nothing to compare with; the checks below expect the same outcome as
    // for a matching package.
    offer(zip, "none");
    const QList<Report> reports = download();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last().state, 1);
    EXPECT_EQ(reports.last().received, zip.size());
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    EXPECT_EQ(handler->getInstallPackagePath(), unpacked());
    EXPECT_TRUE(QFile::exists(unpacked() + "/Contents/payload.bin"));
    EXPECT_FALSE(QFile::exists(updates() + "/" + kPackage)) << "the package goes once unpacked";
    EXPECT_TRUE(handler->isInstallPackageVerified(unpacked()));
    EXPECT_TRUE(alerts.texts().isEmpty());

    services.server().clearRequests();
    QList<Report> again;
    handler->startDownloadNewPackage(
        [&again](qint64 received, qint64 total, int state) {
            again.append({received, total, state});
        },
        services.packageUrl(kPackage), "KR");
    // Checked before any waiting: the report of a reused bundle must be there when the start
    // returns.
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.first().state, 1);
    QTest::qWait(100);
    EXPECT_EQ(services.server().requestCount(), 0);
    EXPECT_EQ(handler->getInstallPackagePath(), unpacked());
}

// Two kinds of bad checksum must end alike: one failure report, one alert, and neither package nor
// bundle left on disk.
TEST_F(AccountPackage, AWrongChecksumReportsTheFailureAlertAndUnpacksNothing)
{
    struct Case
    {
        const char *name;
        QByteArray checksum;
    };
    // The first has the length of a SHA-256 in hex and differs from the real one; the second is
    // too short to be one at all.
    const Case cases[] = {{"mismatch", QByteArray(64, 'a')}, {"not a checksum", "abc123"}};
    // SetUp() does not run between the cases. The second still starts from a clean folder, because
    // the first must leave nothing behind, which its last checks confirm.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlertAnswers alerts;
        offer(packageZip(), c.checksum);
        const QList<Report> reports = download();
        ASSERT_FALSE(reports.isEmpty());
        EXPECT_EQ(reports.last().state, 2);
        EXPECT_EQ(reports.last().received, 1);
        ASSERT_EQ(alerts.texts().size(), 1);
        // Looked up in the handler's own translation context, so the test holds in whatever
        // language is loaded.
        EXPECT_EQ(alerts.texts().first(),
                  QCoreApplication::translate("VEXLoginDataHandler", "main.download.text.update.error"));
        EXPECT_FALSE(QFile::exists(unpacked()));
        EXPECT_FALSE(QFile::exists(updates() + "/" + kPackage));
        EXPECT_TRUE(VEXLoginDataHandler::instance()->getInstallPackagePath().isEmpty());
    }
}

// Stops a running transfer, then downloads the same package normally to show that the stop leaves
// no lasting state.
TEST_F(AccountPackage, StopGivesExactlyOneCancelledReportWithoutAnAlertAndTheNextStartWorks)
{
    AlertAnswers alerts;
    const QByteArray zip = packageZip();
    offer(zip);
    // The reply stalls, so the transfer is sure to be open when the stop comes; a complete one
    // could be finished within the 300 ms that download() waits before calling the action.
    services.server().route("GET", ProductStandIn::packagePrefix() + kPackage,
                            Reply::withStatus(200, zip).stalledAfterHeaders(64 * 1024));
    services.server().clearRequests();
    const QList<Report> reports = download([](const QList<Report> &) {
        VEXLoginDataHandler::instance()->stopDownloadNewPackage();
        // The second stop finds nothing left to cancel and must not add a report.
        VEXLoginDataHandler::instance()->stopDownloadNewPackage();
    });
    ASSERT_FALSE(reports.isEmpty());
    int cancelled = 0;
    // Each comparison adds 0 or 1, which gives the number of cancelled reports. The two checks
    // after it differ: one rules out a duplicate, the other a report after the cancelling.
    for (const Report &report : reports)
        cancelled += report.state == 4;
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(reports.last().state, 4);
    EXPECT_TRUE(alerts.texts().isEmpty());
    EXPECT_FALSE(QFile::exists(unpacked()));

    // Brings back a complete reply; with the stalled route still in place the next download would
    // not reach its end.
    services.server().route("GET", ProductStandIn::packagePrefix() + kPackage,
                            Reply::withStatus(200, zip).header("Content-Type", "application/octet-stream"));
    EXPECT_EQ(download().last().state, 1) << "a start after the stop is a normal start";
}

// The check and the unpacking of a large package leave the main thread free: its events run
// while the unpacked bundle appears, before the ready report.
TEST_F(AccountPackage, ALargePackageIsCheckedAndUnpackedWhileTheMainThreadRuns)
{
    AlertAnswers alerts;
    // 48 MiB of incompressible data make the check and the unpacking last long enough for the
    // timer below to see them under way.
    offer(packageZip(48 * 1024 * 1024));
    auto reports = std::make_shared<QList<Report>>();
    bool seenUnpacking = false;
    QTimer spin;
    QObject::connect(&spin, &QTimer::timeout, [&] {
        const bool ready = !reports->isEmpty() && reports->last().state == 1;
        // Becomes true if the bundle is on disk while no ready report has come. Were the unpacking
        // done on the main thread, the timer could not fire in the middle of it to see this.
        seenUnpacking = seenUnpacking || (!ready && QFileInfo::exists(unpacked()));
    });
    // An interval of 0 fires whenever the event loop has nothing else to do, so the disk is looked
    // at as often as possible.
    spin.start(0);
    VEXLoginDataHandler::instance()->startDownloadNewPackage(
        [reports](qint64 received, qint64 total, int state) {
            reports->append({received, total, state});
        },
        services.packageUrl(kPackage), "KR");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports->isEmpty() && reports->last().state != 3; }, 120000));
    spin.stop();
    EXPECT_EQ(reports->last().state, 1);
    EXPECT_TRUE(seenUnpacking) << "the main thread's events ran while the package was unpacked";
    EXPECT_TRUE(QFile::exists(unpacked() + "/Contents/payload.bin"));
    EXPECT_TRUE(alerts.texts().isEmpty());
}

// Needs no fixture: the function is static and works on the text alone.
TEST(AccountPackageName, TheFileNameIsTheTextAfterTheLastSlashUnlessItLeavesTheFolder)
{
    struct Case
    {
        const char *url;
        const char *name;
    };
    // The name is not cleaned up: a query, a space or a leading dot stays, as in "p.zip?sig=1". An
    // empty name, "." and ".." would point to the folder itself or its parent instead of a file in
    // it, so those get the fixed name. A text without a slash is taken whole.
    const Case cases[] = {{"https://h/d/VexilRazeStudio_2.0.3.280.zip", "VexilRazeStudio_2.0.3.280.zip"},
                          {"package.zip", "package.zip"},
                          {"https://h/d/p.zip?sig=1", "p.zip?sig=1"},
                          {"https://h/d/my package.zip", "my package.zip"},
                          {"https://h/d/.hidden", ".hidden"},
                          {"https://h/d/..", "VexilRazeStudio-update.zip"},
                          {"https://h/d/.", "VexilRazeStudio-update.zip"},
                          {"..", "VexilRazeStudio-update.zip"},
                          {"https://h/d/", "VexilRazeStudio-update.zip"}};
    for (const Case &c : cases)
        EXPECT_EQ(VEXLoginDataHandler::getFileNameFromUlr(c.url), c.name) << c.url;
}
