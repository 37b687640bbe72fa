#include "VEXGeneralFrontendAPI.h"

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
