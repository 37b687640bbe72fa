#include "VEXGeneralFrontendAPI.h"

#include <VEXKdalData.h>
#include <VEXLoginUserInfo.h>

#include <liblog.h>
#include <vex-app-info.h>

#define VEX_GENERAL_API_DEFINE(kind, result, name, forwarder, parameters, arguments)                                   \
    result VEXGeneralFrontendSlots::name parameters                                                                    \
    {                                                                                                                  \
        VEX_LOG_DEBUG("main/frontend-api", "%s: not available yet", #name);                                            \
        return result();                                                                                               \
    }
VEX_FRONTEND_GENERAL_CALLBACK_LIST(VEX_GENERAL_API_DEFINE)
#undef VEX_GENERAL_API_DEFINE

namespace {
VEXGeneralFrontendAPI::AnalogSender &analogSender()
{
    static VEXGeneralFrontendAPI::AnalogSender sender;
    return sender;
}

VEXGeneralFrontendAPI::RtmpDestinationReader &rtmpDestinationReader()
{
    static VEXGeneralFrontendAPI::RtmpDestinationReader reader;
    return reader;
}
} // namespace

void VEXGeneralFrontendAPI::setAnalogSender(const AnalogSender &sender)
{
    analogSender() = sender;
}

void VEXGeneralFrontendAPI::setRtmpDestinationReader(const RtmpDestinationReader &reader)
{
    rtmpDestinationReader() = reader;
}

void VEXGeneralFrontendAPI::vex_send_analog(AnalogType type, const QVariantMap &fields)
{
    if (!analogSender()) {
        VEX_LOG_DEBUG("main/frontend-api", "analytics event %d: no platform manager", int(type));
        return;
    }
    analogSender()(type, fields);
}

Common VEXGeneralFrontendAPI::vex_get_common()
{
    const VEXKdalData::Common common = VEXKdalData::instance()->getCommon();
    return Common{{QStringLiteral("stage"), common.stage},
                  {QStringLiteral("regionCode"), common.regionCode},
                  {QStringLiteral("deviceType"), common.deviceType},
                  {QStringLiteral("uiBlockingTimeS"), common.uiBlockingTimeS},
                  {QStringLiteral("duplicateCrashLimit"), common.duplicateCrashLimit}};
}

vex_string_map VEXGeneralFrontendAPI::vex_get_snscallback_urls()
{
    vex_string_map urls;
    const auto entries = VEXKdalData::instance()->getSnscallbackUrls();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        urls.insert(it.key(), it.value().url);
    return urls;
}

Connection VEXGeneralFrontendAPI::vex_get_connection()
{
    const VEXKdalData::Connection connection = VEXKdalData::instance()->getConnection();
    return {connection.url, connection.ssl, connection.fallbackUrl, connection.fallbackSsl};
}

QVariantList VEXGeneralFrontendAPI::vex_get_rtmpDestination()
{
    return rtmpDestinationReader() ? rtmpDestinationReader()() : QVariantList();
}

QString VEXGeneralFrontendAPI::vex_get_gcc_data()
{
    return vex_get_gcc();
}

QString VEXGeneralFrontendAPI::vex_get_vexil_token()
{
    return VEXLoginUserInfo::getInstance()->getToken();
}

QString VEXGeneralFrontendAPI::vex_get_vexil_email()
{
    return VEXLoginUserInfo::getInstance()->getEmail();
}

QString VEXGeneralFrontendAPI::vex_get_vexil_thmbanilurl()
{
    return VEXLoginUserInfo::getInstance()->getprofileThumbanilUrl();
}

QString VEXGeneralFrontendAPI::vex_get_vexil_nickname()
{
    return VEXLoginUserInfo::getInstance()->getNickname();
}

QString VEXGeneralFrontendAPI::vex_get_vexil_usercode()
{
    return VEXLoginUserInfo::getInstance()->getUserCode();
}

QByteArray VEXGeneralFrontendAPI::vex_get_vexil_cookie()
{
    return VEXLoginUserInfo::getInstance()->getVexilCookie();
}

void InitializeGeneralAPIInterface()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    vex_frontend_set_general_callbacks_internal(new VEXGeneralFrontendAPI);
}
