#pragma once
// What the channel store asks of the layers above it: the channel commands
// (the main window's go-live and record steps, refreshes, the exclusive
// platform rule, the launch wizard) and the platform side (policy, viewer
// counts, the end view). The channels module installs one implementation;
// without it every check answers false and every action is a log line.
#include <QString>
#include <QStringList>
#include <QVariantMap>

class IChannelCommands
{
public:
    virtual ~IChannelCommands() = default;

    // The main window's answers; a call off the main thread waits for it.
    virtual bool startStreamingCheck() = 0;
    virtual bool toGoRaze() = 0;
    virtual bool stopStreamingCheck() = 0;
    virtual void toStopRaze() = 0;
    virtual bool startRecordCheck() = 0;
    virtual bool toRecord() = 0;
    virtual bool stopRecordCheck() = 0;
    virtual bool toTryStopRecord() = 0;

    // Channel steps.
    virtual void resetAllChannels() = 0;
    virtual void refreshAllChannels() = 0;
    virtual bool updateChannelInfoFromNet(const QString &uuid) = 0;
    virtual void resetExpiredChannel(const QString &uuid, bool toAsk) = 0;
    // error is the record's "error_ret_data" (a VEXErrorHandler::RetData).
    virtual void reloginChannel(const QString &platformName, bool showError, const QVariant &error) = 0;
    virtual void handleEmptyChannel(const QString &uuid) = 0;
    virtual void exclusiveChannelCheckAndVerify(const QVariantMap &record) = 0;
    virtual bool isExclusiveChannel(const QString &uuid) = 0;
    virtual void showResolutionTips(const QString &platformName) = 0;
    virtual void sendChannelData(const QVariantMap &data) = 0;
    virtual void sendLoadingState(bool loading) = 0;

    // The platform side.
    virtual QStringList supportedPlatforms() = 0;
    virtual bool isPresetRTMP(const QString &rtmpUrl) = 0;
    virtual void updatePlatformViewerCount() = 0;
    virtual bool isStopForExit() = 0;
    virtual void showEndView(bool isRecord, bool byRequest) = 0;
    virtual void clearService(const QString &fixPlatformName) = 0;
    virtual void doChannelInitialized() = 0;

    // The platforms' scheduled broadcasts: true when a refresh was started, and
    // the store's onAllScheduleListUpdated follows; false answers at once with
    // what the lists hold.
    virtual bool updateAllScheduleList() { return false; }
    virtual QVariantList allScheduleList() { return {}; }
    virtual QVariantList allLastErrors() { return {}; }
};
