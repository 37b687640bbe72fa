#include "VEXPlatformBase.h"

#include <vex_channel_const.h>

VEXPlatformBase::VEXPlatformBase(const QVariantMap &channel, QObject *parent) : QObject(parent), initData(channel) {}

QString VEXPlatformBase::getChannelUUID() const
{
    return initData.value(channel_data::g_channelUUID).toString();
}

QString VEXPlatformBase::getChannelName() const
{
    return initData.value(channel_data::g_channelName).toString();
}

QString VEXPlatformBase::getPlatFormName() const
{
    return getChannelName();
}

int VEXPlatformBase::getChannelOrder() const
{
    return initData.value(channel_data::g_displayOrder).toInt();
}
