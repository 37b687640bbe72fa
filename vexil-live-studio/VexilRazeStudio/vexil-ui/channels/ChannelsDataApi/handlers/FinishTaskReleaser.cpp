#include "FinishTaskReleaser.h"

#include "channel-handlers-constants.h"
#include "channel-handlers-log.h"

#include <VEXChannelDataAPI.h>
#include <channel-data.h>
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
    HANDLERS_FLOW(VEX_LOG_LEVEL_INFO,
                  updated ? channel_handlers::kUpdateChannelFlow : channel_handlers::kAddChannelFlow,
                  "finished update: platform :%sID :%s", getInfo(record, g_channelName, QString()).toUtf8().constData(),
                  uuid.toUtf8().constData());
}
