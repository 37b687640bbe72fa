#include "VEXLoginUserInfo.h"

VEXLoginUserInfo *VEXLoginUserInfo::getInstance()
{
    static VEXLoginUserInfo instance;
    return &instance;
}

QString VEXLoginUserInfo::getAuthType() const
{
    return {};
}

QString VEXLoginUserInfo::getUserCodeWithEncode() const
{
    return {};
}

QString VEXLoginUserInfo::getToken() const
{
    return m_token;
}

QString VEXLoginUserInfo::getOCPPlatformServiceName() const
{
    return {};
}

QString VEXLoginUserInfo::getprofileThumbanilUrl() const
{
    return m_thumbnailUrl;
}

QString VEXLoginUserInfo::getEmail() const
{
    return {};
}

QString VEXLoginUserInfo::getNickname() const
{
    return {};
}

QString VEXLoginUserInfo::getUserCode() const
{
    return {};
}

QByteArray VEXLoginUserInfo::getVexilCookie() const
{
    return {};
}
