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

const char *displayName(const VEXPlatformBase *platform)
{
    const int type = platform->getServiceType();
    return type >= 0 && type < VEXServiceTypeCount ? NamesForChannelType[type] : "";
}

// The notice of a token that could not be renewed, with the platform's name as the user reads it.
QString expiredText(const QString &channel)
{
    const char *key = "MQTT.Token.Expired";
    const char *text = Str(key);
    const IVEXPlatformHost *host = VEXPlatformBase::host();
    const QString shown = host ? host->platformDisplayName(channel) : channel;
    return QString::fromUtf8(text && std::strcmp(text, key) != 0 ? text : vex_translate(key)).arg(shown);
}

} // namespace

void VEXPlatformVexil::setTokenRefresher(VEXServiceType type, TokenRefresher refresher)
{
    refreshers().insert(int(type), std::move(refresher));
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
    if (!refreshers().contains(platform->getServiceType())) {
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
                    vex_toast_message(vex_toast_info_type(3), expiredText(guard->getChannelName()), kToastMs);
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
    const auto refresher = refreshers().constFind(platform ? platform->getServiceType() : -1);
    if (!platform || refresher == refreshers().constEnd()) {
        answer(false);
        return;
    }
    PLATFORM_INFO("start refresh %s token", displayName(platform));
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
        const bool vertical = vex_is_dual_output_on() && guard->isVerticalOutput();
        const int type = guard->getServiceType();
        const QJsonObject body{
            {QStringLiteral("simulcastSeq"), guard->data().simulcastSeq},
            {QStringLiteral("razePlatform"),
             QString::fromLatin1(type >= 0 && type < VEXServiceTypeCount ? NamesForRazeStart[type] : "")},
            {QStringLiteral("accessToken"), guard->getChannelToken()}};
        // The answer comes from the service's reply: a relay it refused is no success.
        vex::http::request(
            serviceRequest(urlForPath(QStringLiteral("/raze/%1/token").arg(videoSeq(vertical ? Vertical : Horizontal))))
                .body(body)
                .withLog()
                .workInMainThread()
                .timeout(VEXIL_NET_REQUEST_TIMEOUT)
                .receiver(guard.data())
                .okResult([guard, answer](const vex::http::Reply &) {
                    if (guard)
                        PLATFORM_INFO("refresh %s token success", displayName(guard));
                    answer(true);
                })
                .failResult(
                    [failed](const vex::http::Reply &reply) { failed(reply.statusCode(), int(reply.error())); }));
    });
}
