// The per-broadcast numbering of the platforms.
#include "VEXPlatformApi.h"

#include <VEXPlatformBase.h>

// Numbers the active platforms for a new broadcast and resets their per-broadcast state under the
// list lock; custom RTMP platforms get no new number, so YouTube, custom RTMP and Twitch give 1,
// none and 2.
void VEXPlatformApi::resetPlatformsLivingInfo()
{
    QMutexLocker locker(&listLock);
    razePlatformCount = 0;
    for (VEXPlatformBase *platform : getActivePlatforms()) {
        if (platform->getServiceType() != int(VEXServiceType::CustomRtmp))
            platform->data().razeOrder = ++razePlatformCount;
        platform->data().simulcastSeq = 0;
        platform->tokenRefreshState = 0;
        platform->apiPrepared = 0;
        platform->apiStarted = 0;
        platform->maxRazeTimerRunning = false;
        platform->pushStreamAllowed = true;
    }
}
