// The account refresh into the working record, the item lists, the chosen
// target's data and privacy, and what is written back into the channel store.
#include "VEXPlatformFacebook.h"

#include "facebook-log.h"

#include <VEXChannelDataAPI.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex_channel_const.h>

#include <QPointer>

using namespace channel_data;

namespace {

const QString kRemoveKey = QStringLiteral("REMOVE_DASHBOARD_KEY");

} // namespace

void VEXPlatformFacebook::writeRefreshError(const VEXErrorHandler::RetData &result)
{
    srcInfo.insert(g_channelSreLoginFailed,
                   QStringLiteral("Get Channel List Failed, result:%1").arg(int(result.vexilCode)));
    srcInfo.insert(g_channelStatus, result.errorType == VEXErrorHandler::TokenExpired ? int(5) : int(0));
    srcInfo.insert(g_errorRetdata, QVariant::fromValue(result));
    srcInfo.insert(g_errorString, result.alertMsg);
}

void VEXPlatformFacebook::getLongLivedUserAccessToken(const Callback &callback)
{
    const QPointer<VEXPlatformFacebook> self(this);
    VEXAPIFacebook::instance()->getLongRazeUserAccessToken(
        [self, callback](const VEXErrorHandler::RetData &result, const QString &token) {
            if (!self)
                return;
            if (result.vexilCode != VEXErrorHandler::SUCCESS) {
                self->writeRefreshError(result);
                callback(result);
                return;
            }
            self->srcInfo.insert(g_channelToken, token);
            self->getUserInfo(callback);
        });
}

void VEXPlatformFacebook::getUserInfo(const Callback &callback)
{
    const QPointer<VEXPlatformFacebook> self(this);
    VEXAPIFacebook::instance()->getUserInfo([self, callback](const VEXErrorHandler::RetData &result,
                                                             const QString &name, const QString &path,
                                                             const QString &id) {
        if (vex_get_app_exiting() || !self)
            return;
        if (result.vexilCode == VEXErrorHandler::SUCCESS)
            self->getUserInfoSuccess(id, name, path);
        else
            self->writeRefreshError(result);
        callback(result);
    });
}

void VEXPlatformFacebook::getUserInfoSuccess(const QString &id, const QString &name, const QString &iconPath)
{
    userId = id;
    userName = name;
    srcInfo.insert(g_nickName, name);
    srcInfo.insert(g_displayLine1, name);
    srcInfo.insert(g_channelStatus, int(7));
    if (!iconPath.isEmpty()) {
        srcInfo.insert(g_userIconCachePath, iconPath);
        userIconPath = iconPath;
    }
    const QString everyone = vex_facebook_text("facebook.privacy.type.all");
    srcInfo.insert(g_catogry, everyone);
    srcInfo.insert(g_displayLine2, everyone);
    srcInfo.insert(g_shareUrl, QString());
    srcInfo.insert(g_likes, QStringLiteral("0"));
    srcInfo.insert(g_viewers, QStringLiteral("0"));
    srcInfo.insert(g_comments, QStringLiteral("0"));
}

void VEXPlatformFacebook::getMyGroupListRequestAndCheckPermission(const Callback &callback, QWidget *parent)
{
    const QPointer<VEXPlatformFacebook> self(this);
    VEXAPIFacebook::instance()->getMyGroupListRequestAndCheckPermission(
        [self, callback](const VEXErrorHandler::RetData &result, const QList<FacebookGroupInfo> &list) {
            if (self && result.vexilCode == VEXErrorHandler::SUCCESS)
                self->groupItemList = list;
            callback(result);
        },
        parent);
}

void VEXPlatformFacebook::getMyPageListRequestAndCheckPermission(const Callback &callback, QWidget *parent)
{
    const QPointer<VEXPlatformFacebook> self(this);
    VEXAPIFacebook::instance()->getMyPageListRequestAndCheckPermission(
        [self, callback](const VEXErrorHandler::RetData &result, const QList<FacebookPageInfo> &list) {
            if (self && result.vexilCode == VEXErrorHandler::SUCCESS)
                self->pageItemList = list;
            callback(result);
        },
        parent);
}

void VEXPlatformFacebook::getGameTagListByKeyword(const Callback &callback, const QString &keyword)
{
    const QPointer<VEXPlatformFacebook> self(this);
    VEXAPIFacebook::instance()->searchGameTagListByKeyword(
        [self, callback](const VEXErrorHandler::RetData &result, const QList<FacebookGameInfo> &list) {
            if (self && result.vexilCode == VEXErrorHandler::SUCCESS)
                self->gameItemList = list;
            callback(result);
        },
        keyword);
}

void VEXPlatformFacebook::requestItemInfoRequest(const Callback &callback)
{
    const QString targetName = prepareInfo.firstName;
    const QString itemId = isTimelineTarget() ? FacebookTimelineItemId : prepareInfo.secondId;
    const QPointer<VEXPlatformFacebook> self(this);
    VEXAPIFacebook::instance()->getFacebookItemUserInfo(
        itemId, [self, callback, targetName](const VEXErrorHandler::RetData &result, QString name, QString path) {
            if (self && result.vexilCode == VEXErrorHandler::SUCCESS)
                self->getFacebookItemUserInfoFinished(result, name, path, targetName);
            callback(result);
        });
}

void VEXPlatformFacebook::getFacebookItemUserInfoFinished(const VEXErrorHandler::RetData &result, const QString &name,
                                                          const QString &iconPath, const QString &targetName)
{
    const bool timeline = targetName == vex_facebook_text("facebook.channel.type.timeline");
    const bool groupOrPage = targetName == vex_facebook_text("facebook.channel.type.group") ||
                             targetName == vex_facebook_text("facebook.channel.type.page");
    QMap<QString, QVariant> changes;
    if (result.vexilCode == VEXErrorHandler::SUCCESS) {
        changes.insert(g_nickName, name);
        changes.insert(g_displayLine1, name);
        changes.insert(g_userIconCachePath, iconPath.isEmpty() ? QVariant(kRemoveKey) : QVariant(iconPath));
        if (timeline) {
            userName = name;
            userIconPath = iconPath;
        }
    }
    if (timeline) {
        changes.insert(g_catogry, prepareInfo.secondName);
        changes.insert(g_displayLine2, prepareInfo.secondName);
    } else if (groupOrPage) {
        const QString shown = prepareInfo.gameId.isEmpty() ? QString() : prepareInfo.gameName;
        changes.insert(g_catogry, shown);
        changes.insert(g_displayLine2, shown);
    } else {
        return;
    }
    updateChannelInfos(changes, true);
}

void VEXPlatformFacebook::updateChannelInfos(const QMap<QString, QVariant> &values, bool notify) const
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    QVariantMap record = store->getChannelInfo(getChannelUUID());
    if (record.isEmpty())
        return;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.value().toString() == kRemoveKey)
            record.remove(it.key());
        else
            record.insert(it.key(), it.value());
    }
    store->setChannelInfos(record, notify, false);
}

void VEXPlatformFacebook::updateChannelInfo(const QString &key, const QVariant &value, bool notify) const
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    QVariantMap record = store->getChannelInfo(getChannelUUID());
    if (record.isEmpty())
        return;
    record.insert(key, value);
    store->setChannelInfos(record, notify, false);
}

void VEXPlatformFacebook::getTimelinePrivacyRequest(const Callback &callback)
{
    const QPointer<VEXPlatformFacebook> self(this);
    VEXAPIFacebook::instance()->getTimelinePrivacyRequest(
        prepareInfo.videoId, [self, callback](const VEXErrorHandler::RetData &result, QString privacyId) {
            if (!self)
                return;
            if (!self->isTimelineTarget()) {
                VEXErrorHandler::ExtraData extra;
                extra.url = QStringLiteral("TimelinePrivacy");
                callback(VEXErrorHandler::getAlertStringByVexilCode(
                    VEXErrorHandler::COMMON_DEFAULT_UPDATELIVEINFOFAILED_NOSERVICE, facebook_constants::kPlatformName,
                    facebook_constants::kNoServiceName, extra));
                return;
            }
            if (result.vexilCode != VEXErrorHandler::SUCCESS) {
                callback(result);
                return;
            }
            self->prepareInfo.secondId = privacyId;
            self->prepareInfo.secondName = self->getItemName(privacyId, FacebookPrivacyItemType);
            self->currentPrivacyInconsistentDisplay(privacyId);
            self->requestItemInfoRequest(callback);
        });
}

void VEXPlatformFacebook::getLivingTimelinePrivacyRequest(const PrivacyCallback &callback)
{
    const QPointer<VEXPlatformFacebook> self(this);
    VEXAPIFacebook::instance()->getTimelinePrivacyRequest(
        prepareInfo.videoId, [self, callback](const VEXErrorHandler::RetData &result, QString privacyId) {
            if (self && result.vexilCode == VEXErrorHandler::SUCCESS) {
                self->prepareInfo.secondId = privacyId;
                self->prepareInfo.secondName = self->getItemName(privacyId, FacebookPrivacyItemType);
                self->currentPrivacyInconsistentDisplay(privacyId);
            }
            callback(result, privacyId);
        });
}

void VEXPlatformFacebook::getLivingVideoTitleDescRequest(const Callback &callback)
{
    const QPointer<VEXPlatformFacebook> self(this);
    VEXAPIFacebook::instance()->getRazeVideoTitleDesRequest(
        prepareInfo.razeId,
        [self, callback](const VEXErrorHandler::RetData &result, const QString &title, const QString &description) {
            if (self && result.vexilCode == VEXErrorHandler::SUCCESS) {
                self->prepareInfo.title = title;
                self->prepareInfo.description = description;
            }
            callback(result);
        });
}

void VEXPlatformFacebook::currentPrivacyInconsistentDisplay(const QString &privacyId)
{
    const bool nowPrivate = isPrivateChat();
    if (IVEXFacebookHost *host = facebookHost())
        host->forwardPrivateChanged(this, nowPrivate);
    if (nowPrivate != chatPrivate) {
        const bool wasPrivate = chatPrivate;
        chatPrivate = nowPrivate;
        emit privateChatChanged(wasPrivate, nowPrivate);
    }
    if (livingPrivacy == privacyId)
        return;
    vex_toast_message(vex_toast_info_type(3), vex_facebook_text("facebook.living.privacy.inconsistent.permissions"),
                      5000);
    livingPrivacy = privacyId;
}

void VEXPlatformFacebook::setPrivacyToTimeline()
{
    prepareInfo.firstName = vex_facebook_text("facebook.channel.type.timeline");
    prepareInfo.secondId = TimelinePublicId;
    prepareInfo.secondName = vex_facebook_text("facebook.privacy.type.all");
    updateChannelInfos({{g_nickName, userName},
                        {g_displayLine1, userName},
                        {g_userIconCachePath, userIconPath.isEmpty() ? QVariant(kRemoveKey) : QVariant(userIconPath)},
                        {g_catogry, prepareInfo.secondName},
                        {g_displayLine2, prepareInfo.secondName}},
                       true);
}

void VEXPlatformFacebook::resetRazeInfo()
{
    clearInfoData();
    updateChannelInfos({{g_nickName, userName},
                        {g_displayLine1, userName},
                        {g_userIconCachePath, userIconPath.isEmpty() ? QVariant(kRemoveKey) : QVariant(userIconPath)},
                        {g_catogry, prepareInfo.secondName},
                        {g_displayLine2, prepareInfo.secondName},
                        {g_shareUrl, QString()}},
                       false);
}
