// The Twitch platform's web requests: token refresh, stream key, channel
// information and the stored video of a broadcast.
#include "VEXPlatformTwitch.h"
#include "twitch-constants.h"
#include "twitch-log.h"
#include "twitch-replies.h"

#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <vex_channel_const.h>

#include <libnetclient.h>
#include <liblog.h>
#include <vex-async.h>
#include <vex-frontend-masking.h>
#include <vex-net-url-values.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace twitch_constants;

namespace {

VEXErrorHandler::NetworkData networkOf(const vex::http::Reply &reply)
{
    VEXErrorHandler::NetworkData network;
    network.statusCode = reply.statusCode();
    network.networkError = int(reply.error());
    network.body = reply.data();
    return network;
}

VEXErrorHandler::ExtraData channelPhase(const QString &url)
{
    VEXErrorHandler::ExtraData extra;
    extra.errPhase = VEXErrPhaseChannel;
    extra.url = url;
    return extra;
}

void logStartError(const QByteArray &text)
{
    VEX_LOGEX(VEX_LOG_LEVEL_ERROR, TWITCH_MODULE, (vex_log_fields_t{{"channel start error", "twitch"}}), "%s",
              text.constData());
}

} // namespace

void VEXPlatformTwitch::requestStreamKey(bool, const ResultCallback &callback)
{
    const vex::QObjectPtr<VEXPlatformTwitch> self(this);
    pollingCheckToken(true, [self, callback](bool) {
        // A failed refresh does not stop the go-live: the old token is tried.
        vex_async_call(self, [self, callback] {
            VEXPlatformTwitch *platform = self.get();
            const QString broadcaster = platform->channelText(channel_data::g_broadcastID);
            platform->m_broadcasterId = broadcaster;
            const QString url = streamKeyUrl(broadcaster);
            const QString logName = streamKeyLogUrl(vex_masking_person_info(broadcaster));
            vex::http::request(
                vex::http::Request()
                    .method(vex::http::Method::Get)
                    .url(QUrl(url))
                    .id(QString::fromLatin1(kRequestId))
                    .jsonContentType()
                    .rawHeaders(platform->setHttpHead())
                    .withLog(logName)
                    .receiver(platform)
                    .timeout(VEXIL_NET_REQUEST_TIMEOUT)
                    .okResult([self, callback, logName](const vex::http::Reply &reply) {
                        const VEXErrorHandler::NetworkData network = networkOf(reply);
                        self->onMainThread([self, callback, logName, network] {
                            VEXPlatformTwitch *platform = self.get();
                            QString key;
                            if (!vex_twitch_stream_key(network.body, &key)) {
                                TWITCH_ERROR("requestStreamKey.error: %d", network.statusCode);
                                logStartError(QStringLiteral("request streamKey api error, code = %1 error = %2.")
                                                  .arg(network.statusCode)
                                                  .arg(QString::fromUtf8(network.body))
                                                  .toUtf8());
                                VEXErrorHandler::showAlert(network, QString::fromLatin1(kPlatformName),
                                                           QStringLiteral("FailedToStartRaze"), channelPhase(logName),
                                                           platform->razeInfoWindow());
                                if (callback)
                                    callback(false);
                                return;
                            }
                            platform->data().streamKey = key.toStdString();
                            platform->serverHandler();
                            platform->getChannelInfo(callback);
                        });
                    })
                    .failResult([self, callback, logName](const vex::http::Reply &reply) {
                        const VEXErrorHandler::NetworkData network = networkOf(reply);
                        logStartError(QStringLiteral("request streamKey api error, code = %1 error = %2.")
                                          .arg(network.statusCode)
                                          .arg(network.networkError)
                                          .toUtf8());
                        const VEXErrorHandler::RetData record = VEXErrorHandler::getAlertString(
                            network, QString::fromLatin1(kPlatformName), QString(), channelPhase(logName));
                        self->onMainThread([self, callback, record] {
                            self->showApiRefreshError(record);
                            if (callback)
                                callback(false);
                        });
                    }));
        });
    });
}

void VEXPlatformTwitch::getChannelInfo(const ResultCallback &callback)
{
    pollingCheckToken(false, [](bool) {});
    VEX_LOG_INFO("twitchPlatform", "start get channel infos");
    const QString broadcaster = channelText(channel_data::g_broadcastID);
    const QString uuid = getChannelUUID();
    const vex::QObjectPtr<VEXPlatformTwitch> self(this);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Get)
                           .url(QUrl(channelInfoUrl(broadcaster)))
                           .id(QString::fromLatin1(kRequestId))
                           .jsonContentType()
                           .rawHeaders(setHttpHead())
                           .withLog(channelInfoLogUrl(vex_masking_person_info(broadcaster)))
                           .receiver(store)
                           .timeout(VEXIL_NET_REQUEST_TIMEOUT)
                           .okResult([self, callback, uuid, store](const vex::http::Reply &reply) {
                               const QVariant value = vex_twitch_category(reply.data());
                               vex_async_call(store, [self, callback, uuid, store, value] {
                                   QVariantMap record = store->getChannelInfo(uuid);
                                   if (!record.isEmpty()) {
                                       record.insert(channel_data::g_catogry, value);
                                       record.insert(channel_data::g_displayLine2, value);
                                       store->setChannelInfos(record, true, false);
                                   }
                                   if (self.isValid())
                                       self->onMainThread([callback] {
                                           if (callback)
                                               callback(true);
                                       });
                               });
                           })
                           .failResult([self, callback](const vex::http::Reply &reply) {
                               TWITCH_ERROR("channel error status code %d", reply.statusCode());
                               if (self.isValid())
                                   self->onMainThread([callback] {
                                       if (callback)
                                           callback(false);
                                   });
                           }));
}

void VEXPlatformTwitch::pollingCheckToken(bool force, const ResultCallback &callback)
{
    const qint64 expiry = getInitData().value(channel_data::g_expires_in).toLongLong();
    if (!force && expiry - QDateTime::currentSecsSinceEpoch() > kTokenMarginSeconds) {
        if (callback)
            callback(false);
        return;
    }
    const QString uuid = getChannelUUID();
    const QMap<QString, QVariant> form{{QStringLiteral("refresh_token"), getChannelRefreshToken()},
                                       {QStringLiteral("client_id"), VEXNetUrlValues::TWITCH_CLIENT_ID_ACT},
                                       {QStringLiteral("client_secret"), VEXNetUrlValues::TWITCH_CLIENT_SECRET_ACT},
                                       {QStringLiteral("grant_type"), QStringLiteral("refresh_token")}};
    const vex::QObjectPtr<VEXPlatformTwitch> self(this);
    const QString path = QUrl(g_vexTwitchAuthTokenUrl).path();
    vex::http::request(
        vex::http::Request()
            .method(vex::http::Method::Post)
            .url(QUrl(g_vexTwitchAuthTokenUrl))
            .id(QString::fromLatin1(kRequestId))
            .rawHeader(QStringLiteral("Content-Type"), QString::fromLatin1(kFormContentType))
            .form(form)
            .withLog()
            .receiver(this)
            .timeout(kTokenRefreshTimeoutMs)
            .okResult([self, callback, uuid](const vex::http::Reply &reply) {
                const VEXTwitchTokens tokens = vex_twitch_tokens(reply.data(), QDateTime::currentSecsSinceEpoch());
                // An answer without a token is a failed refresh: the stored tokens stay.
                if (tokens.access.isEmpty()) {
                    VEX_LOG_WARN("twitchPlatform", "the token refresh answered without a token");
                    vex_async_call(self, [callback] {
                        if (callback)
                            callback(false);
                    });
                    return;
                }
                vex_async_call(self, [callback, uuid, tokens] {
                    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
                    store->setValueOfChannel(uuid, channel_data::g_channelToken, tokens.access);
                    store->setValueOfChannel(uuid, channel_data::g_refreshToken, tokens.refresh);
                    store->setValueOfChannel(uuid, channel_data::g_createTime, QDateTime::currentDateTime());
                    store->setValueOfChannel(uuid, channel_data::g_expires_in, tokens.expiresAt);
                    emit store->channelModified(uuid);
                    if (IVEXPlatformHost *manager = host())
                        manager->onUpdateChannel(uuid);
                    if (callback)
                        callback(true);
                });
            })
            .failResult([self, callback, path](const vex::http::Reply &reply) {
                // The lookup writes the matched case to the log; no alert here.
                VEXErrorHandler::getAlertString(networkOf(reply), QString::fromLatin1(kPlatformName), QString(),
                                                channelPhase(path));
                vex_async_call(self, [callback] {
                    if (callback)
                        callback(false);
                });
            }));
}

void VEXPlatformTwitch::requestVideos()
{
    const vex::QObjectPtr<VEXPlatformTwitch> self(this);
    auto ended = [self] { vex_async_call(self, [self] { self->razeEndedCallback(); }); };
    vex::http::request(
        vex::http::Request()
            .method(vex::http::Method::Get)
            .url(QUrl(videosUrl()))
            .urlParam(QStringLiteral("user_id"), m_broadcasterId)
            .id(QString::fromLatin1(kRequestId))
            .jsonContentType()
            .rawHeaders(setHttpHead())
            .withLog(maskUrl(videosUrl(), {{QStringLiteral("user_id"), vex_masking_person_info(m_broadcasterId)}}))
            .receiver(this)
            .workInMainThread()
            .timeout(VEXIL_NET_REQUEST_TIMEOUT)
            .okResult([self, ended](const vex::http::Reply &reply) {
                std::optional<QString> url;
                if (!vex_twitch_video_url(reply.data(), &url))
                    TWITCH_ERROR("requestVideos.error: %d", reply.statusCode());
                else if (self.isValid() && url)
                    self->m_videoUrl = *url;
                ended();
            })
            .failResult([ended](const vex::http::Reply &reply) {
                TWITCH_ERROR("requestVideos.error: %d-%d", reply.statusCode(), int(reply.error()));
                ended();
            }));
}

void VEXPlatformTwitch::showApiRefreshError(const VEXErrorHandler::RetData &record)
{
    VEXErrorHandler::RetData shown = record;
    const int button = VEXErrorHandler::directShowAlert(shown, nullptr);
    if (record.vexilCode != VEXErrorHandler::COMMON_TOKEN_EXPIRED_ERROR || button != QDialogButtonBox::Ok)
        return;
    emit closeDialogByExpired();
    emit VEXChannelDataAPI::getInstance()->channelExpired(getChannelUUID(), false);
}
