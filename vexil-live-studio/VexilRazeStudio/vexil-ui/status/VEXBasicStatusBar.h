#pragma once
// The bar along the bottom of the main frame (main thread): the encoding
// button, the statistics button with the congestion mark and the CPU use, the
// live and recording time and a place for the go-live panel. It owns the
// shared status record, raises the CPU, dropped-frame and send-rate events and
// follows the streaming output's reconnects. Every 3000 ms it reports the
// record to the product's service (VEXBasicStatusBar-report.cpp).
#include "VEXBasicStatusData.h"

#include <VEXPreviewProgramTitle.h>
#include <VEXToplevelView.h>

#include <rir/rir.hpp>

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>

class VEXBasicStatusPanel;
struct os_cpu_usage_info;

class VEXBasicStatusBarButtonFrame : public QFrame
{
    Q_OBJECT
public:
    explicit VEXBasicStatusBarButtonFrame(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setState(const char *state);
    bool pressed = false;
};

class VEXBasicStatusBarFrameDropState : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QColor stateColor READ getStateColor WRITE setStateColor)
public:
    explicit VEXBasicStatusBarFrameDropState(QWidget *parent = nullptr);
    QColor getStateColor() const { return stateColor; }
    void setStateColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor stateColor = QColor(1, 203, 6);
};

class VEXBasicStatusBar : public VEXTransparentForMouseEvents<QFrame>
{
    Q_OBJECT
public:
    explicit VEXBasicStatusBar(QWidget *parent = nullptr);
    ~VEXBasicStatusBar() override;

    void setEncoding(int width, int height);
    void setFps(const QString &fps);
    void setStatsOpen(bool open);
    bool isStatsOpen() const;

    void OnRazeStatus(bool live);
    void OnRecordStatus(bool recording);
    void OnRecordPaused(bool paused);
    // When the live display last turned on or off (seconds since the epoch) and the seconds recorded.
    int getStartTime() const;
    int getRecordDuration() const;

    void Activate();
    void Deactivate();
    bool isActive() const { return active; }
    void StreamStarted(rir_output_t *output);
    void StreamStopped();
    void RecordingStarted(rir_output_t *output) { recordOutput = output; }
    void RecordingStopped() { recordOutput = nullptr; }
    void StreamDelayStarting(int seconds) const { (void)seconds; }
    void StreamDelayStopping(int seconds);

    void UpdateDropFrame(double count, double percent);
    void UpdateRealBitrate(double kbps);
    void UpdateDroppedFrames();
    void UpdateGPUUsage() {}

    // The CPU use in percent read by UpdateCPUUsage; by default the bar's own tracker.
    void SetCPUUsageSource(std::function<double()> source) { cpuUsageSource = std::move(source); }
    // The panel that completes the record on every CPU refresh; null: none yet.
    void setStatusPanel(VEXBasicStatusPanel *panel);
    // What the statistics button does; by default it shows or hides the status panel.
    void setStatsToggle(std::function<void()> toggle) { statsToggle = std::move(toggle); }
    // The place of the go-live panel.
    void setGoRazePanel(QWidget *panel);
    // Puts a control right after the live and recording time (the recording's pause button).
    void addBesideRazeLabel(QWidget *widget);

    VEXBasicStatusData &data() { return statusData; }
    const VEXBasicStatusData &data() const { return statusData; }
    QColor congestionColor() const { return frameDropState->getStateColor(); }
    int reconnectCount() const { return reconnectAttempts; }
    int reconnectWait() const { return reconnectSeconds; }
    QString cpuText() const { return cpuUsageLabel->text(); }
    QString resolutionText() const { return resolutionLabel->text(); }
    QString fpsText() const { return fpsLabel->text(); }
    QWidget *encodingButton() const { return encodingFrame; }
    QWidget *statsButton() const { return statsFrame; }
    // The live and recording badges with their clocks.
    VEXPreviewRazeLabel *razeTitle() const { return razeLabel; }
    // The last delay countdown text (it is logged, shown nowhere).
    QString delayText() const { return lastDelayText; }

    // The status report (every 3000 ms once started).
    void StartStatusMonitor();
    // Ends the status reports (the frame closed: none is due while the program exits).
    void StopStatusMonitor();
    bool statusMonitorRunning() const { return !reportTimer.isNull(); }
    // The report's JSON object, as the next report would send it.
    QJsonObject statusReport() const;
    using ClientInfoCallback = std::function<void(int pid, const std::string &signingId, const std::string &clientId,
                                                  const std::string &date)>;
    static void RequestExtensionClientInfo(const ClientInfoCallback &callback);

signals:
    // The encoding button asks for the video settings.
    void encodingSettingsRequested();

public slots:
    // The encoding button waits while a go-live request is pending.
    void setGoLivePending(bool pending);
    void UpdateCPUUsage();
    void Reconnect(int seconds);
    void ReconnectSuccess();
    void UpdateStatusBar();
    void UploadStatus() const;

private:
    static void RIROutputReconnect(void *data, calldata_t *params);
    static void RIROutputReconnectSuccess(void *data, calldata_t *params);
    void ReconnectClear();
    void UpdateDelayMsg() const;
    void raiseStatus(int event, const VexilStatus &status) const;
    void latencyLog() const;

    VEXBasicStatusBarButtonFrame *encodingFrame = nullptr;
    QLabel *resolutionLabel = nullptr;
    QLabel *encodesPtLabel = nullptr;
    QLabel *fpsLabel = nullptr;
    QLabel *encodingSettingIcon = nullptr;
    VEXBasicStatusBarButtonFrame *statsFrame = nullptr;
    VEXBasicStatusBarFrameDropState *frameDropState = nullptr;
    QLabel *cpuUsageLabel = nullptr;
    QLabel *statsDropIcon = nullptr;
    QPointer<VEXPreviewRazeLabel> razeLabel;
    QPointer<QWidget> goRazePanel;
    QPointer<VEXBasicStatusPanel> statusPanel;

    rir_output_t *streamOutput = nullptr;
    rir_output_t *recordOutput = nullptr;
    RIRSignal reconnectSignal;
    RIRSignal reconnectSuccessSignal;
    bool active = false;
    int reconnectAttempts = 0;
    int reconnectSeconds = 0;
    int delayTotalSeconds = 0;
    int delayStartSeconds = 0;
    int delayStopSeconds = 0;
    float previousCongestion = 0.0f;
    mutable int reportTick = 0;
    QPointer<QTimer> reportTimer;
    VEXBasicStatusData statusData;
    mutable QString lastDelayText;

    os_cpu_usage_info *cpuUsageInfo = nullptr;
    std::function<double()> cpuUsageSource;
    std::function<void()> statsToggle;
};
