#include "VEXPlatformApi.h"

#include <liblog.h>

VEXPlatformApi *VEXPlatformApi::instance()
{
    static VEXPlatformApi *api = new VEXPlatformApi;
    return api;
}

VEXPlatformApi::VEXPlatformApi()
{
    VEX_LOG_INFO("platform/manager", "platform manager created");
}
