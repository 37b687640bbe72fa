#include "VEXAPICommon.h"
#include "VEXDateFormate.h"
#include "platform-common-log.h"

#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <VEXDialogView.h>
#include <VEXLabels.h>
#include <vex-async.h>
#include <vex-frontend-masking.h>
#include <vex-http-reply.h>
#include <vex-http-request.h>
#include <vex-path.h>
#include <vex-ui-modal.h>

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

constexpr int kDownloadTimeoutMs = 30000;
constexpr int64_t kTokenMarginSeconds = 180;

vex::http::Request imageRequest(const QObject *receiver, const QString &url, bool ignoreCache)
{
    const vex::http::Request request(vex::http::Exclude::DefaultHeaders);
    if (ignoreCache) {
        // A date before any image was made: the server must answer with the
        // body, never 304, which would count as a failed download.
        request.ignoreCache()
            .rawHeader(QStringLiteral("Cache-Control"), QStringLiteral("no-store, max-age=0"))
            .rawHeader(QStringLiteral("If-Modified-Since"), QStringLiteral("Thu, 01 Jan 1970 00:00:00 GMT"));
    }
    request.method(vex::http::Method::Get)
        .url(QUrl(url))
        .withLog([](const QString &text) { return vex_masking_person_info(text); })
        .workInMainThread()
        .forDownload(true)
        .timeout(kDownloadTimeoutMs)
        .receiver(receiver);
    return request;
}

} // namespace

void VEXAPICommon::downloadImageAsync(const QObject *receiver, const QString &url, const DownloadCompletion &completion,
                                      bool ignoreCache, const QString &saveFilePath)
{
    if (url.isEmpty()) {
        PLATFORM_INFO("%s url is empty", "downloadImageAsync");
        if (completion)
            completion(false, QString());
        return;
    }
    const vex::http::Request request = imageRequest(receiver, url, ignoreCache);
    request.result([completion, saveFilePath](const vex::http::Reply &reply) {
        const bool ok = reply.isDownloadOk();
        QString file = reply.downloadFilePath();
        // The client adds the content type's suffix to a path without one; the
        // file goes back to the path asked for, where the cache looks it up.
        if (ok && !saveFilePath.isEmpty() && file != saveFilePath) {
            QFile::remove(saveFilePath);
            if (QFile::rename(file, saveFilePath))
                file = saveFilePath;
        }
        if (completion)
            completion(ok, file);
    });
    if (saveFilePath.isEmpty())
        request.saveDir(getTmpCacheDir());
    else
        request.saveFilePath(saveFilePath);
    vex::http::request(request);
}

std::pair<bool, QString> VEXAPICommon::downloadImageSync(const QObject *receiver, const QString &url)
{
    if (url.isEmpty()) {
        PLATFORM_INFO("%s url is empty", "downloadImageSync");
        return {false, QString()};
    }
    struct Wait
    {
        QEventLoop loop;
        std::pair<bool, QString> result{false, QString()};
    };
    auto wait = std::make_shared<Wait>();
    const std::weak_ptr<Wait> weak = wait;
    const vex::http::Request request = imageRequest(receiver, url, false);
    request.saveDir(getTmpCacheDir()).result([weak](const vex::http::Reply &reply) {
        if (vex_get_app_exiting())
            return;
        if (const auto waiting = weak.lock()) {
            waiting->result = {reply.isDownloadOk(), reply.downloadFilePath()};
            waiting->loop.quit();
        }
    });
    // Without these the loop would wait for ever once the receiver is gone,
    // since the client then drops the result.
    QMetaObject::Connection gone;
    if (receiver)
        gone = QObject::connect(receiver, &QObject::destroyed, &wait->loop, &QEventLoop::quit);
    QTimer::singleShot(kDownloadTimeoutMs + 1000, &wait->loop, &QEventLoop::quit);
    vex::http::request(request);
    wait->loop.exec();
    QObject::disconnect(gone);
    return wait->result;
}

void VEXAPICommon::downloadChannelImageAsync(const QString &platformName)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QPointer<QWidget> mainView = vex_get_main_view();
    for (const QVariantMap &record : store->getChanelInfosByPlatformName(platformName, 1)) {
        const QString avatar = record.value(QStringLiteral("userProfileImg")).toString();
        if (avatar.isEmpty())
            continue;
        const QString cached = record.value(QStringLiteral("user_icon_cache_path")).toString();
        if (!cached.isEmpty() && QFileInfo::exists(cached))
            continue;
        const QString uuid = record.value(QStringLiteral("channel_uuid")).toString();
        downloadImageAsync(mainView.data(), avatar, [uuid](bool ok, const QString &path) {
            if (!ok) {
                PLATFORM_INFO("download user icon failed");
                return;
            }
            VEXChannelDataAPI *channels = VEXChannelDataAPI::getInstance();
            if (channels->setValueOfChannel(uuid, QStringLiteral("user_icon_cache_path"), path))
                emit channels->channelModified(uuid);
        });
    }
}

QString VEXAPICommon::getTmpCacheDir()
{
    // A per-user folder: the shared temporary folder would let another user
    // plant or read the images under their predictable names.
    const QString dir = channel_data::getPlatformPictureDir();
    if (!QFileInfo::exists(dir))
        vex_mkdir(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

QString VEXAPICommon::getMd5ImagePath(const QString &url)
{
    const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex();
    return getTmpCacheDir() + QStringLiteral("/") + QString::fromLatin1(digest);
}

QString VEXAPICommon::maskingUrlKeys(const QString &url, const QList<QString> &keys)
{
    QString masked = url;
    for (const QString &key : keys) {
        if (!key.isEmpty())
            masked.replace(key, vex_masking_person_info(key), Qt::CaseSensitive);
    }
    return masked;
}

void VEXAPICommon::maskingUrlKeys(const vex::http::Request &request, const QList<QString> &keys)
{
    request.withLog([keys](const QString &url) { return maskingUrlKeys(url, keys); });
}

void VEXAPICommon::maskingAfterUrlKeys(const vex::http::Request &request, const QList<QString> &keys)
{
    request.withAfterLog([keys](const QString &url) { return maskingUrlKeys(url, keys); }, vex::http::LogInclude::Fail);
}

bool VEXAPICommon::isTokenValid(int64_t expiresAt)
{
    return expiresAt - VEXDateFormate::getNowTimeStamp() > kTokenMarginSeconds;
}

QString VEXAPICommon::getPairedString(const std::vector<std::pair<QString, QString>> &pairs, const QString &key,
                                      bool forward, bool caseInsensitive)
{
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const auto &[first, second] : pairs) {
        if (forward && first.compare(key, cs) == 0)
            return second;
        if (!forward && second.compare(key, cs) == 0)
            return first;
    }
    return {};
}

int VEXAPICommon::findLabelPosition(const QLabel *label, const QFormLayout *layout)
{
    if (!label || !layout)
        return -1;
    for (int row = 0; row < layout->rowCount(); ++row) {
        const QLayoutItem *item = layout->itemAt(row, QFormLayout::LabelRole);
        if (item && item->widget() == label)
            return row;
    }
    return -1;
}

int VEXAPICommon::calculateWrappedLabelWidth(const QLabel *label)
{
    if (!label)
        return 0;
    QTextLayout layout(label->text(), label->font());
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->width());
        line.setPosition(QPointF(0, 0));
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return static_cast<int>(widest);
}

void VEXAPICommon::createHelpIconWidget(QLabel *label, const QString &toolTip, QFormLayout *formLayout,
                                        VEXDialogView *dialog)
{
    const int row = findLabelPosition(label, formLayout);
    if (row < 0)
        return;
    formLayout->removeWidget(label);
    auto *holder = new QWidget(label->parentWidget());
    holder->setObjectName(QStringLiteral("formLeftWidget"));
    auto *line = new QHBoxLayout(holder);
    line->setSpacing(0);
    line->setContentsMargins(0, 0, 23, 0);
    label->setParent(holder);
    label->setObjectName(QStringLiteral("formLeftWidget_title"));
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    line->addWidget(label);
    // The icon floats over the holder, placed after the wrapped text.
    auto *icon = new VEXHelpIcon(holder);
    icon->setObjectName(QStringLiteral("formLeftWidget_icon"));
    icon->setToolTip(toolTip);
    formLayout->setWidget(row, QFormLayout::LabelRole, holder);
    if (!dialog)
        return;
    const QPointer<QLabel> title(label);
    const QPointer<VEXHelpIcon> help(icon);
    QObject::connect(
        dialog, &VEXDialogView::shown, holder,
        [title, help, holder] {
            if (!title || !help)
                return;
            const int x =
                std::min(calculateWrappedLabelWidth(title) + 5, holder->x() + holder->width() - help->width());
            help->move(x, (title->height() - help->height()) / 2);
        },
        Qt::SingleShotConnection);
}
