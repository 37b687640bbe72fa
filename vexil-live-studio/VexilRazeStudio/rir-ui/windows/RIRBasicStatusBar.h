#pragma once
// The status bar of the main window's form (main thread): a timed message, the
// stream-delay countdown, dropped frames, the network quality with the bitrate,
// the stream and record times, CPU usage and frame rate. It follows one stream
// and one record output through weak references, ticks once a second while it
// follows one, and turns the stream's reconnect signals (from output threads)
// into countdown messages and tray notes.
#include <rir/rir.hpp>

#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

class StatusBarWidget;
class RIRMainWindow;
class VEXOutputHandler;

class RIRBasicStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit RIRBasicStatusBar(QWidget *parent = nullptr);
    ~RIRBasicStatusBar() override;

    // The main window's CPU sampler, read by UpdateCPUUsage (null: nothing is read).
    void SetCPUUsageSource(std::function<double()> source) { cpuUsageSource = std::move(source); }
    double CPUUsage() const { return cpuUsage; }

    // Each start is matched by its stop call.
    void StreamStarted(rir_output_t *output);
    void StreamStopped();
    void StreamDelayStarting(int seconds);
    void StreamDelayStopping(int seconds);
    void RecordingStarted(rir_output_t *output);
    void RecordingStopped();
    void RecordingPaused();
    void RecordingUnpaused();

    StatusBarWidget *BarWidget() const { return barWidget; }
    bool Refreshing() const { return refreshing; }
    bool StreamDisconnected() const { return streamDisconnected; }
    QString MessageText() const;

    // "%02d:%02d:%02d" of a second count (the hours not capped).
    static QString TimeText(int seconds);

public slots:
    void UpdateCPUUsage();
    void clearMessage();
    void showMessage(const QString &message, int timeout = 0);
    void Reconnect(int seconds);
    void ReconnectSuccess();
    void UpdateStatusBar();
    void UpdateCurrentFPS();
    void UpdateIcons();

private:
    void Activate();
    void Deactivate();
    void UpdateDelayMsg();
    void UpdateBandwidth();
    void UpdateStreamTime();
    void UpdateRecordTime();
    void UpdateRecordTimeLabel();
    void UpdateDroppedFrames();
    void ReconnectClear();
    RIRMainWindow *MainWindow() const;
    // The main window's output handler, when it has one (false while it has none).
    VEXOutputHandler *OutputHandler() const;
    bool AnyOutputActive() const;
    static void RIROutputReconnect(void *data, calldata_t *params);
    static void RIROutputReconnectSuccess(void *data, calldata_t *params);

    StatusBarWidget *barWidget = nullptr;
    RIRWeakOutput streamOutputRef;
    std::vector<RIRSignal> streamSignalLinks;
    RIRWeakOutput recordOutputRef;
    bool refreshing = false;
    bool trayOverloadPending = true;
    bool pauseBlinkPhase = false;
    bool streamDisconnected = false;
    bool congestionIconDue = false;
    std::vector<float> congestionSamples;
    int reconnectAttempts = 0;
    int streamSeconds = 0;
    int recordSeconds = 0;
    int reconnectCountdown = 0;
    int delaySeconds = 0;
    int delayStartCountdown = 0;
    int delayStopCountdown = 0;
    int skippedFramesAtStart = 0;
    int totalFramesAtStart = 0;
    int lastSkippedFrames = 0;
    int bitrateTicks = 0;
    uint64_t bytesAtLastSample = 0;
    uint64_t timeAtLastSample = 0;

    QPixmap networkExcellentIcon;
    QPixmap networkGoodIcon;
    QPixmap networkMediocreIcon;
    QPixmap networkBadIcon;
    QPixmap networkDisconnectedIcon;
    QPixmap networkInactiveIcon;
    QPixmap recordingActiveIcon;
    QPixmap recordingPauseIcon;
    QPixmap recordingPauseInactiveIcon;
    QPixmap recordingInactiveIcon;
    QPixmap streamingActiveIcon;
    QPixmap streamingInactiveIcon;

    float previousCongestion = 0.0f;
    QPointer<QTimer> tickTimer;
    QPointer<QTimer> messageClearTimer;

    double cpuUsage = 0.0;
    std::function<double()> cpuUsageSource;
};
