#include "VEXLoginUserInfo.h"

#include <QJsonValue>

namespace {
QString field(const QJsonObject &data, const char *key)
{
    return data.value(QLatin1String(key)).toString();
}
} // namespace

VEXLoginUserInfo *VEXLoginUserInfo::getInstance()
{
    static VEXLoginUserInfo instance;
    return &instance;
}

QString VEXLoginUserInfo::getAuthType() const
{
    return field(m_data, "authType");
}

QString VEXLoginUserInfo::getUserCodeWithEncode() const
{
    return {};
}

QString VEXLoginUserInfo::getToken() const
{
    return m_token.isEmpty() ? field(m_data, "token") : m_token;
}

QString VEXLoginUserInfo::getOCPPlatformServiceName() const
{
    return field(m_data, "OCP_service_name");
}

QString VEXLoginUserInfo::getprofileThumbanilUrl() const
{
    return m_thumbnailUrl.isEmpty() ? field(m_data, "profileThumbnailUrl") : m_thumbnailUrl;
}

QString VEXLoginUserInfo::getEmail() const
{
    return field(m_data, "email");
}

QString VEXLoginUserInfo::getNickname() const
{
    return field(m_data, "nickname");
}

QString VEXLoginUserInfo::getUserCode() const
{
    return field(m_data, "userCode");
}

QByteArray VEXLoginUserInfo::getVexilCookie() const
{
    return field(m_data, "ZEO_SES").toUtf8();
}
