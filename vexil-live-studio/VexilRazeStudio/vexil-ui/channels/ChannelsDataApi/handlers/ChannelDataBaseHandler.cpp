#include "ChannelDataBaseHandler.h"

#include "channel-handlers-constants.h"
#include "channel-handlers-log.h"

#include <VEXSyncServerManager.h>
#include <ChannelModuleEntry.h>
#include <VEXChannelDataAPI.h>
#include <VEXLoginUserInfo.h>
#include <channel-data.h>
#include <channel-images.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-masking.h>
#include <vex-json.h>
#include <vex-ui-modal.h>
#include <vex-ui-pixmap.h>
#include <vex_channel_const.h>

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QWidget>

using namespace channel_data;
using namespace channel_handlers;

QMap<QString, QVariantMap> ChannelDataBaseHandler::mDataMaper;

namespace {

QMutex hooksLock;
ChannelDataBaseHandler::LoginHooks &loginHooks()
{
    static ChannelDataBaseHandler::LoginHooks hooks;
    return hooks;
}

ChannelDataBaseHandler::LoginHooks currentHooks()
{
    QMutexLocker locker(&hooksLock);
    return loginHooks();
}

} // namespace

void ChannelDataBaseHandler::setLoginHooks(const LoginHooks &hooks)
{
    QMutexLocker locker(&hooksLock);
    loginHooks() = hooks;
}

ChannelDataBaseHandler::ChannelDataBaseHandler()
{
    connect(this, &ChannelDataBaseHandler::preloginFinished, this, &ChannelDataBaseHandler::loginWithWebPage,
            Qt::QueuedConnection);
}

ChannelDataBaseHandler::~ChannelDataBaseHandler() = default;

QString ChannelDataBaseHandler::getPlatformName() const
{
    return {};
}

bool ChannelDataBaseHandler::isMultiChildren() const
{
    return false;
}

void ChannelDataBaseHandler::initialization() {}

bool ChannelDataBaseHandler::tryToUpdate(const QVariantMap &, const UpdateCallback &)
{
    return false;
}

void ChannelDataBaseHandler::updateDisplayInfo(QList<QVariantMap> &records)
{
    for (QVariantMap &record : records) {
        record.insert(g_sortString, record.value(kDisplayName));
        record.insert(g_displayLine1, record.value(kDisplayName));
        record.insert(g_displayLine2, record.value(g_catogry));
    }
}

void ChannelDataBaseHandler::resetData(const ResetReson &reason)
{
    switch (reason) {
    case ResetAll:
        resetWhenRazeEnd();
        resetWhenRefresh();
        break;
    case ResetRazeEnd:
        resetWhenRazeEnd();
        break;
    default:
        resetWhenRefresh();
        break;
    }
}

void ChannelDataBaseHandler::resetWhenRazeEnd() {}

void ChannelDataBaseHandler::resetWhenRefresh()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    QList<QVariantMap> records = store->getChanelInfosByPlatformName(getPlatformName(), NoType);
    updateDisplayInfo(records);
    for (QVariantMap &record : records) {
        record.remove(g_shareUrl);
        record.remove(g_shareUrlTemp);
        store->setChannelInfos(record, false, false);
    }
}

void ChannelDataBaseHandler::loginWithWebPage(const QString &platformName)
{
    resetData(ResetAll);
    mLastInfo = createDefaultChannelInfoMap(getPlatformName(), ChannelType, platformName,
                                            VEXSyncServerManager::instance()->getSupportedPlatformsList());
    HANDLERS_FLOW(VEX_LOG_LEVEL_INFO, kAddChannelFlow, " show %s login page ", platformName.toUtf8().constData());

    const QVariantMap record = mLastInfo;
    const QString platform = getPlatformName();
    const vex::QObjectPtr<ChannelDataBaseHandler> self(this);
    const QPointer<QWidget> mainView = getMainWindow();
    QObject *target = mainView ? static_cast<QObject *>(mainView.data()) : QCoreApplication::instance();
    if (!target)
        return;
    // The login shows windows: it runs on the main view's thread.
    vex_async_invoke(target, [self, record, platformName, platform, mainView]() {
        auto done = [self, record, platformName](bool ok, const QHash<QString, QVariant> &values) {
            const LoginHooks hooks = currentHooks();
            if (ok) {
                QVariantMap channel = record;
                for (auto it = values.cbegin(); it != values.cend(); ++it)
                    channel.insert(it.key(), it.value());
                VEXChannelDataAPI::getInstance()->addChannelInfo(channel, true);
                if (hooks.updateMainViewAlwayTop)
                    hooks.updateMainViewAlwayTop();
            } else if (values.value(g_expires_in).toBool()) {
                HANDLERS_LOG_INFO("%s login failed ,vexil token expired", platformName.toUtf8().constData());
                if (hooks.reloginVexilExpired)
                    hooks.reloginVexilExpired(values.value(g_errorRetdata));
            }
            if (self.isValid())
                emit self->loginFinished();
        };
        vex_channel_login_async(done, platform, mainView.data());
    });
}

void ChannelDataBaseHandler::initChannelDataFromVexilLogin(const QString &platformName)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QList<QVariantMap> existing = store->getChanelInfosByPlatformName(platformName, ChannelType);
    if (!existing.isEmpty() && !existing.first().isEmpty())
        mLastInfo = existing.first();
    else
        mLastInfo = createDefaultChannelInfoMap(getPlatformName(), ChannelType, platformName,
                                                VEXSyncServerManager::instance()->getSupportedPlatformsList());

    const VEXLoginUserInfo *account = VEXLoginUserInfo::getInstance();
    mLastInfo.insert(g_channelToken, account->getSNSPlatformToken());
    mLastInfo.insert(g_tokenType, account->getSNSPlatformTokenType());
    mLastInfo.insert(g_expires_in, qint64(account->getSNSPlatformExpiresTime()));
    mLastInfo.insert(g_refreshToken, account->getSNSPlatformRefreshToken());
    store->updateChannelInfo(getInfo(mLastInfo, g_channelUUID, QString()), mLastInfo);
    // The mark stays once set: every later hold of the channels area says it is adding.
    store->setLoginAdding(true);
}

void ChannelDataBaseHandler::showRazeInfo(const QString &) {}

bool ChannelDataBaseHandler::hasCountsForRazeEnd() const
{
    return false;
}

QList<QPair<QString, QPixmap>> ChannelDataBaseHandler::getEndRazeViewList(const QVariantMap &record)
{
    struct Row
    {
        const QString &text;
        const QString &iconKey;
        const QString &defaultIcon;
    };
    const Row rows[] = {{g_viewers, g_viewersPix, kEndViewIcon},
                        {g_likes, g_likesPix, kEndLikeIcon},
                        {g_comments, g_commentsPix, kEndCommentIcon},
                        {g_totalViewers, g_commentsPix, kEndChatIcon}};
    QList<QPair<QString, QPixmap>> list;
    for (const Row &row : rows) {
        const QString icon = getInfo(record, row.iconKey, row.defaultIcon);
        list.append({getInfo(record, row.text, QString()), vex_shared_paint_svg(icon, QSize(15, 15))});
    }
    return list;
}

void ChannelDataBaseHandler::downloadImage()
{
    const QString url = getInfo(mLastInfo, g_profileThumbnailUrl, QString());
    if (url.isEmpty())
        return;
    const QString uuid = getInfo(mLastInfo, g_channelUUID, QString());
    const QByteArray platform = getPlatformName().toUtf8();
    VEX_LOG_INFO(platform.constData(), "start download image %s", vex_masking_person_info(url).toUtf8().constData());
    downloadUserImage(url, getPlatformName(), [uuid](bool ok, const QString &path) {
        if (!ok || path.isEmpty())
            return;
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        if (store->setValueOfChannel(uuid, g_userIconCachePath, path))
            emit store->channelModified(uuid);
    });
}

void ChannelDataBaseHandler::dispose()
{
    deleteLater();
}

QVariantMap ChannelDataBaseHandler::getMyDataMaper() const
{
    return mDataMaper.value(getPlatformName());
}

void ChannelDataBaseHandler::loadMapper(const QString &platformName, QMap<QString, QVariantMap> &mappers)
{
    if (mappers.contains(platformName))
        return;
    QVariantMap mapper;
    if (!vex_read_json(mapper, kMapperResource.arg(platformName.toLower())) || mapper.isEmpty())
        return;
    mappers.insert(platformName, mapper);
}

QVariantMap ChannelDataBaseHandler::addToMap(QVariantMap &record, const QVariantMap &source, const QVariantMap &mapper)
{
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        const auto mapped = mapper.constFind(it.key());
        if (mapped != mapper.constEnd())
            record.insert(mapped->toString(), it.value());
    }
    return record;
}
