#include "VEXOrbinTVDataHandler.h"

#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformOrbinTV.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <liblog.h>
#include <vex-async.h>

#include <QThread>

using namespace channel_data;

namespace {

QVariantMap makeErrorInfo(const QVariantMap &record)
{
    QVariantMap failed = record;
    failed.insert(g_channelStatus, int(Error));
    return failed;
}

} // namespace

QString VEXOrbinTVDataHandler::getPlatformName() const
{
    return QStringLiteral("ORBIN TV");
}

bool VEXOrbinTVDataHandler::tryToUpdate(const QVariantMap &record, const UpdateCallback &callback)
{
    mLastInfo = record;
    const QString uuid = record.value(g_channelUUID).toString();
    if (uuid.isEmpty()) {
        VEX_LOG_ERROR("Platform/OrbinTV", "%s %s OrbinTV refresh failed, channel's UUID is empty.",
                      "prepare status: ", "tryToUpdate");
        callback({makeErrorInfo(record)});
        return false;
    }
    VEX_LOG_INFO("PlatformService", "PlatformAPI tryToUpdate platform success, channel type is %d , channel uuid is %s",
                 record.value(g_data_type).toInt(), qUtf8Printable(uuid));
    auto *platform = qobject_cast<VEXPlatformOrbinTV *>(VEXPlatformApi::instance()->getPlatformById(uuid, record));
    if (!platform) {
        VEX_LOG_ERROR("Platform/OrbinTV", "%s %s OrbinTV refresh failed, platform not exists",
                      "prepare status: ", "tryToUpdate");
        callback({makeErrorInfo(record)});
        return false;
    }
    VEX_LOG_INFO("Platform/OrbinTV", "%s %s channelUUID(%s) OrbinTV platform(%p) refresh",
                 "prepare status: ", "tryToUpdate", qUtf8Printable(uuid), static_cast<void *>(platform));
    const QString name = getPlatformName();
    // Read now: the Refresh menu's pass ends its flag once it has handed out its updates.
    const bool refreshAll = VEXChannelDataAPI::getInstance()->isUserRefresh;
    auto run = [platform, name, record, callback, refreshAll] {
        platform->getAuth(name, record, callback, refreshAll);
    };
    if (QThread::currentThread() == platform->thread())
        run();
    else
        vex_async_call(platform, run);
    return true;
}
