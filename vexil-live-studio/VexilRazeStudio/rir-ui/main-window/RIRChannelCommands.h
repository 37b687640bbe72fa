#pragma once
// The channel commands of the RIR frontend on its own (main thread): the
// store's start and stop commands take its states, whose steps ask the main
// window, and a broadcast has no platforms to prepare or end. The window
// installs one when nothing else is installed; the product layer installs
// its own in its place, and this one then does nothing.
#include "IChannelCommands.h"

#include <rir-frontend-api.h>

#include <QObject>
#include <QPointer>

class RIRBasic;

class RIRChannelCommands : public QObject, public IChannelCommands
{
public:
    explicit RIRChannelCommands(RIRBasic *window);
    ~RIRChannelCommands() override;

    // Makes and installs the window's commands unless the store has some.
    static void installIfNone(RIRBasic *window);
    bool isInstalled() const;

    bool startStreamingCheck() override;
    bool toGoRaze() override;
    bool stopStreamingCheck() override;
    void toStopRaze() override;
    bool startRecordCheck() override;
    bool toRecord() override;
    bool stopRecordCheck() override;
    bool toTryStopRecord() override;

    void resetAllChannels() override {}
    void refreshAllChannels() override {}
    bool updateChannelInfoFromNet(const QString &) override { return false; }
    void resetExpiredChannel(const QString &, bool) override {}
    void reloginChannel(const QString &, bool, const QVariant &) override {}
    void handleEmptyChannel(const QString &) override {}
    void exclusiveChannelCheckAndVerify(const QVariantMap &) override {}
    bool isExclusiveChannel(const QString &) override { return false; }
    void showResolutionTips(const QString &) override {}
    void sendChannelData(const QVariantMap &) override {}
    void sendLoadingState(bool) override {}
    QStringList supportedPlatforms() override { return {}; }
    bool isPresetRTMP(const QString &) override { return false; }
    void updatePlatformViewerCount() override {}
    bool isStopForExit() override { return true; }
    void showEndView(bool, bool) override {}
    void clearService(const QString &) override {}
    void doChannelInitialized() override {}

private:
    static void onFrontendEvent(rir_frontend_event event, void *data);
    // Runs the step on the main thread (waiting for it from another thread).
    template <typename Step> bool ask(Step step);

    QPointer<RIRBasic> window;
};
