#pragma once
// The statistics frame (main thread): the program's running performance (CPU,
// disk, memory, frame rate, render time, missed and skipped frames) and one row
// for each of the streaming and recording outputs, refreshed every 2 s while
// shown, with an estimate of the recording time left on the disk every 30 s.
// The main window puts one into its statistics dock; closeable, it is a window
// of its own that keeps its geometry.
#include <rir-frontend-api.h>
#include <rir/rir.hpp>
#include <rir/platform.h>

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <vector>

class QGridLayout;
class QLabel;

class RIRBasicStats : public QFrame
{
    Q_OBJECT

public:
    // One row of the output table.
    struct OutputLabels
    {
        QPointer<QLabel> nameLabel;
        QPointer<QLabel> statusLabel;
        QPointer<QLabel> droppedLabel;
        QPointer<QLabel> sentLabel;
        QPointer<QLabel> bitrateLabel;

        uint64_t lastBytes = 0;
        uint64_t lastBytesTime = 0;
        int32_t baseTotalFrames = 0;
        int32_t baseDroppedFrames = 0;
        double bitrateKbps = 0.0;

        // output may be null; rec: the recording row (no dropped frames).
        void Update(rir_output_t *output, bool rec);
        void Reset(rir_output_t *output);
    };

    explicit RIRBasicStats(QWidget *parent = nullptr, bool closeable = true);
    ~RIRBasicStats() override;

    bool IsClosable() const { return closeable; }
    // Refreshes every figure (the 2 s tick).
    void Update();
    void StartRecTimeLeft();
    void ResetRecTimeLeft();

    const QList<OutputLabels> &OutputRows() const { return outputRows; }
    bool RecordingTimeLeftRunning() const { return recTimeLeftTimer.isActive(); }
    bool Refreshing() const { return refreshTimer.isActive(); }

    // "%1 / %2 (%3%)" with the percentage to one decimal.
    static QString MakeMissedFramesText(uint32_t missed, uint32_t total, long double percent);
    // The texts of the disk, data-sent and bitrate figures.
    static QString DiskSpaceText(uint64_t bytes);
    static QString DataSentText(uint64_t bytes);
    static QString BitrateText(double kbps);
    static QString TimeLeftText(uint64_t freeBytes, double averageKbps);

public slots:
    void RecordingTimeLeft();
    void Reset();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void AddOutputLabels(const QString &name);
    void RemoveFrontendCallback();
    static void RIRFrontendEvent(enum rir_frontend_event event, void *data);

    bool closeable = true;

    QLabel *fpsValue = nullptr;
    QLabel *cpuValue = nullptr;
    QLabel *diskFreeValue = nullptr;
    QLabel *diskFullInValue = nullptr;
    QLabel *memoryValue = nullptr;
    QLabel *renderTimeValue = nullptr;
    QLabel *skippedFramesValue = nullptr;
    QLabel *missedFramesValue = nullptr;
    QGridLayout *outputGrid = nullptr;

    os_cpu_usage_info_t *cpuSampler = nullptr;
    QTimer refreshTimer;
    QTimer recTimeLeftTimer;
    uint64_t freeDiskBytes = 0;
    std::vector<double> bitrateSamples;
    QList<OutputLabels> outputRows;
    QPointer<QObject> hotkeyFilter;
    bool frontendCallbackAdded = false;
};
