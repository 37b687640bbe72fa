#include "VEXPlatformOrbinVudizaraRAZE.h"

#include "vudizara-constants.h"
#include "vudizara-log.h"

#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>
#include <vex-platform-registry.h>
#include <vex_channel_const.h>

VEX_REGISTER_PLATFORM(VEXServiceType::OrbinVudizaraRaze, VEXPlatformOrbinVudizaraRAZE)

using API = VEXOrbinVudizaraLIVEAPI;
using namespace channel_data;

VEXPlatformOrbinVudizaraRAZE::VEXPlatformOrbinVudizaraRAZE() : m_deviceId(vex_get_orbinshopping_deviceId()) {}

QString VEXPlatformOrbinVudizaraRAZE::getAccessToken() const
{
    return getInitData().value(g_channelToken).toString();
}

void VEXPlatformOrbinVudizaraRAZE::setAccessToken(const QString &token)
{
    getInitData().insert(g_channelToken, token);
    m_userInfo.accessToken = token;
    const QString uuid = getChannelUUID();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (!uuid.isEmpty() && store->mergeChannelInfo(uuid, {{g_channelToken, token}}))
        emit store->channelModified(uuid);
}

void VEXPlatformOrbinVudizaraRAZE::getUserInfo(const QString &platformName, const QVariantMap &record,
                                               const RecordsCallback &callback, bool clearFirst)
{
    VUDIZARA_INFO("Orbin Vudizara RAZE get userInfo");
    if (clearFirst)
        clearRazeInfo();
    API::refreshChannelToken(
        this,
        [this, platformName, record, callback](VEXAPIOrbinVudizaraType type, const UserInfo &user,
                                               const QByteArray &reply, int statusCode,
                                               QNetworkReply::NetworkError networkError) {
            const QVariantMap updated =
                getUserInfoFinished(record, type, user, platformName, reply, statusCode, networkError);
            if (callback)
                callback({updated});
        },
        this, [](const QObject *receiver) { return receiver != nullptr; });
}

QVariantMap VEXPlatformOrbinVudizaraRAZE::getUserInfoFinished(const QVariantMap &record, VEXAPIOrbinVudizaraType type,
                                                              const UserInfo &user, const QString &platformName,
                                                              const QByteArray &reply, int statusCode,
                                                              QNetworkReply::NetworkError networkError)
{
    QVariantMap updated = record;
    if (type == VEXAPIOrbinVudizaraSuccess) {
        m_userInfo = user;
        // A reply without a renewed token keeps the one the account signed in with.
        if (m_userInfo.accessToken.isEmpty())
            m_userInfo.accessToken = record.value(g_channelToken).toString();
        if (m_userInfo.accessToken.isEmpty())
            m_userInfo.accessToken = getAccessToken();
        updated.insert(g_channelName, platformName);
        updated.insert(g_channelToken, m_userInfo.accessToken);
        updated.insert(g_nickName, user.nickname);
        if (!user.profileImagePath.isEmpty())
            updated.insert(g_userIconCachePath, user.profileImagePath);
        updated.insert(g_shareUrl, QString());
        updated.insert(g_viewers, QStringLiteral("0"));
        updated.insert(g_viewersPix, g_defaultViewerIcon);
        updated.insert(g_likes, QStringLiteral("0"));
        updated.insert(g_likesPix, g_orbinTvLikeIcon);
        updated.insert(g_channelStatus, int(Valid));
        getInitData().insert(g_channelToken, m_userInfo.accessToken);
        return updated;
    }
    VEXErrorHandler::ExtraData extra;
    extra.values.insert(QStringLiteral("logContent"), API::getKeyNameByEnum(API::UrlType::VEXRefreshToken));
    extra.args.append(vex_translate_qstr("Channels.orbin_vudizara_raze"));
    extra.url = VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_REFRESH_TOKEN_ACT;
    const VEXErrorHandler::NetworkData network{statusCode, int(networkError), reply};
    const VEXErrorHandler::RetData error =
        VEXErrorHandler::getAlertString(network, vudizara::kPlatformName, QString(), extra);
    updated.insert(g_channelStatus, int(error.errorType == VEXErrorHandler::TokenExpired ? Expired : Error));
    updated.insert(g_errorRetdata, QVariant::fromValue(error));
    updated.insert(g_errorString, error.alertMsg);
    QString code;
    QString message;
    API::getErrorCodeOrErrorMessage(reply, code, message);
    const QString failure = message.isEmpty()
                                ? QStringLiteral("Refresh token failed, vexil code: %1").arg(error.vexilName)
                                : QStringLiteral("Refresh token failed, server error msg: %1 error code: %2")
                                      .arg(message, code.isEmpty() ? QStringLiteral("null") : code);
    updated.insert(g_channelSreLoginFailed, failure);
    return updated;
}

void VEXPlatformOrbinVudizaraRAZE::clearRazeInfo()
{
    m_livingInfo = LivingInfo();
}

void VEXPlatformOrbinVudizaraRAZE::handleCommonApiType(const VEXErrorHandler::RetData &record,
                                                       VEXAPIOrbinVudizaraType type, API::UrlType,
                                                       const API::PropertyMap &properties)
{
    if (record.errorType == VEXErrorHandler::TokenExpired) {
        if (API::isHandleTokenExpired(type, properties))
            onTokenExpired(record);
        return;
    }
    if (API::isShowApiAlert(type, properties)) {
        VEXErrorHandler::RetData copy = record;
        VEXErrorHandler::directShowAlert(copy, nullptr);
    }
}

void VEXPlatformOrbinVudizaraRAZE::onTokenExpired(const VEXErrorHandler::RetData &record)
{
    const QString uuid = getChannelUUID();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (store->isLiving()) {
        if (!uuid.isEmpty())
            store->setChannelStatus(uuid, int(Expired));
        return;
    }
    // One expiry alert at a time; the open live-information dialog closes.
    if (m_tokenAlertShowing)
        return;
    m_tokenAlertShowing = true;
    VEXErrorHandler::RetData copy = record;
    VEXErrorHandler::directShowAlert(copy, nullptr);
    m_tokenAlertShowing = false;
    emit closeDialogByExpired();
}
