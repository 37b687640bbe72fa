#include "VEXChannelDataAPI.h"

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
    if (living)
        emit toStopBroadcast(2);
    else
        emit toStartBroadcast();
}

void VEXChannelDataAPI::switchRecording()
{
    if (recording)
        emit toStopRecord();
    else
        emit toStartRecord();
}
