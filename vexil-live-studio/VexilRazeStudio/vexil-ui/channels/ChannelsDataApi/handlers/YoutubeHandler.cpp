#include "YoutubeHandler.h"

#include "channel-handlers-constants.h"
#include "channel-handlers-log.h"
#include "handler-requests.h"
#include "platform-handlers.h"

#include <VEXAPIYoutube.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXPlatformLookups.h>
#include <channel-data.h>
#include <libnetclient.h>
#include <vex-async.h>
#include <vex-net-url-values.h>
#include <vex_channel_const.h>

#include <QDateTime>
#include <QThread>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace channel_data;
using namespace channel_handlers;

namespace {

const QString kYoutubeName = QStringLiteral("YouTube");
const QString kRedirectKey = QStringLiteral("__goole_redirect_uri");
const QString kPublic = QStringLiteral("Public");

const int kRegistered = [] {
    qRegisterMetaType<YoutubeHandler::StepFunction>("StepFunction");
    return 0;
}();

// The failure as the YouTube API names it: status and the first error's reason and message.
} // namespace

QString YoutubeHandler::getPlatformName() const
{
    return kYoutubeName;
}

bool YoutubeHandler::tryToUpdate(const QVariantMap &record, const UpdateCallback &callback)
{
    (void)kRegistered;
    if (!beginUpdate(record, callback))
        return true;
    if (getInfo(mLastInfo, g_channelToken, QString()).isEmpty())
        addTask(QVariant::fromValue<StepFunction>(&YoutubeHandler::getRealToken));
    if (!isTokenValid(mLastInfo))
        addTask(QVariant::fromValue<StepFunction>(&YoutubeHandler::refreshToken));
    resetData(ResetAll);
    addTask(QVariant::fromValue<StepFunction>(&YoutubeHandler::getBasicInfo));
    addTask(QVariant::fromValue<StepFunction>(&YoutubeHandler::getheaderImage));
    return runTasks();
}

bool YoutubeHandler::runTasks()
{
    if (!mTaskMap.isEmpty()) {
        const StepFunction step = mTaskMap.take(mTaskMap.firstKey()).value<StepFunction>();
        return step ? (this->*step)() : runTasks();
    }
    finishUpdate();
    return true;
}

void YoutubeHandler::resetWhenRazeEnd() {}

void YoutubeHandler::resetRecordDefaults()
{
    mLastInfo.insert(g_catogry, kPublic);
    mLastInfo.insert(g_viewers, QStringLiteral("0"));
    mLastInfo.insert(g_viewersPix, g_defaultViewerIcon);
    mLastInfo.insert(g_likes, QStringLiteral("0"));
    mLastInfo.insert(g_comments, QStringLiteral("0"));
    mLastInfo.insert(g_displayLine2, kPublic);
    mLastInfo.insert(g_shareUrlTemp, mLastInfo.value(g_shareUrl));
}

void YoutubeHandler::resetWhenRefresh()
{
    resetRecordDefaults();
    // A refreshed channel starts again from the default broadcast, on the
    // platform object's thread (the main thread).
    VEXPlatformYoutube *youtube = VEXPlatformApi::instance()->getPlatformYoutube();
    if (!youtube)
        return;
    if (QThread::currentThread() == youtube->thread())
        youtube->reInitRazeInfo();
    else
        vex_async_call(youtube, [youtube] { youtube->reInitRazeInfo(); });
}

void YoutubeHandler::failStep(const vex::http::Reply &reply, const QString &apiName)
{
    VEXAPIYoutube::showFailedLog(apiName, reply);
    const int status = reply.statusCode();
    const QByteArray body = reply.data();
    const QNetworkReply::NetworkError error = reply.error();
    const vex::QObjectPtr<YoutubeHandler> self(this);
    vex_async_call(self, [self, status, body, error, apiName] {
        // With a YouTube platform object its last recorded failure stands, also when empty.
        const VEXPlatformYoutube *youtube = VEXPlatformApi::instance()->getPlatformYoutube();
        self->mLastInfo.insert(g_channelSreLoginFailed,
                               youtube ? youtube->getStartFailedReason() : apiName + QStringLiteral(" Failed"));
        self->handleError(status, body, error, apiName);
    });
}

bool YoutubeHandler::getRealToken()
{
    // The code and the secret travel in the form body, never in the address.
    const QByteArray body = formBody({{QStringLiteral("code"), getInfo(mLastInfo, g_channelCode, QString())},
                                      {QStringLiteral("client_id"), VEXNetUrlValues::YOUTUBE_CLIENT_ID_ACT},
                                      {QStringLiteral("client_secret"), VEXNetUrlValues::YOUTUBE_CLIENT_KEY_ACT},
                                      {QStringLiteral("redirect_uri"), getInfo(mLastInfo, kRedirectKey, QString())},
                                      {QStringLiteral("grant_type"), QStringLiteral("authorization_code")}});
    const vex::QObjectPtr<YoutubeHandler> self(this);
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Post)
                           .url(QUrl(g_vexYoutubeAPIToken))
                           .rawHeader(QStringLiteral("Content-Type"), kFormContentType)
                           .body(body)
                           .receiver(VEXChannelDataAPI::getInstance())
                           .timeout(VEXIL_NET_REQUEST_TIMEOUT)
                           .okResult([self](const vex::http::Reply &reply) {
                               const QVariantMap token = jsonObjectMap(reply.data());
                               vex_async_call(self, [self, token] {
                                   for (auto it = token.cbegin(); it != token.cend(); ++it)
                                       self->mLastInfo.insert(it.key(), it.value());
                                   self->runTasks();
                               });
                           })
                           .failResult([self](const vex::http::Reply &reply) {
                               if (self.isValid())
                                   self->failStep(reply, YT_API_PostToken);
                           }));
    return true;
}

bool YoutubeHandler::refreshToken()
{
    mLastInfo.insert(g_channelStatus, int(Error));
    const QByteArray body = formBody({{QStringLiteral("refresh_token"), getInfo(mLastInfo, g_refreshToken, QString())},
                                      {QStringLiteral("client_id"), VEXNetUrlValues::YOUTUBE_CLIENT_ID_ACT},
                                      {QStringLiteral("client_secret"), VEXNetUrlValues::YOUTUBE_CLIENT_KEY_ACT},
                                      {QStringLiteral("grant_type"), QStringLiteral("refresh_token")}});
    const vex::QObjectPtr<YoutubeHandler> self(this);
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Post)
                           .url(QUrl(g_vexYoutubeAPIToken))
                           .rawHeader(QStringLiteral("Content-Type"), kFormContentType)
                           .body(body)
                           .withLog()
                           .receiver(VEXChannelDataAPI::getInstance())
                           .timeout(VEXIL_NET_REQUEST_TIMEOUT)
                           .okResult([self](const vex::http::Reply &reply) {
                               const QVariantMap token = jsonObjectMap(reply.data());
                               vex_async_call(self, [self, token] {
                                   for (auto it = token.cbegin(); it != token.cend(); ++it)
                                       self->mLastInfo.insert(it.key(), it.value());
                                   self->mLastInfo.insert(g_channelStatus, int(Valid));
                                   self->mLastInfo.insert(g_createTime, QDateTime::currentDateTime());
                                   self->runTasks();
                               });
                           })
                           .failResult([self](const vex::http::Reply &reply) {
                               if (self.isValid())
                                   self->failStep(reply, YT_API_RefreshYoutubeToken);
                           }));
    return true;
}

bool YoutubeHandler::getBasicInfo()
{
    const QString authorization =
        getInfo(mLastInfo, g_tokenType, QString()) + QLatin1Char(' ') + getInfo(mLastInfo, g_channelToken, QString());
    const vex::QObjectPtr<YoutubeHandler> self(this);
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Get)
                           .url(QUrl(QStringLiteral("%1/channels").arg(g_vexYoutubeAPIHost)))
                           .urlParam(QStringLiteral("part"), QStringLiteral("snippet"))
                           .urlParam(QStringLiteral("mine"), QStringLiteral("true"))
                           .rawHeader(QStringLiteral("Authorization"), authorization)
                           .rawHeader(QStringLiteral("Content-Type"), kJsonContentType)
                           .withLog()
                           .receiver(VEXChannelDataAPI::getInstance())
                           .timeout(VEXIL_NET_REQUEST_TIMEOUT)
                           .okResult([self](const vex::http::Reply &reply) {
                               const QVariantMap channels = jsonObjectMap(reply.data());
                               vex_async_call(self, [self, channels] { self->onChannelsReply(channels); });
                           })
                           .failResult([self](const vex::http::Reply &reply) {
                               if (self.isValid())
                                   self->failStep(reply, YT_API_GetChannels);
                           }));
    return true;
}

void YoutubeHandler::onChannelsReply(const QVariantMap &reply)
{
    if (isItemsExists(reply)) {
        if (!isChannelItemEmpty(reply)) {
            finishUpdateBasicInfo(reply);
        } else {
            mLastInfo.insert(g_channelStatus, int(UnInitialized));
            mTaskMap.clear();
        }
    } else {
        mLastInfo.insert(g_channelSreLoginFailed, QStringLiteral("refreshChannelList Failed, code:items is not exist"));
        mLastInfo.insert(g_channelStatus, int(UnInitialized));
        mTaskMap.clear();
    }
    runTasks();
}

void YoutubeHandler::finishUpdateBasicInfo(const QVariantMap &reply)
{
    addToMap(mLastInfo, reply, getMyDataMaper());
    mLastInfo.insert(g_channelStatus, int(Valid));
    mLastInfo.insert(g_profileThumbnailUrl, getYoutubeImageUrl(reply));
    mLastInfo.insert(kDisplayName, getYoutubeName(reply));
    const QString id = getYoutubeFirstID(reply);
    mLastInfo.insert(g_subChannelId, id);
    mLastInfo.insert(g_shareUrl, g_vexYoutubeShareHost + QStringLiteral("/channel/") + id);
}

bool YoutubeHandler::getheaderImage()
{
    downloadHeaderImage(getInfo(mLastInfo, g_profileThumbnailUrl, QString()));
    return runTasks();
}

void YoutubeHandler::handleError(int statusCode, const QByteArray &body, QNetworkReply::NetworkError error,
                                 const QString &apiName)
{
    VEXErrorHandler::NetworkData network;
    network.statusCode = statusCode;
    network.networkError = int(error);
    network.body = body;
    VEXErrorHandler::ExtraData extra;
    extra.url = apiName;
    extra.errPhase = VEXErrPhaseLogin;
    const VEXErrorHandler::RetData result = VEXErrorHandler::getAlertString(network, kYoutubeName, QString(), extra);
    mLastInfo.insert(g_channelStatus, int(result.errorType == VEXErrorHandler::TokenExpired ? Expired : Error));
    mLastInfo.insert(g_errorRetdata, QVariant::fromValue(result));
    mLastInfo.insert(g_errorString, result.alertMsg);
    mTaskMap.clear();
    runTasks();
}
