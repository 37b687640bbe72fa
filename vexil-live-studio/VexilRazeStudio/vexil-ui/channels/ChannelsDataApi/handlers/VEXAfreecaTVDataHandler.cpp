#include "VEXAfreecaTVDataHandler.h"
#include "platform-refresh-once.h"

#include <VEXErrorHandler.h>
#include <VEXPlatformAfreecaTV.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <liblog.h>

#include <QTimer>

using namespace channel_data;

namespace {

constexpr const char *kModule = "Platform/afreecaTV";

QVariantMap loginFailedRecord(QVariantMap record)
{
    VEXErrorHandler::ExtraData extra;
    extra.url = QStringLiteral("tryToUpdate SOOP");
    extra.errPhase = VEXErrPhaseLogin;
    extra.args = {QStringLiteral("SOOP")};
    const VEXErrorHandler::RetData result = VEXErrorHandler::getAlertStringByVexilCode(
        VEXErrorHandler::COMMON_CHANNEL_LOGIN_FAIL, QStringLiteral("afreecaTV"), QString(), extra);
    record.insert(g_channelStatus, int(Error));
    record.insert(g_errorRetdata, QVariant::fromValue(result));
    record.insert(g_errorString, result.alertMsg);
    return record;
}

} // namespace

QString VEXAfreecaTVDataHandler::getPlatformName() const
{
    return QStringLiteral("afreecaTV");
}

bool VEXAfreecaTVDataHandler::tryToUpdate(const QVariantMap &record, const UpdateCallback &callback)
{
    const QString uuid = record.value(g_channelUUID).toString();
    auto *platform = qobject_cast<VEXPlatformAfreecaTV *>(VEXPlatformApi::instance()->getPlatformById(uuid, record));
    if (!platform) {
        VEX_LOG_ERROR(kModule, "%s %s afreecatv refresh failed, platform not exists",
                      "prepare status: ", "tryToUpdate");
        callback({loginFailedRecord(record)});
        return false;
    }
    VEX_LOG_INFO(kModule, "%s %s channelUUID(%s) afreecatv platform(%p) refresh", "prepare status: ", "tryToUpdate",
                 qUtf8Printable(uuid), static_cast<void *>(platform));
    platform->setInitData(record);
    platform->onInitDataChanged();
    const auto once = vex_refresh_once(platform, callback, [record] { return loginFailedRecord(record); });
    const bool reset = VEXChannelDataAPI::getInstance()->isUserRefresh;
    QTimer::singleShot(0, platform, [platform, record, once, reset] {
        platform->reInitRazeInfo(reset);
        platform->requestChannelInfo(record, [once](const QList<QVariantMap> &records) { once->deliver(records); });
    });
    return true;
}
