#include "VEXTribuDataHandler.h"
#include "platform-refresh-once.h"

#include <VEXErrorHandler.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformTribu.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <liblog.h>

#include <QTimer>

using namespace channel_data;

namespace {

QVariantMap loginFailedRecord(QVariantMap record)
{
    VEXErrorHandler::ExtraData extra;
    extra.url = QStringLiteral("tribu platform not exit");
    extra.errPhase = VEXErrPhaseLogin;
    const VEXErrorHandler::RetData result = VEXErrorHandler::getAlertStringByVexilCode(
        VEXErrorHandler::COMMON_CHANNEL_LOGIN_FAIL, QStringLiteral("TRIBU"), QString(), extra);
    record.insert(g_channelStatus, int(Error));
    record.insert(g_errorRetdata, QVariant::fromValue(result));
    record.insert(g_errorString, result.alertMsg);
    return record;
}

} // namespace

VEXTribuDataHandler::~VEXTribuDataHandler()
{
    VEX_LOG_DEBUG("PlatformService", "PlatformAPI VEXTribuDataHandler release");
}

QString VEXTribuDataHandler::getPlatformName() const
{
    return QStringLiteral("TRIBU");
}

bool VEXTribuDataHandler::tryToUpdate(const QVariantMap &record, const UpdateCallback &callback)
{
    const QString uuid = record.value(g_channelUUID).toString();
    const int type = record.value(g_data_type, 0).toInt();
    VEX_LOG_INFO("PlatformService", "PlatformAPI tryToUpdate tribu platform, channel type is %d , channel uuid is %s",
                 type, qUtf8Printable(uuid));
    auto *platform = qobject_cast<VEXPlatformTribu *>(VEXPlatformApi::instance()->getPlatformById(uuid, record));
    if (!platform) {
        VEX_LOG_ERROR("Platform/Tribu", "%s %s Tribu refresh failed, platform not exists",
                      "prepare status: ", "tryToUpdate");
        callback({loginFailedRecord(record)});
        return false;
    }
    platform->clearTribuInfos();
    platform->setInitData(record);
    platform->onInitDataChanged();
    VEX_LOG_INFO("Platform/Tribu", "%s %s channelUUID(%s) Tribu platform(%p) refresh",
                 "prepare status: ", "tryToUpdate", qUtf8Printable(uuid), static_cast<void *>(platform));
    const auto once = vex_refresh_once(platform, callback, [record] { return loginFailedRecord(record); });
    const bool reset = VEXChannelDataAPI::getInstance()->isUserRefresh;
    QTimer::singleShot(0, platform, [platform, record, once, reset] {
        // A refresh from the Refresh menu clears every Tribu channel's live title first.
        platform->initRazeInfo(reset);
        const auto deliver = [once](const QList<QVariantMap> &records) { once->deliver(records); };
        // An empty token is a first sign-in: the channel's code is exchanged.
        if (record.value(g_channelToken).toString().isEmpty())
            platform->getTribuTokenInfo(record, deliver);
        else
            platform->getTribuCategoryInfo(record, deliver);
    });
    return true;
}
