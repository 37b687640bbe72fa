// Where the live overlays come from: the outro description and the watermark
// policy with its image, read from the policy-sync manager for the first
// platform of the broadcast.
#include "VEXBasic.h"
#include "main-log.h"

#include <VEXOutroZuzerez.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <VEXSyncServerManager.h>
#include <VEXWatermark.h>

#include <QJsonObject>

#include <liblog.h>

namespace {
// Takes the first active platform that is live, in the order the platform list gives; null when
// none is.
VEXPlatformBase *firstLivePlatform()
{
    for (VEXPlatformBase *platform : VEXPlatformApi::instance()->getActivePlatforms()) {
        if (platform->isRazeActive())
            return platform;
    }
    return nullptr;
}

// Returns an empty object when no platform is live or the lookup finds nothing. The timeout is
// added only to a filled object, so callers can take emptiness to mean there is no outro; a
// missing timeout becomes 0.
QJsonObject policyOutroInfo()
{
    VEXSyncServerManager *sync = VEXSyncServerManager::instance();
    const QJsonObject policy = sync->getOutroPolicyConfigObject();
    QJsonObject json;
    if (VEXPlatformBase *platform = firstLivePlatform()) {
        const QVariantMap found = sync->getOutroResLocalPathAndText(platform->getPlatFormName());
        if (found.isEmpty()) {
            VEX_LOG_WARN(OUTRO_MODULE, "Failed to get outro configuration. "
                                       "VEXSyncServerManager::getOutroResLocalPathAndText returns empty.");
        } else {
            json.insert(QStringLiteral("file"), found.value(QStringLiteral("outroPtah")).toString());
            json.insert(QStringLiteral("text"), found.value(QStringLiteral("outrotext")).toString());
        }
    }
    if (!json.isEmpty())
        json.insert(QStringLiteral("timeoutMs"),
                    policy.value(QStringLiteral("vexil")).toObject().value(QStringLiteral("timeoutMs")).toInt());
    return json;
}

// The policy is filled in any case, while the return value tells only whether an image path was
// found. That needs a "vexil" entry inside "policy" and a live platform.
bool policyWatermark(QJsonObject &policy, QString &imagePath)
{
    VEXSyncServerManager *sync = VEXSyncServerManager::instance();
    policy = sync->getWaterMarkConfigObject();
    imagePath.clear();
    const bool named = policy.value(QStringLiteral("policy")).toObject().contains(QStringLiteral("vexil"));
    for (VEXPlatformBase *platform : VEXPlatformApi::instance()->getActivePlatforms()) {
        if (!platform->isRazeActive() || !named)
            continue;
        imagePath = sync->getWaterMarkResLocalPath(platform->getPlatFormName());
        // The first live platform decides, even if its path is empty; later ones are not asked.
        break;
    }
    return !imagePath.isEmpty();
}

} // namespace

// Hands over the functions themselves, not their results, so nothing is read from the sync manager
// at this point.
void VEXBasic::initPolicyOverlays()
{
    setOutroInfoSource(policyOutroInfo);
    setWatermarkPolicySource(policyWatermark);
    setOutroFactory(vex_create_outro);
    setWatermarkFactory(vex_create_watermark);
}
