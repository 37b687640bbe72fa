// The update package download: unpacked and kept for the install only when it
// matches the update record's checksum.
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
#include <QUrl>

#include <functional>

namespace {

constexpr char kPackageModule[] = "main/update";
constexpr char kUnpackedApp[] = "VexilRazeStudio.app";
constexpr char kFixedPackageName[] = "VexilRazeStudio-update.zip";
constexpr int kPackageTimeoutMs = 30 * 60 * 1000;

// Checks the package against the update record and unpacks it beside itself: nothing of a
// package is unpacked before it matches. Runs on any thread.
bool checkAndUnpack(const QString &package, const QByteArray &sha256, QString *app, QString *why)
{
    if (!vex_update_package_verify(package, sha256, *why))
        return false;
    const QString folder = QFileInfo(package).absolutePath();
    *app = QDir(folder).filePath(QLatin1String(kUnpackedApp));
    vex_remove_dir(*app);
    if (!vex_unZipFile(folder, package, why))
        return false;
    if (!QFileInfo(*app).isDir()) {
        *why = QStringLiteral("the package holds no %1").arg(QLatin1String(kUnpackedApp));
        return false;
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
    m_installPackagePath = app;
    m_verifiedPackage = package;
    m_installPackageSha256 = sha256;
    return true;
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
    m_verifiedPackage.clear();
    m_installPackageSha256.clear();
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
    // Waits for this run's update reply, which also records the package's checksum.
    const QString version = getUpdateVersion();
    const QByteArray expected = vex_update_package_expected(url).toLower();
    const QUrl address(url);
    if (expected.isEmpty() ||
        (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))) {
        VEX_LOG_ERROR(kPackageModule, "update package refused: %s",
                      expected.isEmpty() ? "the update record gives no checksum for this package"
                                         : "the package address is not http or https");
        updateDownloadFailed();
        report(1, 1, VEXUpdateDownloadState::Failed);
        return;
    }
    // Bundles of other versions go; the one of this version is used again only with its matching package.
    vex_get_existed_downloaded_mac_app(folder, version, true);
    const QString target = QDir(folder).filePath(getFileNameFromUlr(url));
    if (QFileInfo::exists(target)) {
        // A package already there is reused at once, before this call returns.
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
                if (!ok) {
                    VEX_LOG_ERROR(kPackageModule, "update package refused: %s", qUtf8Printable(why));
                    vex_remove_dir(QDir(QFileInfo(target).absolutePath()).filePath(QLatin1String(kUnpackedApp)));
                    QFile::remove(target);
                    vex_async_call(app, window, [self, report] {
                        if (vex_get_app_exiting() || !self.isValid())
                            return;
                        self->updateDownloadFailed();
                        report(1, 1, VEXUpdateDownloadState::Failed);
                    });
                    return;
                }
                vex_async_call(app, self, [self, report, target, expected, unpacked, received, total] {
                    if (vex_get_app_exiting())
                        return;
                    VEXLoginDataHandler *owner = self.get();
                    owner->m_installPackagePath = unpacked;
                    owner->m_verifiedPackage = target;
                    owner->m_installPackageSha256 = expected;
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
    if (path.isEmpty() || path != m_installPackagePath || m_installPackageSha256.isEmpty() || !QFileInfo(path).isDir())
        return false;
    QString error;
    return vex_update_package_verify(m_verifiedPackage, m_installPackageSha256, error);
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
    if (!vex_libutil_api_mac::getBundleList(folder, QStringLiteral("app")).isEmpty())
        return;
    // The archives only fed the bundles; with none waiting they are left-overs.
    for (const QFileInfo &entry : QDir(folder).entryInfoList({QStringLiteral("*.zip")}, QDir::Files))
        QFile::remove(entry.filePath());
    VEX_LOG_INFO(kPackageModule, "old update packages removed (installed version %s)", qUtf8Printable(running));
}
