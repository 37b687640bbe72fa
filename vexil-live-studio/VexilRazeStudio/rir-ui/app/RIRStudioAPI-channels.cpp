// Product slots of the main callback table that reach the channel store: its
// request signals start and stop broadcasts, rehearsals and records (the main
// window and the channel commands connect to them), its queries answer.
#include "RIRStudioAPI.h"

#include "VEXChannelDataAPI.h"

#include <vex_channel_const.h>

void RIRStudioAPI::vex_start_broadcast(bool start)
{
    auto *store = VEXChannelDataAPI::getInstance();
    if (start)
        emit store->toStartBroadcast();
    else
        emit store->toStopBroadcast(2);
}

void RIRStudioAPI::vex_start_broadcast_in_info(bool start)
{
    auto *store = VEXChannelDataAPI::getInstance();
    if (start)
        emit store->toStartBroadcastInInfoView();
    else
        emit store->toStopBroadcast(2);
}

void RIRStudioAPI::vex_start_rehearsal(bool start)
{
    auto *store = VEXChannelDataAPI::getInstance();
    if (start)
        emit store->toStartRehearsal();
    else
        emit store->toStopRehearsal();
}

void RIRStudioAPI::vex_start_record(bool start)
{
    auto *store = VEXChannelDataAPI::getInstance();
    if (start)
        emit store->toStartRecord();
    else
        emit store->toStopRecord();
}

bool RIRStudioAPI::vex_is_rehearsal_info_display()
{
    static const QStringList platforms = {QStringLiteral("KASTO"), QStringLiteral("ORBIN TV"),
                                          QStringLiteral("Orbin Vudizara RAZE")};
    const auto channels = VEXChannelDataAPI::getInstance()->getCurrentSelectedChannels(1);
    for (const QVariantMap &channel : channels) {
        if (platforms.contains(channel.value(channel_data::g_channelName).toString()) &&
            vex_get_stream_state() == QLatin1String("broadcastGo"))
            return true;
    }
    return false;
}

bool RIRStudioAPI::vex_is_rehearsaling()
{
    return VEXChannelDataAPI::getInstance()->isRehearsal();
}

int RIRStudioAPI::vex_get_current_selected_channel_count()
{
    return VEXChannelDataAPI::getInstance()->currentSelectedCount();
}
