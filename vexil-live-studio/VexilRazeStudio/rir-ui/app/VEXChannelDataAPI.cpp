#include "VEXChannelDataAPI.h"

#include <vex_channel_const.h>

#include <QCoreApplication>

VEXChannelDataAPI *VEXChannelDataAPI::getInstance()
{
    // Lives as long as the application object.
    static VEXChannelDataAPI *store = nullptr;
    if (!store) {
        store = new VEXChannelDataAPI(QCoreApplication::instance());
        QObject::connect(store, &QObject::destroyed, [] { store = nullptr; });
    }
    return store;
}

void VEXChannelDataAPI::switchStreaming()
{
    if (isLiving())
        emit toStopBroadcast(2);
    else
        emit toStartBroadcast();
}

void VEXChannelDataAPI::switchRecording()
{
    if (isRecording())
        emit toStopRecord();
    else
        emit toStartRecord();
}

QMap<QString, QVariantMap> VEXChannelDataAPI::getCurrentSelectedChannels(int type) const
{
    constexpr int kSelected = 1;
    QMap<QString, QVariantMap> selected;
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        if (it->value(channel_data::g_channelUserStatus).toInt() != kSelected)
            continue;
        if (type != 0 && it->value(channel_data::g_data_type).toInt() != type)
            continue;
        selected.insert(it.key(), *it);
    }
    return selected;
}
