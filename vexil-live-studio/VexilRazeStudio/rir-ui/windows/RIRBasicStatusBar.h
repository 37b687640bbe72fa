#pragma once
// The status bar of the main window's form (main thread). Not built yet:
// no recording or frame statistics; it shows the CPU usage and the stream's
// state (live, reconnecting).
#include <QStatusBar>

#include <rir/rir.hpp>

#include <functional>

class QLabel;

class RIRBasicStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit RIRBasicStatusBar(QWidget *parent = nullptr);

    // The last CPU usage shown, in percent.
    double CPUUsage() const { return cpuUsage; }
    // The sampler read by UpdateCPUUsage (null: nothing is read).
    void SetCPUUsageSource(std::function<double()> source) { cpuUsageSource = std::move(source); }

    // Follows a started stream output until StreamStopped.
    void StreamStarted(rir_output_t *output);
    void StreamStopped();
    bool Reconnecting() const { return reconnecting; }
    QString StreamStateText() const;

public slots:
    void UpdateCPUUsage();

private:
    void SetReconnecting(bool on, int attempt);
    static void OutputReconnect(void *data, calldata_t *params);
    static void OutputReconnectSuccess(void *data, calldata_t *params);

    QLabel *cpuUsageLabel = nullptr;
    QLabel *streamLabel = nullptr;
    RIRSignal reconnectSignal;
    RIRSignal reconnectSuccessSignal;
    bool reconnecting = false;
    double cpuUsage = 0.0;
    std::function<double()> cpuUsageSource;
};
