#include "VEXAccountService.h"

#include "VEXChannelLoginView.h"
#include "VEXKdalData.h"
#include "VEXLoginUserInfo.h"
#include "VEXNoticeHandler.h"

void VEXAccountService::install()
{
    static VEXAccountService service;
    SetAccountService(&service);
    vex_install_channel_login_view();
}

QString VEXAccountService::token() const
{
    return VEXLoginUserInfo::getInstance()->getToken();
}

QString VEXAccountService::email() const
{
    return VEXLoginUserInfo::getInstance()->getEmail();
}

QString VEXAccountService::profileThumbnailUrl() const
{
    return VEXLoginUserInfo::getInstance()->getprofileThumbanilUrl();
}

QString VEXAccountService::nickname() const
{
    return VEXLoginUserInfo::getInstance()->getNickname();
}

QString VEXAccountService::userCode() const
{
    return VEXLoginUserInfo::getInstance()->getUserCode();
}

QByteArray VEXAccountService::sessionCookie() const
{
    return VEXLoginUserInfo::getInstance()->getVexilCookie();
}

QString VEXAccountService::businessServiceName() const
{
    return VEXLoginUserInfo::getInstance()->getOCPPlatformServiceName();
}

QVariantMap VEXAccountService::policyCommon() const
{
    const VEXKdalData::Common common = VEXKdalData::instance()->getCommon();
    return QVariantMap{{QStringLiteral("stage"), common.stage},
                       {QStringLiteral("regionCode"), common.regionCode},
                       {QStringLiteral("deviceType"), common.deviceType},
                       {QStringLiteral("uiBlockingTimeS"), common.uiBlockingTimeS},
                       {QStringLiteral("duplicateCrashLimit"), common.duplicateCrashLimit}};
}

QMap<QString, QString> VEXAccountService::policyCallbackUrls() const
{
    QMap<QString, QString> urls;
    const auto entries = VEXKdalData::instance()->getSnscallbackUrls();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        urls.insert(it.key(), it.value().url);
    return urls;
}

std::tuple<QString, QString, QString, QString> VEXAccountService::policyConnection() const
{
    const VEXKdalData::Connection connection = VEXKdalData::instance()->getConnection();
    return {connection.url, connection.ssl, connection.fallbackUrl, connection.fallbackSsl};
}

void VEXAccountService::fetchNewNotice(const QObject *receiver, const QString &url, const QString &hmacKey,
                                       const std::function<void(const QVariantMap &)> &callback)
{
    VEXNoticeHandler::getInstance()->getNoticeInfoFromRemote(receiver, url, hmacKey, callback);
}
