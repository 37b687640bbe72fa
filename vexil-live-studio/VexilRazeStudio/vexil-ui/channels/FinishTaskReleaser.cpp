#include "FinishTaskReleaser.h"

#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <log-bridge.h>
#include <vex_channel_const.h>

using namespace channel_data;

FinishTaskReleaser::~FinishTaskReleaser()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QVariantMap record = store->getChannelInfo(uuid);
    if (record.isEmpty()) {
        emit store->holdOnChannelArea(false);
        return;
    }
    const bool updated = getInfo(record, g_isUpdated, false);
    if (updated) {
        emit store->channelModified(uuid);
        emit store->holdOnChannelArea(false);
    } else {
        store->setValueOfChannel(uuid, g_isUpdated, true);
        store->finishAdding(uuid);
        emit store->addingHold(false);
    }
    const QByteArray platform = getInfo(record, g_channelName, QString()).toUtf8();
    const QByteArray id = uuid.toUtf8();
    vex_flow_log(false, VEX_LOG_LEVEL_INFO, "Channels", updated ? "Update Channel" : "Add Channel", __FILE__, __LINE__,
                 2, "finished update: platform :%sID :%s", platform.constData(), id.constData());
}
