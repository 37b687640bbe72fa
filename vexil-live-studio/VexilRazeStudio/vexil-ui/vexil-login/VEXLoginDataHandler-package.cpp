// The update package download: kept only when it matches the update record's checksum.
#include "VEXLoginDataHandler.h"

#include "VEXLoginFunc.h"
#include "VEXLoginMainView.h"
#include "vexil-login-log.h"

#include <VEXAlertView.h>
#include <update-package.h>
#include <vex-async.h>
#include <vex-http-reply.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr char kPackageModule[] = "main/update";
constexpr int kPackageTimeoutMs = 30 * 60 * 1000;

void showDownloadFailure()
{
    VEXAlertView::warning(VEXLoginMainView::existing(),
                          QCoreApplication::translate("VEXLoginDataHandler", "Alert.Title"),
                          QCoreApplication::translate("VEXLoginDataHandler", "main.download.text.update.error"),
                          QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

// A file name of the package address that is a plain name, else a fixed one.
QString packageFileName(const QUrl &url)
{
    const QString name = url.fileName();
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || !plain.match(name).hasMatch())
        return QStringLiteral("VexilRazeStudio-update.pkg");
    return name;
}

} // namespace

void VEXLoginDataHandler::startDownloadNewPackage(const DownloadProgress &progress, const QString &url,
                                                  const QString &gcc)
{
    VEX_LOG_INFO(kPackageModule, "APP INIT STATUS: downloadUpdate file start");
    m_installPackagePath.clear();
    m_installPackageSha256.clear();
    const QByteArray expected = vex_update_package_expected(url).toLower();
    const QString folder = VEXLoginFunc::getUserPath(QStringLiteral("updates"), QString());
    const QUrl address(url);
    auto fail = [progress](const char *why) {
        VEX_LOG_ERROR(kPackageModule, "update package refused: %s", why);
        showDownloadFailure();
        if (progress)
            progress(1, 1, VEXUpdateDownloadState::Failed);
    };
    if (!QDir(folder).exists()) {
        fail("no update folder");
        return;
    }
    if (expected.isEmpty()) {
        fail("the update record gives no checksum for this package");
        return;
    }
    if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")) {
        fail("the package address is not http or https");
        return;
    }
    const QString target = QDir(folder).filePath(packageFileName(address));
    QString error;
    if (QFileInfo::exists(target) && vex_update_package_verify(target, expected, error)) {
        m_installPackagePath = target;
        m_installPackageSha256 = expected;
        if (progress)
            progress(1, 1, VEXUpdateDownloadState::Ready);
        return;
    }
    QFile::remove(target);
    m_downloadStopped = false;
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    m_packageRequest =
        vex::http::Request()
            .method(vex::http::Method::Get)
            .url(address)
            .rawHeader(QByteArray("gcc"), gcc.toUtf8())
            .forDownload(true)
            .saveFilePath(target)
            .timeout(kPackageTimeoutMs)
            .withLog()
            .workInMainThread()
            .receiver(this)
            .progress([progress](const vex::http::Reply &reply) {
                if (progress)
                    progress(reply.downloadedBytes(), reply.downloadTotalBytes(), VEXUpdateDownloadState::InProgress);
            })
            .result([self, progress, target, expected, fail](const vex::http::Reply &reply) {
                VEXLoginDataHandler *handler = self.get();
                if (!handler)
                    return;
                if (reply.isAborted()) {
                    QFile::remove(target);
                    if (progress)
                        progress(1, 1, VEXUpdateDownloadState::Aborted);
                    return;
                }
                QString why;
                if (!reply.isDownloadOk()) {
                    QFile::remove(target);
                    fail("the download failed");
                    return;
                }
                if (!vex_update_package_verify(target, expected, why)) {
                    QFile::remove(target);
                    fail("the package does not match the checksum of the update record");
                    return;
                }
                handler->m_installPackagePath = target;
                handler->m_installPackageSha256 = expected;
                VEX_LOG_INFO(kPackageModule, "update package verified");
                if (progress)
                    progress(reply.downloadedBytes(), reply.downloadTotalBytes(), VEXUpdateDownloadState::Ready);
            });
    vex::http::request(m_packageRequest);
}

bool VEXLoginDataHandler::isInstallPackageVerified(const QString &path) const
{
    if (path.isEmpty() || path != m_installPackagePath || m_installPackageSha256.isEmpty())
        return false;
    QString error;
    return vex_update_package_verify(path, m_installPackageSha256, error);
}
