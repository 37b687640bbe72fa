#include "VEXOrbinVudizaraRAZEDataHandler.h"

#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>
#include <channel-data.h>
#include <vex-async.h>
#include <vex_channel_const.h>

#include <liblog.h>

#include <QThread>

using namespace channel_data;

namespace {

constexpr char kApiModule[] = "Platform/OrbinVudizaraRAZE";

QVariantMap makeErrorInfo(const QVariantMap &record)
{
    QVariantMap copy = record;
    copy.insert(g_channelStatus, int(Error));
    return copy;
}

} // namespace

QString VEXOrbinVudizaraRAZEDataHandler::getPlatformName() const
{
    return QStringLiteral("Orbin Vudizara RAZE");
}

bool VEXOrbinVudizaraRAZEDataHandler::tryToUpdate(const QVariantMap &record, const UpdateCallback &callback)
{
    const QString uuid = record.value(g_channelUUID).toString();
    if (uuid.isEmpty()) {
        VEX_LOG_ERROR(kApiModule, "%s %s Orbin Vudizara RAZE refresh failed, channel's UUID is empty.",
                      "prepare status: ", "tryToUpdate");
        if (callback)
            callback({makeErrorInfo(record)});
        return false;
    }
    VEX_LOG_INFO("PlatformService",
                 "PlatformAPI tryToUpdate Orbin Vudizara platform, channel type is %d , channel uuid is %s",
                 record.value(g_data_type).toInt(), qUtf8Printable(uuid));
    // Platform objects live on the manager's (main) thread: they are found and built there.
    VEXPlatformApi *manager = VEXPlatformApi::instance();
    VEXPlatformBase *found = nullptr;
    auto lookUp = [&found, manager, uuid, record] { found = manager->getPlatformById(uuid, record); };
    if (QThread::currentThread() == manager->thread())
        lookUp();
    else
        vex_sync_invoke(manager, lookUp);
    auto *platform = dynamic_cast<VEXPlatformOrbinVudizaraRAZE *>(found);
    if (!platform) {
        VEX_LOG_ERROR(kApiModule, "%s %s Orbin Vudizara RAZE refresh failed, platform not exists",
                      "prepare status: ", "tryToUpdate");
        if (callback)
            callback({makeErrorInfo(record)});
        return false;
    }
    VEX_LOG_INFO(kApiModule, "%s %s channelUUID(%s) OrbinVudizara platform(%p) refresh",
                 "prepare status: ", "tryToUpdate", qUtf8Printable(uuid), static_cast<void *>(platform));
    const QString name = getPlatformName();
    // Read now: the Refresh menu's pass ends its flag once it has handed out its updates.
    const bool clearLiveInfo = VEXChannelDataAPI::getInstance()->isUserRefresh;
    // The record is handed over on the platform's own thread: written from the store's thread it
    // would race with the platform reading it.
    auto refresh = [platform, name, record, callback, clearLiveInfo] {
        platform->setInitData(record);
        platform->onInitDataChanged();
        platform->getUserInfo(name, record, callback, clearLiveInfo);
    };
    if (QThread::currentThread() == platform->thread())
        refresh();
    else
        vex_async_call(platform, refresh);
    return true;
}
