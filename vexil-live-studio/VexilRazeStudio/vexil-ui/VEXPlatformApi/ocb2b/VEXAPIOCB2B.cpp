#include "VEXAPIOCB2B.h"

#include "VEXPlatformOCB2B.h"
#include "ocb2b-constants.h"
#include "ocb2b-log.h"

#include <VEXPartnerGatewayClient.h>

#include <VEXAPICommon.h>
#include <VEXLoginUserInfo.h>
#include <VEXPlatformVexil.h>

#include <vex-frontend-masking.h>
#include <vex-http-client.h>
#include <vex-http-reply.h>
#include <vex-http-request.h>
#include <vex-net-url-values.h>

#include <vex-async.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <limits>

namespace VEXAPIOCB2B {

namespace {

using partner_gateway::pathSegment;

QString serviceSegment()
{
    return pathSegment(VEXLoginUserInfo::getInstance()->getOCPPlatformServiceId());
}

QUrl gatewayUrl(const QString &path)
{
    return VEXPartnerGatewayClient::url(path);
}

void send(const vex::http::Request &request, const QUrl &url)
{
    VEXPartnerGatewayClient::send(request, url);
}

// The account's access token, read when the request is built.
const VEXPartnerGatewayClient &client()
{
    static const VEXPartnerGatewayClient gateway(
        [](QString &token) {
            token = VEXLoginUserInfo::getInstance()->getSNSPlatformToken();
            return true;
        },
        [](const QString &requestName, const vex::http::Reply &reply) { showFailedLog(requestName, reply, nullptr); });
    return gateway;
}

QJsonObject razeBody(const VEXOCB2BLiveinfoData &data, const QString &reservedAt)
{
    return {{QStringLiteral("title"), data.title},
            {QStringLiteral("description"), data.description},
            {QStringLiteral("scope"), data.scope},
            {QStringLiteral("reservedAt"), reservedAt}};
}

// Masks the id in the request's log lines.
void logMasked(const vex::http::Request &request, const QString &id)
{
    VEXAPICommon::maskingUrlKeys(request, {id, pathSegment(id)});
}

// The requests that wait for the refresh in flight. Overlapping refreshes are
// merged into one: the service hands out a new refresh token with every refresh
// and refuses the old one, so a second refresh sent with the same token would be
// refused and the sign-in reported as expired while it is valid.
struct Waiting
{
    vex::QObjectPtr<QObject> receiver;
    std::function<void()> requestFn;
    dataFunction onSucceed;
    dataErrorFunction onFailed;
};

QList<Waiting> &waitingForRefresh()
{
    static QList<Waiting> waiting;
    return waiting;
}

bool g_refreshing = false;

void finishRefresh(bool ok, int status, const QByteArray &body, QNetworkReply::NetworkError error)
{
    g_refreshing = false;
    const QList<Waiting> waiting = std::exchange(waitingForRefresh(), {});
    for (const Waiting &entry : waiting) {
        if (!entry.receiver.isValid())
            continue;
        if (!ok) {
            if (entry.onFailed)
                entry.onFailed(status, body, error);
        } else if (entry.requestFn) {
            entry.requestFn();
        } else if (entry.onSucceed) {
            entry.onSucceed(body);
        }
    }
}

void onRefreshReply(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        OCB2B_ERROR("refreshTokenBeforeRequest failed, doc is not object");
        finishRefresh(false, ocb2b::kRefreshNotObjectCode, body, QNetworkReply::InternalServerError);
        return;
    }
    const QJsonObject reply = document.object();
    const QString accessToken = reply.value(QStringLiteral("access_token")).toString();
    const QString refreshToken = reply.value(QStringLiteral("refresh_token")).toString();
    if (accessToken.isEmpty() || refreshToken.isEmpty()) {
        // Storing empty tokens would lose the refresh token for good.
        OCB2B_ERROR("refreshTokenBeforeRequest failed, the reply holds no token");
        finishRefresh(false, ocb2b::kRefreshNotObjectCode, body, QNetworkReply::InternalServerError);
        return;
    }
    OCB2B_INFO("refreshTokenBeforeRequest succeed");
    // A lifetime beyond the clock's range ends at its limit instead of wrapping
    // into the past (which would make every later request refresh again).
    qint64 expiry = 0;
    if (__builtin_add_overflow(QDateTime::currentSecsSinceEpoch(),
                               reply.value(QStringLiteral("expires_in")).toInteger(), &expiry))
        expiry = reply.value(QStringLiteral("expires_in")).toInteger() > 0 ? std::numeric_limits<qint64>::max()
                                                                           : std::numeric_limits<qint64>::min();
    VEXLoginUserInfo::getInstance()->updateOCB2BTokenInfo(accessToken, refreshToken, expiry, QString());
    finishRefresh(true, 200, body, QNetworkReply::NoError);
}

void startRefresh()
{
    OCB2B_INFO("refreshTokenBeforeRequest start");
    g_refreshing = true;
    VEXLoginUserInfo *account = VEXLoginUserInfo::getInstance();
    vex::http::Request request;
    // The application guards the refresh: the waiting requests have their own receivers.
    configDefaultRequest(
        request, qApp, nullptr, [](const QByteArray &body) { onRefreshReply(body); },
        [](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            finishRefresh(false, status, body, error);
        },
        "refreshTokenBeforeRequest", false);
    const QString url = VEXNetUrlValues::VEXIL_OCP_REFRESH_TOKEN_API_ACT.arg(vex_own_service_api_host());
    request.method(vex::http::Method::Post)
        .urlParam(QStringLiteral("serviceId"), account->getOCPPlatformServiceId())
        .body(QJsonObject{{QStringLiteral("refreshToken"), account->getSNSPlatformRefreshToken()}})
        .withLog();
    send(request, QUrl(url));
}

} // namespace

void refreshTokenBeforeRequest(const VEXPlatformOCB2B *, RefreshType refreshType,
                               const std::function<void()> &requestFn, const QObject *receiver,
                               const dataFunction &onSucceed, const dataErrorFunction &onFailed)
{
    if (vex_get_app_exiting())
        return;
    bool refresh = true;
    if (refreshType == RefreshType::NotRefresh)
        refresh = false;
    else if (refreshType == RefreshType::CheckRefresh)
        refresh = !VEXAPICommon::isTokenValid(VEXLoginUserInfo::getInstance()->getSNSPlatformExpiresTime());
    if (!refresh && !g_refreshing) {
        if (requestFn)
            requestFn();
        else if (onSucceed)
            onSucceed({});
        return;
    }
    // A request that needs no refresh still waits for one in flight: sent with
    // the token that refresh replaces, the service would refuse it.
    waitingForRefresh().append(
        {vex::QObjectPtr<QObject>(const_cast<QObject *>(receiver)), requestFn, onSucceed, onFailed});
    if (!g_refreshing)
        startRefresh();
}

void addCommonCookieAndUserKey(const vex::http::Request &request)
{
    client().addCommonCookieAndUserKey(request);
}

void configDefaultRequest(const vex::http::Request &request, const QObject *receiver, const VEXPlatformOCB2B *,
                          const dataFunction &onSucceed, const dataErrorFunction &onFailed,
                          const QByteArray &requestName, bool withUserKey)
{
    client().configure(request, receiver, onSucceed, onFailed, requestName, withUserKey, true);
}

void showFailedLog(const QString &requestName, const vex::http::Reply &reply, const VEXPlatformOCB2B *)
{
    if (requestName.isEmpty())
        return;
    int code = 0;
    QString message;
    QString exception;
    if (VEXPartnerGatewayClient::failedFields(reply, code, message, exception))
        OCB2B_ERROR("%s failed. code:%i reason:%s \tmsg:%s", qUtf8Printable(requestName), reply.statusCode(),
                    qUtf8Printable(exception), qUtf8Printable(message));
    else
        OCB2B_ERROR("%s failed. with not object data.", qUtf8Printable(requestName));
}

void requestChannelList(const QObject *receiver, const VEXPlatformOCB2B *platform, const dataFunction &onSucceed,
                        const dataErrorFunction &onFailed, RefreshType refreshType)
{
    OCB2B_INFO("requestChannelList start");
    refreshTokenBeforeRequest(
        platform, refreshType,
        [=] {
            vex::http::Request request;
            configDefaultRequest(request, receiver, platform, onSucceed, onFailed, "requestChannelList", true);
            request.method(vex::http::Method::Get).withLog();
            send(request, gatewayUrl(QStringLiteral("/partner/ocp/service/%1/channel/list").arg(serviceSegment())));
        },
        receiver, onSucceed, onFailed);
}

void requestScheduleList(const QObject *receiver, const QString &channelId, const VEXPlatformOCB2B *platform,
                         const dataFunction &onSucceed, const dataErrorFunction &onFailed, RefreshType refreshType)
{
    OCB2B_INFO("requestScheduleList start");
    refreshTokenBeforeRequest(
        platform, refreshType,
        [=] {
            vex::http::Request request;
            configDefaultRequest(request, receiver, platform, onSucceed, onFailed, "requestScheduleList", true);
            request.method(vex::http::Method::Get).urlParam(QStringLiteral("status"), QStringLiteral("RESERVED"));
            logMasked(request, channelId);
            send(request,
                 gatewayUrl(
                     QStringLiteral("/partner/ocp/service/%1/%2/lives").arg(serviceSegment(), pathSegment(channelId))));
        },
        receiver, onSucceed, onFailed);
}

void requestCreateRaze(const QObject *receiver, const VEXOCB2BLiveinfoData &data, const VEXPlatformOCB2B *platform,
                       const dataFunction &onSucceed, const dataErrorFunction &onFailed, RefreshType refreshType)
{
    OCB2B_INFO("requestCreateRaze start");
    refreshTokenBeforeRequest(
        platform, refreshType,
        [=] {
            const QString channelId = platform->subChannelID();
            const QString reservedAt =
                QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + ocb2b::kReserveAheadSeconds)
                    .toUTC()
                    .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
            vex::http::Request request;
            configDefaultRequest(request, receiver, platform, onSucceed, onFailed, "requestCreateRaze", true);
            request.method(vex::http::Method::Post).body(razeBody(data, reservedAt));
            logMasked(request, channelId);
            send(request,
                 gatewayUrl(
                     QStringLiteral("/partner/ocp/service/%1/%2/raze").arg(serviceSegment(), pathSegment(channelId))));
        },
        receiver, onSucceed, onFailed);
}

void requestUpdateRaze(const QObject *receiver, const VEXOCB2BLiveinfoData &data, const VEXPlatformOCB2B *platform,
                       const dataFunction &onSucceed, const dataErrorFunction &onFailed, RefreshType refreshType)
{
    OCB2B_INFO("requestUpdateRaze start");
    refreshTokenBeforeRequest(
        platform, refreshType,
        [=] {
            vex::http::Request request;
            configDefaultRequest(request, receiver, platform, onSucceed, onFailed, "requestUpdateRaze", true);
            request.method(vex::http::Method::Put).body(razeBody(data, data.reservedAt));
            logMasked(request, data.razeId);
            send(
                request,
                gatewayUrl(
                    QStringLiteral("/partner/ocp/service/%1/raze/%2").arg(serviceSegment(), pathSegment(data.razeId))));
        },
        receiver, onSucceed, onFailed);
}

void requestGetRazeInfo(const QObject *receiver, const QString &razeId, const VEXPlatformOCB2B *platform,
                        const dataFunction &onSucceed, const dataErrorFunction &onFailed, RefreshType refreshType)
{
    OCB2B_INFO("requestGetRazeInfo start");
    refreshTokenBeforeRequest(
        platform, refreshType,
        [=] {
            vex::http::Request request;
            configDefaultRequest(request, receiver, platform, onSucceed, onFailed, "requestGetRazeInfo", true);
            request.method(vex::http::Method::Get);
            send(request,
                 gatewayUrl(
                     QStringLiteral("/partner/ocp/service/%1/raze/%2").arg(serviceSegment(), pathSegment(razeId))));
        },
        receiver, onSucceed, onFailed);
}

} // namespace VEXAPIOCB2B
