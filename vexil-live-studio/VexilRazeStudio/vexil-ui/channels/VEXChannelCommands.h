#pragma once
// The channel commands as far as the channel store needs them now: the main
// window's go-live and record steps, the exclusive-platform rule and the
// frontend events that move the store's states. They stand in for the
// platforms' preparation (prepared and stopped at once); the platform order
// and preset addresses come from the policy. The store's start and stop
// commands are the go-live panel's. Not yet: platform logins, refreshes, the
// launch wizard, the resolution tips.
#include <IChannelCommands.h>

#include <QObject>

class RIRBasic;

class VEXChannelCommands : public QObject, public IChannelCommands
{
    Q_OBJECT
public:
    // Made on the main thread with the application; installs itself into
    // the channel store and wires the store.
    static VEXChannelCommands *instance();
    static void install();
    // The application's main window; where the application object holds none
    // (a window opened on its own), the one main window that is open.
    static RIRBasic *mainWindow();
    // A frontend event of the outputs, as the product window hands it on.
    static void onFrontendEvent(int event);

    bool startStreamingCheck() override;
    bool toGoRaze() override;
    bool stopStreamingCheck() override;
    void toStopRaze() override;
    bool startRecordCheck() override;
    bool toRecord() override;
    bool stopRecordCheck() override;
    bool toTryStopRecord() override;

    void resetAllChannels() override;
    void refreshAllChannels() override;
    bool updateChannelInfoFromNet(const QString &uuid) override;
    void resetExpiredChannel(const QString &uuid, bool toAsk) override;
    void reloginChannel(const QString &platformName, bool showError, const QVariant &error) override;
    void handleEmptyChannel(const QString &uuid) override;
    void exclusiveChannelCheckAndVerify(const QVariantMap &record) override;
    bool isExclusiveChannel(const QString &uuid) override;
    bool isExclusiveRecord(const QVariantMap &record) const;
    QString findExistEnabledExclusiveChannel() const;
    void showResolutionTips(const QString &platformName) override;
    void sendChannelData(const QVariantMap &data) override;
    void sendLoadingState(bool loading) override;

    QStringList supportedPlatforms() override;
    bool isPresetRTMP(const QString &rtmpUrl) override;
    void updatePlatformViewerCount() override;
    bool isStopForExit() override;
    void showEndView(bool isRecord, bool byRequest) override;
    void clearService(const QString &fixPlatformName) override;
    void doChannelInitialized() override;

    void disableAll(bool immediately);

private:
    VEXChannelCommands();
    void wireStore();
};
