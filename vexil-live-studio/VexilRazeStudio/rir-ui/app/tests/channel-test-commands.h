#pragma once
// Channel commands for the store's tests: every check answers yes and an
// added channel completes at once, as a refreshed custom server would.
#include <VEXChannelDataAPI.h>

#include <vex_channel_const.h>

#include <QStringList>

class TestChannelCommands : public IChannelCommands
{
public:
    QStringList exclusive; // channel ids that must stream alone
    QStringList platforms; // the policy's platform order (empty: built-in)
    QStringList removedServices;

    bool startStreamingCheck() override { return true; }
    bool toGoRaze() override { return true; }
    bool stopStreamingCheck() override { return true; }
    void toStopRaze() override {}
    bool startRecordCheck() override { return true; }
    bool toRecord() override { return true; }
    bool stopRecordCheck() override { return true; }
    bool toTryStopRecord() override { return true; }
    void resetAllChannels() override {}
    void refreshAllChannels() override {}
    bool updateChannelInfoFromNet(const QString &uuid) override
    {
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        if (!store->isChannelInfoExists(uuid))
            return false;
        store->setValueOfChannel(uuid, channel_data::g_channelStatus, int(channel_data::Valid));
        store->finishAdding(uuid);
        return true;
    }
    void resetExpiredChannel(const QString &, bool) override {}
    void reloginChannel(const QString &, bool, const QVariant &) override {}
    void handleEmptyChannel(const QString &) override {}
    void exclusiveChannelCheckAndVerify(const QVariantMap &) override {}
    bool isExclusiveChannel(const QString &uuid) override { return exclusive.contains(uuid); }
    void showResolutionTips(const QString &) override {}
    void sendChannelData(const QVariantMap &) override {}
    void sendLoadingState(bool) override {}
    QStringList supportedPlatforms() override { return platforms; }
    bool isPresetRTMP(const QString &) override { return false; }
    void updatePlatformViewerCount() override {}
    bool isStopForExit() override { return true; }
    void showEndView(bool, bool) override {}
    void clearService(const QString &name) override { removedServices.append(name); }
    void doChannelInitialized() override {}
};
