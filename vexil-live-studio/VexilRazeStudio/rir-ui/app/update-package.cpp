#include "update-package.h"

#include <liblog.h>
#include <vex-http-client.h>
#include <vex-http-reply.h>
#include <vex-http-request.h>

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QUrl>

#include <cctype>

namespace {
constexpr const char *kModule = "main/update";
constexpr int kDownloadTimeoutMs = 10 * 60 * 1000;

QMutex g_lock;
QHash<QString, QByteArray> g_expected;

bool isHexSha256(const QByteArray &text)
{
    if (text.size() != 64)
        return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}
} // namespace

void vex_update_package_expect(const QString &fileUrl, const QByteArray &sha256Hex)
{
    QMutexLocker lock(&g_lock);
    if (sha256Hex.isEmpty())
        g_expected.remove(fileUrl);
    else
        g_expected.insert(fileUrl, sha256Hex.toLower());
}

QByteArray vex_update_package_expected(const QString &fileUrl)
{
    QMutexLocker lock(&g_lock);
    return g_expected.value(fileUrl);
}

bool vex_update_package_verify(const QString &path, const QByteArray &sha256Hex, QString &error)
{
    if (!isHexSha256(sha256Hex)) {
        error = QStringLiteral("the update record gives no valid checksum");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the package: ") + file.errorString();
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        error = QStringLiteral("cannot read the package: ") + file.errorString();
        return false;
    }
    if (hash.result().toHex() != sha256Hex.toLower()) {
        error = QStringLiteral("the package does not match the checksum of the update record");
        return false;
    }
    return true;
}

bool vex_update_package_download(const QString &fileUrl, const QString &folder, QString &path, QString &error)
{
    path.clear();
    const QByteArray expected = vex_update_package_expected(fileUrl);
    const QUrl url(fileUrl);
    const QString name = url.fileName();
    if (expected.isEmpty()) {
        error = QStringLiteral("the update record gives no checksum for this package");
    } else if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) {
        error = QStringLiteral("the package address is not http or https");
    } else if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) {
        error = QStringLiteral("the package address names no file");
    } else if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create the download folder");
    } else if (!vex::http::Client::isRunning()) {
        error = QStringLiteral("the HTTP client is not running");
    }
    if (!error.isEmpty()) {
        VEX_LOG_ERROR(kModule, "update package refused: %s", error.toUtf8().constData());
        return false;
    }

    const QString target = QDir(folder).filePath(name);
    QFile::remove(target);
    QEventLoop loop;
    bool downloaded = false;
    QString failure;
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Get)
                           .url(url)
                           .forDownload(true)
                           .timeout(kDownloadTimeoutMs)
                           .saveFilePath(target)
                           .withLog()
                           .workInMainThread()
                           .receiver(&loop)
                           .result([&](const vex::http::Reply &reply) {
                               downloaded = reply.isDownloadOk();
                               if (!downloaded)
                                   failure = reply.errors();
                               loop.quit();
                           }));
    loop.exec();

    if (!downloaded) {
        error = QStringLiteral("download failed: ") + failure;
    } else if (vex_update_package_verify(target, expected, error)) {
        path = target;
        VEX_LOG_INFO(kModule, "update package verified: %s", name.toUtf8().constData());
        return true;
    }
    QFile::remove(target);
    VEX_LOG_ERROR(kModule, "update package refused: %s", error.toUtf8().constData());
    return false;
}
