#pragma once
// The channel commands the channel store calls: the go-live checks and the
// main window's go-live and record steps, channel refreshes, resets and
// relogins, the exclusive-platform rule and the frontend events that move the
// store's states. Until the platform manager runs its steps they stand in for
// the platforms' preparation (prepared and stopped at once). The store's
// start and stop commands are the go-live panel's.
#include <IChannelCommands.h>

#include <QObject>
#include <QString>

#include <functional>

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
    // The main window stops the stream of one canvas side (0 horizontal, 1 vertical), or forces
    // a stopping stream to end; nothing without a window.
    static void stopStreamingSide(int side);
    static void forceStopStreaming();
    // A frontend event of the outputs, as the product window hands it on.
    static void onFrontendEvent(int event);

    // The product window's encoder checks before a broadcast: whether the
    // stream's encoder suits the channels (its name filled in), the audio
    // encoder check, and the alert for an unsupported encoder.
    struct EncoderChecks
    {
        std::function<bool(QString &encoder)> supportsEncoder;
        std::function<bool()> checkAudio;
        std::function<void(const QString &encoder)> unsupportedEncoder;
    };
    static void setEncoderChecks(EncoderChecks checks);
    // The main frame's resolution tip for a platform (run on the main thread)
    // and the refresh of the viewer-count sources (queues itself).
    static void setResolutionTipsShower(std::function<void(const QString &platformName)> shower);
    static void setViewerCountRefresh(std::function<void()> refresh);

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
    bool updateAllScheduleList() override;
    QVariantList allScheduleList() override;
    QVariantList allLastErrors() override;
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
