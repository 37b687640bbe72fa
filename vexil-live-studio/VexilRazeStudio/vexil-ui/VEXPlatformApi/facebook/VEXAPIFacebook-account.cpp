// The long-lived token exchange and the signed-in user with the picture.
#include "VEXAPIFacebook.h"

#include "VEXPlatformFacebook.h"
#include "facebook-constants.h"
#include "facebook-image.h"

#include <VEXAPICommon.h>

#include <vex-async.h>
#include <vex-json.h>
#include <vex-net-url-values.h>
#include <vex_channel_const.h>

using namespace facebook_constants;

namespace {

QString userToken()
{
    VEXPlatformFacebook *platform = VEXPlatformFacebook::first();
    return platform ? platform->getAccessToken() : QString();
}

} // namespace

// The "picture" -> "data" -> "url" text, else the first "url" text anywhere.
QString vex_facebook_picture_url(const QJsonObject &reply)
{
    const std::optional<QJsonValue> nested =
        vex_get_attr(reply, {QStringLiteral("picture"), QStringLiteral("data"), QStringLiteral("url")});
    QString url = nested ? nested->toString() : QString();
    if (url.isEmpty()) {
        const std::optional<QJsonValue> found = vex_find_attr(reply, QStringLiteral("url"), true, QJsonValue::String);
        url = found ? found->toString() : QString();
    }
    return url;
}

void VEXAPIFacebook::getLongRazeUserAccessToken(const TokenCallback &callback)
{
    const QString path = QStringLiteral("oauth/access_token");
    const vex::http::Request request = graphRequest(path).urlParams(
        QMap<QString, QString>{{QStringLiteral("client_id"), VEXNetUrlValues::CHANNEL_FACEBOOK_CLIENT_ID_ACT},
                               {QStringLiteral("client_secret"), VEXNetUrlValues::CHANNEL_FACEBOOK_SECRET_ACT},
                               {QStringLiteral("grant_type"), QStringLiteral("fb_exchange_token")},
                               {QStringLiteral("fb_exchange_token"), userToken()}});
    printRequestStartLog(VEXAPIGetLongRazeUserAccessToken, getFaceboolURL(path));
    startRequestApi(
        VEXAPIGetLongRazeUserAccessToken, request,
        [this, callback](const QJsonObject &reply) {
            const QString token = reply.value(QStringLiteral("access_token")).toString();
            printRequestSuccessLog(VEXAPIGetLongRazeUserAccessToken,
                                   QStringLiteral("get long time access token is %1")
                                       .arg(token.isEmpty() ? QStringLiteral("false") : QStringLiteral("success")));
            if (token.isEmpty()) {
                VEXErrorHandler::ExtraData extra;
                extra.url = QStringLiteral("access_token");
                callback(VEXErrorHandler::getAlertStringByVexilCode(
                             VEXErrorHandler::COMMON_DEFAULT_UPDATELIVEINFOFAILED_NOSERVICE, kPlatformName,
                             kNoServiceName, extra),
                         QString());
                return;
            }
            callback(makeRetData(VEXErrorHandler::SUCCESS), token);
        },
        [callback](const VEXErrorHandler::RetData &failure) { callback(failure, QString()); });
}

void VEXAPIFacebook::getUserInfo(const UserCallback &callback)
{
    const QString path = QStringLiteral("me");
    const vex::http::Request request = graphRequest(path).urlParams(
        QMap<QString, QString>{{QStringLiteral("access_token"), userToken()},
                               {QStringLiteral("fields"), QStringLiteral("name,picture.type(large)")}});
    printRequestStartLog(VEXAPIGetUserInfo, getFaceboolURL(path));
    startRequestApi(
        VEXAPIGetUserInfo, request,
        [this, callback](const QJsonObject &reply) {
            const QString name = reply.value(QStringLiteral("name")).toString();
            const auto [ok, downloaded] = VEXAPICommon::downloadImageSync(this, vex_facebook_picture_url(reply));
            if (vex_get_app_exiting())
                return;
            const QString path = ok ? downloaded : QString();
            if (!path.isEmpty()) {
                VEXPlatformFacebook *platform = VEXPlatformFacebook::first();
                const QString previous =
                    platform ? platform->getSrcInfo().value(channel_data::g_userIconCachePath).toString() : QString();
                if (!previous.isEmpty() && previous != path)
                    vex_facebook_remove_cached_image(previous);
            }
            const QString userId = reply.value(QStringLiteral("id")).toString();
            printRequestSuccessLog(VEXAPIGetUserInfo,
                                   QStringLiteral("download the user avatar is succeed %1")
                                       .arg(path.isEmpty() ? QStringLiteral("false") : QStringLiteral("true")));
            callback(makeRetData(VEXErrorHandler::SUCCESS), name, path, userId);
        },
        [callback](const VEXErrorHandler::RetData &failure) { callback(failure, {}, {}, {}); });
}
