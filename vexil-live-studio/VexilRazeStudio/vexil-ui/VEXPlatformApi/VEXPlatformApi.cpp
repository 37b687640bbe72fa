#include "VEXPlatformApi.h"

#include "VEXPlatformBase.h"
#include "VEXSyncServerManager.h"

#include <VEXChannelDataAPI.h>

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
    connect(VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::toStartBroadcast, this,
            &VEXPlatformApi::prepareBroadcastPlatforms);
    connect(VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::toStartRehearsal, this,
            &VEXPlatformApi::prepareBroadcastPlatforms);
}

void VEXPlatformApi::prepareBroadcastPlatforms()
{
    const QMap<QString, QVariantMap> selected = VEXChannelDataAPI::getInstance()->getCurrentSelectedChannels();
    QList<VEXPlatformBase *> kept;
    for (auto it = selected.begin(); it != selected.end(); ++it) {
        VEXPlatformBase *platform = nullptr;
        for (VEXPlatformBase *existing : std::as_const(activePlatforms)) {
            if (existing->getChannelUUID() == it.key())
                platform = existing;
        }
        if (platform)
            platform->setInitData(*it);
        else
            platform = new VEXPlatformBase(*it, this);
        platform->setRazeActive(true);
        kept.append(platform);
    }
    for (VEXPlatformBase *old : std::as_const(activePlatforms)) {
        if (!kept.contains(old))
            old->deleteLater();
    }
    std::stable_sort(kept.begin(), kept.end(), [](const VEXPlatformBase *a, const VEXPlatformBase *b) {
        return a->getChannelOrder() < b->getChannelOrder();
    });
    activePlatforms = kept;
    VEX_LOG_INFO("platform/manager", "broadcast prepared with %d platforms", int(activePlatforms.size()));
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
