// The platform's part in a broadcast: the dialog at the prepare step, the live
// video's creation, update and end, the stream server and key, and the
// parameters of the chat page and the own live service.
#include "VEXPlatformFacebook.h"

#include "facebook-log.h"

#include <VEXChannelDataAPI.h>
#include <vex_channel_const.h>

#include <QJsonObject>
#include <QPointer>

using namespace channel_data;

void VEXPlatformFacebook::onPrepareRaze(bool value)
{
    if (!value) {
        prepareRazeCallback(false);
        return;
    }
    IVEXFacebookHost *host = facebookHost();
    if (!host) {
        // A program without the live-information layer (the manager's own
        // tests): the base's step, without a live video.
        FACEBOOK_WARN("no live-information dialog is installed: the platform is prepared without a live video");
        VEXPlatformBase::onPrepareRaze(value);
        return;
    }
    FACEBOOK_INFO("%s %s show liveinfo value(%s)", "prepare status: ", "onPrepareRaze", "true");
    const int result = host->execRazeInfo(this);
    FACEBOOK_INFO("%s %s liveinfo closed value(%s)", "prepare status: ", "onPrepareRaze",
                  result == 1 ? "true" : "false");
    if (result == 1)
        createdTarget.clear();
    else
        endUnusedLive();
    prepareRazeCallback(result == 1);
}

QString VEXPlatformFacebook::targetKey() const
{
    // Everything the create sends: a title, description or game changed
    // before OK is pressed again makes a new video that carries it.
    return QStringList{prepareInfo.firstName, prepareInfo.secondId, prepareInfo.title, prepareInfo.description,
                       prepareInfo.gameId}
        .join(QLatin1Char('\n'));
}

void VEXPlatformFacebook::endUnusedLive()
{
    if (createdTarget.isEmpty() || prepareInfo.razeId.isEmpty())
        return;
    FACEBOOK_INFO("the prepare step ended without going live: its live video is ended");
    VEXAPIFacebook::instance()->stopFacebookLiving(prepareInfo.razeId, [](const VEXErrorHandler::RetData &) {});
    createdTarget.clear();
    prepareInfo.razeId.clear();
    prepareInfo.videoId.clear();
    prepareInfo.shareLink.clear();
    prepareInfo.streamUrl.clear();
}

void VEXPlatformFacebook::readBackCreated(bool timeline, const Callback &callback)
{
    if (timeline)
        getTimelinePrivacyRequest(callback);
    else
        requestItemInfoRequest(callback);
}

void VEXPlatformFacebook::startLiving(const Callback &callback)
{
    livingPrivacy = getTimelinePrivacy();
    chatPrivate = isPrivateChat();
    setTitle(prepareInfo.title.toStdString());
    const bool timeline = isTimelineTarget();
    QString token = getAccessToken();
    QString itemId = prepareInfo.secondId;
    VEXAPIFacebook::VEXAPI id = VEXAPIFacebook::VEXAPIStartTimelineLiving;
    if (timeline) {
        itemId = FacebookTimelineItemId;
    } else if (isGroupTarget()) {
        id = VEXAPIFacebook::VEXAPIStartGroupLiving;
    } else if (isPageTarget()) {
        id = VEXAPIFacebook::VEXAPIStartPageLiving;
        for (const FacebookPageInfo &page : pageItemList)
            if (page.id == itemId)
                token = page.accessToken;
    }
    // A read after the create failed and OK was pressed again with the same
    // values: the video exists already, so only the reads run again (a second
    // create would leave a duplicate live video on Facebook).
    if (!createdTarget.isEmpty() && createdTarget == targetKey() && !prepareInfo.razeId.isEmpty()) {
        FACEBOOK_INFO("the live video of this target exists already: it is read back, not created again");
        readBackCreated(timeline, callback);
        return;
    }
    endUnusedLive();
    const QString key = targetKey();
    const QPointer<VEXPlatformFacebook> self(this);
    VEXAPIFacebook::instance()->startLiving(
        id, itemId, getTimelinePrivacy(), token,
        [self, callback, timeline, key](const VEXErrorHandler::RetData &result, const QString &streamUrl,
                                        const QString &razeId, const QString &videoId, const QString &shareLink) {
            if (!self)
                return;
            if (result.vexilCode != VEXErrorHandler::SUCCESS) {
                callback(result);
                return;
            }
            self->prepareInfo.streamUrl = streamUrl;
            self->prepareInfo.razeId = razeId;
            self->prepareInfo.videoId = videoId;
            self->prepareInfo.shareLink = shareLink;
            self->createdTarget = key;
            self->setStreamUrlAndStreamKey();
            self->readBackCreated(timeline, callback);
        });
}

void VEXPlatformFacebook::setStreamUrlAndStreamKey()
{
    QStringList parts = prepareInfo.streamUrl.split(QLatin1Char('/'));
    const QString key = parts.takeLast();
    data().streamKey = key.toStdString();
    data().streamServer = parts.join(QLatin1Char('/')).toStdString();
}

void VEXPlatformFacebook::updateLiving(const Callback &callback)
{
    livingPrivacy = getTimelinePrivacy();
    const QPointer<VEXPlatformFacebook> self(this);
    VEXAPIFacebook::instance()->updateFacebookLiving(prepareInfo.razeId, getTimelinePrivacy(),
                                                     [self, callback](const VEXErrorHandler::RetData &result) {
                                                         if (!self)
                                                             return;
                                                         if (result.vexilCode != VEXErrorHandler::SUCCESS) {
                                                             callback(result);
                                                             return;
                                                         }
                                                         if (self->isTimelineTarget())
                                                             self->getTimelinePrivacyRequest(callback);
                                                         else
                                                             self->requestItemInfoRequest(callback);
                                                     });
}

void VEXPlatformFacebook::onAlRazeStarted(bool value)
{
    if (!value || !isActive())
        return;
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    QVariantMap record = store->getChannelInfo(getChannelUUID());
    if (record.isEmpty())
        return;
    record.insert(g_shareUrl, prepareInfo.shareLink);
    record.insert(g_viewers, QStringLiteral("0"));
    record.insert(g_likes, QStringLiteral("0"));
    record.insert(g_comments, QStringLiteral("0"));
    store->setChannelInfos(record, true, false);
}

void VEXPlatformFacebook::onRazeEnded()
{
    const QPointer<VEXPlatformFacebook> self(this);
    VEXAPIFacebook::instance()->stopFacebookLiving(prepareInfo.razeId, [self](const VEXErrorHandler::RetData &) {
        if (self)
            self->razeEndedCallback();
    });
}

QString VEXPlatformFacebook::getServiceRazeLink()
{
    return VEXChannelDataAPI::getInstance()->getChannelInfo(getChannelUUID()).value(g_shareUrl).toString();
}

bool VEXPlatformFacebook::isPrivateChat() const
{
    if (isTimelineTarget())
        return prepareInfo.secondId == TimelineOnlymeId || prepareInfo.secondId == TimelineFriendId;
    return isGroupTarget();
}

QJsonObject VEXPlatformFacebook::getWebChatParams()
{
    return QJsonObject{{QStringLiteral("name"), QStringLiteral("FACEBOOK")},
                       {QStringLiteral("isPrivate"), isPrivateChat()},
                       {QStringLiteral("userId"), userId}};
}

QJsonObject VEXPlatformFacebook::getRazeStartParams()
{
    QJsonObject params;
    bool onlyMe = false;
    if (isTimelineTarget()) {
        const QString privacy = prepareInfo.secondId;
        if (privacy == TimelinePublicId)
            params.insert(QStringLiteral("privacyStatus"), QStringLiteral("PUBLIC"));
        else if (privacy == TimelineFriendId)
            params.insert(QStringLiteral("privacyStatus"), QStringLiteral("FRIEND"));
        else if (privacy == TimelineOnlymeId)
            params.insert(QStringLiteral("privacyStatus"), QStringLiteral("PRIVATE"));
        onlyMe = privacy == TimelineOnlymeId;
        params.insert(QStringLiteral("target"), QStringLiteral("TIMELINE"));
        params.insert(QStringLiteral("accessToken"), getChannelToken());
    } else if (isGroupTarget()) {
        params.insert(QStringLiteral("target"), QStringLiteral("GROUP"));
        params.insert(QStringLiteral("accessToken"), getChannelToken());
    } else if (isPageTarget()) {
        QString token;
        for (const FacebookPageInfo &page : pageItemList) {
            if (page.id == prepareInfo.secondId) {
                token = page.accessToken;
                break;
            }
        }
        params.insert(QStringLiteral("target"), QStringLiteral("PAGE"));
        params.insert(QStringLiteral("accessToken"), token);
    }
    params.insert(QStringLiteral("isPrivate"), onlyMe);
    params.insert(QStringLiteral("broadcastId"), prepareInfo.razeId);
    params.insert(QStringLiteral("simulcastChannel"),
                  VEXChannelDataAPI::getInstance()->getChannelInfo(getChannelUUID()).value(g_nickName).toString());
    return params;
}
