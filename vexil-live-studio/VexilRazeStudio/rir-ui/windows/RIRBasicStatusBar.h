#pragma once
// The status bar of the main window's form (main thread). Not built yet:
// no stream, recording or frame statistics; it shows the CPU usage only.
#include <QStatusBar>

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

public slots:
    void UpdateCPUUsage();

private:
    QLabel *cpuUsageLabel = nullptr;
    double cpuUsage = 0.0;
    std::function<double()> cpuUsageSource;
};
