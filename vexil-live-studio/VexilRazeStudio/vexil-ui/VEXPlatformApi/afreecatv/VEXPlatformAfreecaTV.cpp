#include "VEXPlatformAfreecaTV.h"

#include <vex-platform-registry.h>

#include <liblog.h>

VEX_REGISTER_PLATFORM(VEXServiceType::AfreecaTV, VEXPlatformAfreecaTV)

bool VEXPlatformAfreecaTV::getIsChatDisabled() const
{
    VEX_LOG_INFO("PlatformService", "afreecaTV chat disabled by status: %s", chatDisabled ? "true" : "false");
    return chatDisabled;
}
