#include "VEXAPITavik.h"

#include "VEXPlatformTavik.h"
#include "tavik-constants.h"
#include "tavik-log.h"

#include <VEXPartnerGatewayClient.h>

#include <VEXChannelDataAPI.h>
#include <vex_channel_const.h>

#include <vex-http-reply.h>
#include <vex-http-request.h>
#include <vex-net-url-values.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {
const QString TK_Name_Pre = QStringLiteral("TAVIK ");
} // namespace

const QString TK_API_GetChannelList = TK_Name_Pre + QStringLiteral("Get /partner/orbin/service/tavik/channel/list");
const QString TK_API_GetRazeInfo = TK_Name_Pre + QStringLiteral("Get /partner/orbin/service/tavik/raze/{id}");
const QString TK_API_GetChannelInfo = TK_Name_Pre + QStringLiteral("Get /partner/orbin/service/tavik/channel/{id}");
const QString TK_API_PutRazeInfo = TK_Name_Pre + QStringLiteral("Put /partner/orbin/service/tavik/raze/{id}");
const QString TK_API_GetCategories = TK_Name_Pre + QStringLiteral("Get /partner/orbin/service/tavik/search/categories");
const QString TK_API_PostRazeInfo = TK_Name_Pre + QStringLiteral("Post /partner/orbin/service/tavik/{id}/raze");
const QString TK_API_PostThumbnail =
    TK_Name_Pre + QStringLiteral("Post /partner/orbin/service/tavik/raze/{id}/thumbnail");
const QString TK_API_DeleteThumbnail =
    TK_Name_Pre + QStringLiteral("Delete /partner/orbin/service/tavik/raze/{id}/thumbnail");

namespace VEXAPITavik {

namespace {

QUrl endpoint(const QString &pathTemplate, const QString &id = QString())
{
    return VEXPartnerGatewayClient::url(id.isNull() ? pathTemplate
                                                    : pathTemplate.arg(partner_gateway::pathSegment(id)));
}

// The first Tavik channel's token; without a channel the request goes bare.
const VEXPartnerGatewayClient &client()
{
    static const VEXPartnerGatewayClient gateway(
        [](QString &token) {
            const QList<QVariantMap> channels =
                VEXChannelDataAPI::getInstance()->getChanelInfosByPlatformName(tavik::kPlatformName, 1);
            if (channels.isEmpty()) {
                TAVIK_ERROR("tavik get cookie failed, the channels info is empty");
                return false;
            }
            token = channels.first().value(channel_data::g_channelCookie).toString();
            return true;
        },
        [](const QString &apiName, const vex::http::Reply &reply) { showFailedLog(apiName, reply); });
    return gateway;
}

QJsonObject razeBody(const VEXTavikLiveinfoData &data)
{
    QJsonObject extra{{QStringLiteral("adult"), data.adult},
                      {QStringLiteral("paidPromotion"), data.paidPromotion},
                      {QStringLiteral("chatAvailableGroup"), data.chatAvailableGroup},
                      {QStringLiteral("clipActive"), data.clipActive},
                      {QStringLiteral("categoryType"), data.categoryData.type}};
    return QJsonObject{{QStringLiteral("title"), data.title},
                       {QStringLiteral("razeCategory"), data.categoryData.id},
                       {QStringLiteral("extraFields"), extra}};
}

void send(const vex::http::Request &request, const QUrl &url)
{
    VEXPartnerGatewayClient::send(request, url);
}

} // namespace

void refreshTokenBeforeRequest(const VEXPlatformTavik *, RefreshType, const std::function<void()> &requestFn,
                               const QObject *, const dataFunction &, const dataErrorFunction &)
{
    if (!vex_get_app_exiting() && requestFn)
        requestFn();
}

void addCommonCookieAndUserKey(const vex::http::Request &request)
{
    client().addCommonCookieAndUserKey(request);
}

void configDefaultRequest(const vex::http::Request &request, const QObject *receiver, const VEXPlatformTavik *,
                          const dataFunction &onSucceed, const dataErrorFunction &onFailed, const QByteArray &apiName,
                          bool jsonContentType)
{
    client().configure(request, receiver, onSucceed, onFailed, apiName, true, jsonContentType);
}

void showFailedLog(const QString &apiName, const vex::http::Reply &reply)
{
    if (apiName.isEmpty())
        return;
    int code = 0;
    QString message;
    QString exception;
    if (VEXPartnerGatewayClient::failedFields(reply, code, message, exception))
        TAVIK_ERROR("%s failed. statusCode:%i exception:%s \tmsg:%s \t subCode:%i", qUtf8Printable(apiName),
                    reply.statusCode(), qUtf8Printable(exception), qUtf8Printable(message), code);
    else
        TAVIK_ERROR("%s failed. with not object data.", qUtf8Printable(apiName));
}

bool getErrCode(const QByteArray &body, int &code, QString &message, QString &exception)
{
    return partner_gateway::getErrCode(body, code, message, exception);
}

void requestChannelList(const QObject *receiver, const VEXPlatformTavik *platform, const dataFunction &onSucceed,
                        const dataErrorFunction &onFailed, RefreshType refreshType)
{
    TAVIK_INFO("requestChannelList start");
    refreshTokenBeforeRequest(
        platform, refreshType,
        [=] {
            vex::http::Request request;
            configDefaultRequest(request, receiver, platform, onSucceed, onFailed, TK_API_GetChannelList.toUtf8());
            request.method(vex::http::Method::Get).withLog();
            send(request, endpoint(QStringLiteral("/partner/orbin/service/tavik/channel/list")));
        },
        receiver, onSucceed, onFailed);
}

void requestChannelOrRazeInfo(const QObject *receiver, bool isChannel, const VEXPlatformTavik *platform,
                              const dataFunction &onSucceed, const dataErrorFunction &onFailed, RefreshType refreshType)
{
    const QString id = isChannel ? platform->subChannelID() : platform->selectData.razeId;
    refreshTokenBeforeRequest(
        platform, refreshType,
        [=] {
            vex::http::Request request;
            configDefaultRequest(request, receiver, platform, onSucceed, onFailed,
                                 (isChannel ? TK_API_GetChannelInfo : TK_API_GetRazeInfo).toUtf8());
            request.method(vex::http::Method::Get).withLog();
            send(request, endpoint(isChannel ? QStringLiteral("/partner/orbin/service/tavik/channel/%1")
                                             : QStringLiteral("/partner/orbin/service/tavik/raze/%1"),
                                   id));
        },
        receiver, onSucceed, onFailed);
}

void requestUpdateRazeInfo(const QObject *receiver, const VEXTavikLiveinfoData &data, const VEXPlatformTavik *platform,
                           const dataFunction &onSucceed, const dataErrorFunction &onFailed, RefreshType refreshType)
{
    TAVIK_INFO("requestCreateRaze start");
    refreshTokenBeforeRequest(
        platform, refreshType,
        [=] {
            vex::http::Request request;
            configDefaultRequest(request, receiver, platform, onSucceed, onFailed, TK_API_PutRazeInfo.toUtf8());
            request.method(vex::http::Method::Put).body(razeBody(data)).withLog();
            send(request, endpoint(QStringLiteral("/partner/orbin/service/tavik/raze/%1"), data.razeId));
        },
        receiver, onSucceed, onFailed);
}

void requestSearchCategory(const QObject *receiver, const QString &keyword, const VEXPlatformTavik *platform,
                           const dataFunction &onSucceed, const dataErrorFunction &onFailed, RefreshType refreshType)
{
    TAVIK_INFO("requestScheduleList start");
    refreshTokenBeforeRequest(
        platform, refreshType,
        [=] {
            vex::http::Request request;
            configDefaultRequest(request, receiver, platform, onSucceed, onFailed, TK_API_GetCategories.toUtf8());
            request.method(vex::http::Method::Get).urlParam(QStringLiteral("keyword"), keyword).withLog();
            send(request, endpoint(QStringLiteral("/partner/orbin/service/tavik/search/categories")));
        },
        receiver, onSucceed, onFailed);
}

void requestCreateRaze(const QObject *receiver, const VEXTavikLiveinfoData &data, const VEXPlatformTavik *platform,
                       const dataFunction &onSucceed, const dataErrorFunction &onFailed, RefreshType refreshType)
{
    TAVIK_INFO("requestCreateRaze start");
    const QString channelId = platform->subChannelID();
    refreshTokenBeforeRequest(
        platform, refreshType,
        [=] {
            vex::http::Request request;
            configDefaultRequest(request, receiver, platform, onSucceed, onFailed, TK_API_PostRazeInfo.toUtf8());
            request.method(vex::http::Method::Post).body(razeBody(data)).withLog();
            send(request, endpoint(QStringLiteral("/partner/orbin/service/tavik/%1/raze"), channelId));
        },
        receiver, onSucceed, onFailed);
}

void uploadImage(const QObject *receiver, const VEXTavikLiveinfoData &data, const QString &imagePath,
                 const VEXPlatformTavik *platform, const dataFunction &onSucceed, const dataErrorFunction &onFailed)
{
    TAVIK_INFO("tavik uploadImage start");
    refreshTokenBeforeRequest(
        platform, RefreshType::CheckRefresh,
        [=] {
            vex::http::Request request;
            configDefaultRequest(request, receiver, platform, onSucceed, onFailed, TK_API_PostThumbnail.toUtf8(),
                                 false);
            request.method(vex::http::Method::Post)
                .form(QStringLiteral("thumbnailFile"), imagePath, true)
                .timeout(VEXIL_NET_DOWNLOAD_TIMEOUT);
            send(request, endpoint(QStringLiteral("/partner/orbin/service/tavik/raze/%1/thumbnail"), data.razeId));
        },
        receiver, onSucceed, onFailed);
}

void deleteImage(const QObject *receiver, const VEXTavikLiveinfoData &data, const VEXPlatformTavik *platform,
                 const dataFunction &onSucceed, const dataErrorFunction &onFailed)
{
    TAVIK_INFO("tavik delete start");
    refreshTokenBeforeRequest(
        platform, RefreshType::CheckRefresh,
        [=] {
            vex::http::Request request;
            configDefaultRequest(request, receiver, platform, onSucceed, onFailed, TK_API_DeleteThumbnail.toUtf8(),
                                 false);
            request.method(vex::http::Method::Delete);
            send(request, endpoint(QStringLiteral("/partner/orbin/service/tavik/raze/%1/thumbnail"), data.razeId));
        },
        receiver, onSucceed, onFailed);
}

} // namespace VEXAPITavik
