// The account's configuration (token refresh and user info) and the token's revocation.
#include "VEXOrbinVudizaraLIVEAPI.h"
#include "VEXOrbinVudizaraRAZEDataManager.h"
#include "VEXPlatformOrbinVudizaraRAZE.h"

#include "vudizara-constants.h"
#include "vudizara-delivery.h"
#include "vudizara-log.h"

#include <vex-async.h>
#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QJsonParseError>

using API = VEXOrbinVudizaraLIVEAPI;
using namespace vudizara;

namespace {

// A refresh reply that holds no account record: the try-again alert, then Failed.
void refreshUnreadable(const vex::http::Reply &reply, const QString &reason, const API::UserInfoCallback &callback,
                       const QObject *receiver, const API::ReceiverCheck &check)
{
    VUDIZARA_ERROR("Orbin Vudizara Raze refresh token and get user info failed, reason: %s",
                   reason.toUtf8().constData());
    // The lambda below gets copies of these values instead of the reply, so it does not depend on
    // how long the reply lives.
    const QByteArray body = reply.data();
    const int status = reply.statusCode();
    const QNetworkReply::NetworkError networkError = reply.error();
    vex_async_call(appObject(), receiverPtr(receiver), check, [callback, body, status, networkError] {
        VEXErrorHandler::ExtraData extra;
        extra.url = VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_REFRESH_TOKEN_ACT;
        VEXErrorHandler::showAlertByVexilCode(VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_REFRESH_UNKNOWN_ERROR,
                                              kPlatformName, QStringLiteral("TempErrorTryAgain"), extra, nullptr);
        // The alert is shown even when no callback was given; with one, the caller gets empty user
        // info next to the raw body and codes.
        if (callback)
            callback(VEXAPIOrbinVudizaraFailed, {}, body, status, networkError);
    });
}

} // namespace

// Asks the service for the account record with the platform's current credentials and answers the
// callback in one of three ways. A JSON object leads to an image download and then Success; JSON
// of another kind or unreadable text goes to refreshUnreadable, with its alert; a failed request
// gives Failed without an alert from here. The platform is dereferenced at once, so it must not be
// null.
void API::refreshChannelToken(const VEXPlatformOrbinVudizaraRAZE *platform, const UserInfoCallback &callback,
                              const QObject *receiver, const ReceiverCheck &check)
{
    vex::http::Request request;
    const QString token = platform->getAccessToken();
    const QString cookie = platform->getChannelCookie();
    const QByteArray serviceId = platform->getUserInfo().serviceId.toUtf8();
    // The token decides the form of the request: without one the cookie alone stands for the
    // account, even if it is empty; with one, the token and device headers go out and the cookie
    // joins them if there is one.
    if (token.isEmpty()) {
        request.cookie(cookie);
        VUDIZARA_INFO("Orbin Vudizara use cookie request v1/brocaster,serviceId: %s", serviceId.constData());
    } else {
        request.rawHeader(kAuthHeader, token).rawHeader(kDeviceHeader, platform->getSoftwareUUid());
        if (!cookie.isEmpty())
            request.cookie(cookie);
        VUDIZARA_INFO("Orbin Vudizara use token request v1/brocaster,serviceId: %s", serviceId.constData());
    }
    request.rawHeader(kRoutingHeader, VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_HEADER_ACT)
        .method(vex::http::Method::Get)
        .id(kPlatformName)
        .hmacUrl(QUrl(urlForPath(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_REFRESH_TOKEN_ACT)),
                 VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .userAgent(kUserAgent)
        .jsonContentType()
        .withLog()
        .receiver(receiver, check)
        .jsonOkResult(
            [platform, callback, receiver, check](const vex::http::Reply &reply, const QJsonDocument &document) {
                // Valid JSON that is no object (an array, a bare value) is no account record either.
                if (!document.isObject()) {
                    refreshUnreadable(reply, QStringLiteral("the reply is not a JSON object"), callback, receiver,
                                      check);
                    return;
                }
                const QJsonObject object = document.object();
                const QString imageUrl = json_getString(object, QStringLiteral("profileImageUrl"));
                // The renewed token comes back in the reply header that has the request's auth
                // header name, not in the JSON, so it has to be picked up here and carried along
                // to the user info built later.
                const QString renewed = QString::fromUtf8(reply.rawHeader(kAuthHeader.toUtf8()));
                const QByteArray body = reply.data();
                const int status = reply.statusCode();
                // The download runs from the main thread, where the data manager lives.
                vex_async_call(appObject(), receiverPtr(receiver), check,
                               [platform, callback, receiver, check, imageUrl, renewed, object, body, status] {
                                   // The callback waits for the picture, so that the user info can
                                   // carry its local path. A failed download does not fail the
                                   // refresh: ok reaches the log line, and Success is reported in
                                   // both cases with whatever path was handed over.
                                   VEXOrbinVudizaraRAZEDataManager::instance()->downloadImage(
                                       platform, imageUrl,
                                       [callback, renewed, object, body, status](bool ok, const QString &path) {
                                           VUDIZARA_INFO("Orbin Vudizara Raze refresh token and get user info "
                                                         "success and image download succeed:%d",
                                                         ok ? 1 : 0);
                                           // The record fills the user info first; path and token
                                           // come from the download and the reply header, so they
                                           // are set on top of whatever the constructor left in
                                           // those fields.
                                           OrbinVudizaraUserInfo user(object);
                                           user.profileImagePath = path;
                                           user.accessToken = renewed;
                                           if (callback)
                                               callback(VEXAPIOrbinVudizaraSuccess, user, body, status,
                                                        QNetworkReply::NoError);
                                       },
                                       receiver, check, VEXIL_NET_REQUEST_TIMEOUT);
                               });
            },
            [callback, receiver, check](const vex::http::Reply &reply, const QJsonParseError &error) {
                refreshUnreadable(reply, error.errorString(), callback, receiver, check);
            })
        .failResult([callback, receiver, check](const vex::http::Reply &reply) {
            // A failed request reaches the callback with its network error and status code, so the
            // caller can decide by them; unlike refreshUnreadable, nothing is shown to the user
            // here.
            const QByteArray body = reply.data();
            const int status = reply.statusCode();
            const QNetworkReply::NetworkError networkError = reply.error();
            VUDIZARA_ERROR("Orbin Vudizara Raze refresh token and get user info failed, networkError: %d, statusCode: "
                           "%d, data: %s",
                           int(networkError), status, body.constData());
            vex_async_call(appObject(), receiverPtr(receiver), check, [callback, body, status, networkError] {
                if (callback)
                    callback(VEXAPIOrbinVudizaraFailed, {}, body, status, networkError);
            });
        });
    vex::http::request(request);
}

// Revokes the token it is given rather than reading the platform's own, so a null platform is
// allowed and the device header is then an empty text. The outcome ends in the log: there is no
// callback, and a caller cannot learn whether the service accepted the revocation.
void API::logoutOrbinVudizara(const VEXPlatformOrbinVudizaraRAZE *platform, const QString &accessToken, const QObject *)
{
    vex::http::Request request;
    request.method("DELETE")
        .id(kPlatformName)
        .hmacUrl(QUrl(urlForPath(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_DELETE_TOKEN_ACT)),
                 VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .rawHeader(kAuthHeader, accessToken)
        .rawHeader(kDeviceHeader, platform ? platform->getSoftwareUUid() : QString())
        .rawHeader(kRoutingHeader, VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_HEADER_ACT)
        .userAgent(kUserAgent)
        .withLog()
        .okResult([](const vex::http::Reply &) { VUDIZARA_INFO("Orbin Vudizara Raze delete token success"); })
        .failResult([](const vex::http::Reply &) { VUDIZARA_INFO("Orbin Vudizara Raze delete token failed"); });
    vex::http::request(request);
}
