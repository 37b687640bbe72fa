#pragma once
// The product window goes live through its channels: a custom RTMP channel of
// the channel store, added and selected as the custom server editor adds one,
// streams to the given server through the platform manager.
#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <VEXRazeEndDialog.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <vex-own-live-stand-in.h>
#include <vex-product-stand-in.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTimer>
#include <QTest>
#include <QVariantMap>

namespace vex::test {

inline bool managerHasActiveChannel(const QString &uuid)
{
    for (const VEXPlatformBase *platform : VEXPlatformApi::instance()->getActivePlatforms())
        if (platform->getChannelUUID() == uuid)
            return true;
    return false;
}

// Adds the channel through the store and waits until the manager takes it
// into the next broadcast.
inline bool addCustomRtmpChannel(const QString &uuid, const QString &server, const QString &key,
                                 const QString &name = QStringLiteral("Local ingest"))
{
    const QVariantMap record{{channel_data::g_channelUUID, uuid},
                             {channel_data::g_data_type, channel_data::RTMPType},
                             {channel_data::g_fixPlatformName, QStringLiteral("Custom RTMP")},
                             {channel_data::g_channelName, name},
                             {channel_data::g_nickName, name},
                             {channel_data::g_displayLine1, name},
                             {channel_data::g_channelStatus, int(channel_data::Valid)},
                             {channel_data::g_channelRtmpUrl, server},
                             {channel_data::g_streamKey, key}};
    VEXChannelDataAPI::getInstance()->addChannelInfo(record, true);
    return QTest::qWaitFor([&uuid] { return managerHasActiveChannel(uuid); }, 10000);
}

// Every channel and platform object goes, and the channel cache with them: a
// later sign-in loads no channel of an earlier case to refresh again.
inline void removeAllChannels()
{
    VEXPlatformApi::instance()->onClearChannel();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    store->clearAll();
    // A save still on its way would write the channels back.
    EXPECT_TRUE(store->flushSaves()) << "a save of the channel cache failed";
    const QString cache = channel_data::getChannelCacheFilePath();
    EXPECT_TRUE(!QFile::exists(cache) || QFile::remove(cache)) << "the channel cache stays: " << cache.toStdString();
    QTest::qWait(50);
}

// The product's own live service, which registers every go-live, answering
// on the product services' stand-in.
struct OwnLiveServiceForLives
{
    explicit OwnLiveServiceForLives(ProductStandIn &services) { service.installRazeRoutes(services.server()); }
    OwnLiveServiceStandIn service;
};

// While it lives, the end view of every live or recording is seen and
// closed as a user would; the closer before it takes over again after it.
class EndViewCloser
{
public:
    EndViewCloser() : previous(VEXRazeEndDialog::runHook())
    {
        VEXRazeEndDialog::setRunHook([this](VEXRazeEndDialog *dialog) {
            ++seen;
            QTimer::singleShot(100, dialog, [dialog] { dialog->reject(); });
        });
    }
    ~EndViewCloser() { VEXRazeEndDialog::setRunHook(previous); }
    EndViewCloser(const EndViewCloser &) = delete;
    EndViewCloser &operator=(const EndViewCloser &) = delete;
    int seen = 0;

private:
    VEXRazeEndDialog::RunHook previous;
};

} // namespace vex::test
