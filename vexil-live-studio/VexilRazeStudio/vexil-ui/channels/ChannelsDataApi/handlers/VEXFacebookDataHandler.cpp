#include "VEXFacebookDataHandler.h"

#include <VEXPlatformApi.h>
#include <VEXPlatformFacebook.h>
#include <vex_channel_const.h>

#include <liblog.h>

#include <QTimer>

#include <atomic>
#include <memory>

namespace {

// Calls the store's callback once, whichever way the refresh ends.
struct OnceCallback
{
    ChannelDataBaseHandler::UpdateCallback callback;
    std::atomic_bool done{false};
    void deliver(const QVariantMap &record)
    {
        if (!done.exchange(true))
            callback({record});
    }
};

QVariantMap failedRecord(QVariantMap record)
{
    record.insert(channel_data::g_channelStatus, int(0));
    return record;
}

} // namespace

QString VEXFacebookDataHandler::getPlatformName() const
{
    return QStringLiteral("Facebook");
}

bool VEXFacebookDataHandler::tryToUpdate(const QVariantMap &record, const UpdateCallback &callback)
{
    const QString uuid = record.value(channel_data::g_channelUUID).toString();
    auto *platform = qobject_cast<VEXPlatformFacebook *>(VEXPlatformApi::instance()->getPlatformById(uuid, record));
    if (!platform) {
        VEX_LOG_ERROR("Platform/Facebook", "%s %s Facebook refresh failed, platform not exists",
                      "prepare status: ", "tryToUpdate");
        callback({failedRecord(record)});
        return false;
    }
    VEX_LOG_INFO("Platform/Facebook", "%s %s channelUUID(%s) Facebook platform(%p) refresh",
                 "prepare status: ", "tryToUpdate", qUtf8Printable(uuid), static_cast<void *>(platform));
    platform->setInitData(record);
    platform->onInitDataChanged();
    auto once = std::make_shared<OnceCallback>();
    once->callback = callback;
    // A platform that goes before its refresh ends still answers the store.
    QObject::connect(
        platform, &QObject::destroyed, platform, [once, record] { once->deliver(failedRecord(record)); },
        Qt::DirectConnection);
    QTimer::singleShot(0, platform, [platform, record, once] {
        platform->setSrcInfo(record);
        platform->getLongLivedUserAccessToken(
            [platform, once](const VEXErrorHandler::RetData &) { once->deliver(platform->getSrcInfo()); });
    });
    return true;
}
