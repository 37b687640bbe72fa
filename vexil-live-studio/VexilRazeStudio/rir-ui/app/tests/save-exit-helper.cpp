// Saves a burst of channel states and ends at once: the cache file must hold the last one.
// Prints the file's path and the channel's id.
#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <QApplication>

#include <cstdio>

using namespace channel_data;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    store->resetInitializeState(true);
    QVariantMap record = createDefaultChannelInfoMap(QStringLiteral("Custom RTMP"), RTMPType, QStringLiteral("Mine"));
    record.insert(g_channelRtmpUrl, QStringLiteral("rtmp://127.0.0.1/live"));
    record.insert(g_channelStatus, int(Valid));
    store->addChannelInfo(record, false);
    const QString id = record.value(g_channelUUID).toString();
    for (int i = 0; i < 500; ++i) {
        store->setValueOfChannel(id, g_nickName, QStringLiteral("state-%1").arg(i));
        store->saveData();
    }
    std::printf("%s\n%s\n", qPrintable(getChannelCacheFilePath()), qPrintable(id));
    return 0;
}
