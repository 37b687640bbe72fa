#include "facebook-image.h"

#include "facebook-log.h"

#include <libnetclient.h>
#include <vex-frontend-masking.h>
#include <vex-net-url-values.h>

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

QString vex_facebook_image_cache_dir()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/facebook-images");
}

namespace {

// One file per address: a hash names it, with the address's own suffix only
// when that is a plain one.
QString cachePathFor(const QString &url)
{
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    QString suffix = QFileInfo(QUrl(url).path()).suffix().toLower();
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,5}$"));
    if (!plain.match(suffix).hasMatch())
        suffix = QStringLiteral("img");
    return vex_facebook_image_cache_dir() + QLatin1Char('/') + QString::fromLatin1(hash) + QLatin1Char('.') + suffix;
}

} // namespace

std::pair<bool, QString> vex_facebook_download_image_sync(const QObject *receiver, const QString &url)
{
    if (url.isEmpty()) {
        VEX_LOG_INFO("PlatformService", "%s url is empty", "downloadImageSync");
        return {false, QString()};
    }
    QDir().mkpath(vex_facebook_image_cache_dir());
    const QString target = cachePathFor(url);
    auto outcome = std::make_shared<std::pair<bool, QString>>(false, QString());
    QEventLoop loop;
    QPointer<QEventLoop> loopGuard(&loop);
    vex::http::Request request = vex::http::Request(vex::http::Exclude::DefaultHeaders)
                                     .method(vex::http::Method::Get)
                                     .url(QUrl(url))
                                     .forDownload(true)
                                     .saveFilePath(target)
                                     .timeout(VEXIL_NET_DOWNLOAD_TIMEOUT)
                                     .withLog(vex_masking_person_info(url))
                                     .workInMainThread()
                                     .result([outcome, loopGuard](const vex::http::Reply &reply) {
                                         if (reply.isDownloadOk())
                                             *outcome = {true, reply.downloadFilePath()};
                                         if (loopGuard)
                                             loopGuard->quit();
                                     });
    if (receiver)
        request.receiver(receiver);
    vex::http::request(request);
    // A receiver that goes while waiting drops the result: stop waiting then too.
    QPointer<const QObject> receiverGuard(receiver);
    if (receiver)
        QObject::connect(receiver, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    if (receiver && !receiverGuard)
        return {false, QString()};
    return *outcome;
}

bool vex_facebook_remove_cached_image(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString folder = QDir(vex_facebook_image_cache_dir()).canonicalPath();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (folder.isEmpty() || file.isEmpty() || !file.startsWith(folder + QLatin1Char('/'))) {
        FACEBOOK_INFO("an earlier picture outside the picture cache is kept");
        return false;
    }
    return QFile::remove(file);
}
