#include "TwitchDataHandler.h"

#include "channel-handlers-constants.h"
#include "channel-handlers-log.h"
#include "handler-requests.h"

#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <channel-data.h>
#include <channel-images.h>
#include <libnetclient.h>
#include <vex-async.h>
#include <vex-frontend-masking.h>
#include <vex-net-url-values.h>
#include <vex_channel_const.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace channel_data;
using namespace channel_handlers;

namespace {

const QString kTwitchName = QStringLiteral("Twitch");

QVariantMap firstOfData(const QByteArray &body)
{
    const QJsonArray data = QJsonDocument::fromJson(body).object().value(QStringLiteral("data")).toArray();
    return data.isEmpty() ? QVariantMap() : data.first().toObject().toVariantMap();
}

// Token expiry as the Twitch records keep it: absolute epoch seconds.
bool isTwitchTokenValid(qint64 expiresAt)
{
    return expiresAt - QDateTime::currentSecsSinceEpoch() > kTokenMarginSeconds;
}

const int kRegistered = [] {
    qRegisterMetaType<TwitchDataHandler::StepTwitchFunction>("StepTwitchFunction");
    return 0;
}();

} // namespace

QString TwitchDataHandler::getPlatformName() const
{
    return kTwitchName;
}

void TwitchDataHandler::initialization()
{
    (void)kRegistered;
    loadMapper(getPlatformName(), mDataMaper);
}

bool TwitchDataHandler::beginUpdate(const QVariantMap &record, const UpdateCallback &callback)
{
    if (mUpdating) {
        mQueued.append({record, callback});
        return false;
    }
    mUpdating = true;
    mTaskMap.clear();
    mLastInfo = record;
    mCallback = callback;
    return true;
}

void TwitchDataHandler::addTask(const QVariant &step)
{
    mTaskMap.insert(qint64(mTaskMap.size()), step);
}

bool TwitchDataHandler::tryToUpdate(const QVariantMap &record, const UpdateCallback &callback)
{
    if (!beginUpdate(record, callback))
        return true;
    if (getInfo(mLastInfo, g_channelToken, QString()).isEmpty())
        addTask(QVariant::fromValue<StepTwitchFunction>(&TwitchDataHandler::getTwitchToken));
    const qint64 expiresAt = getInfo(mLastInfo, g_expires_in, QString()).toLongLong();
    if (!isTwitchTokenValid(expiresAt))
        addTask(QVariant::fromValue<StepTwitchFunction>(&TwitchDataHandler::refreshTwitchToken));
    resetData(ResetAll);
    addTask(QVariant::fromValue<StepTwitchFunction>(&TwitchDataHandler::getTwitchUserInfo));
    addTask(QVariant::fromValue<StepTwitchFunction>(&TwitchDataHandler::getChannelsInfo));
    return runTasks();
}

bool TwitchDataHandler::runTasks()
{
    if (!mTaskMap.isEmpty()) {
        const StepTwitchFunction step = mTaskMap.take(mTaskMap.firstKey()).value<StepTwitchFunction>();
        return step ? (this->*step)() : runTasks();
    }
    finishUpdate();
    return true;
}

void TwitchDataHandler::finishUpdate()
{
    mTaskMap.clear();
    const UpdateCallback callback = mCallback;
    mUpdating = false;
    if (callback)
        callback({mLastInfo});
    if (mQueued.isEmpty())
        return;
    // The next refresh starts once this step has returned.
    const vex::QObjectPtr<TwitchDataHandler> self(this);
    vex_async_call(self, [self] {
        TwitchDataHandler *handler = self.get();
        if (handler->mUpdating || handler->mQueued.isEmpty())
            return;
        const QueuedUpdate next = handler->mQueued.takeFirst();
        handler->tryToUpdate(next.record, next.callback);
    });
}

void TwitchDataHandler::onTokenReply(const QVariantMap &token, bool refreshed)
{
    for (auto it = token.cbegin(); it != token.cend(); ++it)
        mLastInfo.insert(it.key(), it.value());
    if (refreshed)
        mLastInfo.insert(g_channelStatus, int(Valid));
    mLastInfo.insert(g_createTime, QDateTime::currentDateTime());
    mLastInfo.insert(g_expires_in, qint64(QDateTime::currentSecsSinceEpoch() + token.value(g_expires_in).toLongLong()));
    runTasks();
}

bool TwitchDataHandler::getTwitchToken()
{
    // The code and the secret travel in the form body, never in the address.
    const QByteArray body = formBody({{QStringLiteral("code"), getInfo(mLastInfo, g_channelCode, QString())},
                                      {QStringLiteral("client_id"), VEXNetUrlValues::TWITCH_CLIENT_ID_ACT},
                                      {QStringLiteral("redirect_uri"), VEXNetUrlValues::TWITCH_REDIRECT_URI_ACT},
                                      {QStringLiteral("client_secret"), VEXNetUrlValues::TWITCH_CLIENT_SECRET_ACT},
                                      {QStringLiteral("grant_type"), QStringLiteral("authorization_code")}});
    const vex::QObjectPtr<TwitchDataHandler> self(this);
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Post)
                           .url(QUrl(g_vexTwitchAuthTokenUrl))
                           .rawHeader(QStringLiteral("Content-Type"), kFormContentType)
                           .body(body)
                           .withLog()
                           .receiver(this)
                           .timeout(kRequestTimeoutMs)
                           .okResult([self](const vex::http::Reply &reply) {
                               const QVariantMap token = jsonObjectMap(reply.data());
                               vex_async_call(self, [self, token] { self->onTokenReply(token, false); });
                           })
                           .failResult([self](const vex::http::Reply &reply) {
                               if (self.isValid())
                                   self->errorHandler(reply, QStringLiteral("Twitch get token failed"));
                           }));
    return true;
}

bool TwitchDataHandler::refreshTwitchToken()
{
    const QString refreshToken = getInfo(mLastInfo, g_refreshToken, QString());
    if (refreshToken.isEmpty()) {
        runTasks();
        return true;
    }
    mLastInfo.insert(g_channelStatus, int(Error));
    const QByteArray body = formBody({{QStringLiteral("refresh_token"), refreshToken},
                                      {QStringLiteral("client_id"), VEXNetUrlValues::TWITCH_CLIENT_ID_ACT},
                                      {QStringLiteral("client_secret"), VEXNetUrlValues::TWITCH_CLIENT_SECRET_ACT},
                                      {QStringLiteral("grant_type"), QStringLiteral("refresh_token")}});
    const vex::QObjectPtr<TwitchDataHandler> self(this);
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Post)
                           .url(QUrl(g_vexTwitchAuthTokenUrl))
                           .rawHeader(QStringLiteral("Content-Type"), kFormContentType)
                           .body(body)
                           .withLog()
                           .receiver(this)
                           .timeout(kRequestTimeoutMs)
                           .okResult([self](const vex::http::Reply &reply) {
                               const QVariantMap token = jsonObjectMap(reply.data());
                               vex_async_call(self, [self, token] { self->onTokenReply(token, true); });
                           })
                           .failResult([self](const vex::http::Reply &reply) {
                               if (self.isValid())
                                   self->errorHandler(reply, QStringLiteral("twitch refresh token failed"));
                           }));
    return true;
}

QVariantMap TwitchDataHandler::getTwitchHead() const
{
    return {
        {QStringLiteral("client-id"), VEXNetUrlValues::TWITCH_CLIENT_ID_ACT},
        {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + getInfo(mLastInfo, g_channelToken, QString())},
        {QStringLiteral("Accept"), QStringLiteral("application/vnd.twitchtv.v5+json")}};
}

bool TwitchDataHandler::getTwitchUserInfo()
{
    const vex::QObjectPtr<TwitchDataHandler> self(this);
    vex::http::request(
        vex::http::Request()
            .method(vex::http::Method::Get)
            .url(QUrl(g_vexTwitchHelixHost + QStringLiteral("/helix/users")))
            .rawHeader(QStringLiteral("Content-Type"), kJsonContentType)
            .rawHeaders(getTwitchHead())
            .withLog()
            .receiver(VEXChannelDataAPI::getInstance())
            .timeout(VEXIL_NET_REQUEST_TIMEOUT)
            .okResult([self](const vex::http::Reply &reply) {
                const QVariantMap user = firstOfData(reply.data());
                vex_async_call(self, [self, user] {
                    TwitchDataHandler *handler = self.get();
                    QVariantMap &info = handler->mLastInfo;
                    addToMap(info, user, handler->getMyDataMaper());
                    info.insert(g_channelStatus, int(Valid));
                    info.insert(g_broadcastID, user.value(QStringLiteral("id")));
                    info.insert(g_viewers, QStringLiteral("0"));
                    info.insert(g_userName, user.value(QStringLiteral("login")));
                    info.insert(g_viewersPix, g_defaultViewerIcon);
                    info.insert(g_shareUrl, g_vexTwitchApiHostUrl +
                                                QStringLiteral("/%1").arg(getInfo(info, g_userName, QString())));
                    info.insert(g_channelStatus, int(Valid));
                    info.insert(g_profileThumbnailUrl, user.value(QStringLiteral("profile_image_url")).toString());
                    handler->runTasks();
                });
            })
            .failResult([self](const vex::http::Reply &reply) {
                if (self.isValid())
                    self->errorHandler(reply, QStringLiteral("twitch get user info failed"));
            }));
    return true;
}

bool TwitchDataHandler::getChannelsInfo()
{
    VEX_LOG_INFO("twitchPlatform", "getChannelsInfo start get channel infos");
    const QString broadcaster = getInfo(mLastInfo, g_broadcastID, QString());
    const QString address = g_vexTwitchHelixHost + QStringLiteral("/helix/channels");
    const vex::QObjectPtr<TwitchDataHandler> self(this);
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Get)
                           .url(QUrl(address))
                           .urlParam(QStringLiteral("broadcaster_id"), broadcaster)
                           .rawHeader(QStringLiteral("Content-Type"), kJsonContentType)
                           .rawHeaders(getTwitchHead())
                           .withLog(address + QStringLiteral("?broadcaster_id=") + vex_masking_person_info(broadcaster))
                           .receiver(VEXChannelDataAPI::getInstance())
                           .timeout(VEXIL_NET_REQUEST_TIMEOUT)
                           .okResult([self](const vex::http::Reply &reply) {
                               const QVariantMap channel = firstOfData(reply.data());
                               vex_async_call(self, [self, channel] {
                                   TwitchDataHandler *handler = self.get();
                                   handler->mLastInfo.insert(g_catogry, channel.value(QStringLiteral("game_name")));
                                   // The record goes to the caller first, the picture follows.
                                   const QString picture =
                                       getInfo(handler->mLastInfo, g_profileThumbnailUrl, QString());
                                   handler->runTasks();
                                   handler->downloadHeaderImage(picture);
                               });
                           })
                           .failResult([self](const vex::http::Reply &reply) {
                               if (self.isValid())
                                   self->errorHandler(reply, QStringLiteral("twitch get channels info failed"));
                           }));
    return true;
}

void TwitchDataHandler::downloadHeaderImage(const QString &url)
{
    const QString uuid = getInfo(mLastInfo, g_channelUUID, QString());
    downloadUserImage(url, getPlatformName(), [uuid](bool ok, const QString &path) {
        if (!ok || path.isEmpty())
            return;
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        if (store->setValueOfChannel(uuid, g_userIconCachePath, path))
            emit store->channelModified(uuid);
    });
}

void TwitchDataHandler::errorHandler(const vex::http::Reply &reply, const QString &failure)
{
    VEXErrorHandler::NetworkData network;
    network.statusCode = reply.statusCode();
    network.networkError = int(reply.error());
    network.body = reply.data();
    const QString path = reply.request().originalUrl().path();
    const vex::QObjectPtr<TwitchDataHandler> self(this);
    vex_async_call(self, [self, network, path, failure] {
        TwitchDataHandler *handler = self.get();
        VEX_LOG_ERROR("Platform/twitch", "twitch failed:%s .error: %d -%d", failure.toUtf8().constData(),
                      network.statusCode, network.networkError);
        QVariantMap &info = handler->mLastInfo;
        info.insert(g_channelSreLoginFailed, failure);
        VEXErrorHandler::ExtraData extra;
        extra.url = path;
        extra.errPhase = VEXErrPhaseLogin;
        const VEXErrorHandler::RetData result =
            VEXErrorHandler::getAlertString(network, handler->getPlatformName(), QString(), extra);
        info.insert(g_channelStatus, int(result.errorType == VEXErrorHandler::TokenExpired ? Expired : Error));
        info.insert(g_errorRetdata, QVariant::fromValue(result));
        info.insert(g_errorString, result.alertMsg);
        handler->mTaskMap.clear();
        handler->runTasks();
    });
}
