// The update package download: checked against the update record's checksum where the
// record gives one, unpacked beside itself and handed to the install.
#include "VEXLoginDataHandler.h"

#include "VEXLoginFunc.h"
#include "VEXLoginMainView.h"
#include "vexil-login-log.h"

#include <VEXAlertView.h>
#include <update-package.h>
#include <vex-async.h>
#include <vex-http-reply.h>
#include <vex-mac-api.h>
#include <vex-mac-wrappers.h>
#include <vex-path.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <functional>

namespace {

constexpr char kPackageModule[] = "main/update";
constexpr char kUnpackedApp[] = "VexilRazeStudio.app";
constexpr char kFixedPackageName[] = "VexilRazeStudio-update.zip";
constexpr int kPackageTimeoutMs = 30 * 60 * 1000;

// Beside a bundle: the checksum of the checked package it was unpacked from, so that a later
// start may use the bundle again once the package itself is gone.
QString checksumRecordOf(const QString &bundle)
{
    return bundle + QStringLiteral(".sha256");
}

bool bundleMatches(const QString &bundle, const QByteArray &sha256)
{
    QFile record(checksumRecordOf(bundle));
    return record.open(QIODevice::ReadOnly) && record.readAll().trimmed().toLower() == sha256.toLower();
}

// Unpacks the package beside itself, checked first when the update record gives a checksum:
// nothing of such a package is unpacked before it matches. Runs on any thread.
bool checkAndUnpack(const QString &package, const QByteArray &sha256, QString *app, QString *why)
{
    if (!sha256.isEmpty() && !vex_update_package_verify(package, sha256, *why))
        return false;
    const QString folder = QFileInfo(package).absolutePath();
    *app = QDir(folder).filePath(QLatin1String(kUnpackedApp));
    vex_remove_dir(*app);
    QFile::remove(checksumRecordOf(*app));
    if (!vex_unZipFile(folder, package, why))
        return false;
    if (!QFileInfo(*app).isDir()) {
        *why = QStringLiteral("the package holds no %1").arg(QLatin1String(kUnpackedApp));
        return false;
    }
    if (!sha256.isEmpty()) {
        QSaveFile record(checksumRecordOf(*app));
        if (!record.open(QIODevice::WriteOnly) || record.write(sha256.toLower()) < 0 || !record.commit())
            VEX_LOG_WARN(kPackageModule, "the checked package's record is not written: the next start downloads it");
    }
    return true;
}

} // namespace

QString VEXLoginDataHandler::getFileNameFromUlr(const QString &url)
{
    const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? url : url.mid(slash + 1);
    // The name becomes a file of the updates folder: one that would leave it, or be the folder, is replaced.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)))
        return QLatin1String(kFixedPackageName);
    return name;
}

void VEXLoginDataHandler::updateDownloadFailed() const
{
    if (vex_get_app_exiting())
        return;
    VEXAlertView::warning(VEXLoginMainView::existing(),
                          QCoreApplication::translate("VEXLoginDataHandler", "Alert.Title"),
                          QCoreApplication::translate("VEXLoginDataHandler", "main.download.text.update.error"),
                          QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

bool VEXLoginDataHandler::unpackPackage(const QString &package, const QByteArray &sha256, QString *why)
{
    QString app;
    if (!checkAndUnpack(package, sha256, &app, why))
        return false;
    setInstallBundle(app, sha256);
    return true;
}

void VEXLoginDataHandler::setInstallBundle(const QString &bundle, const QByteArray &sha256)
{
    m_installPackagePath = bundle;
    m_installPackageSha256 = sha256;
    m_installPackageUnchecked = sha256.isEmpty();
}

void VEXLoginDataHandler::startDownloadNewPackage(const DownloadProgress &progress, const QString &url,
                                                  const QString &gcc)
{
    if (m_downloadStopped) {
        m_downloadStopped = false;
        emit m_cancel->cancelSignal(false);
    }
    VEX_LOG_INFO(kPackageModule, "APP INIT STATUS: downloadUpdate file start");
    m_installPackagePath.clear();
    m_installPackageSha256.clear();
    m_installPackageUnchecked = false;
    const auto report = [progress](qint64 received, qint64 total, int state) {
        if (progress)
            progress(received, total, state);
    };
    if (!VEXLoginFunc::isExistPath(QStringLiteral("updates")) &&
        !QDir().mkpath(VEXLoginFunc::getUserPath(QStringLiteral("updates"), QString()))) {
        updateDownloadFailed();
        VEX_LOG_ERROR(kPackageModule, "APP INIT STATUS: download update dir is not existed");
        report(1, 1, VEXUpdateDownloadState::Failed);
        return;
    }
    const QString folder = VEXLoginFunc::getUserPath(QStringLiteral("updates"), QString());
    // Waits for this run's update reply, which also records the package's checksum when it gives one.
    const QString version = getUpdateVersion();
    const QByteArray expected = vex_update_package_expected(url).toLower();
    const QUrl address(url);
    if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")) {
        VEX_LOG_ERROR(kPackageModule, "update package refused: the package address is not http or https");
        updateDownloadFailed();
        report(1, 1, VEXUpdateDownloadState::Failed);
        return;
    }
    // The update reply names no checksum of its own; a server that gives one ("fileSha256") has its
    // package checked before anything of it is unpacked. Without one the package is used as the
    // product's update server sent it: refusing it would leave such a server's updates never installed.
    if (expected.isEmpty())
        VEX_LOG_WARN(kPackageModule, "the update record gives no checksum: the package is used unchecked");
    // A bundle of this version already unpacked is used again (bundles of other versions go); one
    // whose package was to be checked only with the record of that check.
    const QString bundle = vex_get_existed_downloaded_mac_app(folder, version, true);
    if (!bundle.isEmpty() && (expected.isEmpty() || bundleMatches(bundle, expected))) {
        setInstallBundle(bundle, expected);
        VEX_LOG_INFO(kPackageModule, "APP INIT STATUS: downloaded update install bundle file is existed");
        report(1, 1, VEXUpdateDownloadState::Ready);
        return;
    }
    const QString target = QDir(folder).filePath(getFileNameFromUlr(url));
    if (QFileInfo::exists(target)) {
        // A package already there is reused at once, before this call returns; it stays.
        QString why;
        if (unpackPackage(target, expected, &why)) {
            VEX_LOG_INFO(kPackageModule, "APP INIT STATUS: downloaded update install zip file is existed");
            report(1, 1, VEXUpdateDownloadState::Ready);
            return;
        }
        VEX_LOG_WARN(kPackageModule, "the package already there is not used: %s", qUtf8Printable(why));
        QFile::remove(target);
    }
    downloadPackage(report, url, gcc, target, expected);
}

void VEXLoginDataHandler::downloadPackage(const DownloadProgress &report, const QString &url, const QString &gcc,
                                          const QString &target, const QByteArray &expected)
{
    const QUrl address(url);
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
    VEXLoginMainView *login = VEXLoginMainView::instance();
    const vex::QObjectPtr<QObject> window(login);
    m_packageRequest =
        vex::http::Request()
            .method(vex::http::Method::Get)
            .url(address)
            .rawHeader(QByteArray("gcc"), gcc.toUtf8())
            .forDownload(true)
            .saveFilePath(target)
            .timeout(kPackageTimeoutMs)
            .allowAbort(true)
            .withLog()
            .workInNewThread()
            .receiver(login)
            .progress([report](const vex::http::Reply &reply) {
                VEX_LOG_INFO(kPackageModule, "APP INIT STATUS: current download progress Btye:%lld   total Byte:%lld",
                             reply.downloadedBytes(), reply.downloadTotalBytes());
                report(reply.downloadedBytes(), reply.downloadTotalBytes(), VEXUpdateDownloadState::InProgress);
            })
            .result([self, app, window, report, target, expected](const vex::http::Reply &reply) {
                if (reply.isAborted() || !reply.isDownloadOk()) {
                    VEX_LOG_ERROR(kPackageModule, "APP INIT STATUS: download install exe file failed");
                    QFile::remove(target);
                    if (vex_get_app_exiting())
                        return;
                    const bool aborted = reply.isAborted();
                    vex_async_call(app, window, [self, report, aborted] {
                        if (vex_get_app_exiting())
                            return;
                        if (!aborted && self.isValid())
                            self->updateDownloadFailed();
                        report(1, 1, aborted ? VEXUpdateDownloadState::Aborted : VEXUpdateDownloadState::Failed);
                    });
                    return;
                }
                if (vex_get_app_exiting())
                    return;
                // Checked and unpacked here, on the download's own worker thread.
                const qint64 received = reply.downloadedBytes();
                const qint64 total = reply.downloadTotalBytes();
                QString unpacked, why;
                const bool ok = checkAndUnpack(target, expected, &unpacked, &why);
                // The unpacked bundle is what the install uses: the package goes either way.
                QFile::remove(target);
                if (!ok) {
                    VEX_LOG_ERROR(kPackageModule, "update package refused: %s", qUtf8Printable(why));
                    vex_remove_dir(QDir(QFileInfo(target).absolutePath()).filePath(QLatin1String(kUnpackedApp)));
                    vex_async_call(app, window, [self, report] {
                        if (vex_get_app_exiting() || !self.isValid())
                            return;
                        self->updateDownloadFailed();
                        report(1, 1, VEXUpdateDownloadState::Failed);
                    });
                    return;
                }
                vex_async_call(app, self, [self, report, expected, unpacked, received, total] {
                    if (vex_get_app_exiting())
                        return;
                    self->setInstallBundle(unpacked, expected);
                    report(received, total, VEXUpdateDownloadState::Ready);
                    VEX_LOG_INFO(kPackageModule, "APP INIT STATUS: download install exe file success");
                });
            });
    vex::http::request(m_packageRequest);
}

void VEXLoginDataHandler::stopDownloadNewPackage()
{
    if (m_downloadStopped)
        return;
    m_downloadStopped = true;
    emit m_cancel->cancelSignal(true);
}

bool VEXLoginDataHandler::isInstallPackageVerified(const QString &path) const
{
    if (path.isEmpty() || path != m_installPackagePath || !QFileInfo(path).isDir())
        return false;
    return m_installPackageUnchecked || !m_installPackageSha256.isEmpty();
}

void vex_remove_old_update_packages()
{
    const QString folder = VEXLoginFunc::getUserPath(QStringLiteral("updates"), QString());
    if (!QFileInfo(folder).isDir())
        return;
    QString running = vex_libutil_api_mac::vex_read_bundle_info(vex_get_bundle_dir()).version;
    if (running.isEmpty())
        running = vex_login_version_with_build();
    vex_remove_all_downloaded_mac_app_small_equal_version(folder, running);
    // A checksum record goes with its bundle.
    for (const QFileInfo &entry : QDir(folder).entryInfoList({QStringLiteral("*.sha256")}, QDir::Files)) {
        const QString bundle = entry.filePath().chopped(int(qstrlen(".sha256")));
        if (!QFileInfo(bundle).isDir())
            QFile::remove(entry.filePath());
    }
    if (!vex_libutil_api_mac::getBundleList(folder, QStringLiteral("app")).isEmpty())
        return;
    // The archives only fed the bundles; with none waiting they are left-overs.
    for (const QFileInfo &entry : QDir(folder).entryInfoList({QStringLiteral("*.zip")}, QDir::Files))
        QFile::remove(entry.filePath());
    VEX_LOG_INFO(kPackageModule, "old update packages removed (installed version %s)", qUtf8Printable(running));
}
