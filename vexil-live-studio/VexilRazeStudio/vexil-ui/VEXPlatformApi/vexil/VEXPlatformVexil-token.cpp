// The token relay: a platform's token refreshed by its own refresh and posted
// to the own live service, guarded against parallel and repeated refreshes,
// retried once, and the channel marked expired when it fails.
#include "VEXPlatformVexil.h"

#include "vexil-log.h"

#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformBase.h>
#include <platform-common-constants.h>
#include <rir-app-text.h>
#include <vex-frontend-api.h>
#include <vex-http-client.h>
#include <vex-net-url-values.h>
#include <vex_channel_const.h>

#include <rir/rir-vertical.h>

#include <QHash>
#include <QJsonObject>
#include <QPointer>

#include <cstring>

namespace {

constexpr int kRefreshing = 1;
constexpr int kFailed = 2;
constexpr int kExpiredStatus = 5;
constexpr int kToastMs = 5000;

QHash<int, VEXPlatformVexil::TokenRefresher> &refreshers()
{
    static QHash<int, VEXPlatformVexil::TokenRefresher> table;
    return table;
}

QHash<int, VEXPlatformVexil::TokenChecker> &checkers()
{
    static QHash<int, VEXPlatformVexil::TokenChecker> table;
    return table;
}

// The name of a platform as the user reads it in notices.
QString shownPlatformName(const QString &name)
{
    const IVEXPlatformHost *host = VEXPlatformBase::host();
    return host ? host->platformDisplayName(name) : name;
}

const char *displayName(const VEXPlatformBase *platform)
{
    const int type = platform->getServiceType();
    return type >= 0 && type < VEXServiceTypeCount ? NamesForChannelType[type] : "";
}

QString translatedText(const char *key, const QString &channel)
{
    const char *text = Str(key);
    QString shown = QString::fromUtf8(text && std::strcmp(text, key) != 0 ? text : vex_translate(key));
    return shown.contains(QLatin1String("%1")) ? shown.arg(channel) : shown;
}

QString expiredText(const QString &channel)
{
    return translatedText("MQTT.Token.Expired", shownPlatformName(channel));
}

bool isServiceType(const VEXPlatformBase *platform, VEXServiceType type)
{
    return platform->getServiceType() == int(type);
}

// The token post of a platform: to its output's broadcast.
QString tokenPostUrl(const VEXPlatformVexil *client, const VEXPlatformBase *platform)
{
    const bool vertical = vex_is_dual_output_on() && platform->isVerticalOutput();
    return client->urlForPath(QStringLiteral("/raze/%1/token").arg(client->videoSeq(vertical ? Vertical : Horizontal)));
}

QJsonObject tokenPostBody(const VEXPlatformBase *platform, const QString &token)
{
    const int type = platform->getServiceType();
    return {{QStringLiteral("simulcastSeq"), platform->data().simulcastSeq},
            {QStringLiteral("razePlatform"),
             QString::fromLatin1(type >= 0 && type < VEXServiceTypeCount ? NamesForRazeStart[type] : "")},
            {QStringLiteral("accessToken"), token}};
}

} // namespace

void VEXPlatformVexil::setTokenRefresher(VEXServiceType type, TokenRefresher refresher)
{
    refreshers().insert(int(type), std::move(refresher));
}

void VEXPlatformVexil::setTokenChecker(VEXServiceType type, TokenChecker checker)
{
    checkers().insert(int(type), std::move(checker));
}

void VEXPlatformVexil::onTokenExpired(const VEXErrorHandler::RetData &result) const
{
    if (IVEXOwnServiceHost *host = manager())
        host->reloginVexilExpired(result);
}

void VEXPlatformVexil::mqttRequestRefreshToken(VEXPlatformBase *platform, const std::function<void(bool)> &done)
{
    auto answer = [done](bool ok) {
        if (done)
            done(ok);
    };
    if (!platform) {
        answer(false);
        return;
    }
    const int status = platform->tokenRefreshState;
    if (status == kRefreshing || status == kFailed) {
        PLATFORM_INFO("ignore refresh %s token, because status is: %s", displayName(platform),
                      status == kRefreshing ? "ing" : "bad");
        answer(false);
        return;
    }
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString uuid = platform->getChannelUUID();
    if (isServiceType(platform, VEXServiceType::Tribu)) {
        platform->tokenRefreshState = kRefreshing;
        requestTribuRefreshToken(answer, platform, uuid, true);
        return;
    }
    if (isServiceType(platform, VEXServiceType::Twitch)) {
        platform->tokenRefreshState = kRefreshing;
        requestTwitchRefreshToken(answer, platform, uuid, true);
        return;
    }
    if (!isServiceType(platform, VEXServiceType::YouTube) && !isServiceType(platform, VEXServiceType::OCB2B)) {
        // A platform without a refresh of its own: its token cannot be renewed.
        platform->tokenRefreshState = kFailed;
        vex_toast_message(vex_toast_info_type(3), expiredText(platform->getChannelName()), kToastMs);
        store->setChannelStatus(uuid, kExpiredStatus);
        answer(false);
        return;
    }
    platform->tokenRefreshState = kRefreshing;
    const QPointer<VEXPlatformBase> guard(platform);
    requestRefreshAccessToken(
        platform,
        [guard, uuid, answer](bool ok) {
            if (guard) {
                guard->tokenRefreshState = ok ? 0 : kFailed;
                VEXChannelDataAPI *channels = VEXChannelDataAPI::getInstance();
                if (!ok && channels->getChannelStatus(uuid) != kExpiredStatus) {
                    channels->setChannelStatus(uuid, kExpiredStatus);
                    vex_toast_message(vex_toast_info_type(3),
                                      translatedText("MQTT.Token.Expired", guard->getChannelName()), kToastMs);
                }
            }
            answer(ok);
        },
        true, 1);
}

void VEXPlatformVexil::requestRefreshAccessToken(VEXPlatformBase *platform, const std::function<void(bool)> &callback,
                                                 bool force, int retryCount) const
{
    auto answer = [callback](bool ok) {
        if (callback)
            callback(ok);
    };
    if (!platform) {
        answer(false);
        return;
    }
    PLATFORM_INFO("start refresh %s token", displayName(platform));
    const auto refresher = refreshers().constFind(platform->getServiceType());
    if (refresher == refreshers().constEnd()) {
        answer(false);
        return;
    }
    const QPointer<VEXPlatformBase> guard(platform);
    auto failed = [this, guard, answer, callback, force, retryCount](int status, int error) {
        if (!guard) {
            answer(false);
            return;
        }
        VEXIL_FLOW_ERROR("refresh %s token error: %d-%d, retryCount:%d", displayName(guard), status, error, retryCount);
        if (retryCount < 1)
            answer(false);
        else
            requestRefreshAccessToken(guard, callback, force, retryCount - 1);
    };
    (*refresher)(platform, force, [this, guard, answer, failed](bool ok, int status, int error) {
        if (!guard) {
            answer(false);
            return;
        }
        if (!ok) {
            failed(status, error);
            return;
        }
        // The answer comes from the service's reply: a relay it refused is no success.
        vex::http::request(serviceRequest(tokenPostUrl(this, guard))
                               .body(tokenPostBody(guard, guard->getChannelToken()))
                               .withLog()
                               .workInMainThread()
                               .timeout(VEXIL_NET_REQUEST_TIMEOUT)
                               .receiver(guard.data())
                               .okResult([guard, answer](const vex::http::Reply &) {
                                   if (guard)
                                       PLATFORM_INFO("refresh %s token success", displayName(guard));
                                   answer(true);
                               })
                               .failResult([failed](const vex::http::Reply &reply) {
                                   failed(reply.statusCode(), int(reply.error()));
                               }));
    });
}

// ---- Twitch and Tribu --------------------------------------------------------------------

namespace {

struct CheckTexts
{
    const char *start;
    const char *success;
    const char *expiredKey;
    const char *expired;
};

const CheckTexts &textsOf(VEXServiceType type)
{
    static const CheckTexts twitch{"start refresh twitch token request", "refresh twitch token success",
                                   "Raze.Check.RazeInfo.Refresh.Expired", "refresh twitch token expired"};
    static const CheckTexts tribu{"start refresh tribu token request", "refresh tribu token success",
                                  "Raze.Check.RazeInfo.Refresh.Tribu.Expired", "refresh tribu token expired"};
    return type == VEXServiceType::Twitch ? twitch : tribu;
}

} // namespace

void VEXPlatformVexil::requestTwitchRefreshToken(const std::function<void(bool)> &callback, VEXPlatformBase *platform,
                                                 const QString &uuid, bool force) const
{
    requestCheckedToken(VEXServiceType::Twitch, callback, platform, uuid, force);
}

void VEXPlatformVexil::requestTribuRefreshToken(const std::function<void(bool)> &callback, VEXPlatformBase *platform,
                                                const QString &uuid, bool force) const
{
    requestCheckedToken(VEXServiceType::Tribu, callback, platform, uuid, force);
}

void VEXPlatformVexil::twitchRefreshTokenFinished(bool success, VEXPlatformBase *platform, const QString &uuid,
                                                  const std::function<void(bool)> &callback) const
{
    checkedTokenFinished(VEXServiceType::Twitch, success, platform, uuid, callback);
}

void VEXPlatformVexil::tribuRefreshTokenFinished(bool success, VEXPlatformBase *platform, const QString &uuid,
                                                 const std::function<void(bool)> &callback) const
{
    checkedTokenFinished(VEXServiceType::Tribu, success, platform, uuid, callback);
}

void VEXPlatformVexil::requestCheckedToken(VEXServiceType type, const std::function<void(bool)> &callback,
                                           VEXPlatformBase *platform, const QString &uuid, bool force) const
{
    if (!platform)
        return;
    PLATFORM_INFO("%s", textsOf(type).start);
    const QPointer<VEXPlatformBase> guard(platform);
    auto result = [this, type, guard, uuid, callback](bool ok) {
        if (guard)
            guard->tokenRefreshState = ok ? 0 : kFailed;
        checkedTokenFinished(type, ok, guard, uuid, callback);
    };
    const auto checker = checkers().constFind(int(type));
    if (checker == checkers().constEnd()) {
        result(false);
        return;
    }
    (*checker)(platform, force, result);
}

void VEXPlatformVexil::checkedTokenFinished(VEXServiceType type, bool success, VEXPlatformBase *platform,
                                            const QString &uuid, const std::function<void(bool)> &callback) const
{
    const CheckTexts &texts = textsOf(type);
    if (success && platform) {
        PLATFORM_INFO("%s", texts.success);
        // The check wrote the new token to the store. Sent and not waited for: the caller gets its answer at once.
        vex::http::request(
            serviceRequest(tokenPostUrl(this, platform))
                .body(tokenPostBody(platform, VEXChannelDataAPI::getInstance()->getValueOfChannel(
                                                  uuid, channel_data::g_channelToken, platform->getChannelToken())))
                .withLog()
                .receiver(const_cast<VEXPlatformVexil *>(this)));
    } else {
        success = false;
        const QString channel = platform ? platform->getChannelName() : QString();
        vex_toast_message(vex_toast_info_type(3), translatedText(texts.expiredKey, channel), kToastMs);
        VEXChannelDataAPI::getInstance()->setChannelStatus(uuid, kExpiredStatus);
        PLATFORM_INFO("%s", texts.expired);
    }
    if (callback)
        callback(success);
}
