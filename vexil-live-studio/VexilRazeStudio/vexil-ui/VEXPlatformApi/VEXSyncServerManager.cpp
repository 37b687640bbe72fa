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
