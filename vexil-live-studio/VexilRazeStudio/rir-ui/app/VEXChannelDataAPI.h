#pragma once
// The channel store's broadcast and record state as the main window's
// controls need it (main thread). The store decides from its own states
// whether a click starts or stops; its start and stop signals run the go-live
// and record flows, which the main window connects to its outputs.
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>

class VEXChannelDataAPI : public QObject
{
    Q_OBJECT
public:
    static VEXChannelDataAPI *getInstance();

    // True while a broadcast is starting, streaming or stopping, or a
    // recording is starting, recording or stopping: by the state machines
    // below, or by the outputs themselves for starts that went around them.
    bool isLiving() const;
    bool isRecording() const;
    void setLiving(bool value) { living = value; }
    void setRecording(bool value) { recording = value; }
    // True while a rehearsal runs (its start request until it stopped).
    bool isRehearsal() const { return rehearsal; }
    // Emits razeTypeChanged() when the flag changes.
    void setRehearsal(bool value);

    // ---- Broadcast and record state machines (VEXChannelDataAPI-states.cpp).
    // Broadcast states 0 ready, 1 go, 2 can broadcast, 3 starting, 4 started,
    // 5 stop go, 6 can stop, 7 stopping, 8 stopped, 9 end; record states 0
    // ready, 1 can record, 2 starting, 3 started, 4 stop go, 5 stopping,
    // 6 stopped.
    int currentBroadcastState() const { return broadcastState; }
    int currentReocrdState() const { return recordState; }
    // Enters a state (logged, announced, then its entry action; the current
    // state again only logs).
    void setBroadcastState(int state);
    void setRecordState(int state);
    bool isLivingOrRecording() const { return isLiving() || isRecording(); }
    bool isShifting() const;
    bool isPrepareLiving() const;
    bool isInEndingStream() const;
    bool isInWholeRecording() const;
    // Set by the go-live controls when the user stops a recording.
    bool isClickToStopRecord = false;

    // The steps where the machines need the main window's answer: checks
    // whether an output may start or stop, and the starts and stops. A step
    // without its function answers false.
    struct StateBridge
    {
        std::function<bool()> startStreamingCheck;
        std::function<bool()> toGoRaze;
        std::function<bool()> stopStreamingCheck;
        std::function<bool()> toStopRaze;
        std::function<bool()> startRecordCheck;
        std::function<bool()> toRecord;
        std::function<bool()> stopRecordCheck;
        std::function<bool()> toTryStopRecord;
        // Leaving a broadcast: the platforms' live data, then every channel.
        std::function<void()> resetPlatformsData;
        std::function<void()> resetAllChannels;
        // Whether the platforms stop for the program's exit (no end view).
        std::function<bool()> stoppingForExit;
        // The end view after a recording stopped (true when it was stopping).
        std::function<void(bool)> showEndView;
    };
    void setStateBridge(StateBridge bridge) { stateBridge = std::move(bridge); }

    // The channel records by channel id (the record keys of vex_channel_const.h).
    void setChannelData(const QString &id, const QVariantMap &record) { channels.insert(id, record); }
    QVariantMap getChannelInfo(const QString &id) const { return channels.value(id); }
    void removeChannel(const QString &id) { channels.remove(id); }
    // Every record, in channel-id order.
    QMap<QString, QVariantMap> getAllChannelInfo() const { return channels; }
    void clearAll() { channels.clear(); }
    // The channels whose user status is "selected" and, for a type other than
    // 0, whose data type is the type, by channel id.
    QMap<QString, QVariantMap> getCurrentSelectedChannels(int type = 0) const;
    int currentSelectedCount() const { return int(getCurrentSelectedChannels().size()); }

    // Checks the server address of every custom server channel (data type
    // above 2) against its platform with the installed check and emits
    // sigRtmpUrlIsInvalid with the display name of each one that fails.
    // Account channels are never checked. Without a check nothing is reported.
    void checkAllRtmpUrlIsValid();
    // The address check: platform name and address (the check may trim the
    // address); true when the address belongs to the platform.
    using RtmpUrlCheck = std::function<bool(const QString &platform, QString &url)>;
    static void setRtmpUrlCheck(RtmpUrlCheck check);

public slots:
    // Stops the broadcast while living, otherwise starts it.
    void switchStreaming();
    // Stops recording while recording, otherwise starts it.
    void switchRecording();

signals:
    // Broadcast machine.
    void razeStateChanged(int state);
    void broadcastGo();
    void canBroadcast();
    void toBeBroadcasting();
    void broadcasting();
    void stopBroadcastGo();
    void stopping();
    void broadcastStopped();
    void broadCastEnded();
    void startFailed();
    void holdOnGolive(bool hold);
    void holdOnChannelArea(bool hold);
    void razeTypeChanged();
    void rehearsalBegin();
    // Record machine.
    void recordingChanged(int state);
    void recordReady();
    void canRecord();
    void recordStarting();
    void recordStarted();
    void recordStopGo();
    void recordStopping();
    void recordStopped();
    // State requests, handled a turn later.
    void sigTrySetBroadcastState(int state);
    void sigTrySetRecordState(int state);

    void toStartBroadcast();
    void toStartBroadcastInInfoView();
    void toStartRehearsal();
    void toStopRehearsal();
    // 0 the horizontal canvas, 1 the vertical one, 2 both.
    void toStopBroadcast(int dualOutputType);
    void toStartRecord();
    void toStopRecord();
    // A custom server channel's address does not belong to its platform.
    void sigRtmpUrlIsInvalid(const QString &displayName);
    // The custom server channels' refresh has finished.
    void sigEndRefreshRtmp();

private:
    explicit VEXChannelDataAPI(QObject *parent = nullptr);
    bool bridgeAnswer(const std::function<bool()> &step, const char *name) const;
    bool living = false;
    bool recording = false;
    bool rehearsal = false;
    // Read from other threads (hotkeys, the callback table).
    std::atomic<int> broadcastState{0};
    std::atomic<int> recordState{0};
    StateBridge stateBridge;
    QMap<QString, QVariantMap> channels;
};
