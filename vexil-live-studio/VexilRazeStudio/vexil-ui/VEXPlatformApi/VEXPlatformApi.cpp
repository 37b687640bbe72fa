#include "VEXPlatformApi.h"

#include "VEXSyncServerManager.h"

#include <VEXGeneralFrontendAPI.h>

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

void VEXPlatformApi::setAnalogSender(AnalogType kind, const AnalogSender &sender)
{
    if (sender)
        analogSenders.insert(int(kind), sender);
    else
        analogSenders.remove(int(kind));
}

void VEXPlatformApi::sendAnalog(AnalogType kind, const QVariantMap &fields)
{
    const auto sender = analogSenders.constFind(int(kind));
    if (sender == analogSenders.constEnd()) {
        VEX_LOG_DEBUG("platform/manager", "analytics kind %d has no sender", int(kind));
        return;
    }
    (*sender)(fields);
}

void VEXPlatformApi::installGeneralTableHooks()
{
    VEXGeneralFrontendAPI::setAnalogSender(
        [](AnalogType kind, const QVariantMap &fields) { VEXPlatformApi::instance()->sendAnalog(kind, fields); });
    VEXGeneralFrontendAPI::setRtmpDestinationReader(
        [] { return VEXSyncServerManager::instance()->getRtmpDestination(); });
}
