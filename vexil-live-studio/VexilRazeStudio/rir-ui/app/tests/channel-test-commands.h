/*
 * Stands in for the application behind the channel store, with fixed answers and no network. A
 * test fills the public lists and the schedule switch to choose what the store is told, and reads
 * the recording members to see what the store sent. Only updateChannelInfoFromNet calls back into
 * the store; the other methods answer, record or do nothing.
 */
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
    // Names given to clearService, in call order with repeats kept.
    QStringList removedServices;
    // The platforms' schedule side: off answers at once.
    bool platformSchedules = false;
    // Handed back unchanged by the two list queries, whatever platformSchedules says.
    QVariantList schedules, lastErrors;
    // Each call appends, so a test can check both the number of calls and their order.
    QList<QVariantMap> sentData;
    QList<bool> loadingStates;
    int viewerCountRefreshes = 0;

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
        // Calls back into the store before returning, so the adding is finished by the time the
        // caller sees true. An unknown uuid is refused and nothing is changed.
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        if (!store->isChannelInfoExists(uuid))
            return false;
        // The status is set before finishAdding, so the channel is already valid when its adding
        // ends.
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
    void sendChannelData(const QVariantMap &data) override { sentData.append(data); }
    void sendLoadingState(bool loading) override { loadingStates.append(loading); }
    bool updateAllScheduleList() override { return platformSchedules; }
    QVariantList allScheduleList() override { return schedules; }
    QVariantList allLastErrors() override { return lastErrors; }
    QStringList supportedPlatforms() override { return platforms; }
    bool isPresetRTMP(const QString &) override { return false; }
    void updatePlatformViewerCount() override { ++viewerCountRefreshes; }
    // Answering yes keeps a stopped recording from asking for an end view.
    bool isStopForExit() override { return true; }
    void showEndView(bool, bool) override {}
    void clearService(const QString &name) override { removedServices.append(name); }
    void doChannelInitialized() override {}
};
