#include "VEXPlatformRtmp.h"

#include <vex-platform-registry.h>
#include <vex_channel_const.h>

VEX_REGISTER_PLATFORM(VEXServiceType::CustomRtmp, VEXPlatformRtmp)

void VEXPlatformRtmp::onPrepareRaze(bool value)
{
    // The channel's own server and key, when its record has them.
    const QVariantMap &record = getInitData();
    const QString server = record.value(channel_data::g_channelRtmpUrl).toString();
    if (!server.isEmpty()) {
        data().streamServer = server.toStdString();
        data().streamKey = record.value(channel_data::g_streamKey).toString().toStdString();
    }
    VEXPlatformBase::onPrepareRaze(value);
}
