#include "VEXSyncServerManager.h"

#include <liblog.h>

VEXSyncServerManager *VEXSyncServerManager::instance()
{
    static VEXSyncServerManager *manager = new VEXSyncServerManager;
    return manager;
}

VEXSyncServerManager::VEXSyncServerManager()
{
    VEX_LOG_INFO("platform/sync", "policy-sync manager created");
}

void VEXSyncServerManager::updateChatTagIcon()
{
    VEX_LOG_INFO("platform/sync", "chat tag icons: no local policy library");
}

void VEXSyncServerManager::updateSupportedPlatforms()
{
    VEX_LOG_INFO("platform/sync", "supported platforms: no local policy library");
}

QVariantList VEXSyncServerManager::getRtmpDestination()
{
    if (rtmpDestinations.isEmpty()) {
        VEX_LOG_INFO("platform/sync", "rtmp destinations: none held, no publish policy to rebuild them from");
        VEX_LOG_INFO("platform/sync", "rtmp destinations: no built-in defaults");
    }
    return rtmpDestinations;
}
