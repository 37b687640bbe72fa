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

void InitializeGeneralAPIInterface()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    vex_frontend_set_general_callbacks_internal(new VEXGeneralFrontendAPI);
}
